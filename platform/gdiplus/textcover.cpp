// Text on 32-bit bitmaps from the coverage of each glyph, made by cairo once and kept.
//
// GdipDrawString fills the text's whole outline with cairo: winding rule, gray anti-aliasing by
// its scan converter (15 sampled sub-rows a pixel row, 1/256 pixel across), each pixel's colour
// mixed by its coverage. Most of a small image's time went there. The converter works on 24.8
// fixed-point device coordinates with integer arithmetic, so a figure moved by whole pixels gets
// the same coverage: the coverage of a glyph whose points lie at the same fixed-point places
// relative to a pixel corner is made once, by cairo filling that glyph alone, and kept. Drawing
// mixes it into the pixels with cairo's own arithmetic.
//
// The same bytes as cairo's fill of the whole outline, which holds when:
// - glyphs that reach a common pixel on shared rows are filled and kept as one group (cairo sums
//   their coverage in such a pixel before it mixes the colour in);
// - each row of a group takes the way the converter takes for the whole text. It samples a pixel
//   row sub-row by sub-row unless no edge of the whole outline starts or ends within the row and
//   none cross by its end; then it computes the row's areas in one step, which may give other
//   coverage. A group's coverage is kept both ways (filled beside slanted probes that show which
//   rows the group alone lets it step, and beside a saw tooth that makes every row sampled); the
//   text steps a row only where every group lets it, and each group's row is taken from that way;
// - the outline is not made of horizontal and vertical edges only (cairo fills such an outline as
//   boxes, not through the converter; a rectilinear group is filled beside the probes or the saw
//   tooth, so it too goes through the converter);
// - the text lies across inside the bitmap (cairo cuts edges past its sides into new ones), in an
//   opaque colour, without a clip.
#include "platform/gdiplus/gdiplus_internal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace gdiplus_impl {

namespace {

// cairo's conversion of a device coordinate to 24.8 fixed point: the nearest 1/256, ties to even,
// by adding 1.5 x 2^44 and reading the low word of the sum's mantissa.
int32_t CairoFixed(double d) {
    const double sum = d + 26388279066624.0;
    uint64_t bits;
    std::memcpy(&bits, &sum, sizeof bits);
    return int32_t(uint32_t(bits));
}

// cairo's mix of an opaque pixel into a 32-bit pixel by coverage a (the in-place span filler of its
// image compositor): per channel (src x a + dst x (255 - a)) / 255, rounded as it rounds.
uint32_t Mul8x2(uint32_t x, uint32_t a) {
    const uint32_t t = (x & 0x00FF00FF) * a + 0x007F007F;
    return ((t + ((t >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
}
uint32_t Add8x2(uint32_t x, uint32_t y) {
    uint32_t t = x + y;
    t |= 0x01000100 - ((t >> 8) & 0x00FF00FF);
    return t & 0x00FF00FF;
}
uint32_t Lerp8x4(uint32_t src, uint32_t a, uint32_t dst) {
    return Add8x2(Mul8x2(src, a), Mul8x2(dst, 255 - a)) | Add8x2(Mul8x2(src >> 8, a), Mul8x2(dst >> 8, 255 - a)) << 8;
}

// One glyph's coverage, `width` x `height` bytes from the pixel corner its key is relative to,
// both ways the converter may take in each row: the row computed in one step where the glyph alone
// allows it (`stepped`), and every row sampled (`sampled`).
struct Coverage {
    int width = 0, height = 0;
    bool rectilinear = false; // horizontal and vertical edges only (cairo's rule)
    std::vector<uint8_t> stepped, sampled;
    // Per row: 1 when the glyph alone lets the converter step the row, 0 when it samples it, -1 when
    // that could not be told; and whether the two ways give the row different coverage.
    std::vector<int8_t> steps;
    std::vector<bool> differs;
    // The covered pixels of each row as spans, both ways: spans [rowSpans[2 * row + way],
    // rowSpans[2 * row + way + 1]) of `spans` (way 0 stepped, 1 sampled; the row after a row's
    // sampled spans starts where they end).
    struct Span {
        uint16_t x, n;
        bool full; // coverage 255 throughout
    };
    std::vector<Span> spans;
    std::vector<uint32_t> rowSpans;
};

// The row's covered pixels as spans: runs of full coverage, and runs of partial coverage.
void AddSpans(const uint8_t *alpha, int width, std::vector<Coverage::Span> *spans) {
    for (int x = 0; x < width;) {
        if (!alpha[x]) {
            x++;
            continue;
        }
        const bool full = alpha[x] == 255;
        int end = x + 1;
        while (end < width && alpha[end] && (alpha[end] == 255) == full)
            end++;
        spans->push_back(Coverage::Span{uint16_t(x), uint16_t(end - x), full});
        x = end;
    }
}

// Keys: the point types and the fixed-point points relative to the glyph's pixel corner.
struct KeyHash {
    size_t operator()(const std::vector<int32_t> &key) const {
        uint64_t h = 1469598103934665603ull;
        for (int32_t v : key)
            h = (h ^ uint32_t(v)) * 1099511628211ull;
        return size_t(h);
    }
};
std::unordered_map<std::vector<int32_t>, Coverage, KeyHash> gCoverage;
size_t gCoverageBytes = 0;
constexpr size_t kCoverageLimit = 16u << 20; // bytes kept before the store starts again

// Whether cairo would take a path of these calls as rectilinear for filling: every line, and the
// implicit closing line of every figure, horizontal or vertical; no curve that moves.
bool Rectilinear(const std::vector<char> &ops, const std::vector<int32_t> &xy) {
    int32_t cx = 0, cy = 0, mx = 0, my = 0;
    bool open = false;
    auto straight = [](int32_t x0, int32_t y0, int32_t x1, int32_t y1) { return x0 == x1 || y0 == y1; };
    size_t p = 0;
    for (char op : ops) {
        if (op == 'M') {
            if (open && !straight(cx, cy, mx, my)) return false;
            cx = mx = xy[p], cy = my = xy[p + 1];
            p += 2;
            open = true;
        } else if (op == 'L') {
            if (!straight(cx, cy, xy[p], xy[p + 1])) return false;
            cx = xy[p], cy = xy[p + 1];
            p += 2;
        } else if (op == 'C') {
            for (int k = 0; k < 3; k++)
                if (xy[p + 2 * k] != cx || xy[p + 2 * k + 1] != cy) return false;
            p += 6;
        } else {
            if (!straight(cx, cy, mx, my)) return false;
            cx = mx, cy = my;
        }
    }
    return !open || straight(cx, cy, mx, my);
}

// Plays the calls on `cr` (identity matrix) with the points moved by (dx, dy) pixels.
void PlayOps(cairo_t *cr, const std::vector<char> &ops, const std::vector<int32_t> &xy, double dx, double dy) {
    size_t p = 0;
    auto X = [&](size_t i) { return xy[i] / 256.0 + dx; };
    auto Y = [&](size_t i) { return xy[i + 1] / 256.0 + dy; };
    for (char op : ops) {
        if (op == 'M') {
            cairo_move_to(cr, X(p), Y(p));
            p += 2;
        } else if (op == 'L') {
            cairo_line_to(cr, X(p), Y(p));
            p += 2;
        } else if (op == 'C') {
            cairo_curve_to(cr, X(p), Y(p), X(p + 2), Y(p + 2), X(p + 4), Y(p + 4));
            p += 6;
        } else {
            cairo_close_path(cr);
        }
    }
}

// Figures filled into an 8-bit surface (coverage = alpha) with the settings of the text's fill.
// `Figure` adds one figure's calls to the context.
template <typename Figures>
bool FillAlpha(int surfaceWidth, int surfaceHeight, Figures figures, std::vector<uint8_t> *alpha) {
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_A8, surfaceWidth, surfaceHeight);
    cairo_t *cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    figures(cr);
    cairo_fill(cr);
    const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    if (ok && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        const uint8_t *data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        alpha->resize(size_t(surfaceWidth) * size_t(surfaceHeight));
        for (int row = 0; row < surfaceHeight; row++)
            std::memcpy(alpha->data() + size_t(row) * size_t(surfaceWidth), data + size_t(row) * size_t(stride),
                        size_t(surfaceWidth));
    }
    cairo_surface_destroy(surface);
    return ok;
}

// A figure from x whose edges start in the middle of each of rows [0, height): the converter samples
// every one of those rows. Three pixels wide.
void AddSawTooth(cairo_t *cr, double x, int height) {
    cairo_move_to(cr, x, 0.5);
    for (int row = 1; row <= height; row++)
        cairo_line_to(cr, x + (row & 1) * 0.5, row + 0.5);
    cairo_line_to(cr, x + 1.5, height + 0.5);
    cairo_line_to(cr, x + 1.5, 0.5);
    cairo_close_path(cr);
}

// Probes tell which rows the converter stepped: slanted bands from the top of row 0 to the bottom
// of row height - 1 (no edge starts or ends within a row, none cross), whose coverage differs
// between the two ways in most rows.
constexpr double kProbeSlopes[] = {1.37, 2.71}; // pixels across per row
constexpr int kProbes = 2;

int ProbeWidth(int probe, int height) {
    return (CairoFixed(kProbeSlopes[probe] * height) >> 8) + 4;
}

void AddProbe(cairo_t *cr, int probe, int x, int height) {
    const int32_t across = CairoFixed(kProbeSlopes[probe] * height);
    const double x0 = x, x1 = (x * 256 + across) / 256.0;
    cairo_move_to(cr, x0, 0);
    cairo_line_to(cr, x1, height);
    cairo_line_to(cr, x1 + 2, height);
    cairo_line_to(cr, x0 + 2, 0);
    cairo_close_path(cr);
}

// Every probe from column x on, 4 columns between them.
void AddProbes(cairo_t *cr, int x, int height) {
    for (int p = 0; p < kProbes; p++) {
        AddProbe(cr, p, x, height);
        x += ProbeWidth(p, height) + 4;
    }
}

// The probes' coverage alone, stepped and sampled, for glyphs `height` rows high: probe p's
// ProbeWidth columns of each row, the probes one after the other.
struct ProbeRows {
    std::vector<uint8_t> stepped, sampled;
    int width = 0; // all probes' columns
};
std::unordered_map<int, ProbeRows> gProbes;

const ProbeRows *ProbesFor(int height) {
    auto it = gProbes.find(height);
    if (it != gProbes.end()) return &it->second;
    ProbeRows r;
    for (int p = 0; p < kProbes; p++)
        r.width += ProbeWidth(p, height);
    // Probes from x = 4 (a saw tooth at 0.5 in the sampled fill), 4 columns between them.
    const int surfaceWidth = 4 + r.width + 4 * kProbes;
    auto probes = [height](cairo_t *cr) { AddProbes(cr, 4, height); };
    std::vector<uint8_t> stepped, sampled;
    auto sawAndProbes = [height](cairo_t *cr) {
        AddSawTooth(cr, 0.5, height);
        AddProbes(cr, 4, height);
    };
    if (!FillAlpha(surfaceWidth, height, probes, &stepped) ||
        !FillAlpha(surfaceWidth, height + 1, sawAndProbes, &sampled))
        return nullptr;
    for (int row = 0; row < height; row++) {
        int x = 4;
        for (int p = 0; p < kProbes; p++) {
            const size_t n = size_t(ProbeWidth(p, height));
            const uint8_t *a = stepped.data() + size_t(row) * size_t(surfaceWidth) + size_t(x);
            const uint8_t *b = sampled.data() + size_t(row) * size_t(surfaceWidth) + size_t(x);
            r.stepped.insert(r.stepped.end(), a, a + n);
            r.sampled.insert(r.sampled.end(), b, b + n);
            x += int(n) + 4;
        }
    }
    gCoverageBytes += r.stepped.size() + r.sampled.size() + 64;
    return &gProbes.emplace(height, std::move(r)).first->second;
}

// The glyph's coverage both ways, and which rows the glyph alone lets the converter step: the glyph
// filled beside the probes (what the probes show of each row, and the glyph's coverage where it is
// stepped), and beside a saw tooth (every row sampled).
bool MakeCoverage(const std::vector<char> &ops, const std::vector<int32_t> &xy, Coverage *c) {
    const int width = c->width, height = c->height;
    const ProbeRows *probes = ProbesFor(height);
    if (!probes) return false;
    const int probeLeft = width + 4;
    const int steppedWidth = probeLeft + probes->width + 4 * kProbes;
    std::vector<uint8_t> stepped, sampled;
    if (!FillAlpha(
            steppedWidth, height,
            [&](cairo_t *cr) {
                PlayOps(cr, ops, xy, 0, 0);
                AddProbes(cr, probeLeft, height);
            },
            &stepped) ||
        !FillAlpha(
            width + 5, height + 1,
            [&](cairo_t *cr) {
                PlayOps(cr, ops, xy, 0, 0);
                AddSawTooth(cr, width + 1.5, height);
            },
            &sampled))
        return false;
    c->stepped.resize(size_t(width) * size_t(height));
    c->sampled.resize(size_t(width) * size_t(height));
    c->steps.assign(size_t(height), -1);
    c->differs.assign(size_t(height), false);
    for (int row = 0; row < height; row++) {
        uint8_t *a = c->stepped.data() + size_t(row) * size_t(width);
        uint8_t *b = c->sampled.data() + size_t(row) * size_t(width);
        std::memcpy(a, stepped.data() + size_t(row) * size_t(steppedWidth), size_t(width));
        std::memcpy(b, sampled.data() + size_t(row) * size_t(width + 5), size_t(width));
        c->differs[size_t(row)] = std::memcmp(a, b, size_t(width)) != 0;
        c->rowSpans.push_back(uint32_t(c->spans.size()));
        AddSpans(a, width, &c->spans);
        c->rowSpans.push_back(uint32_t(c->spans.size()));
        AddSpans(b, width, &c->spans);
        // The probes' row as filled beside the glyph, against their row stepped and sampled.
        const uint8_t *seen = stepped.data() + size_t(row) * size_t(steppedWidth) + size_t(probeLeft);
        const uint8_t *whenStepped = probes->stepped.data() + size_t(row) * size_t(probes->width);
        const uint8_t *whenSampled = probes->sampled.data() + size_t(row) * size_t(probes->width);
        int8_t steps = -1;
        for (int p = 0, at = 0; p < kProbes; p++) {
            const size_t n = size_t(ProbeWidth(p, height));
            const bool asStepped = std::memcmp(seen, whenStepped + at, n) == 0;
            const bool asSampled = std::memcmp(seen, whenSampled + at, n) == 0;
            if (asStepped != asSampled) {
                steps = asStepped ? 1 : 0;
                break;
            }
            seen += n + 4;
            at += int(n);
        }
        c->steps[size_t(row)] = steps;
    }
    c->rowSpans.push_back(uint32_t(c->spans.size()));
    return true;
}

// Groups of glyphs stand at least this far apart across (1/256 pixel): the converter checks for
// crossing edges with each edge carried 1/30 pixel down past the row, and an edge near a glyph's side
// is near upright.
constexpr int32_t kSpare = 64;

// A glyph, or a group of glyphs, of the text on the device: its coverage and the pixel its coverage
// starts at.
struct Placed {
    const Coverage *coverage;
    int x, y;
};

} // namespace

bool FillTextFromCoverage(cairo_surface_t *surface, const cairo_matrix_t &toCairo, const TextLayout &layout,
                          uint32_t pixel) {
    if (layout.decorated || layout.clip || layout.glyphStarts.empty() || pixel >> 24 != 0xFF) return false;
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return false;
    const int surfaceWidth = cairo_image_surface_get_width(surface);
    const int surfaceHeight = cairo_image_surface_get_height(surface);
    // The matrix cairo_transform makes on a context whose matrix is the identity.
    cairo_matrix_t ctm, inverse = toCairo;
    cairo_matrix_init_identity(&ctm);
    if (cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS) return false;
    cairo_matrix_multiply(&ctm, &toCairo, &ctm);

    if (gCoverageBytes > kCoverageLimit) ResetTextCoverage(); // not while glyphs of this text point into it

    // Each glyph's cairo calls and device points in fixed point, and its extent.
    struct Glyph {
        size_t op, point;        // where its calls and points begin in `ops` and `xy`
        int32_t box[4];          // fixed-point left, top, right, bottom
        int columns[2], rows[2]; // the pixel columns (kSpare to spare) and rows it reaches
        size_t group;            // the glyph its group is named by
    };
    const PathData &path = layout.outline;
    std::vector<Glyph> glyphs;
    glyphs.reserve(layout.glyphStarts.size());
    std::vector<char> ops;
    std::vector<int32_t> xy;
    ops.reserve(path.points.size());
    xy.reserve(2 * path.points.size());
    for (size_t g = 0; g < layout.glyphStarts.size(); g++) {
        const size_t begin = layout.glyphStarts[g];
        const size_t end = g + 1 < layout.glyphStarts.size() ? layout.glyphStarts[g + 1] : path.points.size();
        Glyph glyph{ops.size(), xy.size(), {}, {}, {}, glyphs.size()};
        bool finite = true;
        const bool whole = WalkPath(path, begin, end, [&](char op, size_t i) {
            ops.push_back(op);
            const size_t count = op == 'C' ? 3 : op == 'Z' ? 0 : 1;
            for (size_t k = 0; k < count; k++) {
                // cairo_matrix_transform_point's arithmetic, in its order (the same doubles).
                const double px = path.points[i + k].X, py = path.points[i + k].Y;
                const double x = (ctm.xx * px + ctm.xy * py) + ctm.x0, y = (ctm.yx * px + ctm.yy * py) + ctm.y0;
                finite = finite && std::fabs(x) < 1e6 && std::fabs(y) < 1e6;
                xy.push_back(finite ? CairoFixed(x) : 0);
                xy.push_back(finite ? CairoFixed(y) : 0);
            }
        });
        if (!whole || !finite) return false;
        if (xy.size() == glyph.point) {
            ops.resize(glyph.op);
            continue;
        }
        int32_t *box = glyph.box;
        box[0] = box[2] = xy[glyph.point], box[1] = box[3] = xy[glyph.point + 1];
        for (size_t i = glyph.point; i < xy.size(); i += 2) {
            box[0] = std::min(box[0], xy[i]), box[2] = std::max(box[2], xy[i]);
            box[1] = std::min(box[1], xy[i + 1]), box[3] = std::max(box[3], xy[i + 1]);
        }
        // Across, inside the bitmap: cairo cuts edges beyond its sides into new ones. Above and below
        // it keeps each edge's line and only shortens it, which leaves the rows inside as they were.
        if (box[0] < 0 || (box[2] >> 8) >= surfaceWidth) return false;
        glyph.columns[0] = (box[0] - kSpare) >> 8, glyph.columns[1] = (box[2] + kSpare) >> 8;
        glyph.rows[0] = box[1] >> 8, glyph.rows[1] = box[3] >> 8;
        if (glyph.rows[0] >= surfaceHeight || glyph.rows[1] < 0) { // none of its rows shows
            ops.resize(glyph.op), xy.resize(glyph.point);
            continue;
        }
        glyphs.push_back(glyph);
    }
    if (glyphs.empty()) return false;

    // Glyphs that reach the same pixel on shared rows are one group, filled and kept together:
    // cairo sums their coverage in such a pixel before it mixes the colour in.
    auto named = [&](size_t g) {
        while (glyphs[g].group != g)
            g = glyphs[g].group = glyphs[glyphs[g].group].group;
        return g;
    };
    std::vector<size_t> order(glyphs.size());
    for (size_t g = 0; g < order.size(); g++)
        order[g] = g;
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return glyphs[a].columns[0] < glyphs[b].columns[0]; });
    for (size_t i = 0; i < order.size(); i++) {
        const Glyph &a = glyphs[order[i]];
        for (size_t j = i + 1; j < order.size() && glyphs[order[j]].columns[0] <= a.columns[1]; j++) {
            const Glyph &b = glyphs[order[j]];
            if (a.rows[0] <= b.rows[1] && b.rows[0] <= a.rows[1]) {
                const size_t ga = named(order[i]), gb = named(order[j]);
                if (ga != gb) glyphs[std::max(ga, gb)].group = std::min(ga, gb);
            }
        }
    }

    // Each group's coverage, found or made.
    std::vector<Placed> placed;
    std::vector<char> groupOps;
    std::vector<int32_t> groupXy, key;
    bool allRectilinear = true;
    for (size_t g = 0; g < glyphs.size(); g++) {
        if (named(g) != g) continue;
        int32_t box[4] = {glyphs[g].box[0], glyphs[g].box[1], glyphs[g].box[2], glyphs[g].box[3]};
        groupOps.clear();
        groupXy.clear();
        for (size_t m = g; m < glyphs.size(); m++) { // the members in the outline's order
            if (named(m) != g) continue;
            const Glyph &glyph = glyphs[m];
            const size_t opEnd = m + 1 < glyphs.size() ? glyphs[m + 1].op : ops.size();
            const size_t pointEnd = m + 1 < glyphs.size() ? glyphs[m + 1].point : xy.size();
            groupOps.insert(groupOps.end(), ops.begin() + glyph.op, ops.begin() + opEnd);
            groupXy.insert(groupXy.end(), xy.begin() + glyph.point, xy.begin() + pointEnd);
            box[0] = std::min(box[0], glyph.box[0]), box[1] = std::min(box[1], glyph.box[1]);
            box[2] = std::max(box[2], glyph.box[2]), box[3] = std::max(box[3], glyph.box[3]);
        }
        const int x0 = box[0] >> 8, y0 = box[1] >> 8; // the pixel corner the key is relative to
        const int width = (box[2] >> 8) - x0 + 1, height = (box[3] >> 8) - y0 + 1;
        // Large text goes to cairo: the probes beside a group are four times as wide as it is high.
        if (width > 4096 || height > 512) return false;
        for (size_t i = 0; i < groupXy.size(); i += 2)
            groupXy[i] -= x0 * 256, groupXy[i + 1] -= y0 * 256;
        key.assign(1, int32_t(groupOps.size()));
        key.insert(key.end(), groupOps.begin(), groupOps.end());
        key.insert(key.end(), groupXy.begin(), groupXy.end());
        auto it = gCoverage.find(key);
        if (it == gCoverage.end()) {
            Coverage c;
            c.width = width, c.height = height;
            c.rectilinear = Rectilinear(groupOps, groupXy);
            if (!MakeCoverage(groupOps, groupXy, &c)) return false;
            gCoverageBytes += 2 * c.stepped.size() + 2 * c.steps.size() + c.spans.size() * sizeof(Coverage::Span) +
                              c.rowSpans.size() * 4 + key.size() * sizeof(int32_t) + 128;
            it = gCoverage.emplace(key, std::move(c)).first;
        }
        const Coverage &c = it->second;
        allRectilinear = allRectilinear && c.rectilinear;
        placed.push_back(Placed{&c, x0, y0});
    }
    if (allRectilinear) return false;

    // The way the converter takes in each device row of the whole text: stepped only where every
    // glyph alone lets it step. A glyph whose row differs between the ways needs the row's way known.
    int firstRow = placed[0].y, lastRow = placed[0].y;
    for (const Placed &p : placed)
        firstRow = std::min(firstRow, p.y), lastRow = std::max(lastRow, p.y + p.coverage->height);
    std::vector<int8_t> stepRows(size_t(lastRow - firstRow), 1);
    for (const Placed &p : placed)
        for (int row = 0; row < p.coverage->height; row++) {
            int8_t &way = stepRows[size_t(p.y + row - firstRow)];
            const int8_t alone = p.coverage->steps[size_t(row)];
            if (alone == 0 || (alone < 0 && way > 0)) way = alone;
        }
    for (const Placed &p : placed)
        for (int row = 0; row < p.coverage->height; row++)
            if (p.coverage->differs[size_t(row)] && stepRows[size_t(p.y + row - firstRow)] < 0) return false;

    cairo_surface_flush(surface);
    uint8_t *data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    int left = surfaceWidth, top = surfaceHeight, right = 0, bottom = 0;
    // Most edge pixels fall on the page's colour (taken as the first pixel mixed into): the mix of
    // the text's colour over it is kept for each coverage met, the same pixels as Lerp8x4 gives.
    uint32_t page = 0, overPage[256];
    bool pageKnown = false, mixed[256] = {};
    auto mix = [&](uint32_t a, uint32_t dst) {
        if (!pageKnown) page = dst, pageKnown = true;
        if (dst != page) return Lerp8x4(pixel, a, dst);
        if (!mixed[a]) {
            overPage[a] = Lerp8x4(pixel, a, page);
            mixed[a] = true;
        }
        return overPage[a];
    };
    for (const Placed &p : placed) {
        const Coverage &c = *p.coverage;
        const int firstInside = std::max(0, -p.y), endInside = std::min(c.height, surfaceHeight - p.y);
        if (firstInside >= endInside) continue;
        for (int row = firstInside; row < endInside; row++) {
            const int way = stepRows[size_t(p.y + row - firstRow)] > 0 ? 0 : 1;
            const uint8_t *a = (way == 0 ? c.stepped : c.sampled).data() + size_t(row) * size_t(c.width);
            uint32_t *d = reinterpret_cast<uint32_t *>(data + size_t(p.y + row) * size_t(stride)) + p.x;
            const size_t first = c.rowSpans[size_t(2 * row + way)], last = c.rowSpans[size_t(2 * row + way + 1)];
            for (size_t i = first; i < last; i++) {
                const Coverage::Span &span = c.spans[i];
                if (span.full)
                    for (int col = span.x; col < span.x + span.n; col++)
                        d[col] = pixel;
                else
                    for (int col = span.x; col < span.x + span.n; col++)
                        d[col] = mix(a[col], d[col]);
            }
        }
        left = std::min(left, p.x), top = std::min(top, p.y + firstInside);
        right = std::max(right, p.x + c.width), bottom = std::max(bottom, p.y + endInside);
    }
    if (left < right) cairo_surface_mark_dirty_rectangle(surface, left, top, right - left, bottom - top);
    return true;
}

void ResetTextCoverage() {
    gCoverage.clear();
    gProbes.clear();
    gCoverageBytes = 0;
}

} // namespace gdiplus_impl
