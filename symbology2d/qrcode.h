// QR Code (ISO/IEC 18004, Model 2, versions 1-40, levels L M Q H), written as matrix bands.
#pragma once

#include <cstdint>

struct QrLevelBlocks {
    int16_t data;       // data codewords of the symbol at this level
    int16_t ecPerBlock; // EC codewords of every block
    int16_t blocks1;    // blocks of data1 data codewords
    int16_t data1;
    int16_t blocks2; // blocks of data1 + 1 data codewords
};

struct QrVersion {
    int16_t total;      // data + EC codewords
    int16_t remainder;  // remainder bits after the last codeword
    int16_t alignCount; // alignment centre coordinates (6 included)
    uint8_t align[7];
    QrLevelBlocks levels[4]; // L, M, Q, H
};
extern const QrVersion kQrVersions[40];

extern const char kQrTooLongMessage[];

// Encodes length bytes of data (Windows-1252; any byte, NUL included) at level 0-3 (L M Q H),
// at least at version (0 or 1 = no minimum), growing past it when allowLarger, with mask -1
// (chosen by penalty) or 0-7. gs1 1: FNC1 in first position, the data's leading byte 134 is the
// FNC1 of the element string and every further 134 its separator (sent as GS). Returns 0 when
// the symbol was written; 1 when the data is empty or does not fit (message shown,
// gCodeDataError = 1, element buffer empty).
int EncodeQrCode(char *data, int length, int level, int version, int allowLarger, int mask, int gs1 = 0);

// The version, level and mask of the last symbol (for tests).
void GetQrSymbolInfo(int *version, int *level, int *mask);
// The segments of the last symbol as mode letters and counts ("B2 N6 B2"; N numeric, A
// alphanumeric, B 8-bit).
const char *GetQrSegments();

// The mask penalty of a module matrix (size x size, row-major, 1 dark) by the rule the encoder
// uses: proportion, runs of six or more (length - 2; a run of five adds nothing), 2 x 2 blocks,
// 1011101 with a light module or the edge on both sides. -1 for a size past 177.
int QrPenaltyOf(const uint8_t *modules, int size);

void ResetQrCodeGlobals();
