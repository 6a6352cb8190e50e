// TextEdit fields: the text of the program's edit and static fields, set and read back.
#pragma once

#include "toolbox/types.h"

// A field stands for the platform control that shows it.
typedef WindowPtr TEHandle;

// Most characters a field holds.
constexpr int kFieldTextLimit = 32767;

// Makes the NUL-terminated `text` the whole text of `field` (cut at kFieldTextLimit
// characters); `length` is not used. A null field or text is ignored.
void TESetText(const char* text, int length, TEHandle field);

// Number of characters of the field's text (0 for a null field).
int TEGetTextLength(TEHandle field);

// Copies the field's text into `buffer` of `size` bytes as a NUL-terminated text, cut to fit;
// returns the number of characters copied.
int TEGetText(char* buffer, int size, TEHandle field);

// Forgets the text of every field (start-up state).
void ResetTextEditFields();
