// Code families and code types: the family numbers, the display name of every family and
// variant, the number of data characters each type expects and its serial-number rules.
#pragma once

// The family number held in gCodeFamily; MakeBarcode switches on it.
enum CodeFamily : int {
    kFamilyEan13 = 0,           // EAN-13 and its retailer and press variants
    kFamilyBookland = 1,        // ISBN and ISMN
    kFamilyIssn = 2,            // ISSN
    kFamilyEan8 = 3,            // EAN-8 and 8-digit retailer variants
    kFamilyItf = 4,             // ITF, ITF-14 and their variants
    kFamilyCode128 = 5,         // Code 128 and Code 128 based variants
    kFamilyCode39 = 6,          // Code 39 and Code 39 based variants
    kFamilyGs1128 = 7,          // GS1-128 and SSCC
    kFamilyCodabar = 8,         // Codabar
    kFamilySmallEan = 9,        // Small EAN
    kFamilyUpcA = 10,           // UPC-A, NDC, GAP
    kFamilyUpcE = 11,           // UPC-E
    kFamilySick = 12,           // SICK code
    kFamilyMsBel = 13,          // M&S BEL
    kFamilyItf6 = 14,           // ITF-6 without check digit
    kFamilyMsShoe = 15,         // M&S Shoe and T&B (style in gMsShoeStyle)
    kFamilyMs7 = 16,            // M&S 7 and 8
    kFamilyPharmacode = 17,     // Pharmacode (Laetus)
    kFamilyItfHallmark = 18,    // ITF NC Hallmark; ApplyCodeType turns it into family 4
    kFamilyCode11 = 19,         // Code 11
    kFamilyPlessey = 20,        // Plessey
    kFamilyTwoOfFive = 21,      // 2 of 5 A, B and Matrix
    kFamilyItfIceland = 22,     // ITF Iceland; ApplyCodeType turns it into family 4
    kFamilyDun16 = 23,          // DUN 16; ApplyCodeType turns it into family 4
    kFamilyItfEthelAustin = 24, // ITF Ethel Austin
    kFamilyMothercare = 25,     // Mothercare EAN-13
    kFamilyPlusCode = 26,       // Plus Code EAN-13 with a caption
    kFamilyPip = 27,            // PIP EAN-13 with a caption
    kFamilyCode93 = 28,         // Code 93
    kFamilyIkea = 29,           // IKEA; ApplyCodeType turns it into family 4 variant 14
    kFamilyRoyalMail = 30,      // RM4SCC (variant 0) and KIX (variant 1)
    kFamilyPostnet = 31,        // POSTNET
    kFamilyFim = 32,            // FIM
    kFamilyReserved33 = 33,     // no name, no encoder, no menu entry
    kFamilyMsTopBottom = 34,    // M&S Top Bottom
    kFamilyMsi = 35,            // MSI, Belgian MSI, MSI 10-10
    kFamilyTelepen = 36,        // Telepen and its numeric variants
    kFamilyDataBar = 37,        // GS1 DataBar (all forms)
    kFamilyDataMatrix = 38,     // Data Matrix ECC200
    kFamilyCodablockF = 39,     // Codablock F
    kFamilyQrCode = 40,         // QR Code
    kFamilyMicroPdf417 = 41,    // MicroPDF417
    kFamilyPdf417 = 42,         // PDF417
    kFamilyAztec = 43,          // Aztec and Aztec Runes
    kFamilyCodeOne = 44,        // Code One
    kFamilyMicroQr = 45,        // Micro QR Code
};

// Sets gCodeTypeName to the display name of gCodeFamily / gCodeVariant (some variants keep
// the previous name; family 4 also sets gWideRatio to 5) and shows it in the palette's
// code-type label. Returns 0.
int UpdateCodeTypeName();

// Number of data characters the type expects (0 = free length), with the variant taken from
// gCodeVariant; also stored in gExpectedDigits. Lowers the serial-number rules of some families.
int GetCodeTypeDigits(int family);

// Sets the serial rules, works out the expected digits of gCodeFamily and shows the count in
// the data-length field of the serial page (pages 1 and 5) or of the import page (page 2).
void ShowCodeTypeDigits();

// Sets gSerialNumericOnly and gSerialTypeLimit for a family without working out its digits.
void SetCodeTypeSerialFlags(int family);
