// The control palette: its fields as made, which of them each page shows, the tab rows' click
// map, the page switching keys, the hit test and the focus rule, the frozen window, and the
// code page's drawing and clicks.
#include "frame/palette.h"

#include <cmath>
#include <cstring>
#include <set>

#include "frame/mainwindow.h"
#include "frame/outputmenus.h"
#include "frame/palettewidgets.h"
#include "layout/editing.h"
#include "output/globals/globals.h"
#include "platform/answers/answers.h"
#include "symbology/codetypes.h"
#include "symbology/settings.h"
#include "tests/frame/frametest.h"
#include "tests/support/png_raster.h"
#include "toolbox/controls.h"
#include "toolbox/pens.h"
#include "toolbox/ports.h"
#include "toolbox/textedit.h"

namespace {

// The fixture starts the palette before each test, so a test finds the fields made and the code
// page, page 0, in front. The tests then set the palette's global state directly, and the order
// matters: a value set before RefreshMainWindow or a redraw may be replaced by it.
class PaletteTest : public FrameTest {
  protected:
    // The base fixture goes first, since StartPalette builds on what it sets up. The trace is
    // cleared last, so that what Traced finds later comes from the test's own actions and not from
    // start-up.
    void SetUp() override {
        FrameTest::SetUp();
        StartPalette();
        ResetTrace();
    }

    // Device pixels of the main window for a logical point of the page.
    static int32_t DeviceH(int32_t h) { return int32_t(std::trunc((h + 20) * gZoomFactor)); }
    // Only the horizontal conversion adds 20 units before scaling. At a zoom of 2 the logical
    // point (10, 10) becomes device pixel (60, 20). The fraction is cut off, not rounded.
    static int32_t DeviceV(int32_t v) { return int32_t(std::trunc(v * gZoomFactor)); }

    // Only an answer of exactly 1 counts as shown.
    static bool Shown(WindowPtr field) { return IsPaletteFieldShown(field) == 1; }

    // The fields shown as edits, by their place in the field table.
    static std::set<int> ShownFields() {
        // Walks the whole field table, so a field shown by mistake makes the set differ just as a
        // missing one does.
        std::set<int> shown;
        for (int i = 0; i < kPaletteFieldCount; ++i)
            if (Shown(*kPaletteFields[i].field)) shown.insert(i);
        return shown;
    }

    // Finds a field by its window handle. The table holds the addresses of the field variables, so
    // the handle is read through the pointer at the time of the call. The result is -1 when no
    // entry matches, so a caller must check it before using it as an index.
    static int TableIndex(WindowPtr field) {
        for (int i = 0; i < kPaletteFieldCount; ++i)
            if (*kPaletteFields[i].field == field) return i;
        return -1;
    }

    // A field that is not in the table puts -1 in the set. ShownFields never yields -1, so such a
    // mistake in an expected set fails the comparison instead of passing unseen.
    static std::set<int> Indices(std::initializer_list<WindowPtr> fields) {
        std::set<int> s;
        for (WindowPtr f : fields)
            s.insert(TableIndex(f));
        return s;
    }

    // The page redrawn as a page switch does it.
    static void Redraw() {
        // The window must be made invalid first, because outside an update DrawMainWindow draws
        // only where the window is invalid.
        InvalPaletteWindow();
        RefreshMainWindow();
        DrawMainWindow();
    }
};

TEST_F(PaletteTest, EveryFieldIsMadeWithItsKindRectangleAndText) {
    // Asserted rather than expected: with another count the indices printed by the checks below
    // would no longer mean the same entries, so the test stops here.
    ASSERT_EQ(kPaletteFieldCount, 46);
    for (int i = 0; i < kPaletteFieldCount; ++i) {
        const PaletteFieldSpec &f = kPaletteFields[i];
        WindowPtr field = *f.field;
        ASSERT_NE(field, nullptr) << i;
        // The kind given in the table is kept in the window's user data, where it can be read back
        // from the handle alone.
        EXPECT_EQ(GetWindowLongPtrA(field, GWLP_USERDATA), f.kind) << i;
        EXPECT_EQ(FieldText(field), f.text) << i;
        if (f.rect.top < 0) continue; // the holders above the window
        Rect r{};
        GetControlRect(field, &r);
        // Each edge is converted on its own, so a width may differ by a pixel from the scaled
        // logical width. At a zoom of 1.5 the edges 9 and 110 become 43 and 195, a width of 152,
        // while 101 * 1.5 cut off is 151.
        EXPECT_EQ(r.left, DeviceH(f.rect.left)) << i;
        EXPECT_EQ(r.top, DeviceV(f.rect.top)) << i;
        EXPECT_EQ(r.right, DeviceH(f.rect.right)) << i;
        EXPECT_EQ(r.bottom, DeviceV(f.rect.bottom)) << i;
    }
    // Spot checks of the table against what the pages need.
    const struct {
        WindowPtr field;
        int kind;
        Rect rect;
        const char *text;
    } rows[] = {
        {gCodeFields[16], kFieldMultiLineCentred, {8, 42, 129, 72}, ""},
        {gBlackField, kFieldCentredToo, {70, 113, 109, 127}, "100"},
        {gSerialPageFields[4], kFieldLabel, {46, 149, 105, 164}, "Numeric"},
        {gImportPageFields[2], kFieldCentredToo, {100, 66, 126, 80}, "\t"},
        {gImportPageFields[4], kFieldCentredToo, {50, 86, 126, 120}, "<<1>>"},
        {gTextPageFields[0], kFieldMultiLine, {9, 50, 110, 121}, ""},
        {gPrintTimePageFields[2], kFieldCentredToo, {100, 175, 123, 190}, ""},
    };
    for (const auto &row : rows) {
        const int i = TableIndex(row.field);
        // Stops before the table is read with an index of -1, which TableIndex gives for a field
        // it does not find.
        ASSERT_GE(i, 0);
        EXPECT_EQ(kPaletteFields[i].kind, row.kind) << i;
        EXPECT_EQ(std::memcmp(&kPaletteFields[i].rect, &row.rect, sizeof row.rect), 0) << i;
        EXPECT_STREQ(kPaletteFields[i].text, row.text) << i;
    }
    // Never made.
    for (int entry : {4, 6, 7, 8})
        EXPECT_EQ(gCodeFields[entry], nullptr) << entry;
    EXPECT_EQ(gPrintTimePageFields[0], nullptr);
    EXPECT_NE(gMakeButton, nullptr);
    EXPECT_NE(gTextScrollBar, nullptr);
    EXPECT_EQ(GetMenuItemID(gFontMenu, 0), UINT(kFirstFontCommand)) << "the symbol font first";
}

TEST_F(PaletteTest, EachPageShowsItsOwnFields) {
    // Expected sets shared by several cases. gCodeFields[16] belongs to two pages: it is in this
    // set and again in that of the print time page.
    const std::set<int> barcode = Indices({gCodeFields[16], gAddOnField, gHeightField, gSizeField, gBwrField});
    const std::set<int> serial = Indices({gSerialPageFields[0], gSerialPageFields[1], gSerialPageFields[2],
                                          gSerialPageFields[6], gSerialPageFields[7], gSerialPageFields[8]});
    std::set<int> serialWithLength = serial;
    serialWithLength.insert(TableIndex(gSerialPageFields[3]));
    const std::set<int> colours = Indices({gCyanField, gMagentaField, gYellowField, gBlackField});
    std::set<int> coloursWithLine = colours;
    coloursWithLine.insert(TableIndex(gLineWidthField));
    const struct {
        const char *name;
        // The kinds are bits that add up: 1 barcode, 2 picture, 4 text, 8 shape, so 5 is a barcode
        // with a text. A label width of 0 stands for no layout and 1440 for a layout. In the
        // barcode tool case the kinds are 6, picture and text, yet the barcode fields are
        // expected: there the tool decides and not the selection.
        int page, subPage, kinds, tool, target, numericOnly;
        int32_t labelWidth;
        std::set<int> shown;
    } cases[] = {
        {"code page, nothing selected", 0, 0, 1, 1, 0, 1, 0, barcode},
        {"code page, barcode tool", 0, 0, 6, 4, 0, 1, 1440, barcode},
        {"code page, text tool", 0, 0, 1, 2, 0, 1, 1440, Indices({gTextPageFields[0], gTextPageFields[1]})},
        {"code page, picture", 0, 0, 2, 1, 0, 1, 1440, {}},
        {"code page, barcode and text", 0, 0, 5, 1, 0, 1, 1440, {}},
        {"serial, numeric-only type", 1, 0, 1, 1, 0, 1, 0, serial},
        {"serial, free length", 1, 0, 1, 1, 0, 0, 0, serialWithLength},
        {"serial, barcode and text", 1, 0, 5, 1, 0, 1, 1440, serial},
        {"serial, picture only", 1, 0, 2, 1, 0, 1, 1440, {}},
        {"import, numeric-only type", 2, 0, 1, 1, 0, 1, 0,
         Indices({gImportPageFields[4], gImportPageFields[5], gImportPageFields[7], gImportPageFields[8]})},
        {"options sizes, barcode", 3, 0, 1, 1, 0, 1, 0,
         Indices({gCodeFields[1], gCodeFields[2], gCodeFields[13], gCodeFields[14], gCodeFields[15]})},
        {"options sizes, shape", 3, 0, 8, 1, 0, 1, 1440, Indices({gCodeFields[1]})},
        {"options text, text item", 3, 1, 4, 1, 0, 1, 1440, Indices({gCodeFields[0], gCodeFields[3], gCodeFields[5]})},
        {"options position, layout", 3, 2, 1, 1, 0, 1, 1440,
         Indices({gCodeFields[9], gCodeFields[10], gCodeFields[11], gCodeFields[12]})},
        {"options position, no layout", 3, 2, 1, 1, 0, 1, 0, {}},
        {"colour, symbol", 4, 0, 1, 1, 0, 1, 0, coloursWithLine},
        {"colour, background", 4, 0, 1, 1, 1, 1, 0, colours},
        {"colour, sheet background", 4, 0, 0, 1, 1, 1, 1440, colours},
        {"colour, nothing to colour", 4, 0, 0, 1, 0, 1, 1440, {}},
        {"print time, numeric-only type", 5, 0, 1, 1, 0, 1, 0,
         Indices({gCodeFields[16], gPrintTimePageFields[1], gPrintTimePageFields[2]})},
    };
    for (const auto &c : cases) {
        gPalettePage = c.page;
        gOptionsSubPage = c.subPage;
        gColourTarget = c.target;
        gCurrentTool = c.tool;
        gSheet.labelWidth = c.labelWidth;
        // The refresh comes before the selected kinds, the numeric-only flag and the focus are
        // set, so whatever it leaves in them cannot reach PlacePaletteFields. Moved below them, it
        // could make a case test another state than its row says.
        RefreshMainWindow();
        gSelectedKinds = c.kinds;
        gSerialNumericOnly = c.numericOnly;
        // A focus other than -1, so that the reset expected on the position page without a layout
        // can be seen.
        gOptionsFocus = 9;
        PlacePaletteFields();
        EXPECT_EQ(ShownFields(), c.shown) << c.name;
        if (c.page == 3 && c.subPage == 2 && c.labelWidth == 0) {
            EXPECT_EQ(gOptionsFocus, -1) << c.name;
        }
        // The button does not follow the fields everywhere. On pages 1, 2 and 5 it is expected in
        // each case, even for a picture alone on the serial page, where no field is shown. On page
        // 0 it comes only with the barcode fields.
        const bool button = c.page == 1 || c.page == 2 || c.page == 5 || (c.page == 0 && c.shown == barcode);
        EXPECT_EQ(IsPaletteFieldShown(gMakeButton), button ? 1 : 0) << c.name;
        EXPECT_EQ(IsPaletteFieldShown(gTextScrollBar), c.page == 0 && c.tool == 2 ? 1 : 0) << c.name;
    }
    // A text item alone frees the serial page's data length.
    gPalettePage = 1;
    // Starts at 1, so that the 0 expected below must come from the calls and not from an earlier
    // case.
    gSerialNumericOnly = 1;
    gSelectedKinds = 4;
    RefreshMainWindow();
    PlacePaletteFields();
    EXPECT_EQ(gSerialNumericOnly, 0);
    EXPECT_EQ(gSerialTypeLimit, 1);
    EXPECT_TRUE(Shown(gSerialPageFields[3]));
}

TEST_F(PaletteTest, TabRowsChooseThePagesAndLeaveTheirEdgesAlone) {
    // Values unlike each other, so that a field filled from the wrong setting shows up at the end
    // of the test.
    gInset = 7;
    gHumanTextBaseline = -1.5;
    gHumanTextTracking = -0.25;
    const struct {
        const char *name;
        // Page, sub-page and target are the state before the click, and h and v are logical
        // points. In these cases v 270 lies in the main row and 250 in the sub-tab row. The wanted
        // values are listed even where nothing changes, as for the dividing lines at 27 and 108,
        // whose clicks still count as handled.
        int page, subPage, target;
        int32_t h, v;
        bool handled;
        int wantPage, wantSubPage, wantTarget, wantGroup, wantSubTab;
    } cases[] = {
        {"main row, code", 3, 0, 0, 10, 270, true, 0, 0, 0, 0, 0},
        {"main row, options sizes", 0, 1, 0, 40, 270, true, 3, 0, 0, 1, -1},
        {"main row, background colour", 0, 0, 0, 60, 270, true, 4, 0, 1, 2, -1},
        {"main row, symbol colour", 0, 0, 1, 100, 270, true, 4, 0, 0, 2, -1},
        {"main row, options text", 0, 0, 0, 120, 270, true, 3, 1, 0, 1, -1},
        {"main row, the line at 27", 1, 0, 0, 27, 270, true, 1, 0, 0, 0, 1},
        {"main row, the line at 108", 4, 0, 1, 108, 270, true, 4, 0, 1, 2, -1},
        {"main row, its top edge", 0, 0, 0, 40, 260, true, 0, 0, 0, 0, 0},
        {"sub-tabs, serial", 0, 0, 0, 60, 250, true, 1, 0, 0, 0, 1},
        {"sub-tabs, import", 0, 0, 0, 100, 250, true, 2, 0, 0, 0, 2},
        {"sub-tabs, code", 2, 0, 0, 10, 250, true, 0, 0, 0, 0, 0},
        {"sub-tabs, the line at 45", 1, 0, 0, 45, 250, true, 0, 0, 0, 0, 1},
        {"colour page, the sub-tab row", 4, 0, 0, 60, 250, false, 4, 0, 0, 2, -1},
        {"above the tabs", 0, 0, 0, 60, 240, false, 0, 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        gPalettePage = c.page;
        gOptionsSubPage = c.subPage;
        gColourTarget = c.target;
        // The tab state must agree with the starting page, or an unchanged value would prove
        // nothing. Page 3 gives group 1 and page 4 group 2, both with sub-tab -1. Other pages
        // belong to group 0 with the page number as sub-tab, except page 5, which gives 0.
        gPaletteTabGroup = c.page == 3 ? 1 : c.page == 4 ? 2 : 0;
        gPaletteSubTab = gPaletteTabGroup != 0 ? -1 : c.page == 5 ? 0 : c.page;
        ResetTrace();
        EXPECT_EQ(PaletteTabClick(DeviceH(c.h), DeviceV(c.v)) != 0, c.handled) << c.name;
        EXPECT_EQ(gPalettePage, c.wantPage) << c.name;
        EXPECT_EQ(gOptionsSubPage, c.wantSubPage) << c.name;
        EXPECT_EQ(gColourTarget, c.wantTarget) << c.name;
        EXPECT_EQ(gPaletteTabGroup, c.wantGroup) << c.name;
        // Checked apart from the page because the two can differ: a click on the line at 45 from
        // page 1 is expected to give page 0 while the sub-tab stays 1.
        EXPECT_EQ(gPaletteSubTab, c.wantSubTab) << c.name;
    }
    // The options tabs show the current margins and text offsets.
    gPalettePage = 0;
    gPaletteTabGroup = 0;
    gPaletteSubTab = 0;
    PaletteTabClick(DeviceH(40), DeviceV(270));
    EXPECT_EQ(FieldText(gCodeFields[13]), "7");
    PaletteTabClick(DeviceH(120), DeviceV(270));
    // The baseline is shown with its sign turned round, -1.5 as 1.500, while the tracking keeps
    // its sign. Both have three decimals.
    EXPECT_EQ(FieldText(gCodeFields[3]), "1.500");
    EXPECT_EQ(FieldText(gCodeFields[5]), "-0.250");
}

TEST_F(PaletteTest, ATabClickGivesTheNewPageItsFirstFieldAndSerialTabOrderFollows) {
    PaletteTabClick(DeviceH(60), DeviceV(250)); // the serial sub-tab
    ASSERT_EQ(gPalettePage, 1);
    EXPECT_EQ(gSerialFocus, 6) << "the prefix field first";
    EXPECT_EQ(GetFocus(), gSerialPageFields[6]);
    std::vector<int> order;
    for (int i = 0; i < 6; ++i) {
        // The focus is read only after Settle, so that the key has been handled before its result
        // is recorded.
        InjectKey(VK_TAB);
        Settle();
        order.push_back(gSerialFocus);
    }
    // Six presses go once round and end at the prefix field again. The order is neither that of
    // the indices nor does it include entry 3, the data length.
    EXPECT_EQ(order, (std::vector<int>{0, 7, 1, 2, 8, 6}));
}

// The fields of both pages are checked after each step: a switch must hide the old page's fields
// as well as show the new one's.
TEST_F(PaletteTest, AltArrowsStepThroughThePagesAndShowTheirFields) {
    ASSERT_EQ(gPalettePage, 0);
    InjectChord(VK_MENU, VK_RIGHT);
    Settle();
    EXPECT_EQ(gPalettePage, 1);
    EXPECT_TRUE(Shown(gSerialPageFields[0]));
    EXPECT_FALSE(Shown(gCodeFields[16])) << "the code page's fields hidden";
    InjectChord(VK_MENU, VK_LEFT);
    Settle();
    EXPECT_EQ(gPalettePage, 0);
    EXPECT_TRUE(Shown(gCodeFields[16]));
    EXPECT_FALSE(Shown(gSerialPageFields[0]));
}

// A page reached by Alt+arrows is set up as its tab sets it up: for EAN-13 the data-length field
// shows its 12 digits and the counter type is fixed (limit 1: the type box does not open), where
// the serial page reached this way offered "Alphanumeric"; the options page shows the current
// values, not what its fields held before.
TEST_F(PaletteTest, PagesReachedByAltArrowsShowTheCodeTypesDigitsAndRules) {
    DoPopupMenuCommand(1, 238); // EAN 13
    const struct {
        int key, presses, page;
        // One step left from page 0 wraps round to page 5. That page is checked through
        // gSerialPageFields[3], the same length field as on page 1.
        WindowPtr lengthField;
    } cases[] = {{VK_RIGHT, 1, 1, gSerialPageFields[3]},
                 {VK_RIGHT, 2, 2, gImportPageFields[6]},
                 {VK_LEFT, 1, 5, gSerialPageFields[3]}};
    for (const auto &c : cases) {
        gPalettePage = 0;
        gSerialTypeLimit = 0;
        // Both length fields are emptied and the limit set to 0 before each case. The 12 and the 1
        // can then only come from this page switch, not from the code type command or the case
        // before.
        TESetText("", 0, gSerialPageFields[3]);
        TESetText("", 0, gImportPageFields[6]);
        for (int i = 0; i < c.presses; ++i) {
            InjectChord(VK_MENU, WORD(c.key));
            Settle();
        }
        ASSERT_EQ(gPalettePage, c.page);
        EXPECT_EQ(FieldText(c.lengthField), "12") << "page " << c.page;
        EXPECT_EQ(gSerialTypeLimit, 1) << "page " << c.page;
    }
    // The options page shows the current margins, then the text's baseline and tracking.
    gInset = 7;
    gHumanTextBaseline = -1.5;
    gHumanTextTracking = -0.25;
    // Starts one page short of the options, so that a single step reaches page 3. The next step
    // then moves on to sub-page 1, the text settings.
    gPalettePage = 2;
    InjectChord(VK_MENU, VK_RIGHT);
    Settle();
    ASSERT_EQ(gPalettePage, 3);
    EXPECT_EQ(FieldText(gCodeFields[13]), "7");
    InjectChord(VK_MENU, VK_RIGHT);
    Settle();
    ASSERT_EQ(gOptionsSubPage, 1);
    EXPECT_EQ(FieldText(gCodeFields[3]), "1.500");
    EXPECT_EQ(FieldText(gCodeFields[5]), "-0.250");
}

// The code page redrawn outside an update (as a key in the size field redraws it) draws only
// where the window is invalid: the texts clipped to their boxes used to be drawn again over
// themselves, growing bolder with every key.
TEST_F(PaletteTest, RedrawingTheCodePageDoesNotDrawItsBoxTextsAgain) {
    DoPopupMenuCommand(1, 238); // EAN 13
    Redraw();
    Settle();
    // Saves the window as a picture and reads it back for comparing. The name must differ for each
    // shot, or the second would overwrite the first file. The check inside is an EXPECT because a
    // fatal assertion cannot be used in a function that returns a value.
    const auto shot = [this](const char *name) {
        const std::string path = TempDir() + "/" + name + ".png";
        EXPECT_TRUE(StandInWriteWindowPng(gMainWindow, path.c_str(), TRUE));
        return ReadPngColour(path);
    };
    const ColourImage once = shot("once");
    // Nothing is made invalid between these calls, so none of them may change a pixel. Five rounds
    // let text drawn over itself grow bold enough to be noticed.
    for (int i = 0; i < 5; ++i)
        DrawMainWindow();
    const ColourImage again = shot("again");
    ASSERT_EQ(once.width, again.width);
    // Each differing pixel adds 1, so a failure also tells how much of the window changed.
    int changed = 0;
    for (int y = 0; y < once.height; ++y)
        for (int x = 0; x < once.width; ++x)
            changed += once.At(x, y) != again.At(x, y);
    EXPECT_EQ(changed, 0);
}

TEST_F(PaletteTest, HitTestIncludesTheEdgesAndHiddenFields) {
    SetPort(gMainWindow);
    // A hit gives 0 and a miss -1, so the result must not be used as a truth value. The field is
    // {8, 42, 129, 72} in logical units, and its right and bottom edges belong to it: (129, 72)
    // hits, while (130, 72) and (129, 73) miss.
    const struct {
        int32_t h, v;
        int hit;
    } cases[] = {{8, 42, 0}, {129, 72, 0}, {60, 60, 0}, {7, 42, -1}, {130, 72, -1}, {129, 73, -1}, {8, 41, -1}};
    for (const auto &c : cases)
        EXPECT_EQ(HitTestControl(c.h, c.v, gCodeFields[16]), c.hit) << c.h << "," << c.v;
    // The cyan field must be hidden here, or the two checks that follow would not test a hidden
    // field.
    ASSERT_FALSE(Shown(gCyanField));
    EXPECT_EQ(HitTestControl(80, 60, gCyanField), 0) << "hidden fields are found too";
    EXPECT_EQ(HitTestControl(80, 60, nullptr), -1);
    // ... but only a shown field takes the focus.
    gFocusField = 0;
    EXPECT_EQ(ClickPaletteField(80, 60, gCyanField, &gFocusField, 9, 1, 0), 0);
    EXPECT_EQ(gFocusField, 0);
}

TEST_F(PaletteTest, ClicksOnTheCodePageFocusTheirFields) {
    TESetText("100", 3, gHeightField);
    MainWindowClick(DeviceH(70), DeviceV(170), 0);
    EXPECT_EQ(gFocusField, 3);
    EXPECT_EQ(GetFocus(), gHeightField);
    // Preset to -1, which is no valid position, so the 0 and 3 below must come from TEGetSelect.
    int32_t start = -1, end = -1;
    TEGetSelect(&start, &end, gHeightField);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 3) << "a settings field is selected whole";
    TESetText("4711", 4, gCodeFields[16]);
    MainWindowClick(DeviceH(60), DeviceV(50), 0);
    EXPECT_EQ(gFocusField, 0);
    EXPECT_EQ(GetFocus(), gCodeFields[16]);
    TEGetSelect(&start, &end, gCodeFields[16]);
    EXPECT_EQ(start, end) << "the data field keeps a caret";
    // The OK button makes the code.
    MainWindowClick(DeviceH(60), DeviceV(220), 0);
    // The trace shows that the click reached the command; the code itself is not looked at.
    EXPECT_TRUE(Traced("MakeCodeFromPalette"));
}

TEST_F(PaletteTest, CodePageBoxesToggleTheirSettings) {
    // The starting values are kept, so the test holds whichever way the settings stand at the
    // start.
    const int sizeOptions = gSizeOptions, dialogs = gHideBatchDialogs;
    MainWindowClick(DeviceH(20), DeviceV(150), 0); // width reference
    // The width reference is bit 2 of the options and the height reference bit 4. Using exclusive
    // or checks that the click flips that bit and leaves the others as they were.
    EXPECT_EQ(gSizeOptions, sizeOptions ^ 2);
    MainWindowClick(DeviceH(120), DeviceV(120), 0); // Dialogs
    EXPECT_EQ(gHideBatchDialogs, dialogs ? 0 : 1);
    // Height reference with inches: the height shown in inches, two decimals.
    gHeightUnit = 2;
    // The height is held in millimetres: 25.4 is one inch, so the field must read 1.00 once unit 2
    // is chosen, while the entered height stays 25.4.
    gBarHeight = 25.4;
    MainWindowClick(DeviceH(20), DeviceV(170), 0);
    EXPECT_EQ(gSizeOptions, sizeOptions ^ 2 ^ 4);
    EXPECT_EQ(FieldText(gHeightField), "1.00");
    EXPECT_EQ(gBarHeightEntered, 25.4);
}

TEST_F(PaletteTest, TheBarHeightIconDropsTheBarsAndBringsThemBack) {
    DoPopupMenuCommand(1, 238); // EAN 13
    const double height = gBarHeight;
    // The height must start above 0, because a click at 0 brings the bars back instead of dropping
    // them.
    ASSERT_GT(height, 0);
    // The icon left of the code type's name: bars, or digits while the height is 0.
    auto icon = [] {
        // Pending work is done before the redraw, so that the pixels show the state after the last
        // click. The sample is 16 by 13 logical points, 208 colours, and two samples are compared
        // as a whole.
        Settle();
        Redraw();
        std::vector<COLORREF> pixels;
        for (int v = 0; v < 13; ++v)
            for (int h = 2; h < 18; ++h)
                pixels.push_back(StandInWindowPixel(gMainWindow, DeviceH(h), DeviceV(v)));
        return pixels;
    };
    const std::vector<COLORREF> bars = icon();
    MainWindowClick(DeviceH(10), DeviceV(10), 0);
    EXPECT_EQ(gBarHeight, 0);
    EXPECT_EQ(FieldText(gHeightField), "0.00");
    const std::vector<COLORREF> digits = icon();
    EXPECT_NE(digits, bars) << "the digits icon";
    MainWindowClick(DeviceH(10), DeviceV(10), 0);
    EXPECT_DOUBLE_EQ(gBarHeight, height) << "the type's own height again";
    EXPECT_NE(FieldText(gHeightField), "0.00");
    EXPECT_EQ(icon(), bars) << "bars again";
}

TEST_F(PaletteTest, OutputFormatLabels) {
    const struct {
        // The kind alone does not settle the label. Within kind 3 the format 95 gives "PJL" with
        // variant 2 but "Illus eps" with variant 0, and "PDF" comes both from kind 3 with format
        // 1115 and from kind 8.
        int kind, variant, format;
        const char *label;
    } cases[] = {{0, 0, 0, "Metafile"},    {1, 0, 0, "Text"},       {1, 0, 3, "Text U"},   {2, 1, 95, "Pure PS"},
                 {3, 2, 95, "PJL"},        {3, 0, 93, "Ill 3 eps"}, {3, 0, 2, "Type 3"},   {2, 0, 25, "ILYT"},
                 {3, 0, 88, "Ill 88 eps"}, {3, 0, 95, "Illus eps"}, {3, 0, 1115, "PDF"},   {3, 0, 7, "Ill 1 eps"},
                 {4, 0, 0, "Tiff"},        {6, 0, 0, "BMP"},        {7, 0, 0, "TextFile"}, {8, 0, 0, "PDF"}};
    for (const auto &c : cases) {
        gOutputKind = c.kind;
        gPostScriptVariant = c.variant;
        gOutputFormat = c.format;
        EXPECT_STREQ(OutputFormatLabel(), c.label) << c.kind << "/" << c.variant << "/" << c.format;
    }
}

TEST_F(PaletteTest, TheFontMenuChoosesTheHumanReadableFont) {
    const Rect box{24, 4, 125, 30};
    // The answer has to be queued before the menu is opened, since the pop-up takes it in place of
    // a user's choice.
    StandInQueueAnswer("142002");
    PopUpPaletteMenu(box, -1, 5, 19);
    EXPECT_EQ(gHumanFontChosen, 1);
    // The first byte is the length of the name and the letters start at the second, so a value
    // other than 0 means that some name was set.
    EXPECT_NE(gHumanFontName[0], 0);
    StandInQueueAnswer("142001"); // the program's own symbol font
    PopUpPaletteMenu(box, -1, 5, 19);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(gHumanFontName + 1)), "VintrelAB");
    EXPECT_EQ(gHumanFontChosen, 0);
    StandInQueueAnswer("cancel");
    PopUpPaletteMenu(box, -1, 5, 19);
    EXPECT_EQ(gHumanFontChosen, 0) << "a cancelled menu changes nothing";
}

TEST_F(PaletteTest, TheCodeTypeBoxChoosesFromTheBarcodeMenu) {
    StandInQueueAnswer("23801"); // EAN 13
    MainWindowClick(DeviceH(60), DeviceV(12), 0);
    EXPECT_TRUE(Traced("DoPopupMenuCommand 23801"));
    EXPECT_EQ(gCodeFamily, kFamilyEan13);
    // If each pop-up kept its menus, forty rounds would use up entries of the menu table. The
    // count at the end of the test checks that it still has room.
    for (int i = 0; i < 40; ++i) { // the menus loaded for each pop-up are given back
        StandInQueueAnswer("cancel");
        PopUpPaletteMenu(Rect{3, 111, 72, 130}, -2, 5, 132);
    }
    // A box's menu of the same number as one made at start-up leaves that one alone.
    InstallPopupMenus();
    ASSERT_NE(gFormatMenu, nullptr);
    StandInQueueAnswer("cancel");
    // The start-up menus must exist before this call, because the case needs a menu number that is
    // already taken.
    PopUpMenuAtBox(Rect{3, 111, 72, 130}, 133, 5, 132, gMainWindow);
    int used = 0, format = 0;
    // The format menu must sit in exactly one entry: 0 would mean that the pop-up removed it, and
    // 2 that it was entered again.
    for (const MenuTableEntry &e : gMenuTable) {
        used += e.menu != nullptr;
        format += e.menu == gFormatMenu;
    }
    EXPECT_LT(used, kMenuTableSize);
    EXPECT_EQ(format, 1);
    // GetMenuItemCount gives -1 for a destroyed menu, so a positive count also shows that the
    // handle is still alive.
    EXPECT_GT(GetMenuItemCount(gFormatMenu), 0);
}

TEST_F(PaletteTest, AFrozenPaletteIsNeitherRefreshedNorRedrawn) {
    // A mark for the refresh to leave alone: the same value becomes -1 at the end, when the
    // palette is redrawn unfrozen.
    gFocusField = 2;
    gUiFrozen = 1;
    RefreshMainWindow();
    EXPECT_EQ(gFocusField, 2);
    EXPECT_TRUE(Shown(gCodeFields[16]));
    gPalettePage = 1;
    DrawMainWindow();
    EXPECT_FALSE(Shown(gSerialPageFields[0])) << "the serial page was not drawn";
    // The same page is drawn once more without the freeze. This shows that the freeze alone held
    // back the serial fields and the reset of the focus.
    gUiFrozen = 0;
    Redraw();
    EXPECT_TRUE(Shown(gSerialPageFields[0]));
    EXPECT_EQ(gFocusField, -1);
}

TEST_F(PaletteTest, AnEmptyFieldNameIsShownAsDefault) {
    // Both the length byte and the first letter are cleared, so the name is empty whether it is
    // read by its length or up to its closing zero. Afterwards both forms must agree again:
    // "Default" has 7 letters.
    gItemSourceName[0] = 0;
    gItemSourceName[1] = 0;
    gSheet.labelWidth = 1440;
    gCurrentTool = 3; // the picture tool: the picture form
    Redraw();
    EXPECT_EQ(std::string(reinterpret_cast<char *>(gItemSourceName + 1)), "Default");
    EXPECT_EQ(gItemSourceName[0], 7);
}

TEST_F(PaletteTest, TextFormClicksSetStyleRotationAndFocus) {
    OneSelectedItem(); // a label layout: the rotation buttons answer
    gCurrentTool = 2;  // the text tool: the text form whatever is selected
    gSelectedKinds = 4;
    Redraw();
    // Set again because the redraw refreshes the window, and the clicks below must find a text
    // item selected whatever the refresh left here.
    gSelectedKinds = 4;
    ASSERT_TRUE(Shown(gTextPageFields[0]));
    // The rows build on each other and must stay in this order. The style bits are 1 bold, 2
    // italic and 8 outline: three clicks give 11, and the second click on bold takes the 1 away,
    // leaving 10. The rotation buttons set a value instead of flipping one, so 180 goes straight
    // to 270.
    const struct {
        int32_t h, v;
        int style, rotation;
    } cases[] = {
        {15, 170, 1, 0},         // bold
        {45, 170, 1 | 8, 0},     // outline
        {78, 170, 1 | 8 | 2, 0}, // italic
        {15, 170, 8 | 2, 0},     // bold again: off
        {80, 40, 8 | 2, 180},    // B
        {95, 40, 8 | 2, 270},    // L
        {110, 40, 8 | 2, 90},    // R
        {65, 40, 8 | 2, 0},      // T
    };
    gTextStyle = 0;
    gRotation = 0;
    for (const auto &c : cases) {
        MainWindowClick(DeviceH(c.h), DeviceV(c.v), 0);
        EXPECT_EQ(gTextStyle, c.style) << c.h << "," << c.v;
        EXPECT_EQ(gRotation, c.rotation) << c.h << "," << c.v;
    }
    TESetText("abc", 3, gTextPageFields[1]);
    MainWindowClick(DeviceH(70), DeviceV(150), 0);
    EXPECT_EQ(gFocusField, 1);
    EXPECT_EQ(GetFocus(), gTextPageFields[1]);
    MainWindowClick(DeviceH(50), DeviceV(80), 0);
    EXPECT_EQ(gFocusField, 0);
    EXPECT_EQ(GetFocus(), gTextPageFields[0]);
}

TEST_F(PaletteTest, TheCouponDataFieldWithAltOnlyTakesTheFocus) {
    gCodeFamily = kFamilyDataBar;
    gCodeVariant = 7;
    gOptionKeyDown = 1;
    MainWindowClick(DeviceH(60), DeviceV(50), 0);
    // The missing dialog alone would also pass if the click had landed nowhere. The focus checks
    // show that it did reach the data field.
    EXPECT_EQ(gFocusField, 0);
    EXPECT_EQ(GetFocus(), gCodeFields[16]);
    EXPECT_FALSE(Traced("RunCouponDialog"));
}

// The red arrow of a pop-up box: its leftmost and topmost pixel.
static std::pair<int, int> ArrowCorner(const Rect &box) {
    // The smallest h and the smallest v are sought separately, so the pair need not be a red pixel
    // itself. Both are logical units, and 10000 stays when no red is found. Only the right 24
    // units of the box are searched, to keep other drawing out of it.
    std::pair<int, int> corner{10000, 10000};
    for (int v = box.top; v < box.bottom; ++v)
        for (int h = box.right - 24; h < box.right; ++h) {
            // The conversion is written out because DeviceH and DeviceV are protected members of
            // the fixture, out of reach for a free function.
            const COLORREF c =
                StandInWindowPixel(gMainWindow, int32_t((h + 20) * gZoomFactor), int32_t(v * gZoomFactor));
            if (GetRValue(c) > 100 && GetGValue(c) < 60 && GetBValue(c) < 60) {
                corner.first = std::min(corner.first, h);
                corner.second = std::min(corner.second, v);
            }
        }
    return corner;
}

TEST_F(PaletteTest, TheBlueThemeMovesThePopUpArrowsLeft) {
    const Rect box{10, 100, 120, 120};
    std::pair<int, int> corners[2];
    for (int theme : {0, 1}) {
        gPaletteTheme = theme;
        SetPort(gMainWindow);
        SetPaletteBackColor();
        // The frame is drawn inside an update, which clips to the invalid area. Without making the
        // window invalid again, the second theme's frame would not appear and the first one's
        // arrow would be measured twice.
        InvalPaletteWindow();
        BeginUpdate(gMainWindow);
        DrawPopupFrame(box, 0);
        EndUpdate(gMainWindow);
        corners[theme] = ArrowCorner(box);
    }
    ASSERT_LT(corners[1].first, 10000) << "an arrow drawn";
    // Theme 0 has its arrow 4 units further left and 1 higher than theme 1. As corners[1].first is
    // below 10000 here, an arrow missing in theme 0 would fail this check too.
    EXPECT_EQ(corners[0].first, corners[1].first - 4);
    EXPECT_EQ(corners[0].second, corners[1].second - 1);
}

TEST_F(PaletteTest, ThePrintTimePageSelectsNoTab) {
    auto face = [](int32_t h, int32_t v) { return StandInWindowPixel(gMainWindow, DeviceH(h), DeviceV(v)); };
    Redraw();
    // The colour of an unselected tab is taken from the window rather than written as a constant,
    // so the test does not depend on the theme's exact shade. It must be read before the page
    // changes.
    const COLORREF white = face(85, 250); // an unselected sub-tab on the code page
    EXPECT_EQ(face(40, 250), face(2, 275)) << "the code sub-tab and the code tab selected alike";
    gPalettePage = 5;
    Redraw();
    for (int32_t h : {40, 85, 130})
        EXPECT_EQ(face(h, 250), white) << "sub-tab at " << h;
    EXPECT_EQ(face(2, 275), white) << "the code tab";
}

TEST_F(PaletteTest, PopUpBoxesTakeTheirTextAreaAndCountTheirText) {
    SetPort(gMainWindow);
    // The letters start at index 1 and end with a zero. The 99 in front is a wrong length on
    // purpose, to show which of the two calls corrects it.
    unsigned char text[256] = {99, 'P', 'D', 'F', 0};
    Rect box{3, 111, 72, 130};
    DrawPopupBox(&box, text);
    EXPECT_EQ(text[0], 3) << "the stale length byte set from the text";
    // The rectangle is changed in place to the area left for the text: 3 off the left, 16 off the
    // right, 1 off top and bottom. So 3 to 72 becomes 6 to 56. A caller that still needs the whole
    // box must keep a copy.
    const Rect boxText{6, 112, 56, 129};
    EXPECT_EQ(std::memcmp(&box, &boxText, sizeof box), 0);
    unsigned char other[256] = {99, 'T', 'i', 'f', 'f', 0};
    Rect area{10, 10, 60, 30};
    DrawPopupText(&area, other);
    EXPECT_EQ(other[0], 99) << "left as it was";
    // The same margins as DrawPopupBox takes: 10 to 60 becomes 13 to 44, and 10 to 30 becomes 11
    // to 29. Only the handling of the length byte differs between the two calls.
    const Rect areaText{13, 11, 44, 29};
    EXPECT_EQ(std::memcmp(&area, &areaText, sizeof area), 0);
}

} // namespace
