// Enhanced metafiles as objects (bytes in memory, files, headers) and their playback: the
// records this stand-in writes and the usual records of other writers (mapping modes, paths and
// Bezier curves, 16-bit polygons, DIB blits, ANSI text); other record kinds are skipped.
// Every length and offset read from the bytes is checked against the record before use.
#include "platform/gdi/gdi_internal.h"

#include "platform/gdi/emf_records.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gdi_impl {

static constexpr uint32_t kEmfSignature = 0x464D4520;

// Checks the header and the record chain; the usable length (the header's byte count) on success.
static bool ValidateEmf(const uint8_t *data, size_t size, size_t *usable) {
    if (!data || size < 88) return false;
    if (Get32(data) != EMR_HEADER) return false;
    uint32_t headerSize = Get32(data + 4);
    uint32_t total = Get32(data + 48);
    if (Get32(data + 40) != kEmfSignature || headerSize < 88 || headerSize % 4 || headerSize > size) return false;
    if (total < headerSize || total > size) return false;
    size_t at = 0;
    while (at + 8 <= total) {
        uint32_t type = Get32(data + at), rs = Get32(data + at + 4);
        if (rs < 8 || rs % 4 || rs > total - at) return false;
        at += rs;
        if (type == EMR_EOF) {
            *usable = at;
            return true;
        }
    }
    return false;
}

} // namespace gdi_impl

using namespace gdi_impl;

static MetafileObj *FindMeta(HENHMETAFILE h) {
    return FindAs<MetafileObj>(h, Kind::Metafile);
}

static HENHMETAFILE NewMetafile(const uint8_t *data, size_t size) {
    size_t usable;
    if (!ValidateEmf(data, size, &usable)) return nullptr;
    auto m = std::make_unique<MetafileObj>();
    m->bytes = std::make_shared<const std::vector<uint8_t>>(data, data + usable);
    return static_cast<HENHMETAFILE>(ToHandle(RegisterObject(std::move(m))));
}

HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE *data) {
    return NewMetafile(data, size);
}

UINT GetEnhMetaFileBits(HENHMETAFILE h, UINT size, BYTE *data) {
    MetafileObj *m = FindMeta(h);
    if (!m) return 0;
    const std::vector<uint8_t> &bytes = *m->bytes;
    if (!data) return UINT(bytes.size());
    if (size < bytes.size()) return 0;
    std::memcpy(data, bytes.data(), bytes.size());
    return UINT(bytes.size());
}

BOOL StandInViewEnhMetaFileBits(HENHMETAFILE h, const BYTE **data, UINT *size) {
    MetafileObj *m = FindMeta(h);
    if (!m || !data || !size) return FALSE;
    *data = m->bytes->data();
    *size = UINT(m->bytes->size());
    return TRUE;
}

UINT GetEnhMetaFileHeader(HENHMETAFILE h, UINT size, ENHMETAHEADER *header) {
    MetafileObj *m = FindMeta(h);
    if (!m) return 0;
    UINT headerSize = std::min<UINT>(Get32(m->bytes->data() + 4), sizeof(ENHMETAHEADER));
    if (!header) return headerSize;
    if (size < 88) return 0;
    ENHMETAHEADER hd{};
    const uint8_t *b = m->bytes->data();
    auto rect = [&](size_t at) {
        return RECT{LONG(Get32(b + at)), LONG(Get32(b + at + 4)), LONG(Get32(b + at + 8)), LONG(Get32(b + at + 12))};
    };
    hd.iType = Get32(b);
    hd.nSize = Get32(b + 4);
    hd.rclBounds = rect(8);
    hd.rclFrame = rect(24);
    hd.dSignature = Get32(b + 40);
    hd.nVersion = Get32(b + 44);
    hd.nBytes = Get32(b + 48);
    hd.nRecords = Get32(b + 52);
    hd.nHandles = Get16(b + 56);
    hd.sReserved = Get16(b + 58);
    hd.nDescription = Get32(b + 60);
    hd.offDescription = Get32(b + 64);
    hd.nPalEntries = Get32(b + 68);
    hd.szlDevice = SIZE{LONG(Get32(b + 72)), LONG(Get32(b + 76))};
    hd.szlMillimeters = SIZE{LONG(Get32(b + 80)), LONG(Get32(b + 84))};
    if (headerSize >= 100) {
        hd.cbPixelFormat = Get32(b + 88);
        hd.offPixelFormat = Get32(b + 92);
        hd.bOpenGL = Get32(b + 96);
    }
    if (headerSize >= 108) hd.szlMicrometers = SIZE{LONG(Get32(b + 100)), LONG(Get32(b + 104))};
    UINT n = std::min<UINT>(size, headerSize);
    std::memcpy(header, &hd, n);
    return n;
}

BOOL DeleteEnhMetaFile(HENHMETAFILE h) {
    MetafileObj *m = FindMeta(h);
    if (!m) return FALSE;
    EraseObject(m->handle);
    return TRUE;
}

static bool WriteBytes(const char *path, const std::vector<uint8_t> &bytes) {
    return StandInWriteFileSafely(path, bytes.data(), bytes.size()) != FALSE;
}

HENHMETAFILE CopyEnhMetaFileA(HENHMETAFILE h, LPCSTR file) {
    MetafileObj *m = FindMeta(h);
    if (!m) return nullptr;
    if (file && !WriteBytes(file, *m->bytes)) return nullptr;
    // A metafile's bytes were checked when it was made, and never change: the copy shares them.
    auto copy = std::make_unique<MetafileObj>();
    copy->bytes = m->bytes;
    return static_cast<HENHMETAFILE>(ToHandle(RegisterObject(std::move(copy))));
}

HENHMETAFILE GetEnhMetaFileA(LPCSTR file) {
    if (!file) return nullptr;
    FILE *f = gGdiHooks.fileOpen(file, "rb");
    if (!f) return nullptr;
    std::vector<uint8_t> bytes;
    uint8_t block[65536];
    size_t n;
    while ((n = gGdiHooks.fileRead(block, sizeof block, f)) > 0) {
        bytes.insert(bytes.end(), block, block + n);
        if (bytes.size() > (size_t(1) << 30)) break; // far beyond any picture
    }
    gGdiHooks.fileClose(f);
    return NewMetafile(bytes.data(), bytes.size());
}

// ----- playback ---------------------------------------------------------------------------------

namespace {

// One record's bytes with checked reads.
struct Rec {
    uint32_t type, size;
    const uint8_t *p;
    bool Has(size_t off, size_t len) const { return off <= size && len <= size - off; }
    int32_t I(size_t off) const { return int32_t(Get32(p + off)); }
    // A pixel coordinate or extent within a source bitmap: no bitmap here is wider than this.
    int32_t S(size_t off) const { return std::clamp(I(off), -kMaxCoordinate, kMaxCoordinate); }
    uint32_t U(size_t off) const { return Get32(p + off); }
    float F(size_t off) const {
        uint32_t b = Get32(p + off);
        float f;
        std::memcpy(&f, &b, 4);
        return f;
    }
};

struct Player {
    HDC hdc;
    DcObj *dc;
    std::vector<uintptr_t> objects; // metafile index -> our object
    // Solid brushes of the picture by colour, made once and deleted when the playback ends: a
    // picture makes, selects and deletes a brush for each of its fills. Only into a context that
    // is not recording (a recording one writes records per brush object), and only while the
    // picture saves no state.
    bool shareBrushes = false;
    std::vector<std::pair<COLORREF, uintptr_t>> solidBrushes;
    std::vector<bool> shared;   // metafile index -> holds one of solidBrushes
    uint32_t selectedBrush = 0; // the metafile index last selected as the brush
    std::vector<PathOp> path;
    bool inPath = false;
    // Every pixel of the target is still `paper` (the caller made it so and nothing has been
    // drawn since): a fill of that colour changes none and is skipped.
    bool onPaper = false;
    COLORREF paper = 0;
    // The target and the transform of the plain rectangle fills, kept while the records between
    // them change neither (objects, modes); `known` false: to be found again.
    struct {
        bool known = false, usable = false;
        Target target;
        Affine transform;
        uintptr_t bitmap = 0;
    } plain;
    int baseDepth = 0;
    SIZE refPx{1, 1}, refMm{1, 1};
    uintptr_t nullPen = 0; // the stock null pen
    // The surface the one-step fills are filling without cairo since it was flushed, to be
    // marked changed before any other record plays (null: none).
    cairo_surface_t *filling = nullptr;

    uintptr_t Obj(uint32_t index) const {
        if (index & 0x80000000u) return StockHandle(int(index & 0x7FFFFFFF));
        return index < objects.size() ? objects[index] : 0;
    }
    void Store(uint32_t index, HGDIOBJ h) {
        if (!h) return;
        if (index == 0 || index > 0xFFFF) {
            DeleteObject(h);
            return;
        }
        if (index >= objects.size()) objects.resize(index + 1, 0);
        if (objects[index]) Release(index);
        objects[index] = reinterpret_cast<uintptr_t>(h);
    }
    // A solid brush of the colour for the index: one of the picture's shared brushes if it may.
    void StoreSolidBrush(uint32_t index, COLORREF color) {
        color &= 0xFFFFFF;
        if (!shareBrushes || index == 0 || index > 0xFFFF) {
            Store(index, CreateSolidBrush(color));
            return;
        }
        uintptr_t h = 0;
        for (const auto &[c, brush] : solidBrushes)
            if (c == color) {
                h = brush;
                break;
            }
        if (!h) {
            h = reinterpret_cast<uintptr_t>(CreateSolidBrush(color));
            if (!h) return;
            solidBrushes.emplace_back(color, h);
        }
        if (index >= objects.size()) objects.resize(index + 1, 0);
        if (objects[index]) Release(index);
        if (index >= shared.size()) shared.resize(objects.size(), false);
        objects[index] = h;
        shared[index] = true;
    }
    void Release(uint32_t index) {
        if (index >= objects.size() || !objects[index]) return;
        uintptr_t h = objects[index];
        objects[index] = 0;
        if (index < shared.size() && shared[index]) {
            // Kept for the next fill of its colour; a selected one gives way as a deleted one would.
            shared[index] = false;
            if (dc->s.brush == h && selectedBrush == index) SelectObject(hdc, GetStockObject(WHITE_BRUSH));
            return;
        }
        Object *o = FindObject(ToHandle(h));
        if (!o || o->stockIndex >= 0) return;
        // A selected object gives way to the stock default of its kind before it goes.
        if (dc->s.pen == h) SelectObject(hdc, GetStockObject(BLACK_PEN));
        if (dc->s.brush == h) SelectObject(hdc, GetStockObject(WHITE_BRUSH));
        if (dc->s.font == h) SelectObject(hdc, GetStockObject(SYSTEM_FONT));
        DeleteObject(ToHandle(h));
    }

    // Points of a polygon-type record: 32-bit or 16-bit pairs.
    bool ReadPoints(const Rec &r, size_t at, uint32_t count, bool small, std::vector<POINT> *pts) {
        size_t each = small ? 4 : 8;
        if (count > (1u << 24) || !r.Has(at, size_t(count) * each)) return false;
        pts->resize(count);
        for (uint32_t i = 0; i < count; i++) {
            if (small)
                (*pts)[i] = POINT{int16_t(Get16(r.p + at + i * 4)), int16_t(Get16(r.p + at + i * 4 + 2))};
            else
                (*pts)[i] = POINT{r.I(at + i * 8), r.I(at + i * 8 + 4)};
        }
        return true;
    }

    void PathMove(double x, double y) { path.push_back(PathOp{PathOp::Move, {x, 0, 0}, {y, 0, 0}}); }
    void PathLine(double x, double y) { path.push_back(PathOp{PathOp::Line, {x, 0, 0}, {y, 0, 0}}); }

    bool Region(const Rec &r, size_t at, uint32_t cb, gdi_impl::Region *out) {
        if (cb < 32 || !r.Has(at, cb)) return false;
        uint32_t count = r.U(at + 8);
        if (count > (cb - 32) / 16) return false;
        std::vector<RECT> rects(count);
        for (uint32_t i = 0; i < count; i++) {
            size_t o = at + 32 + size_t(i) * 16;
            rects[i] = RECT{r.I(o), r.I(o + 4), r.I(o + 8), r.I(o + 12)};
        }
        *out = RegionFromRects(rects); // one sweep: the record's rectangles may come in any order
        return true;
    }

    bool Dib(const Rec &r, uint32_t offBmi, uint32_t cbBmi, uint32_t offBits, uint32_t cbBits, SourcePixels *src) {
        if (!r.Has(offBmi, cbBmi) || !r.Has(offBits, cbBits) || cbBmi < 40) return false;
        // Copy to aligned storage before treating the bytes as structures.
        std::vector<uint32_t> info((cbBmi + 3) / 4);
        std::memcpy(info.data(), r.p + offBmi, cbBmi);
        return DibToPixels(reinterpret_cast<const BITMAPINFO *>(info.data()), cbBmi, r.p + offBits, cbBits, src);
    }

    bool FillsPaper(const Rec &r);
    const BrushObj *FramelessBrush() const;
    bool PlainFillsHere();
    RECT PlainDeviceRect(int l, int t, int r, int b) const;
    void EndFilling() {
        if (filling) cairo_surface_mark_dirty(filling);
        filling = nullptr;
    }
    bool FillPlainRectangle(int l, int t, int r, int b);
    size_t PlaySolidFill(const uint8_t *p, size_t room);
    bool Play(const Rec &r);
    void MapRecord(const Rec &r);
    void ModeRecord(const Rec &r);
    void ObjectRecord(const Rec &r);
    void ShapeRecord(const Rec &r);
    void PathRecord(const Rec &r);
    void ClipRecord(const Rec &r);
    void RegionRecord(const Rec &r);
    void BlitRecord(const Rec &r);
    void PolyRecord(const Rec &r, bool small, uint32_t type);
    void Text(const Rec &r, bool wide);
};

void Player::PolyRecord(const Rec &r, bool small, uint32_t type) {
    if (!r.Has(24, 4)) return;
    uint32_t count = r.U(24);
    std::vector<POINT> pts;
    if (!ReadPoints(r, 28, count, small, &pts) || pts.empty()) return;
    bool bezier =
        type == EMR_POLYBEZIER || type == EMR_POLYBEZIER16 || type == EMR_POLYBEZIERTO || type == EMR_POLYBEZIERTO16;
    bool continues =
        type == EMR_POLYBEZIERTO || type == EMR_POLYBEZIERTO16 || type == EMR_POLYLINETO || type == EMR_POLYLINETO16;
    bool polygon = type == EMR_POLYGON || type == EMR_POLYGON16;
    if (!inPath && !bezier) {
        if (polygon) {
            Polygon(hdc, pts.data(), int(pts.size()));
        } else if (continues) {
            std::vector<POINT> chain{dc->s.position};
            chain.insert(chain.end(), pts.begin(), pts.end());
            Polyline(hdc, chain.data(), int(chain.size()));
            dc->s.position = pts.back();
        } else {
            Polyline(hdc, pts.data(), int(pts.size()));
        }
        return;
    }
    std::vector<PathOp> saved;
    if (!inPath) saved.swap(path);
    size_t first = 0;
    if (continues) {
        if (!inPath || path.empty()) PathMove(dc->s.position.x, dc->s.position.y);
    } else {
        PathMove(pts[0].x, pts[0].y);
        first = 1;
    }
    if (bezier) {
        for (size_t i = first; i + 2 < pts.size(); i += 3)
            path.push_back(PathOp{PathOp::Curve,
                                  {double(pts[i].x), double(pts[i + 1].x), double(pts[i + 2].x)},
                                  {double(pts[i].y), double(pts[i + 1].y), double(pts[i + 2].y)}});
    } else {
        for (size_t i = first; i < pts.size(); i++)
            PathLine(pts[i].x, pts[i].y);
        if (polygon) path.push_back(PathOp{PathOp::Close, {0, 0, 0}, {0, 0, 0}});
    }
    if (continues) dc->s.position = pts.back();
    if (!inPath) {
        PaintLogicalPath(dc, path, false, true);
        path.swap(saved);
    }
}

void Player::Text(const Rec &r, bool wide) {
    if (!r.Has(36, 40)) return;
    int x = r.I(36), y = r.I(40);
    uint32_t n = r.U(44), offString = r.U(48), options = r.U(52);
    RECT rect{r.I(56), r.I(60), r.I(64), r.I(68)};
    uint32_t offDx = r.U(72);
    if (n > (1u << 20) || !r.Has(offString, size_t(n) * (wide ? 2 : 1))) return;
    std::vector<INT> dx;
    if (offDx && r.Has(offDx, size_t(n) * 4)) {
        dx.resize(n);
        for (uint32_t i = 0; i < n; i++)
            dx[i] = r.I(offDx + i * 4);
    }
    bool hasRect = (options & (ETO_OPAQUE | ETO_CLIPPED)) && !RectEmpty(rect);
    UINT opts = hasRect ? (options & (ETO_OPAQUE | ETO_CLIPPED)) : 0;
    const INT *pdx = dx.empty() ? nullptr : dx.data();
    if (wide) {
        std::u16string s(n, u'\0');
        for (uint32_t i = 0; i < n; i++)
            s[i] = char16_t(Get16(r.p + offString + i * 2));
        ExtTextOutW(hdc, x, y, opts, hasRect ? &rect : nullptr, s.data(), n, pdx);
    } else {
        std::string s(reinterpret_cast<const char *>(r.p + offString), n);
        ExtTextOutA(hdc, x, y, opts, hasRect ? &rect : nullptr, s.data(), n, pdx);
    }
}

// The widest pen a metafile may make, in logical units.
constexpr int kMaxMetafilePenWidth = 100000;

static bool IsLogFontSane(const LOGFONTW &lf) {
    return lf.lfHeight > -100000 && lf.lfHeight < 100000;
}

// Window and viewport, mapping mode, saved states and the world transform.
void Player::MapRecord(const Rec &r) {
    switch (r.type) {
    case EMR_SETWINDOWEXTEX:
        if (r.Has(8, 8)) SetWindowExtEx(hdc, r.I(8), r.I(12), nullptr);
        break;
    case EMR_SETWINDOWORGEX:
        if (r.Has(8, 8)) SetWindowOrgEx(hdc, r.I(8), r.I(12), nullptr);
        break;
    case EMR_SETVIEWPORTEXTEX:
        if (r.Has(8, 8)) SetViewportExtEx(hdc, r.I(8), r.I(12), nullptr);
        break;
    case EMR_SETVIEWPORTORGEX:
        if (r.Has(8, 8)) SetViewportOrgEx(hdc, r.I(8), r.I(12), nullptr);
        break;
    case EMR_SETMAPMODE: {
        if (!r.Has(8, 4)) break;
        int mode = r.I(8);
        // Metric modes: one logical unit is a fixed length; y grows upwards.
        double unitMm = mode == 2   ? 0.1
                        : mode == 3 ? 0.01
                        : mode == 4 ? 0.254
                        : mode == 5 ? 0.0254
                        : mode == 6 ? 25.4 / 1440
                                    : 0;
        if (unitMm > 0) {
            SetMapMode(hdc, MM_ANISOTROPIC);
            SetWindowExtEx(hdc, RoundToLong(refMm.cx / unitMm), RoundToLong(refMm.cy / unitMm), nullptr);
            SetViewportExtEx(hdc, refPx.cx, -refPx.cy, nullptr);
        } else {
            SetMapMode(hdc, mode);
        }
        break;
    }
    case EMR_SAVEDC:
        SaveDC(hdc);
        break;
    case EMR_RESTOREDC: {
        if (!r.Has(8, 4)) break;
        int rel = r.I(8);
        int depth = int(dc->saved.size());
        int target = rel < 0 ? depth + rel + 1 : rel;
        if (target > baseDepth) RestoreDC(hdc, target); // never below the state playing started from
        break;
    }
    case EMR_SETWORLDTRANSFORM: {
        if (!r.Has(8, 24)) break;
        XFORM x{r.F(8), r.F(12), r.F(16), r.F(20), r.F(24), r.F(28)};
        SetGraphicsMode(hdc, GM_ADVANCED);
        SetWorldTransform(hdc, &x);
        break;
    }
    case EMR_MODIFYWORLDTRANSFORM: {
        if (!r.Has(8, 28)) break;
        XFORM x{r.F(8), r.F(12), r.F(16), r.F(20), r.F(24), r.F(28)};
        SetGraphicsMode(hdc, GM_ADVANCED);
        uint32_t mode = r.U(32);
        if (mode == 4) { // set
            SetWorldTransform(hdc, &x);
        } else {
            ModifyWorldTransform(hdc, &x, mode);
        }
        break;
    }
    default:
        break;
    }
}

// The modes and colours of the context.
void Player::ModeRecord(const Rec &r) {
    switch (r.type) {
    case EMR_SETBKMODE:
        if (r.Has(8, 4)) SetBkMode(hdc, r.I(8));
        break;
    case EMR_SETPOLYFILLMODE:
        if (r.Has(8, 4)) SetPolyFillMode(hdc, r.I(8));
        break;
    case EMR_SETROP2:
        if (r.Has(8, 4)) SetROP2(hdc, r.I(8));
        break;
    case EMR_SETSTRETCHBLTMODE:
        if (r.Has(8, 4)) SetStretchBltMode(hdc, r.I(8));
        break;
    case EMR_SETTEXTALIGN:
        if (r.Has(8, 4)) SetTextAlign(hdc, r.U(8));
        break;
    case EMR_SETTEXTCOLOR:
        if (r.Has(8, 4)) SetTextColor(hdc, r.U(8));
        break;
    case EMR_SETBKCOLOR:
        if (r.Has(8, 4)) SetBkColor(hdc, r.U(8));
        break;
    case EMR_SETTEXTJUSTIFICATION:
        if (r.Has(8, 8)) SetTextJustification(hdc, r.I(8), r.I(12));
        break;
    default:
        break;
    }
}

// Objects: made, selected and deleted through the metafile's object table.
void Player::ObjectRecord(const Rec &r) {
    switch (r.type) {
    case EMR_SELECTOBJECT:
        if (r.Has(8, 4)) {
            uintptr_t h = Obj(r.U(8));
            if (h) SelectObject(hdc, ToHandle(h));
            if (h && dc->s.brush == h) selectedBrush = r.U(8); // a shared brush may be at other indexes too
        }
        break;
    case EMR_DELETEOBJECT:
        if (r.Has(8, 4)) Release(r.U(8));
        break;
    case EMR_CREATEPEN:
        if (r.Has(8, 20)) {
            // Widths are bounded as EMR_EXTCREATEPEN's are: a wider pen only makes coordinates overflow.
            LOGPEN lp{r.U(12), {std::clamp(r.I(16), 0, kMaxMetafilePenWidth), r.I(20)}, r.U(24)};
            if ((lp.lopnStyle & PS_STYLE_MASK) > PS_INSIDEFRAME) lp.lopnStyle = PS_SOLID;
            lp.lopnStyle &= PS_STYLE_MASK;
            Store(r.U(8), CreatePenIndirect(&lp));
        }
        break;
    case EMR_EXTCREATEPEN:
        if (r.Has(8, 44)) {
            DWORD style = r.U(28), width = r.U(32);
            LOGBRUSH lb{r.U(36), r.U(40), 0};
            if (lb.lbStyle != BS_NULL) lb.lbStyle = BS_SOLID; // hatched and bitmap pens draw solid here
            if ((style & PS_STYLE_MASK) > PS_INSIDEFRAME) style = (style & ~PS_STYLE_MASK) | PS_SOLID;
            if ((style & PS_TYPE_MASK) == PS_COSMETIC) width = 1;
            Store(r.U(8), ExtCreatePen(style, std::min<DWORD>(width, kMaxMetafilePenWidth), &lb, 0, nullptr));
        }
        break;
    case EMR_CREATEBRUSHINDIRECT:
        if (r.Has(8, 16)) {
            uint32_t style = r.U(12);
            // Hatched brushes fill solid in their colour; the null brush is the stock one.
            if (style == BS_NULL)
                Store(r.U(8), GetStockObject(NULL_BRUSH));
            else
                StoreSolidBrush(r.U(8), r.U(16));
        }
        break;
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT:
        if (r.Has(8, 24)) {
            SourcePixels px;
            if (!Dib(r, r.U(16), r.U(20), r.U(24), r.U(28), &px) || px.width > 4096 || px.height > 4096) break;
            HBITMAP bm = CreateBitmap(px.width, px.height, 1, r.type == EMR_CREATEMONOBRUSH ? 1 : 32, nullptr);
            auto *b = FindAs<BitmapObj>(bm, Kind::Bitmap);
            if (!b) break;
            if (!BitmapSurface(b)) break;
            ForgetRepeatedRows(b);
            unsigned char *data = cairo_image_surface_get_data(b->surface);
            int stride = cairo_image_surface_get_stride(b->surface);
            for (int y = 0; y < px.height; y++)
                for (int x = 0; x < px.width; x++) {
                    uint32_t v = px.pixels[size_t(y) * px.width + x];
                    if (r.type == EMR_CREATEMONOBRUSH)
                        v = LuminanceIsWhite(RGB(BYTE(v >> 16), BYTE(v >> 8), BYTE(v))) ? 0xFFFFFF : 0;
                    reinterpret_cast<uint32_t *>(data + size_t(y) * stride)[x] = 0xFF000000u | v;
                }
            cairo_surface_mark_dirty(b->surface);
            Store(r.U(8), CreatePatternBrush(bm));
            DeleteObject(bm);
        }
        break;
    case EMR_EXTCREATEFONTINDIRECTW:
        if (r.Has(8, 4 + 92)) {
            LOGFONTW lf{};
            const uint8_t *q = r.p + 12;
            lf.lfHeight = LONG(Get32(q));
            lf.lfWidth = LONG(Get32(q + 4));
            lf.lfEscapement = LONG(Get32(q + 8));
            lf.lfOrientation = LONG(Get32(q + 12));
            lf.lfWeight = LONG(Get32(q + 16));
            lf.lfItalic = q[20];
            lf.lfUnderline = q[21];
            lf.lfStrikeOut = q[22];
            lf.lfCharSet = q[23];
            lf.lfOutPrecision = q[24];
            lf.lfClipPrecision = q[25];
            lf.lfQuality = q[26];
            lf.lfPitchAndFamily = q[27];
            for (int i = 0; i < LF_FACESIZE; i++)
                lf.lfFaceName[i] = char16_t(Get16(q + 28 + i * 2));
            lf.lfFaceName[LF_FACESIZE - 1] = 0;
            if (!IsLogFontSane(lf)) lf.lfHeight = lf.lfHeight < 0 ? -100000 + 1 : 100000 - 1;
            Store(r.U(8), CreateFontIndirectW(&lf));
        }
        break;
    default:
        break;
    }
}

// Lines, shapes and pixels (inside a path bracket, lines and rectangles add to the path).
void Player::ShapeRecord(const Rec &r) {
    switch (r.type) {
    case EMR_MOVETOEX:
        if (!r.Has(8, 8)) break;
        if (inPath)
            PathMove(r.I(8), r.I(12)), dc->s.position = POINT{r.I(8), r.I(12)};
        else
            MoveToEx(hdc, r.I(8), r.I(12), nullptr);
        break;
    case EMR_LINETO:
        if (!r.Has(8, 8)) break;
        if (inPath) {
            if (path.empty()) PathMove(dc->s.position.x, dc->s.position.y);
            PathLine(r.I(8), r.I(12));
            dc->s.position = POINT{r.I(8), r.I(12)};
        } else {
            LineTo(hdc, r.I(8), r.I(12));
        }
        break;
    case EMR_RECTANGLE:
    case EMR_ELLIPSE:
        if (!r.Has(8, 16)) break;
        if (inPath) {
            double l = r.I(8), t = r.I(12), rr = r.I(16), b = r.I(20);
            if (r.type == EMR_RECTANGLE) {
                PathMove(l, t), PathLine(rr, t), PathLine(rr, b), PathLine(l, b);
            } else {
                double cx = (l + rr) / 2, cy = (t + b) / 2, rx = (rr - l) / 2, ry = (b - t) / 2, k = 0.5522847498;
                PathMove(cx + rx, cy);
                path.push_back(PathOp{PathOp::Curve, {cx + rx, cx + rx * k, cx}, {cy + ry * k, cy + ry, cy + ry}});
                path.push_back(PathOp{PathOp::Curve, {cx - rx * k, cx - rx, cx - rx}, {cy + ry, cy + ry * k, cy}});
                path.push_back(PathOp{PathOp::Curve, {cx - rx, cx - rx * k, cx}, {cy - ry * k, cy - ry, cy - ry}});
                path.push_back(PathOp{PathOp::Curve, {cx + rx * k, cx + rx, cx + rx}, {cy - ry, cy - ry * k, cy}});
            }
            path.push_back(PathOp{PathOp::Close, {0, 0, 0}, {0, 0, 0}});
        } else if (r.type == EMR_RECTANGLE) {
            if (!FillPlainRectangle(r.I(8), r.I(12), r.I(16), r.I(20)))
                Rectangle(hdc, r.I(8), r.I(12), r.I(16), r.I(20));
        } else {
            Ellipse(hdc, r.I(8), r.I(12), r.I(16), r.I(20));
        }
        break;
    case EMR_ROUNDRECT:
        if (r.Has(8, 24)) RoundRect(hdc, r.I(8), r.I(12), r.I(16), r.I(20), r.I(24), r.I(28));
        break;
    case EMR_ARC:
        if (r.Has(8, 32)) Arc(hdc, r.I(8), r.I(12), r.I(16), r.I(20), r.I(24), r.I(28), r.I(32), r.I(36));
        break;
    case EMR_POLYGON:
    case EMR_POLYLINE:
    case EMR_POLYBEZIER:
    case EMR_POLYBEZIERTO:
    case EMR_POLYLINETO:
        PolyRecord(r, false, r.type);
        break;
    case EMR_POLYGON16:
    case EMR_POLYLINE16:
    case EMR_POLYBEZIER16:
    case EMR_POLYBEZIERTO16:
    case EMR_POLYLINETO16:
        PolyRecord(r, true, r.type);
        break;
    case EMR_POLYPOLYGON:
    case EMR_POLYPOLYGON16:
    case EMR_POLYPOLYLINE:
    case EMR_POLYPOLYLINE16: {
        if (!r.Has(24, 8)) break;
        uint32_t polys = r.U(24), total = r.U(28);
        bool small = r.type == EMR_POLYPOLYGON16 || r.type == EMR_POLYPOLYLINE16;
        bool polygon = r.type == EMR_POLYPOLYGON || r.type == EMR_POLYPOLYGON16;
        if (polys > (1u << 20) || !r.Has(32, size_t(polys) * 4)) break;
        std::vector<POINT> pts;
        if (!ReadPoints(r, 32 + size_t(polys) * 4, total, small, &pts)) break;
        std::vector<PathOp> ops;
        size_t at = 0;
        for (uint32_t i = 0; i < polys; i++) {
            uint32_t n = r.U(32 + i * 4);
            if (n > pts.size() - at) break;
            for (uint32_t k = 0; k < n; k++)
                ops.push_back(PathOp{
                    k ? PathOp::Line : PathOp::Move, {double(pts[at + k].x), 0, 0}, {double(pts[at + k].y), 0, 0}});
            if (polygon && n) ops.push_back(PathOp{PathOp::Close, {0, 0, 0}, {0, 0, 0}});
            at += n;
        }
        if (inPath)
            path.insert(path.end(), ops.begin(), ops.end());
        else
            PaintLogicalPath(dc, ops, polygon, true);
        break;
    }
    case EMR_SETPIXELV:
        if (r.Has(8, 12)) SetPixelV(hdc, r.I(8), r.I(12), r.U(16));
        break;
    default:
        break;
    }
}

// The path bracket and the path drawn.
void Player::PathRecord(const Rec &r) {
    switch (r.type) {
    case EMR_BEGINPATH:
        inPath = true;
        path.clear();
        break;
    case EMR_ENDPATH:
        inPath = false;
        break;
    case EMR_ABORTPATH:
        inPath = false;
        path.clear();
        break;
    case EMR_CLOSEFIGURE:
        if (inPath) path.push_back(PathOp{PathOp::Close, {0, 0, 0}, {0, 0, 0}});
        break;
    case EMR_FILLPATH:
    case EMR_STROKEPATH:
    case EMR_STROKEANDFILLPATH:
        PaintLogicalPath(dc, path, r.type != EMR_STROKEPATH, r.type != EMR_FILLPATH);
        path.clear();
        inPath = false;
        break;
    default:
        break;
    }
}

// The clipping region.
void Player::ClipRecord(const Rec &r) {
    switch (r.type) {
    case EMR_INTERSECTCLIPRECT:
        if (r.Has(8, 16)) IntersectClipRect(hdc, r.I(8), r.I(12), r.I(16), r.I(20));
        break;
    case EMR_EXCLUDECLIPRECT:
        if (r.Has(8, 16)) ExcludeClipRect(hdc, r.I(8), r.I(12), r.I(16), r.I(20));
        break;
    case EMR_EXTSELECTCLIPRGN: {
        if (!r.Has(8, 8)) break;
        uint32_t cb = r.U(8);
        int mode = r.I(12);
        if (cb == 0) {
            if (mode == RGN_COPY) ExtSelectClipRgn(hdc, nullptr, RGN_COPY);
            break;
        }
        gdi_impl::Region rgn;
        if (!Region(r, 16, cb, &rgn)) break;
        // Metafile device units to ours.
        Affine outer = dc->s.outer;
        std::vector<RECT> device;
        device.reserve(rgn.rects.size());
        for (const RECT &q : rgn.rects) {
            double x0, y0, x1, y1;
            outer.Apply(q.left, q.top, &x0, &y0);
            outer.Apply(q.right, q.bottom, &x1, &y1);
            device.push_back(RECT{RoundCoordinate(std::min(x0, x1)), RoundCoordinate(std::min(y0, y1)),
                                  RoundCoordinate(std::max(x0, x1)), RoundCoordinate(std::max(y0, y1))});
        }
        gdi_impl::Region mapped = RegionFromRects(device);
        HRGN h = CreateRectRgn(0, 0, 0, 0);
        FindAs<RegionObj>(h, Kind::Region)->rgn = mapped;
        ExtSelectClipRgn(hdc, h, mode);
        DeleteObject(h);
        break;
    }
    default:
        break;
    }
}

// Regions filled, framed, inverted and painted.
void Player::RegionRecord(const Rec &r) {
    switch (r.type) {
    case EMR_FILLRGN:
    case EMR_FRAMERGN:
    case EMR_INVERTRGN:
    case EMR_PAINTRGN: {
        if (!r.Has(24, 4)) break;
        uint32_t cb = r.U(24);
        size_t at = r.type == EMR_FILLRGN ? 32 : r.type == EMR_FRAMERGN ? 40 : 28;
        gdi_impl::Region rgn;
        if (!Region(r, at, cb, &rgn)) break;
        HRGN h = CreateRectRgn(0, 0, 0, 0);
        FindAs<RegionObj>(h, Kind::Region)->rgn = rgn;
        if (r.type == EMR_FILLRGN && r.Has(28, 4))
            FillRgn(hdc, h, static_cast<HBRUSH>(ToHandle(Obj(r.U(28)))));
        else if (r.type == EMR_FRAMERGN && r.Has(28, 12))
            FrameRgn(hdc, h, static_cast<HBRUSH>(ToHandle(Obj(r.U(28)))), r.I(32), r.I(36));
        else if (r.type == EMR_INVERTRGN)
            InvertRgn(hdc, h);
        else if (r.type == EMR_PAINTRGN)
            PaintRgn(hdc, h);
        DeleteObject(h);
        break;
    }
    default:
        break;
    }
}

// Bit-block transfers and device-independent bitmaps.
void Player::BlitRecord(const Rec &r) {
    switch (r.type) {
    case EMR_BITBLT:
    case EMR_STRETCHBLT: {
        if (!r.Has(8, 92)) break;
        int x = r.I(24), y = r.I(28), w = r.I(32), h = r.I(36);
        DWORD rop = r.U(40);
        int xs = r.S(44), ys = r.S(48);
        uint32_t offBmi = r.U(84), cbBmi = r.U(88), offBits = r.U(92), cbBits = r.U(96);
        if (cbBmi == 0) {
            BlitPixels(dc, x, y, w, h, nullptr, 0, 0, 0, 0, rop);
            break;
        }
        int ws = std::clamp(w, -kMaxCoordinate, kMaxCoordinate), hs = std::clamp(h, -kMaxCoordinate, kMaxCoordinate);
        if (r.type == EMR_STRETCHBLT) {
            if (!r.Has(100, 8)) break;
            ws = r.S(100);
            hs = r.S(104);
        }
        SourcePixels src;
        if (!Dib(r, offBmi, cbBmi, offBits, cbBits, &src)) break;
        BlitPixels(dc, x, y, w, h, &src, xs, ys, ws, hs, rop);
        break;
    }
    case EMR_STRETCHDIBITS: {
        if (!r.Has(8, 72)) break;
        int x = r.I(24), y = r.I(28), xs = r.S(32), ys = r.S(36), ws = r.S(40), hs = r.S(44);
        uint32_t offBmi = r.U(48), cbBmi = r.U(52), offBits = r.U(56), cbBits = r.U(60);
        DWORD rop = r.U(68);
        int w = r.I(72), h = r.I(76);
        SourcePixels src;
        if (!Dib(r, offBmi, cbBmi, offBits, cbBits, &src)) break;
        BlitPixels(dc, x, y, w, h, &src, xs, src.height - (ys + hs), ws, hs, rop);
        break;
    }
    case EMR_SETDIBITSTODEVICE: {
        if (!r.Has(8, 68)) break;
        int x = r.I(24), y = r.I(28), xs = r.S(32), ys = r.S(36), ws = r.S(40), hs = r.S(44);
        uint32_t offBmi = r.U(48), cbBmi = r.U(52), offBits = r.U(56), cbBits = r.U(60);
        SourcePixels src;
        if (!Dib(r, offBmi, cbBmi, offBits, cbBits, &src)) break;
        BlitPixels(dc, x, y, ws, hs, &src, xs, src.height - (ys + hs), ws, hs, SRCCOPY);
        break;
    }
    default:
        break;
    }
}

// Whether rectangles without a frame are filled here by the player itself (FillPlain): a raster
// target under a mapping without turns, the target and mapping found once while only objects and
// modes change.
bool Player::PlainFillsHere() {
    if (!plain.known) {
        plain.known = true;
        plain.usable = GetFillTarget(dc, &plain.target, true) && plain.target.raster;
        plain.transform = DeviceTransform(dc);
        plain.usable = plain.usable && plain.transform.IsAxisAligned();
        plain.bitmap = dc->s.bitmap;
    }
    return plain.usable && dc->s.bitmap == plain.bitmap;
}

// The whole device pixels Rectangle fills for a rectangle without a frame (empty: none).
RECT Player::PlainDeviceRect(int l, int t, int r, int b) const {
    // Without turns x' depends on x alone and y' on y alone, so each edge is mapped once: the
    // values RectToDevice gives (c x or b y adds a zero, which rounds the same).
    const Affine &m = plain.transform;
    auto x = [&m](double v) { return RoundCoordinate(m.a * v + m.e); };
    auto y = [&m](double v) { return RoundCoordinate(m.d * v + m.f); };
    const LONG xl = x(l), xr = x(r), yt = y(t), yb = y(b);
    if (xl == xr || yt == yb) return RECT{0, 0, 0, 0}; // nothing inside
    // The last logical unit is left out before the mapping, as Rectangle leaves it out.
    const LONG x0 = l < r ? xl : xr, y0 = t < b ? yt : yb;
    const LONG x1 = x(double(std::max(l, r)) - 1), y1 = y(double(std::max(t, b)) - 1);
    return RECT{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

// A rectangle without a frame, filled, on a raster under a mapping without turns (the bars and
// modules of a symbol): the whole pixels Rectangle fills for it, filled directly. False when the
// rectangle is not such a fill (Rectangle then draws it).
bool Player::FillPlainRectangle(int l, int t, int r, int b) {
    if (!PlainFillsHere()) return false;
    const BrushObj *brush = FramelessBrush();
    if (!brush || brush->style == BS_NULL) return false;
    const RECT fill = PlainDeviceRect(l, t, r, b);
    if (!RectEmpty(fill)) FillRasterRect(plain.target, fill, BrushPaint(dc, brush), dc->s.rop2);
    return true;
}

// A fill as the recorder writes it: a solid brush made at a free index and selected, the null
// pen selected (unless it is the pen already), a rectangle, the pen and the brush of before
// selected back, the new brush deleted. Played as one step, without a brush object, when the
// records come in that shape and leave the context as they found it; the bytes used, or 0 when
// the records are to be played one by one.
size_t Player::PlaySolidFill(const uint8_t *p, size_t room) {
    if (!shareBrushes || inPath || !PlainFillsHere()) return 0;
    auto is = [p, room](size_t at, uint32_t type, uint32_t size) {
        return at + size <= room && Get32(p + at) == type && Get32(p + at + 4) == size;
    };
    if (!is(0, EMR_CREATEBRUSHINDIRECT, 24) || !is(24, EMR_SELECTOBJECT, 12)) return 0;
    const uint32_t index = Get32(p + 8);
    const COLORREF color = Get32(p + 16) & 0xFFFFFF;
    if (Get32(p + 12) == BS_NULL || Get32(p + 32) != index || index == 0 || index >= objects.size() || objects[index])
        return 0;
    size_t at = 36;
    const bool swapPen = is(at, EMR_SELECTOBJECT, 12) && Get32(p + at + 8) == (0x80000000u | NULL_PEN);
    if (swapPen) at += 12;
    if (!is(at, EMR_RECTANGLE, 24)) return 0;
    const uint8_t *rect = p + at;
    at += 24;
    // The objects the picture holds are alive, and so is what the context has selected (a deleted
    // object gives way first): selecting the pen and brush of before gives them back.
    if (swapPen) {
        if (!is(at, EMR_SELECTOBJECT, 12) || Get32(p + at + 8) == index || !dc->s.pen ||
            Obj(Get32(p + at + 8)) != dc->s.pen)
            return 0;
        at += 12;
    } else if (dc->s.pen != nullPen) {
        return 0;
    }
    if (!is(at, EMR_SELECTOBJECT, 12)) return 0;
    const uint32_t brushIndex = Get32(p + at + 8);
    if (brushIndex == index || !dc->s.brush || Obj(brushIndex) != dc->s.brush) return 0;
    at += 12;
    if (!is(at, EMR_DELETEOBJECT, 12) || Get32(p + at + 8) != index) return 0;
    at += 12;
    // The colour the brush paints on this target (NearestColor's).
    const COLORREF paint = !plain.target.mono ? color : LuminanceIsWhite(color) ? RGB(255, 255, 255) : RGB(0, 0, 0);
    selectedBrush = brushIndex;
    if (onPaper) {
        if (dc->s.rop2 == R2_COPYPEN && paint == paper) return at; // the pixels are that colour already
        onPaper = false;
    }
    const RECT fill = PlainDeviceRect(int32_t(Get32(rect + 8)), int32_t(Get32(rect + 12)), int32_t(Get32(rect + 16)),
                                      int32_t(Get32(rect + 20)));
    if (RectEmpty(fill)) return at;
    if (filling != plain.target.surface) {
        EndFilling();
        filling = plain.target.surface;
        cairo_surface_flush(filling);
    }
    FillRasterRectInPlace(plain.target, fill, Paint{paint}, dc->s.rop2);
    return at;
}

// Whether the record, played now, would set pixels of the paper colour only and nothing else:
// a rectangle without a frame filled by a solid brush of that colour, copied.
bool Player::FillsPaper(const Rec &r) {
    if (r.type != EMR_RECTANGLE || inPath || dc->s.rop2 != R2_COPYPEN) return false;
    const BrushObj *brush = FramelessBrush();
    return brush && brush->style == BS_SOLID && !brush->pattern && NearestColor(dc, brush->color) == paper;
}

// The brush a rectangle is filled with while the pen draws no frame; null while it draws one.
const BrushObj *Player::FramelessBrush() const {
    const PenObj *pen = CurrentPen(dc);
    return pen && pen->Style() == PS_NULL ? CurrentBrush(dc) : nullptr;
}

// Records that draw nothing and change neither the mapping, the transform nor the clip: modes,
// objects, the pen's place.
static bool SetsModeOrObject(uint32_t type) {
    switch (type) {
    case EMR_MOVETOEX:
    case EMR_SETBKMODE:
    case EMR_SETPOLYFILLMODE:
    case EMR_SETROP2:
    case EMR_SETSTRETCHBLTMODE:
    case EMR_SETTEXTALIGN:
    case EMR_SETTEXTCOLOR:
    case EMR_SETBKCOLOR:
    case EMR_SETTEXTJUSTIFICATION:
    case EMR_SELECTOBJECT:
    case EMR_DELETEOBJECT:
    case EMR_CREATEPEN:
    case EMR_EXTCREATEPEN:
    case EMR_CREATEBRUSHINDIRECT:
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT:
    case EMR_EXTCREATEFONTINDIRECTW:
        return true;
    default:
        return false;
    }
}

// Records that draw nothing but change the mapping, the transform or the clip.
static bool SetsMappingOrClip(uint32_t type) {
    switch (type) {
    case EMR_SETWINDOWEXTEX:
    case EMR_SETWINDOWORGEX:
    case EMR_SETVIEWPORTEXTEX:
    case EMR_SETVIEWPORTORGEX:
    case EMR_SETMAPMODE:
    case EMR_SAVEDC:
    case EMR_RESTOREDC:
    case EMR_SETWORLDTRANSFORM:
    case EMR_MODIFYWORLDTRANSFORM:
    case EMR_INTERSECTCLIPRECT:
    case EMR_EXCLUDECLIPRECT:
    case EMR_EXTSELECTCLIPRGN:
        return true;
    default:
        return false;
    }
}

// Plays one record: false at the end-of-file record. Records this player does not know are skipped.
bool Player::Play(const Rec &r) {
    // The clip or the transform may change with anything but a rectangle, a mode or an object.
    if (r.type != EMR_RECTANGLE && !SetsModeOrObject(r.type)) plain.known = false;
    if (onPaper) {
        if (r.type == EMR_RECTANGLE) {
            if (FillsPaper(r)) return true; // the pixels are that colour already
            onPaper = false;
        } else if (!SetsModeOrObject(r.type) && !SetsMappingOrClip(r.type)) {
            onPaper = false; // something drawn
        }
    }
    switch (r.type) {
    case EMR_EOF:
        return false;
    case EMR_SETWINDOWEXTEX:
    case EMR_SETWINDOWORGEX:
    case EMR_SETVIEWPORTEXTEX:
    case EMR_SETVIEWPORTORGEX:
    case EMR_SETMAPMODE:
    case EMR_SAVEDC:
    case EMR_RESTOREDC:
    case EMR_SETWORLDTRANSFORM:
    case EMR_MODIFYWORLDTRANSFORM:
        MapRecord(r);
        break;
    case EMR_SETBKMODE:
    case EMR_SETPOLYFILLMODE:
    case EMR_SETROP2:
    case EMR_SETSTRETCHBLTMODE:
    case EMR_SETTEXTALIGN:
    case EMR_SETTEXTCOLOR:
    case EMR_SETBKCOLOR:
    case EMR_SETTEXTJUSTIFICATION:
        ModeRecord(r);
        break;
    case EMR_SELECTOBJECT:
    case EMR_DELETEOBJECT:
    case EMR_CREATEPEN:
    case EMR_EXTCREATEPEN:
    case EMR_CREATEBRUSHINDIRECT:
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT:
    case EMR_EXTCREATEFONTINDIRECTW:
        ObjectRecord(r);
        break;
    case EMR_MOVETOEX:
    case EMR_LINETO:
    case EMR_RECTANGLE:
    case EMR_ELLIPSE:
    case EMR_ROUNDRECT:
    case EMR_ARC:
    case EMR_POLYGON:
    case EMR_POLYLINE:
    case EMR_POLYBEZIER:
    case EMR_POLYBEZIERTO:
    case EMR_POLYLINETO:
    case EMR_POLYGON16:
    case EMR_POLYLINE16:
    case EMR_POLYBEZIER16:
    case EMR_POLYBEZIERTO16:
    case EMR_POLYLINETO16:
    case EMR_POLYPOLYGON:
    case EMR_POLYPOLYGON16:
    case EMR_POLYPOLYLINE:
    case EMR_POLYPOLYLINE16:
    case EMR_SETPIXELV:
        ShapeRecord(r);
        break;
    case EMR_BEGINPATH:
    case EMR_ENDPATH:
    case EMR_ABORTPATH:
    case EMR_CLOSEFIGURE:
    case EMR_FILLPATH:
    case EMR_STROKEPATH:
    case EMR_STROKEANDFILLPATH:
        PathRecord(r);
        break;
    case EMR_INTERSECTCLIPRECT:
    case EMR_EXCLUDECLIPRECT:
    case EMR_EXTSELECTCLIPRGN:
        ClipRecord(r);
        break;
    case EMR_FILLRGN:
    case EMR_FRAMERGN:
    case EMR_INVERTRGN:
    case EMR_PAINTRGN:
        RegionRecord(r);
        break;
    case EMR_BITBLT:
    case EMR_STRETCHBLT:
    case EMR_STRETCHDIBITS:
    case EMR_SETDIBITSTODEVICE:
        BlitRecord(r);
        break;
    case EMR_EXTTEXTOUTW:
    case EMR_EXTTEXTOUTA:
        Text(r, r.type == EMR_EXTTEXTOUTW);
        break;
    default:
        break;
    }
    return true;
}

} // namespace

// Plays the picture; `paper`: every pixel of the target is that colour (null: not known).
static BOOL PlayPicture(HDC hdc, HENHMETAFILE h, const RECT *rect, const COLORREF *paper) {
    DcObj *dc = FindDc(hdc);
    MetafileObj *m = FindMeta(h);
    if (!dc || !m || !rect) return FALSE;
    // Held: playing may delete or replace the handle's object through the calls it makes.
    const std::shared_ptr<const std::vector<uint8_t>> held = m->bytes;
    const uint8_t *b = held->data();
    size_t total = held->size();
    RECT frame{LONG(Get32(b + 24)), LONG(Get32(b + 28)), LONG(Get32(b + 32)), LONG(Get32(b + 36))};
    RECT bounds{LONG(Get32(b + 8)), LONG(Get32(b + 12)), LONG(Get32(b + 16)), LONG(Get32(b + 20))};
    SIZE px{std::max<LONG>(1, LONG(Get32(b + 72))), std::max<LONG>(1, LONG(Get32(b + 76)))};
    SIZE mm{std::max<LONG>(1, LONG(Get32(b + 80))), std::max<LONG>(1, LONG(Get32(b + 84)))};
    // The frame in reference pixels (frames are made from whole pixels, so they are rounded back).
    double fx0 = std::round(frame.left * double(px.cx) / (mm.cx * 100.0));
    double fy0 = std::round(frame.top * double(px.cy) / (mm.cy * 100.0));
    double fx1 = std::round(frame.right * double(px.cx) / (mm.cx * 100.0));
    double fy1 = std::round(frame.bottom * double(px.cy) / (mm.cy * 100.0));
    if (fx1 <= fx0 || fy1 <= fy0) {
        fx0 = bounds.left, fy0 = bounds.top, fx1 = bounds.right + 1.0, fy1 = bounds.bottom + 1.0;
    }
    if (fx1 <= fx0 || fy1 <= fy0) return TRUE; // nothing to show
    Affine map;
    map.a = (rect->right - rect->left) / (fx1 - fx0);
    map.d = (rect->bottom - rect->top) / (fy1 - fy0);
    map.e = rect->left - fx0 * map.a;
    map.f = rect->top - fy0 * map.d;

    Player player;
    player.hdc = hdc;
    player.dc = dc;
    player.refPx = px;
    player.refMm = mm;
    player.nullPen = StockHandle(NULL_PEN);
    player.objects.assign(size_t(std::max<uint16_t>(Get16(b + 56), 1)), 0);
    // Only a bitmap's pixels are known to stay as they are until the picture draws.
    if (paper && dc->dcKind == DcKind::Memory && !IsRecording(dc)) {
        player.onPaper = true;
        player.paper = NearestColor(dc, *paper);
    }
    // A state saved inside the picture may hold a brush the picture then deletes, which must then
    // fill as no brush: such pictures keep one object per brush.
    player.shareBrushes = !IsRecording(dc);
    for (size_t at = Get32(b + 4); player.shareBrushes && at + 8 <= total;) {
        uint32_t size = Get32(b + at + 4);
        if (Get32(b + at) == EMR_SAVEDC) player.shareBrushes = false;
        if (size < 8 || size % 4) break;
        at += size;
    }
    int level = SaveDC(hdc);
    if (!level) return FALSE;
    player.baseDepth = level;
    {
        // Start from the defaults, inside the caller's transform and clip.
        DcState &s = dc->s;
        Affine outer = Multiply(map, DeviceTransform(dc));
        bool hadClip = s.hasClip || s.hasBaseClip;
        gdi_impl::Region clip = s.hasClip && s.hasBaseClip ? IntersectRegions(s.clip, s.baseClip)
                                : s.hasClip                ? s.clip
                                                           : s.baseClip;
        s.outer = outer;
        s.world = Affine{};
        s.graphicsMode = GM_COMPATIBLE;
        s.mapMode = MM_TEXT;
        s.windowOrg = s.viewportOrg = POINT{0, 0};
        s.windowExt = s.viewportExt = SIZE{1, 1};
        s.hasClip = false;
        s.clip = gdi_impl::Region{};
        s.hasBaseClip = hadClip;
        s.baseClip = clip;
        SelectObject(hdc, GetStockObject(BLACK_PEN));
        SelectObject(hdc, GetStockObject(WHITE_BRUSH));
        SelectObject(hdc, GetStockObject(SYSTEM_FONT));
        SetTextColor(hdc, 0);
        SetBkColor(hdc, RGB(255, 255, 255));
        SetBkMode(hdc, OPAQUE);
        SetROP2(hdc, R2_COPYPEN);
        SetTextAlign(hdc, 0);
        SetStretchBltMode(hdc, BLACKONWHITE);
        SetPolyFillMode(hdc, ALTERNATE);
        SetTextJustification(hdc, 0, 0);
        s.position = POINT{0, 0};
    }
    BOOL ok = TRUE;
    size_t at = Get32(b + 4);
    while (at + 8 <= total) {
        Rec r{Get32(b + at), Get32(b + at + 4), b + at};
        if (r.size < 8 || r.size % 4 || r.size > total - at) {
            ok = FALSE; // a record that does not fit ends the picture
            break;
        }
        if (r.type == EMR_CREATEBRUSHINDIRECT) {
            if (size_t used = player.PlaySolidFill(b + at, total - at)) {
                at += used;
                continue;
            }
        }
        player.EndFilling();
        if (!player.Play(r)) break;
        at += r.size;
        if (!FindDc(hdc)) return FALSE;
    }
    player.EndFilling();
    RestoreDC(hdc, level);
    for (size_t i = 1; i < player.objects.size(); i++)
        player.Release(uint32_t(i));
    for (const auto &brush : player.solidBrushes)
        DeleteObject(ToHandle(brush.second));
    return ok;
}

BOOL PlayEnhMetaFile(HDC hdc, HENHMETAFILE h, const RECT *rect) {
    return PlayPicture(hdc, h, rect, nullptr);
}

BOOL StandInPlayEnhMetaFileOnPaper(HDC hdc, HENHMETAFILE h, const RECT *rect, COLORREF paper) {
    return PlayPicture(hdc, h, rect, &paper);
}
