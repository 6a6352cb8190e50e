// The settings fields' key filter and the nominal bar heights.
#include "frame/settingskeys.h"

#include <cstdio>
#include <cstring>

#include "frame/globals/globals.h"
#include "frame/mainwindow.h"
#include "layout/globals/sheet.h"
#include "layout/items.h"
#include "layout/render.h"
#include "layout/selection.h"
#include "layout/units.h"
#include "output/colourwriters.h"
#include "output/globals/colours.h"
#include "symbology/codetypes.h"
#include "symbology/maker.h"
#include "symbology/settings.h"
#include "toolbox/numbers.h"
#include "toolbox/ports.h"
#include "toolbox/textedit.h"

// Nominal bar heights at 100 % in millimetres, by family (0: no nominal height).
struct NominalHeight {
    int family;
    double mm;
};
static const NominalHeight kNominalHeights[] = {
    {kFamilyEan13, 26.26},   {kFamilyPlusCode, 26.26}, {kFamilyBookland, 26.26}, {kFamilyIssn, 26.26},
    {kFamilyUpcA, 26.26},    {kFamilyUpcE, 26.26},     {kFamilyEan8, 22},        {kFamilyMs7, 22},
    {kFamilyCode93, 22},     {kFamilyItf, 33},         {kFamilyCode128, 33},     {kFamilyCode39, 33},
    {kFamilyGs1128, 33},     {kFamilyCodabar, 33},     {kFamilySick, 33},        {kFamilyPharmacode, 33},
    {kFamilyIkea, 33},       {kFamilyFim, 33},         {kFamilySmallEan, 5},     {kFamilyMsBel, 15},
    {kFamilyMsShoe, 15},     {kFamilyPlessey, 15},     {kFamilyMsi, 15},         {kFamilyTelepen, 15},
    {kFamilyDataBar, 15},    {kFamilyItf6, 10},        {kFamilyRoyalMail, 10},   {kFamilyItfEthelAustin, 30},
    {kFamilyMothercare, 12}, {kFamilyPostnet, 6},
};

// The colour-page areas that show the colour swatches (palette units), redrawn when a percentage
// changes.
static const Rect kColourSwatchAreas[] = {{5, 22, 130, 47}, {97, 142, 133, 158}, {10, 165, 126, 240}};

// Variant 3 is tested before the table because both families are listed there at 26.26 mm and
// would never reach 15. The 0 for an unlisted family is a signal, not a height: callers compare
// with it before they scale anything.
static double NominalHeightMm() {
    if ((gCodeFamily == kFamilyEan13 || gCodeFamily == kFamilyPlusCode) && gCodeVariant == 3) return 15;
    for (const NominalHeight &n : kNominalHeights)
        if (n.family == gCodeFamily) return n.mm;
    return 0;
}

// Works out the height in millimetres first and shows it afterwards, so gBarHeight is set even
// when no height field exists. EAN-13 at 80 % gives 26.26 * 80 / 100 = 21.008 mm.
int ApplyNominalBarHeight(int silent) {
    double base = NominalHeightMm();
    if (base == 0) {
        // No nominal height: the height the user entered is the base, so that repeated calls at one
        // magnification give one height instead of scaling the last result again.
        if (gBarHeightEntered <= 0) gBarHeightEntered = gBarHeight;
        // With an entered height of 20 and a magnification of 50 the result is 10 on the first
        // call and still 10 on the second, because the base stays 20.
        base = gBarHeightEntered;
    }
    gBarHeight = base * gMagnification / 100;
    // The height case of CodePageKey passes silent 1: the user is typing in that very field, and
    // rewriting it would replace the text under the caret.
    if (silent != 0 || !gHeightField) return 0;
    char text[32];
    // Unit 1 is a percentage of the height just computed, so it shows 100 whatever the
    // magnification. Unit 2 converts to inches and any other unit stays in millimetres: 26.26 mm
    // shows as 1.03 or as 26.260.
    switch (gHeightUnit) {
    case 1:
        std::snprintf(text, sizeof text, "100");
        break;
    case 2:
        std::snprintf(text, sizeof text, "%0.2f", gBarHeight / 25.4);
        break;
    default:
        std::snprintf(text, sizeof text, "%0.3f", gBarHeight);
        break;
    }
    // Everything is selected and deleted first, so that the insertion replaces the old text
    // instead of joining it.
    TESetSelect(0, 32767, gHeightField);
    TEDelete(gHeightField);
    TEInsert(text, static_cast<int>(std::strlen(text)), gHeightField);
    DrawMainWindow();
    return 0;
}

// The field read after the key: value = whole part + hundredths / 100.
struct FieldValue {
    // Settings kept as integers take this part alone, so digits typed after the point do not reach
    // them.
    int whole = 0;
    double value = 0;
};

// Hands the key to the field's reader and joins the two integers it fills in: 12 and 50 become
// 12.5. A field that does not exist gives 0 for both members, which callers then store like a
// typed 0.
static FieldValue ReadField(WindowPtr field, int key) {
    FieldValue v;
    if (!field) return v;
    int hundredths = 0;
    ReadDecimalField(field, key, &v.whole, &hundredths);
    v.value = v.whole + hundredths / 100.0;
    return v;
}

// The layout window's content redrawn (less its scroll bars when a label layout is open).
static void InvalidateLayoutContent() {
    if (!gLayoutWindow) return;
    Rect r{};
    GetPortRect(gLayoutWindow, &r);
    if (gSheet.labelWidth != 0) {
        r.right -= 16;
        r.bottom -= 16;
    }
    InvalLayoutRect(0, r);
}

// gFocusField picks the setting: 2 the size, 3 the bar height, 4 the bar-width reduction. Any
// other focus changes no setting here but still reaches the store at the end.
static void CodePageKey(int key) {
    switch (gFocusField) {
    case 2: {
        const FieldValue v = ReadField(gSizeField, key);
        // With bit value 2 set the field holds inches and gMagnification holds millimetres, not a
        // percentage: 2 inches become 50.8. The limits below belong to percentages and are not
        // applied to it.
        if (gSizeUnitInches & 2) {
            gMagnification = v.value * 25.4;
        } else {
            gMagnification = v.value;
            // The limits act on every key, so typing 80 passes through 10 after the first digit
            // and reaches 80 with the second. The field keeps what was typed. Values from 12 to
            // 250 pass unchanged.
            if (gMagnification < 12) gMagnification = 10;
            if (gMagnification > 250) gMagnification = 250;
        }
        // The bar height follows the size only for a percentage, and only while bit 1 of
        // gSizeOptions is clear. Silent 0 is right here since the focus is in the size field, not
        // the height field.
        if (!(gSizeOptions & 1) && !(gSizeUnitInches & 2)) ApplyNominalBarHeight(0);
        // The conversion drops the fraction, so 50.8 is requested as 50 while gMagnification keeps
        // 50.8.
        gRequestedWidthMm = int(gMagnification);
        ApplyRequestedSize(gRequestedWidthMm);
        break;
    }
    case 3: {
        const FieldValue v = ReadField(gHeightField, key);
        const bool hasNominal = NominalHeightMm() != 0;
        gBarHeight = v.value;
        // The call overwrites gBarHeight with the 100 % height, which the next line then scales by
        // the typed percentage. With a nominal 26.26 mm at magnification 100, typing 50 gives
        // 13.13 mm.
        if (gHeightUnit == 1) {
            ApplyNominalBarHeight(1);
            gBarHeight = v.value / 100 * gBarHeight;
        } else if (gHeightUnit == 2) {
            gBarHeight = v.value * 25.4;
        }
        // The limit is in millimetres and so must follow the unit conversion: 10 inches are 254 mm
        // and become 200. It also comes before the entered height is kept, so the base taken from
        // here is limited too.
        if (gBarHeight > 200) gBarHeight = 200;
        // A percentage of a family without a nominal height is a percentage of the entered
        // height, which therefore stays the base.
        if (gHeightUnit != 1 || hasNominal) gBarHeightEntered = gBarHeight;
        break;
    }
    case 4:
        gBwrMicrons = ReadField(gBwrField, key).whole;
        UpdateBwrLevel(); // no level below 2 %, where the divisor would be 0
        break;
    default:
        break;
    }
    StoreSettingsInSelection(2);
}

// gOptionsFocus is an index into gCodeFields, so its range is tested before the array is touched.
// The switch only sets globals; the store or the geometry call after it carries them to the
// selection.
static void OptionsPageKey(int key) {
    const int focus = gOptionsFocus;
    if (focus < 0 || focus > 15 || !gCodeFields[focus]) return;
    const FieldValue v = ReadField(gCodeFields[focus], key);
    switch (focus) {
    case 0:
        gHumanFontSize = v.whole;
        break;
    case 1: {
        // This line width is also shown by gLineWidthField on the colour page. The text is copied
        // rather than the number, so both fields show the same characters. ColourPageKey does the
        // reverse copy, and the two must stay in step.
        char text[256];
        TEGetText(text, sizeof text, gCodeFields[1]);
        if (gLineWidthField) TESetText(text, static_cast<int>(std::strlen(text)), gLineWidthField);
        gBearerLineWidth = gBearerOffset = v.value;
        break;
    }
    case 2:
        gNegGrip = v.whole;
        break;
    case 13:
        gInset = v.whole;
        break;
    case 14:
        gExtraMargin = v.whole;
        break;
    case 15:
        gQuietZoneMm = v.whole;
        break;
    default:
        break;
    }
    // Fields 9 to 12 have no case in the switch above. They are applied by a call of their own
    // instead of through the code settings.
    if (focus >= 9 && focus <= 12) {
        ApplyItemGeometryFields();
    } else {
        // Only the upper limit is kept here, and only in the globals: the field still shows the
        // number as typed.
        if (gInset > kMaxInsetOrMargin) gInset = kMaxInsetOrMargin;
        if (gExtraMargin > kMaxInsetOrMargin) gExtraMargin = kMaxInsetOrMargin;
        StoreSettingsInSelection(0);
    }
    InvalidateLayoutContent();
    if (focus == 5) gHumanTextTracking = v.value;
    if (focus == 3) gHumanTextBaseline = v.value;
}

static void ColourPageKey(int key) {
    // The colour percentages are whole numbers, so a point is refused before a field sees it. The
    // line width, focus 13, is the one field here that takes decimals.
    if (key == '.' && gFocusField != 13) {
        SysBeep(1);
        return;
    }
    // With a label layout open and nothing selected, the percentages edit the sheet's background
    // instead of a symbol's colours.
    const bool sheet = gSheet.labelWidth != 0 && gSelectedKinds == 0;
    int sheetCyan = 0, sheetMagenta = 0, sheetYellow = 0, sheetBlack = 0;
    // The sheet keeps its background as red, green and blue. The four percentages are therefore
    // derived on each key, one is replaced, and the set is converted back at the end. The
    // converter takes yellow before magenta, unlike the field order.
    if (sheet)
        RGBToCMYK(&sheetCyan, &sheetYellow, &sheetMagenta, &sheetBlack, gSheet.bgRed, gSheet.bgGreen, gSheet.bgBlue);
    // Holds addresses in the order cyan, magenta, yellow, black, the same order as the fields
    // array. Focus 9 to 12 less 9 thus indexes both: focus 11 gives index 2, yellow. Changing one
    // order means changing the other.
    int *components[4];
    if (sheet) {
        int *own[] = {&sheetCyan, &sheetMagenta, &sheetYellow, &sheetBlack};
        std::memcpy(components, own, sizeof components);
    } else if (gColourTarget == 1) {
        int *own[] = {&gBackgroundCyan, &gBackgroundMagenta, &gBackgroundYellow, &gBackgroundBlack};
        std::memcpy(components, own, sizeof components);
    } else {
        int *own[] = {&gColourCyan, &gColourMagenta, &gColourYellow, &gColourBlack};
        std::memcpy(components, own, sizeof components);
    }
    WindowPtr fields[] = {gCyanField, gMagentaField, gYellowField, gBlackField};
    if (gFocusField == 13) {
        if (!gLineWidthField) return;
        const FieldValue v = ReadField(gLineWidthField, key);
        char text[256];
        TEGetText(text, sizeof text, gLineWidthField);
        if (gCodeFields[1]) TESetText(text, static_cast<int>(std::strlen(text)), gCodeFields[1]);
        gBearerLineWidth = gBearerOffset = v.value;
    } else if (gFocusField >= 9 && gFocusField <= 12) {
        WindowPtr field = fields[gFocusField - 9];
        if (!field) return;
        *components[gFocusField - 9] = ReadField(field, key).whole;
        gSpotColourMode = 0; // a typed percentage turns a spot colour back into process colour
        for (const Rect &r : kColourSwatchAreas)
            InvalidateMainWindowRect(r);
    } else {
        return;
    }
    if (sheet) {
        uint16_t red = 0, green = 0, blue = 0;
        CMYKToRGB(sheetCyan, sheetYellow, sheetMagenta, sheetBlack, &red, &green, &blue);
        gSheet.bgRed = red;
        gSheet.bgGreen = green;
        gSheet.bgBlue = blue;
    } else {
        // Outside the sheet case the pointers led straight to the globals, so nothing has to be
        // converted back before the store.
        StoreSettingsInSelection(0);
    }
    InvalidateLayoutContent();
}

// The key is checked before any field sees it, 8 being Backspace. gPalettePage then chooses the
// handler; pages without a case ignore an accepted key.
void FilterSettingsKey(int key) {
    if (!(key >= '0' && key <= '9') && key != 8 && key != '.' && key != '-') {
        SysBeep(1);
        return;
    }
    switch (gPalettePage) {
    case 0:
        // Page 0 shows the code fields only when the selected kinds equal exactly 1. Any other
        // value, including 0 for no selection, is treated as the text form and sets the font size.
        if (gSelectedKinds == 1) {
            CodePageKey(key);
        } else {
            gHumanFontSize = ReadField(gTextPageFields[1], key).whole;
            StoreSettingsInSelection(2);
        }
        InvalidateLayoutContent();
        break;
    case 3:
        OptionsPageKey(key);
        break;
    case 4:
        ColourPageKey(key);
        break;
    default:
        break;
    }
}
