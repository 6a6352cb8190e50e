// The element buffer, the width table of the symbol font's glyphs, the guard-bar geometry
// and the three pattern writers shared by the linear encoders.
#include "symbology/elements.h"

#include "frame/globals/globals.h"
#include "output/globals/globals.h"
#include "symbology/codetypes.h"
#include "symbology/settings.h"
#include "toolbox/text.h"

#include <cstring>

uint8_t gElementBuffer[kElementBufferSize];
int32_t gElementCount;
int gElementOverflow;
int32_t gElementBufferTextWidth;

// Mac OS Roman to Windows-1252 for the glyph codes of the symbol font (the published mapping,
// with the font's own placements of the symbols Windows-1252 lacks, and fifteen low codes).
static const uint8_t kMacToWindowsGlyphs[][2] = {
    {1, 208},   {2, 240},   {5, 138},   {6, 154},   {7, 221},   // 0
    {8, 253},   {21, 189},  {22, 188},  {23, 185},  {24, 190},  // 5
    {25, 179},  {26, 178},  {27, 166},  {28, 173},  {29, 215},  // 10
    {128, 196}, {129, 197}, {130, 199}, {131, 201}, {132, 209}, // 15
    {133, 214}, {134, 220}, {135, 225}, {136, 224}, {137, 226}, // 20
    {138, 228}, {139, 227}, {140, 229}, {141, 231}, {142, 233}, // 25
    {143, 232}, {144, 234}, {145, 235}, {146, 237}, {147, 236}, // 30
    {148, 238}, {149, 239}, {150, 241}, {151, 243}, {152, 242}, // 35
    {153, 244}, {154, 246}, {155, 245}, {156, 250}, {157, 249}, // 40
    {158, 251}, {159, 252}, {160, 134}, {161, 176}, {162, 162}, // 45
    {163, 163}, {164, 167}, {165, 149}, {166, 182}, {167, 223}, // 50
    {168, 174}, {169, 169}, {170, 153}, {171, 180}, {172, 168}, // 55
    {174, 198}, {175, 216}, {177, 177}, {180, 165}, {181, 181}, // 60
    {184, 189}, {185, 188}, {186, 185}, {187, 170}, {188, 190}, // 65
    {189, 179}, {190, 230}, {191, 248}, {192, 191}, {193, 161}, // 70
    {194, 172}, {196, 131}, {197, 222}, {198, 254}, {199, 171}, // 75
    {200, 187}, {201, 133}, {202, 160}, {203, 192}, {204, 195}, // 80
    {205, 213}, {206, 140}, {207, 156}, {208, 150}, {209, 151}, // 85
    {210, 147}, {211, 148}, {212, 145}, {213, 146}, {214, 247}, // 90
    {216, 255}, {217, 159}, {218, 240}, {219, 164}, {220, 139}, // 95
    {221, 155}, {222, 178}, {223, 166}, {224, 208}, {226, 130}, // 100
    {227, 132}, {228, 137}, {229, 194}, {230, 202}, {231, 193}, // 105
    {232, 203}, {233, 200}, {234, 205}, {235, 206}, {236, 207}, // 110
    {237, 204}, {238, 211}, {239, 212}, {241, 210}, {242, 218}, // 115
    {244, 217}, {252, 184}, {254, 160},                         // 120
};
static_assert(sizeof kMacToWindowsGlyphs / sizeof kMacToWindowsGlyphs[0] == 123);

void ResetElementBuffer() {
    std::memset(gElementBuffer, 0, sizeof gElementBuffer);
    gElementCount = 0;
    gElementOverflow = 0;
    gElementBufferTextWidth = 0;
}

// Laetus Mini (Pharmacode variant 1) draws the EAN-module glyphs 20 micrometres off.
static bool IsMiniPharmacode() {
    return gCodeFamily == kFamilyPharmacode && gCodeVariant == 1;
}

// The width of a glyph in micrometres at 100 %, by code, for the usual symbols (mini 0) and for
// Laetus Mini (mini 1).
static constexpr int32_t WidthOfCode(int code, bool mini) {
    switch (code) {
    case 20:
    case 184:
        return 1000;
    case 32:
    case 128:
        return -1016;
    case 41:
    case 46:
        return -300;
    case 42:
        return -630;
    case 43:
        return -690;
    case 44:
        return -1020;
    case 47:
    case 162:
        return -3000;
    case 58:
        return mini ? -650 : -660;
    case 59:
        return mini ? -350 : -330;
    case 61:
        return mini ? -1000 : -990;
    case 63:
        return -1320;
    case 123:
    case 160:
        return -1000;
    case 124:
    case 161:
        return -2000;
    case 125:
        return -2235;
    case 129:
        return -2540;
    case 130:
        return 1016;
    case 140:
        return 2540;
    case 150:
        return 2235;
    case 163:
    case 255:
        return -4000;
    case 190:
    case 238:
        return mini ? 350 : 330;
    case 196:
        return mini ? 650 : 660;
    case 202:
    case 254:
        return mini ? 1000 : 990;
    case 208:
        return 1320;
    case 214:
        return 300;
    case 220:
        return 630;
    case 227:
        return 690;
    case 232:
        return 1020;
    default:
        return kCharacterElementWidth;
    }
}

// The width table built once, at compile time: a lookup per element instead of a switch.
struct ElementWidthTable {
    int32_t width[2][256];
    uint8_t bar[256];
    constexpr ElementWidthTable() : width(), bar() {
        for (int code = 0; code < 256; code++) {
            width[0][code] = WidthOfCode(code, false);
            width[1][code] = WidthOfCode(code, true);
            bar[code] = WidthOfCode(code, false) > 0 ? 1 : 0;
        }
    }
};
static constexpr ElementWidthTable kElementWidths;

const uint8_t *const kElementPositive = kElementWidths.bar;

const int32_t *CurrentElementWidths() {
    return kElementWidths.width[IsMiniPharmacode() ? 1 : 0];
}

int32_t GetElementWidth(int code) {
    return CurrentElementWidths()[code & 0xFF];
}

double GetGuardBarDrop(int n, int h) {
    const int half = h / 2;
    const int v = gCodeVariant;
    double x = 0;
    if (gGuardBarsExtended == 1) {
        switch (gCodeFamily) {
        case kFamilyEan13:
        case kFamilyBookland:
        case kFamilyIssn:
        case kFamilyPlusCode:
        case kFamilyPip:
            if (v >= 255 && n > 30)
                x = 0;
            else if (gCodeFamily == kFamilyEan13 && v == 12)
                x = (n == 1 || n == 2 || n >= 29) ? half : 0;
            else
                x = (n == 1 || n == 2 || n == 15 || n == 16 || n >= 29) ? half : 0;
            break;
        case kFamilyMothercare:
            x = (n == 1 || n == 2 || n >= 29) ? half : 0;
            break;
        case kFamilyUpcA:
            if (v >= 255 && n > 28)
                x = 0;
            else
                x = (n <= 4 || n == 15 || n == 16 || n >= 27) ? half : 0;
            break;
        case kFamilyUpcE:
            if (v >= 255 && n > 16)
                x = 0;
            else
                x = (n <= 2 || n >= 15) ? half : 0;
            break;
        case kFamilyEan8:
            x = (n == 1 || n == 2 || n >= 21 || ((n == 11 || n == 12) && v == 0)) ? half : 0;
            break;
        case kFamilyMs7:
            x = (n == 1 || n == 2 || n >= 21) ? half : 0;
            break;
        default:
            break;
        }
    }
    if (gCodeFamily == kFamilyRoyalMail)
        x = double(4 - gPostalBarState) * h;
    else if (gCodeFamily == kFamilyPostnet)
        x = double(3 - gPostalBarState) * h;
    if (gBearerLineWidth != 0 && gLineAboveHumanText == 1) x -= gBearerOffset;
    return x;
}

// Bars from..to (inclusive) of those 1 to 63.
static uint64_t BarBits(int from, int to) {
    if (from < 1) from = 1;
    if (to > 63) to = 63;
    if (to < from) return 0;
    const uint64_t upTo = to == 63 ? ~uint64_t(0) : (uint64_t(1) << (to + 1)) - 1;
    return upTo & ~((uint64_t(1) << from) - 1);
}

// The bar from which a family's bars stand a band lower at the top (its add-on's, from bar 31 of
// the EAN-13 and UPC-A families and bar 18 of UPC-E); 0 for a family whose bars all stand alike.
static int LoweredFromBar(int family) {
    switch (family) {
    case kFamilyEan13:
    case kFamilyBookland:
    case kFamilyIssn:
    case kFamilyUpcA:
    case kFamilyMothercare:
    case kFamilyPlusCode:
    case kFamilyPip:
        return 31;
    case kFamilyUpcE:
        return 18;
    default:
        return 0;
    }
}

BarDrops GetBarDrops(int h) {
    BarDrops d{};
    const int v = gCodeVariant;
    // The guard bars of GetGuardBarDrop: bars 1 to 63 as bits, those from 64 on and those up to 0.
    if (gGuardBarsExtended == 1) {
        switch (gCodeFamily) {
        case kFamilyEan13:
        case kFamilyBookland:
        case kFamilyIssn:
        case kFamilyPlusCode:
        case kFamilyPip:
            d.guards = BarBits(1, 2) | BarBits(29, 63);
            if (!(gCodeFamily == kFamilyEan13 && v == 12)) d.guards |= BarBits(15, 16);
            d.guardsAbove = true;
            if (v >= 255) {
                d.guards &= BarBits(1, 30);
                d.guardsAbove = false;
            }
            break;
        case kFamilyMothercare:
            d.guards = BarBits(1, 2) | BarBits(29, 63);
            d.guardsAbove = true;
            break;
        case kFamilyUpcA:
            d.guards = BarBits(1, 4) | BarBits(15, 16) | BarBits(27, 63);
            d.guardsBelow = d.guardsAbove = true;
            if (v >= 255) {
                d.guards &= BarBits(1, 28);
                d.guardsAbove = false;
            }
            break;
        case kFamilyUpcE:
            d.guards = BarBits(1, 2) | BarBits(15, 63);
            d.guardsBelow = d.guardsAbove = true;
            if (v >= 255) {
                d.guards &= BarBits(1, 16);
                d.guardsAbove = false;
            }
            break;
        case kFamilyEan8:
            d.guards = BarBits(1, 2) | BarBits(21, 63);
            if (v == 0) d.guards |= BarBits(11, 12);
            d.guardsAbove = true;
            break;
        case kFamilyMs7:
            d.guards = BarBits(1, 2) | BarBits(21, 63);
            d.guardsAbove = true;
            break;
        default:
            break;
        }
    }
    // The two drops as GetGuardBarDrop works them out.
    d.guardDrop = h / 2;
    d.plainDrop = 0;
    if (gCodeFamily == kFamilyRoyalMail)
        d.guardDrop = d.plainDrop = double(4 - gPostalBarState) * h;
    else if (gCodeFamily == kFamilyPostnet)
        d.guardDrop = d.plainDrop = double(3 - gPostalBarState) * h;
    if (gBearerLineWidth != 0 && gLineAboveHumanText == 1) {
        d.guardDrop -= gBearerOffset;
        d.plainDrop -= gBearerOffset;
    }
    // The top offsets: from a bar number on, or the same for every bar.
    d.topFrom = LoweredFromBar(gCodeFamily);
    if (d.topFrom != 0)
        d.topIn = h;
    else
        d.topIn = d.topOut = GetBarTopOffset(1, h);
    return d;
}

int32_t GetBarTopOffset(int n, int h) {
    if (const int from = LoweredFromBar(gCodeFamily)) return n >= from ? h : 0;
    int32_t r = 0;
    switch (gCodeFamily) {
    case kFamilyGs1128:
        if (gCodeVariant == 14) r = int32_t(h + h * 0.3);
        break;
    case kFamilyRoyalMail:
        r = (3 - gPostalBarState) * h;
        break;
    case kFamilyPostnet:
        r = (2 - gPostalBarState) * h;
        break;
    default:
        break;
    }
    return r;
}

int AppendQuietZone(int count) {
    for (int i = 0; i < count; i++)
        AppendElement(kElemNarrowSpace);
    return 0;
}

// The form of a wide element of a binary pattern that the ratio (or, for ratio -1, the
// magnification) chooses: 3 three narrow codes, 1 the wide code, 2 two narrow codes, 4 the 2.2
// wide code, 0 none.
static int WideElementForm() {
    const int ratio = gWideRatio;
    const double mag = gMagnification;
    if (ratio == 3 || (ratio == -1 && mag >= 100)) return 3;
    if (ratio == 5 || (ratio == -1 && mag >= 75)) return 1;
    if (ratio == 0 || (ratio == -1 && mag >= 50)) return 2;
    if (ratio == 2 || (ratio == -1 && mag >= 0)) return 4;
    return 0;
}

// Writes the codes of a wide element of a binary pattern, in the form WideElementForm chooses,
// to out; returns their number.
static int WideElementCodes(bool bar, int k, uint8_t *out) {
    const int form = WideElementForm();
    if (form == 3) {
        out[0] = bar ? kElemNarrowBar : kElemNarrowSpace;
        out[1] = bar ? kElemNarrowBar : kElemNarrowSpace;
        out[2] = uint8_t(bar ? kElemNarrowBar + k : kElemNarrowSpace);
        return 3;
    }
    if (form == 1) {
        out[0] = uint8_t(bar ? kElemWideBar + k : kElemWideSpace);
        return 1;
    }
    if (form == 2) {
        out[0] = bar ? kElemNarrowBar : kElemNarrowSpace;
        out[1] = uint8_t(bar ? kElemNarrowBar + k : kElemNarrowSpace);
        return 2;
    }
    if (form == 4) {
        out[0] = uint8_t(bar ? kElemWideBar22 + k : kElemWideSpace22);
        return 1;
    }
    return 0;
}

// The codes of a binary pattern into out (room for 3 per element, at most capacity); returns
// their number. Codes past capacity are handed to AppendElements when flush, else dropped.
static int BinaryPatternCodes(const char *pattern, int k, uint8_t *out, int capacity, bool flush) {
    int n = 0;
    int position = 1;
    for (const char *p = pattern + 1; *p; p++, position++) {
        if (n > capacity - 3) {
            if (!flush) break;
            AppendElements(out, n);
            n = 0;
        }
        const bool bar = (position % 2) == 1;
        if (*p == '0')
            out[n++] = uint8_t(bar ? kElemNarrowBar + k : kElemNarrowSpace);
        else if (*p == '1')
            n += WideElementCodes(bar, k, out + n);
    }
    return n;
}

int AppendBinaryPattern(const char *pattern) {
    if (!pattern || !pattern[0]) return 0;
    uint8_t codes[64];
    AppendElements(codes, BinaryPatternCodes(pattern, gBwrLevel, codes, int(sizeof codes), true));
    return 0;
}

bool UsesCode128Glyphs() {
    return gCodeFamily == kFamilyCode128 || gCodeFamily == kFamilyGs1128 || gCodeFamily == kFamilyMsBel ||
           gCodeFamily == kFamilyMsShoe;
}

// The codes of a module-count pattern ("p212222") into out (at most capacity), with EAN-module
// glyphs when ean, bars raised by level k; returns their number.
static int WidthPatternCodes(const char *pattern, bool ean, int k, uint8_t *out, int capacity) {
    static const int kBars[] = {0, kElemEanBar1, kElemEanBar2, kElemEanBar3, kElemEanBar4};
    static const int kSpaces[] = {0, kElemModuleSpace, kElemTwoModuleSpace, kElemThreeModuleSpace,
                                  kElemFourModuleSpace};
    int n = 0;
    if (!pattern || !pattern[0]) return 0;
    int position = 1;
    for (const char *p = pattern + 1; *p && n <= capacity - 4; p++, position++) {
        if (*p < '1' || *p > '4') continue;
        const int m = *p - '0';
        const bool bar = (position % 2) == 1;
        if (ean) {
            if (bar) {
                out[n++] = uint8_t(m == 3 && k == 0 ? kElemEanBar3Plain : kBars[m] + k);
            } else {
                switch (m) {
                case 1:
                    out[n++] = kElemEanSpace1;
                    break;
                case 2:
                    out[n++] = kElemEanSpace1;
                    out[n++] = kElemEanSpace1;
                    break;
                case 3:
                    out[n++] = kElemEanSpace3;
                    break;
                case 4:
                    out[n++] = kElemEanSpace4;
                    break;
                }
            }
        } else if (bar) {
            for (int i = 0; i < m - 1; i++)
                out[n++] = kElemModuleBar;
            out[n++] = uint8_t(kElemModuleBar + k);
        } else {
            out[n++] = uint8_t(kSpaces[m]);
        }
    }
    return n;
}

int AppendWidthPattern(const char *pattern) {
    uint8_t codes[128];
    const int n = WidthPatternCodes(pattern, UsesCode128Glyphs(), gBwrLevel, codes, int(sizeof codes));
    AppendElements(codes, n);
    return 0;
}

void AppendTablePattern(PatternCodeTable &table, int index) {
    if (index < 0 || index >= table.count || index >= kMaxTablePatterns) return;
    const int k = gBwrLevel;
    const int settings = (k & 0xFF) | (table.binary ? WideElementForm() : UsesCode128Glyphs() ? 1 : 0) << 8;
    if (table.settings != settings) {
        for (int i = 0; i < table.count && i < kMaxTablePatterns; i++) {
            const char *pattern = table.patternAt(i);
            int n = 0;
            if (pattern && pattern[0])
                n = table.binary
                        ? BinaryPatternCodes(pattern, k, table.codes[i], kMaxPatternCodes, false)
                        : WidthPatternCodes(pattern, (settings >> 8) != 0, k, table.codes[i], kMaxPatternCodes);
            table.length[i] = uint8_t(n);
        }
        table.settings = settings;
    }
    const int count = gElementCount;
    if (count >= 0 && count <= kElementBufferSize - kMaxPatternCodes) {
        // A copy of fixed length (a few moves, no call); the codes past the pattern's own are
        // overwritten by whatever follows and never counted.
        std::memcpy(gElementBuffer + count, table.codes[index], kMaxPatternCodes);
        gElementCount = count + table.length[index];
    } else {
        AppendElements(table.codes[index], table.length[index]);
    }
}

void RemapMacGlyphCodes() {
    uint8_t map[256];
    for (int i = 0; i < 256; i++)
        map[i] = uint8_t(i);
    for (const auto &pair : kMacToWindowsGlyphs)
        map[pair[0]] = pair[1];
    for (int i = 0; i < gElementCount && i < kElementBufferSize; i++)
        gElementBuffer[i] = map[gElementBuffer[i]];
}

void MeasureElementBufferText() {
    const int32_t count = gElementCount >= 0 && gElementCount <= kElementBufferSize ? gElementCount : 0;
    gElementBufferTextWidth = TextWidth(gElementBuffer, 0, count);
}
