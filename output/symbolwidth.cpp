// Symbol widths from the element buffer.
#include "output/symbolwidth.h"

#include "symbology/codetypes.h"
#include "symbology/elements.h"
#include "symbology/settings.h"

#include <cstdlib>

bool IsTwoDimensionalFamily(int family) {
    return family == kFamilyDataMatrix || family == kFamilyQrCode || family == kFamilyAztec ||
           family == kFamilyCodeOne || family == kFamilyMicroQr;
}

double ElementWidthFactor(int family) {
    switch (family) {
    case kFamilyCode128:
    case kFamilyGs1128:
        return 2.0;
    case kFamilyCode11:
    case kFamilyPlessey:
    case kFamilyTwoOfFive:
    case kFamilyItfEthelAustin:
    case kFamilyCode93:
    case kFamilyRoyalMail:
    case kFamilyPostnet:
    case kFamilyFim:
    case kFamilyMsi:
    case kFamilyTelepen:
        return 0.5;
    default:
        return 1.0;
    }
}

// The measured width takes Laetus Mini Pharmacode at one and a half times its glyphs.
static double WidthFactor() {
    if (gCodeFamily == kFamilyPharmacode) return gCodeVariant == 1 ? 1.5 : 1.0;
    return ElementWidthFactor(gCodeFamily);
}

int BarRowStart() {
    const int count = gElementCount < kElementBufferSize ? gElementCount : kElementBufferSize;
    int i = 0;
    while (i < count && gElementBuffer[i] != kRowEnd)
        i++;
    const int second = i + 1;
    if (second >= count) return 0;
    for (int k = second; k < count && gElementBuffer[k] != kRowEnd; k++)
        if (GetElementWidth(gElementBuffer[k]) == 111) return 0; // characters: the human-readable row
    return second;
}

double MeasureSymbolWidth() {
    const int count = gElementCount < kElementBufferSize ? gElementCount : kElementBufferSize;
    int i = 0;
    if (IsTwoDimensionalFamily(gCodeFamily)) {
        while (i < count && gElementBuffer[i] != kRowEnd)
            i++;
        return 1000.0 * i + 2000;
    }
    // DataBar and Codablock F measure their first row from its second element; the others the
    // first copy of the bar row.
    if (gCodeFamily == kFamilyDataBar || gCodeFamily == kFamilyCodablockF) {
        i = 1;
    } else {
        i = BarRowStart();
    }
    long long w = 0;
    for (; i < count && gElementBuffer[i] != kRowEnd; i++) {
        const int width = GetElementWidth(gElementBuffer[i]);
        if (width == 0) break;
        w += std::abs(width);
    }
    if (gCodeFamily != kFamilyItf && gCodeFamily != kFamilyDun16) w += 330;
    const double factor = WidthFactor();
    int result = int(factor * double(w));
    if (gCodeFamily == kFamilyCodablockF) result = int(result / 2 + factor * 2640);
    return result;
}

int GetLeadingSpaceWidth() {
    int sum = 0;
    const int count = gElementCount < kElementBufferSize ? gElementCount : kElementBufferSize;
    for (int i = 0; i < count; i++) {
        const int width = GetElementWidth(gElementBuffer[i]);
        if (width >= 0) break;
        sum -= width;
    }
    return sum;
}
