// End to end: symbols saved by the system as Illustrator EPS through Save Output, read by the EPS
// reader and verified; the same files with one bar a tenth of a module wider fail with that bar's
// deviation; a symbol saved mirrored (its bars listed from the far end) still decodes.
#include "tests/verifier/verifier_fixture.h"

#include "output/globals/globals.h"
#include "output/outputnames.h"
#include "output/saveoutput.h"
#include "symbology/codetypes.h"
#include "verifier/decode.h"

#include <filesystem>

namespace {

// Each test walks kSaved: Save makes the symbol from the globals and exports it, WidenBar or
// MirrorSavedBars may rewrite the file's text, and ReadEpsPaths measures the result. The outcome
// comes back through the run log and globals such as gDeviations and gMeasuredCount. The run log
// is deleted before each reading, so text left by the previous case cannot satisfy a check.
struct SavedCase {
    const char *name;
    int family;
    const char *data;
    double magnification;
    int noCheckDigit;
    const char *reads;
    double moduleMicrons;
};

// The expected text includes the check characters the encoder adds: twelve EAN-13 digits come back
// as thirteen, and eleven UPC-A digits come back as thirteen with a leading 0. Codabar is made
// without a check digit and reads as typed.
const SavedCase kSaved[] = {
    {"EAN-13", kFamilyEan13, "501234567890", 100, 0, "5012345678900", 330},
    {"UPC-A", kFamilyUpcA, "03600029145", 100, 0, "0036000291452", 330},
    {"ITF-14", kFamilyItf, "1540014128876", 100, 0, "15400141288763", 1016},
    {"Code 128", kFamilyCode128, "ABC", 50, 0, "ABC", 330},
    {"GS1-128", kFamilyGs1128, "(01)09501101530003", 50, 0, "0109501101530003", 330},
    {"Code 39", kFamilyCode39, "ABC", 100, 0, "ABCX", 1016},
    {"Codabar", kFamilyCodabar, "A1234B", 100, 1, "A1234B", 1016},
};

class EndToEndTest : public VerifierTest {
  protected:
    void SetUp() override {
        VerifierTest::SetUp();
        PinExportDate();
        gOutputKind = kOutputVector;
        gOutputFormat = 95; // Illustrator 5
        gOutputToFile = kToFile;
        gPostScriptVariant = kPostScriptEps;
        folder_ = TempDir() + "/out/";
        gSaveMode = kSaveToSaveFolder;
        // A zero length byte empties the Pascal string, so the append starts from nothing.
        gSaveFolder[0] = 0;
        AppendPString(gSaveFolder, folder_.data(), int(folder_.size()));
        gHumanReadable = 1;
        gBarHeight = 22.85;
        gColourCyan = gColourMagenta = gColourYellow = 0;
        gColourBlack = 100;
    }

    // Makes the symbol and saves it through Save Output; the path of the file written.
    std::string Save(const SavedCase &c) {
        gNoCheckDigit = c.noCheckDigit;
        gMagnification = c.magnification;
        EXPECT_EQ(MakeCode(c.family, 0, c.data), 0);
        // The folder is emptied before every save because the loop below keeps whichever entry it
        // meets last. If nothing was written the result is an empty string, which callers must
        // test.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        SaveOutput();
        std::string found;
        for (const auto &entry : std::filesystem::directory_iterator(folder_))
            found = entry.path().string();
        return found;
    }

    std::string folder_;
};

bool IsBarStart(const std::string &line) {
    // The size test comes first so that the offset cannot wrap on a short line.
    return line.size() > 3 && line.compare(line.size() - 3, 3, "  m") == 0;
}

// The saved file with one bar (counted from 1) widened by `points`, the bars after it moved along.
std::string WidenBar(const std::string &eps, int bar, double points) {
    std::vector<std::string> lines = SplitCrLines(eps);
    int seen = 0;
    double shift = 0;
    // Written as a sum because size() - 5 would wrap for a file of fewer than five lines.
    for (size_t i = 0; i + 5 < lines.size(); i++) {
        // A bar is six lines: the move, four line segments and the fill "f". Paths of any other
        // form are left alone and not counted.
        if (!IsBarStart(lines[i]) || lines[i + 5] != "f") continue;
        seen++;
        double x[5], y[5];
        for (int p = 0; p < 5; p++)
            std::sscanf(lines[i + p].c_str(), "%lf %lf", &x[p], &y[p]);
        const double left = x[0] + shift;
        double right = x[1] + shift;
        if (seen == bar) {
            // The left edge was placed with the old shift, so only the right edge of this bar
            // moves. Raising the shift as well carries later bars along by the same amount and
            // keeps every space at its width.
            right += points;
            shift += points;
        }
        const double xs[5] = {left, right, right, left, left};
        for (int p = 0; p < 5; p++) {
            char text[80];
            // The format's space and the one in " m" together give the two spaces that IsBarStart
            // looks for.
            std::snprintf(text, sizeof text, "%f %f %s", xs[p], y[p], p == 0 ? " m" : " L");
            lines[i + p] = text;
        }
    }
    std::string out;
    for (const std::string &line : lines)
        out += line + "\r";
    return out;
}

// The saved file with its bars listed from the far end, mirrored.
std::string MirrorSavedBars(const std::string &eps) {
    std::vector<std::string> lines = SplitCrLines(eps);
    std::vector<size_t> starts;
    std::vector<ExportBar> bars;
    for (size_t i = 0; i + 5 < lines.size(); i++) {
        if (!IsBarStart(lines[i]) || lines[i + 5] != "f") continue;
        double x0, x1, y;
        std::sscanf(lines[i].c_str(), "%lf %lf", &x0, &y);
        std::sscanf(lines[i + 1].c_str(), "%lf %lf", &x1, &y);
        starts.push_back(i);
        // Points become whole hundred-thousandths, so 11.28976 becomes 1128976. Rounding matters
        // because the product may fall just below the whole number.
        bars.push_back({std::llround(x0 * 100000), std::llround(x1 * 100000)});
    }
    const std::vector<ExportBar> mirrored = MirrorBars(bars);
    for (size_t b = 0; b < starts.size(); b++) {
        const std::string path = BarPath(mirrored[b].x1, mirrored[b].x2, false);
        std::vector<std::string> barLines = SplitCrLines(path);
        for (int p = 0; p < 5; p++) {
            double x, y, oldX, oldY;
            std::sscanf(barLines[p].c_str(), "%lf %lf", &x, &y);
            std::sscanf(lines[starts[b] + p].c_str(), "%lf %lf", &oldX, &oldY);
            char text[80];
            // Only x comes from the mirrored path; y is kept from the saved line, so the bar's
            // height does not change.
            std::snprintf(text, sizeof text, "%f %f %s", x, oldY, p == 0 ? " m" : " L");
            lines[starts[b] + p] = text;
        }
    }
    std::string out;
    for (const std::string &line : lines)
        out += line + "\r";
    return out;
}

} // namespace

TEST_F(EndToEndTest, SavedSymbolsDecodeAndPass) {
    for (const SavedCase &c : kSaved) {
        SCOPED_TRACE(c.name);
        const std::string path = Save(c);
        ASSERT_FALSE(path.empty()) << LastShownMessage();
        std::filesystem::remove(VerifierRunLogPath());
        ReadEpsPaths(path.c_str());
        const std::string log = RunLog();
        // The closing "\r" makes the match exact at its end: "ABC" would otherwise also be found
        // in "ABCX".
        EXPECT_TRUE(Holds(log, std::string("Code reads ") + c.reads + "\r")) << log;
        EXPECT_TRUE(Holds(log, "Within readable specification - PASS\r\r")) << log;
        EXPECT_EQ(gOutOfSpec, 0);
        if (c.family == kFamilyEan13) {
            // Thirty bars give 60 slots: the left margin in slot 0, then 30 bars and the 29 spaces
            // between them.
            EXPECT_EQ(gMeasuredCount, 60);
            EXPECT_TRUE(Holds(log, "\rCode is Sized at 100.000000%")) << log;
        }
        if (c.family == kFamilyCode128) {
            EXPECT_TRUE(Holds(log, "\rCode is Sized at 50.000000%")) << log;
        }
    }
}

TEST_F(EndToEndTest, OneBarATenthOfAModuleWiderFails) {
    constexpr int kWidened = 10;
    for (const SavedCase &c : kSaved) {
        SCOPED_TRACE(c.name);
        const std::string saved = Save(c);
        ASSERT_FALSE(saved.empty());
        // Micrometres to points, at 72 points and 25400 micrometres to the inch: a 330 module
        // gives 33 micrometres, about 0.0935 points.
        const double tenthPoints = c.moduleMicrons / 10 * 72 / 25400;
        const std::string path = Path("widened.eps");
        WriteFileBytes(path, WidenBar(ReadFileBytes(saved), kWidened, tenthPoints));
        std::filesystem::remove(VerifierRunLogPath());
        ReadEpsPaths(path.c_str());
        const std::string log = RunLog();
        EXPECT_TRUE(Holds(log, std::string("Code reads ") + c.reads + "\r")) << log;
        EXPECT_TRUE(Holds(log, "Out of readable specification - FAIL\r\r")) << log;
        // Slot 0 is the margin and bars take the odd slots, so bar 10 is slot 19.
        const int32_t deviation = gDeviations[2 * kWidened - 1];
        // Deviations are in hundredths of a micrometre, less 50 for half the measuring accuracy:
        // 33 micrometres gives 3300 - 50 = 3250.
        EXPECT_NEAR(deviation, c.moduleMicrons * 10 - 50, 100); // within the whole-micrometre rounding
        for (int k = 1; k < gMeasuredCount; k++) {
            if (k != 2 * kWidened - 1) {
                EXPECT_EQ(gDeviations[k], 0) << "slot " << k;
            }
        }
        if (c.family == kFamilyCodabar) continue; // its report has no table rows
        // The measured deviation is looked up, not the nominal one, since rounding may set them
        // apart.
        ExpectDeviationCell(log, deviation);
    }
}

TEST_F(EndToEndTest, SavedSymbolMeasuredFromItsFarEndDecodes) {
    for (const SavedCase &c : kSaved) {
        SCOPED_TRACE(c.name);
        const std::string saved = Save(c);
        ASSERT_FALSE(saved.empty());
        const std::string path = Path("mirrored.eps");
        // The reader now meets the symbol's last bar first, yet the text must still come out in
        // its normal order.
        WriteFileBytes(path, MirrorSavedBars(ReadFileBytes(saved)));
        std::filesystem::remove(VerifierRunLogPath());
        ReadEpsPaths(path.c_str());
        const std::string log = RunLog();
        EXPECT_TRUE(Holds(log, std::string("Code reads ") + c.reads + "\r")) << log;
        EXPECT_TRUE(Holds(log, "Within readable specification - PASS\r\r")) << log;
    }
}
