// String formats and text layout: lines broken at line feeds and, in a layout rectangle with a
// width, at spaces; aligned in the rectangle; glyph outlines placed on their base lines.
#include "platform/gdiplus/gdiplus_internal.h"

#include <algorithm>
#include <cmath>
#include <new>

using namespace Gdiplus;

namespace gdiplus_impl {

// Both objects are handed out by address and shared by all callers, so a change made through the
// setters is seen by everyone until ResetFormats runs. They are defined above kFormatsReady
// because initialisation within a file follows the order of definition.
static GpStringFormat gGenericDefault;
static GpStringFormat gGenericTypographic;

// Restores the defaults in place, so addresses already handed out stay the same.
// ResetGdiplusGlobals has to call this after clearing the registry, or the two formats would no
// longer count as live.
void ResetFormats() {
    gGenericDefault = GpStringFormat{};
    gGenericDefault.permanent = true;
    gGenericTypographic = GpStringFormat{};
    gGenericTypographic.props.flags =
        StringFormatFlagsNoFitBlackBox | StringFormatFlagsLineLimit | StringFormatFlagsNoClip;
    gGenericTypographic.props.typographic = true;
    gGenericTypographic.permanent = true;
    Register(&gGenericDefault, Kind::StringFormat);
    Register(&gGenericTypographic, Kind::StringFormat);
}

// The generic formats exist from program start.
static const bool kFormatsReady = (ResetFormats(), true);

// A null format is legal and means default properties. The result is a copy, so later changes to
// the format do not reach a layout in progress.
FormatProps PropsOf(const GpStringFormat *format) {
    return format ? format->props : FormatProps{};
}

// Length -1 means the text ends at its first zero character; any other length is taken as given,
// embedded zeros included. A null string fails even with length 0. On failure `out` may hold part
// of the text.
bool TextArgument(const WCHAR *string, INT length, std::u16string *out) {
    out->clear();
    if (!string || length < -1) return false;
    if (length == -1) {
        for (const WCHAR *p = string; *p; p++) {
            // Bounds the search for the terminator at 1,048,576 UTF-16 units; longer text fails
            // rather than being cut. Explicit lengths do not pass through this limit.
            if (out->size() >= (1u << 20)) return false;
            out->push_back(*p);
        }
        return true;
    }
    out->assign(string, string + length);
    return true;
}

namespace {

struct Char {
    char32_t c;
    double advance; // world units
};

// Indexes count code points in the `Char` array, not UTF-16 units, so they cannot be used on the
// original string.
struct Line {
    size_t begin, end; // characters [begin, end), line breaks excluded
    // Trailing spaces are left out unless the format asks to measure them, so this can be less
    // than the sum of the advances in [begin, end).
    double width = 0;
    double x = 0, baseline = 0;
};

// These are the only characters a line may break after. A tab counts as a control character, so it
// has no width and gives no break.
bool IsSpace(char32_t c) {
    return c == U' ' || c == 0x3000;
}

// Control characters take no room and show nothing.
bool IsControl(char32_t c) {
    return c < 0x20 || c == 0x7F;
}

// Joins surrogate pairs and turns a lone surrogate into U+FFFD, so the result can be shorter than
// the input. For example D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
std::vector<char32_t> CodePoints(const std::u16string &text) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); i++) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            i++;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        out.push_back(c);
    }
    return out;
}

// Greedy breaking of one paragraph [begin, end) into lines no wider than `avail`; spaces at a
// break stay at the end of the line they follow, a word wider than a line is cut.
void BreakParagraph(const std::vector<Char> &chars, size_t begin, size_t end, bool wrap, double avail,
                    std::vector<Line> *lines) {
    // An empty paragraph still yields a line, which is how blank lines get their height.
    if (begin == end || !wrap) {
        lines->push_back(Line{begin, end});
        return;
    }
    size_t i = begin;
    while (i < end) {
        size_t lineStart = i, j = i, lastBreak = 0;
        double width = 0;
        bool cut = false;
        while (j < end) {
            const Char &ch = chars[j];
            // Spaces are added without a width check, so they may run past `avail` instead of
            // starting the next line.
            if (IsSpace(ch.c)) {
                width += ch.advance;
                lastBreak = ++j;
                continue;
            }
            // The second condition lets the first character in however wide it is, so each line
            // takes at least one and the loop ends even when `avail` is 0.
            if (width + ch.advance > avail && j > lineStart) {
                cut = true;
                break;
            }
            width += ch.advance;
            j++;
        }
        // Prefers the position after the last space, otherwise cuts the word. With advances of 1
        // and `avail` 4, "ab cd" overflows at d and goes back to 3, giving "ab " and "cd", while
        // "abcdef" gives "abcd" and "ef".
        size_t next = !cut ? end : lastBreak > lineStart ? lastBreak : j;
        lines->push_back(Line{lineStart, next});
        i = next;
    }
}

} // namespace

// Turns text into characters with scaled advances, breaks them into lines, measures and aligns the
// lines, and then adds glyph outlines if wanted. Callers that only measure pass wantOutline false
// and still get box, line count and clip.
void LayoutText(Face *face, int style, double em, const std::u16string &text, const RectF &rect,
                const FormatProps &format, bool wantOutline, TextLayout *out) {
    *out = TextLayout{};
    out->outline.fillMode = FillModeWinding;
    // Set before the early returns, so empty text or an unusable em size reports a box of no size
    // at the rectangle's corner.
    out->box = RectF{rect.X, rect.Y, 0, 0};
    out->fitted = INT(text.size());
    // Written as a negation so that NaN is rejected along with zero and negative sizes.
    if (!(em > 0) || !std::isfinite(em)) return;
    const FaceMetrics &m = MetricsOf(face);
    double k = em / m.emHeight;
    // Margin on each side of a line, which typographic formats drop. An em of 12 gives 2, so a
    // rectangle 100 wide leaves 96 for text.
    double pad = format.typographic ? 0 : em / 6;
    double lineHeight = m.lineSpacing * k, ascent = m.cellAscent * k;

    std::vector<char32_t> points = CodePoints(text);
    std::vector<Char> chars;
    chars.reserve(points.size());
    for (char32_t c : points) {
        chars.push_back(Char{c, IsControl(c) ? 0.0 : GlyphOf(face, c).advance * k});
    }

    bool wrap = rect.Width > 0 && !(format.flags & StringFormatFlagsNoWrap);
    double avail = std::max(0.0, double(rect.Width) - 2 * pad);
    std::vector<Line> lines;
    size_t start = 0;
    // Runs one step past the last character to close the final paragraph. Text ending in a line
    // feed therefore gets an empty last line.
    for (size_t i = 0; i <= chars.size(); i++) {
        bool atEnd = i == chars.size();
        if (!atEnd && chars[i].c != U'\r' && chars[i].c != U'\n') continue;
        BreakParagraph(chars, start, i, wrap, avail, &lines);
        if (atEnd) break;
        // Skips the line feed of a CR LF pair, which would otherwise add an empty line.
        if (chars[i].c == U'\r' && i + 1 < chars.size() && chars[i + 1].c == U'\n') i++;
        start = i + 1;
    }
    // The loop above makes one empty line even for no text; dropping it keeps the empty box set
    // earlier.
    if (chars.empty()) lines.clear();
    if (lines.empty()) return;

    bool trailing = (format.flags & StringFormatFlagsMeasureTrailingSpaces) != 0;
    for (Line &line : lines) {
        size_t e = line.end;
        // Trimming affects only the measured width, and through it alignment and box; `line.end`
        // stays, so the outline loop still walks the spaces.
        if (!trailing)
            while (e > line.begin && IsSpace(chars[e - 1].c))
                e--;
        for (size_t i = line.begin; i < e; i++)
            line.width += chars[i].advance;
    }

    double blockHeight = lines.size() * lineHeight;
    double top = rect.Y;
    // With a rectangle height of 0 these formulas centre the block on rect.Y or end it there, so a
    // bare point works as an anchor.
    if (format.lineAlign == StringAlignmentCenter)
        top = rect.Y + (rect.Height - blockHeight) / 2;
    else if (format.lineAlign == StringAlignmentFar)
        top = rect.Y + rect.Height - blockHeight;

    double left = 0, right = 0;
    for (size_t n = 0; n < lines.size(); n++) {
        Line &line = lines[n];
        if (format.align == StringAlignmentCenter)
            line.x = rect.X + (rect.Width - line.width) / 2;
        else if (format.align == StringAlignmentFar)
            line.x = rect.X + rect.Width - pad - line.width;
        else
            line.x = rect.X + pad;
        line.baseline = top + n * lineHeight + ascent;
        // The first line seeds both limits, since starting from 0 would stretch the box to the
        // origin.
        left = n == 0 ? line.x : std::min(left, line.x);
        right = n == 0 ? line.x + line.width : std::max(right, line.x + line.width);
    }
    // Puts the margins back around the text: a near-aligned line starts at rect.X + pad, so the
    // box starts at rect.X.
    out->box = RectF{REAL(left - pad), REAL(top), REAL(right - left + 2 * pad), REAL(blockHeight)};
    out->lines = INT(lines.size());
    out->clip = rect.Width > 0 && rect.Height > 0 && !(format.flags & StringFormatFlagsNoClip);
    out->clipRect = rect;
    if (!wantOutline) return;

    PathData &path = out->outline;
    for (const Line &line : lines) {
        double pen = line.x;
        for (size_t i = line.begin; i < line.end; i++) {
            if (IsControl(chars[i].c)) continue;
            const GlyphShape &glyph = GlyphOf(face, chars[i].c);
            const PathData &g = glyph.outline;
            // FillTextFromCoverage splits the outline at these point indexes. Glyphs without
            // points, such as blanks, get no entry but still advance the pen.
            if (!g.points.empty()) out->glyphStarts.push_back(path.points.size());
            // Glyph outlines have y going up from the base line while the layout has y going down,
            // hence the subtraction.
            for (size_t p = 0; p < g.points.size(); p++)
                AddPathPoint(&path, pen + g.points[p].X * k, line.baseline - g.points[p].Y * k, g.types[p]);
            pen += chars[i].advance;
        }
        // The bars below belong to no glyph, so this flag makes FillTextFromCoverage decline the
        // text.
        if (line.width > 0 && (style & (FontStyleUnderline | FontStyleStrikeout))) out->decorated = true;
        if (line.width > 0 && (style & FontStyleUnderline))
            AddRectangle(&path, line.x, line.baseline - m.underlinePosition * k, line.width, m.underlineThickness * k);
        if (line.width > 0 && (style & FontStyleStrikeout))
            AddRectangle(&path, line.x, line.baseline - m.strikeoutPosition * k, line.width, m.strikeoutThickness * k);
    }
    path.startNew = true;
}

} // namespace gdiplus_impl

using namespace gdiplus_impl;

// Looks the address up in the registry without reading the object, so null and already deleted
// formats are turned away before any field is touched.
static bool LiveFormat(const GpStringFormat *format) {
    return IsLive(format, Kind::StringFormat);
}

// Registration is what makes the new object pass LiveFormat. The caller owns it and gives it back
// through GdipDeleteStringFormat.
static GpStatus NewFormat(const FormatProps &props, GpStringFormat **format) {
    auto *f = new (std::nothrow) GpStringFormat;
    if (!f) return OutOfMemory;
    f->props = props;
    Register(f, Kind::StringFormat);
    *format = f;
    return Ok;
}

GpStatus WINAPI GdipCreateStringFormat(INT formatAttributes, LANGID, GpStringFormat **format) {
    if (!format) return InvalidParameter;
    *format = nullptr;
    // Checked after the output is cleared, so a call before start-up leaves a null pointer.
    if (!Started()) return GdiplusNotInitialized;
    FormatProps props;
    props.flags = formatAttributes;
    return NewFormat(props, format);
}

GpStatus WINAPI GdipStringFormatGetGenericDefault(GpStringFormat **format) {
    if (!format) return InvalidParameter;
    if (!Started()) return GdiplusNotInitialized;
    *format = &gGenericDefault;
    return Ok;
}

GpStatus WINAPI GdipStringFormatGetGenericTypographic(GpStringFormat **format) {
    if (!format) return InvalidParameter;
    if (!Started()) return GdiplusNotInitialized;
    *format = &gGenericTypographic;
    return Ok;
}

GpStatus WINAPI GdipCloneStringFormat(const GpStringFormat *format, GpStringFormat **clone) {
    if (!LiveFormat(format) || !clone) return InvalidParameter;
    // Copies the properties only, not `permanent`, so the clone of a generic format is an object
    // of its own.
    return NewFormat(format->props, clone);
}

GpStatus WINAPI GdipDeleteStringFormat(GpStringFormat *format) {
    if (!LiveFormat(format)) return InvalidParameter;
    // Deleting a generic format reports success and leaves it registered and usable.
    if (format->permanent) return Ok;
    // Comes before the delete so the registry and its recent entries never hold a freed address.
    Unregister(format);
    delete format;
    return Ok;
}

GpStatus WINAPI GdipSetStringFormatFlags(GpStringFormat *format, INT flags) {
    if (!LiveFormat(format)) return InvalidParameter;
    // Replaces the whole set of flags; to add one, a caller reads the current flags first.
    format->props.flags = flags;
    return Ok;
}

GpStatus WINAPI GdipGetStringFormatFlags(const GpStringFormat *format, INT *flags) {
    if (!LiveFormat(format) || !flags) return InvalidParameter;
    *flags = format->props.flags;
    return Ok;
}

// An enum argument can carry any integer, so values outside the three are refused before they are
// stored.
static bool ValidAlignment(StringAlignment a) {
    return a == StringAlignmentNear || a == StringAlignmentCenter || a == StringAlignmentFar;
}

GpStatus WINAPI GdipSetStringFormatAlign(GpStringFormat *format, StringAlignment align) {
    if (!LiveFormat(format) || !ValidAlignment(align)) return InvalidParameter;
    format->props.align = align;
    return Ok;
}

GpStatus WINAPI GdipGetStringFormatAlign(const GpStringFormat *format, StringAlignment *align) {
    if (!LiveFormat(format) || !align) return InvalidParameter;
    *align = format->props.align;
    return Ok;
}

GpStatus WINAPI GdipSetStringFormatLineAlign(GpStringFormat *format, StringAlignment align) {
    if (!LiveFormat(format) || !ValidAlignment(align)) return InvalidParameter;
    // Places the whole block of lines within the rectangle's height, while `align` places each
    // line across its width.
    format->props.lineAlign = align;
    return Ok;
}

GpStatus WINAPI GdipGetStringFormatLineAlign(const GpStringFormat *format, StringAlignment *align) {
    if (!LiveFormat(format) || !align) return InvalidParameter;
    *align = format->props.lineAlign;
    return Ok;
}
