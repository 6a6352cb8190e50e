// Font names and font files: the PostScript names of the program's own fonts, the platform's
// list of installed fonts in the registry, the 'name' table of a TrueType file, and the version
// code of the platform.
#include "output/fontfiles.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/shell/shell.h"
#include "toolbox/textcopy.h"

// The program's OCR and barcode fonts and their PostScript names.
struct FixedFontName {
    const char *font;
    const char *postScriptName;
};
static const FixedFontName kFixedFontNames[] = {
    {"OCR-ANormal", "OCR-Plain"},
    {"OCR-A Bar Code Pro", "OCR-ABarCodePro"},
    {"OCR-B Bar Code Pro", "OCR-BBarCodePro"},
    {"VintrelAB", "VintrelAB-Regular"},
};

// The platform's versions: platform, major and minor version (-1: any), build range, code, name.
struct VersionRow {
    uint32_t platform;
    int major, minor; // -1: any
    uint32_t firstBuild, lastBuild;
    int code;
    const char *name;
};
static const uint32_t kAnyBuild = 0xFFFFFFFF;
static const VersionRow kVersions[] = {
    {VER_PLATFORM_WIN32_WINDOWS, 4, 10, 1998, 1998, 4, "Windows 98"},
    {VER_PLATFORM_WIN32_WINDOWS, 4, 10, 1999, 2182, 5, "Windows 98 SP1"},
    {VER_PLATFORM_WIN32_WINDOWS, 4, 10, 2183, kAnyBuild, 6, "Windows 98 SE"},
    {VER_PLATFORM_WIN32_WINDOWS, 4, 90, 0, kAnyBuild, 7, "Windows ME"},
    {VER_PLATFORM_WIN32_NT, 3, 51, 0, kAnyBuild, 101, "Windows NT 3.51"},
    {VER_PLATFORM_WIN32_NT, 4, 0, 0, kAnyBuild, 102, "Windows NT 4"},
    {VER_PLATFORM_WIN32_NT, 5, 0, 0, kAnyBuild, 103, "Windows 2000"},
    {VER_PLATFORM_WIN32_NT, 5, 1, 0, kAnyBuild, 104, "Windows XP"},
    {VER_PLATFORM_WIN32_NT, 6, 1, 0, kAnyBuild, 104, "Windows XP"},
};
static const char kUnknownVersion[] = "unknown Windows version";
static const char kWindows10[] = "Windows 10";
static const uint32_t kPlatformCe = 3;

static const char kNtFontsKey[] = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";
static const char k9xFontsKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Fonts";
// The registry's value names and data are read with buffers of this size.
static const DWORD kRegistryTextSize = 259;
static const int kFontFileTextSize = 1000;

// The names of a 'name' table that the look-up keeps, and where.
static const uint16_t kNameNotice = 0, kNameFamily = 1, kNamePostScript = 6, kNameTrademark = 7;

// ---- The platform's version ------------------------------------------------------------------

int WindowsVersionCodeFor(uint32_t platform, uint32_t major, uint32_t minor, uint32_t build, const char **name) {
    const char *text = kUnknownVersion;
    int code = 0;
    if (platform == VER_PLATFORM_WIN32_WINDOWS && major >= 6) {
        code = 10, text = kWindows10;
    } else if (platform == VER_PLATFORM_WIN32_WINDOWS && major == 4 && minor < 10) {
        if (build == 950)
            code = 1, text = "Windows 95";
        else if (build >= 951 && build <= 1080)
            code = 2, text = "Windows 95 SP1";
        else if (build > 1080)
            code = 3, text = "Windows 95 OSR2";
    } else if (platform == VER_PLATFORM_WIN32_NT && ((major == 6 && minor >= 2) || major >= 7)) {
        code = 10, text = kWindows10;
    } else if (platform == kPlatformCe) {
        code = 201, text = "Windows CE";
    } else {
        for (const VersionRow &row : kVersions) {
            if (row.platform == platform && uint32_t(row.major) == major && uint32_t(row.minor) == minor &&
                build >= row.firstBuild && build <= row.lastBuild) {
                code = row.code, text = row.name;
                break;
            }
        }
    }
    if (name) *name = text;
    return code;
}

int GetWindowsVersionCode(char *name, int size, int *code) {
    const char *text = kUnknownVersion;
    int result = 0, found = 0;
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
    if (GetVersionExA(&info)) {
        // The 9x family keeps its build number in the low word.
        const uint32_t build =
            info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS ? info.dwBuildNumber & 0xFFFF : info.dwBuildNumber;
        found = WindowsVersionCodeFor(info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion, build, &text);
        result = 1;
    }
    if (name && size > 0) snprintf(name, size_t(size), "%s", text);
    if (code) *code = found;
    return result;
}

// ---- The platform's list of fonts ------------------------------------------------------------

static HKEY sFontKey;
static DWORD sFontValueIndex;

long FindFontRegistryValue(void *root, const char *subKey, char *valueName, char *valueData) {
    const bool noSubKey = !subKey || !subKey[0];
    if (noSubKey && (!valueName || !valueName[0]) && (!valueData || !valueData[0])) {
        if (sFontKey) RegCloseKey(sFontKey);
        sFontKey = nullptr;
        return 0;
    }
    if (!noSubKey) {
        if (sFontKey) RegCloseKey(sFontKey);
        sFontKey = nullptr;
        sFontValueIndex = 0;
        const LSTATUS error = RegOpenKeyExA(static_cast<HKEY>(root), subKey, 0, KEY_QUERY_VALUE, &sFontKey);
        if (error != ERROR_SUCCESS) {
            sFontKey = nullptr;
            return error;
        }
    }
    if (!sFontKey) return ERROR_INVALID_HANDLE;
    DWORD nameSize = kRegistryTextSize, dataSize = kRegistryTextSize, type = 0;
    const LSTATUS error = RegEnumValueA(sFontKey, sFontValueIndex++, valueName, &nameSize, nullptr, &type,
                                        reinterpret_cast<BYTE *>(valueData), &dataSize);
    return error;
}

int FindFontFile(const char *name, char *matched, int matchedSize, char *file, int fileSize) {
    if (!name || !name[0] || !matched || !file || matchedSize <= 0 || fileSize <= 0) return 0;
    int code = 0;
    char version[64];
    GetWindowsVersionCode(version, sizeof version, &code);
    const char *key = code == 10 || (code >= 101 && code <= 199) ? kNtFontsKey : k9xFontsKey;
    const size_t length = strlen(name);
    char valueName[kRegistryTextSize + 1] = {}, valueData[kRegistryTextSize + 1] = {};
    int found = 0;
    long error = FindFontRegistryValue(HKEY_LOCAL_MACHINE, key, valueName, valueData);
    while (error == ERROR_SUCCESS || error == ERROR_MORE_DATA) {
        if (error == ERROR_SUCCESS && strncmp(valueName, name, length) == 0) {
            CopyCut(matched, size_t(matchedSize), valueName);
            CopyCut(file, size_t(fileSize), valueData);
            found = 1;
            break;
        }
        error = FindFontRegistryValue(nullptr, "", valueName, valueData);
    }
    FindFontRegistryValue(nullptr, "", const_cast<char *>(""), const_cast<char *>(""));
    return found;
}

// ---- The 'name' table of a TrueType file -----------------------------------------------------

static uint32_t Big16(const uint8_t *p) {
    return uint32_t(p[0]) << 8 | p[1];
}

static uint32_t Big32(const uint8_t *p) {
    return Big16(p) << 16 | Big16(p + 2);
}

// Reads `count` bytes at `offset` of the open file; false when the file holds fewer.
static bool ReadAt(HFILE file, uint32_t offset, void *buffer, uint32_t count) {
    if (offset > uint32_t(INT32_MAX) || _llseek(file, LONG(offset), 0) != LONG(offset)) return false;
    return _lread(file, buffer, count) == count;
}

// The offset of the 'name' table from the file's table directory; 0 when there is none.
static uint32_t FindNameTable(HFILE file) {
    uint8_t header[12];
    if (!ReadAt(file, 0, header, sizeof header)) return 0;
    if (Big16(header) != 1 || Big16(header + 2) != 0) return 0; // version 1.0: TrueType outlines
    const uint32_t tables = Big16(header + 4);
    for (uint32_t i = 0; i < tables; i++) {
        uint8_t record[16];
        if (!ReadAt(file, 12 + 16 * i, record, sizeof record)) return 0;
        if (Big32(record) == 0) return 0; // an empty tag ends the directory
        if (strncasecmp(reinterpret_cast<const char *>(record), "name", 4) == 0) return Big32(record + 8);
    }
    return 0;
}

static char *PropertyFor(FontProperties *p, uint32_t nameId) {
    switch (nameId) {
    case kNameNotice:
        return p->notice;
    case kNameFamily:
        return p->family;
    case kNamePostScript:
        return p->postScriptName;
    case kNameTrademark:
        return p->trademark;
    default:
        return nullptr;
    }
}

int ReadFontProperties(const char *path, FontProperties *properties) {
    if (!path || !properties) return 0;
    memset(properties, 0, sizeof *properties);
    HFILE file = _lopen(path, OF_READ);
    if (file == HFILE_ERROR) return 0;
    int result = 0;
    const uint32_t table = FindNameTable(file);
    uint8_t header[6];
    if (table != 0 && ReadAt(file, table, header, sizeof header)) {
        const uint32_t count = Big16(header + 2), strings = table + Big16(header + 4);
        for (uint32_t i = 0; i < count; i++) {
            uint8_t record[12];
            if (!ReadAt(file, table + 6 + 12 * i, record, sizeof record)) break;
            char *text = PropertyFor(properties, Big16(record + 6));
            if (!text) continue;
            // A text that does not fit is cut; one outside the file is not read.
            const uint32_t length = std::min<uint32_t>(Big16(record + 8), kFontPropertySize - 1);
            char value[kFontPropertySize] = {};
            if (length == 0 || !ReadAt(file, strings + Big16(record + 10), value, length)) continue;
            if (value[0] == 0) continue; // two-byte texts begin with a zero byte
            memcpy(text, value, length + 1);
            if (text == properties->family) result = 1;
        }
    }
    _lclose(file);
    memcpy(properties->fullName, properties->family, sizeof properties->fullName);
    return result;
}

// ---- PostScript names ------------------------------------------------------------------------

// The font file's path: the data of its entry in the list, in the Fonts folder of the Windows
// folder, or as it is when the list gives a full path.
static void FontFilePath(const char *file, char *path, int size) {
    const bool full = file[0] == '/' || file[0] == '\\' || (isalpha(uint8_t(file[0])) && file[1] == ':');
    if (full) {
        CopyCut(path, size_t(size), file);
        return;
    }
    char windows[MAX_PATH] = {};
    GetWindowsDirectoryA(windows, sizeof windows);
    snprintf(path, size_t(size), "%s\\Fonts\\%s", windows, file);
}

void GetFontFilePostScriptName(const char *font, char *out) {
    char matched[kFontFileTextSize], file[kFontFileTextSize];
    CopyCut(out, 256, font ? font : "");
    if (!font || !FindFontFile(font, matched, kFontFileTextSize, file, kFontFileTextSize)) return;
    char path[2 * kFontFileTextSize];
    FontFilePath(file, path, sizeof path);
    static FontProperties properties; // large: kept out of the stack
    if (ReadFontProperties(path, &properties) && properties.postScriptName[0])
        CopyCut(out, 256, properties.postScriptName);
}

void GetPostScriptFontNameText(const char *font, char *out) {
    if (!out) return;
    const char *name = font ? font : "";
    for (const FixedFontName &fixed : kFixedFontNames) {
        if (strcmp(name, fixed.font) == 0) {
            CopyCut(out, 256, fixed.postScriptName);
            return;
        }
    }
    GetFontFilePostScriptName(name, out);
}

void GetPostScriptFontName(StringPtr out, ConstStringPtr font) {
    if (!out) return;
    char name[256] = {}, result[256] = {};
    if (font) memcpy(name, font + 1, font[0]);
    GetPostScriptFontNameText(name, result);
    const size_t length = strlen(result);
    out[0] = uint8_t(length);
    memcpy(out + 1, result, length + 1 <= 255 ? length + 1 : 255);
}

// ---- Small helpers ---------------------------------------------------------------------------

char *RemoveBlanks(char *text) {
    if (!text) return text;
    char *to = text;
    for (const char *from = text; *from; from++) {
        if (*from != ' ') *to++ = *from;
    }
    *to = 0;
    return text;
}

void FillBytes(void *bytes, int32_t count, uint8_t value) {
    if (bytes && count > 0) memset(bytes, value, size_t(count));
}

void AppendFontNamePart(const char *part, char *out, int size) {
    size_t at = strlen(out);
    for (int i = 0; i < 3 && part[i] && isalpha(uint8_t(part[i])) && at + 1 < size_t(size); i++)
        out[at++] = part[i];
    out[at] = 0;
}

void MakeFontFileName(const char *postScriptName, char *out, int size) {
    if (!out || size <= 0) return;
    out[0] = 0;
    if (!postScriptName || !postScriptName[0] || size < 2) return;
    // The first word: its first letter and up to four lower-case letters after it.
    size_t at = 0;
    const char *p = postScriptName;
    out[at++] = *p++;
    for (int n = 0; n < 4 && islower(uint8_t(*p)) && at + 1 < size_t(size); n++)
        out[at++] = *p++;
    out[at] = 0;
    // Every further part that begins with a capital letter.
    for (; *p; p++) {
        if (isupper(uint8_t(*p)) && (p == postScriptName || !isupper(uint8_t(p[-1])) || p[-1] == '-'))
            AppendFontNamePart(p, out, size);
    }
}

// ---- Styled names from a style-mapping table -------------------------------------------------

// QuickDraw style bits.
enum : int {
    kStyleBold = 1,
    kStyleItalic = 2,
    kStyleOutline = 8,
    kStyleShadow = 16,
    kStyleCondensed = 32,
    kStyleExtended = 64
};

int StyleTableIndex(int style) {
    int index = style & (kStyleBold | kStyleItalic);
    if (style & kStyleOutline) index |= 4;
    if (style & kStyleShadow) index |= 8;
    if (style & kStyleCondensed)
        index += 16;
    else if (style & kStyleExtended)
        index += 32;
    return index;
}

// Where string n (1 first) of the table begins, or -1 when the table does not hold it whole.
static int32_t FindStyleString(const uint8_t *table, int32_t tableSize, int n) {
    if (!table || n < 1 || tableSize < kStyleStringsAt) return -1;
    if (n > int(uint32_t(table[kStyleStringCountAt]) << 8 | table[kStyleStringCountAt + 1])) return -1;
    int32_t at = kStyleStringsAt;
    for (int i = 1; i < n; i++) {
        if (at >= tableSize) return -1;
        at += 1 + table[at];
    }
    return at < tableSize && at + 1 + table[at] <= tableSize ? at : -1;
}

// Appends string n of the table to `out` (a Str255), cut at 255 characters.
static void AppendStyleString(StringPtr out, const uint8_t *table, int32_t tableSize, int n) {
    const int32_t at = FindStyleString(table, tableSize, n);
    if (at < 0) return;
    const int room = 255 - out[0];
    const int count = table[at] < room ? table[at] : room;
    memcpy(out + 1 + out[0], table + at + 1, size_t(count));
    out[0] = uint8_t(out[0] + count);
    if (out[0] < 255) out[out[0] + 1] = 0;
}

void GetStyleNameString(StringPtr out, const uint8_t *table, int32_t tableSize, int n) {
    if (!out) return;
    out[0] = 0;
    out[1] = 0;
    AppendStyleString(out, table, tableSize, n);
}

void GetStyledFontName(StringPtr out, const uint8_t *table, int32_t tableSize, int style) {
    GetStyleNameString(out, table, tableSize, 1);
    if (!out || out[0] == 0) return;
    const int index = StyleTableIndex(style);
    if (index >= kStyleIndexCount) return;
    // Entry 0 or 1 (the base name alone) adds nothing.
    const int entry = table[kStyleIndexesAt + index];
    if (entry < 2) return;
    const int32_t at = FindStyleString(table, tableSize, entry);
    if (at < 0) return;
    for (int i = 1; i <= table[at]; i++)
        AppendStyleString(out, table, tableSize, table[at + i]);
}
