// The program itself on the X server: `vintrel` started with DISPLAY set, its windows found with
// xdotool and xwininfo as another client would find them, clicked and typed into through the
// server, the screen compared with the windows' own PNG files, and closed by the window manager's
// request. Without DISPLAY the program stays headless (its own tests in tests/frame).
#include "tests/x11/x11_fixture.h"

#include "layout/globals/sheet.h"
#include "layout/items.h"
#include "layout/layoutfile.h"

#ifdef VINTREL_PROGRAM

namespace {

class ProgramTest : public DisplayTest {
  protected:
    // Starts the program on the test's X server with the input script (may be empty) and the
    // arguments; its process id.
    pid_t StartProgram(const std::string &script, const std::vector<std::string> &arguments = {}) {
        std::string scriptPath = TempDir() + "/script.txt";
        std::ofstream(scriptPath) << script;
        trace_ = TempDir() + "/trace.txt";
        remove(trace_.c_str());
        setenv("VINTREL_INPUT", scriptPath.c_str(), 1);
        setenv("VINTREL_TRACE", trace_.c_str(), 1);
        setenv("ASAN_OPTIONS", "detect_leaks=0", 0); // its exit code is the program's, not the leak check's
        std::vector<std::string> argv{VINTREL_PROGRAM};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        pid_t pid = xtest::Start(argv);
        unsetenv("VINTREL_INPUT");
        unsetenv("VINTREL_TRACE");
        program_ = pid;
        return pid;
    }

    // Waits for the program to end: its exit code, -1 when it had to be stopped.
    int WaitForExit(int millis = 20000) { return WaitForProcessExit(&program_, millis); }

    void TearDown() override {
        if (program_) WaitForExit(0);
        DisplayTest::TearDown();
    }

    // The program's frame window (500 pixels wide) and palette, both titled "Vintrel", as
    // xdotool finds them; false when they do not come up.
    bool FindFrameAndPalette(unsigned long *frame, unsigned long *palette) {
        *frame = *palette = 0;
        for (int tries = 0; tries < 50 && !(*frame && *palette); tries++) {
            for (unsigned long id : FindWindows("Vintrel")) {
                RECT r = XRect(id);
                (r.right - r.left == 500 ? *frame : *palette) = id;
            }
            if (!(*frame && *palette)) Pump(100);
        }
        return *frame && *palette;
    }

    // The visible X windows titled `title`, as xdotool finds them (waiting for the first).
    std::vector<unsigned long> FindWindows(const std::string &title) {
        std::string out;
        std::vector<unsigned long> found;
        if (Run({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^" + title + "$"}, &out, 20000) != 0)
            return found;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);)
            if (!line.empty()) found.push_back(std::stoul(line));
        return found;
    }

    bool Traced(const std::string &step) {
        std::ifstream in(trace_);
        for (std::string line; std::getline(in, line);)
            if (line == step) return true;
        return false;
    }
    std::string LastTraced() {
        std::ifstream in(trace_);
        std::string last;
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) last = line;
        return last;
    }

    // The program's menus on the screen: its X windows without a name (the drop-down and pop-up
    // menus), by id, with their rectangles.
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
            menus.push_back({id, RECT{x, y, x + w, y + h}});
        }
        return menus;
    }

    // Moves the pointer to (x, y), clicking there when asked, and waits for a menu window that was
    // not there before: its rectangle (empty when none came).
    RECT OpenMenuAt(int x, int y, bool click) {
        std::vector<unsigned long> before;
        for (const auto &m : MenuWindows())
            before.push_back(m.first);
        std::vector<std::string> args{"mousemove", std::to_string(x), std::to_string(y)};
        if (click) args.insert(args.end(), {"click", "1"});
        if (Xdotool(args) != 0) return RECT{};
        RECT opened{};
        PumpUntil(
            [&] {
                for (const auto &m : MenuWindows())
                    if (std::find(before.begin(), before.end(), m.first) == before.end()) opened = m.second;
                return opened.right > opened.left;
            },
            5000);
        return opened;
    }

    std::string trace_;
    pid_t program_ = 0;
};

// The middle of row `row` of a menu of `rows` rows (separators count as rows).
POINT MenuRow(const RECT &menu, int rows, int row) {
    const int pitch = (menu.bottom - menu.top - 2) / rows;
    return POINT{menu.left + 40, menu.top + 1 + pitch * row + pitch / 2};
}

// Where `part` lies inside the `whole` rectangle of the screen shot exactly: the offset, or
// {-1, -1} when nowhere.
POINT FindIn(const Pixels &screen, RECT whole, const Pixels &part) {
    for (int dy = 0; dy + part.height <= whole.bottom - whole.top; dy++)
        for (int dx = 0; dx + part.width <= whole.right - whole.left; dx++) {
            bool same = true;
            for (int y = 0; y < part.height && same; y++)
                for (int x = 0; x < part.width && same; x++)
                    same = part.At(x, y) == screen.At(whole.left + dx + x, whole.top + dy + y);
            if (same) return POINT{dx, dy};
        }
    return POINT{-1, -1};
}

} // namespace

TEST_F(ProgramTest, ShowsItsWindowsTakesClicksKeysAndTheClipboardAndQuitsByTheKeys) {
    std::string palettePng = TempDir() + "/palette.png";
    // The program writes its palette's PNG as soon as it waits; the rest is a person's.
    ASSERT_NE(StartProgram("pngclient Vintrel#2 " + palettePng + "\n"), 0);
    unsigned long frame, palette;
    ASSERT_TRUE(FindFrameAndPalette(&frame, &palette));
    ASSERT_TRUE(PumpUntil([&] { return access(palettePng.c_str(), R_OK) == 0; }, 10000));
    Pump(300);

    // The screen shows the palette's own pixels inside its X window.
    Pixels own = ReadPngColour(palettePng);
    ASSERT_GT(own.width, 100);
    std::string shot = Screenshot("palette");
    ASSERT_FALSE(shot.empty());
    Pixels screen = ReadPngColour(shot);
    RECT paletteRect = XRect(palette);
    POINT client = FindIn(screen, paletteRect, own);
    ASSERT_GE(client.x, 0) << "the palette's pixels are not on the screen";

    // A click into the data field, digits typed: they show in the field on the screen.
    int fx = paletteRect.left + client.x + 90, fy = paletteRect.top + client.y + 57;
    auto inkInField = [&](const Pixels &p) {
        int ink = 0;
        for (int y = fy - 15; y <= fy + 5; y++)
            for (int x = fx - 60; x <= fx + 60; x++)
                ink += (p.At(x, y) & 0xFF) < 128;
        return ink;
    };
    int before = inkInField(screen);
    ASSERT_EQ(Xdotool({"mousemove", std::to_string(fx), std::to_string(fy), "click", "1"}), 0);
    Pump(200);
    ASSERT_EQ(Xdotool({"type", "--delay", "30", "4006381333931"}), 0);
    Pump(500);
    screen = ReadPngColour(Screenshot("typed"));
    EXPECT_GT(inkInField(screen), before + 20) << "the typed digits do not show";

    // The clipboard: the digits selected with a double click and copied reach another client...
    std::vector<std::string> selectWord{
        "mousemove", std::to_string(fx), std::to_string(fy), "click", "--repeat", "2", "--delay", "80", "1"};
    ASSERT_EQ(Xdotool(selectWord), 0);
    Pump(200);
    ASSERT_EQ(Xdotool({"key", "ctrl+c"}), 0);
    Pump(300);
    std::string outside;
    ASSERT_EQ(Run({"xclip", "-o", "-selection", "clipboard"}, &outside), 0);
    // (The field shows the code's own form of the digits: its separators and length.)
    auto digits = [](const std::string &t) {
        std::string d;
        for (char c : t)
            if (c >= '0' && c <= '9') d += c;
        return d;
    };
    EXPECT_GE(digits(outside).size(), 7u) << outside;
    EXPECT_EQ(std::string("4006381333931").compare(0, digits(outside).size(), digits(outside)), 0) << outside;
    // ... and what another client puts there pastes over them (copied again to be read back).
    Background({"sh", "-c", "printf 5012345678900 | xclip -quiet -selection clipboard -i >/dev/null 2>&1"});
    Pump(500);
    ASSERT_EQ(Xdotool(selectWord), 0);
    Pump(200);
    ASSERT_EQ(Xdotool({"key", "ctrl+v"}), 0);
    Pump(300);
    ASSERT_EQ(Xdotool(selectWord), 0);
    Pump(200);
    ASSERT_EQ(Xdotool({"key", "ctrl+c"}), 0);
    Pump(300);
    ASSERT_EQ(Run({"xclip", "-o", "-selection", "clipboard"}, &outside), 0);
    EXPECT_GE(digits(outside).size(), 7u) << outside;
    EXPECT_EQ(std::string("5012345678900").compare(0, digits(outside).size(), digits(outside)), 0) << outside;

    // Ctrl+Q through the server quits the program cleanly.
    ASSERT_EQ(Xdotool({"key", "ctrl+q"}), 0);
    EXPECT_EQ(WaitForExit(), 0);
    EXPECT_EQ(LastTraced(), "Quit");
}

// The main road as a person takes it, every step through the X server: Barcode > Retail > EAN 13
// with the mouse, a click into the data field, the digits typed and Return, the output format
// chosen (Barcode > Save Output As > PC EPS Illustrator), File > Export, and the file dialog
// answered by typing a name and Return. The EPS file renders in Ghostscript and reads as the EAN-13
// of the digits with their check digit; the screen then shows the palette's own pixels.
TEST_F(ProgramTest, MainRoadMakesAnEan13AndExportsItAsEps) {
    if (!xtest::OnPath("gs") || !xtest::OnPath("convert")) GTEST_SKIP() << "Ghostscript or ImageMagick missing";
    const std::string startPng = TempDir() + "/start.png", afterPng = TempDir() + "/after.png";
    const std::string go = TempDir() + "/go", eps = TempDir() + "/road.eps";
    // The palette's own PNG at the start and, once the test says so, after the road.
    ASSERT_NE(
        StartProgram("pngclient Vintrel#2 " + startPng + "\nwait " + go + "\npngclient Vintrel#2 " + afterPng + "\n"),
        0);
    unsigned long frame, palette;
    ASSERT_TRUE(FindFrameAndPalette(&frame, &palette));
    ASSERT_TRUE(PumpUntil([&] { return access(startPng.c_str(), R_OK) == 0; }, 10000));
    Pump(300);
    const RECT paletteRect = XRect(palette);
    const POINT client = FindIn(ReadPngColour(Screenshot("start")), paletteRect, ReadPngColour(startPng));
    ASSERT_GE(client.x, 0) << "the palette's pixels are not on the screen";

    // The menu bar's titles (the frame shows its own caption without a window manager): File and
    // Barcode; the Barcode menu has 21 rows, File 12.
    const RECT frameRect = XRect(frame);
    const int barY = frameRect.top + 32, fileX = frameRect.left + 58, barcodeX = frameRect.left + 162;
    auto choose = [&](int titleX, int rows, int row, int subRow, const std::string &traced) {
        SCOPED_TRACE(traced);
        const RECT menu = OpenMenuAt(titleX, barY, true);
        ASSERT_GT(menu.right, menu.left) << "no menu dropped down";
        POINT item = MenuRow(menu, rows, row);
        if (subRow >= 0) {
            // A submenu opens beside its row when the pointer rests on it; its rows have the
            // same height.
            const RECT sub = OpenMenuAt(item.x, item.y, false);
            ASSERT_GT(sub.right, sub.left) << "no submenu opened";
            const int pitch = (menu.bottom - menu.top - 2) / rows;
            item = POINT{sub.left + 40, sub.top + 1 + pitch * subRow + pitch / 2};
            ASSERT_EQ(Xdotool({"mousemove", std::to_string(item.x), std::to_string(MenuRow(menu, rows, row).y)}), 0);
        }
        ASSERT_EQ(Xdotool({"mousemove", std::to_string(item.x), std::to_string(item.y), "click", "1"}), 0);
        ASSERT_TRUE(PumpUntil([&] { return Traced(traced); }, 10000)) << "the command did not come";
    };

    choose(barcodeX, 21, 8, 0, "DoPopupMenuCommand 23801"); // Barcode > Retail > EAN 13
    const int fx = paletteRect.left + client.x + 90, fy = paletteRect.top + client.y + 57;
    ASSERT_EQ(Xdotool({"mousemove", std::to_string(fx), std::to_string(fy), "click", "1"}), 0);
    Pump(200);
    ASSERT_EQ(Xdotool({"type", "--delay", "30", "501234567890"}), 0);
    ASSERT_EQ(Xdotool({"key", "Return"}), 0);
    ASSERT_TRUE(PumpUntil([&] { return Traced("MakeCodeFromPalette"); }, 10000));
    choose(barcodeX, 21, 0, 0, "DoPopupMenuCommand 13308"); // Barcode > Save Output As > PC EPS Illustrator
    choose(fileX, 12, 4, -1, "SaveOutput");                 // File > Export

    // The file dialog: the proposed name selected, replaced by what is typed.
    ASSERT_EQ(FindWindows("Save As").size(), 1u);
    Pump(300);
    ASSERT_EQ(Xdotool({"type", "--delay", "20", eps}), 0);
    ASSERT_EQ(Xdotool({"key", "Return"}), 0);
    ASSERT_TRUE(PumpUntil([&] { return access(eps.c_str(), R_OK) == 0; }, 10000)) << "no EPS written";

    std::string header(23, '\0');
    std::ifstream(eps, std::ios::binary).read(header.data(), std::streamsize(header.size()));
    EXPECT_EQ(header, "%!PS-Adobe-3.0 EPSF-3.0");
    // Ghostscript's rendering reads as the code.
    const std::string rendered = TempDir() + "/road.png";
    ASSERT_EQ(Run({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-sDEVICE=pnggray", "-r300",
                   "-sOutputFile=" + rendered, eps}),
              0);
    const DecodedSymbol read = DecodeRaster(ReadPngRaster(rendered), "EAN-13");
    EXPECT_TRUE(read.ok);
    EXPECT_EQ(read.text, "5012345678900");

    // The palette as the program draws it now is what the screen shows in its place.
    std::ofstream(go) << "go\n";
    ASSERT_TRUE(PumpUntil([&] { return access(afterPng.c_str(), R_OK) == 0; }, 10000));
    Pump(300);
    const Pixels own = ReadPngColour(afterPng);
    const Pixels screen = ReadPngColour(Screenshot("after"));
    const POINT after = FindIn(screen, paletteRect, own);
    EXPECT_EQ(after.x, client.x) << "the palette's pixels after the road are not on the screen";
    EXPECT_EQ(after.y, client.y);

    ASSERT_EQ(Xdotool({"key", "ctrl+q"}), 0);
    EXPECT_EQ(WaitForExit(), 0);
    EXPECT_EQ(LastTraced(), "Quit");
}

// A label layout by the mouse and keys through the X server: PC EPS Illustrator chosen from the
// Barcode menu, File > Export answered in the file dialog, then File > Save As answered likewise.
// What Save As wrote is the layout, which opens with its item (the export used to leave the
// program without its layout, so that Save As wrote another EPS).
TEST_F(ProgramTest, ExportThenSaveAsByTheMouseKeepsTheLayout) {
    gSheet.labelWidth = 1440;
    gSheet.labelHeight = 720;
    ASSERT_EQ(NewLayoutItem(), 0);
    gItems[0]->bounds = Rect{10, 10, 120, 60};
    const std::string document = TempDir() + "/shelf.lbl";
    ASSERT_EQ(WriteLayoutDocument(document.c_str(), false), 0);
    DisposeItemList(gItems, &gSheet);
    gSheet = SheetLayout{};
    gSheet.lastItemIndex = -1;
    const std::string eps = TempDir() + "/label.eps", after = TempDir() + "/after.lbl";

    ASSERT_NE(StartProgram("", {document}), 0);
    unsigned long frame, palette;
    ASSERT_TRUE(FindFrameAndPalette(&frame, &palette));
    ASSERT_TRUE(PumpUntil([&] { return Traced("OpenLayoutWindow"); }, 10000));
    Pump(500);
    const RECT frameRect = XRect(frame);
    const int barY = frameRect.top + 32, fileX = frameRect.left + 58, barcodeX = frameRect.left + 162;
    auto choose = [&](int titleX, int rows, int row, int subRow, const std::string &traced) {
        SCOPED_TRACE(traced);
        const RECT menu = OpenMenuAt(titleX, barY, true);
        ASSERT_GT(menu.right, menu.left) << "no menu dropped down";
        POINT item = MenuRow(menu, rows, row);
        if (subRow >= 0) {
            const RECT sub = OpenMenuAt(item.x, item.y, false);
            ASSERT_GT(sub.right, sub.left) << "no submenu opened";
            const int pitch = (menu.bottom - menu.top - 2) / rows;
            item = POINT{sub.left + 40, sub.top + 1 + pitch * subRow + pitch / 2};
            ASSERT_EQ(Xdotool({"mousemove", std::to_string(item.x), std::to_string(MenuRow(menu, rows, row).y)}), 0);
        }
        ASSERT_EQ(Xdotool({"mousemove", std::to_string(item.x), std::to_string(item.y), "click", "1"}), 0);
        ASSERT_TRUE(PumpUntil([&] { return Traced(traced); }, 10000)) << "the command did not come";
    };
    // The file dialog: the proposed name replaced by what is typed, then Return.
    auto answer = [&](const std::string &path) {
        ASSERT_EQ(FindWindows("Save As").size(), 1u);
        Pump(300);
        ASSERT_EQ(Xdotool({"type", "--delay", "20", path}), 0);
        ASSERT_EQ(Xdotool({"key", "Return"}), 0);
        ASSERT_TRUE(PumpUntil([&] { return access(path.c_str(), R_OK) == 0; }, 10000)) << path << " not written";
    };

    choose(barcodeX, 21, 0, 0, "DoPopupMenuCommand 13308"); // Barcode > Save Output As > PC EPS Illustrator
    choose(fileX, 11, 4, -1, "SaveOutput");                 // File > Export
    answer(eps);
    choose(fileX, 11, 3, -1, "SaveLayoutFile 1"); // File > Save As
    answer(after);
    Pump(500);

    std::string header(4, '\0');
    std::ifstream(after, std::ios::binary).read(header.data(), std::streamsize(header.size()));
    EXPECT_NE(header, "%!PS") << "an EPS written in the layout's place";
    ASSERT_EQ(ReadLayoutDocument(after.c_str()), kLayoutReadDone);
    EXPECT_EQ(gSheet.labelWidth, 1440);
    EXPECT_EQ(gSheet.lastItemIndex, 0);
    DisposeItemList(gItems, &gSheet);

    // Nothing changed since the save: the window manager's close quits without a question.
    xtest::SendWindowManagerClose(frame);
    EXPECT_EQ(WaitForExit(), 0);
    EXPECT_FALSE(Traced("AskTwoButtons"));
}

TEST_F(ProgramTest, ClosingTheMainWindowThroughTheWindowManagerQuits) {
    ASSERT_NE(StartProgram(""), 0);
    unsigned long frame, palette;
    ASSERT_TRUE(FindFrameAndPalette(&frame, &palette));
    Pump(300);
    xtest::SendWindowManagerClose(frame);
    EXPECT_EQ(WaitForExit(), 0);
    EXPECT_EQ(LastTraced(), "Quit");
}

TEST_F(ProgramTest, ClosingTheMainWindowAsksToSaveTheOpenLayoutFirst) {
    // A layout of one item, named on the command line.
    gSheet.labelWidth = 1440;
    gSheet.labelHeight = 720;
    ASSERT_EQ(NewLayoutItem(), 0);
    std::string document = TempDir() + "/shelf.lbl";
    ASSERT_EQ(WriteLayoutDocument(document.c_str(), false), 0);
    ASSERT_NE(StartProgram("", {document}), 0);
    unsigned long frame, palette;
    ASSERT_TRUE(FindFrameAndPalette(&frame, &palette));
    ASSERT_TRUE(PumpUntil([&] { return Traced("OpenLayoutWindow"); }, 10000));
    Pump(300);
    // A click on the palette counts as a change of the layout.
    RECT r = XRect(palette);
    ASSERT_EQ(Xdotool({"mousemove", std::to_string((r.left + r.right) / 2), std::to_string((r.top + r.bottom) / 2),
                       "click", "1"}),
              0);
    Pump(300);
    xtest::SendWindowManagerClose(frame);
    // The question comes up as a window of its own and takes the keys; Return answers it.
    ASSERT_TRUE(PumpUntil([&] { return Traced("AskTwoButtons"); }, 10000));
    EXPECT_NE(program_, 0);
    Pump(300);
    ASSERT_EQ(Xdotool({"key", "Return"}), 0);
    EXPECT_EQ(WaitForExit(), 0);
    EXPECT_EQ(LastTraced(), "Quit");
}

TEST_F(ProgramTest, HeadlessWithoutADisplay) {
    unsetenv("DISPLAY");
    ASSERT_NE(StartProgram("clock manual\nchord CTRL Q\n"), 0);
    EXPECT_EQ(WaitForExit(), 0);
    EXPECT_EQ(LastTraced(), "Quit");
}

#endif
