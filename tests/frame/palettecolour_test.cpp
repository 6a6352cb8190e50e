// The palette's colour page: the colour grid as the window shows it and as clicks pick it, the
// scanning notes of a single barcode, the line and background-image boxes, the library menu.
#include <fstream>
#include <string>

#include "frame/makecode.h"
#include "frame/outputmenus.h"
#include "layout/items.h"
#include "output/globals/colours.h"
#include "symbology/settings.h"
#include "tests/frame/palettepagestest.h"

namespace {

const Rect kGrid{15, 167, 125, 267};

// The six channel levels of the grid are the 8-bit levels of the web-safe palette
// (0x00, 0x33, 0x66, 0x99, 0xCC, 0xFF); the grid walks them red slowest, blue fastest, from the
// top level down, in columns of 15 cells.
int32_t WebSafeCell(int n) {
    if (n >= 216) return 0;
    static const int kLevels[] = {0xFF, 0xCC, 0x99, 0x66, 0x33, 0x00};
    return kLevels[n / 36] << 16 | kLevels[n / 6 % 6] << 8 | kLevels[n % 6];
}

class PaletteColourTest : public PalettePagesTest {
  protected:
    void SetUp() override {
        PalettePagesTest::SetUp();
        gPalettePage = 4;
        gColourTarget = 0;
    }

    // Inked pixels of a band of the page in red and in black, and the leftmost and rightmost columns
    // that show any ink (black or red).
    struct Ink {
        int red = 0, black = 0, left = 1000, right = -1;
    };
    static Ink InkIn(const ColourImage &image, int left, int top, int right, int bottom) {
        Ink ink;
        for (int v = top; v < bottom; v++)
            for (int h = left; h < right; h++) {
                const int32_t c = Pixel(image, h, v);
                const int r = c >> 16 & 255, g = c >> 8 & 255, b = c & 255;
                // Smoothed text: reddish or dark ink.
                const bool red = r > 150 && g < 110 && b < 110, black = r < 110 && g < 110 && b < 110;
                ink.red += red;
                ink.black += black;
                if (red || black) {
                    ink.left = std::min(ink.left, h);
                    ink.right = std::max(ink.right, h);
                }
            }
        return ink;
    }

    // A picture file the open dialog can be answered with.
    std::string PictureFile(const char *name) {
        const std::string path = TempDir() + "/" + name;
        std::ofstream(path) << "P1\n1 1\n1\n";
        return path;
    }
};

TEST_F(PaletteColourTest, TheGridShowsTheColourWalkCellByCell) {
    gSelectedKinds = 4; // a text item: the grid is drawn
    DrawPage(DrawColourPage);
    const ColourImage shot = Shot("colour-grid");
    for (int n = 0; n < 225; n++) {
        SCOPED_TRACE(testing::Message() << "cell " << n);
        const int column = n / 15, row = n % 15;
        // Every pixel of the cell.
        for (int v = 0; v < 6; v++)
            for (int h = 0; h < 7; h++)
                ASSERT_EQ(Pixel(shot, 15 + 7 * column + h, 167 + 6 * row + v), WebSafeCell(n)) << h << "," << v;
    }
    EXPECT_EQ(Pixel(shot, 18, 170), Rgb(255, 255, 255)) << "cell 0 is white";
    EXPECT_EQ(Pixel(shot, 15 + 98 + 3, 167 + 30 + 3), 0) << "cell 215 (column 14, row 5) is black";
}

TEST_F(PaletteColourTest, PickGridColourFollowsTheCellsAndItsEdges) {
    static const struct {
        int h, v;
        uint16_t red, green, blue;
        const char *why;
    } kCases[] = {
        {15, 167, 65535, 65535, 65535, "cell 0, its top-left corner"},
        {21, 172, 65535, 65535, 65535, "cell 0, its last pixel"},
        {22, 167, 65535, 39321, 26214, "cell 15: column 1 starts 7 units on"},
        {15, 173, 65535, 65535, 52428, "cell 1: row 1 starts 6 units down"},
        {113, 197, 0, 0, 0, "cell 215 (column 14, row 5)"},
        {113, 203, 0, 0, 0, "cell 216"},
        {118, 251, 0, 0, 0, "cell 224, the last"},
        {99, 167, 0, 65535, 65535, "cell 180: no red"},
        {121, 170, 0, 0, 0, "beyond the last column: no cell"},
        {15, 260, 0, 0, 0, "below the last row: no cell, not the next column's first"},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.why);
        const RGBColor colour = PickGridColour(kGrid, c.h, c.v);
        EXPECT_EQ(colour.red, c.red);
        EXPECT_EQ(colour.green, c.green);
        EXPECT_EQ(colour.blue, c.blue);
    }
}

TEST_F(PaletteColourTest, AGridClickSetsTheEditedColourInProcessColours) {
    // Symbol colour of a text item, while a spot colour was in use.
    gSelectedKinds = 4;
    gSpotColourMode = 1;
    gColourCyan = 0, gColourMagenta = 30, gColourYellow = 40, gColourBlack = 50;
    ColourPageClick(99, 170, 0); // cell 180: cyan
    EXPECT_EQ(gSpotColourMode, 0);
    EXPECT_EQ(gColourCyan, 100);
    EXPECT_EQ(gColourMagenta, 0);
    EXPECT_EQ(gColourYellow, 0);
    EXPECT_EQ(gColourBlack, 0);

    // The background colour: cell 215, black.
    gColourTarget = 1;
    ColourPageClick(113, 197, 0);
    EXPECT_EQ(gBackgroundBlack, 100);
    EXPECT_EQ(gBackgroundCyan + gBackgroundMagenta + gBackgroundYellow, 0);
    EXPECT_EQ(gColourCyan, 100) << "the symbol colour stays";

    // Nothing selected on a label: the label's background takes the RGB colour.
    LabelWithItems(1, kItemText);
    gSelectedKinds = 0;
    ColourPageClick(22, 167, 0); // cell 15
    EXPECT_EQ(gSheet.bgRed, 65535);
    EXPECT_EQ(gSheet.bgGreen, 39321);
    EXPECT_EQ(gSheet.bgBlue, 26214);
}

TEST_F(PaletteColourTest, GridClicksWhereNoCellIsDrawnChangeNothing) {
    gColourCyan = 40, gColourBlack = 50;
    static const struct {
        int kinds, target, h, v;
        const char *why;
    } kCases[] = {
        {1, 0, 18, 170, "a single barcode: the notes stand there, not the grid"},
        {4, 0, 122, 170, "beyond the 15 columns"},
        {4, 0, 15, 258, "below the 15 rows"},
        {2, 0, 18, 170, "a picture alone: the page is not drawn"},
        {0, 0, 18, 170, "nothing selected with the symbol colour: the page is not drawn"},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.why);
        gSelectedKinds = c.kinds;
        gColourTarget = c.target;
        gSpotColourMode = 1;
        gSheet.bgRed = gSheet.bgGreen = gSheet.bgBlue = 1234;
        ColourPageClick(c.h, c.v, 0);
        EXPECT_EQ(gColourCyan, 40);
        EXPECT_EQ(gColourBlack, 50);
        EXPECT_EQ(gSpotColourMode, 1);
        EXPECT_EQ(gSheet.bgRed, 1234);
    }
}

TEST_F(PaletteColourTest, TheScanningNotesTurnRedBelowSixtyPerCent) {
    // Light: 40 % cyan and 50 % black; dark: 60 % black.
    gColourCyan = 40, gColourBlack = 50;
    DrawPage(DrawColourPage);
    const ColourImage light = Shot("colour-notes-light");
    const Ink lightCyan = InkIn(light, 0, 209, 136, 221), lightKey = InkIn(light, 0, 223, 136, 235);
    const Ink lightAll = InkIn(light, 0, 188, 136, 252);
    gColourCyan = 0, gColourBlack = 60;
    DrawPage(DrawColourPage);
    const ColourImage dark = Shot("colour-notes-dark");
    const Ink darkCyan = InkIn(dark, 0, 209, 136, 221), darkKey = InkIn(dark, 0, 223, 136, 235);
    const Ink darkAll = InkIn(dark, 0, 188, 136, 252);

    EXPECT_GT(lightAll.red, 100);
    EXPECT_EQ(lightAll.black, 0) << "every note in red";
    EXPECT_GT(darkAll.black, 100);
    EXPECT_EQ(darkAll.red, 0) << "every note in black";
    // "  Cyan Line is OK" starts two blanks later than "Cyan Line too light", and ends sooner;
    // likewise the key line.
    EXPECT_GT(darkCyan.left, lightCyan.left + 3);
    EXPECT_LT(darkCyan.right, lightCyan.right);
    EXPECT_GT(darkKey.left, lightKey.left + 3);
    EXPECT_LT(darkKey.right, lightKey.right);
    // Cyan counts as much as black.
    gColourCyan = 60, gColourBlack = 0;
    DrawPage(DrawColourPage);
    EXPECT_EQ(InkIn(Shot("colour-notes-cyan"), 0, 188, 136, 252).red, 0);
}

TEST_F(PaletteColourTest, TheLineBoxTurnsTheLineOnAndOffInBothWidthFields) {
    EnsureField(&gCodeFields[1], Rect{52, 116, 84, 131});
    EnsureField(&gLineWidthField, Rect{53, 141, 81, 155});
    gBearerLineWidth = 0;
    ColourPageClick(12, 144, 0);
    EXPECT_DOUBLE_EQ(gBearerLineWidth, 13.606302);
    EXPECT_DOUBLE_EQ(gBearerOffset, 13.606302);
    EXPECT_EQ(FieldText(gCodeFields[1]), "13");
    EXPECT_EQ(FieldText(gLineWidthField), "13");
    ColourPageClick(12, 144, 0);
    EXPECT_EQ(gBearerLineWidth, 0);
    EXPECT_EQ(gBearerOffset, 0);
    EXPECT_EQ(FieldText(gLineWidthField), "0");

    // The background colour's box is "Transparent" instead.
    gColourTarget = 1;
    gTransparent = 0;
    ColourPageClick(12, 144, 0);
    EXPECT_EQ(gTransparent, 1);
    EXPECT_EQ(gBearerLineWidth, 0);
}

TEST_F(PaletteColourTest, TheBackgroundImageBoxAddsAndDeletesTheBackgroundItem) {
    LabelWithItems(2, kItemText);
    gSelectedKinds = 0;
    gColourTarget = 1;
    const std::string first = PictureFile("first.pbm");
    StandInQueueAnswer(first.c_str());
    ColourPageClick(12, 144, 0);
    ASSERT_EQ(gSheet.lastItemIndex, 2);
    const LayoutItem *background = gItems[0];
    EXPECT_EQ(background->kind, kItemBackground) << "drawn first";
    EXPECT_STREQ(background->data, first.c_str());
    EXPECT_EQ(background->bounds.left, 0);
    EXPECT_EQ(background->bounds.top, 0);
    EXPECT_EQ(background->bounds.right, 144) << "the label's width in points";
    EXPECT_EQ(background->bounds.bottom, 72);
    for (int i = 0; i <= gSheet.lastItemIndex; i++)
        EXPECT_EQ(gItems[i]->selected, 0) << "the selection is cleared";
    EXPECT_EQ(gItems[1]->kind, kItemText);

    // The box again: the background item goes.
    ColourPageClick(12, 144, 0);
    ASSERT_EQ(gSheet.lastItemIndex, 1);
    EXPECT_EQ(gItems[0]->kind, kItemText);
    EXPECT_EQ(gItems[1]->kind, kItemText);
    EXPECT_EQ(StandInPendingDialogAnswers(), 0u);
}

TEST_F(PaletteColourTest, AddingABackgroundReplacesTheOldOneAndACancelKeepsIt) {
    LabelWithItems(1, kItemText);
    const std::string first = PictureFile("first.pbm"), second = PictureFile("second.pbm");
    StandInQueueAnswer(first.c_str());
    AddBackgroundItem();
    ASSERT_EQ(gSheet.lastItemIndex, 1);

    StandInQueueAnswer("cancel");
    AddBackgroundItem();
    ASSERT_EQ(gSheet.lastItemIndex, 1);
    EXPECT_EQ(gItems[0]->kind, kItemBackground);
    EXPECT_STREQ(gItems[0]->data, first.c_str()) << "a cancelled choice keeps the picture the label had";

    StandInQueueAnswer(second.c_str());
    AddBackgroundItem();
    ASSERT_EQ(gSheet.lastItemIndex, 1);
    EXPECT_EQ(gItems[0]->kind, kItemBackground);
    EXPECT_STREQ(gItems[0]->data, second.c_str());
    EXPECT_EQ(gItems[1]->kind, kItemText);
}

TEST_F(PaletteColourTest, TheLibraryBoxOpensTheColourLibrariesButNotForAPictureAlone) {
    InstallPopupMenus(); // as the program's start does
    const size_t before = MenusShown();
    gSelectedKinds = 2;
    ColourPageClick(60, 10, 0);
    EXPECT_EQ(MenusShown(), before);
    gSelectedKinds = 1;
    ColourPageClick(60, 10, 0);
    ASSERT_EQ(MenusShown(), before + 1);
    EXPECT_EQ(StandInShownMenus().back().items.rfind("Pantone Solid Colour Coated C", 0), 0u);
    EXPECT_EQ(StandInShownMenus().back().chosen, 0u);
}

TEST_F(PaletteColourTest, TheColourFieldsTakeTheFocusAndTheLineWidthOnlyForTheSymbol) {
    static const struct {
        int target;
        WindowPtr *field;
        int focus;
    } kCases[] = {{0, &gCyanField, 9},       {0, &gMagentaField, 10}, {0, &gYellowField, 11},   {0, &gBlackField, 12},
                  {0, &gLineWidthField, 13}, {1, &gBlackField, 12},   {1, &gLineWidthField, -1}};
    for (const auto &c : kCases) {
        SCOPED_TRACE(testing::Message() << c.target << " " << c.focus);
        gColourTarget = c.target;
        Redraw();
        const Point p = Centre(*c.field);
        ColourPageClick(p.h, p.v, 0);
        EXPECT_EQ(gFocusField, c.focus);
        if (c.focus >= 0) {
            EXPECT_TRUE(AllSelected(*c.field));
        }
    }
}

TEST_F(PaletteColourTest, TheWindowsClickReachesTheGrid) {
    // A text item selected on a label: the grid is drawn and answers.
    LabelWithItems(1, kItemText);
    gItems[0]->selected = 1;
    Redraw();
    ASSERT_EQ(gSelectedKinds, 4);
    gColourCyan = 50;
    MainWindowClick(int32_t((113 + 20) * gZoomFactor), int32_t(197 * gZoomFactor), 0); // cell 215
    EXPECT_EQ(gColourBlack, 100);
    EXPECT_EQ(gColourCyan, 0);
    EXPECT_EQ(gItems[0]->colour[0], 100) << "stored into the selected item";
}

} // namespace
