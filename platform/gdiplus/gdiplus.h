// The GDI+ half of the platform stand-in: the flat GDI+ calls the program makes (graphics on
// device contexts and bitmaps, pens, brushes, paths, fonts, text, images, image codecs), and the
// in-memory stream that stands for CreateStreamOnHGlobal. Names, argument orders, Status codes,
// enumerations and structures follow the platform's public documentation; behind them are cairo,
// FreeType (through the drawing stand-in's font matching) and libpng / libjpeg, none of which
// shows here.
//
// As on the platform, the types, enumerations and the start-up calls live in namespace Gdiplus;
// the flat calls (Gdip...) are plain functions over the opaque Gp... objects.
//
// Conventions of the stand-in, all as the platform documents them:
// - World coordinates go through the world transform, then the page unit and scale, to device
//   pixels. The centre of device pixel (i, j) lies at (i, j) (the default pixel offset mode), so
//   FillRectangle(0, 0, 10, 10) covers pixels 0..9 when smoothing is off (the default).
// - Text is laid out with unhinted design advances, without kerning. The default string format
//   pads each line by 1/6 em on the left and the right; the generic typographic format does not.
//   The first line's cell top lies at the layout rectangle's top; its base line one cell ascent
//   lower. A layout rectangle of zero width does not wrap; one of zero height does not clip.
// - Font families are found through the drawing stand-in's font matching (resources/fonts.conf):
//   a family counts as installed when the name is one of the alias file's names or names an
//   installed family; any other name fails with FontFamilyNotFound.
// - Graphics on a device context draw on that context's pixels (window and memory contexts), and
//   onto metafile and printer contexts as device-independent bitmaps of what was drawn.
// - Image files: PNG, BMP and JPEG are read; PNG is written.
//
// Map: 1 types and constants - 2 start-up - 3 graphics - 4 pens and brushes - 5 paths and
// matrices - 6 fonts and string formats - 7 text - 8 images and codecs - 9 streams - 10 reset.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/shell/shell.h"
#include "platform/wintypes.h"

#include <cstdint>

#ifndef WINAPI
#define WINAPI
#endif

typedef float REAL;
typedef WORD LANGID;
typedef uint16_t UINT16;
typedef uint32_t UINT32;
typedef struct HPALETTE__ *HPALETTE;

constexpr LANGID LANG_NEUTRAL = 0;

struct IStream;

// ---------------------------------------------------------------------------------------------
// 1. Types and constants
// ---------------------------------------------------------------------------------------------

namespace Gdiplus {

typedef DWORD ARGB; // 0xAARRGGBB

enum Status {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    FontFamilyNotFound = 14,
    FontStyleNotFound = 15,
    NotTrueTypeFont = 16,
    UnsupportedGdiplusVersion = 17,
    GdiplusNotInitialized = 18,
    PropertyNotFound = 19,
    PropertyNotSupported = 20
};

enum Unit {
    UnitWorld = 0,
    UnitDisplay = 1,
    UnitPixel = 2,
    UnitPoint = 3,
    UnitInch = 4,
    UnitDocument = 5, // 1/300 inch
    UnitMillimeter = 6
};

enum FillMode { FillModeAlternate = 0, FillModeWinding = 1 };

enum MatrixOrder { MatrixOrderPrepend = 0, MatrixOrderAppend = 1 };

enum WrapMode {
    WrapModeTile = 0,
    WrapModeTileFlipX = 1,
    WrapModeTileFlipY = 2,
    WrapModeTileFlipXY = 3,
    WrapModeClamp = 4
};

enum CombineMode {
    CombineModeReplace = 0,
    CombineModeIntersect = 1,
    CombineModeUnion = 2,
    CombineModeXor = 3,
    CombineModeExclude = 4,
    CombineModeComplement = 5
};

enum SmoothingMode {
    SmoothingModeInvalid = -1,
    SmoothingModeDefault = 0,
    SmoothingModeHighSpeed = 1,
    SmoothingModeHighQuality = 2,
    SmoothingModeNone = 3,
    SmoothingModeAntiAlias = 4,
    SmoothingModeAntiAlias8x8 = 5
};

enum TextRenderingHint {
    TextRenderingHintSystemDefault = 0,
    TextRenderingHintSingleBitPerPixelGridFit = 1,
    TextRenderingHintSingleBitPerPixel = 2,
    TextRenderingHintAntiAliasGridFit = 3,
    TextRenderingHintAntiAlias = 4,
    TextRenderingHintClearTypeGridFit = 5
};

enum FontStyle {
    FontStyleRegular = 0,
    FontStyleBold = 1,
    FontStyleItalic = 2,
    FontStyleBoldItalic = 3,
    FontStyleUnderline = 4,
    FontStyleStrikeout = 8
};

enum StringAlignment { StringAlignmentNear = 0, StringAlignmentCenter = 1, StringAlignmentFar = 2 };

enum StringFormatFlags {
    StringFormatFlagsDirectionRightToLeft = 0x00000001,
    StringFormatFlagsDirectionVertical = 0x00000002,
    StringFormatFlagsNoFitBlackBox = 0x00000004,
    StringFormatFlagsDisplayFormatControl = 0x00000020,
    StringFormatFlagsNoFontFallback = 0x00000400,
    StringFormatFlagsMeasureTrailingSpaces = 0x00000800,
    StringFormatFlagsNoWrap = 0x00001000,
    StringFormatFlagsLineLimit = 0x00002000,
    StringFormatFlagsNoClip = 0x00004000
};

enum RotateFlipType {
    RotateNoneFlipNone = 0,
    Rotate90FlipNone = 1, // clockwise
    Rotate180FlipNone = 2,
    Rotate270FlipNone = 3,
    RotateNoneFlipX = 4,
    Rotate90FlipX = 5,
    Rotate180FlipX = 6,
    Rotate270FlipX = 7,
    RotateNoneFlipY = Rotate180FlipX,
    Rotate90FlipY = Rotate270FlipX,
    Rotate180FlipY = RotateNoneFlipX,
    Rotate270FlipY = Rotate90FlipX,
    RotateNoneFlipXY = Rotate180FlipNone,
    Rotate90FlipXY = Rotate270FlipNone,
    Rotate180FlipXY = RotateNoneFlipNone,
    Rotate270FlipXY = Rotate90FlipNone
};

// The low three bits of a path point's type say what the point is; the high bits are flags.
enum PathPointType {
    PathPointTypeStart = 0,
    PathPointTypeLine = 1,
    PathPointTypeBezier = 3,
    PathPointTypePathTypeMask = 0x07,
    PathPointTypeDashMode = 0x10,
    PathPointTypePathMarker = 0x20,
    PathPointTypeCloseSubpath = 0x80,
    PathPointTypeBezier3 = 3
};

// Pixel formats: bits per pixel in bits 8-15, flags above.
typedef INT PixelFormat;
constexpr PixelFormat PixelFormatIndexed = 0x00010000;
constexpr PixelFormat PixelFormatGDI = 0x00020000;
constexpr PixelFormat PixelFormatAlpha = 0x00040000;
constexpr PixelFormat PixelFormatPAlpha = 0x00080000;
constexpr PixelFormat PixelFormatCanonical = 0x00200000;
constexpr PixelFormat PixelFormat1bppIndexed = 0x00030101;
constexpr PixelFormat PixelFormat24bppRGB = 0x00021808;
constexpr PixelFormat PixelFormat32bppRGB = 0x00022009;
constexpr PixelFormat PixelFormat32bppARGB = 0x0026200A;
constexpr PixelFormat PixelFormat32bppPARGB = 0x000E200B;

typedef UINT GraphicsState;

struct PointF {
    REAL X, Y;
};
struct Point {
    INT X, Y;
};
struct RectF {
    REAL X, Y, Width, Height;
};
struct Rect {
    INT X, Y, Width, Height;
};

// Image codecs (GdipGetImageEncoders / GdipGetImageDecoders). The texts and signatures are stored
// in the caller's buffer after the array.
enum ImageCodecFlags {
    ImageCodecFlagsEncoder = 0x00000001,
    ImageCodecFlagsDecoder = 0x00000002,
    ImageCodecFlagsSupportBitmap = 0x00000004,
    ImageCodecFlagsSupportVector = 0x00000008,
    ImageCodecFlagsSeekableEncode = 0x00000010,
    ImageCodecFlagsBlockingDecode = 0x00000020,
    ImageCodecFlagsBuiltin = 0x00010000,
    ImageCodecFlagsSystem = 0x00020000,
    ImageCodecFlagsUser = 0x00040000
};

struct ImageCodecInfo {
    CLSID Clsid;
    GUID FormatID;
    const WCHAR *CodecName;
    const WCHAR *DllName;
    const WCHAR *FormatDescription;
    const WCHAR *FilenameExtension;
    const WCHAR *MimeType;
    DWORD Flags;
    DWORD Version;
    DWORD SigCount;
    DWORD SigSize;
    const BYTE *SigPattern;
    const BYTE *SigMask;
};

struct EncoderParameter {
    GUID Guid;
    ULONG NumberOfValues;
    ULONG Type;
    void *Value;
};

struct EncoderParameters {
    UINT Count;
    EncoderParameter Parameter[1];
};

// ---------------------------------------------------------------------------------------------
// 2. Start-up and shut-down
// ---------------------------------------------------------------------------------------------

enum DebugEventLevel { DebugEventLevelFatal, DebugEventLevelWarning };
typedef void(WINAPI *DebugEventProc)(DebugEventLevel level, CHAR *message);
typedef Status(WINAPI *NotificationHookProc)(ULONG_PTR *token);
typedef void(WINAPI *NotificationUnhookProc)(ULONG_PTR token);

struct GdiplusStartupInput {
    UINT32 GdiplusVersion;
    DebugEventProc DebugEventCallback;
    BOOL SuppressBackgroundThread;
    BOOL SuppressExternalCodecs;
    GdiplusStartupInput(DebugEventProc debugEventCallback = nullptr, BOOL suppressBackgroundThread = FALSE,
                        BOOL suppressExternalCodecs = FALSE)
        : GdiplusVersion(1), DebugEventCallback(debugEventCallback), SuppressBackgroundThread(suppressBackgroundThread),
          SuppressExternalCodecs(suppressExternalCodecs) {}
};

// Filled only when the background thread is suppressed; the hooks then do nothing (one thread).
struct GdiplusStartupOutput {
    NotificationHookProc NotificationHook;
    NotificationUnhookProc NotificationUnhook;
};

// Starts GDI+ (versions 1 to 3). Start-ups nest: each token is shut down once, and GDI+ stays
// usable until the last one is. Every call that makes an object fails with GdiplusNotInitialized
// while GDI+ is not started.
Status WINAPI GdiplusStartup(ULONG_PTR *token, const GdiplusStartupInput *input, GdiplusStartupOutput *output);
void WINAPI GdiplusShutdown(ULONG_PTR token);

} // namespace Gdiplus

typedef Gdiplus::Status GpStatus;
typedef Gdiplus::Unit GpUnit;
typedef Gdiplus::FillMode GpFillMode;
typedef Gdiplus::MatrixOrder GpMatrixOrder;
typedef Gdiplus::WrapMode GpWrapMode;
typedef Gdiplus::PointF GpPointF;
typedef Gdiplus::Point GpPoint;
typedef Gdiplus::RectF GpRectF;
typedef Gdiplus::Rect GpRect;

// The opaque objects. Bitmaps are images, and the solid and gradient brushes are brushes, so that
// a GpBitmap* is accepted where a GpImage* is asked for, as on the platform.
struct GpImage {
  protected:
    GpImage() = default;
};
struct GpBitmap : GpImage {
  protected:
    GpBitmap() = default;
};
struct GpBrush {
  protected:
    GpBrush() = default;
};
struct GpSolidFill : GpBrush {
  protected:
    GpSolidFill() = default;
};
struct GpLineGradient : GpBrush {
  protected:
    GpLineGradient() = default;
};
struct GpGraphics;
struct GpPen;
struct GpPath;
struct GpMatrix;
struct GpFontFamily;
struct GpFont;
struct GpFontCollection;
struct GpStringFormat;
struct GpImageAttributes;

typedef BOOL(WINAPI *DrawImageAbort)(void *data);

// ---------------------------------------------------------------------------------------------
// 3. Graphics
// ---------------------------------------------------------------------------------------------

// A graphics object on a device context (not owned), on a window (its client area, through a
// context of the window given back when the graphics object is deleted), or on a bitmap (32 or 24
// bits per pixel).
GpStatus WINAPI GdipCreateFromHDC(HDC hdc, GpGraphics **graphics);
GpStatus WINAPI GdipCreateFromHWND(HWND hwnd, GpGraphics **graphics);
GpStatus WINAPI GdipGetImageGraphicsContext(GpImage *image, GpGraphics **graphics);
GpStatus WINAPI GdipDeleteGraphics(GpGraphics *graphics);

// A device context drawing on what the graphics object draws on: its own context, or for a
// bitmap a memory context holding a copy of the pixels, whose changes GdipReleaseDC puts back.
// Until then the graphics object answers ObjectBusy.
GpStatus WINAPI GdipGetDC(GpGraphics *graphics, HDC *hdc);
GpStatus WINAPI GdipReleaseDC(GpGraphics *graphics, HDC hdc);

GpStatus WINAPI GdipSetSmoothingMode(GpGraphics *graphics, Gdiplus::SmoothingMode mode);
GpStatus WINAPI GdipGetSmoothingMode(GpGraphics *graphics, Gdiplus::SmoothingMode *mode);
GpStatus WINAPI GdipSetTextRenderingHint(GpGraphics *graphics, Gdiplus::TextRenderingHint hint);
GpStatus WINAPI GdipGetTextRenderingHint(GpGraphics *graphics, Gdiplus::TextRenderingHint *hint);
GpStatus WINAPI GdipSetPageUnit(GpGraphics *graphics, GpUnit unit); // not UnitWorld
GpStatus WINAPI GdipGetPageUnit(GpGraphics *graphics, GpUnit *unit);
GpStatus WINAPI GdipSetPageScale(GpGraphics *graphics, REAL scale);
GpStatus WINAPI GdipGetPageScale(GpGraphics *graphics, REAL *scale);

// World transform; angles in degrees, clockwise on the screen (y grows downwards).
GpStatus WINAPI GdipSetWorldTransform(GpGraphics *graphics, GpMatrix *matrix);
GpStatus WINAPI GdipGetWorldTransform(GpGraphics *graphics, GpMatrix *matrix);
GpStatus WINAPI GdipResetWorldTransform(GpGraphics *graphics);
GpStatus WINAPI GdipTranslateWorldTransform(GpGraphics *graphics, REAL dx, REAL dy, GpMatrixOrder order);
GpStatus WINAPI GdipScaleWorldTransform(GpGraphics *graphics, REAL sx, REAL sy, GpMatrixOrder order);
GpStatus WINAPI GdipRotateWorldTransform(GpGraphics *graphics, REAL angle, GpMatrixOrder order);

// Clipping (world coordinates at the time of the call); replace and intersect.
GpStatus WINAPI GdipSetClipRect(GpGraphics *graphics, REAL x, REAL y, REAL width, REAL height,
                                Gdiplus::CombineMode mode);
GpStatus WINAPI GdipSetClipRectI(GpGraphics *graphics, INT x, INT y, INT width, INT height, Gdiplus::CombineMode mode);
GpStatus WINAPI GdipSetClipPath(GpGraphics *graphics, GpPath *path, Gdiplus::CombineMode mode);
GpStatus WINAPI GdipResetClip(GpGraphics *graphics);

// Saved states: transform, page unit and scale, clip, smoothing and text hint. Restoring a state
// also drops every state saved after it.
GpStatus WINAPI GdipSaveGraphics(GpGraphics *graphics, Gdiplus::GraphicsState *state);
GpStatus WINAPI GdipRestoreGraphics(GpGraphics *graphics, Gdiplus::GraphicsState state);

GpStatus WINAPI GdipFillRectangle(GpGraphics *graphics, GpBrush *brush, REAL x, REAL y, REAL width, REAL height);
GpStatus WINAPI GdipFillRectangleI(GpGraphics *graphics, GpBrush *brush, INT x, INT y, INT width, INT height);
GpStatus WINAPI GdipDrawRectangle(GpGraphics *graphics, GpPen *pen, REAL x, REAL y, REAL width, REAL height);
GpStatus WINAPI GdipDrawRectangleI(GpGraphics *graphics, GpPen *pen, INT x, INT y, INT width, INT height);
GpStatus WINAPI GdipFillEllipse(GpGraphics *graphics, GpBrush *brush, REAL x, REAL y, REAL width, REAL height);
GpStatus WINAPI GdipDrawEllipse(GpGraphics *graphics, GpPen *pen, REAL x, REAL y, REAL width, REAL height);
GpStatus WINAPI GdipDrawLine(GpGraphics *graphics, GpPen *pen, REAL x1, REAL y1, REAL x2, REAL y2);
GpStatus WINAPI GdipDrawLineI(GpGraphics *graphics, GpPen *pen, INT x1, INT y1, INT x2, INT y2);
GpStatus WINAPI GdipFillPath(GpGraphics *graphics, GpBrush *brush, GpPath *path);
GpStatus WINAPI GdipDrawPath(GpGraphics *graphics, GpPen *pen, GpPath *path);

// The image (or the source rectangle of it, in pixels: srcUnit UnitPixel) scaled into the
// destination rectangle. Image attributes and the abort callback are not supported (null).
GpStatus WINAPI GdipDrawImageRect(GpGraphics *graphics, GpImage *image, REAL x, REAL y, REAL width, REAL height);
GpStatus WINAPI GdipDrawImageRectI(GpGraphics *graphics, GpImage *image, INT x, INT y, INT width, INT height);
GpStatus WINAPI GdipDrawImageRectRect(GpGraphics *graphics, GpImage *image, REAL dstx, REAL dsty, REAL dstwidth,
                                      REAL dstheight, REAL srcx, REAL srcy, REAL srcwidth, REAL srcheight,
                                      GpUnit srcUnit, const GpImageAttributes *imageAttributes, DrawImageAbort callback,
                                      void *callbackData);
GpStatus WINAPI GdipDrawImageRectRectI(GpGraphics *graphics, GpImage *image, INT dstx, INT dsty, INT dstwidth,
                                       INT dstheight, INT srcx, INT srcy, INT srcwidth, INT srcheight, GpUnit srcUnit,
                                       const GpImageAttributes *imageAttributes, DrawImageAbort callback,
                                       void *callbackData);

// ---------------------------------------------------------------------------------------------
// 4. Pens and brushes
// ---------------------------------------------------------------------------------------------

// Width in the given unit (UnitWorld: world units, scaled with the transform). Pens thinner than
// one device pixel draw one pixel wide. Flat ends, mitred joins.
GpStatus WINAPI GdipCreatePen1(Gdiplus::ARGB color, REAL width, GpUnit unit, GpPen **pen);
GpStatus WINAPI GdipDeletePen(GpPen *pen);
GpStatus WINAPI GdipSetPenWidth(GpPen *pen, REAL width);
GpStatus WINAPI GdipGetPenWidth(GpPen *pen, REAL *width);

GpStatus WINAPI GdipCreateSolidFill(Gdiplus::ARGB color, GpSolidFill **brush);
// A gradient from color1 at point1 to color2 at point2 (world coordinates), repeated beyond them
// (tiled, or mirrored for the flip modes; WrapModeClamp is refused as on the platform).
GpStatus WINAPI GdipCreateLineBrush(const GpPointF *point1, const GpPointF *point2, Gdiplus::ARGB color1,
                                    Gdiplus::ARGB color2, GpWrapMode wrapMode, GpLineGradient **brush);
GpStatus WINAPI GdipCreateLineBrushI(const GpPoint *point1, const GpPoint *point2, Gdiplus::ARGB color1,
                                     Gdiplus::ARGB color2, GpWrapMode wrapMode, GpLineGradient **brush);
// Blend factors (0: color1, 1: color2) at positions from 0 to 1 along the gradient; the first
// position must be 0 and the last 1.
GpStatus WINAPI GdipSetLineBlend(GpLineGradient *brush, const REAL *blend, const REAL *positions, INT count);
GpStatus WINAPI GdipDeleteBrush(GpBrush *brush);

// ---------------------------------------------------------------------------------------------
// 5. Paths and matrices
// ---------------------------------------------------------------------------------------------

GpStatus WINAPI GdipCreatePath(GpFillMode fillMode, GpPath **path);
GpStatus WINAPI GdipDeletePath(GpPath *path);
GpStatus WINAPI GdipSetPathFillMode(GpPath *path, GpFillMode fillMode);
GpStatus WINAPI GdipGetPathFillMode(GpPath *path, GpFillMode *fillMode);

// Lines and arcs continue the open figure (joined by a line to its last point); rectangles and
// strings add closed figures of their own. Arc angles in degrees, clockwise from the x axis.
GpStatus WINAPI GdipAddPathLine(GpPath *path, REAL x1, REAL y1, REAL x2, REAL y2);
GpStatus WINAPI GdipAddPathLineI(GpPath *path, INT x1, INT y1, INT x2, INT y2);
GpStatus WINAPI GdipAddPathArc(GpPath *path, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
GpStatus WINAPI GdipAddPathArcI(GpPath *path, INT x, INT y, INT width, INT height, REAL startAngle, REAL sweepAngle);
GpStatus WINAPI GdipAddPathRectangle(GpPath *path, REAL x, REAL y, REAL width, REAL height);
GpStatus WINAPI GdipAddPathRectangleI(GpPath *path, INT x, INT y, INT width, INT height);
GpStatus WINAPI GdipStartPathFigure(GpPath *path);
GpStatus WINAPI GdipClosePathFigure(GpPath *path);

// The glyph outlines of the text in the family, style and em size (world units), laid out in the
// rectangle as GdipDrawString lays it out (null format: the default format).
GpStatus WINAPI GdipAddPathString(GpPath *path, const WCHAR *string, INT length, const GpFontFamily *family, INT style,
                                  REAL emSize, const GpRectF *layoutRect, const GpStringFormat *format);
GpStatus WINAPI GdipAddPathStringI(GpPath *path, const WCHAR *string, INT length, const GpFontFamily *family, INT style,
                                   REAL emSize, const GpRect *layoutRect, const GpStringFormat *format);

GpStatus WINAPI GdipGetPointCount(GpPath *path, INT *count);
// `count` must be at least the path's point count.
GpStatus WINAPI GdipGetPathPoints(GpPath *path, GpPointF *points, INT count);
GpStatus WINAPI GdipGetPathTypes(GpPath *path, BYTE *types, INT count);
// The exact bounds of the path (curves included), after `matrix` when given, widened by half the
// pen's width when a pen is given. An empty path gives an empty rectangle.
GpStatus WINAPI GdipGetPathWorldBounds(GpPath *path, GpRectF *bounds, const GpMatrix *matrix, const GpPen *pen);
GpStatus WINAPI GdipTransformPath(GpPath *path, GpMatrix *matrix); // null matrix: no change

// x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy.
GpStatus WINAPI GdipCreateMatrix(GpMatrix **matrix);
GpStatus WINAPI GdipCreateMatrix2(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy, GpMatrix **matrix);
GpStatus WINAPI GdipDeleteMatrix(GpMatrix *matrix);
GpStatus WINAPI GdipSetMatrixElements(GpMatrix *matrix, REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy);
GpStatus WINAPI GdipGetMatrixElements(const GpMatrix *matrix, REAL *elements); // six values

// ---------------------------------------------------------------------------------------------
// 6. Fonts and string formats
// ---------------------------------------------------------------------------------------------

// The font collection must be null (the installed fonts).
GpStatus WINAPI GdipCreateFontFamilyFromName(const WCHAR *name, GpFontCollection *collection, GpFontFamily **family);
GpStatus WINAPI GdipCloneFontFamily(GpFontFamily *family, GpFontFamily **clone);
GpStatus WINAPI GdipDeleteFontFamily(GpFontFamily *family);
// "Microsoft Sans Serif" (drawn in Liberation Sans) and "Times New Roman" (Liberation Serif).
GpStatus WINAPI GdipGetGenericFontFamilySansSerif(GpFontFamily **family);
GpStatus WINAPI GdipGetGenericFontFamilySerif(GpFontFamily **family);
GpStatus WINAPI GdipIsStyleAvailable(const GpFontFamily *family, INT style, BOOL *available);
GpStatus WINAPI GdipGetFamilyName(const GpFontFamily *family, WCHAR name[LF_FACESIZE], LANGID language);
// Design metrics of the family's face for the style, in font design units.
GpStatus WINAPI GdipGetEmHeight(const GpFontFamily *family, INT style, UINT16 *emHeight);
GpStatus WINAPI GdipGetCellAscent(const GpFontFamily *family, INT style, UINT16 *cellAscent);
GpStatus WINAPI GdipGetCellDescent(const GpFontFamily *family, INT style, UINT16 *cellDescent);
GpStatus WINAPI GdipGetLineSpacing(const GpFontFamily *family, INT style, UINT16 *lineSpacing);

// A font of the family at emSize in `unit` (not UnitDisplay). FontStyleNotFound when the family has
// no face of the style (underline and strikeout are drawn, not looked up).
GpStatus WINAPI GdipCreateFont(const GpFontFamily *family, REAL emSize, INT style, GpUnit unit, GpFont **font);
// The font a GDI font would give (em size = cell height less internal leading, in pixels).
GpStatus WINAPI GdipCreateFontFromLogfontW(HDC hdc, const LOGFONTW *logfont, GpFont **font);
GpStatus WINAPI GdipCreateFontFromDC(HDC hdc, GpFont **font);
GpStatus WINAPI GdipCloneFont(GpFont *font, GpFont **clone);
GpStatus WINAPI GdipDeleteFont(GpFont *font);
GpStatus WINAPI GdipGetFamily(GpFont *font, GpFontFamily **family); // a new family object
GpStatus WINAPI GdipGetFontSize(GpFont *font, REAL *size);
GpStatus WINAPI GdipGetFontStyle(GpFont *font, INT *style);
GpStatus WINAPI GdipGetFontUnit(GpFont *font, GpUnit *unit);
// Line spacing in pixels at `dpi` dots per inch.
GpStatus WINAPI GdipGetFontHeightGivenDPI(const GpFont *font, REAL dpi, REAL *height);

GpStatus WINAPI GdipCreateStringFormat(INT formatAttributes, LANGID language, GpStringFormat **format);
// The generic formats are shared objects: deleting them does nothing.
GpStatus WINAPI GdipStringFormatGetGenericDefault(GpStringFormat **format);
GpStatus WINAPI GdipStringFormatGetGenericTypographic(GpStringFormat **format);
GpStatus WINAPI GdipCloneStringFormat(const GpStringFormat *format, GpStringFormat **clone);
GpStatus WINAPI GdipDeleteStringFormat(GpStringFormat *format);
GpStatus WINAPI GdipSetStringFormatFlags(GpStringFormat *format, INT flags);
GpStatus WINAPI GdipGetStringFormatFlags(const GpStringFormat *format, INT *flags);
GpStatus WINAPI GdipSetStringFormatAlign(GpStringFormat *format, Gdiplus::StringAlignment align);
GpStatus WINAPI GdipGetStringFormatAlign(const GpStringFormat *format, Gdiplus::StringAlignment *align);
GpStatus WINAPI GdipSetStringFormatLineAlign(GpStringFormat *format, Gdiplus::StringAlignment align);
GpStatus WINAPI GdipGetStringFormatLineAlign(const GpStringFormat *format, Gdiplus::StringAlignment *align);

// ---------------------------------------------------------------------------------------------
// 7. Text (length -1: up to the terminating NUL)
// ---------------------------------------------------------------------------------------------

GpStatus WINAPI GdipDrawString(GpGraphics *graphics, const WCHAR *string, INT length, const GpFont *font,
                               const GpRectF *layoutRect, const GpStringFormat *format, const GpBrush *brush);
// The box the text takes (padding included), how many UTF-16 units fitted and how many lines.
GpStatus WINAPI GdipMeasureString(GpGraphics *graphics, const WCHAR *string, INT length, const GpFont *font,
                                  const GpRectF *layoutRect, const GpStringFormat *format, GpRectF *boundingBox,
                                  INT *codepointsFitted, INT *linesFilled);

// ---------------------------------------------------------------------------------------------
// 8. Images and codecs
// ---------------------------------------------------------------------------------------------

// With scan0 null the bitmap owns zero-filled pixels (any of the formats above but 1bppIndexed).
// With scan0 the bitmap draws in the caller's memory (32bppPARGB or 32bppRGB; stride a positive
// multiple of 4 of at least width x 4), which must outlive it. Sides up to 32767 pixels.
GpStatus WINAPI GdipCreateBitmapFromScan0(INT width, INT height, INT stride, Gdiplus::PixelFormat format, BYTE *scan0,
                                          GpBitmap **bitmap);
// A copy of a GDI bitmap: 1 bit per pixel gives 1bppIndexed (black and white), else 32bppRGB.
GpStatus WINAPI GdipCreateBitmapFromHBITMAP(HBITMAP hbm, HPALETTE hpal, GpBitmap **bitmap);
GpStatus WINAPI GdipCreateBitmapFromFile(const WCHAR *filename, GpBitmap **bitmap);
GpStatus WINAPI GdipLoadImageFromFile(const WCHAR *filename, GpImage **image);
// Decodes the stream from its current position to its end.
GpStatus WINAPI GdipCreateBitmapFromStream(IStream *stream, GpBitmap **bitmap);
GpStatus WINAPI GdipLoadImageFromStream(IStream *stream, GpImage **image);
GpStatus WINAPI GdipDisposeImage(GpImage *image);
// A new bitmap with the image's size, pixel format, resolution and a copy of its pixels.
GpStatus WINAPI GdipCloneImage(GpImage *image, GpImage **cloneImage);

GpStatus WINAPI GdipGetImageWidth(GpImage *image, UINT *width);
GpStatus WINAPI GdipGetImageHeight(GpImage *image, UINT *height);
GpStatus WINAPI GdipBitmapSetResolution(GpBitmap *bitmap, REAL xdpi, REAL ydpi);
// Turns (clockwise) and mirrors the image in place; width and height swap on quarter turns.
GpStatus WINAPI GdipImageRotateFlip(GpImage *image, Gdiplus::RotateFlipType type);

GpStatus WINAPI GdipGetImageEncodersSize(UINT *numEncoders, UINT *size);
GpStatus WINAPI GdipGetImageEncoders(UINT numEncoders, UINT size, Gdiplus::ImageCodecInfo *encoders);
GpStatus WINAPI GdipGetImageDecodersSize(UINT *numDecoders, UINT *size);
GpStatus WINAPI GdipGetImageDecoders(UINT numDecoders, UINT size, Gdiplus::ImageCodecInfo *decoders);

// Encodes with the encoder of that class id (PNG); parameters are ignored. The file is written
// whole under a temporary name first, so a failed save leaves any earlier file as it was.
GpStatus WINAPI GdipSaveImageToFile(GpImage *image, const WCHAR *filename, const CLSID *clsidEncoder,
                                    const Gdiplus::EncoderParameters *encoderParams);
// Writes at the stream's current position.
GpStatus WINAPI GdipSaveImageToStream(GpImage *image, IStream *stream, const CLSID *clsidEncoder,
                                      const Gdiplus::EncoderParameters *encoderParams);

// ---------------------------------------------------------------------------------------------
// 9. Streams: the component-object stream interface (the calls the program and GDI+ use) and
// the in-memory stream over a movable global memory block.
// ---------------------------------------------------------------------------------------------

union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    int64_t QuadPart;
};
union ULARGE_INTEGER {
    struct {
        DWORD LowPart;
        DWORD HighPart;
    } u;
    uint64_t QuadPart;
};

enum STREAM_SEEK { STREAM_SEEK_SET = 0, STREAM_SEEK_CUR = 1, STREAM_SEEK_END = 2 };

constexpr HRESULT STG_E_INVALIDFUNCTION = HRESULT(0x80030001u);
constexpr HRESULT STG_E_INVALIDPOINTER = HRESULT(0x80030009u);
constexpr HRESULT STG_E_MEDIUMFULL = HRESULT(0x80030070u);

extern const IID IID_ISequentialStream;
extern const IID IID_IStream;

struct ISequentialStream : IUnknown {
    // Reads up to `size` bytes from the current position; `read` (optional) gets the count.
    virtual HRESULT Read(void *buffer, ULONG size, ULONG *read) = 0;
    // Writes `size` bytes at the current position, growing the stream as needed.
    virtual HRESULT Write(const void *buffer, ULONG size, ULONG *written) = 0;

  protected:
    ~ISequentialStream() = default;
};

struct IStream : ISequentialStream {
    // Moves the position relative to the start, the position or the end; `position` (optional)
    // gets the new one. A position before the start fails (STG_E_INVALIDFUNCTION).
    virtual HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER *position) = 0;
    virtual HRESULT SetSize(ULARGE_INTEGER size) = 0;

  protected:
    ~IStream() = default;
};
typedef IStream *LPSTREAM;

// A stream over the block (its size is the stream's size; null: a new empty block). With
// deleteOnRelease, or for a block the stream made, the block is freed when the last reference
// is released, and the stream grows it when written past its end. A block the caller keeps is
// not grown: writing past its end fails with STG_E_MEDIUMFULL.
HRESULT CreateStreamOnHGlobal(HGLOBAL block, BOOL deleteOnRelease, LPSTREAM *stream);

// ---------------------------------------------------------------------------------------------
// 10. Reset
// ---------------------------------------------------------------------------------------------

// Back to start-up state: GDI+ not started, every object deleted (graphics objects first, giving
// back their contexts), the font cache emptied, the generic string formats restored.
void ResetGdiplusGlobals();
