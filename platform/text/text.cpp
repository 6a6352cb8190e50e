// Windows-1252, UTF-8 and UTF-16 conversions, and the platform's MultiByteToWideChar and
// WideCharToMultiByte on top of them.
#include "platform/text/text.h"

#include <cstdint>
#include <cstring>
#include <vector>

// Windows-1252 bytes 0x80..0x9F (the rest of the code page equals Latin-1). Zero marks the five
// undefined bytes, which map to the C1 control of the same number.
static const char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, // 0x80
    0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, // 0x85
    0x0160, 0x2039, 0x0152, 0,      0x017D, // 0x8A
    0,      0,      0x2018, 0x2019, 0x201C, // 0x8F
    0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, // 0x94
    0x2122, 0x0161, 0x203A, 0x0153, 0,      // 0x99
    0x017E, 0x0178,                         // 0x9E
};

// The decoders return this for malformed input. Windows-1252 has no byte for it, so
// UnicodeToCp1252 gives -1 and the caller's replacement is written.
static constexpr char32_t kReplacementChar = 0xFFFD;

char32_t Cp1252ToUnicode(unsigned char byte) {
    if (byte < 0x80 || byte >= 0xA0) return byte;
    char16_t u = kCp1252High[byte - 0x80];
    return u ? u : byte;
}

int UnicodeToCp1252(char32_t ch) {
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return int(ch);
    for (int i = 0; i < 32; i++) {
        char16_t u = kCp1252High[i];
        // A zero slot stands for its own byte number: U+0081 meets slot 1 and gives 0x81. U+0080
        // gives -1, because slot 0 holds 0x20AC.
        if (u == ch || (u == 0 && ch == char32_t(0x80 + i))) return 0x80 + i;
    }
    return -1;
}

// Decodes one UTF-8 character at text[*pos]; malformed input yields U+FFFD and skips one byte.
static char32_t DecodeUtf8(std::string_view text, size_t *pos) {
    size_t i = *pos;
    unsigned char b0 = (unsigned char)text[i];
    if (b0 < 0x80) {
        *pos = i + 1;
        return b0;
    }
    int extra;
    // `min` is the smallest character that needs this sequence length; the check after the loop
    // uses it to refuse overlong forms.
    char32_t ch, min;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1, ch = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, ch = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, ch = b0 & 0x07, min = 0x10000;
    } else {
        *pos = i + 1;
        return kReplacementChar;
    }
    // `i + extra` is the index of the last byte needed, so a sequence cut off by the end of the
    // text stops here, before any read past it.
    if (i + extra >= text.size()) {
        *pos = i + 1;
        return kReplacementChar;
    }
    for (int k = 1; k <= extra; k++) {
        unsigned char b = (unsigned char)text[i + k];
        // Only the lead byte is skipped, so the byte that broke the sequence is decoded afresh: E2
        // 41 gives U+FFFD, then "A".
        if ((b & 0xC0) != 0x80) {
            *pos = i + 1;
            return kReplacementChar;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        ch = (ch << 6) | (b & 0x3F);
    }
    // Refuses overlong forms (C0 80 decodes to 0, below 0x80), values past the end of Unicode, and
    // surrogates, which belong to UTF-16 alone.
    if (ch < min || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) {
        *pos = i + 1;
        return kReplacementChar;
    }
    *pos = i + 1 + extra;
    return ch;
}

// Decodes one UTF-16 character; a lone surrogate yields U+FFFD.
static char32_t DecodeUtf16(std::u16string_view text, size_t *pos) {
    size_t i = *pos;
    char16_t u = text[i];
    *pos = i + 1;
    if (u < 0xD800 || u > 0xDFFF) return u;
    if (u <= 0xDBFF && i + 1 < text.size()) {
        char16_t v = text[i + 1];
        if (v >= 0xDC00 && v <= 0xDFFF) {
            *pos = i + 2;
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            return 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(v) - 0xDC00);
        }
    }
    // Just one unit has been consumed, so whatever follows a lone high surrogate is still decoded
    // by itself.
    return kReplacementChar;
}

// Expects a character up to 0x10FFFF, which both decoders guarantee. U+20AC takes the three-byte
// branch and becomes E2 82 AC.
static void AppendUtf8(std::string *out, char32_t ch) {
    if (ch < 0x80) {
        out->push_back(char(ch));
    } else if (ch < 0x800) {
        out->push_back(char(0xC0 | (ch >> 6)));
        out->push_back(char(0x80 | (ch & 0x3F)));
    } else if (ch < 0x10000) {
        out->push_back(char(0xE0 | (ch >> 12)));
        out->push_back(char(0x80 | ((ch >> 6) & 0x3F)));
        out->push_back(char(0x80 | (ch & 0x3F)));
    } else {
        out->push_back(char(0xF0 | (ch >> 18)));
        out->push_back(char(0x80 | ((ch >> 12) & 0x3F)));
        out->push_back(char(0x80 | ((ch >> 6) & 0x3F)));
        out->push_back(char(0x80 | (ch & 0x3F)));
    }
}

static void AppendUtf16(std::u16string *out, char32_t ch) {
    if (ch < 0x10000) {
        out->push_back(char16_t(ch));
    } else {
        // The 20 bits left after the subtraction are split in two: 0x1F600 leaves 0xF600, giving
        // D83D and DE00.
        ch -= 0x10000;
        out->push_back(char16_t(0xD800 + (ch >> 10)));
        out->push_back(char16_t(0xDC00 + (ch & 0x3FF)));
    }
}

bool ReadPlainDecimal(const char *first, const char *last, double *value) {
    static const double kPowers[] = {1,   1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const bool negative = first != last && *first == '-';
    if (negative) first++;
    uint64_t digits = 0;
    // `decimals` is -1 until the point is seen, then counts the digits after it. "-12.375" ends
    // with digits 12375 and decimals 3, so 12375 / 1000, negated.
    int count = 0, decimals = -1;
    for (const char *c = first; c != last; c++) {
        if (*c == '.' && decimals < 0) {
            decimals = 0;
            continue;
        }
        // A second point fails here as a non-digit. Leading zeros count towards the 15, which
        // keeps `digits` below 2^53 and `decimals` within kPowers.
        if (*c < '0' || *c > '9' || ++count > 15) return false;
        digits = digits * 10 + uint64_t(*c - '0');
        if (decimals >= 0) decimals++;
    }
    // Refuses an empty range, "-" and "."; `*value` is left untouched on each failure. "5." and
    // ".5" pass.
    if (count == 0) return false;
    const double v = decimals > 0 ? double(digits) / kPowers[decimals] : double(digits);
    *value = negative ? -v : v;
    return true;
}

size_t AsciiRun(std::string_view text) {
    // Eight bytes at a time while they last.
    size_t n = 0;
    while (n + 8 <= text.size()) {
        uint64_t eight;
        // Copied rather than read through a cast pointer, since the text may start at any
        // alignment.
        std::memcpy(&eight, text.data() + n, 8);
        // The mask holds the top bit of each byte, so one test finds a non-ASCII byte among the
        // eight. The byte loop below then finds where it is.
        if (eight & 0x8080808080808080u) break;
        n += 8;
    }
    while (n < text.size() && static_cast<unsigned char>(text[n]) < 0x80)
        ++n;
    return n;
}

void AppendCp1252AsUtf8(std::string_view text, std::string *out) {
    // The characters below 128 are the same in both: runs of them are copied whole.
    while (!text.empty()) {
        const size_t ascii = AsciiRun(text);
        out->append(text.data(), ascii);
        if (ascii == text.size()) return;
        // AsciiRun stopped before the end, so this byte is 0x80 or above; it is converted alone
        // and the next run starts after it.
        AppendUtf8(out, Cp1252ToUnicode(static_cast<unsigned char>(text[ascii])));
        text.remove_prefix(ascii + 1);
    }
}

std::string Cp1252ToUtf8(std::string_view text) {
    std::string out;
    // A lower bound only: a byte from 0x80 up grows to two or three, as 0x80 becomes E2 82 AC.
    out.reserve(text.size());
    AppendCp1252AsUtf8(text, &out);
    return out;
}

std::u16string Cp1252ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    // Every Windows-1252 character fits one UTF-16 unit, so the output has as many units as the
    // input has bytes.
    for (unsigned char c : text)
        out.push_back(char16_t(Cp1252ToUnicode(c)));
    return out;
}

std::string Utf8ToCp1252(std::string_view utf8, char replacement) {
    std::string out;
    out.reserve(utf8.size());
    // DecodeUtf8 moves `i` on by at least one byte each time, which ends the loop and keeps the
    // output no longer than the input.
    for (size_t i = 0; i < utf8.size();) {
        int b = UnicodeToCp1252(DecodeUtf8(utf8, &i));
        out.push_back(b < 0 ? replacement : char(b));
    }
    return out;
}

std::string Utf16ToCp1252(std::u16string_view utf16, char replacement) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size();) {
        int b = UnicodeToCp1252(DecodeUtf16(utf16, &i));
        out.push_back(b < 0 ? replacement : char(b));
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    // Enough for any input: a four-byte sequence makes two units, and shorter ones make one.
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();)
        AppendUtf16(&out, DecodeUtf8(utf8, &i));
    return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size();)
        AppendUtf8(&out, DecodeUtf16(utf16, &i));
    return out;
}

static bool IsKnownCodePage(UINT codePage) {
    return codePage == CP_ACP || codePage == CP_WINDOWS1252 || codePage == CP_UTF8;
}

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int cbMultiByte, LPWSTR wide, int cchWide) {
    if (!IsKnownCodePage(codePage) || !multiByte || cbMultiByte == 0 || cbMultiByte < -1 || cchWide < 0) return 0;
    // With -1 the terminating NUL is converted and counted too; with an explicit length no NUL is
    // added to the output.
    size_t length = cbMultiByte == -1 ? std::strlen(multiByte) + 1 : size_t(cbMultiByte);
    std::string_view in(multiByte, length);
    std::u16string out = codePage == CP_UTF8 ? Utf8ToUtf16(in) : Cp1252ToUtf16(in);
    if (cchWide == 0) return int(out.size());
    // The size is checked before copying, so a buffer that is too small gets nothing, not a
    // cut-off text.
    if (!wide || out.size() > size_t(cchWide)) return 0;
    std::memcpy(wide, out.data(), out.size() * sizeof(char16_t));
    return int(out.size());
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int cchWide, LPSTR multiByte, int cbMultiByte,
                        LPCSTR defaultChar, BOOL *usedDefaultChar) {
    // Cleared before the argument checks, so the caller's flag is set even when the call fails.
    if (usedDefaultChar) *usedDefaultChar = FALSE;
    if (!IsKnownCodePage(codePage) || !wide || cchWide == 0 || cchWide < -1 || cbMultiByte < 0) return 0;
    size_t length = 0;
    if (cchWide == -1) {
        while (wide[length])
            length++;
        length++;
    } else {
        length = size_t(cchWide);
    }
    std::u16string_view in(wide, length);
    std::string out;
    if (codePage == CP_UTF8) {
        out = Utf16ToUtf8(in);
    } else {
        // Just the first byte of `defaultChar` is used, and in this branch alone: a UTF-8
        // conversion ignores it and leaves the flag FALSE.
        char replacement = defaultChar && *defaultChar ? *defaultChar : '?';
        out.reserve(length);
        // The loop of Utf16ToCp1252 is repeated here to notice each substitution; a "?" already in
        // the text does not set the flag.
        for (size_t i = 0; i < in.size();) {
            int b = UnicodeToCp1252(DecodeUtf16(in, &i));
            if (b < 0) {
                if (usedDefaultChar) *usedDefaultChar = TRUE;
                out.push_back(replacement);
            } else {
                out.push_back(char(b));
            }
        }
    }
    // The size query comes after the full conversion, so it returns the exact count, including the
    // NUL when `cchWide` was -1.
    if (cbMultiByte == 0) return int(out.size());
    if (!multiByte || out.size() > size_t(cbMultiByte)) return 0;
    std::memcpy(multiByte, out.data(), out.size());
    return int(out.size());
}
