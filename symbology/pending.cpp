// Entry points of families whose encoders are not part of the program yet: they write
// nothing, so MakeBarcode makes no symbol for them. Each is removed when its encoder arrives.
#include "symbology/encoders.h"

void EncodeUpcA() {}
int EncodeUpcE() { return 0; }
void ExpandUpcE() {}
void EncodeBookland() {}
void EncodeIssn() {}
void EncodeItf() {}
void EncodeItf6() {}
void EncodeCode128() {}
void EncodeCode128C() {}
void EncodeMsBel() {}
void EncodeCode128Pairs() {}
int CountCode128SymbolCharacters() { return 0; }
int InsertGs1Separators(int, const char*) { return 0; }
void ExpandEscapes(char*) {}
void EncodeCodablockF(const char*) {}
int gDataBarError;
void EncodeDataBar(int) {}
int MakePdf417() { return 0; }
int MakePdf417Byte() { return 0; }
int MakePdf417Truncated() { return 0; }
int EncodeDataMatrix(char*) { return 0; }
int EncodeQrCode(char*, int, int, int, int, int) { return 0; }
int EncodeAztec(char*, int, int) { return 0; }
int EncodeCodeOne(char*, int, int) { return 0; }
int EncodeMicroQr(char*, int, int) { return 0; }
