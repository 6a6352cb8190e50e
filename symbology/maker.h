// The barcode maker: from the current code settings and data to the element buffer, and the
// small routines the encoders share.
#pragma once

#include "toolbox/types.h"

// Fills the data globals from the entered text and the second (add-on) text.
int SplitCodeText(const char *text, int textLength, const char *second, int secondLength);

// Makes the current code into gElementBuffer. 0 when a symbol was made (or the family makes
// none), 1 when the data was rejected (after RefuseData) or empty.
int MakeBarcode();

// A render makes a symbol to measure it and again to draw it. While a reuse span is open
// (BeginSymbolReuse .. EndSymbolReuse, which may nest), an encoder may keep what a costly choice
// of its gave for an input and take it again when the same input comes (the QR Code's mask). What
// is kept is forgotten when the outermost span ends, so every render pays its own choices.
void BeginSymbolReuse();
void EndSymbolReuse();
// The open span's number (a new one for each outermost span), 0 when none is open.
unsigned SymbolReuseSpan();

// Opens a reuse span for a scope.
struct SymbolReuseScope {
    SymbolReuseScope() { BeginSymbolReuse(); }
    ~SymbolReuseScope() { EndSymbolReuse(); }
    SymbolReuseScope(const SymbolReuseScope &) = delete;
    SymbolReuseScope &operator=(const SymbolReuseScope &) = delete;
};

// The maker of one family: its data checks and rewrites, then its encoder. 0 when the symbol
// was written, 1 when the data was refused (through RefuseData).
typedef int (*FamilyMaker)();

// Sets the maker of a family whose encoders live in a folder above this one (symbology2d sets
// those of families 37, 38 and 40-45 at start-up). Until it is set, such a family makes nothing
// and MakeBarcode returns 1.
void SetFamilyMaker(int family, FamilyMaker maker);

// Checks the data length of a fixed-length type; name is a Str255 literal held as a C string
// ("pEAN 13"). Cuts longer data, rejects shorter with the " needs ... digits." message, drops an
// add-on of a length the type does not take. 0 accepted, 1 rejected.
int CheckDataLength(const char *name, int digits, int addOnA, int addOnB);

// The data of a code chosen by name (SetCodeTypeByName) made to fit the digits the type expects
// (gExpectedDigits), as automation makes codes: shorter data is padded with zeros on the left,
// data one character longer (the check digit) is cut so that the check digit is made again, and
// longer data is refused with the type's " needs ... digits." message; a name that no type has
// is refused with " is not a code type.". 0 the data may be made, 1 refused (RefuseData).
int FitDataToCodeType();

// The part of that rule every way of making a code keeps (the palette, the serial and import
// batches): data longer than the type's digits and its check digit is refused with the type's
// " needs ... digits." message, to which a batch adds the record it was refused in (record, or
// null); shorter or one longer data is left to the type's maker. 0 the data may be made, 1 refused.
int RefuseOverlongData(const char *record = nullptr);

// The numeric types' character check: characters from to to - 1 of text (up to its terminator)
// must be digits, else the data is refused with alert 27 ("Not allowed in this code type
// Sorry"), as a type refuses every character it has no bars for. 0 accepted, 1 refused.
int RefuseNonDigits(const char *text, int from, int to);

void PadToOddLength();
void PadToEvenLength();

// Appends the GS1 modulo-10 check digit of the gCodeDataLength digits of gCodeData.
void AppendMod10CheckDigit();

// Copies a Str255 (length byte and the characters it counts).
void CopyPString(unsigned char *destination, const unsigned char *source);

// Removes "-" and " " from gCodeData.
void RemoveDataSeparators();

// Turns a size given as a width in millimetres into a magnification and, on request, adds
// the human-readable text height to the bar height.
int ApplyRequestedSize(int width);
