// The string catalogue (numbered lists of constant texts) and the alerts that show them in the
// message box.
#pragma once

#include "toolbox/types.h"

// Text `index` of list `list` in catalogue table `table` (taken as 8 bits). Tables 102 and 103
// and every list or index the catalogue does not hold give the empty text.
const char *GetCatalogString(int list, int index, int table);
const char *GetCatalogString101(int list, int index);
const char *GetCatalogString102(int list, int index);
const char *GetCatalogString103(int list, int index);

// Copies the table-101 text of (list, index) into `buffer` (at least 256 bytes) as a
// NUL-terminated text, without a length byte. The index is taken as a signed 16-bit value.
unsigned char *GetIndString(unsigned char *buffer, int list, int index);

// Shows alert `n` of list 136 in the message box. Returns 0.
int AlertListString(int n);

// Shows a Str255 message (the text after its length byte, up to its terminating NUL) in the
// message box. Returns 0.
int AlertMessage(ConstStringPtr message);

// Shows a text composed in code (its first 255 characters) in the message box. Returns 0.
int AlertText(const char *text);

// The system's message box: a task dialog titled "Message" with the message as its main
// instruction and one button labelled with `firstButton` (`secondButton` is not used).
// Returns 1 when the button was pressed, -1 when the dialog was cancelled, 0 when it could
// not be shown.
int ShowMessageBox(const char *message, const char *firstButton, const char *secondButton);

// The text of the last message box shown ("" when none since ForgetLastMessage): what a caller
// that cannot see the box (the automation's client) is told.
const char *LastMessageText();
void ForgetLastMessage();
