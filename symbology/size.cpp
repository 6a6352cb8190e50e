// ApplyRequestedSize: a symbol size given as a width in millimetres becomes a magnification,
// and on request the human-readable text height is added to the bar height.
#include "symbology/codetypes.h"
#include "symbology/encoders.h"
#include "symbology/maker.h"
#include "symbology/settings.h"

#include <cstring>

// Nominal width in millimetres at 100 % of an EAN/UPC-style symbol, by add-on length;
// the first of each pair excludes the quiet zones.
static double EanWidth(double bare0, double full0, bool bare) {
    switch (gSecondFieldLength) {
    case 2:
        return bare ? 40.26 : 45.54;
    case 5:
        return bare ? 49.17 : 54.45;
    default:
        return bare ? bare0 : full0;
    }
}

// The Code 128 symbol-character count of the current data, with the data restored after.
static int CountCode128Characters() {
    static char savedData[kCodeDataSize];
    static char savedHuman[kCodeDataSize];
    std::memcpy(savedData, gCodeData, sizeof savedData);
    std::memcpy(savedHuman, gHumanText, sizeof savedHuman);
    const int savedLength = gCodeDataLength;
    const int savedHumanLength = gHumanTextLength;
    const int r = CountCode128SymbolCharacters();
    std::memcpy(gCodeData, savedData, sizeof savedData);
    std::memcpy(gHumanText, savedHuman, sizeof savedHuman);
    gCodeDataLength = savedLength;
    gHumanTextLength = savedHumanLength;
    return r;
}

// Nominal width of the current symbol at 100 %, or a negative value when the family has none.
static double NominalWidthMm() {
    const bool bare = (gSizeOptions & 2) != 0;
    const double z0 = bare ? 0 : 1; // multiplies each family's quiet-zone allowance
    const int n = gCodeDataLength;
    const bool nc = gNoCheckDigit != 0;
    const double mag = gMagnification;
    switch (gCodeFamily) {
    case kFamilyEan13:
    case kFamilyBookland:
    case kFamilyIssn:
    case kFamilyMothercare:
    case kFamilyPlusCode:
    case kFamilyPip:
        return EanWidth(31.35, 38.1, bare);
    case kFamilyUpcA:
        return EanWidth(31.35, 39.511, bare);
    case kFamilyUpcE:
        switch (gSecondFieldLength) {
        case 2:
            return bare ? 25.08 : 30.36;
        case 5:
            return bare ? 33.99 : 39.27;
        default:
            return bare ? 16.83 : 22.11;
        }
    case kFamilyEan8:
    case kFamilySmallEan:
    case kFamilyMs7:
        return bare ? 22.11 : 26.73;
    case kFamilyItf:
    case kFamilyItf6:
    case kFamilyDun16:
    case kFamilyItfEthelAustin: {
        const int r = (!nc || gCodeFamily == kFamilyItfEthelAustin) ? n + 1 : n;
        return (16.0 * r + 17) * 0.508 + 30 * z0;
    }
    case kFamilyCode128:
    case kFamilyGs1128: {
        const int r = CountCode128Characters() + (gCodeVariant == 0 ? 1 : 0);
        return (11.0 * r + 13) * 0.66 + 10 * z0;
    }
    case kFamilyCode39: {
        const int r = nc ? n + 2 : n + 3;
        const double z = 18 * z0;
        const int ratio = gWideRatio;
        if (ratio == 3 || (ratio == -1 && mag >= 100)) return z + 13.1064 * r;
        if (ratio == 5 || (ratio == -1 && mag >= 75)) return z + 13.716 * r;
        if (ratio == 0 || (ratio == -1 && mag >= 50)) return z + 12.192 * r;
        if (ratio == 2 || (ratio == -1 && mag >= 0)) return z + 12.8016 * r;
        return -1;
    }
    case kFamilyCodabar: {
        const int r = nc ? n - 2 : n - 1;
        return (11.0 * r + 25) * 1.016;
    }
    case kFamilySick:
    case kFamilyPharmacode:
        return 6.0 * n * 1.5;
    case kFamilyMsBel:
        return (11.0 * (n / 2 + 3) + 13) * 0.33;
    case kFamilyMsShoe:
    case kFamilyMsTopBottom:
        return (11.0 * (n / 2 + 2) + 13) * 0.33 + 8 * z0;
    case kFamilyCode11:
        return 9.0 * n * 0.508;
    case kFamilyTwoOfFive:
        return (13.0 * n + 17) * 0.508;
    case kFamilyPlessey: {
        const int r = nc ? n : n + 2;
        return (28.0 * r + 63) * 0.254;
    }
    case kFamilyCode93: {
        const int r = nc ? n : n + 2;
        return (9.0 * r + 19) * 0.508 + 10 * z0;
    }
    case kFamilyMsi: {
        const int r = nc ? n : n + 1;
        return (14.0 * r + 10.5) * 0.508;
    }
    case kFamilyTelepen: {
        int r = n;
        if (gSecondFieldLength > 0 && gSecondField[0] == '2') r /= 2;
        if (!nc) r += 1;
        return (16.0 * r + 32) * 0.508 + 8 * z0;
    }
    default:
        return -1;
    }
}

// Families whose human-readable text is 10 points high at 100 % (the others 20).
static bool HasSmallHumanText(int family) {
    switch (family) {
    case kFamilyEan13:
    case kFamilyBookland:
    case kFamilyIssn:
    case kFamilyEan8:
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

// The human-readable text height at the current magnification in points: 10 or 20 points at
// 100 %, or the text's own size when larger.
static double HumanTextPoints() {
    double t = (HasSmallHumanText(gCodeFamily) ? 10 : 20) * gMagnification / 100;
    if (gHumanFontSize != 0 && gHumanFontSize > t) t = gHumanFontSize;
    return t;
}

// Families that leave room for a caption line above their bars, and that room in points.
static double CaptionRoomPoints(double textSize) {
    const int f = gCodeFamily, v = gCodeVariant;
    const bool caption = f == kFamilyBookland || (f == kFamilyIssn && v == 0) ||
                         (f == kFamilyEan13 && (v == 6 || v == 11)) || f == kFamilyPlusCode || f == kFamilyPip ||
                         f == kFamilyItf6 || gTextAboveCodeMode == 1 || gTextAboveCodeMode == 2;
    if (!caption) return 0;
    return 1.2 * textSize + (f == kFamilyBookland && v == 4 ? 0.4 * textSize : 0);
}

// The bar height before KeepBarsAboveText grew it, and what it grew it to: while the height is
// still the grown one, a later call starts again from the height that was set.
static double sHeightBeforeGrowth = 0, sGrownHeight = -1;

// The bar height is the whole symbol's: the text below the bars (which grows with the
// magnification, where the height in millimetres does not), the margins of a bearer box or
// inset, and a caption line come off it. A height too low to hold them would leave the bars
// inverted or a sliver over the digits; it grows so that the bars keep at least half the text
// height (the guard bars' reach below them).
static void KeepBarsAboveText() {
    if (gBarHeight == sGrownHeight) gBarHeight = sHeightBeforeGrowth;
    sGrownHeight = -1;
    const int f = gCodeFamily;
    if (f >= kFamilyDataBar || f == kFamilyRoyalMail || f == kFamilyPostnet || f == kFamilyFim) return;
    // A height of 2 mm or less asks for the code in its symbol font: no bars are drawn.
    if (gBarHeight <= 2) return;
    const double t = HumanTextPoints();
    const double margins = 2 * (gInset + gBearerLineWidth);
    const double least = (t + CaptionRoomPoints(t) + margins + t / 2) / 2.8346;
    if (gBarHeight >= least) return;
    sHeightBeforeGrowth = gBarHeight;
    gBarHeight = sGrownHeight = least;
}

int ApplyRequestedSize(int width) {
    if ((gSizeOptions & 1) || (gSizeUnitInches & 2)) {
        const double w = NominalWidthMm();
        // The width is compared in whole millimetres, in integer arithmetic.
        if (w >= 0) {
            const int whole = int(w);
            if (whole > 0) gMagnification = double((width * 100) / whole);
        }
        if (gMagnification < 12) gMagnification = 10;
        // A width far beyond the symbol's nominal one is drawn at the largest size there is.
        if (gMagnification > kMaxMagnification) gMagnification = kMaxMagnification;
    }
    if ((gSizeOptions & 4) && gCodeFamily != kFamilyRoyalMail && gCodeFamily != kFamilyPostnet &&
        gCodeFamily != kFamilyFim) {
        gBarHeight += HumanTextPoints() / 2.8346;
        if (gBarHeight < 2) gBarHeight = 2;
        if (gBearerLineWidth > 0) gBarHeight += 2 * gBearerLineWidth / 2.8346;
        if (gInset > 0) gBarHeight += 2 * gInset / 2.8346;
    } else {
        KeepBarsAboveText();
    }
    return 0;
}
