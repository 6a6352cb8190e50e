// Selecting a code type by name: the names that automation and scanner input use, in the
// order they are compared, with the family, variant, expected digits and options of each.
#include "symbology/byname.h"

#include "symbology/apply.h"

#include "frame/globals/globals.h"
#include "symbology/settings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Lies far from the values the options really take, so that 0 can be given as a setting of its
// own. With 0 as the marker, an entry could not switch an option off.
constexpr int kUnset = -1000;       // the option is left as it is
// Has the same number as kUnset but is tested against the variant alone; variant 0 is a real one
// and is written.
constexpr int kKeepVariant = -1000; // the entry leaves gCodeVariant as it is

// Stands for the symbol font (gSymbolFontName) in the font columns.
const char kSymbolFont[] = "<symbol font>";

// Options an entry sets; kUnset and null leave the global as it is. Designated initialisers
// in the table must follow this order.
struct NameOptions {
    // Without a value here the option ends as 0, not as the previous type left it, because
    // SetCodeTypeByName clears gLightMarginMarks before it applies the entry.
    int margins = kUnset;          // gLightMarginMarks
    // Reset to -1 ahead of each lookup. A value given here is written twice by
    // SelectCodeTypeByName, before and after ApplyCodeType.
    int ratio = kUnset;            // gWideRatio
    // Has no reset in SetCodeTypeByName, and neither do group, human, fontSize, shoe and caption.
    // An entry silent on one of them passes on whatever the global held before, so a type that
    // depends on such an option has to name it.
    int noCheck = kUnset;          // gNoCheckDigit
    int group = kUnset;            // gGroupItfDigits
    int human = kUnset;            // gHumanReadable
    int guards = kUnset;           // gGuardBarsExtended
    int style = kUnset;            // gHumanTextStyle
    int fontSize = kUnset;         // gHumanFontSize
    int shoe = kUnset;             // gMsShoeStyle
    // Uses 0 rather than kUnset for "nothing given", since it is added without a test; kUnset here
    // would take 1000 off gInset.
    int inset = 0;                 // added to gInset
    // Either a plain font name or the kSymbolFont array itself, which SetFont recognises by its
    // address.
    const char *font = nullptr;    // gHumanFontName
    const char *caption = nullptr; // gCaptionFont
};

// One row of the table: the names that select it and the values written to the globals. Several
// rows may share a family and variant and differ only in options, as "ITF NC 2.2" and "ITF NC 3.0"
// do in their ratio.
struct CodeTypeNameEntry {
    const char *names[4]; // the names of the entry, unused ones null
    int family;
    int variant; // kKeepVariant leaves it
    // Copied to gExpectedDigits even when 0, as there is no marker for leaving it alone.
    int digits;
    NameOptions options;
    // Lets several names end as one stored name, or a stored name differ from the one sent: "PZN7"
    // is stored as "PZN".
    const char *storedName; // null: the given name is stored
};

// Options shared by many entries.
constexpr NameOptions kItfCheck = {.ratio = 5, .noCheck = 0, .group = 0};
// Differs from kItfCheck only in noCheck, so a change to the ratio or grouping of one usually
// belongs in the other too.
constexpr NameOptions kItfNoCheck = {.ratio = 5, .noCheck = 1, .group = 0};
// Gives no font size, so gHumanFontSize stays as it was; rows that need a size, such as "Code 32",
// spell out their options.
constexpr NameOptions kPharmaNoCheck = {.margins = 0, .noCheck = 1, .font = "Helvetica"};
constexpr NameOptions kRetailTextFont = {
    .margins = 0, .guards = 0, .style = 1, .fontSize = 15, .font = "Helvetica-Bold"};
constexpr NameOptions kMatrix = {.margins = 0, .guards = 1, .style = 0, .fontSize = 7};
constexpr NameOptions kDataBar = {.margins = 0, .guards = 1, .style = 0, .fontSize = 9};
// Equals kDataBar except that it turns gHumanReadable off; kDataBar itself leaves that global
// untouched.
constexpr NameOptions kDataBarStacked = {.margins = 0, .human = 0, .guards = 1, .style = 0, .fontSize = 9};

// 113 entries with 120 names, compared in this order; the first entry holding the name wins.
// The spellings are those the automation and scanner users send, "CIPDatamaxtrix" included.
constexpr CodeTypeNameEntry kCodeTypeNames[] = {
    /* 0 */ {{"EAN 13", "GS1 13"}, 0, 0, 12, {.margins = 1}, nullptr},
    {{"EAN-UCC 13"}, 0, 0, 12, {.margins = 1}, nullptr},
    {{"EAN Presscode"}, 0, 256, 12, {.margins = 1}, nullptr},
    {{"Halfords"}, 0, 6, 5, {.margins = 1}, nullptr}, // the item code; the maker puts 5015025 in front
    {{"EAN 8", "GS1 8"}, 3, 0, 7, {.margins = 1}, nullptr},
    /* 5 */ {{"EAN-UCC 8"}, 3, 0, 7, {.margins = 1}, nullptr},
    {{"ITF"}, 4, 0, 0, kItfCheck, nullptr},
    {{"ITF-UCC"}, 4, 0, 0, kItfCheck, nullptr},
    {{"ITF 14", "GS1 14"}, 4, 0, 13, kItfCheck, nullptr},
    {{"IKEA"}, 4, 14, 14, {.margins = 0, .ratio = 5, .noCheck = 1, .group = 0, .human = 0}, nullptr},
    /* 10 */ {{"EAN 128", "GS1 128"}, 7, 0, 0, {.font = "Helvetica"}, nullptr},
    {{"UPC A", "UPC 12", "GS1 12", "UPCA-UPC12-UCC12"}, 10, 0, 11, {}, nullptr},
    {{"UPC E"}, 11, 0, 11, {}, nullptr},
    {{"UPC E 8 Digit"}, 11, 1, 7, {}, nullptr},
    {{"Small EAN"}, 9, kKeepVariant, 7, {}, nullptr},
    /* 15 */
    {{"ITF6 NoCheck"}, 14, kKeepVariant, 6, {.ratio = 5, .noCheck = 1, .group = 0, .caption = kSymbolFont}, nullptr},
    {{"ITF NC HALLMARK"}, 4, 0, 0, kItfNoCheck, nullptr},
    {{"ITF ICELAND"}, 4, 0, 13, kItfCheck, nullptr},
    {{"ITF ICELAND 3551"}, 4, 0, 13, kItfCheck, nullptr},
    {{"ITF Industrial"}, 4, 0, 0, {.ratio = 5, .noCheck = 0, .group = 1}, nullptr},
    /* 20 */ {{"DUN 16"}, 23, 0, 15, kItfCheck, nullptr},
    {{"UPC A Old Style"}, 10, 1, 11, {}, nullptr},
    {{"GAP"}, 10, 2, 11, {.guards = 1}, nullptr},
    {{"ITF Ethel Austin"}, 24, 0, 10, kItfNoCheck, nullptr},
    {{"WH Smith 6 digit"}, 3, 1, 5, {}, nullptr},
    /* 25 */ {{"Code 39"}, 6, 0, 0, {.noCheck = 1}, nullptr},
    {{"Code 39 NC"}, 6, 0, 0, {.noCheck = 0}, nullptr},
    {{"Code 128"}, 5, 0, 0, {.font = "Helvetica"}, nullptr},
    {{"Codabar"}, 8, kKeepVariant, 0, {}, nullptr},
    {{"Code 128 NC"}, 5, 1, 0, {}, nullptr},
    /* 30 */ {{"ITF NC"}, 4, 0, 0, kItfNoCheck, nullptr},
    {{"2 OF 5 A"}, 21, 0, 0, {}, nullptr},
    {{"2 OF 5 B"}, 21, 1, 0, {}, nullptr},
    {{"2 OF 5 Matrix"}, 21, 2, 0, {}, nullptr},
    {{"ITF NC 2.0"}, 4, 0, 0, {.ratio = 0, .noCheck = 1, .group = 0}, nullptr},
    /* 35 */ {{"ITF NC 2.2"}, 4, 0, 0, {.ratio = 2, .noCheck = 1, .group = 0}, nullptr},
    {{"ITF NC 3.0"}, 4, 0, 0, {.ratio = 3, .noCheck = 1, .group = 0}, nullptr},
    {{"Code 39 SS"}, 6, 1, 0, {.noCheck = 1}, nullptr},
    {{"Code 39 SS NC"}, 6, 1, 0, {.noCheck = 0}, nullptr},
    {{"ISBN -OCRB"}, 1, 0, 9, {.caption = kSymbolFont}, nullptr},
    /* 40 */ {{"ISBN-13"}, 1, 3, 12, {.caption = kSymbolFont}, nullptr}, // the check digit is made
    {{"ISBN-13-10"}, 1, 4, 9, {.caption = kSymbolFont}, nullptr},
    {{"ISBN -OCRA"}, 1, 0, 9, {.caption = "OCR-ANormal"}, nullptr},
    {{"ISSN -OCRB"}, 2, 0, 9, {.caption = kSymbolFont}, nullptr},
    {{"ISSN -NoText"}, 2, 1, 9, {.caption = kSymbolFont}, nullptr},
    /* 45 */ {{"ISSN -OCRA"}, 2, 0, 9, {.caption = "OCR-ANormal"}, nullptr},
    {{"UPC A American"}, 10, 0, 11, {}, nullptr},
    {{"SICK"}, 12, 0, 7, {}, nullptr},
    {{"Laetus"}, 17, 0, 7, {}, nullptr},
    {{"Laetus Standard"}, 17, 0, 7, {}, nullptr},
    /* 50 */ {{"Code 93 NC"}, 28, kKeepVariant, 0, {.noCheck = 1}, nullptr},
    {{"Code 93"}, 28, kKeepVariant, 0, {.noCheck = 0}, nullptr},
    {{"M&S BEL"}, 13, kKeepVariant, 19, {}, nullptr},
    {{"M&S Shoe"}, 15, kKeepVariant, 10, {.shoe = 1}, nullptr},
    {{"M&S Shoe O"}, 15, kKeepVariant, 10, {.shoe = 0}, nullptr},
    /* 55 */ {{"MS 7A"}, 16, 0, 7, {.inset = 2}, nullptr},
    {{"MS 7B"}, 16, 1, 7, {.inset = 2}, nullptr},
    {{"MS 7C"}, 16, 3, 7, {.inset = 2}, nullptr},
    {{"M&S HGBSL"}, 13, kKeepVariant, 19, {}, nullptr},
    {{"Code 11"}, 19, kKeepVariant, 0, {}, nullptr},
    /* 60 */ {{"PLESSEY NC"}, 20, kKeepVariant, 0, {.noCheck = 1}, nullptr},
    {{"PLESSEY"}, 20, kKeepVariant, 0, {.noCheck = 0}, nullptr},
    {{"MSI NC"}, 35, kKeepVariant, 0, {.noCheck = 1}, nullptr},
    {{"MSI"}, 35, kKeepVariant, 0, {.noCheck = 0}, nullptr},
    {{"LOGMARS"}, 6, kKeepVariant, 0, {}, nullptr},
    /* 65 */ {{"MotherCare 13"}, 25, 0, 12, {}, "MC"},
    {{"MotherCare"}, 25, 0, 12, {}, "MC"},
    {{"Plus Code"}, 26, 0, 12, {}, nullptr},
    {{"EAN 13 No Arrow"}, 0, 0, 12, {.margins = 0}, nullptr},
    {{"EAN 8 No Arrows"}, 3, 0, 7, {.margins = 0}, nullptr},
    /* 70 */ {{"Royal Mail"}, 30, 0, 0, {}, nullptr},
    {{"ZIP 4+"}, 31, 0, 0, {}, nullptr},
    {{"FIM"}, 32, 0, 1, {}, nullptr},
    {{"M&S T&B"}, 15, kKeepVariant, 10, {.shoe = 3}, nullptr},
    {{"M&S T&B O"}, 15, kKeepVariant, 10, {.shoe = 2}, nullptr},
    /* 75 */ {{"MC"}, 25, 0, 12, {}, "MC"},
    {{"MCare"}, 25, 0, 12, {}, "MCare"},
    {{"Lwood"}, 0, 1, 12, {.margins = 1, .inset = 2}, "Lwood"},
    {{"Quarry"}, 0, 2, 12, kRetailTextFont, "Quarry"},
    {{"Wickes 8"}, 3, 2, 7, {.margins = 0}, nullptr},
    /* 80 */
    {{"Code 32"}, 6, 3, 0, {.margins = 0, .ratio = 5, .noCheck = 1, .fontSize = 8, .font = "OCR-ANormal"}, "Code 32"},
    {{"Next"},
     4,
     2,
     0,
     {.margins = 0, .ratio = 5, .noCheck = 1, .group = 0, .fontSize = 10, .font = "Helvetica"},
     "Next"},
    {{"PZN7"}, 6, 4, 0, kPharmaNoCheck, "PZN"},
    {{"PZN8"}, 6, 14, 0, kPharmaNoCheck, "PZN8"},
    {{"CIP7"}, 6, 15, 0, kPharmaNoCheck, "CIP7"},
    /* 85 */ {{"CIP13"}, 5, 14, 0, kPharmaNoCheck, "CIP13"},
    {{"CIPDatamaxtrix"}, 38, 3, 0, kPharmaNoCheck, "CIPDatamatrix"},
    {{"HIBC39"}, 6, 5, 0, {.margins = 0, .noCheck = 0, .font = "Helvetica"}, "HIBC39"},
    {{"Debenhams"}, 0, 3, 12, kRetailTextFont, "Debenhams"},
    {{"Belg MSI"}, 35, 1, 6, {.margins = 0, .noCheck = 0, .fontSize = 12, .font = "Helvetica"}, "Belgium MSI"},
    /* 90 */
    {{"DutchPharma"}, 6, 6, 0, {.margins = 0, .noCheck = 0, .fontSize = 10, .font = "Helvetica"}, "Dutch Pharma"},
    {{"PortuPharma"}, 6, 7, 0, {.margins = 0, .noCheck = 1, .fontSize = 10, .font = "Helvetica"}, "Portugese Pharma"},
    {{"KIX"}, 30, 1, 0, {}, nullptr},
    {{"Accessorize"}, 4, 7, 10, kItfCheck, nullptr},
    {{"Accessorize12"}, 4, 8, 10, kItfCheck, nullptr},
    /* 95 */ {{"Code 39 Full Ascii"}, 6, 10, 0, {.noCheck = 1}, nullptr},
    {{"Telepen"}, 36, 0, 0, {.noCheck = 0}, nullptr},
    {{"ISMN"}, 1, 2, 0, {.margins = 1, .guards = 1, .style = 0, .fontSize = 0}, nullptr},
    {{"ISSN Text Below Addon"}, 2, 255, 9, {.caption = kSymbolFont}, nullptr},
    {{"DataMatrix"}, 38, 0, 0, kMatrix, nullptr},
    /* 100 */ {{"GS1 DataMatrix"}, 38, 2, 0, kMatrix, nullptr},
    {{"Databar 14"}, 37, 0, 0, kDataBar, nullptr},
    {{"DataBar 14 Truncated"}, 37, 1, 0, kDataBar, nullptr},
    {{"DataBar Limited"}, 37, 4, 0, kDataBar, nullptr},
    {{"DataBar Expanded"}, 37, 5, 0, kDataBar, nullptr},
    /* 105 */ {{"DataBar 14 Stacked"}, 37, 2, 0, kDataBarStacked, nullptr},
    {{"Databar 14 Stacked Omnidirectional"}, 37, 3, 0, kDataBarStacked, nullptr},
    {{"QRCode"}, 40, 0, 0, kMatrix, nullptr},
    {{"Aztec"}, 43, 0, 0, kMatrix, nullptr},
    {{"Code One"}, 44, 0, 0, kMatrix, nullptr},
    /* 110 */ {{"GS1 14 As GS1 128"}, 7, 10, 0, {.font = "Helvetica"}, nullptr},
    {{"SSCC 14"}, 7, 11, 0, {.font = "Helvetica"}, nullptr},
    {{"SSCC 18 As GS1 128"}, 7, 12, 0, {.font = "Helvetica"}, nullptr},
};

// Stops the build when a row is added or lost, as a reminder to bring the count and the numbered
// row marks up to date.
static_assert(sizeof kCodeTypeNames / sizeof kCodeTypeNames[0] == 113);

// Counts the non-null slots of every row while compiling, so the check below costs nothing at run
// time.
constexpr int CountNames() {
    int count = 0;
    for (const auto &entry : kCodeTypeNames)
        for (const char *name : entry.names)
            if (name) count++;
    return count;
}
// The 113 rows give one name each; three rows add a second, "EAN 128" adds "GS1 128", and the "UPC
// A" row adds three more: 113 + 4 + 3 = 120.
static_assert(CountNames() == 120);

// Makes `name` the counted font name in `font`, with a NUL after it; kSymbolFont copies the
// symbol font's name.
void SetFont(Str255 font, const char *name) {
    // Compares addresses, not characters. A caller must pass kSymbolFont itself; another string
    // with the same text would be taken as an ordinary font name.
    if (name == kSymbolFont) {
        // The first byte of a counted string is its length, so n + 1 bytes carry the count and the
        // characters.
        const size_t n = gSymbolFontName[0];
        std::memmove(font, gSymbolFontName, n + 1);
        font[n + 1] = 0;
        return;
    }
    // The count has to fit in one byte, so a longer name is cut at 255 characters. "Helvetica"
    // gives n = 9: the count in font[0], the letters in font[1] to font[9] and the NUL in
    // font[10].
    const size_t n = std::min<size_t>(std::strlen(name), 255);
    font[0] = static_cast<unsigned char>(n);
    std::memcpy(font + 1, name, n);
    font[n + 1] = 0;
}

// Tests only for kUnset, so 0 and negative settings are written like any other.
void SetIfGiven(int &global, int value) {
    if (value != kUnset) global = value;
}

// Walks the rows in order and needs an exact match, including case and spaces: "Databar 14" is
// found, "DataBar 14" is not. The name must not be null, which both callers check first. The
// result points into the constant table and stays valid; null means no match.
const CodeTypeNameEntry *FindCodeTypeName(const char *name) {
    for (const auto &entry : kCodeTypeNames)
        for (const char *candidate : entry.names)
            if (candidate && std::strcmp(candidate, name) == 0) return &entry;
    return nullptr;
}

} // namespace

// A null name stores an empty string, and a name too long for the buffer is cut with its NUL kept.
void SetCodeTypeName(const char *name) {
    std::snprintf(gCodeTypeName, sizeof gCodeTypeName, "%s", name ? name : "");
}

// Holds the last name that SetCodeTypeByName did not find, cut to the buffer size; it is emptied
// at the start of each call, so after a match it is empty.
char gUnknownCodeTypeName[kUnknownNameSize];

// Works in three steps: resets a fixed set of globals, finds the row, then writes the row's values
// over the resets. Returns 0 on a match and 1 otherwise. The resets come before the lookup, so an
// unknown name still changes those globals, while gCodeFamily, gCodeVariant and gCodeTypeName keep
// their old values.
int SetCodeTypeByName(const char *name) {
    gUnknownCodeTypeName[0] = 0;
    gLightMarginMarks = 0;
    // Has to precede the options: a row with its own font replaces this one further down, and a
    // row without ends with the symbol font.
    SetFont(gHumanFontName, kSymbolFont);
    gHumanTextStyle = 0;
    gGuardBarsExtended = 1;
    // Remains for rows that give no ratio. It is not kUnset, which never reaches the global.
    gWideRatio = -1;
    gSmallFirstDigit = 0;
    gExpectedDigits = 0;

    // A null name skips the search, as strcmp needs a real string, and is then handled as unknown
    // with an empty text.
    const CodeTypeNameEntry *entry = name ? FindCodeTypeName(name) : nullptr;
    if (!entry) {
        std::snprintf(gUnknownCodeTypeName, sizeof gUnknownCodeTypeName, "%s", name ? name : "");
        return 1;
    }
    gCodeFamily = entry->family;
    // For a row such as "Codabar" the variant of the type chosen before stays in force.
    if (entry->variant != kKeepVariant) gCodeVariant = entry->variant;
    gExpectedDigits = entry->digits;

    const NameOptions &o = entry->options;
    SetIfGiven(gLightMarginMarks, o.margins);
    SetIfGiven(gWideRatio, o.ratio);
    // "Code 39" writes 1 here and "Code 39 NC" writes 0, while "Code 128" writes nothing and keeps
    // the earlier setting.
    SetIfGiven(gNoCheckDigit, o.noCheck);
    SetIfGiven(gGroupItfDigits, o.group);
    SetIfGiven(gHumanReadable, o.human);
    SetIfGiven(gGuardBarsExtended, o.guards);
    SetIfGiven(gHumanTextStyle, o.style);
    SetIfGiven(gHumanFontSize, o.fontSize);
    SetIfGiven(gMsShoeStyle, o.shoe);
    gInset += o.inset;
    if (o.font) SetFont(gHumanFontName, o.font);
    if (o.caption) SetFont(gCaptionFont, o.caption);

    // The table's spelling wins where it has one: "CIPDatamaxtrix" is stored as "CIPDatamatrix",
    // while "GS1 13" is stored just as it was given.
    SetCodeTypeName(entry->storedName ? entry->storedName : name);
    return 0;
}

// Sets the globals from the name and then applies the type. The result of SetCodeTypeByName is not
// used, so with an unknown name ApplyCodeType runs on the family and variant already set.
void SelectCodeTypeByName(const char *name) {
    SetCodeTypeByName(name);
    // Looks the row up again because SetCodeTypeByName returns only a status, and the ratio is
    // needed once more below.
    const CodeTypeNameEntry *entry = name ? FindCodeTypeName(name) : nullptr;
    ApplyCodeType();
    // Comes after ApplyCodeType so that the row's ratio has the last word over the type's
    // defaults: "ITF NC 3.0" ends with 3. Rows without a ratio keep what ApplyCodeType leaves.
    if (entry && entry->options.ratio != kUnset) gWideRatio = entry->options.ratio;
}
