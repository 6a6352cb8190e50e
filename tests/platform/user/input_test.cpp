// Injected input becomes the platform's messages: typed text in an edit with its notifications, a
// click on a button notifying after the release, a subclassed edit seeing keys first, clicks on
// captions and inactive windows, double clicks, capture, Alt keys, keys without a focus, switching
// programs.
#include "tests/platform/user/user_fixture.h"

namespace {

// Injects keys, mouse events and menu choices, then checks which messages reached which window, in
// what order and with what parameters. The usual path is to make windows, pump so that their
// start-up messages are done, clear Log(), inject, pump again and read the log through Messages,
// Commands or a loop. A list given to Messages filters the log, so a listed message that is
// missing from the expected result is thereby shown not to have arrived. Windows often have fixed
// positions because mouse events are aimed by screen point.
class InputTest : public UserTest {};

// Lives outside the fixture and so outlasts a test; the test that uses it clears it first.
std::vector<UINT> gSubclassKeys;
// The edit's own window procedure, saved when KeySpy takes its place. It must be set before KeySpy
// forwards anything.
WNDPROC gEditProc = nullptr;

// Stands in front of the edit's procedure: it records key messages, drops the character x and
// passes everything else on, so the edit keeps working.
LRESULT KeySpy(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Recording comes before the x is dropped, so a swallowed key still counts with its three
    // messages.
    if (message == WM_KEYDOWN || message == WM_CHAR || message == WM_KEYUP) gSubclassKeys.push_back(message);
    if (message == WM_CHAR && wParam == 'x') return 0; // the subclass swallows x: the edit never sees it
    return CallWindowProcA(gEditProc, hwnd, message, wParam, lParam);
}

} // namespace

TEST_F(InputTest, TypingIntoAFocusedEditLeavesTheTextWithChangeNotifications) {
    HWND w = MakeWindow();
    HWND edit = MakeChild(w, "Edit", "", ES_AUTOHSCROLL | WS_BORDER, 10, 10, 120, 24, 5);
    SetFocus(edit);
    StandInPumpMessages();
    Log().clear();
    InjectText("Ab");
    StandInPumpMessages();
    EXPECT_EQ(Text(edit), "Ab");
    // Each character brings its own update and change pair, so two characters make four entries.
    EXPECT_EQ(Commands(w),
              (std::vector<std::pair<int, int>>{{5, EN_UPDATE}, {5, EN_CHANGE}, {5, EN_UPDATE}, {5, EN_CHANGE}}));
    // The capital came from Shift held with the A key.
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
    DWORD start = 0, end = 0;
    SendMessageA(edit, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    EXPECT_EQ(start, 2u);
    EXPECT_EQ(end, 2u);
}

TEST_F(InputTest, AClickOnAButtonNotifiesItsParentAfterTheRelease) {
    HWND w = MakeWindow();
    HWND button = MakeChild(w, "Button", "Press", BS_PUSHBUTTON, 20, 20, 80, 24, 7);
    StandInPumpMessages();
    Log().clear();
    POINT p = Centre(button);
    // The press alone captures the mouse and shows the button pushed, but sends no command yet.
    InjectMouseDown(p.x, p.y);
    StandInPumpMessages();
    EXPECT_TRUE(Commands(w).empty());
    EXPECT_EQ(GetCapture(), button);
    EXPECT_EQ(SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
    // Released at the same point, inside the button, which completes the click and gives up the
    // capture.
    InjectMouseUp(p.x, p.y);
    StandInPumpMessages();
    EXPECT_EQ(Commands(w), (std::vector<std::pair<int, int>>{{7, BN_CLICKED}}));
    EXPECT_EQ(GetCapture(), nullptr);
    // Pressed, then released outside: no click.
    Log().clear();
    InjectMouseDown(p.x, p.y);
    // The button is 80 wide, so 200 pixels right of its centre is well outside; the release must
    // still end the press without a click.
    InjectMouseMove(p.x + 200, p.y);
    InjectMouseUp(p.x + 200, p.y);
    StandInPumpMessages();
    EXPECT_TRUE(Commands(w).empty());
    // The parent heard of the press first.
    std::vector<UINT> seq = Messages(w, {WM_PARENTNOTIFY, WM_COMMAND});
    EXPECT_EQ(seq, (std::vector<UINT>{WM_PARENTNOTIFY}));
}

TEST_F(InputTest, ASubclassedEditSeesTheKeysFirst) {
    HWND w = MakeWindow();
    HWND edit = MakeChild(w, "Edit", "", ES_AUTOHSCROLL, 10, 10, 120, 24, 5);
    // Installed before the focus and the typing, so that no key reaches the edit without passing
    // KeySpy.
    gEditProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(edit, GWLP_WNDPROC, LONG_PTR(KeySpy)));
    gSubclassKeys.clear();
    SetFocus(edit);
    InjectText("axb");
    StandInPumpMessages();
    EXPECT_EQ(Text(edit), "ab");
    EXPECT_EQ(gSubclassKeys.size(), 9u); // down, char, up for each of the three keys
    EXPECT_EQ(gSubclassKeys[0], UINT(WM_KEYDOWN));
    EXPECT_EQ(gSubclassKeys[1], UINT(WM_CHAR));
}

TEST_F(InputTest, ClicksGoToTheWindowUnderThePointInClientCoordinates) {
    HWND w = MakeWindow("W", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
    StandInPumpMessages();
    POINT client{30, 40};
    // The injected point is in screen coordinates, and the press must come back as the client
    // point 30, 40.
    ClientToScreen(w, &client);
    Log().clear();
    InjectClick(client.x, client.y);
    StandInPumpMessages();
    std::vector<UINT> seq = Messages(w, {WM_NCHITTEST, WM_SETCURSOR, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEMOVE});
    // One click makes three mouse events, a move, a press and a release, and each is preceded by
    // its own hit test and cursor message.
    EXPECT_EQ(seq, (std::vector<UINT>{WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEMOVE, WM_NCHITTEST, WM_SETCURSOR,
                                      WM_LBUTTONDOWN, WM_NCHITTEST, WM_SETCURSOR, WM_LBUTTONUP}));
    for (const LoggedMessage &m : Log())
        if (m.message == WM_LBUTTONDOWN) {
            EXPECT_EQ(m.lParam, MAKELPARAM(30, 40));
            EXPECT_EQ(m.wParam, MK_LBUTTON);
        }
    // On the caption: the non-client message with the screen point and the hit-test code.
    Log().clear();
    RECT r;
    GetWindowRect(w, &r);
    // The point lies 60 right and 10 down from the window's corner, within the caption.
    InjectMouseDown(r.left + 60, r.top + 10);
    InjectMouseUp(r.left + 60, r.top + 10);
    StandInPumpMessages();
    // Without this flag the checks in the loop would pass unnoticed if no caption message came at
    // all.
    bool sawCaption = false;
    for (const LoggedMessage &m : Log())
        if (m.message == WM_NCLBUTTONDOWN) {
            EXPECT_EQ(m.wParam, WPARAM(HTCAPTION));
            EXPECT_EQ(m.lParam, MAKELPARAM(unsigned(r.left + 60), unsigned(r.top + 10)));
            sawCaption = true;
        }
    EXPECT_TRUE(sawCaption);
    // Nothing under the point: nothing happens.
    Log().clear();
    // The window covers 100 to 400 across and 100 to 300 down, so this point is far outside it.
    InjectClick(1900, 1000);
    StandInPumpMessages();
    EXPECT_TRUE(Log().empty());
}

TEST_F(InputTest, DraggingTheCaptionMovesTheWindow) {
    HWND w = MakeWindow("W", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
    StandInPumpMessages();
    // Grabs the caption 60 right and 10 down from the corner at 100, 100.
    InjectMouseDown(160, 110);
    InjectMouseMove(190, 140);
    // The release point decides the final place: from 160, 110 to 200, 150 is 40 each way, so the
    // corner ends at 140, 140. The last move alone would have given 130.
    InjectMouseUp(200, 150);
    StandInPumpMessages();
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 140);
    EXPECT_EQ(r.top, 140);
    EXPECT_EQ(r.right - r.left, 300);
    EXPECT_EQ(Messages(w, {WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}), (std::vector<UINT>{WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}));
}

TEST_F(InputTest, AClickOnAnInactiveWindowActivatesItFirst) {
    HWND a = MakeWindow("A", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200);
    HWND b = MakeWindow("B", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 0, 200, 200);
    StandInPumpMessages();
    // The window made last is the active one, so a is inactive when it is clicked.
    EXPECT_EQ(GetActiveWindow(), b);
    Log().clear();
    POINT p{50, 50};
    ClientToScreen(a, &p);
    InjectClick(p.x, p.y);
    StandInPumpMessages();
    EXPECT_EQ(GetActiveWindow(), a);
    // The window is asked with WM_MOUSEACTIVATE first, then activated and focused, and the press
    // arrives last.
    std::vector<UINT> seqA = Messages(a, {WM_MOUSEACTIVATE, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_LBUTTONDOWN});
    EXPECT_EQ(seqA, (std::vector<UINT>{WM_MOUSEACTIVATE, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_LBUTTONDOWN}));
    std::vector<UINT> seqB = Messages(b, {WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS});
    EXPECT_EQ(seqB, (std::vector<UINT>{WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS}));
    for (const LoggedMessage &m : Log())
        if (m.hwnd == a && m.message == WM_ACTIVATE) {
            // The low word tells activation by a click apart from activation by other means.
            EXPECT_EQ(LOWORD(m.wParam), WA_CLICKACTIVE);
        }
    // A window that eats the activating click gets no button message.
    On(b, WM_MOUSEACTIVATE, [](HWND, UINT, WPARAM, LPARAM, LRESULT *r) {
        *r = MA_ACTIVATEANDEAT;
        return true;
    });
    Log().clear();
    p = POINT{50, 50};
    ClientToScreen(b, &p);
    InjectClick(p.x, p.y);
    StandInPumpMessages();
    EXPECT_EQ(GetActiveWindow(), b);
    EXPECT_EQ(Messages(b, {WM_LBUTTONDOWN, WM_LBUTTONUP}), (std::vector<UINT>{WM_LBUTTONUP}));
}

TEST_F(InputTest, DoubleClicksNeedTheClassStyleAndTheTime) {
    HWND w = MakeWindow("W", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    StandInPumpMessages();
    Log().clear();
    InjectDoubleClick(50, 50);
    StandInPumpMessages();
    // The second press arrives as WM_LBUTTONDBLCLK in place of WM_LBUTTONDOWN, not in addition to
    // it.
    EXPECT_EQ(Messages(w, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK}),
              (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
    Log().clear();
    // Follows the double click with no time passing, yet must count as a plain press: a finished
    // double click does not pair with a third press.
    InjectClick(50, 50);
    // One unit beyond the double-click time, so the next click at the same point starts afresh.
    StandInAdvanceClock(GetDoubleClickTime() + 1);
    InjectClick(50, 50);
    StandInPumpMessages();
    EXPECT_EQ(Messages(w, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDOWN}));
    // A class without CS_DBLCLKS gets two presses.
    WNDCLASSA wc{};
    // wc starts zeroed, so its style lacks CS_DBLCLKS. ProbeProc is used so that the messages of
    // this class reach the log too.
    wc.lpfnWndProc = ProbeProc;
    wc.lpszClassName = "NoDouble";
    RegisterClassA(&wc);
    HWND n =
        CreateWindowExA(0, "NoDouble", "", WS_POPUP | WS_VISIBLE, 300, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    StandInPumpMessages();
    Log().clear();
    InjectDoubleClick(350, 50);
    StandInPumpMessages();
    EXPECT_EQ(Messages(n, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDOWN}));
}

TEST_F(InputTest, TheCaptureGetsTheMouseEverywhere) {
    HWND a = MakeWindow("A", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND b = MakeWindow("B", WS_POPUP | WS_VISIBLE, 200, 0, 100, 100);
    StandInPumpMessages();
    EXPECT_EQ(SetCapture(a), nullptr);
    Log().clear();
    // This point lies inside b, which spans 200 to 300, but a holds the capture and must get the
    // move.
    InjectMouseMove(250, 50);
    StandInPumpMessages();
    // No filter here: b must not receive even a hit test or cursor message.
    EXPECT_EQ(Messages(b), std::vector<UINT>{});
    ASSERT_EQ(Messages(a, {WM_MOUSEMOVE}).size(), 1u);
    for (const LoggedMessage &m : Log())
        if (m.message == WM_MOUSEMOVE) {
            EXPECT_EQ(m.lParam, MAKELPARAM(250, 50)); // a's client coordinates, outside it
        }
    Log().clear();
    // SetCapture returns the previous holder, which is told of its loss with WM_CAPTURECHANGED.
    EXPECT_EQ(SetCapture(b), a);
    EXPECT_EQ(Messages(a, {WM_CAPTURECHANGED}), (std::vector<UINT>{WM_CAPTURECHANGED}));
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(InputTest, KeysGoToTheFocusAndWithAltAsSystemKeys) {
    HWND w = MakeWindow();
    HWND child = MakeChild(w, "Probe", "", 0, 0, 0, 50, 50, 1);
    SetFocus(child);
    StandInPumpMessages();
    Log().clear();
    // Alt and Z each give a system key press and release, and Z adds WM_SYSCHAR between them. No
    // ordinary key message may appear.
    InjectChord(VK_MENU, 'Z');
    StandInPumpMessages();
    EXPECT_EQ(Messages(child, {WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSCHAR, WM_CHAR}),
              (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSCHAR, WM_SYSKEYUP, WM_SYSKEYUP}));
    for (const LoggedMessage &m : Log())
        if (m.message == WM_SYSKEYDOWN && m.wParam == 'Z') {
            EXPECT_NE(m.lParam & (1 << 29), 0); // the context code: Alt held
        }
    // No window has the focus: keys go to the active window as system keys.
    SetFocus(nullptr);
    Log().clear();
    // Alt is not held this time; the missing focus alone turns the key into system messages, sent
    // to w rather than to the child that had the focus.
    InjectKey('5');
    StandInPumpMessages();
    EXPECT_EQ(Messages(w, {WM_KEYDOWN, WM_SYSKEYDOWN, WM_SYSCHAR, WM_CHAR, WM_SYSKEYUP}),
              (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSCHAR, WM_SYSKEYUP}));
    EXPECT_TRUE(Messages(child).empty());
}

TEST_F(InputTest, KeyStatesFollowTheMessagesTaken) {
    MakeWindow();
    StandInPumpMessages();
    // Deliberately not pumped at once: the asynchronous state changes on injection, while
    // GetKeyState waits until the message has been taken.
    InjectKeyDown(VK_SHIFT);
    EXPECT_NE(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0); // the key is down now
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);      // no message told of it yet
    StandInPumpMessages();
    EXPECT_NE(GetKeyState(VK_SHIFT) & 0x8000, 0);
    BYTE keys[256];
    GetKeyboardState(keys);
    // In the array the high bit of a byte marks a key held down, 0x80 here against 0x8000 in
    // GetKeyState's wider result.
    EXPECT_NE(keys[VK_SHIFT] & 0x80, 0);
    InjectKeyUp(VK_SHIFT);
    StandInPumpMessages();
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
    InjectMouseMove(12, 34);
    // The cursor position is read without pumping, so it must follow the injection at once.
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 12);
    EXPECT_EQ(p.y, 34);
}

TEST_F(InputTest, AltF4ClosesTheWindow) {
    HWND w = MakeWindow();
    StandInPumpMessages();
    // The key arrives as a system key, and default handling turns Alt+F4 into a close request,
    // which destroys the window.
    InjectChord(VK_MENU, VK_F4);
    StandInPumpMessages();
    EXPECT_FALSE(IsWindow(w));
}

TEST_F(InputTest, SwitchingToAnotherProgramAndBack) {
    HWND a = MakeWindow("A");
    // Made without WS_VISIBLE, so it cannot be activated in place of a, yet it must still receive
    // WM_ACTIVATEAPP.
    HWND hidden = MakeWindow("Hidden", WS_OVERLAPPEDWINDOW);
    StandInPumpMessages();
    Log().clear();
    InjectSwitchAway();
    StandInPumpMessages();
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
    // Every window of the program hears of it, hidden ones too.
    EXPECT_EQ(Messages(hidden, {WM_ACTIVATEAPP}), (std::vector<UINT>{WM_ACTIVATEAPP}));
    Log().clear();
    InjectSwitchBack();
    StandInPumpMessages();
    EXPECT_EQ(GetActiveWindow(), a);
    // The program as a whole is told first, then the window's frame, then the window itself.
    EXPECT_EQ(Messages(a, {WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE}),
              (std::vector<UINT>{WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE}));
    for (const LoggedMessage &m : Log())
        if (m.message == WM_ACTIVATEAPP) {
            // Runs over the whole log, so the value is checked for every window that was told, the
            // hidden one included.
            EXPECT_EQ(m.wParam, WPARAM(TRUE));
        }
}

TEST_F(InputTest, AClickOnADisabledOwnerBeepsAndBringsThePopupForward) {
    HWND owner = MakeWindow("Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 300);
    // Placed from 500 across, clear of the owner, so the click at 100, 100 can land on the owner
    // alone.
    HWND popup = MakeWindow("Popup", WS_POPUP | WS_VISIBLE | WS_CAPTION, 500, 0, 100, 100, owner);
    EnableWindow(owner, FALSE);
    StandInPumpMessages();
    SetActiveWindow(owner); // pretend something else got activated
    StandInClearBeeps();
    Log().clear();
    InjectClick(100, 100);
    StandInPumpMessages();
    // Exactly one beep, of type 0; the list was cleared after the set-up, so it belongs to this
    // click.
    EXPECT_EQ(StandInBeeps(), (std::vector<UINT>{0}));
    EXPECT_EQ(Messages(owner, {WM_LBUTTONDOWN}), std::vector<UINT>{});
    EXPECT_EQ(GetActiveWindow(), popup);
}

TEST_F(InputTest, MenuChoicesArriveAsCommands) {
    HWND w = MakeWindow();
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, 12902, "&Open\tCtrl+O");
    AppendMenuA(file, MF_STRING | MF_GRAYED, 12903, "&Save");
    // For a MF_POPUP item the id argument carries the handle of the submenu.
    AppendMenuA(bar, MF_POPUP, UINT_PTR(file), "&File");
    // Once attached, the menu and its submenu are destroyed with the window, so the test does not
    // destroy them.
    SetMenu(w, bar);
    StandInPumpMessages();
    Log().clear();
    InjectMenuChoice(w, 12902);
    InjectMenuChoice(w, 12903); // grayed: nothing
    InjectMenuChoice(w, 99);    // no such item: nothing
    StandInPumpMessages();
    // Three choices were injected but the sequence appears once, so the grayed and unknown items
    // do not even start the menu loop. The command comes after the loop has ended.
    EXPECT_EQ(Messages(w, {WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP, WM_EXITMENULOOP, WM_COMMAND}),
              (std::vector<UINT>{WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP, WM_EXITMENULOOP, WM_COMMAND}));
    // The code 0 marks a command from a menu; lParam is 0 as well, since no control sent it.
    EXPECT_EQ(Commands(w), (std::vector<std::pair<int, int>>{{12902, 0}}));
    for (const LoggedMessage &m : Log())
        if (m.message == WM_COMMAND) {
            EXPECT_EQ(m.lParam, 0);
        }
    // A disabled window takes no menu choice.
    EnableWindow(w, FALSE);
    Log().clear();
    // The same item worked above, so the empty result comes from the window being disabled.
    InjectMenuChoice(w, 12902);
    StandInPumpMessages();
    EXPECT_TRUE(Commands(w).empty());
}
