// The window procedures: what the controls keep away from the platform, the focus a click in a
// data field records, closing windows (label mode left, a changed layout offered for saving,
// the code exported in single-code mode), scroll requests, program activation, owner-drawn
// buttons, and the common dialogs' pass-through.
#include "frame/windowprocs.h"
#include "platform/answers/answers.h"

#include "frame/menucommands.h"
#include "frame/preferences.h"
#include "layout/items.h"
#include "layout/printsetup.h"
#include "symbology/codetypes.h"
#include "symbology/settings.h"
#include "tests/frame/frametest.h"
#include "toolbox/controls.h"
#include "toolbox/numbered.h"
#include "toolbox/textedit.h"
#include "toolbox/windows.h"

namespace {

class WindowProcsTest : public FrameTest {
  protected:
    void SetUp() override {
        FrameTest::SetUp();
        StartPalette();
    }

    // A window of the program's class standing for the layout window.
    WindowPtr MakeLayoutWindow() {
        Rect bounds{200, 100, 500, 400};
        Str255 title = {6, 'L', 'a', 'y', 'o', 'u', 't'};
        gLayoutWindow = NewWindow(nullptr, &bounds, title, 1, 16, nullptr, 0, 0);
        TakeEvents();
        return gLayoutWindow;
    }
};

TEST_F(WindowProcsTest, ControlsNeverTypeKeysThemselves) {
    WindowPtr field = gCodeFields[16];
    SendMessageA(field, WM_CHAR, 'x', 0);
    SendMessageA(field, WM_KEYDOWN, VK_RETURN, 0);
    SendMessageA(field, WM_CHAR, 13, 0);
    EXPECT_EQ(FieldText(field), "");
    // While a common dialog runs every message gets the platform's handling.
    gInCommonDialog = 1;
    SendMessageA(field, WM_CHAR, 'x', 0);
    gInCommonDialog = 0;
    EXPECT_EQ(FieldText(field), "x");
}

TEST_F(WindowProcsTest, ClickInADataFieldRecordsItsFocus) {
    gFocusField = -1;
    gCurrentWindow = nullptr;
    InjectClientClick(gAddOnField, 5, 5);
    Settle();
    EXPECT_EQ(gFocusField, 1);
    EXPECT_EQ(gCurrentWindow, gMainWindow);
    EXPECT_EQ(GetFocus(), gAddOnField);
    EXPECT_FALSE(Traced("RunCouponDialog"));

    // The data field with the GS1 DataBar coupon current: the caret, the focus, then the dialog.
    gCodeFamily = kFamilyDataBar;
    gCodeVariant = 7;
    StandInQueueDialogAnswer(201); // the coupon form's Cancel
    InjectClientClick(gCodeFields[16], 5, 5);
    Settle();
    EXPECT_EQ(gFocusField, 0);
    EXPECT_EQ(GetFocus(), gCodeFields[16]);
    EXPECT_TRUE(Traced("RunCouponDialog"));
}

TEST_F(WindowProcsTest, ClosingTheMainOrFrameWindowQuits) {
    SendMessageA(gMainWindow, WM_CLOSE, 0, 0);
    EXPECT_EQ(gLoopResult, -1);
    gLoopResult = 0;
    SendMessageA(gFrameWindow, WM_CLOSE, 0, 0);
    EXPECT_EQ(gLoopResult, -1);
    EXPECT_TRUE(IsWindow(gFrameWindow)) << "the windows go when the run ends";
}

TEST_F(WindowProcsTest, ClosingAWindowInLabelModeLeavesItAndFreesTheItems) {
    MakeLayoutWindow();
    gSheet.labelWidth = 1440;
    gSheet.labelHeight = 720;
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(NewLayoutItem(), 0);
    gSelectedKinds = 4;
    gCurrentTool = 2;
    gChangedSinceSave = 1;
    // The question comes up: Return answers "Don't Save".
    InjectKey(VK_RETURN);
    SendMessageA(gToolBoxWindow ? gToolBoxWindow : gLayoutWindow, WM_CLOSE, 0, 0);
    EXPECT_TRUE(Traced("AskTwoButtons"));
    EXPECT_FALSE(Traced("SaveLayoutFile 0"));
    EXPECT_EQ(gLayoutWindow, nullptr);
    EXPECT_EQ(gSheet.labelWidth, 0);
    EXPECT_EQ(gSheet.labelHeight, 0);
    EXPECT_EQ(gSheet.lastItemIndex, -1);
    EXPECT_EQ(gSelectedKinds, 1);
    EXPECT_EQ(gCurrentTool, 1);
    EXPECT_EQ(gItems[0], nullptr) << "the items are freed";
    EXPECT_EQ(gItems[2], nullptr);
    EXPECT_EQ(gLastMessage, int16_t(WM_CLOSE)) << "the question's messages are not taken for new events";
}

// A changed layout whose "Save Any Changes" ends in a cancelled Save As: closing the frame or the
// palette does not quit, and closing the layout window keeps it and its items.
TEST_F(WindowProcsTest, ClosingWithASaveThatIsNotMadeKeepsTheLayout) {
    for (int which = 0; which < 3; ++which) {
        SCOPED_TRACE(which);
        ResetTrace();
        WindowPtr layout = MakeLayoutWindow();
        gSheet.labelWidth = 1440;
        gSheet.labelHeight = 720;
        ASSERT_EQ(NewLayoutItem(), 0);
        gChangedSinceSave = 1;
        StandInQueueAnswer("1"); // "Save Any Changes"
        StandInQueueAnswer("cancel");
        const HWND closed = which == 0 ? gFrameWindow : which == 1 ? gMainWindow : layout;
        SendMessageA(closed, WM_CLOSE, 0, 0);
        EXPECT_TRUE(Traced("SaveLayoutFile 0"));
        EXPECT_EQ(gLoopResult, 0) << "the program goes on";
        EXPECT_EQ(gLayoutWindow, layout);
        EXPECT_TRUE(IsWindow(layout));
        EXPECT_EQ(gSheet.labelWidth, 1440);
        EXPECT_EQ(gSheet.lastItemIndex, 0);
        EXPECT_NE(gItems[0], nullptr) << "the item is kept";
        EXPECT_EQ(gChangedSinceSave, 1);
        DisposeAllItems();
        gSheet.lastItemIndex = -1;
        CloseLayoutWindow();
    }
}

// The window manager's close box on Print Setup and on Preferences closes that window as its
// own Cancel or OK does: the label layout, changed or not, stays as it is, and nothing is asked.
TEST_F(WindowProcsTest, ClosingPrintSetupOrPreferencesKeepsTheLayout) {
    WindowPtr layout = MakeLayoutWindow();
    gSheet.labelWidth = 1440;
    gSheet.labelHeight = 720;
    ASSERT_EQ(NewLayoutItem(), 0);
    gChangedSinceSave = 1;
    auto layoutKept = [&] {
        EXPECT_FALSE(Traced("AskTwoButtons"));
        EXPECT_EQ(gLayoutWindow, layout);
        EXPECT_TRUE(IsWindow(layout));
        EXPECT_EQ(gSheet.labelWidth, 1440);
        EXPECT_EQ(gSheet.lastItemIndex, 0);
        EXPECT_NE(gItems[0], nullptr);
        EXPECT_EQ(gChangedSinceSave, 1);
        EXPECT_EQ(gLoopResult, 0);
    };

    OpenPrintSetupWindow();
    ASSERT_NE(gPrintSetupWindow, nullptr);
    const HWND printSetup = gPrintSetupWindow;
    SendMessageA(printSetup, WM_CLOSE, 0, 0);
    EXPECT_EQ(gPrintSetupWindow, nullptr);
    EXPECT_FALSE(IsWindow(printSetup));
    EXPECT_FALSE(Traced("PrintLabels"));
    layoutKept();

    // Preferences runs its own loop: the close comes while it waits.
    SetTimer(gMainWindow, 77, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
        if (HWND preferences = gNumberedWindows[kPreferencesWindowNumber]) PostMessageA(preferences, WM_CLOSE, 0, 0);
    });
    RunPreferencesWindow();
    KillTimer(gMainWindow, 77);
    EXPECT_EQ(gNumberedWindows[kPreferencesWindowNumber], nullptr);
    layoutKept();
    DisposeAllItems();
    gSheet.lastItemIndex = -1;
    CloseLayoutWindow();
}

TEST_F(WindowProcsTest, ClosingTheLayoutWindowInSingleCodeModeExportsOnTheCodePage) {
    for (int page : {0, 1, 2, 5}) {
        SCOPED_TRACE(page);
        ResetTrace();
        gPalettePage = page;
        WindowPtr layout = MakeLayoutWindow();
        SendMessageA(layout, WM_CLOSE, 0, 0);
        EXPECT_EQ(Traced("SaveOutput"), page != 1 && page != 2);
        EXPECT_FALSE(IsWindow(layout));
        EXPECT_EQ(gLayoutWindow, nullptr);
        EXPECT_FALSE(Traced("AskTwoButtons"));
    }
}

TEST_F(WindowProcsTest, ScrollRequestsMoveTheScrollBar) {
    Rect bounds{111, 50, 127, 121};
    Str255 none = {0};
    ControlHandle bar = NewControl(gMainWindow, &bounds, none, 1, 0, 0, 400, 16, 0);
    ASSERT_NE(bar, nullptr);
    struct Case {
        WORD request;
        int from, to;
    } cases[] = {
        {SB_PAGEDOWN, 100, 115}, {SB_PAGEUP, 100, 85},  {SB_LINEDOWN, 100, 101},  {SB_LINEUP, 100, 99},
        {SB_TOP, 100, 0},        {SB_BOTTOM, 100, 400}, {SB_ENDSCROLL, 100, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.request);
        SetScrollPos(bar, SB_CTL, c.from, TRUE);
        SendMessageA(gMainWindow, WM_VSCROLL, MAKEWPARAM(c.request, 0), LPARAM(bar));
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), c.to);
    }
    SetScrollPos(bar, SB_CTL, 10, TRUE);
    SendMessageA(gMainWindow, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 250), LPARAM(bar));
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 250);
}

TEST_F(WindowProcsTest, PaintingWaitsForTheUpdateEvent) {
    InvalidateRect(gMainWindow, nullptr, FALSE);
    SendMessageA(gMainWindow, WM_PAINT, 0, 0);
    EXPECT_TRUE(GetUpdateRect(gMainWindow, nullptr, FALSE)) << "not validated by the procedure";
    Settle();
    EXPECT_FALSE(GetUpdateRect(gMainWindow, nullptr, FALSE)) << "the update event drew it";
    // The frame window paints itself.
    InvalidateRect(gFrameWindow, nullptr, FALSE);
    SendMessageA(gFrameWindow, WM_PAINT, 0, 0);
    EXPECT_FALSE(GetUpdateRect(gFrameWindow, nullptr, FALSE));
}

TEST_F(WindowProcsTest, LeavingTheProgramHidesMarkedWindowsAndComingBackShowsThem) {
    SetWindowLongPtrA(gMainWindow, GWLP_USERDATA, 2);
    SetActiveWindow(gFrameWindow); // the window the person comes back to
    Settle();
    InjectSwitchAway();
    Settle();
    EXPECT_FALSE(IsWindowVisible(gMainWindow));
    InjectSwitchBack();
    Settle();
    EXPECT_TRUE(IsWindowVisible(gMainWindow));
    EXPECT_FALSE(IsWindowVisible(gDialogOwnerWindow)) << "the dialog owner stays hidden";
}

TEST_F(WindowProcsTest, OwnerDrawnButtonsGetTheGradientFace) {
    Settle();
    // The OK button of the palette: its middle shows the face's middle colour (252, 224, 76).
    HWND ok = nullptr;
    for (HWND child = GetWindow(gMainWindow, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char className[32] = {};
        GetClassNameA(child, className, sizeof className);
        if (std::string(className) == "Button") ok = child;
    }
    ASSERT_NE(ok, nullptr);
    RECT r{};
    GetClientRect(ok, &r);
    const COLORREF middle = StandInWindowPixel(ok, r.right / 2, 2);
    EXPECT_NEAR(GetRValue(middle), 252, 3);
    EXPECT_NEAR(GetGValue(middle), 224, 3);
    EXPECT_NEAR(GetBValue(middle), 76, 3);
}

// Only the program's own end posts the quit message: a window that goes while the program runs
// (the layout window, a question) posts none, or the next dialog's loop would take it and close.
TEST_F(WindowProcsTest, OnlyTheMainAndFrameWindowsPostTheQuitMessage) {
    MakeLayoutWindow();
    DisposeWindow(gLayoutWindow);
    gLayoutWindow = nullptr;
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
    DisposeWindow(gMainWindow);
    gMainWindow = nullptr;
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

} // namespace
