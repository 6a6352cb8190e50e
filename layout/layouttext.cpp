// The text form of a layout and the EPS options import.
#include "layout/layouttext.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "frame/globals/globals.h"
#include "layout/globals/sheet.h"
#include "layout/layoutfile.h"
#include "layout/units.h"
#include "platform/shell/shell.h"
#include "symbology/settings.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"
#include "toolbox/numbered.h"
#include "toolbox/ports.h"
#include "toolbox/windows.h"

// Code type names of the barcode record, by family.
static const char *const kTextFormTypes[] = {"EAN 13", "ISBN", "ISSN", "EAN 8", "ITF", "Code 128", "Code 39"};
// The keys of the "%%Options:" comment, the only ones taken from a file.
static const char *const kEpsOptionKeys[] = {"type", "size", "height", "bwr", "data", "colour", "spotname"};
// Only this much of the file's start is read, so a comment lying beyond it is not found and one
// cut by the limit is read only up to there.
static const int kEpsHeadBytes = 2540;
static const int kOptionsFrom = 11; // the search for the comments starts at this byte
static const char kVerticalTab = 11;

void (*gParseCommandStringHook)(const char *text, int source);

static bool WriteText(const std::string &text) {
    int32_t count = int32_t(text.size());
    return FSWrite(gFileRefNums[1], &count, text.data()) == noErr;
}

// Takes exactly four numbers and cuts its result at 255 characters, so text of unknown length is
// appended by the caller instead of passing through here.
static std::string Format(const char *format, double a, double b, double c, double d) {
    char line[256];
    snprintf(line, sizeof line, format, a, b, c, d);
    return line;
}

// A length in 1/720 inch in millimetres.
static double Mm(double tenthPoints) {
    // ToDisplayUnits converts to the unit in gUnits, so the result is in millimetres only while
    // WriteLayoutText has gUnits set to kUnitMm.
    return ToDisplayUnits(tenthPoints);
}

// The text of a text item's extra data up to its NUL.
static std::string ItemText(const LayoutItem *item) {
    if (!item->extra) return "";
    const int32_t size = GetHandleSize(item->extra);
    const char *text = reinterpret_cast<const char *>(HLock(item->extra));
    // The handle's size bounds the search, as the text may fill the handle with no NUL. The copy
    // is made before the handle is unlocked.
    std::string result(text, strnlen(text, size_t(size)));
    HUnlock(item->extra);
    return result;
}

// The magnification of a barcode item in whole percent and its bar height in whole millimetres.
static void BarcodeSize(const LayoutItem *item, int *percent, int *millimetres) {
    uint32_t magnification = item->magnification;
    if (item->extension & kItemExtended) magnification |= uint32_t(item->extension & kItemMagnificationHigh) << 16;
    // Values from 1000 up count in hundredths: 10000 with a bar height of 2550 gives 100 percent
    // and 25 mm, fractions dropped. A smaller value such as 100 is already whole percent, and its
    // height whole millimetres.
    const bool newStyle = magnification >= 1000;
    *percent = int(newStyle ? magnification / 100 : magnification);
    *millimetres = newStyle ? uint16_t(item->barHeight) / 100 : item->barHeight;
}

static std::string ItemRecord(const LayoutItem *item) {
    const Rect &r = item->bounds;
    // Item bounds are in points and Mm takes tenths of a point: a left edge at 72 becomes 720,
    // written as 25.4.
    const double x = Mm(double(r.left) * 10), y = Mm(double(r.top) * 10);
    std::string record;
    if (item->kind == kItemText) {
        record = Format("<Text|X=%g|Y=%g|W=%g|H=%g|Data=", x, y, Mm((double(r.right) - r.left) * 10),
                        Mm((double(r.bottom) - r.top) * 10));
        record += ItemText(item);
        // humanFont is a Pascal string. The length byte is read unsigned, so that a length above
        // 127 does not turn negative.
        const int fontLength = (unsigned char)item->humanFont[0];
        const std::string font(item->humanFont + 1, strnlen(item->humanFont + 1, size_t(fontLength)));
        const char *align = item->textAlign == -1 ? "Right" : item->textAlign == 1 ? "Centre" : "Left";
        char tail[512];
        snprintf(tail, sizeof tail, "|Font=%s|Size=%d|Style=%s|Align=%s>\r", font.c_str(), item->fontSize,
                 (item->textStyle & 1) ? "Bold" : "", align);
        record += tail;
    } else if (item->kind == kItemBarcode) {
        int percent = 0, millimetres = 0;
        BarcodeSize(item, &percent, &millimetres);
        // A vertical tab ends the data that is written: "123", a tab and "456" give 123. Without
        // one the data runs to its NUL or fills the whole field.
        const char *vt = static_cast<const char *>(std::memchr(item->data, kVerticalTab, kItemFieldBytes));
        const std::string data(item->data, vt ? size_t(vt - item->data) : strnlen(item->data, kItemFieldBytes));
        const int family = item->family;
        // The family indexes the table directly, so the table's order must match the family
        // numbers; a family outside it leaves Type empty.
        const char *type = family >= 0 && family < int(std::size(kTextFormTypes)) ? kTextFormTypes[family] : "";
        char line[512];
        snprintf(line, sizeof line, "<Barcode|X=%g|Y=%g|W=%d|H=%d|Data=%s|Type=%s>\r", x, y, percent, millimetres,
                 data.c_str(), type);
        record = line;
    }
    // Still empty for an item that is neither text nor barcode, which WriteLayoutText takes as
    // nothing to write.
    return record;
}

int WriteLayoutText() {
    // Mm depends on this global. The function has no return before the restore, so a failed write
    // also leaves the user's unit as it was.
    const int savedUnits = gUnits;
    gUnits = kUnitMm;
    char label[256];
    // The sheet's lengths are already in 1/720 inch, unlike the item bounds, so they are not
    // multiplied by 10.
    snprintf(label, sizeof label, "<Label|T=%g|L=%g|A=%d|D=%d|W=%g|H=%g>\r", Mm(uint32_t(gSheet.topMargin)),
             Mm(uint32_t(gSheet.leftMargin)), gSheet.across, gSheet.down, Mm(uint32_t(gSheet.labelWidth)),
             Mm(uint32_t(gSheet.labelHeight)));
    bool ok = WriteText(label);
    // lastItemIndex is inclusive, and below 0 only the label record is written. The first failed
    // write ends the loop.
    for (int i = 0; i <= gSheet.lastItemIndex && i < kMaxItems && ok; i++) {
        if (!gItems[i]) continue;
        const std::string record = ItemRecord(gItems[i]);
        if (!record.empty()) ok = WriteText(record);
    }
    gUnits = savedUnits;
    return ok ? 0 : -1;
}

void GetDirectoryPath(int32_t, int16_t, Str255 path) {
    // Two zeros make the path empty both as a Pascal string and as a C string.
    path[0] = 0;
    path[1] = 0;
}

static bool IsEpsOptionKey(const std::string &key) {
    for (const char *known : kEpsOptionKeys)
        if (key == known) return true;
    return false;
}

// Reads the pairs of "{key:"value",...}" from `p` and hands each known one to the parser. Stops
// at the first thing that is not a pair.
static void ApplyEpsOptions(const char *p) {
    if (*p == '{') p++;
    while (*p && *p != '}' && *p != '\r' && *p != '\n') {
        std::string key;
        // Spaces are kept in the key, so a pair written after a comma and a space is read through
        // but matches no known key.
        while (*p && *p != ':' && *p != ',' && *p != '}' && *p != '\r' && *p != '\n')
            key += *p++;
        if (*p != ':' || p[1] != '"') return;
        p += 2;
        std::string value;
        while (*p && *p != '"' && *p != '\r' && *p != '\n') {
            // Stepping over the backslash lets the next character be taken as it is, so an escaped
            // quote does not end the value.
            if (*p == '\\' && (p[1] == '"' || p[1] == '\\')) p++;
            value += *p++;
        }
        // A value cut off by the line's end or the end of the text is dropped; pairs before it
        // have already been applied.
        if (*p != '"') return;
        p++;
        // The parser's pairs have no escapes: a value holding a quote cannot be handed on.
        if (IsEpsOptionKey(key) && value.find('"') == std::string::npos && gParseCommandStringHook) {
            const std::string pair = key + ":\"" + value + "\"";
            gParseCommandStringHook(pair.c_str(), 1);
        }
        if (*p == ',') p++;
    }
}

void ReadEpsOptions() {
    Str255 folder;
    GetDirectoryPath(gDocDirID, gDocVRefNum, folder);
    std::string path(reinterpret_cast<const char *>(folder + 1), folder[0]);
    path.append(reinterpret_cast<const char *>(gDocName + 1),
                strnlen(reinterpret_cast<const char *>(gDocName + 1), gDocName[0]));
    if (path.empty()) return;
    FILE *file = StandInFopen(path.c_str(), "rb");
    if (!file) return;
    char head[kEpsHeadBytes + 1];
    const size_t n = fread(head, 1, kEpsHeadBytes, file);
    fclose(file);
    // strstr needs a terminator, which fread does not add; the buffer has one byte spare for it.
    head[n] = 0;
    // With fewer bytes the search would start beyond the terminator, in bytes that were never
    // filled.
    if (n <= size_t(kOptionsFrom)) return;
    const char *first = std::strstr(head + kOptionsFrom, "%%");
    const char *second = first ? std::strstr(first + 2, "%%") : nullptr;
    const char *third = second ? std::strstr(second + 2, "%%") : nullptr;
    // The options must be the third "%%" counted from the starting byte, wherever in a line each
    // stands. Otherwise the current settings stay untouched.
    if (!third || std::strncmp(third, "%%Options:", 10) != 0) return;
    // Cleared only once the comment is found, and before the pairs are applied: clearing later
    // would wipe out whatever they had set here.
    gSizeOptions = 0;
    gHeightUnit = 0;
    ApplyEpsOptions(third + 10 + (third[10] == ' ' ? 1 : 0));
    if (gMainWindow) {
        Rect all;
        GetPortRect(gMainWindow, &all);
        InvalWindowRect(gMainWindow, &all);
    }
}
