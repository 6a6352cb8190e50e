// The shell half of the platform stand-in: known folders and the one mapping from the program's
// paths to the files on disk, the byte-stream file calls, the program's embedded resources, the
// registry and the profile, the shell's "open" verb and the common file and folder dialogs, under
// the platform's own names, argument orders and constants (written from its public documentation).
//
// Paths. The program's 8-bit paths are Windows-1252 and may use '\' or '/' between folders.
// StandInNativePath is the one place that turns them into files on disk (UTF-8):
//   - a drive path "X:\rest" lies in the folder of drive X, $XDG_DATA_HOME/vintrel/drives/x/
//     (drive C holds the Windows folder C:\Windows and the public documents folder
//     C:\Users\Public\Documents, which exist whenever drive C is used);
//   - any other path is used as it is, with '\' read as '/' (relative paths from the working folder).
// The known folders that the platform calls hand out:
//   common application data (SHGetFolderPath, CSIDL_COMMON_APPDATA)  $XDG_DATA_HOME (~/.local/share)
//   Windows folder (GetWindowsDirectory)                             C:\Windows
//   public documents (the Windows folder's drive + Users\Public\Documents)  C:\Users\Public\Documents
//   module folder (GetModuleFileName)                                the program file's own folder
// Native paths are handed out with '/' between folders; code that cuts a path at its last
// separator must look for '/' as well as '\'.
//
// Headless: the file, folder and open dialogs take their answers from the scripted answers of
// platform/answers/answers.h (the queue, then the VINTREL_ANSWERS file). A dialog
// reads a path (UTF-8), "default" (the proposed name), "cancel" or "fail". With no answer it takes
// the proposed file name (the working folder for the folder picker). Every dialog is recorded.
//
// Map: 1 known folders and paths - 2 files, global memory, version - 3 resources - 4 registry and profile -
// 5 shell open - 6 component objects and the file dialogs - 7 stand-in entries (hooks, records, reset).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/answers/answers.h"
#include "platform/wintypes.h"

typedef HINSTANCE HMODULE;
typedef HANDLE HGLOBAL;
typedef LONG LSTATUS;
typedef const char *LPCCH;
typedef void *LPSECURITY_ATTRIBUTES; // not used: files and folders get the user's defaults

constexpr int MAX_PATH = 260;

// Win32 error codes of these calls.
constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_PATH_NOT_FOUND = 3;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_INSUFFICIENT_BUFFER = 122;
constexpr LONG ERROR_ALREADY_EXISTS = 183;
constexpr LONG ERROR_MORE_DATA = 234;
constexpr LONG ERROR_NO_MORE_ITEMS = 259;
constexpr LONG ERROR_CANCELLED = 1223;

constexpr HRESULT HRESULT_FROM_WIN32(LONG error) {
    return error <= 0 ? HRESULT(error) : HRESULT((uint32_t(error) & 0xFFFFu) | 0x80070000u);
}

// ---------------------------------------------------------------------------------------------
// 1. Known folders and paths
// ---------------------------------------------------------------------------------------------

constexpr int CSIDL_COMMON_APPDATA = 0x0023;
constexpr int CSIDL_FLAG_CREATE = 0x8000;
constexpr DWORD SHGFP_TYPE_CURRENT = 0;

// The path of a known folder into `path` (MAX_PATH characters). With CSIDL_FLAG_CREATE the
// folder is made when missing. S_OK; E_FAIL (path empty) when the folder is missing or cannot be
// made, or its path does not fit; E_INVALIDARG for a folder this stand-in does not know.
HRESULT SHGetFolderPathA(HWND owner, int folder, HANDLE token, DWORD flags, LPSTR path);
HRESULT SHGetFolderPathW(HWND owner, int folder, HANDLE token, DWORD flags, LPWSTR path);

// Appends `more` to `path` (a MAX_PATH buffer) with exactly one '\' between them (none when
// `path` is empty or already ends in '\' or '/'; leading separators of `more` are dropped).
// FALSE, with `path` unchanged, when the result would not fit.
BOOL PathAppendA(LPSTR path, LPCSTR more);
BOOL PathAppendW(LPWSTR path, LPCWSTR more);

// Makes one folder (its parent must exist). FALSE when it exists already or cannot be made.
BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES security);
BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES security);

// The full path of the program file (module null: the program itself), cut to size - 1
// characters. Returns the characters written (size when cut), 0 when it cannot be read.
DWORD GetModuleFileNameA(HMODULE module, LPSTR path, DWORD size);
// The program's own module for a null name (the instance the program is started with); null for
// any other name: no other module is loaded.
HMODULE GetModuleHandleA(LPCSTR name);

// "C:\Windows" into `path`; returns its length, or the size needed (with the NUL) when `size` is
// too small (then nothing is written).
UINT GetWindowsDirectoryA(LPSTR path, UINT size);

// The file on disk (UTF-8) that a path of the program names, by the rules at the top.
std::string StandInNativePath(const char *path);
std::string StandInNativePathW(LPCWSTR path);
// The folder that holds drive `letter` (A to Z, either case); empty for anything else.
std::string StandInDriveFolder(char letter);

// The known folders, as the platform calls hand them out (program form) and as folders on disk.
enum StandInKnownFolder {
    kKnownFolderCommonAppData,
    kKnownFolderWindows,
    kKnownFolderPublicDocuments,
    kKnownFolderModule,
};
std::string StandInKnownFolderPath(StandInKnownFolder folder);
std::string StandInKnownFolderNative(StandInKnownFolder folder);

// ---------------------------------------------------------------------------------------------
// 2. Files: the platform's byte-stream calls (paths accept '\' and '/'), global memory, the
// system's version.
// ---------------------------------------------------------------------------------------------

typedef int HFILE;
constexpr HFILE HFILE_ERROR = -1;
constexpr int OF_READ = 0x0000;
constexpr int OF_WRITE = 0x0001;
constexpr int OF_READWRITE = 0x0002;
constexpr int FILE_BEGIN = 0;
constexpr int FILE_CURRENT = 1;
constexpr int FILE_END = 2;
constexpr int FILE_ATTRIBUTE_NORMAL = 0;

// Opens an existing regular file; HFILE_ERROR when it cannot be opened, errno saying why (EISDIR
// for a folder, EINVAL for a FIFO or a device). The file is never created.
HFILE _lopen(LPCSTR path, int mode);
// Creates the file, or cuts an existing one to length 0, open for reading and writing.
HFILE _lcreat(LPCSTR path, int attributes);
// Creates the new file of a save of `target` in the target's folder, open for reading and
// writing: "NAME.part", or the hidden ".~NAME.vintrel" when `hidden` (a fresh name when that one
// is taken), created exclusively and never through a link, with the target's mode when the
// target exists. Its path (the target's folder as given, then the new name) goes to `part`
// (`partSize` bytes with the NUL). The file stays locked against the removal of stale new files
// until MoveFileExA moves it or DeleteFileA deletes it; a "NAME.part" carries the mark of an
// unfinished file until MoveFileExA puts it in its target's place. HFILE_ERROR (errno saying why)
// when it cannot be made.
HFILE StandInCreatePartFile(LPCSTR target, BOOL hidden, LPSTR part, size_t partSize);
// Bytes read (fewer at the end of the file), or HFILE_ERROR as UINT when the read fails.
UINT _lread(HFILE file, LPVOID buffer, UINT count);
// Bytes written, or HFILE_ERROR as UINT when the write fails (a short write counts as failed).
UINT _lwrite(HFILE file, LPCCH buffer, UINT count);
// The new position from the start, or HFILE_ERROR.
LONG _llseek(HFILE file, LONG offset, int origin);
// 0, or HFILE_ERROR when the file was not open or closing failed.
HFILE _lclose(HFILE file);
// Writes the file's buffers to the disk. The handle of a file opened with _lopen or _lcreat is
// the HFILE itself, as on the platform: (HANDLE)(intptr_t)file.
BOOL FlushFileBuffers(HANDLE file);

// Gives the file `from` the name `to` (both paths of the program, in one folder or not). With
// MOVEFILE_REPLACE_EXISTING an existing file `to` is replaced in one step, so that a reader sees
// either the old file or the new one; without it the call fails when `to` exists. FALSE when it
// fails.
constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags);
// Deletes the file; FALSE when it cannot be deleted (folders are not files).
BOOL DeleteFileA(LPCSTR path);

// Searching a folder: the entries of one folder whose names match the last part of the pattern
// ("*" any run of characters, "?" one character, case ignored as the platform does; "*.*" matches
// every name). A folder's entries begin with "." and ".." as on the platform, then the others in
// the order of their names' bytes. Names that have no Windows-1252 form or would not fit in
// cFileName are not handed out.
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime; // 100-ns intervals since 1601-01-01 (UTC)
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    CHAR cFileName[MAX_PATH];
    CHAR cAlternateFileName[14]; // empty: no short names here
};
#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)
// The first matching entry into `found` and a search handle; INVALID_HANDLE_VALUE when the folder
// cannot be read or nothing matches.
HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA *found);
// The next matching entry; FALSE when there is none left (or the handle names no search).
BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA *found);
// Ends the search; FALSE for a handle that names no search.
BOOL FindClose(HANDLE search);

// The C library's fopen for a path of the program (used wherever the system reads or writes a
// file through the C library's streams).
FILE *StandInFopen(const char *path, const char *mode);

// Movable global memory blocks (the print dialogs' device mode and device names, the clipboard).
constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
// A new block of `size` bytes (zero-filled with GMEM_ZEROINIT); null when it cannot be had.
HGLOBAL GlobalAlloc(UINT flags, size_t size);
// The block's first byte, counting a lock; null for a handle this layer did not hand out.
LPVOID GlobalLock(HGLOBAL block);
// TRUE while the block stays locked.
BOOL GlobalUnlock(HGLOBAL block);
size_t GlobalSize(HGLOBAL block);
// Null when freed; the handle itself when it names no block.
HGLOBAL GlobalFree(HGLOBAL block);

// The running system's version. The stand-in reports Windows 10.0 of the NT family unless a
// test asks for another (StandInSetWindowsVersion).
struct OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
};
constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1; // the Windows 9x family
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;
// FALSE when the size field is not sizeof(OSVERSIONINFOA).
BOOL GetVersionExA(OSVERSIONINFOA *info);
// Major version in the low byte, minor in the next; the top bit set outside the NT family.
DWORD GetVersion();
void StandInSetWindowsVersion(DWORD major, DWORD minor, DWORD platformId);

// The local date and time (the clock goes through gShellHooks.localTime).
struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth; // 1 to 12
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
void GetLocalTime(SYSTEMTIME *time);

// ---------------------------------------------------------------------------------------------
// 3. Resources of the program file: the files under resources/<TYPE>/<name>[.ext], compiled in.
// A resource is named by its number (MAKEINTRESOURCE) or its name; a type by its name ("TEXT").
// ---------------------------------------------------------------------------------------------

typedef struct HRSRC__ *HRSRC;

// Not constexpr: a pointer's bits are no constant expression.
inline bool IS_INTRESOURCE(const void *p) {
    return (uintptr_t(p) >> 16) == 0;
}
#define MAKEINTRESOURCEA(i) ((LPCSTR)(uintptr_t)(uint16_t)(i))

// The resource, or null when the program holds none of that type and name.
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
// The loaded resource (its bytes stay valid for the whole run), or null.
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
// The first byte; a NUL always follows the last byte, so a text resource is also a C string.
LPVOID LockResource(HGLOBAL resource);
DWORD SizeofResource(HMODULE module, HRSRC resource);
// Nothing to release: resources stay loaded. Returns FALSE, as the platform does.
BOOL FreeResource(HGLOBAL resource);

// ---------------------------------------------------------------------------------------------
// 4. Registry and profile: one text file, $XDG_CONFIG_HOME/vintrel/registry.ini (default
// ~/.config). Volatile keys live in memory for the run and are never written.
// ---------------------------------------------------------------------------------------------

typedef struct HKEY__ *HKEY;
typedef DWORD REGSAM;
#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)0x80000000u)
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)0x80000001u)
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)0x80000002u)
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_OPTION_VOLATILE = 1;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

// Opens the key below `key`, creating it (and the keys above it) when missing.
LSTATUS RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM access,
                        LPSECURITY_ATTRIBUTES security, HKEY *result, DWORD *disposition);
// Stores a REG_SZ value (name null or "": the key's default value). Other types:
// ERROR_INVALID_PARAMETER.
LSTATUS RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE *data, DWORD size);
// Reads a value: with data null, *size becomes the size needed; ERROR_MORE_DATA when it does not fit.
LSTATUS RegQueryValueExA(HKEY key, LPCSTR valueName, DWORD *reserved, DWORD *type, BYTE *data, DWORD *size);
LSTATUS RegCloseKey(HKEY key);
// Opens a key that exists (ERROR_FILE_NOT_FOUND otherwise). The machine's font keys
// (HKEY_LOCAL_MACHINE "SOFTWARE\Microsoft\Windows NT\CurrentVersion\Fonts" and the same under
// "Windows") list the installed font files (fontkey.cpp): "<full name> (TrueType)" = the file's path.
LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, HKEY *result);
// The value `index` of the key in order: its name (*nameSize: in the room of the buffer, out
// the length without the NUL) and its data as REG_SZ. ERROR_NO_MORE_ITEMS past the last value,
// ERROR_MORE_DATA when the name or the data does not fit.
LSTATUS RegEnumValueA(HKEY key, DWORD index, LPSTR name, DWORD *nameSize, DWORD *reserved, DWORD *type, BYTE *data,
                      DWORD *dataSize);

// The profile (the platform's win.ini): section and key names ignore case.
// Copies the value (or `defaultValue`) into `out`, cut to size - 1 characters; returns its length.
DWORD GetProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR out, DWORD size);
// Stores the value; a null value deletes the key, a null key the section. FALSE when the file
// cannot be written (it is then left as it was).
BOOL WriteProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value);

// ---------------------------------------------------------------------------------------------
// 5. Shell open. Only targets the program has named (StandInAllowShellTarget) are opened, with
// xdg-open, and only once the program has switched launching on; every request is recorded.
// ---------------------------------------------------------------------------------------------

constexpr INT_PTR SE_ERR_FNF = 2;
constexpr INT_PTR SE_ERR_ACCESSDENIED = 5;
constexpr INT_PTR SE_ERR_NOASSOC = 31;

// A value above 32 when the request was taken; SE_ERR_NOASSOC for a verb other than "open",
// SE_ERR_FNF for an empty target, SE_ERR_ACCESSDENIED for a target not named by the program.
HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR folder, INT show);

// Names a target that ShellExecute may open (a file name as the program passes it, or an address).
void StandInAllowShellTarget(const char *target);
// Starts xdg-open for allowed targets (off at start-up: requests are then only recorded).
void StandInSetShellLaunch(bool launch);

struct StandInShellRequest {
    std::string verb;
    std::string target; // as the program passed it
    std::string folder; // the working folder, or empty
    std::string opened; // what xdg-open was given (native path or address); empty when not started
    INT_PTR result;
};
const std::vector<StandInShellRequest> &StandInShellRequests();

// ---------------------------------------------------------------------------------------------
// 6. Component objects and the file dialogs
// ---------------------------------------------------------------------------------------------

struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
typedef GUID IID;
typedef GUID CLSID;
typedef const IID &REFIID;
typedef const CLSID &REFCLSID;
inline bool operator==(const GUID &a, const GUID &b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; i++) {
        if (a.Data4[i] != b.Data4[i]) return false;
    }
    return true;
}

extern const CLSID CLSID_FileOpenDialog;
extern const CLSID CLSID_FileSaveDialog;
extern const IID IID_IUnknown;
extern const IID IID_IFileDialog;
extern const IID IID_IFileSaveDialog;
extern const IID IID_IShellItem;
extern const IID IID_IPropertyDescriptionList;

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr HRESULT E_NOINTERFACE = HRESULT(0x80004002u);
constexpr HRESULT E_POINTER = HRESULT(0x80004003u);
constexpr HRESULT E_OUTOFMEMORY = HRESULT(0x8007000Eu);
constexpr HRESULT E_UNEXPECTED = HRESULT(0x8000FFFFu);
constexpr HRESULT CO_E_NOTINITIALIZED = HRESULT(0x800401F0u);
constexpr HRESULT REGDB_E_CLASSNOTREG = HRESULT(0x80040154u);

struct IUnknown {
    virtual HRESULT QueryInterface(REFIID iid, void **object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

  protected:
    ~IUnknown() = default;
};
typedef IUnknown *LPUNKNOWN;

enum SIGDN : int32_t {
    SIGDN_DESKTOPABSOLUTEPARSING = int32_t(0x80028000u),
    SIGDN_FILESYSPATH = int32_t(0x80058000u),
};

struct IShellItem : IUnknown {
    // The name in the asked form, allocated with CoTaskMemAlloc (the caller frees it).
    // E_FAIL for SIGDN_FILESYSPATH of an item outside the file system.
    virtual HRESULT GetDisplayName(SIGDN form, LPWSTR *name) = 0;

  protected:
    ~IShellItem() = default;
};

struct IPropertyDescriptionList : IUnknown {
    virtual HRESULT GetCount(UINT *count) = 0;

  protected:
    ~IPropertyDescriptionList() = default;
};

struct COMDLG_FILTERSPEC {
    LPCWSTR pszName;
    LPCWSTR pszSpec;
};

typedef DWORD FILEOPENDIALOGOPTIONS;
constexpr FILEOPENDIALOGOPTIONS FOS_OVERWRITEPROMPT = 0x00000002;
constexpr FILEOPENDIALOGOPTIONS FOS_PICKFOLDERS = 0x00000020;
constexpr FILEOPENDIALOGOPTIONS FOS_FORCEFILESYSTEM = 0x00000040;
constexpr FILEOPENDIALOGOPTIONS FOS_NOREADONLYRETURN = 0x00008000;
constexpr FILEOPENDIALOGOPTIONS FOS_PATHMUSTEXIST = 0x00000800;
constexpr FILEOPENDIALOGOPTIONS FOS_FILEMUSTEXIST = 0x00001000;

struct IModalWindow : IUnknown {
    // S_OK when the user chose; HRESULT_FROM_WIN32(ERROR_CANCELLED) when cancelled.
    virtual HRESULT Show(HWND owner) = 0;

  protected:
    ~IModalWindow() = default;
};

struct IFileDialog : IModalWindow {
    virtual HRESULT SetFileTypes(UINT count, const COMDLG_FILTERSPEC *types) = 0;
    virtual HRESULT SetFileTypeIndex(UINT index) = 0; // 1-based
    virtual HRESULT GetOptions(FILEOPENDIALOGOPTIONS *options) = 0;
    virtual HRESULT SetOptions(FILEOPENDIALOGOPTIONS options) = 0;
    virtual HRESULT SetFileName(LPCWSTR name) = 0;
    virtual HRESULT SetDefaultExtension(LPCWSTR extension) = 0; // without the dot
    virtual HRESULT GetResult(IShellItem **item) = 0;

  protected:
    ~IFileDialog() = default;
};

struct IFileSaveDialog : IFileDialog {
    virtual HRESULT SetCollectedProperties(IPropertyDescriptionList *list, BOOL appendDefault) = 0;

  protected:
    ~IFileSaveDialog() = default;
};

// Needs the component system (CoInitializeEx): CO_E_NOTINITIALIZED otherwise.
HRESULT CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID iid, LPVOID *object);
LPVOID CoTaskMemAlloc(size_t size);
void CoTaskMemFree(LPVOID memory);
// A list of the properties named in the text ("prop:System.Keywords;System.Title").
HRESULT PSGetPropertyDescriptionListFromString(LPCWSTR properties, REFIID iid, void **object);

// The old open dialog.
typedef UINT_PTR (*LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);
struct OPENFILENAMEA {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpstrFilter; // pairs of NUL-terminated texts, ended by an empty text; null: all files
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    LPSTR lpstrFile; // in: the proposed name; out: the chosen path
    DWORD nMaxFile;  // characters of lpstrFile, with the NUL
    LPSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
};
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;
constexpr DWORD CDERR_INITIALIZATION = 0x0002;
constexpr DWORD CDERR_STRUCTSIZE = 0x0001;

// TRUE when a file was chosen (its full path in lpstrFile); FALSE when cancelled or failed
// (CommDlgExtendedError tells which: 0 cancelled).
BOOL GetOpenFileNameA(OPENFILENAMEA *ofn);
// The error of the last common dialog (file and print dialogs): 0 when it was cancelled.
DWORD CommDlgExtendedError();
// Sets it (for the print dialogs of platform/print).
void StandInSetCommDlgError(DWORD error);

// ---------------------------------------------------------------------------------------------
// 7. Stand-in entries: hooks, records of the dialogs, reset
// ---------------------------------------------------------------------------------------------

// One file, folder or open dialog shown (texts in UTF-8).
struct StandInFileDialogRecord {
    std::string kind;     // "open", "save" or "folder"
    std::string fileName; // the proposed name
    std::vector<std::string> filterNames;
    std::vector<std::string> filterSpecs;
    std::string defaultExtension;
    FILEOPENDIALOGOPTIONS options;
    std::string properties; // the collected properties, "" when none were set
    bool owned;             // shown with an owner window
    std::string result;     // the chosen path; empty when cancelled or failed
};
const std::vector<StandInFileDialogRecord> &StandInFileDialogs();

// Risky calls of this area go through this table, so that tests can make the disk fail.
// Paths here are native. ResetPlatformShell puts the defaults back.
struct ShellHooks {
    int (*fileOpen)(const char *path, int flags, int mode);          // descriptor, or -1
    ptrdiff_t (*fileRead)(int file, void *data, size_t size);        // bytes, or -1
    ptrdiff_t (*fileWrite)(int file, const void *data, size_t size); // bytes, or -1
    int (*fileSync)(int file);                                       // 0 on success
    int (*fileClose)(int file);                                      // 0 on success
    int (*fileRename)(const char *from, const char *to);             // 0 on success
    int (*makeFolder)(const char *path);                             // 0 on success
    FILE *(*streamOpen)(const char *path, const char *mode);
    int (*spawn)(const char *const *argv); // 0 when started
    void (*localTime)(SYSTEMTIME *time);   // the local date and time
};
extern ShellHooks gShellHooks;
// The flags fileOpen receives (the C library's O_ flags), so that tests need no system header.
extern const int kShellOpenCreate;   // O_CREAT
extern const int kShellOpenTruncate; // O_TRUNC

// Back to start-up: hooks, allowed shell targets and launching, records, volatile registry keys,
// open registry keys, the last dialog error and the reported version. Open files are closed.
void ResetPlatformShell();
