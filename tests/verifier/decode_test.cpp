// Decoding a measured symbol: module counts, direction, symbology, the characters of each family
// and the data handed over for the re-encoding; symbols the classification or the plausibility
// test must refuse.
#include "tests/verifier/verifier_fixture.h"

#include "verifier/decode.h"

#include <cstring>

namespace {

class DecodeTest : public VerifierTest {
  protected:
    // Decodes the bars with a log of its own; returns DecodeMeasuredSymbol's result.
    int Decode(const std::vector<ExportBar> &bars) {
        const int count = LoadMeasuredTable(bars);
        OpenVerifierLog(Path("decode.log"));
        const int result = DecodeMeasuredSymbol(count);
        CloseVerifierLog();
        log_ = ReadFileBytes(Path("decode.log"));
        return result;
    }
    // A measured table of slot widths in whole micrometres (slot 1 the first bar).
    int DecodeWidths(const std::vector<int> &microns) {
        gMeasuredWidths[0] = 100000;
        int slot = 1;
        for (int w : microns)
            gMeasuredWidths[slot++] = w * 100;
        gMeasuredCount = int16_t(slot); // the widths end with a bar
        gMeasuredWidths[gMeasuredCount] = gMeasuredWidths[gMeasuredCount + 1] = 0;
        OpenVerifierLog(Path("decode.log"));
        const int result = DecodeMeasuredSymbol(int(microns.size() + 1) / 2);
        CloseVerifierLog();
        log_ = ReadFileBytes(Path("decode.log"));
        return result;
    }
    std::string log_;
};

} // namespace

TEST_F(DecodeTest, Ean13) {
    Make(kFamilyEan13, "501234567890");
    ASSERT_EQ(Decode(ExportBars()), 0);
    EXPECT_EQ(std::string(gDigitParity, 12), "ABBAABAAAAAA"); // first digit 5
    EXPECT_EQ(log_, "Code is EAN-GS1 13\rCode reads 5012345678900\r");
    EXPECT_STREQ(gLastEncodedData, "5012345678900");
    EXPECT_STREQ(gCodeData, "5012345678900");
    EXPECT_EQ(gCodeDataLength, 13);
    EXPECT_EQ(gHumanTextLength, 13);
    EXPECT_EQ(gCodeFamily, kFamilyEan13);
    EXPECT_EQ(gCodeVariant, 0);
    EXPECT_EQ(gBwrMicrons, 0);
    EXPECT_STREQ(gVerifiedTypeName, "EAN 13");
    EXPECT_GE(gWidthClassCount, 3);
}

TEST_F(DecodeTest, Ean13MeasuredFromItsRightEndIsTurnedRound) {
    Make(kFamilyEan13, "501234567890");
    const std::vector<ExportBar> bars = ExportBars();
    LoadMeasuredTable(MirrorBars(bars));
    ClassifyModules(-1, -1);
    DecodeEanDigit(0, 1, 4, 0);
    EXPECT_EQ(gDigitParity[0], 'B'); // the first left digit would read parity B
    ASSERT_EQ(Decode(MirrorBars(bars)), 0);
    EXPECT_STREQ(gLastEncodedData, "5012345678900");
}

TEST_F(DecodeTest, Ean13NamesByTheirPrefix) {
    struct Case {
        const char *data, *line, *name;
    };
    static const Case kCases[] = {
        {"012345678901", "Code is UPCA\r", "UPCA"},         {"978014300723", "Code is ISBN\r", "ISBN ISMN"},
        {"979034560100", "Code is ISMN\r", "ISBN ISMN"},    {"977123456700", "Code is ISSN\r", "ISSN"},
        {"400638133393", "Code is EAN-GS1 13\r", "EAN 13"},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.data);
        Make(kFamilyEan13, c.data);
        ASSERT_EQ(Decode(ExportBars()), 0);
        EXPECT_TRUE(Holds(log_, c.line)) << log_;
        EXPECT_STREQ(gVerifiedTypeName, c.name);
        EXPECT_EQ(std::strncmp(gLastEncodedData, c.data, 12), 0);
    }
}

TEST_F(DecodeTest, Ean13WithAddOns) {
    gMagnification = 100;
    ASSERT_EQ(MakeCode(kFamilyEan13, 0, "501234567890", "12345"), 0);
    ASSERT_EQ(Decode(ExportBars()), 0);
    EXPECT_EQ(log_, "Code reads 5012345678900 12345\rCode is EAN-GS1 13\r");
    EXPECT_EQ(gAddOnKind, 1);
    EXPECT_EQ(gMeasuredCount, 92 - 32);

    // Measured from the add-on's end: turned round first.
    ASSERT_EQ(Decode(MirrorBars(ExportBars())), 0);
    EXPECT_STREQ(gLastEncodedData, "5012345678900 12345");

    ASSERT_EQ(MakeCode(kFamilyEan13, 0, "501234567890", "12"), 0);
    ASSERT_EQ(Decode(ExportBars()), 0);
    EXPECT_EQ(log_, "Code reads 5012345678900 12\rCode is EAN-GS1 13\r");
    EXPECT_EQ(gAddOnKind, 2);
    EXPECT_EQ(gMeasuredCount, 74 - 14);
}

TEST_F(DecodeTest, Ean8AndUpcE) {
    Make(kFamilyEan8, "5512345");
    ASSERT_EQ(Decode(ExportBars()), 0);
    EXPECT_EQ(log_, "Code is EAN8 or MS7\rCode reads 55123457\r");
    EXPECT_EQ(gCodeFamily, kFamilyEan8);

    // A 17-bar symbol is UPC-E whatever its patterns; nothing is decoded and the data of the last
    // symbol made or decoded is handed over.
    std::vector<ExportBar> bars;
    for (int i = 0; i < 17; i++)
        bars.push_back({int64_t(i) * 200000, int64_t(i) * 200000 + 93543 * (1 + i % 3)});
    ASSERT_EQ(Decode(bars), 0);
    EXPECT_EQ(log_, "Code is UPCe\r");
    EXPECT_EQ(gCodeFamily, kFamilyUpcE);
    EXPECT_STREQ(gCodeData, "55123457");
}

TEST_F(DecodeTest, Itf14) {
    Make(kFamilyItf, "1540014128876");
    ASSERT_EQ(Decode(ExportBars()), 0);
    EXPECT_EQ(gMeasuredCount, 78); // 39 bars: 7 pairs
    EXPECT_EQ(log_, "Code is ITF 14\rCode reads 15400141288763\r");
    EXPECT_EQ(gNoCheckDigit, 1);
    EXPECT_EQ(gWideRatio, 5);
}

TEST_F(DecodeTest, Code39) {
    gNoCheckDigit = 1; // the data without a check character
    Make(kFamilyCode39, "ABC");
    ASSERT_EQ(Decode(ExportBars()), 0);
    EXPECT_EQ(log_, "Code is 39\rCode reads ABC\r");
    EXPECT_EQ(gCodeFamily, kFamilyCode39);
    EXPECT_EQ(gWideRatio, 5);

    // From its far end it is turned round too.
    ASSERT_EQ(Decode(MirrorBars(ExportBars())), 0);
    EXPECT_EQ(log_, "Code is 39\rCode reads ABC\r");
}

TEST_F(DecodeTest, Code128HandsOverItsDataWithoutTheCheckCharacter) {
    struct Case {
        int family;
        const char *data, *reads, *line;
    };
    static const Case kCases[] = {
        {kFamilyCode128, "123456", "123456", "Code is 128 or MS BEL or MS SHOE\r"}, // set C
        {kFamilyCode128, "ABC", "ABC", "Code is 128 or MS BEL or MS SHOE\r"},       // set B
        {kFamilyCode128, "abc12345678", "abc12345678", "Code is 128 or MS BEL or MS SHOE\r"},
        {kFamilyCode128, "A\tB", "A\tB", "Code is 128 or MS BEL or MS SHOE\r"}, // through set A
        {kFamilyGs1128, "(01)09501101530003", "0109501101530003", "Code is EAN128\r"},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.data);
        Make(c.family, c.data, 50);
        ASSERT_EQ(Decode(ExportBars()), 0);
        EXPECT_EQ(log_, std::string(c.line) + "Code reads " + c.reads + "\r");
        EXPECT_STREQ(gCodeData, c.reads);
        EXPECT_EQ(gCodeFamily, c.family);
        ASSERT_EQ(Decode(MirrorBars(ExportBars())), 0);
        EXPECT_STREQ(gCodeData, c.reads);
    }
}

TEST_F(DecodeTest, Codabar) {
    gNoCheckDigit = 1;
    Make(kFamilyCodabar, "A1234B");
    const std::vector<ExportBar> bars = ExportBars();
    ASSERT_EQ(bars.size(), 24u); // 24 - 4 is divisible by 5, yet this is no ITF
    ASSERT_EQ(Decode(bars), 0);
    EXPECT_EQ(log_, "Code is Codabar\rCode reads A1234B\r");
    EXPECT_EQ(gNoCheckDigit, 1);
    ASSERT_EQ(Decode(MirrorBars(bars)), 0);
    EXPECT_STREQ(gCodeData, "A1234B");
}

TEST_F(DecodeTest, SymbolsThatAreNoBarcodes) {
    // A first space three times the first bar or more, and the space after the next bar as well.
    EXPECT_EQ(DecodeWidths({100, 400, 100, 400, 100}), 1);
    // A Code 39 start: a narrow bar and a space 2.5 times as wide (q1 = 7) is a barcode.
    EXPECT_EQ(DecodeWidths({100, 250, 100, 100, 250}), 0);
    // A first bar under 2 units (h would be 0), a zero width, a negative width as the smallest.
    gMeasuredWidths[0] = 0;
    gMeasuredWidths[1] = 1;
    gMeasuredWidths[2] = 330;
    gMeasuredWidths[3] = 330;
    gMeasuredWidths[4] = 0;
    gMeasuredWidths[5] = 0;
    gMeasuredCount = 4;
    EXPECT_EQ(DecodeMeasuredSymbol(2), 1);
    EXPECT_EQ(DecodeWidths({330, 0, 330}), 1);
    EXPECT_EQ(ClassifyModules(-1, -1), 1);
    // More than 113 distinct widths.
    std::vector<int> widths;
    for (int i = 0; i < 241; i++)
        widths.push_back(1000 * (i + 1));
    EXPECT_EQ(DecodeWidths(widths), 1);
    EXPECT_EQ(gWidthClassCount, 0);
}

TEST_F(DecodeTest, ModuleCountsAndPairs) {
    ASSERT_EQ(DecodeWidths({330, 330, 660, 990, 330}), 0);
    EXPECT_EQ(gWidthClassCount, 3);
    EXPECT_EQ(gElementModules[1], 1);
    EXPECT_EQ(gElementModules[3], 2);
    EXPECT_EQ(gElementModules[4], 3);
    EXPECT_EQ(gPairModules[3], 5);
    EXPECT_EQ(gElementModules[6], 0); // the count and the slot after it
    EXPECT_EQ(gElementModules[7], 0);

    // Bar width reduction in force: bars 20 um narrow, spaces 20 um wide are whole modules.
    gBwrMicrons = 20;
    ASSERT_EQ(DecodeWidths({310, 350, 640, 1010, 310}), 0);
    EXPECT_EQ(gWidthClassCount, 3);
    EXPECT_EQ(gElementModules[3], 2);
    EXPECT_EQ(gElementModules[4], 3);
}

TEST_F(DecodeTest, SymbologyByStartAndStop) {
    struct Case {
        int family;
        const char *data;
        double magnification;
        int expected;
    };
    static const Case kCases[] = {
        {kFamilyEan13, "501234567890", 100, kFamilyEan13},
        {kFamilyEan8, "5512345", 100, kFamilyEan8},
        {kFamilyItf, "1540014128876", 100, kFamilyItf},
        {kFamilyCode39, "ABC", 100, kFamilyCode39},
        {kFamilyCode128, "123456", 50, kFamilyCode128},
        {kFamilyCode128, "ABC", 50, kFamilyCode128},
        {kFamilyCodabar, "1234", 100, -1}, // drawn with its check digit and A and B around
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.data);
        Make(c.family, c.data, c.magnification);
        const int bars = LoadMeasuredTable(ExportBars());
        ASSERT_EQ(ClassifyModules(-1, -1), 0);
        EXPECT_EQ(ClassifySymbology(bars), c.expected);
        EXPECT_EQ(gWideRatio, 0);
    }
}

TEST_F(DecodeTest, CharacterDecoders) {
    // Counts written straight into the module table.
    auto put = [](int first, std::initializer_list<int> counts) {
        int k = first;
        for (int c : counts)
            gElementModules[k++] = c;
    };
    std::memset(gElementModules, 0, sizeof gElementModules);
    put(1, {2, 1, 1, 2, 1, 4}); // start B
    EXPECT_EQ(DecodeCode128Char(1, 0), 104 + 32);
    put(1, {2, 3, 3, 1, 1, 1, 2}); // the stop on its first six widths
    EXPECT_EQ(DecodeCode128Char(1, 0), 106 + 32);
    put(1, {5, 1, 1, 1, 1, 1});
    EXPECT_EQ(DecodeCode128Char(1, 0), '-');
    put(1, {1, 2, 1, 1, 2, 1, 2, 1, 1}); // "*", wide as 2
    EXPECT_EQ(DecodeCode39Char(1, 0), '*');
    put(1, {1, 3, 1, 1, 3, 1, 3, 1, 1}); // and as 3
    EXPECT_EQ(DecodeCode39Char(1, 0), '*');
    put(1, {1, 1, 2, 2, 1, 2, 1}); // A, wide as 2 (the system's 2.5:1)
    EXPECT_EQ(DecodeCodabarChar(1, 0), 'A');
    put(1, {1, 1, 3, 3, 1, 3, 1});
    EXPECT_EQ(DecodeCodabarChar(1, 0), 'A');
    put(1, {0, 1, 3, 3, 1, 3, 1});
    EXPECT_EQ(DecodeCodabarChar(1, 0), '-');
    // ITF pair 0: bars at 5, 7, 9, 11, 13 (digit 1 = wnnnw), spaces at 6 ... 14 (digit 0 = nnwwn).
    put(5, {2, 1, 1, 1, 1, 2, 1, 2, 2, 1});
    EXPECT_EQ(DecodeItfDigit(0, 1, 0), '1');
    EXPECT_EQ(DecodeItfDigit(0, 2, 0), '0');
    std::memset(gDigitParity, 0, sizeof gDigitParity);
    EXPECT_EQ(FirstDigitFromParity(), '-');
    std::memcpy(gDigitParity, "AABABBAAAAAA", 12);
    EXPECT_EQ(FirstDigitFromParity(), '1');
}
