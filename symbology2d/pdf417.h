// PDF417 (ISO/IEC 15438): the symbol encoder, Macro PDF417, and the building blocks the
// MicroPDF417 and composite encoders share (symbol character patterns, GF(929) error
// correction, text/byte/numeric compaction), plus the delimited-field helpers.
#pragma once

#include <cstdint>

// ---- Shared building blocks (names stable: MicroPDF417 and the composites use them) ----

// Symbol character patterns of clusters 0, 3 and 6 (index 0, 1, 2 = cluster / 3), codewords
// 0-928: the 17 modules as bits, bit 16 the first module, 1 = dark (pdf417tables.cpp).
extern const uint32_t kPdf417Patterns[3][929];
// Generator polynomial coefficients a0..a(k-1) for k = 2, 4, ..., 512, one level after the
// other (level L starts at index 2^(L+1) - 2).
extern const int16_t kPdf417Coefficients[1022];

constexpr int kPdf417MaxCodewords = 1900; // codeword list: descriptor + data + pads + EC

// Reed-Solomon over GF(929) by the standard's division procedure: reads count codewords, writes
// the ecCount error-correction codewords in transmission order (e(k-1) first, complemented)
// to out. The coefficients are a0..a(k-1) (GetPdf417Coefficients or a MicroPDF417 table).
void ComputeGf929ErrorCorrection(const int *data, int count, const int16_t *coefficients, int ecCount, int *out);

// ComputeGf929ErrorCorrection with the PDF417 coefficients; returns 0, or -1 when ecCount is
// not a power of two from 2 to 512 (nothing written).
int ComputePdf417ErrorCorrection(const int *data, int count, int ecCount, int *out);

// The compaction routines append codewords to out (capacity entries) and return how many they
// wrote, or -1 when the result would not fit (out then holds a partial result). None converts
// characters: the data is taken byte for byte (Windows-1252).
//
// Text compaction from the alpha sub-mode with no leading latch (the state a PDF417 symbol
// starts in, and after codeword 900). Bytes 128-255 are byte-shifted (913) or, two or more in
// a row, byte-latched (901/924) and followed by 900; control characters that have no text
// value are byte-shifted.
int CompactText(const unsigned char *data, int length, int *out, int capacity);
// Byte compaction including its mode codeword: 913 + the byte for one byte, else 924 (length a
// multiple of 6) or 901, five base-900 codewords per six bytes, one codeword per byte after.
int CompactBytes(const unsigned char *data, int length, int *out, int capacity);
// Numeric compaction without the 902 latch: groups of up to 44 digits, each with a leading "1"
// read in base 900. Only the digits '0'-'9' are allowed (-1 otherwise).
int CompactNumeric(const char *digits, int length, int *out, int capacity);

// ---- The encoder ----

// Compaction of the next EncodePdf417: 2 numeric, 1 byte, any other value text.
extern int gPdf417Compaction;

constexpr int kPdf417NoRoomForCorrection = -1001;
constexpr int kPdf417DataTooLong = -1002;
constexpr int kPdf417BadMacro = -1003;

// Encodes data (NUL-terminated, read as bytes) as a PDF417 symbol of rows x dataColumns at the
// security level and appends its rows to gElementBuffer at gElementCount (row mode 60: one code
// per module, 190 dark / 59 light, 13 after each row; other row modes: three rows per line of
// glyph codes). A text starting with "*" carries a Macro PDF417 control block ("*[L]control*data").
// Returns 0, or with the element buffer unchanged: kPdf417NoRoomForCorrection (data fits, error
// correction does not), kPdf417BadMacro, kPdf417DataTooLong (the data does not fit, or the size
// itself is unusable: more than 928 codewords or more element codes than the buffer holds).
int EncodePdf417(int glyphSet, const char *firstText, const char *secondText, int rows, int dataColumns, int level,
                 char *data, uint8_t *elementBuffer, int truncated, int rowMode);

// Codewords the data needs before padding and error correction (length descriptor, data, Macro
// block), or kPdf417BadMacro / kPdf417DataTooLong. Uses gPdf417Compaction.
int MeasurePdf417Message(const char *data);

// The codewords of the last successful EncodePdf417 (descriptor, data, pads, Macro block, EC)
// and the clamped size it used; for tests and diagnostics.
int GetPdf417Codewords(const int **codewords);
void GetPdf417Size(int *rows, int *dataColumns);

// ---- Delimited fields (also used by the layout's linked texts) ----

// Copies field n (from 1) of text, split at separator, into out (NUL-terminated, at most
// outSize - 1 characters). With fewer than n fields the last field is copied. Returns 0.
int GetDelimitedField(const char *text, char *out, char separator, int n, int outSize = 256);
// Number of separators + 1 (1 for an empty text).
int CountDelimitedFields(const char *text, char separator);
// Copies the characters before the first ch into out and returns their count; when ch does not
// occur out is empty and the result 0. At most outSize - 1 characters are copied.
int CopyTextBeforeChar(const char *text, char *out, char ch, int outSize = 256);

// Resets the encoder's globals to their start-up values.
void ResetPdf417Globals();
