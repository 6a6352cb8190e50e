// The event loop: routing of mouse-downs, keys, updates and activation; the change flag; the
// scanner capture after "]"; the run ending through gLoopResult.
#include "frame/eventloop.h"

#include <cstdio>
#include <cstring>

#include "frame/codetypemenus.h"
#include "layout/items.h"
#include "output/globals/globals.h"
#include "output/saveoutput.h"
#include "platform/gdi/gdi.h"
#include "symbology/codetypes.h"
#include "symbology/settings.h"
#include "tests/frame/frametest.h"
#include "toolbox/textedit.h"
#include "toolbox/windows.h"

namespace {

class EventLoopTest : public FrameTest {
  protected:
    void SetUp() override {
        FrameTest::SetUp();
        StartPalette();
        ResetTrace();
    }

    // Runs the real loop over the input queued, then File > Quit.
    static int RunUntilQueuedInputIsDone() {
        InjectMenuChoice(gFrameWindow, 12914);
        return RunEventLoop();
    }
};

TEST_F(EventLoopTest, TheLoopRunsUntilAQuitRequestAndTimersChangeNothing) {
    gChangedSinceSave = 0;
    StandInAdvanceClock(3500); // the one-second timer falls due
    EXPECT_EQ(RunUntilQueuedInputIsDone(), -1);
    EXPECT_EQ(gChangedSinceSave, 0) << "Quit cannot change the layout: the flag stays as it was";
    gChangedSinceSave = 0;
    gLoopResult = 0;
    StandInAdvanceClock(3500);
    PostMessageA(gFrameWindow, WM_CLOSE, 0, 0); // the close box
    EXPECT_EQ(RunEventLoop(), -1);
    EXPECT_EQ(gChangedSinceSave, 0) << "timer turns change nothing";
    gLoopResult = 0;
    InjectText("7");
    EXPECT_EQ(RunUntilQueuedInputIsDone(), -1);
    EXPECT_EQ(gChangedSinceSave, 1) << "every key counts as a change";
    EXPECT_EQ(FieldText(gCodeFields[16]), "7");
}

// A choice from the frame window's menu bar leaves the keys with the palette: digits typed after
// it reach the data field, and Edit > Cut and Clear chosen there act on the field's selection.
TEST_F(EventLoopTest, AMenuChoiceLeavesTheKeysWithThePalette) {
    ASSERT_EQ(gCurrentWindow, gMainWindow);
    InjectText("12");
    InjectMenuChoice(gFrameWindow, 13308); // PC EPS Illustrator
    InjectText("34");
    EXPECT_EQ(RunUntilQueuedInputIsDone(), -1);
    EXPECT_EQ(gOutputFormat, 95);
    EXPECT_EQ(FieldText(gCodeFields[16]), "1234");

    gLoopResult = 0;
    TESetSelect(1, 3, gCodeFields[16]);
    InjectMenuChoice(gFrameWindow, 13006); // Edit > Clear
    EXPECT_EQ(RunUntilQueuedInputIsDone(), -1);
    EXPECT_EQ(FieldText(gCodeFields[16]), "14");
    EXPECT_FALSE(Traced("LayoutKeyCommand D"));
}

// The frame window brought to the front (a click on its menu bar or title does that) takes the
// keys as characters: they still reach the palette's field whole, and Control keys stay commands.
TEST_F(EventLoopTest, KeysTypedWhileTheFrameWindowIsInFrontReachThePaletteWhole) {
    DoPopupMenuCommand(2, 239); // Code 128: letters and stops are data
    Settle();
    InjectText("ab");
    Settle();
    SetActiveWindow(gFrameWindow);
    Settle();
    InjectText("cd.z");
    InjectChord(VK_CONTROL, 'E'); // MetaFile to clipboard
    EXPECT_EQ(RunUntilQueuedInputIsDone(), -1);
    EXPECT_EQ(FieldText(gCodeFields[16]), "abcd.z");
    EXPECT_EQ(gOutputKind, kOutputPicture);
    EXPECT_EQ(gOutputToFile, kToClipboard);
}

TEST_F(EventLoopTest, ControlKeysNeverReachTheWindowsKeyRoutine) {
    gSheet.labelWidth = 1440;
    gSheet.labelHeight = 720;
    ASSERT_EQ(NewLayoutItem(), 0);
    ASSERT_EQ(NewLayoutItem(), 0);
    gItems[0]->selected = gItems[1]->selected = 0;
    // In the palette's data field Ctrl+A selects the field's text, and no item.
    ASSERT_EQ(GetFocus(), gCodeFields[16]);
    TESetText("4006", 4, gCodeFields[16]);
    TESetSelect(4, 4, gCodeFields[16]);
    InjectChord(VK_CONTROL, 'A');
    Settle();
    EXPECT_EQ(gItems[0]->selected, 0);
    int32_t start = -1, end = -1;
    TEGetSelect(&start, &end, gCodeFields[16]);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 4);
    TESetText("", 0, gCodeFields[16]);
    // With the keys on the palette itself, the command selects every item.
    SetFocus(gMainWindow);
    InjectChord(VK_CONTROL, 'A');
    Settle();
    EXPECT_EQ(TracedSteps(), std::vector<std::string>{"LayoutKeyCommand A"});
    EXPECT_EQ(gItems[0]->selected, 1) << "A: select all";
    EXPECT_EQ(gItems[1]->selected, 1);
    EXPECT_EQ(FieldText(gCodeFields[16]), "");
    EXPECT_EQ(gLastKey, 'A');
}

TEST_F(EventLoopTest, ScannerReadingsAreCapturedAfterTheBracket) {
    InjectText("]C0ABC\r");
    Settle();
    EXPECT_EQ(gCodeFamily, kFamilyCode128);
    EXPECT_EQ(gScannerCapture, 0);
    EXPECT_EQ(gScannerBuffer[0], 0);
    EXPECT_EQ(FieldText(gCodeFields[16]), "ABC") << "the reading, not the keys, fills the field";

    // A Tab inside still moves the focus and is not captured; a second "]" starts afresh.
    ResetTrace();
    gFocusField = 0;
    InjectText("]E0\t50]I0123\r");
    Settle();
    EXPECT_EQ(gFocusField, 1);
    EXPECT_EQ(gCodeFamily, kFamilyItf);
    EXPECT_EQ(FieldText(gCodeFields[16]), "123");
}

TEST_F(EventLoopTest, AReadingLongerThanTheBufferIsDroppedWithABeep) {
    gScannerCapture = 1;
    gScannerLength = 0;
    gCurrentWindow = gMainWindow;
    for (int i = 0; i < 127; ++i) {
        gTheEvent = EventRecord{kKeyDown, 'A', 0, Point{0, 0}, 0};
        DispatchTheEvent();
    }
    EXPECT_EQ(gScannerLength, 127) << "127 characters fit";
    StandInClearBeeps();
    for (int key : {int('B'), 13}) {
        gTheEvent = EventRecord{kKeyDown, key, 0, Point{0, 0}, 0};
        DispatchTheEvent();
    }
    EXPECT_EQ(gCodeFamily, kFamilyEan13) << "the dropped reading chose no code type";
    EXPECT_EQ(StandInBeeps().size(), 1u);
    EXPECT_EQ(gScannerBuffer[0], 0);
    EXPECT_EQ(gScannerCapture, 0);
    // The next reading is taken again.
    InjectText("]A0X\r");
    Settle();
    EXPECT_EQ(gCodeFamily, kFamilyCode39);
    EXPECT_EQ(FieldText(gCodeFields[16]), "X");
}

TEST_F(EventLoopTest, MenuCommandsAreHandledWhateverWindowReceivesKeys) {
    Rect bounds{400, 100, 460, 300};
    Str255 title = {5, 'T', 'o', 'o', 'l', 's'};
    gToolBoxWindow = NewWindow(nullptr, &bounds, title, 1, 16, nullptr, 0, 0);
    gCurrentWindow = gToolBoxWindow;
    InjectMenuChoice(gFrameWindow, 12914);
    Settle();
    EXPECT_EQ(gLoopResult, -1);
}

TEST_F(EventLoopTest, ADrawingToolWithNothingMadeAsksForAnItemFirst) {
    gSheet.labelWidth = 1440; // a layout with nothing selected
    gSelectedKinds = 0;
    gCurrentTool = 2;
    InjectMenuChoice(gFrameWindow, 12903);
    Settle();
    ASSERT_FALSE(StandInShownMessages().empty());
    EXPECT_EQ(StandInShownMessages()[0].text, "Please make one on the label with the mouse");
    EXPECT_TRUE(Traced("SaveLayoutFile 0")) << "the command is carried out after it";
    EXPECT_EQ(gChangedSinceSave, 0) << "Save clears the change flag the click set";
}

TEST_F(EventLoopTest, UpdatesWhileFrozenValidateWithoutDrawing) {
    Settle();
    HDC dc = GetDC(gMainWindow);
    RECT all{0, 0, 400, 400};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(gMainWindow, dc);
    gUiFrozen = 1;
    InvalidateRect(gMainWindow, nullptr, FALSE);
    Settle();
    EXPECT_FALSE(GetUpdateRect(gMainWindow, nullptr, FALSE));
    EXPECT_EQ(StandInWindowPixel(gMainWindow, 60, 20), RGB(255, 255, 255)) << "not drawn";
    gUiFrozen = 0;
    InvalidateRect(gMainWindow, nullptr, FALSE);
    Settle();
    const COLORREF grey = StandInWindowPixel(gMainWindow, 60, 20);
    EXPECT_NE(grey, RGB(255, 255, 255)) << "drawn in the theme colour";
}

TEST_F(EventLoopTest, ActivationGivesTheFocusedFieldTheKeys) {
    SetFocus(nullptr);
    gCurrentWindow = nullptr;
    gFocusField = 1;
    PostMessageA(gMainWindow, WM_ACTIVATE, WA_ACTIVE, 0);
    Settle();
    EXPECT_EQ(gCurrentWindow, gMainWindow);
    EXPECT_EQ(GetFocus(), gAddOnField);
}

TEST_F(EventLoopTest, ToolWindowKeysMoveOrDeleteTheSelection) {
    Rect bounds{400, 100, 460, 300};
    Str255 title = {5, 'T', 'o', 'o', 'l', 's'};
    gToolBoxWindow = NewWindow(nullptr, &bounds, title, 1, 16, nullptr, 0, 0);
    gCurrentWindow = gToolBoxWindow;
    OneSelectedItem();
    gTheEvent = EventRecord{kKeyDown, 8, 0, Point{0, 0}, 0};
    DispatchTheEvent();
    EXPECT_EQ(gSheet.lastItemIndex, -1) << "Backspace deleted the selected item";
    OneSelectedItem();
    gOptionKeyDown = 1; // Alt was pressed before: the key is let go
    DispatchTheEvent();
    EXPECT_EQ(gSheet.lastItemIndex, 0) << "kept";
    EXPECT_EQ(gOptionKeyDown, 0);
}

} // namespace
