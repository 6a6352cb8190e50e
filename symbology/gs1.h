// GS1 element strings and backslash escapes shared by GS1-128, GS1 DataBar and the
// two-dimensional GS1 symbols (InsertGs1Separators and ExpandEscapes are in encoders.h).
#pragma once

// The GS1 modulo-10 check digit ('0' to '9') of the n - 1 digits at digits[0 .. n - 2]
// (digits[n - 1] is where the check digit belongs). Non-digits count as 0.
char Gs1CheckDigit(const char *digits, int n);

// The human-readable form of a typed text with escapes, in place: a complete "\dnnn" shows the
// character it makes when that is printable (32-126, 160-255); every other complete escape
// shows nothing. Returns the new length; text holds length characters and a terminator.
int ShowEscapedText(char *text, int length);

// The element string of a GS1 text with each application identifier in brackets, as the GS1
// input of other encoders takes it ("(01)09501101530003(10)ABC"), into out (size bytes with the
// terminator). A text already bracketed is copied as it is; otherwise each AI is found by the AI
// table and its digits, a fixed-length field takes its length and a variable-length one the rest
// of the text. Returns the length written.
int BracketGs1ElementString(const char *text, char *out, int size);
