// Known folders and the mapping of the program's paths to files on disk (defined here only).
#include "platform/shell/internal.h"
#include "platform/shell/shell.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/text/text.h"

// The drive folders live here under the data folder; drive C holds these two system folders.
static const char kDrivesFolder[] = "/vintrel/drives/";
static const char kWindowsFolder[] = "C:\\Windows";
static const char kPublicDocumentsFolder[] = "C:\\Users\\Public\\Documents";

// ---- Helpers ---------------------------------------------------------------------------------

// The values of the variables the per-user folders come from, as getenv finds them (the first
// entry of each name), all in one pass over the environment; null where unset.
struct FolderVariables {
    const char *home, *dataHome, *configHome;
};

static FolderVariables ReadFolderVariables() {
    FolderVariables found{};
    for (char **entry = environ; entry && *entry; entry++) {
        const char *e = *entry;
        if (e[0] == 'H') {
            if (!found.home && strncmp(e, "HOME=", 5) == 0) found.home = e + 5;
        } else if (e[0] == 'X' && e[1] == 'D' && e[2] == 'G' && e[3] == '_') {
            if (!found.dataHome && strncmp(e + 4, "DATA_HOME=", 10) == 0) {
                found.dataHome = e + 14;
            } else if (!found.configHome && strncmp(e + 4, "CONFIG_HOME=", 12) == 0) {
                found.configHome = e + 16;
            }
        }
    }
    return found;
}

// A variable's value as last seen: whether it was set, and its text.
struct SeenValue {
    bool set = false;
    std::string text;

    bool Same(const char *value) const { return value ? set && text == value : !set; }
    void Take(const char *value) {
        set = value != nullptr;
        text.assign(value ? value : "");
    }
};

// The per-user folders and the variables they were made from. The environment is read on every
// call (the program and the tests may change it); the folders are made anew only when one of
// those variables changed.
struct UserFolderCache {
    bool made = false;
    SeenValue home, dataHome, configHome;
    ShellUserFolders folders;
};
static UserFolderCache gUserFolders;

static std::string HomeFolder(const char *home) {
    if (home && *home) return home;
    const passwd *entry = getpwuid(getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "/";
}

const ShellUserFolders &ShellCurrentUserFolders() {
    const FolderVariables now = ReadFolderVariables();
    UserFolderCache &cache = gUserFolders;
    if (cache.made && cache.home.Same(now.home) && cache.dataHome.Same(now.dataHome) &&
        cache.configHome.Same(now.configHome))
        return cache.folders;
    cache.home.Take(now.home);
    cache.dataHome.Take(now.dataHome);
    cache.configHome.Take(now.configHome);
    // The XDG rules ignore relative values; the home folder is looked up only when it is needed.
    const bool dataGiven = now.dataHome && now.dataHome[0] == '/';
    const bool configGiven = now.configHome && now.configHome[0] == '/';
    const std::string home = dataGiven && configGiven ? std::string() : HomeFolder(now.home);
    cache.folders.data = dataGiven ? std::string(now.dataHome) : home + "/.local/share";
    cache.folders.config = configGiven ? std::string(now.configHome) : home + "/.config";
    cache.made = true;
    return cache.folders;
}

std::string ShellDataHome() {
    return ShellCurrentUserFolders().data;
}

std::string ShellConfigHome() {
    return ShellCurrentUserFolders().config;
}

std::string ShellWorkingFolder() {
    char buffer[PATH_MAX];
    if (!getcwd(buffer, sizeof buffer)) return ".";
    return buffer;
}

bool ShellIsFolder(const std::string &nativePath) {
    struct stat info;
    return stat(nativePath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool ShellIsFile(const std::string &nativePath) {
    struct stat info;
    return stat(nativePath.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool ShellMakeFolders(const std::string &nativePath) {
    if (nativePath.empty()) return false;
    if (ShellIsFolder(nativePath)) return true;
    // Each folder from the top down; a folder that exists already is fine.
    for (size_t at = nativePath.find('/', 1);; at = nativePath.find('/', at + 1)) {
        std::string part = nativePath.substr(0, at);
        if (!part.empty() && !ShellIsFolder(part)) gShellHooks.makeFolder(part.c_str());
        if (at == std::string::npos) break;
    }
    return ShellIsFolder(nativePath);
}

bool ShellSameText(const std::string &a, const std::string &b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++) {
        unsigned char x = (unsigned char)a[i], y = (unsigned char)b[i];
        if (x >= 'a' && x <= 'z') x -= 32;
        if (y >= 'a' && y <= 'z') y -= 32;
        if (x != y) return false;
    }
    return true;
}

static bool IsDriveLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

static bool IsDrivePath(std::string_view path) {
    return path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == ':';
}

bool ShellIsAbsolute(const std::string &path) {
    return IsDrivePath(path) || (!path.empty() && (path[0] == '/' || path[0] == '\\'));
}

// Every '\\' of the path made '/', in place.
static void MakeSlashes(std::string *path) {
    char *at = path->data();
    char *const end = at + path->size();
    while ((at = static_cast<char *>(memchr(at, '\\', size_t(end - at)))) != nullptr)
        *at++ = '/';
}

static std::string Slashes(std::string path) {
    MakeSlashes(&path);
    return path;
}

std::string StandInDriveFolder(char letter) {
    if (!IsDriveLetter(letter)) return "";
    char lower = (letter >= 'A' && letter <= 'Z') ? char(letter + 32) : letter;
    return ShellCurrentUserFolders().data + kDrivesFolder + lower;
}

// A drive exists once it is used; drive C always holds the Windows and public documents folders.
static void PrepareDrive(char letter) {
    std::string root = StandInDriveFolder(letter);
    ShellMakeFolders(root);
    if (letter == 'c' || letter == 'C') {
        ShellMakeFolders(root + Slashes(kWindowsFolder + 2));
        ShellMakeFolders(root + Slashes(kPublicDocumentsFolder + 2));
    }
}

// The part of a drive path after "X:" with '/' separators, its "." and ".." steps taken inside the
// drive: ".." at the drive's root stays there, as on the platform. It begins with '/' (unless it
// is empty: "X:" alone), and ends with one when the path did.
static std::string InsideDrive(const std::string &rest) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= rest.size()) {
        size_t end = rest.find('/', start);
        if (end == std::string::npos) end = rest.size();
        std::string part = rest.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string out;
    for (const std::string &part : parts)
        out += "/" + part;
    if (!rest.empty() && rest.back() == '/') out += '/';
    return out;
}

std::string ShellNativeFromUtf8(const std::string &path) {
    if (!IsDrivePath(path)) return Slashes(path);
    PrepareDrive(path[0]);
    return StandInDriveFolder(path[0]) + InsideDrive(Slashes(path.substr(2)));
}

void ShellNativePathInto(const char *path, std::string *native) {
    native->clear();
    if (!path) return;
    const std::string_view text(path);
    // A drive letter and its colon are the same bytes in Windows-1252 and UTF-8.
    if (IsDrivePath(text)) {
        *native = ShellNativeFromUtf8(Cp1252ToUtf8(text));
        return;
    }
    // Any other path is its UTF-8 form with '/' separators, made in place.
    AppendCp1252AsUtf8(text, native);
    MakeSlashes(native);
}

std::string StandInNativePath(const char *path) {
    std::string native;
    ShellNativePathInto(path, &native);
    return native;
}

std::string StandInNativePathW(LPCWSTR path) {
    if (!path) return "";
    return ShellNativeFromUtf8(Utf16ToUtf8(path));
}

static std::string ModuleFile() {
    char buffer[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return "";
    return std::string(buffer, size_t(n));
}

std::string StandInKnownFolderNative(StandInKnownFolder folder) {
    switch (folder) {
    case kKnownFolderCommonAppData:
        return ShellDataHome();
    case kKnownFolderWindows:
        return StandInNativePath(kWindowsFolder);
    case kKnownFolderPublicDocuments:
        return StandInNativePath(kPublicDocumentsFolder);
    case kKnownFolderModule: {
        std::string file = ModuleFile();
        size_t cut = file.rfind('/');
        return cut == std::string::npos ? "" : file.substr(0, cut == 0 ? 1 : cut);
    }
    }
    return "";
}

std::string StandInKnownFolderPath(StandInKnownFolder folder) {
    switch (folder) {
    case kKnownFolderWindows:
        return kWindowsFolder;
    case kKnownFolderPublicDocuments:
        return kPublicDocumentsFolder;
    default:
        return Utf8ToCp1252(StandInKnownFolderNative(folder));
    }
}

// True when the UTF-8 text survives the trip through Windows-1252 (so the 8-bit calls can hand
// it out without turning a character into '?').
static bool FitsCp1252(const std::string &utf8) {
    return Cp1252ToUtf8(Utf8ToCp1252(utf8)) == utf8;
}

// ---- Known folders ---------------------------------------------------------------------------

// The native folder of a CSIDL (with its flags), made when asked; empty on failure.
static std::string FolderOf(int folder, HRESULT *result) {
    if ((folder & 0xFF) != CSIDL_COMMON_APPDATA) {
        *result = E_INVALIDARG;
        return "";
    }
    std::string native = ShellDataHome();
    if (folder & CSIDL_FLAG_CREATE) ShellMakeFolders(native);
    if (!ShellIsFolder(native)) {
        *result = E_FAIL;
        return "";
    }
    *result = S_OK;
    return native;
}

HRESULT SHGetFolderPathA(HWND owner, int folder, HANDLE token, DWORD flags, LPSTR path) {
    if (!path) return E_INVALIDARG;
    path[0] = 0;
    HRESULT result;
    std::string native = FolderOf(folder, &result);
    if (FAILED(result)) return result;
    if (!FitsCp1252(native)) return E_FAIL;
    std::string text = Utf8ToCp1252(native);
    if (text.size() >= size_t(MAX_PATH)) return E_FAIL;
    memcpy(path, text.c_str(), text.size() + 1);
    return S_OK;
}

HRESULT SHGetFolderPathW(HWND owner, int folder, HANDLE token, DWORD flags, LPWSTR path) {
    if (!path) return E_INVALIDARG;
    path[0] = 0;
    HRESULT result;
    std::string native = FolderOf(folder, &result);
    if (FAILED(result)) return result;
    std::u16string text = Utf8ToUtf16(native);
    if (text.size() >= size_t(MAX_PATH)) return E_FAIL;
    memcpy(path, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
    return S_OK;
}

template <typename Char> static size_t TextLength(const Char *text) {
    size_t n = 0;
    while (text[n])
        n++;
    return n;
}

template <typename Char> static BOOL AppendPath(Char *path, const Char *more) {
    if (!path) return FALSE;
    size_t length = TextLength(path);
    if (!more) return TRUE;
    while (*more == '\\' || *more == '/')
        more++;
    size_t moreLength = TextLength(more);
    if (moreLength == 0) return TRUE;
    bool separator = length > 0 && path[length - 1] != '\\' && path[length - 1] != '/';
    size_t total = length + (separator ? 1 : 0) + moreLength;
    if (total >= size_t(MAX_PATH)) return FALSE;
    if (separator) path[length++] = '\\';
    memcpy(path + length, more, moreLength * sizeof(Char));
    path[total] = 0;
    return TRUE;
}

BOOL PathAppendA(LPSTR path, LPCSTR more) {
    return AppendPath(path, more);
}

BOOL PathAppendW(LPWSTR path, LPCWSTR more) {
    return AppendPath(path, more);
}

static BOOL MakeFolder(const std::string &native) {
    if (native.empty() || ShellIsFolder(native)) return FALSE;
    return gShellHooks.makeFolder(native.c_str()) == 0 ? TRUE : FALSE;
}

BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES security) {
    return MakeFolder(StandInNativePath(path));
}

BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES security) {
    return MakeFolder(StandInNativePathW(path));
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR path, DWORD size) {
    if (!path || size == 0) return 0;
    std::string native = ModuleFile();
    if (native.empty() || !FitsCp1252(native)) {
        path[0] = 0;
        return 0;
    }
    std::string text = Utf8ToCp1252(native);
    if (text.size() >= size) {
        // Cut, as the platform does: size - 1 characters, a NUL, and the size as the result.
        memcpy(path, text.c_str(), size - 1);
        path[size - 1] = 0;
        return size;
    }
    memcpy(path, text.c_str(), text.size() + 1);
    return DWORD(text.size());
}

HMODULE GetModuleHandleA(LPCSTR name) {
    // The address a program file is loaded at by default.
    return name ? nullptr : reinterpret_cast<HMODULE>(uintptr_t(0x400000));
}

UINT GetWindowsDirectoryA(LPSTR path, UINT size) {
    const UINT length = UINT(sizeof kWindowsFolder - 1);
    PrepareDrive('C');
    if (!path || size <= length) return length + 1;
    memcpy(path, kWindowsFolder, length + 1);
    return length;
}
