// The registry and the profile in one small text file, $XDG_CONFIG_HOME/vintrel/registry.ini:
//   [HKEY_CLASSES_ROOT\Some\Key]      a registry key; "@=" is its default value
//   [profile:extensions]              a section of the profile
//   name=value                        bytes below 32, '%' (and '=', '@' and a leading ';', '#' or
//                                     '[' in names) as %XX
// The file is read for every call and rewritten whole (a new file renamed over the old one),
// so a failed write leaves the old file as it was. Volatile keys live in memory only.
#include "platform/shell/internal.h"
#include "platform/shell/shell.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Returned when a key without the volatile option would have to be made below a volatile one.
constexpr LONG kErrorChildMustBeVolatile = 1021;
// Keeps profile sections apart from registry keys in the one list: key paths begin with a root
// name such as HKEY_CURRENT_USER, so the two cannot match.
constexpr char kProfilePrefix[] = "profile:";
// Handles count up from here by slot: slot 0 is 0x1000, slot 2 is 0x1002. The offset keeps slot 0
// from being a null handle.
constexpr uintptr_t kFirstKeyHandle = 0x1000;

struct Entry {
    std::string name;
    std::string value;
};

struct Section {
    std::string name;
    std::vector<Entry> entries;
};

// The file's sections in file order. Each call loads its own copy, so a pointer from FindSection
// or FindEntry into it lasts only as long as that local Document, and only until the vector it
// points into changes.
struct Document {
    std::vector<Section> sections;
};

} // namespace

// Lookups of registry keys try this list before the file. It is not passed to SaveDocument, so its
// keys end with the process or with ResetShellRegistry.
static std::vector<Section> gVolatileKeys;
static std::vector<std::string> gOpenKeys; // by handle number; "" when free

// ---- The file --------------------------------------------------------------------------------

static std::string RegistryFolder() {
    return ShellConfigHome() + "/vintrel";
}

static std::string RegistryFile() {
    return RegistryFolder() + "/registry.ini";
}

// A line feed (10) becomes %0A, since 10 >> 4 is 0 and 10 & 15 is 10, which keeps an entry on one
// line. '%' itself becomes %25, so that a literal "%41" in a value is not read back as 'A'. Bytes
// from 128 up pass unchanged.
static std::string Escape(const std::string &text, const char *alsoEscaped) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (c < 32 || c == 127 || c == '%' || (c != 0 && strchr(alsoEscaped, c))) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out;
}

// A value name in the file: '=' and '@' escaped, and a first character that would make the line a
// comment (';', '#') or a section ('[') escaped too, so that the name reads back as written.
static std::string EscapeName(const std::string &name) {
    // A value really named "@" becomes %40 here, which keeps it distinct from the bare "@" of the
    // default value.
    std::string out = Escape(name, "=@");
    // Only the first character goes through Escape again; a second pass over the whole name would
    // turn the '%' of the first pass into %25.
    if (!out.empty() && (out[0] == ';' || out[0] == '#' || out[0] == '['))
        out = Escape(out.substr(0, 1), ";#[") + out.substr(1);
    return out;
}

static int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

static std::string Unescape(const std::string &text) {
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        // Both digits must lie inside the text, so "%4" at the end and "%zz" stay as they are.
        // "%41" gives 4 * 16 + 1 = 65, 'A'.
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out += char(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

static void ParseDocument(const std::string &text, Document *document) {
    Section *section = nullptr;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Lets a file with CR LF line ends read the same. A carriage return that belongs to a
        // value is stored as %0D and is not lost here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[') {
            size_t close = line.rfind(']');
            if (close == std::string::npos || close == 0) continue;
            document->sections.push_back({Unescape(line.substr(1, close - 1)), {}});
            // Taken anew after each push_back, which may move the sections and leave the earlier
            // pointer dangling.
            section = &document->sections.back();
            continue;
        }
        // The first '=' splits the line, because one inside a name is stored as %3D. "a=b=c" is
        // the name "a" with the value "b=c".
        size_t equals = line.find('=');
        if (!section || equals == std::string::npos) continue;
        std::string name = line.substr(0, equals);
        // The bare "@" is tested before unescaping; a stored %40 therefore remains a value named
        // "@".
        section->entries.push_back({name == "@" ? std::string() : Unescape(name), Unescape(line.substr(equals + 1))});
    }
}

// False when the file exists but cannot be read (nothing may then be written over it).
static bool LoadDocument(Document *document) {
    document->sections.clear();
    std::string path = RegistryFile();
    int file = gShellHooks.fileOpen(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
    // A file or folder that is not there yet counts as an empty document, so the first write can
    // create it.
    if (file < 0) return errno == ENOENT || errno == ENOTDIR;
    std::string text;
    char buffer[4096];
    bool ok = true;
    for (;;) {
        ptrdiff_t n = gShellHooks.fileRead(file, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        text.append(buffer, size_t(n));
    }
    gShellHooks.fileClose(file);
    // Text from a read that failed midway is not parsed: saving such a document would drop the
    // entries that were not reached.
    if (ok) ParseDocument(text, document);
    return ok;
}

// A write may take only part of the text, so the loop goes on from `done`. An interrupted write is
// tried again; a result of 0 counts as failure, as it would otherwise loop forever.
static bool WriteAll(int file, const std::string &text) {
    size_t done = 0;
    while (done < text.size()) {
        ptrdiff_t n = gShellHooks.fileWrite(file, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

static bool SaveDocument(const Document &document) {
    std::string text = "; Registry and profile of Vintrel\n";
    for (const Section &section : document.sections) {
        text.append("[").append(Escape(section.name, "[]")).append("]\n");
        for (const Entry &entry : section.entries)
            text +=
                (entry.name.empty() ? std::string("@") : EscapeName(entry.name)) + "=" + Escape(entry.value, "") + "\n";
    }
    if (!ShellMakeFolders(RegistryFolder())) return false;
    std::string path = RegistryFile();
    std::string temporary = path + ".new";
    int file = gShellHooks.fileOpen(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (file < 0) return false;
    // The new file is synced before the rename, so that the name does not come to point at
    // contents that have not reached the disk.
    bool ok = WriteAll(file, text) && gShellHooks.fileSync(file) == 0;
    // The close stands first in the expression so that it also runs after a failed write; its own
    // failure stops the rename.
    ok = gShellHooks.fileClose(file) == 0 && ok;
    ok = ok && gShellHooks.fileRename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) unlink(temporary.c_str());
    return ok;
}

// The first match wins, ignoring ASCII case. The pointer leads into the given vector, and callers
// change the section through it.
static Section *FindSection(std::vector<Section> &sections, const std::string &name) {
    for (Section &section : sections) {
        if (ShellSameText(section.name, name)) return &section;
    }
    return nullptr;
}

static Entry *FindEntry(Section *section, const std::string &name) {
    if (!section) return nullptr;
    for (Entry &entry : section->entries) {
        if (ShellSameText(entry.name, name)) return &entry;
    }
    return nullptr;
}

// ---- Registry keys ---------------------------------------------------------------------------

static std::string KeyPath(HKEY key) {
    if (key == HKEY_CLASSES_ROOT) return "HKEY_CLASSES_ROOT";
    if (key == HKEY_CURRENT_USER) return "HKEY_CURRENT_USER";
    if (key == HKEY_LOCAL_MACHINE) return "HKEY_LOCAL_MACHINE";
    // For a handle below the first one this subtraction wraps to a huge number, which is why the
    // next line also compares the handle itself. A free slot gives "", the same answer as a bad
    // handle.
    uintptr_t index = uintptr_t(key) - kFirstKeyHandle;
    if (uintptr_t(key) < kFirstKeyHandle || index >= gOpenKeys.size()) return "";
    return gOpenKeys[index];
}

static bool IsRootPath(const std::string &path) {
    return path.find('\\') == std::string::npos;
}

// The key path with the sub-key's parts appended ('\' between them, empty parts dropped).
static std::string JoinKey(std::string path, const char *subKey) {
    std::string part;
    // The closing NUL is handled like a separator, so the last part is added too.
    // "\Software\\App\" below HKEY_CURRENT_USER gives "HKEY_CURRENT_USER\Software\App", and a null
    // sub-key gives the path unchanged.
    for (const char *c = subKey ? subKey : "";; c++) {
        if (*c == '\\' || *c == 0) {
            if (!part.empty()) path += "\\" + part;
            part.clear();
            if (*c == 0) break;
        } else {
            part += *c;
        }
    }
    return path;
}

// The lowest free slot is used again, so the number of a closed handle may later name another key.
// The path must not be empty, since that marks a free slot.
static HKEY NewKeyHandle(const std::string &path) {
    for (size_t i = 0; i < gOpenKeys.size(); i++) {
        if (gOpenKeys[i].empty()) {
            gOpenKeys[i] = path;
            return reinterpret_cast<HKEY>(kFirstKeyHandle + i);
        }
    }
    gOpenKeys.push_back(path);
    return reinterpret_cast<HKEY>(kFirstKeyHandle + gOpenKeys.size() - 1);
}

LSTATUS RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM access,
                        LPSECURITY_ATTRIBUTES security, HKEY *result, DWORD *disposition) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::string base = KeyPath(key);
    if (base.empty()) return ERROR_INVALID_HANDLE;
    std::string path = JoinKey(base, subKey);
    Document document;
    if (!LoadDocument(&document)) return ERROR_ACCESS_DENIED;

    // Each key below the root, from the top down: keys that exist stay as they are; missing
    // ones are made with the asked option. A key below a volatile key must be volatile too.
    std::vector<std::string> keys;
    // "HKEY_CURRENT_USER\A\B" gives "HKEY_CURRENT_USER\A" and then the whole path. The root alone
    // gives no keys, so it is opened without being looked up or made.
    for (size_t at = path.find('\\'); at != std::string::npos;) {
        size_t next = path.find('\\', at + 1);
        keys.push_back(next == std::string::npos ? path : path.substr(0, next));
        at = next;
    }
    bool isVolatile = (options & REG_OPTION_VOLATILE) != 0;
    bool underVolatile = false;
    bool created = false;
    bool documentChanged = false;
    for (const std::string &name : keys) {
        if (FindSection(gVolatileKeys, name)) {
            underVolatile = true;
            continue;
        }
        if (FindSection(document.sections, name)) continue;
        // Nothing needs undoing here: without the volatile option, keys were added only to the
        // local document, which has not been saved.
        if (underVolatile && !isVolatile) return kErrorChildMustBeVolatile;
        // True only if the last key, the one asked for, was missing. Parents made on the way do
        // not count as a new key.
        created = name == path;
        if (isVolatile) {
            gVolatileKeys.push_back({name, {}});
        } else {
            document.sections.push_back({name, {}});
            documentChanged = true;
        }
    }
    if (documentChanged && !SaveDocument(document)) return ERROR_ACCESS_DENIED;
    *result = NewKeyHandle(path);
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
}

LSTATUS RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE *data, DWORD size) {
    std::string path = KeyPath(key);
    // Values can be set only on keys below a root, as the roots have no section of their own.
    if (path.empty() || IsRootPath(path)) return ERROR_INVALID_HANDLE;
    if (type != REG_SZ || (!data && size > 0)) return ERROR_INVALID_PARAMETER;
    // The text runs to the first NUL within the given size.
    std::string value =
        data ? std::string(reinterpret_cast<const char *>(data), strnlen((const char *)data, size)) : "";
    std::string name = valueName ? valueName : "";

    // A volatile key is changed in memory and the call ends there, without reading or writing the
    // file.
    if (Section *section = FindSection(gVolatileKeys, path)) {
        if (Entry *entry = FindEntry(section, name))
            entry->value = value;
        else
            section->entries.push_back({name, value});
        return ERROR_SUCCESS;
    }
    Document document;
    if (!LoadDocument(&document)) return ERROR_ACCESS_DENIED;
    Section *section = FindSection(document.sections, path);
    if (!section) return ERROR_FILE_NOT_FOUND; // the key was never made
    if (Entry *entry = FindEntry(section, name))
        entry->value = value;
    else
        section->entries.push_back({name, value});
    return SaveDocument(document) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

LSTATUS RegQueryValueExA(HKEY key, LPCSTR valueName, DWORD *reserved, DWORD *type, BYTE *data, DWORD *size) {
    std::string path = KeyPath(key);
    if (path.empty()) return ERROR_INVALID_HANDLE;
    if (data && !size) return ERROR_INVALID_PARAMETER;
    std::string name = valueName ? valueName : "";
    // Declared out here because `entry` may point into it until the value has been copied out.
    Document document;
    Entry *entry = FindEntry(FindSection(gVolatileKeys, path), name);
    if (!entry) {
        if (!LoadDocument(&document)) return ERROR_ACCESS_DENIED;
        entry = FindEntry(FindSection(document.sections, path), name);
    }
    if (!entry) return ERROR_FILE_NOT_FOUND;
    if (type) *type = REG_SZ;
    // The size includes the closing NUL: "abc" needs 4. With no buffer this is the whole answer,
    // so a caller can ask for the size first and then fetch the text.
    DWORD needed = DWORD(entry->value.size() + 1);
    if (!data) {
        if (size) *size = needed;
        return ERROR_SUCCESS;
    }
    if (*size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    memcpy(data, entry->value.c_str(), needed);
    *size = needed;
    return ERROR_SUCCESS;
}

// Makes no keys, unlike RegCreateKeyExA, and sets `*result` only on success.
long ShellOpenExistingKey(HKEY key, const char *subKey, HKEY *result) {
    std::string base = KeyPath(key);
    if (base.empty()) return ERROR_INVALID_HANDLE;
    std::string path = JoinKey(base, subKey);
    Document document;
    if (!FindSection(gVolatileKeys, path)) {
        if (!LoadDocument(&document)) return ERROR_ACCESS_DENIED;
        if (!FindSection(document.sections, path)) return ERROR_FILE_NOT_FOUND;
    }
    *result = NewKeyHandle(path);
    return ERROR_SUCCESS;
}

bool ShellKeyValues(HKEY key, std::vector<std::pair<std::string, std::string>> *values) {
    std::string path = KeyPath(key);
    if (path.empty()) return false;
    values->clear();
    Document document;
    Section *section = FindSection(gVolatileKeys, path);
    if (!section && LoadDocument(&document)) section = FindSection(document.sections, path);
    // The conditional yields a temporary copy that lives as long as the loop. A key without a
    // section gives an empty list and still returns true.
    for (const Entry &entry : section ? section->entries : std::vector<Entry>())
        values->emplace_back(entry.name, entry.value);
    return true;
}

LSTATUS RegCloseKey(HKEY key) {
    // The font keys have handles of their own, so they are asked first; a handle they do not know
    // goes on to the checks below.
    if (ShellCloseFontsKey(key)) return ERROR_SUCCESS;
    if (key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE) return ERROR_SUCCESS;
    uintptr_t index = uintptr_t(key) - kFirstKeyHandle;
    if (uintptr_t(key) < kFirstKeyHandle || index >= gOpenKeys.size() || gOpenKeys[index].empty())
        return ERROR_INVALID_HANDLE;
    gOpenKeys[index].clear();
    return ERROR_SUCCESS;
}

// ---- Profile ---------------------------------------------------------------------------------

DWORD GetProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR out, DWORD size) {
    // From here on `size` is at least 1, so `size - 1` cannot wrap and there is room for the NUL.
    if (!out || size == 0) return 0;
    std::string value = defaultValue ? defaultValue : "";
    Document document;
    // A null section or key, a file that cannot be loaded and a missing entry all leave the
    // default in place.
    if (section && key && LoadDocument(&document)) {
        if (Entry *entry = FindEntry(FindSection(document.sections, kProfilePrefix + std::string(section)), key))
            value = entry->value;
    }
    // The text is cut to fit: "hello" with a size of 4 gives "hel" and the result 3, which does
    // not count the NUL.
    size_t length = value.size() < size - 1 ? value.size() : size - 1;
    memcpy(out, value.data(), length);
    out[length] = 0;
    return DWORD(length);
}

// A null key removes the whole section and a null value removes one entry. Removing what is not
// there succeeds without writing the file.
BOOL WriteProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value) {
    if (!section) return FALSE;
    Document document;
    if (!LoadDocument(&document)) return FALSE;
    std::string name = kProfilePrefix + std::string(section);
    Section *found = FindSection(document.sections, name);
    if (!key) {
        if (!found) return TRUE;
        // `found` points into the vector, so its distance from data() is the index to erase.
        // `found` is not valid afterwards.
        document.sections.erase(document.sections.begin() + (found - document.sections.data()));
        return SaveDocument(document) ? TRUE : FALSE;
    }
    if (!value) {
        if (!found || !FindEntry(found, key)) return TRUE;
        auto &entries = found->entries;
        entries.erase(entries.begin() + (FindEntry(found, key) - entries.data()));
        return SaveDocument(document) ? TRUE : FALSE;
    }
    if (!found) {
        document.sections.push_back({name, {}});
        // Points at the new section, so that the entry below is added to the document that gets
        // saved.
        found = &document.sections.back();
    }
    if (Entry *entry = FindEntry(found, key))
        entry->value = value;
    else
        found->entries.push_back({key, value});
    return SaveDocument(document) ? TRUE : FALSE;
}

// Handles given out earlier stop naming keys, and numbering starts again at the first slot. The
// registry file is left alone.
void ResetShellRegistry() {
    gVolatileKeys.clear();
    gOpenKeys.clear();
}
