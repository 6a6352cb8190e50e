// The code-type commands of the "&Barcode" menu: each command read back through
// DoPopupMenuCommand against the list of what it selects, the steps every command shares, and
// each selected type making a symbol from a sample that a reader nobody here wrote decodes.
#include <cstring>
#include <map>
#include <string>
#include <tuple>

#include "frame/codetypemenus.h"
#include "frame/globals/globals.h"
#include "symbology/apply.h"
#include "symbology/byname.h"
#include "symbology/codetypes.h"
#include "symbology/elements.h"
#include "symbology/maker.h"
#include "symbology/settings.h"
#include "tests/support/code_type_samples.h"
#include "tests/support/decode.h"
#include "tests/support/fixture.h"

namespace {

// Command, item text, then what it leaves: family, variant, gNoCheckDigit and (ITF only) the
// wide:narrow ratio, as the row sets them (-1: the row leaves it).
struct Expected {
    // Menu number times 100 plus the item's place in that menu: 24015 is item 15 of menu 240. The
    // tests split it with % 100 and / 100 before calling DoPopupMenuCommand.
    int command;
    const char *name;
    // A -1 is itself checked: LastValue also gives -1 for a step the row lacks, so a row that
    // starts setting one of these fails until its line here changes. The ratio is a code, not the
    // ratio itself: the items named 2.0, 2.2, 2.5 and 3.0 carry 0, 2, 5 and 3.
    int family, variant, check, ratio;
};

// Kept in ascending order of command, each command once, with gaps where a number is not used
// (25412 is followed by 25414). Several commands may share all four values, as 23811 and 23812 do,
// so only the command number and the text tell such rows apart. A new command needs a line here
// and a new count in EveryCommandSelectsItsType.
const Expected kExpected[] = {
    {23801, "EAN 13", kFamilyEan13, 0, -1, -1},
    {23802, "EAN 8", kFamilyEan8, 0, -1, -1},
    {23803, "ITF 14 - GS1 14", kFamilyItf, 15, 0, 5},
    {23804, "UCC-EAN 128", kFamilyGs1128, 0, -1, -1},
    {23805, "UPC A UPC 12", kFamilyUpcA, 0, -1, -1},
    {23806, "UPC E 12 Digit", kFamilyUpcE, 0, -1, -1},
    {23807, "Small Item EAN", kFamilySmallEan, -1, -1, -1},
    {23808, "ITF 6 NC", kFamilyItf6, -1, -1, 5},
    {23809, "ITF NC Hallmark", kFamilyItf, 0, 1, 5},
    {23810, "ITF Iceland", kFamilyItf, 0, 0, 5},
    {23811, "ITF Iceland 3-5-5-1", kFamilyItf, 5, 0, 5},
    {23812, "ITF 14 3-5-5-1", kFamilyItf, 5, 0, 5},
    {23813, "DUN 16", kFamilyDun16, 0, 0, 5},
    {23814, "UPC A Old Style", kFamilyUpcA, 1, -1, -1},
    {23815, "ITF Ethel Austin", kFamilyItfEthelAustin, 0, 1, 5},
    {23816, "WH Smith 6 digit", kFamilyEan8, 1, -1, -1},
    {23817, "ITF Text Above", kFamilyItf, 12, 0, 5},
    {23818, "WPC 13", kFamilyEan13, 4, -1, -1},
    {23819, "WPC 8", kFamilyEan8, 5, -1, -1},
    {23820, "JAN 13", kFamilyEan13, 5, -1, -1},
    {23821, "JAN 8", kFamilyEan8, 6, -1, -1},
    {23822, "UPC E 8 Digit", kFamilyUpcE, 1, -1, -1},
    {23823, "EAN 14 as ITF", kFamilyItf, 10, 0, 5},
    {23824, "EAN 14 as EAN 128", kFamilyGs1128, 10, -1, -1},
    {23825, "SSCC 14", kFamilyGs1128, 11, -1, -1},
    {23826, "SSCC 18", kFamilyGs1128, 12, -1, -1},
    {23827, "UCC EAN128 Coupon Extended Code", kFamilyGs1128, 14, -1, -1},
    {23828, "SCC 14", kFamilyItf, 11, 0, 5},
    {23901, "Code 39", kFamilyCode39, 0, 1, -1},
    {23902, "Code 128", kFamilyCode128, 0, -1, -1},
    {23903, "Codabar", kFamilyCodabar, 0, 1, -1},
    {23904, "Code 128 No Check", kFamilyCode128, 1, -1, -1},
    {23905, "ITF No Check", kFamilyItf, 0, 1, 5},
    {23906, "2 of 5 Code A", kFamilyTwoOfFive, 0, -1, -1},
    {23907, "ITF No Check Ratio 2.0", kFamilyItf, 0, 1, 0},
    {23908, "ITF No Check Ratio 2.2", kFamilyItf, 0, 1, 2},
    {23909, "ITF No Check Ratio 3.0", kFamilyItf, 0, 1, 3},
    {23910, "Code 39 with *s", kFamilyCode39, 1, 1, -1},
    {23911, "Code 39 with *s Check Digit", kFamilyCode39, 1, 0, -1},
    {23912, "Code 39 Check Digit", kFamilyCode39, 0, 0, -1},
    {23913, "ITF space before check 2.5", kFamilyItf, 3, 0, 5},
    {23914, "ITF space before check 2.0", kFamilyItf, 3, 0, 0},
    {23915, "ITF space before check 2.2", kFamilyItf, 3, 0, 2},
    {23916, "ITF space before check 3.0", kFamilyItf, 3, 0, 3},
    {23917, "ITF Don't show Check", kFamilyItf, 4, 0, 5},
    {23918, "2 of 5 Code B", kFamilyTwoOfFive, 1, -1, -1},
    {23919, "2 of 5 Code Matrix", kFamilyTwoOfFive, 2, -1, -1},
    {23920, "Code 128 Set A", kFamilyCode128, 5, -1, -1},
    {23921, "Code 39 Full ASCII No Check", kFamilyCode39, 10, 1, -1},
    {23922, "Code 39 Full ASCII Check", kFamilyCode39, 10, 0, -1},
    {23923, "Code 128 Set B", kFamilyCode128, 8, -1, -1},
    {23924, "ITF", kFamilyCode128, 25, -1, -1},
    {24001, "ISBN - OCR B", kFamilyBookland, 3, -1, -1},
    {24002, "ISBN - OCR A", kFamilyBookland, 3, -1, -1},
    {24003, "ISSN - OCR B", kFamilyIssn, 0, -1, -1},
    {24004, "ISSN - OCR A", kFamilyIssn, 0, -1, -1},
    {24005, "UPC A American", kFamilyUpcA, 0, -1, -1},
    {24006, "ISBN - CUP", kFamilyBookland, 0, -1, -1},
    {24007, "ISBN Type K", kFamilyBookland, 1, -1, -1},
    {24008, "ISMN - Printed Music Number", kFamilyBookland, 2, -1, -1},
    {24009, "ISSN - No Numbers Above", kFamilyIssn, 1, -1, -1},
    {24010, "SICI - SISAC", kFamilyCode128, 13, -1, -1},
    {24011, "ISBN - 13", kFamilyBookland, 3, -1, -1},
    {24012, "ISSN-Text Below Addon", kFamilyIssn, 255, -1, -1},
    {24013, "EAN-Presscode 414", kFamilyEan13, 256, -1, -1},
    {24014, "EAN-Presscode 419", kFamilyEan13, 257, -1, -1},
    {24015, "ISBN - 13 - 10", kFamilyBookland, 4, -1, -1},
    {24101, "SICK", kFamilySick, -1, -1, -1},
    {24102, "LAETUS", kFamilyPharmacode, 0, -1, -1},
    {24103, "Code 93", kFamilyCode93, -1, 0, -1},
    {24104, "Code 93 No Check", kFamilyCode93, -1, 1, -1},
    {24105, "Pharma Code Standard", kFamilyPharmacode, 0, -1, -1},
    {24106, "Italian Pharmacode 32", kFamilyCode39, 3, 1, 5},
    {24107, "PZN Pharmacode Code 39", kFamilyCode39, 4, 1, -1},
    {24108, "HIBC Code 39 Mod 43", kFamilyCode39, 5, 0, -1},
    {24109, "Belgian Pharmaceutical", kFamilyMsi, 1, 0, -1},
    {24110, "Dutch Pharmaceutical", kFamilyCode39, 6, 0, -1},
    {24111, "Portugese Pharmaceutical", kFamilyCode39, 7, 1, -1},
    {24112, "APEX Mod 23", kFamilyCode128, 4, -1, -1},
    {24113, "ACT Mod 23", kFamilyCode39, 8, -1, -1},
    {24114, "Pharma Code Miniature", kFamilyPharmacode, 1, -1, -1},
    {24115, "NDC UPC 5-3-2", kFamilyUpcA, 3, -1, -1},
    {24116, "NDC UPC 4-4-2", kFamilyUpcA, 4, -1, -1},
    {24117, "Pharamacode (Standard) Bar Input", kFamilyPharmacode, 2, -1, -1},
    {24118, "NDC UPC 5-5", kFamilyUpcA, 5, -1, -1},
    {24119, "NDC UPC 5-5 Alt", kFamilyUpcA, 6, -1, -1},
    {24120, "PZN8 Pharmacode Code 39", kFamilyCode39, 14, 1, -1},
    {24201, "MS BEL", kFamilyMsBel, -1, -1, -1},
    {24202, "MS Shoe foot inside", kFamilyMsShoe, -1, -1, -1},
    {24203, "MS Shoe foot outside", kFamilyMsShoe, -1, -1, -1},
    {24204, "MS 7A", kFamilyMs7, 0, -1, -1},
    {24205, "MS 7B", kFamilyMs7, 1, -1, -1},
    {24206, "MS 7C", kFamilyMs7, 3, -1, -1},
    {24207, "MS HGBSL", kFamilyMsBel, -1, -1, -1},
    {24208, "MS TopBot inside", kFamilyMsShoe, -1, -1, -1},
    {24209, "MS TopBot outside", kFamilyMsShoe, -1, -1, -1},
    {24210, "MS 7B OCR B", kFamilyMs7, 4, -1, -1},
    {24211, "MS BOC C128 Set A Long", kFamilyCode128, 2, -1, -1},
    {24212, "MS BOC C128 Set C Short", kFamilyCode128, 3, -1, -1},
    {24213, "MS 8A", kFamilyMs7, 5, -1, -1},
    {24214, "MS 8B", kFamilyMs7, 6, -1, -1},
    {24215, "MS 8C", kFamilyMs7, 7, -1, -1},
    {24301, "Code 11", kFamilyCode11, -1, -1, -1},
    {24302, "Plessey No Check", kFamilyPlessey, 0, 1, -1},
    {24303, "Plessey 8 Bit CRC", kFamilyPlessey, 0, 0, -1},
    {24304, "MSI No Check", kFamilyMsi, 0, 1, -1},
    {24305, "MSI Mod 10 Check", kFamilyMsi, 0, 0, -1},
    {24306, "Codabar CLSI Dynix", kFamilyCodabar, 0, 0, -1},
    {24307, "Code 39 CLSI Dynix", kFamilyCode39, 2, 1, -1},
    {24308, "Telepen", kFamilyTelepen, 0, 0, -1},
    {24309, "Telepen CLSI Dynix", kFamilyTelepen, 2, 0, -1},
    {24310, "Telepen Limerick Check", kFamilyTelepen, 3, 0, -1},
    {24311, "Plessey 8 Bit CRC 333 spacing", kFamilyPlessey, 1, 0, -1},
    {24312, "ALICE Code", kFamilyCode39, 9, 1, -1},
    {24313, "CARL RSA Code 39 Mod 10", kFamilyCode39, 11, 1, -1},
    {24314, "Ameritech Code 39 Mod 10", kFamilyCode39, 12, 1, -1},
    {24315, "Ameritech Codabar Mod 10", kFamilyCodabar, 2, 0, -1},
    {24316, "Code 39 MSI Mod 10", kFamilyCode39, 13, 1, -1},
    {24317, "Codabar MSI Mod 10", kFamilyCodabar, 3, 0, -1},
    {24318, "Telepen Numeric Mod 11", kFamilyMsi, 2, 0, -1},
    {24319, "Telepen Numeric Limerick", kFamilyTelepen, 16, 0, -1},
    {24320, "Telepen Numeric", kFamilyTelepen, 14, 0, -1},
    {24321, "Telepen Ascii Numeric", kFamilyTelepen, 12, 0, -1},
    {24322, "Telepen Numeric Mod 11 Image Data Sys", kFamilyTelepen, 15, 0, -1},
    {24401, "LOGMARS", kFamilyCode39, -1, -1, -1},
    {24501, "Mothercare 13", kFamilyMothercare, -1, -1, -1},
    {24502, "Plus Code", kFamilyPlusCode, -1, -1, -1},
    {24503, "EAN 13 No Light Indicators", kFamilyEan13, 0, -1, -1},
    {24504, "EAN 8 No Light Indicators", kFamilyEan8, 0, -1, -1},
    {24505, "IKEA", kFamilyIkea, -1, -1, -1},
    {24506, "Littlewoods", kFamilyEan13, 1, -1, -1},
    {24507, "Wickes 8", kFamilyEan8, 2, -1, -1},
    {24508, "Quarry 13", kFamilyEan13, 2, -1, -1},
    {24509, "Next", kFamilyItf, 2, 1, 5},
    {24510, "Woolworth 8", kFamilyEan8, 3, -1, -1},
    {24511, "Asda 8", kFamilyEan8, 4, -1, -1},
    {24512, "Debenhams 9 Kimball", kFamilyEan13, 3, -1, -1},
    {24513, "GAP UPC 12", kFamilyUpcA, 2, -1, -1},
    {24514, "Halfords 13", kFamilyEan13, 6, -1, -1},
    {24515, "Film Labs Codabar", kFamilyCodabar, 1, 1, -1},
    {24516, "Coty 5", kFamilyEan13, 7, -1, -1},
    {24517, "Coty 6", kFamilyEan13, 8, -1, -1},
    {24518, "Coty 6-2", kFamilyEan13, 10, -1, -1},
    {24519, "CADW", kFamilyEan13, 9, -1, -1},
    {24520, "Coty Small First", kFamilyEan13, 10, -1, -1},
    {24521, "Coty Small First No Bold", kFamilyEan13, 0, -1, -1},
    {24522, "EAN 13 Text Above", kFamilyEan13, 11, -1, -1},
    {24523, "JCPenney 128C", kFamilyCode128, 7, -1, -1},
    {24524, "EAN128 (Special)", kFamilyGs1128, 1, -1, -1},
    {24525, "Accessorize (10 Digit)", kFamilyItf, 7, 0, 5},
    {24526, "Accessorize (12 Digit)", kFamilyItf, 8, 0, 5},
    {24527, "Primark 7", kFamilyEan8, 8, -1, -1},
    {24528, "Comet EAN 128", kFamilyGs1128, 15, -1, -1},
    {24601, "Royal Mail Postcode", kFamilyRoyalMail, 0, -1, -1},
    {24602, "Postnet ZIP 4+", kFamilyPostnet, -1, -1, -1},
    {24603, "FIM", kFamilyFim, -1, -1, -1},
    {24604, "KIX Netherlands", kFamilyRoyalMail, 1, -1, -1},
    {24801, "Peacocks EAN 8", kFamilyEan8, 7, -1, -1},
    {24802, "Peacocks ITF", kFamilyItf, 6, 1, 5},
    {24803, "Peacocks EAN 13", kFamilyEan13, 12, -1, -1},
    {24804, "Peacocks New ITF", kFamilyItf, 9, 1, 5},
    {24901, "Databar RSS 14", kFamilyDataBar, 0, -1, -1},
    {24902, "Databar RSS 14 Truncated", kFamilyDataBar, 1, -1, -1},
    {24903, "Databar RSS Limited", kFamilyDataBar, 4, -1, -1},
    {24904, "Databar RSS Expanded", kFamilyDataBar, 5, -1, -1},
    {24905, "Databar RSS Stacked", kFamilyDataBar, 2, -1, -1},
    {24906, "Databar RSS Stacked Omnidirectional", kFamilyDataBar, 3, -1, -1},
    {24907, "Databar RSS Expanded Stacked", kFamilyDataBar, 6, -1, -1},
    {24908, "DataBar (RSS) Coupon Code", kFamilyDataBar, 7, -1, -1},
    {25001, "Datamatrix", kFamilyDataMatrix, 0, -1, -1},
    {25002, "CodaBlock F", -1, -1, -1, -1},
    {25003, "QRCode", kFamilyQrCode, 0, -1, -1},
    {25301, "GTIN as EAN 13", kFamilyEan13, 0, -1, -1},
    {25302, "GTIN as UCC 13", kFamilyEan13, 0, -1, -1},
    {25303, "GTIN as EAN 8", kFamilyEan8, 0, -1, -1},
    {25304, "GTIN as UCC 8", kFamilyEan8, 0, -1, -1},
    {25305, "GTIN as EAN 12", kFamilyUpcA, 0, -1, -1},
    {25306, "GTIN as UCC 12", kFamilyUpcA, 0, -1, -1},
    {25307, "GTIN as EAN 14 as ITF", kFamilyItf, 10, 0, 5},
    {25308, "GTIN as UCC 14 as ITF", kFamilyItf, 10, 0, 5},
    {25309, "GTIN as EAN 14 as EAN128", kFamilyGs1128, 10, -1, -1},
    {25310, "GTIN as UCC 14 as EAN128", kFamilyGs1128, 10, -1, -1},
    {25311, "EAN Datamatrix", kFamilyDataMatrix, 2, -1, -1},
    {25401, "GS1 EAN 13", kFamilyEan13, 0, -1, -1},
    {25402, "GS1 UCC 13", kFamilyEan13, 0, -1, -1},
    {25403, "GS1 EAN 8", kFamilyEan8, 0, -1, -1},
    {25404, "GS1 UCC 8", kFamilyEan8, 0, -1, -1},
    {25405, "GS1 EAN 12", kFamilyUpcA, 0, -1, -1},
    {25406, "GS1 UCC 12", kFamilyUpcA, 0, -1, -1},
    {25407, "GS1 EAN 14 as ITF", kFamilyItf, 10, 0, 5},
    {25408, "GS1 UCC 14 as ITF", kFamilyItf, 10, 0, 5},
    {25409, "GS1 EAN 14 as GS1 128", kFamilyGs1128, 10, -1, -1},
    {25410, "GS1 UCC 14 as GS1 128", kFamilyGs1128, 10, -1, -1},
    {25411, "GS1 128", kFamilyGs1128, 0, -1, -1},
    {25412, "GS1 Datamatrix", kFamilyDataMatrix, 2, -1, -1},
    {25414, "GS1 Databar 14", kFamilyDataBar, 0, -1, -1},
    {25415, "GS1 Databar Truncated", kFamilyDataBar, 1, -1, -1},
    {25416, "GS1 Databar Limited", kFamilyDataBar, 4, -1, -1},
    {25417, "GS1 Databar Expanded", kFamilyDataBar, 5, -1, -1},
    {25418, "GS1 Databar Stacked", kFamilyDataBar, 2, -1, -1},
    {25419, "GS1 Databar Stacked Omnidirectional", kFamilyDataBar, 3, -1, -1},
    {25420, "GS1 Databar Expanded Stacked", kFamilyDataBar, 6, -1, -1},
    {25421, "GS1 Databar Coupon Code", kFamilyDataBar, 7, -1, -1},
    {25422, "GS1 Datamatrix With Text", kFamilyDataMatrix, 2, -1, -1},
    {25423, "GS1 Aztec", kFamilyAztec, 1, -1, -1},
    {25424, "GS1 QRCode", kFamilyQrCode, 1, -1, -1},
    {25425, "GS1 13 With Text Above", kFamilyEan13, 0, -1, -1},
};

// Adds nothing to the shared fixture; the subclass gives these tests a suite name of their own,
// which TEST_F takes from the class.
class CodeTypeMenuTest : public VintrelTest {};

// The last value a row gives to a step, or -1.
int LastValue(const CodeTypeCommand &row, CodeTypeStep step) {
    // Stays -1 when no setting of the row has this step, which is the value kExpected uses for a
    // step left alone.
    int value = -1;
    // Runs through all settings without stopping at the first match, so when a row gives the same
    // step twice the later value wins, as it would if the steps were carried out in order.
    for (const CodeTypeSetting &s : row.settings)
        if (s.step == step) value = s.value;
    return value;
}

// Families that ApplyCodeType turns into ITF (with a variant of its own).
bool IsItfAlias(int family) {
    // Of these four, kExpected holds only DUN 16 (23813) and IKEA (24505); the Hallmark and
    // Iceland commands give kFamilyItf directly. ITF 6 and Ethel Austin are left out because their
    // own family is expected to stay in gCodeFamily.
    return family == kFamilyItfHallmark || family == kFamilyItfIceland || family == kFamilyDun16 ||
           family == kFamilyIkea;
}

// Checks each command twice: first the row's settings as data, then the globals after the command
// has run. The second half has to allow for types that end up with another family or variant than
// the row names.
TEST_F(CodeTypeMenuTest, EveryCommandSelectsItsType) {
    // The numbers in kExpected are all different, so equal counts together with a row found for
    // each number mean that no command in the table goes without an expectation. Both counts
    // change when a command is added.
    ASSERT_EQ(sizeof kExpected / sizeof kExpected[0], 207u);
    ASSERT_EQ(kCodeTypeCommandCount, 207u);
    for (const Expected &e : kExpected) {
        SCOPED_TRACE(std::to_string(e.command) + " " + e.name);
        const CodeTypeCommand *row = FindCodeTypeCommand(e.command);
        // An assertion that ends the test, since the next lines read through the pointer.
        ASSERT_NE(row, nullptr);
        EXPECT_STREQ(row->name, e.name);
        EXPECT_EQ(LastValue(*row, kSetFamily), e.family);
        EXPECT_EQ(LastValue(*row, kSetVariant), e.variant);
        EXPECT_EQ(LastValue(*row, kSetCheck), e.check);
        EXPECT_EQ(LastValue(*row, kSetRatio), e.ratio);

        // Chosen from the menu, after a type whose variant no row gives.
        ResetAllGlobals();
        // A known starting point that a row without a family or variant must leave as it is. It is
        // set after the reset and before the command; the checks on unchanged values below compare
        // against these two.
        gCodeFamily = kFamilyCode128;
        gCodeVariant = 0;
        // The item goes first and the menu second: 23813 becomes (13, 238).
        DoPopupMenuCommand(e.command % 100, e.command / 100);
        const bool alias = IsItfAlias(e.family);
        if (e.family >= 0) {
            // DUN 16 and IKEA are named by their own family in the row but must read as plain ITF
            // once the command is done.
            EXPECT_EQ(gCodeFamily, alias ? int(kFamilyItf) : e.family);
        } else {
            // Reached only by 25002 (CodaBlock F), whose row gives no family, so the Code 128 set
            // above has to survive.
            EXPECT_EQ(gCodeFamily, kFamilyCode128);
        }
        // Two cases are left out: the aliases, which get a variant of their own along with the ITF
        // family, and ITF variant 12 (23817, ITF Text Above), whose final variant is not compared.
        // All other variants must arrive in gCodeVariant unchanged, including large ones such as
        // 257 for 24014.
        if (!alias && e.variant >= 0 && !(e.family == kFamilyItf && e.variant == 12)) {
            EXPECT_EQ(gCodeVariant, e.variant);
        }
        // A row without a variant must keep the 0 set before the command, as Small Item EAN
        // (23807) does. IKEA has no variant either, but is skipped because becoming ITF gives it
        // one.
        if (e.variant < 0 && !alias) {
            EXPECT_EQ(gCodeVariant, 0);
        }
        // Tests the family in force rather than the row's, so DUN 16 is included once it has
        // become ITF. ITF 6, Ethel Austin and Italian Pharmacode 32 also carry a ratio, but keep
        // other families, so theirs is compared only in the row above.
        if (gCodeFamily == kFamilyItf && e.ratio >= 0) {
            EXPECT_EQ(gWideRatio, e.ratio);
        }
    }
}

// Each global is first given a value other than the expected one, so the test passes only if
// choosing EAN 13 really writes it, for instance gHumanFontSize going from 12 to 0.
TEST_F(CodeTypeMenuTest, Ean13IsStandard) {
    gLightMarginMarks = 0;
    gGuardBarsExtended = 0;
    gHumanTextStyle = 3;
    gHumanFontSize = 12;
    DoPopupMenuCommand(1, 238);
    EXPECT_EQ(gCodeFamily, kFamilyEan13);
    EXPECT_EQ(gCodeVariant, 0);
    EXPECT_EQ(gLightMarginMarks, 1);
    EXPECT_EQ(gGuardBarsExtended, 1);
    EXPECT_EQ(gHumanTextStyle, 0);
    EXPECT_EQ(gHumanFontSize, 0);
    // The font name is stored with its length in the first byte and the characters after it: 9 for
    // "VintrelAB". The next check therefore starts at + 1 and passes the length instead of relying
    // on a terminator.
    EXPECT_EQ(gSymbolFontName[0], 9);
    EXPECT_EQ(std::string((char *)gSymbolFontName + 1, 9), "VintrelAB");
}

// No reset between the commands: the test is about what one choice leaves behind for the next, so
// their order matters.
TEST_F(CodeTypeMenuTest, UnchangedVariantsAndLogmars) {
    // LOGMARS keeps variant and check digit of the previous Code 39 type.
    DoPopupMenuCommand(21, 239); // Code 39 Full ASCII No Check
    // 24401 sets neither variant nor check digit, so the 10 and 1 of 23921 remain. The second
    // round starts from 23912 and expects 0 and 0, which shows that the values are carried over
    // and not fixed by LOGMARS.
    DoPopupMenuCommand(1, 244);
    EXPECT_EQ(gCodeFamily, kFamilyCode39);
    EXPECT_EQ(gCodeVariant, 10);
    EXPECT_EQ(gNoCheckDigit, 1);
    DoPopupMenuCommand(12, 239); // Code 39 Check Digit
    DoPopupMenuCommand(1, 244);
    EXPECT_EQ(gCodeVariant, 0);
    EXPECT_EQ(gNoCheckDigit, 0);
    // An item with no row (CodaBlock F) and an item no menu carries keep family and variant.
    DoPopupMenuCommand(18, 238); // UPC A Old Style... 23818 is WPC 13: variant 4
    // Makes sure there is a variant other than 0 to keep; with 0 the checks after the next two
    // commands could pass even if the variant had been cleared.
    ASSERT_EQ(gCodeVariant, 4);
    // 25002 stands in kExpected with -1 for family and variant, so the EAN 13 family and variant 4
    // of 23818 must still be there afterwards.
    DoPopupMenuCommand(2, 250);
    EXPECT_EQ(gCodeFamily, kFamilyEan13);
    EXPECT_EQ(gCodeVariant, 4);
    EXPECT_EQ(gHumanReadable, 0);
    // 23899 is beyond the last item of menu 238 (23828), so it stands for a number with no type
    // behind it.
    DoPopupMenuCommand(99, 238);
    EXPECT_EQ(gCodeFamily, kFamilyEan13);
    EXPECT_EQ(gCodeVariant, 4);
}

// The three commands follow each other without a reset, so each must write its own ratio over the
// last one: 2, then 5, then 3. An ITF item that left gWideRatio alone would show the previous
// item's value here.
TEST_F(CodeTypeMenuTest, RatioItemsKeepTheirRatio) {
    DoPopupMenuCommand(8, 239); // ITF No Check Ratio 2.2
    EXPECT_EQ(gWideRatio, 2);
    DoPopupMenuCommand(5, 239); // ITF No Check
    EXPECT_EQ(gWideRatio, 5);
    DoPopupMenuCommand(16, 239); // ITF space before check 3.0
    EXPECT_EQ(gWideRatio, 3);
}

// Covers settings that kExpected has no column for: those made for every command and those made by
// a single item. The commands build on each other's state, so a new one put in between can change
// what the later checks see.
TEST_F(CodeTypeMenuTest, CommonStepsAndItemOnlySettings) {
    gCutMarks = 1;
    gBearerLineWidth = 3;
    gExpectedDigits = 9;
    DoPopupMenuCommand(2, 238); // EAN 8
    // The inset goes with gCutMarks: 10 while the marks are on, and 0 for MS 8A below, after they
    // are turned off. The flag has to be set before the command, since the inset is worked out
    // when the command runs.
    EXPECT_EQ(gInset, 10);
    // The width of 3 set above must be cleared by choosing EAN 8, so bearer lines from an earlier
    // type do not carry over.
    EXPECT_EQ(gBearerLineWidth, 0);
    gCutMarks = 0;
    DoPopupMenuCommand(13, 242); // MS 8A
    EXPECT_EQ(gCodeFamily, kFamilyMs7);
    EXPECT_EQ(gCodeVariant, 5);
    EXPECT_EQ(gInset, 0);
    DoPopupMenuCommand(2, 242); // MS Shoe foot inside
    EXPECT_EQ(gMsShoeStyle, 1);
    // 24202 gives a family but no variant, so the 5 of MS 8A stays, while gMsShoeStyle tells this
    // item apart from the others of the same family.
    EXPECT_EQ(gCodeVariant, 5);
    DoPopupMenuCommand(20, 245); // Coty Small First
    EXPECT_EQ(gSmallFirstDigit, 1);
    DoPopupMenuCommand(25, 254); // GS1 13 With Text Above
    // In kExpected 25425 has the same values as plain EAN 13 (23801); the text position is the
    // difference that shows here.
    EXPECT_EQ(gTextAboveCodeMode, 2);
    // The flag Coty Small First set to 1 must be taken back by the next command, which does not
    // ask for it.
    EXPECT_EQ(gSmallFirstDigit, 0);
    DoPopupMenuCommand(1, 240); // ISBN - OCR B
    // Takes the length from the font's own first byte, so a longer or shorter name fails the
    // comparison too.
    EXPECT_EQ(std::string((char *)gCaptionFont + 1, gCaptionFont[0]), "VintrelAB");
}

// A sample for each family, variant and check-digit setting that a named type selects.
std::map<std::tuple<int, int, int>, const TypeCase *> SamplesByType() {
    // The key is read from the globals after the type has been applied, the same three values the
    // decoding test looks up after a menu command. The pointers lead into kTypeCases; no sample is
    // copied.
    std::map<std::tuple<int, int, int>, const TypeCase *> samples;
    for (size_t i = 0; i < kTypeCaseCount; i++) {
        // Without the reset, a type that leaves variant or check digit alone would be filed under
        // the values of the case before it.
        ResetAllGlobals();
        SetCodeTypeByName(kTypeCases[i].name);
        // Must come before the key is read, because it can change family and variant; an alias
        // would otherwise be filed under a family that no finished command shows.
        ApplyCodeType();
        // emplace does not replace an existing entry, so when several named types end in the same
        // three values, the first in kTypeCases supplies the sample.
        samples.emplace(std::make_tuple(gCodeFamily, gCodeVariant, gNoCheckDigit), &kTypeCases[i]);
    }
    return samples;
}

// The named types' samples by family: for a command whose variant no named type has, each
// sample of its family is tried until one makes a symbol.
std::multimap<int, const TypeCase *> SamplesByFamily() {
    // Entries with the same family keep the order in which they were added, so the samples are
    // later tried in the order of kTypeCases.
    std::multimap<int, const TypeCase *> samples;
    for (size_t i = 0; i < kTypeCaseCount; i++) {
        ResetAllGlobals();
        SetCodeTypeByName(kTypeCases[i].name);
        ApplyCodeType();
        samples.emplace(gCodeFamily, &kTypeCases[i]);
    }
    return samples;
}

// Commands whose type takes data no named type's sample has: Codabar without its own start and
// stop characters, Peacocks ITF's leading zero, GS1 element strings for Aztec, Pharmacode's bars
// typed as 0 and 1, the digits of Telepen's numeric forms. GS1-128 without a check character is
// made but no reader takes it.
const char kExpandedData[] = "(01)09501101530003(3103)000123";
// Shared by 24908 and 25421, which both select DataBar variant 7.
const char kCouponData[] = "(8110)106141416543213500110000310123196000";
// Keyed by command and looked up before the named types' samples, so an entry here wins even when
// a named type has the same family, variant and check digit. Entries marked kNoReader only have to
// make a symbol; the others must also be read back.
const std::map<int, TypeCase> kOwnSamples = {
    {23903, {"Codabar", "A40156B", "", kLinear, "Codabar", "A40156B", kContains}},
    {24117, {"Pharmacode Bar Input", "110101", "", kNoReader, "", "", kExact}},
    {24310, {"Telepen Limerick Check", "123456", "", kNoReader, "", "", kExact}},
    {24319, {"Telepen Numeric Limerick", "123456789", "", kNoReader, "", "", kExact}},
    {24320, {"Telepen Numeric", "123456789", "", kNoReader, "", "", kExact}},
    {24321, {"Telepen Ascii Numeric", "123456789", "", kNoReader, "", "", kExact}},
    {24322, {"Telepen Numeric Mod 11 Image Data Sys", "123456789", "", kNoReader, "", "", kExact}},
    {24515, {"Codabar Film", "A40156B", "", kLinear, "Codabar", "A40156B", kContains}},
    {24524, {"EAN128 (Special)", "(01)09501101530003", "", kNoReader, "", "", kExact}},
    {24802, {"Peacocks ITF", "0123456789", "", kLinear, "ITF", "0123456789", kExact}},
    {24907, {"DataBar Expanded Stacked", kExpandedData, "", kStacked, "DataBarExpanded", "", kContains}},
    {25420, {"DataBar Expanded Stacked", kExpandedData, "", kStacked, "DataBarExpanded", "", kContains}},
    {24908, {"DataBar Coupon", kCouponData, "", kStacked, "DataBarExpanded", "", kContains}},
    {25421, {"DataBar Coupon", kCouponData, "", kStacked, "DataBarExpanded", "", kContains}},
    {25423, {"GS1 Aztec", "(01)09501101530003", "", kNoReader, "", "", kExact}},
};

// Chooses the command from fresh settings and makes its type from the sample: true when a symbol
// was made.
bool MakeFromSample(int command, const TypeCase &c) {
    // Each try starts clean, so neither the settings nor the elements of a failed sample can pass
    // for a result of this one. The command comes next, then the data, and MakeBarcode last, as it
    // works from what both have left in the globals.
    ResetAllGlobals();
    DoPopupMenuCommand(command % 100, command / 100);
    SplitCodeText(c.data, int(strlen(c.data)), c.second, int(strlen(c.second)));
    // Both conditions are needed: a return of 0 alone would also accept a run that left no
    // elements.
    return MakeBarcode() == 0 && gElementCount > 0;
}

TEST_F(CodeTypeMenuTest, EachCommandsTypeMakesASymbolThatDecodes) {
    // Building the two maps changes the global settings, so it is done before the loop, where
    // every command begins with a reset.
    const auto samples = SamplesByType();
    const auto byFamily = SamplesByFamily();
    int decoded = 0, made = 0;
    // Gathers the numbers of all commands that made nothing, so that one run reports the whole
    // list instead of stopping at the first.
    std::string unmade;
    for (const Expected &e : kExpected) {
        SCOPED_TRACE(std::to_string(e.command) + " " + e.name);
        ResetAllGlobals();
        // This first choice only finds out which type the command ends with, for the lookup below;
        // MakeFromSample resets and chooses it again before making the symbol.
        DoPopupMenuCommand(e.command % 100, e.command / 100);
        const TypeCase *sample = nullptr;
        auto own = kOwnSamples.find(e.command);
        auto found = samples.find({gCodeFamily, gCodeVariant, gNoCheckDigit});
        // The sources go from most to least exact: the command's own sample, then one for the same
        // family, variant and check digit, then any sample of the family that works.
        if (own != kOwnSamples.end()) {
            sample = &own->second;
            // Not an assertion that ends the test, so a command that fails is reported and the
            // loop goes on to the rest.
            EXPECT_TRUE(MakeFromSample(e.command, *sample)) << "sample " << sample->name;
        } else if (found != samples.end()) {
            sample = found->second;
            EXPECT_TRUE(MakeFromSample(e.command, *sample)) << "sample " << sample->name;
        } else {
            auto [first, last] = byFamily.equal_range(gCodeFamily);
            // Stops at the first sample that makes a symbol. A further try would reset the globals
            // and replace that symbol, and the checks below would then look at another one than
            // the sample chosen. A failed try is no error here, only a reason to go on to the
            // next.
            for (auto it = first; it != last && !sample; ++it)
                if (MakeFromSample(e.command, *it->second)) sample = it->second;
        }
        // No sample is left when the family has none or when none of them worked. The element
        // count also catches an own or exact sample that was chosen but made nothing.
        if (!sample || gElementCount == 0) {
            unmade.append(" ").append(std::to_string(e.command));
            // The command is counted in neither total, so the final sum falls short as well.
            continue;
        }
        // No reader is set for this sample, so the symbol made above is all that can be checked,
        // and it is counted apart from the decoded ones.
        if (sample->reader == kNoReader) {
            made++;
            continue;
        }
        // Gets the sample and not the command, so nothing may reset the globals between making the
        // symbol and reading it.
        const DecodedSymbol d = DecodeSample(*sample);
        EXPECT_TRUE(d.ok) << "sample " << sample->name;
        // Only a successful reading counts; a failed one is reported above and also leaves the sum
        // below one short.
        if (d.ok) decoded++;
    }
    // Printed on a passing run too, so a shift from decoded to merely made symbols can be seen
    // even though the sum stays the same.
    printf("[ menu types ] %d decoded, %d made (no reader)\n", decoded, made);
    EXPECT_EQ(unmade, "") << "commands whose type made no symbol from any sample";
    // Every command must end in exactly one of the two counts, 207 in all, so none can drop out of
    // the loop unnoticed.
    EXPECT_EQ(decoded + made, int(std::size(kExpected)));
}

} // namespace
