// Text resources, the program's folder, the application-data folders and the shell's "open".
#include "toolbox/resources.h"

#include <cstring>
#include <string>
#include <strings.h>

#include "frame/globals/globals.h"
#include "platform/shell/shell.h"
#include "platform/text/text.h"

static const char kMakerFolder[] = "Corvane";
static const char kProgramFolderName[] = "Vintrel";
// The program's names of its application folder and default output file (save modes 1 and 2).
static const char kBarcodesFolderName[] = "Barcodes";
static const char kDefaultBarcodeName[] = "DefaultBarcode";
// GetAppDataFolder hands back at most this many bytes, with the NUL.
static const size_t kAppDataFolderBytes = 1024;

ResHandle GetResource(OSType type, int16_t id) {
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(id), "TEXT");
    return found ? LoadResource(nullptr, found) : nullptr;
}

ResHandle GetPicture(const char *name) {
    if (!name) return nullptr;
    HRSRC found = FindResourceA(nullptr, name, "PICT");
    return found ? LoadResource(nullptr, found) : nullptr;
}

unsigned char *HLockResource(ResHandle resource) {
    return static_cast<unsigned char *>(LockResource(resource));
}

void HUnlockResource(ResHandle resource) {}

void ReleaseResource(ResHandle resource) {
    if (resource) FreeResource(resource);
}

void GetApplicationFolder(char *folder) {
    if (!folder) return;
    folder[0] = 0;
    char path[256];
    DWORD length = GetModuleFileNameA(nullptr, path, 255);
    // A path cut at 254 characters would give another folder.
    if (length == 0 || length >= 255) return;
    char *last = nullptr;
    for (char *c = path; *c; c++) {
        if (*c == '\\' || *c == '/') last = c;
    }
    if (!last) return;
    last[1] = 0;
    memcpy(folder, path, size_t(last - path) + 2);
}

int MakeAppDataPath(char *path, const char *name) {
    if (!path) return 0;
    path[0] = 0;
    char built[MAX_PATH];
    if (FAILED(SHGetFolderPathA(nullptr, CSIDL_COMMON_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, built)))
        return 0;
    // Existing folders are fine; creation failures show in the caller's later file operation.
    if (!PathAppendA(built, kMakerFolder)) return 0;
    CreateDirectoryA(built, nullptr);
    if (!PathAppendA(built, kProgramFolderName)) return 0;
    CreateDirectoryA(built, nullptr);
    if (!PathAppendA(built, name ? name : "")) return 0;
    memcpy(path, built, strlen(built) + 1);
    return 0;
}

int GetAppDataFolder(char *path, const char *folderName) {
    if (!path) return 0;
    path[0] = 0;
    WCHAR built[MAX_PATH];
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, built)))
        return 0;
    std::u16string wideName = Cp1252ToUtf16(folderName ? folderName : "");
    if (!PathAppendW(built, u"Corvane")) return 0;
    CreateDirectoryW(built, nullptr);
    if (!PathAppendW(built, wideName.c_str())) return 0;
    CreateDirectoryW(built, nullptr);
    std::u16string wide(built);
    std::string text = Utf16ToCp1252(wide);
    // A character without an 8-bit form, or a cut, would name another folder.
    if (Cp1252ToUtf16(text) != wide || text.size() >= kAppDataFolderBytes) return 0;
    memcpy(path, text.c_str(), text.size() + 1);
    return 0;
}

static bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// A name without folder or drive, and not one of the folder steps "." and "..".
static bool IsBareName(const char *name) {
    if (!*name || strcmp(name, ".") == 0 || strcmp(name, "..") == 0) return false;
    for (const char *c = name; *c; c++) {
        if (IsSeparator(*c) || *c == ':') return false;
    }
    return true;
}

// The rest of `name` after a separator, `folder` and another separator; null when it does not
// begin that way.
static const char *AfterRootFolder(const char *name, const char *folder) {
    if (!IsSeparator(name[0])) return nullptr;
    const size_t n = strlen(folder);
    if (strncasecmp(name + 1, folder, n) != 0 || !IsSeparator(name[n + 1])) return nullptr;
    return name + n + 2;
}

static int CopyPath(char *path, size_t size, const std::string &built) {
    if (built.empty() || built.size() >= size) return -1;
    memcpy(path, built.c_str(), built.size() + 1);
    return 0;
}

int ProgramFilePath(char *path, size_t size, const char *name) {
    if (!path || size == 0) return -1;
    path[0] = 0;
    if (!name) return -1;
    // The settings beside the program are the user's: the program's folder may not be written.
    const size_t programLength = strlen(gProgramFolder);
    if (programLength > 0 && strncmp(name, gProgramFolder, programLength) == 0 && IsBareName(name + programLength))
        name += programLength;
    char built[MAX_PATH];
    if (IsBareName(name)) {
        MakeAppDataPath(built, name);
        return CopyPath(path, size, built);
    }
    if (IsSeparator(name[0]) && strcasecmp(name + 1, kDefaultBarcodeName) == 0) {
        MakeAppDataPath(built, kDefaultBarcodeName);
        return CopyPath(path, size, built);
    }
    if (const char *file = AfterRootFolder(name, kBarcodesFolderName)) {
        if (!IsBareName(file)) return -1;
        char folder[kAppDataFolderBytes];
        GetAppDataFolder(folder, kBarcodesFolderName);
        if (!folder[0]) return -1;
        return CopyPath(path, size, std::string(folder) + "\\" + file);
    }
    return CopyPath(path, size, name);
}

void OpenInShell(const char *target) {
    if (!target || !*target) return;
    ShellExecuteA(nullptr, "open", target, nullptr, nullptr, SW_SHOWNORMAL);
}

void OpenInShellFromAppFolder(const char *target) {
    if (!target || !*target) return;
    ShellExecuteA(nullptr, "open", target, nullptr, gProgramFolder, SW_SHOWNORMAL);
}
