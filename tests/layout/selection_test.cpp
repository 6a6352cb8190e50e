// The selection and the item rectangles, the palette's colour fields, the texts of the selected
// items, invalidation in the layout window, and the empty label's outline drawn in pixels.
#include "layout/selection.h"

#include "output/globals/colours.h"
#include "platform/user/msgbox.h"
#include "symbology/settings.h"
#include "tests/layout/palette_fixture.h"
#include "tests/toolbox/drawing_canvas.h"
#include "toolbox/memory.h"
#include "toolbox/printing.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Copies the block's bytes up to the first NUL, so the block must hold a terminated text. The
// handle stays locked until the copy is made, as an unlocked block may move. A null handle gives a
// text that makes a failed comparison readable.
std::string BlockText(Handle h) {
    if (!h) return "(null)";
    std::string text(reinterpret_cast<const char *>(HLock(h)));
    HUnlock(h);
    return text;
}

// Counts calls through a hook; the counters live for the whole program, so a test zeroes its
// counter before it relies on it.
int gRenderCalls;
void CountRender(int, int, int) {
    gRenderCalls++;
}
int gPlaceCalls;
void CountPlace() {
    gPlaceCalls++;
}

} // namespace

using SelectionTest = PaletteTest;

TEST_F(SelectionTest, SelectedKindsAndAllSelected) {
    EXPECT_EQ(AreAllItemsSelected(), 1); // an empty table
    int kinds = -1;
    EXPECT_EQ(GetSelectedItemKinds(&kinds), 1); // nothing selected in single-code mode
    EXPECT_EQ(kinds, 1);
    gSheet.labelWidth = 1000;
    // The result pointer may be null. With a label width set, an empty selection gives 0 instead
    // of the 1 of single-code mode.
    EXPECT_EQ(GetSelectedItemKinds(nullptr), 0);

    const int text = AddItem(kItemText);
    const int line = AddItem(kItemLine);
    const int barcode = AddItem(kItemBarcode);
    const int picture = AddItem(kItemPicture);
    gItems[text]->selected = 1;
    gItems[line]->selected = 1;
    // The kinds combine as bits: text and line give 12, barcode and picture give 3, and the two
    // pairs share no bit.
    EXPECT_EQ(GetSelectedItemKinds(&kinds), 12);
    EXPECT_EQ(AreAllItemsSelected(), 0);
    gItems[text]->selected = 0;
    gItems[line]->selected = 0;
    gItems[barcode]->selected = 1;
    gItems[picture]->selected = 1;
    EXPECT_EQ(GetSelectedItemKinds(&kinds), 3);
    for (int n : {text, line})
        gItems[n]->selected = 1;
    EXPECT_EQ(AreAllItemsSelected(), 1);

    // The source is kept above the lowest bit; the added 1 sets that bit to show that it does not
    // disturb the value read back.
    gItems[text]->humanSource = 1 + 2 * kDataAskAtPrint;
    EXPECT_EQ(GetItemDataSource(text), kDataAskAtPrint);
    // No item was added at 99, and such an index must give the fixed source rather than reach
    // through a missing item.
    EXPECT_EQ(GetItemDataSource(99), kDataFixed);
}

TEST_F(SelectionTest, ItemRectanglesOfTheSelection) {
    gSheet.labelWidth = 1000;
    const int a = AddItem(kItemText);
    const int b = AddItem(kItemRect);
    gItems[b]->selected = 1;
    // The fields run left, top, right, bottom here, so 70 is the right edge, not the bottom as in
    // the classic QuickDraw order.
    gItemRect = Rect{5, 6, 70, 80};
    ApplyItemRectToSelection();
    EXPECT_EQ(gItems[a]->bounds.right, 0);
    EXPECT_EQ(gItems[b]->bounds.right, 70);
    gSheet.labelWidth = 0; // single-code mode: every item
    gItemRect = Rect{1, 2, 3, 4};
    ApplyItemRectToSelection();
    EXPECT_EQ(gItems[a]->bounds.bottom, 4);
    // Emptied first, so that the 1 read below can only have come from the bounds of item b.
    gItemRect = Rect{};
    LoadItemRect(b);
    EXPECT_EQ(gItemRect.left, 1);
}

TEST_F(SelectionTest, InvalidationInTheLayoutWindow) {
    Rect bounds{0, 0, 600, 500};
    Str255 title = {6, 'L', 'a', 'y', 'o', 'u', 't'};
    gLayoutWindow = NewWindow(nullptr, &bounds, title, 1, 0, nullptr, 0, 0);
    ASSERT_NE(gLayoutWindow, nullptr);
    // Lets the messages of the window's creation run before any update rectangle is measured.
    Pump();
    gLeftMarginFlag = 0;
    gLayoutView.zoom = 200;
    gLayoutView.originX = 32;
    gLayoutView.originY = 40;
    // Mode 1 maps layout points to the window: zoom, then origin, then 20 more downwards, and 8
    // pixels of slack on each side. For the first row left is 10 * 2 + 32 - 8 = 44 and top is 20 *
    // 2 + 40 + 20 - 8 = 92. Mode 0 applies neither zoom nor origin, only the slack, after swapping
    // reversed edges: 30..10 becomes 2..38.
    const struct {
        int mode;
        Rect r;
        RECT expected;
    } rows[] = {
        {1, Rect{10, 20, 30, 50}, RECT{32 + 20 - 8, 20 + 40 + 40 - 8, 32 + 60 + 8, 20 + 40 + 100 + 8}},
        {0, Rect{30, 50, 10, 20}, RECT{10 - 8, 20 - 8, 30 + 8, 50 + 8}}, // normalised
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.mode);
        // Windows accumulates invalid areas, so the region is emptied before each call; otherwise
        // a row would measure the union with earlier ones.
        ValidateRect(gLayoutWindow, nullptr);
        InvalLayoutRect(row.mode, row.r);
        RECT got{};
        ASSERT_TRUE(GetUpdateRect(gLayoutWindow, &got, FALSE));
        EXPECT_EQ(got.left, row.expected.left);
        EXPECT_EQ(got.top, row.expected.top);
        EXPECT_EQ(got.right, row.expected.right);
        EXPECT_EQ(got.bottom, row.expected.bottom);
    }
    // A text item's rectangle change invalidates its old and new bounds.
    gLayoutView.zoom = 100;
    gLayoutView.originX = 0;
    gLayoutView.originY = 0;
    const int n = AddItem(kItemText);
    gItems[n]->bounds = Rect{100, 100, 120, 120};
    gItemRect = Rect{300, 300, 320, 320};
    ValidateRect(gLayoutWindow, nullptr);
    SetItemRectFromCurrent(n);
    RECT got{};
    ASSERT_TRUE(GetUpdateRect(gLayoutWindow, &got, FALSE));
    // GetUpdateRect gives one box around both areas. At zoom 100 and origin 0 the old left edge
    // reaches 92 and the new bottom edge 348; the box may be larger, hence the inequalities.
    EXPECT_LE(got.left, 100 - 8);
    EXPECT_GE(got.bottom, 320 + 20 + 8);
    DisposeWindow(gLayoutWindow);
    // The global is shared with the layout code, so it must not keep pointing to a destroyed
    // window.
    gLayoutWindow = nullptr;
}

TEST_F(SelectionTest, SelectedTextItemsEachTakeTheirOwnText) {
    gSheet.labelWidth = 1000;
    const int a = AddItem(kItemText);
    const int b = AddItem(kItemText);
    const int unselected = AddItem(kItemText);
    const int barcode = AddItem(kItemBarcode);
    for (int n : {a, b, barcode})
        gItems[n]->selected = 1;
    TESetText("Hello", 5, gCodeFields[0]);
    EXPECT_EQ(SetSelectedTextItems(gCodeFields[0]), 0);
    EXPECT_EQ(BlockText(gItems[a]->extra), "Hello");
    EXPECT_EQ(BlockText(gItems[b]->extra), "Hello");
    // Each item owns its block. With a shared one, disposing of the first item would leave the
    // second with a freed handle.
    EXPECT_NE(gItems[a]->extra, gItems[b]->extra);
    EXPECT_EQ(gItems[unselected]->extra, nullptr);
    EXPECT_EQ(gItems[barcode]->extra, nullptr);
    // The current text is an alias of the block of the last item filled, not a further copy.
    EXPECT_EQ(gItemText, gItems[b]->extra);

    // One of them deleted: the other keeps its text.
    DisposeItem(gItems[a]);
    // Closes the gap left by the disposed item, so b is found at b - 1 from here on. The old last
    // slot is then cleared before the count drops, as its pointer now also stands one slot lower
    // and would otherwise be listed twice.
    for (int i = a; i < gSheet.lastItemIndex; i++)
        gItems[i] = gItems[i + 1];
    gItems[gSheet.lastItemIndex--] = nullptr;
    EXPECT_EQ(BlockText(gItems[b - 1]->extra), "Hello");

    // At most 4,096 characters, followed by two NULs.
    const std::string longText(5000, 'x');
    TESetText(longText.c_str(), int(longText.size()), gCodeFields[0]);
    // The item is still selected, so its "Hello" is replaced; of the 5,000 characters the first
    // 4,096 remain.
    SetSelectedTextItems(gCodeFields[0]);
    EXPECT_EQ(BlockText(gItems[b - 1]->extra), longText.substr(0, 4096));
}

TEST_F(SelectionTest, TextWithoutMemoryShowsAlert32AndLeavesNoText) {
    gSheet.labelWidth = 1000;
    const int a = AddItem(kItemText);
    gItems[a]->selected = 1;
    TESetText("Hello", 5, gCodeFields[0]);
    SetSelectedTextItems(gCodeFields[0]);
    ASSERT_NE(gItems[a]->extra, nullptr);
    StandInClearShownMessages();
    // Zero makes the next allocation fail and -1 turns the failure off again, which must happen
    // before the window is made further down.
    gMemoryFailAfter = 0;
    SetSelectedTextItems(gCodeFields[0]);
    gMemoryFailAfter = -1;
    // The earlier text is not kept when the new block cannot be had: the item ends with null, not
    // with a stale handle.
    EXPECT_EQ(gItems[a]->extra, nullptr);
    ASSERT_EQ(StandInShownMessages().size(), 1u);
    EXPECT_EQ(StandInShownMessages()[0].text, "Sorry not enough memory");

    // With the layout window open the layout is drawn again.
    Rect bounds{0, 0, 200, 200};
    Str255 title = {1, 'L'};
    gLayoutWindow = NewWindow(nullptr, &bounds, title, 1, 0, nullptr, 0, 0);
    // Zeroed and hooked only after the window exists, so that drawing caused by its creation is
    // not counted.
    gRenderCalls = 0;
    gRenderLayoutHook = CountRender;
    SetSelectedTextItems(gCodeFields[0]);
    EXPECT_EQ(gRenderCalls, 1);
    DisposeWindow(gLayoutWindow);
    gLayoutWindow = nullptr;
}

TEST_F(SelectionTest, PicturesOfTheSelectedItems) {
    gSheet.labelWidth = 1000;
    const int a = AddItem(kItemPicture);
    const int b = AddItem(kItemBackground);
    const int eps = AddItem(kItemPicture);
    // Makes the item's block an EPS one rather than a picture handle, so setting a picture has to
    // change the kind as well as the block.
    gItems[eps]->barHeight = kPictureEps;
    gItems[eps]->extra = NewHandle(50);
    for (int n : {a, b, eps})
        gItems[n]->selected = 1;
    Rect frame{0, 0, 10, 10};
    OpenPicture(&frame);
    PicHandle picture = ClosePicture();
    SetSelectedPictureItems(picture);
    // The first selected item takes over the handle itself and the next gets a copy, so that each
    // can free its own. The caller must not dispose of the picture afterwards.
    EXPECT_EQ(GetItemPicture(gItems[a]), picture);
    EXPECT_NE(GetItemPicture(gItems[b]), nullptr);
    EXPECT_NE(GetItemPicture(gItems[b]), picture);
    EXPECT_TRUE(ItemHoldsPicture(gItems[eps])); // no longer an EPS block
    SetSelectedPictureItems(nullptr);
    ASSERT_EQ(StandInShownMessages().size(), 1u);
    EXPECT_EQ(StandInShownMessages()[0].text, "Sorry not enough memory");
    // Freed at the end by the fixture, each picture once (the sanitizer would see a second free).
}

TEST_F(SelectionTest, ColourFieldsShowTheTargetOrTheSheetBackground) {
    gColourCyan = 10;
    gColourMagenta = 20;
    gColourYellow = 30;
    gColourBlack = 40;
    gBackgroundCyan = 1;
    gBackgroundMagenta = 2;
    gBackgroundYellow = 3;
    gBackgroundBlack = 4;
    gPlacePaletteFieldsHook = CountPlace;
    gPlaceCalls = 0;
    // With kinds selected, the first two rows show the item colours for target 0 and the
    // background colours for target 1. With none selected, the sheet's 16-bit RGB is turned into
    // percentages whatever the target. The grey gives (65535 - 32768) * 100 / 65535 = 49.999, cut
    // to 49, not rounded to 50.
    const struct {
        int selectedKinds, target, red, green, blue;
        const char *c, *m, *y, *k;
    } rows[] = {
        {1, 0, 0, 0, 0, "10", "20", "30", "40"},
        {4, 1, 0, 0, 0, "1", "2", "3", "4"},
        {0, 0, 65535, 65535, 65535, "0", "0", "0", "0"},
        {0, 0, 32768, 32768, 32768, "0", "0", "0", "49"}, // a grey is black alone
        {0, 1, 65535, 0, 0, "0", "100", "100", "0"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << row.selectedKinds << " " << row.red);
        gSelectedKinds = row.selectedKinds;
        gColourTarget = row.target;
        gSheet.bgRed = row.red;
        gSheet.bgGreen = row.green;
        gSheet.bgBlue = row.blue;
        ShowColourFields(0);
        EXPECT_EQ(Text(gCyanField), row.c);
        EXPECT_EQ(Text(gMagentaField), row.m);
        EXPECT_EQ(Text(gYellowField), row.y);
        EXPECT_EQ(Text(gBlackField), row.k);
    }
    // The five calls with argument 0 only filled the fields; a nonzero argument also has them
    // placed, through the hook.
    EXPECT_EQ(gPlaceCalls, 0);
    ShowColourFields(1);
    EXPECT_EQ(gPlaceCalls, 1);
}

TEST_F(SelectionTest, ShiftKeyFromTheKeyboard) {
    EXPECT_EQ(IsShiftKeyDown(), 0);
    InjectKeyDown(VK_SHIFT);
    // The injected key has to be processed before the key state is asked for.
    Pump();
    EXPECT_EQ(IsShiftKeyDown(), 1);
    // Shift is still held here, so the 0 below comes from the latch alone.
    gOptionKeyDown = 1; // the option latch comes first
    EXPECT_EQ(IsShiftKeyDown(), 0);
    InjectKeyUp(VK_SHIFT);
    Pump();
    EXPECT_EQ(IsShiftKeyDown(), 0);
}

// A text without the separator is its own last piece, and a trailing separator leaves an empty
// one. The count is the separators plus one, so even an empty text has one piece.
TEST_F(SelectionTest, SeparatedPieces) {
    EXPECT_STREQ(TextAfterLastSeparator("a/b/c", '/'), "c");
    EXPECT_STREQ(TextAfterLastSeparator("abc", '/'), "abc");
    EXPECT_STREQ(TextAfterLastSeparator("abc/", '/'), "");
    EXPECT_EQ(CountSeparatedPieces("a/b/c", '/'), 3);
    EXPECT_EQ(CountSeparatedPieces("", '/'), 1);
}

TEST_F(SelectionTest, LabelShapeInPixels) {
    const COLORREF red = RGB(255, 0, 0);
    const COLORREF white = RGB(255, 255, 255);
    const COLORREF black = RGB(0, 0, 0);
    gLeftMarginFlag = 0;
    gSheet.labelWidth = 1000; // 100 x 60 points
    gSheet.labelHeight = 600;
    gSheet.bgRed = 65535;
    gSheet.bgGreen = 0;
    gSheet.bgBlue = 0;
    // Drawn from 10,10 at scale 1, the label covers x 10 to 109 and y 10 to 69, so 110 and 70 are
    // the first pixels outside. The oval's point 12,12 lies in its box but outside the curve:
    // (48/50)² + (28/30)² is about 1.8, more than 1. In mode -1 a scale of 2 makes the label 200 x
    // 120, which reaches 200,130 but not 230,130.
    const struct {
        int shape, mode;
        int x, y;
        COLORREF expected;
    } rows[] = {
        {kShapeRectangle, 0, 60, 40, red},      {kShapeRectangle, 0, 108, 68, red},  // inside, near the corner
        {kShapeRectangle, 0, 115, 40, black},   {kShapeRectangle, 1, 60, 40, white}, // beyond; white in print modes
        {kShapeRectangle, 0, 110, 40, black},   {kShapeRectangle, 0, 60, 70, black}, // the screen's ground right of,
        {kShapeRectangle, 0, 9, 40, black},     {kShapeRectangle, 1, 60, 70, white}, // below, left of it; paper: white
        {kShapeSquare, 0, 60, 40, red},         {kShapeSquare, 0, 90, 40, black},    // 60 x 60
        {kShapeOval, 0, 60, 40, red},           {kShapeOval, 0, 12, 12, black},      // the corner stays
        {kShapeCircle, 0, 40, 40, red},         {kShapeRoundRect, 0, 60, 40, red},
        {kShapeCassette, 0, 20, 20, red},       {kShapeCassette, 0, 60, 45, RGB(197, 197, 197)}, // its window
        {kShapeRectangle, -1, 200, 130, white}, {kShapeRectangle, -1, 230, 130, black}, // times the print scale
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << "shape " << row.shape << " mode " << row.mode << " at " << row.x << ","
                                        << row.y);
        ColorCanvas canvas(260, 160);
        // A black ground shows which pixels the drawing left alone, as the sheet is red and the
        // paper white.
        PatBlt(canvas.context, 0, 0, 260, 160, BLACKNESS);
        const ScaleMode saved = gScaleMode;
        gScaleMode = kScaleNone;
        gPrintScale = row.mode == -1 ? 2 : 1;
        // The length unit and the shape number share the one flags word; in tenths of a point the
        // width of 1000 means 100 points.
        gSheet.flags = uint16_t(int(kSheetTenthPoints) | row.shape);
        DrawLabelShape(10, 10, row.mode);
        // Both scale globals are put back after each row, so that neither the next row nor a later
        // test draws at this one's scale.
        gScaleMode = saved;
        gPrintScale = 1;
        EXPECT_EQ(canvas.At(row.x, row.y), row.expected);
    }
}
