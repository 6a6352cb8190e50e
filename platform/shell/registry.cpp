// The registry and the profile in one small text file, $XDG_CONFIG_HOME/vintrel/registry.ini:
//   [HKEY_CLASSES_ROOT\Some\Key]      a registry key; "@=" is its default value
//   [profile:extensions]              a section of the profile
//   name=value                        bytes below 32, '%' (and '=', '@' and a leading ';', '#' or
//                                     '[' in names) as %XX
// The file is read once and kept in memory; it is read again only when its size, time or identity
// changed (another instance wrote it). It is read only as a regular file of at most
// kRegistryLimit bytes: anything else at its name is set aside as damaged. A change is made under
// a lock on the folder, on the file as it is then, and written whole (a new file renamed over the
// old one), so that a failed write leaves the old file as it was and two instances lose nothing
// of each other's. Volatile keys live in memory only.
#include "platform/files/files.h"
#include "platform/shell/internal.h"
#include "platform/shell/shell.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr LONG kErrorChildMustBeVolatile = 1021;
constexpr char kProfilePrefix[] = "profile:";
constexpr uintptr_t kFirstKeyHandle = 0x1000;
// The longest registry file read (the program's own stays far below it).
constexpr size_t kRegistryLimit = 1 << 20;

struct Entry {
    std::string name;
    std::string value;
};

struct Section {
    std::string name;
    std::vector<Entry> entries;
};

struct Document {
    std::vector<Section> sections;
};

} // namespace

// What the file held when it was last read or written, and how it looked on the disk then.
struct CachedFile {
    bool valid = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    Document document;
};

static CachedFile gCachedRegistry;
static std::vector<Section> gVolatileKeys;
static std::vector<std::string> gOpenKeys; // by handle number; "" when free

// ---- The file --------------------------------------------------------------------------------

static std::string RegistryFolder() {
    return ShellConfigHome() + "/vintrel";
}

static std::string RegistryFile() {
    return RegistryFolder() + "/registry.ini";
}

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
    std::string out = Escape(name, "=@");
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
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[') {
            size_t close = line.rfind(']');
            if (close == std::string::npos || close == 0) continue;
            document->sections.push_back({Unescape(line.substr(1, close - 1)), {}});
            section = &document->sections.back();
            continue;
        }
        size_t equals = line.find('=');
        if (!section || equals == std::string::npos) continue;
        std::string name = line.substr(0, equals);
        section->entries.push_back({name == "@" ? std::string() : Unescape(name), Unescape(line.substr(equals + 1))});
    }
}

static bool SameFile(const CachedFile &cached, const struct stat &info) {
    return cached.valid && cached.device == info.st_dev && cached.inode == info.st_ino && cached.size == info.st_size &&
           cached.modified.tv_sec == info.st_mtim.tv_sec && cached.modified.tv_nsec == info.st_mtim.tv_nsec;
}

static void Remember(const struct stat &info, const Document &document) {
    gCachedRegistry.valid = true;
    gCachedRegistry.device = info.st_dev;
    gCachedRegistry.inode = info.st_ino;
    gCachedRegistry.size = info.st_size;
    gCachedRegistry.modified = info.st_mtim;
    gCachedRegistry.document = document;
}

// The file's contents: from memory while the file is unchanged, else read again. False when the
// file exists but cannot be read (nothing may then be written over it). A damaged file (not a
// regular file, or too long) is set aside and the registry starts empty.
static bool LoadDocument(Document *document) {
    document->sections.clear();
    const std::string path = RegistryFile();
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && SameFile(gCachedRegistry, info)) {
        *document = gCachedRegistry.document;
        return true;
    }
    gCachedRegistry.valid = false;
    std::string text;
    switch (ReadSettingsFile(path, kRegistryLimit, &text)) {
    case kSettingsFileRead:
        break;
    case kSettingsFileMissing:
    case kSettingsFileDamaged:
        return true;
    case kSettingsFileUnreadable:
        return false;
    }
    ParseDocument(text, document);
    // Remembered only when the file did not change while it was read.
    struct stat after;
    if (stat(path.c_str(), &after) == 0 && after.st_size == off_t(text.size())) Remember(after, *document);
    return true;
}

// Holds the folder locked while a change is read, made and written, so that another instance's
// change in between is not written over.
class RegistryLock {
  public:
    RegistryLock() {
        if (!ShellMakeFolders(RegistryFolder())) return;
        file_ = open(RegistryFolder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (file_ >= 0) {
            while (flock(file_, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~RegistryLock() {
        if (file_ >= 0) close(file_);
    }
    RegistryLock(const RegistryLock &) = delete;
    RegistryLock &operator=(const RegistryLock &) = delete;

  private:
    int file_ = -1;
};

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
    std::string temporary;
    int file = CreatePartFile(path, kPartFileHidden, 0600, &temporary);
    if (file < 0) return false;
    bool ok = WriteAll(file, text) && gShellHooks.fileSync(file) == 0;
    // Renamed while still open (and locked), then closed.
    ok = ok && gShellHooks.fileRename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) unlink(temporary.c_str());
    struct stat info;
    if (ok && fstat(file, &info) == 0)
        Remember(info, document);
    else
        gCachedRegistry.valid = false;
    ok = gShellHooks.fileClose(file) == 0 && ok;
    return ok;
}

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
    RegistryLock lock;
    Document document;
    if (!LoadDocument(&document)) return ERROR_ACCESS_DENIED;

    // Each key below the root, from the top down: keys that exist stay as they are; missing
    // ones are made with the asked option. A key below a volatile key must be volatile too.
    std::vector<std::string> keys;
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
        if (underVolatile && !isVolatile) return kErrorChildMustBeVolatile;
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
    if (path.empty() || IsRootPath(path)) return ERROR_INVALID_HANDLE;
    if (type != REG_SZ || (!data && size > 0)) return ERROR_INVALID_PARAMETER;
    // The text runs to the first NUL within the given size.
    std::string value =
        data ? std::string(reinterpret_cast<const char *>(data), strnlen((const char *)data, size)) : "";
    std::string name = valueName ? valueName : "";

    if (Section *section = FindSection(gVolatileKeys, path)) {
        if (Entry *entry = FindEntry(section, name))
            entry->value = value;
        else
            section->entries.push_back({name, value});
        return ERROR_SUCCESS;
    }
    RegistryLock lock;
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
    Document document;
    Entry *entry = FindEntry(FindSection(gVolatileKeys, path), name);
    if (!entry) {
        if (!LoadDocument(&document)) return ERROR_ACCESS_DENIED;
        entry = FindEntry(FindSection(document.sections, path), name);
    }
    if (!entry) return ERROR_FILE_NOT_FOUND;
    if (type) *type = REG_SZ;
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
    for (const Entry &entry : section ? section->entries : std::vector<Entry>())
        values->emplace_back(entry.name, entry.value);
    return true;
}

LSTATUS RegCloseKey(HKEY key) {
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
    if (!out || size == 0) return 0;
    std::string value = defaultValue ? defaultValue : "";
    Document document;
    if (section && key && LoadDocument(&document)) {
        if (Entry *entry = FindEntry(FindSection(document.sections, kProfilePrefix + std::string(section)), key))
            value = entry->value;
    }
    size_t length = value.size() < size - 1 ? value.size() : size - 1;
    memcpy(out, value.data(), length);
    out[length] = 0;
    return DWORD(length);
}

BOOL WriteProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value) {
    if (!section) return FALSE;
    RegistryLock lock;
    Document document;
    if (!LoadDocument(&document)) return FALSE;
    std::string name = kProfilePrefix + std::string(section);
    Section *found = FindSection(document.sections, name);
    if (!key) {
        if (!found) return TRUE;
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
        found = &document.sections.back();
    }
    if (Entry *entry = FindEntry(found, key))
        entry->value = value;
    else
        found->entries.push_back({key, value});
    return SaveDocument(document) ? TRUE : FALSE;
}

void ResetShellRegistry() {
    gCachedRegistry = CachedFile{};
    gVolatileKeys.clear();
    gOpenKeys.clear();
}
