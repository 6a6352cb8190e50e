// The element buffer: one glyph code of the symbol font per bar, space, module column or row
// end, written by every encoder and read by every renderer; element widths and the shared
// low-level writers.
#pragma once

#include <cstdint>
#include <cstring>

constexpr int kElementBufferSize = 10240;
constexpr uint8_t kRowEnd = 13;

// Named element codes (glyphs of the symbol font "VintrelAB").
enum ElementCode : uint8_t {
    kElemThreeModuleSpace = 47,
    kElemEanSpace2 = 58,
    kElemEanSpace1 = 59,
    kElemEanSpace3 = 61,
    kElemEanSpace4 = 63,
    kElemBandFirst = 101, // 101 + 4-bit mask: one module column of a band of four rows
    kElemBandLast = 116,
    kElemModuleSpace = 123,
    kElemTwoModuleSpace = 124,
    kElemWideSpace22 = 125,
    kElemNarrowSpace = 128,
    kElemWideSpace = 129,
    kElemNarrowBar = 130,
    kElemWideBar = 140,
    kElemWideBar22 = 150,
    kElemModuleBar = 184,
    kElemEanBar1 = 190,
    kElemEanBar2 = 196,
    kElemEanBar3 = 202,
    kElemEanBar4 = 208,
    kElemEanGuardBar = 238,
    kElemEanBar3Plain = 254,
    kElemFourModuleSpace = 255,
};

extern uint8_t gElementBuffer[kElementBufferSize];
extern int32_t gElementCount;
// 1 once a code did not fit the buffer (set by AppendElement and the row writers, cleared by
// MakeBarcode and ResetElementBuffer): MakeBarcode then refuses the symbol instead of handing
// back a cut one.
extern int gElementOverflow;

// Clears the buffer and its count.
void ResetElementBuffer();

// Appends one code; a code that would pass the end of the buffer is not written and sets
// gElementOverflow. Returns 0.
inline int AppendElement(int code) {
    if (gElementCount >= 0 && gElementCount < kElementBufferSize)
        gElementBuffer[gElementCount++] = uint8_t(code);
    else
        gElementOverflow = 1;
    return 0;
}

// Appends n codes at once (one check of the room instead of one per code); codes past the end
// of the buffer are not written and set gElementOverflow. Inline, so that a run of a known
// length (a digit's four codes) is copied in place.
inline void AppendElements(const uint8_t *codes, int n) {
    const int count = gElementCount;
    const int room = count >= 0 && count < kElementBufferSize ? kElementBufferSize - count : 0;
    if (n > room) {
        gElementOverflow = 1;
        n = room;
    }
    if (n <= 0) return;
    std::memmove(gElementBuffer + count, codes, size_t(n));
    gElementCount = count + n;
}

// Signed width in micrometres at 100 % (bars positive, spaces negative); code taken mod 256.
int32_t GetElementWidth(int code);

// GetElementWidth of every code without a width of its own (text characters, module columns, the
// bars raised by the bar-width reduction level).
constexpr int32_t kCharacterElementWidth = 111;

// The widths GetElementWidth gives, indexed by code (0 to 255), for the current family and
// variant: a loop over the buffer looks each element up in it instead of making a call per
// element. Taken again after the family or variant changes.
const int32_t *CurrentElementWidths();

// 1 for the codes whose GetElementWidth is positive (the bars, and the codes without a width of
// their own, which count 111), 0 for the spaces; indexed by code. Cheaper than GetElementWidth
// where only bar against space matters (no width is 0).
extern const uint8_t *const kElementPositive;
inline bool HasPositiveWidth(int code) {
    return kElementPositive[code & 0xFF] != 0;
}

// How much further down than the other bars bar n (counted from 1) of the first row is drawn.
double GetGuardBarDrop(int n, int h);

// Amount by which the top of bar n is lowered (add-on bars, postal ascenders).
int32_t GetBarTopOffset(int n, int h);

// GetGuardBarDrop(n, h) and GetBarTopOffset(n, h) of every bar n of one row, worked out once from
// the settings they read (family, variant, extended guards, bearer, postal bar state), so that a
// loop over the row's bars looks them up instead of making two calls a bar. Valid while those
// settings stay as they were when GetBarDrops made it.
struct BarDrops {
    uint64_t guards;  // bit n: bar n (1 to 63) drops by guardDrop, else by plainDrop
    bool guardsBelow; // bars n <= 0 drop by guardDrop
    bool guardsAbove; // bars n >= 64 drop by guardDrop
    double guardDrop, plainDrop;
    int topFrom; // bars n >= topFrom are lowered by topIn, the others by topOut
    int32_t topIn, topOut;

    double Drop(int n) const {
        const bool guard = n <= 0 ? guardsBelow : n >= 64 ? guardsAbove : ((guards >> n) & 1) != 0;
        return guard ? guardDrop : plainDrop;
    }
    int32_t TopOffset(int n) const { return n >= topFrom ? topIn : topOut; }
};
BarDrops GetBarDrops(int h);

// Appends count narrow spaces (code 128).
int AppendQuietZone(int count);

// Appends a wide/narrow pattern given as a Str255 literal held as a C string: the first
// character stands for the length byte and is skipped ("p0101").
int AppendBinaryPattern(const char *pattern);

// Appends a module-count pattern ("p212222"), first element a bar.
int AppendWidthPattern(const char *pattern);

// The width of the whole element buffer measured as text in the current port's font (TextWidth),
// kept by MeasureElementBufferText; nothing calls it.
extern int32_t gElementBufferTextWidth;
void MeasureElementBufferText();

// True for the families whose width patterns use the EAN-module glyphs (Code 128, GS1-128,
// M&S BEL, M&S Shoe); the others use the module glyphs.
bool UsesCode128Glyphs();

// The codes of every pattern of one table (a symbology's characters), written by the rules of
// AppendBinaryPattern (binary) or AppendWidthPattern and kept for the settings those rules read:
// the bar-width level, and the wide-element form or the glyph kind. AppendTablePattern makes
// them again when a setting changed, so that a symbol's characters are written by copying
// instead of each pattern being read again.
constexpr int kMaxTablePatterns = 128;
constexpr int kMaxPatternCodes = 32;
struct PatternCodeTable {
    const char *(*patternAt)(int index); // the pattern of a character ("p..." as above)
    int count;                           // number of patterns, at most kMaxTablePatterns
    bool binary;                         // wide/narrow flags, else module counts
    int settings = -1;                   // the settings the codes were made for
    uint8_t length[kMaxTablePatterns] = {};
    uint8_t codes[kMaxTablePatterns][kMaxPatternCodes] = {};
};

// Appends the codes of pattern index of the table (nothing for an index outside it).
void AppendTablePattern(PatternCodeTable &table, int index);

// Remaps the buffer's codes from the Mac character set to Windows-1252.
void RemapMacGlyphCodes();
