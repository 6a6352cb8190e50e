// The results window (its texts, its two pages in PNG) and the scan-profile routines: the graph,
// the margins and the widths from a profile.
#include "tests/toolbox/window_fixture.h"
#include "tests/verifier/verifier_fixture.h"

#include "tests/support/png_raster.h"
#include "toolbox/memory.h"
#include "toolbox/ports.h"
#include "toolbox/windows.h"
#include "verifier/decode.h"
#include "verifier/results.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

class ResultsTest : public VerifierFixture<WindowTest> {
  protected:
    // The window's client area as a PNG, read back in grey.
    Raster Snapshot(const std::string &name) {
        const std::string path = TempDir() + "/" + name;
        EXPECT_TRUE(StandInWriteWindowPng(gResultsWindow, path.c_str(), TRUE));
        // The picture a person looks at, kept when asked for.
        if (const char *keep = std::getenv("VINTREL_VERIFIER_PNG_DIR")) {
            std::error_code ec;
            std::filesystem::copy_file(path, std::string(keep) + "/" + name,
                                       std::filesystem::copy_options::overwrite_existing, ec);
        }
        return ReadPngRaster(path);
    }

    static int Pixel(const Raster &r, int x, int y) {
        if (x < 0 || y < 0 || x >= r.width || y >= r.height) return -1;
        return r.pixels[size_t(y) * size_t(r.width) + size_t(x)];
    }

    // Dark pixels in a rectangle of the picture.
    static int DarkPixels(const Raster &r, int left, int top, int right, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; y++)
            for (int x = left; x < right; x++)
                if (Pixel(r, x, y) >= 0 && Pixel(r, x, y) < 100) n++;
        return n;
    }

    // A scan profile of the measured table: one sample per `sampleMicrons`, dark (230) inside the
    // bars and light (20) in the spaces and margins.
    static void ProfileFromMeasured(int sampleMicrons) {
        std::vector<unsigned char> samples;
        const int64_t step = int64_t(sampleMicrons) * 100;
        int64_t position = 0, edge = 0;
        auto fill = [&](int64_t width, unsigned char value) {
            edge += width;
            for (; position < edge; position += step)
                samples.push_back(value);
        };
        fill(gMeasuredWidths[0], 20);
        for (int k = 1; k < gMeasuredCount; k++)
            fill(gMeasuredWidths[k], k % 2 ? 230 : 20);
        fill(gMeasuredWidths[0], 20);
        if (gProfileHandle) DisposeHandle(gProfileHandle);
        gProfileHandle = NewHandle(int32_t(samples.size()));
        std::memcpy(HLock(gProfileHandle), samples.data(), samples.size());
        HUnlock(gProfileHandle);
        gProfileLastSample = int32_t(samples.size()) - 1;
        gSampleWidth = sampleMicrons * 100;
        gProfileThreshold = 128;
        gProfileEdgeFactor = 1;
    }
};

std::string LineAt(const ResultsLine *lines, int count, int h, int v) {
    for (int i = 0; i < count; i++)
        if (lines[i].h == h && lines[i].v == v) return lines[i].text;
    return "(none)";
}

} // namespace

TEST_F(ResultsTest, FilmSpecTexts) {
    std::snprintf(gVerifiedTypeName, sizeof gVerifiedTypeName, "EAN 13");
    std::snprintf(gLastEncodedData, sizeof gLastEncodedData, "5012345678900");
    gMeasuredMagnification = 100.0;
    gVerifierAccuracy = 250;
    gAverageBarDeviation = 1205;
    gLeftMargin = 363000;
    gRightMargin = 231000;
    gSpaceReflectanceMax = 80;
    gSpaceReflectanceMin = 72;
    gBarReflectanceMax = 9;
    gBarReflectanceMin = 4;
    gMinReflectanceDifference = 19;
    gPrintContrast = 88;
    gMinPrintContrast = 75;
    gOutOfSpec = 1;
    ResultsLine lines[kMostResultsLines];
    int n = ComposeVerifierResults(lines, kMostResultsLines);
    ASSERT_EQ(n, 16);
    EXPECT_EQ(LineAt(lines, n, 30, 40), "Code Type EAN 13");
    EXPECT_EQ(LineAt(lines, n, 30, 55), "Code Size 100.00%");
    EXPECT_EQ(LineAt(lines, n, 30, 70), "Code Reads 5012345678900");
    EXPECT_EQ(LineAt(lines, n, 30, 85), "Positive Image");
    EXPECT_EQ(LineAt(lines, n, 30, 100), "Accuracy in Microns 2.50");
    EXPECT_EQ(LineAt(lines, n, 30, 115), "Average Bar Deviance 12.05 microns");
    EXPECT_EQ(LineAt(lines, n, 30, 130), "Left Margin 3630.00 microns");
    EXPECT_EQ(LineAt(lines, n, 30, 145), "Right Margin 2310.00 microns");
    EXPECT_EQ(LineAt(lines, n, 30, 160), "                          Max    Min    %");
    EXPECT_EQ(LineAt(lines, n, 30, 175), "Space r 80 72");
    EXPECT_EQ(LineAt(lines, n, 30, 190), "Bar r 9 4");
    EXPECT_EQ(LineAt(lines, n, 30, 205), "MRD 19");
    EXPECT_EQ(LineAt(lines, n, 120, 205), "MRD outside spec");
    EXPECT_EQ(LineAt(lines, n, 30, 220), "PCS 88");
    EXPECT_EQ(LineAt(lines, n, 120, 220), "min PCS 75");
    EXPECT_EQ(LineAt(lines, n, 120, 235), "Out of Specification");

    gMinReflectanceDifference = 20;
    gNegativeImage = 1;
    gOutOfSpec = 0;
    n = ComposeVerifierResults(lines, kMostResultsLines);
    EXPECT_EQ(LineAt(lines, n, 120, 205), "MRD within spec");
    EXPECT_EQ(LineAt(lines, n, 30, 85), "Negative Image");
    EXPECT_EQ(LineAt(lines, n, 120, 235), "Within Specification");
    EXPECT_EQ(ComposeVerifierResults(lines, 3), 3);
}

TEST_F(ResultsTest, ResultsWindowWithItsScanProfile) {
    // A run over the system's EAN-13, then its scan profile (15 um a sample) and margins.
    Make(kFamilyEan13, "501234567890");
    const std::string log = VerifyBars(ExportBars());
    ASSERT_TRUE(Holds(log, "Within readable specification - PASS\r\r"));
    ProfileFromMeasured(15);
    OpenVerifierLog(Path("margins.log"));
    MeasureProfileMargins();
    CloseVerifierLog();

    ShowVerifierResults();
    ASSERT_NE(gResultsWindow, nullptr);
    char title[64];
    GetWindowTextA(gResultsWindow, title, sizeof title);
    EXPECT_STREQ(title, "Verifier Results");
    Rect client;
    GetPortRect(gResultsWindow, &client);
    // 300 by 280 and the window's one-pixel border.
    EXPECT_EQ(client.right - client.left, 301);
    EXPECT_EQ(client.bottom - client.top, 282);
    const Raster film = Snapshot("verifier-results-film-spec.png");
    ASSERT_EQ(film.width, 301);
    // Text on the lines, the page's background elsewhere, the line above the tabs from x 70 on.
    EXPECT_GT(DarkPixels(film, 30, 28, 200, 42), 20);    // "Code Type EAN 13"
    EXPECT_GT(DarkPixels(film, 120, 223, 260, 237), 20); // "Within Specification"
    EXPECT_EQ(DarkPixels(film, 250, 20, 300, 30), 0);
    EXPECT_GT(DarkPixels(film, 80, 261, 290, 264), 200);
    EXPECT_EQ(DarkPixels(film, 4, 261, 66, 263), 0); // the chosen tab stays open

    ShowVerifierPrintSpec();
    const Raster print = Snapshot("verifier-results-print-spec.png");
    const Rect frame = PrintSpecProfileFrame();
    // The graph: every bar rises 230 / 4.25 = 54 units above the frame's bottom; the quiet zones
    // stay low.
    const int top = frame.bottom - 54;
    EXPECT_GT(DarkPixels(print, frame.left + 30, top - 1, frame.right - 30, top + 2), 30);
    EXPECT_EQ(DarkPixels(print, frame.left + 1, frame.top + 1, frame.right - 1, top - 2), 0);
    EXPECT_GT(DarkPixels(print, 30, 123, 200, 137), 20); // "Left Margin ..."
    // The bars of the graph: from left to right, as many rises as the symbol has bars.
    int rises = 0;
    bool high = false;
    for (int x = frame.left; x < frame.right; x++) {
        const bool dark = DarkPixels(print, x, top - 1, x + 1, top + 2) > 0;
        if (dark && !high) rises++;
        high = dark;
    }
    EXPECT_GE(rises, 20);
    EXPECT_LE(rises, 30);
}

TEST_F(ResultsTest, ScanProfileGraphPoints) {
    // 11 samples (N = 10), 10 units apart: the segments end at (left + 10 i, bottom - r / 4.25).
    static const unsigned char kSamples[11] = {0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0};
    gProfileHandle = NewHandle(11);
    std::memcpy(HLock(gProfileHandle), kSamples, 11);
    HUnlock(gProfileHandle);
    gProfileLastSample = 10;
    ShowVerifierResults(); // a window to draw in
    gProfileWindow = gResultsWindow;
    const Rect frame = {40, 100, 160, 170};
    DrawScanProfile(frame, 0.1);
    const Raster r = Snapshot("profile.png");
    for (int i = 0; i <= 10; i++) {
        SCOPED_TRACE(i);
        const int x = frame.left + 10 * i;
        const int y = kSamples[i] ? frame.bottom - 60 : frame.bottom;
        EXPECT_GT(DarkPixels(r, x - 1, y - 1, x + 2, y + 2), 0);
    }
    // Nothing beyond the last sample, nothing above full reflectance.
    EXPECT_EQ(DarkPixels(r, frame.left + 102, frame.top + 2, frame.right - 2, frame.bottom - 2), 0);
    EXPECT_EQ(DarkPixels(r, frame.left + 2, frame.top + 2, frame.right - 2, frame.bottom - 62), 0);

    // No handle, no window or no sample rate: nothing is drawn, nothing breaks.
    DrawScanProfile(frame, 0);
    gProfileWindow = nullptr;
    DrawScanProfile(frame, 1);
    DisposeHandle(gProfileHandle);
    gProfileHandle = nullptr;
    gProfileWindow = gResultsWindow;
    DrawScanProfile(frame, 1);
}

TEST_F(ResultsTest, MarginsAndWidthsFromAProfile) {
    std::vector<unsigned char> samples(41, 10);
    for (int i = 5; i <= 20; i++)
        samples[i] = 200;
    gProfileHandle = NewHandle(41);
    std::memcpy(HLock(gProfileHandle), samples.data(), samples.size());
    HUnlock(gProfileHandle);
    gProfileLastSample = 40;
    gProfileThreshold = 128;
    gSampleWidth = 1000;
    gProfileEdgeFactor = 1;
    OpenVerifierLog(Path("margins.log"));
    MeasureProfileMargins();
    CloseVerifierLog();
    EXPECT_EQ(gFirstDarkSample, 5);
    EXPECT_EQ(gLastDarkSample, 20);
    EXPECT_EQ(gLeftMargin, 5000);
    EXPECT_EQ(gRightMargin, 20000);
    EXPECT_EQ(gProfileSymbolWidth, 15 * 1000 - (255 - 200) - (255 - 200));
    EXPECT_EQ(ReadFileBytes(Path("margins.log")), "\rLeft Margin  mic 5000\rRight Margin mic 20000\r");

    EXPECT_EQ(FillProfileWidths(), 18); // samples -5 to 30, every second one
    EXPECT_EQ(gMeasuredCount, 18);
    EXPECT_EQ(gMeasuredWidths[3], 0);

    // No dark sample: the first is past the last, the last is -1, no width.
    std::memset(HLock(gProfileHandle), 10, 41);
    HUnlock(gProfileHandle);
    MeasureProfileMargins();
    EXPECT_EQ(gFirstDarkSample, 41);
    EXPECT_EQ(gLastDarkSample, -1);
    EXPECT_EQ(gProfileSymbolWidth, 0);

    // A last-sample index past the handle's end reads only what the handle holds.
    gProfileLastSample = 100000;
    MeasureProfileMargins();
    EXPECT_EQ(gFirstDarkSample, 41);
    DisposeHandle(gProfileHandle);
    gProfileHandle = nullptr;
    MeasureProfileMargins();
    EXPECT_EQ(gFirstDarkSample, 0);
}

TEST_F(ResultsTest, ShowingAgainMakesTheWindowAnew) {
    ShowVerifierResults();
    ASSERT_NE(gResultsWindow, nullptr);
    ShowVerifierResults();
    EXPECT_TRUE(IsWindow(gResultsWindow));
    // The Print Spec page without a profile draws its texts only.
    ShowVerifierPrintSpec();
    EXPECT_TRUE(IsWindow(gResultsWindow));
}
