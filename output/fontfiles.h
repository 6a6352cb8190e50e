// Font names and font files: the PostScript name of a font (used by the PDF font objects, the EPS
// font lines and the text writers), found through the platform's list of installed fonts and the
// 'name' table of the font's TrueType file; and the platform's version code that chooses the key
// of that list.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// The texts of a font file's 'name' table that the look-up reads (each at most 1,023 characters).
constexpr int kFontPropertySize = 1024;
struct FontProperties {
    char fullName[kFontPropertySize];       // the family name (name 4 is not read)
    char notice[kFontPropertySize];         // name 0
    char trademark[kFontPropertySize];      // name 7
    char family[kFontPropertySize];         // name 1
    char postScriptName[kFontPropertySize]; // name 6
};

// The name used in PostScript and PDF for the font `font` into `out` (a Str255 with its length
// set): the program's OCR and barcode fonts by a table, any other through its font file.
void GetPostScriptFontName(StringPtr out, ConstStringPtr font);
// The same for zero-terminated texts; `out` holds at least 256 bytes.
void GetPostScriptFontNameText(const char *font, char *out);
// The PostScript name of the font's file (name 6 of its 'name' table); the font name itself
// when the font is not listed or its file has no PostScript name. `out` holds 256 bytes.
void GetFontFilePostScriptName(const char *font, char *out);
// The first font of the platform's list whose display name begins with `name` (case counts):
// its display name and its file (each cut to its buffer's size - 1). 1 found, 0 not.
int FindFontFile(const char *name, char *matched, int matchedSize, char *file, int fileSize);
// Reads the platform's list of fonts value by value: a call with a subkey opens the key under
// `root` and reads its first value; a call with an empty subkey reads the next value; a call with
// all three texts empty closes the key. 0 when a value was read, else the registry's error.
long FindFontRegistryValue(void *root, const char *subKey, char *valueName, char *valueData);
// Reads the 'name' table of the TrueType file at `path` (a path of the program). 1 when a family
// name was found; the texts not found stay empty.
int ReadFontProperties(const char *path, FontProperties *properties);

// The platform's version: its name ("Windows 10", ...) into `name` (cut to size - 1) and its
// code (1-7 the 9x family, 10 Windows 10, 101-104 NT, 201 CE, 0 unknown). 1, or 0 when the
// version cannot be read.
int GetWindowsVersionCode(char *name, int size, int *code);
// The code and name of a version (platform 1 the 9x family, 2 NT, 3 CE).
int WindowsVersionCodeFor(uint32_t platform, uint32_t major, uint32_t minor, uint32_t build, const char **name);

// Small helpers of the font names: every blank removed in place; `count` bytes set to `value`;
// a PostScript font name abbreviated to the 5:3:3 printer-font file form ("Helvetica-BoldOblique"
// gives "HelveBolObl"); one three-letter part of that form appended to `out`.
char *RemoveBlanks(char *text);
void FillBytes(void *bytes, int32_t count, uint8_t value);
void MakeFontFileName(const char *postScriptName, char *out, int size);
void AppendFontNamePart(const char *part, char *out, int size);

// Styled PostScript names from a style-mapping table of a font family: the font class (2 bytes),
// the glyph-encoding offset (4), a reserved long (4), 48 entry numbers (one per style, see
// StyleTableIndex), the number of strings (2, big-endian) and the strings, each a length byte and
// its characters. String 1 is the base name; every other entry string lists, one byte each, the
// numbers of the suffix strings that make a style's name.
constexpr int kStyleIndexesAt = 10;
constexpr int kStyleIndexCount = 48;
constexpr int kStyleStringCountAt = 58;
constexpr int kStyleStringsAt = 60;
// The entry of a QuickDraw style (1 bold, 2 italic, 4 underline, 8 outline, 16 shadow,
// 32 condensed, 64 extended) among the 48: bold, italic, outline and shadow in bits 0-3 (underline
// does not change the font), 16 more when condensed, 32 more when extended and not condensed.
int StyleTableIndex(int style);
// The n-th string of the table (1 the base name) into `out` (a Str255 with its length set, a NUL
// behind it); empty when the table holds no such string.
void GetStyleNameString(StringPtr out, const uint8_t *table, int32_t tableSize, int n);
// The PostScript name of the style: the base name followed by the suffix strings that the
// style's entry lists, cut at 255 characters. Empty when the table has no base name.
void GetStyledFontName(StringPtr out, const uint8_t *table, int32_t tableSize, int style);
