// The PDF417 code types (family 42): the size rule and the three front ends MakeBarcode calls.
#pragma once

// The messages of a symbol that does not fit (shown in a message box) and of a bad Macro
// PDF417 control text.
extern const char kPdf417NoRoomMessage[];
extern const char kPdf417TooLongMessage[]; // data that no symbol of the element buffer holds
extern const char kPdf417NoRoomForCorrectionMessage[];
extern const char kPdf417MacroMessage[];

// Sets gBwrLevel (security level 2-5), gMagnification and gBarHeight (the square size) from the
// length of gCodeData.
void Pdf417DefaultSize();

// Front ends: text compaction (MakePdf417), byte compaction (MakePdf417Byte), byte compaction in
// the truncated form (MakePdf417Truncated). Each sizes the symbol from the data, growing the rows
// until data and error correction fit, and writes it to gElementBuffer. 0 when the symbol was
// written; 1 when it cannot be made (message shown, gCodeDataError = 1, element buffer empty).
// gBarHeight, gMagnification and gBwrLevel are restored before returning.
int MakePdf417();
int MakePdf417Byte();
int MakePdf417Truncated();
