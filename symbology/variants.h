// Names of the variants (gCodeVariant) that the encoders and the maker treat apart; the
// display names of all variants are in codetypes.cpp.
#pragma once

enum Ean13Variant : int { kEan13Halfords = 6, kEan13Peacocks = 12 };
enum BooklandVariant : int { kBooklandIsbn = 0, kBooklandIsmn = 2, kBooklandIsbn13 = 3 };
enum Ean8Variant : int { kEan8 = 0, kEan8WhSmith = 1 };
enum ItfVariant : int {
    kItfNext = 2,
    kItfPeacocks = 6,
    kItfAccessorize10 = 7,
    kItfAccessorize12 = 8,
    kItfIkea = 14,
    kItfNext9 = 16,
};
enum Code128Variant : int { kCode128JcPenney = 7 };
enum UpcAVariant : int { kUpcANdcFirst = 3, kUpcANdcLast = 6 };
enum UpcEVariant : int { kUpcEEightDigits = 1 };
enum MsiVariant : int { kMsiBelgian = 1 };
enum TelepenVariant : int { kTelepenLimerick = 3 };
enum DataBarVariant : int {
    kDataBarExpandedVariant = 5,
    kDataBarExpandedStackedVariant = 6,
    kDataBarCouponVariant = 7
};
enum DataMatrixVariant : int { kDataMatrixGs1 = 2, kDataMatrixGs1Square = 3 };
enum QrVariant : int { kQrGs1 = 1 };
enum AztecVariant : int { kAztecGs1 = 1, kAztecRune = 2 };
enum CodeOneVariant : int { kCodeOneGs1 = 1 };
enum Pdf417Variant : int { kPdf417Byte = 1, kPdf417Truncated = 2 };

// One more than the highest family number.
constexpr int kFamilyCount = 46;
