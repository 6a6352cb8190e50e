// Codablock F: the data in rows of ten characters, two modulo-86 check characters after the
// data, and every row a complete Code 128 line of its own (Start A, CODE B, ten characters in
// set B, the row's modulo-103 check, stop), one element row each. Rows carry no row
// indicators and no human-readable text.
#include "symbology/code128.h"
#include "symbology/elements.h"
#include "symbology/encoders.h"
#include "symbology/refusal.h"
#include "symbology/settings.h"
#include "toolbox/strings.h"

#include <cstring>

namespace {

constexpr int kColumns = 10;
constexpr int kWorkSize = 2048;             // the working text: data, fill and the two check characters
constexpr int kMaxData = kWorkSize - 2 - 2; // room for at least one fill byte and K1, K2

constexpr int kAlertTooLarge = 69; // "Barcode too large for memory, reduce scale by half."

constexpr uint8_t kStartA = 135;
constexpr uint8_t kCodeB = 132; // symbol value 100: CODE B in set A; the first fill byte
constexpr uint8_t kCodeC = 131; // symbol value 99: the second fill byte

char gWork[kWorkSize];

void AppendQuietSpaces() {
    for (int i = 0; i < 7; i++)
        AppendElement(kElemEanSpace1);
}

} // namespace

int EncodeCodablockF(const char *text) {
    gElementCount = 0;
    int n = gCodeDataLength;
    if (n < 0) n = 0;
    if (n > kCodeDataSize - 1) n = kCodeDataSize - 1;
    if (text != gCodeData) {
        std::memmove(gCodeData, text ? text : "", text ? size_t(n) : 1);
    }
    gCodeData[n] = 0;

    // Every row is read in set B: only its printable characters have a place.
    for (int i = 0; i < n; i++) {
        const unsigned char c = uint8_t(gCodeData[i]);
        if (c < 32 || c > 127) {
            return RefuseData(kAlertNotAllowed);
        }
    }
    if (n > kMaxData) {
        return RefuseData(kAlertTooLarge);
    }

    int rows = 2;
    while (kColumns * rows - 3 < n)
        rows++;
    const int capacity = kColumns * rows - 3;

    long k1 = 0, k2 = 0;
    for (int i = 0; i < n; i++) {
        const int byte = uint8_t(gCodeData[i]);
        k1 += long(byte) * (i + 1);
        k2 += long(byte) * i;
    }
    std::memcpy(gWork, gCodeData, size_t(n));
    int length = n;
    for (bool first = true; length <= capacity; first = !first)
        gWork[length++] = char(first ? kCodeB : kCodeC);
    gWork[length++] = char(k1 % 86 + 32);
    gWork[length++] = char(k2 % 86 + 32);

    for (int row = 0; row < rows; row++) {
        gCodeData[0] = char(kStartA);
        gCodeData[1] = char(kCodeB);
        std::memcpy(gCodeData + 2, gWork + kColumns * row, kColumns);
        gCodeData[2 + kColumns] = 0;
        gCodeDataLength = 2 + kColumns;
        AppendCode128Check();
        AppendQuietSpaces();
        for (int i = 0; i < gCodeDataLength; i++)
            AppendCode128Symbol(i);
        AppendCode128Stop();
        AppendQuietSpaces();
        // Codes past the buffer's end are dropped: a row fits when its row end still does.
        if (gElementCount >= kElementBufferSize) {
            return RefuseData(kAlertTooLarge);
        }
        AppendElement(kRowEnd);
    }
    return 0;
}
