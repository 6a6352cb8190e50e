// ApplyRequestedSize: a symbol size given as a width in millimetres becomes a magnification,
// and on request the human-readable text height is added to the bar height.
#include "symbology/encoders.h"
#include "symbology/maker.h"
#include "symbology/settings.h"

#include <cstring>

// Nominal width in millimetres at 100 % of an EAN/UPC-style symbol, by add-on length;
// the first of each pair excludes the quiet zones.
static double EanWidth(double bare0, double full0, bool bare) {
    switch (gSecondFieldLength) {
    case 2: return bare ? 40.26 : 45.54;
    case 5: return bare ? 49.17 : 54.45;
    default: return bare ? bare0 : full0;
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
    case 0: case 1: case 2: case 25: case 26: case 27:
        return EanWidth(31.35, 38.1, bare);
    case 10:
        return EanWidth(31.35, 39.511, bare);
    case 11:
        switch (gSecondFieldLength) {
        case 2: return bare ? 25.08 : 30.36;
        case 5: return bare ? 33.99 : 39.27;
        default: return bare ? 16.83 : 22.11;
        }
    case 3: case 9: case 16:
        return bare ? 22.11 : 26.73;
    case 4: case 14: case 23: case 24: {
        const int r = (!nc || gCodeFamily == 24) ? n + 1 : n;
        return (16.0 * r + 17) * 0.508 + 30 * z0;
    }
    case 5: case 7: {
        const int r = CountCode128Characters() + (gCodeVariant == 0 ? 1 : 0);
        return (11.0 * r + 13) * 0.66 + 10 * z0;
    }
    case 6: {
        const int r = nc ? n + 2 : n + 3;
        const double z = 18 * z0;
        const int ratio = gWideRatio;
        if (ratio == 3 || (ratio == -1 && mag >= 100)) return z + 13.1064 * r;
        if (ratio == 5 || (ratio == -1 && mag >= 75)) return z + 13.716 * r;
        if (ratio == 0 || (ratio == -1 && mag >= 50)) return z + 12.192 * r;
        if (ratio == 2 || (ratio == -1 && mag >= 0)) return z + 12.8016 * r;
        return -1;
    }
    case 8: {
        const int r = nc ? n - 2 : n - 1;
        return (11.0 * r + 25) * 1.016;
    }
    case 12: case 17:
        return 6.0 * n * 1.5;
    case 13:
        return (11.0 * (n / 2 + 3) + 13) * 0.33;
    case 15: case 34:
        return (11.0 * (n / 2 + 2) + 13) * 0.33 + 8 * z0;
    case 19:
        return 9.0 * n * 0.508;
    case 21:
        return (13.0 * n + 17) * 0.508;
    case 20: {
        const int r = nc ? n : n + 2;
        return (28.0 * r + 63) * 0.254;
    }
    case 28: {
        const int r = nc ? n : n + 2;
        return (9.0 * r + 19) * 0.508 + 10 * z0;
    }
    case 35: {
        const int r = nc ? n : n + 1;
        return (14.0 * r + 10.5) * 0.508;
    }
    case 36: {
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
    case 0: case 1: case 2: case 3: case 10: case 11: case 13: case 15: case 16: case 19: case 20: case 21:
    case 25: case 26: case 27: case 28: case 35: case 36:
        return true;
    default:
        return false;
    }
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
    }
    if ((gSizeOptions & 4) && gCodeFamily != 30 && gCodeFamily != 31 && gCodeFamily != 32) {
        double t = (HasSmallHumanText(gCodeFamily) ? 10 : 20) * gMagnification / 100;
        if (gHumanFontSize != 0 && gHumanFontSize > t) t = gHumanFontSize;
        gBarHeight += t / 2.8346;
        if (gBarHeight < 2) gBarHeight = 2;
        if (gBearerLineWidth > 0) gBarHeight += 2 * gBearerLineWidth / 2.8346;
        if (gInset > 0) gBarHeight += 2 * gInset / 2.8346;
    }
    return 0;
}
