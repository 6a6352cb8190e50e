// String handles (case-insensitive, counted, shared like the platform's atoms) and data handles
// (byte blocks that the server hands to the callback and sends to clients) of the DDE stand-in.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "platform/dde/internal.h"

namespace {

// Keeps two tables behind the opaque handles: strings in a vector, where the handle is the slot
// number plus one, and data blocks on the heap, where the handle is the block's address. Each
// entry point first resolves its handle through EntryOf or BlockOf, so null or unknown values end
// in a failure result. Strings live by a count that creating and keeping raise and freeing lowers;
// a data block has no count and lives until it is freed or the tables are reset. The tables are
// plain globals without a lock, so calls belong on one thread.
struct StringEntry {
    std::string text;
    int count = 0;
};

struct DataBlock {
    std::vector<BYTE> bytes;
    // Stored without raising the string's count, so the block does not keep its item alive.
    HSZ item = nullptr;
    UINT format = 0;
    bool appOwned = false;
};

} // namespace

// Handle n + 1 is entry n; an entry whose count reaches 0 is free for another string.
static std::vector<StringEntry> gStrings;
static std::set<DataBlock *> gDataBlocks;

// The result points into the vector and holds only until a new string makes it grow. A handle must
// not be used after its last free: its slot may by then name another string.
static StringEntry *EntryOf(HSZ hsz) {
    const uintptr_t n = reinterpret_cast<uintptr_t>(hsz);
    if (n == 0 || n > gStrings.size() || gStrings[n - 1].count <= 0) return nullptr;
    return &gStrings[n - 1];
}

// The value is looked up before it is ever dereferenced, so a number that is no block, such as the
// 1 DdeNameService returns, is refused unread.
static DataBlock *BlockOf(HDDEDATA data) {
    DataBlock *block = reinterpret_cast<DataBlock *>(data);
    return gDataBlocks.count(block) ? block : nullptr;
}

HSZ DdeCreateStringHandleA(DWORD instance, LPCSTR text, int codePage) {
    (void)instance;
    (void)codePage;
    if (!text || !text[0]) return nullptr;
    size_t freeSlot = gStrings.size();
    for (size_t i = 0; i < gStrings.size(); ++i) {
        if (gStrings[i].count > 0 && strcasecmp(gStrings[i].text.c_str(), text) == 0) {
            ++gStrings[i].count;
            return reinterpret_cast<HSZ>(i + 1);
        }
        // The scan goes on past a free slot, because a later one may hold the same text. With slot
        // 0 free and "Sys" in slot 1, asking for "SYS" gives handle 2 and the spelling stays
        // "Sys".
        if (gStrings[i].count <= 0 && freeSlot == gStrings.size()) freeSlot = i;
    }
    if (freeSlot == gStrings.size()) gStrings.emplace_back();
    gStrings[freeSlot].text = text;
    gStrings[freeSlot].count = 1;
    return reinterpret_cast<HSZ>(freeSlot + 1);
}

BOOL DdeFreeStringHandle(DWORD instance, HSZ hsz) {
    (void)instance;
    StringEntry *entry = EntryOf(hsz);
    if (!entry) return FALSE;
    if (--entry->count == 0) entry->text.clear();
    return TRUE;
}

BOOL DdeKeepStringHandle(DWORD instance, HSZ hsz) {
    (void)instance;
    StringEntry *entry = EntryOf(hsz);
    if (!entry) return FALSE;
    ++entry->count;
    return TRUE;
}

DWORD DdeQueryStringA(DWORD instance, HSZ hsz, LPSTR buffer, DWORD max, int codePage) {
    (void)instance;
    (void)codePage;
    StringEntry *entry = EntryOf(hsz);
    if (!entry) return 0;
    if (!buffer) return DWORD(entry->text.size());
    if (max == 0) return 0;
    // One byte is left for the zero: with max 4, "Topic" gives "Top" and returns 3.
    const size_t n = std::min<size_t>(entry->text.size(), max - 1);
    memcpy(buffer, entry->text.data(), n);
    buffer[n] = 0;
    return DWORD(n);
}

int DdeCmpStringHandles(HSZ a, HSZ b) {
    if (a == b) return 0;
    const StringEntry *x = EntryOf(a), *y = EntryOf(b);
    if (!x) return -1;
    if (!y) return 1;
    const int c = strcasecmp(x->text.c_str(), y->text.c_str());
    return c == 0 ? 0 : c < 0 ? -1 : 1;
}

HDDEDATA DdeCreateDataHandle(DWORD instance, const BYTE *source, DWORD count, DWORD offset, HSZ item, UINT format,
                             UINT command) {
    (void)instance;
    auto block = std::make_unique<DataBlock>();
    block->bytes.assign(count, 0);
    // The offset skips bytes of the source, not of the block; in DdeAddData it is a position in
    // the block.
    if (source && count) memcpy(block->bytes.data(), source + offset, count);
    block->item = item;
    block->format = format;
    block->appOwned = (command & HDATA_APPOWNED) != 0;
    DataBlock *raw = block.release();
    gDataBlocks.insert(raw);
    return reinterpret_cast<HDDEDATA>(raw);
}

HDDEDATA DdeAddData(HDDEDATA data, const BYTE *source, DWORD count, DWORD offset) {
    DataBlock *block = BlockOf(data);
    if (!block) return nullptr;
    const size_t end = size_t(offset) + count;
    // A gap is filled with zeros: 3 bytes at offset 6 of a 4-byte block make it 9 long, with bytes
    // 4 and 5 zero. Growing may move the bytes, so a pointer from DdeAccessData must be fetched
    // again.
    if (end > block->bytes.size()) block->bytes.resize(end, 0);
    if (source && count) memcpy(block->bytes.data() + offset, source, count);
    return data;
}

DWORD DdeGetData(HDDEDATA data, BYTE *destination, DWORD max, DWORD offset) {
    DataBlock *block = BlockOf(data);
    if (!block) return 0;
    if (!destination) return DWORD(block->bytes.size());
    if (offset >= block->bytes.size()) return 0;
    const size_t n = std::min<size_t>(max, block->bytes.size() - offset);
    memcpy(destination, block->bytes.data() + offset, n);
    return DWORD(n);
}

BYTE *DdeAccessData(HDDEDATA data, DWORD *size) {
    DataBlock *block = BlockOf(data);
    if (!block) return nullptr;
    if (size) *size = DWORD(block->bytes.size());
    // Gives an empty block a non-null address, so that null means only an unknown handle.
    static BYTE empty = 0;
    return block->bytes.empty() ? &empty : block->bytes.data();
}

BOOL DdeUnaccessData(HDDEDATA data) {
    return BlockOf(data) ? TRUE : FALSE;
}

BOOL DdeFreeDataHandle(HDDEDATA data) {
    DataBlock *block = BlockOf(data);
    if (!block) return FALSE;
    gDataBlocks.erase(block);
    delete block;
    return TRUE;
}

namespace dde_impl {

std::string StringOf(HSZ hsz) {
    const StringEntry *entry = EntryOf(hsz);
    return entry ? entry->text : std::string();
}

HDDEDATA MakeData(const std::string &bytes, HSZ item, UINT format) {
    return DdeCreateDataHandle(0, reinterpret_cast<const BYTE *>(bytes.data()), DWORD(bytes.size()), 0, item, format,
                               0);
}

// Copies the bytes, so the caller may free the handle right after, as TakeAnswer does.
bool DataBytes(HDDEDATA data, std::string *bytes) {
    DataBlock *block = BlockOf(data);
    if (!block) return false;
    bytes->assign(reinterpret_cast<const char *>(block->bytes.data()), block->bytes.size());
    return true;
}

bool DataAppOwned(HDDEDATA data) {
    DataBlock *block = BlockOf(data);
    return block && block->appOwned;
}

// Numbering restarts at 1 and every earlier handle is void, so conversations must release their
// topics first.
void ResetHandles() {
    gStrings.clear();
    for (DataBlock *block : gDataBlocks)
        delete block;
    gDataBlocks.clear();
}

} // namespace dde_impl
