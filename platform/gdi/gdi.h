// The drawing half of the platform stand-in: device contexts, pens, brushes, fonts, bitmaps,
// regions, drawing and text, enhanced metafiles and printer pages, under the platform's own
// names, argument orders and constants (written from its public documentation). Behind it:
// cairo, FreeType and fontconfig; nothing of them shows here.
//
// Map: 1 constants and structures - 2 objects - 3 device contexts and coordinates -
// 4 clipping and regions - 5 drawing - 6 bitmaps and blits - 7 fonts and text -
// 8 enhanced metafiles - 9 printing - 10 stand-in entries (window surfaces, PNG, settings, hooks).
#pragma once

#include "platform/wintypes.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

typedef struct _cairo_surface cairo_surface_t;

// ---------------------------------------------------------------------------------------------
// 1. Constants and structures
// ---------------------------------------------------------------------------------------------

struct XFORM {
    float eM11, eM12, eM21, eM22, eDx, eDy;
};

struct LOGPEN {
    UINT lopnStyle;
    POINT lopnWidth; // x is the width
    COLORREF lopnColor;
};

struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    ULONG_PTR lbHatch;
};

constexpr int LF_FACESIZE = 32;

struct LOGFONTA {
    LONG lfHeight, lfWidth, lfEscapement, lfOrientation, lfWeight;
    BYTE lfItalic, lfUnderline, lfStrikeOut, lfCharSet, lfOutPrecision, lfClipPrecision, lfQuality, lfPitchAndFamily;
    CHAR lfFaceName[LF_FACESIZE];
};

struct LOGFONTW {
    LONG lfHeight, lfWidth, lfEscapement, lfOrientation, lfWeight;
    BYTE lfItalic, lfUnderline, lfStrikeOut, lfCharSet, lfOutPrecision, lfClipPrecision, lfQuality, lfPitchAndFamily;
    WCHAR lfFaceName[LF_FACESIZE];
};

struct TEXTMETRICA {
    LONG tmHeight, tmAscent, tmDescent, tmInternalLeading, tmExternalLeading, tmAveCharWidth, tmMaxCharWidth, tmWeight,
        tmOverhang, tmDigitizedAspectX, tmDigitizedAspectY;
    BYTE tmFirstChar, tmLastChar, tmDefaultChar, tmBreakChar;
    BYTE tmItalic, tmUnderlined, tmStruckOut, tmPitchAndFamily, tmCharSet;
};

struct TEXTMETRICW {
    LONG tmHeight, tmAscent, tmDescent, tmInternalLeading, tmExternalLeading, tmAveCharWidth, tmMaxCharWidth, tmWeight,
        tmOverhang, tmDigitizedAspectX, tmDigitizedAspectY;
    WCHAR tmFirstChar, tmLastChar, tmDefaultChar, tmBreakChar;
    BYTE tmItalic, tmUnderlined, tmStruckOut, tmPitchAndFamily, tmCharSet;
};

struct PANOSE {
    BYTE bFamilyType, bSerifStyle, bWeight, bProportion, bContrast, bStrokeVariation, bArmStyle, bLetterform, bMidline,
        bXHeight;
};

// The four name fields hold byte offsets from the start of the structure to NUL-terminated
// names stored after it, in the buffer the caller passed.
struct OUTLINETEXTMETRICA {
    UINT otmSize;
    TEXTMETRICA otmTextMetrics;
    BYTE otmFiller;
    PANOSE otmPanoseNumber;
    UINT otmfsSelection;
    UINT otmfsType;
    int otmsCharSlopeRise;
    int otmsCharSlopeRun;
    int otmItalicAngle; // tenths of a degree
    UINT otmEMSquare;
    int otmAscent;
    int otmDescent;
    UINT otmLineGap;
    UINT otmsCapEmHeight;
    UINT otmsXHeight;
    RECT otmrcFontBox;
    int otmMacAscent;
    int otmMacDescent;
    UINT otmMacLineGap;
    UINT otmusMinimumPPEM;
    POINT otmptSubscriptSize;
    POINT otmptSubscriptOffset;
    POINT otmptSuperscriptSize;
    POINT otmptSuperscriptOffset;
    UINT otmsStrikeoutSize;
    int otmsStrikeoutPosition;
    int otmsUnderscoreSize;
    int otmsUnderscorePosition;
    char *otmpFamilyName;
    char *otmpFaceName;
    char *otmpStyleName;
    char *otmpFullName;
};

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes; // bytes of one row of GetBitmapBits data (rows padded to 16 bits)
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};

struct RGBQUAD {
    BYTE rgbBlue, rgbGreen, rgbRed, rgbReserved;
};

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

struct RGNDATAHEADER {
    DWORD dwSize;
    DWORD iType;
    DWORD nCount;
    DWORD nRgnSize;
    RECT rcBound;
};

struct RGNDATA {
    RGNDATAHEADER rdh;
    char Buffer[1];
};

// Enhanced-metafile header record as stored at the start of the bytes (little-endian, 108 bytes
// in the form this stand-in writes; 88 or 100 in older forms).
struct ENHMETAHEADER {
    DWORD iType;
    DWORD nSize;
    RECT rclBounds; // device units of the reference device, inclusive
    RECT rclFrame;  // hundredths of a millimetre
    DWORD dSignature;
    DWORD nVersion;
    DWORD nBytes;
    DWORD nRecords;
    WORD nHandles;
    WORD sReserved;
    DWORD nDescription;
    DWORD offDescription;
    DWORD nPalEntries;
    SIZE szlDevice;
    SIZE szlMillimeters;
    DWORD cbPixelFormat;
    DWORD offPixelFormat;
    DWORD bOpenGL;
    SIZE szlMicrometers;
};

struct DOCINFOA {
    int cbSize;
    LPCSTR lpszDocName;
    LPCSTR lpszOutput; // output file; null: the printer's own choice (see StandInSetPrintOutputFolder)
    LPCSTR lpszDatatype;
    DWORD fwType;
};

constexpr int CCHDEVICENAME = 32;
constexpr int CCHFORMNAME = 32;

struct DEVMODEA {
    BYTE dmDeviceName[CCHDEVICENAME];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    short dmOrientation;
    short dmPaperSize;
    short dmPaperLength; // tenths of a millimetre
    short dmPaperWidth;  // tenths of a millimetre
    short dmScale;
    short dmCopies;
    short dmDefaultSource;
    short dmPrintQuality; // dots per inch when positive
    short dmColor;
    short dmDuplex;
    short dmYResolution;
    short dmTTOption;
    short dmCollate;
    BYTE dmFormName[CCHFORMNAME];
    WORD dmLogPixels;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayFlags;
    DWORD dmDisplayFrequency;
    DWORD dmICMMethod;
    DWORD dmICMIntent;
    DWORD dmMediaType;
    DWORD dmDitherType;
    DWORD dmReserved1;
    DWORD dmReserved2;
    DWORD dmPanningWidth;
    DWORD dmPanningHeight;
};

// DEVMODE fields
constexpr DWORD DM_ORIENTATION = 0x00000001;
constexpr DWORD DM_PAPERSIZE = 0x00000002;
constexpr DWORD DM_PAPERLENGTH = 0x00000004;
constexpr DWORD DM_PAPERWIDTH = 0x00000008;
constexpr DWORD DM_PRINTQUALITY = 0x00000400;
constexpr DWORD DM_YRESOLUTION = 0x00002000;
constexpr short DMORIENT_PORTRAIT = 1;
constexpr short DMORIENT_LANDSCAPE = 2;
constexpr short DMPAPER_LETTER = 1;
constexpr short DMPAPER_LEGAL = 5;
constexpr short DMPAPER_A3 = 8;
constexpr short DMPAPER_A4 = 9;
constexpr short DMPAPER_A5 = 11;

// Object types (GetObjectType)
constexpr DWORD OBJ_PEN = 1;
constexpr DWORD OBJ_BRUSH = 2;
constexpr DWORD OBJ_DC = 3;
constexpr DWORD OBJ_FONT = 6;
constexpr DWORD OBJ_BITMAP = 7;
constexpr DWORD OBJ_REGION = 8;
constexpr DWORD OBJ_MEMDC = 10;
constexpr DWORD OBJ_ENHMETADC = 12;
constexpr DWORD OBJ_ENHMETAFILE = 13;

// Stock objects
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEFAULT_GUI_FONT = 17;

// Pen styles
constexpr UINT PS_SOLID = 0;
constexpr UINT PS_DASH = 1;
constexpr UINT PS_DOT = 2;
constexpr UINT PS_DASHDOT = 3;
constexpr UINT PS_DASHDOTDOT = 4;
constexpr UINT PS_NULL = 5;
constexpr UINT PS_INSIDEFRAME = 6;
constexpr UINT PS_STYLE_MASK = 0x0000000F;
constexpr UINT PS_ENDCAP_ROUND = 0x00000000;
constexpr UINT PS_ENDCAP_SQUARE = 0x00000100;
constexpr UINT PS_ENDCAP_FLAT = 0x00000200;
constexpr UINT PS_ENDCAP_MASK = 0x00000F00;
constexpr UINT PS_JOIN_ROUND = 0x00000000;
constexpr UINT PS_JOIN_BEVEL = 0x00001000;
constexpr UINT PS_JOIN_MITER = 0x00002000;
constexpr UINT PS_JOIN_MASK = 0x0000F000;
constexpr UINT PS_COSMETIC = 0x00000000;
constexpr UINT PS_GEOMETRIC = 0x00010000;
constexpr UINT PS_TYPE_MASK = 0x000F0000;

// Brush styles
constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = BS_NULL;
constexpr UINT BS_PATTERN = 3;

// Binary raster operations (SetROP2)
constexpr int R2_BLACK = 1;
constexpr int R2_NOTMERGEPEN = 2;
constexpr int R2_MASKNOTPEN = 3;
constexpr int R2_NOTCOPYPEN = 4;
constexpr int R2_MASKPENNOT = 5;
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_NOTMASKPEN = 8;
constexpr int R2_MASKPEN = 9;
constexpr int R2_NOTXORPEN = 10;
constexpr int R2_NOP = 11;
constexpr int R2_MERGENOTPEN = 12;
constexpr int R2_COPYPEN = 13;
constexpr int R2_MERGEPENNOT = 14;
constexpr int R2_MERGEPEN = 15;
constexpr int R2_WHITE = 16;

// Ternary raster operations (BitBlt, StretchBlt, PatBlt)
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD SRCERASE = 0x00440328;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD NOTSRCERASE = 0x001100A6;
constexpr DWORD MERGECOPY = 0x00C000CA;
constexpr DWORD MERGEPAINT = 0x00BB0226;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATPAINT = 0x00FB0A09;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

// Background modes, stretch modes, polygon fill modes
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;
constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;

// Text alignment
constexpr UINT TA_NOUPDATECP = 0;
constexpr UINT TA_UPDATECP = 1;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;
constexpr UINT GDI_ERROR = 0xFFFFFFFF;

// ExtTextOut options
constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;

// Mapping and graphics modes, world transform modes
constexpr int MM_TEXT = 1;
constexpr int MM_ISOTROPIC = 7;
constexpr int MM_ANISOTROPIC = 8;
constexpr int GM_COMPATIBLE = 1;
constexpr int GM_ADVANCED = 2;
constexpr DWORD MWT_IDENTITY = 1;
constexpr DWORD MWT_LEFTMULTIPLY = 2;
constexpr DWORD MWT_RIGHTMULTIPLY = 3;

// Region results and combine modes
constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;

// Font weights, character sets, pitch and family
constexpr int FW_DONTCARE = 0;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE TMPF_FIXED_PITCH = 0x01; // set when the font is NOT fixed-pitch (the platform's naming)
constexpr BYTE TMPF_VECTOR = 0x02;
constexpr BYTE TMPF_TRUETYPE = 0x04;

// GetDeviceCaps indexes and values
constexpr int TECHNOLOGY = 2;
constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int NUMCOLORS = 24;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int PHYSICALWIDTH = 110;
constexpr int PHYSICALHEIGHT = 111;
constexpr int PHYSICALOFFSETX = 112;
constexpr int PHYSICALOFFSETY = 113;
constexpr int DT_RASDISPLAY = 1;
constexpr int DT_RASPRINTER = 2;
constexpr int DT_METAFILE = 5;

// Printing results
constexpr int SP_ERROR = -1;
constexpr int SP_APPABORT = -2;
constexpr int SP_OUTOFDISK = -4;

// DIB colour usage
constexpr UINT DIB_RGB_COLORS = 0;
constexpr DWORD BI_RGB = 0;

typedef BOOL (*ABORTPROC)(HDC, int);

// ---------------------------------------------------------------------------------------------
// 2. Objects
// ---------------------------------------------------------------------------------------------

HGDIOBJ GetStockObject(int index);
// Deletes a pen, brush, font, bitmap or region. FALSE for an invalid handle or an object still
// selected into a context; stock objects are never deleted (TRUE).
BOOL DeleteObject(HGDIOBJ object);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object); // the previous object, or null on failure
HGDIOBJ GetCurrentObject(HDC dc, UINT type);
DWORD GetObjectType(HGDIOBJ object);                     // 0 for an invalid handle
int GetObjectA(HGDIOBJ object, int size, LPVOID buffer); // LOGPEN, LOGBRUSH, LOGFONTA, BITMAP
int GetObjectW(HGDIOBJ object, int size, LPVOID buffer); // LOGFONTW for fonts, else as GetObjectA

// Pens of width 0 or 1 are cosmetic (one device pixel). Wider CreatePen pens are geometric with
// round ends; dotted and dashed styles are drawn solid when wider than 1.
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN *logPen);
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH *brush, DWORD styleCount, const DWORD *styles);

HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateBrushIndirect(const LOGBRUSH *logBrush);
// A brush tiled from the bitmap (copied); a 1-bpp pattern paints 0 bits in the text colour and
// 1 bits in the background colour of the context it fills in.
HBRUSH CreatePatternBrush(HBITMAP bitmap);

// ---------------------------------------------------------------------------------------------
// 3. Device contexts and coordinates
// ---------------------------------------------------------------------------------------------

// CreateDCA("DISPLAY", ...) makes a context of the (headless) screen that cannot be drawn on;
// a device name of "PDF file" or "PostScript file" (or any other name: PDF) makes a printer
// context whose pages are written as a file (section 9). The port may name the output file.
HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR port, const DEVMODEA *devMode);
HDC CreateICA(LPCSTR driver, LPCSTR device, LPCSTR port, const DEVMODEA *devMode);
// A memory context with a 1 x 1 monochrome bitmap selected, as the platform makes it.
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);

int SaveDC(HDC dc);                // the saved level (1, 2, ...), 0 on failure
BOOL RestoreDC(HDC dc, int level); // negative: relative to the current level

int GetDeviceCaps(HDC dc, int index);

int SetMapMode(HDC dc, int mode); // previous mode; MM_TEXT, MM_ISOTROPIC or MM_ANISOTROPIC
int GetMapMode(HDC dc);
int SetGraphicsMode(HDC dc, int mode);
int GetGraphicsMode(HDC dc);
BOOL SetWorldTransform(HDC dc, const XFORM *xform); // only in GM_ADVANCED
BOOL ModifyWorldTransform(HDC dc, const XFORM *xform, DWORD mode);
BOOL GetWorldTransform(HDC dc, XFORM *xform);
BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous);
BOOL GetWindowOrgEx(HDC dc, LPPOINT origin);
BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous);
BOOL GetViewportOrgEx(HDC dc, LPPOINT origin);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT previous);
BOOL SetWindowExtEx(HDC dc, int x, int y, LPSIZE previous);
BOOL SetViewportExtEx(HDC dc, int x, int y, LPSIZE previous);
BOOL LPtoDP(HDC dc, LPPOINT points, int count);
BOOL DPtoLP(HDC dc, LPPOINT points, int count);

COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
int SetROP2(HDC dc, int rop2);
int GetROP2(HDC dc);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
int SetPolyFillMode(HDC dc, int mode);
BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT previous);
// The colour the context would really show: black or white on a monochrome context.
COLORREF GetNearestColor(HDC dc, COLORREF color);

// ---------------------------------------------------------------------------------------------
// 4. Clipping and regions (region coordinates are device units)
// ---------------------------------------------------------------------------------------------

HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT *rect);
BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom);
int CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode);
int OffsetRgn(HRGN rgn, int dx, int dy);
int GetRgnBox(HRGN rgn, LPRECT box);
BOOL PtInRegion(HRGN rgn, int x, int y);
BOOL EqualRgn(HRGN a, HRGN b);
DWORD GetRegionData(HRGN rgn, DWORD size, RGNDATA *data);

// SelectClipRgn copies the region (null removes the clip); the others work in logical units.
int SelectClipRgn(HDC dc, HRGN rgn);
int ExtSelectClipRgn(HDC dc, HRGN rgn, int mode);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int GetClipBox(HDC dc, LPRECT box); // logical units; without a clip, the visible area
int GetClipRgn(HDC dc, HRGN rgn);   // 1 with a clip (copied into rgn), 0 without, -1 on error
BOOL PtVisible(HDC dc, int x, int y);

BOOL FillRgn(HDC dc, HRGN rgn, HBRUSH brush);
BOOL PaintRgn(HDC dc, HRGN rgn);
BOOL InvertRgn(HDC dc, HRGN rgn);
BOOL FrameRgn(HDC dc, HRGN rgn, HBRUSH brush, int width, int height);

// ---------------------------------------------------------------------------------------------
// 5. Drawing (logical units). Lines leave out their last pixel; Rectangle, Ellipse and RoundRect
// exclude the right and bottom edges; a PS_INSIDEFRAME pen lies wholly inside the bounds.
// ---------------------------------------------------------------------------------------------

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous);
BOOL GetCurrentPositionEx(HDC dc, LPPOINT position);
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT *points, int count);
BOOL Polygon(HDC dc, const POINT *points, int count);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
// Counter-clockwise around the ellipse inscribed in the box, from the radial through the start
// point to the radial through the end point.
BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
int FillRect(HDC dc, const RECT *rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT *rect, HBRUSH brush);
BOOL InvertRect(HDC dc, const RECT *rect);
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
BOOL SetPixelV(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y); // CLR_INVALID outside the surface or clip

// ---------------------------------------------------------------------------------------------
// 6. Bitmaps and blits
// ---------------------------------------------------------------------------------------------

// 1 or 32 bits per pixel (24 is kept as 32). Bits, when given, are rows of GetBitmapBits form.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void *bits);
// The format of the bitmap selected in a memory context (monochrome at first), else 32 bits.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// Rows top-down, each padded to 16 bits: 1 bpp with the first pixel in the high bit (1 = white);
// 32 bpp as blue, green, red, 0.
LONG GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits);
LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void *bits);
// Rows of the bitmap as a 32-bit BI_RGB image (blue, green, red, 0 per pixel, rows of width * 4
// bytes): `lines` rows from row `start`, counted from the top when info's height is negative,
// else from the bottom. With null bits, fills info with the bitmap's format. Rows copied, or 0.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, BITMAPINFO *info, UINT usage);
BOOL GetBitmapDimensionEx(HBITMAP bitmap, LPSIZE size);

// A monochrome source paints its 0 bits in the destination's text colour and its 1 bits in
// its background colour; a colour source copied to a monochrome destination gives white where
// it has the source context's background colour and black elsewhere.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSource, int ySource, DWORD rop);
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSource, int ySource, int widthSource,
                int heightSource, DWORD rop);
// Draws a device-independent bitmap (BI_RGB, 1, 4, 8, 24 or 32 bits) scaled into the rectangle.
int StretchDIBits(HDC dest, int x, int y, int width, int height, int xSource, int ySource, int widthSource,
                  int heightSource, const void *bits, const BITMAPINFO *info, UINT usage, DWORD rop);

// ---------------------------------------------------------------------------------------------
// 7. Fonts and text. Faces are matched through fontconfig with the program's alias file;
// metrics and outlines come from FreeType at the context's resolution. A-calls take
// Windows-1252 text.
// ---------------------------------------------------------------------------------------------

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCSTR faceName);
HFONT CreateFontIndirectA(const LOGFONTA *logFont);
HFONT CreateFontIndirectW(const LOGFONTW *logFont);

UINT SetTextAlign(HDC dc, UINT align); // previous alignment, GDI_ERROR on failure
UINT GetTextAlign(HDC dc);
BOOL SetTextJustification(HDC dc, int breakExtra, int breakCount);
int SetTextCharacterExtra(HDC dc, int extra);

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count);
BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count);
BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT *rect, LPCSTR text, UINT count, const INT *dx);
BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT *rect, LPCWSTR text, UINT count, const INT *dx);

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE size);
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size);
// fit (optional) receives how many characters fit in maxExtent; dx (optional) the extent from
// the start to the end of each character.
BOOL GetTextExtentExPointA(HDC dc, LPCSTR text, int count, int maxExtent, LPINT fit, LPINT dx, LPSIZE size);
BOOL GetTextExtentExPointW(HDC dc, LPCWSTR text, int count, int maxExtent, LPINT fit, LPINT dx, LPSIZE size);
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA *metrics);
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW *metrics);
// With a null buffer: the size needed. Otherwise the size written (0 when size is too small).
UINT GetOutlineTextMetricsA(HDC dc, UINT size, OUTLINETEXTMETRICA *metrics);
int GetTextFaceA(HDC dc, int size, LPSTR name); // the family of the font really used
// The installed fonts, one call of `proc` per face name (in the order of the names), with a
// LOGFONTA and TEXTMETRICA of the face at 12 pixels and TRUETYPE_FONTTYPE; `face` names one family
// only (null: all). Stops when `proc` returns 0; returns the last value `proc` returned (1 when
// it was never called). Names that Windows-1252 cannot hold are left out.
constexpr DWORD TRUETYPE_FONTTYPE = 0x0004;
typedef int (*FONTENUMPROCA)(const LOGFONTA *logFont, const TEXTMETRICA *metrics, DWORD fontType, LPARAM lParam);
int EnumFontsA(HDC dc, LPCSTR face, FONTENUMPROCA proc, LPARAM lParam);

// ---------------------------------------------------------------------------------------------
// 8. Enhanced metafiles: the documented EMF record format, in memory or in a file.
// ---------------------------------------------------------------------------------------------

// Records drawing calls. `reference` gives the resolution (null: the screen); `frame` in
// hundredths of a millimetre (null: the bounds of what is drawn); `file` (null: memory);
// `description` is "program\0title\0\0" or null.
HDC CreateEnhMetaFileA(HDC reference, LPCSTR file, const RECT *frame, LPCSTR description);
HENHMETAFILE CloseEnhMetaFile(HDC dc); // null when the file cannot be written
HENHMETAFILE CopyEnhMetaFileA(HENHMETAFILE metafile, LPCSTR file);
HENHMETAFILE GetEnhMetaFileA(LPCSTR file);
BOOL DeleteEnhMetaFile(HENHMETAFILE metafile);
// Plays the picture with its frame stretched onto the rectangle (logical units of dc). Records
// of kinds it does not know are skipped; malformed records end the playing (FALSE).
BOOL PlayEnhMetaFile(HDC dc, HENHMETAFILE metafile, const RECT *rect);
UINT GetEnhMetaFileBits(HENHMETAFILE metafile, UINT size, BYTE *data); // bytes copied, or needed
HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE *data);          // null when not a valid EMF
UINT GetEnhMetaFileHeader(HENHMETAFILE metafile, UINT size, ENHMETAHEADER *header);
// The stand-in's own: a metafile's bytes where they lie, without a copy; they stay valid and
// unchanged while the metafile lives. FALSE for a handle that is not a metafile.
BOOL StandInViewEnhMetaFileBits(HENHMETAFILE metafile, const BYTE **data, UINT *size);

// ---------------------------------------------------------------------------------------------
// 9. Printing: pages go to a PDF (default) or PostScript file, written under a temporary name
// and renamed at EndDoc, so that an aborted or failed job leaves no file behind.
// ---------------------------------------------------------------------------------------------

int StartDocA(HDC dc, const DOCINFOA *info); // a job number > 0, or SP_ERROR
int StartPage(HDC dc);
int EndPage(HDC dc); // calls the abort procedure; SP_APPABORT when it answers FALSE
int EndDoc(HDC dc);  // the file is complete when this returns > 0
int AbortDoc(HDC dc);
int SetAbortProc(HDC dc, ABORTPROC proc);

// ---------------------------------------------------------------------------------------------
// 10. Stand-in entries: contexts on window surfaces, PNG files, settings, hooks and reset.
// ---------------------------------------------------------------------------------------------

// A context drawing on an image surface that a window owns (the surface is referenced, not
// copied). Device (0, 0) is surface pixel (originX, originY); drawing stays inside `visible`
// (surface pixels; null: the whole surface). The window layer builds GetDC and BeginPaint on it
// and gives the context back with DeleteDC.
HDC StandInCreateSurfaceDC(cairo_surface_t *surface, int originX, int originY, const RECT *visible);

// PNG files of a surface, of a bitmap and of the surface a context draws on (window or memory
// context). TRUE when the whole file was written.
BOOL StandInWriteSurfacePng(cairo_surface_t *surface, const char *path);
BOOL StandInWriteBitmapPng(HBITMAP bitmap, const char *path);
BOOL StandInWriteDCPng(HDC dc, const char *path);

// A bitmap's pixels where they lie, to be read without a copy: `width` x `height` pixels, row y
// at rows + y * stride, each pixel 0x??RRGGBB (the top byte is not part of the colour); a
// monochrome bitmap (bitsPerPixel 1) holds black (0x000000) and white (0xFFFFFF) only. Valid
// until the bitmap is drawn on or deleted.
struct StandInBitmapPixels {
    const uint32_t *rows = nullptr;
    size_t stride = 0; // pixels from one row to the next
    int width = 0, height = 0, bitsPerPixel = 0;
};
// FALSE when `bitmap` is not a bitmap.
BOOL StandInViewBitmapPixels(HBITMAP bitmap, StandInBitmapPixels *view);
// The rows of a bitmap known to hold the same pixels as the row above, as the stand-in follows
// them while the bitmap is drawn on: (*rows)[y] != 0 for such a row y (one entry for each of the
// bitmap's rows; row 0 is never marked). A row not marked may repeat too. Valid until the bitmap
// is drawn on or deleted. FALSE when `bitmap` is not a bitmap or keeps no marks.
BOOL StandInViewRepeatedRows(HBITMAP bitmap, const uint8_t **rows);
// The pixels of a bitmap made by StandInCreateWhiteBitmap on which only solid black and white
// fills have drawn, as the stand-in holds them: one bit a pixel, 1 white and 0 black, the first
// pixel of a row in the highest bit of its first byte, row y at rows + y * stride; the bits past
// the width are 1. Valid until the bitmap is drawn on or deleted.
struct StandInBitmapBits {
    const uint8_t *rows = nullptr;
    size_t stride = 0; // bytes from one row to the next
    int width = 0, height = 0;
};
// FALSE when `bitmap` is not a bitmap or holds its pixels otherwise (StandInViewBitmapPixels
// reads every bitmap).
BOOL StandInViewBitmapBits(HBITMAP bitmap, StandInBitmapBits *view);
// A bitmap as CreateBitmap(width, height, 1, bitsPerPixel, nullptr) makes, but white instead of
// black: a page to draw on that needs no erasing first.
HBITMAP StandInCreateWhiteBitmap(int width, int height, UINT bitsPerPixel);
// PlayEnhMetaFile into a memory context whose every pixel the caller has just made `paper` (such a
// bitmap): the picture's fills of that colour before it draws anything else (its background)
// change no pixel and are skipped.
BOOL StandInPlayEnhMetaFileOnPaper(HDC dc, HENHMETAFILE metafile, const RECT *rect, COLORREF paper);

// FillRect with a solid brush of `color` made for the fill and deleted after it: what
// CreateSolidBrush, FillRect and DeleteObject do together (a metafile gets the same records),
// without a brush object.
int StandInFillRectSolid(HDC dc, const RECT *rect, COLORREF color);

// The headless screen: size in pixels and dots per inch (default 1920 x 1080 at 96).
void StandInSetScreenMetrics(int width, int height, int dpi);

// Printer output: the folder of files whose name neither DOCINFO nor the port gives (default
// the working folder), and the path of the last file a finished print job wrote ("" if none).
void StandInSetPrintOutputFolder(const char *folder);
const char *StandInLastPrintFile();
// Why the last print job's file could not be made or written: its path and the errno of the step
// that failed (an empty path when the job had no such failure).
struct StandInPrintFileFailureRecord {
    std::string path;
    int error = 0;
};
const StandInPrintFileFailureRecord &StandInPrintFileFailure();
// The document name a printer context's job was started with (DOCINFO), "" when none.
const char *StandInPrintDocumentName(HDC hdc);

// The font file fontconfig chooses for a face name, weight and italic flag (through the
// program's alias file); FALSE when no font is installed at all.
BOOL StandInMatchFontFile(const char *faceName, int weight, BOOL italic, char *path, int pathSize, int *faceIndex);

// The installed font files as the platform's list of fonts names them (fontfiles.cpp): for each
// scalable TrueType or OpenType file, once, in the order of the names, `proc` gets the name
// ("<full name> (TrueType)", or "(OpenType)" for PostScript outlines; Windows-1252) and the file's
// path (as the file system has it). Stops when `proc` returns 0. Returns the number of calls.
int StandInEnumFontFiles(int (*proc)(const char *name, const char *path, void *data), void *data);

// Risky calls of this area go through this table, so that tests can make the disk fail or pin
// the clock. ResetGdiGlobals puts the defaults back.
struct GdiHooks {
    FILE *(*fileOpen)(const char *path, const char *mode);
    size_t (*fileWrite)(const void *data, size_t size, FILE *file); // bytes written
    size_t (*fileRead)(void *data, size_t size, FILE *file);
    int (*fileClose)(FILE *file);                        // 0 on success
    int (*fileRename)(const char *from, const char *to); // 0 on success
    int (*fileRemove)(const char *path);
    time_t (*clock)();
};
extern GdiHooks gGdiHooks;

// The new file of a save written through the hooks (metafiles, pictures, print files): made
// beside the target as "NAME.part" (a fresh name when that one is taken), exclusively and never
// through a link, with the target's mode; locked against the removal of stale new files until it
// is finished.
struct StandInPartFile {
    FILE *file = nullptr;
    std::string path;
    int lock = -1;
};
// Opens the new file of `target` (a native path); FALSE when it cannot be made.
BOOL StandInOpenPartFile(const std::string &target, StandInPartFile *part);
// Closes the new file (if still open) and, when `keep` and the close went well, renames it over
// `target`; otherwise removes it. Lets go of the lock. TRUE when the target now holds the file.
BOOL StandInFinishPartFile(StandInPartFile *part, const std::string &target, BOOL keep);
// The whole bytes as the file `path` (native), through a new file renamed over it.
BOOL StandInWriteFileSafely(const std::string &path, const void *bytes, size_t size);

// Back to start-up state: deletes every object and context, restores the hooks and settings.
void ResetGdiGlobals();
