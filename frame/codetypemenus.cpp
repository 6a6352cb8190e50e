// The "&Barcode" menu's code-type commands: a table of what each command sets, run by
// DoPopupMenuCommand after the steps every code-type command shares.
#include "frame/codetypemenus.h"

#include <cstdio>
#include <cstring>

#include "frame/coupon.h"
#include "frame/customcodes.h"
#include "frame/globals/globals.h"
#include "frame/menucommands.h"
#include "frame/outputmenus.h"
#include "frame/palettemenus.h"
#include "frame/trace.h"
#include "layout/globals/sheet.h"
#include "layout/items.h"
#include "layout/layoutwindow.h"
#include "symbology/apply.h"
#include "symbology/codetypes.h"
#include "symbology/settings.h"
#include "toolbox/menus.h"
#include "toolbox/textedit.h"

// Turns a menu choice into global code settings and applies them. DoPopupMenuCommand sorts choices
// by menu number; for a code-type menu, CodeTypeCommandRun resets part of the globals, finds the
// row here whose command is menu * 100 + item, and has ApplySettings run its steps from left to
// right. ApplyCodeType then works on the result, followed by the coupon dialog or by storing the
// settings in the selection. The order inside a row counts: a later step overwrites an earlier
// one, and a setting that neither the reset nor the row names keeps its previous value.
const CodeTypeCommand kCodeTypeCommands[] = {
    {23801,
     "EAN 13",
     {{kSetFamily, kFamilyEan13}, {kSetVariant, 0}, {kSetMarks, 1}, {kSetGuards, 1}, {kSetStyle, 0}, {kSetSize, 0}}},
    {23802,
     "EAN 8",
     {{kSetFamily, kFamilyEan8}, {kSetVariant, 0}, {kSetMarks, 1}, {kSetGuards, 1}, {kSetStyle, 0}, {kSetSize, 0}}},
    {23803,
     "ITF 14 - GS1 14",
     {{kSetFamily, kFamilyItf}, {kSetVariant, 15}, {kSetRatio, 5}, {kSetCheck, 0}, {kSetGroup, 0}, {kSetMarks, 0}}},
    {23804, "UCC-EAN 128", {{kSetFamily, kFamilyGs1128}, {kSetVariant, 0}}},
    {23805,
     "UPC A UPC 12",
     {{kSetFamily, kFamilyUpcA}, {kSetVariant, 0}, {kSetMarks, 0}, {kSetGuards, 1}, {kSetStyle, 0}, {kSetSize, 0}}},
    {23806,
     "UPC E 12 Digit",
     {{kSetFamily, kFamilyUpcE}, {kSetVariant, 0}, {kSetMarks, 0}, {kSetGuards, 1}, {kSetStyle, 0}, {kSetSize, 0}}},
    {23807, "Small Item EAN", {{kSetFamily, kFamilySmallEan}}},
    {23808,
     "ITF 6 NC",
     {{kSetFamily, kFamilyItf6}, {kSetRatio, 5}, {kCaptionSymbol, 0}, {kSetGroup, 0}, {kSetDigits, 6}, {kSetMarks, 0}}},
    {23809,
     "ITF NC Hallmark",
     {{kSetFamily, kFamilyItfHallmark},
      {kSetVariant, 0},
      {kSetRatio, 5},
      {kSetGroup, 0},
      {kSetCheck, 1},
      {kDefaults, 0},
      {kSetFamily, kFamilyItf},
      {kSetDigits, 14},
      {kSetMarks, 0}}},
    {23810,
     "ITF Iceland",
     {{kSetFamily, kFamilyItfIceland},
      {kSetVariant, 0},
      {kSetFamily, kFamilyItf},
      {kSetRatio, 5},
      {kSetCheck, 0},
      {kSetGroup, 0},
      {kSetDigits, 13},
      {kSetMarks, 0}}},
    {23811,
     "ITF Iceland 3-5-5-1",
     {{kSetFamily, kFamilyItfIceland},
      {kSetVariant, 5},
      {kSetFamily, kFamilyItf},
      {kSetRatio, 5},
      {kSetCheck, 0},
      {kSetGroup, 1},
      {kSetDigits, 13},
      {kSetMarks, 0}}},
    {23812,
     "ITF 14 3-5-5-1",
     {{kSetFamily, kFamilyItf}, {kSetVariant, 5}, {kSetRatio, 5}, {kSetCheck, 0}, {kSetGroup, 1}}},
    {23813,
     "DUN 16",
     {{kSetFamily, kFamilyDun16},
      {kSetVariant, 0},
      {kSetRatio, 5},
      {kSetCheck, 0},
      {kSetGroup, 0},
      {kSetDigits, 15},
      {kSetMarks, 0}}},
    {23814,
     "UPC A Old Style",
     {{kSetFamily, kFamilyUpcA}, {kSetVariant, 1}, {kSetMarks, 0}, {kSetGuards, 1}, {kSetStyle, 0}, {kSetSize, 0}}},
    {23815,
     "ITF Ethel Austin",
     {{kSetFamily, kFamilyItfEthelAustin}, {kSetVariant, 0}, {kSetRatio, 5}, {kSetCheck, 1}, {kSetGroup, 0}}},
    {23816,
     "WH Smith 6 digit",
     {{kSetFamily, kFamilyEan8}, {kSetVariant, 1}, {kSetMarks, 0}, {kSetGuards, 1}, {kSetStyle, 0}, {kSetSize, 0}}},
    {23817,
     "ITF Text Above",
     {{kSetFamily, kFamilyItf}, {kSetVariant, 12}, {kSetRatio, 5}, {kSetCheck, 0}, {kSetGroup, 0}, {kSetAbove, 1}}},
    {23818,
     "WPC 13",
     {{kSetFamily, kFamilyEan13}, {kSetVariant, 4}, {kSetMarks, 1}, {kSetGuards, 1}, {kSetStyle, 0}, {kSetSize, 0}}},
    {23819,
     "WPC 8",
     {{kSetFamily, kFamilyEan8}, {kSetVariant, 5}, {kSetMarks, 1}, {kSetGuards, 1}, {kSetStyle, 0}, {kSetSize, 0}}},
    {23820,
     "JAN 13",
     {{kSetFamily, kFamilyEan13}, {kSetVariant, 5}, {kSetMarks, 1}, {kSetGuards, 1}, {kSetStyle, 0}, {kSetSize, 0}}},
    {23821,
     "JAN 8",
     {{kSetFamily, kFamilyEan8}, {kSetVariant, 6}, {kSetMarks, 1}, {kSetGuards, 1}, {kSetStyle, 0}, {kSetSize, 0}}},
    {23822,
     "UPC E 8 Digit",
     {{kSetFamily, kFamilyUpcE}, {kSetVariant, 1}, {kSetMarks, 0}, {kSetGuards, 1}, {kSetStyle, 0}, {kSetSize, 0}}},
    {23823,
     "EAN 14 as ITF",
     {{kSetFamily, kFamilyItf}, {kSetVariant, 10}, {kSetRatio, 5}, {kSetCheck, 0}, {kSetGroup, 1}}},
    {23824, "EAN 14 as EAN 128", {{kSetFamily, kFamilyGs1128}, {kSetVariant, 10}}},
    {23825, "SSCC 14", {{kSetFamily, kFamilyGs1128}, {kSetVariant, 11}}},
    {23826, "SSCC 18", {{kSetFamily, kFamilyGs1128}, {kSetVariant, 12}}},
    {23827, "UCC EAN128 Coupon Extended Code", {{kSetFamily, kFamilyGs1128}, {kSetVariant, 14}}},
    {23828,
     "SCC 14",
     {{kSetFamily, kFamilyItf},
      {kSetVariant, 11},
      {kSetRatio, 5},
      {kSetCheck, 0},
      {kSetGroup, 1},
      {kSetBearerWidth, 14},
      {kSetBearerOffset, 14},
      {kSetLineAbove, 1},
      {kSetMarks, 0}}},
    {23901, "Code 39", {{kSetFamily, kFamilyCode39}, {kSetVariant, 0}, {kSetCheck, 1}}},
    {23902, "Code 128", {{kSetFamily, kFamilyCode128}, {kSetVariant, 0}}},
    {23903, "Codabar", {{kSetFamily, kFamilyCodabar}, {kSetVariant, 0}, {kSetCheck, 1}}},
    {23904, "Code 128 No Check", {{kSetFamily, kFamilyCode128}, {kSetVariant, 1}}},
    {23905,
     "ITF No Check",
     {{kSetFamily, kFamilyItf}, {kSetVariant, 0}, {kSetRatio, 5}, {kSetCheck, 1}, {kDefaults, 0}, {kSetGroup, 0}}},
    {23906, "2 of 5 Code A", {{kSetFamily, kFamilyTwoOfFive}, {kSetVariant, 0}}},
    {23907,
     "ITF No Check Ratio 2.0",
     {{kSetFamily, kFamilyItf}, {kSetVariant, 0}, {kSetRatio, 0}, {kSetCheck, 1}, {kDefaults, 0}, {kSetGroup, 0}}},
    {23908,
     "ITF No Check Ratio 2.2",
     {{kSetFamily, kFamilyItf}, {kSetVariant, 0}, {kSetRatio, 2}, {kSetCheck, 1}, {kDefaults, 0}, {kSetGroup, 0}}},
    {23909,
     "ITF No Check Ratio 3.0",
     {{kSetFamily, kFamilyItf}, {kSetVariant, 0}, {kSetRatio, 3}, {kSetCheck, 1}, {kDefaults, 0}, {kSetGroup, 0}}},
    {23910, "Code 39 with *s", {{kSetFamily, kFamilyCode39}, {kSetVariant, 1}, {kSetCheck, 1}}},
    {23911, "Code 39 with *s Check Digit", {{kSetFamily, kFamilyCode39}, {kSetVariant, 1}, {kSetCheck, 0}}},
    {23912, "Code 39 Check Digit", {{kSetFamily, kFamilyCode39}, {kSetVariant, 0}, {kSetCheck, 0}}},
    {23913,
     "ITF space before check 2.5",
     {{kSetFamily, kFamilyItf}, {kSetVariant, 3}, {kSetRatio, 5}, {kSetCheck, 0}, {kSetGroup, 0}}},
    {23914,
     "ITF space before check 2.0",
     {{kSetFamily, kFamilyItf}, {kSetVariant, 3}, {kSetRatio, 0}, {kSetCheck, 0}, {kSetGroup, 0}}},
    {23915,
     "ITF space before check 2.2",
     {{kSetFamily, kFamilyItf}, {kSetVariant, 3}, {kSetRatio, 2}, {kSetCheck, 0}, {kSetGroup, 0}}},
    {23916,
     "ITF space before check 3.0",
     {{kSetFamily, kFamilyItf}, {kSetVariant, 3}, {kSetRatio, 3}, {kSetCheck, 0}, {kSetGroup, 0}}},
    {23917,
     "ITF Don't show Check",
     {{kSetFamily, kFamilyItf}, {kSetVariant, 4}, {kSetRatio, 5}, {kSetCheck, 0}, {kSetGroup, 0}}},
    {23918, "2 of 5 Code B", {{kSetFamily, kFamilyTwoOfFive}, {kSetVariant, 1}}},
    {23919, "2 of 5 Code Matrix", {{kSetFamily, kFamilyTwoOfFive}, {kSetVariant, 2}}},
    {23920, "Code 128 Set A", {{kSetFamily, kFamilyCode128}, {kSetVariant, 5}}},
    {23921, "Code 39 Full ASCII No Check", {{kSetFamily, kFamilyCode39}, {kSetVariant, 10}, {kSetCheck, 1}}},
    {23922, "Code 39 Full ASCII Check", {{kSetFamily, kFamilyCode39}, {kSetVariant, 10}, {kSetCheck, 0}}},
    {23923, "Code 128 Set B", {{kSetFamily, kFamilyCode128}, {kSetVariant, 8}}},
    {23924, "ITF", {{kSetFamily, kFamilyCode128}, {kSetVariant, 25}}},
    {24001,
     "ISBN - OCR B",
     {{kSetFamily, kFamilyBookland},
      {kSetVariant, 3},
      {kSetMarks, 1},
      {kSetGuards, 1},
      {kSetStyle, 0},
      {kSetSize, 0},
      {kCaptionSymbol, 0}}},
    {24002,
     "ISBN - OCR A",
     {{kSetFamily, kFamilyBookland},
      {kSetVariant, 3},
      {kSetMarks, 1},
      {kSetGuards, 1},
      {kSetStyle, 0},
      {kSetSize, 0},
      {kCaptionOcrA, 0}}},
    {24003,
     "ISSN - OCR B",
     {{kSetFamily, kFamilyIssn},
      {kSetVariant, 0},
      {kSetMarks, 1},
      {kSetGuards, 1},
      {kSetStyle, 0},
      {kSetSize, 0},
      {kCaptionSymbol, 0}}},
    {24004,
     "ISSN - OCR A",
     {{kSetFamily, kFamilyIssn},
      {kSetVariant, 0},
      {kSetMarks, 1},
      {kSetGuards, 1},
      {kSetStyle, 0},
      {kSetSize, 0},
      {kCaptionOcrA, 0}}},
    {24005,
     "UPC A American",
     {{kSetFamily, kFamilyUpcA}, {kSetVariant, 0}, {kSetGuards, 1}, {kSetStyle, 0}, {kSetSize, 0}}},
    {24006,
     "ISBN - CUP",
     {{kSetFamily, kFamilyBookland},
      {kSetVariant, 0},
      {kSetMarks, 1},
      {kSetGuards, 1},
      {kSetStyle, 0},
      {kSetSize, 0},
      {kCaptionSymbol, 0},
      {kCupData, 0}}},
    {24007,
     "ISBN Type K",
     {{kSetFamily, kFamilyBookland}, {kSetVariant, 1}, {kSetMarks, 1}, {kSetGuards, 1}, {kSetStyle, 0}, {kSetSize, 0}}},
    {24008,
     "ISMN - Printed Music Number",
     {{kSetFamily, kFamilyBookland}, {kSetVariant, 2}, {kSetMarks, 1}, {kSetGuards, 1}, {kSetStyle, 0}, {kSetSize, 0}}},
    {24009,
     "ISSN - No Numbers Above",
     {{kSetFamily, kFamilyIssn},
      {kSetVariant, 1},
      {kSetMarks, 1},
      {kSetGuards, 1},
      {kSetStyle, 0},
      {kSetSize, 0},
      {kCaptionSymbol, 0}}},
    {24010,
     "SICI - SISAC",
     {{kSetFamily, kFamilyCode128},
      {kSetVariant, 13},
      {kSetMarks, 0},
      {kSetGuards, 1},
      {kSetStyle, 0},
      {kSetSize, 0},
      {kSetSize, 10},
      {kCaptionSymbol, 0}}},
    {24011,
     "ISBN - 13",
     {{kSetFamily, kFamilyBookland},
      {kSetVariant, 3},
      {kSetMarks, 1},
      {kSetGuards, 1},
      {kSetStyle, 0},
      {kSetSize, 0},
      {kCaptionSymbol, 0}}},
    {24012,
     "ISSN-Text Below Addon",
     {{kSetFamily, kFamilyIssn},
      {kSetVariant, 255},
      {kSetMarks, 1},
      {kSetGuards, 1},
      {kSetStyle, 0},
      {kSetSize, 0},
      {kCaptionSymbol, 0}}},
    {24013,
     "EAN-Presscode 414",
     {{kSetFamily, kFamilyEan13}, {kSetVariant, 256}, {kSetMarks, 0}, {kSetGuards, 1}, {kSetStyle, 0}, {kSetSize, 0}}},
    {24014,
     "EAN-Presscode 419",
     {{kSetFamily, kFamilyEan13}, {kSetVariant, 257}, {kSetMarks, 0}, {kSetGuards, 1}, {kSetStyle, 0}, {kSetSize, 0}}},
    {24015,
     "ISBN - 13 - 10",
     {{kSetFamily, kFamilyBookland},
      {kSetVariant, 4},
      {kSetMarks, 1},
      {kSetGuards, 1},
      {kSetStyle, 0},
      {kSetSize, 0},
      {kCaptionSymbol, 0}}},
    {24101, "SICK", {{kSetFamily, kFamilySick}}},
    {24102, "LAETUS", {{kSetFamily, kFamilyPharmacode}, {kSetVariant, 0}, {kSetMarks, 0}}},
    {24103, "Code 93", {{kSetFamily, kFamilyCode93}, {kSetCheck, 0}}},
    {24104, "Code 93 No Check", {{kSetFamily, kFamilyCode93}, {kSetCheck, 1}}},
    {24105,
     "Pharma Code Standard",
     {{kSetFamily, kFamilyPharmacode}, {kSetVariant, 0}, {kSetHuman, 0}, {kSetMarks, 0}}},
    {24106,
     "Italian Pharmacode 32",
     {{kSetFamily, kFamilyCode39}, {kSetVariant, 3}, {kSetSize, 8}, {kSetRatio, 5}, {kSetMarks, 0}, {kSetCheck, 1}}},
    {24107, "PZN Pharmacode Code 39", {{kSetFamily, kFamilyCode39}, {kSetVariant, 4}, {kSetMarks, 0}, {kSetCheck, 1}}},
    {24108, "HIBC Code 39 Mod 43", {{kSetFamily, kFamilyCode39}, {kSetVariant, 5}, {kSetMarks, 0}, {kSetCheck, 0}}},
    {24109, "Belgian Pharmaceutical", {{kSetFamily, kFamilyMsi}, {kSetVariant, 1}, {kSetCheck, 0}, {kSetSize, 12}}},
    {24110,
     "Dutch Pharmaceutical",
     {{kSetFamily, kFamilyCode39}, {kSetVariant, 6}, {kSetMarks, 0}, {kSetCheck, 0}, {kSetSize, 10}}},
    {24111,
     "Portugese Pharmaceutical",
     {{kSetFamily, kFamilyCode39}, {kSetVariant, 7}, {kSetMarks, 0}, {kSetCheck, 1}, {kSetSize, 10}}},
    {24112, "APEX Mod 23", {{kSetFamily, kFamilyCode128}, {kSetVariant, 4}}},
    {24113, "ACT Mod 23", {{kSetFamily, kFamilyCode39}, {kSetVariant, 8}}},
    {24114,
     "Pharma Code Miniature",
     {{kSetFamily, kFamilyPharmacode}, {kSetVariant, 1}, {kSetHuman, 0}, {kSetMarks, 0}}},
    {24115, "NDC UPC 5-3-2", {{kSetFamily, kFamilyUpcA}, {kSetVariant, 3}, {kSetHuman, 1}, {kSetMarks, 0}}},
    {24116, "NDC UPC 4-4-2", {{kSetFamily, kFamilyUpcA}, {kSetVariant, 4}, {kSetHuman, 1}, {kSetMarks, 0}}},
    {24117, "Pharamacode (Standard) Bar Input", {{kSetFamily, kFamilyPharmacode}, {kSetVariant, 2}, {kSetMarks, 0}}},
    {24118, "NDC UPC 5-5", {{kSetFamily, kFamilyUpcA}, {kSetVariant, 5}, {kSetHuman, 1}, {kSetMarks, 0}}},
    {24119, "NDC UPC 5-5 Alt", {{kSetFamily, kFamilyUpcA}, {kSetVariant, 6}, {kSetHuman, 1}, {kSetMarks, 0}}},
    {24120,
     "PZN8 Pharmacode Code 39",
     {{kSetFamily, kFamilyCode39}, {kSetVariant, 14}, {kSetMarks, 0}, {kSetCheck, 1}}},
    {24201, "MS BEL", {{kSetFamily, kFamilyMsBel}}},
    {24202, "MS Shoe foot inside", {{kSetFamily, kFamilyMsShoe}, {kSetShoeStyle, 1}}},
    {24203, "MS Shoe foot outside", {{kSetFamily, kFamilyMsShoe}, {kSetShoeStyle, 0}}},
    {24204,
     "MS 7A",
     {{kSetFamily, kFamilyMs7}, {kSetVariant, 0}, {kSetGuards, 1}, {kSetStyle, 0}, {kSetSize, 0}, {kSetInset, 0}}},
    {24205,
     "MS 7B",
     {{kSetFamily, kFamilyMs7}, {kSetVariant, 1}, {kSetGuards, 1}, {kSetStyle, 0}, {kSetSize, 0}, {kSetInset, 0}}},
    {24206,
     "MS 7C",
     {{kSetFamily, kFamilyMs7}, {kSetVariant, 3}, {kSetGuards, 1}, {kSetStyle, 0}, {kSetSize, 0}, {kSetInset, 0}}},
    {24207, "MS HGBSL", {{kSetFamily, kFamilyMsBel}}},
    {24208, "MS TopBot inside", {{kSetFamily, kFamilyMsShoe}, {kSetShoeStyle, 3}}},
    {24209, "MS TopBot outside", {{kSetFamily, kFamilyMsShoe}, {kSetShoeStyle, 2}}},
    {24210,
     "MS 7B OCR B",
     {{kSetFamily, kFamilyMs7}, {kSetVariant, 4}, {kSetGuards, 1}, {kSetStyle, 0}, {kSetSize, 0}, {kSetInset, 0}}},
    {24211, "MS BOC C128 Set A Long", {{kSetFamily, kFamilyCode128}, {kSetVariant, 2}}},
    {24212, "MS BOC C128 Set C Short", {{kSetFamily, kFamilyCode128}, {kSetVariant, 3}}},
    {24213,
     "MS 8A",
     {{kSetFamily, kFamilyMs7}, {kSetVariant, 5}, {kSetGuards, 1}, {kSetStyle, 0}, {kSetSize, 0}, {kSetInset, 0}}},
    {24214,
     "MS 8B",
     {{kSetFamily, kFamilyMs7}, {kSetVariant, 6}, {kSetGuards, 1}, {kSetStyle, 0}, {kSetSize, 0}, {kSetInset, 0}}},
    {24215,
     "MS 8C",
     {{kSetFamily, kFamilyMs7}, {kSetVariant, 7}, {kSetGuards, 1}, {kSetStyle, 0}, {kSetSize, 0}, {kSetInset, 0}}},
    {24301, "Code 11", {{kSetFamily, kFamilyCode11}}},
    {24302, "Plessey No Check", {{kSetFamily, kFamilyPlessey}, {kSetVariant, 0}, {kSetCheck, 1}}},
    {24303, "Plessey 8 Bit CRC", {{kSetFamily, kFamilyPlessey}, {kSetVariant, 0}, {kSetCheck, 0}}},
    {24304, "MSI No Check", {{kSetFamily, kFamilyMsi}, {kSetVariant, 0}, {kSetCheck, 1}}},
    {24305, "MSI Mod 10 Check", {{kSetFamily, kFamilyMsi}, {kSetVariant, 0}, {kSetCheck, 0}}},
    {24306, "Codabar CLSI Dynix", {{kSetFamily, kFamilyCodabar}, {kSetVariant, 0}, {kSetCheck, 0}}},
    {24307, "Code 39 CLSI Dynix", {{kSetFamily, kFamilyCode39}, {kSetVariant, 2}, {kSetCheck, 1}}},
    {24308, "Telepen", {{kSetFamily, kFamilyTelepen}, {kSetVariant, 0}, {kSetCheck, 0}}},
    {24309, "Telepen CLSI Dynix", {{kSetFamily, kFamilyTelepen}, {kSetVariant, 2}, {kSetCheck, 0}}},
    {24310, "Telepen Limerick Check", {{kSetFamily, kFamilyTelepen}, {kSetVariant, 3}, {kSetCheck, 0}}},
    {24311, "Plessey 8 Bit CRC 333 spacing", {{kSetFamily, kFamilyPlessey}, {kSetVariant, 1}, {kSetCheck, 0}}},
    {24312, "ALICE Code", {{kSetFamily, kFamilyCode39}, {kSetVariant, 9}, {kSetCheck, 1}}},
    {24313, "CARL RSA Code 39 Mod 10", {{kSetFamily, kFamilyCode39}, {kSetVariant, 11}, {kSetCheck, 1}}},
    {24314, "Ameritech Code 39 Mod 10", {{kSetFamily, kFamilyCode39}, {kSetVariant, 12}, {kSetCheck, 1}}},
    {24315, "Ameritech Codabar Mod 10", {{kSetFamily, kFamilyCodabar}, {kSetVariant, 2}, {kSetCheck, 0}}},
    {24316, "Code 39 MSI Mod 10", {{kSetFamily, kFamilyCode39}, {kSetVariant, 13}, {kSetCheck, 1}}},
    {24317, "Codabar MSI Mod 10", {{kSetFamily, kFamilyCodabar}, {kSetVariant, 3}, {kSetCheck, 0}}},
    {24318, "Telepen Numeric Mod 11", {{kSetFamily, kFamilyMsi}, {kSetVariant, 2}, {kSetCheck, 0}}},
    {24319,
     "Telepen Numeric Limerick",
     {{kSetFamily, kFamilyTelepen}, {kSetVariant, 16}, {kSetCheck, 0}, {kSetMarks, 0}, {kSetSize, 12}, {kSetAbove, 1}}},
    {24320,
     "Telepen Numeric",
     {{kSetFamily, kFamilyTelepen}, {kSetVariant, 14}, {kSetCheck, 0}, {kSetMarks, 0}, {kSetSize, 12}, {kSetAbove, 1}}},
    {24321,
     "Telepen Ascii Numeric",
     {{kSetFamily, kFamilyTelepen}, {kSetVariant, 12}, {kSetCheck, 0}, {kSetMarks, 0}, {kSetSize, 12}, {kSetAbove, 1}}},
    {24322,
     "Telepen Numeric Mod 11 Image Data Sys",
     {{kSetFamily, kFamilyTelepen}, {kSetVariant, 15}, {kSetCheck, 0}, {kSetMarks, 0}, {kSetSize, 12}, {kSetAbove, 1}}},
    {24401, "LOGMARS", {{kSetFamily, kFamilyCode39}}},
    {24501, "Mothercare 13", {{kSetFamily, kFamilyMothercare}}},
    {24502,
     "Plus Code",
     {{kSetFamily, kFamilyPlusCode}, {kSetMarks, 0}, {kSetGuards, 1}, {kSetStyle, 0}, {kSetSize, 0}}},
    {24503,
     "EAN 13 No Light Indicators",
     {{kSetFamily, kFamilyEan13}, {kSetVariant, 0}, {kSetMarks, 0}, {kSetGuards, 1}, {kSetStyle, 0}, {kSetSize, 0}}},
    {24504,
     "EAN 8 No Light Indicators",
     {{kSetFamily, kFamilyEan8}, {kSetVariant, 0}, {kSetMarks, 0}, {kSetGuards, 1}, {kSetStyle, 0}, {kSetSize, 0}}},
    {24505, "IKEA", {{kSetFamily, kFamilyIkea}}},
    {24506,
     "Littlewoods",
     {{kSetFamily, kFamilyEan13}, {kSetVariant, 1}, {kSetGuards, 1}, {kSetStyle, 0}, {kSetSize, 0}}},
    {24507,
     "Wickes 8",
     {{kSetFamily, kFamilyEan8}, {kSetVariant, 2}, {kSetMarks, 0}, {kSetGuards, 1}, {kSetStyle, 0}, {kSetSize, 0}}},
    {24508,
     "Quarry 13",
     {{kSetFamily, kFamilyEan13}, {kSetVariant, 2}, {kSetMarks, 0}, {kSetGuards, 0}, {kSetStyle, 1}, {kSetSize, 15}}},
    {24509,
     "Next",
     {{kSetFamily, kFamilyItf},
      {kSetVariant, 2},
      {kSetRatio, 5},
      {kSetCheck, 1},
      {kSetGroup, 0},
      {kSetMarks, 0},
      {kSetSize, 10}}},
    {24510,
     "Woolworth 8",
     {{kSetFamily, kFamilyEan8}, {kSetVariant, 3}, {kSetMarks, 1}, {kSetGuards, 1}, {kSetStyle, 0}, {kSetSize, 0}}},
    {24511,
     "Asda 8",
     {{kSetFamily, kFamilyEan8}, {kSetVariant, 4}, {kSetMarks, 1}, {kSetGuards, 1}, {kSetStyle, 0}, {kSetSize, 0}}},
    {24512,
     "Debenhams 9 Kimball",
     {{kSetFamily, kFamilyEan13}, {kSetVariant, 3}, {kSetMarks, 0}, {kSetGuards, 0}, {kSetStyle, 1}, {kSetSize, 0}}},
    {24513,
     "GAP UPC 12",
     {{kSetFamily, kFamilyUpcA}, {kSetVariant, 2}, {kSetMarks, 0}, {kSetGuards, 1}, {kSetStyle, 0}, {kSetSize, 0}}},
    {24514,
     "Halfords 13",
     {{kSetFamily, kFamilyEan13}, {kSetVariant, 6}, {kSetMarks, 1}, {kSetGuards, 1}, {kSetStyle, 0}, {kSetSize, 0}}},
    {24515, "Film Labs Codabar", {{kSetFamily, kFamilyCodabar}, {kSetVariant, 1}, {kSetCheck, 1}}},
    {24516,
     "Coty 5",
     {{kSetFamily, kFamilyEan13},
      {kSetVariant, 7},
      {kSetMarks, 1},
      {kSetGuards, 1},
      {kSetStyle, 0},
      {kSetSize, 0},
      {kSetSmallFirst, 0}}},
    {24517,
     "Coty 6",
     {{kSetFamily, kFamilyEan13},
      {kSetVariant, 8},
      {kSetMarks, 1},
      {kSetGuards, 1},
      {kSetStyle, 0},
      {kSetSize, 0},
      {kSetSmallFirst, 0}}},
    {24518,
     "Coty 6-2",
     {{kSetFamily, kFamilyEan13},
      {kSetVariant, 10},
      {kSetMarks, 1},
      {kSetGuards, 1},
      {kSetStyle, 0},
      {kSetSize, 0},
      {kSetSmallFirst, 0}}},
    {24519,
     "CADW",
     {{kSetFamily, kFamilyEan13},
      {kSetVariant, 9},
      {kSetMarks, 0},
      {kSetGuards, 0},
      {kSetStyle, 1},
      {kSetSize, 15},
      {kSetSmallFirst, 0}}},
    {24520,
     "Coty Small First",
     {{kSetFamily, kFamilyEan13},
      {kSetVariant, 10},
      {kSetMarks, 1},
      {kSetGuards, 1},
      {kSetStyle, 0},
      {kSetSize, 0},
      {kSetSmallFirst, 1}}},
    {24521,
     "Coty Small First No Bold",
     {{kSetFamily, kFamilyEan13},
      {kSetVariant, 0},
      {kSetMarks, 1},
      {kSetGuards, 1},
      {kSetStyle, 0},
      {kSetSize, 0},
      {kSetSmallFirst, 1}}},
    {24522,
     "EAN 13 Text Above",
     {{kSetFamily, kFamilyEan13},
      {kSetVariant, 11},
      {kSetMarks, 1},
      {kSetGuards, 1},
      {kSetStyle, 0},
      {kSetSize, 0},
      {kSetEan13Above, 1}}},
    {24523, "JCPenney 128C", {{kSetFamily, kFamilyCode128}, {kSetVariant, 7}, {kSetMarks, 0}}},
    {24524, "EAN128 (Special)", {{kSetFamily, kFamilyGs1128}, {kSetVariant, 1}}},
    {24525,
     "Accessorize (10 Digit)",
     {{kSetFamily, kFamilyItf}, {kSetVariant, 7}, {kSetRatio, 5}, {kSetCheck, 0}, {kSetGroup, 0}}},
    {24526,
     "Accessorize (12 Digit)",
     {{kSetFamily, kFamilyItf}, {kSetVariant, 8}, {kSetRatio, 5}, {kSetCheck, 0}, {kSetGroup, 0}}},
    {24527,
     "Primark 7",
     {{kSetFamily, kFamilyEan8}, {kSetVariant, 8}, {kSetMarks, 0}, {kSetGuards, 0}, {kSetStyle, 0}, {kSetSize, 0}}},
    {24528, "Comet EAN 128", {{kSetFamily, kFamilyGs1128}, {kSetVariant, 15}}},
    {24601, "Royal Mail Postcode", {{kSetFamily, kFamilyRoyalMail}, {kSetVariant, 0}, {kSetMarks, 0}}},
    {24602, "Postnet ZIP 4+", {{kSetFamily, kFamilyPostnet}, {kSetMarks, 0}}},
    {24603, "FIM", {{kSetFamily, kFamilyFim}, {kSetMarks, 0}}},
    {24604, "KIX Netherlands", {{kSetFamily, kFamilyRoyalMail}, {kSetVariant, 1}, {kSetMarks, 0}}},
    {24801,
     "Peacocks EAN 8",
     {{kSetFamily, kFamilyEan8}, {kSetVariant, 7}, {kSetMarks, 0}, {kSetGuards, 1}, {kSetStyle, 0}, {kSetSize, 0}}},
    {24802,
     "Peacocks ITF",
     {{kSetFamily, kFamilyItfHallmark},
      {kSetVariant, 6},
      {kSetRatio, 5},
      {kSetGroup, 0},
      {kSetCheck, 1},
      {kDefaults, 0},
      {kSetFamily, kFamilyItf}}},
    {24803,
     "Peacocks EAN 13",
     {{kSetFamily, kFamilyEan13}, {kSetVariant, 12}, {kSetMarks, 0}, {kSetGuards, 1}, {kSetStyle, 0}, {kSetSize, 0}}},
    {24804,
     "Peacocks New ITF",
     {{kSetFamily, kFamilyItfHallmark},
      {kSetVariant, 9},
      {kSetRatio, 5},
      {kSetGroup, 0},
      {kSetCheck, 1},
      {kDefaults, 0},
      {kSetFamily, kFamilyItf}}},
    {24901,
     "Databar RSS 14",
     {{kSetMarks, 0},
      {kSetGuards, 1},
      {kSetStyle, 0},
      {kSetSize, 0},
      {kSetSize, 9},
      {kSetFamily, kFamilyDataBar},
      {kSetVariant, 0}}},
    {24902,
     "Databar RSS 14 Truncated",
     {{kSetMarks, 0},
      {kSetGuards, 1},
      {kSetStyle, 0},
      {kSetSize, 0},
      {kSetSize, 9},
      {kSetFamily, kFamilyDataBar},
      {kSetVariant, 1}}},
    {24903,
     "Databar RSS Limited",
     {{kSetMarks, 0},
      {kSetGuards, 1},
      {kSetStyle, 0},
      {kSetSize, 0},
      {kSetSize, 9},
      {kSetFamily, kFamilyDataBar},
      {kSetVariant, 4}}},
    {24904,
     "Databar RSS Expanded",
     {{kSetMarks, 0},
      {kSetGuards, 1},
      {kSetStyle, 0},
      {kSetSize, 0},
      {kSetSize, 9},
      {kSetFamily, kFamilyDataBar},
      {kSetVariant, 5}}},
    {24905,
     "Databar RSS Stacked",
     {{kSetMarks, 0},
      {kSetGuards, 1},
      {kSetStyle, 0},
      {kSetSize, 0},
      {kSetSize, 9},
      {kSetFamily, kFamilyDataBar},
      {kSetVariant, 2},
      {kSetHuman, 0}}},
    {24906,
     "Databar RSS Stacked Omnidirectional",
     {{kSetMarks, 0},
      {kSetGuards, 1},
      {kSetStyle, 0},
      {kSetSize, 0},
      {kSetSize, 9},
      {kSetFamily, kFamilyDataBar},
      {kSetVariant, 3},
      {kSetHuman, 0}}},
    {24907,
     "Databar RSS Expanded Stacked",
     {{kSetMarks, 0},
      {kSetGuards, 1},
      {kSetStyle, 0},
      {kSetSize, 0},
      {kSetSize, 9},
      {kSetFamily, kFamilyDataBar},
      {kSetVariant, 6},
      {kSetHuman, 0}}},
    {24908,
     "DataBar (RSS) Coupon Code",
     {{kSetMarks, 0},
      {kSetGuards, 1},
      {kSetStyle, 0},
      {kSetSize, 0},
      {kSetSize, 9},
      {kSetFamily, kFamilyDataBar},
      {kSetVariant, 7},
      {kCoupon, 0}}},
    {25001,
     "Datamatrix",
     {{kSetFamily, kFamilyDataMatrix},
      {kSetVariant, 0},
      {kSetMarks, 0},
      {kSetGuards, 1},
      {kSetStyle, 0},
      {kSetSize, 0},
      {kSetHuman, 0}}},
    {25002, "CodaBlock F", {}},
    {25003,
     "QRCode",
     {{kSetFamily, kFamilyQrCode}, {kSetVariant, 0}, {kSetMarks, 0}, {kSetGuards, 1}, {kSetStyle, 0}, {kSetSize, 0}}},
    {25301,
     "GTIN as EAN 13",
     {{kSetFamily, kFamilyEan13}, {kSetVariant, 0}, {kSetMarks, 1}, {kSetGuards, 1}, {kSetStyle, 0}, {kSetSize, 0}}},
    {25302,
     "GTIN as UCC 13",
     {{kSetFamily, kFamilyEan13}, {kSetVariant, 0}, {kSetMarks, 1}, {kSetGuards, 1}, {kSetStyle, 0}, {kSetSize, 0}}},
    {25303,
     "GTIN as EAN 8",
     {{kSetFamily, kFamilyEan8}, {kSetVariant, 0}, {kSetMarks, 1}, {kSetGuards, 1}, {kSetStyle, 0}, {kSetSize, 0}}},
    {25304,
     "GTIN as UCC 8",
     {{kSetFamily, kFamilyEan8}, {kSetVariant, 0}, {kSetMarks, 1}, {kSetGuards, 1}, {kSetStyle, 0}, {kSetSize, 0}}},
    {25305,
     "GTIN as EAN 12",
     {{kSetFamily, kFamilyUpcA}, {kSetVariant, 0}, {kSetMarks, 0}, {kSetGuards, 1}, {kSetStyle, 0}, {kSetSize, 0}}},
    {25306,
     "GTIN as UCC 12",
     {{kSetFamily, kFamilyUpcA}, {kSetVariant, 0}, {kSetMarks, 0}, {kSetGuards, 1}, {kSetStyle, 0}, {kSetSize, 0}}},
    {25307,
     "GTIN as EAN 14 as ITF",
     {{kSetFamily, kFamilyItf}, {kSetVariant, 10}, {kSetRatio, 5}, {kSetCheck, 0}, {kSetGroup, 1}}},
    {25308,
     "GTIN as UCC 14 as ITF",
     {{kSetFamily, kFamilyItf}, {kSetVariant, 10}, {kSetRatio, 5}, {kSetCheck, 0}, {kSetGroup, 1}}},
    {25309, "GTIN as EAN 14 as EAN128", {{kSetFamily, kFamilyGs1128}, {kSetVariant, 10}}},
    {25310, "GTIN as UCC 14 as EAN128", {{kSetFamily, kFamilyGs1128}, {kSetVariant, 10}}},
    {25311,
     "EAN Datamatrix",
     {{kSetFamily, kFamilyDataMatrix},
      {kSetVariant, 2},
      {kSetMarks, 0},
      {kSetGuards, 1},
      {kSetStyle, 0},
      {kSetSize, 0},
      {kSetSize, 7},
      {kSetHuman, 0}}},
    {25401,
     "GS1 EAN 13",
     {{kSetFamily, kFamilyEan13}, {kSetVariant, 0}, {kSetMarks, 1}, {kSetGuards, 1}, {kSetStyle, 0}, {kSetSize, 0}}},
    {25402,
     "GS1 UCC 13",
     {{kSetFamily, kFamilyEan13}, {kSetVariant, 0}, {kSetMarks, 1}, {kSetGuards, 1}, {kSetStyle, 0}, {kSetSize, 0}}},
    {25403,
     "GS1 EAN 8",
     {{kSetFamily, kFamilyEan8}, {kSetVariant, 0}, {kSetMarks, 1}, {kSetGuards, 1}, {kSetStyle, 0}, {kSetSize, 0}}},
    {25404,
     "GS1 UCC 8",
     {{kSetFamily, kFamilyEan8}, {kSetVariant, 0}, {kSetMarks, 1}, {kSetGuards, 1}, {kSetStyle, 0}, {kSetSize, 0}}},
    {25405,
     "GS1 EAN 12",
     {{kSetFamily, kFamilyUpcA}, {kSetVariant, 0}, {kSetMarks, 0}, {kSetGuards, 1}, {kSetStyle, 0}, {kSetSize, 0}}},
    {25406,
     "GS1 UCC 12",
     {{kSetFamily, kFamilyUpcA}, {kSetVariant, 0}, {kSetMarks, 0}, {kSetGuards, 1}, {kSetStyle, 0}, {kSetSize, 0}}},
    {25407,
     "GS1 EAN 14 as ITF",
     {{kSetFamily, kFamilyItf}, {kSetVariant, 10}, {kSetRatio, 5}, {kSetCheck, 0}, {kSetGroup, 1}}},
    {25408,
     "GS1 UCC 14 as ITF",
     {{kSetFamily, kFamilyItf}, {kSetVariant, 10}, {kSetRatio, 5}, {kSetCheck, 0}, {kSetGroup, 1}}},
    {25409, "GS1 EAN 14 as GS1 128", {{kSetFamily, kFamilyGs1128}, {kSetVariant, 10}}},
    {25410, "GS1 UCC 14 as GS1 128", {{kSetFamily, kFamilyGs1128}, {kSetVariant, 10}}},
    {25411, "GS1 128", {{kSetFamily, kFamilyGs1128}, {kSetVariant, 0}}},
    {25412,
     "GS1 Datamatrix",
     {{kSetFamily, kFamilyDataMatrix},
      {kSetVariant, 2},
      {kSetMarks, 0},
      {kSetGuards, 1},
      {kSetStyle, 0},
      {kSetSize, 0},
      {kSetHuman, 0}}},
    {25414,
     "GS1 Databar 14",
     {{kSetFamily, kFamilyDataBar},
      {kSetVariant, 0},
      {kSetMarks, 0},
      {kSetGuards, 1},
      {kSetStyle, 0},
      {kSetSize, 0},
      {kSetSize, 9}}},
    {25415,
     "GS1 Databar Truncated",
     {{kSetFamily, kFamilyDataBar},
      {kSetVariant, 1},
      {kSetMarks, 0},
      {kSetGuards, 1},
      {kSetStyle, 0},
      {kSetSize, 0},
      {kSetSize, 9}}},
    {25416,
     "GS1 Databar Limited",
     {{kSetFamily, kFamilyDataBar},
      {kSetVariant, 4},
      {kSetMarks, 0},
      {kSetGuards, 1},
      {kSetStyle, 0},
      {kSetSize, 0},
      {kSetSize, 9}}},
    {25417,
     "GS1 Databar Expanded",
     {{kSetFamily, kFamilyDataBar},
      {kSetVariant, 5},
      {kSetMarks, 0},
      {kSetGuards, 1},
      {kSetStyle, 0},
      {kSetSize, 0},
      {kSetSize, 9}}},
    {25418,
     "GS1 Databar Stacked",
     {{kSetFamily, kFamilyDataBar},
      {kSetVariant, 2},
      {kSetMarks, 0},
      {kSetGuards, 1},
      {kSetStyle, 0},
      {kSetSize, 0},
      {kSetSize, 9},
      {kSetHuman, 0}}},
    {25419,
     "GS1 Databar Stacked Omnidirectional",
     {{kSetFamily, kFamilyDataBar},
      {kSetVariant, 3},
      {kSetMarks, 0},
      {kSetGuards, 1},
      {kSetStyle, 0},
      {kSetSize, 0},
      {kSetSize, 9},
      {kSetHuman, 0}}},
    {25420,
     "GS1 Databar Expanded Stacked",
     {{kSetFamily, kFamilyDataBar},
      {kSetVariant, 6},
      {kSetMarks, 0},
      {kSetGuards, 1},
      {kSetStyle, 0},
      {kSetSize, 0},
      {kSetSize, 9},
      {kSetHuman, 0}}},
    {25421,
     "GS1 Databar Coupon Code",
     {{kSetFamily, kFamilyDataBar},
      {kSetVariant, 7},
      {kSetMarks, 0},
      {kSetGuards, 1},
      {kSetStyle, 0},
      {kSetSize, 0},
      {kSetSize, 9},
      {kCoupon, 0}}},
    {25422,
     "GS1 Datamatrix With Text",
     {{kSetFamily, kFamilyDataMatrix},
      {kSetVariant, 2},
      {kSetMarks, 0},
      {kSetGuards, 1},
      {kSetStyle, 0},
      {kSetSize, 0},
      {kSetHuman, 1}}},
    {25423,
     "GS1 Aztec",
     {{kSetFamily, kFamilyAztec},
      {kSetVariant, 1},
      {kSetMarks, 0},
      {kSetGuards, 1},
      {kSetStyle, 0},
      {kSetSize, 0},
      {kSetHuman, 0}}},
    {25424,
     "GS1 QRCode",
     {{kSetFamily, kFamilyQrCode},
      {kSetVariant, 1},
      {kSetMarks, 0},
      {kSetGuards, 1},
      {kSetStyle, 0},
      {kSetSize, 0},
      {kSetHuman, 0}}},
    {25425,
     "GS1 13 With Text Above",
     {{kSetFamily, kFamilyEan13},
      {kSetVariant, 0},
      {kSetMarks, 1},
      {kSetGuards, 1},
      {kSetStyle, 0},
      {kSetSize, 0},
      {kSetTextAboveMode, 2}}},
};
// Bytes of the table divided by bytes of one row, so a row added above is found without any other
// change here. The division has to stay where the full array is visible, because a pointer to the
// table would give the wrong size.
const size_t kCodeTypeCommandCount = sizeof kCodeTypeCommands / sizeof kCodeTypeCommands[0];

// Zero-terminated like the next two texts. SetCounted turns it into the length-prefixed form, a
// length byte of 9 and the nine letters, when CodeTypeCommandRun fills gSymbolFontName.
static const char kSymbolFontName[] = "VintrelAB";
// Used by the kCaptionOcrA step, which puts it into gCaptionFont with a length byte of 11.
static const char kOcrAFontName[] = "OCR-ANormal";
// Five characters placed in code field 16 by the one row that carries kCupData, command 24006.
static const char kCupPrefix[] = "0-521";

// Writes a zero-terminated text as a length byte followed by its characters, with no zero at the
// end; bytes beyond the new text keep their old content. The text must not exceed 255 characters,
// since the length has one byte while the copy uses the full count. The callers here pass
// constants of 9 and 11 characters.
static void SetCounted(Str255 target, const char *text) {
    size_t n = strlen(text);
    target[0] = uint8_t(n);
    memcpy(target + 1, text, n);
}

// Searches the table from the top and returns a pointer to the first row with this number, so a
// duplicate further down would have no effect. The rows stand in ascending order, but the search
// does not depend on it. The pointer refers to the static table: it stays valid while the program
// runs and must not be freed.
const CodeTypeCommand *FindCodeTypeCommand(int32_t command) {
    for (size_t i = 0; i < kCodeTypeCommandCount; i++)
        if (kCodeTypeCommands[i].command == command) return &kCodeTypeCommands[i];
    // Reached for a number with no row, such as 25413, which the table skips between 25412 and
    // 25414. CodeTypeCommandRun then runs no steps and goes on with a ratio of -1.
    return nullptr;
}

// Accepts the fourteen menus whose numbers lead the table's commands: 23801 belongs to menu 238,
// 25425 to menu 254. Menus 247, 251 and 252 fall in the gaps and are refused. Rows for a further
// menu stay out of reach of DoPopupMenuCommand until its number is added here.
bool IsCodeTypeMenu(int32_t menu) {
    return (menu >= 238 && menu <= 246) || menu == 248 || menu == 249 || menu == 250 || menu == 253 || menu == 254;
}

// Puts gInset back to its starting value for a new code type, whatever it held before: 10 when
// gCutMarks is exactly 1, and 0 for any other value. The result is always 0 and carries no
// information. CodeTypeCommandRun calls it before the row's steps, so that a row can still choose
// its own inset.
int ResetInsetForCutMarks() {
    gInset = gCutMarks == 1 ? 10 : 0;
    return 0;
}

// Runs the row's settings in order; returns the ratio the row set last (-1 when none).
static int ApplySettings(const CodeTypeCommand &row, bool *coupon, bool *cupData) {
    // Minus one marks "no ratio step seen". Zero could not serve, because it is a real setting:
    // row 23907, "ITF No Check Ratio 2.0", sets the ratio to 0.
    int ratio = -1;
    // Steps run strictly in table order and the last one for a setting wins. Row 24901 lists
    // kSetSize with 0 and then with 9, so gHumanFontSize ends at 9.
    for (const CodeTypeSetting &s : row.settings) {
        switch (s.step) {
        // No row lists this step itself, so it is met only in the unused entries after a row's
        // last setting. It leaves the whole function, not just the switch, and hands back the
        // ratio gathered so far. Row 25002 has no settings and ends with -1.
        case kEndOfSteps:
            return ratio;
        // A row may set the family twice when a step in between needs the first one. Row 24802
        // runs kDefaults under kFamilyItfHallmark and then changes to kFamilyItf, which is the
        // family ApplyCodeType finds.
        case kSetFamily:
            gCodeFamily = s.value;
            break;
        // The number has meaning only together with the family: variant 3 gives the "ITF space
        // before check" rows under kFamilyItf, but "ISBN - 13" under kFamilyBookland. Values run
        // up to 257 in row 24014, so the global has to hold more than a byte.
        case kSetVariant:
            gCodeVariant = s.value;
            break;
        // CodeTypeCommandRun does not reset this setting beforehand. A row without the step, such
        // as 24005, therefore enters ApplyCodeType with the value of the earlier command, whereas
        // 23805 sets it to 0 explicitly.
        case kSetMarks:
            gLightMarginMarks = s.value;
            break;
        // Like the marks, the text style and the font size, this is not part of the reset in
        // CodeTypeCommandRun. That is why so many rows spell out guards 1, style 0 and size 0
        // although the values look like defaults.
        case kSetGuards:
            gGuardBarsExtended = s.value;
            break;
        case kSetStyle:
            gHumanTextStyle = s.value;
            break;
        // Several rows set 0 and then a size of their own, so the two steps must not change
        // places: row 24010 ends at 10 and row 25311 at 7.
        case kSetSize:
            gHumanFontSize = s.value;
            break;
        // The sense is inverted: 1 leaves the check digit out and 0 keeps it. Compare row 23901,
        // "Code 39", which has 1, with row 23912, "Code 39 Check Digit", which has 0.
        case kSetCheck:
            gNoCheckDigit = s.value;
            break;
        // The value is a code, not the ratio itself. By the row titles 0 stands for 2.0, 2 for
        // 2.2, 3 for 3.0 and 5 for 2.5. It goes into the global for ApplyCodeType and into the
        // local, because CodeTypeCommandRun needs it again after ApplyCodeType has replaced the
        // global for ITF.
        case kSetRatio:
            gWideRatio = ratio = s.value;
            break;
        // Set to 1 by the rows titled "3-5-5-1", among others, and to 0 by the plain ITF rows. The
        // reset does not cover it, so ITF rows state it either way.
        case kSetGroup:
            gGroupItfDigits = s.value;
            break;
        // Overrides the value CodeTypeCommandRun chose before the row. Rows 25412 and 25422 differ
        // only here: the plain GS1 Datamatrix sets 0, the one "With Text" sets 1.
        case kSetHuman:
            gHumanReadable = s.value;
            break;
        // The values are 6, 13, 14 and 15, as in "ITF 6 NC" with 6 and "DUN 16" with 15. Rows
        // without the step keep the 0 from the reset.
        case kSetDigits:
            gExpectedDigits = s.value;
            break;
        case kSetAbove:
            gHumanTextAbove = s.value;
            break;
        // Every row that uses this step sets 0. It thereby cancels the 10 that
        // ResetInsetForCutMarks has just stored when cut marks are on, which works only because
        // the reset comes first.
        case kSetInset:
            gInset = s.value;
            break;
        // Only row 23828 sets a width, 14. The 0 assigned in CodeTypeCommandRun keeps that width
        // from carrying over to the next code type.
        case kSetBearerWidth:
            gBearerLineWidth = s.value;
            break;
        case kSetBearerOffset:
            gBearerOffset = s.value;
            break;
        case kSetLineAbove:
            gLineAboveHumanText = s.value;
            break;
        // Rows 24520 and 24521 set 1. Rows 24516 to 24519 set 0, the value the reset has already
        // given.
        case kSetSmallFirst:
            gSmallFirstDigit = s.value;
            break;
        // Only row 24522 sets this, to 1; the reset returns it to 0 for the following command.
        case kSetEan13Above:
            gEan13TextAbove = s.value;
            break;
        // Only row 25425 sets a mode, 2. Apart from this step its settings equal those of row
        // 25401, so the mode alone makes the difference between the two commands.
        case kSetTextAboveMode:
            gTextAboveCodeMode = s.value;
            break;
        // The four shoe rows use 0 to 3. The "inside" rows have the odd values 1 and 3, the
        // "outside" rows the even values 0 and 2, and the "TopBot" rows lie 2 above the "foot"
        // rows.
        case kSetShoeStyle:
            gMsShoeStyle = s.value;
            break;
        // Copies the whole buffer, with the length byte and the unused tail, so gSymbolFontName
        // must be at least as large as gCaptionFont. Both are length-prefixed, which is why no
        // conversion is needed here.
        case kCaptionSymbol:
            memcpy(gCaptionFont, gSymbolFontName, sizeof gCaptionFont);
            break;
        // The constant is zero-terminated and the global length-prefixed, so this goes through
        // SetCounted instead of a plain copy. Rows 24002 and 24004 use it; otherwise they match
        // their OCR B neighbours 24001 and 24003.
        case kCaptionOcrA:
            SetCounted(gCaptionFont, kOcrAFontName);
            break;
        // The place of this step in the row matters. Whatever ApplyCodeTypeDefaults changes
        // overrides the steps before it, and the steps after it override the defaults. In row
        // 23905 the group setting follows and so has the last word; in row 23809 the family, the
        // digits and the marks follow.
        case kDefaults:
            ApplyCodeTypeDefaults();
            break;
        // Only a note for the caller. The dialog has to wait until the remaining steps have run
        // and ApplyCodeType has taken them over.
        case kCoupon:
            *coupon = true;
            break;
        // Also just a note: the prefix is put into its field after ApplyCodeType, not in the
        // middle of the row.
        case kCupData:
            *cupData = true;
            break;
        }
    }
    // Reached when a row leaves no entry unused, so that the loop runs out before meeting
    // kEndOfSteps.
    return ratio;
}

// With no label layout set, the layout window only previews the current code: a new code type
// closes it.
static void ClosePreviewWindow() {
    // Both measures must be 0: a layout with just a width or just a height counts as set and keeps
    // its window. The pointer is tested last, so CloseLayoutWindow is called only when there is a
    // window.
    if (gSheet.labelWidth == 0 && gSheet.labelHeight == 0 && gLayoutWindow) CloseLayoutWindow();
}

// Carries out one code-type command in a fixed order: reset, row, ApplyCodeType, then the
// follow-up. The reset must come before the row, which overrides parts of it, and the row before
// ApplyCodeType, which reads the finished settings. Coupon rows take a shorter way out in the
// middle.
static void CodeTypeCommandRun(int32_t item, int32_t menu) {
    ClosePreviewWindow();
    // From here to the menu tests, the settings that only some rows name are put back, so that
    // nothing is left over from the previous command. Minus one means no ratio chosen, since 0 is
    // a valid ratio code. A new setting used by a few rows needs its reset here as well.
    gWideRatio = -1;
    gBearerLineWidth = 0;
    ResetInsetForCutMarks();
    gSmallFirstDigit = 0;
    gEan13TextAbove = 0;
    // Text is shown unless the menu or the row says otherwise. Row 24105, for example, turns it
    // off with kSetHuman, while row 23801 says nothing and keeps the 1.
    gHumanReadable = 1;
    gTextAboveCodeMode = 0;
    gExpectedDigits = 0;
    if (menu == 249) gHumanReadable = 1;
    // For menu 250 the text starts switched off. Row 25003, "QRCode", relies on this because it
    // has no kSetHuman step. The GS1 matrix codes of menu 254 do not pass this test and set the
    // value in their own rows.
    if (menu == 250) gHumanReadable = 0;

    // Both stay false unless the row holds the matching step, so a command without a row takes the
    // ordinary path below.
    bool coupon = false, cupData = false;
    int ratio = -1;
    // Menu 239 with item 7 gives 23907. The scheme needs item numbers below 100: item 101 of menu
    // 238 would also give 23901 and run the first row of menu 239.
    if (const CodeTypeCommand *row = FindCodeTypeCommand(menu * 100 + item))
        ratio = ApplySettings(*row, &coupon, &cupData);
    // Taken by rows 24908 and 25421. This path returns early, so the symbol font name, the ratio
    // repair and StoreSettingsInSelection below are not run for coupons.
    if (coupon) {
        gHumanReadable = 1;
        // Applied before the dialog opens, so that RunCouponDialog starts with the DataBar
        // settings of the row already in force.
        ApplyCodeType();
        RunCouponDialog();
        return;
    }
    // The global is rewritten for every code type other than the coupons, before ApplyCodeType
    // runs. A different symbol font left there earlier does not survive a new choice.
    SetCounted(gSymbolFontName, kSymbolFontName);
    // Works on the globals as the row left them, and may replace gWideRatio, hence the local copy.
    // With row 23908 the local holds 2 and is put back below. A local 5 needs no repair, as it
    // already means 2.5, and -1 means the row had no ratio to restore.
    ApplyCodeType();
    // ApplyCodeType gives ITF the ratio 2.5; the ratio items keep their own.
    if (gCodeFamily == kFamilyItf && ratio >= 0 && ratio != 5) gWideRatio = ratio;
    // Done after ApplyCodeType, and only if field 16 exists, since the entry can be null. The
    // length, 5, is passed separately because TESetText takes a character count and does not look
    // for a closing zero.
    if (cupData && gCodeFields[16]) TESetText(kCupPrefix, int(strlen(kCupPrefix)), gCodeFields[16]);
    // Comes last so that the selection receives the final state, including the ratio that was put
    // back above.
    StoreSettingsInSelection(4);
}

// Entry point for a choice from a pop-up menu. The code-type test comes first, then the output
// menus, then the custom codes, and the palette handler takes the rest; exactly one handler runs
// per call. The result is 0 in every case, so it does not tell whether the command was known.
int DoPopupMenuCommand(int32_t item, int32_t menu) {
    // Menu items count from 1, and 0 means that nothing was chosen. The return comes before the
    // trace and before HiliteMenu, so such a call leaves no mark.
    if (item == 0) return 0;
    char command[24];
    // The same number that the table uses, so a traced code-type command can be looked up there
    // directly. A 32-bit value takes at most 11 characters and the zero, well within the 24 bytes.
    snprintf(command, sizeof command, "%d", int(menu * 100 + item));
    // Written before the command is carried out, so the trace names it even if the handler does
    // not finish. Commands of every menu are recorded, not just the code types.
    TraceStep("DoPopupMenuCommand", command);
    if (IsCodeTypeMenu(menu)) {
        CodeTypeCommandRun(item, menu);
    } else if (IsOutputMenu(menu)) {
        // Menu and item go on separately; the combined number is built again only where a handler
        // looks it up, as CodeTypeCommandRun does.
        OutputMenuCommand(item, menu);
    } else if (menu == kCustomCodeMenu) {
        // Custom codes do not pass through the table or CodeTypeCommandRun, so the preview window
        // has to be closed here too.
        ClosePreviewWindow();
        // The only setting from the common reset that is repeated for custom codes at this point;
        // the others reach ChooseCustomCodeType as the last command left them.
        gSmallFirstDigit = 0;
        ChooseCustomCodeType(item);
    } else {
        // The catch-all: a menu number that none of the tests above claims ends up here, so a new
        // menu needs its own branch before this one.
        RunPalettePopupCommand(item, menu); // the palette's, layout windows' and Print Setup's pop-ups
    }
    // Takes the highlight off the menu title. It stands after the branches so that each handled
    // command reaches it, including the coupon path, which returns only from CodeTypeCommandRun.
    HiliteMenu(0);
    return 0;
}
