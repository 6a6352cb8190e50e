// Conversions between numbers and texts (Str255 and NUL-terminated), and the beep.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolbox/types.h"

// Writes `value` in decimal ("%i") into `text` with its length byte; returns the length.
int NumToString(int32_t value, StringPtr text);
// Reads one integer ("%i": decimal, 0x hexadecimal, 0 octal) from `text`, which gets a NUL after
// its last character. Returns the number of values read; `value` is unchanged when it is 0.
int StringToNum(StringPtr text, int32_t *value);
// Writes `value` with "%f" into `text` with its length byte; returns the length.
int FormatReal(double value, StringPtr text);
// Reads one real ("%lf") from `text`, which gets a NUL after its last character. Returns the
// number of values read; `value` is unchanged when it is 0.
int ParseReal(double *value, StringPtr text);
// Writes `value` with "%f" into the NUL-terminated `text` of `size` bytes (cut to fit).
void FormatRealCString(double value, char *text, size_t size);
// Reads one real ("%lf") from a NUL-terminated text; `value` is unchanged when none is read.
int ParseRealCString(double *value, const char *text);
// The first `c` in the NUL-terminated `text` (the terminating NUL itself can be found), or null.
const char *FindChar(const char *text, int c);
char *FindChar(char *text, int c);
// Plays the platform's default beep; the duration is ignored.
void SysBeep(int duration);
