// Menus answered by a person at the display: the menu bar's drop-down menus and pop-up menus are
// X windows; a click on an item chooses it, a click elsewhere closes the menu, the keys move
// through it; a scripted answer still wins over the person.
#include "tests/x11/x11_fixture.h"

#include "platform/answers/answers.h"

namespace {

// What a timer saw while a menu was open (the menu loop runs timers like any other).
struct Seen {
    HWND menu = nullptr;
    RECT rect{};
    unsigned long xwin = 0;
    bool acted = false;
};

Seen &Menu() {
    static Seen seen;
    return seen;
}

// The X input a timer starts once the menu window is up: `clicks` rows (0 = the first) or "outside".
std::vector<std::string> &Plan() {
    static std::vector<std::string> plan;
    return plan;
}

class MenusTest : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        Menu() = Seen{};
        Plan().clear();
        self_ = this;
    }
    static MenusTest *self_;

    // Each 50 ms: once a menu window is shown, records it and starts `Plan()` against it with
    // xdotool (positions relative to the menu's top-left, "@ROW" for the middle of a row).
    static void CALLBACK Watch(HWND, UINT, UINT_PTR, DWORD) {
        HWND menu = FindWindowA("#32768", nullptr);
        if (!menu || Menu().acted || !IsWindowVisible(menu) || !StandInDisplayWindow(menu)) return;
        Menu().menu = menu;
        GetWindowRect(menu, &Menu().rect);
        Menu().xwin = StandInDisplayWindow(menu);
        Menu().acted = true;
        std::vector<std::string> argv{"xdotool", "sleep", "0.2"};
        for (const std::string &step : Plan()) {
            if (step[0] == '@') { // a row: the item's middle (rows of 20 pixels below a 1-pixel border)
                int row = std::stoi(step.substr(1));
                argv.insert(argv.end(),
                            {"mousemove", std::to_string(Menu().rect.left + 30),
                             std::to_string(Menu().rect.top + 1 + row * 20 + 10), "sleep", "0.1", "click", "1"});
            } else {
                std::istringstream words(step);
                for (std::string w; words >> w;)
                    argv.push_back(w);
            }
        }
        self_->Background(argv);
    }
};

MenusTest *MenusTest::self_ = nullptr;

} // namespace

TEST_F(MenusTest, AClickOnTheMenuBarDropsTheMenuAndAClickOnAnItemChoosesIt) {
    HWND hwnd = MakeDemoWindow();
    SetTimer(hwnd, 1, 50, Watch);
    Pump(100);
    // The File title: at the left of the menu bar, just above the client area.
    POINT title{12, -8};
    ClientToScreen(hwnd, &title);
    Plan() = {"@1"}; // "Save As..."
    ASSERT_EQ(Xdotool({"mousemove", std::to_string(title.x), std::to_string(title.y), "click", "1"}), 0);
    ASSERT_TRUE(PumpUntil([] { return !Demo().commands.empty(); }));
    EXPECT_EQ(Demo().commands.back(), (std::pair<int, int>{kIdSaveAs, 0}));
    // The menu was an X window below the title, and is gone now.
    EXPECT_NE(Menu().xwin, 0u);
    EXPECT_LE(std::abs(Menu().rect.left - (title.x - 12)), 12);
    EXPECT_GT(Menu().rect.top, title.y);
    EXPECT_FALSE(IsWindow(Menu().menu));
    ASSERT_FALSE(StandInShownMenus().empty());
    EXPECT_EQ(StandInShownMenus().back().items, "Open...|Save As...|Exit");
    EXPECT_EQ(StandInShownMenus().back().chosen, UINT(kIdSaveAs));
}

TEST_F(MenusTest, TheKeysMoveThroughTheMenusAndEscapeClosesThem) {
    HWND hwnd = MakeDemoWindow();
    Pump(100);
    SetFocus(hwnd);
    Pump(50);
    // Alt+F drops File with Open highlighted; Down to Save As; Right (no submenu there) goes to
    // Edit with Copy highlighted; Down, Return chooses Paste.
    ASSERT_EQ(Xdotool({"key", "--delay", "60", "alt+f", "Down", "Right", "Down", "Return"}), 0);
    ASSERT_TRUE(PumpUntil([] { return !Demo().commands.empty(); }));
    EXPECT_EQ(Demo().commands.back(), (std::pair<int, int>{kIdPaste, 0}));
    // Escape closes the menu without a choice; a letter chooses its item.
    Demo().commands.clear();
    ASSERT_EQ(Xdotool({"key", "--delay", "60", "alt+f", "Escape"}), 0);
    Pump(300);
    EXPECT_TRUE(Demo().commands.empty());
    EXPECT_FALSE(FindWindowA("#32768", nullptr));
    ASSERT_EQ(Xdotool({"key", "--delay", "60", "alt+e", "c"}), 0);
    ASSERT_TRUE(PumpUntil([] { return !Demo().commands.empty(); }));
    EXPECT_EQ(Demo().commands.back(), (std::pair<int, int>{kIdCopy, 0}));
    // The keys the menus took are no characters for the window (Return and Escape went on to it).
    Pump(300);
    EXPECT_EQ(Demo().chars, "");
}

TEST_F(MenusTest, APopupMenuWaitsForTheChoiceAndAClickOutsideClosesIt) {
    HWND hwnd = MakeDemoWindow();
    SetTimer(hwnd, 1, 50, Watch);
    Pump(100);
    HMENU popup = CreatePopupMenu();
    AppendMenuA(popup, MF_STRING, 301, "&First");
    AppendMenuA(popup, MF_STRING | MF_GRAYED, 302, "&Grayed");
    AppendMenuA(popup, MF_STRING, 303, "&Third");
    POINT at{200, 150};
    ClientToScreen(hwnd, &at);
    Plan() = {"@1", "@2"}; // the grayed item does nothing; the third is chosen
    UINT chosen = UINT(TrackPopupMenu(popup, TPM_RETURNCMD, at.x, at.y, 0, hwnd, nullptr));
    EXPECT_EQ(chosen, 303u);
    EXPECT_EQ(Menu().rect.left, at.x);
    EXPECT_EQ(Menu().rect.top, at.y);

    Menu() = Seen{};
    Plan() = {"mousemove 20 20 click 1"}; // outside the menu and the window
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, at.x, at.y, 0, hwnd, nullptr), 0);
    EXPECT_TRUE(Menu().acted);
    EXPECT_FALSE(FindWindowA("#32768", nullptr));
    DestroyMenu(popup);
}

// A pop-up opened by a button press under the pointer: letting the button go where it was pressed
// chooses nothing (the menu's first row lies there); a click on an item then chooses it.
TEST_F(MenusTest, TheReleaseOfTheOpeningClickChoosesNothing) {
    HWND hwnd = MakeDemoWindow();
    SetTimer(hwnd, 1, 50, Watch);
    Pump(100);
    HMENU popup = CreatePopupMenu();
    AppendMenuA(popup, MF_STRING, 301, "&First");
    AppendMenuA(popup, MF_STRING, 303, "&Third");
    POINT at{200, 150};
    ClientToScreen(hwnd, &at);
    ASSERT_EQ(Xdotool({"mousemove", std::to_string(at.x + 30), std::to_string(at.y + 11), "mousedown", "1"}), 0);
    Pump(200);
    Plan() = {"mouseup 1", "sleep 0.3", "@1"};
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, at.x, at.y, 0, hwnd, nullptr), 303);
    DestroyMenu(popup);
}

TEST_F(MenusTest, AScriptedAnswerStillWins) {
    HWND hwnd = MakeDemoWindow();
    Pump(100);
    HMENU popup = CreatePopupMenu();
    AppendMenuA(popup, MF_STRING, 301, "&First");
    AppendMenuA(popup, MF_STRING, 303, "&Third");
    StandInQueueAnswer("303");
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 10, 10, 0, hwnd, nullptr), 303);
    DestroyMenu(popup);
}

// A separator is a line across the menu as the screen shows it, not an empty row: the screen is
// taken while the menu is open (then Escape closes it) and the separator's rows are read back.
TEST_F(MenusTest, ASeparatorIsDrawnAsALineOnTheScreen) {
    HWND hwnd = MakeDemoWindow();
    Pump(100);
    HMENU popup = CreatePopupMenu();
    AppendMenuA(popup, MF_STRING, 301, "&First");
    AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(popup, MF_STRING, 303, "&Third");
    POINT at{60, 60};
    ClientToScreen(hwnd, &at);
    const std::string xwd = TempDir() + "/menu.xwd", png = TempDir() + "/menu.png";
    WhenShown(hwnd, "#32768", [this, xwd](HWND menu) {
        Menu().acted = true;
        GetWindowRect(menu, &Menu().rect);
        Background({"sh", "-c", "sleep 0.2; xwd -root -silent -out " + xwd + " && xdotool key Escape"});
    });
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, at.x, at.y, 0, hwnd, nullptr), 0);
    DestroyMenu(popup);
    ASSERT_TRUE(Menu().acted);
    ASSERT_EQ(std::system(("convert xwd:" + xwd + " png:" + png + " 2>/dev/null").c_str()), 0);
    const Pixels screen = ReadPngColour(png);
    ASSERT_GT(screen.width, 0);
    // The separator's rows lie between the first item (20 rows below the 1-pixel border) and the
    // third; the menu's own colour fills the rows of an item away from its text.
    const RECT &m = Menu().rect;
    EXPECT_EQ(m.bottom - m.top, 1 + 20 + 9 + 20 + 1); // the separator's row is a thin one
    const int32_t face = screen.At(m.right - 4, m.top + 1 + 10);
    int lineRows = 0;
    for (int y = m.top + 1 + 20; y < m.top + 1 + 29; y++) {
        int differing = 0;
        for (int x = m.left + 6; x < m.right - 6; x++)
            differing += screen.At(x, y) != face;
        if (differing == m.right - m.left - 12) lineRows++;
    }
    EXPECT_GE(lineRows, 1);
    // Dark enough to be seen against the menu.
    bool dark = false;
    for (int y = m.top + 1 + 20; y < m.top + 1 + 29; y++)
        dark |= ((screen.At(m.left + 20, y) >> 8) & 0xFF) <= 170;
    EXPECT_TRUE(dark);
}
