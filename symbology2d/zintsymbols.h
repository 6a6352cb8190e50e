// Aztec Code, Aztec Runes, Code One and Micro QR Code, made by the zint library (the only file
// that calls it) and written as matrix bands.
#pragma once

struct zint_symbol;

// Modes of EncodeAztec, EncodeCodeOne and EncodeMicroQr.
enum : int {
    kZintDataMode = 0, // the data bytes as they are
    kZintGs1Mode = 1,  // a GS1 element string with its AIs in brackets, "(01)..." or "[01]..."
    kZintRuneMode = 2, // Aztec only: an Aztec Rune of the number 0-255
};

// Each encodes length bytes of data and writes the symbol's modules as bands. Returns 0 when the
// symbol was written; 1 when zint refuses the data or the symbol does not fit the element buffer
// (message shown, gCodeDataError = 1, element buffer empty). Micro QR takes no GS1 data.
int EncodeAztec(char *data, int length, int mode);
int EncodeCodeOne(char *data, int length, int mode);
int EncodeMicroQr(char *data, int length, int mode);

// Writes the module matrix of an encoded record (width x rows) as bands; 0, or 1 when it does
// not fit the element buffer (nothing written).
int WriteMatrixToElements(const zint_symbol *symbol, int width, int rows);

extern const char kAztecRefusedMessage[];
extern const char kAztecRuneRefusedMessage[];
extern const char kCodeOneRefusedMessage[];
extern const char kMicroQrRefusedMessage[];
