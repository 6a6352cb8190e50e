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

#endif
