// The encoders MakeBarcode dispatches to, by family, and the data rewrites it calls first.
// Linear encoders read the data and settings globals and write the element buffer; the stacked
// and two-dimensional ones take their data as arguments.
#pragma once

// ---- EAN / UPC and publishing (ean.cpp, upc.cpp, bookland.cpp) ----
void EncodeEan13();
void EncodeEan8();
void EncodeUpcA();
int EncodeUpcE();  // 1 when the data has no UPC-E form (after its alert)
void ExpandUpcE(); // 8-character UPC-E entry -> 11 digits of its UPC-A form
void EncodeBookland();
void EncodeIssn();

// ---- ITF and 2 of 5 (itf.cpp, twoof5.cpp) ----
void EncodeItf();
void EncodeItf6();
void Encode2of5();

// ---- Code 128 family (code128.cpp) ----
void EncodeCode128();
void EncodeCode128C();
void EncodeMsBel();
void EncodeCode128Pairs();
// Number of Code 128 symbol characters the data converts to (for the requested width).
int CountCode128SymbolCharacters();

// ---- GS1 element strings and escapes (gs1.cpp) ----
int InsertGs1Separators(int start, const char* separator);
void ExpandEscapes(char* text);

// ---- Other linear families ----
void EncodeCodablockF(const char* text);
void EncodeCode39();
void EncodeCode93();
void EncodeCodabar();
void EncodeCode11();
void EncodePlessey();
void EncodeMsi();
void EncodeTelepen();
void EncodePharmacode();
void EncodeSick();
void EncodeRoyalMail();
void EncodePostnet();
void EncodeFim();

// ---- Stacked and two-dimensional symbols (symbology2d/) ----
extern int gDataBarError;
void EncodeDataBar(int symbolType);
// PDF417 front ends: 0 written, 1 when no symbol of at most 90 rows holds the data (after the message).
int MakePdf417();
int MakePdf417Byte();
int MakePdf417Truncated();
// The matrix encoders return 0 when the symbol was written, 1 when the data was refused
// (after the family's message).
// QR Code with gs1 1: FNC1 in first position, the data's 134 bytes (escaped FNC1) its separators.
// Aztec and Code One with mode 1: a GS1 element string with bracketed AIs; Aztec mode 2: a rune.
int EncodeDataMatrix(char* data);
int EncodeQrCode(char* data, int length, int level, int version, int allowLarger, int mask, int gs1 = 0);
int EncodeAztec(char* data, int length, int mode);
int EncodeCodeOne(char* data, int length, int mode);
int EncodeMicroQr(char* data, int length, int mode);
