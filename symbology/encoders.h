// The encoders of the linear families that the family makers call. Each reads the data and
// settings globals, writes the element buffer and returns 0, or refuses the data through
// RefuseData and returns 1.
#pragma once

// ---- EAN / UPC and publishing (ean.cpp, upc.cpp, bookland.cpp) ----
int EncodeEan13();
int EncodeEan8();
int EncodeUpcA();
int EncodeUpcE();  // 1 when the data has no UPC-E form (after its alert)
void ExpandUpcE(); // 8-character UPC-E entry -> 11 digits of its UPC-A form
int EncodeBookland();
int EncodeIssn();

// ---- ITF and 2 of 5 (itf.cpp, twoof5.cpp) ----
int EncodeItf();
int EncodeItf6();
int Encode2of5();

// ---- Code 128 family (code128.cpp) ----
int EncodeCode128();
int EncodeCode128C();
int EncodeMsBel();
int EncodeCode128Pairs();
// Number of Code 128 symbol characters the data converts to (for the requested width).
int CountCode128SymbolCharacters();

// ---- GS1 element strings and escapes (gs1.cpp) ----
int InsertGs1Separators(int start, const char *separator);
void ExpandEscapes(char *text);

// ---- Other linear families ----
int EncodeCodablockF(const char *text);
int EncodeCode39();
int EncodeCode93();
int EncodeCodabar();
int EncodeCode11();
int EncodePlessey();
int EncodeMsi();
int EncodeTelepen();
int EncodePharmacode();
int EncodeSick();
int EncodeRoyalMail();
int EncodePostnet();
int EncodeFim();
