// Number and text conversions in the formats of the C library ("%i", "%f", "%lf"), and the beep.
#include "toolbox/numbers.h"

#include <cstdio>
#include <cstring>

#include "platform/user/msgbox.h"

// Copies at most 255 characters of `work` into `text` with its length byte and a NUL after the
// last character; returns the length.
static int StoreStr255(const char *work, StringPtr text) {
    size_t length = strnlen(work, 255);
    memcpy(text + 1, work, length);
    text[length + 1] = 0;
    text[0] = (unsigned char)length;
    return int(length);
}

int NumToString(int32_t value, StringPtr text) {
    char work[16]; // "-2147483648" and its NUL
    snprintf(work, sizeof work, "%i", int(value));
    return StoreStr255(work, text);
}

int StringToNum(StringPtr text, int32_t *value) {
    text[text[0] + 1] = 0;
    int number = 0;
    int count = sscanf(reinterpret_cast<const char *>(text + 1), "%i", &number);
    if (count == 1) *value = number;
    return count == 1 ? 1 : 0;
}

int FormatReal(double value, StringPtr text) {
    char work[400]; // "%f" of the largest double: 309 digits, sign, point, six decimals
    snprintf(work, sizeof work, "%f", value);
    return StoreStr255(work, text);
}

int ParseReal(double *value, StringPtr text) {
    text[text[0] + 1] = 0;
    return ParseRealCString(value, reinterpret_cast<const char *>(text + 1));
}

void FormatRealCString(double value, char *text, size_t size) {
    if (size == 0) return;
    snprintf(text, size, "%f", value);
}

int ParseRealCString(double *value, const char *text) {
    double number = 0;
    int count = sscanf(text, "%lf", &number);
    if (count == 1) *value = number;
    return count == 1 ? 1 : 0;
}

const char *FindChar(const char *text, int c) {
    return strchr(text, c);
}

char *FindChar(char *text, int c) {
    return strchr(text, c);
}

void SysBeep(int duration) {
    MessageBeep(10);
}
