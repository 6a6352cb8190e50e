// Interface drawing shared by the program's hand-drawn windows: GDI+ faces (gradient push buttons,
// rounded check-box panels, the palette's turned banner, image files), bitmap tiles from the
// resources, and small compositions of the Toolbox drawing calls (tabs, button boxes, bevels and
// frames, catalogue strings). Also starts and stops GDI+ for the whole program.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/wintypes.h"
#include "toolbox/types.h"

struct GpGraphics;
struct GpPen;
struct GpBrush;

// Colours of the GDI+ faces (0xAARRGGBB, opaque).
constexpr uint32_t kButtonOutlineColour = 0xFF000000; // also captions and panel outlines
constexpr uint32_t kButtonFrameColour = 0xFFFFFFFF;   // also the check cross
constexpr uint32_t kButtonEdgeColour = 0xFFA8912D;    // 168, 145, 45
constexpr uint32_t kButtonMiddleColour = 0xFFFCE04C;  // 252, 224, 76
constexpr uint32_t kRoundedPanelColour = 0xFF94BE58;  // 148, 190, 88

// The program's name, drawn along the palette's strip.
constexpr char kProgramName[] = "Vintrel";

extern uintptr_t gGdiPlusToken; // the start-up token, 0 while GDI+ is not started by the program

// Starts GDI+ once for the program (default input: version 1, no debug callback, its own
// background thread, external codecs allowed), keeping the token; shuts it down with the token.
void StartGdiPlus();
void ShutdownGdiPlus();
// Empties the text, asks GDI+ for its list of image decoders and discards it; returns the empty
// text.
char *ListImageDecoders(char *text);

// The face of an owner-drawn push button in device pixels: a black outline, a white frame inside
// it, a horizontal gradient from the edge colour to the middle colour and back, and the caption
// (NUL-terminated) centred in Arial 7 points.
void DrawGradientButton(HDC dc, const Rect *r, const char *caption);
// As DrawGradientButton without the gradient, the outer frame full size.
void DrawPlainButton(HDC dc, const Rect *r, const char *caption);
// A green rounded box with a black outline at the logical rectangle (margin and zoom applied
// here), with a white cross when `cross` is 1: the palette's check boxes.
void DrawRoundedPanel(HDC dc, const Rect *r, int cross);
// Outlines / fills a rectangle with rounded corners of `radius`; nothing without a surface.
void DrawRoundedRectPath(GpGraphics *graphics, GpPen *pen, int32_t x, int32_t y, int32_t width, int32_t height,
                         uint8_t radius);
void FillRoundedRectPath(GpGraphics *graphics, GpBrush *brush, int32_t x, int32_t y, int32_t width, int32_t height,
                         uint8_t radius);
// The program's name in Arial bold 12 x zoom pixels, turned to read upwards, anchored at the
// logical point (x, y) times the zoom factor.
void DrawPaletteBanner(HDC dc, int32_t x, int32_t y);
// Draws an image file (BMP, PNG, JPEG) into r of gPortDC; r is turned in place into (left, top,
// width, height). Angle 90, 180 or 270 turns the image clockwise; any other angle draws it
// unturned. `pointUnits` non-zero: r is in points, else in pixels. Nothing for a file that cannot
// be read.
void DrawImageFile(const char *path, Rect *r, int32_t angle, int pointUnits);
// The text (Windows-1252, NUL-terminated) as UTF-16 with its NUL, cut to `count` units.
void ToWideString(WCHAR *wide, size_t count, const char *text);

// Draws bitmap resource list x 100 + item at (h, v) (item 0: 8 units left and 25 units up),
// combined with the port by AND: black darkens, white leaves the port as it was. Zoomed in
// kScaleScreen.
void DrawResourceBitmap(int32_t list, int16_t item, int32_t h, int32_t v);
// MoveTo(h, v), then the catalogue string (list, index).
void DrawIndString(int16_t h, int16_t v, int list, int index);
// A page tab: its bottom line and right side; when selected, its title centred 6 units above
// the bottom, or for a title "\n\" the icon of bitmap n x 100.
void DrawTabButton(int32_t left, int32_t bottom, int32_t width, ConstStringPtr title, int selected);
void DrawTabFromIndString(int32_t left, int32_t bottom, int32_t width, int selected, int list, int index);
// A white-framed box framed in black with the title centred 4 units above its bottom; state -1
// shifts the title one unit left and adds the pop-up mark.
void DrawButtonBox(ConstStringPtr title, const Rect *r, int state);
void DrawPopUpBoxFromIndString(const Rect *r, int state, int list, int index);
// A one-pixel three-dimensional frame one unit inside r: grey left and top and white right and
// bottom when sunken, the reverse when raised.
void DrawBevelFrame(const Rect *r, int sunken);
// Erases r shrunk by one unit in the back colour and frames that rectangle in white.
void DrawWhiteFramedBox(const Rect *r, int ignored);
// Black lines down the left side, along the bottom and up the right side (the top left open).
void DrawOpenTopFrame(const Rect *r);
// The compositions leave the pen at 1 x 1 and the fore colour black, and the caller's
// rectangle as it was.

// Start-up values of the interface globals (the token is forgotten: the platform's reset stops
// GDI+).
void ResetInterfaceGlobals();
