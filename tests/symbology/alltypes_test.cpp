// Every code type that has a name: selected by name, applied, made from a valid sample of its
// own kind and read back by a decoder that nobody here wrote, wherever a reader knows the type.
// A type whose encoder is not part of the program yet makes no symbol and is counted, not failed.
#include "tests/support/decode.h"
#include "tests/support/fixture.h"
#include "tests/support/matrix.h"

#include "frame/globals.h"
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

enum Reader {
    kNoReader, // neither zxing-cpp nor zbarimg reads the type: the symbol is only made
    kLinear,   // zxing-cpp on the bottom bar row
    kStacked,  // zxing-cpp on the module rows (one code per module)
    kMatrix,   // zxing-cpp on the bands of module columns
};

enum Match {
    kExact,    // the decoded text is the expected text
    kContains, // the decoded text holds the expected text (check characters, AI prefixes)
};

struct TypeCase {
    const char* name;
    const char* data;
    const char* second;
    Reader reader;
    const char* format; // zxing's format name
    const char* expected;
    Match match;
};

// One row per entry of the name table. Expected texts: EAN/UPC/ITF check digits by the GS1
// mod-10 rule, Code 32 by its own check and base-32 rule; the rest is the sample itself,
// which the decoded text must hold.
const TypeCase kTypeCases[] = {
    {"EAN 13", "590123412345", "", kLinear, "EAN-13", "5901234123457", kExact},
    {"EAN-UCC 13", "400638133393", "", kLinear, "EAN-13", "4006381333931", kExact},
    {"EAN Presscode", "590123412345", "", kLinear, "EAN-13", "5901234123457", kExact},
    {"Halfords", "12345", "", kLinear, "EAN-13", "5015025123455", kExact}, // 5015025 put in front
    {"EAN 8", "9638507", "", kLinear, "EAN-8", "96385074", kExact},
    /* 5 */ {"EAN-UCC 8", "9638507", "", kLinear, "EAN-8", "96385074", kExact},
    {"ITF", "1540014128876", "", kLinear, "ITF", "15400141288763", kExact},
    {"ITF-UCC", "1540014128876", "", kLinear, "ITF", "15400141288763", kExact},
    {"ITF 14", "1540014128876", "", kLinear, "ITF", "15400141288763", kExact},
    {"IKEA", "12345678901234", "", kLinear, "ITF", "12345678901234", kExact},
    /* 10 */ {"EAN 128", "(01)09501101530003(10)ABC", "", kLinear, "Code128", "0109501101530003", kContains},
    {"UPC A", "03600029145", "", kLinear, "UPC-A", "036000291452", kExact},
    {"UPC E", "04210000526", "", kLinear, "UPC-E", "04252614", kExact},
    {"UPC E 8 Digit", "04252614", "", kLinear, "UPC-E", "04252614", kExact},
    {"Small EAN", "1234567", "", kNoReader, "", "", kExact}, // digits between wide spaces
    /* 15 */ {"ITF6 NoCheck", "12345", "", kLinear, "ITF", "012345", kExact},
    {"ITF NC HALLMARK", "12345678901234", "", kLinear, "ITF", "12345678901234", kExact},
    {"ITF ICELAND", "1540014128876", "", kLinear, "ITF", "15400141288763", kExact},
    {"ITF ICELAND 3551", "1540014128876", "", kLinear, "ITF", "15400141288763", kExact},
    {"ITF Industrial", "1540014128876", "", kLinear, "ITF", "15400141288763", kExact},
    /* 20 */ {"DUN 16", "123456789012345", "", kLinear, "ITF", "1234567890123452", kExact},
    {"UPC A Old Style", "03600029145", "", kLinear, "UPC-A", "036000291452", kExact},
    {"GAP", "03600029145", "", kLinear, "UPC-A", "036000291452", kExact},
    {"ITF Ethel Austin", "1234567890", "", kLinear, "ITF", "1234567890", kExact},
    {"WH Smith 6 digit", "12345", "", kLinear, "EAN-8", "00123457", kExact}, // two zeros in front
    /* 25 */ {"Code 39", "VINTREL-39", "", kLinear, "Code39", "VINTREL-39", kExact},
    {"Code 39 NC", "VINTREL-39", "", kLinear, "Code39", "VINTREL-39", kContains}, // with its mod-43 character
    {"Code 128", "Vintrel-128", "", kLinear, "Code128", "Vintrel-128", kExact},
    {"Codabar", "40156", "", kLinear, "Codabar", "40156", kContains}, // Dynix check, A and B around
    {"Code 128 NC", "Vintrel-128", "", kNoReader, "", "", kExact},     // no check character: unreadable
    /* 30 */ {"ITF NC", "12345678901234", "", kLinear, "ITF", "12345678901234", kExact},
    {"2 OF 5 A", "1234567890", "", kNoReader, "", "", kExact},
    {"2 OF 5 B", "1234567890", "", kNoReader, "", "", kExact},
    {"2 OF 5 Matrix", "1234567890", "", kNoReader, "", "", kExact},
    {"ITF NC 2.0", "12345678901234", "", kLinear, "ITF", "12345678901234", kExact},
    /* 35 */ {"ITF NC 2.2", "12345678901234", "", kLinear, "ITF", "12345678901234", kExact},
    {"ITF NC 3.0", "12345678901234", "", kLinear, "ITF", "12345678901234", kExact},
    {"Code 39 SS", "VINTREL-39", "", kLinear, "Code39", "VINTREL-39", kExact},
    {"Code 39 SS NC", "VINTREL-39", "", kLinear, "Code39", "VINTREL-39", kContains},
    {"ISBN -OCRB", "030640615", "", kLinear, "EAN-13", "9780306406157", kExact},
    /* 40 */ {"ISBN-13", "978030640615", "", kLinear, "EAN-13", "9780306406157", kExact},
    {"ISBN-13-10", "030640615", "", kLinear, "EAN-13", "9780306406157", kExact},
    {"ISBN -OCRA", "030640615", "", kLinear, "EAN-13", "9780306406157", kExact},
    {"ISSN -OCRB", "0317847", "", kLinear, "EAN-13", "9770317847001", kExact},
    {"ISSN -NoText", "0317847", "", kLinear, "EAN-13", "9770317847001", kExact},
    /* 45 */ {"ISSN -OCRA", "0317847", "", kLinear, "EAN-13", "9770317847001", kExact},
    {"UPC A American", "03600029145", "", kLinear, "UPC-A", "036000291452", kExact},
    {"SICK", "1234", "", kNoReader, "", "", kExact},
    {"Laetus", "1234", "", kNoReader, "", "", kExact},
    {"Laetus Standard", "1234", "", kNoReader, "", "", kExact},
    /* 50 */ {"Code 93 NC", "VINTREL-93", "", kNoReader, "", "", kExact}, // no check characters: unreadable
    {"Code 93", "VINTREL-93", "", kLinear, "Code93", "VINTREL-93", kContains},
    {"M&S BEL", "1234567890123456789", "", kLinear, "Code128", "1234567890123456789", kContains},
    {"M&S Shoe", "1234567890", "", kLinear, "Code128", "1234567890", kContains},
    {"M&S Shoe O", "1234567890", "", kLinear, "Code128", "1234567890", kContains},
    /* 55 */ {"MS 7A", "1234567", "", kLinear, "EAN-8", "12345670", kExact},
    {"MS 7B", "1234567", "", kLinear, "EAN-8", "12345670", kExact},
    {"MS 7C", "1234567", "", kLinear, "EAN-8", "12345670", kExact},
    {"M&S HGBSL", "1234567890123456789", "", kLinear, "Code128", "1234567890123456789", kContains},
    {"Code 11", "123-45", "", kNoReader, "", "", kExact},
    /* 60 */ {"PLESSEY NC", "12345678", "", kNoReader, "", "", kExact},
    {"PLESSEY", "12345678", "", kNoReader, "", "", kExact},
    {"MSI NC", "123456", "", kNoReader, "", "", kExact},
    {"MSI", "123456", "", kNoReader, "", "", kExact},
    {"LOGMARS", "VINTREL-39", "", kLinear, "Code39", "VINTREL-39", kContains},
    /* 65 */ {"MotherCare 13", "590123412345", "", kLinear, "EAN-13", "5901234123457", kExact},
    {"MotherCare", "590123412345", "", kLinear, "EAN-13", "5901234123457", kExact},
    {"Plus Code", "590123412345", "Plus 1", kLinear, "EAN-13", "5901234123457", kExact},
    {"EAN 13 No Arrow", "590123412345", "", kLinear, "EAN-13", "5901234123457", kExact},
    {"EAN 8 No Arrows", "9638507", "", kLinear, "EAN-8", "96385074", kExact},
    /* 70 */ {"Royal Mail", "SN34RD1A", "", kNoReader, "", "", kExact},
    {"ZIP 4+", "12345", "", kNoReader, "", "", kExact},
    {"FIM", "A", "", kNoReader, "", "", kExact},
    {"M&S T&B", "1234567890", "", kLinear, "Code128", "1234567890", kContains},
    {"M&S T&B O", "1234567890", "", kLinear, "Code128", "1234567890", kContains},
    /* 75 */ {"MC", "590123412345", "", kLinear, "EAN-13", "5901234123457", kExact},
    {"MCare", "590123412345", "", kLinear, "EAN-13", "5901234123457", kExact},
    {"Lwood", "590123412345", "", kLinear, "EAN-13", "5901234123457", kExact},
    {"Quarry", "590123412345", "", kLinear, "EAN-13", "5901234123457", kExact},
    {"Wickes 8", "9638507", "", kLinear, "EAN-8", "96385074", kExact},
    /* 80 */ {"Code 32", "A12345678", "", kLinear, "Code39", "3PRM8N", kExact}, // 123456788 in base 32
    {"Next", "M1234567", "", kLinear, "ITF", "0231234567", kExact},                // M becomes 23
    {"PZN7", "PZN-1234562", "", kLinear, "Code39", "-1234562", kExact},
    {"PZN8", "PZN-12345678", "", kLinear, "Code39", "-12345678", kExact},
    {"CIP7", "3400001", "", kLinear, "Code39", "3400001", kExact},
    /* 85 */ {"CIP13", "3400930000000", "", kLinear, "Code128", "3400930000000", kExact},
    {"CIPDatamaxtrix", "(01)03400930000007", "", kMatrix, "DataMatrix", "0103400930000007", kContains},
    {"HIBC39", "+A123BJC5D6E71", "", kLinear, "Code39", "+A123BJC5D6E71", kContains},
    {"Debenhams", "590123412345", "", kLinear, "EAN-13", "5901234123457", kExact},
    {"Belg MSI", "123456", "", kNoReader, "", "", kExact},
    /* 90 */ {"DutchPharma", "1234567", "", kLinear, "Code39", "1234567", kContains},
    {"PortuPharma", "1234567", "", kLinear, "Code39", "1234567", kExact},
    {"KIX", "1231FZ13XHS", "", kNoReader, "", "", kExact},
    {"Accessorize", "1234567890", "", kLinear, "ITF", "123456789005", kExact}, // a 0 appended
    {"Accessorize12", "1234567890", "", kLinear, "ITF", "123456789005", kExact},
    /* 95 */ {"Code 39 Full Ascii", "VINTREL-39", "", kLinear, "Code39", "VINTREL-39", kExact},
    {"Telepen", "VINTREL", "", kNoReader, "", "", kExact},
    {"ISMN", "979034014565", "", kLinear, "EAN-13", "9790340145653", kExact},
    {"ISSN Text Below Addon", "0317847", "", kLinear, "EAN-13", "9770317847001", kExact},
    {"DataMatrix", "Vintrel 123", "", kMatrix, "DataMatrix", "Vintrel 123", kExact},
    /* 100 */ {"GS1 DataMatrix", "(01)09501101530003", "", kMatrix, "DataMatrix", "0109501101530003", kContains},
    {"Databar 14", "0950110153000", "", kStacked, "DataBar", "0950110153000", kContains},
    {"DataBar 14 Truncated", "0950110153000", "", kStacked, "DataBar", "0950110153000", kContains},
    {"DataBar Limited", "0950110153000", "", kNoReader, "", "", kExact},
    {"DataBar Expanded", "(01)09501101530003(3103)000123", "", kStacked, "DataBarExpanded", "0109501101530003",
     kContains},
    /* 105 */ {"DataBar 14 Stacked", "0950110153000", "", kNoReader, "", "", kExact}, // readers take one row
    {"Databar 14 Stacked Omnidirectional", "0950110153000", "", kNoReader, "", "", kExact},
    {"QRCode", "Vintrel 123", "", kMatrix, "QRCode", "Vintrel 123", kExact},
    {"Aztec", "Vintrel 123", "", kMatrix, "Aztec", "Vintrel 123", kExact},
    {"Code One", "Vintrel 123", "", kNoReader, "", "", kExact},
    /* 110 */ {"GS1 14 As GS1 128", "0950110153000", "", kLinear, "Code128", "0109501101530003", kContains},
    {"SSCC 14", "0950110153000", "", kLinear, "Code128", "0109501101530003", kContains},
    {"SSCC 18 As GS1 128", "00950110153000000", "", kLinear, "Code128", "00009501101530000007", kContains},
};

// Families whose encoders are part of the program now: their rows must make a symbol. Add a
// family here when its encoder arrives.
const std::set<int> kBuiltFamilies = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 19,
                                      20, 21, 23, 24, 25, 26, 27, 28, 30, 31, 32, 34, 35, 36, 38, 39, 40, 43, 44};

// Families zbarimg reads as well; their symbols are read by it too, as a second opinion.
const std::set<int> kZbarFamilies = {0, 1, 2, 3, 10, 11, 16, 25, 26};

// The rows of module codes (one code per module, 190 dark and 59 light) as a module matrix,
// leaving out any text row.
ModuleMatrix ModuleRows() {
    ModuleMatrix rows;
    for (const auto& row : ElementRows()) {
        bool modules = !row.empty();
        std::vector<bool> line;
        for (uint8_t c : row) {
            if (c != 59 && !(c >= kElemEanBar1 && c < kElemEanBar1 + 6)) modules = false;
            line.push_back(GetElementWidth(c) > 0);
        }
        if (modules) rows.push_back(line);
    }
    return rows;
}

DecodedSymbol Decode(const TypeCase& c) {
    switch (c.reader) {
    case kLinear:
        return DecodeLinearSymbol(c.format);
    case kStacked: {
        const ModuleMatrix rows = ModuleRows();
        // A single row is drawn full height; stacked rows a few modules each.
        return DecodeRaster(RasterizeModules(rows, 3, {rows.size() == 1 ? 40 : 8}, 10), c.format);
    }
    case kMatrix:
        return DecodeRaster(RasterizeModules(BandModules(), 4), c.format);
    case kNoReader:
        break;
    }
    return {};
}

// The decoded text without the brackets in which a reader may show GS1 application identifiers.
std::string WithoutBrackets(const std::string& text) {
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
    for (const auto& c : kTypeCases) {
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
        const DecodedSymbol d = Decode(c);
        ASSERT_TRUE(d.ok) << "no reader could read the symbol";
        EXPECT_EQ(d.format, c.format);
        if (c.match == kExact)
            EXPECT_EQ(d.text, c.expected);
        else
            EXPECT_NE(WithoutBrackets(d.text).find(c.expected), std::string::npos) << "decoded " << d.text;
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
            if (family == 11)
                EXPECT_NE(zbar.find("EAN-13:"), std::string::npos) << "zbarimg read \"" << zbar << "\"";
            else
                EXPECT_NE(zbar.find(digits), std::string::npos) << "zbarimg read \"" << zbar << "\"";
        }
        decoded++;
    }
    EXPECT_EQ(decoded + madeWithoutReader + notBuilt, int(sizeof kTypeCases / sizeof kTypeCases[0]));
    EXPECT_EQ(int(sizeof kTypeCases / sizeof kTypeCases[0]), 113);
    std::printf("[ code types ] %d decoded, %d made (no reader knows them), %d not built yet\n", decoded,
                madeWithoutReader, notBuilt);
    if (!pending.empty()) std::printf("[ not built yet ] %s\n", pending.c_str());
    RecordProperty("decoded", decoded);
    RecordProperty("not_built_yet", notBuilt);
}
