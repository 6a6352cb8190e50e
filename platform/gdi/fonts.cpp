// Fonts and text: face matching through fontconfig with the program's alias file, metrics and
// advance widths from FreeType, text drawing through cairo, and the text measuring calls.
//
// Metrics follow the platform's TrueType rules: the em size is the negative LOGFONT height, or
// the positive height scaled by em / (winAscent + winDescent); ascent and descent are the OS/2
// win values at that size; each advance is the unhinted advance rounded to whole units.
#include "platform/gdi/gdi_internal.h"

#include "platform/text/text.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

// Turns a logical font request into a concrete face with metrics, and uses that to measure, draw
// and enumerate text. A request goes from MatchFace through LoadFace to RealizeFont, which fixes
// the pixel size, horizontal scale and synthesis. LayOutText then gives each UTF-16 unit an
// advance, and the drawing and extent calls share that layout, so text drawn without given
// advances is as wide as it was measured. Drawing ends in a text record or in cairo calls on the
// target. Matches, faces and advances stay cached in maps that take no lock here.
extern const char kFontsConf[];

namespace gdi_impl {

// One loaded face with what has been derived from it. gFaces owns the object and RealizedFont
// points to it, so it must not move or go away while a realized font is in use.
struct FontFace {
    FT_Face ft = nullptr;
    std::string family, style, file;
    // The index is 1 for synthetic bold plus 2 for synthetic slant, so slot 3 has both. Slots are
    // filled on first use.
    cairo_font_face_t *cairo[4] = {nullptr, nullptr, nullptr, nullptr}; // by synthesis flags
    // Filled by PageFace for faces without TrueType outlines; the others use the slots above on
    // pages as well.
    cairo_font_face_t *page[4] = {nullptr, nullptr, nullptr, nullptr};  // for PDF and PostScript pages
    // The stored advance is the one before xScale, so fonts that differ in lfWidth alone share
    // entries.
    std::map<std::pair<int, unsigned>, int> advances;                   // (ppem, glyph) -> units
    // The weight and slant the file itself has. RealizeFont compares them with the request to
    // decide what must be synthesized.
    int weight = 400;
    bool italic = false;
};

static FcConfig *gFontConfig = nullptr;
// The unique_ptr keeps each face at a fixed address while the map grows, which the plain pointers
// in gMatches rely on.
static std::map<std::string, std::unique_ptr<FontFace>> gFaces; // by file and index
// Does not own its faces. Several requests may lead to one face, and a null value records a
// request that found none.
static std::map<std::string, FontFace *> gMatches;              // by request

static FcConfig *FontConfig() {
    if (gFontConfig) return gFontConfig;
    gFontConfig = FcConfigCreate();
    if (!FcConfigParseAndLoadFromMemory(gFontConfig, reinterpret_cast<const FcChar8 *>(kFontsConf), FcTrue) ||
        !FcConfigBuildFonts(gFontConfig)) {
        FcConfigDestroy(gFontConfig);
        gFontConfig = FcInitLoadConfigAndFonts(); // the system's own, rather than no fonts at all
    }
    return gFontConfig;
}

// Returns the cached face for this file and index or makes one. A failed load is not stored here;
// MatchFace stores the null under its own request key.
static FontFace *LoadFace(const std::string &file, int index) {
    std::string key = file + "#" + std::to_string(index);
    auto it = gFaces.find(key);
    if (it != gFaces.end()) return it->second.get();
    FT_Face ft = platform_impl::SharedFreeTypeFace(file, index);
    if (!ft) return nullptr;
    auto face = std::make_unique<FontFace>();
    face->ft = ft;
    face->file = file;
    face->family = ft->family_name ? ft->family_name : "";
    face->style = ft->style_name ? ft->style_name : "";
    TT_OS2 *os2 = static_cast<TT_OS2 *>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
    // Without an OS/2 table the weight is known only as bold or not, hence 700 or 400.
    face->weight = os2 ? os2->usWeightClass : ((ft->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400);
    face->italic = (ft->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    // Taken before the move, which leaves the local pointer empty.
    FontFace *raw = face.get();
    gFaces[key] = std::move(face);
    return raw;
}

// Finds the closest installed face for a family, weight and slant. The closest face may differ
// from the request in all three, so callers must look at the returned face rather than assume they
// got what they asked for.
static FontFace *MatchFace(const std::string &familyUtf8, int weight, bool italic) {
    std::string key = familyUtf8 + "|" + std::to_string(weight) + "|" + (italic ? "i" : "r");
    auto it = gMatches.find(key);
    if (it != gMatches.end()) return it->second;
    FcConfig *cfg = FontConfig();
    FcPattern *pat = FcPatternCreate();
    // An empty family is left out of the pattern, so the substitution rules and defaults choose
    // the family.
    if (!familyUtf8.empty()) FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8 *>(familyUtf8.c_str()));
    // Fontconfig has its own weight scale, so the 1 to 1000 value is converted first; 400, for
    // example, becomes FC_WEIGHT_REGULAR.
    FcPatternAddInteger(pat, FC_WEIGHT, FcWeightFromOpenType(weight > 0 ? std::min(weight, 1000) : 400));
    FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    // FcFontMatch expects a pattern that has been through both substitutions. The config's rules,
    // aliases among them, go first, then the defaults fill in what is still unset.
    FcConfigSubstitute(cfg, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcPattern *match = FcFontMatch(cfg, pat, &result);
    FcPatternDestroy(pat);
    FontFace *face = nullptr;
    if (match) {
        FcChar8 *file = nullptr;
        int index = 0;
        // The file string belongs to the match pattern, so LoadFace must take its copy before the
        // pattern is destroyed below.
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            face = LoadFace(reinterpret_cast<const char *>(file), index);
        }
        FcPatternDestroy(match);
    }
    // A failure is stored too, so an unmatched request is not searched for again.
    gMatches[key] = face;
    return face;
}

// Converts font design units to whole units at a size: 1854 units of a 2048-unit em at 18 ppem are
// 16.29, which gives 16.
static int Scaled(double units, int ppem, int upem) {
    return int(std::lround(units * ppem / upem));
}

// Resolves a LOGFONTW to a face, a pixel size, a horizontal scale and full text metrics. The
// output is written at the end, so on failure *out keeps its old content.
static bool RealizeFont(const LOGFONTW &lf, RealizedFont *out) {
    // The search is bounded by LF_FACESIZE because a name that fills the array has no terminator.
    std::u16string name(lf.lfFaceName, std::find(lf.lfFaceName, lf.lfFaceName + LF_FACESIZE, u'\0'));
    bool wantItalic = lf.lfItalic != 0;
    int weight = lf.lfWeight > 0 ? int(lf.lfWeight) : 400;
    FontFace *face = MatchFace(Utf16ToUtf8(name), weight, wantItalic);
    if (!face) return false;
    FT_Face ft = face->ft;
    int upem = ft->units_per_EM ? ft->units_per_EM : 1000;
    TT_OS2 *os2 = static_cast<TT_OS2 *>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
    TT_HoriHeader *hhea = static_cast<TT_HoriHeader *>(FT_Get_Sfnt_Table(ft, FT_SFNT_HHEA));
    // A zero or missing win ascent falls back to FreeType's ascender. The descent falls back only
    // if both win values are zero, since a font with an ascent may rightly have no descent;
    // FreeType's descender is negative below the base line, hence the sign.
    double winAscent = os2 && os2->usWinAscent ? os2->usWinAscent : ft->ascender;
    double winDescent = os2 && (os2->usWinAscent || os2->usWinDescent) ? os2->usWinDescent : -ft->descender;
    // The sum is a divisor for positive heights below, so it must be above zero.
    if (winAscent + winDescent <= 0) winAscent = upem, winDescent = 0;
    // Held in 64 bits so that negating the most negative LONG does not overflow.
    int64_t height = lf.lfHeight;
    int ppem;
    // A negative height is the em size itself: -16 gives 16 ppem. A positive one is the cell
    // height: 20, with an em of 2048 and win values 1854 and 434, gives 20 * 2048 / 2288 = 17.9,
    // so 18 ppem. Zero stands for a cell height of 16.
    if (height < 0)
        ppem = int(std::min<int64_t>(-height, 100000));
    else
        ppem =
            int(std::lround(double(std::min<int64_t>(height ? height : 16, 100000)) * upem / (winAscent + winDescent)));
    ppem = std::max(1, ppem);
    RealizedFont r;
    r.face = face;
    r.ppem = ppem;
    // Bold is synthesized when the request is 600 or more and the face is lighter: 700 asked of a
    // 400 face sets it, 700 asked of a 600 face does not.
    r.synthBold = weight >= 600 && face->weight < 600;
    r.synthItalic = wantItalic && !face->italic;
    TEXTMETRICW &tm = r.tm;
    tm.tmAscent = Scaled(winAscent, ppem, upem);
    tm.tmDescent = Scaled(winDescent, ppem, upem);
    // The sum of the rounded parts, not a rounded sum, so that ascent plus descent equals height
    // exactly. With the 18 ppem example, 16 + 4 = 20, and the internal leading below is 20 - 18 =
    // 2.
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = std::max(0, int(tm.tmHeight) - ppem);
    double lineGap = hhea ? hhea->Line_Gap : 0;
    double hheaSpan = hhea ? hhea->Ascender - hhea->Descender : winAscent + winDescent;
    // The line gap is reduced by whatever the win span already exceeds the hhea span. With equal
    // spans a gap of 67 units at 18 ppem of 2048 gives 0.59, so 1; a result below zero becomes 0.
    tm.tmExternalLeading = std::max(0, Scaled(lineGap - ((winAscent + winDescent) - hheaSpan), ppem, upem));
    double avg = os2 ? os2->xAvgCharWidth : upem / 2.0;
    int naturalAvg = std::max(1, Scaled(avg, ppem, upem));
    // The requested average width is reached by stretching: a natural average of 8 with lfWidth 4
    // gives a scale of 0.5. Zero or negative widths leave the natural proportions.
    if (lf.lfWidth > 0) r.xScale = double(lf.lfWidth) / naturalAvg;
    tm.tmAveCharWidth = int(std::lround(naturalAvg * r.xScale));
    tm.tmMaxCharWidth = int(std::lround(Scaled(double(ft->bbox.xMax - ft->bbox.xMin), ppem, upem) * r.xScale));
    // A synthesized bold reports the weight asked for; otherwise the weight is the face's own,
    // even if the request differed.
    tm.tmWeight = r.synthBold ? weight : face->weight;
    tm.tmOverhang = 0;
    tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 32;
    tm.tmLastChar = 0xFFFC;
    tm.tmDefaultChar = 31;
    tm.tmBreakChar = 32;
    tm.tmItalic = BYTE(wantItalic ? 255 : 0);
    tm.tmUnderlined = lf.lfUnderline ? 255 : 0;
    tm.tmStruckOut = lf.lfStrikeOut ? 255 : 0;
    // TMPF_FIXED_PITCH has the reverse of its name's meaning: the bit is set for variable-pitch
    // fonts.
    tm.tmPitchAndFamily = BYTE(TMPF_VECTOR | TMPF_TRUETYPE | (FT_IS_FIXED_WIDTH(ft) ? 0 : TMPF_FIXED_PITCH));
    tm.tmCharSet = ANSI_CHARSET;
    *out = r;
    return true;
}

// Symbol fonts place their characters from 0xF000 up, so a low code that is not found is tried
// there: 0x41 becomes 0xF041. A result of 0 is the font's missing-character glyph and is drawn as
// such.
static unsigned GlyphIndex(FT_Face ft, char32_t ch) {
    unsigned g = FT_Get_Char_Index(ft, ch);
    if (!g && ft->charmap && ft->charmap->encoding == FT_ENCODING_MS_SYMBOL && ch < 0x100)
        g = FT_Get_Char_Index(ft, 0xF000 | ch);
    return g;
}

// Unhinted advance of one glyph at ppem, rounded to whole units.
static int GlyphAdvance(FontFace *face, int ppem, unsigned glyph) {
    // The size is part of the key because the advance is rounded at that size and cannot be scaled
    // to another.
    auto key = std::make_pair(ppem, glyph);
    auto it = face->advances.find(key);
    if (it != face->advances.end()) return it->second;
    int adv = 0;
    // The FreeType face is shared, so its current size may be from another call and is set again
    // before each load. linearHoriAdvance is 16.16 fixed point: 0x98000 is 9.5, which rounds to
    // 10. A failed load leaves the advance 0, and that is cached as well.
    if (FT_Set_Pixel_Sizes(face->ft, 0, FT_UInt(ppem)) == 0 &&
        FT_Load_Glyph(face->ft, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0)
        adv = int(std::lround(face->ft->glyph->linearHoriAdvance / 65536.0));
    face->advances[key] = adv;
    return adv;
}

// Advance widths (logical units) of UTF-16 text in the realized font.
static void GlyphAdvances(const RealizedFont &font, const std::u16string &text, std::vector<int> *advances,
                          std::vector<unsigned> *glyphs) {
    // Both vectors stay parallel to the UTF-16 units, so the second half of a surrogate pair keeps
    // its own entry with advance 0.
    advances->assign(text.size(), 0);
    if (glyphs) glyphs->assign(text.size(), 0);
    for (size_t i = 0; i < text.size();) {
        size_t start = i;
        char32_t ch = text[i++];
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A surrogate without its
        // partner is looked up as it stands.
        if (ch >= 0xD800 && ch <= 0xDBFF && i < text.size() && text[i] >= 0xDC00 && text[i] <= 0xDFFF)
            ch = 0x10000 + ((ch - 0xD800) << 10) + (char32_t(text[i++]) - 0xDC00);
        unsigned g = GlyphIndex(font.face->ft, ch);
        int adv = GlyphAdvance(font.face, font.ppem, g);
        (*advances)[start] = int(std::lround(adv * font.xScale));
        if (glyphs) (*glyphs)[start] = g;
        if (i - start == 2 && glyphs) (*glyphs)[start + 1] = unsigned(-1); // second half of a pair: no glyph
    }
}

static cairo_font_face_t *CairoFace(const RealizedFont &font) {
    int flags = (font.synthBold ? 1 : 0) | (font.synthItalic ? 2 : 0);
    // A reference to the cache slot, so the assignment below fills the cache. The cache keeps the
    // reference that creation returns; callers must not destroy the face they get.
    cairo_font_face_t *&cf = font.face->cairo[flags];
    if (!cf) {
        cf = cairo_ft_font_face_create_for_ft_face(font.face->ft, FT_LOAD_NO_HINTING);
        unsigned synth =
            (font.synthBold ? CAIRO_FT_SYNTHESIZE_BOLD : 0) | (font.synthItalic ? CAIRO_FT_SYNTHESIZE_OBLIQUE : 0);
        if (synth) cairo_ft_font_face_set_synthesize(cf, synth);
    }
    return cf;
}

// The face drawn on a PDF or PostScript page. A TrueType face is cairo's own, which embeds a
// subset of the font file. cairo's subsetter drops other outlines (CFF OpenType such as OCR-B:
// the page then names a font object that the file lacks), so those faces go through a user font
// that draws each glyph from the face's outline: the file holds each used glyph once, as a Type 3
// font.
static const cairo_user_data_key_t kOutlineFaceKey{};

// Draws one glyph of the user font made in PageFace. Cairo calls it in a space where the em is one
// unit, hence the font size of 1, and the glyph number is passed through unchanged to the outline
// face.
static cairo_status_t RenderOutlineGlyph(cairo_scaled_font_t *scaled, unsigned long glyph, cairo_t *cr,
                                         cairo_text_extents_t *extents) {
    auto *outline = static_cast<cairo_font_face_t *>(
        cairo_font_face_get_user_data(cairo_scaled_font_get_font_face(scaled), &kOutlineFaceKey));
    if (!outline) return CAIRO_STATUS_USER_FONT_ERROR;
    cairo_set_font_face(cr, outline);
    cairo_set_font_size(cr, 1);
    cairo_font_options_t *fo = cairo_font_options_create();
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, fo);
    cairo_font_options_destroy(fo);
    cairo_glyph_t g{glyph, 0, 0};
    // The extents carry the glyph's advance and its ink box back to cairo, taken unhinted so that
    // they hold at any size.
    cairo_glyph_extents(cr, &g, 1, extents);
    cairo_glyph_path(cr, &g, 1);
    cairo_fill(cr);
    return CAIRO_STATUS_SUCCESS;
}

// With a null buffer and length 0, FreeType reports just the size of the glyf table, so nothing is
// copied for the test.
static bool HasTrueTypeOutlines(FT_Face ft) {
    FT_ULong length = 0;
    return FT_IS_SFNT(ft) && FT_Load_Sfnt_Table(ft, TTAG_glyf, 0, nullptr, &length) == 0 && length > 0;
}

static cairo_font_face_t *PageFace(const RealizedFont &font) {
    if (HasTrueTypeOutlines(font.face->ft)) return CairoFace(font);
    // The same flag numbering as in CairoFace, so a slot here and the outline face it wraps have
    // the same synthesis.
    int flags = (font.synthBold ? 1 : 0) | (font.synthItalic ? 2 : 0);
    cairo_font_face_t *&pf = font.face->page[flags];
    if (!pf) {
        pf = cairo_user_font_face_create();
        cairo_user_font_face_set_render_glyph_func(pf, RenderOutlineGlyph);
        // The extra reference belongs to the user font and is released by the callback below when
        // that font goes; the cache in CairoFace keeps its own.
        cairo_font_face_t *outline = cairo_font_face_reference(CairoFace(font));
        cairo_font_face_set_user_data(pf, &kOutlineFaceKey, outline, [](void *face) {
            cairo_font_face_destroy(static_cast<cairo_font_face_t *>(face));
        });
    }
    return pf;
}

void ResetFonts() {} // faces and matches are caches of installed files; they stay valid

// ----- text layout --------------------------------------------------------------------------------

struct TextRun {
    // One laid-out string. The vectors have one entry per UTF-16 unit of text, and code that walks
    // them uses a single index for all.
    RealizedFont font;
    std::u16string text;
    std::vector<int> dx; // logical advance of each code unit
    // A value of unsigned(-1) marks the second half of a surrogate pair, which draws nothing.
    std::vector<unsigned> glyphs;
    int width = 0;
};

// Realizes the DC's current font and works out every advance. Advances given by the caller replace
// the font's completely: neither character extra nor break extra is added to them.
static bool LayOutText(DcObj *dc, const std::u16string &text, const INT *givenDx, TextRun *run) {
    if (!RealizeFont(CurrentFont(dc)->lf, &run->font)) return false;
    run->text = text;
    std::vector<int> adv;
    GlyphAdvances(run->font, text, &adv, &run->glyphs);
    run->dx.resize(text.size());
    // Advances and the width are bounded to what coordinates hold: extra spacing or given
    // advances of any size cannot overflow them.
    int64_t width = 0;
    int breaks = 0;
    for (size_t i = 0; i < text.size(); i++) {
        int64_t d = givenDx ? givenDx[i] : int64_t(adv[i]) + dc->s.charExtra;
        if (!givenDx && text[i] == char16_t(run->font.tm.tmBreakChar) && dc->s.breakCount > 0) {
            // The extra is shared out in whole units, with the remainder going to the first
            // breaks: 10 over 3 breaks adds 4, 3 and 3. Breaks beyond the set count still get the
            // quotient.
            d += dc->s.breakExtra / dc->s.breakCount + (breaks < dc->s.breakExtra % dc->s.breakCount ? 1 : 0);
            breaks++;
        }
        run->dx[i] = int(std::clamp<int64_t>(d, -kMaxCoordinate, kMaxCoordinate));
        width += run->dx[i];
    }
    run->width = int(std::clamp<int64_t>(width, -kMaxCoordinate, kMaxCoordinate));
    return true;
}

// The narrow calls share the wide layout. Given advances are indexed by byte there, so they depend
// on the conversion yielding one UTF-16 unit per byte.
static std::u16string Narrow(LPCSTR text, int count) {
    return Cp1252ToUtf16(std::string_view(text, size_t(std::max(0, count))));
}

// 1,048,576 units. The callers check it before building a string, which also keeps lengths within
// int for the casts further on.
static constexpr int kMaxTextLength = 1 << 20;

} // namespace gdi_impl

using namespace gdi_impl;

// Shared end of the text output calls. It lays out the text, finds the base-line origin and the
// cell, then either records the text or paints in order: opaque rectangle, cell background,
// glyphs, and the underline and strike-out bars.
static BOOL DrawTextRun(DcObj *dc, int x, int y, UINT options, const RECT *rect, const std::u16string &text,
                        const INT *dx) {
    TextRun run;
    if (!LayOutText(dc, text, dx, &run)) return FALSE;
    const TEXTMETRICW &tm = run.font.tm;
    UINT align = dc->s.textAlign;
    POINT ref = (align & TA_UPDATECP) ? dc->s.position : POINT{x, y};
    // lfEscapement counts tenths of a degree counterclockwise while y grows downwards, hence the
    // minus on the sine. At 900 the base line runs along (0, -1), straight up, and "down from the
    // base line" is (1, 0), to the right.
    double angle = CurrentFont(dc)->lf.lfEscapement / 10.0 * M_PI / 180.0;
    double ux = std::cos(angle), uy = -std::sin(angle); // along the base line
    double vx = -uy, vy = ux;                           // down from the base line
    double start = 0;
    // TA_CENTER contains the bit of TA_RIGHT, so the masked value is compared whole; testing
    // single bits would take centred text for right-aligned. The vertical flags below overlap in
    // the same way.
    UINT h = align & (TA_LEFT | TA_RIGHT | TA_CENTER);
    if (h == TA_RIGHT) start = -run.width;
    if (h == TA_CENTER) start = -run.width / 2.0;
    // Distance from the reference point to the base line: the ascent if the point is the cell's
    // top, minus the descent if it is the bottom, and zero for TA_BASELINE.
    double down = 0;
    UINT v = align & (TA_TOP | TA_BOTTOM | TA_BASELINE);
    if (v == TA_TOP) down = tm.tmAscent;
    if (v == TA_BOTTOM) down = -tm.tmDescent;
    // Base-line origin of the first character, logical units.
    double ox = ref.x + start * ux + down * vx, oy = ref.y + start * uy + down * vy;
    // The position moves by the run's width along the base line, forwards for left alignment and
    // backwards for right. Centred text leaves it where it was.
    if (align & TA_UPDATECP) {
        if (h == TA_LEFT)
            dc->s.position = POINT{RoundToLong(ref.x + run.width * ux), RoundToLong(ref.y + run.width * uy)};
        if (h == TA_RIGHT)
            dc->s.position = POINT{RoundToLong(ref.x - run.width * ux), RoundToLong(ref.y - run.width * uy)};
    }
    // The text cell's corners (logical), for the background and the bounds.
    double cell[4][2];
    // Corners relative to the base-line origin, in order round the cell, so that joining them in
    // turn gives the background polygon without crossing.
    double ext[4][2] = {{0, -double(tm.tmAscent)},
                        {double(run.width), -double(tm.tmAscent)},
                        {double(run.width), double(tm.tmDescent)},
                        {0, double(tm.tmDescent)}};
    RECT devBox{0, 0, 0, 0};
    Affine m = DeviceTransform(dc);
    bool farOut = false; // a corner beyond what device coordinates hold: no glyphs are drawn
    for (int i = 0; i < 4; i++) {
        cell[i][0] = ox + ext[i][0] * ux + ext[i][1] * vx;
        cell[i][1] = oy + ext[i][0] * uy + ext[i][1] * vy;
        double dxp, dyp;
        m.Apply(cell[i][0], cell[i][1], &dxp, &dyp);
        // Written as a negated "less than" so that NaN also counts as too far out.
        farOut = farOut || !(std::fabs(dxp) < kMaxCoordinate && std::fabs(dyp) < kMaxCoordinate);
        ApplySaturated(m, cell[i][0], cell[i][1], &dxp, &dyp);
        // One unit is added on each side beyond the rounding, so edges that fall between pixels
        // stay inside the box.
        devBox = UnionRects(devBox, RECT{int(std::floor(dxp)) - 1, int(std::floor(dyp)) - 1, int(std::ceil(dxp)) + 1,
                                         int(std::ceil(dyp)) + 1});
    }
    // A recording gets the laid-out advances rather than the caller's dx, which may be null, so
    // the spacing is fixed in the record. The opaque rectangle joins the bounds because it is part
    // of what will be painted.
    if (IsRecording(dc)) {
        if (rect && (options & ETO_OPAQUE)) devBox = UnionRects(devBox, RectToDevice(dc, *rect));
        // The reference point actually used (the current position with TA_UPDATECP), so that
        // readers that do not keep a current position put the text in its place too.
        RecordText(dc, ref.x, ref.y, options, rect, text, run.dx, devBox);
        return TRUE;
    }
    Target t;
    if (!GetTarget(dc, &t)) return FALSE;
    Region clip = t.clip;
    // Done before the test for empty text, so a call without characters can be used just to fill a
    // rectangle. The fill uses the target's own clip; ETO_CLIPPED narrows it afterwards, for the
    // text.
    if (rect && (options & ETO_OPAQUE)) {
        RECT r = RectToDevice(dc, *rect);
        std::vector<ShapePart> parts{{[r](cairo_t *cr) {
                                          cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
                                          cairo_fill(cr);
                                      },
                                      SolidPaint(dc, dc->s.bkColor)}};
        PaintParts(dc, t, r, parts, R2_COPYPEN);
    }
    if (rect && (options & ETO_CLIPPED)) clip = IntersectRegions(clip, Region::FromRect(RectToDevice(dc, *rect)));
    if (clip.Empty() || text.empty()) return TRUE;
    Target clipped = t;
    clipped.clip = clip;
    // Skipped when the opaque rectangle has already been painted as the background. A polygon is
    // used because escapement or the device transform can turn the cell.
    if (dc->s.bkMode == OPAQUE && !(rect && (options & ETO_OPAQUE))) {
        std::vector<std::pair<double, double>> poly;
        for (auto &c : cell) {
            double px, py;
            ApplySaturated(m, c[0], c[1], &px, &py);
            poly.push_back({px, py});
        }
        std::vector<ShapePart> parts{{[poly](cairo_t *cr) {
                                          cairo_move_to(cr, poly[0].first, poly[0].second);
                                          for (size_t i = 1; i < poly.size(); i++)
                                              cairo_line_to(cr, poly[i].first, poly[i].second);
                                          cairo_close_path(cr);
                                          cairo_fill(cr);
                                      },
                                      SolidPaint(dc, dc->s.bkColor)}};
        PaintParts(dc, clipped, devBox, parts, R2_COPYPEN);
    }
    // Size of the em on the device, taking the wider of the natural and the stretched width. Sizes
    // outside the range below end the call with success, after the backgrounds have been painted.
    double deviceEm = run.font.ppem * std::max(1.0, run.font.xScale) * m.Scale();
    if (!std::isfinite(deviceEm) || deviceEm < 0.05 || deviceEm > 200000 || farOut)
        return TRUE; // nothing legible to draw
    COLORREF color = NearestColor(dc, dc->s.textColor);
    cairo_t *cr = cairo_create(t.surface);
    // The clip rectangles and the device transform below are in device units, so the base mapping
    // from those units to the surface must be set first.
    if (t.raster)
        cairo_translate(cr, t.originX, t.originY);
    else
        cairo_scale(cr, t.scale, t.scale);
    cairo_new_path(cr);
    // The clip path is built before the logical transform is added, because cairo fixes path
    // points with the matrix in force when they are added.
    for (const RECT &q : clip.rects)
        cairo_rectangle(cr, q.left, q.top, q.right - q.left, q.bottom - q.top);
    cairo_clip(cr);
    cairo_matrix_t cm = ToCairo(m);
    // The order matters: device transform, then the base-line origin, then the turn. From here on
    // x runs along the base line and y down from it, in logical units. A positive cairo angle
    // turns from x towards y, hence the minus.
    cairo_transform(cr, &cm);
    cairo_translate(cr, ox, oy);
    cairo_rotate(cr, -angle);
    cairo_set_source_rgb(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0);
    cairo_set_font_face(cr, t.raster ? CairoFace(run.font) : PageFace(run.font));
    cairo_matrix_t fm;
    // The stretch applies to the glyph shapes across the line alone. The pen positions need no
    // scaling, since the advances from GlyphAdvances already contain it.
    cairo_matrix_init_scale(&fm, run.font.ppem * run.font.xScale, run.font.ppem);
    cairo_set_font_matrix(cr, &fm);
    cairo_font_options_t *fo = cairo_font_options_create();
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(fo, t.mono ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, fo);
    cairo_font_options_destroy(fo);
    std::vector<cairo_glyph_t> glyphs;
    double pen = 0;
    // The pen moves for each unit, also for those without a glyph, so that the last position
    // agrees with the run's width.
    for (size_t i = 0; i < run.text.size(); i++) {
        if (run.glyphs[i] != unsigned(-1)) glyphs.push_back(cairo_glyph_t{run.glyphs[i], pen, 0});
        pen += run.dx[i];
    }
    // Large text on a raster as outlines: the rasteriser then works only where the clip lets it.
    // A printer page takes the glyphs as text of an embedded font (PageFace): each glyph's
    // outline is then in the file once, not again at every place it is drawn.
    if (t.raster && run.font.ppem * m.Scale() > 256) {
        cairo_glyph_path(cr, glyphs.data(), int(glyphs.size()));
        cairo_fill(cr);
    } else if (!t.raster) {
        // With the characters of each glyph, so that the page's text can be read back.
        std::string utf8;
        std::vector<cairo_text_cluster_t> clusters;
        // One cluster for each glyph pushed above, skipping the same second halves, so clusters
        // and glyphs stay in step. A surrogate pair gives one cluster of 4 UTF-8 bytes and one
        // glyph.
        for (size_t i = 0; i < run.text.size(); i++) {
            if (run.glyphs[i] == unsigned(-1)) continue;
            const size_t units = i + 1 < run.text.size() && run.glyphs[i + 1] == unsigned(-1) ? 2 : 1;
            const std::string chars = Utf16ToUtf8(std::u16string_view(run.text).substr(i, units));
            utf8 += chars;
            clusters.push_back(cairo_text_cluster_t{int(chars.size()), 1});
        }
        cairo_show_text_glyphs(cr, utf8.data(), int(utf8.size()), glyphs.data(), int(glyphs.size()), clusters.data(),
                               int(clusters.size()), cairo_text_cluster_flags_t(0));
    } else {
        cairo_show_glyphs(cr, glyphs.data(), int(glyphs.size()));
    }
    // Underline and strike-out as bars along the base line.
    FT_Face ft = run.font.face->ft;
    int upem = ft->units_per_EM ? ft->units_per_EM : 1000;
    const LOGFONTW &lf = CurrentFont(dc)->lf;
    if (lf.lfUnderline) {
        // Font units grow upwards, so the negative underline position turns positive here, below
        // the base line. The thickness is at least one logical unit, so a small size does not lose
        // the line.
        double pos = -double(ft->underline_position) * run.font.ppem / upem;
        double thick = std::max(1.0, std::round(double(ft->underline_thickness) * run.font.ppem / upem));
        cairo_rectangle(cr, 0, std::round(pos), run.width, thick);
        cairo_fill(cr);
    }
    if (lf.lfStrikeOut) {
        TT_OS2 *os2 = static_cast<TT_OS2 *>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
        // The position is a height above the base line and is negated when drawn. Without an OS/2
        // table the bar sits at 0.3 of the em and is one unit thick.
        double pos = os2 ? double(os2->yStrikeoutPosition) * run.font.ppem / upem : run.font.ppem * 0.3;
        double thick = std::max(1.0, os2 ? std::round(double(os2->yStrikeoutSize) * run.font.ppem / upem) : 1.0);
        cairo_rectangle(cr, 0, -std::round(pos), run.width, thick);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    if (t.raster) cairo_surface_mark_dirty(t.surface);
    return TRUE;
}

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT *rect, LPCWSTR text, UINT count, const INT *dx) {
    DcObj *dc = FindDc(hdc);
    // Null text is accepted with a zero count, which allows a call that just fills the rectangle.
    if (!dc || (count && !text) || count > UINT(kMaxTextLength)) return FALSE;
    return DrawTextRun(dc, x, y, options, rect, std::u16string(text ? text : u"", count), dx);
}

BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT *rect, LPCSTR text, UINT count, const INT *dx) {
    DcObj *dc = FindDc(hdc);
    if (!dc || (count && !text) || count > UINT(kMaxTextLength)) return FALSE;
    return DrawTextRun(dc, x, y, options, rect, Narrow(text ? text : "", int(count)), dx);
}

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count) {
    // Checked before the cast to UINT, which would turn a negative count into a huge one.
    if (count < 0) return FALSE;
    return ExtTextOutW(hdc, x, y, 0, nullptr, text, UINT(count), nullptr);
}

BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int count) {
    if (count < 0) return FALSE;
    return ExtTextOutA(hdc, x, y, 0, nullptr, text, UINT(count), nullptr);
}

// Measures through the same layout as drawing. The dx output holds running totals, not single
// advances, and size covers the whole string, whatever part of it fits.
static BOOL ExtentEx(HDC hdc, const std::u16string &text, int maxExtent, LPINT fit, LPINT dx, LPSIZE size) {
    DcObj *dc = FindDc(hdc);
    if (!dc) return FALSE;
    TextRun run;
    if (!LayOutText(dc, text, nullptr, &run)) return FALSE;
    int total = 0, fitting = 0;
    for (size_t i = 0; i < run.dx.size(); i++) {
        total += run.dx[i];
        if (dx) dx[i] = total;
        // Advances of 5, 5 and 5 with a limit of 12 give totals 5, 10 and 15, so 2 fit. The loop
        // goes on past the limit because dx and size need the remaining units.
        if (total <= maxExtent) fitting = int(i + 1);
    }
    if (fit) *fit = fitting;
    if (size) *size = SIZE{total, run.font.tm.tmHeight};
    return TRUE;
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, LPSIZE size) {
    if (count < 0 || count > kMaxTextLength || (count && !text) || !size) return FALSE;
    // No fit pointer is passed, so the limit of 0 has no effect on the result.
    return ExtentEx(hdc, std::u16string(text ? text : u"", size_t(count)), 0, nullptr, nullptr, size);
}

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int count, LPSIZE size) {
    if (count < 0 || count > kMaxTextLength || (count && !text) || !size) return FALSE;
    return ExtentEx(hdc, Narrow(text ? text : "", count), 0, nullptr, nullptr, size);
}

// Unlike the Point32 calls, size may be null here; ExtentEx tests each output before writing it.
BOOL GetTextExtentExPointW(HDC hdc, LPCWSTR text, int count, int maxExtent, LPINT fit, LPINT dx, LPSIZE size) {
    if (count < 0 || count > kMaxTextLength || (count && !text)) return FALSE;
    return ExtentEx(hdc, std::u16string(text ? text : u"", size_t(count)), maxExtent, fit, dx, size);
}

BOOL GetTextExtentExPointA(HDC hdc, LPCSTR text, int count, int maxExtent, LPINT fit, LPINT dx, LPSIZE size) {
    if (count < 0 || count > kMaxTextLength || (count && !text)) return FALSE;
    return ExtentEx(hdc, Narrow(text ? text : "", count), maxExtent, fit, dx, size);
}

BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW *metrics) {
    DcObj *dc = FindDc(hdc);
    RealizedFont f;
    if (!dc || !metrics || !RealizeFont(CurrentFont(dc)->lf, &f)) return FALSE;
    *metrics = f.tm;
    return TRUE;
}

BOOL GetTextMetricsA(HDC hdc, TEXTMETRICA *metrics) {
    TEXTMETRICW w;
    if (!metrics || !GetTextMetricsW(hdc, &w)) return FALSE;
    // The narrow and wide structures agree up to tmFirstChar, where the character fields change
    // from WCHAR to BYTE, so the copy stops there and the rest is set field by field.
    std::memcpy(metrics, &w, offsetof(TEXTMETRICA, tmFirstChar));
    metrics->tmFirstChar = 32;
    metrics->tmLastChar = 255;
    metrics->tmDefaultChar = 31;
    metrics->tmBreakChar = 32;
    metrics->tmItalic = w.tmItalic;
    metrics->tmUnderlined = w.tmUnderlined;
    metrics->tmStruckOut = w.tmStruckOut;
    metrics->tmPitchAndFamily = w.tmPitchAndFamily;
    metrics->tmCharSet = w.tmCharSet;
    return TRUE;
}

// Meant to be called twice: a null otm returns the byte count needed, then a buffer of that size
// is filled. Zero means failure, including a buffer that is too small or a face that is not an
// sfnt font.
UINT GetOutlineTextMetricsA(HDC hdc, UINT size, OUTLINETEXTMETRICA *otm) {
    DcObj *dc = FindDc(hdc);
    RealizedFont f;
    if (!dc || !RealizeFont(CurrentFont(dc)->lf, &f)) return 0;
    FT_Face ft = f.face->ft;
    if (!FT_IS_SFNT(ft)) return 0;
    std::string family = Utf16ToCp1252(Utf8ToUtf16(f.face->family));
    std::string style = Utf16ToCp1252(Utf8ToUtf16(f.face->style));
    std::string face = style.empty() || style == "Regular" ? family : family + " " + style;
    // Each name is counted with its terminator, and face twice, as it is also the full name. "Foo"
    // with "Bold" needs 4 + 9 + 5 + 9 = 27 bytes after the structure. This sum must match the put
    // calls at the end.
    size_t needed =
        sizeof(OUTLINETEXTMETRICA) + family.size() + 1 + face.size() + 1 + style.size() + 1 + face.size() + 1;
    if (!otm) return UINT(needed);
    if (size < needed) return 0;
    // Fields that depend on a table the font lacks are not written below and so read as zero.
    std::memset(otm, 0, needed);
    int upem = ft->units_per_EM ? ft->units_per_EM : 1000;
    int ppem = f.ppem;
    auto sc = [&](double units) { return Scaled(units, ppem, upem); };
    TT_OS2 *os2 = static_cast<TT_OS2 *>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
    TT_HoriHeader *hhea = static_cast<TT_HoriHeader *>(FT_Get_Sfnt_Table(ft, FT_SFNT_HHEA));
    TT_Postscript *post = static_cast<TT_Postscript *>(FT_Get_Sfnt_Table(ft, FT_SFNT_POST));
    TT_Header *head = static_cast<TT_Header *>(FT_Get_Sfnt_Table(ft, FT_SFNT_HEAD));
    otm->otmSize = UINT(needed);
    TEXTMETRICA tma;
    HDC keep = hdc;
    GetTextMetricsA(keep, &tma);
    otm->otmTextMetrics = tma;
    if (os2) {
        std::memcpy(&otm->otmPanoseNumber, os2->panose, sizeof(PANOSE));
        otm->otmfsSelection = os2->fsSelection;
        otm->otmfsType = os2->fsType;
        otm->otmAscent = sc(os2->sTypoAscender);
        otm->otmDescent = sc(os2->sTypoDescender);
        otm->otmLineGap = UINT(std::max(0, sc(os2->sTypoLineGap)));
        // Cap height and x-height exist in the OS/2 table from version 2 on; older tables fall
        // back to the typographic ascender and half of it.
        otm->otmsCapEmHeight = UINT(std::max(0, sc(os2->version >= 2 ? os2->sCapHeight : os2->sTypoAscender)));
        otm->otmsXHeight = UINT(std::max(0, sc(os2->version >= 2 ? os2->sxHeight : os2->sTypoAscender / 2)));
        otm->otmptSubscriptSize = POINT{sc(os2->ySubscriptXSize), sc(os2->ySubscriptYSize)};
        otm->otmptSubscriptOffset = POINT{sc(os2->ySubscriptXOffset), sc(os2->ySubscriptYOffset)};
        otm->otmptSuperscriptSize = POINT{sc(os2->ySuperscriptXSize), sc(os2->ySuperscriptYSize)};
        otm->otmptSuperscriptOffset = POINT{sc(os2->ySuperscriptXOffset), sc(os2->ySuperscriptYOffset)};
        otm->otmsStrikeoutSize = UINT(std::max(0, sc(os2->yStrikeoutSize)));
        otm->otmsStrikeoutPosition = sc(os2->yStrikeoutPosition);
    }
    otm->otmsCharSlopeRise = 1;
    otm->otmsCharSlopeRun = 0;
    // The angle is 16.16 fixed point in degrees and is reported in tenths: -12 degrees becomes
    // -120.
    otm->otmItalicAngle = post ? int(std::lround(post->italicAngle / 65536.0 * 10)) : 0;
    otm->otmEMSquare = UINT(upem);
    otm->otmrcFontBox = RECT{sc(ft->bbox.xMin), sc(ft->bbox.yMax), sc(ft->bbox.xMax), sc(ft->bbox.yMin)};
    if (hhea) {
        otm->otmMacAscent = sc(hhea->Ascender);
        otm->otmMacDescent = sc(hhea->Descender);
        otm->otmMacLineGap = UINT(std::max(0, sc(hhea->Line_Gap)));
    }
    otm->otmusMinimumPPEM = head ? head->Lowest_Rec_PPEM : 0;
    otm->otmsUnderscoreSize = sc(ft->underline_thickness);
    otm->otmsUnderscorePosition = sc(ft->underline_position);
    // Names after the structure; the name fields hold their offsets.
    char *base = reinterpret_cast<char *>(otm);
    size_t at = sizeof(OUTLINETEXTMETRICA);
    // Appends a string with its terminator and returns its offset from the start of the structure,
    // held in a pointer type because the fields are declared so. The caller adds it to the
    // structure's address to reach the name.
    auto put = [&](const std::string &s) {
        std::memcpy(base + at, s.c_str(), s.size() + 1);
        char *offset = reinterpret_cast<char *>(at);
        at += s.size() + 1;
        return offset;
    };
    otm->otmpFamilyName = put(family);
    otm->otmpFaceName = put(face);
    otm->otmpStyleName = put(style);
    otm->otmpFullName = put(face);
    return UINT(needed);
}

// Gives the family of the face actually matched, which may differ from the name requested. A null
// buffer returns the length with the terminator; a copy returns the length without it. "Courier"
// into 5 bytes gives "Cour" and 4.
int GetTextFaceA(HDC hdc, int size, LPSTR name) {
    DcObj *dc = FindDc(hdc);
    RealizedFont f;
    if (!dc || !RealizeFont(CurrentFont(dc)->lf, &f)) return 0;
    std::string family = Utf16ToCp1252(Utf8ToUtf16(f.face->family));
    if (!name) return int(family.size() + 1);
    if (size <= 0) return 0;
    size_t n = std::min(family.size(), size_t(size - 1));
    std::memcpy(name, family.data(), n);
    name[n] = 0;
    return int(n);
}

BOOL StandInMatchFontFile(const char *faceName, int weight, BOOL italic, char *path, int pathSize, int *faceIndex) {
    FontFace *face = MatchFace(faceName ? Cp1252ToUtf8(faceName) : "", weight, italic != 0);
    // A path that does not fit with its terminator fails the call rather than being cut short.
    if (!face || !path || pathSize <= 0 || face->file.size() + 1 > size_t(pathSize)) return FALSE;
    std::memcpy(path, face->file.c_str(), face->file.size() + 1);
    // FreeType keeps a variable font's named instance in the upper 16 bits, so the mask leaves the
    // face's index in its file.
    if (faceIndex) *faceIndex = int(face->ft->face_index & 0xFFFF);
    return TRUE;
}

int EnumFontsA(HDC hdc, LPCSTR face, FONTENUMPROCA proc, LPARAM lParam) {
    if (!proc) return 0;
    FcConfig *cfg = FontConfig();
    FcPattern *pat = FcPatternCreate();
    // Asking for the family alone lets fontconfig merge fonts that do not differ in it.
    FcObjectSet *os = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet *set = cfg ? FcFontList(cfg, pat, os) : nullptr;
    std::vector<std::string> names;
    for (int i = 0; set && i < set->nfont; i++) {
        FcChar8 *family = nullptr;
        // The first family name of a font is its own; the others are translations.
        if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch || !family) continue;
        std::string utf8(reinterpret_cast<const char *>(family));
        std::string name = Utf8ToCp1252(utf8, 0);
        // LF_FACESIZE includes the terminator, so a name must be shorter than it to be copied
        // whole below. A zero byte inside would cut the name short for the callback.
        if (name.empty() || name.size() >= LF_FACESIZE || name.find('\0') != std::string::npos) continue;
        // The comparison is exact, including case.
        if (face && name != face) continue;
        names.push_back(name);
    }
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(os);
    FcPatternDestroy(pat);
    // The list comes from converted names, so equal ones can remain; sorting puts them side by
    // side for std::unique and gives the callback a steady order.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    // Returned unchanged when there are no names; otherwise the result is the last value from the
    // callback, where zero ends the walk.
    int result = 1;
    for (const std::string &name : names) {
        // Height and weight are nominal and the same for each family, because no face is loaded
        // here. Both structures are locals of this loop, so the callback must copy what it wants
        // to keep.
        LOGFONTA lf{};
        lf.lfHeight = -12;
        lf.lfWeight = 400;
        std::memcpy(lf.lfFaceName, name.c_str(), name.size() + 1);
        TEXTMETRICA tm{};
        tm.tmHeight = 12;
        tm.tmWeight = 400;
        result = proc(&lf, &tm, TRUETYPE_FONTTYPE, lParam);
        if (!result) break;
    }
    return result;
}
