// Page 0 of the control palette: the barcode form (code type, data, size, height, bar width
// reduction, output format), the text-item form (text, size, style, rotation, alignment, font),
// the picture form (its field name) and the clicks of each.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "frame/codetypemenus.h"
#include "frame/coupon.h"
#include "frame/focus.h"
#include "frame/globals/globals.h"
#include "frame/mainwindow.h"
#include "frame/makecode.h"
#include "frame/palette.h"
#include "frame/palettepages.h"
#include "frame/palettewidgets.h"
#include "layout/globals/sheet.h"
#include "layout/items.h"
#include "layout/widgets.h"
#include "output/globals/globals.h"
#include "symbology/apply.h"
#include "symbology/codetypes.h"
#include "symbology/settings.h"
#include "toolbox/input.h"
#include "toolbox/interface.h"
#include "toolbox/pens.h"
#include "toolbox/ports.h"
#include "toolbox/rects.h"
#include "toolbox/shapes.h"
#include "toolbox/text.h"
#include "toolbox/textedit.h"

// QuickDraw's classic colour numbers, as ForeColor takes them; they are not indexes into a
// palette.
static const int kBlack = 33;
static const int kWhite = 30;
static const int kYellow = 69;
static const int kLabels = 138; // the catalogue list of the palette's labels
static const int kTextModeTransparent = 1;

// Menus the code page opens.
static const int kCodeTypeMenu = 144;
// Not the number of the Font menu itself, which CreateMainWindow makes as 142.
static const int kFontMenu = -1;
static const int kFormatMenu = -2; // any negative number but -1: the output formats
static const int kBwrMenu = 140;
static const int kAlignMenu = 135;
static const int kTextSizeMenu = 148;
static const int kFieldNameMenu = 153;
static const int kCodeScaleMenu = 251;
static const int kCodeHeightMenu = 252;

// Boxes of the barcode form.
static const Rect kCodeTypeBox{3, 2, 134, 21};
// This and kIconHit both reach down to 30, nine units below the drawn box. They meet without
// overlapping (23 against 24), so a click is either on the icon or on the name.
static const Rect kCodeTypeHit{24, 4, 125, 30};
static const Rect kIconHit{4, 4, 23, 30};
static const Rect kNamePlate{30, 5, 111, 19};
static const Rect kHeightUnitBox{99, 162, 130, 179};
static const Rect kSizeUnitBox{99, 142, 130, 158};
static const Rect kWidthRefBox{2, 142, 53, 158};
static const Rect kHeightRefBox{2, 163, 53, 179};
static const Rect kBwrBox{2, 184, 53, 202};
// Ends two units above the bottom of the drawn box; the menu opens at this lower edge, 200.
static const Rect kBwrHit{2, 184, 53, 200};
static const Rect kFormatBox{3, 111, 72, 130};
static const Rect kDialogsHit{110, 111, 127, 127};
static const Rect kPageArea{0, 0, 138, 240};

// Boxes of the text-item form.
static const Rect kTextSizeBox{97, 144, 125, 161};
static const Rect kAlignBox{8, 183, 128, 200};
static const Rect kAlignHit{8, 183, 128, 198};
static const Rect kAlignText{8, 183, 108, 200};
static const Rect kFontBox{3, 2, 134, 21};
static const Rect kFontText{5, 4, 115, 19};
static const Rect kFieldNameBox{60, 215, 134, 235};
static const Rect kFieldNameText{62, 217, 132, 233};

// The style check boxes of the text form: position and bit of gTextStyle.
struct StyleBox {
    // x and y serve both DrawCheckBox and HitSmallBox, so a box moved here is drawn and clicked at
    // the same place.
    int x, y, bit;
};
// Listed from left to right as on the page, not by bit value. A gTextStyle of 9 ticks the first
// two boxes (1 + 8).
static const StyleBox kStyleBoxes[] = {{9, 165, 1}, {38, 165, 8}, {71, 165, 2}, {97, 165, 128}};

// The rotation buttons of the text form: position, letter and angle.
struct RotationButton {
    int x, y, letter, angle;
};
// DrawTextItemPage highlights a button only when gRotation equals its angle exactly; with another
// angle none is highlighted.
static const RotationButton kRotationButtons[] = {
    {59, 35, 'T', 0}, {74, 35, 'B', 180}, {89, 35, 'L', 270}, {104, 35, 'R', 90}};

// The output-format box's label for a PostScript or EPS output, by the EPS format.
struct FormatLabel {
    int format;
    const char *label;
};
// Searched only while gPostScriptVariant is neither 1 nor 2. A format without an entry gets the
// label "Ill 1 eps".
static const FormatLabel kEpsLabels[] = {{93, "Ill 3 eps"},  {2, "Type 3"},     {25, "ILYT"},
                                         {88, "Ill 88 eps"}, {95, "Illus eps"}, {1115, "PDF"}};

// Decides by gOutputKind first and looks at the format only for kinds 1, 2 and 3. It returns
// string literals, so the caller has nothing to free, and an unknown kind gives an empty label
// rather than null.
const char *OutputFormatLabel() {
    switch (gOutputKind) {
    case 0:
        return "Metafile";
    case 1:
        return gOutputFormat == 0 ? "Text" : "Text U";
    case 2:
    case 3:
        // The variant outranks the format: with format 93, variant 1 still reads "Pure PS", while
        // variant 0 goes on to the table and reads "Ill 3 eps".
        if (gPostScriptVariant == 1) return "Pure PS";
        if (gPostScriptVariant == 2) return "PJL";
        for (const FormatLabel &f : kEpsLabels)
            if (f.format == gOutputFormat) return f.label;
        return "Ill 1 eps";
    case 4:
        return "Tiff";
    case 5:
    case 6:
        return "BMP";
    case 7:
        return "TextFile";
    case 8:
        return "PDF";
    default:
        return "";
    }
}

// ---------------------------------------------------------------------------------------------
// Drawing helpers
// ---------------------------------------------------------------------------------------------

static void Line(int32_t h1, int32_t v1, int32_t h2, int32_t v2) {
    MoveTo(h1, v1);
    LineTo(h2, v2);
}

// A white-framed box framed in black (the unit and reference boxes).
static void LabelBox(const Rect &r) {
    DrawWhiteFramedBox(&r, 0);
    ForeColor(kBlack);
    FrameRect(&r);
}

// The small downward triangle of a unit box whose base line is at v.
static void UnitBoxArrow(int32_t v) {
    ForeColor(kBlack);
    // Two strokes, the lower one shorter by a unit at each end. The horizontal place is fixed
    // because both unit boxes span 99 to 130.
    Line(123, v, 126, v);
    Line(124, v + 1, 125, v + 1);
}

// The width of the whole C text (TextWidth leaves out the last byte of its range).
static int32_t WholeTextWidth(const char *text) {
    // For "Text" the range passed is 5 bytes, the four letters and the terminator, and the
    // terminator is the byte left out.
    return TextWidth(text, 0, int32_t(std::strlen(text)) + 1);
}

// The text drawn at x, base line v, clipped to the rectangle; the clip restored afterwards.
static void DrawClippedText(const Rect &clip, const char *text, int32_t x, int32_t v) {
    RgnHandle saved = BeginBoxClip(&clip);
    MoveTo(x, v);
    // The plain length is right here; the extra byte is needed only when measuring.
    DrawText(text, 0, int32_t(std::strlen(text)));
    EndBoxClip(saved);
}

// The Str255 with its length byte set from the text that follows it.
static const char *CountedText(unsigned char *s) {
    // The search stops at 254 characters, so the count fits the length byte. The string itself is
    // changed: callers that pass a global get its length byte rewritten as well as a pointer to
    // its text.
    s[0] = uint8_t(strnlen(reinterpret_cast<const char *>(s + 1), 254));
    return reinterpret_cast<const char *>(s + 1);
}

// ---------------------------------------------------------------------------------------------
// The barcode form
// ---------------------------------------------------------------------------------------------

static void DrawCodeTypeBox() {
    DrawPopupFrame(kCodeTypeBox, 0);
    // The picture tells whether the symbol has bars; BarHeightIconClick switches between the two
    // by clearing or restoring gBarHeight.
    DrawResourceBitmap(gBarHeight != 0 ? 139 : 134, 0, 10, 21);
    ForeColor(kBlack);
    PaintRoundRect(&kNamePlate, 4, 4);
    TextFace(kStyleBold);
    ForeColor(kYellow);
    TextMode(kTextModeTransparent); // the plate shows between the letters
    // Measured after bold is set, since the bold name is wider. A width of 50 gives an inset of
    // 15, so the name starts at 45. A width of 76 would give 2, which becomes 3: a long name keeps
    // its beginning visible and is clipped on the right.
    int32_t inset = (80 - WholeTextWidth(gCodeTypeName)) / 2;
    if (inset < 4) inset = 3;
    DrawClippedText(kNamePlate, gCodeTypeName, kNamePlate.left + inset, 15);
    // Back to plain before returning, because DrawCodePage goes on to draw its other labels in the
    // same port.
    TextFace(0);
    ForeColor(kBlack);
}

// Paints only the labels, boxes and check box from the current settings and changes none of them;
// the edit fields are shown by PlaceCodePage. The erase has to come first, as it covers the whole
// page area.
void DrawCodePage() {
    PenNormal();
    UseGeneva9();
    SetPaletteBackColor();
    EraseRect(&kPageArea);
    // Height unit.
    LabelBox(kHeightUnitBox);
    // Bit 0 is tested before bit 1, so a value of 3 reads like 1. The value 2 gives entry 98, and
    // for that same value ShowBarHeight divides by 25.4.
    const int heightUnit = (gHeightUnit & 3) == 0 ? 21 : (gHeightUnit & 1) ? 38 : 98;
    DrawIndString(106, 173, kLabels, heightUnit);
    UnitBoxArrow(173);
    // Labels.
    ForeColor(kBlack);
    DrawIndString(106, 196, kLabels, 39);
    if (gCodeFamily == kFamilyItf)
        DrawIndString(48, 85, kLabels, 40);
    else if (gCodeFamily == kFamilyCode39)
        DrawIndString(58, 85, kLabels, 41);
    else
        DrawIndString(53, 85, kLabels, 42);
    DrawIndString(46, 38, kLabels, 43);
    DrawIndString(77, 123, kLabels, 44);
    DrawCodeTypeBox();
    // The box shows the opposite of the variable: it is ticked while gHideBatchDialogs is 0.
    DrawCheckBox(113, 114, gHideBatchDialogs == 0 ? 1 : 0);
    // Width reference.
    LabelBox(kWidthRefBox);
    DrawIndString(7, 153, kLabels, (gSizeOptions & 2) ? 45 : 46);
    // Size unit.
    DrawWhiteFramedBox(&kSizeUnitBox, 0);
    // Comes before the frame on purpose: it leaves black as the colour, and FrameRect draws with
    // that.
    UnitBoxArrow(152);
    FrameRect(&kSizeUnitBox);
    // Bit 2 of gSizeUnitInches wins over gSizeOptions; bit 1 of gSizeOptions counts only when it
    // is clear.
    if (gSizeUnitInches & 2)
        DrawIndString(107, 153, kLabels, 98);
    else if ((gSizeOptions & 1) == 0)
        DrawIndString(110, 153, kLabels, 38);
    else
        DrawIndString(107, 153, kLabels, 21);
    // Height reference.
    LabelBox(kHeightRefBox);
    if (gSizeOptions & 4)
        DrawIndString(7, 174, kLabels, 47);
    else
        DrawIndString(5, 174, kLabels, 48);
    // Bar width reduction and the output format.
    DrawPopupFrame(kBwrBox, 0);
    DrawIndString(9, 196, kLabels, 49);
    Str255 format = {};
    std::snprintf(reinterpret_cast<char *>(format + 1), sizeof format - 1, "%s", OutputFormatLabel());
    // DrawPopupBox gets a copy, so kFormatBox, which the click test also reads, keeps its values
    // whatever the call does.
    Rect formatBox = kFormatBox;
    DrawPopupBox(&formatBox, format);
}

// ---------------------------------------------------------------------------------------------
// The text-item form
// ---------------------------------------------------------------------------------------------

// The name of a text alignment as the alignment boxes show it.
const char *AlignmentName(int align) {
    // 0 and any value not listed read "Left", so the box is never empty.
    switch (align) {
    case -1:
        return "Right";
    case 1:
        return "Centre";
    case 128:
        return "Full";
    default:
        return "Left";
    }
}

// The grooves of the text form: pen width, colour and the line's two ends.
struct Groove {
    int pen, colour;
    int32_t h1, v1, h2, v2;
};
// Drawn in this order, all black lines before the white ones, so white wins where they meet, as at
// 133, 128. Moving an entry can change the look of the corners.
static const Groove kGrooves[] = {
    {2, kBlack, -1, 26, 136, 26},   {2, kBlack, 0, 135, 136, 135},   {2, kBlack, -1, 208, 136, 208},
    {1, kBlack, 0, 132, 137, 132},  {1, kBlack, 0, 23, 137, 23},     {1, kBlack, 0, 205, 137, 205},
    {1, kBlack, 133, 32, 133, 128}, {1, kBlack, 4, 201, 132, 201},   {1, kWhite, 3, 140, 131, 140},
    {1, kWhite, 3, 141, 3, 201},    {1, kWhite, 5, 128, 133, 128},   {1, kWhite, 5, 32, 133, 32},
    {1, kWhite, 4, 32, 4, 128},     {1, kWhite, 132, 140, 132, 201},
};

static void DrawTextFormGrooves() {
    for (const Groove &g : kGrooves) {
        PenSize(g.pen, g.pen);
        ForeColor(g.colour);
        Line(g.h1, g.v1, g.h2, g.v2);
    }
    // The last groove is white; without this reset the drawing that follows would start with its
    // pen size and colour.
    PenSize(1, 1);
    ForeColor(kBlack);
}

// Painting this page can also change data: it rewrites the length bytes of both font names, and
// DrawFieldNameRow may name the item and store that in the selection.
void DrawTextItemPage() {
    PenNormal();
    UseGeneva9();
    SetPaletteBackColor();
    const Rect page{1, 0, 140, 240}, styleArea{2, 139, 134, 203}, textArea{3, 31, 135, 130};
    EraseRect(&page);
    EraseRect(&styleArea);
    ForeColor(kBlack);
    SetWhiteBackColor();
    DrawOpenTopFrame(&styleArea);
    DrawOpenTopFrame(&textArea);
    DrawTextFormGrooves();
    TextMode(kTextModeTransparent);
    DrawIndString(19, 156, kLabels, 80);
    DrawIndString(29, 175, kLabels, 81);
    DrawIndString(60, 175, kLabels, 83);
    DrawIndString(91, 175, kLabels, 82);
    DrawIndString(118, 175, kLabels, 84);
    // The rotation row's label (the catalogue's entry there names the extra clear space).
    MoveTo(18, 45);
    DrawString(kRotationRowLabel);
    SetPaletteBackColor();
    DrawPopUpBoxFromIndString(&kTextSizeBox, -1, 141, 17);
    PenSize(2, 2);
    for (const StyleBox &b : kStyleBoxes)
        DrawCheckBox(b.x, b.y, (gTextStyle & b.bit) ? 1 : 0);
    TextFace(kStyleBold);
    for (const RotationButton &b : kRotationButtons) {
        DrawSmallButton(b.x, b.y, b.letter);
        if (gRotation == b.angle) HiliteSmallBox(b.x, b.y);
    }
    UseGeneva9(); // the buttons leave their own size behind
    // Alignment.
    PenSize(1, 1);
    SetPaletteBackColor();
    DrawPopupFrame(kAlignBox, 0);
    const char *alignment = AlignmentName(gTextAboveAlign);
    ForeColor(kBlack);
    // Centred in the 100 units of kAlignText, which leave the right 20 units of the box free. A
    // width of 30 gives 8 + 35, so the word starts at 43.
    DrawClippedText(kAlignText, alignment, 8 + (100 - WholeTextWidth(alignment)) / 2, 196);
    // Font.
    DrawPopupFrame(kFontBox, 0);
    CountedText(gSymbolFontName);
    const char *font = CountedText(gHumanFontName);
    ForeColor(kBlack);
    // A name wider than 112 starts further left, and the clip then cuts it at both ends: a width
    // of 132 gives a start of -7.
    DrawClippedText(kFontText, font, 3 + (112 - WholeTextWidth(font)) / 2, 15);
    DrawFieldNameRow(2);
}

void DrawFieldNameRow(int storeKind) {
    // Byte 0 is the length, so 0 means an empty name.
    if (gItemSourceName[0] == 0) {
        // Nine bytes: the length 7, the seven letters and the terminator, so the name reads
        // correctly both as a counted string and as C text.
        std::memcpy(gItemSourceName, "\7Default", 9);
        StoreSettingsInSelection(storeKind);
    }
    ForeColor(kBlack);
    DrawIndString(10, 228, kLabels, 91);
    SetPaletteBackColor();
    DrawPopupFrame(kFieldNameBox, 0);
    const char *name = CountedText(gItemSourceName);
    ForeColor(kBlack);
    DrawClippedText(kFieldNameText, name, 3 + (172 - WholeTextWidth(name)) / 2, 228);
}

// ---------------------------------------------------------------------------------------------
// Clicks
// ---------------------------------------------------------------------------------------------

static void ShowBarHeight() {
    char text[64];
    // Only the text is converted: a gBarHeight of 25.4 shows as "1.00" in unit 2 and as "25.40"
    // otherwise.
    const double height = gHeightUnit == 2 ? gBarHeight / 25.4 : gBarHeight;
    std::snprintf(text, sizeof text, "%0.2f", height);
    TESetText(text, int(std::strlen(text)), gHeightField);
}

// The bar-height icon: no bars height (digits only), or the type's own size and height again.
static void BarHeightIconClick() {
    // The height being cleared is not remembered, so the next click brings back the code type's
    // default and not a height typed earlier.
    if (gBarHeight != 0)
        gBarHeight = 0;
    else
        ApplyCodeTypeDefaults();
    InvalidateMainWindowRect(kIconHit);
    char text[64];
    std::snprintf(text, sizeof text, "%0.2f", gBarHeight);
    TESetText(text, int(std::strlen(text)), gHeightField);
    InvalFieldRect(gHeightField, gMainWindow);
    StoreSettingsInSelection(0);
}

// Tries the fields in turn and stops at the first one hit; ClickPaletteField then records its
// index in gFocusField. Height, size and reduction are selected whole, so typing replaces the
// number, while data and add-on take the caret where the click fell.
static bool ClickBarcodeField(int32_t h, int32_t v, int extend) {
    if (ClickPaletteField(h, v, gHeightField, &gFocusField, 3, 1, extend)) return true;
    if (ClickPaletteField(h, v, gSizeField, &gFocusField, 2, 1, extend)) return true;
    if (ClickPaletteField(h, v, gBwrField, &gFocusField, 4, 1, extend)) return true;
    if (ClickPaletteField(h, v, gCodeFields[16], &gFocusField, 0, 0, extend)) {
        // The coupon type's data is composed in its form (Alt before the click only focuses).
        if (gCodeFamily == kFamilyDataBar && gCodeVariant == 7 && !IsOptionKeyDown()) RunCouponDialog();
        return true;
    }
    return ClickPaletteField(h, v, gAddOnField, &gFocusField, 1, 0, extend) != 0;
}

// The boxes are tested one after another without returning, which works because their rectangles
// overlap neither each other nor the fields: one click acts on one of them at most. A box that is
// moved must keep clear of the rest.
static void BarcodeFormClick(int32_t h, int32_t v, int extend) {
    if (!ClickBarcodeField(h, v, extend) && PtInRect(h, v, &kSizeUnitBox)) {
        InvalidateMainWindowRect(kSizeUnitBox);
        // The two numbers repeat the box's left and bottom edges, as in the other PopUpMenuAtBox
        // calls here, and must follow when the box is moved.
        PopUpMenuAtBox(kSizeUnitBox, kCodeScaleMenu, 99, 158, gMainWindow);
    }
    if (PtInRect(h, v, &kHeightUnitBox)) PopUpMenuAtBox(kHeightUnitBox, kCodeHeightMenu, 99, 179, gMainWindow);
    if (PtInRect(h, v, &kWidthRefBox)) {
        InvalidateMainWindowRect(kWidthRefBox);
        // Flips this bit alone; bits 1 and 4 hold the size unit and the height reference and stay
        // as they are.
        gSizeOptions ^= 2;
        StoreSettingsInSelection(0);
    }
    if (PtInRect(h, v, &kBwrHit)) PopUpMenuAtBox(kBwrHit, kBwrMenu, 2, 200, gMainWindow);
    if (PtInRect(h, v, &kHeightRefBox)) {
        InvalidateMainWindowRect(kHeightRefBox);
        gSizeOptions ^= 4;
        // Refills the field from gBarHeight, so typing that has not been read into it yet is
        // replaced.
        ShowBarHeight();
        gBarHeightEntered = gBarHeight;
        TEUpdate(PaletteFieldRect(gHeightField), gHeightField);
        StoreSettingsInSelection(0);
    }
    if (PtInRect(h, v, &kDialogsHit)) {
        // Unlike the other switches of this form, it is not stored in the selected items.
        gHideBatchDialogs = gHideBatchDialogs ? 0 : 1;
        InvalidateMainWindowRect(kDialogsHit);
    }
    if (PtInRect(h, v, &kFormatBox)) PopUpPaletteMenu(kFormatBox, kFormatMenu, 5, 132);
}

// Flips the bit of the first box hit: with gTextStyle at 9, the third box gives 11 and the first
// gives 8. True tells TextFormClick not to try the text fields.
static bool StyleBoxClick(int32_t h, int32_t v) {
    for (const StyleBox &b : kStyleBoxes)
        if (HitSmallBox(gMainWindow, b.x, b.y, h, v)) {
            gTextStyle ^= b.bit;
            StoreSettingsInSelection(2);
            return true;
        }
    return false;
}

// Alignment, style boxes and the two fields form one chain in which the first match ends the
// search; the size and name menus and the rotation buttons are tested apart from it. The font box
// is handled earlier, by CodePageClick.
static void TextFormClick(int32_t h, int32_t v, int extend) {
    if (PtInRect(h, v, &kTextSizeBox)) PopUpMenuAtBox(kTextSizeBox, kTextSizeMenu, 97, 161, gMainWindow);
    if (PtInRect(h, v, &kFieldNameBox)) PopUpMenuAtBox(kFieldNameBox, kFieldNameMenu, 60, 235, gMainWindow);
    if (PtInRect(h, v, &kAlignHit)) {
        PopUpMenuAtBox(kAlignHit, kAlignMenu, 8, 198, gMainWindow);
    } else if (!StyleBoxClick(h, v)) {
        if (ClickPaletteField(h, v, gTextPageFields[0], &gFocusField, 0, 0, extend))
            ReadPaletteData();
        else
            ClickPaletteField(h, v, gTextPageFields[1], &gFocusField, 1, 1, extend);
    }
    // Rotation can be changed only while the sheet has a label width; otherwise clicks on the
    // buttons have no effect on gRotation.
    if (gSheet.labelWidth != 0)
        for (const RotationButton &b : kRotationButtons) {
            if (!HitSmallBox(gMainWindow, b.x, b.y, h, v)) continue;
            gRotation = b.angle;
            // All four are invalidated, since the button that was highlighted before must be
            // redrawn as well as the new one.
            for (const RotationButton &other : kRotationButtons)
                InvalSmallBox(gMainWindow, other.x, other.y);
            break;
        }
    // Runs for every click that gets here, even one that hit nothing.
    StoreSettingsInSelection(0);
}

// The kinds are compared as whole values, so a mixed selection such as 5 (1 + 4) reaches none of
// the three forms.
void CodePageClick(int32_t h, int32_t v, int extend) {
    const int k = gSelectedKinds;
    // One test serves both forms, because the code type box and the font box are the same
    // rectangle.
    if (PtInRect(h, v, &kCodeTypeHit) && (k == 1 || k == 4)) {
        PopUpPaletteMenu(kCodeTypeHit, k == 1 ? kCodeTypeMenu : kFontMenu, 5, 19);
        return;
    }
    if (PtInRect(h, v, &kIconHit)) {
        BarHeightIconClick();
        return;
    }
    if (k == 1)
        BarcodeFormClick(h, v, extend);
    else if (k == 4)
        TextFormClick(h, v, extend);
    else if (k == 2 && PtInRect(h, v, &kFieldNameBox))
        PopUpMenuAtBox(kFieldNameBox, kFieldNameMenu, 60, 235, gMainWindow);
}
