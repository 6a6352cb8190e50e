// The string catalogue: numbered lists of constant texts, looked up by list and index.
// Table 101 holds lists 136 to 142; tables 102 and 103 are empty. The texts are Windows-1252.
#include "toolbox/strings.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// One row of a list: the number a caller asks by and the text it gets. A row's place in its array
// carries no meaning, since GetCatalogString101 compares numbers, so rows can be inserted or left
// out without shifting the others.
struct CatalogEntry {
    // Numbers may have gaps: list 136 goes from 2 to 4, so asking it for 3 finds no row and yields
    // an empty text. Keep a number unique within its list, because the search stops at the first
    // match and a later duplicate would not be reached.
    int index;
    // Must be a NUL-terminated text and not null: GetIndString measures it with strnlen without a
    // check. The row only points at the text, so it has to be a literal or a static array such as
    // kMakerHomePage that lasts as long as the table.
    const char *text;
};

// Ties a list number to its rows. It refers to the array rather than copying it, and since a bare
// pointer has lost the array's length, the length travels beside it in count.
struct CatalogList {
    int list;
    const CatalogEntry *entries;
    // How many rows there are, which is not the highest index: list 141 has 20 rows although its
    // last one is numbered 21, because number 2 is absent. It bounds the search loop and must not
    // be used to check an index.
    size_t count;
};

} // namespace

// The maker's home page and its support and sales addresses (list 142, rows 5, 7 and 9).
static const char kMakerHomePage[] = "https://www.vintrel.example/";
// The scheme is part of the text, so row 7 of list 142 gives the whole link, while row 6 holds the
// words that go with it. It is defined ahead of that list because the list's initialiser names it.
static const char kMakerSupportMail[] = "mailto:support@vintrel.example";
// Row 9 of list 142, paired in the same way with the wording in row 8.
static const char kMakerSalesMail[] = "mailto:sales@vintrel.example";

// List 136: alerts, shown by AlertListString(n).
static const CatalogEntry kAlertList136[] = {
    {2, "Only available for labels"},
    {4, "Please install Vintrel Font and restart computer This is essential"},
    {5, "There is no item made"},
    {6, "Please make one on the label with the mouse"},
    {7, "Unable to export Please change export mode to METAFILE"},
    {10, "Unable to resize Please make or open a label"},
    {11, "Please set labelsize You have not set a size"},
    {14, "Sorry. There is not enough memory to paste the object from the clipboard."},
    {15, "You have not specified a length. Please set one"},
    {16, "You have not specified a file Please set one"},
    {17, "Please tell me which item to get Please set one"},
    {18, "Please tell me which line to start at Please set one"},
    {19, "No name item (0 = none) Please set one"},
    {20, "You haven't told me how many Please tell me"},
    {21, "You haven't told me how many Please tell me"},
    {22, "You have not specified a length Please set one greater than 0"},
    {23, "You have not specified a start Please set one"},
    {24, "You have not specified a finish Please set one"},
    {25, "You have not specified an increment Please set one"},
    {26, "Sorry I failed to start up the port Please try again"},
    {27, "Not allowed in this code type Sorry"},
    {28, "You have no help file"},
    {29, "ITF requires an even number of digits altogether"},
    {30, "Sorry no room for more"},
    {31, "Sorry no room for more Label limit reached"},
    {32, "Sorry not enough memory"},
    {33, "Error creating file"},
    {34, "Error opening File"},
    {35, "You haven't set a width"},
    {36, "You haven't set a height"},
    {37, "You haven't set the number across"},
    {38, "You haven't set the number down"},
    {39, "Can't open resources Closing Application"},
    {40, "failed a scanline write on row"},
    {41, "Text Code in clipboard Go to destination and paste"},
    {42, "METAFILE code in clipboard Go to destination and paste"},
    {43, "Cannot open input file"},
    {44, "Not a PCX-format file"},
    {45, "Cannot allocate scan line buffer"},
    {46, "Out of Memory on GWorld"},
    {47, "Not a PostScript file"},
    {48, "Error in PostScript file No Bounding Box Specified"},
    {49, "Thermal Printer Setup This printer does not need setting up"},
    {50, "No such colour in library"},
    {51, "Error opening Library"},
    {52, "error opening TIFF file"},
    {53, "error getting photometric"},
    {54, "can only handle 1-channel gray scale or 1- or 3-channel color"},
    {55, "error getting colormaps"},
    {56, "too many colors"},
    {57, "don't know how to handle PHOTOMETRIC_MASK"},
    {58, "don't know how to handle PHOTOMETRIC_DEPTH"},
    {59, "unknown photometric"},
    {60, "bits/sample is too large"},
    {61, "can't allocate memory for scanline buffer"},
    {62, "bad data read on line"},
    {63, "unknown photometric"},
    {64, "Can't import Tiff Not enough Memory"},
    {65, "Not a valid UPC-e"},
    {66, "You must set a default printer. See Windows Help 'default printer setting'"},
    {67, "Peacocks ITF must start with 0 and have an even number of digits."},
    {68, "Print Options"},
    {69, "Barcode too large for memory, reduce scale by half."},
    {70, "Invalid Label File."},
    {71, "Primary data exceeds 13 digits, please enter 13 digits only."},
    {72, "You need to have a barcode showing on screen to do this."},
};
// List 137: labels of panels and dialogs.
static const CatalogEntry kPanelLabelList137[] = {
    {1, "Engineered For"},
    {2, "Velloran"},
    {3, "Personal Details"},
    {4, "Name"},
    {5, "Company Name"},
    {6, "Address"},
    {7, "Phone, Fax & Email"},
    {8, "Website"},
    {9, "Memo"},
    {10, "Logo"},
    {11, "Preferences"},
    {12, "Hide User Interface (Straight to print)"},
    {13, "Show Print Screen before printing"},
    {14, "Repeat Print Forever (Forced quit needed to stop)"},
    {15, "Print via Thermal Printer"},
    {16, "Printer Stripper/Peeler"},
    {17, "Printer Cutter after batch"},
    {18, "Ask For Multiple Labels Printing"},
    {19, "Printing onto paper not cut labels"},
    {20, "Heat Setting on Thermal"},
    {21, "Print speed on Thermal in/sec"},
    {22, "Stripper eject length"},
    {23, "Gap Length"},
    {24, "Print default Labels not Sheets"},
    {25, "Barco Margins"},
    {26, "Hi Res Preview (needs font)"},
    {27, "Message"},
    {28, "Layout Setup"},
    {29, "Margins"},
    {30, "Left"},
    {31, "Top"},
    {32, "Centre Gap"},
    {33, "Column"},
    {34, "Width"},
    {35, "Items On Page"},
    {36, "Across"},
    {37, "Down"},
    {38, "Space Between Items"},
    {39, "Item Size"},
    {40, "Measurements"},
    {41, "Saved Item Formats"},
    {42, "Item Options"},
    {43, "Please choose the layout for your sheet from the list below"},
    {44, "If the size is not in the list, click the Custom tab and enter the size"},
    {45, "in"},
    {46, "pts"},
    {47, "cm"},
    {48, "mm"},
    {49, "Find:"},
    {50, "Print Setup"},
    {51, "Click the label to start at"},
    {52, "Labels to print"},
    {53, "Labels"},
    {54, "Or"},
    {55, "Pages"},
    {56, "Copies"},
    {57, "To"},
    {58, "On"},
    {59, "Repeat each label"},
    {60, "Times"},
    {61, "Draw Cut Marks"},
    {62, "Form"},
    {63, "4Sheet"},
    {64, "Snake"},
    {65, "Peacocks Stores"},
    {69, "Height"},
    {70, "Page Size"},
};
// List 138: words of the palette pages.
static const CatalogEntry kPaletteWordList138[] = {
    {1, "Left"},
    {2, "Dimensions"},
    {3, "Width"},
    {4, "Top"},
    {5, "Height"},
    {6, "Grid"},
    {7, "Drawn"},
    {8, "Flush"},
    {9, "Condense Spacing"},
    {10, "Show Text"},
    {11, "Space Out"},
    {12, "Text Style"},
    {13, "Size"},
    {14, "Bold"},
    {15, "Italic"},
    {16, "Outline"},
    {17, "Reverse"},
    {18, "Text Above Code"},
    {19, "Baseline"},
    {20, "Track"},
    {21, "mm"},
    {22, "Transparent"},
    {23, "Draw Line"},
    {24, "Width"},
    {25, "H Gauges"},
    {26, "Margins"},
    {27, "Cuts"},
    {28, "Neg Grip"},
    {29, "microns"},
    {30, "Parallel"},
    {31, "End Bars"},
    {32, "Draw above text"},
    {33, "Inset"},
    {34, "pts"},
    {35, "Extra Margin"},
    {36, "Extra Blocks"},
    {37, "Full Width"},
    {38, "%"},
    {39, "mic"},
    {40, "H Gauges"},
    {41, "Ratio"},
    {42, "Add On"},
    {43, "Main Code"},
    {44, "Dialogs"},
    {45, "Bars Only"},
    {46, "Full Width"},
    {47, "Bars Only"},
    {48, "Full Height"},
    {49, "BWR"},
    {50, "Cyan"},
    {51, "Yellow"},
    {52, "Black/Key"},
    {53, "Magenta"},
    {54, "Colour"},
    {55, "Library Colour"},
    {56, "Overprint"},
    {57, "Line"},
    {58, "Background Image"},
    {59, "Colour Verifier"},
    {60, "  Cyan Line is OK"},
    {61, "Cyan Line too light"},
    {62, "  Key Line is OK"},
    {63, "Key Line too light"},
    {64, "For Reliable Reading"},
    {65, "Step"},
    {66, "End"},
    {67, "Show Dialogs"},
    {68, "Start"},
    {69, "Data Length"},
    {70, "Type"},
    {71, "Suffix"},
    {72, "Prefix"},
    {73, "Repeat"},
    {74, "times"},
    {75, "Text For On Screen"},
    {76, "Print Time Entry"},
    {77, "Question at Print Time"},
    {78, "Print How Many"},
    {79, "Data Length"},
    {80, "Size"},
    {81, "B"},
    {82, "I"},
    {83, "O"},
    {84, "R"},
    {85, "Format"},
    {86, "Item(s)"},
    {87, "FileName"},
    {88, "Start at line"},
    {89, "Item for name"},
    {90, "Get how many"},
    {91, "Field Name: "},
    {94, "1st Label Download: "},
    {95, "Print Density: "},
    {96, "Labels: "},
    {97, "Top Bar"},
    {98, "inch"},
};
// List 139: window and dialog titles.
static const CatalogEntry kTitleList139[] = {
    {1, "OK"},           {2, "Cancel"},    {3, "Load Saved Format"}, {4, "Save Format"},      {5, "Print"},
    {6, "Proof"},        {7, "About"},     {8, "Controls"},          {9, "Online Help"},      {10, "Answer"},
    {11, "Preferences"}, {12, "Layout"},   {13, "Preview"},          {14, "Thermal Preview"}, {15, "TEC B series"},
    {16, "Tools"},       {17, "Question"}, {18, "Verifier Results"}, {28, "Export Code"},
};
// List 140: tool-box labels. A text of backslash, number, backslash names a bitmap drawn in its place.
static const CatalogEntry kToolBoxLabelList140[] = {
    {1, "Template"},    {2, "Custom"},   {3, "Last"},     {4, "Find"},     {5, "Next"},     {6, "Finish"},
    {7, "SetUp"},       {8, "Show"},     {9, "\\138\\"},  {10, "\\137\\"}, {11, "Line"},    {12, "Fill"},
    {13, "Other"},      {14, "Text"},    {15, "Size"},    {16, "Quit"},    {17, "New"},     {18, "Open"},
    {19, "Resize"},     {20, "Save"},    {21, "Export"},  {22, "Print"},   {23, "Thermal"}, {24, "\\128\\"},
    {25, "\\130\\"},    {26, "\\129\\"}, {27, "\\131\\"}, {28, "\\132\\"}, {29, "\\133\\"}, {30, "Film Spec"},
    {31, "Print Spec"},
};
// List 141: button titles.
static const CatalogEntry kButtonTitleList141[] = {
    {1, "Print Order"},     {3, "Hide Preferences"},
    {4, "Set Preferences"}, {5, "Get Design"},
    {6, "Set Size"},        {7, "Print"},
    {8, "Default Design"},  {9, "Use Design"},
    {10, "Edit Design"},    {11, "Set Size"},
    {12, "Delete"},         {13, "Back"},
    {14, "Find"},           {15, "Next"},
    {16, "Close"},          {17, "Pts"},
    {18, "Unlock"},         {19, "LOCK"},
    {20, "Align"},          {21, "Verify"},
};
// List 142: links and question texts.
static const CatalogEntry kLinkList142[] = {
    {1, "Click the link to"},
    {4, "Go to our homepage"},
    {5, kMakerHomePage},
    {6, "Get technical support"},
    {7, kMakerSupportMail},
    {8, "Get pricing and other enquires"},
    {9, kMakerSalesMail},
    {12, "Read the manual"},
    {13, "Sorry this feature is only available on MacOS 8.5 and later"},
    {14, "VintrelManual.pdf"},
    {15, "Do You Want To"},
    {16, "Open an old design"},
    {17, "Create a new design"},
    {18, "Save Any Changes"},
    {19, "Don't Save"},
    {28, "Save All Codes To Single File"},
    {29, "Yes"},
    {30, "No"},
};

// Takes the row count from the array itself, so adding or removing a row needs no second edit.
// `table` must be the array's own name: with a pointer, sizeof would measure the pointer and the
// count would be wrong.
#define CATALOG_LIST(n, table)                                                                                         \
    { n, table, sizeof(table) / sizeof(table[0]) }
// The search goes through these entries by number, so their order is free, but each list number
// may stand here only once: GetCatalogString101 gives up after the first list that matches. A new
// list array has no effect until it is entered here.
static const CatalogList kCatalog101[] = {
    CATALOG_LIST(136, kAlertList136), CATALOG_LIST(137, kPanelLabelList137),   CATALOG_LIST(138, kPaletteWordList138),
    CATALOG_LIST(139, kTitleList139), CATALOG_LIST(140, kToolBoxLabelList140), CATALOG_LIST(141, kButtonTitleList141),
    CATALOG_LIST(142, kLinkList142),
};
#undef CATALOG_LIST

// Picks the table and passes list and index on unchanged. An unknown table gives an empty text,
// just as a missing list or row does, so a caller can't tell these cases apart but never gets
// null. The result points at constant storage: it must be neither freed nor written to.
const char *GetCatalogString(int list, int index, int table) {
    // Only the low byte chooses the table; higher bits are ignored. For example 357 is 256 + 101,
    // so 357 & 0xFF is 101 and table 101 is searched.
    switch (table & 0xFF) {
    case 101:
        return GetCatalogString101(list, index);
    case 102:
        return GetCatalogString102(list, index);
    case 103:
        return GetCatalogString103(list, index);
    default:
        return "";
    }
}

// Two linear searches, first for the list and then for the row. For list 136 and index 10 the
// first entry matches, rows 2, 4, 5, 6 and 7 are passed over, and the sixth row gives "Unable to
// resize Please make or open a label".
const char *GetCatalogString101(int list, int index) {
    for (const CatalogList &l : kCatalog101) {
        if (l.list != list) continue;
        for (size_t i = 0; i < l.count; i++) {
            if (l.entries[i].index == index) return l.entries[i].text;
        }
        // The list was found but has no such row. No later entry can have the same list number, so
        // the search ends here.
        return "";
    }
    return "";
}

// Answers with an empty text whatever is asked, and not with null, so callers can treat it like a
// row missing from table 101.
const char *GetCatalogString102(int list, int index) {
    return "";
}

// Keeps the same contract as GetCatalogString102: a valid, empty, constant text for any arguments.
const char *GetCatalogString103(int list, int index) {
    return "";
}

// Copies a text of table 101 into the caller's buffer, which needs room for 256 bytes, and returns
// that buffer. Despite the unsigned char type there is no length byte in front: the text starts at
// buffer[0] and ends with a NUL, which is why AlertListString can cast it straight to const char
// *.
unsigned char *GetIndString(unsigned char *buffer, int list, int index) {
    // The index is cut to 16 bits here, which GetCatalogString does not do: 65546 becomes 10 and
    // finds row 10, whereas GetCatalogString would find nothing for it.
    const char *text = GetCatalogString101(list, int16_t(index));
    // Capped at 255 so that the NUL still fits: a text of 300 characters would be cut to 255, with
    // the NUL at buffer[255], the last of the 256 bytes. A missing row has length 0 and leaves
    // just the NUL.
    size_t length = strnlen(text, 255);
    memcpy(buffer, text, length);
    // memcpy copied only the characters, so the end has to be written separately. Bytes beyond it
    // keep whatever the caller's buffer held.
    buffer[length] = 0;
    return buffer;
}
