// The verification run's report: the exact size, deviance and verdict lines, the element tables,
// the nominal widths and deviations, the tolerances the verdict starts with, and the run's log
// file in the per-user data folder.
#include "tests/verifier/verifier_fixture.h"

#include "verifier/decode.h"
#include <algorithm>
#include <cstring>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class RunTest : public VerifierTest {
  protected:
    // Runs `body` with a log of its own and returns what it wrote.
    template <typename Body> std::string Logged(Body body) {
        OpenVerifierLog(Path("report.log"));
        body();
        CloseVerifierLog();
        return ReadFileBytes(Path("report.log"));
    }
};

Str255 &Pascal(const char *text) {
    static Str255 s;
    s[0] = static_cast<unsigned char>(std::strlen(text));
    std::memcpy(s + 1, text, s[0] + 1);
    return s;
}

} // namespace

TEST_F(RunTest, SizeLines) {
    gMeasuredLength = 3705000;
    gCodeFamily = kFamilyEan13;
    gMeasuredWidths[2] = 33000;
    gMeasuredWidths[3] = 33000;
    EXPECT_EQ(Logged([] { ReportSymbolSize(1); }), "\rSymbol length 37.05000 mm\rCode is Sized at 100.000000%");
    EXPECT_EQ(gMeasuredMagnification, 100.0);

    // Code 128 at nominal size: 50 % in the line, 100 % for the nominal widths.
    gCodeFamily = kFamilyCode128;
    gMeasuredLength = 5;
    EXPECT_EQ(Logged([] { ReportSymbolSize(1); }), "\rSymbol length 0.00005 mm\rCode is Sized at 50.000000%");
    EXPECT_EQ(gMeasuredMagnification, 100.0);

    // The divisor divides the shown value only.
    gCodeFamily = kFamilyItf;
    gMeasuredWidths[2] = gMeasuredWidths[3] = 101600;
    gMeasuredLength = -150;
    EXPECT_EQ(Logged([] { ReportSymbolSize(4); }), "\rSymbol length -0.00150 mm\rCode is Sized at 25.000000%");
    EXPECT_EQ(gMeasuredMagnification, 100.0);

    // Code 39 from its third and fourth slots, Codabar from its first bar and first gap.
    gCodeFamily = kFamilyCode39;
    gMeasuredWidths[3] = gMeasuredWidths[4] = 50800;
    Logged([] { ReportSymbolSize(1); });
    EXPECT_EQ(gMeasuredMagnification, 50.0);
    gCodeFamily = kFamilyCodabar;
    gMeasuredWidths[1] = gMeasuredWidths[8] = 76200;
    Logged([] { ReportSymbolSize(1); });
    EXPECT_EQ(gMeasuredMagnification, 75.0);

    // A family without a reference width: no size line, the magnification stays.
    gCodeFamily = kFamilyCode11;
    gMeasuredLength = 100000;
    EXPECT_EQ(Logged([] { ReportSymbolSize(1); }), "\rSymbol length 1.00000 mm");
    EXPECT_EQ(gMeasuredMagnification, 75.0);
}

TEST_F(RunTest, TableCellsAndLabelledValues) {
    struct Case {
        int32_t value;
        const char *cell;
    };
    static const Case kCases[] = {
        {-150, " -1.50   "}, {1205, " 12.05   "},      {-50, " -0.50   "},
        {0, " 0.00    "},    {123456789, " 1234567."}, {-123456789, " -1234567"},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.value);
        gDeviations[7] = c.value;
        gMeasuredWidths[7] = c.value;
        const std::string deviation = Logged([] { LogTableCell(7, 0); });
        EXPECT_EQ(deviation, std::string(c.cell).substr(0, 9));
        EXPECT_EQ(deviation.size(), 9u);
        EXPECT_EQ(Logged([] { LogTableCell(7, 1); }), deviation);
    }
    EXPECT_EQ(Logged([] { LogLabelledValue(-42, Pascal("Value ")); }), "Value -42\r");
    EXPECT_EQ(Logged([] { LogTableCell(400, 1); }), ""); // outside the table
}

TEST_F(RunTest, DeviationsAndDevianceLine) {
    gVerifierAccuracy = 0;
    gMeasuredCount = 6;
    gBwrMicrons = 0;
    const int32_t measured[6] = {0, 33000, 33000, 67205, 33000, 32000};
    const int32_t nominal[6] = {0, 33000, 33000, 66000, 33000, 33000};
    for (int k = 0; k < 6; k++) {
        gMeasuredWidths[k] = measured[k];
        gNominalWidths[k] = nominal[k];
    }
    std::string log = Logged([] { ComputeDeviations(); });
    EXPECT_EQ(log, "\rBWR Measured As   0 microns\rBar Deviance   12.05 microns\r");
    EXPECT_EQ(gDeviations[3], 1205);
    EXPECT_EQ(gDeviations[5], -1000);
    EXPECT_EQ(gAverageBarDeviation, (0 + 1205 + 1000) / 3);
    EXPECT_EQ(gDeviations[6], 0); // the empty slot after the last bar counts as a space

    gMeasuredWidths[3] = 67005;
    log = Logged([] { ComputeDeviations(); });
    EXPECT_TRUE(Holds(log, "\rBar Deviance   10.05 microns\r"));

    // Half the accuracy is allowed either side; within it a deviation is none.
    gVerifierAccuracy = 100;
    gMeasuredWidths[1] = 33030;
    gMeasuredWidths[2] = 32850;
    Logged([] { ComputeDeviations(); });
    EXPECT_EQ(gDeviations[1], 0);
    EXPECT_EQ(gDeviations[2], -100);
    EXPECT_EQ(gDeviations[3], 955);

    // The bar width reduction: bars expected narrower, spaces wider.
    gVerifierAccuracy = 0;
    gBwrMicrons = 10;
    gMeasuredWidths[1] = 32000;
    gMeasuredWidths[2] = 34000;
    Logged([] { ComputeDeviations(); });
    EXPECT_EQ(gDeviations[1], 0);
    EXPECT_EQ(gDeviations[2], 0);
}

TEST_F(RunTest, VerdictAgainstTheLimit) {
    gMeasuredCount = 4;
    gMeasuredMagnification = 100;
    gCodeFamily = kFamilyEan13;
    gVerifierAccuracy = 0;
    gToleranceFactor = 0;
    std::memset(gDeviations, 0, sizeof gDeviations);
    gDeviations[4] = 100000; // the empty slot is not judged
    EXPECT_EQ(Logged([] { JudgeSymbol(); }), "Within readable specification - PASS\r\r");
    EXPECT_EQ(gOutOfSpec, 0);
    gDeviations[2] = 100; // one element 1 um off
    EXPECT_EQ(Logged([] { JudgeSymbol(); }), "Out of readable specification - FAIL\r\r");
    EXPECT_EQ(gOutOfSpec, 1);
    gDeviations[2] = -100;
    Logged([] { JudgeSymbol(); });
    EXPECT_EQ(gOutOfSpec, 1);

    // The limit: accuracy / 100 (whole) + factor x magnification / 100.
    gToleranceFactor = 200;
    gMeasuredMagnification = 50;
    gDeviations[2] = -100;
    Logged([] { JudgeSymbol(); });
    EXPECT_EQ(gOutOfSpec, 0);
    gDeviations[2] = 101;
    Logged([] { JudgeSymbol(); });
    EXPECT_EQ(gOutOfSpec, 1);
    gVerifierAccuracy = 199; // adds 1
    Logged([] { JudgeSymbol(); });
    EXPECT_EQ(gOutOfSpec, 0);
}

TEST_F(RunTest, StartValuesOfAccuracyAndTolerance) {
    EXPECT_EQ(gVerifierAccuracy, 100);
    EXPECT_EQ(gToleranceFactor, kToleranceOfFamily);
    // A tenth of each standard's print tolerance, hundredths of a micrometre per 100 %.
    struct Case {
        int family, ratio;
        int32_t factor;
    };
    static const Case kCases[] = {
        {kFamilyEan13, 5, 1010},  {kFamilyUpcA, 5, 1010},    {kFamilyEan8, 5, 1010}, {kFamilyCode128, 5, 2640},
        {kFamilyGs1128, 5, 2640}, {kFamilyItf, 5, 3048},     {kFamilyItf, 3, 4191},  {kFamilyCode39, 5, 2760},
        {kFamilyCode39, 0, 2007}, {kFamilyCodabar, 5, 2286}, {kFamilyCode11, 5, 0},  {-1, 5, 0},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.family);
        gCodeFamily = c.family;
        gWideRatio = c.ratio;
        EXPECT_EQ(ToleranceFactorInForce(), c.factor);
    }
    gToleranceFactor = 0;
    EXPECT_EQ(ToleranceFactorInForce(), 0);
}

TEST_F(RunTest, NominalWidthsFromTheElementBuffer) {
    Make(kFamilyEan13, "501234567890");
    gMeasuredCount = 60;
    gMeasuredMagnification = 80;
    gMeasuredWidths[0] = 4242;
    Logged([] { BuildNominalWidths(); });
    EXPECT_EQ(gNominalWidths[0], 4242);
    EXPECT_EQ(gNominalWidths[1], 26400); // the first guard bar: 330 um at 80 %
    EXPECT_EQ(gNominalWidths[2], 26400);
    // The digit 0 of set A: 3, 2, 1, 1 modules.
    EXPECT_EQ(gNominalWidths[4], 79200);
    EXPECT_EQ(gNominalWidths[5], 52800);
    EXPECT_EQ(gNominalWidths[59], 26400);     // the last guard bar
    EXPECT_EQ(gNominalWidths[60], 7 * 26400); // the quiet zone after it

    // Code 128: nominal widths at the doubled magnification, then halved back.
    Make(kFamilyCode128, "ABC", 50);
    gMeasuredCount = 38;
    gMeasuredMagnification = 100;
    Logged([] { BuildNominalWidths(); });
    EXPECT_EQ(gNominalWidths[1], 66000); // start B: 2 modules of 330 um
    EXPECT_EQ(gMeasuredMagnification, 50.0);
}

TEST_F(RunTest, ElementTableLayouts) {
    for (int k = 0; k < kMeasuredSlots; k++)
        gMeasuredWidths[k] = 100 * k;
    gVerifierAccuracy = 250;

    // EAN-13: 59 elements in rows of 3, 4 x 6, 5, 4 x 6 and 3, the first and the right half
    // indented.
    gCodeFamily = kFamilyEan13;
    gMeasuredCount = 60;
    std::string log = Logged([] { LogElementTable(Pascal(""), 1); });
    const std::string header = "\rActual Measurements = +- mic 125\r    S       B        S        B        S\r";
    ASSERT_EQ(log.substr(0, header.size()), header);
    std::vector<std::string> rows;
    std::string rest = log.substr(header.size());
    for (size_t end; (end = rest.find('\r')) != std::string::npos; rest = rest.substr(end + 1))
        rows.push_back(rest.substr(0, end));
    ASSERT_EQ(rows.size(), 15u);
    EXPECT_EQ(rows[0], "          1.00     2.00     3.00    ");
    EXPECT_EQ(rows[1], " 4.00     5.00     6.00     7.00    ");
    EXPECT_EQ(rows[7].size(), 45u); // 5 cells
    EXPECT_EQ(rows[8].substr(0, 10), "          ");
    EXPECT_EQ(rows[14], "          57.00    58.00    59.00   ");

    // Deviations, with the title; Code 128 rows of 6 (38 slots: 37 elements).
    gCodeFamily = kFamilyCode128;
    gMeasuredCount = 38;
    log = Logged([] { LogElementTable(Pascal("Title\r"), 0); });
    EXPECT_EQ(log.substr(0, 45), "\rBar/Space Deviances = +- mic 125\rTitle\r    B");
    EXPECT_EQ(std::count(log.begin(), log.end(), '\r'), 2 + 1 + 1 + 7); // 37 elements: 7 rows

    // UPC-E: no header; Code 39 rows of 9; ITF 4 then 10; SICK 2; a family without a layout only
    // the label line.
    // Carriage returns: 2 of the label line, 1 of the header, 1 per row.
    struct Case {
        int family, slots, returns;
    };
    static const Case kCases[] = {
        {kFamilyUpcE, 34, 2 + 9},   // 33 elements: 3, 4 x 6, 3, 3
        {kFamilyCode39, 50, 3 + 6}, // 49: 9 per row
        {kFamilyItf, 78, 3 + 9},    // 77: 4, then 10 per row
        {kFamilySick, 6, 3 + 3},    // 5: 2 per row
        {kFamilyCodabar, 48, 2},    // no rows
        {kFamilyEan8, 44, 3 + 11},  // 43: 3, 4 x 4, 5, 4 x 4, 3
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.family);
        gCodeFamily = c.family;
        gMeasuredCount = int16_t(c.slots);
        log = Logged([] { LogElementTable(Pascal(""), 1); });
        EXPECT_EQ(std::count(log.begin(), log.end(), '\r'), c.returns) << log;
    }
    // Other kinds write no label line.
    gCodeFamily = kFamilyCodabar;
    EXPECT_EQ(Logged([] { LogElementTable(Pascal(""), 2); }), "");
}

TEST_F(RunTest, RunKeepsTheOutputKindAndRefusesWhatIsNoBarcode) {
    gOutputKind = 3;
    // A first bar with a space more than three times as wide after each of the first two bars.
    const std::vector<ExportBar> bars = {{100000, 200000}, {600000, 700000}, {1100000, 1200000}};
    std::string log = VerifyBars(bars);
    EXPECT_EQ(log, "Paths are not a barcode");
    EXPECT_EQ(gOutputKind, 3);
    EXPECT_EQ(gOutOfSpec, 1);

    // Decodable bars of no family with a reference width while the magnification is still 0.
    std::vector<ExportBar> pharmacode;
    for (int i = 0; i < 6; i++)
        pharmacode.push_back({int64_t(i) * 600000, int64_t(i) * 600000 + (i % 2 ? 100000 : 400000)});
    gOutOfSpec = 0;
    log = VerifyBars(pharmacode);
    EXPECT_EQ(gMeasuredMagnification, 0.0);
    EXPECT_TRUE(Holds(log, "Paths are not a barcode")) << log;
    EXPECT_FALSE(Holds(log, "specification")) << log;
    EXPECT_EQ(gOutOfSpec, 1);
}

TEST_F(RunTest, LogIsANewFileInTheUserDataFolder) {
    const std::string path = VerifierRunLogPath();
    EXPECT_EQ(path, TempDir() + "/data/CorvaneVerifier/NewVerifierLog");
    EXPECT_EQ(VerifierFailureLogPath(), TempDir() + "/data/DocumentOut/NewVerifierLog");

    // Another's file at the path: left alone; the link is replaced by a new file of the run.
    std::filesystem::create_directories(TempDir() + "/data/CorvaneVerifier");
    const std::string other = Path("other.txt");
    WriteFileBytes(other, "someone else's");
    ASSERT_EQ(symlink(other.c_str(), path.c_str()), 0);
    Make(kFamilyEan13, "501234567890");
    const std::string log = VerifyBars(ExportBars());
    EXPECT_EQ(ReadFileBytes(other), "someone else's");
    EXPECT_TRUE(Holds(log, "Within readable specification - PASS\r\r"));
    struct stat info;
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A run after it starts the file again.
    VerifyBars(ExportBars());
    EXPECT_EQ(RunLog(), log);
    EXPECT_EQ(gVerifierLog, nullptr); // closed at the end of the run
}

TEST_F(RunTest, WithoutTheLogFileTheTextsGoToTheStatusLine) {
    static std::string shown;
    shown.clear();
    gVerifierStatusHook = [](const char *text, int flags) {
        EXPECT_EQ(flags, 0);
        shown += text;
    };
    gLogToFile = 0;
    Make(kFamilyEan13, "501234567890");
    const std::string log = VerifyBars(ExportBars());
    EXPECT_TRUE(FileExistsOnDisk(VerifierRunLogPath()));
    EXPECT_EQ(log, ""); // the log file is made, and stays empty
    EXPECT_TRUE(Holds(shown, "Code reads 5012345678900\r"));
    EXPECT_TRUE(Holds(shown, "Within readable specification - PASS\r\r"));

    // The number list goes to the file whatever the switch says.
    const int32_t values[7] = {10, 11, 12, 13, 14, 15, 16};
    EXPECT_EQ(Logged([&] { LogNumberList(values, 3, 2); }), "10,12,14,16,\r");
    EXPECT_EQ(Logged([&] { LogNumberList(values, 1, 0); }), "10,11,12,\r");
    LogNumberList(values, 3, 1); // no log open: nothing
}
