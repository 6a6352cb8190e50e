// Number and text conversions in the formats of the C library.
#include "toolbox/numbers.h"

#include <cstdio>
#include <cstring>

int NumToString(int32_t value, StringPtr text) {
    char work[16];
    int length = snprintf(work, sizeof work, "%i", int(value));
    memcpy(text + 1, work, size_t(length) + 1);
    text[0] = (unsigned char)length;
    return length;
}
