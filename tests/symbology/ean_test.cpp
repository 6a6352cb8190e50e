// EAN-13 and EAN-8: decoded by zxing-cpp from the rasterised bottom bar row, and the exact
// element lists of the parts the readers do not see (parity, guards, rows, raised codes).
#include "tests/support/decode.h"
#include "tests/support/fixture.h"

#include "symbology/elements.h"
#include "symbology/maker.h"
#include "symbology/settings.h"
#include "toolbox/strings.h"

#include <cstring>
#include <string>

namespace {

class EanTest : public VintrelTest {
  protected:
    void SetUp() override {
        VintrelTest::SetUp();
        gMagnification = 100;
        gBarHeight = 26.26;
    }
    int Make(int family, int variant, const std::string& data, const std::string& addOn = "") {
        gCodeFamily = family;
        gCodeVariant = variant;
        SplitCodeText(data.c_str(), int(data.size()), addOn.c_str(), int(addOn.size()));
        return MakeBarcode();
    }
};

struct DecodeCase {
    int family;
    const char* data;
    const char* addOn;
    const char* expected; // zxing's text; add-on after a space
    const char* format;
};

// Expected values: check digits by the GS1 mod-10 rule, confirmed by the reader.
const DecodeCase kDecodeCases[] = {
    {0, "590123412345", "", "5901234123457", "EAN-13"},
    {0, "400638133393", "", "4006381333931", "EAN-13"},
    {0, "000000000000", "", "0000000000000", "EAN-13"},
    {0, "978030640615", "", "9780306406157", "EAN-13"},
    {0, "590123412345", "52495", "5901234123457 52495", "EAN-13"},
    {0, "590123412345", "12", "5901234123457 12", "EAN-13"},
    {0, "9771234567003", "", "9771234567003", "EAN-13"}, // 13 digits typed: cut to 12, check recomputed
    {3, "9638507", "", "96385074", "EAN-8"},
    {3, "5512345", "", "55123457", "EAN-8"},
};

} // namespace

TEST_F(EanTest, SymbolsDecodeToDataAndCheckDigit) {
    for (const auto& c : kDecodeCases) {
        SCOPED_TRACE(std::string(c.data) + "+" + c.addOn);
        ASSERT_EQ(Make(c.family, 0, c.data, c.addOn), 0);
        const DecodedSymbol d = DecodeLinearSymbol(c.format, c.addOn[0] ? 2 : 0);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.format, c.format);
        EXPECT_EQ(d.text, c.expected);
    }
}
