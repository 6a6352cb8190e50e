// Symbol widths from the element buffer.
#include "output/symbolwidth.h"

#include "symbology/codetypes.h"
#include "symbology/elements.h"
#include "symbology/settings.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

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

const int32_t *DrawnElementWidths() {
    static int32_t table[256];
    static const int32_t *from = nullptr;
    static int level = 0;
    const int32_t *widths = CurrentElementWidths();
    const int k = gBwrLevel;
    if (k <= 0 || k > 8) return widths;
    if (from != widths || level != k) {
        for (int code = 0; code < 256; code++) {
            const int32_t base = code >= k ? widths[code - k] : 0;
            const bool raised = widths[code] == kCharacterElementWidth && base > 0 && base != kCharacterElementWidth;
            table[code] = raised ? base : widths[code];
        }
        from = widths;
        level = k;
    }
    return table;
}

// The number of codes of the buffer that count (none for a negative count, the buffer's size at
// most).
static int CountedElements() {
    return gElementCount < 0 ? 0 : gElementCount < kElementBufferSize ? gElementCount : kElementBufferSize;
}

// The index of the first row end at or after `from`, or `count` when there is none before it.
static int RowEndFrom(int from, int count) {
    if (from >= count) return count;
    const void *end = std::memchr(gElementBuffer + from, kRowEnd, size_t(count - from));
    return end ? int(static_cast<const uint8_t *>(end) - gElementBuffer) : count;
}

// The bar row's start, walked on the buffer.
static int FindBarRowStart(int count, const int32_t *widths) {
    const int second = RowEndFrom(0, count) + 1;
    if (second >= count) return 0;
    for (int k = second; k < count && gElementBuffer[k] != kRowEnd; k++)
        if (widths[gElementBuffer[k]] == kCharacterElementWidth) return 0; // characters: the human-readable row
    return second;
}

// The advance of a character of the human-readable row: micrometres of a 10-point text at 100 %.
constexpr int kDigitLineAdvance = 2310;

// A linear symbol's width, walked on the buffer.
static double FindLinearWidth(int count, const int32_t *widths, int barRowStart) {
    // DataBar and Codablock F measure their first row from its second element; the others the
    // first copy of the bar row.
    int i = gCodeFamily == kFamilyDataBar || gCodeFamily == kFamilyCodablockF ? 1 : barRowStart;
    long long w = 0;
    // Small EAN is a line of digits: each takes the text's advance and a wide space half its
    // width, as the digits are drawn.
    const bool digitLine = gCodeFamily == kFamilySmallEan;
    for (; i < count; i++) {
        const uint8_t code = gElementBuffer[i];
        const int width = widths[code];
        if (code == kRowEnd || width == 0) break;
        if (digitLine)
            w += width == kCharacterElementWidth ? kDigitLineAdvance
                                                 : std::abs(width) / (width == -2540 || width == -1016 ? 2 : 1);
        else
            w += std::abs(width);
    }
    if (gCodeFamily != kFamilyItf && gCodeFamily != kFamilyDun16) w += 330;
    const double factor = WidthFactor();
    int result = int(factor * double(w));
    if (gCodeFamily == kFamilyCodablockF) result = int(result / 2 + factor * 2640);
    return result;
}

// The bar row's start and the linear width of the buffer last walked, kept with all they are
// made of: the family, the variant, the count and the codes. A file measures its symbol several
// times; the same buffer is then compared with the kept codes (a memcmp) instead of walked
// element by element. Any change of those, in place or not, walks it again.
struct MeasuredBuffer {
    bool known = false;
    int family = 0, variant = 0, count = 0;
    int level = 0; // the bar-width reduction level walked at
    int barRowStart = 0;
    double linearWidth = 0;
    uint8_t codes[kElementBufferSize];
};
static MeasuredBuffer sMeasured;

static const MeasuredBuffer &MeasuredCurrentBuffer() {
    const int count = CountedElements();
    MeasuredBuffer &m = sMeasured;
    if (m.known && m.family == gCodeFamily && m.variant == gCodeVariant && m.count == gElementCount &&
        m.level == gBwrLevel && std::memcmp(m.codes, gElementBuffer, size_t(count)) == 0)
        return m;
    const int32_t *widths = DrawnElementWidths();
    m.known = true;
    m.level = gBwrLevel;
    m.family = gCodeFamily;
    m.variant = gCodeVariant;
    m.count = gElementCount;
    std::memcpy(m.codes, gElementBuffer, size_t(count));
    m.barRowStart = FindBarRowStart(count, widths);
    m.linearWidth = FindLinearWidth(count, widths, m.barRowStart);
    return m;
}

int BarRowStart() {
    return MeasuredCurrentBuffer().barRowStart;
}

double MeasureSymbolWidth() {
    if (IsTwoDimensionalFamily(gCodeFamily)) return 1000.0 * RowEndFrom(0, CountedElements()) + 2000;
    return MeasuredCurrentBuffer().linearWidth;
}

int GetLeadingSpaceWidth() {
    int sum = 0;
    const int count = CountedElements();
    const int32_t *widths = CurrentElementWidths();
    for (int i = 0; i < count; i++) {
        const int width = widths[gElementBuffer[i]];
        if (width >= 0) break;
        sum -= width;
    }
    return sum;
}
