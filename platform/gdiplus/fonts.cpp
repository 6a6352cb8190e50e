// Font families and fonts: families found through the drawing stand-in's font matching (the
// program's alias file), faces read with FreeType for their design metrics and glyph outlines.
//
// Metrics follow the platform's TrueType rules: the cell ascent and descent are the OS/2 table's
// Windows ascent and descent, the line spacing the larger of their sum and the horizontal
// header's ascender - descender + line gap; all in design units of the em height.
#include "platform/gdiplus/gdiplus_internal.h"

#include "platform/text/text.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <unordered_map>

using namespace Gdiplus;

namespace gdiplus_impl {

// One loaded font file face with what has been read from it so far. ft comes from the shared
// FreeType lookup and is not released here. The glyph map keeps its elements in place when it
// grows, so GlyphOf can hand out references into it.
struct Face {
    FT_Face ft = nullptr;
    std::string file;
    FaceMetrics metrics;
    bool bold = false, italic = false;
    std::unordered_map<char32_t, GlyphShape> glyphs;
};

// Owns the Face objects. gStyleFaces and the callers of FamilyFace hold plain pointers into it, so
// entries go only in ResetFaces.
static std::map<std::string, std::unique_ptr<Face>> gFaces; // by file and face index
// A null value is a remembered answer too: the family has no such style.
static std::map<std::u16string, Face *> gStyleFaces;        // by lower-case name and style
static std::map<std::u16string, bool> gInstalled;           // by lower-case name

// A family name that no font carries: its match is the alias file's catch-all face.
static const char kNoSuchFamily[] = "Vintrel No Such Family";

// Folds A to Z only; accented letters keep their case, so names differing in the case of such a
// letter get separate cache entries.
static std::u16string Lower(const std::u16string &s) {
    std::u16string r = s;
    for (char16_t &c : r)
        if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
    return r;
}

// Names that match the same file and index get the same Face pointer, which FamilyInstalled relies
// on when it compares faces. A failed load is not remembered and is tried again on the next call.
static Face *LoadFace(const std::string &file, int index) {
    std::string key = file + "#" + std::to_string(index);
    auto it = gFaces.find(key);
    if (it != gFaces.end()) return it->second.get();
    FT_Face ft = platform_impl::SharedFreeTypeFace(file, index);
    if (!ft) return nullptr;
    auto face = std::make_unique<Face>();
    face->ft = ft;
    face->file = file;
    FaceMetrics &m = face->metrics;
    // FreeType reports 0 units for faces that do not scale; the substitute keeps the division by
    // emHeight in GdipGetFontHeightGivenDPI valid.
    m.emHeight = ft->units_per_EM ? ft->units_per_EM : 1000;
    auto *os2 = static_cast<TT_OS2 *>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
    auto *hhea = static_cast<TT_HoriHeader *>(FT_Get_Sfnt_Table(ft, FT_SFNT_HHEA));
    auto *post = static_cast<TT_Postscript *>(FT_Get_Sfnt_Table(ft, FT_SFNT_POST));
    if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
        m.cellAscent = os2->usWinAscent;
        m.cellDescent = os2->usWinDescent;
    } else {
        m.cellAscent = ft->ascender;
        // FreeType's descender is negative below the base line, while cellDescent is a positive
        // distance: -434 becomes 434.
        m.cellDescent = -ft->descender;
    }
    // The descender is negative here too, so subtracting it adds its depth: 1854 - (-434) + 67 =
    // 2355. With a cell of 1854 + 434 = 2288, the line spacing becomes 2355.
    int hheaSpan = hhea ? hhea->Ascender - hhea->Descender + hhea->Line_Gap : ft->height;
    m.lineSpacing = std::max(m.cellAscent + m.cellDescent, hheaSpan);
    // Negative means below the base line; without a post table an em of 2048 gives -204, and a
    // thickness of 102.
    m.underlinePosition = post ? post->underlinePosition : -m.emHeight / 10;
    m.underlineThickness = post && post->underlineThickness > 0 ? post->underlineThickness : m.emHeight / 20;
    m.strikeoutPosition = os2 && os2->yStrikeoutPosition ? os2->yStrikeoutPosition : m.emHeight / 4;
    // Falls back on the underline's thickness, so that one has to be set first.
    m.strikeoutThickness = os2 && os2->yStrikeoutSize > 0 ? os2->yStrikeoutSize : m.underlineThickness;
    // Either sign is enough: a weight class from 600 up, or FreeType's bold flag.
    // GdipCreateFontFromLogfontW uses the same threshold for lfWeight.
    face->bold = (os2 ? os2->usWeightClass >= 600 : false) || (ft->style_flags & FT_STYLE_FLAG_BOLD);
    face->italic = (ft->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    // Taken before the move, which leaves the unique_ptr empty.
    Face *raw = face.get();
    gFaces[key] = std::move(face);
    return raw;
}

// The face the font matching gives for the name, weight and slant.
static Face *MatchedFace(const std::string &nameCp1252, bool bold, bool italic) {
    char path[4096];
    int index = 0;
    if (!StandInMatchFontFile(nameCp1252.c_str(), bold ? FW_BOLD : FW_NORMAL, italic ? TRUE : FALSE, path,
                              int(sizeof path), &index))
        return nullptr;
    return LoadFace(path, index);
}

// A usable name is not empty, leaves room for the terminator within LF_FACESIZE, and has a
// Windows-1252 code for each character, since the font matching takes a byte string.
static bool NameFitsCp1252(const std::u16string &name) {
    if (name.empty() || name.size() >= LF_FACESIZE) return false;
    for (char16_t c : name)
        if (c == 0 || UnicodeToCp1252(c) < 0) return false;
    return true;
}

static std::u16string FaceFamilyName(const Face *face) {
    return face && face->ft->family_name ? Utf8ToUtf16(face->ft->family_name) : std::u16string();
}

// True when the name is one of the alias file's names or an installed family's.
static bool FamilyInstalled(const std::u16string &lookupName) {
    std::u16string key = Lower(lookupName);
    auto it = gInstalled.find(key);
    if (it != gInstalled.end()) return it->second;
    bool installed = false;
    if (NameFitsCp1252(lookupName)) {
        // Probes the regular face only; whether bold or italic exists is decided later, in
        // FamilyFace.
        Face *face = MatchedFace(Utf16ToCp1252(lookupName), false, false);
        Face *fallback = MatchedFace(kNoSuchFamily, false, false);
        // A name the alias file or an installed font knows matches its own face; any other name
        // falls to the catch-all face, whose own family name it then is not.
        if (face && (face != fallback || Lower(FaceFamilyName(face)) == key)) installed = true;
    }
    // Refusals are remembered as well, so a name stays unknown until ResetFaces clears the map.
    gInstalled[key] = installed;
    return installed;
}

// Gives null both for a family that is not installed and for a missing style. The installed check
// comes first because it also proves that the name converts to Windows-1252.
Face *FamilyFace(const std::u16string &lookupName, int style) {
    if (!FamilyInstalled(lookupName)) return nullptr;
    bool bold = (style & FontStyleBold) != 0, italic = (style & FontStyleItalic) != 0;
    // Only the bold and italic bits enter the key, as underline and strikeout need no face of
    // their own: "Arial" with style 5 (bold and underline) gives "arial|1".
    std::u16string key = Lower(lookupName) + u"|" + char16_t(u'0' + (style & 3));
    auto it = gStyleFaces.find(key);
    if (it != gStyleFaces.end()) return it->second;
    Face *face = MatchedFace(Utf16ToCp1252(lookupName), bold, italic);
    // The matching may answer with a lighter or upright face, which is refused here. The reverse
    // passes: a regular request accepts a face that happens to be bold.
    if (face && ((bold && !face->bold) || (italic && !face->italic))) face = nullptr; // no such style
    gStyleFaces[key] = face;
    return face;
}

// The face must not be null; the reference lasts until ResetFaces.
const FaceMetrics &MetricsOf(const Face *face) {
    return face->metrics;
}

// Outline decomposition into a path in design units.
struct OutlineSink {
    PathData *path;
    // An index rather than a pointer, since the point array may move as it grows.
    size_t figureStart = 0;
    bool open = false;
    // FreeType's callbacks do not pass the current point, and OutlineConic needs it to place its
    // control points.
    double lastX = 0, lastY = 0;
};

// FreeType reports no end of contour, so this runs at the next move and once more after the
// decomposition. It does nothing when no figure is open.
static void EndFigure(OutlineSink *s) {
    if (!s->open) return;
    PathData *p = s->path;
    // A closing line back onto the start point adds nothing: the figure is closed anyway.
    if (p->points.size() > s->figureStart + 2 && (p->types.back() & PathPointTypePathTypeMask) == PathPointTypeLine &&
        p->points.back().X == p->points[s->figureStart].X && p->points.back().Y == p->points[s->figureStart].Y) {
        // Points and types run in parallel and must shrink together. A triangle stored as start,
        // line, line and a line back to the start drops from four points to three.
        p->points.pop_back();
        p->types.pop_back();
    }
    // The flag is added to the point's type, not put in its place: a line, 0x01, becomes 0x81.
    p->types.back() |= PathPointTypeCloseSubpath;
    s->open = false;
}

static int OutlineMove(const FT_Vector *to, void *user) {
    auto *s = static_cast<OutlineSink *>(user);
    // Must run before figureStart moves on, because closing the previous figure compares against
    // its start point.
    EndFigure(s);
    s->figureStart = s->path->points.size();
    AddPathPoint(s->path, double(to->x), double(to->y), PathPointTypeStart);
    s->open = true;
    s->lastX = double(to->x), s->lastY = double(to->y);
    // Zero tells FreeType to go on; any other value would stop the decomposition.
    return 0;
}

static int OutlineLine(const FT_Vector *to, void *user) {
    auto *s = static_cast<OutlineSink *>(user);
    AddPathPoint(s->path, double(to->x), double(to->y), PathPointTypeLine);
    s->lastX = double(to->x), s->lastY = double(to->y);
    return 0;
}

static int OutlineCubic(const FT_Vector *c1, const FT_Vector *c2, const FT_Vector *to, void *user) {
    auto *s = static_cast<OutlineSink *>(user);
    AddPathPoint(s->path, double(c1->x), double(c1->y), PathPointTypeBezier);
    AddPathPoint(s->path, double(c2->x), double(c2->y), PathPointTypeBezier);
    AddPathPoint(s->path, double(to->x), double(to->y), PathPointTypeBezier);
    s->lastX = double(to->x), s->lastY = double(to->y);
    return 0;
}

// A quadratic segment is the cubic with control points 2/3 of the way to the quadratic's.
static int OutlineConic(const FT_Vector *c, const FT_Vector *to, void *user) {
    auto *s = static_cast<OutlineSink *>(user);
    double x0 = s->lastX, y0 = s->lastY, cx = double(c->x), cy = double(c->y);
    double x3 = double(to->x), y3 = double(to->y);
    // From (0, 0) with control (30, 60) to (60, 0), the two cubic control points are (20, 40) and
    // (40, 40).
    AddPathPoint(s->path, x0 + 2.0 / 3 * (cx - x0), y0 + 2.0 / 3 * (cy - y0), PathPointTypeBezier);
    AddPathPoint(s->path, x3 + 2.0 / 3 * (cx - x3), y3 + 2.0 / 3 * (cy - y3), PathPointTypeBezier);
    AddPathPoint(s->path, x3, y3, PathPointTypeBezier);
    s->lastX = x3, s->lastY = y3;
    return 0;
}

const GlyphShape &GlyphOf(Face *face, char32_t ch) {
    auto it = face->glyphs.find(ch);
    if (it != face->glyphs.end()) return it->second;
    // The entry is made before loading, so a glyph that fails to load stays cached as an empty
    // shape and is not tried again.
    GlyphShape &shape = face->glyphs[ch];
    FT_Face ft = face->ft;
    FT_UInt index = FT_Get_Char_Index(ft, ch);
    // Symbol fonts keep their characters from 0xF000 up, so 0x41 is looked up again as 0xF041. If
    // that fails too, index 0 loads the font's missing-glyph shape.
    if (!index && ft->charmap && ft->charmap->encoding == FT_ENCODING_MS_SYMBOL && ch < 0x100)
        index = FT_Get_Char_Index(ft, 0xF000 | ch);
    // Unscaled loading gives the outline and the advance in design units, the same units as
    // FaceMetrics.
    if (FT_Load_Glyph(ft, index,
                      FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM) != 0)
        return shape;
    shape.advance = int(ft->glyph->advance.x);
    if (ft->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Outline_Funcs funcs{};
        funcs.move_to = OutlineMove;
        funcs.line_to = OutlineLine;
        funcs.conic_to = OutlineConic;
        funcs.cubic_to = OutlineCubic;
        OutlineSink sink{&shape.outline};
        if (FT_Outline_Decompose(&ft->glyph->outline, &funcs, &sink) == 0) {
            // Closes the last contour, which no further move follows.
            EndFigure(&sink);
        } else {
            // Drops a half-built outline; the advance already read is kept.
            shape.outline = PathData{};
        }
    }
    return shape;
}

// Every Face pointer and GlyphShape reference handed out before is invalid afterwards. The map of
// plain pointers is emptied before the map that owns the faces.
void ResetFaces() {
    gStyleFaces.clear();
    gInstalled.clear();
    gFaces.clear();
}

// At 96 dpi a point is 96 / 72 pixels, so 12 points make 16. UnitWorld has no fixed size and gives
// 0, so callers must deal with it themselves.
double PixelsPerUnit(Unit unit, double dpi) {
    switch (unit) {
    case UnitDisplay:
    case UnitPixel:
        return 1;
    case UnitPoint:
        return dpi / 72;
    case UnitInch:
        return dpi;
    case UnitDocument:
        return dpi / 300;
    case UnitMillimeter:
        return dpi / 25.4;
    default:
        return 0;
    }
}

} // namespace gdiplus_impl

using namespace gdiplus_impl;

// Run before any member of a caller's pointer is read; NewFamily registers the object and
// GdipDeleteFontFamily takes it out again.
static bool LiveFamily(const GpFontFamily *family) {
    return IsLive(family, Kind::FontFamily);
}
static bool LiveFont(const GpFont *font) {
    return IsLive(font, Kind::Font);
}

// name is what GdipGetFamilyName reports, lookup what the font matching is asked for. They differ
// for the generic sans serif family.
static GpStatus NewFamily(const std::u16string &name, const std::u16string &lookup, GpFontFamily **family) {
    auto *f = new (std::nothrow) GpFontFamily;
    if (!f) return OutOfMemory;
    f->name = name;
    f->lookup = lookup;
    Register(f, Kind::FontFamily);
    *family = f;
    return Ok;
}

// ----- families -----------------------------------------------------------------------------------

GpStatus WINAPI GdipCreateFontFamilyFromName(const WCHAR *name, GpFontCollection *collection, GpFontFamily **family) {
    if (!family) return InvalidParameter;
    *family = nullptr;
    if (!name || collection) return InvalidParameter; // only the installed fonts exist here
    if (!Started()) return GdiplusNotInitialized;
    std::u16string n;
    // The cut at 256 units cannot turn a long name into a known one, because FamilyInstalled
    // refuses names of LF_FACESIZE units or more.
    for (const WCHAR *p = name; *p && n.size() < 256; p++)
        n.push_back(*p);
    if (!FamilyInstalled(n)) return FontFamilyNotFound;
    return NewFamily(n, n, family);
}

GpStatus WINAPI GdipCloneFontFamily(GpFontFamily *family, GpFontFamily **clone) {
    if (!LiveFamily(family) || !clone) return InvalidParameter;
    return NewFamily(family->name, family->lookup, clone);
}

GpStatus WINAPI GdipDeleteFontFamily(GpFontFamily *family) {
    if (!LiveFamily(family)) return InvalidParameter;
    // Unregistered before it is freed, so that the registry does not keep a dangling pointer.
    Unregister(family);
    delete family;
    return Ok;
}

GpStatus WINAPI GdipGetGenericFontFamilySansSerif(GpFontFamily **family) {
    if (!family) return InvalidParameter;
    *family = nullptr;
    if (!Started()) return GdiplusNotInitialized;
    // Checks the lookup name, not the reported one, since FamilyFace later searches with it.
    if (!FamilyInstalled(u"MS Sans Serif")) return FontFamilyNotFound;
    return NewFamily(u"Microsoft Sans Serif", u"MS Sans Serif", family);
}

GpStatus WINAPI GdipGetGenericFontFamilySerif(GpFontFamily **family) {
    if (!family) return InvalidParameter;
    *family = nullptr;
    if (!Started()) return GdiplusNotInitialized;
    if (!FamilyInstalled(u"Times New Roman")) return FontFamilyNotFound;
    return NewFamily(u"Times New Roman", u"Times New Roman", family);
}

// A missing style is not an error: the call returns Ok and sets FALSE. Underline and strikeout do
// not affect the answer.
GpStatus WINAPI GdipIsStyleAvailable(const GpFontFamily *family, INT style, BOOL *available) {
    if (!LiveFamily(family) || !available) return InvalidParameter;
    *available = FamilyFace(family->lookup, style) ? TRUE : FALSE;
    return Ok;
}

GpStatus WINAPI GdipGetFamilyName(const GpFontFamily *family, WCHAR name[LF_FACESIZE], LANGID) {
    if (!LiveFamily(family) || !name) return InvalidParameter;
    // Cuts the name to leave room for the terminator in the caller's LF_FACESIZE buffer.
    size_t n = std::min(family->name.size(), size_t(LF_FACESIZE - 1));
    std::copy(family->name.begin(), family->name.begin() + std::ptrdiff_t(n), name);
    name[n] = 0;
    return Ok;
}

// Shared body of the four metric calls below, which differ only in the member they pass. Values
// are clamped to 0..65535, so a negative metric comes out as 0 instead of wrapping around.
static GpStatus FamilyMetric(const GpFontFamily *family, INT style, UINT16 *out, int FaceMetrics::*field) {
    if (!LiveFamily(family) || !out) return InvalidParameter;
    Face *face = FamilyFace(family->lookup, style);
    if (!face) return FontStyleNotFound;
    *out = UINT16(std::clamp(MetricsOf(face).*field, 0, 0xFFFF));
    return Ok;
}

GpStatus WINAPI GdipGetEmHeight(const GpFontFamily *family, INT style, UINT16 *emHeight) {
    return FamilyMetric(family, style, emHeight, &FaceMetrics::emHeight);
}
GpStatus WINAPI GdipGetCellAscent(const GpFontFamily *family, INT style, UINT16 *cellAscent) {
    return FamilyMetric(family, style, cellAscent, &FaceMetrics::cellAscent);
}
GpStatus WINAPI GdipGetCellDescent(const GpFontFamily *family, INT style, UINT16 *cellDescent) {
    return FamilyMetric(family, style, cellDescent, &FaceMetrics::cellDescent);
}
GpStatus WINAPI GdipGetLineSpacing(const GpFontFamily *family, INT style, UINT16 *lineSpacing) {
    return FamilyMetric(family, style, lineSpacing, &FaceMetrics::lineSpacing);
}

// ----- fonts --------------------------------------------------------------------------------------

static GpStatus NewFont(const GpFontFamily &family, REAL emSize, INT style, GpUnit unit, GpFont **font) {
    auto *f = new (std::nothrow) GpFont;
    if (!f) return OutOfMemory;
    // The font keeps its own copy of the family, so the caller may delete the family object while
    // the font is in use.
    f->family = family;
    f->size = emSize;
    f->style = style;
    f->unit = unit;
    Register(f, Kind::Font);
    *font = f;
    return Ok;
}

GpStatus WINAPI GdipCreateFont(const GpFontFamily *family, REAL emSize, INT style, GpUnit unit, GpFont **font) {
    if (!font) return InvalidParameter;
    *font = nullptr;
    if (!Started()) return GdiplusNotInitialized;
    // Written as !(emSize > 0) so that NaN is refused along with zero and negative sizes; infinity
    // needs the separate test.
    if (!LiveFamily(family) || !(emSize > 0) || !std::isfinite(emSize) || unit == UnitDisplay || unit < UnitWorld ||
        unit > UnitMillimeter)
        return InvalidParameter;
    if (!FamilyFace(family->lookup, style)) return FontStyleNotFound;
    return NewFont(*family, emSize, style, unit, font);
}

GpStatus WINAPI GdipCreateFontFromLogfontW(HDC hdc, const LOGFONTW *logfont, GpFont **font) {
    if (!font) return InvalidParameter;
    *font = nullptr;
    if (!Started()) return GdiplusNotInitialized;
    if (!logfont || !hdc || GetObjectType(hdc) == 0) return InvalidParameter;
    // Realize the font on a context like the caller's, leaving the caller's selection alone.
    HDC dc = CreateCompatibleDC(hdc);
    HFONT hfont = CreateFontIndirectW(logfont);
    if (!dc || !hfont) {
        // One of the two may exist although the other failed, so each is released on its own.
        if (hfont) DeleteObject(hfont);
        if (dc) DeleteDC(dc);
        return OutOfMemory;
    }
    HGDIOBJ old = SelectObject(dc, hfont);
    TEXTMETRICW tm{};
    char used[LF_FACESIZE] = {};
    BOOL ok = GetTextMetricsW(dc, &tm) && GetTextFaceA(dc, LF_FACESIZE, used) > 0;
    // GDI does not delete a font that is still selected, so the old one goes back before
    // DeleteObject. The metrics and face name had to be read before this point.
    SelectObject(dc, old);
    DeleteObject(hfont);
    DeleteDC(dc);
    if (!ok) return NotTrueTypeFont;
    // The search stops at LF_FACESIZE, so a face name that fills the whole field without a
    // terminator is not read past its end.
    std::u16string asked(logfont->lfFaceName, std::find(logfont->lfFaceName, logfont->lfFaceName + LF_FACESIZE, 0));
    GpFontFamily family;
    // When the requested name is unknown, the font takes the family of the face GDI actually
    // selected.
    family.name = family.lookup = FamilyInstalled(asked) ? asked : Cp1252ToUtf16(used);
    INT style = (logfont->lfWeight >= 600 ? FontStyleBold : 0) | (logfont->lfItalic ? FontStyleItalic : 0) |
                (logfont->lfUnderline ? FontStyleUnderline : 0) | (logfont->lfStrikeOut ? FontStyleStrikeout : 0);
    if (!FamilyFace(family.lookup, style)) return FontStyleNotFound;
    // A cell height of 16 with an internal leading of 3 gives an em of 13 pixels; the lower bound
    // of 1 keeps the size positive.
    REAL em = REAL(std::max<LONG>(1, tm.tmHeight - tm.tmInternalLeading));
    return NewFont(family, em, style, UnitWorld, font);
}

GpStatus WINAPI GdipCreateFontFromDC(HDC hdc, GpFont **font) {
    if (!font) return InvalidParameter;
    *font = nullptr;
    if (!hdc || GetObjectType(hdc) == 0) return InvalidParameter;
    LOGFONTW lf{};
    HGDIOBJ current = GetCurrentObject(hdc, OBJ_FONT);
    // Anything but a full LOGFONTW means the description could not be read.
    if (!current || GetObjectW(current, sizeof lf, &lf) != int(sizeof lf)) return InvalidParameter;
    // Whether GDI+ is started is checked in there, not here.
    return GdipCreateFontFromLogfontW(hdc, &lf, font);
}

GpStatus WINAPI GdipCloneFont(GpFont *font, GpFont **clone) {
    if (!LiveFont(font) || !clone) return InvalidParameter;
    // The style is not looked up again, as the source font passed that test when it was made.
    return NewFont(font->family, font->size, font->style, font->unit, clone);
}

GpStatus WINAPI GdipDeleteFont(GpFont *font) {
    if (!LiveFont(font)) return InvalidParameter;
    Unregister(font);
    delete font;
    return Ok;
}

GpStatus WINAPI GdipGetFamily(GpFont *font, GpFontFamily **family) {
    if (!LiveFont(font) || !family) return InvalidParameter;
    return NewFamily(font->family.name, font->family.lookup, family);
}

GpStatus WINAPI GdipGetFontSize(GpFont *font, REAL *size) {
    if (!LiveFont(font) || !size) return InvalidParameter;
    *size = font->size;
    return Ok;
}

GpStatus WINAPI GdipGetFontStyle(GpFont *font, INT *style) {
    if (!LiveFont(font) || !style) return InvalidParameter;
    *style = font->style;
    return Ok;
}

GpStatus WINAPI GdipGetFontUnit(GpFont *font, GpUnit *unit) {
    if (!LiveFont(font) || !unit) return InvalidParameter;
    *unit = font->unit;
    return Ok;
}

GpStatus WINAPI GdipGetFontHeightGivenDPI(const GpFont *font, REAL dpi, REAL *height) {
    if (!LiveFont(font) || !height) return InvalidParameter;
    Face *face = FamilyFace(font->family.lookup, font->style);
    if (!face) return FontStyleNotFound;
    // World units count as one pixel each here, since PixelsPerUnit would give 0 and so a height
    // of 0.
    double perUnit = font->unit == UnitWorld ? 1 : PixelsPerUnit(font->unit, dpi);
    // For 12 points at 96 dpi, a line spacing of 2355 and an em of 2048, the height is 16 * 2355 /
    // 2048, about 18.4 pixels.
    const FaceMetrics &m = MetricsOf(face);
    *height = REAL(font->size * perUnit * m.lineSpacing / m.emHeight);
    return Ok;
}
