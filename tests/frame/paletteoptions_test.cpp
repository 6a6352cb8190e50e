// The palette's code-options page: the boxes and buttons of its sub-pages and what each click
// changes, and what a selection of other kinds leaves alone.
#include "frame/palettewidgets.h"
#include "layout/items.h"
#include "layout/selection.h"
#include "symbology/settings.h"
#include "tests/frame/palettepagestest.h"

namespace {

// Clicks on the code-options page at fixed page coordinates and compares the settings before and
// after. OptionsPageClick decides from gOptionsSubPage, gSelectedKinds and the label layout which
// box a point belongs to, so each test sets these first. Sub-page 0 holds the sizes and bars, 1
// the text and 2 the position. SetUp opens page 3 on sub-page 0 and makes sure that the fields the
// clicks write to exist. The later tests draw the page as well, to check which fields are shown
// and which pixels are left.
class PaletteOptionsTest : public PalettePagesTest {
  protected:
    void SetUp() override {
        PalettePagesTest::SetUp();
        gPalettePage = 3;
        gOptionsSubPage = 0;
        EnsureField(&gCodeFields[0], Rect{55, 58, 85, 72});
        EnsureField(&gCodeFields[1], Rect{52, 116, 84, 131});
        EnsureField(&gCodeFields[13], Rect{52, 204, 84, 218});
        EnsureField(&gLineWidthField, Rect{53, 141, 81, 155});
    }
};

// The ten points are added to and taken from the current inset, so 7 becomes 17 and returns to 7.
// The field must follow in both directions.
TEST_F(PaletteOptionsTest, CutMarksAddTenPointsOfInsetAndTakeThemOff) {
    gInset = 7;
    gCutMarks = 0;
    OptionsPageClick(76, 38, 0);
    EXPECT_EQ(gCutMarks, 1);
    EXPECT_EQ(gInset, 17);
    EXPECT_EQ(FieldText(gCodeFields[13]), "17") << "the inset field shows the inset";
    OptionsPageClick(76, 38, 0);
    EXPECT_EQ(gCutMarks, 0);
    EXPECT_EQ(gInset, 7);
    EXPECT_EQ(FieldText(gCodeFields[13]), "7");
}

// The box at (76, 139) stands for both flags together: if either is set, both are cleared, and
// just when neither is set are both turned on. The boxes at h 13 each toggle their own flag and
// leave the other as it was.
TEST_F(PaletteOptionsTest, TheBearerBoxesSetTheTwoBarFlags) {
    static const struct {
        int h, v, parallel, end, parallelAfter, endAfter;
        const char *why;
    } kCases[] = {
        {76, 139, 0, 1, 0, 0, "box: end bars alone are cleared with it"},
        {76, 139, 1, 0, 0, 0, "box: parallel bars alone are cleared"},
        {76, 139, 1, 1, 0, 0, "box: both cleared"},
        {76, 139, 0, 0, 1, 1, "box: neither set gives both"},
        {13, 139, 0, 1, 1, 1, "parallel toggles alone"},
        {13, 156, 1, 0, 1, 1, "end bars toggle alone"},
        {13, 156, 1, 1, 1, 0, "end bars off"},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.why);
        gParallelBars = c.parallel;
        gEndBars = c.end;
        OptionsPageClick(c.h, c.v, 0);
        EXPECT_EQ(gParallelBars, c.parallelAfter);
        EXPECT_EQ(gEndBars, c.endAfter);
    }
}

// The width is kept as 13.606302 while both fields show the whole number 13. A second click brings
// the width back to zero.
TEST_F(PaletteOptionsTest, DrawLineGivesThirteenPointsInBothWidthFields) {
    gBearerLineWidth = 0;
    OptionsPageClick(31, 102, 0);
    EXPECT_DOUBLE_EQ(gBearerLineWidth, 13.606302);
    EXPECT_DOUBLE_EQ(gBearerOffset, 13.606302);
    EXPECT_EQ(FieldText(gCodeFields[1]), "13");
    EXPECT_EQ(FieldText(gLineWidthField), "13");
    OptionsPageClick(31, 102, 0);
    EXPECT_EQ(gBearerLineWidth, 0);
    EXPECT_EQ(FieldText(gCodeFields[1]), "0");
    EXPECT_EQ(FieldText(gLineWidthField), "0");
    // A shape counts as a barcode here; a text item does not.
    gSelectedKinds = 8;
    OptionsPageClick(31, 102, 0);
    EXPECT_NE(gBearerLineWidth, 0);
    // The shape's click has left the line on. If the click for a text item toggled it too, the
    // width would be back at 0, so a value other than 0 means that the click was ignored.
    gSelectedKinds = 4;
    OptionsPageClick(31, 102, 0);
    EXPECT_NE(gBearerLineWidth, 0);
}

// A size of 0 means automatic. From 0 the box takes the magnification divided by ten without its
// fraction, so 199.9 gives 19, while 9 gives 0 and stays automatic. From another size the box goes
// back to automatic, as 12 does at 100 %.
TEST_F(PaletteOptionsTest, TheFontSizeBoxTakesATenthOfTheMagnificationOrAuto) {
    gOptionsSubPage = 1;
    static const struct {
        double magnification;
        int sizeBefore, sizeAfter;
        const char *shown;
    } kCases[] = {
        {250, 0, 25, "25"},
        {9, 0, 0, "auto"}, // under 10 %: automatic
        {100, 12, 0, "auto"},
        {199.9, 0, 19, "19"},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.magnification);
        gMagnification = c.magnification;
        gHumanFontSize = c.sizeBefore;
        OptionsPageClick(16, 19, 0);
        EXPECT_EQ(gHumanFontSize, c.sizeAfter);
        EXPECT_EQ(FieldText(gCodeFields[0]), c.shown);
    }
}

// A label width of 0 stands for no label layout. The rotation starts at 90 and "B" asks for 180,
// so a result of 90 means that the button did not answer.
TEST_F(PaletteOptionsTest, TheRotationButtonsAnswerWithoutALayoutOrForPictures) {
    static const struct {
        bool layout;
        int outputKind;
        int rotationAfter;
    } kCases[] = {
        {false, 2, 180}, // not drawn, yet they answer
        {true, 0, 180},
        {true, 2, 90}, // a vector file on a label: no rotation
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(testing::Message() << c.layout << " " << c.outputKind);
        gSheet.labelWidth = c.layout ? 1440 : 0;
        gOutputKind = c.outputKind;
        gRotation = 90;
        OptionsPageClick(76, 4, 0); // "B"
        EXPECT_EQ(gRotation, c.rotationAfter);
    }
    gSheet.labelWidth = 0;
    // The buttons at h 61, 91 and 106 give 0, 270 and 90. The first click starts from the 90 left
    // by the last case and the final one again from 90, so 0 is a real change both times. The
    // output kind is still 2, but without a label that does not block the buttons.
    for (int h : {61, 91, 106, 61}) {
        OptionsPageClick(h, 4, 0);
        EXPECT_EQ(gRotation, h == 61 ? 0 : h == 91 ? 270 : 90);
    }
}

// The vertical placement is stored as 1 for "T", 0 for "M" and 2 for "B", not in the order of the
// buttons. The gauges box turns 0 into 2, and a value of 1 also counts as on and is cleared.
TEST_F(PaletteOptionsTest, TextPlacementAndTheOtherBarcodeBoxes) {
    static const struct {
        int h, v;
        int *setting;
        int before, after;
        const char *why;
    } kCases[] = {
        {86, 24, &gTextVerticalAlign, 0, 1, "T"},
        {101, 24, &gTextVerticalAlign, 2, 0, "M"},
        {116, 24, &gTextVerticalAlign, 0, 2, "B"},
        {13, 24, &gHGauges, 0, 2, "gauges on"},
        {13, 24, &gHGauges, 1, 0, "gauges off"},
        {13, 37, &gLightMarginMarks, 0, 1, "margin marks"},
        {13, 173, &gLineAboveHumanText, 1, 0, "line above the text"},
        {13, 51, &gTransparent, 0, 1, "transparent"},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.why);
        *c.setting = c.before;
        OptionsPageClick(c.h, c.v, 0);
        EXPECT_EQ(*c.setting, c.after);
    }
}

// gTextStyle is a set of bits: bold is 1, italic 2, outline 8 and reverse 128. Italic thus turns 1
// into 3, and reverse turns 129 into 1, leaving bold in place. gHumanTextStyle is a single choice
// instead, where condense and flush exclude each other. Rows with equal values before and after
// are clicks that must change nothing.
TEST_F(PaletteOptionsTest, TheTextSubPageBoxes) {
    gOptionsSubPage = 1;
    static const struct {
        int kinds, h, v;
        int *setting;
        int before, after;
        const char *why;
    } kCases[] = {
        {1, 22, 3, &gHumanReadable, 1, 0, "show text"},
        {1, 12, 142, &gHumanTextStyle, 0, 1, "condense"},
        {1, 12, 142, &gHumanTextStyle, 2, 0, "condense clears flush"},
        {1, 12, 237, &gHumanTextStyle, 0, 2, "flush"},
        {1, 12, 158, &gGuardBarsExtended, 0, 1, "drawn"},
        {1, 67, 158, &gHumanFontChosen, 1, 0, "symbol font"},
        {1, 12, 178, &gHumanTextAbove, 0, 1, "text above"},
        {1, 11, 81, &gTextStyle, 0, 1, "bold"},
        {4, 11, 101, &gTextStyle, 1, 3, "italic, for a text item too"},
        {4, 64, 81, &gTextStyle, 0, 8, "outline"},
        {4, 64, 101, &gTextStyle, 129, 1, "reverse off"},
        {4, 22, 3, &gHumanReadable, 1, 1, "show text: barcodes only"},
        {2, 11, 81, &gTextStyle, 0, 0, "a picture: nothing"},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.why);
        gSelectedKinds = c.kinds;
        *c.setting = c.before;
        OptionsPageClick(c.h, c.v, 0);
        EXPECT_EQ(*c.setting, c.after);
    }
}

TEST_F(PaletteOptionsTest, ATextItemOnTheSizeSubPageOnlyStoresTheSettings) {
    LabelWithItems(1, kItemText);
    gItems[0]->selected = 1;
    gSelectedKinds = 4;
    gInset = 5;
    gCutMarks = 0;
    gBearerLineWidth = 0;
    gParallelBars = gEndBars = 0;
    // These are the points of the cut-marks box, the bearer box and the line box, which do answer
    // for a barcode. For a text item they change no setting, yet the click still writes the
    // current settings to the item, which is how it comes by the inset of 5.
    for (const auto &p : {Point{76, 38}, Point{76, 139}, Point{31, 102}})
        OptionsPageClick(p.h, p.v, 0);
    EXPECT_EQ(gCutMarks, 0);
    EXPECT_EQ(gInset, 5);
    EXPECT_EQ(gBearerLineWidth, 0);
    EXPECT_EQ(gParallelBars + gEndBars, 0);
    EXPECT_EQ(gItems[0]->inset, 5) << "the settings were stored into the selected item";
}

// One point both shows and hides the grid, so two clicks return to the starting state.
TEST_F(PaletteOptionsTest, TheGridBoxOfThePositionSubPage) {
    gOptionsSubPage = 2;
    gShowGrid = 0;
    OptionsPageClick(22, 218, 0);
    EXPECT_EQ(gShowGrid, 1);
    OptionsPageClick(22, 218, 0);
    EXPECT_EQ(gShowGrid, 0);
}

// When a field is given the focus, gOptionsFocus holds its index in gCodeFields; otherwise it is
// expected to be -1. The same field can go either way: field 1 takes the focus for a shape but not
// for a text item on the same sub-page.
TEST_F(PaletteOptionsTest, AClickGivesTheFocusOnlyToTheFieldsTheSubPageShows) {
    static const struct {
        int sub;
        int16_t selectedKind; // 0: no label layout
        int field;
        int focus;
        const char *why;
    } kCases[] = {
        {0, 0, 13, 13, "inset"},
        {0, 0, 2, 2, "Neg Grip"},
        {0, 0, 15, 15, "extra clear space"},
        {0, 0, 1, 1, "line width"},
        {1, 0, 0, 0, "font size"},
        {1, 0, 5, 5, "tracking"},
        {2, 0, 9, -1, "the position without a label layout"},
        {2, kItemText, 10, 10, "the position on a label"},
        {0, kItemRect, 1, 1, "a shape: its line width"},
        {0, kItemRect, 13, -1, "a shape: no inset"},
        {1, kItemText, 3, 3, "a text item: the baseline"},
        {0, kItemText, 1, -1, "a text item: nothing on the sizes sub-page"},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.why);
        // Each row starts without a label, so a layout or selection from the row before cannot
        // decide the result.
        NoLabel();
        if (c.selectedKind != 0) {
            LabelWithItems(1, c.selectedKind);
            gItems[0]->selected = 1;
        }
        gOptionsSubPage = c.sub;
        // The redraw comes after the selection and the sub-page are set and before the field's
        // centre is taken, so the click is aimed at the page as this row lays it out.
        Redraw();
        WindowPtr field = gCodeFields[c.field];
        const Point p = Centre(field);
        OptionsPageClick(p.h, p.v, 0);
        EXPECT_EQ(gOptionsFocus, c.focus);
        // Where no focus is expected there is no field to compare with. In the other rows the
        // field must also have its whole text selected, ready to be typed over.
        if (c.focus < 0) continue;
        EXPECT_EQ(GetFocus(), field);
        EXPECT_TRUE(AllSelected(field));
    }
}

TEST_F(PaletteOptionsTest, TheMenuBoxesPopUpTheirMenus) {
    static const struct {
        int sub, kinds, h, v;
        const char *firstItem;
    } kCases[] = {
        {0, 1, 95, 120, nullptr}, // line size (menu 147)
        {1, 1, 100, 60, nullptr}, // text size (menu 148)
        {1, 4, 50, 120, nullptr}, // alignment (menu 135)
        {1, 1, 100, 220, "+"},    // baseline sign (menu 154)
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(testing::Message() << c.sub << " " << c.h << "," << c.v);
        gOptionsSubPage = c.sub;
        gSelectedKinds = c.kinds;
        // The record of shown menus grows from row to row, so the count is taken anew before each
        // click and must rise by exactly one.
        const size_t before = MenusShown();
        OptionsPageClick(c.h, c.v, 0);
        ASSERT_EQ(MenusShown(), before + 1);
        if (c.firstItem) {
            EXPECT_EQ(StandInShownMenus().back().items, "+|-");
        }
    }
}

TEST_F(PaletteOptionsTest, ASizesSubPageWithoutBarcodeOrShapeIsEmptyNotLeftOver) {
    // A text item selected: the text sub-page drawn first, then the sizes sub-page, which has
    // nothing for it; nothing of the text sub-page may stay.
    LabelWithItems(1, kItemText);
    gItems[0]->selected = 1;
    gPaletteTabGroup = 1;
    gPaletteSubTab = -1;
    gOptionsSubPage = 1;
    Redraw();
    ASSERT_EQ(gSelectedKinds, 4);
    gOptionsSubPage = 0;
    Redraw();
    const ColourImage shot = Shot("options-sizes-text-item");
    // One pixel of the page gives the background colour, and the pixels inside the border are
    // compared with it. A single one left over from the text sub-page is enough to fail.
    const int32_t theme = Pixel(shot, 70, 120);
    int other = 0;
    for (int v = 1; v < 240; v++)
        for (int h = 1; h < 135; h++)
            other += Pixel(shot, h, v) != theme;
    EXPECT_EQ(other, 0);
}

// On a label the sizes sub-page has a rotation row at its top: its label ends before the row's
// first button (at 59), not cut by it, and the buttons' "T" is not drawn over text.
TEST_F(PaletteOptionsTest, TheRotationRowsLabelEndsBeforeItsButtons) {
    LabelWithItems(1, kItemBarcode);
    gItems[0]->selected = 1;
    Redraw();
    ASSERT_EQ(gSelectedKinds, 1);
    const ColourImage shot = Shot("options-sizes-rotation-row");
    const int32_t theme = Pixel(shot, 120, 10); // right of the buttons, in the title gap
    // The rows from 3 to 12 are measured in two bands: columns 18 to 49, where the label stands,
    // and columns 52 to 57, the gap before the first button.
    int labelInk = 0, besideButtons = 0;
    for (int v = 3; v < 13; v++) {
        for (int h = 18; h < 50; h++)
            labelInk += Pixel(shot, h, v) != theme;
        for (int h = 52; h < 58; h++)
            besideButtons += Pixel(shot, h, v) != theme;
    }
    // The label must really leave ink. Without this check a row with no label at all would pass,
    // since the gap would be empty too.
    EXPECT_GT(labelInk, 20);
    EXPECT_EQ(besideButtons, 0);
}

// Items deselected behind the palette's back (a print does it) leave no field of the barcode's
// sizes sub-page shown without its label on the empty page drawn next.
TEST_F(PaletteOptionsTest, FieldsOfADeselectedBarcodeGoWithTheirPage) {
    LabelWithItems(1, kItemBarcode);
    gItems[0]->selected = 1;
    Redraw();
    ASSERT_EQ(gSelectedKinds, 1);
    // The fields have to be shown at the start, or their absence after the deselection would prove
    // nothing.
    for (int i : {1, 2, 13, 14, 15})
        ASSERT_TRUE(IsPaletteFieldShown(gCodeFields[i])) << i;
    // The items are deselected directly and the palette is then invalidated and drawn. It is this
    // drawing that has to notice the empty selection, set gSelectedKinds to 0 and hide the fields.
    SelectAllItems(0);
    InvalPaletteWindow();
    DrawMainWindow();
    EXPECT_EQ(gSelectedKinds, 0);
    for (int i : {1, 2, 13, 14, 15})
        EXPECT_FALSE(IsPaletteFieldShown(gCodeFields[i])) << i;
    // Selected again, the page has its fields back.
    gItems[0]->selected = 1;
    // Just the item's flag was set again, so this drawing must work out the selection from the
    // items and show the same five fields.
    InvalPaletteWindow();
    DrawMainWindow();
    for (int i : {1, 2, 13, 14, 15})
        EXPECT_TRUE(IsPaletteFieldShown(gCodeFields[i])) << i;
}

} // namespace
