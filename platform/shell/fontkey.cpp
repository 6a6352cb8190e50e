// RegOpenKeyExA and RegEnumValueA, and the machine's font keys: the list of installed fonts that
// the platform keeps in the registry, here made from the font files the drawing stand-in finds
// (fontconfig). A value is "<full name> (TrueType)" with the font file's full path as its data;
// the platform allows full paths there for fonts outside its Fonts folder.
#include "platform/gdi/gdi.h"
#include "platform/shell/internal.h"
#include "platform/shell/shell.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/text/text.h"

namespace {

using ValueList = std::vector<std::pair<std::string, std::string>>;

const char *const kFontKeys[] = {
    "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts",
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Fonts",
};
// Handles of the font keys lie above those of registry.cpp.
constexpr uintptr_t kFirstFontKeyHandle = 0x40000000;

} // namespace

// The open font keys by handle number: their values when they were opened; empty slots free.
static std::vector<ValueList *> gFontKeys;

static bool IsFontKey(HKEY key, const char *subKey) {
    if (key != HKEY_LOCAL_MACHINE || !subKey) return false;
    std::string path = subKey;
    while (!path.empty() && path.back() == '\\')
        path.pop_back();
    for (const char *fontKey : kFontKeys) {
        if (ShellSameText(path, fontKey)) return true;
    }
    return false;
}

static ValueList *FontKeyValues(HKEY key) {
    const uintptr_t index = uintptr_t(key) - kFirstFontKeyHandle;
    if (uintptr_t(key) < kFirstFontKeyHandle || index >= gFontKeys.size()) return nullptr;
    return gFontKeys[index];
}

static int AddFontValue(const char *name, const char *path, void *data) {
    static_cast<ValueList *>(data)->emplace_back(name, Utf8ToCp1252(path));
    return 1;
}

LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, HKEY *result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    if (!IsFontKey(key, subKey)) return LSTATUS(ShellOpenExistingKey(key, subKey, result));
    ValueList *values = new ValueList;
    StandInEnumFontFiles(AddFontValue, values);
    size_t slot = 0;
    while (slot < gFontKeys.size() && gFontKeys[slot])
        slot++;
    if (slot == gFontKeys.size()) gFontKeys.push_back(nullptr);
    gFontKeys[slot] = values;
    *result = reinterpret_cast<HKEY>(kFirstFontKeyHandle + slot);
    return ERROR_SUCCESS;
}

// Copies `text` with its NUL into a buffer of *size bytes; *size becomes the length (without
// the NUL) when it fits, the room needed when it does not.
static bool CopyOut(const std::string &text, char *buffer, DWORD *size, bool countNul) {
    const DWORD needed = DWORD(text.size() + 1);
    if (!buffer || *size < needed) {
        *size = needed;
        return false;
    }
    memcpy(buffer, text.c_str(), needed);
    *size = countNul ? needed : needed - 1;
    return true;
}

LSTATUS RegEnumValueA(HKEY key, DWORD index, LPSTR name, DWORD *nameSize, DWORD *reserved, DWORD *type, BYTE *data,
                      DWORD *dataSize) {
    if (!nameSize) return ERROR_INVALID_PARAMETER;
    ValueList registryValues;
    const ValueList *values = FontKeyValues(key);
    if (!values) {
        if (!ShellKeyValues(key, &registryValues)) return ERROR_INVALID_HANDLE;
        values = &registryValues;
    }
    if (index >= values->size()) return ERROR_NO_MORE_ITEMS;
    const auto &[valueName, valueData] = (*values)[index];
    if (type) *type = REG_SZ;
    bool fits = CopyOut(valueName, name, nameSize, false);
    if (dataSize) fits = CopyOut(valueData, reinterpret_cast<char *>(data), dataSize, true) && fits;
    return fits ? ERROR_SUCCESS : ERROR_MORE_DATA;
}

bool ShellCloseFontsKey(HKEY key) {
    ValueList *values = FontKeyValues(key);
    if (!values) return false;
    delete values;
    gFontKeys[uintptr_t(key) - kFirstFontKeyHandle] = nullptr;
    return true;
}

void ResetShellFontsKeys() {
    for (ValueList *values : gFontKeys)
        delete values;
    gFontKeys.clear();
}
