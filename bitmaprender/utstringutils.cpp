// Length-prefixed string functions of the drawing layer.
#include "bitmaprender/utstringutils.h"

#include "bitmaprender/utstringall.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Tavlo {

// Measures, tests, converts, copies and joins strings that hold their length in byte 0 and at most
// 255 characters after it. The tests, the search and the number conversions take a null string as
// empty; the copying and appending functions read the length byte at once and need real buffers.
// Numbers are read through TextOf, and a number is written as C text first, then cut to fit by
// UtSetPStringFromChars.
static const char kSourceFile[] = "utstringutils.cpp";

static std::string TextOf(const unsigned char *string) {
    if (!string) return std::string();
    return std::string(reinterpret_cast<const char *>(string + 1), string[0]);
}

unsigned char UtPStringLength(const unsigned char *string) {
    return string ? string[0] : 0;
}

bool UtIsPStringNumber(const unsigned char *string) {
    const int n = UtPStringLength(string);
    bool sign = false, point = false;
    for (int i = 0; i < n; i++) {
        const unsigned char c = string[1 + i];
        if (c >= '0' && c <= '9') continue;
        if ((c == '+' || c == '-') && i == 0) {
            sign = true;
            continue;
        }
        // In "-.5" the point at index 1 follows the sign and is refused; in "5.2" index 1 follows
        // a figure and passes, as does the closing point of "5.".
        if (c == '.' && !point && i != 0 && !(sign && i == 1)) {
            point = true;
            continue;
        }
        return false;
    }
    return true;
}

bool UtIsPStringInteger(const unsigned char *string) {
    const int n = UtPStringLength(string);
    for (int i = 0; i < n; i++) {
        const unsigned char c = string[1 + i];
        if (c >= '0' && c <= '9') continue;
        if ((c == '+' || c == '-') && i == 0) continue;
        return false;
    }
    return true;
}

long UtPStringToLong(const unsigned char *string) {
    return std::atol(TextOf(string).c_str());
}

double UtPStringToDouble(const unsigned char *string) {
    return std::atof(TextOf(string).c_str());
}

void UtGetPStringDouble(const unsigned char *string, double *value) {
    if (value) *value = UtPStringToDouble(string);
}

void UtCopyPString(unsigned char *destination, const unsigned char *source) {
    std::memmove(destination, source, size_t(source[0]) + 1);
}

void UtAppendPString(unsigned char *destination, const unsigned char *source) {
    const int have = destination[0];
    // With 250 characters present and 10 to add, 5 are taken. The length byte is written after the
    // move, so a string can also be appended to itself.
    const int add = std::min(int(source[0]), 255 - have);
    if (add > 0) std::memmove(destination + 1 + have, source + 1, size_t(add));
    destination[0] = static_cast<unsigned char>(have + std::max(add, 0));
}

void UtSetPStringFromChars(unsigned char *destination, const char *chars, int count) {
    if (count < 0 || !chars) count = 0;
    if (count > 255) count = 255;
    if (count) std::memmove(destination + 1, chars, size_t(count));
    destination[0] = static_cast<unsigned char>(count);
}

int UtFindInPString(const unsigned char *text, const unsigned char *pattern) {
    const int n = UtPStringLength(text), m = UtPStringLength(pattern);
    if (m > n || n == 0 || m == 0) return -1;
    // Looking for "CA" in "ABCAB" matches at i = 2 and returns 3.
    for (int i = 0; i <= n - m; i++)
        if (std::memcmp(text + 1 + i, pattern + 1, size_t(m)) == 0) return i + 1;
    return -1;
}

void UtPStringToCStringInPlace(unsigned char *buffer) {
    const int n = buffer[0];
    std::memmove(buffer, buffer + 1, size_t(n));
    // A full string of 255 puts the zero at buffer[255], the last byte of a UtPString.
    buffer[n] = 0;
}

void UtPStringToCString(const unsigned char *source, char *destination) {
    const int n = source[0];
    std::memmove(destination, source + 1, size_t(n));
    destination[n] = 0;
}

void UtCStringToPStringInPlace(unsigned char *buffer) {
    size_t len = std::strlen(reinterpret_cast<const char *>(buffer));
    if (len >= 256) {
        ComposeAssertionReport(kSourceFile, __LINE__, "len < 256");
        len = 255;
    }
    // Source and target overlap, hence memmove. "abc" with its zero becomes 3, a, b, c in the same
    // four bytes.
    std::memmove(buffer + 1, buffer, len);
    buffer[0] = static_cast<unsigned char>(len);
}

void UtCStringToPString(const char *source, unsigned char *destination) {
    UtSetPStringFromChars(destination, source, source ? int(strnlen(source, 255)) : 0);
}

void UtLongToPString(long value, unsigned char *destination) {
    char text[32];
    // A 64-bit long needs at most 20 characters and the zero.
    std::snprintf(text, sizeof text, "%ld", value);
    UtCStringToPString(text, destination);
}

} // namespace Tavlo
