// Text boxes: word-wrapped text inside a rectangle, in a named font at a point size, aligned left,
// centred, right or justified and placed at the top, middle or bottom of the box. Drawn with the
// platform's text calls straight on the port's context: coordinates are device pixels of gPortDC,
// not zoomed. A rotation comment turns the lines (toolbox/piccomments.h).
#pragma once

#include <cstdint>

#include "platform/wintypes.h"
#include "toolbox/types.h"

enum : int16_t {
    kTextBoxLeft = 0, // horizontal alignment
    kTextBoxCentre = 1,
    kTextBoxRight = 2,
    kTextBoxJustified = -3,
    kTextBoxMiddle = 4, // vertical placement; any other value is the top
    kTextBoxBottom = 8
};

constexpr int kTextBoxFontNameSize = 50;

struct TextBoxParams {
    Rect bounds;        // device pixels of the port's context
    const char *text;   // NUL-terminated; 13 ends a paragraph, a 10 starting a line is skipped
    int32_t lineHeight; // line advance in pixels; -1: the font's height as measured on the text
    int32_t reserved;   // 0
    char fontName[kTextBoxFontNameSize];
    int16_t size;       // points
    int16_t style;      // 1 bold, 2 italic, 4 underline, 8 strike-out
    int16_t opaque;     // 0: transparent text background; else the context's mode is kept
    int16_t hAlign;     // kTextBoxLeft, kTextBoxCentre, kTextBoxRight or kTextBoxJustified
    int16_t vPlacement; // kTextBoxMiddle, kTextBoxBottom, anything else the top
};

extern HFONT gTextBoxFont;       // the font made for the box under way, null when none
extern HGDIOBJ gTextBoxPrevFont; // the font selected before it

// Draws the text box. With a rotation angle the bounds (the turned item's bounding box) are first
// turned back with UnrotateRectByPicComment.
void DrawTextBox(const char *text, int32_t lineHeight, Rect bounds, const char *fontName, int16_t size, int16_t style,
                 int16_t opaque, int16_t hAlign, int16_t vPlacement);
// Fills the record (the font name cut to 49 characters); returns it.
TextBoxParams *InitTextBox(TextBoxParams *box, const char *text, int32_t lineHeight, int32_t left, int32_t top,
                           int32_t right, int32_t bottom, const char *fontName, int16_t size, int16_t style,
                           int16_t opaque, int16_t hAlign, int16_t vPlacement);
// Transparent background unless opaque; makes the box's font for gPortDC and selects it, keeping
// the previous one. Nothing without a port context.
void SelectTextBoxFont(TextBoxParams *box);
// When a font was made: selects the previous font again and deletes the made one.
void RestoreTextBoxFont(TextBoxParams *box);
// Nothing for an empty text; else SelectTextBoxFont and, with a port context, LayOutTextBox.
void DrawTextBoxText(TextBoxParams *box);
// Places the first line by the placement and draws the lines.
void LayOutTextBox(TextBoxParams *box, HDC dc, int16_t hAlign, int16_t vPlacement);
// The number of lines the text breaks into at `width` pixels in the context's current font;
// 0 when the width is under 5.
int16_t CountWrappedLines(HDC dc, const char *text, int32_t width);
// Breaks the text and draws its lines from `top` down, stopping at the end of the text or once a
// line's top plus gFontLineHeight reaches the bottom of the box. Nothing when the width is under 5.
void DrawWrappedLines(TextBoxParams *box, HDC dc, const char *text, int32_t width, int16_t hAlign, int32_t top);
// A font of `size` points (and `width` points wide, 0 natural) for the context: the size is the
// cell height in logical units; a positive rotation angle turns it. `logical` 1: the width is
// scaled with the context's logical pixels per inch, else its physical ones. The caller deletes it.
HFONT CreatePointSizeFont(HDC dc, const char *face, int32_t size, int32_t width, int16_t style, int logical);

// Start-up values of the text-box globals (a font still made is deleted).
void ResetTextBoxGlobals();
