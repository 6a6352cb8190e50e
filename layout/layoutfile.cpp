// Layout files: the writer and the reader of the binary form.
//
// The file, all integers little-endian:
//   0    60 bytes  the sheet header, flags with 0x100 and 0x200 set
//   60   20 bytes  the view block
//   80   152 bytes reserved, zero
//   232  2,156 bytes per item, in table order
//   then per item its extra data: text items and EPS pictures a long n and n bytes, other
//        pictures and background items a picture record, everything else nothing
//   then a long n and n bytes: the linked import file name as a Str255 (n = 0: none)
//   then per item its four text blocks, each a long n and n bytes.
// Older files: flags without 0x100 hold lengths in 1/72 inch; without 0x200 the items are 2,140
// bytes and no text blocks follow; a 52-byte header has no page size and is followed after the
// reserved block by 4 bytes that are skipped.
//
// Files from classic Mac OS are big-endian and begin with a 44-byte header: the eight longs,
// the flags word, the background as three 16-bit channels, the last-index word and 2 pad bytes.
// No page size follows it; the view block, the reserved block and the 4 skipped bytes come next,
// then the items (the same offsets as here) and the counts of their data, all big-endian; their
// pictures are picture records as written here.
//
// The byte order is not guessed from one field: the header is taken in the order whose fields
// are all plausible, and then the whole file must hold together in that reading. A file that
// holds together in no reading is refused and the open document is left as it was, since the
// new document is built apart and only put in place when the file has been read whole.
#include "layout/layoutfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "frame/globals/globals.h"
#include "layout/items.h"
#include "layout/layouttext.h"
#include "layout/selection.h"
#include "layout/units.h"
#include "output/outputnames.h"
#include "symbology/settings.h"
#include "toolbox/filefailures.h"
#include "toolbox/files.h"
#include "toolbox/input.h"
#include "toolbox/memory.h"
#include "toolbox/numbered.h"
#include "toolbox/pictures.h"
#include "toolbox/progress.h"
#include "toolbox/strings.h"
#include "toolbox/textedit.h"
#include "toolbox/windows.h"

static const int kLayoutFileNumber = 1;
static const int kReservedBytes = 152;
static const int kMacSheetBytes = 44;
static const int kSkippedBytes = 4;           // after the reserved block of a header without page size
static const int32_t kTextBlockCap = 1024000; // a text block longer than this keeps its first bytes
static const int kMaxImportNameBytes = 60;    // a linked import name of 60 bytes or more is skipped
// An item's corners lie within this many points of the label's corner (about 1.5 km): far beyond
// any sheet, and small enough that a label's offset and the symbol's size added to them stay
// within 32 bits.
static const int32_t kMaxItemCoordinate = 1 << 22;
static const OSType kCreatorCode = MakeOSType('J', 'Q', 'T', 'W');
static const OSType kLayoutType = MakeOSType('l', 'a', 'b', 'l');
static const OSType kTemplateType = MakeOSType('l', 'a', 'b', 't');
static const OSType kEpsType = MakeOSType('E', 'P', 'S', 'F');

const char kUntitledName[] = "Untitled";
Str255 gDocName;
int16_t gDocVRefNum;
int32_t gDocDirID;

static void SetPString(unsigned char *s, const char *text) {
    const size_t n = std::min<size_t>(std::strlen(text), 255);
    s[0] = uint8_t(n);
    std::memcpy(s + 1, text, n);
    s[n + 1] = 0;
}

static std::string PText(const unsigned char *s) {
    return std::string(reinterpret_cast<const char *>(s + 1), strnlen(reinterpret_cast<const char *>(s + 1), s[0]));
}

void ResetLayoutFileGlobals() {
    std::memset(gDocName, 0, sizeof gDocName);
    SetPString(gDocName, kUntitledName);
    gDocVRefNum = 0;
    gDocDirID = 0;
}

bool IsUntitledDocument() {
    return gDocName[0] == 0 || PText(gDocName) == kUntitledName;
}

void SwapLong(void *value) {
    unsigned char *b = static_cast<unsigned char *>(value);
    std::swap(b[0], b[3]);
    std::swap(b[1], b[2]);
}

void SwapShort(void *value) {
    unsigned char *b = static_cast<unsigned char *>(value);
    std::swap(b[0], b[1]);
}

int TrimTrailingBlanks(char *text) {
    size_t n = std::strlen(text);
    int removed = 0;
    while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\t')) {
        text[--n] = 0;
        removed++;
    }
    return removed;
}

// The numeric fields of an item record in file form, from big-endian to little-endian.
static void SwapItemRecordFromMac(unsigned char *record) {
    SwapShort(record + 0);
    for (int offset = 4; offset <= 16; offset += 4)
        SwapLong(record + offset);
    for (int offset = 20; offset <= 80; offset += 2)
        SwapShort(record + offset);
    SwapLong(record + 84);
    SwapLong(record + 88);
    SwapShort(record + 92);
    SwapShort(record + 94);
}

void SwapItemFromMac(int n) {
    LayoutItem *item = GetLayoutItem(n);
    if (!item) return;
    // The same fields as in the file form: written out, swapped and read back.
    unsigned char record[kItemBytes];
    WriteItemBytes(*item, record);
    SwapItemRecordFromMac(record);
    ReadItemBytes(*item, record, kItemBytes);
}

// ---- Writing ----

namespace {

// A file being written under file number 1; the first failure is remembered.
struct FileWriter {
    int16_t ref;
    bool ok;
};

} // namespace

static void PutBytes(FileWriter &w, const void *data, int32_t n) {
    if (!w.ok || n <= 0) return;
    int32_t count = n;
    if (FSWrite(w.ref, &count, data) != noErr) w.ok = false;
}

static void PutLong(FileWriter &w, int32_t value) {
    unsigned char bytes[4];
    StoreLittleEndian32(bytes, value);
    PutBytes(w, bytes, 4);
}

// The bytes of a text, EPS or text-block entry: GetHandleSize's count, less 2 for a block that
// begins with a zero byte and ends in two.
static int32_t EntrySize(Handle block, const unsigned char *data) {
    int32_t n = GetHandleSize(block);
    if (n >= 2 && data[0] == 0 && data[n - 1] == 0 && data[n - 2] == 0) n -= 2;
    return n;
}

static void PutBlock(FileWriter &w, Handle block) {
    if (!block) {
        PutLong(w, 0);
        return;
    }
    const unsigned char *data = HLock(block);
    const int32_t n = EntrySize(block, data);
    PutLong(w, n);
    PutBytes(w, data, n);
    HUnlock(block);
}

static bool HoldsTextExtra(const LayoutItem *item) {
    return item->kind == kItemText || (item->kind == kItemPicture && item->barHeight == kPictureEps);
}

static bool HoldsPictureExtra(const LayoutItem *item) {
    return (item->kind == kItemPicture && item->barHeight != kPictureEps && item->barHeight != kPictureTextFile) ||
           item->kind == kItemBackground;
}

static void WriteBinaryForm(FileWriter &w) {
    // Lengths in memory are always 1/720 inch; every save marks them so, with the text blocks.
    gSheet.flags |= kSheetTenthPoints | kSheetTextBlocks;
    unsigned char header[kSheetBytes];
    WriteSheetBytes(gSheet, header);
    PutBytes(w, header, kSheetBytes);
    gLayoutView.units = int16_t(gUnits);
    unsigned char view[kLayoutViewBytes];
    WriteLayoutViewBytes(gLayoutView, view);
    PutBytes(w, view, kLayoutViewBytes);
    const unsigned char reserved[kReservedBytes] = {};
    PutBytes(w, reserved, kReservedBytes);

    const int count = std::min<int>(gSheet.lastItemIndex + 1, kMaxItems);
    for (int i = 0; i < count; i++) {
        unsigned char record[kItemBytes] = {};
        if (gItems[i]) WriteItemBytes(*gItems[i], record);
        PutBytes(w, record, kItemBytes);
        if (gProgressWindow) UpdateProgressBar(i + 1, count);
    }
    for (int i = 0; i < count; i++) {
        const LayoutItem *item = gItems[i];
        if (!item) continue;
        if (HoldsTextExtra(item)) {
            PutBlock(w, item->extra);
        } else if (HoldsPictureExtra(item)) {
            if (w.ok && WritePictureToFile(w.ref, GetItemPicture(item)) != noErr) w.ok = false;
        }
    }
    const int nameLength = gImportFileName[0];
    PutLong(w, nameLength ? nameLength + 1 : 0);
    if (nameLength) PutBytes(w, gImportFileName, nameLength + 1);
    for (int i = 0; i < count; i++) {
        for (int b = 0; b < 4; b++)
            PutBlock(w, gItems[i] ? gItems[i]->textBlocks[b] : nullptr);
    }
}

int WriteFileInPlace(const char *path, const std::function<bool(int16_t)> &write) {
    if (!path || !path[0]) return -1;
    // The numbered file's save makes the new file beside the target (exclusively, never through a
    // link, with the target's mode) and renames it over the target only when it is complete.
    errno = 0;
    OpenNumberedFile("O", kLayoutFileNumber, path, 0, gDocVRefNum, gDocDirID);
    const int16_t ref = gFileRefNums[kLayoutFileNumber];
    // The errno of the step that failed is kept for the caller's report.
    bool ok = ref != kBadFileRef && write(ref);
    int error = ok ? 0 : errno;
    if (CloseNumberedFile(kLayoutFileNumber) != noErr) {
        if (ok) error = errno;
        ok = false;
    }
    errno = error;
    return ok ? 0 : -1;
}

int WriteLayoutDocument(const char *path, bool asText) {
    return WriteFileInPlace(path, [asText](int16_t ref) {
        if (asText) return WriteLayoutText() == 0;
        FileWriter w{ref, true};
        WriteBinaryForm(w);
        return w.ok;
    });
}

int SaveLayoutFile(int mode) {
    const OSType type = mode == kSaveLayoutTemplate ? kTemplateType : kLayoutType;
    SetFileCreatorAndType(kCreatorCode, type);
    if (mode == kSaveLayoutTemplate) mode = kSaveLayoutAs;
    if (IsUntitledDocument()) mode = kSaveLayoutAs;
    Str255 name;
    std::memcpy(name, gDocName, sizeof name);
    if (mode == kSaveLayoutAs) {
        if (!AskSaveFileName(&gDocVRefNum, &gDocDirID, name, kCreatorCode, type)) {
            NoteFileFailure(nullptr, "no layout file name was given", 0);
            return 0;
        }
        std::memcpy(gDocName, name, sizeof gDocName);
        if (gLayoutWindow) SetWTitle(gLayoutWindow, gDocName);
    }
    if (gDocName[0] == 0) {
        NoteFileFailure(nullptr, "no layout file name was given", 0);
        return -1;
    }

    Str255 message;
    SetPString(message, "Saving Objects to File");
    OpenProgressWindow(message);
    const bool asText = IsOptionKeyDown();
    errno = 0;
    const int result = WriteLayoutDocument(PText(gDocName).c_str(), asText);
    if (result != 0) NoteFileFailure(PText(gDocName).c_str(), "cannot write the layout file", errno);
    Delay(10, nullptr);
    CloseToolWindow(gProgressWindow, 3);
    if (result != 0) AlertListString(33); // "Error creating file"
    return result != 0 ? -1 : 0;
}

// ---- Reading ----

namespace {

// The file being read: every read is checked against the bytes left.
struct FileReader {
    int16_t ref;
    int32_t pos;
    int32_t end;
    bool mac; // big-endian counts
};

// One way of reading the file's start.
struct Reading {
    bool mac;
    int headerBytes; // 60, 52 (no page size) or 44 (Mac)
};

// The document built from the file, put in place only when the whole file was read.
struct NewDocument {
    SheetLayout sheet;
    LayoutView view;
    LayoutItem *items[kMaxItems];
    int count;
    bool hasImportName;
    Str255 importName;
};

enum ParseResult { kParsed, kParseBad, kParseOverflow, kParseNoMemory };

} // namespace

static int32_t Remaining(const FileReader &r) {
    return r.end - r.pos;
}

static bool GetBytes(FileReader &r, void *data, int32_t n) {
    if (n < 0 || n > Remaining(r)) return false;
    if (n == 0) return true;
    int32_t count = n;
    if (FSRead(r.ref, &count, data) != noErr || count != n) return false;
    r.pos += n;
    return true;
}

static bool SkipBytes(FileReader &r, int32_t n) {
    if (n < 0 || n > Remaining(r)) return false;
    r.pos += n;
    return SetFPos(r.ref, 0, r.pos) == r.pos;
}

static bool GetLong(FileReader &r, int32_t *value) {
    unsigned char b[4];
    if (!GetBytes(r, b, 4)) return false;
    if (r.mac) SwapLong(b);
    *value = int32_t(uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24));
    return true;
}

static int32_t BigLong(const unsigned char *p) {
    return int32_t((uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]));
}

static int16_t BigWord(const unsigned char *p) {
    return int16_t(uint16_t((p[0] << 8) | p[1]));
}

// The header in one byte order. Mac headers carry 16-bit background channels.
static void DecodeHeader(const unsigned char *bytes, bool mac, SheetLayout *sheet) {
    *sheet = SheetLayout{};
    if (!mac) {
        ReadSheetBytes(*sheet, bytes, kOldSheetBytes);
        return;
    }
    int32_t *longs[8] = {&sheet->leftMargin, &sheet->topMargin, &sheet->across,     &sheet->down,
                         &sheet->gapAcross,  &sheet->gapDown,   &sheet->labelWidth, &sheet->labelHeight};
    for (int i = 0; i < 8; i++)
        *longs[i] = BigLong(bytes + 4 * i);
    sheet->flags = uint16_t(BigWord(bytes + 32));
    sheet->bgRed = uint16_t(BigWord(bytes + 34));
    sheet->bgGreen = uint16_t(BigWord(bytes + 36));
    sheet->bgBlue = uint16_t(BigWord(bytes + 38));
    sheet->lastItemIndex = BigWord(bytes + 40);
}

// Whether a header read in one order can be a layout's: known flag bits and shape, counts and
// sizes that are not negative, a centre-gap column below 1,280, background channels in range
// and a last index of -1 or more.
static bool PlausibleHeader(const SheetLayout &s) {
    if ((s.flags & 0xFC00) != 0 || (s.flags & 0xFF) > kShapeCassette) return false;
    if (s.across < 0 || s.down < 0 || s.labelWidth < 0 || s.labelHeight < 0) return false;
    if (uint32_t(s.across) / kCentreGapFactor >= kCentreGapFactor) return false;
    for (int32_t channel : {s.bgRed, s.bgGreen, s.bgBlue})
        if (channel < 0 || channel > 65535) return false;
    return s.lastItemIndex >= -1;
}

static void DisposeNewDocument(NewDocument &doc) {
    for (int i = 0; i < doc.count; i++)
        DisposeItem(doc.items[i]);
    doc.count = 0;
}

// Lengths of 1/72 inch made 1/720 inch; false when one would not fit.
static bool ScaleOldLengths(SheetLayout &s) {
    for (int32_t *length : {&s.leftMargin, &s.topMargin, &s.gapAcross, &s.gapDown, &s.labelWidth, &s.labelHeight}) {
        const int64_t scaled = int64_t(*length) * 10;
        if (scaled > INT32_MAX || scaled < INT32_MIN) return false;
        *length = int32_t(scaled);
    }
    s.flags = uint16_t(s.flags + kSheetTenthPoints);
    return true;
}

static bool ReadView(FileReader &r, LayoutView *view) {
    unsigned char bytes[kLayoutViewBytes];
    if (!GetBytes(r, bytes, kLayoutViewBytes)) return false;
    if (r.mac) {
        SwapShort(bytes + 0);
        SwapLong(bytes + 4);
        SwapLong(bytes + 8);
        for (int offset = 12; offset <= 16; offset += 2)
            SwapShort(bytes + offset);
    }
    ReadLayoutViewBytes(*view, bytes);
    return true;
}

// A text or EPS block of n bytes with two zero bytes behind them; null when n is 0 or memory is
// short (the bytes are then skipped).
static bool ReadExtraBlock(FileReader &r, Handle *block) {
    *block = nullptr;
    int32_t n = 0;
    if (!GetLong(r, &n) || n < 0 || n > Remaining(r)) return false;
    if (n == 0) return true;
    Handle h = n <= INT32_MAX - 2 ? NewHandle(n + 2) : nullptr;
    if (!h) return SkipBytes(r, n);
    const bool ok = GetBytes(r, HLock(h), n);
    HUnlock(h);
    if (!ok) {
        DisposeHandle(h);
        return false;
    }
    *block = h;
    return true;
}

// One of the four text blocks: at most kTextBlockCap bytes kept (the rest skipped), cut after
// the last byte that is not zero; null for an empty block or when memory is short.
static bool ReadTextBlock(FileReader &r, Handle *block) {
    *block = nullptr;
    int32_t n = 0;
    if (!GetLong(r, &n) || n < 0 || n > Remaining(r)) return false;
    if (n == 0) return true;
    const int32_t kept = std::min(n, kTextBlockCap);
    Handle h = NewHandle(kept);
    if (!h) return SkipBytes(r, n);
    unsigned char *data = HLock(h);
    if (!GetBytes(r, data, kept)) {
        HUnlock(h);
        DisposeHandle(h);
        return false;
    }
    int32_t used = kept;
    while (used > 0 && data[used - 1] == 0)
        used--;
    HUnlock(h);
    if (!SkipBytes(r, n - kept)) {
        DisposeHandle(h);
        return false;
    }
    if (used == 0) {
        DisposeHandle(h);
        return true;
    }
    SetHandleSize(h, used);
    *block = h;
    return true;
}

static bool ReadItemExtra(FileReader &r, LayoutItem *item) {
    item->extra = nullptr;
    if (HoldsTextExtra(item)) return ReadExtraBlock(r, &item->extra);
    if (!HoldsPictureExtra(item)) return true;
    // Picture records keep the order of this platform in both kinds of file.
    if (SetFPos(r.ref, 0, r.pos) != r.pos) return false;
    OSErr error = noErr;
    PicHandle picture = ReadPictureFromFile(r.ref, &error);
    if (error != noErr && error != memFullErr) return false;
    int32_t position = -1;
    GetFPos(r.ref, &position);
    if (position < r.pos || position > r.end) {
        KillPicture(picture);
        return false;
    }
    r.pos = position;
    SetItemPicture(item, picture);
    return true;
}

// Reads the file in one way into doc.
static ParseResult ParseLayout(FileReader &r, const Reading &way, NewDocument &doc) {
    r.mac = way.mac;
    r.pos = 0;
    if (SetFPos(r.ref, 0, 0) != 0) return kParseBad;
    unsigned char header[kSheetBytes] = {};
    if (!GetBytes(r, header, way.headerBytes)) return kParseBad;
    SheetLayout &s = doc.sheet;
    DecodeHeader(header, way.mac, &s);
    if (!PlausibleHeader(s)) return kParseBad;
    if (way.headerBytes == kSheetBytes) ReadSheetBytes(s, header, kSheetBytes);
    if (s.flags < kSheetTenthPoints && !ScaleOldLengths(s)) return kParseBad;
    if (s.pageWidth == 0) {
        s.pageWidth = s.labelWidth;
        s.pageHeight = s.labelHeight;
    }
    if (!ReadView(r, &doc.view) || !SkipBytes(r, kReservedBytes)) return kParseBad;
    if (way.headerBytes != kSheetBytes && !SkipBytes(r, kSkippedBytes)) return kParseBad;

    const bool withBlocks = (s.flags & kSheetTextBlocks) != 0;
    const int itemBytes = withBlocks ? kItemBytes : kOldItemBytes;
    const int count = s.lastItemIndex + 1;
    if (count > kMaxItems) {
        // A file of more items than the table takes; one that cannot even hold them is no layout.
        return int64_t(kMaxItems + 1) * itemBytes <= Remaining(r) ? kParseOverflow : kParseBad;
    }
    if (int64_t(count) * itemBytes > Remaining(r)) return kParseBad;
    for (int i = 0; i < count; i++) {
        unsigned char record[kItemBytes] = {};
        if (!GetBytes(r, record, itemBytes)) return kParseBad;
        if (way.mac) SwapItemRecordFromMac(record);
        LayoutItem *item = static_cast<LayoutItem *>(NewPtr(sizeof(LayoutItem)));
        if (!item) return kParseNoMemory;
        ReadItemBytes(*item, record, itemBytes);
        doc.items[doc.count++] = item;
        // The data lengths index the code buffers when the item is loaded.
        if (item->dataLength < 0 || item->dataLength >= kCodeDataSize || item->secondLength < 0 ||
            item->secondLength >= kCodeDataSize)
            return kParseBad;
        // The corners are drawn with the label's offset added: they stay within the coordinates.
        for (int32_t corner : {item->bounds.left, item->bounds.top, item->bounds.right, item->bounds.bottom})
            if (corner < -kMaxItemCoordinate || corner > kMaxItemCoordinate) return kParseBad;
    }
    for (int i = 0; i < count; i++)
        if (!ReadItemExtra(r, doc.items[i])) return kParseBad;

    if (Remaining(r) > 0) {
        int32_t n = 0;
        if (!GetLong(r, &n) || n < 0 || n > Remaining(r)) return kParseBad;
        if (n > 0 && n < kMaxImportNameBytes) {
            unsigned char name[kMaxImportNameBytes] = {};
            if (!GetBytes(r, name, n)) return kParseBad;
            std::memset(doc.importName, 0, sizeof doc.importName);
            const int length = std::min<int>(name[0], n - 1);
            doc.importName[0] = uint8_t(length);
            std::memcpy(doc.importName + 1, name + 1, size_t(length));
            doc.hasImportName = true;
        } else if (!SkipBytes(r, n)) {
            return kParseBad;
        }
    }
    if (withBlocks) {
        for (int i = 0; i < count; i++)
            for (Handle &block : doc.items[i]->textBlocks)
                if (!ReadTextBlock(r, &block)) return kParseBad;
        // A file with text blocks ends with them.
        if (Remaining(r) != 0) return kParseBad;
    }
    return kParsed;
}

// The ways to try, most likely first: this platform's order before Mac order, and for a header
// of this platform with or without the page size as the 4 bytes after the 52 suggest (a value
// below the label width cannot be a page width).
static int ChooseReadings(FileReader &r, Reading ways[3]) {
    unsigned char bytes[kSheetBytes] = {};
    const int32_t have = std::min<int32_t>(Remaining(r), kSheetBytes);
    if (have < kMacSheetBytes || !GetBytes(r, bytes, have)) return 0;
    int n = 0;
    SheetLayout s;
    DecodeHeader(bytes, false, &s);
    if (have >= kOldSheetBytes && PlausibleHeader(s)) {
        if (s.flags < kSheetTenthPoints) ScaleOldLengths(s);
        const uint32_t next = uint32_t(bytes[52]) | (uint32_t(bytes[53]) << 8) | (uint32_t(bytes[54]) << 16) |
                              (uint32_t(bytes[55]) << 24);
        const bool noPageSize = have < kSheetBytes || (next != 0 && next < uint32_t(s.labelWidth));
        ways[n++] = {false, noPageSize ? kOldSheetBytes : kSheetBytes};
        if (have == kSheetBytes) ways[n++] = {false, noPageSize ? kSheetBytes : kOldSheetBytes};
    }
    DecodeHeader(bytes, true, &s);
    if (PlausibleHeader(s)) ways[n++] = {true, kMacSheetBytes};
    return n;
}

// Puts the new document in place of the open one.
static void InstallNewDocument(NewDocument &doc) {
    DisposeItemList(gItems, &gSheet);
    gSheet = doc.sheet;
    gSheet.lastItemIndex = int16_t(doc.count - 1);
    for (int i = 0; i < kMaxItems; i++)
        gItems[i] = i < doc.count ? doc.items[i] : nullptr;
    doc.count = 0;
    gLayoutView = doc.view;
    if (gLayoutView.zoom < 50 || gLayoutView.zoom > 1000) gLayoutView.zoom = 100;
    if (gLayoutView.units >= kUnitInch && gLayoutView.units <= kUnitPressDot) gUnits = gLayoutView.units;
    gLayoutView.originX = 32;
    gLayoutView.originY = 32;
    if (doc.hasImportName) {
        std::memcpy(gImportFileName, doc.importName, sizeof gImportFileName);
        gImportFileRef = 0;
        gImportFileDirId = 0;
        if (gImportPageFields[1]) TESetText(PText(gImportFileName).c_str(), gImportFileName[0], gImportPageFields[1]);
    }
}

int ReadLayoutDocument(const char *path) {
    errno = 0;
    if (!path || !FileExists(path, gDocVRefNum, gDocDirID)) {
        // Whoever asked (an automation client) is told why: a missing file is no damaged layout.
        NoteFileFailure(path, "cannot open the layout file", errno);
        AlertListString(34); // "Error opening File"
        return kLayoutReadRefused;
    }
    OpenNumberedFile("I", kLayoutFileNumber, path, 0, gDocVRefNum, gDocDirID);
    FileReader r{gFileRefNums[kLayoutFileNumber], 0, 0, false};
    GetEOF(r.ref, &r.end);
    Reading ways[3];
    const int wayCount = r.end > 0 ? ChooseReadings(r, ways) : 0;
    ParseResult result = kParseBad;
    ParseResult first = kParseBad;
    for (int i = 0; i < wayCount && result != kParsed; i++) {
        NewDocument doc{};
        result = ParseLayout(r, ways[i], doc);
        if (i == 0) first = result;
        if (result == kParsed)
            InstallNewDocument(doc);
        else
            DisposeNewDocument(doc);
        if (result == kParseNoMemory) break;
    }
    CloseNumberedFile(kLayoutFileNumber);
    if (result == kParsed) return kLayoutReadDone;
    if (result == kParseNoMemory) {
        AlertListString(30); // "Sorry no room for more"
        return kLayoutReadRefused;
    }
    if (first == kParseOverflow) {
        AlertListString(31); // "Sorry no room for more Label limit reached"
        DisposeItemList(gItems, &gSheet);
        gSheet.labelWidth = 0;
        gSheet.labelHeight = 0;
        InvalidateMainWindows();
        return kLayoutReadOverflow;
    }
    AlertListString(70); // "Invalid Label File."
    return kLayoutReadRefused;
}

int OpenLayoutFile(int mode) {
    Str255 name;
    std::memcpy(name, gDocName, sizeof name);
    if (mode == 1) {
        if (!AskOpenFileName(&gDocVRefNum, &gDocDirID, name, &kLayoutType, -1)) return 0; // every file listed
        OSType type = 0;
        HGetFInfo(gDocVRefNum, gDocDirID, name, &type);
        if (type == kEpsType) {
            std::memcpy(gDocName, name, sizeof gDocName);
            ReadEpsOptions();
            return 0;
        }
    }
    if (name[0] == 0) return 1;

    // The option state is taken as at any other command, but the file is read as it is.
    IsOptionKeyDown();
    Str255 message;
    SetPString(message, "Loading Objects from File");
    OpenProgressWindow(message);
    const int result = ReadLayoutDocument(PText(name).c_str());
    Delay(10, nullptr);
    CloseToolWindow(gProgressWindow, 3);
    // The document takes the file's name only when it holds the file's layout: a refused file
    // leaves the open document under its own name, and the empty document of a file with too
    // many items is untitled, so that no later save writes over a file it does not hold.
    if (result == kLayoutReadDone)
        std::memcpy(gDocName, name, sizeof gDocName);
    else if (result == kLayoutReadOverflow)
        SetPString(gDocName, kUntitledName);
    return result == kLayoutReadDone ? 1 : 0;
}
