// Enhanced-metafile recording: a metafile context turns every drawing call into the documented
// EMF records (little-endian, each record type, size, then its fields), keeps the object table
// and the bounds, and writes the header and the end record when it is closed.
//
// Coordinates are recorded in the caller's logical units; whatever maps them to the reference
// device (window and viewport origins, the world transform, a picture played into this one) is
// written as one world transform before the drawing records that need it.
#include "platform/gdi/gdi_internal.h"

#include "platform/gdi/emf_records.h"
#include "platform/text/text.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <initializer_list>

namespace gdi_impl {

void Put16(std::vector<uint8_t> *v, uint32_t x) {
    v->push_back(uint8_t(x));
    v->push_back(uint8_t(x >> 8));
}
void Put32(std::vector<uint8_t> *v, uint32_t x) {
    const uint8_t bytes[4] = {uint8_t(x), uint8_t(x >> 8), uint8_t(x >> 16), uint8_t(x >> 24)};
    v->insert(v->end(), bytes, bytes + 4);
}
static void PutRect(std::vector<uint8_t> *v, const RECT &r) {
    Put32(v, uint32_t(r.left));
    Put32(v, uint32_t(r.top));
    Put32(v, uint32_t(r.right));
    Put32(v, uint32_t(r.bottom));
}

static void PutFloat(std::vector<uint8_t> *v, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    Put32(v, bits);
}

static void PutXform(std::vector<uint8_t> *v, const Affine &m) {
    XFORM x = ToXform(m);
    for (float f : {x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy})
        PutFloat(v, f);
}

bool IsRecording(const DcObj *dc) {
    return dc->dcKind == DcKind::Metafile && dc->emf != nullptr;
}

// Appends one record: type, size (payload padded to 4 bytes), payload.
static void Emit(DcObj *dc, uint32_t type, const uint8_t *payload, size_t size) {
    EmfWriter *w = dc->emf.get();
    size_t padded = (size + 3) & ~size_t(3);
    Put32(&w->data, type);
    Put32(&w->data, uint32_t(8 + padded));
    w->data.insert(w->data.end(), payload, payload + size);
    w->data.resize(w->data.size() + (padded - size), 0);
    w->records++;
}

static void Emit(DcObj *dc, uint32_t type, const std::vector<uint8_t> &payload) {
    Emit(dc, type, payload.data(), payload.size());
}

// A record of whole 32-bit values, appended in place (many per drawing: no payload of its own).
void RecordSimple(DcObj *dc, uint32_t type, std::initializer_list<uint32_t> values) {
    EmfWriter *w = dc->emf.get();
    if (values.size() > 6) {
        Put32(&w->data, type);
        Put32(&w->data, uint32_t(8 + 4 * values.size()));
        for (uint32_t v : values)
            Put32(&w->data, v);
        w->records++;
        return;
    }
    // Put together here and appended at once.
    uint8_t bytes[8 + 4 * 6];
    size_t n = 0;
    auto store = [&bytes, &n](uint32_t v) {
        for (int k = 0; k < 4; k++)
            bytes[n++] = uint8_t(v >> (8 * k));
    };
    store(type);
    store(uint32_t(8 + 4 * values.size()));
    for (uint32_t v : values)
        store(v);
    w->data.insert(w->data.end(), bytes, bytes + n);
    w->records++;
}

static inline void RecordBounds(DcObj *dc, const RECT &box) {
    if (box.right <= box.left || box.bottom <= box.top) return; // empty
    EmfWriter *w = dc->emf.get();
    RECT inclusive{box.left, box.top, box.right - 1, box.bottom - 1};
    if (!w->hasBounds) {
        w->bounds = inclusive;
        w->hasBounds = true;
    } else {
        w->bounds.left = std::min(w->bounds.left, inclusive.left);
        w->bounds.top = std::min(w->bounds.top, inclusive.top);
        w->bounds.right = std::max(w->bounds.right, inclusive.right);
        w->bounds.bottom = std::max(w->bounds.bottom, inclusive.bottom);
    }
}

static RECT Inclusive(const RECT &r) {
    return RECT{r.left, r.top, r.right - 1, r.bottom - 1};
}

// RectToDevice under a mapping without turn or shear (two corners give the box), inline: the same
// arithmetic in the same order, so the same box.
static inline RECT AxisRectToDevice(const Affine &m, const RECT &r) {
    double ax, ay, bx, by;
    m.Apply(r.left, r.top, &ax, &ay);
    m.Apply(r.right, r.bottom, &bx, &by);
    ax = SaturateCoordinate(ax), ay = SaturateCoordinate(ay), bx = SaturateCoordinate(bx), by = SaturateCoordinate(by);
    return RECT{RoundSaturated(std::min(ax, bx)), RoundSaturated(std::min(ay, by)), RoundSaturated(std::max(ax, bx)),
                RoundSaturated(std::max(ay, by))};
}

// A Rectangle's far edge one unit further out (a null-pen Rectangle leaves out its right and
// bottom edges), short of overflowing.
static inline LONG OneUnitLarger(LONG v) {
    return v == INT32_MAX ? v : v + 1;
}

// A filled rectangle's box in device units under `m`.
static inline RECT FillDeviceBox(const Affine &m, const RECT &rect) {
    return m.IsAxisAligned() ? AxisRectToDevice(m, rect) : RectToDevice(m, rect);
}

// Writes the world transform when it changed; returns it.
static Affine RecordPrepareDraw(DcObj *dc) {
    Affine m = DeviceTransform(dc);
    if (m == dc->s.recordedXform) return m;
    std::vector<uint8_t> p;
    PutXform(&p, m);
    Emit(dc, EMR_SETWORLDTRANSFORM, p);
    dc->s.recordedXform = m;
    return m;
}

static void PutLogFont(std::vector<uint8_t> *p, const LOGFONTW &lf) {
    for (LONG v : {lf.lfHeight, lf.lfWidth, lf.lfEscapement, lf.lfOrientation, lf.lfWeight})
        Put32(p, uint32_t(v));
    for (BYTE b : {lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut, lf.lfCharSet, lf.lfOutPrecision, lf.lfClipPrecision,
                   lf.lfQuality, lf.lfPitchAndFamily})
        p->push_back(b);
    for (int i = 0; i < LF_FACESIZE; i++)
        Put16(p, lf.lfFaceName[i]);
}

// The most pixels a recorded blit's source may have (a quarter gigabyte of 32-bit pixels).
constexpr int64_t kMaxRecordedBlitPixels = int64_t(1) << 26;
// The most bytes a recording's blits may add up to: a few hundred bytes of a metafile played into a
// recording could otherwise ask for a large blit again and again, gigabytes in all.
constexpr size_t kMaxRecordingBytes = size_t(1) << 28;

// A device-independent bitmap of source pixels: the info header (with a colour table for
// monochrome sources: 0 bits in `zero`, 1 bits in `one`) and bottom-up rows.
static void MakeDib(const SourcePixels &src, int x0, int y0, int w, int h, COLORREF zero, COLORREF one,
                    std::vector<uint8_t> *bmi, std::vector<uint8_t> *bits) {
    int bpp = src.mono ? 1 : 24;
    int stride = ((w * bpp + 31) / 32) * 4;
    Put32(bmi, 40);
    Put32(bmi, uint32_t(w));
    Put32(bmi, uint32_t(h));
    Put16(bmi, 1);
    Put16(bmi, uint32_t(bpp));
    Put32(bmi, BI_RGB);
    Put32(bmi, uint32_t(stride * h));
    Put32(bmi, 3780); // 96 dots per inch
    Put32(bmi, 3780);
    Put32(bmi, src.mono ? 2 : 0);
    Put32(bmi, 0);
    if (src.mono)
        for (COLORREF c : {zero, one}) {
            bmi->push_back(GetBValue(c));
            bmi->push_back(GetGValue(c));
            bmi->push_back(GetRValue(c));
            bmi->push_back(0);
        }
    bits->assign(size_t(stride) * h, 0);
    for (int y = 0; y < h; y++) {
        uint8_t *row = bits->data() + size_t(h - 1 - y) * stride;
        for (int x = 0; x < w; x++) {
            int sx = x0 + x, sy = y0 + y;
            uint32_t v = 0xFFFFFF;
            if (sx >= 0 && sy >= 0 && sx < src.width && sy < src.height) v = src.pixels[size_t(sy) * src.width + sx];
            if (bpp == 1) {
                if (v) row[x / 8] |= uint8_t(0x80 >> (x % 8));
            } else {
                row[x * 3] = uint8_t(v);
                row[x * 3 + 1] = uint8_t(v >> 8);
                row[x * 3 + 2] = uint8_t(v >> 16);
            }
        }
    }
}

// The object's index in the metafile's table, writing its creation record the first time.
static uint32_t EnsureIndex(DcObj *dc, uintptr_t h) {
    Object *o = FindObject(ToHandle(h));
    if (!o) return 0;
    if (o->stockIndex >= 0) return 0x80000000u | uint32_t(o->stockIndex);
    EmfWriter *w = dc->emf.get();
    // The table holds the few objects the metafile has not seen deleted: a walk finds the
    // object's index, or the first free one.
    uint32_t index = 0;
    for (uint32_t i = 1; i < w->table.size(); i++) {
        if (w->table[i] == h) return i;
        if (!w->table[i] && !index) index = i;
    }
    if (!index) {
        index = uint32_t(std::max<size_t>(w->table.size(), 1));
        w->table.resize(index + 1, 0);
    }
    w->table[index] = h;
    w->tableChanges++;
    if (o->kind == Kind::Brush && static_cast<BrushObj *>(o)->style != BS_PATTERN) {
        // The solid and null brushes of every fill, without a payload of their own.
        auto *b = static_cast<BrushObj *>(o);
        RecordSimple(dc, EMR_CREATEBRUSHINDIRECT, {index, b->style == BS_NULL ? BS_NULL : BS_SOLID, b->color, 0});
        return index;
    }
    std::vector<uint8_t> p;
    Put32(&p, index);
    switch (o->kind) {
    case Kind::Pen: {
        auto *pen = static_cast<PenObj *>(o);
        // A pen wider than one unit is written as the geometric pen it is: readers of other
        // programs draw EMR_CREATEPEN pens one unit wide whatever their width.
        if (!pen->extended && pen->width <= 1) {
            Put32(&p, pen->style);
            Put32(&p, uint32_t(pen->width));
            Put32(&p, 0);
            Put32(&p, pen->color);
            Emit(dc, EMR_CREATEPEN, p);
        } else {
            for (int i = 0; i < 4; i++)
                Put32(&p, 0); // no brush bitmap
            Put32(&p, pen->extended ? pen->style : PS_GEOMETRIC | pen->style);
            Put32(&p, uint32_t(pen->width));
            Put32(&p, pen->Style() == PS_NULL ? BS_NULL : BS_SOLID);
            Put32(&p, pen->color);
            Put32(&p, 0); // hatch
            Put32(&p, 0); // no style entries
            Emit(dc, EMR_EXTCREATEPEN, p);
        }
        break;
    }
    case Kind::Brush: {
        auto *b = static_cast<BrushObj *>(o);
        if (b->style == BS_PATTERN && b->pattern) {
            SourcePixels px;
            PatternToPixels(b, &px);
            std::vector<uint8_t> bmi, bits;
            MakeDib(px, 0, 0, px.width, px.height, RGB(0, 0, 0), RGB(255, 255, 255), &bmi, &bits);
            Put32(&p, DIB_RGB_COLORS);
            Put32(&p, 32);
            Put32(&p, uint32_t(bmi.size()));
            Put32(&p, uint32_t(32 + bmi.size()));
            Put32(&p, uint32_t(bits.size()));
            p.insert(p.end(), bmi.begin(), bmi.end());
            p.insert(p.end(), bits.begin(), bits.end());
            Emit(dc, px.mono ? EMR_CREATEMONOBRUSH : EMR_CREATEDIBPATTERNBRUSHPT, p);
        } else {
            Put32(&p, b->style == BS_NULL ? BS_NULL : BS_SOLID);
            Put32(&p, b->color);
            Put32(&p, 0);
            Emit(dc, EMR_CREATEBRUSHINDIRECT, p);
        }
        break;
    }
    case Kind::Font:
        PutLogFont(&p, static_cast<FontObj *>(o)->lf);
        Emit(dc, EMR_EXTCREATEFONTINDIRECTW, p);
        break;
    default:
        w->table[index] = 0;
        w->tableChanges++;
        return 0;
    }
    return index;
}

void RecordSelect(DcObj *dc, uintptr_t h) {
    uint32_t index = EnsureIndex(dc, h);
    if (index) RecordSimple(dc, EMR_SELECTOBJECT, {index});
}

void RecordObjectDeleted(uintptr_t h) {
    for (DcObj *dc : AllDcs()) {
        if (!IsRecording(dc)) continue;
        EmfWriter *w = dc->emf.get();
        for (uint32_t i = 1; i < w->table.size(); i++) {
            if (w->table[i] != h) continue;
            RecordSimple(dc, EMR_DELETEOBJECT, {i});
            w->table[i] = 0;
            w->tableChanges++;
            break;
        }
    }
}

static void PutRegionData(std::vector<uint8_t> *p, const Region &rgn) {
    Put32(p, 32);
    Put32(p, 1); // rectangles
    Put32(p, uint32_t(rgn.rects.size()));
    Put32(p, uint32_t(rgn.rects.size() * 16));
    PutRect(p, rgn.Box());
    for (const RECT &r : rgn.rects)
        PutRect(p, r);
}

void RecordClip(DcObj *dc) {
    std::vector<uint8_t> p;
    bool any = dc->s.hasClip || dc->s.hasBaseClip;
    Region clip;
    if (dc->s.hasClip && dc->s.hasBaseClip)
        clip = IntersectRegions(dc->s.clip, dc->s.baseClip);
    else if (dc->s.hasClip)
        clip = dc->s.clip;
    else if (dc->s.hasBaseClip)
        clip = dc->s.baseClip;
    if (!any) {
        Put32(&p, 0);
        Put32(&p, RGN_COPY);
    } else {
        Put32(&p, uint32_t(32 + clip.rects.size() * 16));
        Put32(&p, RGN_COPY);
        PutRegionData(&p, clip);
    }
    Emit(dc, EMR_EXTSELECTCLIPRGN, p);
}

static int PenMargin(DcObj *dc) {
    PenObj *pen = CurrentPen(dc);
    double half = std::max(1, pen->width) * DeviceTransform(dc).Scale() / 2;
    return int(std::ceil(std::isnan(half) ? 1 : std::min(half, double(kMaxCoordinate)))) + 1;
}

void RecordMoveTo(DcObj *dc, int x, int y) {
    RecordPrepareDraw(dc);
    RecordSimple(dc, EMR_MOVETOEX, {uint32_t(x), uint32_t(y)});
}

void RecordLineTo(DcObj *dc, POINT from, int x, int y) {
    RecordPrepareDraw(dc);
    RecordSimple(dc, EMR_LINETO, {uint32_t(x), uint32_t(y)});
    // Both ends, widened by the pen.
    int mg = PenMargin(dc);
    int sx, sy, ex, ey;
    ToDeviceInt(dc, from.x, from.y, &sx, &sy);
    ToDeviceInt(dc, x, y, &ex, &ey);
    RecordBounds(dc, RECT{std::min(sx, ex) - mg, std::min(sy, ey) - mg, std::max(sx, ex) + mg, std::max(sy, ey) + mg});
}

void RecordBox(DcObj *dc, uint32_t type, const RECT &box) {
    RecordPrepareDraw(dc);
    std::vector<uint8_t> p;
    PutRect(&p, box);
    Emit(dc, type, p);
    RECT d = RectToDevice(dc, box);
    PenObj *pen = CurrentPen(dc);
    if (pen->Style() != PS_INSIDEFRAME && pen->Style() != PS_NULL) {
        int mg = PenMargin(dc) / 2;
        d = RECT{d.left - mg, d.top - mg, d.right + mg, d.bottom + mg};
    }
    RecordBounds(dc, d);
}

void RecordRoundRect(DcObj *dc, const RECT &box, int cw, int ch) {
    RecordPrepareDraw(dc);
    std::vector<uint8_t> p;
    PutRect(&p, box);
    Put32(&p, uint32_t(cw));
    Put32(&p, uint32_t(ch));
    Emit(dc, EMR_ROUNDRECT, p);
    RecordBounds(dc, RectToDevice(dc, box));
}

void RecordArc(DcObj *dc, const RECT &box, int xs, int ys, int xe, int ye) {
    RecordPrepareDraw(dc);
    std::vector<uint8_t> p;
    PutRect(&p, box);
    for (int v : {xs, ys, xe, ye})
        Put32(&p, uint32_t(v));
    Emit(dc, EMR_ARC, p);
    RecordBounds(dc, RectToDevice(dc, box));
}

void RecordPoly(DcObj *dc, bool polygon, const POINT *points, int count, const RECT &box) {
    RecordPrepareDraw(dc);
    bool small = true;
    for (int i = 0; i < count; i++)
        if (points[i].x < -32768 || points[i].x > 32767 || points[i].y < -32768 || points[i].y > 32767) small = false;
    std::vector<uint8_t> p;
    PutRect(&p, Inclusive(box));
    Put32(&p, uint32_t(count));
    for (int i = 0; i < count; i++) {
        if (small) {
            Put16(&p, uint32_t(points[i].x) & 0xFFFF);
            Put16(&p, uint32_t(points[i].y) & 0xFFFF);
        } else {
            Put32(&p, uint32_t(points[i].x));
            Put32(&p, uint32_t(points[i].y));
        }
    }
    uint32_t type = polygon ? (small ? EMR_POLYGON16 : EMR_POLYGON) : (small ? EMR_POLYLINE16 : EMR_POLYLINE);
    Emit(dc, type, p);
    int mg = PenMargin(dc);
    RecordBounds(dc, RECT{box.left - mg, box.top - mg, box.right + mg, box.bottom + mg});
}

// The index of an object the metafile's table already holds (a stock object's own); 0 if its
// creation record has yet to be written. Stock objects are never in the table.
static inline uint32_t HeldIndex(EmfWriter *w, uintptr_t h) {
    // A stock object found before (never in the table), else the table.
    for (const EmfWriter::StockSeen &seen : w->stockSeen)
        if (seen.handle == h) return seen.index;
    for (uint32_t i = 1; i < w->table.size(); i++)
        if (w->table[i] == h) return i;
    const Object *o = FindObject(ToHandle(h));
    if (!o || o->stockIndex < 0) return 0;
    const uint32_t index = 0x80000000u | uint32_t(o->stockIndex);
    w->stockSeen[w->stockSeenNext++ % 2] = EmfWriter::StockSeen{h, index};
    return index;
}

// The usual fill (a solid brush, the context's pen and brush already in the metafile, the
// transform already written, copying pixels) written as one piece: the same records
// RecordFillRect's general path writes one by one. The brush is the object `b`, or with `own` a
// solid brush of `color` made for this fill and deleted after it (its creation and deletion
// records included). False, with nothing written, when the fill is not of that kind. `device`, when
// given, receives the device transform the fill was written under.
static bool RecordUsualFill(DcObj *dc, const RECT &rect, uintptr_t b, bool own, COLORREF color, uintptr_t nullPen,
                            Affine *device = nullptr) {
    EmfWriter *w = dc->emf.get();
    const uintptr_t savedPen = dc->s.pen, savedBrush = dc->s.brush;
    if (dc->s.rop2 != R2_COPYPEN || (!own && b == savedBrush)) return false;
    const Affine m = DeviceTransform(dc);
    if (!(m == dc->s.recordedXform)) return false;
    const uint32_t penIndex = savedPen == nullPen ? 0 : HeldIndex(w, savedPen);
    const uint32_t brushIndex = HeldIndex(w, savedBrush);
    if ((savedPen != nullPen && !penIndex) || !brushIndex) return false;
    uint32_t index = 0, freeIndex = 0;
    const uintptr_t *table = w->table.data();
    const uint32_t entries = uint32_t(w->table.size());
    for (uint32_t i = 1; i < entries; i++) {
        if (!own && table[i] == b) {
            index = i;
            break;
        }
        if (!table[i] && !freeIndex) {
            freeIndex = i;
            if (own) break;
        }
    }
    bool create = own;
    uint32_t style = BS_SOLID;
    if (!own && !index) {
        const Object *o = FindObject(ToHandle(b));
        if (!o || o->kind != Kind::Brush) return false;
        if (o->stockIndex >= 0) {
            index = 0x80000000u | uint32_t(o->stockIndex);
        } else {
            const auto *brush = static_cast<const BrushObj *>(o);
            if (brush->style == BS_PATTERN) return false;
            style = brush->style == BS_NULL ? BS_NULL : BS_SOLID;
            color = brush->color;
            create = true;
        }
    }
    if (create) {
        index = freeIndex;
        if (!index) {
            index = uint32_t(std::max<size_t>(w->table.size(), 1));
            w->table.resize(index + 1, 0);
            w->tableChanges++;
        }
        w->table[index] = own ? 0 : b; // a brush of its own is deleted at the end of the fill
        if (!own) w->tableChanges++;
    }
    const bool swapPen = savedPen != nullPen;
    // The records as 32-bit words, each stored in its place and appended at once: the brush made,
    // selected, the null pen selected, the rectangle one unit larger (short of overflowing at the
    // far edge), the pen and brush selected back, the brush deleted.
    uint32_t words[6 + 3 + 3 + 6 + 3 + 3 + 3];
    uint32_t *at = words;
    auto put3 = [](uint32_t *to, uint32_t type, uint32_t value) {
        to[0] = type;
        to[1] = 12;
        to[2] = value;
        return to + 3;
    };
    if (create) {
        at[0] = EMR_CREATEBRUSHINDIRECT;
        at[1] = 24;
        at[2] = index;
        at[3] = style;
        at[4] = uint32_t(color);
        at[5] = 0;
        at += 6;
    }
    at = put3(at, EMR_SELECTOBJECT, index);
    if (swapPen) at = put3(at, EMR_SELECTOBJECT, 0x80000000u | NULL_PEN);
    at[0] = EMR_RECTANGLE;
    at[1] = 24;
    at[2] = uint32_t(rect.left);
    at[3] = uint32_t(rect.top);
    at[4] = uint32_t(OneUnitLarger(rect.right));
    at[5] = uint32_t(OneUnitLarger(rect.bottom));
    at += 6;
    if (swapPen) at = put3(at, EMR_SELECTOBJECT, penIndex);
    at = put3(at, EMR_SELECTOBJECT, brushIndex);
    if (own) at = put3(at, EMR_DELETEOBJECT, index);
    const size_t n = size_t(at - words);
    if constexpr (std::endian::native != std::endian::little)
        for (size_t i = 0; i < n; i++)
            words[i] = __builtin_bswap32(words[i]);
    const auto *bytes = reinterpret_cast<const uint8_t *>(words);
    w->data.insert(w->data.end(), bytes, bytes + 4 * n);
    w->records += 3 + uint32_t(create) + 2 * uint32_t(swapPen) + uint32_t(own);
    RecordBounds(dc, FillDeviceBox(m, rect));
    if (device) *device = m;
    return true;
}

// The members of a context's state from graphicsMode to viewportExt, one span of 44 bytes without
// padding: the mapping modes, textAlign, the origins and the extents.
constexpr size_t kMappingStart = offsetof(DcState, graphicsMode);
constexpr size_t kMappingBytes = offsetof(DcState, viewportExt) + sizeof(SIZE) - kMappingStart;
static_assert(kMappingBytes == sizeof(EmfWriter::FillMemo::mapping));
static_assert(offsetof(DcState, mapMode) == kMappingStart + 4 && offsetof(DcState, windowOrg) == kMappingStart + 12 &&
              offsetof(DcState, viewportExt) == kMappingStart + 36);

static const unsigned char *MappingBytes(const DcState &s) {
    return reinterpret_cast<const unsigned char *>(&s) + kMappingStart;
}

// Whether N bytes (16 or more) at a and b are the same, bit for bit.
template <size_t N> static inline bool SameBytes(const void *a, const void *b) {
    static_assert(N >= 16);
#if defined(__SSE2__)
    const auto *p = static_cast<const unsigned char *>(a), *q = static_cast<const unsigned char *>(b);
    auto load = [](const unsigned char *at) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(at)); };
    __m128i differ = _mm_setzero_si128();
    size_t i = 0;
    for (; i + 16 <= N; i += 16)
        differ = _mm_or_si128(differ, _mm_xor_si128(load(p + i), load(q + i)));
    if (i < N) differ = _mm_or_si128(differ, _mm_xor_si128(load(p + N - 16), load(q + N - 16)));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(differ, _mm_setzero_si128())) == 0xFFFF;
#else
    return std::memcmp(a, b, N) == 0;
#endif
}

// True when a solid fill would find what the last one found: the same pen and brush, the same
// table, the same mapping bit for bit (so the same device transform) and the transform written
// the same. The null pen needs no check: a stock object keeps its handle while any metafile is
// recorded.
static inline bool FillMemoHolds(const EmfWriter &w, const DcState &s) {
    const EmfWriter::FillMemo &f = w.fillMemo;
    return f.valid && f.pen == s.pen && f.brush == s.brush && f.tableChanges == w.tableChanges &&
           SameBytes<kMappingBytes>(f.mapping, MappingBytes(s)) &&
           (s.graphicsMode != GM_ADVANCED || SameBytes<sizeof(Affine)>(&f.world, &s.world)) &&
           SameBytes<sizeof(Affine)>(&f.outer, &s.outer) &&
           SameBytes<sizeof(Affine)>(&f.recordedXform, &s.recordedXform);
}

static inline void StoreWord(uint32_t *to, uint32_t value) {
    if constexpr (std::endian::native != std::endian::little) value = __builtin_bswap32(value);
    *to = value;
}

// Keeps the solid fill just written at `start` of the records as the memo: its words, where its
// rectangle lies in them, and what it was written under.
static void KeepFillMemo(DcObj *dc, size_t start, const Affine &device) {
    EmfWriter *w = dc->emf.get();
    EmfWriter::FillMemo &f = w->fillMemo;
    const size_t bytes = w->data.size() - start;
    f.valid = false;
    if (bytes % 4 || bytes > sizeof f.words) return;
    std::memcpy(f.words, w->data.data() + start, bytes);
    f.count = uint32_t(bytes / 4);
    // The brush made (six words), selected (three), the null pen selected when another pen was
    // (three), then the rectangle; the deletion closes it.
    const bool swapPen = f.count == 27;
    f.rect = 9 + (swapPen ? 3 : 0);
    f.records = swapPen ? 7 : 5;
    const DcState &s = dc->s;
    f.pen = s.pen, f.brush = s.brush, f.tableChanges = w->tableChanges;
    std::memcpy(f.mapping, MappingBytes(s), kMappingBytes);
    f.world = s.world, f.outer = s.outer, f.recordedXform = s.recordedXform, f.device = device;
    // A device transform that only moves by whole units maps a rectangle in whole numbers.
    f.shifts = device.a == 1 && device.b == 0 && device.c == 0 && device.d == 1 && std::fabs(device.e) <= 1e9 &&
               std::fabs(device.f) <= 1e9 && device.e == std::trunc(device.e) && device.f == std::trunc(device.f);
    f.shiftX = f.shifts ? int64_t(device.e) : 0, f.shiftY = f.shifts ? int64_t(device.f) : 0;
    f.valid = f.count == 21 || swapPen;
}

// The memo's records written again for this colour and rectangle: the bytes the usual fill would
// write, as it would find the same indices and transform.
static void RecordMemoFill(DcObj *dc, const RECT &rect, COLORREF color) {
    EmfWriter *w = dc->emf.get();
    const EmfWriter::FillMemo &f = w->fillMemo;
    const size_t start = w->data.size();
    const auto *bytes = reinterpret_cast<const uint8_t *>(f.words);
    w->data.insert(w->data.end(), bytes, bytes + 4 * f.count);
    auto *words = reinterpret_cast<uint32_t *>(w->data.data() + start);
    StoreWord(words + 4, uint32_t(color));
    StoreWord(words + f.rect + 2, uint32_t(rect.left));
    StoreWord(words + f.rect + 3, uint32_t(rect.top));
    StoreWord(words + f.rect + 4, uint32_t(OneUnitLarger(rect.right)));
    StoreWord(words + f.rect + 5, uint32_t(OneUnitLarger(rect.bottom)));
    w->records += f.records;
    if (f.shifts) {
        // AxisRectToDevice's box in whole numbers: the corners moved exactly, then saturated
        // (a rectangle that is not empty keeps its corners in order).
        auto saturate = [](int64_t v) { return LONG(std::clamp<int64_t>(v, -kMaxCoordinate, kMaxCoordinate)); };
        RecordBounds(dc, RECT{saturate(rect.left + f.shiftX), saturate(rect.top + f.shiftY),
                              saturate(rect.right + f.shiftX), saturate(rect.bottom + f.shiftY)});
        return;
    }
    RecordBounds(dc, FillDeviceBox(f.device, rect));
}

// A rectangle fill as readers of every kind understand it: the brush selected, a null pen, and a
// Rectangle one unit larger (a null-pen Rectangle leaves out its right and bottom edges).
void RecordFillRect(DcObj *dc, const RECT &rect, HBRUSH brush) {
    if (RectEmpty(rect)) return;
    uintptr_t savedPen = dc->s.pen, savedBrush = dc->s.brush;
    uintptr_t b = reinterpret_cast<uintptr_t>(brush);
    if (RecordUsualFill(dc, rect, b, false, 0, StockHandle(NULL_PEN))) return;
    if (b != savedBrush) RecordSelect(dc, b);
    if (savedPen != StockHandle(NULL_PEN)) RecordSelect(dc, StockHandle(NULL_PEN));
    if (dc->s.rop2 != R2_COPYPEN) RecordSimple(dc, EMR_SETROP2, {R2_COPYPEN});
    const Affine m = RecordPrepareDraw(dc);
    RecordSimple(dc, EMR_RECTANGLE,
                 {uint32_t(rect.left), uint32_t(rect.top), uint32_t(OneUnitLarger(rect.right)),
                  uint32_t(OneUnitLarger(rect.bottom))});
    if (dc->s.rop2 != R2_COPYPEN) RecordSimple(dc, EMR_SETROP2, {uint32_t(dc->s.rop2)});
    if (savedPen != StockHandle(NULL_PEN)) RecordSelect(dc, savedPen);
    if (b != savedBrush) RecordSelect(dc, savedBrush);
    RecordBounds(dc, RectToDevice(m, rect));
}

bool RecordSolidFill(DcObj *dc, const RECT &rect, COLORREF color) {
    if (rect.right <= rect.left || rect.bottom <= rect.top) return true; // empty: nothing to record
    EmfWriter *w = dc->emf.get();
    // A run of solid fills on one context (a symbol's bars) writes the same records but for the
    // colour and the rectangle: the last fill's are written again while nothing they depend on
    // changed.
    if (dc->s.rop2 == R2_COPYPEN && FillMemoHolds(*w, dc->s)) {
        RecordMemoFill(dc, rect, color);
        return true;
    }
    const size_t start = w->data.size();
    Affine device;
    if (!RecordUsualFill(dc, rect, 0, true, color, StockHandle(NULL_PEN), &device)) return false;
    KeepFillMemo(dc, start, device);
    return true;
}

void RecordPatBlt(DcObj *dc, int x, int y, int w, int h, DWORD rop, const RECT &box) {
    RecordPrepareDraw(dc);
    std::vector<uint8_t> p;
    PutRect(&p, Inclusive(box));
    for (int v : {x, y, w, h})
        Put32(&p, uint32_t(v));
    Put32(&p, rop);
    Put32(&p, 0);
    Put32(&p, 0);
    PutXform(&p, Affine{});
    for (int i = 0; i < 6; i++)
        Put32(&p, 0); // background, usage, no bitmap
    Emit(dc, EMR_BITBLT, p);
    RecordBounds(dc, box);
}

void RecordSetPixel(DcObj *dc, int x, int y, COLORREF color) {
    RecordPrepareDraw(dc);
    RecordSimple(dc, EMR_SETPIXELV, {uint32_t(x), uint32_t(y), color & 0xFFFFFF});
    int dx, dy;
    ToDeviceInt(dc, x, y, &dx, &dy);
    RecordBounds(dc, RECT{dx, dy, dx + 1, dy + 1});
}

void RecordText(DcObj *dc, int x, int y, UINT options, const RECT *rect, const std::u16string &text,
                const std::vector<int> &dx, const RECT &box) {
    RecordPrepareDraw(dc);
    std::vector<uint8_t> p;
    uint32_t n = uint32_t(text.size());
    uint32_t stringBytes = (n * 2 + 3) & ~3u;
    PutRect(&p, Inclusive(box));
    Put32(&p, GM_COMPATIBLE);
    PutFloat(&p, 0);
    PutFloat(&p, 0);
    Put32(&p, uint32_t(x));
    Put32(&p, uint32_t(y));
    Put32(&p, n);
    Put32(&p, 76);
    Put32(&p, rect ? (options & (ETO_OPAQUE | ETO_CLIPPED)) : 0);
    PutRect(&p, rect ? *rect : RECT{0, 0, -1, -1});
    Put32(&p, 76 + stringBytes);
    for (char16_t c : text)
        Put16(&p, c);
    p.resize(76 - 8 + stringBytes, 0);
    for (int d : dx)
        Put32(&p, uint32_t(d));
    Emit(dc, EMR_EXTTEXTOUTW, p);
    RecordBounds(dc, box);
}

void RecordStretchBlt(DcObj *dc, int x, int y, int w, int h, const SourcePixels &src, int xs, int ys, int ws, int hs,
                      DWORD rop, COLORREF textColor, COLORREF bkColor) {
    int aw = std::abs(ws), ah = std::abs(hs); // source extents are bounded to +-kMaxCoordinate
    // A source larger than any bitmap here would make a picture of gigabytes: not recorded.
    if (int64_t(aw) * ah > kMaxRecordedBlitPixels) return;
    const size_t dibBytes = size_t((int64_t(aw) * (src.mono ? 1 : 24) + 31) / 32 * 4) * size_t(ah);
    if (dc->emf->data.size() + dibBytes > kMaxRecordingBytes) return;
    RecordPrepareDraw(dc);
    int x0 = ws < 0 ? xs + ws + 1 : xs, y0 = hs < 0 ? ys + hs + 1 : ys; // mirrored extents include their start
    std::vector<uint8_t> bmi, bits;
    MakeDib(src, x0, y0, aw, ah, textColor, bkColor, &bmi, &bits);
    RECT box = ExtentToDevice(dc, x, y, w, h);
    std::vector<uint8_t> p;
    PutRect(&p, Inclusive(box));
    for (int v : {x, y, w, h})
        Put32(&p, uint32_t(v));
    Put32(&p, rop);
    Put32(&p, uint32_t(ws < 0 ? aw - 1 : 0));
    Put32(&p, uint32_t(hs < 0 ? ah - 1 : 0));
    PutXform(&p, Affine{});
    Put32(&p, bkColor);
    Put32(&p, DIB_RGB_COLORS);
    Put32(&p, 108);
    Put32(&p, uint32_t(bmi.size()));
    Put32(&p, uint32_t(108 + bmi.size()));
    Put32(&p, uint32_t(bits.size()));
    Put32(&p, uint32_t(ws));
    Put32(&p, uint32_t(hs));
    p.insert(p.end(), bmi.begin(), bmi.end());
    p.insert(p.end(), bits.begin(), bits.end());
    Emit(dc, EMR_STRETCHBLT, p);
    RecordBounds(dc, box);
}

void RecordFillRgn(DcObj *dc, uint32_t type, const Region &rgn, uintptr_t brush, int w, int h) {
    RecordPrepareDraw(dc);
    uint32_t brushIndex = brush ? EnsureIndex(dc, brush) : 0;
    Region device;
    for (const RECT &r : rgn.rects)
        device = CombineRegions(device, Region::FromRect(RectToDevice(dc, r)), RGN_OR);
    std::vector<uint8_t> p;
    PutRect(&p, Inclusive(device.Box()));
    Put32(&p, uint32_t(32 + rgn.rects.size() * 16));
    if (type == EMR_FILLRGN || type == EMR_FRAMERGN) Put32(&p, brushIndex);
    if (type == EMR_FRAMERGN) {
        Put32(&p, uint32_t(w));
        Put32(&p, uint32_t(h));
    }
    PutRegionData(&p, rgn);
    Emit(dc, type, p);
    RecordBounds(dc, device.Box());
}

// ----- closing --------------------------------------------------------------------------------

static bool WriteWholeFile(const std::string &path, const std::vector<uint8_t> &bytes) {
    return StandInWriteFileSafely(path, bytes.data(), bytes.size()) != FALSE;
}

static HENHMETAFILE FinishMetafile(DcObj *dc) {
    EmfWriter *w = dc->emf.get();
    const DeviceInfo &ref = w->reference;
    RECT bounds = w->hasBounds ? w->bounds : RECT{0, 0, -1, -1};
    RECT frame = w->frame;
    if (!w->hasFrame) {
        // The bounds in hundredths of a millimetre, their last pixel included.
        auto toX = [&](LONG px) { return LONG(std::lround(double(px) * ref.widthMm * 100 / ref.widthPx)); };
        auto toY = [&](LONG px) { return LONG(std::lround(double(px) * ref.heightMm * 100 / ref.heightPx)); };
        frame = w->hasBounds ? RECT{toX(bounds.left), toY(bounds.top), toX(bounds.right + 1), toY(bounds.bottom + 1)}
                             : RECT{0, 0, 0, 0};
    }
    // The description's UTF-16 units, padded to 4 bytes.
    const size_t descriptionBytes = (w->description.size() * 2 + 3) / 4 * 4;
    const uint32_t headerSize = uint32_t(108 + descriptionBytes);
    if (headerSize != w->headerSize || w->data.size() < headerSize) return nullptr;
    const uint32_t total = uint32_t(w->data.size()) + 20;
    // The header goes into the room kept for it before the records: the records are not copied.
    uint8_t *at = w->data.data();
    auto put32 = [&at](uint32_t v) {
        for (int k = 0; k < 4; k++)
            *at++ = uint8_t(v >> (8 * k));
    };
    auto putRect = [&put32](const RECT &r) {
        for (LONG v : {r.left, r.top, r.right, r.bottom})
            put32(uint32_t(v));
    };
    put32(EMR_HEADER);
    put32(headerSize);
    putRect(bounds);
    putRect(frame);
    put32(0x464D4520); // " EMF"
    put32(0x00010000);
    put32(total);
    put32(w->records + 2);
    const uint32_t handles = uint32_t(std::min<size_t>(std::max<size_t>(w->table.size(), 1), 0xFFFF));
    put32(handles); // the handle count's 16 bits and 16 reserved ones
    put32(uint32_t(w->description.size()));
    put32(w->description.empty() ? 0 : 108);
    put32(0); // no palette
    put32(uint32_t(ref.widthPx));
    put32(uint32_t(ref.heightPx));
    put32(uint32_t(ref.widthMm));
    put32(uint32_t(ref.heightMm));
    put32(0); // no pixel format
    put32(0);
    put32(0); // no OpenGL records
    put32(uint32_t(ref.widthMm * 1000));
    put32(uint32_t(ref.heightMm * 1000));
    for (char16_t c : w->description) {
        *at++ = uint8_t(c);
        *at++ = uint8_t(c >> 8);
    }
    std::fill(at, w->data.data() + headerSize, uint8_t(0));
    std::vector<uint8_t> out = std::move(w->data);
    const uint8_t end[20] = {uint8_t(EMR_EOF), 0, 0, 0, 20, 0, 0, 0, 0, 0, 0, 0, 16, 0, 0, 0, 20, 0, 0, 0};
    out.insert(out.end(), end, end + sizeof end); // no palette entries, where they would start, the size
    if (!w->file.empty() && !WriteWholeFile(w->file, out)) return nullptr;
    auto m = std::make_unique<MetafileObj>();
    m->bytes = std::make_shared<std::vector<uint8_t>>(std::move(out));
    m->recorded = true;
    return static_cast<HENHMETAFILE>(ToHandle(RegisterObject(std::move(m))));
}

// The buffer of the last recorded metafile deleted, kept for the next recording: a recording
// reserves room for a symbol's few hundred fills, and taking that room anew for every symbol cost
// more than the records.
// Made once and never destroyed: metafiles may still be deleted while the program ends.
static std::vector<uint8_t> &SpareRecords() {
    static auto *spare = new std::vector<uint8_t>();
    return *spare;
}
constexpr size_t kRecordsRoom = 32768;

MetafileObj::~MetafileObj() {
    // Only a recording's own buffer, made changeable, and only when this is its last holder.
    if (!recorded || bytes.use_count() != 1 || bytes->capacity() < kRecordsRoom ||
        bytes->capacity() > 16 * kRecordsRoom)
        return;
    SpareRecords() = std::move(const_cast<std::vector<uint8_t> &>(*bytes));
}

} // namespace gdi_impl

using namespace gdi_impl;

HDC CreateEnhMetaFileA(HDC reference, LPCSTR file, const RECT *frame, LPCSTR description) {
    DeviceInfo ref = ScreenDeviceInfo();
    if (reference) {
        DcObj *r = FindDc(reference);
        if (!r) return nullptr;
        ref = r->dcKind == DcKind::Metafile && r->emf ? r->emf->reference : r->dev;
    }
    auto dc = std::make_unique<DcObj>();
    dc->dcKind = DcKind::Metafile;
    dc->dev = ref;
    dc->emf = std::make_unique<EmfWriter>();
    dc->emf->reference = ref;
    dc->emf->table.assign(1, 0);
    if (frame) {
        dc->emf->hasFrame = true;
        dc->emf->frame = *frame;
    }
    if (file) dc->emf->file = file;
    if (description) {
        // "program\0title\0\0": up to the double NUL, both NULs kept.
        size_t n = 0;
        while (n < 4096 && !(description[n] == 0 && description[n + 1] == 0))
            n++;
        std::u16string d = Cp1252ToUtf16(std::string_view(description, n));
        if (d.empty() || d.back() != 0) d.push_back(0);
        d.push_back(0);
        dc->emf->description = std::move(d);
    }
    // Room for the header (its 108 bytes and the description, padded to 4) before the records,
    // and for the records of a symbol's few hundred fills without growing.
    dc->emf->headerSize = uint32_t(108 + (dc->emf->description.size() * 2 + 3) / 4 * 4);
    if (std::vector<uint8_t> &spare = SpareRecords(); spare.capacity() >= kRecordsRoom) {
        dc->emf->data = std::move(spare);
        spare = std::vector<uint8_t>();
    }
    dc->emf->data.reserve(kRecordsRoom);
    dc->emf->data.assign(dc->emf->headerSize, 0);
    DcObj *raw = dc.get();
    HDC h = static_cast<HDC>(ToHandle(RegisterObject(std::move(dc))));
    InitDcDefaults(raw);
    return h;
}

HENHMETAFILE CloseEnhMetaFile(HDC hdc) {
    DcObj *dc = FindDc(hdc);
    if (!dc || !IsRecording(dc)) return nullptr;
    HENHMETAFILE m = FinishMetafile(dc);
    dc->emf.reset();
    DeleteDC(hdc);
    return m;
}
