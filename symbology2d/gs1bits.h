// GS1 data bit-field compaction: the encodation-method header of the composite components,
// general-purpose compaction in numeric, alphanumeric and ISO/IEC 646 modes (ISO/IEC 24723
// and 24724), pad bits, and the size rules of Expanded, CC-A/CC-B and CC-C.
#pragma once

#include <cstdint>

// Modes of the compaction.
enum CompactionMode { kModeNumeric = 1, kModeAlphanumeric = 2, kModeIso646 = 3, kModeAlpha = 4, kModeFinished = 5 };

// The working state every step takes. The text is edited in place by the date and AI 90
// methods, so callers hand over a copy.
struct CompactionState {
    char *text;      // NUL-terminated data, "#" for FNC1, "^" symbol separator
    int position;    // read position
    uint8_t *bits;   // bit field, most significant bit first
    int bitCount;    // bits written
    int mode;        // CompactionMode
    int ai90Number;  // AI 90 prefix number (0 when it has no digits)
    char ai90Letter; // AI 90 prefix letter
    int followingAi; // AI after the AI 90 field: 0 none, 2 AI 21, 3 AI 8004
};

constexpr int kGs1BitBufferBytes = 148;  // Expanded and CC-A/CC-B: 1,184 bits
constexpr int kCccBitBufferBytes = 1033; // CC-C: 8,264 bits

// Size rule in use: 1 Expanded, 0 CC-A/CC-B, -1 CC-C.
extern int gCompactionMode;
// Capacity table (bits per size, ended by 0) of the CC-A/CC-B column count in use.
extern const int *gCcCapacityTable;
// Segments per row of the Expanded symbol being made.
extern int gSegmentsPerRow;
// CC-C size found by the size rule.
extern int gCccColumns;
extern int gCccRows;
extern int gCccEccCount;

// Writes the low `count` bits of value, highest first, at bit `position`. Refuses (writes
// nothing, sets gDataBarError) when the bits would pass the buffer of the current mode
// (kCccBitBufferBytes for CC-C, else kGs1BitBufferBytes) or count exceeds 16.
void PutBits(uint8_t *buffer, int position, int count, int value);
int GetBit(const uint8_t *buffer, int position);

// Position of the first character that no compaction mode holds, or -1 when all are allowed.
int FindInvalidCharacter(const char *text);

// Builds the whole bit field of text (edited in place) into bits (zeroed by the caller, of the
// size the mode needs). With gCompactionMode 1 the caller has written the linkage bit at bit 0.
// Returns the size found (CC-A/CC-B size index, or the Expanded data character count), for
// CC-C the number of bytes of the padded field; -1 on failure (gDataBarError is then 1).
int CompactGs1Data(char *text, uint8_t *bits);

// Applies the size rule of gCompactionMode to `bitsWritten`: stores the size and returns the
// bits left before its end, or -1 when no size holds them.
int GetUnusedBits(int bitsWritten, int *size);

// YY * 384 + (MM - 1) * 32 + DD of the six digits at text.
int PackDate(const char *text);

void ResetGs1BitsGlobals();
