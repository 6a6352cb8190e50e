// Memory handles and pointer blocks. A handle is a fixed record that owns a movable data block,
// so the handle value stays the same when its block is resized.
#include "toolbox/memory.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define POISON_BLOCK(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define UNPOISON_BLOCK(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define POISON_BLOCK(p, n) ((void)(p), (void)(n))
#define UNPOISON_BLOCK(p, n) ((void)(p), (void)(n))
#endif

int gMemoryFailAfter = -1;

struct HandleBlock {
    unsigned char *data; // never null: at least one byte is allocated, even for size 0
    int32_t size;
    int32_t lockCount;
};

// Blocks handed out by NewPtr, found again from their pointer by DisposePtr.
static std::unordered_map<void *, HandleBlock *> gPointerBlocks;

// The last pointer block given back, of at most kSpareLimit bytes, stays registered (and, under
// the address sanitizer, poisoned) for the next NewPtr of its size: a layout item's record is
// given back and asked for again by every code the automation makes. DisposePtr of the spare's
// pointer does nothing, as for any pointer not handed out.
static HandleBlock *sSparePointer;
constexpr int32_t kSpareLimit = 64 * 1024;

// True when the next allocation may go ahead (counts down the test hook).
static bool AllocationAllowed() {
    if (gMemoryFailAfter < 0) return true;
    if (gMemoryFailAfter == 0) return false;
    gMemoryFailAfter--;
    return true;
}

// Blocks up to this size are taken from malloc and cleared: calloc passes by the allocator's
// per-thread cache of small blocks, which malloc serves them from.
constexpr size_t kSmallBlock = 1024;

static unsigned char *AllocateData(int32_t size) {
    if (size < 0 || !AllocationAllowed()) return nullptr;
    const size_t bytes = size_t(size) + (size == 0 ? 1 : 0);
    if (bytes > kSmallBlock) return static_cast<unsigned char *>(calloc(bytes, 1));
    void *data = malloc(bytes);
    if (data) memset(data, 0, bytes);
    return static_cast<unsigned char *>(data);
}

// Handle records given back, kept for the next handles (poisoned under the address sanitizer while
// kept; held in this array, where a leak checker sees them): a command makes and frees a few
// handles.
constexpr int kFreeRecordLimit = 64;
static HandleBlock *sFreeRecords[kFreeRecordLimit];
static int sFreeRecordCount;

static HandleBlock *NewRecord(unsigned char *data, int32_t size) {
    if (sFreeRecordCount == 0) return new (std::nothrow) HandleBlock{data, size, 0};
    HandleBlock *h = sFreeRecords[--sFreeRecordCount];
    UNPOISON_BLOCK(h, sizeof *h);
    *h = HandleBlock{data, size, 0};
    return h;
}

static void FreeRecord(HandleBlock *h) {
    if (sFreeRecordCount >= kFreeRecordLimit) {
        delete h;
        return;
    }
    sFreeRecords[sFreeRecordCount++] = h;
    POISON_BLOCK(h, sizeof *h);
}

Handle NewHandle(int32_t size) {
    unsigned char *data = AllocateData(size);
    if (!data) return nullptr;
    Handle h = NewRecord(data, size);
    if (!h) free(data);
    return h;
}

void DisposeHandle(Handle h) {
    if (!h) return;
    free(h->data);
    FreeRecord(h);
}

unsigned char *HLock(Handle h) {
    if (!h) return nullptr;
    h->lockCount++;
    return h->data;
}

void HUnlock(Handle h) {
    if (h && h->lockCount > 0) h->lockCount--;
}

int32_t GetHandleSize(Handle h) {
    if (!h) return 0;
    const unsigned char *data = HLock(h);
    int32_t count = h->size;
    if (count > 0 && data[0] != 0) {
        while (data[count - 1] == 0)
            count--;
    }
    HUnlock(h);
    return count;
}

int32_t GetHandleBytes(Handle h) {
    return h ? h->size : 0;
}

void SetHandleSize(Handle h, int32_t size) {
    if (!h || size < 0) return;
    unsigned char *data = AllocateData(size);
    if (!data) return;
    memcpy(data, h->data, size_t(size < h->size ? size : h->size));
    free(h->data);
    h->data = data;
    h->size = size;
}

void ReallocateHandle(Handle h, int32_t size) {
    SetHandleSize(h, size);
}

void EmptyHandle(Handle h) {
    if (!h || h->size == 0) return;
    HLock(h)[0] = 0;
    HUnlock(h);
}

OSErr HandToHand(Handle *h) {
    if (!*h) return memFullErr;
    Handle copy = NewHandle((*h)->size);
    if (!copy) {
        *h = nullptr;
        return memFullErr;
    }
    // The whole block is copied, whatever its size.
    memcpy(HLock(copy), HLock(*h), size_t((*h)->size));
    HUnlock(copy);
    HUnlock(*h);
    *h = copy;
    return noErr;
}

OSErr MemError() {
    return noErr;
}

// The spare block, taken (its bytes as they were left); there is one.
static unsigned char *TakeSparePointer() {
    HandleBlock *h = sSparePointer;
    sSparePointer = nullptr;
    UNPOISON_BLOCK(h->data, size_t(h->size));
    return h->data;
}

// A pointer block of `size` bytes, the spare when it fits (counted as an allocation), its bytes
// cleared when `clear`.
static void *NewPointerBlock(int32_t size, bool clear) {
    if (size >= 0 && sSparePointer && sSparePointer->size == size) {
        if (!AllocationAllowed()) return nullptr;
        unsigned char *p = TakeSparePointer();
        if (clear) memset(p, 0, size_t(size));
        return p;
    }
    Handle h = NewHandle(size);
    if (!h) return nullptr;
    void *p = HLock(h);
    gPointerBlocks[p] = h;
    return p;
}

void *NewPtr(int32_t size) {
    return NewPointerBlock(size, true);
}

void *NewPtrUncleared(int32_t size) {
    return NewPointerBlock(size, false);
}

// Frees a registered pointer block and forgets it.
static void FreePointerBlock(std::unordered_map<void *, HandleBlock *>::iterator it) {
    Handle h = it->second;
    gPointerBlocks.erase(it);
    HUnlock(h);
    DisposeHandle(h);
}

void DisposePtr(void *p) {
    auto it = gPointerBlocks.find(p);
    if (it == gPointerBlocks.end() || it->second == sSparePointer) return;
    HandleBlock *h = it->second;
    if (h->size > kSpareLimit) {
        FreePointerBlock(it);
        return;
    }
    if (sSparePointer) {
        HandleBlock *old = sSparePointer;
        sSparePointer = nullptr;
        UNPOISON_BLOCK(old->data, size_t(old->size));
        FreePointerBlock(gPointerBlocks.find(old->data));
    }
    sSparePointer = h;
    POISON_BLOCK(h->data, size_t(h->size));
}

int32_t FreeMem() {
    return 1048576;
}

int32_t Long2Fix(int32_t value) {
    return value;
}

int32_t Fix2Long(int32_t value) {
    return value;
}

unsigned char *StoreLittleEndian32(unsigned char *dest, int32_t value) {
    uint32_t v = uint32_t(value);
    dest[0] = (unsigned char)(v & 0xFF);
    dest[1] = (unsigned char)((v >> 8) & 0xFF);
    dest[2] = (unsigned char)((v >> 16) & 0xFF);
    dest[3] = (unsigned char)(v >> 24);
    return dest;
}
