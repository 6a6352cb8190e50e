// The edit control: selection messages, replacing the selection, the text limit, fields that do
// not scroll refusing text that does not fit, multi-line fields with word wrap and automatic
// scrolling, editing keys, read-only fields, cut, copy and paste, focus notifications and the
// caret.
#include "tests/platform/user/user_fixture.h"

#include "platform/shell/shell.h"

namespace {

// Drives edit controls on a parent window made for each test, and checks the resulting text,
// selection, notifications and pixels. Messages sent with SendMessageA act at once, while injected
// keys and mouse events reach the field when StandInPumpMessages runs. What the parent hears is
// read back from the log through Commands(parent_), so tests clear Log() just before the step they
// measure. Several tests carry text, selection or clipboard from one step to the next, so their
// steps cannot be reordered freely.
class EditTest : public UserTest {
  protected:
    void SetUp() override {
        UserTest::SetUp();
        parent_ = MakeWindow();
        SendMessageA(parent_, WM_SETFONT, 0, 0);
    }
    // Gives every field the control id 5, which is why expected notifications read {5, code} and
    // two fields in one test cannot be told apart by id. The font is set here because the narrow
    // and wrapping fields depend on how wide the text is.
    HWND Edit(DWORD style, const char *text = "", int width = 200, int height = 24) {
        HWND e = MakeChild(parent_, "Edit", text, style, 10, 10, width, height, 5);
        SendMessageA(e, WM_SETFONT, WPARAM(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        return e;
    }
    // Reads the range through the two pointers, which carry full 32-bit positions; the message's
    // return value has just 16 bits for each.
    static std::pair<DWORD, DWORD> Selection(HWND e) {
        DWORD a = 0, b = 0;
        SendMessageA(e, EM_GETSEL, WPARAM(&a), LPARAM(&b));
        return {a, b};
    }
    HWND parent_ = nullptr;
};

} // namespace

TEST_F(EditTest, SelectionCalls) {
    HWND e = Edit(ES_AUTOHSCROLL, "Hello world");
    EXPECT_EQ(Selection(e), (std::pair<DWORD, DWORD>{0, 0}));
    static const struct {
        int start, end;
        DWORD a, b;
    } kCases[] = {
        {0, -1, 0, 11}, // all
        {6, 11, 6, 11}, // "world"
        {8, 3, 3, 8},   // reversed: the lower one first
        {-1, 0, 3, 3},  // deselects, the caret stays
        {2, 99, 2, 11}, // past the end: the end
    };
    // The rows run on one field and build on each other: {-1, 0} gives 3, 3 because the row before
    // it left 3 to 8 selected.
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.start);
        SendMessageA(e, EM_SETSEL, WPARAM(c.start), LPARAM(c.end));
        EXPECT_EQ(Selection(e), (std::pair<DWORD, DWORD>{c.a, c.b}));
    }
    // With null pointers the range comes back in the result alone, start in the low word and end
    // in the high word; 2 to 11 is what the last row left.
    EXPECT_EQ(SendMessageA(e, EM_GETSEL, 0, 0), MAKELRESULT(2, 11));
    Log().clear();
    SendMessageA(e, EM_SETSEL, 6, 11);
    // Replaces "world", positions 6 to 11, and leaves the caret behind the five new characters: 6
    // + 5 = 11.
    SendMessageA(e, EM_REPLACESEL, FALSE, LPARAM("there"));
    EXPECT_EQ(Text(e), "Hello there");
    EXPECT_EQ(Selection(e), (std::pair<DWORD, DWORD>{11, 11}));
    EXPECT_EQ(Commands(parent_), (std::vector<std::pair<int, int>>{{5, EN_UPDATE}, {5, EN_CHANGE}}));
    // Setting the text notifies too, and puts the caret at the start.
    Log().clear();
    SetWindowTextA(e, "New");
    EXPECT_EQ(Commands(parent_), (std::vector<std::pair<int, int>>{{5, EN_UPDATE}, {5, EN_CHANGE}}));
    EXPECT_EQ(Selection(e), (std::pair<DWORD, DWORD>{0, 0}));
}

TEST_F(EditTest, TheLimitCutsTypingAndReplacingButNotSettingTheText) {
    HWND e = Edit(ES_AUTOHSCROLL);
    SendMessageA(e, EM_LIMITTEXT, 4, 0);
    EXPECT_EQ(SendMessageA(e, EM_GETLIMITTEXT, 0, 0), 4);
    SetFocus(e);
    Log().clear();
    // One character more than the limit: the first four are kept and the fifth is refused with
    // EN_MAXTEXT, which is therefore the last notification.
    InjectText("12345");
    StandInPumpMessages();
    EXPECT_EQ(Text(e), "1234");
    std::vector<std::pair<int, int>> c = Commands(parent_);
    EXPECT_EQ(c.back(), (std::pair<int, int>{5, EN_MAXTEXT}));
    SendMessageA(e, EM_SETSEL, 1, 3);
    // Removing "23" leaves two characters, so under the limit of 4 there is room for two more:
    // "ab" goes in between 1 and 4 and the rest is dropped.
    SendMessageA(e, EM_REPLACESEL, FALSE, LPARAM("abcdef"));
    EXPECT_EQ(Text(e), "1ab4");
    SetWindowTextA(e, "longer than four");
    EXPECT_EQ(Text(e), "longer than four");
    SendMessageA(e, EM_LIMITTEXT, 0, 0); // no limit of its own
    EXPECT_GT(SendMessageA(e, EM_GETLIMITTEXT, 0, 0), 32767);
    // The default limit of a new field.
    HWND other = Edit(0);
    EXPECT_EQ(SendMessageA(other, EM_GETLIMITTEXT, 0, 0), 32767);
}

TEST_F(EditTest, AFieldThatDoesNotScrollRefusesTextThatDoesNotFit) {
    HWND narrow = Edit(0, "", 40); // single line, no ES_AUTOHSCROLL
    SetFocus(narrow);
    InjectText("WWWWWWWWWWWWWWWWWWWW");
    StandInPumpMessages();
    std::string kept = Text(narrow);
    // The bounds ask that some but not all of the 20 letters fit, so the test does not depend on
    // exact glyph widths.
    EXPECT_GT(kept.size(), 0u);
    EXPECT_LT(kept.size(), 20u);
    // With automatic scrolling everything is taken.
    HWND scrolling = Edit(ES_AUTOHSCROLL, "", 40);
    SetFocus(scrolling);
    InjectText("WWWWWWWWWWWWWWWWWWWW");
    StandInPumpMessages();
    EXPECT_EQ(Text(scrolling).size(), 20u);
    // A multi-line field without vertical scrolling takes what fits in its lines.
    HWND box = Edit(ES_MULTILINE | ES_CENTER, "", 60, 14);
    // The text is 27 characters long; a box 14 pixels high shows one line, so the part that would
    // wrap onto a second must be refused.
    SendMessageA(box, EM_REPLACESEL, FALSE, LPARAM("one two three four five six"));
    EXPECT_LT(Text(box).size(), 27u);
    EXPECT_EQ(SendMessageA(box, EM_GETLINECOUNT, 0, 0), 1);
}

TEST_F(EditTest, MultiLineFieldsWrapAndScrollToTheCaret) {
    HWND e = Edit(ES_MULTILINE | ES_AUTOVSCROLL, "", 80, 30);
    SetFocus(e);
    InjectText("one two three four five six seven eight nine ten");
    StandInPumpMessages();
    // Wrapping changes the line count but puts no break characters into the text.
    EXPECT_EQ(Text(e), "one two three four five six seven eight nine ten");
    LRESULT lines = SendMessageA(e, EM_GETLINECOUNT, 0, 0);
    EXPECT_GT(lines, 3);
    EXPECT_GT(SendMessageA(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0); // scrolled down with the caret
    // Return inserts a line break of two characters.
    InjectKey(VK_RETURN);
    InjectText("x");
    StandInPumpMessages();
    std::string t = Text(e);
    EXPECT_EQ(t.substr(t.size() - 3), "\r\nx");
    SendMessageA(e, EM_SETSEL, 0, 0);
    // The caret is already at the start after EM_SETSEL; this message brings the view back to it.
    SendMessageA(e, EM_SCROLLCARET, 0, 0);
    EXPECT_EQ(SendMessageA(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

TEST_F(EditTest, EditingKeys) {
    HWND e = Edit(ES_AUTOHSCROLL, "abcdef");
    SetFocus(e);
    SendMessageA(e, EM_SETSEL, 3, 3);
    static const struct {
        const char *what;
        std::vector<UINT> keys; // VK_SHIFT + key as a chord when preceded by VK_SHIFT
        const char *text;
        DWORD a, b;
    } kCases[] = {
        {"backspace", {VK_BACK}, "abdef", 2, 2},
        {"delete", {VK_DELETE}, "abef", 2, 2},
        {"home", {VK_HOME}, "abef", 0, 0},
        {"end", {VK_END}, "abef", 4, 4},
        {"left", {VK_LEFT}, "abef", 3, 3},
        {"shift left twice", {VK_SHIFT, VK_LEFT, VK_SHIFT, VK_LEFT}, "abef", 1, 3},
        {"typing replaces the selection", {'X'}, "axf", 2, 2},
        {"control A selects all", {VK_CONTROL, 'A'}, "axf", 0, 3},
        {"backspace at the start does nothing", {VK_HOME, VK_BACK}, "axf", 0, 0},
    };
    // The field is not reset between rows, so each starts from the text and caret the previous one
    // left. From "abcdef" with the caret at 3, backspace takes c and delete takes d. Later,
    // shift-left twice selects "be", positions 1 to 3, and X without Shift replaces it with a
    // small x, giving "axf".
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.what);
        for (size_t i = 0; i < c.keys.size(); i++) {
            // A modifier takes the next entry as its partner, hence the extra i++. The bound check
            // keeps a modifier in last place from reading beyond the list.
            if ((c.keys[i] == VK_SHIFT || c.keys[i] == VK_CONTROL) && i + 1 < c.keys.size()) {
                InjectChord(c.keys[i], c.keys[i + 1]);
                i++;
            } else {
                InjectKey(c.keys[i]);
            }
        }
        StandInPumpMessages();
        EXPECT_EQ(Text(e), c.text);
        EXPECT_EQ(Selection(e), (std::pair<DWORD, DWORD>{c.a, c.b}));
    }
}

TEST_F(EditTest, CutCopyAndPasteThroughTheClipboard) {
    HWND e = Edit(ES_AUTOHSCROLL, "copy me");
    SetFocus(e);
    SendMessageA(e, EM_SETSEL, 0, 4);
    SendMessageA(e, WM_COPY, 0, 0);
    ASSERT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    SendMessageA(e, EM_SETSEL, 7, 7);
    SendMessageA(e, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(e), "copy mecopy");
    // Cuts "copy " with its space, which also replaces "copy" on the clipboard; the next paste at
    // the start relies on that space to give "copy mecopy".
    SendMessageA(e, EM_SETSEL, 0, 5);
    SendMessageA(e, WM_CUT, 0, 0);
    EXPECT_EQ(Text(e), "mecopy");
    // The keyboard's Ctrl+V.
    SendMessageA(e, EM_SETSEL, 0, 0);
    InjectChord(VK_CONTROL, 'V');
    StandInPumpMessages();
    EXPECT_EQ(Text(e), "copy mecopy");
    // A single-line field pastes the first line only.
    ASSERT_TRUE(OpenClipboard(e));
    EmptyClipboard();
    // The clipboard needs a movable block. The text takes 9 of the 16 bytes with its terminator,
    // and after SetClipboardData the block belongs to the system, so it is not freed here.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 16);
    strcpy(static_cast<char *>(GlobalLock(block)), "one\r\ntwo");
    GlobalUnlock(block);
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
    SetWindowTextA(e, "");
    SendMessageA(e, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(e), "one");
    // Read-only: copying works, changing does not.
    SendMessageA(e, EM_SETREADONLY, TRUE, 0);
    EXPECT_NE(GetWindowLongA(e, GWL_STYLE) & ES_READONLY, 0);
    SendMessageA(e, EM_SETSEL, 0, -1);
    // Neither message may change the text. The beeps are cleared after both, so the single beep
    // counted below comes from typing z.
    SendMessageA(e, WM_CUT, 0, 0);
    SendMessageA(e, WM_CLEAR, 0, 0);
    StandInClearBeeps();
    InjectText("z");
    StandInPumpMessages();
    EXPECT_EQ(Text(e), "one");
    EXPECT_EQ(StandInBeeps().size(), 1u);
}

TEST_F(EditTest, FocusNotificationsAndTheCaret) {
    HWND e = Edit(ES_AUTOHSCROLL, "abc");
    HWND other = Edit(ES_AUTOHSCROLL, "");
    StandInPumpMessages();
    Log().clear();
    SetFocus(e);
    SetFocus(other);
    // No pumping is needed, since SetFocus sends its messages directly. The middle entry is e
    // losing the focus before other gains it.
    std::vector<std::pair<int, int>> c = Commands(parent_);
    EXPECT_EQ(c, (std::vector<std::pair<int, int>>{{5, EN_SETFOCUS}, {5, EN_KILLFOCUS}, {5, EN_SETFOCUS}}));
    SetFocus(e);
    SendMessageA(e, EM_SETSEL, 3, 3);
    POINT at3;
    GetCaretPos(&at3);
    SendMessageA(e, EM_SETSEL, 0, 0);
    POINT at0;
    GetCaretPos(&at0);
    EXPECT_GT(at3.x, at0.x);
    // The caret shows in the field's pixels.
    RECT r;
    GetClientRect(e, &r);
    // Two pixels below the caret's top, to land inside its bar; the point is then mapped to the
    // parent, whose pixels are read. Black there means the caret shows, and white after the focus
    // leaves means it is gone.
    POINT p{at0.x, at0.y + 2};
    MapWindowPoints(e, parent_, &p, 1);
    EXPECT_EQ(StandInWindowPixel(parent_, p.x, p.y), RGB(0, 0, 0));
    SetFocus(nullptr);
    EXPECT_EQ(StandInWindowPixel(parent_, p.x, p.y), RGB(255, 255, 255));
}

TEST_F(EditTest, ClickingPlacesTheCaretAndDraggingSelects) {
    HWND e = Edit(ES_AUTOHSCROLL, "abcdefghij", 200, 24);
    StandInPumpMessages();
    RECT r;
    GetWindowRect(e, &r);
    // Pressing at the left edge and releasing at the right spans all ten letters.
    InjectMouseDown(r.left + 1, r.top + 10);
    InjectMouseMove(r.right - 2, r.top + 10);
    InjectMouseUp(r.right - 2, r.top + 10);
    StandInPumpMessages();
    EXPECT_EQ(GetFocus(), e);
    EXPECT_EQ(Selection(e), (std::pair<DWORD, DWORD>{0, 10}));
    // Moves the clock on so that the coming press is not paired with the one that began the drag.
    StandInAdvanceClock(1000);
    InjectDoubleClick(r.left + 5, r.top + 10);
    StandInPumpMessages();
    EXPECT_EQ(Selection(e), (std::pair<DWORD, DWORD>{0, 10})); // one word
}
