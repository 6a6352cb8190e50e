// The object table and the drawing objects: stock objects, pens, brushes, fonts, bitmaps,
// regions; SelectObject, DeleteObject, GetObject.
#include "platform/gdi/gdi_internal.h"

#include "platform/text/text.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace gdi_impl {

// The objects by handle, owned: open addressing on the handle's serial number with linear probing,
// and deletion by moving the entries after a freed slot back (no tombstones). Handles are made in
// sequence, so the live ones mostly sit in neighbouring slots; nothing is allocated per object.
class ObjectTable {
  public:
    ObjectTable() = default;
    // A copy would hold the same raw object pointers, and both tables would delete them.
    ObjectTable(const ObjectTable &) = delete;
    ObjectTable &operator=(const ObjectTable &) = delete;
    ~ObjectTable() { Clear(); }

    // Probes from the home slot until the handle or a free slot turns up. The loop ends because
    // the table is at most half full, so a free slot exists. Handle 0 marks a free slot and is
    // turned away before the search.
    Object *Find(uintptr_t h) const {
        if (slots_.empty() || !h) return nullptr;
        for (size_t i = Home(h);; i = Next(i)) {
            if (slots_[i].handle == h) return slots_[i].object;
            if (!slots_[i].handle) return nullptr;
        }
    }
    // `h` is new (never in the table) and not 0.
    void Insert(uintptr_t h, std::unique_ptr<Object> object) {
        // Growth comes before placing, so that a free slot remains for the searches to stop at.
        // With 64 slots the 32nd entry still fits (64 > 64 is false) and the 33rd doubles the
        // table (66 > 64). The first insertion finds no slots at all and makes 64.
        if ((count_ + 1) * 2 > slots_.size()) Grow();
        // From here the slot's raw pointer is the owner; the object leaves through Take or Clear.
        Place(Slot{h, object.release()});
        count_++;
    }
    // The object of `h`, out of the table; null when there is none.
    std::unique_ptr<Object> Take(uintptr_t h) {
        if (slots_.empty() || !h) return nullptr;
        size_t i = Home(h);
        // The same walk as in Find, but by index, because the slot itself has to be emptied
        // afterwards.
        while (slots_[i].handle != h) {
            if (!slots_[i].handle) return nullptr;
            i = Next(i);
        }
        std::unique_ptr<Object> taken(slots_[i].object);
        // The entries after the hole that would no longer be found from their home slot move into it.
        for (size_t j = Next(i);; j = Next(j)) {
            if (!slots_[j].handle) break;
            const size_t home = Home(slots_[j].handle);
            // An entry may stay at j when its home lies after the hole i, up to j, counted around
            // the end of the table. With i = 5 and j = 7, home 6 stays and home 5 moves. With i =
            // 62 and j = 1 in 64 slots the second form applies: homes 63, 0 and 1 stay, home 62
            // moves.
            const bool reachable = i <= j ? (home > i && home <= j) : (home > i || home <= j);
            if (reachable) continue;
            slots_[i] = slots_[j];
            // The moved entry leaves its old slot as the new hole, so the scan goes on from there
            // until it meets a free slot.
            i = j;
        }
        // Only the last hole is emptied; the earlier ones were filled by moved entries.
        slots_[i] = Slot{};
        count_--;
        return taken;
    }
    // The callback must not add or remove objects: that could move slots, or replace the vector,
    // under the loop. ResetObjects collects handles here and deletes afterwards for this reason.
    template <class F> void ForEach(F f) const {
        for (const Slot &slot : slots_)
            if (slot.handle) f(slot.handle, slot.object);
    }
    // The slots are moved out before any object is deleted, so a destructor that looks something
    // up meets an empty table and not half-deleted entries.
    void Clear() {
        std::vector<Slot> slots = std::move(slots_);
        slots_.clear();
        count_ = 0;
        for (const Slot &slot : slots)
            delete slot.object;
    }

  private:
    // A handle of 0 means the slot is free; Find, Take and Place stop their walks on it.
    struct Slot {
        uintptr_t handle = 0;
        Object *object = nullptr;
    };
    // Handles step by 4, so the shift makes neighbours of consecutive ones: in 64 slots 0x10000
    // goes to slot 0 and 0x10004 to slot 1. The mask works as a remainder only while the length is
    // a power of two.
    size_t Home(uintptr_t h) const { return (h >> 2) & (slots_.size() - 1); }
    size_t Next(size_t i) const { return (i + 1) & (slots_.size() - 1); }
    // Into the first free slot from the entry's home on.
    void Place(const Slot &slot) {
        size_t i = Home(slot.handle);
        while (slots_[i].handle)
            i = Next(i);
        slots_[i] = slot;
    }
    // Each entry is placed anew because its home depends on the table's length: 0x10100 has home 0
    // in 64 slots and 64 in 128. The count stays as it is, since Place does not touch it.
    void Grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(std::max<size_t>(64, old.size() * 2), Slot{});
        for (const Slot &slot : old)
            if (slot.handle) Place(slot);
    }

    std::vector<Slot> slots_; // a power of two long, at most half full
    size_t count_ = 0;
};

// Handles are serial numbers, never reused, so a stale handle finds nothing instead of another
// object. They start high and step by 4 so they never look like small integers or stock indexes.
static ObjectTable gObjects;
// ResetObjects does not set this back, so a handle from before a reset finds nothing after it
// either.
static uintptr_t gNextHandle = 0x10000;
// Handles of the stock objects by stock index, 0 for one not made yet. StockHandle fills the
// entries on first use.
static uintptr_t gStock[DEFAULT_GUI_FONT + 1];
// The contexts of the table, in the order they were made (every deletion of an object asks each
// of them whether it holds the object: a walk of the whole table each time cost more).
static std::vector<DcObj *> gDcs;

// Gives the object its handle and hands it to the table. A context is also listed in gDcs, which
// only borrows the pointer; this has to happen before the move, after which `object` is empty.
uintptr_t RegisterObject(std::unique_ptr<Object> object) {
    uintptr_t h = gNextHandle;
    gNextHandle += 4;
    object->handle = h;
    if (object->kind == Kind::Dc) gDcs.push_back(static_cast<DcObj *>(object.get()));
    gObjects.Insert(h, std::move(object));
    return h;
}

void EraseObject(uintptr_t h) {
    // Taken out first, so that the object's destructor never runs inside the table.
    std::unique_ptr<Object> doomed = gObjects.Take(h);
    if (!doomed) return;
    if (doomed->kind == Kind::Dc) {
        // The borrowed pointer leaves the list while the object still exists. The object is
        // destroyed when the function returns, and by then neither the table nor the list knows
        // it.
        auto dc = std::find(gDcs.begin(), gDcs.end(), doomed.get());
        if (dc != gDcs.end()) gDcs.erase(dc);
    }
}

Object *FindObject(const void *handle) {
    return gObjects.Find(reinterpret_cast<uintptr_t>(handle));
}

void *ToHandle(uintptr_t h) {
    return reinterpret_cast<void *>(h);
}

// This is the live list, not a copy: making or deleting a context while walking it would upset the
// walk.
const std::vector<DcObj *> &AllDcs() {
    return gDcs;
}

void ResetObjects() {
    // Contexts first: they may end print jobs and release bitmaps.
    std::vector<uintptr_t> dcs;
    // The handles are gathered first because deleting contexts inside ForEach would change the
    // table during its walk.
    gObjects.ForEach([&](uintptr_t h, const Object *o) {
        if (o->kind == Kind::Dc) dcs.push_back(h);
    });
    for (uintptr_t h : dcs)
        DeleteDC(static_cast<HDC>(ToHandle(h)));
    gObjects.Clear();
    // A context still in the table was deleted by Clear just above, so a pointer left here would
    // dangle.
    gDcs.clear();
    // The stock objects went with the table. Zero entries make StockHandle build them again, under
    // new handles.
    std::fill(std::begin(gStock), std::end(gStock), 0);
}

// Makes the stock object of `index` and registers it like any other; an index without a case gives
// 0 and registers nothing.
static uintptr_t MakeStock(int index) {
    std::unique_ptr<Object> o;
    auto pen = [](COLORREF c, int style) {
        auto p = std::make_unique<PenObj>();
        p->color = c;
        p->style = DWORD(style);
        return p;
    };
    auto brush = [](COLORREF c, UINT style) {
        auto b = std::make_unique<BrushObj>();
        b->color = c;
        b->style = style;
        return b;
    };
    auto font = [](const char *face, int height, int weight) {
        auto f = std::make_unique<FontObj>();
        f->lf.lfHeight = height;
        f->lf.lfWeight = weight;
        std::u16string name = Cp1252ToUtf16(face);
        // The copy writes no ending zero, so the rest of lfFaceName must already be zero. The face
        // name used here has 13 characters, well within the field.
        std::copy(name.begin(), name.end(), f->lf.lfFaceName);
        return f;
    };
    switch (index) {
    case WHITE_BRUSH:
        o = brush(RGB(255, 255, 255), BS_SOLID);
        break;
    case LTGRAY_BRUSH:
        o = brush(RGB(192, 192, 192), BS_SOLID);
        break;
    case GRAY_BRUSH:
        o = brush(RGB(128, 128, 128), BS_SOLID);
        break;
    case DKGRAY_BRUSH:
        o = brush(RGB(64, 64, 64), BS_SOLID);
        break;
    case BLACK_BRUSH:
        o = brush(RGB(0, 0, 0), BS_SOLID);
        break;
    case NULL_BRUSH:
        o = brush(0, BS_NULL);
        break;
    case WHITE_PEN:
        o = pen(RGB(255, 255, 255), PS_SOLID);
        break;
    case BLACK_PEN:
        o = pen(RGB(0, 0, 0), PS_SOLID);
        break;
    case NULL_PEN:
        o = pen(0, PS_NULL);
        break;
    case ANSI_VAR_FONT:
        o = font("MS Sans Serif", 13, FW_NORMAL);
        break;
    case SYSTEM_FONT:
        o = font("MS Sans Serif", 16, FW_BOLD);
        break;
    case DEFAULT_GUI_FONT:
        o = font("MS Sans Serif", -11, FW_NORMAL);
        break;
    default:
        return 0;
    }
    // A stock index of 0 or more is what makes DeleteObject leave the object in the table.
    o->stockIndex = index;
    return RegisterObject(std::move(o));
}

// Builds a stock object the first time it is asked for and returns the same handle until the next
// reset. The range check keeps the index inside gStock; an index in range but without an object
// stays 0 and is simply tried again.
uintptr_t StockHandle(int index) {
    if (index < 0 || index > DEFAULT_GUI_FONT) return 0;
    if (!gStock[index]) gStock[index] = MakeStock(index);
    return gStock[index];
}

// When the context's handle does not lead to a pen, the black stock pen stands in, so callers can
// use the result without a null check. This holds because DeleteObject never removes stock
// objects. The brush and the font below work the same way, with the white brush and the system
// font.
PenObj *CurrentPen(DcObj *dc) {
    PenObj *p = FindAs<PenObj>(ToHandle(dc->s.pen), Kind::Pen);
    return p ? p : FindAs<PenObj>(ToHandle(StockHandle(BLACK_PEN)), Kind::Pen);
}
BrushObj *CurrentBrush(DcObj *dc) {
    BrushObj *b = FindAs<BrushObj>(ToHandle(dc->s.brush), Kind::Brush);
    return b ? b : FindAs<BrushObj>(ToHandle(StockHandle(WHITE_BRUSH)), Kind::Brush);
}
FontObj *CurrentFont(DcObj *dc) {
    FontObj *f = FindAs<FontObj>(ToHandle(dc->s.font), Kind::Font);
    return f ? f : FindAs<FontObj>(ToHandle(StockHandle(SYSTEM_FONT)), Kind::Font);
}
// There is no stock bitmap to fall back on, so the result may be null and callers have to check
// it.
BitmapObj *CurrentBitmap(DcObj *dc) {
    return FindAs<BitmapObj>(ToHandle(dc->s.bitmap), Kind::Bitmap);
}

// The surface is null while the bitmap is still held as bits.
BitmapObj::~BitmapObj() {
    if (surface) cairo_surface_destroy(surface);
}
// A mark in `repeats` says that a row equals the row above. Code that changes pixels row by row
// has to drop the marks, or a later copy of the row above would replace real content.
void ForgetRepeatedRows(BitmapObj *bitmap) {
    std::fill(bitmap->repeats.begin(), bitmap->repeats.end(), uint8_t(0));
}

BrushObj::~BrushObj() {
    if (pattern) cairo_surface_destroy(pattern);
}

// cairo tells user data apart by the key's address; its content is not used.
static const cairo_user_data_key_t kOwnPixels{};

cairo_surface_t *NewUnsetRgbSurface(int width, int height) {
    // Pixels of our own, not cleared; the surface frees them when it goes.
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width);
    // cairo gives a stride of -1 for a width it cannot take. The sizes are checked before the
    // multiplication, where a negative one would turn into a huge size_t.
    if (stride <= 0 || width <= 0 || height <= 0) return nullptr;
    auto *data = static_cast<unsigned char *>(std::malloc(size_t(stride) * size_t(height)));
    if (!data) return nullptr;
    cairo_surface_t *s = cairo_image_surface_create_for_data(data, CAIRO_FORMAT_RGB24, width, height, stride);
    // The surface owns the pixels only once the user data is set. If either step fails, std::free
    // has not been attached, so the pixels are freed by hand, after the surface that points at
    // them.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(s, &kOwnPixels, data, std::free) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        std::free(data);
        return nullptr;
    }
    return s;
}

// Brings one row up to date by walking up to the nearest unmarked row and copying it. With marks
// 0, 1, 1, 0, row 2 is copied from row 0 and row 3 is left alone. Row 0 ends the walk in any case.
// The marks stay set, as they are still true.
void MakeBitsRow(BitmapObj *bm, int y) {
    int from = y;
    while (from > 0 && bm->repeats[size_t(from)])
        from--;
    if (from != y)
        std::memcpy(&bm->bits[size_t(y) * bm->bitsStride], &bm->bits[size_t(from) * bm->bitsStride], bm->bitsStride);
}

// Gives every row of a bitmap held as bits the bytes of its pixels: a marked row takes the row
// above's, top down.
static void MakeBitsRows(BitmapObj *bm) {
    // Without exactly one mark per row the marks say nothing about the rows, and the bits are
    // taken as they are.
    if (bm->repeats.size() != size_t(bm->height)) return;
    uint8_t *row = bm->bits.data();
    for (int y = 1; y < bm->height; y++) {
        row += bm->bitsStride;
        // The order matters: the row above is already complete, so a run of marked rows passes the
        // same bytes down.
        if (bm->repeats[size_t(y)]) std::memcpy(row, row - bm->bitsStride, bm->bitsStride);
    }
}

// Turns a bitmap held as bits into a 32-bit surface on first need and keeps that surface from then
// on. A failed allocation sets `lost`, so later calls return null at once without trying again.
// Callers must check for null before using bm->surface.
cairo_surface_t *BitmapSurface(BitmapObj *bm) {
    if (bm->surface || bm->bits.empty() || bm->lost) return bm->surface;
    cairo_surface_t *s = NewUnsetRgbSurface(bm->width, bm->height);
    if (!s) {
        bm->lost = true;
        return nullptr;
    }
    // Marked rows may hold old bytes until now; both the comparison and the expansion below read
    // them.
    MakeBitsRows(bm);
    unsigned char *data = cairo_image_surface_get_data(s);
    const size_t stride = size_t(cairo_image_surface_get_stride(s));
    const uint8_t *bits = bm->bits.data();
    for (int y = 0; y < bm->height; y++, bits += bm->bitsStride) {
        auto *row = reinterpret_cast<uint32_t *>(data + size_t(y) * stride);
        // A row with the same bits as the one above copies its finished pixels, which saves
        // expanding them bit by bit.
        if (y > 0 && std::memcmp(bits, bits - bm->bitsStride, bm->bitsStride) == 0) {
            std::memcpy(row, data + size_t(y - 1) * stride, size_t(bm->width) * 4);
            continue;
        }
        // The leftmost pixel is the highest bit of its byte: pixel 10 is tested in byte 1 with
        // 0x80 >> 2 = 0x20. A set bit becomes white, a clear one black.
        for (int x = 0; x < bm->width; x++)
            row[x] = (bits[x >> 3] & (0x80 >> (x & 7))) ? 0xFFFFFFFFu : 0xFF000000u;
    }
    // The pixels were written directly, so cairo has to be told before it draws with them.
    cairo_surface_mark_dirty(s);
    bm->surface = s;
    // Swapping with an empty vector gives the memory back, which clear() would not have to do.
    // From here on the surface alone holds the pixels, and StandInViewBitmapBits returns FALSE.
    std::vector<uint8_t>().swap(bm->bits);
    bm->bitsStride = 0;
    return s;
}

cairo_surface_t *NewRgbSurface(int width, int height, uint32_t fill) {
    // cairo's new surface is black already (its colour channels are 0; the unused byte of a pixel
    // is never read here): black needs no pass over the pixels, which for a large bitmap are not
    // even touched until drawn on.
    if ((fill & 0xFFFFFF) == 0 || width <= 0 || height <= 0) {
        // Sizes of zero or less come here too, whatever the colour: cairo judges them, and an
        // error status becomes null.
        cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) return s;
        cairo_surface_destroy(s);
        return nullptr;
    }
    // Any other colour is one pass over pixels that need not be cleared first.
    cairo_surface_t *s = NewUnsetRgbSurface(width, height);
    if (!s) return nullptr;
    unsigned char *data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    // For a width of 3 and a stride of 12 bytes, 5 rows are filled as one run of 15 pixels. Rows
    // are filled singly only when the stride is not a whole number of pixels.
    if (stride % 4 == 0) {
        // The rows and their padding as one run of pixels.
        FillPixels(reinterpret_cast<uint32_t *>(data), size_t(stride / 4) * size_t(height), fill | 0xFF000000u);
    } else {
        for (int y = 0; y < height; y++) {
            uint32_t *row = reinterpret_cast<uint32_t *>(data + size_t(y) * stride);
            FillPixels(row, size_t(width), fill | 0xFF000000u);
        }
    }
    cairo_surface_mark_dirty(s);
    return s;
}

} // namespace gdi_impl

using namespace gdi_impl;

HGDIOBJ GetStockObject(int index) {
    return ToHandle(StockHandle(index));
}

DWORD GetObjectType(HGDIOBJ object) {
    Object *o = FindObject(object);
    if (!o) return 0;
    switch (o->kind) {
    case Kind::Pen:
        return OBJ_PEN;
    case Kind::Brush:
        return OBJ_BRUSH;
    case Kind::Font:
        return OBJ_FONT;
    case Kind::Bitmap:
        return OBJ_BITMAP;
    case Kind::Region:
        return OBJ_REGION;
    case Kind::Metafile:
        return OBJ_ENHMETAFILE;
    case Kind::Dc: {
        auto *dc = static_cast<DcObj *>(o);
        // A context that is neither a memory nor a metafile one reports OBJ_DC.
        return dc->dcKind == DcKind::Memory ? OBJ_MEMDC : dc->dcKind == DcKind::Metafile ? OBJ_ENHMETADC : OBJ_DC;
    }
    }
    return 0;
}

// Regions need no test here: SelectObject passes them to SelectClipRgn and stores no region handle
// in these fields.
static bool SelectedAnywhere(uintptr_t h) {
    for (const DcObj *dc : AllDcs())
        if (dc->s.pen == h || dc->s.brush == h || dc->s.font == h || dc->s.bitmap == h) return true;
    return false;
}

// Contexts and metafiles are refused, and so is an object still selected in a context. Deleting a
// stock object reports success but leaves it in place, so callers may delete whatever handle they
// were given.
BOOL DeleteObject(HGDIOBJ object) {
    Object *o = FindObject(object);
    if (!o || o->kind == Kind::Dc || o->kind == Kind::Metafile) return FALSE;
    if (o->stockIndex >= 0) return TRUE;
    uintptr_t h = o->handle;
    if (SelectedAnywhere(h)) return FALSE;
    // The recording is told while the handle still leads to the object; after EraseObject it finds
    // nothing.
    RecordObjectDeleted(h);
    EraseObject(h);
    return TRUE;
}

// Stores the object's handle in the context's state and returns the one it replaces, which callers
// usually select again later. The context does not own the object; DeleteObject refusing selected
// objects is what keeps the handle valid.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
    DcObj *dc = FindDc(hdc);
    Object *o = FindObject(object);
    if (!dc || !o) return nullptr;
    uintptr_t h = o->handle;
    uintptr_t previous = 0;
    switch (o->kind) {
    case Kind::Pen:
        previous = dc->s.pen;
        dc->s.pen = h;
        break;
    case Kind::Brush:
        previous = dc->s.brush;
        dc->s.brush = h;
        break;
    case Kind::Font:
        previous = dc->s.font;
        dc->s.font = h;
        break;
    case Kind::Bitmap: {
        auto *bm = static_cast<BitmapObj *>(o);
        // A bitmap goes only into a memory context, and into one at a time: selectedIn holds the
        // handle of that context, or 0.
        if (dc->dcKind != DcKind::Memory) return nullptr;
        if (bm->selectedIn && bm->selectedIn != dc->handle) return nullptr;
        previous = dc->s.bitmap;
        // The old bitmap is released before the new one is marked. When the same bitmap is
        // selected again, the other order would leave it with selectedIn 0 although it is in use.
        if (BitmapObj *old = CurrentBitmap(dc)) old->selectedIn = 0;
        bm->selectedIn = dc->handle;
        dc->s.bitmap = h;
        return ToHandle(previous);
    }
    case Kind::Region: {
        // For a region the result is SelectClipRgn's number cast to a handle type, not the handle
        // of an earlier region.
        int r = SelectClipRgn(hdc, static_cast<HRGN>(object));
        return reinterpret_cast<HGDIOBJ>(intptr_t(r));
    }
    default:
        return nullptr;
    }
    // Pens, brushes and fonts get here; bitmaps and regions have returned above.
    if (IsRecording(dc)) RecordSelect(dc, h);
    return ToHandle(previous);
}

// Pen, brush and font go through the Current functions, so a context without a valid one reports
// the stock object that is actually used. A bitmap is reported as stored, 0 giving null.
HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
    DcObj *dc = FindDc(hdc);
    if (!dc) return nullptr;
    switch (type) {
    case OBJ_PEN:
        return ToHandle(CurrentPen(dc)->handle);
    case OBJ_BRUSH:
        return ToHandle(CurrentBrush(dc)->handle);
    case OBJ_FONT:
        return ToHandle(CurrentFont(dc)->handle);
    case OBJ_BITMAP:
        return ToHandle(dc->s.bitmap);
    default:
        return nullptr;
    }
}

static int GetObjectCommon(HGDIOBJ object, int size, LPVOID buffer, bool wide) {
    Object *o = FindObject(object);
    if (!o) return 0;
    // Without a buffer the answer is the size needed. A buffer that is too small gets 0 and
    // nothing is copied, not even in part.
    auto give = [&](const void *data, int n) {
        if (!buffer) return n;
        if (size < n) return 0;
        std::memcpy(buffer, data, size_t(n));
        return n;
    };
    switch (o->kind) {
    case Kind::Pen: {
        auto *p = static_cast<PenObj *>(o);
        LOGPEN lp{UINT(p->style), {p->width, 0}, p->color};
        return give(&lp, sizeof lp);
    }
    case Kind::Brush: {
        auto *b = static_cast<BrushObj *>(o);
        LOGBRUSH lb{b->style, b->color, 0};
        return give(&lb, sizeof lb);
    }
    case Kind::Font: {
        auto *f = static_cast<FontObj *>(o);
        if (wide) return give(&f->lf, sizeof f->lf);
        LOGFONTA a{};
        // The narrow and wide structures have the same layout up to the face name, so that part is
        // copied as one block and only the name is converted.
        std::memcpy(&a, &f->lf, offsetof(LOGFONTA, lfFaceName));
        std::u16string face(f->lf.lfFaceName);
        // The name is cut to one less than the field, so the last byte of the zeroed structure
        // remains as its end.
        std::string narrow = Utf16ToCp1252(face.substr(0, LF_FACESIZE - 1));
        std::memcpy(a.lfFaceName, narrow.data(), narrow.size());
        return give(&a, sizeof a);
    }
    case Kind::Bitmap: {
        auto *bm = static_cast<BitmapObj *>(o);
        BITMAP info{};
        info.bmWidth = bm->width;
        info.bmHeight = bm->height;
        // The same rule as DdbRowBytes, so the size a caller works out from this matches what
        // GetBitmapBits writes.
        info.bmWidthBytes = bm->bitsPerPixel == 1 ? ((bm->width + 15) / 16) * 2 : bm->width * 4;
        info.bmPlanes = 1;
        info.bmBitsPixel = WORD(bm->bitsPerPixel);
        return give(&info, sizeof info);
    }
    default:
        return 0;
    }
}

int GetObjectA(HGDIOBJ object, int size, LPVOID buffer) {
    return GetObjectCommon(object, size, buffer, false);
}
int GetObjectW(HGDIOBJ object, int size, LPVOID buffer) {
    return GetObjectCommon(object, size, buffer, true);
}

// ----- pens and brushes -----------------------------------------------------------------------

HPEN CreatePen(int style, int width, COLORREF color) {
    if (style < 0 || UINT(style) > PS_INSIDEFRAME) return nullptr;
    auto p = std::make_unique<PenObj>();
    p->style = DWORD(style);
    // A negative width becomes 0 and a very large one kMaxPenWidth; neither makes the call fail.
    p->width = std::clamp(width, 0, kMaxPenWidth);
    // A COLORREF keeps its colour in the low 24 bits; the flag byte above them is dropped.
    p->color = color & 0xFFFFFF;
    return static_cast<HPEN>(ToHandle(RegisterObject(std::move(p))));
}

HPEN CreatePenIndirect(const LOGPEN *logPen) {
    if (!logPen) return nullptr;
    return CreatePen(int(logPen->lopnStyle), logPen->lopnWidth.x, logPen->lopnColor);
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH *brush, DWORD styleCount, const DWORD *styles) {
    if (!brush) return nullptr;
    // A cosmetic pen is accepted only with a width of 1; other types are cut to kMaxPenWidth
    // below.
    if ((style & PS_TYPE_MASK) == PS_COSMETIC && width != 1) return nullptr;
    if ((style & PS_STYLE_MASK) > PS_INSIDEFRAME) return nullptr;
    auto p = std::make_unique<PenObj>();
    p->style = style;
    p->width = int(std::min<DWORD>(width, kMaxPenWidth));
    p->color = brush->lbStyle == BS_NULL ? 0 : brush->lbColor & 0xFFFFFF;
    // A null brush makes a pen that draws nothing. Only the line style is replaced; the type, cap
    // and join bits stay as given.
    if (brush->lbStyle == BS_NULL) p->style = (style & ~PS_STYLE_MASK) | PS_NULL;
    p->extended = true;
    return static_cast<HPEN>(ToHandle(RegisterObject(std::move(p))));
}

HBRUSH CreateSolidBrush(COLORREF color) {
    auto b = std::make_unique<BrushObj>();
    b->color = color & 0xFFFFFF;
    return static_cast<HBRUSH>(ToHandle(RegisterObject(std::move(b))));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    auto *bm = FindAs<BitmapObj>(bitmap, Kind::Bitmap);
    // BitmapSurface is called for its effect as well: a bitmap still held as bits gets the surface
    // that is painted from below.
    if (!bm || !BitmapSurface(bm)) return nullptr;
    auto b = std::make_unique<BrushObj>();
    b->style = BS_PATTERN;
    b->patternWidth = bm->width;
    b->patternHeight = bm->height;
    b->patternBits = bm->bitsPerPixel;
    // The brush has its own copy of the pixels, so the bitmap can be changed or deleted afterwards
    // without affecting it.
    b->pattern = NewRgbSurface(bm->width, bm->height, 0);
    if (!b->pattern) return nullptr;
    cairo_t *cr = cairo_create(b->pattern);
    cairo_set_source_surface(cr, bm->surface, 0, 0);
    // SOURCE replaces the pixels of the new surface instead of blending with them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    return static_cast<HBRUSH>(ToHandle(RegisterObject(std::move(b))));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH *logBrush) {
    if (!logBrush) return nullptr;
    if (logBrush->lbStyle == BS_SOLID) return CreateSolidBrush(logBrush->lbColor);
    // This is the shared stock brush, not a new object; the caller may still delete it, which
    // DeleteObject answers with TRUE.
    if (logBrush->lbStyle == BS_NULL) return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    // For a pattern brush lbHatch carries the bitmap's handle.
    if (logBrush->lbStyle == BS_PATTERN) return CreatePatternBrush(reinterpret_cast<HBITMAP>(logBrush->lbHatch));
    return nullptr;
}

// ----- fonts -------------------------------------------------------------------------------------

HFONT CreateFontIndirectW(const LOGFONTW *logFont) {
    if (!logFont) return nullptr;
    auto f = std::make_unique<FontObj>();
    f->lf = *logFont;
    // The caller's name may fill the whole array without an ending zero, and GetObjectCommon reads
    // it as a string.
    f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
    return static_cast<HFONT>(ToHandle(RegisterObject(std::move(f))));
}

HFONT CreateFontIndirectA(const LOGFONTA *logFont) {
    if (!logFont) return nullptr;
    LOGFONTW w{};
    std::memcpy(&w, logFont, offsetof(LOGFONTA, lfFaceName));
    // The length is bounded because the caller's name may lack an ending zero; w's last character
    // stays 0.
    size_t n = strnlen(logFont->lfFaceName, LF_FACESIZE - 1);
    std::u16string face = Cp1252ToUtf16(std::string_view(logFont->lfFaceName, n));
    std::copy(face.begin(), face.end(), w.lfFaceName);
    return CreateFontIndirectW(&w);
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCSTR faceName) {
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    // Any value but 0 counts as on. A plain cast to BYTE would turn 256 into 0.
    lf.lfItalic = BYTE(italic ? 1 : 0);
    lf.lfUnderline = BYTE(underline ? 1 : 0);
    lf.lfStrikeOut = BYTE(strikeOut ? 1 : 0);
    lf.lfCharSet = BYTE(charSet);
    lf.lfOutPrecision = BYTE(outPrecision);
    lf.lfClipPrecision = BYTE(clipPrecision);
    lf.lfQuality = BYTE(quality);
    lf.lfPitchAndFamily = BYTE(pitchAndFamily);
    // At most LF_FACESIZE - 1 characters are copied into the zeroed structure, so the name is
    // always ended. A null name leaves it empty.
    if (faceName) std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirectA(&lf);
}

// ----- bitmaps ----------------------------------------------------------------------------------

static int DdbRowBytes(int width, int bpp) {
    return bpp == 1 ? ((width + 15) / 16) * 2 : width * 4;
}

// A bitmap of one colour (black or white), as CreateBitmap takes its size and depth.
static HBITMAP NewBitmap(int width, int height, UINT planes, UINT bitsPerPixel, uint32_t colour) {
    if (width <= 0 || height <= 0 || planes != 1) return nullptr;
    if (bitsPerPixel != 1 && bitsPerPixel != 24 && bitsPerPixel != 32) return nullptr;
    // The product is formed in 64 bits so that it cannot overflow before the test. 16384 by 16384
    // is just allowed; at 4 bytes a pixel that is 2^30 bytes, which still fits an int.
    if (int64_t(width) * height > (int64_t(1) << 28)) return nullptr; // keeps row arithmetic in range
    auto bm = std::make_unique<BitmapObj>();
    bm->width = width;
    bm->height = height;
    // A depth of 24 is kept as 32, so the rest of the code meets only 1 and 32.
    bm->bitsPerPixel = bitsPerPixel == 1 ? 1 : 32;
    if (colour == 0xFFFFFF) {
        // White: bits until drawn on otherwise (the size is one cairo's surfaces hold, so that
        // the surface can be made from them).
        if (width > kMaxSurfaceSide || height > kMaxSurfaceSide) return nullptr;
        // Rows are rounded up to 8 bytes: a width of 65 takes 16.
        bm->bitsStride = (size_t(width) + 63) / 64 * 8;
        bm->bits.assign(bm->bitsStride * size_t(height), 0xFF);
    } else {
        bm->surface = NewRgbSurface(width, height, colour);
        if (!bm->surface) return nullptr;
    }
    // One colour: every row but the first repeats the row above.
    bm->repeats.assign(size_t(height), 1);
    // Row 0 has no row above it, and MakeBitsRow relies on this to stop.
    bm->repeats[0] = 0;
    return static_cast<HBITMAP>(ToHandle(RegisterObject(std::move(bm))));
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void *bits) {
    // A new bitmap is black, as the platform's are.
    HBITMAP h = NewBitmap(width, height, planes, bitsPerPixel, 0);
    // NewBitmap has checked the sizes by now, so the multiplication stays in range.
    if (h && bits) SetBitmapBits(h, DWORD(DdbRowBytes(width, bitsPerPixel == 1 ? 1 : 32) * height), bits);
    return h;
}

// Lends out the bitmap's own bits without copying. The view is good only until the bitmap is
// deleted or BitmapSurface turns it into a surface, which even GetBitmapBits does. Once there is a
// surface the answer is FALSE.
BOOL StandInViewBitmapBits(HBITMAP bitmap, StandInBitmapBits *view) {
    auto *bm = FindAs<BitmapObj>(bitmap, Kind::Bitmap);
    if (!bm || !view || bm->surface || bm->bits.empty() || bm->lost) return FALSE;
    // The caller reads every row directly and knows nothing of the marks, so the marked rows have
    // to be filled in first.
    MakeBitsRows(bm);
    view->rows = bm->bits.data();
    view->stride = bm->bitsStride;
    view->width = bm->width;
    view->height = bm->height;
    return TRUE;
}

HBITMAP StandInCreateWhiteBitmap(int width, int height, UINT bitsPerPixel) {
    return NewBitmap(width, height, 1, bitsPerPixel, 0xFFFFFF);
}

// In a memory context the new bitmap takes the depth of the selected one, so a one-bit bitmap
// there gives another; without one, or in other contexts, it is 32. Sizes below 1 are raised to 1.
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
    DcObj *dc = FindDc(hdc);
    if (!dc) return nullptr;
    int bpp = 32;
    if (dc->dcKind == DcKind::Memory) {
        BitmapObj *bm = CurrentBitmap(dc);
        if (bm) bpp = bm->bitsPerPixel;
    }
    return CreateBitmap(std::max(width, 1), std::max(height, 1), 1, UINT(bpp), nullptr);
}

LONG GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits) {
    auto *bm = FindAs<BitmapObj>(bitmap, Kind::Bitmap);
    if (!bm || size < 0) return 0;
    int rowBytes = DdbRowBytes(bm->width, bm->bitsPerPixel);
    if (!bits) return rowBytes * bm->height;
    // Only whole rows are given: with rows of 4 bytes, a size of 10 yields 2 rows and a result of
    // 8.
    int rows = std::min(bm->height, int(size / rowBytes));
    if (!BitmapSurface(bm)) return 0;
    cairo_surface_flush(bm->surface);
    const unsigned char *data = cairo_image_surface_get_data(bm->surface);
    int stride = cairo_image_surface_get_stride(bm->surface);
    auto *out = static_cast<unsigned char *>(bits);
    for (int y = 0; y < rows; y++) {
        const uint32_t *row = reinterpret_cast<const uint32_t *>(data + size_t(y) * stride);
        unsigned char *o = out + size_t(y) * rowBytes;
        // Clearing first lets the one-bit case only set bits, and leaves padding and the fourth
        // byte of each pixel 0.
        std::memset(o, 0, size_t(rowBytes));
        for (int x = 0; x < bm->width; x++) {
            uint32_t p = row[x] & 0xFFFFFF;
            if (bm->bitsPerPixel == 1) {
                // In a one-bit bitmap any pixel that is not black reads as 1.
                if (p) o[x / 8] |= uint8_t(0x80 >> (x % 8));
            } else {
                o[x * 4 + 0] = uint8_t(p & 0xFF);
                o[x * 4 + 1] = uint8_t((p >> 8) & 0xFF);
                o[x * 4 + 2] = uint8_t((p >> 16) & 0xFF);
            }
        }
    }
    return rows * rowBytes;
}

// Works in two steps: without `bits` it only fills in the header, and with `bits` it copies rows
// for a header of just that format. The caller can therefore pass the header from the first call
// to the second, negating the height to get the rows top-down.
int GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, BITMAPINFO *info, UINT usage) {
    auto *bm = FindAs<BitmapObj>(bitmap, Kind::Bitmap);
    if (!FindDc(hdc) || !bm || !info || usage != DIB_RGB_COLORS) return 0;
    BITMAPINFOHEADER &h = info->bmiHeader;
    if (!bits) {
        // The bitmap's format as a 32-bit image, bottom-up.
        h.biWidth = bm->width;
        h.biHeight = bm->height;
        h.biPlanes = 1;
        h.biBitCount = 32;
        h.biCompression = BI_RGB;
        h.biSizeImage = DWORD(bm->width) * 4 * DWORD(bm->height);
        return bm->height;
    }
    // Nothing is scaled or converted, so the size and format must match exactly. Refusing a
    // `start` past the last row also keeps the subtraction below from wrapping.
    if (h.biBitCount != 32 || h.biCompression != BI_RGB || h.biWidth != bm->width ||
        (h.biHeight != bm->height && h.biHeight != -bm->height) || start >= UINT(bm->height))
        return 0;
    const bool topDown = h.biHeight < 0;
    // With 10 rows, a start of 8 and 5 lines asked for, 2 are copied.
    const int count = int(std::min<UINT>(lines, UINT(bm->height) - start));
    if (!BitmapSurface(bm)) return 0;
    cairo_surface_flush(bm->surface);
    const unsigned char *data = cairo_image_surface_get_data(bm->surface);
    const int stride = cairo_image_surface_get_stride(bm->surface);
    auto *out = static_cast<uint32_t *>(bits);
    for (int i = 0; i < count; i++) {
        const int line = int(start) + i;
        const int y = topDown ? line : bm->height - 1 - line;
        const uint32_t *row = reinterpret_cast<const uint32_t *>(data + size_t(y) * size_t(stride));
        uint32_t *o = out + size_t(i) * size_t(bm->width);
        for (int x = 0; x < bm->width; x++)
            o[x] = row[x] & 0xFFFFFF;
    }
    return count;
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void *bits) {
    auto *bm = FindAs<BitmapObj>(bitmap, Kind::Bitmap);
    if (!bm || !bits) return 0;
    int rowBytes = DdbRowBytes(bm->width, bm->bitsPerPixel);
    // A last row given only in part is ignored, and rows beyond the data keep their pixels.
    int rows = std::min<int64_t>(bm->height, size / DWORD(rowBytes));
    if (!BitmapSurface(bm)) return 0;
    // The new rows may differ from those above them, so the marks no longer hold.
    ForgetRepeatedRows(bm);
    // cairo must finish its pending drawing before the pixels are touched directly, and be told of
    // the change afterwards.
    cairo_surface_flush(bm->surface);
    unsigned char *data = cairo_image_surface_get_data(bm->surface);
    int stride = cairo_image_surface_get_stride(bm->surface);
    auto *in = static_cast<const unsigned char *>(bits);
    for (int y = 0; y < rows; y++) {
        uint32_t *row = reinterpret_cast<uint32_t *>(data + size_t(y) * stride);
        const unsigned char *i = in + size_t(y) * rowBytes;
        for (int x = 0; x < bm->width; x++) {
            if (bm->bitsPerPixel == 1)
                row[x] = (i[x / 8] & (0x80 >> (x % 8))) ? 0xFFFFFFFFu : 0xFF000000u;
            else
                row[x] =
                    0xFF000000u | uint32_t(i[x * 4]) | (uint32_t(i[x * 4 + 1]) << 8) | (uint32_t(i[x * 4 + 2]) << 16);
        }
    }
    cairo_surface_mark_dirty(bm->surface);
    return rows * rowBytes;
}

BOOL GetBitmapDimensionEx(HBITMAP bitmap, LPSIZE size) {
    if (!FindAs<BitmapObj>(bitmap, Kind::Bitmap) || !size) return FALSE;
    size->cx = 0; // no dimension is ever set
    size->cy = 0;
    return TRUE;
}
