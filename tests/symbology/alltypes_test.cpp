// Every code type that has a name: selected by name, applied, made from a valid sample of its
// own kind and read back by a decoder that nobody here wrote, wherever a reader knows the type.
// A type whose encoder is not part of the program yet makes no symbol and is counted, not failed.
#include "tests/support/code_type_samples.h"
#include "tests/support/decode.h"
#include "tests/support/fixture.h"
#include "tests/support/matrix.h"

#include "frame/globals/globals.h"
#include "symbology/apply.h"
#include "symbology/byname.h"
#include "symbology/elements.h"
#include "symbology/maker.h"
#include "symbology/settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace {

// Families whose encoders are part of the program now: their rows must make a symbol. Add a
// family here when its encoder arrives.
const std::set<int> kBuiltFamilies = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 19,
                                      20, 21, 23, 24, 25, 26, 27, 28, 30, 31, 32, 34, 35, 36, 38, 39, 40, 43, 44};

// Families zbarimg reads as well; their symbols are read by it too, as a second opinion.
const std::set<int> kZbarFamilies = {0, 1, 2, 3, 10, 11, 16, 25, 26};

// The decoded text without the brackets in which a reader may show GS1 application identifiers.
std::string WithoutBrackets(const std::string &text) {
    std::string out;
    for (char ch : text)
        if (ch != '(' && ch != ')') out += ch;
    return out;
}

bool HaveZbar() {
    static const int found = std::system("command -v zbarimg >/dev/null 2>&1") == 0 ? 1 : 0;
    return found == 1;
}

} // namespace

TEST_F(VintrelTest, EveryNamedTypeMakesASymbolThatReadsBack) {
    int decoded = 0, madeWithoutReader = 0, notBuilt = 0;
    std::string pending;
    for (size_t i = 0; i < kTypeCaseCount; i++) {
        const TypeCase &c = kTypeCases[i];
        SCOPED_TRACE(c.name);
        ResetAllGlobals();
        SetCodeTypeByName(c.name);
        ASSERT_STRNE(gCodeTypeName, "") << "the name is not in the table";
        ApplyCodeType();
        const int family = gCodeFamily;
        SplitCodeText(c.data, int(std::strlen(c.data)), c.second, int(std::strlen(c.second)));
        const int result = MakeBarcode();
        if (gElementCount == 0) {
            // An encoder still to come writes nothing; one it relies on (the UPC-E expansion,
            // say) may make the maker refuse the sample meanwhile.
            EXPECT_EQ(kBuiltFamilies.count(family), 0u) << "family " << family << " made no symbol";
            notBuilt++;
            pending += std::string(pending.empty() ? "" : ", ") + c.name + (result ? " (refused)" : "");
            continue;
        }
        EXPECT_EQ(result, 0);
        if (c.reader == kNoReader) {
            madeWithoutReader++;
            continue;
        }
        const DecodedSymbol d = DecodeSample(c);
        ASSERT_TRUE(d.ok) << "no reader could read the symbol";
        EXPECT_EQ(d.format, c.format);
        if (c.match == kExact) {
            EXPECT_EQ(d.text, c.expected);
        } else {
            EXPECT_NE(WithoutBrackets(d.text).find(c.expected), std::string::npos) << "decoded " << d.text;
        }
        if (c.reader == kLinear && kZbarFamilies.count(family) && HaveZbar()) {
            const auto rows = ElementRows();
            std::string zbar;
            for (auto it = rows.rbegin(); it != rows.rend() && zbar.empty(); ++it) {
                bool bars = !it->empty();
                for (uint8_t code : *it)
                    if (GetElementWidth(code) == 111 || GetElementWidth(code) == 0) bars = false;
                if (bars) zbar = DecodeWithZbar(RasterizeRow(*it), TempDir());
            }
            // zbarimg reports UPC-A as EAN-13 with a leading 0 and UPC-E expanded to its EAN-13 form.
            const std::string digits = std::string(c.expected).substr(c.expected[0] == '0' ? 1 : 0, 7);
            if (family == 11) {
                EXPECT_NE(zbar.find("EAN-13:"), std::string::npos) << "zbarimg read \"" << zbar << "\"";
            } else {
                EXPECT_NE(zbar.find(digits), std::string::npos) << "zbarimg read \"" << zbar << "\"";
            }
        }
        decoded++;
    }
    EXPECT_EQ(decoded + madeWithoutReader + notBuilt, int(kTypeCaseCount));
    EXPECT_EQ(int(kTypeCaseCount), 113);
    std::printf("[ code types ] %d decoded, %d made (no reader knows them), %d not built yet\n", decoded,
                madeWithoutReader, notBuilt);
    if (!pending.empty()) std::printf("[ not built yet ] %s\n", pending.c_str());
    RecordProperty("decoded", decoded);
    RecordProperty("not_built_yet", notBuilt);
}
