// The readers: coordinates, lines, the EPS reader and the verification data reader, on the fixture
// files of tests/verifier/data (an EAN-13 5012345678900 as the export writes it, hand-made
// rectangles, and verification data files with their contrast, stroke and shape rules).
#include "tests/verifier/verifier_fixture.h"

#include "verifier/decode.h"

#include <filesystem>

namespace {

std::string Fixture(const char *name) {
    return std::string(VINTREL_TEST_DATA) + "/" + name;
}

// Texts the status line was given.
std::vector<std::string> gStatusTexts;
void RecordStatus(const char *text, int) {
    gStatusTexts.push_back(text);
}

class ReaderTest : public VerifierTest {
  protected:
    void SetUp() override {
        VerifierTest::SetUp();
        gStatusTexts.clear();
        gVerifierStatusHook = RecordStatus;
    }
    static bool RunHappened() { return FileExistsOnDisk(VerifierRunLogPath()); }
};

// One measured slot of a distance in points.
int32_t Slot(double points) {
    return int32_t(MillionthsToMeasured(int64_t(std::llround(points * 1000000))));
}

} // namespace

TEST(VerifierNumbers, CoordinatesAreMillionthsOfAPoint) {
    struct Case {
        const char *text;
        int count;
        int64_t first, second;
    };
    static const Case kCases[] = {
        {"-12.5", 1, -12500000, 0},
        {"7", 1, 7000000, 0},
        {"0.25", 1, 250000, 0},
        {".5 -.25", 2, 500000, -250000},
        {"10.000000 80.000000  m", 2, 10000000, 80000000},
        {"1.2345675 0.0000004", 2, 1234568, 0},     // halves up
        {"-1.2345675 -0.0000006", 2, -1234567, -1}, // halves towards the larger value
        {"2147.483647 -2147.483648", 2, 2147483647, -2147483648LL},
        {"2147.483648 1", 0, 0, 0}, // outside 32 bits: no number
        {"99999999999999999999.0", 0, 0, 0},
        {"x1y2", 2, 1000000, 2000000},
        {"- . -x", 0, 0, 0},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.text);
        int64_t values[2] = {0, 0};
        ASSERT_EQ(ReadMillionths(c.text, values, 2), c.count);
        if (c.count > 0) {
            EXPECT_EQ(values[0], c.first);
        }
        if (c.count > 1) {
            EXPECT_EQ(values[1], c.second);
        }
    }
    // Whole micrometres, in hundredths: 1 pt is 352.78 um.
    EXPECT_EQ(MillionthsToMeasured(1000000), 35300);
    EXPECT_EQ(MillionthsToMeasured(-1000000), -35300);
    EXPECT_EQ(MillionthsToMeasured(935430), 33000);
}

TEST_F(VerifierTest, LinesOfAtMost255Bytes) {
    const std::string path = Path("lines.txt");
    WriteFileBytes(path, std::string(300, 'a') + "\r" + "b\xff" + "c\r\n" + "\r" + "last");
    FILE *file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    char line[256];
    int end = 0;
    EXPECT_EQ(std::string(ReadVerifierLine(line, 255, file, &end)), std::string(255, 'a'));
    EXPECT_EQ(std::string(ReadVerifierLine(line, 255, file, &end)), std::string(45, 'a'));
    EXPECT_EQ(std::string(ReadVerifierLine(line, 255, file, &end)), "b\xff"
                                                                    "c"); // 0xFF is a byte like any other
    EXPECT_EQ(std::string(ReadVerifierLine(line, 255, file, &end)), "");  // the line feed is dropped
    EXPECT_EQ(std::string(ReadVerifierLine(line, 255, file, &end)), "last");
    EXPECT_EQ(end, 0);
    EXPECT_EQ(std::string(ReadVerifierLine(line, 255, file, &end)), "");
    EXPECT_EQ(end, 1);
    std::fclose(file);
}

TEST_F(ReaderTest, EpsOfThirtyBarsIsVerified) {
    ReadEpsPaths(Fixture("ean13-5012345678900.eps").c_str());
    EXPECT_EQ(gMeasuredCount, 60);
    EXPECT_EQ(gMeasuredWidths[60], 0);
    EXPECT_EQ(gMeasuredWidths[61], 0);
    EXPECT_EQ(gMeasuredWidths[0], Slot(11.28976)); // the left margin
    // 95 modules of 330 um less the 30 um corrections, which add up to nothing.
    EXPECT_EQ(gMeasuredLength, 95 * 33000);
    const std::string log = RunLog();
    EXPECT_TRUE(Holds(log, "Code reads 5012345678900\r")) << log;
    EXPECT_TRUE(Holds(log, "Within readable specification - PASS\r\r")) << log;
    ASSERT_EQ(gStatusTexts.size(), 1u); // the status line is cleared
    EXPECT_EQ(gStatusTexts[0], "");
}

TEST_F(ReaderTest, EpsBarCounts) {
    // Two rectangles make four slots and a run; one rectangle gives the failure line.
    ReadEpsPaths(Fixture("eps-two-bars.eps").c_str());
    EXPECT_EQ(gMeasuredCount, 4);
    EXPECT_EQ(gMeasuredWidths[1], Slot(1));
    EXPECT_EQ(gMeasuredWidths[2], Slot(1));
    EXPECT_EQ(gMeasuredWidths[3], Slot(1.5));
    EXPECT_EQ(gMeasuredLength, Slot(1) * 2 + Slot(1.5));
    EXPECT_TRUE(RunHappened());
    EXPECT_FALSE(FileExistsOnDisk(VerifierFailureLogPath()));

    std::filesystem::remove(VerifierRunLogPath());
    ReadEpsPaths(Fixture("eps-one-bar.eps").c_str());
    EXPECT_EQ(gMeasuredCount, 2);
    EXPECT_FALSE(RunHappened());
    EXPECT_EQ(FailureLog(), "Paths are not a valid barcode (FAIL)\r");
    EXPECT_EQ(gOutOfSpec, 1);
}

TEST_F(ReaderTest, EpsBarsMustFollowOneAnother) {
    // A comment after the first bar ends the symbol there: one bar.
    ReadEpsPaths(Fixture("eps-interrupted.eps").c_str());
    EXPECT_EQ(gMeasuredCount, 2);
    EXPECT_EQ(FailureLog(), "Paths are not a valid barcode (FAIL)\r");

    // A path that is not a rectangle is no bar and no end of the symbol either; the bar after it
    // starts nothing, and the file ends with the symbol unfinished: no run, no message.
    std::filesystem::remove(VerifierFailureLogPath());
    ReadEpsPaths(Fixture("eps-not-rectangle.eps").c_str());
    EXPECT_EQ(gMeasuredCount, 2);
    EXPECT_FALSE(RunHappened());
    EXPECT_FALSE(FileExistsOnDisk(VerifierFailureLogPath()));

    // A file that ends right after a bar: no run and no message.
    std::filesystem::remove(VerifierFailureLogPath());
    ReadEpsPaths(Fixture("eps-ends-after-bar.eps").c_str());
    EXPECT_EQ(gMeasuredCount, 4);
    EXPECT_FALSE(RunHappened());
    EXPECT_FALSE(FileExistsOnDisk(VerifierFailureLogPath()));
}

TEST_F(ReaderTest, EpsRectangleDrawnRightToLeft) {
    ReadEpsPaths(Fixture("eps-right-to-left.eps").c_str());
    ASSERT_EQ(gMeasuredCount, 4);
    EXPECT_EQ(gMeasuredWidths[0], Slot(21)); // x0 of the first rectangle
    EXPECT_EQ(gMeasuredWidths[1], Slot(1));  // x0 - x1
    EXPECT_EQ(gMeasuredWidths[2], Slot(1));  // x1 of the previous rectangle - x0
    EXPECT_EQ(gMeasuredWidths[3], Slot(1.5));
}

TEST_F(ReaderTest, EpsWithoutFileOrName) {
    ReadEpsPaths("");
    ReadEpsPaths(nullptr);
    ReadEpsPaths(Path("missing.eps").c_str());
    EXPECT_FALSE(RunHappened());
    EXPECT_FALSE(FileExistsOnDisk(VerifierFailureLogPath()));
    EXPECT_TRUE(gStatusTexts.empty());
    EXPECT_EQ(gWidthClassCount, -1);
}

TEST_F(ReaderTest, EpsOfMoreBarsThanTheTableHolds) {
    for (int bars : {199, 200, 400}) {
        SCOPED_TRACE(bars);
        std::filesystem::remove(VerifierFailureLogPath());
        std::filesystem::remove(VerifierRunLogPath());
        std::vector<ExportBar> list;
        for (int i = 0; i < bars; i++)
            list.push_back({int64_t(i) * 300000 + 100000, int64_t(i) * 300000 + 200000});
        WriteFileBytes(Path("many.eps"), ExportEpsText(list));
        ReadEpsPaths(Path("many.eps").c_str());
        if (bars == 199) {
            EXPECT_EQ(gMeasuredCount, 398);
            EXPECT_TRUE(RunHappened());
        } else {
            EXPECT_FALSE(RunHappened());
            EXPECT_EQ(FailureLog(), "Paths are not a valid barcode (FAIL)\r");
        }
    }
}

TEST_F(ReaderTest, DataFileOfThirtyBarsIsVerified) {
    for (const char *name : {"data-ean13.txt", "data-ean13-reversed.txt", "data-ean13-box.txt"}) {
        SCOPED_TRACE(name);
        std::filesystem::remove(VerifierRunLogPath());
        ReadVerificationData(Fixture(name).c_str());
        EXPECT_EQ(gMeasuredCount, 60);
        const std::string log = RunLog();
        EXPECT_TRUE(Holds(log, "Code reads 5012345678900\r")) << log;
        EXPECT_TRUE(Holds(log, "Within readable specification - PASS\r\r")) << log;
        EXPECT_FALSE(FileExistsOnDisk(VerifierFailureLogPath()));
    }
    // The box after the last bar: 100 by 50 points.
    EXPECT_EQ(gHasBox, 1);
    EXPECT_EQ(gBoxX[2], 100000000);
    EXPECT_EQ(gBoxY[2], 50000000);
    EXPECT_TRUE(Holds(RunLog(), "\rExternal Box Width 35.278000 Height 17.639000 mm"));
}

TEST_F(ReaderTest, DataFileBarCounts) {
    ReadVerificationData(Fixture("data-two-bars.txt").c_str());
    EXPECT_EQ(gMeasuredCount, 4);
    EXPECT_TRUE(RunHappened());

    ReadVerificationData(Fixture("data-one-bar.txt").c_str());
    EXPECT_EQ(gMeasuredCount, 2);
    EXPECT_EQ(FailureLog(), "Paths are not a valid barcode (FAIL)\r");
}

TEST_F(ReaderTest, DataFileContrastAndStroke) {
    struct Case {
        const char *file;
        const char *line;
    };
    static const Case kCases[] = {
        {"data-low-contrast.txt", "Insufficient Contrast (FAIL)"},
        {"data-low-opacity.txt", "Insufficient Contrast (FAIL)"},
        {"data-stroked.txt", "Paths Have Been Stroked (FAIL)\r"},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.file);
        std::filesystem::remove(VerifierRunLogPath());
        ReadVerificationData(Fixture(c.file).c_str());
        EXPECT_EQ(gMeasuredCount, 60); // the bars were measured
        EXPECT_FALSE(RunHappened());
        EXPECT_EQ(FailureLog(), c.line);
    }
}

TEST_F(ReaderTest, DataFilePathsThatAreNoBars) {
    // 2 wide and 11 high (ratio 5), a square, a path of no height: no bars. Then two bars of 1 by
    // 60 points from 50 and 52 points.
    ReadVerificationData(Fixture("data-shapes.txt").c_str());
    ASSERT_EQ(gMeasuredCount, 4);
    EXPECT_EQ(gMeasuredWidths[0], Slot(50));
    EXPECT_EQ(gMeasuredWidths[1], Slot(1));
    EXPECT_EQ(gMeasuredWidths[2], Slot(1));
    EXPECT_EQ(gMeasuredWidths[3], Slot(1));
    EXPECT_TRUE(RunHappened());
}

TEST_F(ReaderTest, DataFileSkipsWhiteAndMarkedPaths) {
    ReadVerificationData(Fixture("data-skipped.txt").c_str());
    EXPECT_EQ(gMeasuredCount, 60);
    const std::string log = RunLog();
    EXPECT_TRUE(Holds(log, "Within readable specification - PASS\r\r")) << log;
}

TEST_F(ReaderTest, DataFileStopsAtAFivePointPathNotFilled) {
    ReadVerificationData(Fixture("data-stop.txt").c_str());
    EXPECT_EQ(gMeasuredCount, 30); // the 15 bars before it
    EXPECT_TRUE(RunHappened());
}

TEST_F(ReaderTest, MalformedDataFilesGiveTheirLineAndNoCrash) {
    // A 300-character description line: its last 45 characters are read as the first point, the
    // path is no bar and the records after it are out of step.
    ReadVerificationData(Fixture("data-long-line.txt").c_str());
    EXPECT_EQ(gMeasuredCount, 0);
    EXPECT_EQ(FailureLog(), "Paths are not a valid barcode (FAIL)\r");

    // Lines without their colons, point lines of letters and numbers too large: nothing measured.
    ReadVerificationData(Fixture("data-malformed.txt").c_str());
    EXPECT_EQ(gMeasuredCount, 0);
    EXPECT_EQ(FailureLog(), "Paths are not a valid barcode (FAIL)\r");

    // A file ending inside a path: the bars before it are verified.
    ReadVerificationData(Fixture("data-truncated.txt").c_str());
    EXPECT_EQ(gMeasuredCount, 24);
    EXPECT_TRUE(RunHappened());

    // A wrong first line, an empty file, a missing file: the status line says so, nothing is
    // logged (the status line shows it only while the log does not go to a file).
    gLogToFile = 0;
    for (const char *name : {"data-wrong-header.txt", "data-empty.txt", "missing.txt"}) {
        SCOPED_TRACE(name);
        std::filesystem::remove(VerifierFailureLogPath());
        std::filesystem::remove(VerifierRunLogPath());
        gStatusTexts.clear();
        ReadVerificationData(Fixture(name).c_str());
        EXPECT_EQ(gMeasuredCount, 0);
        EXPECT_FALSE(RunHappened());
        EXPECT_FALSE(FileExistsOnDisk(VerifierFailureLogPath()));
        ASSERT_EQ(gStatusTexts.size(), 2u);
        EXPECT_EQ(gStatusTexts[0], "");
        EXPECT_EQ(gStatusTexts[1], "Unable to open file.");
    }
    gLogToFile = 1;
    gStatusTexts.clear();
    ReadVerificationData(Fixture("data-wrong-header.txt").c_str());
    EXPECT_TRUE(gStatusTexts.empty());
    ReadVerificationData("");
    EXPECT_TRUE(gStatusTexts.empty());
}

TEST_F(ReaderTest, DataFileOfMoreBarsThanTheTableHolds) {
    std::string text = std::string(kVerificationDataHeader) + "\r";
    for (int i = 0; i < 250; i++) {
        char record[200];
        std::snprintf(record, sizeof record,
                      "%d\rpoints: 4 filled not stroked: 0 0 0 1\r%d 20\r%d.5 20\r%d.5 80\r%d 80\r", i, i, i, i, i);
        text += record;
    }
    WriteFileBytes(Path("many.txt"), text);
    ReadVerificationData(Path("many.txt").c_str());
    EXPECT_EQ(gMeasuredCount, 398);
    EXPECT_FALSE(RunHappened());
    EXPECT_EQ(FailureLog(), "Paths are not a valid barcode (FAIL)\r");
}
