// The program under a window manager (openbox), as a person uses it with the mouse and the keys
// (xdotool): every dialog comes up as the top-most window of the screen and takes the keys; a
// modal dialog or the About window left open costs no processor time; Alt with a menu's letter and F10 open the menu
// bar's menus from the palette; the palette looks the same after a dialog closed over it; and the
// whole label road (a new layout, its setup, a barcode, a text and a box placed and moved with the
// mouse, printing to the PDF printer, saving, quitting and opening the file again) ends in a PDF
// whose codes zbarimg reads.
#include "tests/x11/managed_fixture.h"

#include <sys/wait.h>

#include <filesystem>

#include "layout/globals/sheet.h"
#include "layout/layoutfile.h"

#ifdef VINTREL_PROGRAM

namespace {

class ManagedProgramTest : public ManagedProgramFixture {
  protected:
    // The frame window (its menu bar) and the palette, both named "Vintrel".
    // The menu strip and the palette, both named "Vintrel"; they come up one after the other, so
    // this waits (up to 15 s) until both are there.
    bool FindFrameAndPalette(unsigned long *frame, unsigned long *palette) {
        for (int tries = 0; tries < 150; tries++) {
            *frame = *palette = 0;
            for (unsigned long id : FindWindows("Vintrel")) {
                RECT r = XRect(id);
                (r.bottom - r.top < 60 ? *frame : *palette) = id;
            }
            if (*frame && *palette) return true;
            usleep(100000);
        }
        return false;
    }

    // The top-most managed window, as the window manager stacks them.
    unsigned long TopMost() {
        std::string out;
        if (Run({"xprop", "-root", "_NET_CLIENT_LIST_STACKING"}, &out) != 0) return 0;
        size_t at = out.rfind("0x");
        return at == std::string::npos ? 0 : std::stoul(out.substr(at), nullptr, 16);
    }

    // Waits for the window named `title` to come up as the top-most window holding the keyboard;
    // its id, 0 when it did not.
    unsigned long DialogOnTop(const std::string &title) {
        std::vector<unsigned long> found = FindWindows(title);
        if (found.empty()) {
            ADD_FAILURE() << "no window named " << title;
            return 0;
        }
        unsigned long id = found.front();
        bool onTop = PumpUntil([&] { return TopMost() == id && Focused() == id; }, 5000);
        EXPECT_TRUE(onTop) << title << " is not the top-most window holding the keys (top " << TopMost() << ", focus "
                           << Focused() << ", window " << id << ")";
        return onTop ? id : 0;
    }

    bool Gone(unsigned long id) {
        return PumpUntil([&] { return XInfo(id, "Map State") != "IsViewable"; }, 10000);
    }

    // The menus on the screen: the program's X windows without a name, with their rectangles.
    std::vector<std::pair<unsigned long, RECT>> MenuWindows() {
        std::vector<std::pair<unsigned long, RECT>> menus;
        std::string out;
        if (Run({"xwininfo", "-root", "-children"}, &out) != 0) return menus;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            if (line.find("(has no name): (\"vintrel\"") == std::string::npos) continue;
            unsigned long id = 0;
            int w = 0, h = 0, x = 0, y = 0;
            const size_t size = line.find(")  ");
            if (sscanf(line.c_str(), " %lx", &id) != 1 || size == std::string::npos ||
                sscanf(line.c_str() + size + 3, "%dx%d+%d+%d", &w, &h, &x, &y) != 4)
                continue;
            if (XInfo(id, "Map State") == "IsViewable") menus.push_back({id, RECT{x, y, x + w, y + h}});
        }
        return menus;
    }
    RECT MenuAfterKeys(const std::string &keys) {
        EXPECT_EQ(Xdotool({"key", keys}), 0);
        RECT menu{};
        PumpUntil(
            [&] {
                auto menus = MenuWindows();
                if (!menus.empty()) menu = menus.front().second;
                return !menus.empty();
            },
            5000);
        return menu;
    }

    // Alt+F until the File menu is on the screen: at start-up the keys can come before the
    // program's window takes the keyboard. The menu's rectangle, empty when it never came.
    RECT OpenFileMenu() {
        RECT menu{};
        for (int attempt = 0; attempt < 3 && menu.right <= menu.left; attempt++) {
            if (attempt) {
                Keys("Escape");
                Pump(500);
            }
            menu = MenuAfterKeys("alt+f");
        }
        return menu;
    }

    // The processor time the program has used, in clock ticks.
    long CpuTicks() {
        std::ifstream in("/proc/" + std::to_string(program_) + "/stat");
        std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::istringstream fields(stat.substr(stat.rfind(')') + 2));
        std::string f;
        long utime = 0, stime = 0;
        for (int i = 3; i <= 15 && fields >> f; i++) {
            if (i == 14) utime = std::stol(f);
            if (i == 15) stime = std::stol(f);
        }
        return utime + stime;
    }

    // The screen's pixels inside an X window, as 0xRRGGBB values row by row.
    std::vector<int32_t> Shot(unsigned long id, const std::string &name) {
        Pixels whole = ReadPngColour(Screenshot(name));
        RECT r = XRect(id);
        std::vector<int32_t> part;
        for (int y = r.top; y < r.bottom; y++)
            for (int x = r.left; x < r.right; x++)
                part.push_back(whole.At(x, y));
        return part;
    }

    // Opens File > Print Setup from the keyboard: the printer dialog's window. (Save As of a single
    // code with no code made asks for no name: there is nothing to save, and the program says so.)
    unsigned long OpenPrinterDialog() {
        RECT menu = OpenFileMenu();
        EXPECT_GT(menu.right, menu.left) << "Alt+F opened no menu";
        Pump(300);
        EXPECT_EQ(Xdotool({"key", "--delay", "80", "Down", "Down", "Down", "Down", "Down", "Down", "Return"}), 0);
        return DialogOnTop("Print Setup");
    }

    // File > New Label Layout from the keyboard, its setup typed into the dialog (on top, holding
    // the keys): the layout window and the Tools window, 0 when they did not come up.
    bool NewLayout(unsigned long *layout, unsigned long *tools) {
        *layout = *tools = 0;
        if (OpenFileMenu().right <= 0) return false;
        Keys("Return");
        if (DialogOnTop("Layout") == 0) return false;
        const char *values[] = {"210", "297", "10", "5", "2", "5", "100", "50"};
        for (size_t i = 0; i < 8; i++) {
            if (i) Keys("Tab");
            Type(values[i]);
        }
        Keys("Return");
        if (!PumpUntil([&] { return Traced("OpenLayoutWindow"); }, 10000)) return false;
        const std::vector<unsigned long> layouts = FindWindows("Untitled"), toolWindows = FindWindows("Tools");
        if (layouts.size() != 1 || toolWindows.size() != 1) return false;
        *layout = layouts[0];
        *tools = toolWindows[0];
        Pump(500);
        return true;
    }

    // The toolbar strip: the program's visible window without a name, wide and low, near the
    // bottom of the screen (its top below `below`).
    unsigned long ToolbarStrip(int below = 700) {
        std::string out;
        if (Run({"xdotool", "search", "--onlyvisible", "--classname", "vintrel"}, &out) != 0) return 0;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            if (line.empty()) continue;
            const unsigned long id = std::stoul(line);
            const RECT r = XRect(id);
            if (r.right - r.left > 250 && r.bottom - r.top < 40 && r.top > below) return id;
        }
        return 0;
    }

    // How many pixels of the screen's rectangle `part` (in the X window `id`) are of `kind`: dark
    // (ink: lines and letters) or not white (anything drawn).
    enum class Ink { kDark, kNotWhite };
    int Count(const Pixels &screen, unsigned long id, RECT part, Ink kind) {
        const RECT r = XRect(id);
        int n = 0;
        for (int y = r.top + part.top; y < r.top + part.bottom; y++)
            for (int x = r.left + part.left; x < r.left + part.right; x++) {
                const int32_t c = screen.At(x, y);
                if (c < 0) continue;
                const int lum = ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF);
                n += kind == Ink::kDark ? lum < 200 : c != 0xFFFFFF;
            }
        return n;
    }
};

// The same on a 1024 x 600 screen, a server of the test's own.
class SmallScreenTest : public ManagedProgramTest {
  protected:
    void SetUp() override {
        server_.Start("1024x600x24");
        ManagedProgramTest::SetUp();
    }
    void TearDown() override {
        ManagedProgramTest::TearDown();
        server_.Stop();
    }
    xtest::OwnServer server_;
};

} // namespace

TEST_F(ManagedProgramTest, AModalDialogLeftOpenWaitsWithoutUsingTheProcessor) {
    ASSERT_NE(StartProgram(), 0);
    unsigned long frame, palette;
    ASSERT_TRUE(FindFrameAndPalette(&frame, &palette));
    Pump(500);
    unsigned long dialog = OpenPrinterDialog();
    ASSERT_NE(dialog, 0u);
    Pump(500);
    const long before = CpuTicks();
    Pump(5000);
    const long used = CpuTicks() - before;
    // Under 5 % of one processor over the 5 seconds.
    EXPECT_LT(double(used) / double(sysconf(_SC_CLK_TCK)), 0.05 * 5) << used << " ticks";
    Keys("Escape");
    ASSERT_TRUE(Gone(dialog));
    Keys("ctrl+q");
    EXPECT_EQ(WaitForExit(), 0);
}

// The About window left open 5 s waits without the processor (its loop polled a wait that never
// waited), and an Escape pressed meanwhile is no character in the palette's Main Code afterwards,
// even for Code 128, which takes any character typed: what is typed after the window closed is all
// the field holds.
TEST_F(ManagedProgramTest, TheAboutWindowWaitsWithoutTheProcessorAndEscapeTypesNothing) {
    ASSERT_NE(StartProgram(), 0);
    unsigned long frame, palette;
    ASSERT_TRUE(FindFrameAndPalette(&frame, &palette));
    Pump(500);
    // Barcode > Industrial > Code 128 from the keys.
    ASSERT_GT(MenuAfterKeys("alt+b").right, 0);
    ASSERT_EQ(Xdotool({"key", "--delay", "80", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Right", "Down",
                       "Return"}),
              0);
    Pump(500);
    const RECT p = XRect(palette);
    const int fieldX = (p.left + p.right) / 2, fieldY = p.top + 50; // Main Code
    Click(fieldX, fieldY);
    ASSERT_GT(MenuAfterKeys("alt+a").right, 0);
    Keys("Return");
    const std::vector<unsigned long> about = FindWindows("About");
    ASSERT_EQ(about.size(), 1u);
    Pump(500);
    Keys("Escape");
    const long before = CpuTicks();
    Pump(5000);
    const long used = CpuTicks() - before;
    EXPECT_LT(double(used) / double(sysconf(_SC_CLK_TCK)), 0.05 * 5) << used << " ticks";
    const RECT a = XRect(about[0]);
    Click((a.left + a.right) / 2, (a.top + a.bottom) / 2);
    ASSERT_TRUE(Gone(about[0])) << "a click did not close the About window";
    Pump(500);
    Type("X7");
    Pump(300);
    ASSERT_EQ(Xdotool({"mousemove", std::to_string(fieldX), std::to_string(fieldY), "click", "--repeat", "2", "--delay",
                       "80", "1"}),
              0);
    Pump(300);
    Keys("ctrl+c");
    Pump(300);
    std::string held;
    ASSERT_EQ(Run({"xclip", "-o", "-selection", "clipboard"}, &held), 0);
    EXPECT_EQ(held, "X7");
    Keys("ctrl+q");
    EXPECT_EQ(WaitForExit(), 0);
}

// Over a label layout: the layout window shows the label's white up to the label's edges and no
// further (a row below and a column right of the label used to stay white); Escape in the Print
// Setup window, whose Pages field holds the keys, cancels it and prints nothing (it used to type an
// ESC glyph into the field); Item > Preferences comes up holding the keyboard (the layout's drawing
// used to give it to the palette), and a field clicked there takes the digits typed.
TEST_F(ManagedProgramTest, OverALayoutTheLabelEndsAtItsEdgesAndTheWindowsTakeTheKeys) {
    ASSERT_NE(StartProgram(), 0);
    unsigned long frame, palette, layout, tools;
    ASSERT_TRUE(FindFrameAndPalette(&frame, &palette));
    Pump(500);
    ASSERT_TRUE(NewLayout(&layout, &tools));
    const RECT l = XRect(layout);
    const Pixels screen = ReadPngColour(Screenshot("label-edge"));
    // The label, 100 x 50 mm (283 x 141 points at zoom 1), white from its top-left corner (below
    // the window's header strip).
    const int lx = l.left + 32, ly = l.top + 52;
    int width = 0, height = 0;
    while (screen.At(lx + width, ly + 20) == 0xFFFFFF && width < 600)
        width++;
    while (screen.At(lx + 20, ly + height) == 0xFFFFFF && height < 600)
        height++;
    EXPECT_EQ(width, 283) << "white right of the label's edge";
    EXPECT_EQ(height, 141) << "white below the label's edge";
    EXPECT_EQ(screen.At(lx + width, ly + height), screen.At(lx + width + 20, ly + height + 20))
        << "the label's corner is not on the window's ground";

    Click(l.left + 600, l.top + 380); // the layout window takes the keys
    Keys("ctrl+p");
    const unsigned long setup = DialogOnTop("Print Setup");
    ASSERT_NE(setup, 0u);
    Pump(300);
    Keys("Escape");
    EXPECT_TRUE(Gone(setup)) << "Escape did not cancel Print Setup";
    Pump(500);
    EXPECT_NE(access((std::string(getenv("HOME")) + "/Vintrel Printing 1.pdf").c_str(), F_OK), 0) << "printed";

    // Item > Preferences (the menu's fifth row, after a separator): on top, holding the keys. The
    // gap length field (2) clicked and 5 typed: 25, stored in Pref.def when OK closes the window.
    ASSERT_GT(MenuAfterKeys("alt+i").right, 0);
    ASSERT_EQ(Xdotool({"key", "--delay", "80", "Down", "Down", "Down", "Return"}), 0);
    const unsigned long preferences = DialogOnTop("Preferences");
    ASSERT_NE(preferences, 0u);
    const RECT r = XRect(preferences);
    Click(r.left + 97, r.top + 267);
    Type("5");
    Pump(300);
    Click(r.left + 338, r.top + 335); // OK
    ASSERT_TRUE(Gone(preferences));
    // The file, in the program's folder of the user's data.
    std::string path;
    PumpUntil(
        [&] {
            for (const auto &entry : std::filesystem::recursive_directory_iterator(getenv("XDG_DATA_HOME")))
                if (entry.path().filename() == "Pref.def") path = entry.path();
            return !path.empty();
        },
        5000);
    std::ifstream file(path, std::ios::binary);
    unsigned char bytes[36] = {};
    ASSERT_TRUE(file.read(reinterpret_cast<char *>(bytes), sizeof bytes)) << "no Pref.def";
    EXPECT_EQ(bytes[24] | bytes[25] << 8 | bytes[26] << 16 | bytes[27] << 24, 25) << "the gap length";

    Click(l.left + 600, l.top + 380);
    Keys("ctrl+q");
    if (!FindWindows("Question", 3000).empty()) Keys("Return"); // Don't Save
    EXPECT_EQ(WaitForExit(), 0);
}

TEST_F(ManagedProgramTest, AltWithAMenusLetterAndF10OpenTheMenusFromThePalette) {
    ASSERT_NE(StartProgram(), 0);
    unsigned long frame, palette;
    ASSERT_TRUE(FindFrameAndPalette(&frame, &palette));
    Pump(500);
    RECT p = XRect(palette);
    Click((p.left + p.right) / 2, p.top + 50); // the palette's data field
    ASSERT_TRUE(PumpUntil([&] { return Focused() == palette; }, 5000));
    const RECT bar = XRect(frame);
    // Alt+F drops the File menu below its title, the second of the bar.
    RECT file = MenuAfterKeys("alt+f");
    ASSERT_GT(file.right, file.left) << "Alt+F opened no menu";
    EXPECT_GT(file.left, bar.left + 20);
    EXPECT_LT(file.left, bar.left + 120);
    EXPECT_GE(file.top, bar.top);
    Keys("Escape");
    ASSERT_TRUE(PumpUntil([&] { return MenuWindows().empty(); }, 5000));
    // F10 drops the first menu, at the left end of the bar.
    RECT first = MenuAfterKeys("F10");
    ASSERT_GT(first.right, first.left) << "F10 opened no menu";
    EXPECT_LT(first.left, file.left);
    Keys("Escape");
    ASSERT_TRUE(PumpUntil([&] { return MenuWindows().empty(); }, 5000));
    Keys("ctrl+q");
    EXPECT_EQ(WaitForExit(), 0);
}

TEST_F(ManagedProgramTest, ThePaletteLooksTheSameAfterADialogClosedOverIt) {
    ASSERT_NE(StartProgram(), 0);
    unsigned long frame, palette;
    ASSERT_TRUE(FindFrameAndPalette(&frame, &palette));
    Pump(800);
    const std::vector<int32_t> before = Shot(palette, "before");
    ASSERT_GT(before.size(), 10000u);
    // The printer dialog, moved over the palette, then cancelled.
    unsigned long dialog = OpenPrinterDialog();
    ASSERT_NE(dialog, 0u);
    const RECT p = XRect(palette);
    ASSERT_EQ(Xdotool({"windowmove", std::to_string(dialog), std::to_string(p.left + 20), std::to_string(p.top + 20)}),
              0);
    Pump(500);
    Keys("Escape");
    ASSERT_TRUE(Gone(dialog));
    Pump(800);
    const std::vector<int32_t> after = Shot(palette, "after");
    ASSERT_EQ(after.size(), before.size());
    int differing = 0;
    for (size_t i = 0; i < before.size(); i++)
        differing += before[i] != after[i];
    EXPECT_EQ(differing, 0) << "the palette after the dialog differs in " << differing << " pixels";
    Keys("ctrl+q");
    EXPECT_EQ(WaitForExit(), 0);
}

// The Tools window and the toolbar strip are drawn whole as soon as the layout opens: the Tools
// window's caption strip, its title band and its lock box at the bottom, the strip's buttons; and
// Print Setup is grey to its window's edges.
TEST_F(ManagedProgramTest, TheToolWindowsAreDrawnWholeFromTheStart) {
    ASSERT_NE(StartProgram(), 0);
    unsigned long frame, palette, layout, tools;
    ASSERT_TRUE(FindFrameAndPalette(&frame, &palette));
    Pump(500);
    ASSERT_TRUE(NewLayout(&layout, &tools));
    const unsigned long strip = ToolbarStrip();
    ASSERT_NE(strip, 0u) << "no toolbar strip on the screen";
    Pump(500);
    // The palette as the layout left it is the palette drawn anew: minimised and brought back, it
    // looks the same (its page's labels used to stay on the screen without their fields).
    const std::vector<int32_t> paletteBefore = Shot(palette, "palette-before");
    ASSERT_EQ(Xdotool({"windowminimize", std::to_string(palette)}), 0);
    ASSERT_TRUE(Gone(palette));
    ASSERT_EQ(Xdotool({"windowactivate", std::to_string(palette)}), 0);
    ASSERT_TRUE(PumpUntil([&] { return XInfo(palette, "Map State") == "IsViewable"; }, 10000));
    Pump(800);
    const std::vector<int32_t> paletteAfter = Shot(palette, "palette-after");
    ASSERT_EQ(paletteAfter.size(), paletteBefore.size());
    int differing = 0;
    for (size_t i = 0; i < paletteBefore.size(); i++)
        differing += paletteBefore[i] != paletteAfter[i];
    EXPECT_EQ(differing, 0) << "the palette drawn anew differs in " << differing << " pixels";
    const Pixels screen = ReadPngColour(Screenshot("tools"));
    const RECT t = XRect(tools);
    ASSERT_GE(t.right - t.left, 48);
    // The title band's right end, grey; the lock box below the Align box, framed and titled.
    EXPECT_EQ(Count(screen, tools, RECT{44, 13, 47, 29}, Ink::kNotWhite), 3 * 16);
    EXPECT_GT(Count(screen, tools, RECT{9, 176, 44, 191}, Ink::kDark), 40);
    // The strip's tab buttons: their frames and titles below the strip's top line.
    EXPECT_GT(Count(screen, strip, RECT{10, 8, 320, 24}, Ink::kDark), 300);
    // The Tools window's caption strip: no ink in it (the title of the caption the window had while
    // it was made used to show along its bottom row).
    EXPECT_EQ(Count(screen, tools, RECT{0, 0, t.right - t.left, 10}, Ink::kDark), 0);
    const RECT l = XRect(layout);
    Click(l.left + 600, l.top + 380); // the layout window takes the keys
    // Print Setup: the window's room right of and below its panel is not left white.
    Keys("ctrl+p");
    const unsigned long setup = DialogOnTop("Print Setup");
    ASSERT_NE(setup, 0u);
    Pump(500);
    const RECT s = XRect(setup);
    ASSERT_GT(s.right - s.left, 450);
    const Pixels setupScreen = ReadPngColour(Screenshot("setup"));
    EXPECT_EQ(Count(setupScreen, setup, RECT{450, 0, s.right - s.left, s.bottom - s.top}, Ink::kNotWhite),
              (s.right - s.left - 450) * (s.bottom - s.top));
    Click(s.left + 408, s.top + 267); // Cancel
    ASSERT_TRUE(Gone(setup));
    Keys("ctrl+q");
    if (!FindWindows("Question", 3000).empty()) Keys("Return"); // Don't Save
    EXPECT_EQ(WaitForExit(), 0);
}

// A dialog moved over the palette and away again, while it waits: the palette is drawn whole
// meanwhile, its labels as they were (the save question, then the open dialog).
TEST_F(ManagedProgramTest, ThePaletteLooksTheSameUnderADialogMovedOverItAndAway) {
    ASSERT_NE(StartProgram(), 0);
    unsigned long frame, palette, layout, tools;
    ASSERT_TRUE(FindFrameAndPalette(&frame, &palette));
    Pump(500);
    ASSERT_TRUE(NewLayout(&layout, &tools));
    const RECT l = XRect(layout), t = XRect(tools);
    const int lx = l.left + 32, ly = l.top + 51;
    // A box drawn on the label: the layout has changed.
    Click(t.left + 15, t.top + 85);
    ASSERT_EQ(Xdotool({"mousemove", std::to_string(lx + 60), std::to_string(ly + 15), "mousedown", "1", "sleep", "0.2",
                       "mousemove", std::to_string(lx + 90), std::to_string(ly + 35), "sleep", "0.2", "mousemove",
                       std::to_string(lx + 120), std::to_string(ly + 55), "sleep", "0.2", "mouseup", "1"}),
              0);
    Pump(1000);
    const std::vector<int32_t> before = Shot(palette, "before");
    ASSERT_GT(before.size(), 10000u);
    const struct {
        std::vector<std::string> open; // the keys that bring the dialog up
        const char *title;
        const char *close; // the key that answers it
    } dialogs[] = {
        {{"ctrl+o"}, "Question", "Return"}, // Don't Save: the open dialog follows
        {{}, "Open", "Escape"},
    };
    for (const auto &d : dialogs) {
        SCOPED_TRACE(d.title);
        for (const std::string &key : d.open) {
            Keys(key);
            Pump(300);
        }
        const unsigned long dialog = DialogOnTop(d.title);
        ASSERT_NE(dialog, 0u);
        const RECT p = XRect(palette);
        ASSERT_EQ(
            Xdotool({"windowmove", std::to_string(dialog), std::to_string(p.left + 10), std::to_string(p.top + 30)}),
            0);
        Pump(600);
        ASSERT_EQ(Xdotool({"windowmove", std::to_string(dialog), "700", "600"}), 0);
        Pump(1000);
        const std::vector<int32_t> after = Shot(palette, "after");
        ASSERT_EQ(after.size(), before.size());
        int differing = 0;
        for (size_t i = 0; i < before.size(); i++)
            differing += before[i] != after[i];
        EXPECT_EQ(differing, 0) << "the palette under the dialog differs in " << differing << " pixels";
        Keys(d.close);
        Pump(500);
    }
    Click(l.left + 600, l.top + 380);
    Keys("ctrl+q");
    if (!FindWindows("Question", 3000).empty()) Keys("Return");
    EXPECT_EQ(WaitForExit(), 0);
}

// A changed layout, then Quit: "Save Any Changes" clicked in the question brings up the file
// dialog; cancelled there, the program goes on with the layout; the second time the name typed
// there gets the layout before the program ends.
TEST_F(ManagedProgramTest, SaveAnyChangesOnQuitSavesTheLayout) {
    ASSERT_NE(StartProgram(), 0);
    unsigned long frame, palette, layout, tools;
    ASSERT_TRUE(FindFrameAndPalette(&frame, &palette));
    Pump(500);
    ASSERT_TRUE(NewLayout(&layout, &tools));
    const RECT l = XRect(layout), t = XRect(tools);
    const int lx = l.left + 32, ly = l.top + 51;
    Click(t.left + 15, t.top + 85); // the box tool, and a box drawn on the label
    ASSERT_EQ(Xdotool({"mousemove", std::to_string(lx + 60), std::to_string(ly + 15), "mousedown", "1", "sleep", "0.2",
                       "mousemove", std::to_string(lx + 120), std::to_string(ly + 55), "sleep", "0.2", "mouseup", "1"}),
              0);
    Pump(800);
    // Quit, "Save Any Changes", and the file dialog cancelled: the program and the layout stay.
    Keys("ctrl+q");
    unsigned long question = DialogOnTop("Question");
    ASSERT_NE(question, 0u);
    RECT q = XRect(question);
    Click(q.left + 120, q.top + 55); // "Save Any Changes"
    unsigned long save = DialogOnTop("Save As");
    ASSERT_NE(save, 0u) << "no file dialog after Save Any Changes";
    Keys("Escape");
    ASSERT_TRUE(Gone(save)) << "Escape did not cancel the file dialog";
    Pump(1500);
    siginfo_t ended{};
    ASSERT_EQ(waitid(P_PID, id_t(program_), &ended, WEXITED | WNOHANG | WNOWAIT), 0);
    ASSERT_EQ(ended.si_pid, 0) << "the program ended after the cancelled save: the layout is lost";
    EXPECT_EQ(FindWindows("Untitled", 3000), std::vector<unsigned long>{layout}) << "the layout window is gone";

    // Quit again: the question comes back, and this time the layout is saved.
    Keys("ctrl+q");
    question = DialogOnTop("Question");
    ASSERT_NE(question, 0u) << "the second Quit did not ask again";
    q = XRect(question);
    Click(q.left + 120, q.top + 55); // "Save Any Changes"
    save = DialogOnTop("Save As");
    ASSERT_NE(save, 0u) << "no file dialog after Save Any Changes";
    const std::string saved = TempDir() + "/asked.lbl";
    Type(saved);
    Keys("Return");
    EXPECT_EQ(WaitForExit(), 0);
    ASSERT_EQ(ReadLayoutDocument(saved.c_str()), kLayoutReadDone) << "the layout was not saved";
}

// The label road: File > New Label Layout from the keyboard, the layout's setup typed into its
// dialog, a barcode placed from the Tools window with the mouse and numbered from the palette's
// serial page, a text and a box placed, the barcode dragged to another place, File > Print by the
// mouse to the PDF printer (consecutive numbers on the labels), the layout saved under a typed name,
// the program quit and started again with the file.
TEST_F(ManagedProgramTest, TheLabelRoadFromANewLayoutToItsPrintAndBack) {
    if (!xtest::OnPath("zbarimg") || !xtest::OnPath("gs")) GTEST_SKIP() << "zbarimg or Ghostscript missing";
    ASSERT_NE(StartProgram(), 0);
    unsigned long frame, palette;
    ASSERT_TRUE(FindFrameAndPalette(&frame, &palette));
    Pump(500);

    // File > New Label Layout: the layout's setup dialog, on top, takes what is typed.
    ASSERT_GT(MenuAfterKeys("alt+f").right, 0);
    Keys("Return");
    ASSERT_NE(DialogOnTop("Layout"), 0u);
    const char *values[] = {"210", "297", "10", "5", "2", "5", "100", "50"};
    for (size_t i = 0; i < 8; i++) {
        if (i) Keys("Tab");
        Type(values[i]);
    }
    Keys("Return");
    ASSERT_TRUE(PumpUntil([&] { return Traced("OpenLayoutWindow"); }, 10000));
    const std::vector<unsigned long> layouts = FindWindows("Untitled"), tools = FindWindows("Tools");
    ASSERT_EQ(layouts.size(), 1u);
    ASSERT_EQ(tools.size(), 1u);
    Pump(500);
    const RECT l = XRect(layouts[0]), t = XRect(tools[0]);
    // The label's top-left corner in the layout window, and the tools.
    const int lx = l.left + 32, ly = l.top + 51;
    const POINT barcodeTool{t.left + 35, t.top + 65}, textTool{t.left + 35, t.top + 45},
        boxTool{t.left + 15, t.top + 85};

    // A barcode placed on the label, numbered from the palette's serial page: its start, end and
    // step typed into the page's fields, then OK.
    Click(barcodeTool.x, barcodeTool.y);
    Click(lx + 90, ly + 65);
    Pump(500);
    const RECT p = XRect(palette);
    Click(p.left + 86, p.top + 246); // the serial page's tab
    Pump(500);
    const struct {
        int v;
        const char *text;
    } serialFields[] = {{36, "501234567890"}, {76, "501234567899"}, {97, "1"}}; // start, end, step
    for (const auto &field : serialFields) {
        Click(p.left + 106, p.top + field.v);
        Type(field.text);
        Pump(200);
    }
    Click(p.left + 88, p.top + 219); // OK
    ASSERT_TRUE(PumpUntil([&] { return Traced("MakeCodeFromPalette"); }, 5000));

    // A text and a box placed on the label.
    Click(textTool.x, textTool.y);
    Click(lx + 30, ly + 15);
    Type("Shelf");
    Pump(300);
    Click(boxTool.x, boxTool.y);
    ASSERT_EQ(Xdotool({"mousemove", std::to_string(lx + 220), std::to_string(ly + 15), "mousedown", "1", "sleep", "0.2",
                       "mousemove", std::to_string(lx + 240), std::to_string(ly + 35), "sleep", "0.2", "mousemove",
                       std::to_string(lx + 260), std::to_string(ly + 55), "sleep", "0.2", "mouseup", "1"}),
              0);
    Pump(500);

    // The barcode dragged up and to the left (a first click makes the layout window active).
    Click(l.left + 600, l.top + 380);
    const std::vector<int32_t> placed = Shot(layouts[0], "placed");
    ASSERT_EQ(Xdotool({"mousemove", std::to_string(lx + 140), std::to_string(ly + 95), "mousedown", "1", "sleep", "0.6",
                       "mousemove", std::to_string(lx + 130), std::to_string(ly + 90), "sleep", "0.2", "mousemove",
                       std::to_string(lx + 110), std::to_string(ly + 80), "sleep", "0.3", "mouseup", "1"}),
              0);
    Pump(800);
    const std::vector<int32_t> moved = Shot(layouts[0], "moved");
    EXPECT_NE(placed, moved) << "the drag changed nothing on the screen";

    // File > Print by the mouse (the File menu's title in the menu strip, then its Print item): the
    // Print Setup window on top, its Print button clicked; the print dialog on top, where Return
    // prints to the PDF printer.
    const RECT bar = XRect(frame);
    Click(bar.left + 54, bar.top + 9);
    RECT fileMenu{};
    ASSERT_TRUE(PumpUntil(
        [&] {
            auto menus = MenuWindows();
            if (!menus.empty()) fileMenu = menus.front().second;
            return !menus.empty();
        },
        5000))
        << "a click on File opened no menu";
    Click(fileMenu.left + 40, fileMenu.top + 169); // Print, below Label Setup and Print Setup
    unsigned long setup = DialogOnTop("Print Setup");
    ASSERT_NE(setup, 0u);
    const RECT s = XRect(setup);
    Click(s.left + 407, s.top + 242);
    unsigned long print = DialogOnTop("Print");
    ASSERT_NE(print, 0u);
    Keys("Return");
    const std::string pdf = std::string(getenv("HOME")) + "/Vintrel Printing 1.pdf";
    ASSERT_TRUE(PumpUntil([&] { return access(pdf.c_str(), R_OK) == 0; }, 20000)) << "no PDF printed";
    // The printer says where the PDF went, in a message on top that Return answers.
    const unsigned long notice = DialogOnTop("Message");
    ASSERT_NE(notice, 0u) << "nobody is told where the PDF went";
    Keys("Return");
    ASSERT_TRUE(Gone(notice));
    Pump(500);
    const std::string rendered = TempDir() + "/printed.png";
    ASSERT_EQ(Run({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pnggray", "-r200",
                   "-sOutputFile=" + rendered, pdf}),
              0);
    std::string codes;
    Run({"zbarimg", "-q", rendered}, &codes, 30000);
    // The ten labels of the sheet carry the serial numbers 501234567890 to 501234567899, each
    // with its check digit.
    std::vector<std::string> read, expected;
    std::istringstream lines(codes);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("EAN-13:", 0) == 0) read.push_back(line);
    for (int n = 0; n < 10; n++) {
        const std::string digits = "50123456789" + std::to_string(n);
        int sum = 0;
        for (size_t i = 0; i < 12; i++)
            sum += (digits[i] - '0') * (i % 2 ? 3 : 1);
        expected.push_back("EAN-13:" + digits + char('0' + (10 - sum % 10) % 10));
    }
    std::sort(read.begin(), read.end());
    EXPECT_EQ(read, expected) << codes;

    // Save: the file dialog on top takes the typed path.
    const std::string saved = TempDir() + "/road.lbl";
    Keys("ctrl+s");
    unsigned long save = DialogOnTop("Save As");
    ASSERT_NE(save, 0u);
    Type(saved);
    Keys("Return");
    ASSERT_TRUE(PumpUntil([&] { return access(saved.c_str(), R_OK) == 0; }, 10000)) << "no layout saved";
    Pump(500);
    // Quit: the layout was just saved and nothing changed since, so the program ends without
    // asking whether to save.
    Keys("ctrl+q");
    EXPECT_EQ(WaitForExit(), 0);

    // The file holds the three items; the program opens it again.
    ASSERT_EQ(ReadLayoutDocument(saved.c_str()), kLayoutReadDone);
    int barcodes = 0, texts = 0, boxes = 0;
    for (int i = 0; i <= gSheet.lastItemIndex && i < kMaxItems; i++) {
        if (!gItems[i]) continue;
        barcodes += gItems[i]->kind == kItemBarcode;
        texts += gItems[i]->kind == kItemText;
        boxes += gItems[i]->kind == kItemRect || gItems[i]->kind == kItemRectFilled;
    }
    EXPECT_EQ(barcodes, 1);
    EXPECT_EQ(texts, 1);
    EXPECT_EQ(boxes, 1);
    ASSERT_NE(StartProgram({saved}), 0);
    ASSERT_TRUE(PumpUntil([&] { return Traced("OpenLayoutWindow"); }, 15000));
    // The layout window, named after the file, shows the three items as they were placed.
    EXPECT_EQ(FindWindows(saved, 5000).size(), 1u);
    Keys("ctrl+q");
    if (!FindWindows("Question", 2000).empty()) Keys("Return");
    EXPECT_EQ(WaitForExit(), 0);
}

// On a 1024 x 600 screen a new layout's window leaves the Tools window and the toolbar strip in
// sight: all three on the screen, neither tool window under the layout window, both drawn whole
// where they stand; the barcode tool picked there places a barcode on the label. The layout window
// used to keep its 876-pixel width, run past the screen's right edge over the Tools window, and
// cover the strip but for a 4-pixel edge, so that no item could be placed.
TEST_F(SmallScreenTest, TheToolWindowsStayInSightBesideTheLayoutWindow) {
    ASSERT_NE(StartProgram(), 0);
    unsigned long frame, palette, layout, tools;
    ASSERT_TRUE(FindFrameAndPalette(&frame, &palette));
    Pump(500);
    ASSERT_TRUE(NewLayout(&layout, &tools));
    const unsigned long strip = ToolbarStrip(300);
    ASSERT_NE(strip, 0u) << "no toolbar strip on the screen";
    Pump(500);
    const RECT l = XRect(layout), t = XRect(tools), s = XRect(strip);
    for (const RECT &r : {l, t, s}) {
        EXPECT_GE(r.left, 0);
        EXPECT_GE(r.top, 0);
        EXPECT_LE(r.right, 1024);
        EXPECT_LE(r.bottom, 600);
    }
    for (const RECT &r : {t, s})
        EXPECT_FALSE(l.left < r.right && r.left < l.right && l.top < r.bottom && r.top < l.bottom)
            << "the layout window (" << l.left << ", " << l.top << ") - (" << l.right << ", " << l.bottom
            << ") covers a tool window at (" << r.left << ", " << r.top << ")";
    const Pixels screen = ReadPngColour(Screenshot("small-screen"));
    EXPECT_EQ(Count(screen, tools, RECT{44, 13, 47, 29}, Ink::kNotWhite), 3 * 16);
    EXPECT_GT(Count(screen, tools, RECT{9, 176, 44, 191}, Ink::kDark), 40);
    EXPECT_GT(Count(screen, strip, RECT{10, 8, 320, 24}, Ink::kDark), 300);

    // The barcode tool, then the label: the barcode's bars right of and below the click.
    const RECT bars{32 + 90, 51 + 65, 32 + 190, 51 + 135};
    const int before = Count(screen, layout, bars, Ink::kDark);
    Click(t.left + 35, t.top + 65);
    Click(l.left + 32 + 90, l.top + 51 + 65);
    Pump(800);
    EXPECT_GT(Count(ReadPngColour(Screenshot("small-screen-placed")), layout, bars, Ink::kDark), before + 500)
        << "no barcode placed";

    Click(l.left + 600, l.top + 380); // the layout window takes the keys
    Keys("ctrl+q");
    if (!FindWindows("Question", 3000).empty()) Keys("Return"); // Don't Save
    EXPECT_EQ(WaitForExit(), 0);
}

#endif
