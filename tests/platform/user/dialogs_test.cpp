// Dialogs: templates in memory (with items, and without any) and from resources, the modal loop
// (Return presses the default button, Escape cancels, input and scripted answers drive it, an
// unanswerable dialog is cancelled), the disabled owner, modeless dialogs and IsDialogMessage,
// keyboard navigation and the dialog item calls.
#include "tests/platform/user/user_fixture.h"

#include <cstring>

namespace {

// A dialog template in memory, laid out as the platform reads it.
class Template {
  public:
    Template(DWORD style, short x, short y, short cx, short cy, const char16_t *title, const char16_t *face = nullptr,
             WORD points = 8) {
        if (face) style |= DS_SETFONT;
        Dword(style);
        Dword(0);
        countAt_ = words_.size();
        Word(0);
        Word(WORD(x));
        Word(WORD(y));
        Word(WORD(cx));
        Word(WORD(cy));
        Word(0); // menu
        Word(0); // class
        Text(title);
        if (face) {
            Word(points);
            Text(face);
        }
    }
    Template &Item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD atom, const char16_t *title) {
        if (words_.size() % 2) Word(0);
        Dword(style | WS_CHILD | WS_VISIBLE);
        Dword(0);
        Word(WORD(x));
        Word(WORD(y));
        Word(WORD(cx));
        Word(WORD(cy));
        Word(id);
        Word(0xFFFF);
        Word(atom);
        Text(title);
        Word(0);
        words_[countAt_]++;
        return *this;
    }
    const DLGTEMPLATE *Get() const { return reinterpret_cast<const DLGTEMPLATE *>(words_.data()); }

  private:
    void Word(WORD v) { words_.push_back(v); }
    void Dword(DWORD v) {
        Word(WORD(v & 0xFFFF));
        Word(WORD(v >> 16));
    }
    void Text(const char16_t *s) {
        for (; s && *s; s++)
            Word(WORD(*s));
        Word(0);
    }
    std::vector<WORD> words_;
    size_t countAt_ = 0;
};

constexpr WORD kButton = 0x0080, kEdit = 0x0081, kStatic = 0x0082;
constexpr DWORD kDialogStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;

// A dialog with a label, an edit (100), a check box (101), OK (default) and Cancel.
Template EntryDialog() {
    Template t(kDialogStyle, 10, 10, 160, 80, u"Entry", u"MS Shell Dlg");
    t.Item(SS_LEFT, 5, 5, 60, 10, 99, kStatic, u"&Name:")
        .Item(ES_AUTOHSCROLL | WS_TABSTOP | WS_BORDER, 5, 18, 150, 14, 100, kEdit, u"")
        .Item(BS_AUTOCHECKBOX | WS_TABSTOP, 5, 36, 80, 10, 101, kButton, u"&Keep")
        .Item(BS_DEFPUSHBUTTON | WS_TABSTOP, 50, 58, 50, 14, IDOK, kButton, u"OK")
        .Item(BS_PUSHBUTTON | WS_TABSTOP, 105, 58, 50, 14, IDCANCEL, kButton, u"Cancel");
    return t;
}

// What the entry dialog's procedure saw.
struct Seen {
    LPARAM initParam = 0;
    HWND initFocus = nullptr;
    std::string text;
    std::vector<int> commands;
};
Seen gSeen;

INT_PTR EntryProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        gSeen.initParam = lParam;
        gSeen.initFocus = reinterpret_cast<HWND>(wParam);
        return TRUE;
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        if (HIWORD(wParam) == BN_CLICKED && id != 100) gSeen.commands.push_back(id);
        if (id == IDOK || id == IDCANCEL) {
            char buffer[256];
            GetDlgItemTextA(dialog, 100, buffer, sizeof buffer);
            gSeen.text = buffer;
            EndDialog(dialog, id);
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

class DialogsTest : public UserTest {
  protected:
    void SetUp() override {
        UserTest::SetUp();
        gSeen = Seen{};
    }
};

} // namespace

TEST_F(DialogsTest, ReturnEndsTheDialogWithTheDefaultButtonsId) {
    HWND owner = MakeWindow("Owner");
    StandInPumpMessages();
    Template t = EntryDialog();
    InjectText("12");
    InjectKey(VK_RETURN);
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, t.Get(), owner, EntryProc, 77), IDOK);
    EXPECT_EQ(gSeen.initParam, 77);
    EXPECT_EQ(gSeen.text, "12");
    EXPECT_EQ(gSeen.commands, (std::vector<int>{IDOK}));
    EXPECT_NE(gSeen.initFocus, nullptr);
    // The owner was disabled while the dialog ran and is active again.
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_EQ(Messages(owner, {WM_ENABLE}), (std::vector<UINT>{WM_ENABLE, WM_ENABLE}));
}

TEST_F(DialogsTest, EscapeAndTheCloseBoxCancel) {
    Template t = EntryDialog();
    InjectText("abc");
    InjectKey(VK_ESCAPE);
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, t.Get(), nullptr, EntryProc, 0), IDCANCEL);
    EXPECT_EQ(gSeen.text, "abc");
    // A return typed while a push button has the focus presses that button.
    gSeen = Seen{};
    InjectKey(VK_TAB); // to the check box
    InjectKey(VK_TAB); // to OK
    InjectKey(VK_TAB); // to Cancel
    InjectKey(VK_RETURN);
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, t.Get(), nullptr, EntryProc, 0), IDCANCEL);
}

TEST_F(DialogsTest, ScriptedAnswersAndDefaults) {
    Template t = EntryDialog();
    static const struct {
        const char *what;
        std::vector<std::string> answers;
        INT_PTR result;
        const char *text;
    } kCases[] = {
        {"no answer: the default button", {}, IDOK, ""},
        {"a button id", {"2"}, IDCANCEL, ""},
        {"cancel", {"cancel"}, IDCANCEL, ""},
        {"typed text, then the default", {"type:Hello"}, IDOK, "Hello"},
        {"typed text, then cancel", {"type:x", "cancel"}, IDCANCEL, "x"},
        {"an id that is no button: the default", {"100"}, IDOK, ""},
        {"the dialog cannot be made", {"fail"}, -1, ""},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.what);
        gSeen = Seen{};
        for (const std::string &a : c.answers)
            StandInQueueAnswer(a.c_str());
        EXPECT_EQ(DialogBoxIndirectParamA(nullptr, t.Get(), nullptr, EntryProc, 0), c.result);
        EXPECT_EQ(gSeen.text, c.text);
        EXPECT_EQ(StandInPendingDialogAnswers(), 0u);
    }
    // A check box answered by its id is clicked, and the dialog goes on to its default.
    gSeen = Seen{};
    StandInQueueDialogAnswer(101);
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, t.Get(), nullptr, EntryProc, 0), IDOK);
    EXPECT_EQ(gSeen.commands, (std::vector<int>{101, IDOK}));
}

TEST_F(DialogsTest, ADialogThatNothingEndsIsCancelled) {
    Template t = EntryDialog();
    auto refusing = [](HWND, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) return FALSE; // it never ends itself
        return message == WM_INITDIALOG;
    };
    // The headless loop gives up instead of waiting for ever.
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, t.Get(), nullptr, refusing, 0), IDCANCEL);
}

TEST_F(DialogsTest, ATemplateWithoutItemsGetsItsControlsFromItsProcedure) {
    // The form a described dialog uses: no items, no font, a UTF-16 title and one more word.
    Template t(0x80C00885, 380, 195, 200, 150, u"Caf\u00E9");
    static HWND made;
    made = nullptr;
    auto proc = [](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) {
            made = CreateWindowExA(0, "Button", "Done", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 10, 10, 80, 24,
                                   dialog, reinterpret_cast<HMENU>(uintptr_t(300)), nullptr, nullptr);
            RECT client;
            GetClientRect(dialog, &client);
            EXPECT_EQ(client.right, 400); // 200 dialog units of the system font, 8 pixels per 4
            EXPECT_EQ(client.bottom, 300);
            char title[32];
            GetWindowTextA(dialog, title, sizeof title);
            EXPECT_STREQ(title, "Caf\xE9");
            return TRUE;
        }
        if (message == WM_COMMAND) {
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    };
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, t.Get(), nullptr, proc, 0), 300);
    EXPECT_NE(made, nullptr);
    EXPECT_FALSE(IsWindow(made)); // destroyed with the dialog
}

TEST_F(DialogsTest, TheAnswerDialogFromItsResource) {
    static std::string answer;
    answer.clear();
    auto proc = [](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) {
            SetDlgItemTextA(dialog, 61002, "Import how many?");
            SetDlgItemTextA(dialog, 61001, "1");
            return FALSE;
        }
        if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
            char buffer[255];
            GetDlgItemTextA(dialog, 61001, buffer, sizeof buffer);
            answer = buffer;
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    };
    StandInQueueAnswer("type:2");
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(6101), nullptr, proc, 0), IDOK);
    // The focus went to the edit (the first control that takes it), whose text was selected:
    // the typed digit replaced it.
    EXPECT_EQ(answer, "2");
    EXPECT_EQ(DialogBoxParamA(nullptr, "NoSuchDialog", nullptr, proc, 0), -1);
}

TEST_F(DialogsTest, ResourceDialogsAreLaidOutInDialogUnitsOfTheirFont) {
    static RECT editRect, okRect;
    static LONG units;
    auto proc = [](HWND dialog, UINT message, WPARAM, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) {
            GetWindowRect(GetDlgItem(dialog, 61001), &editRect);
            GetWindowRect(GetDlgItem(dialog, IDOK), &okRect);
            RECT r{0, 0, 4, 8};
            MapDialogRect(dialog, &r);
            units = MAKELONG(unsigned(r.right), unsigned(r.bottom));
            EXPECT_EQ(GetWindowLongA(GetDlgItem(dialog, IDOK), GWL_STYLE) & BS_TYPEMASK, LONG(BS_DEFPUSHBUTTON));
            EXPECT_NE(GetWindowLongA(GetDlgItem(dialog, 61001), GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
            EndDialog(dialog, 5);
        }
        return FALSE;
    };
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(6101), nullptr, proc, 0), 5);
    int ux = LOWORD(DWORD(units)), uy = HIWORD(DWORD(units));
    EXPECT_GT(ux, 3);
    EXPECT_GT(uy, 8);
    EXPECT_EQ(editRect.right - editRect.left, 162 * ux / 4);
    EXPECT_EQ(okRect.bottom - okRect.top, 14 * uy / 8);
    EXPECT_EQ(okRect.left - editRect.left, 205 * ux / 4 - 87 * ux / 4);
}

TEST_F(DialogsTest, ModelessDialogsAndIsDialogMessage) {
    HWND owner = MakeWindow("Owner");
    static int cancels;
    cancels = 0;
    auto proc = [](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
            cancels++;
            DestroyWindow(dialog);
            return TRUE;
        }
        return message == WM_INITDIALOG;
    };
    HWND dialog = CreateDialogParamA(nullptr, "PrCancel", owner, proc, 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(IsWindowVisible(dialog)); // its template says WS_VISIBLE
    EXPECT_EQ(Text(dialog), "Printing");
    EXPECT_EQ(Text(GetDlgItem(dialog, IDCANCEL)), "Cancel");
    EXPECT_TRUE(IsWindowEnabled(owner)); // modeless: the owner stays enabled
    ClickOn(GetDlgItem(dialog, IDCANCEL));
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (IsWindow(dialog) && IsDialogMessageA(dialog, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(IsWindow(dialog));
    // Messages of other windows are not the dialog's.
    HWND again = CreateDialogParamA(nullptr, "PrCancel", owner, proc, 0);
    msg = MSG{owner, WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
    EXPECT_FALSE(IsDialogMessageA(again, &msg));
    SendMessageA(again, WM_CLOSE, 0, 0); // the close box: Cancel
    EXPECT_EQ(cancels, 2);
}

TEST_F(DialogsTest, TabArrowsAndMnemonicsMoveTheFocus) {
    Template t(kDialogStyle, 0, 0, 160, 100, u"Keys", u"MS Shell Dlg");
    t.Item(SS_LEFT, 5, 5, 40, 10, 10, kStatic, u"&Name:")
        .Item(ES_AUTOHSCROLL | WS_TABSTOP, 50, 5, 100, 12, 11, kEdit, u"")
        .Item(BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 5, 25, 60, 10, 20, kButton, u"One")
        .Item(BS_AUTORADIOBUTTON, 5, 37, 60, 10, 21, kButton, u"Two")
        .Item(BS_AUTORADIOBUTTON, 5, 49, 60, 10, 22, kButton, u"Three")
        .Item(BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 100, 80, 50, 14, IDOK, kButton, u"OK");
    static std::vector<int> focusTrail;
    static std::vector<UINT> checks;
    focusTrail.clear();
    checks.clear();
    auto proc = [](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) return TRUE;
        if (message == WM_COMMAND) {
            focusTrail.push_back(GetDlgCtrlID(GetFocus()));
            if (LOWORD(wParam) == IDOK) {
                checks = {IsDlgButtonChecked(dialog, 20), IsDlgButtonChecked(dialog, 21),
                          IsDlgButtonChecked(dialog, 22)};
                EndDialog(dialog, IDOK);
            }
        }
        return FALSE;
    };
    InjectKey(VK_TAB);         // edit -> first radio
    InjectKey(VK_DOWN);        // -> Two, checked
    InjectKey(VK_DOWN);        // -> Three, checked
    InjectKey(VK_UP);          // -> Two, checked
    InjectChord(VK_MENU, 'N'); // the label's mnemonic: the edit after it
    InjectText("z");
    InjectKey(VK_RETURN);
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, t.Get(), nullptr, proc, 0), IDOK);
    EXPECT_EQ(checks, (std::vector<UINT>{BST_UNCHECKED, BST_CHECKED, BST_UNCHECKED}));
    EXPECT_EQ(focusTrail.back(), 11);
}

TEST_F(DialogsTest, DialogItemCalls) {
    Template t = EntryDialog();
    auto proc = [](HWND dialog, UINT message, WPARAM, LPARAM) -> INT_PTR {
        if (message != WM_INITDIALOG) return FALSE;
        EXPECT_TRUE(SetDlgItemTextA(dialog, 100, "value"));
        char buffer[4];
        EXPECT_EQ(GetDlgItemTextA(dialog, 100, buffer, sizeof buffer), 3u);
        EXPECT_STREQ(buffer, "val");
        EXPECT_EQ(GetDlgItemTextA(dialog, 555, buffer, sizeof buffer), 0u);
        EXPECT_FALSE(SetDlgItemTextA(dialog, 555, "x"));
        EXPECT_TRUE(CheckDlgButton(dialog, 101, BST_CHECKED));
        EXPECT_EQ(IsDlgButtonChecked(dialog, 101), UINT(BST_CHECKED));
        EXPECT_EQ(SendDlgItemMessageA(dialog, 100, WM_GETTEXTLENGTH, 0, 0), 5);
        EXPECT_EQ(SendMessageA(dialog, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
        SendMessageA(dialog, DM_SETDEFID, IDCANCEL, 0);
        EXPECT_EQ(SendMessageA(dialog, DM_GETDEFID, 0, 0), MAKELRESULT(IDCANCEL, DC_HASDEFID));
        EXPECT_EQ(GetWindowLongA(GetDlgItem(dialog, IDOK), GWL_STYLE) & BS_TYPEMASK, LONG(BS_PUSHBUTTON));
        EXPECT_EQ(GetNextDlgTabItem(dialog, GetDlgItem(dialog, 100), FALSE), GetDlgItem(dialog, 101));
        EXPECT_EQ(GetNextDlgTabItem(dialog, GetDlgItem(dialog, 100), TRUE), GetDlgItem(dialog, IDCANCEL));
        EndDialog(dialog, 9); // ended before it is shown
        return TRUE;
    };
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, t.Get(), nullptr, proc, 0), 9);
}

TEST_F(DialogsTest, AMessageBoxInsideADialogTakesTheNextAnswer) {
    Template t = EntryDialog();
    auto proc = [](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
            int r = MessageBoxA(dialog, "Sure?", "Question", MB_YESNO);
            if (r == IDYES) EndDialog(dialog, 42);
            return TRUE;
        }
        if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return message == WM_INITDIALOG;
    };
    StandInQueueAnswer("1"); // the dialog: OK
    StandInQueueAnswer("7"); // the message box: No
    StandInQueueAnswer("1"); // the dialog again: OK
    StandInQueueAnswer("6"); // the message box: Yes
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, t.Get(), nullptr, proc, 0), 42);
    ASSERT_EQ(StandInShownMessages().size(), 2u);
    EXPECT_EQ(StandInShownMessages()[0].answer, IDNO);
    EXPECT_EQ(StandInShownMessages()[1].answer, IDYES);
}

// A top-level dialog comes up on the screen: one placed past the screen's right or bottom edge
// moves back onto it, and one larger than the screen shows its top-left part and its caption.
TEST_F(DialogsTest, ATopLevelDialogIsPlacedOnTheScreen) {
    StandInSetScreen(800, 600, 96);
    static const struct {
        short x, y, cx, cy;       // dialog units
        bool fitsRight, fitsDown; // whole on the screen across, down
    } kCases[] = {
        {10, 10, 160, 80, true, true},    // where its template puts it
        {350, 250, 160, 80, true, true},  // past the bottom-right corner
        {-30, -20, 160, 80, true, true},  // above and left of the screen
        {-20, 0, 450, 320, false, false}, // larger than the screen
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.cx << "x" << c.cy);
        Template t(kDialogStyle | DS_ABSALIGN, c.x, c.y, c.cx, c.cy, u"Placed", u"MS Shell Dlg");
        HWND dialog = CreateDialogIndirectParamA(nullptr, t.Get(), nullptr, EntryProc, 0);
        ASSERT_NE(dialog, nullptr);
        RECT r{};
        GetWindowRect(dialog, &r);
        EXPECT_GE(r.left, 0);
        EXPECT_GE(r.top, 0);
        if (c.fitsRight) {
            EXPECT_LE(r.right, 800);
        } else {
            EXPECT_EQ(r.left, 0);
        }
        if (c.fitsDown) {
            EXPECT_LE(r.bottom, 600);
        } else {
            EXPECT_EQ(r.top, 0);
        }
        if (c.x == 10) {
            EXPECT_GT(r.left, 0); // left where it was
            EXPECT_GT(r.top, 0);
        }
        DestroyWindow(dialog);
    }
}
