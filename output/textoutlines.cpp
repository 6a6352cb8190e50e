// Text outlines through the GDI+ path service: the string becomes a path of the named family, is
// flipped upright and written with the path operators of the dialect, then filled once.
#include "output/textoutlines.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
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
// Points (at 100 %) by which a text path stands above the y it is written at.
constexpr double kTextPathRise = 1.8;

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

// A text's outline as BuildTextPath makes it, with its bounds, kept by family, em size and text:
// the human-readable lines of a run of files repeat, and building an outline is most of the work
// of writing one.
struct TextOutline {
    bool made = false; // false: no path could be made
    GpRectF bounds{0, 0, 0, 0};
    std::vector<GpPointF> points; // flipped upright within the outline's own height
    std::vector<BYTE> types;
};

// Outlines kept at most; the cache starts again when full.
constexpr size_t kMaxCachedOutlines = 512;

static std::map<std::string, TextOutline> gOutlineCache;

static const TextOutline &CachedOutline(const char *family, double em, const char *text, int count) {
    std::string key = family ? family : "";
    key.push_back('\0');
    key.append(reinterpret_cast<const char *>(&em), sizeof em);
    for (int n = 0; text && n < count && n < kMaxOutlineCharacters && text[n]; n++)
        key.push_back(text[n]);
    auto found = gOutlineCache.find(key);
    if (found != gOutlineCache.end()) return found->second;
    if (gOutlineCache.size() >= kMaxCachedOutlines) gOutlineCache.clear();
    TextOutline &outline = gOutlineCache[key];
    GdiPlusSession session;
    GpPath *path = BuildTextPath(family, em, text, count);
    if (!path) return outline;
    outline.made = true;
    GdipGetPathWorldBounds(path, &outline.bounds, nullptr, nullptr);
    // Upside down within its own height: upright in the export's y-up space.
    GpMatrix *matrix = nullptr;
    if (GdipCreateMatrix(&matrix) == Gdiplus::Ok) {
        GdipTransformPath(path, matrix);
        GdipSetMatrixElements(matrix, 1, 0, 0, -1, 0, outline.bounds.Height);
        GdipTransformPath(path, matrix);
        GdipDeleteMatrix(matrix);
    }
    INT points = 0;
    GdipGetPointCount(path, &points);
    if (points > 0) {
        outline.points.resize(size_t(points));
        outline.types.resize(size_t(points));
        if (GdipGetPathPoints(path, outline.points.data(), points) != Gdiplus::Ok ||
            GdipGetPathTypes(path, outline.types.data(), points) != Gdiplus::Ok) {
            outline.points.clear();
            outline.types.clear();
        }
    }
    GdipDeletePath(path);
    return outline;
}

// Writes the points of the outline as moves, lines and curves at (x, y), then one fill.
static void WriteTextPath(const TextOutline &outline, double x, double y, int colourFlag) {
    const std::vector<GpPointF> &points = outline.points;
    const std::vector<BYTE> &types = outline.types;
    const int count = int(points.size());
    const double m = gMagnification / 100;
    const double ox = x - 1.7 * m, oy = y + kTextPathRise * m;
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
    const TextOutline &outline = CachedOutline(family, em, text, count);
    if (outline.made) WriteTextPath(outline, x, y, colourFlag);
}

// How far above the y it is given WriteTextOutline moves its text (before the path's own offset).
static double TextOutlineRise(const char *family, const char *text, int count) {
    const double m = gMagnification / 100;
    const int lift = (count == 1 && text && text[0] == '7') ? int(std::trunc(0.25 * m)) : 0;
    const int k = (family && std::strncmp(family, "Helvetica", 9) == 0) ? 3 : 2;
    return lift + k * m;
}

void WriteTextOutline(const char *family, double size, const char *text, int count, double x, double y) {
    SetGlyphScale(int(std::trunc(size)));
    gHumanTextScale = gGlyphSizeScale;
    MakeTextPath(family, 10 * gHumanTextScale, text, x - 5, y + TextOutlineRise(family, text, count), count, 1);
}

double TextOutlineBaseline(const char *family, double size, const char *text, int count) {
    const double em = 10 * (int(std::trunc(size)) / 100.0);
    const TextOutline &outline = CachedOutline(family, em, text, count);
    if (!outline.made || !(outline.bounds.Height > 0)) return 0;
    // The path is laid out with the first line's base line the family's cell ascent below its
    // top, then turned upright within the height of its ink.
    double ascent = 0;
    {
        GdiPlusSession session;
        WCHAR wideFamily[kMaxOutlineCharacters + 1];
        ToWideString(wideFamily, kMaxOutlineCharacters + 1, family ? family : "");
        GpFontFamily *fontFamily = nullptr;
        if (GdipCreateFontFamilyFromName(wideFamily, nullptr, &fontFamily) == Gdiplus::Ok) {
            UINT16 cellAscent = 0, emHeight = 0;
            if (GdipGetCellAscent(fontFamily, Gdiplus::FontStyleRegular, &cellAscent) == Gdiplus::Ok &&
                GdipGetEmHeight(fontFamily, Gdiplus::FontStyleRegular, &emHeight) == Gdiplus::Ok && emHeight > 0)
                ascent = em * cellAscent / emHeight;
            GdipDeleteFontFamily(fontFamily);
        }
    }
    const double m = gMagnification / 100;
    return TextOutlineRise(family, text, count) + kTextPathRise * m + outline.bounds.Height - ascent;
}

double MeasureTextOutlineWidth(const char *family, double size, const char *text, int count) {
    SetGlyphScale(int(std::trunc(size)));
    gHumanTextScale = gGlyphSizeScale;
    const TextOutline &outline = CachedOutline(family, 10 * gHumanTextScale, text, count);
    return outline.made ? outline.bounds.Width : 0;
}

void ResetTextOutlineCache() {
    gOutlineCache.clear();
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
