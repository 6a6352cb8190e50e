// MakeBarcode: resets the element buffer, sizes the symbol, checks the fixed-length families,
// rewrites the data of the families that need it and calls the family's encoder.
#include "symbology/maker.h"

#include "frame/globals.h"
#include "layout/sheet.h"
#include "symbology/elements.h"
#include "symbology/encoders.h"
#include "symbology/settings.h"
#include "toolbox/strings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Families that keep "-" and " " in the encoded data (their symbologies carry them).
static bool KeepsSeparators(int family) {
    switch (family) {
    case 5: case 6: case 7: case 17: case 19: case 28: case 30:
    case 38: case 40: case 41: case 42: case 43: case 44: case 45:
        return true;
    default:
        return false;
    }
}

int SplitCodeText(const char* text, int textLength, const char* second, int secondLength) {
    bool keep = KeepsSeparators(gCodeFamily);
    // GS1 DataBar: "-" and " " are data in an element string (Expanded, and the 2-D part after
    // "|"); only the GTIN of the linear forms drops them.
    const bool dataBar = gCodeFamily == 37;
    if (dataBar && gCodeVariant >= 5) keep = true;
    int n = 0, h = 0;
    for (int i = 0; text && i < textLength && text[i]; i++) {
        const char c = text[i];
        if (dataBar && c == '|') keep = true;
        const bool keepInHuman = keep || gCodeFamily == 1 || gCodeFamily == 4;
        const bool separator = c == '-' || c == ' ';
        if ((!separator || keep) && n < kCodeDataSize - 1) gCodeData[n++] = c;
        if ((!separator || keepInHuman) && h < kCodeDataSize - 1) gHumanText[h++] = c;
    }
    gCodeData[n] = 0;
    gHumanText[h] = 0;
    gCodeDataLength = int(std::strlen(gCodeData));
    gHumanTextLength = int(std::strlen(gHumanText));

    int s = 0;
    for (int i = 0; second && i < secondLength && second[i]; i++) {
        const char c = second[i];
        if (c == '-' || c == ' ') continue;
        if (s < kCodeDataSize - 1) {
            gSecondField[s] = c;
            gAddOnDigits[s] = c;
            s++;
        }
    }
    gSecondField[s] = 0;
    gAddOnDigits[s] = 0;
    gSecondFieldLength = int(std::strlen(gSecondField));
    gAddOnLength = int(std::strlen(gAddOnDigits));
    return 0;
}

// Shows a message composed in code through the message box.
static void ShowComposedMessage(const char* text) {
    Str255 message;
    const size_t n = std::min<size_t>(std::strlen(text), 255);
    message[0] = uint8_t(n);
    std::memcpy(message + 1, text, n);
    message[n + 1] = 0;
    AlertMessage(message);
}

static void ClearAddOn() {
    gAddOnLength = 0;
    gSecondFieldLength = 0;
    gSecondField[0] = 0;
}

int CheckDataLength(const char* name, int digits, int addOnA, int addOnB) {
    if (gCodeDataLength >= digits && gCodeFamily != 2 && digits >= 0 && digits < kCodeDataSize) {
        gCodeDataLength = digits;
        gHumanTextLength = digits;
        gCodeData[digits] = 0;
        if (gCodeFamily != 1) gHumanText[digits] = 0;
    }
    if (gCodeFamily == 2 && gCodeDataLength == 9) return 0;
    if (gNoLengthCheck != 1 && gCodeDataLength < digits) {
        char text[300];
        std::snprintf(text, sizeof text, "%s needs %d digits.", name && name[0] ? name + 1 : "", digits);
        ShowComposedMessage(text);
        gCodeDataError = 1;
        return 1;
    }
    if (addOnA != 0 && gNoLengthCheck != 1 && gSecondFieldLength > 0 && gSecondFieldLength != addOnA &&
        gSecondFieldLength != addOnB)
        ClearAddOn();
    return 0;
}

// Shifts a text one place right, with its terminator, and puts c in front.
static void PrependChar(char* text, int& length, char c) {
    if (length < 0 || length >= kCodeDataSize - 1) return;
    std::memmove(text + 1, text, size_t(length) + 1);
    text[0] = c;
    length++;
}

void PadToOddLength() {
    if (gCodeDataLength % 2 == 0) PrependChar(gCodeData, gCodeDataLength, '0');
}

void PadToEvenLength() {
    if (gCodeDataLength % 2 != 0) PrependChar(gCodeData, gCodeDataLength, '0');
}

void AppendMod10CheckDigit() {
    const int n = gCodeDataLength;
    if (n < 0 || n >= kCodeDataSize - 1) return;
    int sum = 0;
    for (int i = n - 1, weight = 3; i >= 0; i--, weight = 4 - weight)
        sum += (gCodeData[i] - '0') * weight;
    int digit = (10 - sum % 10) % 10;
    if (digit < 0) digit += 10;
    gCodeData[n] = char('0' + digit);
    gCodeData[n + 1] = 0;
    gCodeDataLength = n + 1;
}

void CopyPString(unsigned char* destination, const unsigned char* source) {
    std::memmove(destination, source, size_t(source[0]) + 1);
}

void RemoveDataSeparators() {
    int out = 0;
    for (int i = 0; i < gCodeDataLength && gCodeData[i]; i++)
        if (gCodeData[i] != '-' && gCodeData[i] != ' ') gCodeData[out++] = gCodeData[i];
    gCodeData[out] = 0;
    gCodeDataLength = out;
}

// Puts "\1" (the two characters) in front of the data and marks the ends of its variable
// fields, the form in which the two-dimensional GS1 symbols receive an element string.
static void ApplyGs1Prefix() {
    if (gCodeDataLength > kCodeDataSize - 3) return;
    std::memmove(gCodeData + 2, gCodeData, size_t(gCodeDataLength) + 1);
    gCodeData[0] = '\\';
    gCodeData[1] = '1';
    gCodeDataLength += 2;
    std::memcpy(gHumanText, gCodeData, size_t(gCodeDataLength) + 1);
    gHumanTextLength = gCodeDataLength;
    InsertGs1Separators(1, "\\1");
}

// Replaces the data by prefix + data (and the human text alike when withHuman).
static void PrefixData(const char* prefix, bool withHuman) {
    const int p = int(std::strlen(prefix));
    if (gCodeDataLength + p >= kCodeDataSize) return;
    std::memmove(gCodeData + p, gCodeData, size_t(gCodeDataLength) + 1);
    std::memcpy(gCodeData, prefix, size_t(p));
    gCodeDataLength += p;
    if (withHuman) {
        std::memcpy(gHumanText, gCodeData, size_t(gCodeDataLength) + 1);
        gHumanTextLength = gCodeDataLength;
    }
}

// The ITF length and prefix rules; 0 when the data may be encoded.
static int CheckItfData() {
    const int v = gCodeVariant;
    const int n = gCodeDataLength;
    int alert = 0;
    if (v != 7 && v != 8) {
        const bool evenFamily = v == 2 || v == 14;
        bool ok;
        if (gNoCheckDigit == 0)
            ok = evenFamily ? n % 2 == 0 : n % 2 == 1;
        else
            ok = evenFamily ? true : n % 2 == 0;
        if (!ok) alert = v == 6 ? 67 : 29;
    }
    if (!alert && (v == 7 || v == 8) && n != 10) alert = 29;
    if (!alert && v == 6 && gCodeData[0] != '0') alert = 67;
    if (!alert) return 0;
    AlertListString(alert);
    gCodeDataError = 1;
    return 1;
}

// Small EAN: eight digits between wide spaces, written directly without rows.
static void EncodeSmallEan() {
    AppendMod10CheckDigit();
    AppendElement(kElemWideSpace);
    for (int i = 0; i < 4; i++)
        AppendElement(gCodeData[i]);
    AppendElement(kElemWideSpace);
    for (int i = 4; i < 8; i++)
        AppendElement(gCodeData[i]);
    AppendElement(kElemWideSpace);
    AppendElement(kRowEnd);
    gElementCount = 12;
}

// The prefix check of ISBN-13 and ISMN; prefix messages only in single-code mode.
static int CheckBooklandPrefix() {
    const bool ismn = gCodeVariant == 2;
    const bool ok = ismn ? std::strncmp(gCodeData, "9790", 4) == 0
                         : std::strncmp(gCodeData, "978", 3) == 0 || std::strncmp(gCodeData, "979", 3) == 0;
    if (ok) return 0;
    if (gSheet.labelWidth == 0) {
        ShowComposedMessage(ismn ? "ISMN's must start with 9790" : "ISBN's must start with 978 or 979");
        gCodeDataError = 1;
    }
    return 1;
}

// The QR Code level and version typed in the second field ("M3", "H12", "Q").
static void ReadQrLevelAndVersion(int& level, int& version) {
    level = 0;
    switch (gSecondFieldLength > 0 ? gSecondField[0] : 0) {
    case 'M': level = 1; break;
    case 'Q': level = 2; break;
    case 'H': level = 3; break;
    default: level = 0; break;
    }
    version = 1;
    if (gSecondFieldLength > 1) {
        const char c = gSecondField[1];
        if (c == '1')
            version = gSecondFieldLength > 2 ? 10 : 1;
        else if (c >= '2' && c <= '9')
            version = c - '0';
    }
}

int MakeBarcode() {
    gElementCount = 0;
    if (gCodeData[0] == 0) return 1;
    gElementCount = 0;
    gEncodingAddOn = 0;
    ApplyRequestedSize(gRequestedWidthMm);

    const int v = gCodeVariant;
    switch (gCodeFamily) {
    case 0:
        if (v == 6) {
            std::snprintf(gCaptionText, sizeof gCaptionText, "         Item Code: %.*s", gCodeDataLength, gCodeData);
            gCaptionLength = int(std::strlen(gCaptionText));
            PrefixData("5015025", false);
        } else if (v == 12) {
            PrefixData("4850", true);
        }
        // The length comes from the text itself, so short data gets the length message.
        if (CheckDataLength("pEAN 13", 12, 2, 5)) return 1;
        gCodeDataError = 0;
        EncodeEan13();
        break;
    case 1:
        if (v == 3) {
            if (CheckDataLength("pISBN", 12, 2, 5) || CheckBooklandPrefix()) return 1;
        } else if (v == 2) {
            if (CheckDataLength("pISMN", 12, 2, 5) || CheckBooklandPrefix()) return 1;
        } else if (CheckDataLength("pISBN", 9, 2, 5)) {
            return 1;
        }
        gCodeDataError = 0;
        EncodeBookland();
        break;
    case 2:
        if (CheckDataLength("pISSN", 7, 2, 5)) return 1;
        gCodeDataError = 0;
        EncodeIssn();
        break;
    case 3:
        if (v == 0 && CheckDataLength("pEAN 8", 7, 0, 0)) return 1;
        if (v == 1 && CheckDataLength("pWH Smith 8", 5, 0, 0)) return 1;
        gCodeDataError = 0;
        EncodeEan8();
        break;
    case 4:
        if (CheckItfData()) return 1;
        gCodeDataError = 0;
        EncodeItf();
        break;
    case 5:
        gCodeDataError = 0;
        if (v == 7)
            EncodeCode128C();
        else
            EncodeCode128();
        break;
    case 6: gCodeDataError = 0; EncodeCode39(); break;
    case 7: gCodeDataError = 0; EncodeCode128(); break;
    case 8: gCodeDataError = 0; EncodeCodabar(); break;
    case 9:
        if (CheckDataLength("pSmall Item EAN", 7, 0, 0)) return 1;
        gCodeDataError = 0;
        EncodeSmallEan();
        break;
    case 10:
        if (v >= 3 && v <= 6) {
            if (CheckDataLength("pNDC UPC", 10, 2, 5)) return 1;
        } else if (CheckDataLength("pUPC-a", 11, 2, 5)) {
            return 1;
        }
        gCodeDataError = 0;
        EncodeUpcA();
        break;
    case 11:
        std::memcpy(gDataForFileName, gCodeData, sizeof gDataForFileName);
        if (v == 1) ExpandUpcE();
        if (CheckDataLength("pUPC-e", 11, 2, 5)) return 1;
        gCodeDataError = 0;
        return EncodeUpcE();
    case 12: gCodeDataError = 0; EncodeSick(); break;
    case 13:
        if (CheckDataLength("pM&S BEL", 19, 0, 0)) return 1;
        gCodeDataError = 0;
        EncodeMsBel();
        break;
    case 14: gCodeDataError = 0; EncodeItf6(); break;
    case 15:
        if (CheckDataLength("pM&S Shoe", 10, 0, 0)) return 1;
        gCodeDataError = 0;
        EncodeCode128Pairs();
        break;
    case 16:
        if (CheckDataLength("pM&S 7", 7, 0, 0)) return 1;
        gCodeDataError = 0;
        EncodeEan8();
        break;
    case 17: gCodeDataError = 0; EncodePharmacode(); break;
    case 18: case 22: case 29: case 33:
        break; // aliases and the reserved family make no symbol
    case 19: gCodeDataError = 0; EncodeCode11(); break;
    case 20: gCodeDataError = 0; EncodePlessey(); break;
    case 21: gCodeDataError = 0; Encode2of5(); break;
    case 23:
        gCodeDataError = 0;
        gCodeFamily = 4;
        EncodeItf();
        gCodeFamily = 23;
        break;
    case 24: gCodeDataError = 0; EncodeItf(); break;
    case 25:
        if (CheckDataLength("pMotherCare", 12, 2, 5)) return 1;
        gAddOnLength = 0;
        gSecondFieldLength = 0;
        gCodeDataError = 0;
        EncodeEan13();
        break;
    case 26:
        if (CheckDataLength("pPlus", 12, 0, 0)) return 1;
        gSecondField[gSecondFieldLength] = 0;
        CopyPString(gCaptionFont, gSymbolFontName);
        std::snprintf(gCaptionText, sizeof gCaptionText, "%.500s ", gSecondField);
        gCaptionLength = gSecondFieldLength;
        gAddOnLength = 0;
        gSecondFieldLength = 0;
        gCodeDataError = 0;
        EncodeEan13();
        break;
    case 27:
        if (CheckDataLength("pPIP", 12, 0, 0)) return 1;
        gSecondField[gSecondFieldLength] = 0;
        std::memset(gCaptionFont, 0, sizeof(Str255));
        gCaptionFont[0] = 9;
        std::memcpy(gCaptionFont + 1, "Helvetica", 9);
        std::snprintf(gCaptionText, sizeof gCaptionText, "PIP   %.500s", gSecondField);
        gCaptionLength = std::min(gSecondFieldLength + 6, kCaptionSize - 1);
        gAddOnLength = 0;
        gSecondFieldLength = 0;
        gCodeDataError = 0;
        EncodeEan13();
        break;
    case 28: gCodeDataError = 0; EncodeCode93(); break;
    case 30: gCodeDataError = 0; EncodeRoyalMail(); break;
    case 31: gCodeDataError = 0; EncodePostnet(); break;
    case 32: gCodeDataError = 0; EncodeFim(); break;
    case 34:
        if (CheckDataLength("pM&S Top Bottom", 10, 0, 0)) return 1;
        gCodeDataError = 0;
        EncodeCode128Pairs();
        break;
    case 35:
        if (v == 1 && CheckDataLength("pBelgium Pharmaceutical", 6, 0, 0)) return 1;
        gCodeDataError = 0;
        EncodeMsi();
        break;
    case 36:
        if (v == 3 && CheckDataLength("pLimerick Check Digit", 6, 0, 0)) return 1;
        gCodeDataError = 0;
        EncodeTelepen();
        break;
    case 37: {
        gCodeDataError = 0;
        const char* bar = std::strchr(gCodeData, '|');
        if (bar && v < 5) InsertGs1Separators(int(bar - gCodeData) + 1, "#");
        if (v >= 0 && v <= 4) {
            EncodeDataBar(v + 1);
        } else if (v >= 5 && v <= 7) {
            InsertGs1Separators(0, "#");
            EncodeDataBar(6);
        }
        return gDataBarError != 0 ? 1 : 0;
    }
    case 38:
        if (v == 2 || v == 3) ApplyGs1Prefix();
        gCodeDataError = 0;
        if (EncodeDataMatrix(gCodeData)) return 1;
        break;
    case 39: gCodeDataError = 0; EncodeCodablockF(gCodeData); break;
    case 40: {
        int level, version;
        ReadQrLevelAndVersion(level, version);
        if (v == 1) ApplyGs1Prefix();
        ExpandEscapes(gCodeData);
        gCodeDataError = 0;
        if (EncodeQrCode(gCodeData, gCodeDataLength, level, version, 1, -1, v == 1)) return 1;
        break;
    }
    case 41:
        // MicroPDF417 data that no size holds is refused, not reported as a made symbol.
        EncodeDataBar(13);
        if (gDataBarError != 0) return 1;
        break;
    case 42: {
        const int refused = v == 1 ? MakePdf417Byte() : v == 2 ? MakePdf417Truncated() : MakePdf417();
        if (refused) return 1;
        break;
    }
    case 43: case 44: {
        // GS1 Aztec and GS1 Code One hand the element string, AIs in brackets, to the
        // library's GS1 input mode, which writes the FNC1 characters.
        const int mode = v == 1 ? 1 : gCodeFamily == 43 && v == 2 ? 2 : 0;
        if (mode != 1) ExpandEscapes(gCodeData);
        gCodeDataError = 0;
        const int refused = gCodeFamily == 43 ? EncodeAztec(gCodeData, gCodeDataLength, mode)
                                              : EncodeCodeOne(gCodeData, gCodeDataLength, mode);
        if (refused) return 1;
        break;
    }
    case 45:
        ExpandEscapes(gCodeData);
        gCodeDataError = 0;
        if (EncodeMicroQr(gCodeData, gCodeDataLength, 0)) return 1;
        break;
    default:
        break;
    }
    // An encoder that refused the data (after its message) leaves gCodeDataError set: the
    // caller is told, instead of being handed an empty symbol as made.
    if (gCodeDataError == 1 && gCodeFamily < 41) return 1;
    std::memcpy(gLastEncodedData, gCodeData, sizeof gLastEncodedData);
    return 0;
}
