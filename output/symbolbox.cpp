// The box of a single code's vector file. A placing program crops the symbol at its box, so the
// box must hold whatever the body draws: the body is written once more to a reader of its marks,
// which reads it as the text it would be, whatever writer placed them (the numbers of the
// writers' formats handed over as values, not made into characters and read back).
//
// Map: geometry - the body's marks - the single code's box.
#include "output/symbolbox.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "output/barwriters.h"
#include "output/drawlinear.h"
#include "output/drawsymbol.h"
#include "output/exportdoc.h"
#include "output/globals/globals.h"
#include "output/layoutbody.h"
#include "output/outputfile.h"
#include "output/pathwriters.h"
#include "output/saveoutput.h"
#include "output/symbolframe.h"
#include "platform/text/text.h"
#include "symbology/settings.h"

SingleSymbolBox gSingleSymbolBox;

// ---- Geometry --------------------------------------------------------------------------------

namespace {

struct Point {
    double x, y;
};

// An affine transformation as PostScript writes it: x' = a x + c y + e, y' = b x + d y + f.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};

Point Apply(const Matrix &m, double x, double y) {
    return Point{m.a * x + m.c * y + m.e, m.b * x + m.d * y + m.f};
}

// `first` applied, then `then`: the matrix that "cm" and "translate" make of the current one.
Matrix Concatenate(const Matrix &first, const Matrix &then) {
    Matrix r;
    r.a = first.a * then.a + first.b * then.c;
    r.b = first.a * then.b + first.b * then.d;
    r.c = first.c * then.a + first.d * then.c;
    r.d = first.c * then.b + first.d * then.d;
    r.e = first.e * then.a + first.f * then.c + then.e;
    r.f = first.e * then.b + first.f * then.d + then.f;
    return r;
}

constexpr PointBox kEmptyBox{0, 0, -1, -1};

bool IsEmpty(const PointBox &box) {
    return box.right < box.left;
}

void Include(PointBox &box, Point p) {
    if (IsEmpty(box)) {
        box = PointBox{p.x, p.y, p.x, p.y};
        return;
    }
    box.left = std::min(box.left, p.x);
    box.right = std::max(box.right, p.x);
    box.bottom = std::min(box.bottom, p.y);
    box.top = std::max(box.top, p.y);
}

void Include(PointBox &box, const PointBox &other) {
    if (IsEmpty(other)) return;
    Include(box, Point{other.left, other.bottom});
    Include(box, Point{other.right, other.top});
}

// The values t in (0, 1) where one coordinate of the cubic curve p0 p1 p2 p3 turns.
int CurveTurns(double p0, double p1, double p2, double p3, double t[2]) {
    // The derivative / 3: a t^2 + b t + c.
    const double a = -p0 + 3 * p1 - 3 * p2 + p3;
    const double b = 2 * (p0 - 2 * p1 + p2);
    const double c = p1 - p0;
    int n = 0;
    auto keep = [&](double value) {
        if (value > 0 && value < 1) t[n++] = value;
    };
    if (std::fabs(a) < 1e-12) {
        if (std::fabs(b) > 1e-12) keep(-c / b);
        return n;
    }
    const double discriminant = b * b - 4 * a * c;
    if (discriminant < 0) return 0;
    const double root = std::sqrt(discriminant);
    keep((-b + root) / (2 * a));
    keep((-b - root) / (2 * a));
    return n;
}

double CurveAt(double p0, double p1, double p2, double p3, double t) {
    const double u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

// One piece of a path in page coordinates: a line (p[0] to p[1]) or a cubic curve (p[0] to p[3]).
struct Segment {
    bool curve;
    Point p[4];
};

// The box of a segment: its ends, and a curve's turning points.
PointBox SegmentBox(const Segment &s) {
    PointBox box = kEmptyBox;
    Include(box, s.p[0]);
    if (!s.curve) {
        Include(box, s.p[1]);
        return box;
    }
    Include(box, s.p[3]);
    double t[2];
    const int nx = CurveTurns(s.p[0].x, s.p[1].x, s.p[2].x, s.p[3].x, t);
    for (int i = 0; i < nx; i++)
        Include(box, Point{CurveAt(s.p[0].x, s.p[1].x, s.p[2].x, s.p[3].x, t[i]),
                           CurveAt(s.p[0].y, s.p[1].y, s.p[2].y, s.p[3].y, t[i])});
    const int ny = CurveTurns(s.p[0].y, s.p[1].y, s.p[2].y, s.p[3].y, t);
    for (int i = 0; i < ny; i++)
        Include(box, Point{CurveAt(s.p[0].x, s.p[1].x, s.p[2].x, s.p[3].x, t[i]),
                           CurveAt(s.p[0].y, s.p[1].y, s.p[2].y, s.p[3].y, t[i])});
    return box;
}

// ---- The body's marks ------------------------------------------------------------------------

struct GraphicsState {
    Matrix ctm;
    double lineWidth = 1;
    int lineCap = 0;
};

// A rectangle's four corners in page coordinates, in the order of its outline.
struct Corners {
    Point p[4];
    // Side i of the outline, from corner i to the next.
    Segment Side(int i) const { return Segment{false, {p[i], p[(i + 1) % 4], {}, {}}}; }
};

class MarkMeter {
  public:
    void Operator(std::string_view op);
    // The operators of a rectangle's outline (x1 y1 moveto, x2 y1, x2 y2, x1 y2 and x1 y1 lineto;
    // x1 y2 and x2 y1 swapped when `upFirst`), then a fill when `filled`: what reading them gives,
    // without the operand stack or a segment per line.
    void Rectangle(double x1, double y1, double x2, double y2, bool filled, bool upFirst);
    // True when the matrix keeps the axes (each page coordinate is made of one user coordinate),
    // its values are finite and far from overflowing, and neither of its moves is -0: then a page
    // coordinate grows or shrinks with its user coordinate through every rounding, and no corner
    // comes out as -0, so filled rectangles alone in their paths can be measured together
    // (RectangleRun) and give the same box to the bit in any order.
    bool KeepsAxes() const;
    // Rectangles filled alone in their paths, one after the other, measured together: the corners
    // of the box of their user coordinates (read back), and the first corner of the last of them,
    // which is the current point they leave. Only while KeepsAxes().
    void RectangleRun(double left, double bottom, double right, double top, Point last);
    void Number(double value) { operands_.push_back(value); }
    // What a text of paint settings does (PaintSettings): no operand left, and with a line style
    // butt ends, the width and an empty dash array.
    void TakeSettings(const PaintSettings &settings) {
        operands_.clear();
        if (!settings.lineStyle) return;
        state_.lineCap = 0;
        state_.lineWidth = std::fabs(settings.lineWidth);
        array_.clear();
        arrayStart_ = 0;
    }
    void ArrayStart() { arrayStart_ = operands_.size(); }
    void ArrayEnd() {
        const size_t from = std::min(arrayStart_, operands_.size());
        array_.assign(operands_.begin() + std::ptrdiff_t(from), operands_.end());
        operands_.resize(from);
    }
    PointBox Marks() const { return marks_; }

  private:
    bool Take(size_t n) const { return operands_.size() >= n; }
    double At(size_t n, size_t i) const { return operands_[operands_.size() - n + i]; }
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
    void Close();
    void Fill();
    void Stroke();
    void StrokeSegment(const Segment &s, double half);
    void Transform(const Matrix &m) { state_.ctm = Concatenate(m, state_.ctm); }
    void ClearPath() {
        rectangles_.clear();
        path_.clear();
        dots_.clear();
        hasCurrent_ = false;
        lonePoint_ = false;
    }

    std::vector<double> operands_;
    std::vector<double> array_;
    size_t arrayStart_ = 0;
    GraphicsState state_;
    std::vector<GraphicsState> saved_;
    // The path: the closed rectangles that began it (each the four lines of its outline), then
    // its other segments.
    std::vector<Corners> rectangles_;
    std::vector<Segment> path_;
    Point start_{}, current_{}; // user space
    bool hasCurrent_ = false;
    // Subpaths of a lone point (page coordinates): a stroke may paint them as a dot.
    std::vector<Point> dots_;
    Point dot_{};
    bool lonePoint_ = false;
    PointBox marks_ = kEmptyBox;
};

void MarkMeter::MoveTo(double x, double y) {
    if (lonePoint_) dots_.push_back(dot_);
    start_ = current_ = Point{x, y};
    hasCurrent_ = true;
    lonePoint_ = true;
    dot_ = Apply(state_.ctm, x, y);
}

void MarkMeter::LineTo(double x, double y) {
    if (!hasCurrent_) MoveTo(x, y);
    const Matrix &m = state_.ctm;
    path_.push_back(Segment{false, {Apply(m, current_.x, current_.y), Apply(m, x, y), {}, {}}});
    current_ = Point{x, y};
    lonePoint_ = false;
}

void MarkMeter::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
    if (!hasCurrent_) MoveTo(x1, y1);
    const Matrix &m = state_.ctm;
    path_.push_back(
        Segment{true, {Apply(m, current_.x, current_.y), Apply(m, x1, y1), Apply(m, x2, y2), Apply(m, x3, y3)}});
    current_ = Point{x3, y3};
    lonePoint_ = false;
}

void MarkMeter::Close() {
    if (!hasCurrent_) return;
    if (current_.x != start_.x || current_.y != start_.y) LineTo(start_.x, start_.y);
    current_ = start_;
}

void MarkMeter::Rectangle(double x1, double y1, double x2, double y2, bool filled, bool upFirst) {
    operands_.clear();
    const Matrix &m = state_.ctm;
    // The corners in the order of the outline: a value met again keeps the first one met.
    const Point second = upFirst ? Apply(m, x1, y2) : Apply(m, x2, y1);
    const Point fourth = upFirst ? Apply(m, x2, y1) : Apply(m, x1, y2);
    if (filled && path_.empty() && rectangles_.empty()) {
        // A path of this rectangle alone, filled: its corners are the marks, the path is emptied
        // (its point too, should one stand alone before it).
        for (const Point &p : {Apply(m, x1, y1), second, Apply(m, x2, y2), fourth})
            Include(marks_, p);
        start_ = current_ = Point{x1, y1};
        ClearPath();
        return;
    }
    MoveTo(x1, y1);
    const Corners corners{{dot_, second, Apply(m, x2, y2), fourth}};
    // The outline ends where it began.
    lonePoint_ = false;
    if (path_.empty()) {
        rectangles_.push_back(corners);
    } else {
        for (int i = 0; i < 4; i++)
            path_.push_back(corners.Side(i));
    }
    if (filled) {
        Fill();
        ClearPath();
    }
}

bool MarkMeter::KeepsAxes() const {
    const Matrix &m = state_.ctm;
    // Below 1e290 a product with a value under 9e9 and the sum of two such products and a move
    // stay finite.
    constexpr double kLimit = 1e290;
    for (const double v : {m.a, m.b, m.c, m.d, m.e, m.f}) {
        if (!(std::fabs(v) < kLimit)) return false;
    }
    if ((m.e == 0 && std::signbit(m.e)) || (m.f == 0 && std::signbit(m.f))) return false;
    return (m.b == 0 && m.c == 0) || (m.a == 0 && m.d == 0);
}

// Under a matrix that keeps the axes, a page x is made of one user coordinate alone (a product
// with a zero adds a zero to the other product, which changes no value), by a product, a sum and
// a sum, each rounded: it never goes against its user coordinate's order. The least and the most
// of it over every rectangle's corners therefore come from the least and the most user value, and
// the corners of the user box give the same page box; no value is -0 (a sum is -0 only when both
// its terms are, and the moves are not), so values equal are the same bits and order is free.
void MarkMeter::RectangleRun(double left, double bottom, double right, double top, Point last) {
    const Matrix &m = state_.ctm;
    for (const Point &p : {Apply(m, left, bottom), Apply(m, right, bottom), Apply(m, right, top), Apply(m, left, top)})
        Include(marks_, p);
    start_ = current_ = last;
}

void MarkMeter::Fill() {
    // A line's ends taken one after the other give what the box of the two gives; the lines of a
    // closed outline give its corners (each corner twice, which changes nothing the second time).
    for (const Corners &r : rectangles_) {
        for (const Point &p : r.p)
            Include(marks_, p);
    }
    for (const Segment &s : path_) {
        if (s.curve) {
            Include(marks_, SegmentBox(s));
            continue;
        }
        Include(marks_, s.p[0]);
        Include(marks_, s.p[1]);
    }
}

// A stroke reaches half the line width to each side of its path; butt ends stop at the ends of
// a line, other ends (and curves) are counted as reaching that far every way.
void MarkMeter::Stroke() {
    const Matrix &m = state_.ctm;
    const double half = state_.lineWidth * std::sqrt(std::fabs(m.a * m.d - m.b * m.c)) / 2;
    if (lonePoint_) dots_.push_back(dot_);
    for (const Point &p : dots_)
        Include(marks_, PointBox{p.x - half, p.y - half, p.x + half, p.y + half});
    for (const Corners &r : rectangles_) {
        for (int i = 0; i < 4; i++)
            StrokeSegment(r.Side(i), half);
    }
    for (const Segment &s : path_)
        StrokeSegment(s, half);
}

void MarkMeter::StrokeSegment(const Segment &s, double half) {
    const PointBox box = SegmentBox(s);
    if (half <= 0) {
        Include(marks_, box);
        return;
    }
    if (s.curve || state_.lineCap != 0) {
        Include(marks_, PointBox{box.left - half, box.bottom - half, box.right + half, box.top + half});
        return;
    }
    const double dx = s.p[1].x - s.p[0].x, dy = s.p[1].y - s.p[0].y;
    const double length = std::hypot(dx, dy);
    if (length == 0) return; // a butt-ended line of no length draws nothing
    const double nx = -dy / length * half, ny = dx / length * half;
    for (const Point &p : {s.p[0], s.p[1]}) {
        Include(marks_, Point{p.x + nx, p.y + ny});
        Include(marks_, Point{p.x - nx, p.y - ny});
    }
}

// What an operator of the dialects does to the marks.
enum class PathOp {
    kNone,
    kMoveTo,
    kLineTo,
    kCurveTo,
    kCurveFromCurrent, // v: the first control point is the current point
    kCurveToEnd,       // y: the second control point is the end
    kRectangle,
    kClose,
    kFill,
    kStroke,
    kCloseStroke,
    kFillStroke,
    kCloseFillStroke,
    kNewPath,
    kSave,
    kRestore,
    kConcatenate,      // cm: six operands
    kConcatenateArray, // concat: an array of six
    kTranslate,
    kScale,
    kRotate,
    kLineWidth,
    kLineCap,
};

PathOp FindPathOp(std::string_view op) {
    // The one-letter operators of the body's paths by their letter, the few longer ones by name.
    if (op.size() == 1) {
        switch (op[0]) {
        case 'm':
            return PathOp::kMoveTo;
        case 'l':
        case 'L':
            return PathOp::kLineTo;
        case 'c':
        case 'C':
            return PathOp::kCurveTo;
        case 'v':
        case 'V':
            return PathOp::kCurveFromCurrent;
        case 'y':
        case 'Y':
            return PathOp::kCurveToEnd;
        case 'h':
            return PathOp::kClose;
        case 'f':
        case 'F':
            return PathOp::kFill;
        case 'S':
            return PathOp::kStroke;
        case 's':
            return PathOp::kCloseStroke;
        case 'B':
            return PathOp::kFillStroke;
        case 'b':
            return PathOp::kCloseFillStroke;
        case 'n':
        case 'N':
            return PathOp::kNewPath;
        case 'q':
            return PathOp::kSave;
        case 'Q':
            return PathOp::kRestore;
        case 'w':
            return PathOp::kLineWidth;
        case 'J':
            return PathOp::kLineCap;
        default:
            return PathOp::kNone;
        }
    }
    static const struct {
        std::string_view name;
        PathOp op;
    } kNames[] = {
        {"re", PathOp::kRectangle},
        {"cm", PathOp::kConcatenate},
        {"f*", PathOp::kFill},
        {"B*", PathOp::kFillStroke},
        {"b*", PathOp::kCloseFillStroke},
        {"moveto", PathOp::kMoveTo},
        {"lineto", PathOp::kLineTo},
        {"curveto", PathOp::kCurveTo},
        {"closepath", PathOp::kClose},
        {"fill", PathOp::kFill},
        {"eofill", PathOp::kFill},
        {"stroke", PathOp::kStroke},
        {"newpath", PathOp::kNewPath},
        {"gsave", PathOp::kSave},
        {"grestore", PathOp::kRestore},
        {"concat", PathOp::kConcatenateArray},
        {"translate", PathOp::kTranslate},
        {"scale", PathOp::kScale},
        {"rotate", PathOp::kRotate},
        {"setlinewidth", PathOp::kLineWidth},
        {"setlinecap", PathOp::kLineCap},
    };
    for (const auto &n : kNames) {
        if (n.name == op) return n.op;
    }
    return PathOp::kNone;
}

void MarkMeter::Operator(std::string_view op) {
    switch (FindPathOp(op)) {
    case PathOp::kNone:
        break;
    case PathOp::kMoveTo:
        if (Take(2)) MoveTo(At(2, 0), At(2, 1));
        break;
    case PathOp::kLineTo:
        if (Take(2)) LineTo(At(2, 0), At(2, 1));
        break;
    case PathOp::kCurveTo:
        if (Take(6)) CurveTo(At(6, 0), At(6, 1), At(6, 2), At(6, 3), At(6, 4), At(6, 5));
        break;
    case PathOp::kCurveFromCurrent:
        if (Take(4)) CurveTo(current_.x, current_.y, At(4, 0), At(4, 1), At(4, 2), At(4, 3));
        break;
    case PathOp::kCurveToEnd:
        if (Take(4)) CurveTo(At(4, 0), At(4, 1), At(4, 2), At(4, 3), At(4, 2), At(4, 3));
        break;
    case PathOp::kRectangle:
        if (Take(4)) {
            const double x = At(4, 0), y = At(4, 1), w = At(4, 2), h = At(4, 3);
            MoveTo(x, y);
            LineTo(x + w, y);
            LineTo(x + w, y + h);
            LineTo(x, y + h);
            Close();
        }
        break;
    case PathOp::kClose:
        Close();
        break;
    case PathOp::kFill:
        Fill();
        ClearPath();
        break;
    case PathOp::kCloseStroke:
        Close();
        [[fallthrough]];
    case PathOp::kStroke:
        Stroke();
        ClearPath();
        break;
    case PathOp::kCloseFillStroke:
        Close();
        [[fallthrough]];
    case PathOp::kFillStroke:
        Fill();
        Stroke();
        ClearPath();
        break;
    case PathOp::kNewPath:
        ClearPath();
        break;
    case PathOp::kSave:
        saved_.push_back(state_);
        break;
    case PathOp::kRestore:
        if (!saved_.empty()) {
            state_ = saved_.back();
            saved_.pop_back();
        }
        break;
    case PathOp::kConcatenate:
        if (Take(6)) Transform(Matrix{At(6, 0), At(6, 1), At(6, 2), At(6, 3), At(6, 4), At(6, 5)});
        break;
    case PathOp::kConcatenateArray:
        if (array_.size() == 6) Transform(Matrix{array_[0], array_[1], array_[2], array_[3], array_[4], array_[5]});
        break;
    case PathOp::kTranslate:
        if (Take(2)) Transform(Matrix{1, 0, 0, 1, At(2, 0), At(2, 1)});
        break;
    case PathOp::kScale:
        if (Take(2)) Transform(Matrix{At(2, 0), 0, 0, At(2, 1), 0, 0});
        break;
    case PathOp::kRotate:
        if (Take(1)) {
            const double r = At(1, 0) * M_PI / 180;
            Transform(Matrix{std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0});
        }
        break;
    case PathOp::kLineWidth:
        if (Take(1)) state_.lineWidth = std::fabs(At(1, 0));
        break;
    case PathOp::kLineCap:
        if (Take(1)) state_.lineCap = int(At(1, 0));
        break;
    }
    operands_.clear();
}

// How a character reads between tokens: a blank, a delimiter, or part of a token.
enum CharKind : uint8_t { kPartOfToken, kBlankChar, kDelimiterChar };

struct CharKinds {
    CharKind kind[256];
    constexpr CharKinds() : kind() {
        for (const unsigned char c : {' ', '\r', '\n', '\t', '\f', '\0'})
            kind[c] = kBlankChar;
        for (const unsigned char c : {'(', ')', '<', '>', '[', ']', '{', '}', '/', '%'})
            kind[c] = kDelimiterChar;
    }
};
constexpr CharKinds kCharKinds;

CharKind KindOf(char c) {
    return kCharKinds.kind[static_cast<unsigned char>(c)];
}

bool IsDelimiter(char c) {
    return KindOf(c) == kDelimiterChar;
}

bool IsBlank(char c) {
    return KindOf(c) == kBlankChar;
}

// A number token (a sign, digits, a point, an exponent): true with its value when the whole
// token is a finite number.
bool ReadNumber(std::string_view token, double *value) {
    const char *first = token.data(), *last = token.data() + token.size();
    if (ReadPlainDecimal(first, last, value)) return true;
    if (first != last && *first == '+' && !(token.size() > 1 && token[1] == '-')) first++;
    if (first == last || !(std::isdigit(static_cast<unsigned char>(*first)) || *first == '-' || *first == '.'))
        return false;
    const std::from_chars_result r = std::from_chars(first, last, *value);
    return r.ec == std::errc() && r.ptr == last && std::isfinite(*value);
}

// The marks of a body read piece by piece, as it is written: the tokens of the whole text, whatever
// pieces it came in (a token, string, comment or name may go on in the next piece), and the
// numbers that ExportFormat hands over whole.
class BodyMarkReader final : public ExportReader {
  public:
    void Text(const char *text, size_t length) override {
        EndRun();
        size_t i = 0;
        while (i < length) {
            const char c = text[i];
            if (state_ == kComment) {
                // To the line's end, which closes the comment (a zero byte is a "0" in it).
                while (i < length && text[i] != '\r' && text[i] != '\n')
                    i++;
                if (i < length) {
                    state_ = kBetween;
                    i++;
                }
            } else if (state_ != kBetween || c == 0) {
                Take(c ? c : '0');
                i++;
            } else if (const CharKind kind = KindOf(c); kind == kBlankChar) {
                i++;
            } else if (kind == kDelimiterChar) {
                Take(c);
                i++;
            } else {
                // A token: read where it ends in this piece, else kept for the next one.
                size_t end = i + 1;
                while (end < length && KindOf(text[end]) == kPartOfToken)
                    end++;
                if (end == length || text[end] == 0) {
                    token_.assign(text + i, end - i);
                    state_ = kToken;
                } else if (end == i + 1) {
                    // One character: a digit is its value, anything else an operator.
                    if (c >= '0' && c <= '9')
                        meter_.Number(double(c - '0'));
                    else
                        meter_.Operator(std::string_view(text + i, 1));
                } else {
                    EndToken(std::string_view(text + i, end - i));
                }
                i = end;
            }
        }
    }
    bool Number(double value) override {
        EndRun();
        if (state_ != kBetween) return false;
        meter_.Number(value);
        return true;
    }
    void Points(const double *xy, const char *const *ops, int count) override {
        EndRun();
        for (int i = 0; i < count; i++) {
            double x = 0, y = 0;
            if (state_ != kBetween || !ReadBack(xy[2 * i], &x) || !ReadBack(xy[2 * i + 1], &y)) {
                ExportReader::Points(xy + 2 * i, ops + i, 1);
                continue;
            }
            meter_.Number(x);
            meter_.Number(y);
            if (!PathOperators(ops[i])) Text(ops[i], strlen(ops[i]));
        }
    }
    void Rectangle(double x1, double y1, double x2, double y2, const RectangleOperators &ops) override {
        if (run_.open && ops.filled && Readable(x1) && Readable(y1) && Readable(x2) && Readable(y2)) {
            run_.Add(x1, y1, x2, y2);
            return;
        }
        MeasureRectangle(x1, y1, x2, y2, ops);
    }
    void Settings(const char *text, size_t length, const PaintSettings &settings) override {
        // Between tokens the text's operators do what the writer says; elsewhere it is read.
        if (state_ != kBetween) {
            Text(text, length);
            return;
        }
        EndRun();
        meter_.TakeSettings(settings);
    }
    PointBox Finish() {
        EndRun();
        if (state_ == kToken) EndToken();
        state_ = kBetween;
        return meter_.Marks();
    }

  private:
    enum State { kBetween, kToken, kName, kComment, kString };

    // A rectangle that does not go on a run (kept out of line: a run's rectangle is the common
    // case and needs none of this).
    __attribute__((noinline)) void MeasureRectangle(double x1, double y1, double x2, double y2,
                                                    const RectangleOperators &ops) {
        EndRun();
        double left = 0, bottom = 0, right = 0, top = 0;
        if (state_ != kBetween || !ReadBack(x1, &left) || !ReadBack(y1, &bottom) || !ReadBack(x2, &right) ||
            !ReadBack(y2, &top)) {
            ExportReader::Rectangle(x1, y1, x2, y2, ops);
            return;
        }
        meter_.Rectangle(left, bottom, right, top, ops.filled, ops.upFirst);
        // A filled rectangle leaves the path empty: the filled rectangles right after it are each
        // alone in their paths.
        run_.open = ops.filled && meter_.KeepsAxes();
    }

    // ReadBackFixed, remembered by the value's bits: a matrix code's modules share their
    // columns' and rows' values. What a value reads back as never changes, so the values are kept
    // from reader to reader (a reader does not clear a table of its own each body).
    bool ReadBack(double value, double *read) {
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        ReadValue &r = sReadValues[(bits * 0x9E3779B97F4A7C15u) >> 56];
        if (r.known && r.bits == bits) {
            *read = r.read;
            return true;
        }
        if (!ReadBackFixed(value, read)) return false;
        r = ReadValue{bits, *read, true};
        return true;
    }

    // A value ReadBackFixed reads back.
    static bool Readable(double value) { return std::fabs(value) < 9e9; }

    // The filled rectangles after the one that opened the run, kept as the box of the values
    // written: reading back never goes against the values' order, so the box's values read back
    // are the least and the most of the values read back.
    struct Run {
        bool open = false;
        // Empty while right < left.
        double left = HUGE_VAL, bottom = HUGE_VAL, right = -HUGE_VAL, top = -HUGE_VAL;
        double lastX = 0, lastY = 0; // the last rectangle's first corner
        bool Any() const { return left <= right; }
        void Add(double x1, double y1, double x2, double y2) {
            left = std::min(left, std::min(x1, x2)), right = std::max(right, std::max(x1, x2));
            bottom = std::min(bottom, std::min(y1, y2)), top = std::max(top, std::max(y1, y2));
            lastX = x1, lastY = y1;
        }
    };

    // The run measured, and closed: whatever comes next may change the path or the matrix.
    void EndRun() {
        if (run_.Any()) {
            double left = 0, bottom = 0, right = 0, top = 0, lastX = 0, lastY = 0;
            ReadBack(run_.left, &left);
            ReadBack(run_.bottom, &bottom);
            ReadBack(run_.right, &right);
            ReadBack(run_.top, &top);
            ReadBack(run_.lastX, &lastX);
            ReadBack(run_.lastY, &lastY);
            meter_.RectangleRun(left, bottom, right, top, Point{lastX, lastY});
        }
        run_ = Run{};
    }

    static bool IsLineBlank(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == '\f'; }
    static bool IsOperatorLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '*'; }

    // The operators after a point's numbers (" m\r", "L\rf\r", " rlineto closepath\r"), given
    // to the meter as operators, as reading their text would: words of letters between blanks,
    // a blank last (nothing goes on in the next piece); the blank written after the numbers ends
    // the second of them. False, with nothing taken, for any other text.
    bool PathOperators(const char *ops) {
        if (!*ops) return false;
        const char *c = ops;
        for (; *c; c++) {
            if (!IsLineBlank(*c) && !IsOperatorLetter(*c)) return false;
        }
        if (!IsLineBlank(c[-1])) return false;
        for (c = ops; *c;) {
            if (IsLineBlank(*c)) {
                c++;
                continue;
            }
            const char *word = c;
            while (IsOperatorLetter(*c))
                c++;
            meter_.Operator(std::string_view(word, size_t(c - word)));
        }
        return true;
    }

    void EndToken(std::string_view token) {
        double value = 0;
        if (ReadNumber(token, &value))
            meter_.Number(value);
        else
            meter_.Operator(token);
    }

    void EndToken() {
        EndToken(token_);
        token_.clear();
    }

    void Take(char c) {
        switch (state_) {
        case kToken:
            if (!IsBlank(c) && !IsDelimiter(c)) {
                token_ += c;
                return;
            }
            EndToken();
            break;
        case kName:
            if (!IsBlank(c) && !IsDelimiter(c)) return;
            break;
        case kComment:
            if (c == '\r' || c == '\n') state_ = kBetween;
            return;
        case kString:
            // Nested brackets and escapes: an operand that is not measured.
            if (escaped_) {
                escaped_ = false;
            } else if (c == '\\') {
                escaped_ = true;
            } else if (c == '(') {
                depth_++;
            } else if (c == ')' && --depth_ == 0) {
                state_ = kBetween;
            }
            return;
        case kBetween:
            break;
        }
        state_ = kBetween;
        if (IsBlank(c)) return;
        switch (c) {
        case '%':
            state_ = kComment;
            return;
        case '(':
            state_ = kString;
            depth_ = 1;
            escaped_ = false;
            return;
        case '[':
            meter_.ArrayStart();
            return;
        case ']':
            meter_.ArrayEnd();
            return;
        case '/':
            // A name: its characters up to the next blank or delimiter.
            state_ = kName;
            return;
        default:
            if (IsDelimiter(c)) return;
            state_ = kToken;
            token_ += c;
        }
    }

    struct ReadValue {
        uint64_t bits = 0;
        double read = 0;
        bool known = false;
    };
    static ReadValue sReadValues[256];
    MarkMeter meter_;
    Run run_;
    State state_ = kBetween;
    std::string token_;
    int depth_ = 0;
    bool escaped_ = false;
};

BodyMarkReader::ReadValue BodyMarkReader::sReadValues[256];

} // namespace

PointBox MeasureBodyMarks(const char *text, size_t length) {
    BodyMarkReader reader;
    if (text) reader.Text(text, length);
    return reader.Finish();
}

PointBox MeasureWrittenMarks(const std::function<void()> &write) {
    BodyMarkReader reader;
    ExportReader *previous = gExportReader;
    gExportReader = &reader;
    write();
    gExportReader = previous;
    return reader.Finish();
}

// ---- The single code's box -------------------------------------------------------------------

namespace {

// The settings that writing a body changes for a while (the ITF retailer bearer, the scales of
// the glyphs, ...): kept around the body written only to be measured.
struct KeptBodyState {
    double bearerLineWidth, barYCorrection, humanTextScale, humanTextTracking;
    double glyphSizeScale, glyphAdvanceScale, glyphUnitScale;
    int inset, bwrLevel, humanFontSize, postalBarState, boldGlyph, gaugeMarkAdvance, textAboveBaseline;
    int type3GlyphOpen;
    int cyan, magenta, yellow, black;
};

KeptBodyState KeepBodyState() {
    return KeptBodyState{gBearerLineWidth,  gBarYCorrection,    gHumanTextScale, gHumanTextTracking,
                         gGlyphSizeScale,   gGlyphAdvanceScale, gGlyphUnitScale, gInset,
                         gBwrLevel,         gHumanFontSize,     gPostalBarState, gBoldGlyph,
                         gGaugeMarkAdvance, gTextAboveBaseline, gType3GlyphOpen, gColourCyan,
                         gColourMagenta,    gColourYellow,      gColourBlack};
}

void RestoreBodyState(const KeptBodyState &k) {
    gBearerLineWidth = k.bearerLineWidth;
    gBarYCorrection = k.barYCorrection;
    gHumanTextScale = k.humanTextScale;
    gHumanTextTracking = k.humanTextTracking;
    gGlyphSizeScale = k.glyphSizeScale;
    gGlyphAdvanceScale = k.glyphAdvanceScale;
    gGlyphUnitScale = k.glyphUnitScale;
    gInset = k.inset;
    gBwrLevel = k.bwrLevel;
    gHumanFontSize = k.humanFontSize;
    gPostalBarState = k.postalBarState;
    gBoldGlyph = k.boldGlyph;
    gGaugeMarkAdvance = k.gaugeMarkAdvance;
    gTextAboveBaseline = k.textAboveBaseline;
    gType3GlyphOpen = k.type3GlyphOpen;
    gColourCyan = k.cyan;
    gColourMagenta = k.magenta;
    gColourYellow = k.yellow;
    gColourBlack = k.black;
}

} // namespace

void MeasureSingleSymbolBox() {
    MeasureExportSymbolBox();
    PointBox box{0, 0, gExportBoxWidth, gExportBoxHeight};
    // The layout body writer's own body is measured: a writer linked in its place (a test's
    // recorder) sees the one body the file holds.
    if (gOutputWriters.layoutBody) {
        const KeptBodyState kept = KeepBodyState();
        const PointBox marks = MeasureWrittenMarks([] { WriteLayoutBody(0, 0); });
        RestoreBodyState(kept);
        Include(box, marks);
    }
    gSingleSymbolBox = SingleSymbolBox{box.right - box.left, box.top - box.bottom, -box.left, -box.bottom};
}

void ResetSymbolBoxGlobals() {
    gSingleSymbolBox = SingleSymbolBox{};
}
