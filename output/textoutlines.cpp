// Text outlines through the GDI+ path service: the string becomes a path of the named family, is
// flipped upright and written with the path operators of the dialect, then filled once.
#include "output/textoutlines.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "output/colourwriters.h"
#include "output/drawlinear.h"
#include "output/exportdoc.h"
#include "output/globals/globals.h"
#include "output/outputfile.h"
#include "output/pathwriters.h"
#include "output/saveoutput.h"
#include "platform/gdiplus/gdiplus.h"
#include "symbology/settings.h"
#include "toolbox/interface.h"
#include "toolbox/resources.h"

constexpr int kMaxOutlineCharacters = 255;
constexpr char kTestOutlineName[] = "testeps.txt";

// GDI+ started for the length of one outline (start-ups nest: a program that started it keeps it).
class GdiPlusSession {
  public:
    GdiPlusSession() {
        Gdiplus::GdiplusStartupInput input;
        if (Gdiplus::GdiplusStartup(&token_, &input, nullptr) != Gdiplus::Ok) token_ = 0;
    }
    ~GdiPlusSession() {
        if (token_) Gdiplus::GdiplusShutdown(token_);
    }
    GdiPlusSession(const GdiPlusSession &) = delete;
    GdiPlusSession &operator=(const GdiPlusSession &) = delete;

  private:
    ULONG_PTR token_ = 0;
};

// A path holding the outline of the first count characters of text, laid out from (0, 0) in the
// default string format; null when no path could be made. The caller deletes it.
static GpPath *BuildTextPath(const char *family, double em, const char *text, int count) {
    char characters[kMaxOutlineCharacters + 1];
    int n = 0;
    for (; text && n < count && n < kMaxOutlineCharacters && text[n]; n++)
        characters[n] = text[n];
    characters[n] = 0;
    WCHAR wideText[kMaxOutlineCharacters + 1];
    WCHAR wideFamily[kMaxOutlineCharacters + 1];
    ToWideString(wideText, kMaxOutlineCharacters + 1, characters);
    ToWideString(wideFamily, kMaxOutlineCharacters + 1, family ? family : "");

    GpPath *path = nullptr;
    if (GdipCreatePath(Gdiplus::FillModeAlternate, &path) != Gdiplus::Ok) return nullptr;
    GdipSetPathFillMode(path, Gdiplus::FillModeWinding);
    GpFontFamily *fontFamily = nullptr;
    GpStringFormat *format = nullptr;
    // A family the platform does not have leaves the path empty.
    if (GdipCreateFontFamilyFromName(wideFamily, nullptr, &fontFamily) == Gdiplus::Ok &&
        GdipCreateStringFormat(0, 0, &format) == Gdiplus::Ok && n > 0) {
        const GpRect origin{0, 0, 0, 0};
        GdipAddPathStringI(path, wideText, -1, fontFamily, Gdiplus::FontStyleRegular, REAL(em), &origin, format);
    }
    if (format) GdipDeleteStringFormat(format);
    if (fontFamily) GdipDeleteFontFamily(fontFamily);
    return path;
}

// Writes the points of the path as moves, lines and curves at (x, y), then one fill.
static void WriteTextPath(GpPath *path, double x, double y, int colourFlag) {
    INT count = 0;
    GdipGetPointCount(path, &count);
    std::vector<GpPointF> points(size_t(std::max(count, 1)));
    std::vector<BYTE> types(size_t(std::max(count, 1)));
    if (count > 0 && (GdipGetPathPoints(path, points.data(), count) != Gdiplus::Ok ||
                      GdipGetPathTypes(path, types.data(), count) != Gdiplus::Ok))
        count = 0;
    const double m = gMagnification / 100;
    const double ox = x - 1.7 * m, oy = y + 1.8 * m;
    const int format = gOutputFormat;
    const bool compound = IsNewerExportDialect(format) && format != kFormatPdf13;
    if (colourFlag == 0) WriteSymbolColour(kColourFill);
    if (compound) ExportWriteText("*u\r");
    auto point = [&](int i) { ExportFormat("%lf %lf ", points[size_t(i)].X + ox, points[size_t(i)].Y + oy); };
    for (int i = 0; i < count; i++) {
        switch (types[size_t(i)] & 3) {
        case 0:
            point(i);
            ExportWriteText("m\r");
            break;
        case 1:
            point(i);
            ExportWriteText("l\r");
            break;
        case 3:
            if (i + 2 < count) {
                point(i);
                point(i + 1);
                point(i + 2);
                ExportWriteText("c\r");
            }
            i += 2;
            break;
        default:
            break;
        }
    }
    WritePathFill();
    if (compound) ExportWriteText("*U\r");
}

void MakeTextPath(const char *family, double em, const char *text, double x, double y, int count, int colourFlag) {
    GdiPlusSession session;
    GpPath *path = BuildTextPath(family, em, text, count);
    if (!path) return;
    GpRectF bounds{0, 0, 0, 0};
    GdipGetPathWorldBounds(path, &bounds, nullptr, nullptr);
    const REAL height = bounds.Height;
    // Upside down within its own height: upright in the export's y-up space.
    GpMatrix *matrix = nullptr;
    if (GdipCreateMatrix(&matrix) == Gdiplus::Ok) {
        GdipTransformPath(path, matrix);
        GdipSetMatrixElements(matrix, 1, 0, 0, -1, 0, height);
        GdipTransformPath(path, matrix);
        GdipDeleteMatrix(matrix);
    }
    WriteTextPath(path, x, y, colourFlag);
    GdipDeletePath(path);
}

void WriteTextOutline(const char *family, double size, const char *text, int count, double x, double y) {
    const double m = gMagnification / 100;
    const int lift = (count == 1 && text && text[0] == '7') ? int(std::trunc(0.25 * m)) : 0;
    const int k = (family && std::strncmp(family, "Helvetica", 9) == 0) ? 3 : 2;
    SetGlyphScale(int(std::trunc(size)));
    gHumanTextScale = gGlyphSizeScale;
    MakeTextPath(family, 10 * gHumanTextScale, text, x - 5, lift + y + k * m, count, 1);
}

double MeasureTextOutlineWidth(const char *family, double size, const char *text, int count) {
    SetGlyphScale(int(std::trunc(size)));
    gHumanTextScale = gGlyphSizeScale;
    GdiPlusSession session;
    GpPath *path = BuildTextPath(family, 10 * gHumanTextScale, text, count);
    if (!path) return 0;
    GpRectF bounds{0, 0, 0, 0};
    GdipGetPathWorldBounds(path, &bounds, nullptr, nullptr);
    GdipDeletePath(path);
    return bounds.Width;
}

void WriteCharOutline(const char *family, int size, const char *text, double x, double y) {
    MakeTextPath(family, size, text, x, y, 1, 0);
}

int WriteTestTextOutline() {
    char path[1024];
    if (MakeAppDataPath(path, kTestOutlineName) != 0 || !path[0]) return -1;
    OutputFile *file = CreateOutputFile(path);
    if (!file) return -1;
    OutputFile *kept = gExportFile;
    gExportFile = file;
    MakeTextPath("Arial", 100, "Test", 0, 0, 1, 0);
    gExportFile = kept;
    return CommitOutputFile(file);
}
