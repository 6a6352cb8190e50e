// The list box (rows, selection, notifications, keys, scrolling) and the drop-down list combo box
// (its list window, choosing with the mouse and the keyboard, notifications).
#include "tests/platform/user/user_fixture.h"

namespace {

// The fixture gives each test one visible frame, and a test makes its controls as children of it.
// Notifications reach that frame as commands, so Commands(parent_) reads them back as pairs of
// control id and notification code, such as {3, LBN_SELCHANGE} for the list made with id 3.
class ListBoxTest : public UserTest {
  protected:
    void SetUp() override {
        UserTest::SetUp();
        parent_ = MakeWindow("Lists", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300);
    }
    HWND parent_ = nullptr;
};

// A failed read becomes the text "<err>", so a missing row can be compared like any other.
// LB_GETTEXT takes no buffer size, so rows read through here must stay under 64 characters,
// terminator included.
std::string RowText(HWND list, int row) {
    char buffer[64];
    LRESULT n = SendMessageA(list, LB_GETTEXT, WPARAM(row), LPARAM(buffer));
    return n == LB_ERR ? "<err>" : std::string(buffer);
}

} // namespace

TEST_F(ListBoxTest, RowsInTheOrderAddedAndTheSelection) {
    // There is no LBS_SORT here, so LB_ADDSTRING appends and "Zeta" stays ahead of "Alpha".
    HWND list = MakeChild(parent_, "ListBox", "", LBS_NOTIFY | WS_VSCROLL, 10, 10, 150, 100, 3, WS_EX_CLIENTEDGE);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR); // none
    EXPECT_EQ(SendMessageA(list, LB_ADDSTRING, 0, LPARAM("Zeta")), 0);
    EXPECT_EQ(SendMessageA(list, LB_ADDSTRING, 0, LPARAM("Alpha")), 1);
    // Inserting at 1 puts the row before the one now there, which moves "Alpha" from 1 to 2.
    EXPECT_EQ(SendMessageA(list, LB_INSERTSTRING, 1, LPARAM("Mid")), 1);
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(RowText(list, 0), "Zeta");
    EXPECT_EQ(RowText(list, 1), "Mid");
    EXPECT_EQ(RowText(list, 2), "Alpha");
    EXPECT_EQ(SendMessageA(list, LB_GETTEXTLEN, 2, 0), 5);
    EXPECT_EQ(RowText(list, 7), "<err>");
    EXPECT_EQ(SendMessageA(list, LB_SETCURSEL, 2, 0), 2);
    // The list has rows 0 to 2, so 9 is refused, and the refusal leaves the earlier selection of
    // row 2 alone.
    EXPECT_EQ(SendMessageA(list, LB_SETCURSEL, 9, 0), LB_ERR);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 2);
    // The result is the number of rows left, 3 - 1 = 2. The selected "Alpha" moves up from 2 to 1,
    // and the selection moves with it.
    EXPECT_EQ(SendMessageA(list, LB_DELETESTRING, 0, 0), 2);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1); // follows its row
    // Row -1 clears the selection, yet the answer is LB_ERR even though it worked. Only the
    // LB_GETCURSEL that follows can tell this from a refusal.
    EXPECT_EQ(SendMessageA(list, LB_SETCURSEL, WPARAM(-1), 0), LB_ERR);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);
    SendMessageA(list, LB_SETITEMDATA, 0, 1234);
    EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 0, 0), 1234);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 0);
    EXPECT_TRUE(Commands(parent_).empty()); // nothing the program did notifies
}

TEST_F(ListBoxTest, ClicksKeysAndDoubleClicksNotify) {
    HWND list = MakeChild(parent_, "ListBox", "", LBS_NOTIFY | WS_VSCROLL, 10, 10, 150, 100, 3);
    for (const char *row : {"Alpha", "Beta", "Gamma", "Delta"})
        SendMessageA(list, LB_ADDSTRING, 0, LPARAM(row));
    // The messages left from creating the list are worked off before the log is cleared, so the
    // log then holds only what the click causes.
    StandInPumpMessages();
    Log().clear();
    RECT row;
    SendMessageA(list, LB_GETITEMRECT, 1, LPARAM(&row));
    // LB_GETITEMRECT answers in the list's client coordinates while injected clicks take screen
    // coordinates, so the middle of row 1 is converted before use.
    POINT p{20, (row.top + row.bottom) / 2};
    ClientToScreen(list, &p);
    InjectClick(p.x, p.y);
    StandInPumpMessages();
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(GetFocus(), list);
    // The press first moves the focus to the list and then selects, and the notifications keep
    // that order.
    EXPECT_EQ(Commands(parent_), (std::vector<std::pair<int, int>>{{3, LBN_SETFOCUS}, {3, LBN_SELCHANGE}}));
    Log().clear();
    // From Beta (1), Down goes to Gamma (2), End to Delta (3), and the typed "b" back to Beta (1).
    // The selection changes three times, which gives three notifications.
    InjectKey(VK_DOWN);
    InjectKey(VK_END);
    InjectText("b");
    StandInPumpMessages();
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1); // "b": Beta
    EXPECT_EQ(Commands(parent_),
              (std::vector<std::pair<int, int>>{{3, LBN_SELCHANGE}, {3, LBN_SELCHANGE}, {3, LBN_SELCHANGE}}));
    Log().clear();
    // The pause keeps the earlier click at the same point from being taken as the first half of
    // the double click.
    StandInAdvanceClock(1000);
    InjectDoubleClick(p.x, p.y);
    StandInPumpMessages();
    // The list already has the focus and Beta is already selected, so the first press of the pair
    // notifies nothing and only the double click is heard.
    EXPECT_EQ(Commands(parent_), (std::vector<std::pair<int, int>>{{3, LBN_DBLCLK}}));
    // Without LBS_NOTIFY: silent.
    HWND quiet = MakeChild(parent_, "ListBox", "", 0, 200, 10, 150, 100, 4);
    SendMessageA(quiet, LB_ADDSTRING, 0, LPARAM("One"));
    StandInPumpMessages();
    Log().clear();
    POINT q{20, 5};
    ClientToScreen(quiet, &q);
    InjectClick(q.x, q.y);
    StandInPumpMessages();
    // The click still selects the row. LBS_NOTIFY governs only the notifications, so no pair with
    // id 4 may appear.
    EXPECT_EQ(SendMessageA(quiet, LB_GETCURSEL, 0, 0), 0);
    // Only the first list speaks: it lost the focus.
    EXPECT_EQ(Commands(parent_), (std::vector<std::pair<int, int>>{{3, LBN_KILLFOCUS}}));
}

TEST_F(ListBoxTest, TheScrollBarComesWithManyRows) {
    HWND list = MakeChild(parent_, "ListBox", "", LBS_NOTIFY | WS_VSCROLL, 10, 10, 150, 60, 3);
    RECT before;
    // Measured while the list is empty and has no bar, as the width to compare with later.
    GetClientRect(list, &before);
    for (int i = 0; i < 20; i++)
        SendMessageA(list, LB_ADDSTRING, 0, LPARAM(std::to_string(i).c_str()));
    RECT after;
    GetClientRect(list, &after);
    // The bar is taken out of the client area, so the client width shrinks by exactly the system's
    // bar width.
    EXPECT_EQ(before.right - after.right, GetSystemMetrics(SM_CXVSCROLL));
    SendMessageA(list, LB_SETCURSEL, 15, 0);
    LRESULT top = SendMessageA(list, LB_GETTOPINDEX, 0, 0);
    EXPECT_GT(top, 0); // scrolled to show the selection
    // The bar counts in rows, so its position equals the index of the top row.
    EXPECT_EQ(GetScrollPos(list, SB_VERT), int(top));
    SendMessageA(list, WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
    EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 0);
    // A press on the bar's lower arrow scrolls one row.
    RECT w;
    GetWindowRect(list, &w);
    // The bar lies outside the client area, so the point comes from the window rectangle: 3 pixels
    // in from the lower right corner, which falls on the lower arrow.
    InjectClick(w.right - 3, w.bottom - 3);
    StandInPumpMessages();
    EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 1);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    GetClientRect(list, &after);
    EXPECT_EQ(after.right, before.right); // the bar goes again
}

TEST_F(ListBoxTest, ComboBoxDropsItsListAndNotifies) {
    HWND combo =
        MakeChild(parent_, "ComboBox", "", CBS_DROPDOWNLIST | CBS_HASSTRINGS | WS_VSCROLL, 10, 10, 160, 200, 8);
    for (const char *item : {"Choose an option", "0 - Offer can be multiplied", "1 - Offer must not be multiplied"})
        SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(item));
    EXPECT_EQ(SendMessageA(combo, CB_SETCURSEL, 0, 0), 0);
    RECT r;
    GetWindowRect(combo, &r);
    // The height of 200 given at creation covers the box and its dropped list together, so the
    // closed window must be far lower than that.
    EXPECT_LT(r.bottom - r.top, 40); // the closed box is one row high
    EXPECT_EQ(Text(combo), "Choose an option");
    StandInPumpMessages();
    Log().clear();
    ClickOn(combo);
    StandInPumpMessages();
    EXPECT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    // The dropped list is a window of its own, found among the top-level windows and not among the
    // frame's children. It lives only while dropped, so this handle must not be kept for a later
    // drop.
    HWND list = FindWindowA("ComboLBox", nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(IsWindowVisible(list));
    EXPECT_EQ(GetActiveWindow(), parent_); // the list does not take the activation
    RECT row;
    // The dropped list answers list box messages, so its row is located just as in a plain list
    // box.
    SendMessageA(list, LB_GETITEMRECT, 2, LPARAM(&row));
    POINT p{20, (row.top + row.bottom) / 2};
    ClientToScreen(list, &p);
    InjectClick(p.x, p.y);
    StandInPumpMessages();
    EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_FALSE(IsWindow(list));
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
    std::vector<std::pair<int, int>> c = Commands(parent_);
    // CBN_SELCHANGE comes last here, after CBN_CLOSEUP. A change to the closing steps must keep
    // this order, since the whole sequence is compared.
    EXPECT_EQ(c, (std::vector<std::pair<int, int>>{
                     {8, CBN_SETFOCUS}, {8, CBN_DROPDOWN}, {8, CBN_SELENDOK}, {8, CBN_CLOSEUP}, {8, CBN_SELCHANGE}}));
    char text[64];
    // The result is the length without the terminator, and "0 - Offer can be multiplied" has 27
    // characters.
    EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXT, 1, LPARAM(text)), 27);
    EXPECT_STREQ(text, "0 - Offer can be multiplied");
    // The arrow keys choose in the closed box.
    Log().clear();
    // The combo still has the focus from the mouse choice, so Up goes from item 2 to item 1. No
    // list opens, so only the change is notified.
    InjectKey(VK_UP);
    StandInPumpMessages();
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(Commands(parent_), (std::vector<std::pair<int, int>>{{8, CBN_SELCHANGE}}));
    // Dropped and closed with a click outside: nothing chosen.
    ClickOn(combo);
    // Both clicks are queued before one pump: the first drops the list, the second closes it. The
    // point is 300 pixels right of the box's left edge, well past its width of 160.
    InjectClick(r.left + 300, r.top + 200);
    StandInPumpMessages();
    EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
    // Unlike the list box above, where a refused index left the selection alone, an index out of
    // range clears the combo's selection.
    EXPECT_EQ(SendMessageA(combo, CB_SETCURSEL, 7, 0), CB_ERR);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR);
}
