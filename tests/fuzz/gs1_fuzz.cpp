// libFuzzer target over GS1 element strings and backslash escapes: InsertGs1Separators as GS1-128,
// DataBar and the two-dimensional GS1 symbols call it, ExpandEscapes and ShowEscapedText, on any
// bytes up to the data's size. Checks that the lengths stay inside their arrays and the texts
// stay terminated.
#include "symbology/encoders.h"
#include "symbology/gs1.h"
#include "symbology/settings.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

static void SetData(const uint8_t *data, size_t size) {
    const size_t n = size < size_t(kCodeDataSize - 1) ? size : size_t(kCodeDataSize - 1);
    std::memcpy(gCodeData, data, n);
    gCodeData[n] = 0;
    gCodeDataLength = int(strnlen(gCodeData, n));
    std::memcpy(gHumanText, gCodeData, size_t(gCodeDataLength) + 1);
    gHumanTextLength = gCodeDataLength;
}

static void CheckLengths() {
    if (gCodeDataLength < 0 || gCodeDataLength >= kCodeDataSize) std::abort();
    if (gHumanTextLength < 0 || gHumanTextLength >= kCodeDataSize) std::abort();
    if (gCodeData[gCodeDataLength] != 0) std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    static const struct {
        int family;
        int start;
        const char *separator;
    } kCallers[] = {{7, 2, "\xC4"}, {37, 0, "#"}, {40, 1, "\\1"}};
    const auto &caller = kCallers[data[0] % 3];
    gCodeFamily = caller.family;
    SetData(data + 1, size - 1);
    InsertGs1Separators(caller.start, caller.separator);
    CheckLengths();
    SetData(data + 1, size - 1);
    ExpandEscapes(gCodeData);
    CheckLengths();
    SetData(data + 1, size - 1);
    gHumanTextLength = ShowEscapedText(gHumanText, gHumanTextLength);
    CheckLengths();
    return 0;
}
