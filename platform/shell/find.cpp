// Folder searches: FindFirstFileA, FindNextFileA and FindClose over the folders of the path mapping.
// A search reads its folder once, when it starts, and hands the entries out in a fixed order.
#include "platform/shell/internal.h"
#include "platform/shell/shell.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <map>
#include <sys/stat.h>

#include "platform/text/text.h"

// Seconds between 1601-01-01 and 1970-01-01, the two epochs of file times.
static const long long kEpochDifference = 11644473600LL;

// A stored search has at least one entry, and `next` is the index of the one FindNextFileA hands
// out next.
struct Search {
    std::vector<WIN32_FIND_DATAA> entries;
    size_t next = 0;
};

// Keyed by the number given out as the handle, so a closed or unknown handle is just not found,
// never dereferenced.
static std::map<intptr_t, Search> gSearches;
static intptr_t gLastSearch;

static char Folded(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 32) : c;
}

// "*" any run of characters, "?" exactly one, everything else itself (ASCII case ignored).
static bool Matches(const char *pattern, const char *name) {
    // `star` is the last "*" met and `resume` the place in the name where its run currently ends;
    // both are null until a "*" is met.
    const char *star = nullptr, *resume = nullptr;
    while (*name) {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == '?' || (*pattern && Folded(*pattern) == Folded(*name))) {
            pattern++;
            name++;
        } else if (star) {
            // Lets the last "*" take one more character and tries the rest again. With "*ab" on
            // "aab", the first "a" matches, "b" fails on the second "a", and the retry from there
            // matches "ab".
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    // The name is used up, so only stars, which may stand for nothing, can be left over: "a*"
    // matches "a", "a?" does not.
    while (*pattern == '*')
        pattern++;
    return *pattern == 0;
}

static FILETIME FileTime(const struct timespec &t) {
    // Counts units of 100 ns since 1601: 1970-01-01 itself gives 116444736000000000.
    const unsigned long long ticks =
        (unsigned long long)(t.tv_sec + kEpochDifference) * 10000000ULL + (unsigned long long)(t.tv_nsec / 100);
    return FILETIME{DWORD(ticks & 0xFFFFFFFFu), DWORD(ticks >> 32)};
}

// The entry for the file `native` under the program's name `name`; false when it cannot be read.
static bool Describe(const std::string &native, const std::string &name, WIN32_FIND_DATAA *entry) {
    struct stat info;
    // stat follows links, so a link to a missing file fails here and is left out of the search.
    if (stat(native.c_str(), &info) != 0) return false;
    *entry = WIN32_FIND_DATAA{};
    entry->dwFileAttributes = S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    entry->ftCreationTime = FileTime(info.st_mtim);
    entry->ftLastAccessTime = FileTime(info.st_atim);
    entry->ftLastWriteTime = FileTime(info.st_mtim);
    if (!S_ISDIR(info.st_mode)) {
        // The size is split into two 32-bit halves: 5 GiB (0x140000000) gives high 1 and low
        // 0x40000000.
        const unsigned long long size = (unsigned long long)info.st_size;
        entry->nFileSizeHigh = DWORD(size >> 32);
        entry->nFileSizeLow = DWORD(size & 0xFFFFFFFFu);
    }
    // Copies the NUL too. It fits because FindFirstFileA skips names of MAX_PATH bytes or more.
    memcpy(entry->cFileName, name.c_str(), name.size() + 1);
    return true;
}

HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA *found) {
    if (!pattern || !found) return INVALID_HANDLE_VALUE;
    const std::string whole = pattern;
    // The cut falls after the last separator of either kind: "A\*.TXT" gives the folder "A\" and
    // the pattern "*.TXT". A path ending in a separator leaves no pattern and is refused.
    const size_t cut = whole.find_last_of("\\/");
    const std::string folder = cut == std::string::npos ? std::string() : whole.substr(0, cut + 1);
    const std::string namePattern = cut == std::string::npos ? whole : whole.substr(cut + 1);
    if (namePattern.empty()) return INVALID_HANDLE_VALUE;
    // Taken literally, "*.*" would miss names without a dot, such as "README", so it skips the
    // matching.
    const bool everything = namePattern == "*.*";
    std::string native = folder.empty() ? std::string(".") : StandInNativePath(folder.c_str());
    if (native.empty()) return INVALID_HANDLE_VALUE;
    if (native.back() != '/') native += '/';

    DIR *dir = opendir(native.c_str());
    if (!dir) return INVALID_HANDLE_VALUE;
    std::vector<std::string> names;
    while (const dirent *d = readdir(dir)) {
        const std::string utf8 = d->d_name;
        if (utf8 == "." || utf8 == "..") continue;
        const std::string name = Utf8ToCp1252(utf8);
        // A name the program cannot write in its code page would open another file.
        if (Cp1252ToUtf8(name) != utf8 || name.size() >= size_t(MAX_PATH)) continue;
        names.push_back(name);
    }
    closedir(dir);
    // readdir promises no order; sorting by bytes makes the results repeatable.
    std::sort(names.begin(), names.end());
    // Put in after the sort, so they lead even names starting with "!". They still go through the
    // pattern: "*" keeps them, "*.TXT" does not.
    names.insert(names.begin(), {".", ".."});

    Search search;
    for (const std::string &name : names) {
        if (!everything && !Matches(namePattern.c_str(), name.c_str())) continue;
        WIN32_FIND_DATAA entry;
        if (Describe(native + Cp1252ToUtf8(name), name, &entry)) search.entries.push_back(entry);
    }
    if (search.entries.empty()) return INVALID_HANDLE_VALUE;
    *found = search.entries[0];
    // Entry 0 has just been handed out.
    search.next = 1;
    const intptr_t id = ++gLastSearch;
    gSearches[id] = std::move(search);
    return HANDLE(id);
}

BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA *found) {
    auto it = gSearches.find(intptr_t(search));
    // At the end `*found` is left as it was, and the search stays until FindClose.
    if (it == gSearches.end() || !found || it->second.next >= it->second.entries.size()) return FALSE;
    *found = it->second.entries[it->second.next++];
    return TRUE;
}

BOOL FindClose(HANDLE search) {
    return gSearches.erase(intptr_t(search)) ? TRUE : FALSE;
}

void ResetShellFind() {
    gSearches.clear();
    // Numbering starts again at 1, so a handle kept from before the reset must not be used after
    // it.
    gLastSearch = 0;
}
