// Memory handles and pointer blocks. A handle is a fixed record that owns a movable data block,
// so the handle value stays the same when its block is resized.
#include "toolbox/memory.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>

int gMemoryFailAfter = -1;

struct HandleBlock {
    unsigned char *data; // never null: at least one byte is allocated, even for size 0
    int32_t size;
    int32_t lockCount;
};

// Blocks handed out by NewPtr, found again from their pointer by DisposePtr.
static std::unordered_map<void *, HandleBlock *> gPointerBlocks;

// True when the next allocation may go ahead (counts down the test hook).
static bool AllocationAllowed() {
    if (gMemoryFailAfter < 0) return true;
    if (gMemoryFailAfter == 0) return false;
    gMemoryFailAfter--;
    return true;
}

static unsigned char *AllocateData(int32_t size) {
    if (size < 0 || !AllocationAllowed()) return nullptr;
    return static_cast<unsigned char *>(calloc(size_t(size) + (size == 0 ? 1 : 0), 1));
}

Handle NewHandle(int32_t size) {
    unsigned char *data = AllocateData(size);
    if (!data) return nullptr;
    Handle h = new (std::nothrow) HandleBlock{data, size, 0};
    if (!h) free(data);
    return h;
}

void DisposeHandle(Handle h) {
    if (!h) return;
    free(h->data);
    delete h;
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

void *NewPtr(int32_t size) {
    Handle h = NewHandle(size);
    if (!h) return nullptr;
    void *p = HLock(h);
    gPointerBlocks[p] = h;
    return p;
}

void DisposePtr(void *p) {
    auto it = gPointerBlocks.find(p);
    if (it == gPointerBlocks.end()) return;
    Handle h = it->second;
    gPointerBlocks.erase(it);
    HUnlock(h);
    DisposeHandle(h);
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
