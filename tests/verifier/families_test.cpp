// Symbols made by the system's encoder, written in the vector export's EPS form, read back by the
// EPS reader and verified: each decodes to its data and passes; one bar a tenth of a module too
// wide fails with that bar's deviation in the table; measured from the far end they still decode.
// Ghostscript renders the fixture files and zxing-cpp reads them, so the fixtures are the symbols.
#include "tests/verifier/verifier_fixture.h"

#include "tests/support/decode.h"
#include "tests/support/png_raster.h"
#include "verifier/decode.h"

namespace {

struct FamilyCase {
    const char *name;
    int family;
    const char *data;     // as typed
    double magnification; // Code 128 at 50 %: modules of 330 um
    int noCheckDigit;
    const char *reads;     // the "Code reads " text
    const char *typeLine;  // the "Code is" line
    const char *zxingText; // what zxing-cpp reads from the rendered file
    double moduleMicrons;  // narrow element as exported
};

// Expected texts: the data with the check characters the encoders add (EAN/UPC mod 10, ITF-14
// mod 10, Code 39 mod 43 "X"); Code 128's check character is not data.
const FamilyCase kFamilies[] = {
    {"EAN-13", kFamilyEan13, "501234567890", 100, 0, "5012345678900", "Code is EAN-GS1 13\r", "5012345678900", 330},
    {"UPC-A", kFamilyUpcA, "01234567890", 100, 0, "0012345678905", "Code is UPCA\r", "012345678905", 330},
    {"ITF-14", kFamilyItf, "1540014128876", 100, 0, "15400141288763", "Code is ITF 14\r", "15400141288763", 1016},
    {"Code 128", kFamilyCode128, "ABC", 50, 0, "ABC", "Code is 128 or MS BEL or MS SHOE\r", "ABC", 330},
    {"GS1-128", kFamilyGs1128, "(01)09501101530003", 50, 0, "0109501101530003", "Code is EAN128\r", "0109501101530003",
     330},
    {"Code 39", kFamilyCode39, "ABC", 100, 0, "ABCX", "Code is 39\r", "ABCX", 1016},
    {"Codabar", kFamilyCodabar, "A1234B", 100, 1, "A1234B", "Code is Codabar\r", "1234", 1016},
};

class FamiliesTest : public VerifierTest {
  protected:
    void MakeCase(const FamilyCase &c) {
        gNoCheckDigit = c.noCheckDigit;
        Make(c.family, c.data, c.magnification);
    }
};

// Renders an EPS file with Ghostscript at 600 dpi and reads it with zxing-cpp.
DecodedSymbol RenderAndDecode(const std::string &eps, const std::string &png) {
    if (RunGhostscript("-sDEVICE=pnggray -r600 -dEPSCrop -sOutputFile='" + png + "' '" + eps + "'") != 0) return {};
    return DecodeRaster(ReadPngRaster(png));
}

} // namespace

TEST_F(FamiliesTest, FixturesAreTheSymbolsForAnotherReader) {
    for (const FamilyCase &c : kFamilies) {
        SCOPED_TRACE(c.name);
        MakeCase(c);
        const std::string eps = Path("fixture.eps");
        WriteFileBytes(eps, ExportEpsText(ExportBars()));
        const DecodedSymbol read = RenderAndDecode(eps, Path("fixture.png"));
        ASSERT_TRUE(read.ok);
        // zxing shows GS1-128 without its FNC1, Code 39 with its check character as data and
        // Codabar without its start and stop.
        EXPECT_EQ(read.text, c.zxingText);
    }
}

TEST_F(FamiliesTest, EachDecodesToItsDataAndPasses) {
    for (const FamilyCase &c : kFamilies) {
        SCOPED_TRACE(c.name);
        MakeCase(c);
        const std::string log = VerifyBars(ExportBars());
        EXPECT_TRUE(Holds(log, c.typeLine)) << log;
        EXPECT_TRUE(Holds(log, std::string("Code reads ") + c.reads + "\r")) << log;
        EXPECT_TRUE(Holds(log, "Within readable specification - PASS\r\r")) << log;
        EXPECT_EQ(gOutOfSpec, 0);
        EXPECT_STREQ(gCodeData, c.reads);
        EXPECT_STREQ(gLastEncodedData, c.reads);
        EXPECT_EQ(gAverageBarDeviation, 0);
    }
}

TEST_F(FamiliesTest, OneBarATenthOfAModuleTooWideFailsWithItsDeviation) {
    constexpr int kWidened = 10; // the tenth bar: slot 19
    for (const FamilyCase &c : kFamilies) {
        SCOPED_TRACE(c.name);
        MakeCase(c);
        const double tenth = c.moduleMicrons / 10;
        const std::string log = VerifyBars(ExportBars(0, kWidened, tenth));
        EXPECT_TRUE(Holds(log, std::string("Code reads ") + c.reads + "\r")) << log;
        EXPECT_TRUE(Holds(log, "Out of readable specification - FAIL\r\r")) << log;
        EXPECT_EQ(gOutOfSpec, 1);
        // Measured in whole micrometres, less half the measuring accuracy.
        const int32_t expected = int32_t(MillionthsToMeasured(MicronsToExportUnits(tenth) * 10)) - 50;
        EXPECT_EQ(gDeviations[2 * kWidened - 1], expected);
        for (int k = 1; k < gMeasuredCount; k++) {
            if (k != 2 * kWidened - 1) {
                EXPECT_EQ(gDeviations[k], 0) << "slot " << k;
            }
        }
        // The cell of that bar in the deviation table (Codabar's report has no table rows).
        if (c.family == kFamilyCodabar) continue;
        ExpectDeviationCell(log, expected);
    }
}

TEST_F(FamiliesTest, MeasuredFromTheFarEndTheyStillDecodeAndPass) {
    for (const FamilyCase &c : kFamilies) {
        SCOPED_TRACE(c.name);
        MakeCase(c);
        const std::string log = VerifyBars(MirrorBars(ExportBars()));
        EXPECT_TRUE(Holds(log, std::string("Code reads ") + c.reads + "\r")) << log;
        EXPECT_TRUE(Holds(log, "Within readable specification - PASS\r\r")) << log;
    }
}

TEST_F(FamiliesTest, FrameFormsOfTheExport) {
    // Transparent (no background box), overprint, and rectangles drawn from their right edge.
    const EpsForm forms[] = {{true, false, false}, {false, true, false}, {true, true, false}, {false, false, true}};
    Make(kFamilyEan13, "501234567890");
    for (const EpsForm &form : forms) {
        const std::string log = VerifyBars(ExportBars(), form);
        EXPECT_TRUE(Holds(log, "Code reads 5012345678900\r")) << log;
        EXPECT_TRUE(Holds(log, "Within readable specification - PASS\r\r")) << log;
    }
}

TEST_F(FamiliesTest, BarWidthReductionIsMeasuredAndAllowedFor) {
    // Bars 20 um narrower, spaces 20 um wider, as the export draws a reduction of 20 um.
    Make(kFamilyEan13, "501234567890");
    std::string log = VerifyBars(ExportBars(20));
    EXPECT_TRUE(Holds(log, "\rBWR Measured As   20 microns")) << log;
    EXPECT_TRUE(Holds(log, "Within readable specification - PASS\r\r")) << log;
    EXPECT_EQ(gBwrMicrons, 20);

    // Code 39 measures it from its first narrow bar and space.
    gBwrMicrons = 0;
    Make(kFamilyCode39, "ABC");
    log = VerifyBars(ExportBars(30));
    EXPECT_TRUE(Holds(log, "\rBWR Measured As   30 microns")) << log;
    EXPECT_TRUE(Holds(log, "Within readable specification - PASS\r\r")) << log;
}

TEST_F(FamiliesTest, Ean13WithAddOnIsComparedOnItsMainSymbol) {
    gMagnification = 100;
    ASSERT_EQ(MakeCode(kFamilyEan13, 0, "501234567890", "12345"), 0);
    std::string log = VerifyBars(ExportBars());
    EXPECT_TRUE(Holds(log, "Code reads 5012345678900 12345\r")) << log;
    EXPECT_EQ(gAddOnKind, 1);
    EXPECT_EQ(gMeasuredCount, 60);
    EXPECT_TRUE(Holds(log, "Within readable specification - PASS\r\r")) << log;

    ASSERT_EQ(MakeCode(kFamilyEan13, 0, "501234567890", "12"), 0);
    log = VerifyBars(ExportBars());
    EXPECT_TRUE(Holds(log, "Code reads 5012345678900 12\r")) << log;
    EXPECT_EQ(gAddOnKind, 2);
    EXPECT_EQ(gMeasuredCount, 60);
    EXPECT_TRUE(Holds(log, "Within readable specification - PASS\r\r")) << log;
}

TEST_F(FamiliesTest, UpcEIsComparedWithTheSymbolMadeLast) {
    Make(kFamilyUpcE, "04210000526");
    const int elements = gElementCount;
    const std::string log = VerifyBars(ExportBars());
    EXPECT_TRUE(Holds(log, "Code is UPCe\r")) << log;
    EXPECT_EQ(gCodeFamily, kFamilyUpcE);
    EXPECT_EQ(gElementCount, elements); // no new symbol was made
    EXPECT_TRUE(Holds(log, "Within readable specification - PASS\r\r")) << log;
}

TEST_F(FamiliesTest, EightDigitsAndOtherSizes) {
    Make(kFamilyEan8, "5512345");
    std::string log = VerifyBars(ExportBars());
    EXPECT_TRUE(Holds(log, "Code is EAN8 or MS7\rCode reads 55123457\r")) << log;
    EXPECT_TRUE(Holds(log, "Within readable specification - PASS\r\r")) << log;

    // At 80 % the nominal widths scale with the measured size.
    Make(kFamilyEan13, "501234567890", 80);
    log = VerifyBars(ExportBars());
    EXPECT_TRUE(Holds(log, "\rCode is Sized at 80.000000%")) << log;
    EXPECT_TRUE(Holds(log, "Within readable specification - PASS\r\r")) << log;

    // Code 128 in set C, and a Code 128 of four symbol characters (22 bars, as many as an EAN-8).
    for (const char *data : {"123456", "ABCD", "12345678"}) {
        SCOPED_TRACE(data);
        Make(kFamilyCode128, data, 50);
        log = VerifyBars(ExportBars());
        EXPECT_TRUE(Holds(log, std::string("Code reads ") + data + "\r")) << log;
        EXPECT_TRUE(Holds(log, "Within readable specification - PASS\r\r")) << log;
    }

    // ITF-14 and Code 39 at the other wide-to-narrow ratios.
    for (int ratio : {0, 2, 3}) {
        SCOPED_TRACE(ratio);
        gWideRatio = ratio;
        Make(kFamilyCode39, "VERIFY");
        log = VerifyBars(ExportBars());
        EXPECT_TRUE(Holds(log, "Within readable specification - PASS\r\r")) << log;
        EXPECT_EQ(gWideRatio, ratio);
    }
}
