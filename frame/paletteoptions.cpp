// The palette's code-options page: its three sub-pages (sizes, margins and bearers; the
// human-readable text; the selected item's position) drawn, and their clicks.
#include <cstdio>
#include <iterator>

#include "frame/codetypemenus.h"
#include "frame/globals/globals.h"
#include "frame/palette.h"
#include "frame/palettepages.h"
#include "frame/palettewidgets.h"
#include "layout/globals/sheet.h"
#include "layout/items.h"
#include "layout/selection.h"
#include "layout/widgets.h"
#include "symbology/settings.h"
#include "toolbox/interface.h"
#include "toolbox/pens.h"
#include "toolbox/rects.h"
#include "toolbox/shapes.h"
#include "toolbox/text.h"
#include "toolbox/textedit.h"

// Catalogue lists of the labels and of the "Pts" box titles.
static const int kWords = 138;
static const int kTitles = 141;
// Entry 17 of list 141 titles three boxes alike: line size, text size and baseline.
static const int kPtsTitle = 17;

// A one-letter button of a row: its corner, its letter and the value it stands for.
struct LetterButton {
    // Corner in main window coordinates. Drawing and hit testing both read it from the table, so
    // moving a button here moves both.
    int x, y;
    char letter;
    // Compared with the current setting when the row is drawn, and copied into that setting on a
    // click: gRotation or gTextVerticalAlign.
    int value;
};
// The rotation row of sub-page 0 (label layouts only): top, bottom, left and right.
static const LetterButton kRotationButtons[] = {
    {59, 2, 'T', 0}, {74, 2, 'B', 180}, {89, 2, 'L', 270}, {104, 2, 'R', 90}};
// Where the human-readable text stands against the bars: top, middle, bottom.
static const LetterButton kPlacementButtons[] = {{84, 22, 'T', 1}, {99, 22, 'M', 0}, {114, 22, 'B', 2}};

// The style boxes of sub-page 1: corner and the bit of gTextStyle.
struct StyleBox {
    // x and y are the corner given to the hit test; bit is a mask, not a bit number, so it can be
    // combined with gTextStyle directly.
    int x, y, bit;
};
// DrawOptionsTextPage writes the same corners and masks out by hand, so a change here has to be
// made there too, or a click would turn a different bit from the one the box shows.
static const StyleBox kStyleBoxes[] = {{9, 79, 1}, {9, 99, 2}, {62, 79, 8}, {62, 99, 128}};

// Rectangles run left, top, right, bottom: this box is 27 wide and 17 high. Its left and bottom,
// 85 and 132, are repeated as the menu's position in OptionsPageClick.
static const Rect kLineSizeBox{85, 115, 112, 132};
static const Rect kFontBox{10, 32, 124, 52};
// Starts 3 below the top of the drawn font box, so the uppermost strip of the box does not open
// the menu.
static const Rect kFontHitBox{10, 35, 124, 52};
static const Rect kTextSizeBox{92, 57, 120, 74};
static const Rect kAlignBox{10, 116, 124, 136};
static const Rect kAlignHitBox{10, 116, 124, 134};
static const Rect kBaselineBox{98, 213, 125, 230};
// Reaches 13 further left than the drawn box, so that a click on the plus or minus sign, drawn at
// 91, opens the sign menu as well.
static const Rect kBaselineHitBox{85, 214, 125, 229};

// Leaves the palette colour set as the background. A caller that goes on to draw on white has to
// call SetWhiteBackColor again.
static void EraseInTheme(const Rect &r) {
    SetPaletteBackColor();
    EraseRect(&r);
}

// Highlights the button whose value equals current; if no value matches, the row is drawn without
// a highlight. The letters are bold, and the face is set back to plain at the end so that later
// text is not bold too.
static void DrawLetterRow(const LetterButton *buttons, int count, int current) {
    TextFace(1);
    for (int i = 0; i < count; i++) {
        DrawSmallButton(buttons[i].x, buttons[i].y, buttons[i].letter);
        if (buttons[i].value == current) HiliteSmallBox(buttons[i].x, buttons[i].y);
    }
    TextFace(0);
}

// Turns a C string into a length-prefixed one that also ends in zero. The text is cut at 254 bytes
// because the closing zero then lands at index 255, the last byte of a Str255. "Left" gives s[0] =
// 4, the letters in s[1] to s[4] and zero in s[5].
static void CopyToStr255(unsigned char *s, const char *text) {
    int n = 0;
    while (text[n] && n < 254) {
        s[1 + n] = static_cast<unsigned char>(text[n]);
        n++;
    }
    s[0] = static_cast<unsigned char>(n);
    s[1 + n] = 0;
}

// Draws in layers: erased ground, frames, gaps cut into the frames, labels, then check boxes. The
// kinds are bits: a selection that includes a barcode or a shape gets the line and transparency
// part, while the barcode settings need k to be exactly 1, so a mix such as 1 | 8 shows only the
// shared part.
void DrawOptionsSizePage() {
    const int k = gSelectedKinds;
    const bool barcodeOrShape = !SharesNoKind(k, 1 | 8);
    PenSize(1, 1);
    PenMode(13);
    UsePageLabelText();
    // The page is cleared for every selection: with nothing of a barcode or shape selected it
    // stays empty, rather than showing what the page before it drew.
    EraseInTheme(Rect{0, 0, 136, 262});
    if (barcodeOrShape) {
        UseBlack();
        SetWhiteBackColor();
        const Rect upper{4, 7, 131, 88}, lower{4, 105, 130, 192};
        DrawOpenTopFrame(&upper);
        DrawOpenTopFrame(&lower);
        // Cuts a gap in the lower frame's top edge, at 105, for the label and check box that sit
        // on that line. It has to come after the frame and before the labels.
        EraseInTheme(Rect{28, 101, 104, 113});
        UsePageLabelText();
        static const PageLabel kLineLabels[] = {{28, 58, 22}, {50, 109, 23}, {16, 128, 24}}; // Transparent ... Width
        DrawPageLabels(kLineLabels, std::size(kLineLabels));
        SetPaletteBackColor();
        DrawPopUpBoxFromIndString(&kLineSizeBox, -1, kTitles, kPtsTitle);
        SetWhiteBackColor();
    }
    if (k == 1) {
        // Clears the upper frame's top edge, at 7, where the rotation label and its buttons go.
        EraseInTheme(Rect{10, 2, 127, 14});
        UsePageLabelText();
        // H Gauges ... Extra Blocks.
        static const PageLabel kLabels[] = {{28, 30, 25},  {28, 44, 26},  {91, 46, 27},  {9, 73, 28},   {88, 73, 29},
                                            {31, 145, 30}, {88, 145, 97}, {31, 162, 31}, {31, 179, 32}, {19, 214, 33},
                                            {99, 213, 34}, {17, 230, 35}, {17, 250, 36}};
        DrawPageLabels(kLabels, std::size(kLabels));
        // The rotation row's label, ending before the row's first button.
        if (LabelLayoutExists()) {
            MoveTo(18, 11);
            DrawString(kRotationRowLabel);
        }
    }
    // Ends the pen mode set at the top, which would otherwise also apply to the check boxes.
    PenNormal();
    PenSize(2, 2);
    SetPaletteBackColor();
    if (k == 1) {
        DrawCheckBox(10, 21, gHGauges != 0);
        if (LabelLayoutExists()) DrawLetterRow(kRotationButtons, 4, gRotation);
        DrawLetterRow(kPlacementButtons, 3, gTextVerticalAlign);
        DrawCheckBox(10, 35, gLightMarginMarks == 1);
        DrawCheckBox(73, 36, gCutMarks == 1);
        // The next three boxes show one pair of flags: parallel bars only, both, or end bars only.
        // Their conditions exclude each other, so at most one is ticked; with both flags 0 none
        // is.
        DrawCheckBox(11, 136, gParallelBars == 1 && gEndBars == 0);
        DrawCheckBox(71, 136, gParallelBars == 1 && gEndBars == 1);
        DrawCheckBox(11, 153, gParallelBars == 0 && gEndBars == 1);
        DrawCheckBox(11, 170, gLineAboveHumanText == 1);
    }
    if (barcodeOrShape) {
        DrawCheckBox(29, 100, gBearerLineWidth != 0);
        DrawCheckBox(10, 49, gTransparent == 1);
    }
    TextMode(0);
    PenNormal();
}

// Kind 1 gets the whole page, kind 4 only the style, size, font and alignment part. Any other
// selection, mixed ones included, leaves the page erased.
void DrawOptionsTextPage() {
    const int k = gSelectedKinds;
    PenSize(1, 1);
    EraseInTheme(Rect{0, 0, 140, 262});
    if (k == 1 || k == 4) {
        UseBlack();
        SetWhiteBackColor();
        const Rect frame{4, 7, 131, 255};
        DrawOpenTopFrame(&frame);
        SetPaletteBackColor();
        // Only a barcode has the check box and label on the frame's top edge, so for kind 4 the
        // edge stays unbroken.
        if (k == 1) EraseInTheme(Rect{18, 2, 96, 14});
        UsePageLabelText();
        static const PageLabel kBarcodeLabels[] = {{84, 166, 7}, {28, 166, 8}, {28, 150, 9}, {39, 10, 10}};
        static const PageLabel kLabels[] = {{44, 27, 12}, {22, 69, 13}, {29, 89, 14}};         // Text Style, Size, Bold
        static const PageLabel kLayoutLabels[] = {{29, 109, 15}, {83, 89, 16}, {83, 109, 17}}; // Italic ...
        if (k == 1) DrawPageLabels(kBarcodeLabels, std::size(kBarcodeLabels));                 // Drawn ... Show Text
        DrawPageLabels(kLabels, std::size(kLabels));
        if (LabelLayoutExists()) DrawPageLabels(kLayoutLabels, std::size(kLayoutLabels));
        SetPaletteBackColor();
        PenSize(2, 2);
        DrawCheckBox(9, 79, (gTextStyle & 1) != 0);
        if (LabelLayoutExists()) {
            DrawCheckBox(9, 99, (gTextStyle & 2) != 0);
            DrawCheckBox(62, 79, (gTextStyle & 8) != 0);
            DrawCheckBox(62, 99, (gTextStyle & 128) != 0);
        }
        DrawPopUpBoxFromIndString(&kTextSizeBox, -1, kTitles, kPtsTitle);
        Rect font = kFontBox;
        DrawPopupBox(&font, gHumanFontName);
        Str255 align;
        // AlignmentName gives a C string, while the pop-up box is handed a length-prefixed one, as
        // with the font name above.
        CopyToStr255(align, AlignmentName(gTextAboveAlign));
        Rect alignBox = kAlignBox;
        DrawPopupBox(&alignBox, align);
    }
    PenSize(2, 2);
    SetPaletteBackColor();
    if (k == 1) {
        UsePageLabelText();
        DrawIndString(28, 184, kWords, 18); // "Text Above Code"
        SetPaletteBackColor();
        DrawCheckBox(10, 174, gHumanTextAbove == 1);
        DrawCheckBox(20, 1, gHumanReadable == 1);
        DrawCheckBox(10, 140, gHumanTextStyle == 1);
        DrawCheckBox(10, 235, gHumanTextStyle == 2);
        DrawCheckBox(14, 17, gHumanFontSize != 0);
        // This box and the next are ticked when their flag is 0, the reverse of the others on the
        // page.
        DrawCheckBox(10, 156, gGuardBarsExtended == 0);
        DrawCheckBox(65, 156, gHumanFontChosen == 0);
        UsePageLabelText();
        DrawIndString(10, 225, kWords, 19); // "Baseline"
        MoveTo(91, 225);
        // Only the sign is drawn here, and zero counts as plus.
        DrawChar(gHumanTextBaseline < 0 ? '-' : '+');
        SetPaletteBackColor();
        DrawPopUpBoxFromIndString(&kBaselineBox, -1, kTitles, kPtsTitle);
        UsePageLabelText();
        DrawIndString(28, 245, kWords, 20);  // "Track"
        DrawIndString(107, 245, kWords, 34); // "pts"
    }
    TextFont(1000);
    TextSize(9);
    TextFace(0);
    TextMode(0);
    PenNormal();
    PenSize(2, 2);
}

// Without a label layout the page is erased and left blank, since there is no position to show.
void DrawOptionsPositionPage() {
    PenSize(1, 1);
    EraseInTheme(Rect{0, 0, 139, 262});
    if (!LabelLayoutExists()) return;
    UseBlack();
    SetWhiteBackColor();
    const Rect frame{4, 95, 130, 238};
    DrawOpenTopFrame(&frame);
    // Divides the four position fields from the grid check box below.
    MoveTo(10, 206);
    LineTo(122, 206);
    UsePageLabelText();
    // Dimensions, Top, Left, Width, Height, Grid.
    static const PageLabel kLabels[] = {{39, 107, 2}, {30, 128, 4}, {29, 150, 1},
                                        {26, 175, 3}, {26, 196, 5}, {43, 226, 6}};
    DrawPageLabels(kLabels, std::size(kLabels));
    TextMode(0);
    PenNormal();
    PenSize(2, 2);
    SetPaletteBackColor();
    DrawCheckBox(20, 216, gShowGrid == 1);
}

// ---- Clicks ----------------------------------------------------------------------------------

static bool HitBox(int x, int y, int h, int v) {
    return HitSmallBox(gMainWindow, x, y, h, v) == 1;
}

// A size of 0 stands for automatic and is shown as the word "auto", not as a number.
static void ShowFontSize() {
    char text[16];
    if (gHumanFontSize == 0)
        std::snprintf(text, sizeof text, "auto");
    else
        std::snprintf(text, sizeof text, "%d", gHumanFontSize);
    TESetText(text, 0, gCodeFields[0]);
}

// Sub-page 1 (k = 1 or 4); true when a field took the focus.
static bool TextPageClick(int h, int v, int extend) {
    // Tests are independent, not chained. Each box toggles its setting from the value it finds,
    // and the caller has already limited the selection to kind 1 or 4.
    if (gSelectedKinds == 1) {
        if (HitBox(20, 1, h, v)) gHumanReadable = gHumanReadable == 0 ? 1 : 0;
        // The two style boxes share one value, so they can't both be ticked. A click on either
        // clears a nonzero value: going from 1 to 2 takes one click to reach 0 and another to set
        // 2.
        if (HitBox(10, 140, h, v)) gHumanTextStyle = gHumanTextStyle == 0 ? 1 : 0;
        if (HitBox(10, 235, h, v)) gHumanTextStyle = gHumanTextStyle == 0 ? 2 : 0;
        if (HitBox(14, 17, h, v)) {
            InvalFieldRect(gCodeFields[0], gMainWindow);
            // Turning the size on starts from a tenth of the magnification, rounded down: 100
            // gives 10 points, 82 gives 8. Turning it off stores 0.
            gHumanFontSize = gHumanFontSize != 0 ? 0 : int(gMagnification * 10 / 100);
            ShowFontSize();
        }
        if (HitBox(10, 156, h, v)) gGuardBarsExtended = gGuardBarsExtended == 0 ? 1 : 0;
        if (HitBox(65, 156, h, v)) gHumanFontChosen = gHumanFontChosen == 0 ? 1 : 0;
        if (HitBox(10, 176, h, v)) gHumanTextAbove = gHumanTextAbove == 0 ? 1 : 0;
    }
    for (const StyleBox &box : kStyleBoxes) {
        if (!HitBox(box.x, box.y, h, v)) continue;
        // Flips one bit and leaves the rest: a style of 1 becomes 9 after a click on the box for
        // 8, and 1 again after the next.
        gTextStyle ^= box.bit;
        break;
    }
    if (PtInRect(h, v, &kFontHitBox)) PopUpPaletteMenu(kFontHitBox, -1, 10, 47);
    // Menu 148 is handled by SetTextSize and 135 below by SetTextAlignment. The position passed is
    // the lower left corner of the box.
    if (PtInRect(h, v, &kTextSizeBox)) PopUpMenuAtBox(kTextSizeBox, 148, 92, 74, gMainWindow);
    if (PtInRect(h, v, &kAlignHitBox)) PopUpMenuAtBox(kAlignHitBox, 135, 10, 134, gMainWindow);
    bool focused = false;
    // Indexes into gCodeFields, tried in this order. Once one takes the focus the others are not
    // asked.
    static const int kTextFields[] = {0, 3, 5};
    for (int n : kTextFields)
        if (!focused && ClickPaletteField(h, v, gCodeFields[n], &gOptionsFocus, n, 1, extend)) focused = true;
    if (PtInRect(h, v, &kBaselineHitBox)) PopUpMenuAtBox(kBaselineHitBox, 154, 85, 229, gMainWindow);
    // Stores kind 2 unless a field took the focus; OptionsPageClick then stores kind 12 after it
    // on the same condition.
    if (!focused) StoreSettingsInSelection(2);
    return focused;
}

// Sub-page 0 for a single barcode (k = 1); true when a field took the focus.
static bool SizePageBarcodeClick(int h, int v, int extend) {
    // Flips only the parallel flag. With both flags set, the click leaves the end bars alone, and
    // the tick moves from the "both" box to the end-bars box.
    if (HitBox(11, 137, h, v)) gParallelBars = gParallelBars == 0 ? 1 : 0;
    if (HitBox(74, 137, h, v)) {
        // Either flag being set counts as on: from 1 and 0 the click clears both, and only from 0
        // and 0 does it set both.
        const int both = gParallelBars == 1 || gEndBars == 1 ? 0 : 1;
        gParallelBars = gEndBars = both;
    }
    if (HitBox(11, 154, h, v)) gEndBars = gEndBars == 0 ? 1 : 0;
    if (HitBox(11, 171, h, v)) gLineAboveHumanText = gLineAboveHumanText == 0 ? 1 : 0;
    // On is stored as 2, not 1, which is why the page draws this box with a test for nonzero.
    if (HitBox(11, 22, h, v)) gHGauges = gHGauges != 0 ? 0 : 2;
    for (const LetterButton &b : kPlacementButtons) {
        if (!HitBox(b.x, b.y, h, v)) continue;
        gTextVerticalAlign = b.value;
        // The other two buttons are invalidated so that the old highlight is painted over.
        for (const LetterButton &other : kPlacementButtons)
            if (&other != &b) InvalSmallBox(gMainWindow, other.x, other.y);
    }
    // The rotation row is drawn only with a label layout, but answers without one too.
    if (gOutputKind == 0 || !LabelLayoutExists()) {
        for (const LetterButton &b : kRotationButtons) {
            if (!HitBox(b.x, b.y, h, v)) continue;
            gRotation = b.value;
            // Unlike the placement row, this invalidates all four buttons, the clicked one
            // included.
            for (const LetterButton &other : kRotationButtons)
                InvalSmallBox(gMainWindow, other.x, other.y);
        }
    }
    if (HitBox(11, 35, h, v)) gLightMarginMarks = gLightMarginMarks == 0 ? 1 : 0;
    if (HitBox(74, 36, h, v)) {
        // Cut marks need 10 points of inset: they add it, and take it off again.
        if (gCutMarks == 1) {
            gCutMarks = 0;
            gInset %= 10;
        } else {
            gCutMarks = 1;
            // An inset of 4 becomes 14 when ticked, and 14 % 10 brings back 4 when unticked.
            gInset += 10;
        }
        // The inset field follows, or its next key would read the old inset back.
        char text[16];
        std::snprintf(text, sizeof text, "%d", gInset);
        TESetText(text, 0, gCodeFields[13]);
        InvalFieldRect(gCodeFields[13], gMainWindow);
    }
    // The first of these to take the focus ends the search. If none does, the caller goes on to
    // try the line width field.
    static const int kMarginFields[] = {2, 13, 14, 15};
    for (int n : kMarginFields)
        if (ClickPaletteField(h, v, gCodeFields[n], &gOptionsFocus, n, 1, extend)) return true;
    return false;
}

// Sends the click to the sub-page on show, then stores the settings unless a field took the focus.
// The tests follow the same selection rules as the drawing routines, so a control has to be
// changed in both places.
void OptionsPageClick(int32_t h, int32_t v, int extend) {
    const int k = gSelectedKinds;
    bool focused = false;
    if (gOptionsSubPage == 1 && (k == 1 || k == 4)) focused = TextPageClick(h, v, extend);
    if (gOptionsSubPage == 2) {
        // The position fields only while a label layout exists.
        for (int n = 9; n <= 12 && LabelLayoutExists(); n++)
            if (!focused && ClickPaletteField(h, v, gCodeFields[n], &gOptionsFocus, n, 1, extend)) focused = true;
        if (HitBox(20, 216, h, v)) {
            gShowGrid = gShowGrid == 0 ? 1 : 0;
            InvalLayoutWindow(); // the grid shows or goes at once
        }
    }
    const bool barcodeOrShape = !SharesNoKind(k, 1 | 8);
    if (gOptionsSubPage == 0 && barcodeOrShape) {
        // Opens menu 147, whose choice SetLineSize puts into gBearerLineWidth and into field 1.
        if (PtInRect(h, v, &kLineSizeBox)) PopUpMenuAtBox(kLineSizeBox, 147, 85, 132, gMainWindow);
        if (HitBox(29, 100, h, v)) {
            // The line width field is marked for redrawing because the toggle changes the width it
            // shows.
            InvalFieldRect(gCodeFields[1], gMainWindow);
            ToggleBoxLine();
        }
        if (HitBox(11, 49, h, v)) gTransparent = gTransparent == 0 ? 1 : 0;
    }
    if (gOptionsSubPage == 0 && k == 1 && !focused) focused = SizePageBarcodeClick(h, v, extend);
    // Field 1 belongs to barcodes and shapes alike, so it is tried here and not among the
    // barcode-only fields. The focused test keeps a second field from taking the same click.
    if (gOptionsSubPage == 0 && barcodeOrShape && !focused &&
        ClickPaletteField(h, v, gCodeFields[1], &gOptionsFocus, 1, 1, extend))
        focused = true;
    // Runs even when the click hit no control, and for every sub-page.
    if (!focused) StoreSettingsInSelection(12);
}
