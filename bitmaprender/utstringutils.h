// The drawing layer's functions on length-prefixed strings: a length byte, then up to 255 bytes.
#pragma once

namespace Tavlo {

typedef unsigned char UtPString[256];

unsigned char UtPStringLength(const unsigned char *string);
// Decimal figures, one sign in front, one point (not first, not right after a leading sign); the
// empty text and a lone sign count as numbers.
bool UtIsPStringNumber(const unsigned char *string);
// Decimal figures and one sign in front; the empty text counts as an integer.
bool UtIsPStringInteger(const unsigned char *string);
long UtPStringToLong(const unsigned char *string);
double UtPStringToDouble(const unsigned char *string);
void UtGetPStringDouble(const unsigned char *string, double *value);
void UtCopyPString(unsigned char *destination, const unsigned char *source);
// Appends the source's text; the destination stops at 255 characters.
void UtAppendPString(unsigned char *destination, const unsigned char *source);
// The destination gets count characters (0 to 255; a larger count is cut to 255).
void UtSetPStringFromChars(unsigned char *destination, const char *chars, int count);
// The 1-based position of the first match of the pattern, -1 when none, when the pattern is
// longer than the text or when either is empty.
int UtFindInPString(const unsigned char *text, const unsigned char *pattern);
// Moves the text down over the length byte and ends it with a zero byte.
void UtPStringToCStringInPlace(unsigned char *buffer);
void UtPStringToCString(const unsigned char *source, char *destination);
// Moves zero-terminated text up by one byte and puts its length in front. A text longer than 255
// characters is reported ("len < 256") and cut to 255, so the length byte and the move stay
// inside the text.
void UtCStringToPStringInPlace(unsigned char *buffer);
// The first 255 characters at most.
void UtCStringToPString(const char *source, unsigned char *destination);
void UtLongToPString(long value, unsigned char *destination);

} // namespace Tavlo
