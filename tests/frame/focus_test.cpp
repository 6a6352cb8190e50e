// Keyboard focus and window keys: the Tab order of every page, Alt with Tab and with the arrows,
// Return making the code, keys with no field focused, the data-length fields, the layout
// window's keys and the Preferences window's number fields.
#include "frame/focus.h"

#include "frame/eventloop.h"
#include "layout/items.h"
#include "symbology/settings.h"
#include "tests/frame/frametest.h"
#include "toolbox/numbered.h"
#include "toolbox/ports.h"
#include "toolbox/textedit.h"
#include "toolbox/windows.h"

namespace {

// Sets the globals that say which window, page, field and kind of item are current, then sends
// keys and checks which field has the focus and what the key did. Keys go either through the queue
// (InjectKey, then Settle, which dispatches until nothing waits) or straight to a handler such as
// HandleMainWindowKey or CycleFieldFocus. The focus is held twice, as an index in a global of the
// page and as the system's keyboard focus, and several tests check both. The fixture makes the
// fields first, since the handlers reach them through global arrays, and clears the trace last, so
// that Traced reports steps of the test alone.
class FocusTest : public FrameTest {
  protected:
    void SetUp() override {
        FrameTest::SetUp();
        StartPalette();
        // The fields of the other pages, made as the palette makes them.
        SetPort(gMainWindow);
        // Rect takes left, top, right, bottom, so entry 7 is 81 wide and runs from 10 + 140 = 150
        // to 164. The list covers the indices that the serial page's Tab order visits, and 3, the
        // data-length field.
        for (int entry : {0, 1, 2, 3, 6, 7, 8})
            gSerialPageFields[entry] =
                MakeField(kFieldMultiLineCentred, Rect{45, 10 + 20 * entry, 126, 24 + 20 * entry});
        for (int entry = 1; entry <= 8; ++entry) // tall enough for a line break
            gImportPageFields[entry] = MakeField(kFieldCentredToo, Rect{100, 5 + 40 * entry, 126, 40 + 40 * entry});
        // Index 16, the data field, is not in the list because StartPalette has already made it.
        for (int entry : {0, 2, 9, 10, 11, 12, 13, 14, 15})
            gCodeFields[entry] = MakeField(kFieldCentredToo, Rect{52, 10 * entry, 84, 10 * entry + 12});
        gCyanField = MakeField(kFieldCentredToo, Rect{70, 56, 109, 70});
        gMagentaField = MakeField(kFieldCentredToo, Rect{70, 75, 109, 89});
        gYellowField = MakeField(kFieldCentredToo, Rect{70, 94, 109, 108});
        gBlackField = MakeField(kFieldCentredToo, Rect{70, 113, 109, 127});
        gLineWidthField = MakeField(kFieldCentredToo, Rect{53, 141, 81, 155});
        gTextPageFields[0] = MakeField(kFieldMultiLine, Rect{9, 50, 110, 121});
        gTextPageFields[1] = MakeField(kFieldCentredToo, Rect{51, 145, 90, 159});
        gPrintTimePageFields[1] = MakeField(kFieldCentredToo, Rect{10, 150, 126, 165});
        gPrintTimePageFields[2] = MakeField(kFieldCentredToo, Rect{100, 175, 123, 190});
        ResetTrace();
    }

    // TENewScaled takes no kind, so the kind is handed over in gFieldKind, which must be set
    // before the call and stays set after it. The starting text "12" gives the selection checks
    // something to select. Callers set the port first, as no window is passed here.
    static WindowPtr MakeField(int kind, Rect r) {
        gFieldKind = kind;
        WindowPtr field = TENewScaled(&r, &r);
        TESetText("12", 2, field);
        ShowWindow(field, SW_SHOW);
        return field;
    }

    static void Tab() {
        InjectKey(VK_TAB);
        Settle();
    }

    // The ends start at -1, so a call that fills in neither does not pass for a selection from 0.
    // An empty field with its caret at 0 does count as wholly selected, so fields checked with
    // this need some text.
    static bool WholeTextSelected(WindowPtr field) {
        int32_t start = -1, end = -1;
        TEGetSelect(&start, &end, field);
        return start == 0 && end == TEGetTextLength(field);
    }
};

TEST_F(FocusTest, TabOnTheCodePage) {
    ASSERT_EQ(gFocusField, 0);
    ASSERT_EQ(GetFocus(), gCodeFields[16]);
    TESetText("12", 2, gAddOnField);
    // Puts the caret behind the "12", a state that differs from the whole text being selected, so
    // the check after Tab can tell the two apart.
    TESetSelect(2, 2, gAddOnField);
    Tab();
    EXPECT_EQ(gFocusField, 1);
    EXPECT_EQ(GetFocus(), gAddOnField);
    EXPECT_FALSE(WholeTextSelected(gAddOnField)) << "the add-on keeps its caret";
    WindowPtr settings[] = {gSizeField, gHeightField, gBwrField};
    for (int i = 0; i < 3; ++i) {
        Tab();
        // Index 2 is the size, 3 the height and 4 the BWR field; one more Tab wraps from 4 to 0.
        EXPECT_EQ(gFocusField, 2 + i);
        EXPECT_EQ(GetFocus(), settings[i]);
        EXPECT_TRUE(WholeTextSelected(settings[i]));
    }
    Tab();
    EXPECT_EQ(gFocusField, 0);
    EXPECT_EQ(GetFocus(), gCodeFields[16]);
}

TEST_F(FocusTest, TabOrderOfThePages) {
    struct Case {
        int page, subPage, target;
        // The global that holds the focus index of the row's page. The code and colour pages share
        // gFocusField, the others have their own.
        int *focus;
        int start;
        // The index expected after each further call, not counting the start: from 3 on the serial
        // page, {6, 0} means that the first call gives 6 and the second 0. A start of -1 means no
        // field has the focus.
        std::vector<int> order;
        bool label;
    } cases[] = {
        {1, 0, 0, &gSerialFocus, 0, {7, 1, 2, 8, 6, 0}, false},
        {1, 0, 0, &gSerialFocus, 3, {6, 0}, false},
        {1, 0, 0, &gSerialFocus, -1, {6}, false},
        {2, 0, 0, &gImportFocus, 4, {4, 4}, false}, // the import page keeps its focus
        {3, 0, 0, &gOptionsFocus, 2, {13, 14, 15, 2}, false},
        {3, 0, 0, &gOptionsFocus, 9, {2}, false},
        {3, 1, 0, &gOptionsFocus, 5, {0, 0}, false},
        {3, 2, 0, &gOptionsFocus, -1, {9, 10, 11, 12, 9}, true},
        {3, 2, 0, &gOptionsFocus, 5, {5}, true},
        {3, 2, 0, &gOptionsFocus, 9, {-1}, false}, // no label layout
        {4, 0, 0, &gFocusField, 9, {10, 11, 12, 13, 9}, false},
        {4, 0, 1, &gFocusField, 11, {12, 9}, false}, // the background has no line width
        {5, 0, 0, &gPrintTimeFocus, 0, {1, 0, 1}, false},
        {5, 0, 0, &gPrintTimeFocus, -1, {0}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << "." << c.subPage << " from " << c.start);
        // The order depends on all of these globals and the row before has changed them, so each
        // row sets the full set. On the options page's sub-page 2, for example, index 9 leads to
        // 10 with a label layout but to -1 without one.
        gPalettePage = c.page;
        gOptionsSubPage = c.subPage;
        gColourTarget = c.target;
        gSheet.labelWidth = c.label ? 1440 : 0;
        gSelectedKinds = c.label ? 0 : 1;
        gCurrentTool = c.label ? 4 : 1; // the barcode form either way
        *c.focus = c.start;
        for (int next : c.order) {
            CycleFieldFocus();
            EXPECT_EQ(*c.focus, next);
        }
    }
}

TEST_F(FocusTest, TabOnTheTextItemForm) {
    // With a text item selected, the same gFocusField counts in gTextPageFields instead of the
    // code page's fields, and has just two values, 0 and 1.
    gSelectedKinds = 4;
    gFocusField = 0;
    CycleFieldFocus();
    EXPECT_EQ(gFocusField, 1);
    EXPECT_EQ(GetFocus(), gTextPageFields[1]);
    EXPECT_TRUE(WholeTextSelected(gTextPageFields[1]));
    CycleFieldFocus();
    EXPECT_EQ(gFocusField, 0);
    EXPECT_EQ(GetFocus(), gTextPageFields[0]);
}

TEST_F(FocusTest, AltTabSwitchesBetweenThePaletteAndTheLayoutWindow) {
    Rect bounds{200, 100, 500, 400};
    Str255 title = {6, 'L', 'a', 'y', 'o', 'u', 't'};
    gLayoutWindow = NewWindow(nullptr, &bounds, title, 1, 16, nullptr, 0, 0);
    gCurrentWindow = gMainWindow;
    // Set by hand in place of a held Alt key. With the latch at 0, CycleFieldFocus would move
    // between fields and not between windows.
    gOptionKeyDown = 1;
    CycleFieldFocus();
    EXPECT_EQ(gCurrentWindow, gLayoutWindow);
    EXPECT_EQ(gOptionKeyDown, 0) << "the latch is read once";
    // Has to be set again, because the first switch cleared it.
    gOptionKeyDown = 1;
    CycleFieldFocus();
    EXPECT_EQ(gCurrentWindow, gMainWindow);
}

TEST_F(FocusTest, TabInTheLayoutWindowSelectsTheNextItem) {
    Rect bounds{200, 100, 500, 400};
    Str255 title = {6, 'L', 'a', 'y', 'o', 'u', 't'};
    gLayoutWindow = NewWindow(nullptr, &bounds, title, 1, 16, nullptr, 0, 0);
    gCurrentWindow = gLayoutWindow;
    CycleFieldFocus();
    EXPECT_EQ(gSheet.lastItemIndex, -1) << "no items: nothing selected";
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(NewLayoutItem(), 0);
    // Lists the indices of the selected items. lastItemIndex is the last valid index and not a
    // count, so the loop includes it, and -1 gives an empty list.
    auto selected = [] {
        std::vector<int> s;
        for (int i = 0; i <= gSheet.lastItemIndex; ++i)
            if (gItems[i]->selected) s.push_back(i);
        return s;
    };
    // The check for "none selected" needs this start whatever state NewLayoutItem leaves an item
    // in.
    for (int i = 0; i < 3; ++i)
        gItems[i]->selected = 0;
    CycleFieldFocus();
    EXPECT_EQ(selected(), std::vector<int>{0}) << "the first when none was selected";
    CycleFieldFocus();
    EXPECT_EQ(selected(), std::vector<int>{1});
    gItems[2]->selected = 1; // 1 and 2: the item after the first selected one
    CycleFieldFocus();
    EXPECT_EQ(selected(), std::vector<int>{2});
    CycleFieldFocus();
    EXPECT_EQ(selected(), std::vector<int>{0}) << "wrapping from the last to the first";
}

TEST_F(FocusTest, AltArrowsSwitchPagesSubPagesAndColourTargets) {
    struct Case {
        int page, subPage, target;
        UINT arrow;
        // The arrows walk one line of stops: page 3 by its sub-pages 0 to 2, page 4 by its targets
        // 0 and 1, then page 5, which wraps to page 0. Going left, a page is entered at its last
        // stop, so Left from page 0 gives page 5 with sub-page 2 and target 1 already set for the
        // pages before it.
        int toPage, toSubPage, toTarget;
    } cases[] = {
        {3, 0, 0, VK_RIGHT, 3, 1, 0}, {3, 2, 0, VK_RIGHT, 4, 0, 0}, {4, 0, 0, VK_RIGHT, 4, 0, 1},
        {4, 0, 1, VK_RIGHT, 5, 0, 0}, {5, 0, 0, VK_RIGHT, 0, 0, 0}, {0, 0, 0, VK_LEFT, 5, 2, 1},
        {3, 2, 1, VK_LEFT, 3, 1, 1},  {4, 0, 1, VK_LEFT, 4, 0, 0},  {4, 0, 0, VK_LEFT, 3, 2, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.page << "." << c.subPage << "." << c.target << " " << c.arrow);
        gPalettePage = c.page;
        gOptionsSubPage = c.subPage;
        gColourTarget = c.target;
        gCurrentWindow = gMainWindow;
        InjectChord(VK_MENU, c.arrow);
        Settle();
        EXPECT_EQ(gPalettePage, c.toPage);
        EXPECT_EQ(gOptionsSubPage, c.toSubPage);
        EXPECT_EQ(gColourTarget, c.toTarget);
        // Unlike Alt with Tab, Alt with an arrow must leave the keys with the palette.
        EXPECT_EQ(gCurrentWindow, gMainWindow);
    }
    // The new page's first field has the focus: page 0, the data field.
    gPalettePage = 5;
    InjectChord(VK_MENU, VK_RIGHT);
    Settle();
    EXPECT_EQ(gFocusField, 0);
    EXPECT_EQ(GetFocus(), gCodeFields[16]);
}

TEST_F(FocusTest, ReturnMakesTheCodeButNotInTheImportSeparators) {
    InjectKey(VK_RETURN);
    Settle();
    EXPECT_TRUE(Traced("MakeCodeFromPalette"));
    // Import field 3 (the record end) takes Return as a line break.
    ResetTrace();
    gPalettePage = 2;
    gImportFocus = 3;
    // Emptied so that the text checked below can come from the Return key alone.
    TESetText("", 0, gImportPageFields[3]);
    InjectKey(VK_RETURN);
    Settle();
    EXPECT_FALSE(Traced("MakeCodeFromPalette"));
    // One key press is stored as two characters, carriage return and line feed.
    EXPECT_EQ(FieldText(gImportPageFields[3]), "\r\n");
    // With a label layout, only when a barcode item is selected.
    ResetTrace();
    gPalettePage = 0;
    gSheet.labelWidth = 1440;
    // Kind 4 stands for text items and 1 for barcode items; with 1 the same call makes the code.
    gSelectedKinds = 4;
    HandleMainWindowKey(13);
    EXPECT_FALSE(Traced("MakeCodeFromPalette"));
    gSelectedKinds = 1;
    HandleMainWindowKey(3); // Enter
    EXPECT_TRUE(Traced("MakeCodeFromPalette"));
}

TEST_F(FocusTest, WithNoFieldFocusedBackspaceDeletesTheSelectedItems) {
    // Clears the index of each page, so Backspace finds no field to edit whichever page is shown
    // and goes to the layout items instead.
    gFocusField = gSerialFocus = gImportFocus = gOptionsFocus = gPrintTimeFocus = -1;
    OneSelectedItem();
    HandleMainWindowKey(8);
    EXPECT_EQ(gSheet.lastItemIndex, -1) << "the selected item deleted";
    EXPECT_EQ(FieldText(gCodeFields[16]), "");
}

TEST_F(FocusTest, DigitFieldsTakeOnlyDigitsAndBackspace) {
    struct Case {
        int page;
        int *focus;
        int index;
        WindowPtr field;
    } cases[] = {
        {1, &gSerialFocus, 8, gSerialPageFields[8]},
        {2, &gImportFocus, 5, gImportPageFields[5]},
        {5, &gPrintTimeFocus, 2, gPrintTimePageFields[2]},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.page);
        gPalettePage = c.page;
        *c.focus = c.index;
        TESetText("", 0, c.field);
        // The text grows to "4", ignores the x, becomes "42", ignores the space, loses the 2 to
        // Backspace (8) and ends as "47".
        for (int key : {int('4'), int('x'), int('2'), int(' '), 8, int('7')})
            HandleMainWindowKey(key);
        EXPECT_EQ(FieldText(c.field), "47");
    }
    // The print-time question takes every key.
    gPalettePage = 5;
    gPrintTimeFocus = 1;
    TESetText("", 0, gPrintTimePageFields[1]);
    for (int key : {int('H'), int('o'), int('w'), int('?')})
        HandleMainWindowKey(key);
    EXPECT_EQ(FieldText(gPrintTimePageFields[1]), "How?");
}

TEST_F(FocusTest, DataLengthFields) {
    struct Case {
        const char *text;
        int kinds;
        // Differs from the result where a change is expected, so that keeping and replacing can be
        // told apart: "0" leaves a barcode's 12 as it was but turns a text item's 12 into 0.
        int lengthBefore;
        int length;
        // What gExpectedDigits must hold afterwards. It can differ from the length: "abc" leaves
        // the length at 5 but gives 0 here, while "012" gives 1 * 8 + 2 = 10 for both.
        int expected;
    } cases[] = {
        {"0", 1, 12, 12, 0},         // a barcode keeps its length
        {"0", 4, 12, 0, 0},          // text items take it
        {"13", 1, 12, 13, 13},       //
        {"012", 1, 0, 10, 10},       // a leading 0 is octal ("%i")
        {"0x10", 1, 0, 16, 16},      // hexadecimal
        {"abc", 1, 5, 5, 0},         // no number
        {"99999", 1, 0, 2303, 2303}, // never more than the data buffer holds
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        gSelectedKinds = c.kinds;
        gCodeDataLength = gHumanTextLength = c.lengthBefore;
        TESetText(c.text, 0, gSerialPageFields[3]);
        ReadDataLengthField(gSerialPageFields[3]);
        EXPECT_EQ(gCodeDataLength, c.length);
        EXPECT_EQ(gHumanTextLength, c.length);
        EXPECT_EQ(gExpectedDigits, c.expected);
    }
    // Typed into the serial page's length field, each key is read at once.
    gPalettePage = 1;
    gSerialFocus = 3;
    gSelectedKinds = 1;
    TESetText("", 0, gSerialPageFields[3]);
    // Goes through the key handler instead of calling ReadDataLengthField, to show that the
    // handler reads the field itself, with no Return or change of focus needed.
    HandleMainWindowKey('8');
    EXPECT_EQ(gExpectedDigits, 8);
    EXPECT_EQ(gCodeDataLength, 8);
}

TEST_F(FocusTest, ReturnInTheLayoutWindowInSingleCodeModeExportsAndClosesIt) {
    Rect bounds{200, 100, 500, 400};
    Str255 title = {6, 'L', 'a', 'y', 'o', 'u', 't'};
    gLayoutWindow = NewWindow(nullptr, &bounds, title, 1, 16, nullptr, 0, 0);
    // The keys come from the palette's field while the layout window receives them (Alt+Tab);
    // the layout window itself, activated, has no focus and gets system keys.
    TEActivate(gCodeFields[16]);
    // This global, not the system's keyboard focus, decides which window's handler gets the
    // Return.
    gCurrentWindow = gLayoutWindow;
    InjectKey(VK_RETURN);
    Settle();
    EXPECT_TRUE(Traced("SaveOutput"));
    // Closing has to clear the global too, since other code uses it to reach the layout window.
    EXPECT_EQ(gLayoutWindow, nullptr);
    EXPECT_FALSE(Traced("MakeCodeFromPalette"));
}

TEST_F(FocusTest, LayoutWindowKeysWithTextItemsSelected) {
    Rect bounds{200, 100, 500, 400};
    Str255 title = {6, 'L', 'a', 'y', 'o', 'u', 't'};
    gLayoutWindow = NewWindow(nullptr, &bounds, title, 1, 16, nullptr, 0, 0);
    OneSelectedItem();
    // Set directly, since the new item's own kind is not touched here; the key handler goes by
    // this value and sends keys to the text field.
    gSelectedKinds = 4;
    TESetText("AB", 2, gTextPageFields[0]);
    TESetSelect(2, 2, gTextPageFields[0]);
    HandleLayoutWindowKey('C');
    EXPECT_EQ(FieldText(gTextPageFields[0]), "ABC");
    HandleLayoutWindowKey(8);
    EXPECT_EQ(FieldText(gTextPageFields[0]), "AB");
    HandleLayoutWindowKey(28);
    EXPECT_EQ(FieldText(gTextPageFields[0]), "AB") << "the arrows move the selection";
    EXPECT_EQ(gSheet.lastItemIndex, 0) << "Backspace in the text deleted no item";
    // Backspace has two meanings here: it removes a character while the field has text, and
    // deletes the selected item once the field is empty. The index then drops from 0 to -1.
    TESetText("", 0, gTextPageFields[0]);
    HandleLayoutWindowKey(8);
    EXPECT_EQ(gSheet.lastItemIndex, -1) << "with the text empty it deletes the selected item";
}

TEST_F(FocusTest, PreferencesFieldsTakeDigitsAndTabSwitchesThem) {
    Rect bounds{100, 100, 300, 200};
    Str255 title = {5, 'P', 'r', 'e', 'f', 's'};
    gNumberedWindows[4] = NewWindow(nullptr, &bounds, title, 1, 16, nullptr, 0, 0);
    // The two fields belong in the Preferences window, so its port replaces the main window's
    // before they are made.
    SetPort(gNumberedWindows[4]);
    gNumberedFields[1] = MakeField(kFieldCentredToo, Rect{10, 10, 60, 24});
    gNumberedFields[2] = MakeField(kFieldCentredToo, Rect{10, 40, 60, 54});
    TESetText("", 0, gNumberedFields[1]);
    gActiveFieldNumber = 1;
    TEActivate(gNumberedFields[1]); // as the window's activation gives it
    gCurrentWindow = gNumberedWindows[4];
    // The Return at the end must add nothing to the field, so the text is "5" and not "5" with a
    // line break.
    InjectText("a5\r");
    Settle();
    EXPECT_EQ(FieldText(gNumberedFields[1]), "5") << "a letter is ignored, a digit inserted";
    InjectKey(VK_TAB);
    Settle();
    EXPECT_EQ(gActiveFieldNumber, 2);
    EXPECT_EQ(GetFocus(), gNumberedFields[2]);
    EXPECT_TRUE(WholeTextSelected(gNumberedFields[2]));
    // The Tab character handed straight to the handler; with two fields, it leads from 2 back to
    // 1.
    HandleQuestionKey(9);
    EXPECT_EQ(gActiveFieldNumber, 1);
}

TEST_F(FocusTest, ActivationRefocusesTheFocusedFieldOfThePage) {
    struct Case {
        int page;
        int *focus;
        int value;
        // Null means that the call must leave the keyboard without a focused field. The print-time
        // page borrows fields of other pages: its index 0 is the data field and its index 3 the
        // serial page's length field.
        WindowPtr expected;
    } cases[] = {
        {0, &gFocusField, 1, gAddOnField},
        {0, &gFocusField, 2, nullptr}, // settings fields wait for a click or Tab
        {1, &gSerialFocus, 7, gSerialPageFields[7]},
        {1, &gSerialFocus, 0, nullptr}, // index 0 is not activated
        {4, &gFocusField, 9, nullptr},
        {5, &gPrintTimeFocus, 0, gCodeFields[16]},
        {5, &gPrintTimeFocus, 3, gSerialPageFields[3]},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.page << ":" << c.value);
        // Without this, the field focused by the row before would still have the keyboard, and the
        // rows that expect null would fail.
        SetFocus(nullptr);
        gPalettePage = c.page;
        *c.focus = c.value;
        ActivateFocusedField();
        EXPECT_EQ(GetFocus(), c.expected);
    }
}

} // namespace
