// Movable global memory blocks (a handle names a block record that this layer keeps), and the
// system's version.
#include "platform/shell/internal.h"
#include "platform/shell/shell.h"

#include <cstring>
#include <new>
#include <set>

namespace {

// A handle is the address of one of these records, not of its bytes; callers reach the bytes
// through GlobalLock. `size` is the size asked for, so it may be 0 while `data` holds one byte.
struct GlobalBlock {
    size_t size;
    int locks;
    unsigned char *data;
};

} // namespace

static std::set<GlobalBlock *> gGlobalBlocks;

// The address is looked up in the set before it is read through, so a null or unknown handle gives
// null.
static GlobalBlock *BlockOf(HGLOBAL handle) {
    auto *block = static_cast<GlobalBlock *>(handle);
    return gGlobalBlocks.count(block) ? block : nullptr;
}

HGLOBAL GlobalAlloc(UINT flags, size_t size) {
    auto *block = new (std::nothrow) GlobalBlock{size, 0, nullptr};
    if (!block) return nullptr;
    block->data = new (std::nothrow) unsigned char[size ? size : 1];
    if (!block->data) {
        delete block;
        return nullptr;
    }
    if (flags & GMEM_ZEROINIT) memset(block->data, 0, size ? size : 1);
    gGlobalBlocks.insert(block);
    return block;
}

LPVOID GlobalLock(HGLOBAL handle) {
    GlobalBlock *block = BlockOf(handle);
    if (!block) return nullptr;
    block->locks++;
    return block->data;
}

// After two locks, the first unlock returns TRUE and the second FALSE, as none is left. FALSE is
// also the answer for an unknown handle or an unlocked block.
BOOL GlobalUnlock(HGLOBAL handle) {
    GlobalBlock *block = BlockOf(handle);
    if (!block || block->locks == 0) return FALSE;
    return --block->locks > 0 ? TRUE : FALSE;
}

size_t GlobalSize(HGLOBAL handle) {
    GlobalBlock *block = BlockOf(handle);
    return block ? block->size : 0;
}

// Null means success. The lock count is not consulted: pointers from GlobalLock end here.
HGLOBAL GlobalFree(HGLOBAL handle) {
    GlobalBlock *block = BlockOf(handle);
    if (!block) return handle;
    gGlobalBlocks.erase(block);
    delete[] block->data;
    delete block;
    return nullptr;
}

// ---- Version ---------------------------------------------------------------------------------

static OSVERSIONINFOA gVersion = {sizeof(OSVERSIONINFOA), 10, 0, 19045, VER_PLATFORM_WIN32_NT, ""};

BOOL GetVersionExA(OSVERSIONINFOA *info) {
    if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) return FALSE;
    *info = gVersion;
    return TRUE;
}

DWORD GetVersion() {
    // Major goes in the low byte, minor in the next: 4.10 gives 0x0A04, and 0x80000A04 on a
    // platform other than NT.
    DWORD version = (gVersion.dwMajorVersion & 0xFF) | (gVersion.dwMinorVersion & 0xFF) << 8;
    if (gVersion.dwPlatformId != VER_PLATFORM_WIN32_NT) version |= 0x80000000u;
    return version;
}

void StandInSetWindowsVersion(DWORD major, DWORD minor, DWORD platformId) {
    gVersion.dwMajorVersion = major;
    gVersion.dwMinorVersion = minor;
    gVersion.dwPlatformId = platformId;
}

void ResetShellVersion() {
    StandInSetWindowsVersion(10, 0, VER_PLATFORM_WIN32_NT);
}
