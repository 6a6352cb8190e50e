// The program's "Preview" window under a window manager (openbox), as a person sees and scrolls it:
// a symbol wider than the screen keeps its size in a window that stays on the screen with its
// close box, and the thumb of its scroll bar dragged to the bar's end brings the symbol's end into
// view.
#include "tests/x11/managed_fixture.h"

#ifdef VINTREL_PROGRAM

namespace {

class PreviewTest : public ManagedProgramFixture {
  protected:
    // The window manager's frame round the X window: left, right, top and bottom.
    std::vector<int> FrameExtents(unsigned long id) {
        std::string out;
        std::vector<int> extents;
        if (Run({"xprop", "-id", std::to_string(id), "_NET_FRAME_EXTENTS"}, &out) != 0) return extents;
        const size_t at = out.find('=');
        if (at == std::string::npos) return extents;
        std::istringstream numbers(out.substr(at + 1));
        for (std::string n; std::getline(numbers, n, ',');)
            extents.push_back(std::stoi(n));
        return extents;
    }

    static bool Dark(const Pixels &p, int x, int y) {
        const int32_t c = p.At(x, y);
        return c >= 0 && ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 3 * 128;
    }

    // The screen's pixels inside the rectangle.
    Pixels ScreenPart(const RECT &r, const std::string &name) {
        const Pixels screen = ReadPngColour(Screenshot(name));
        Pixels part;
        part.width = r.right - r.left;
        part.height = r.bottom - r.top;
        for (int y = r.top; y < r.bottom; y++)
            for (int x = r.left; x < r.right; x++) {
                const int32_t c = screen.At(x, y);
                part.rgb.push_back(uint8_t(c >> 16));
                part.rgb.push_back(uint8_t(c >> 8));
                part.rgb.push_back(uint8_t(c));
            }
        return part;
    }
};

// The same on a 1024 x 600 screen, a server of the test's own.
class SmallScreenPreviewTest : public PreviewTest {
  protected:
    void SetUp() override {
        server_.Start("1024x600x24");
        PreviewTest::SetUp();
    }
    void TearDown() override {
        PreviewTest::TearDown();
        server_.Stop();
    }
    xtest::OwnServer server_;
};

} // namespace

// A 73-character Code 39 (wider than the 1280-pixel screen at its own size) made from the palette:
// its Preview window and the manager's frame (its close box) lie on the screen; the window begins
// with the symbol's start (no end mark of the width line at its right); the scroll bar's thumb
// dragged past the bar's right end shows the symbol's end (the width line's end mark 33 pixels
// from the right, the window still open and nothing exported), and the screen shows what the
// window draws.
TEST_F(PreviewTest, APreviewWiderThanTheScreenScrollsToTheSymbolsEndByItsBar) {
    const std::string first = TempDir() + "/first.png", last = TempDir() + "/last.png", go = TempDir() + "/go";
    const std::string script = TempDir() + "/script.txt";
    std::ofstream(script) << "menu Vintrel 23901\nclick Vintrel#2 90 57\ntext " << std::string(73, 'A')
                          << "\nkey RETURN\npngclient Preview " << first << "\nwait " << go << "\npngclient Preview "
                          << last << "\n";
    setenv("VINTREL_INPUT", script.c_str(), 1);
    StartProgram();
    unsetenv("VINTREL_INPUT");
    const std::vector<unsigned long> found = FindWindows("Preview");
    ASSERT_EQ(found.size(), 1u);
    const unsigned long preview = found[0];
    ASSERT_TRUE(PumpUntil([&] { return access(first.c_str(), R_OK) == 0; }, 15000));
    Pump(300);

    const RECT r = XRect(preview);
    const std::vector<int> frame = FrameExtents(preview);
    ASSERT_EQ(frame.size(), 4u);
    EXPECT_GE(r.left - frame[0], 0);
    EXPECT_LE(r.right + frame[1], 1280);
    EXPECT_GE(r.top - frame[2], 0);
    EXPECT_LE(r.bottom + frame[3], 1024);
    EXPECT_GT(frame[2], 10) << "no caption with a close box";
    const Pixels start = ReadPngColour(first);
    ASSERT_EQ(start.width, r.right - r.left);
    const int w = start.width;
    // The width line runs along y 30 across the window; its end marks reach up to y 28.
    EXPECT_TRUE(Dark(start, w - 33, 30));
    EXPECT_FALSE(Dark(start, w - 33, 28)) << "the symbol's end shows already";

    // The thumb (just right of the bar's left arrow) dragged past the bar's right end.
    const std::string barY = std::to_string(r.bottom - 7);
    ASSERT_EQ(Xdotool({"mousemove", std::to_string(r.left + 22), barY, "mousedown", "1", "sleep", "0.3", "mousemove",
                       std::to_string((r.left + r.right) / 2), barY, "sleep", "0.3", "mousemove",
                       std::to_string(r.right - 3), barY, "sleep", "0.3", "mouseup", "1"}),
              0);
    Pixels shown;
    EXPECT_TRUE(PumpUntil(
        [&] {
            shown = ScreenPart(r, "dragged");
            return Dark(shown, w - 33, 28);
        },
        10000))
        << "the symbol's end is not shown";
    std::ofstream(go) << "go\n";
    ASSERT_TRUE(PumpUntil([&] { return access(last.c_str(), R_OK) == 0; }, 10000));
    Pump(300);
    const Pixels end = ReadPngColour(last);
    EXPECT_TRUE(Dark(end, w - 33, 28));
    ASSERT_EQ(end.width, shown.width);
    ASSERT_EQ(end.height, shown.height);
    int differ = 0;
    for (int y = 0; y < end.height; y++)
        for (int x = 0; x < end.width; x++)
            differ += end.At(x, y) != shown.At(x, y);
    EXPECT_EQ(differ, 0) << "the screen is not what the window draws";
    EXPECT_EQ(XInfo(preview, "Map State"), "IsViewable");
    EXPECT_FALSE(Traced("SaveOutput"));

    ASSERT_EQ(Xdotool({"key", "ctrl+q"}), 0);
    EXPECT_EQ(WaitForExit(), 0);
}

// A QR Code of 250 characters made from the palette on a 1024 x 600 screen (its header, the code's
// name and data, far wider than the screen): its Preview window keeps to the symbol, on the screen
// with the manager's frame, and zbarimg reads the symbol whole from the screen inside the window.
// The window used to be as wide as the screen, the symbol off to the right of a header-wide area.
TEST_F(SmallScreenPreviewTest, ALongDataPreviewShowsItsSymbolWhole) {
    if (!xtest::OnPath("zbarimg")) GTEST_SKIP() << "zbarimg is not installed";
    std::string data;
    for (int i = 0; i < 250; i++)
        data += "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"[i % 36];
    const std::string first = TempDir() + "/first.png", script = TempDir() + "/script.txt";
    // QRCode from the Barcode menu, the data typed into the palette's field, then its OK.
    std::ofstream(script) << "menu Vintrel 25003\nclick Vintrel#2 90 57\ntext " << data
                          << "\nclick Vintrel#2 88 219\npngclient Preview " << first << "\n";
    setenv("VINTREL_INPUT", script.c_str(), 1);
    StartProgram();
    unsetenv("VINTREL_INPUT");
    const std::vector<unsigned long> found = FindWindows("Preview");
    ASSERT_EQ(found.size(), 1u);
    ASSERT_TRUE(PumpUntil([&] { return access(first.c_str(), R_OK) == 0; }, 15000));
    Pump(500);

    const RECT r = XRect(found[0]);
    const std::vector<int> frame = FrameExtents(found[0]);
    ASSERT_EQ(frame.size(), 4u);
    EXPECT_GE(r.left - frame[0], 0);
    EXPECT_LE(r.right + frame[1], 1024);
    EXPECT_GE(r.top - frame[2], 0);
    EXPECT_LE(r.bottom + frame[3], 600);
    EXPECT_LT(r.right - r.left, 400) << "the window is wider than its symbol needs";
    const std::string shot = Screenshot("long-qr"), part = TempDir() + "/long-qr-window.png";
    ASSERT_FALSE(shot.empty());
    const std::string crop = std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top) + "+" +
                             std::to_string(r.left) + "+" + std::to_string(r.top);
    ASSERT_EQ(std::system(("convert " + shot + " -crop " + crop + " +repage " + part).c_str()), 0);
    std::string read;
    Run({"zbarimg", "-q", "--raw", part}, &read, 30000);
    EXPECT_EQ(read, data + "\n");

    ASSERT_EQ(Xdotool({"key", "ctrl+q"}), 0);
    EXPECT_EQ(WaitForExit(), 0);
}

#endif
