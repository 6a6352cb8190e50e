// The in-memory stream over a movable global memory block (CreateStreamOnHGlobal): reading,
// writing (growing a block the stream owns), seeking and sizing, with reference counting.
#include "platform/gdiplus/gdiplus_internal.h"

#include <algorithm>
#include <cstring>
#include <new>

const IID IID_ISequentialStream = {0x0C733A30, 0x2A1C, 0x11CE, {0xAD, 0xE5, 0x00, 0xAA, 0x00, 0x44, 0x77, 0x3A}};
const IID IID_IStream = {0x0000000C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace {

// A COM stream object whose reading, writing and sizing go through a lock held just for the copy.
// The block handle can change when Reserve grows it, so no method keeps a data pointer between
// calls.
class GlobalStream final : public IStream {
  public:
    GlobalStream(HGLOBAL block, bool owns, size_t size) : block_(block), owns_(owns), size_(size) {}

    HRESULT QueryInterface(REFIID iid, void **object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        // One pointer serves all three interfaces, because IStream derives from ISequentialStream,
        // which derives from IUnknown. Any other interface id leaves the caller's pointer null.
        if (!(iid == IID_IUnknown) && !(iid == IID_ISequentialStream) && !(iid == IID_IStream)) return E_NOINTERFACE;
        *object = static_cast<IStream *>(this);
        AddRef();
        return S_OK;
    }

    ULONG AddRef() override { return ++refs_; }

    ULONG Release() override {
        // The count is copied to a local because the member is gone once the object has deleted
        // itself.
        ULONG left = --refs_;
        if (left == 0) {
            if (owns_) GlobalFree(block_);
            delete this;
        }
        return left;
    }

    HRESULT Read(void *buffer, ULONG size, ULONG *read) override {
        if (read) *read = 0;
        if (!buffer && size) return STG_E_INVALIDPOINTER;
        // A position at or past the end reads nothing and still succeeds, so callers detect the
        // end by the count. With size_ 10 and pos_ 8, a request for 5 bytes gives 2.
        size_t n = pos_ < size_ ? std::min<size_t>(size, size_ - pos_) : 0;
        if (n) {
            auto *data = static_cast<uint8_t *>(GlobalLock(block_));
            if (!data) return E_UNEXPECTED;
            std::memcpy(buffer, data + pos_, n);
            GlobalUnlock(block_);
        }
        pos_ += n;
        if (read) *read = ULONG(n);
        return S_OK;
    }

    HRESULT Write(const void *buffer, ULONG size, ULONG *written) override {
        if (written) *written = 0;
        if (!buffer && size) return STG_E_INVALIDPOINTER;
        // Returning here means an empty write after a seek past the end neither grows the stream
        // nor fills the gap.
        if (size == 0) return S_OK;
        if (pos_ > SIZE_MAX - size) return STG_E_MEDIUMFULL;
        size_t end = pos_ + size;
        // Must come before the lock, since Reserve may replace block_. A failure leaves size and
        // position as they were.
        if (HRESULT hr = Reserve(end); FAILED(hr)) return hr;
        auto *data = static_cast<uint8_t *>(GlobalLock(block_));
        if (!data) return E_UNEXPECTED;
        // New blocks are not zeroed, and shrinking leaves old bytes behind. With size_ 4 and pos_
        // 10, bytes 4 to 9 are cleared before the data lands at 10.
        if (pos_ > size_) std::memset(data + size_, 0, pos_ - size_); // the gap a seek past the end left
        std::memcpy(data + pos_, buffer, size);
        GlobalUnlock(block_);
        size_ = std::max(size_, end);
        pos_ = end;
        if (written) *written = size;
        return S_OK;
    }

    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER *position) override {
        int64_t base;
        switch (origin) {
        case STREAM_SEEK_SET:
            base = 0;
            break;
        case STREAM_SEEK_CUR:
            base = int64_t(pos_);
            break;
        case STREAM_SEEK_END:
            base = int64_t(size_);
            break;
        default:
            return STG_E_INVALIDFUNCTION;
        }
        int64_t to;
        // A target before the start or beyond 64 bits is refused with the position unmoved. With
        // size_ 10, moving -4 from the end gives 6, and -11 fails. Targets past the end are
        // allowed.
        if (__builtin_add_overflow(base, move.QuadPart, &to) || to < 0) return STG_E_INVALIDFUNCTION;
        pos_ = size_t(to);
        if (position) position->QuadPart = uint64_t(to);
        return S_OK;
    }

    HRESULT SetSize(ULARGE_INTEGER size) override {
        if (size.QuadPart > SIZE_MAX) return STG_E_MEDIUMFULL;
        size_t n = size_t(size.QuadPart);
        if (HRESULT hr = Reserve(n); FAILED(hr)) return hr;
        if (n > size_) {
            auto *data = static_cast<uint8_t *>(GlobalLock(block_));
            if (!data) return E_UNEXPECTED;
            std::memset(data + size_, 0, n - size_);
            GlobalUnlock(block_);
        }
        // Shrinking only lowers the logical length; the block keeps its capacity. The position is
        // not adjusted, so it may now lie past the end.
        size_ = n;
        return S_OK;
    }

  private:
    ~GlobalStream() = default;

    // Makes the block hold at least `needed` bytes: a block the stream owns is replaced by a
    // larger one (contents kept); a block the caller keeps cannot grow.
    HRESULT Reserve(size_t needed) {
        size_t capacity = GlobalSize(block_);
        if (needed <= capacity) return S_OK;
        if (!owns_) return STG_E_MEDIUMFULL;
        // Doubling keeps repeated small writes from copying the contents each time, and the test
        // avoids overflow. Capacity 0 with 10 needed gives 256, 256 with 300 gives 512, and 256
        // with 1000 gives 1000.
        size_t grown = std::max({needed, capacity < SIZE_MAX / 2 ? capacity * 2 : needed, size_t(256)});
        HGLOBAL bigger = GlobalAlloc(GMEM_MOVEABLE, grown);
        if (!bigger) return E_OUTOFMEMORY;
        auto *to = static_cast<uint8_t *>(GlobalLock(bigger));
        auto *from = static_cast<uint8_t *>(GlobalLock(block_));
        if (!to || !from) {
            if (to) GlobalUnlock(bigger);
            if (from) GlobalUnlock(block_);
            GlobalFree(bigger);
            return E_UNEXPECTED;
        }
        std::memcpy(to, from, size_);
        GlobalUnlock(bigger);
        GlobalUnlock(block_);
        // The old block is freed only after the copy, so every earlier failure leaves the stream
        // with its contents intact.
        GlobalFree(block_);
        block_ = bigger;
        return S_OK;
    }

    ULONG refs_ = 1;
    HGLOBAL block_;
    // Decides both whether the last Release frees the block and whether the block may be replaced
    // to grow.
    bool owns_;
    // Logical length in bytes; it stays within the block's capacity because Reserve runs before it
    // is raised.
    size_t size_;
    size_t pos_ = 0;
};

} // namespace

HRESULT CreateStreamOnHGlobal(HGLOBAL block, BOOL deleteOnRelease, LPSTREAM *stream) {
    if (!stream) return E_INVALIDARG;
    *stream = nullptr;
    bool owns = deleteOnRelease != FALSE, made = false;
    size_t size = 0;
    if (!block) {
        block = GlobalAlloc(GMEM_MOVEABLE, 0);
        if (!block) return E_OUTOFMEMORY;
        owns = made = true; // nothing else could ever free it
    } else {
        if (!GlobalLock(block)) return E_INVALIDARG; // not a block of this platform
        GlobalUnlock(block);
        size = GlobalSize(block);
    }
    auto *s = new (std::nothrow) GlobalStream(block, owns, size);
    if (!s) {
        // Only a block made here is freed on failure; one passed in stays with the caller, even if
        // deleteOnRelease was set.
        if (made) GlobalFree(block);
        return E_OUTOFMEMORY;
    }
    *stream = s;
    return S_OK;
}
