// Applying a code type: its starting state, its default size and the palette fields that
// show them.
//
//   ApplyCodeType           fields emptied, defaults, digits, name, then fonts, presets, aliases
//   ApplyCodeTypeDefaults   default magnification and bar height by family and variant
//   SubtractHumanTextHeight the reverse of the text-height allowance of ApplyRequestedSize
//   SetColourFieldText      the colour page's C, M, Y and K fields
#include "symbology/apply.h"

#include "frame/globals/globals.h"
#include "symbology/codetypes.h"
#include "symbology/settings.h"
#include "toolbox/textedit.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// The main window's rectangle that a change of code type invalidates.
static const Rect kPaletteCodeRect = {5, 5, 128, 199};

// Makes `name` the counted font name, with a NUL after its last character.
static void SetFontName(Str255 font, const char *name) {
    const size_t n = std::min<size_t>(std::strlen(name), 255);
    font[0] = static_cast<unsigned char>(n);
    std::memcpy(font + 1, name, n);
    font[n + 1] = 0;
}

// Copies a Str255 font name (length byte and the characters it counts) with a NUL after it.
static void CopyFontName(Str255 font, const unsigned char *source) {
    const size_t n = source[0];
    // The count n + 1 takes in the length byte. memmove also copes with a source that overlaps the
    // font.
    std::memmove(font, source, n + 1);
    font[n + 1] = 0;
}

static void UseSymbolFont() {
    CopyFontName(gHumanFontName, gSymbolFontName);
}

static void UseHumanFont(const char *name) {
    SetFontName(gHumanFontName, name);
}

// Presets the text of the palette's data field.
static void PresetDataField(const char *text) {
    // Replaces the whole text of the field that ApplyCodeType emptied at its start.
    TESetText(text, int(std::strlen(text)), gCodeFields[16]);
}

// Fonts, data presets and alias resolution of the chosen type (the last step of ApplyCodeType).
static void ApplyCodeTypeSpecifics() {
    // The variant is read once, and the switch looks at the family once. The cases may therefore
    // rewrite both globals without changing the choices still to be made here.
    const int v = gCodeVariant;
    switch (gCodeFamily) {
    case kFamilyEan13:
        if (v == 1) gInset += 2;
        // This chain does not depend on the test above: variant 1 gets the larger inset and,
        // through the last branch, the symbol font too.
        if (v == 2) {
            UseHumanFont("Helvetica-Bold");
        } else if (v == 3) {
            UseHumanFont("Helvetica");
            gInset += 2;
        } else {
            UseSymbolFont();
        }
        if (v == 3)
            PresetDataField("2200");
        else if (v == 256)
            PresetDataField("414");
        else if (v == 257)
            PresetDataField("419");
        break;
    case kFamilyBookland:
    case kFamilyIssn:
        if (v > 0) CopyFontName(gCaptionFont, gSymbolFontName);
        break;
    case kFamilyEan8:
        if (v == 4)
            UseHumanFont("Helvetica");
        else if (v == 2)
            PresetDataField("2");
        else
            UseSymbolFont();
        break;
    case kFamilyItf:
    case kFamilyItfIceland:
    case kFamilyDun16:
        // Cleared first for all three families; only variant 5 of kFamilyItf turns the grouping on
        // again below.
        gGroupItfDigits = 0;
        if (gCodeFamily == kFamilyItf && (v == 2 || v == 7 || v == 14)) UseHumanFont("Helvetica");
        if (gCodeFamily == kFamilyItf && v == 5) gGroupItfDigits = 1;
        if (v == 6) PresetDataField("0");
        if (v == 11) UseSymbolFont();
        gWideRatio = 5;
        // This has to come after the tests of gCodeFamily above, because from here on the three
        // families can no longer be told apart by it. The variant stays as chosen.
        gCodeFamily = 4;
        break;
    case kFamilyCode128:
    case kFamilyGs1128:
        if (v == 25)
            UseSymbolFont();
        else if (v == 15)
            UseHumanFont("OCRB");
        else
            UseHumanFont("Helvetica");
        break;
    case kFamilyCode39:
        if (v == 3) {
            PresetDataField("A");
            UseHumanFont("OCR-ANormal");
        } else if (v == 4 || v == 14) {
            PresetDataField("PZN-");
            UseHumanFont("Courier-New-Bold");
        } else if (v == 15) {
            // CIP7 keeps its font.
        } else if (v == 5) {
            PresetDataField("+");
            UseHumanFont("Helvetica");
        } else {
            UseHumanFont("Helvetica");
        }
        break;
    case kFamilyUpcA:
        if (v >= 2 && v <= 5)
            UseHumanFont("Helvetica");
        else
            UseSymbolFont();
        break;
    case kFamilyItf6:
        gWideRatio = 5;
        CopyFontName(gCaptionFont, gSymbolFontName);
        gGroupItfDigits = 0;
        break;
    case kFamilyItfHallmark:
        if (v == 6) PresetDataField("0");
        // Uses the variant as chosen. gCodeVariant becomes 0 a few lines below, so afterwards the
        // special treatment of variants 6 and 9 shows only in this flag.
        gNoCheckDigit = (v == 6 || v == 9) ? 0 : 1;
        gWideRatio = 5;
        gGroupItfDigits = 0;
        gCodeFamily = 4;
        gCodeVariant = 0;
        gHumanReadable = 0;
        break;
    case kFamilyItfEthelAustin:
        gWideRatio = 5;
        gNoCheckDigit = 1;
        gGroupItfDigits = 0;
        break;
    case kFamilyIkea:
        gWideRatio = 5;
        gGroupItfDigits = 0;
        gCodeFamily = 4;
        // The sizes were chosen in an earlier step, so the 14 written here takes no part in
        // picking them.
        gCodeVariant = 14;
        gNoCheckDigit = 1;
        gHumanReadable = 0;
        gLightMarginMarks = 0;
        break;
    case kFamilyRoyalMail:
        if (v == 1)
            UseHumanFont("Helvetica");
        else
            UseSymbolFont();
        break;
    case kFamilyMsi:
        if (v == 1) UseHumanFont("Helvetica");
        break;
    case kFamilyDataBar:
        UseHumanFont("Helvetica");
        break;
    default:
        break;
    }
}

int ApplyCodeType() {
    // Both fields are emptied before anything else because the last step may preset the data
    // field; emptying it later would wipe the preset.
    TESetText("", 0, gAddOnField);
    TESetText("", 0, gCodeFields[16]);
    // Defaults, digits and name all see the family as chosen, before the aliases resolve.
    ApplyCodeTypeDefaults();
    GetCodeTypeDigits(gCodeFamily);
    UpdateCodeTypeName();
    ApplyCodeTypeSpecifics();
    return 0;
}

// Magnification is in percent and bar height in millimetres. The call also sets gBwrLevel to 0, so
// a type that does without it, such as family 36, keeps the previous level along with the previous
// size.
static void SetDefaultSize(double magnification, double barHeight) {
    gMagnification = magnification;
    gBarHeight = barHeight;
    gBwrLevel = 0;
}

// The variant rules of the families whose base size is 100 % and 33 mm; each rule applies on
// its own, in this order.
static void ApplyVariantSizes(int f, int v) {
    if (f == 6 && v == 3) SetDefaultSize(26, 12);
    if (f == 6 && (v == 6 || v == 7)) SetDefaultSize(22, 15);
    if (f == 6 && v == 14) {
        SetDefaultSize(80, 35);
        gHumanFontSize = 18;
    }
    if (f == 4 && (v == 2 || v == 14)) SetDefaultSize(30, 15);
    // Variants 7 and 8 share one size and differ only in gHumanReadable, off for 7 and on for 8.
    if (f == 4 && v == 7) {
        SetDefaultSize(28.8, 7);
        gHumanReadable = 0;
    }
    if (f == 4 && v == 8) {
        SetDefaultSize(28.8, 7);
        gHumanReadable = 1;
    }
    if (f == 5 && v == 7) SetDefaultSize(38, 12);
    if (f == 7 && v == 14) SetDefaultSize(50, 26);
    if (f == 17 && v == 0) {
        SetDefaultSize(100, 22);
        gHumanReadable = 0;
    }
    // Only the height changes; the magnification keeps the base value set just before the call,
    // which gives 100 % and 13 mm. Family 4 with variant 11 works the same way and ends at 100 %
    // and 50 mm.
    if (f == 17 && v == 1) gBarHeight = 13;
    if (f == 5 && v == 13) SetDefaultSize(40, 30);
    if (f == 7 && v == 15) {
        SetDefaultSize(120, 60);
        gHumanFontSize = 22;
        gParallelBars = 1;
        gEndBars = 1;
        gBearerLineWidth = 4;
        gLightMarginMarks = 1;
        gExtraMargin = 20;
    }
    if (f == 4 && v == 11) gBarHeight = 50;
    if (f == 4 && v == 12) {
        gHumanTextAbove = 1;
        gLightMarginMarks = 0;
        // Changes the global, not the local v. ApplyCodeTypeSpecifics reads the global later, so
        // it treats variant 12 as variant 0.
        gCodeVariant = 0;
    }
}

// Puts `value` formatted by `format` into a palette field.
static void ShowNumber(WindowPtr field, const char *format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    TESetText(text, int(std::strlen(text)), field);
}

int ApplyCodeTypeDefaults() {
    // These four are cleared ahead of the switch because only some variants set them again;
    // cleared afterwards, the -6 baseline or the text-above flag chosen below would be lost.
    gBwrMicrons = 0;
    gHumanTextAbove = 0;
    gOptionField4Value = 0;
    gHumanTextBaseline = 0;

    const int f = gCodeFamily;
    const int v = gCodeVariant;
    switch (f) {
    case 0:
    case 1:
    case 2:
    case 10:
    case 11:
    case 26:
        // The base size comes first and the variants then overwrite it: family 0 ends at 80 % and
        // 15 mm with variant 2, and at 100 % and 15 mm with variant 3.
        SetDefaultSize(100, 26.26);
        if (f == 0 && v == 2) SetDefaultSize(80, 15);
        if (f == 0 && v == 3) SetDefaultSize(100, 15);
        if (f == 10 && v >= 3 && v <= 5) gHumanTextBaseline = -6;
        break;
    case 3:
    case 16:
    case 28:
        SetDefaultSize(100, 22);
        break;
    case 9:
        SetDefaultSize(100, 5);
        break;
    case 13:
    case 15:
    case 19:
    case 20:
    case 35:
        SetDefaultSize(v == 1 ? 48 : 100, 15);
        break;
    case 14:
        SetDefaultSize(100, 10);
        break;
    case 18:
        SetDefaultSize(60, 56);
        break;
    case 22:
        SetDefaultSize(100, 96);
        break;
    case 24:
        SetDefaultSize(50, 15);
        gLightMarginMarks = 0;
        break;
    case 25:
        SetDefaultSize(100, 12);
        break;
    case 29:
        SetDefaultSize(50, 14);
        break;
    case 30:
        SetDefaultSize(50, 10);
        break;
    case 31:
        SetDefaultSize(50, 3);
        break;
    case 36:
        // Telepen keeps the previous type's size.
        if (v > 10) gHumanTextAbove = 1;
        break;
    case 38:
    case 39:
        SetDefaultSize(100, 10);
        break;
    case 42:
        SetDefaultSize(100, 40);
        break;
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 12:
    case 17:
    case 23:
    case 32:
        // Must precede ApplyVariantSizes, which overwrites only what a variant changes: family 6
        // ends at 80 % and 35 mm with variant 14, and stays at 100 % and 33 mm with variant 0.
        SetDefaultSize(100, 33);
        ApplyVariantSizes(f, v);
        break;
    default:
        // 21, 27, 33, 34, 37, 40, 41 and the families above 42.
        if (f >= 0) SetDefaultSize(100, 15);
        break;
    }

    // The conversion drops the fraction: a magnification of 28.8 is stored as 28.
    gRequestedWidthMm = int(gMagnification);
    gBarHeightEntered = gBarHeight;

    // Only the displayed number is converted; gBarHeight and gBarHeightEntered stay in
    // millimetres. With unit 2 the field shows inches, so 26.26 mm reads 1.03.
    ShowNumber(gHeightField, "%0.2f", gHeightUnit == 2 ? gBarHeight / 25.4 : gBarHeight);
    ShowNumber(gSizeField, "%0.2f", gMagnification);
    char level[16];
    std::snprintf(level, sizeof level, "%i", gBwrLevel);
    TESetText(level, int(std::strlen(level)), gBwrField);

    // The hook is called without a test for null, so it has to be set before a code type is
    // applied.
    gInvalidateMainWindowRectHook(kPaletteCodeRect);
    return 0;
}

// Families whose human-readable text counts as 10 points at 100 % here (the others 20).
static bool HasSmallHumanText(int family) {
    switch (family) {
    case kFamilyEan13:
    case kFamilyBookland:
    case kFamilyIssn:
    case kFamilyUpcA:
    case kFamilyUpcE:
    case kFamilyMsBel:
    case kFamilyMsShoe:
    case kFamilyMs7:
    case kFamilyCode11:
    case kFamilyPlessey:
    case kFamilyTwoOfFive:
    case kFamilyMothercare:
    case kFamilyPlusCode:
    case kFamilyPip:
    case kFamilyCode93:
    case kFamilyMsi:
    case kFamilyTelepen:
        return true;
    default:
        return false;
    }
}

void SubtractHumanTextHeight() {
    // The height is reduced only when the bit of value 4 is set in gSizeOptions, and not for the
    // three families named here.
    if (!(gSizeOptions & 4) || gCodeFamily == kFamilyRoyalMail || gCodeFamily == kFamilyPostnet ||
        gCodeFamily == kFamilyFim)
        return;
    // The text height in points grows with the magnification: at 80 % it is 8 for the families
    // with small text and 16 for the others.
    double t = (HasSmallHumanText(gCodeFamily) ? 10 : 20) * gMagnification / 100;
    // An explicit font size can only raise the allowance: 18 replaces a computed 16, while 6 would
    // leave it at 16.
    if (gHumanFontSize != 0 && gHumanFontSize > t) t = gHumanFontSize;
    // 2.8346 is the number of points in a millimetre (72 / 25.4). Starting from 35 mm, a text of
    // 18 points takes off 6.35 mm and a bearer line of width 4, counted twice, another 2.82 mm,
    // which leaves 25.83 mm when there is no inset.
    gBarHeight -= t / 2.8346;
    if (gBearerLineWidth > 0) gBarHeight -= 2 * gBearerLineWidth / 2.8346;
    if (gInset > 0) gBarHeight -= 2 * gInset / 2.8346;
}

// Channels 0 to 3 are cyan, magenta, yellow and black. Another channel or a null text returns
// before a field is touched.
void SetColourFieldText(int channel, ConstStringPtr text) {
    WindowPtr field = nullptr;
    switch (channel) {
    case 0:
        field = gCyanField;
        break;
    case 1:
        field = gMagentaField;
        break;
    case 2:
        field = gYellowField;
        break;
    case 3:
        field = gBlackField;
        break;
    default:
        return;
    }
    if (!text) return;
    // Room for the longest counted text: 255 characters and the zero. The length byte is left out
    // of the copy, so the text starts at value[0].
    char value[256];
    std::memcpy(value, text + 1, text[0]);
    value[text[0]] = 0;
    TESetText(value, text[0], field);
    // Redraws only while page 4 is showing; on other pages the field still receives its text, but
    // nothing is drawn from here.
    if (gPalettePage == 4) gDrawMainWindowHook();
}
