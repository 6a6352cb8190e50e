// Text conversions at the program's boundaries: 8-bit text inside the program is Windows-1252;
// fonts, file names, the clipboard and the wide (W) calls need UTF-8 or UTF-16.
#pragma once

#include "platform/wintypes.h"

#include <cstddef>
#include <string>
#include <string_view>

// The Unicode character of a Windows-1252 byte. The five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of the same number, so every byte
// survives a round trip.
char32_t Cp1252ToUnicode(unsigned char byte);

// The Windows-1252 byte of a Unicode character, or -1 when the code page has none.
int UnicodeToCp1252(char32_t ch);

// The length of the leading run of bytes below 128 (the text's length when it is all ASCII).
size_t AsciiRun(std::string_view text);

// A plain decimal in [first, last) ("-12.375": a minus, at most 15 digits, a point among them)
// read exactly: its digits as an integer divided by a power of ten, both exact doubles, give the
// correctly rounded value, the one strtod and from_chars give. False for any other form.
bool ReadPlainDecimal(const char *first, const char *last, double *value);

// Conversions of whole texts. Characters that the target cannot hold become `replacement`
// (Windows-1252) or U+FFFD (Unicode); malformed UTF-8 or UTF-16 sequences become U+FFFD first.
std::string Cp1252ToUtf8(std::string_view text);
// Cp1252ToUtf8 appended to `out` (whose room is reused).
void AppendCp1252AsUtf8(std::string_view text, std::string *out);
std::u16string Cp1252ToUtf16(std::string_view text);
std::string Utf8ToCp1252(std::string_view utf8, char replacement = '?');
std::string Utf16ToCp1252(std::u16string_view utf16, char replacement = '?');
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// Code pages of the platform calls below. The system code page (CP_ACP) is Windows-1252.
constexpr UINT CP_ACP = 0;
constexpr UINT CP_UTF8 = 65001;
constexpr UINT CP_WINDOWS1252 = 1252;

// The platform's conversion calls. cbMultiByte / cchWideChar of -1 mean "up to and including the
// terminating NUL". With an output size of 0 they return the size needed; otherwise the number of
// units written, or 0 when the output is too small or the code page is unknown (nothing is then
// promised about the output's contents).
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int cbMultiByte, LPWSTR wide, int cchWide);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int cchWide, LPSTR multiByte, int cbMultiByte,
                        LPCSTR defaultChar, BOOL *usedDefaultChar);
