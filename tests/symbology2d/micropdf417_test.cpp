// The MicroPDF417 code type. No reader here reads MicroPDF417, so symbols are compared module
// for module with zint's MicroPDF417 of the same bytes (4 columns; bytes zint also puts in byte
// compaction) — which shows the symbol carries the data and nothing after it — and the sizes
// and codewords are checked against the size table.
#include "tests/support/decode.h"
#include "tests/support/fixture.h"
#include "tests/support/matrix.h"
#include "tests/symbology2d/zint_oracle.h"

#include "platform/user/msgbox.h"
#include "symbology/elements.h"
#include "symbology/maker.h"
#include "symbology/settings.h"
#include "symbology2d/databar.h"
#include "symbology2d/micropdf417.h"

#include <cstring>
#include <string>

namespace {

class MicroPdf417Test : public VintrelTest {
  protected:
    void SetUp() override {
        VintrelTest::SetUp();
        gHumanReadable = 0;
    }
    int Make(const std::string& data) {
        gCodeFamily = 41;
        gCodeVariant = 0;
        SplitCodeText(data.c_str(), int(data.size()), "", 0);
        return MakeBarcode();
    }
};

// n bytes of 128 and above (zint puts them in byte compaction too).
std::string HighBytes(int n) {
    std::string s;
    for (int i = 0; i < n; i++)
        s += char(0x80 + (i * 37) % 128);
    return s;
}

} // namespace

TEST_F(MicroPdf417Test, MatchesZintForTheSameBytes) {
    // Sizes where the first 4-column size by byte capacity is also zint's choice.
    for (int n : {26, 60, 84, 100, 127, 148}) {
        SCOPED_TRACE(n);
        const std::string data = HighBytes(n);
        ASSERT_EQ(Make(data), 0);
        EXPECT_TRUE(SameRowsAsZint(StackedModules(), EncodeWithZint(BARCODE_MICROPDF417, data, "", 0, 4)));
    }
}

TEST_F(MicroPdf417Test, SizesAndCodewords) {
    struct Case {
        int bytes;
        size_t rows;     // the first 4-column size whose byte capacity holds the text
        int ecCodewords; // of that size
        int modeCodeword;
    };
    static const Case kCases[] = {
        {1, 10, 16, 913},  {26, 10, 16, 901}, {27, 12, 18, 901}, {33, 12, 18, 901},
        {34, 15, 21, 901}, {84, 26, 32, 924}, {85, 32, 38, 901}, {148, 44, 50, 901},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.bytes);
        ASSERT_EQ(Make(std::string(size_t(c.bytes), 'A')), 0);
        EXPECT_EQ(StackedModules().size(), c.rows);
        const int* codewords = nullptr;
        const int count = GetMicroPdf417Codewords(&codewords);
        ASSERT_EQ(size_t(count), 4 * c.rows);
        EXPECT_EQ(codewords[0], c.modeCodeword);
        // The data alone is compacted; pad codewords 900 fill the data codewords after it, so
        // no zero bytes follow the text.
        const int used = c.bytes == 1 ? 2 : 1 + 5 * (c.bytes / 6) + c.bytes % 6;
        if (c.bytes % 6) EXPECT_EQ(codewords[used - 1], 'A');
        for (int i = used; i < count - c.ecCodewords; i++)
            EXPECT_EQ(codewords[i], 900) << i;
    }
}

TEST_F(MicroPdf417Test, TheDataTextStaysAsItWas) {
    gHumanReadable = 1;
    ASSERT_EQ(Make("MicroPDF417 text"), 0);
    EXPECT_STREQ(gCodeData, "MicroPDF417 text");
    EXPECT_STREQ(gLastEncodedData, "MicroPDF417 text");
    gHumanReadable = 0;
    ASSERT_EQ(Make("short"), 0);
    EXPECT_STREQ(gCodeData, "short");
    EXPECT_EQ(gCodeDataLength, 5);
}

TEST_F(MicroPdf417Test, TooLongTextIsRefused) {
    EXPECT_EQ(Make(std::string(149, 'x')), 1);
    EXPECT_EQ(gElementCount, 0);
    ASSERT_FALSE(StandInShownMessages().empty());
    EXPECT_EQ(StandInShownMessages().back().text, "Barcode too large for memory, reduce scale by half.");
}
