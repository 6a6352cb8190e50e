// Menus: building and changing them, finding items by command and by position, check and enable
// states, menu resources, the menu bar in the frame, and the headless menu loops (TrackPopupMenu
// and the menu bar) answered by the scripted answers.
#include "tests/platform/user/user_fixture.h"

namespace {

// The tests build their menus afresh through MakeBar or load them from resources, and look at them
// through the menu calls or through the window that owns them.
class MenusTest : public UserTest {
  protected:
    // File (Open 101, a separator, Recent > (One 111, Two 112)) and Edit (Copy 201, grayed Paste 202).
    HMENU MakeBar() {
        // Each pop-up belongs to the menu it is appended to, so destroying the bar destroys File,
        // Edit and Recent as well. A pop-up taken out of the bar again must be destroyed by the
        // caller.
        HMENU bar = CreateMenu();
        HMENU file = CreatePopupMenu();
        HMENU recent = CreatePopupMenu();
        AppendMenuA(recent, MF_STRING, 111, "One");
        AppendMenuA(recent, MF_STRING, 112, "Two");
        // The ampersand marks the letter that picks the item, and the text after the tab is the
        // shortcut shown beside it. Both are part of the stored string.
        AppendMenuA(file, MF_STRING, 101, "&Open\tCtrl+O");
        AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
        // With MF_POPUP the id argument carries the handle of the submenu, so such an item has no
        // command id of its own.
        AppendMenuA(file, MF_POPUP, UINT_PTR(recent), "&Recent");
        HMENU edit = CreatePopupMenu();
        AppendMenuA(edit, MF_STRING, 201, "&Copy");
        AppendMenuA(edit, MF_STRING | MF_GRAYED, 202, "&Paste");
        AppendMenuA(bar, MF_POPUP, UINT_PTR(file), "&File");
        AppendMenuA(bar, MF_POPUP, UINT_PTR(edit), "&Edit");
        return bar;
    }
};

// The flags say whether item is a position in this menu or a command id. Texts over 63 characters
// come back cut.
std::string ItemText(HMENU menu, UINT item, UINT flags) {
    char buffer[64];
    GetMenuStringA(menu, item, buffer, sizeof buffer, flags);
    return buffer;
}

} // namespace

TEST_F(MenusTest, ItemsByPositionAndByCommand) {
    HMENU bar = MakeBar();
    EXPECT_EQ(GetMenuItemCount(bar), 2);
    HMENU file = GetSubMenu(bar, 0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(GetMenuItemCount(file), 3);
    EXPECT_EQ(GetMenuItemID(file, 0), 101u);
    EXPECT_EQ(GetMenuItemID(file, 1), 0u);          // a separator
    // A submenu and a position past the end give the same value, so this call alone cannot tell
    // them apart.
    EXPECT_EQ(GetMenuItemID(file, 2), 0xFFFFFFFFu); // a submenu
    EXPECT_EQ(GetMenuItemID(file, 9), 0xFFFFFFFFu);
    EXPECT_EQ(ItemText(file, 0, MF_BYPOSITION), "&Open\tCtrl+O");
    // A search by command goes down through File into Recent, whereas a position counts only in
    // the menu that is passed.
    EXPECT_EQ(ItemText(bar, 112, MF_BYCOMMAND), "Two"); // found in a submenu's submenu
    // Without a buffer the call only reports the length, 3 for "Two".
    EXPECT_EQ(GetMenuStringA(bar, 112, nullptr, 0, MF_BYCOMMAND), 3);
    EXPECT_EQ(GetMenuItemCount(nullptr), -1);
    // Changing items.
    EXPECT_TRUE(ModifyMenuA(bar, 101, MF_BYCOMMAND | MF_STRING, 105, "&Open..."));
    // The change was asked of the bar by command, yet it landed in File, the menu that holds the
    // item.
    EXPECT_EQ(GetMenuItemID(file, 0), 105u);
    EXPECT_TRUE(InsertMenuA(file, 0, MF_BYPOSITION | MF_STRING, 100, "&New"));
    EXPECT_EQ(GetMenuItemID(file, 0), 100u);
    // The new item goes in front of command 105, into the submenu where that command is found, not
    // into the bar itself.
    EXPECT_TRUE(InsertMenuA(bar, 105, MF_BYCOMMAND | MF_STRING, 104, "Before open"));
    EXPECT_EQ(GetMenuItemID(file, 1), 104u);
    // File now holds 100, 104, 105, the separator and Recent, so Recent has moved from position 2
    // to 4.
    HMENU recent = GetSubMenu(file, 4);
    ASSERT_NE(recent, nullptr);
    EXPECT_TRUE(RemoveMenu(file, 4, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(recent)); // removed, not destroyed
    // Once removed, Recent no longer belongs to File, so destroying the bar would not reach it and
    // the test has to destroy it.
    EXPECT_TRUE(DestroyMenu(recent));
    EXPECT_FALSE(IsMenu(recent));
    EXPECT_TRUE(DeleteMenu(bar, 201, MF_BYCOMMAND));
    // Edit started with Copy and Paste. Copy is gone, found from the bar by its command, and Paste
    // is left.
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(bar, 1)), 1);
    EXPECT_FALSE(DeleteMenu(bar, 999, MF_BYCOMMAND));
    // The handle is fetched before the deletion, because afterwards the bar has no item to get it
    // from.
    HMENU edit = GetSubMenu(bar, 1);
    EXPECT_TRUE(DeleteMenu(bar, 1, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(edit)); // deleting a submenu's item destroys it
    EXPECT_TRUE(DestroyMenu(bar));
    // File was still attached, so it went with the bar.
    EXPECT_FALSE(IsMenu(file));
}

TEST_F(MenusTest, CheckAndEnableStates) {
    HMENU bar = MakeBar();
    // The answer is the state before the call, not the new one. The first call therefore reports
    // unchecked, and the one that unchecks reports checked.
    EXPECT_EQ(CheckMenuItem(bar, 111, MF_BYCOMMAND | MF_CHECKED), DWORD(MF_UNCHECKED));
    EXPECT_EQ(CheckMenuItem(bar, 111, MF_BYCOMMAND | MF_UNCHECKED), DWORD(MF_CHECKED));
    EXPECT_EQ(CheckMenuItem(bar, 999, MF_BYCOMMAND | MF_CHECKED), 0xFFFFFFFFu);
    // Position 0 of File is the Open item. It is checked by position here and read back by its
    // command 101 below, so both ways must reach the same item.
    EXPECT_EQ(CheckMenuItem(GetSubMenu(bar, 0), 0, MF_BYPOSITION | MF_CHECKED), DWORD(MF_UNCHECKED));
    EXPECT_EQ(GetMenuState(bar, 101, MF_BYCOMMAND) & MF_CHECKED, UINT(MF_CHECKED));
    // As with checking, the result is the earlier state: Paste begins grayed, so enabling it
    // answers MF_GRAYED.
    EXPECT_EQ(EnableMenuItem(bar, 202, MF_BYCOMMAND | MF_ENABLED), BOOL(MF_GRAYED));
    EXPECT_EQ(EnableMenuItem(bar, 202, MF_BYCOMMAND | MF_GRAYED), BOOL(MF_ENABLED));
    EXPECT_EQ(EnableMenuItem(bar, 999, MF_BYCOMMAND | MF_GRAYED), -1);
    // The state of an item with a submenu carries more than flags, so MF_POPUP is masked out
    // before comparing.
    EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION) & MF_POPUP, UINT(MF_POPUP));
    EXPECT_EQ(GetMenuState(bar, 999, MF_BYCOMMAND), 0xFFFFFFFFu);
}

TEST_F(MenusTest, TrackPopupMenuTakesTheScriptedChoice) {
    HWND w = MakeWindow();
    HMENU bar = MakeBar();
    HMENU file = GetSubMenu(bar, 0);
    StandInPumpMessages();
    // Each case queues its answers and then expects one call to use them up. An answer left over
    // would be taken by the next case.
    static const struct {
        const char *what;
        std::vector<std::string> answers;
        BOOL returned;
    } kCases[] = {
        {"no answer: nothing chosen", {}, 0},
        {"a command id", {"101"}, 101},
        {"an item of a submenu", {"112"}, 112},
        {"the item's text", {"Open"}, 101},
        {"cancel", {"cancel"}, 0},
        {"a command of no item", {"5"}, 0},
        {"the menu cannot be shown", {"fail"}, 0},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.what);
        for (const std::string &a : c.answers)
            StandInQueueAnswer(a.c_str());
        // With TPM_RETURNCMD the chosen command is the result itself. Zero covers cancelling, an
        // unknown choice and a menu that could not be shown, so they look alike to the caller.
        EXPECT_EQ(TrackPopupMenu(file, TPM_LEFTBUTTON | TPM_RETURNCMD, 10, 10, 0, w, nullptr), c.returned);
    }
    // Without TPM_RETURNCMD the choice comes as a posted command; the owner hears the loop.
    Log().clear();
    StandInQueueAnswer("111");
    EXPECT_TRUE(TrackPopupMenu(file, TPM_LEFTBUTTON, 10, 10, 0, w, nullptr));
    // The command is not among these messages yet: it is posted, so it arrives only with the pump
    // below.
    EXPECT_EQ(Messages(w), (std::vector<UINT>{WM_ENTERMENULOOP, WM_INITMENUPOPUP, WM_MENUSELECT, WM_EXITMENULOOP}));
    StandInPumpMessages();
    EXPECT_EQ(Commands(w), (std::vector<std::pair<int, int>>{{111, 0}}));
    // The record leaves out the separator, the ampersands and the shortcut text, so
    // "&Open\tCtrl+O" appears as "Open".
    EXPECT_EQ(StandInShownMenus().back().items, "Open|Recent");
    EXPECT_EQ(StandInShownMenus().back().chosen, 111u);
    // A grayed item cannot be chosen.
    StandInQueueAnswer("202");
    EXPECT_EQ(TrackPopupMenu(GetSubMenu(bar, 1), TPM_RETURNCMD, 0, 0, 0, w, nullptr), 0);
    // A menu or owner that does not exist: not shown.
    StandInQueueAnswer("fail");
    // Without TPM_RETURNCMD the result says whether the menu was shown, so the scripted failure
    // gives FALSE.
    EXPECT_FALSE(TrackPopupMenu(file, 0, 0, 0, 0, w, nullptr));
    EXPECT_FALSE(TrackPopupMenu(nullptr, 0, 0, 0, 0, w, nullptr));
}

TEST_F(MenusTest, TheMenuBarOfAWindow) {
    HWND w = MakeWindow("Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 200);
    HMENU bar = MakeBar();
    EXPECT_TRUE(SetMenu(w, bar));
    EXPECT_EQ(GetMenu(w), bar);
    StandInPumpMessages();
    // Alt+F opens File; the scripted answer chooses in it.
    Log().clear();
    // The answer has to be queued before the keys are pumped, because the menu loop runs inside
    // the pump and takes it there.
    StandInQueueAnswer("101");
    InjectChord(VK_MENU, 'F');
    StandInPumpMessages();
    EXPECT_EQ(Commands(w), (std::vector<std::pair<int, int>>{{101, 0}}));
    // A click on the Edit title opens Edit.
    Log().clear();
    StandInQueueAnswer("Copy");
    RECT r;
    GetWindowRect(w, &r);
    POINT client{0, 0};
    ClientToScreen(w, &client);
    // The bar sits directly above the client area, so half a menu height up from the client's top
    // is the middle of the bar.
    int menuY = client.y - GetSystemMetrics(SM_CYMENU) / 2;
    int x = r.left + 4;
    int found = 0;
    // The walk starts 4 pixels inside the frame and expects a menu hit at each step. It stops by
    // distance, at the first x more than 60 pixels from the left edge, which is 61 for this window
    // at 0. The click below relies on the Edit title covering that point.
    for (; x < r.right && !found; x++) { // find the second title by its hit test
        LRESULT hit = SendMessageA(w, WM_NCHITTEST, 0, MAKELPARAM(unsigned(x), unsigned(menuY)));
        EXPECT_EQ(hit, HTMENU);
        found = x > r.left + 60 ? x : 0;
    }
    InjectClick(found, menuY);
    StandInPumpMessages();
    EXPECT_EQ(Commands(w), (std::vector<std::pair<int, int>>{{201, 0}}));
    // A grayed item is still shown, so Paste is in the record although it could not be chosen.
    EXPECT_EQ(StandInShownMenus().back().items, "Copy|Paste");
    // Alt and a letter no title has: a beep.
    StandInClearBeeps();
    InjectChord(VK_MENU, 'Q');
    StandInPumpMessages();
    // One beep of type 0 is recorded.
    EXPECT_EQ(StandInBeeps(), (std::vector<UINT>{0}));
    EXPECT_TRUE(DrawMenuBar(w));
    // The window's menu bar goes with it.
    DestroyWindow(w);
    // SetMenu handed the bar to the window, so the test must not destroy it again.
    EXPECT_FALSE(IsMenu(bar));
}

TEST_F(MenusTest, MenuResources) {
    HMENU format = LoadMenuA(nullptr, MAKEINTRESOURCEA(133));
    ASSERT_NE(format, nullptr);
    // A loaded resource is an outer menu with a single item, and the commands are in the pop-up
    // below that item.
    EXPECT_EQ(GetMenuItemCount(format), 1);
    HMENU popup = GetSubMenu(format, 0);
    EXPECT_EQ(ItemText(format, 0, MF_BYPOSITION), "&Format");
    EXPECT_EQ(GetMenuItemCount(popup), 15);
    EXPECT_EQ(GetMenuItemID(popup, 0), 13308u);
    EXPECT_EQ(ItemText(popup, 2, MF_BYPOSITION), "&Text To File (Unicode Big Endian)");
    EXPECT_EQ(ItemText(popup, 4, MF_BYPOSITION), "&MetaFile to file\tCtrl+T") << "the command Ctrl+T runs";
    EXPECT_EQ(GetMenuItemID(popup, 14), 13317u);
    // Every pop-up resource of the program loads, each with its one pop-up.
    static const struct {
        // The resource number to load. The title is checked on the outer menu's one item, while
        // the count and first command are checked on the pop-up under it.
        int id;
        const char *title;
        int items;
        UINT first;
    } kMenus[] = {
        {132, "&Numeric", 3, 13201},
        {135, "&Align", 4, 13501},
        {137, "&Import", 4, 13701},
        {140, "&BWR", 5, 14004},
        {141, "&Object Align", 2, 14101},
        {145, "&Scale", 12, 14501},
        {146, "&Shape", 1, 14601},
        {147, "&Line Size", 8, 14701},
        {148, "&Text Size", 9, 14801},
        {150, "&Human", 2, 15001},
        {154, "&Baseline", 2, 15401},
        {156, "&Label Orient", 4, 15601},
        {235, "&Colour Libraries", 11, 23501},
        {251, "&Code Scale", 12, 25101},
        {252, "&Code Height", 3, 25201},
    };
    for (const auto &m : kMenus) {
        SCOPED_TRACE(m.id);
        HMENU menu = LoadMenuA(nullptr, MAKEINTRESOURCEA(m.id));
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(ItemText(menu, 0, MF_BYPOSITION), m.title);
        EXPECT_EQ(GetMenuItemCount(GetSubMenu(menu, 0)), m.items);
        EXPECT_EQ(GetMenuItemID(GetSubMenu(menu, 0), 0), m.first);
        // This menu was never given to a window, so nothing else would destroy it.
        DestroyMenu(menu);
    }
    EXPECT_EQ(LoadMenuA(nullptr, MAKEINTRESOURCEA(999)), nullptr);
    // Each load is a fresh copy.
    HMENU again = LoadMenuA(nullptr, "133");
    // The name given as the text "133" finds the same resource as the number 133 did above.
    EXPECT_NE(again, format);
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(again, 0)), 15);
}

TEST_F(MenusTest, ClassMenusComeWithTheirWindows) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = ProbeProc;
    wc.lpszClassName = "WithMenu";
    wc.lpszMenuName = MAKEINTRESOURCEA(132);
    ASSERT_NE(RegisterClassA(&wc), 0);
    // The menu argument is null, so the window takes the menu named by its class, resource 132.
    HWND w = CreateWindowExA(0, "WithMenu", "", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(GetMenu(w), nullptr);
    EXPECT_EQ(ItemText(GetMenu(w), 0, MF_BYPOSITION), "&Numeric");
}
