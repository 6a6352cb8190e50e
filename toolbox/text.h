// Fonts and text: the text state shared by all ports (font name, size, style, background mode),
// a platform font made for every text operation, drawing and measuring in the current port.
#pragma once

#include <cstdint>

#include "platform/wintypes.h"
#include "toolbox/types.h"

enum : int32_t { kStyleBold = 1, kStyleItalic = 2, kStyleUnderline = 4 };

struct FontInfo {
    int32_t ascent;
    int32_t descent;
    int32_t widMax;
    int32_t leading;
};

constexpr int kFontNameSize = 256;

extern char gFontName[kFontNameSize]; // current font name; rewritten by the name mapping
extern int32_t gTextSize;             // font height in device pixels
extern int32_t gTextFace;             // kStyle... bits
extern int32_t gTextMode;             // background mode of drawn text (the platform's OPAQUE or TRANSPARENT)
extern HFONT gFont;                   // the font of the text operation under way

// gFontName = the name's text (up to the NUL kept after it); *number = 1.
void GetFNum(ConstStringPtr name, int16_t *number);
// 1000: "Geneva"; any other number leaves the name set by GetFNum.
void TextFont(int16_t number);
// Does nothing.
void SetFontFlag(Boolean flag);
// Size in points, zoomed and truncated in kScaleScreen.
void TextSize(int32_t size);
void TextFace(int32_t style);
// 0 opaque, 1 transparent background; other modes change nothing.
void TextMode(int32_t mode);
// Maps the name in place ("Helvetica", "Chicago", "Geneva" -> "Arial", "OCR-ANormal" -> "OCR
// Plain", "Times" -> "Times New Roman") and makes gFont of that height (pixels) and style, turned
// by the rotation angle. The buffer holds at least 32 bytes (a face name's room).
void CreatePortFont(char *name, int32_t height, int32_t style);
// Draws count bytes from text + first at the current position of gPortDC (base line on it), which
// advances by the text's width. With the pen hidden nothing is drawn and the position moves
// right by TextWidth of the same bytes. Leaves the context transparent with black text.
void DrawText(const void *text, int32_t first, int32_t count);
// DrawText of the string's text, its length taken up to the NUL kept after it.
void DrawString(ConstStringPtr s);
void DrawChar(int c);
// The width in logical units of the first count - 1 bytes from text + first: the last byte of
// the range is never counted (so a count of 0 or 1 measures 0). Measured on a frame-window
// context while a picture is recorded or a page printed; divided by the zoom in kScaleScreen.
int32_t TextWidth(const void *text, int32_t first, int32_t count);
// TextWidth of the string's text with the count from its length byte.
int32_t StringWidth(ConstStringPtr s);
// TextWidth of one byte: always 0.
int32_t CharWidth(int c);
// ascent = gTextSize, descent = leading = 0; widMax is not written.
void GetFontInfo(FontInfo *info);
// The width in pixels of the NUL-terminated text in the family at size points, regular style,
// at 96 dots per inch, without a port; a family that is not installed measures in the generic
// sans-serif family. 0 for an empty text.
int32_t MeasureTextWidth(const char *text, const char *family, int32_t size);

// Start-up values of the text globals.
void ResetTextGlobals();
