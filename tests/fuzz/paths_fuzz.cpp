// Paths from outside: a drive path never leaves its drive's folder.
#include "platform/shell/shell.h"
#include "tests/fuzz/fuzz_env.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

// Converts the input, cut at its first zero byte, to a native path, and for a drive-letter path
// aborts unless the text stays at or below that drive's folder. Other paths are converted too, but
// their results go unchecked.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    PrepareFuzzEnvironment();
    if (size > 4096) return 0;
    std::string path(reinterpret_cast<const char *>(data), size);
    path = path.substr(0, path.find('\0'));
    std::string native = StandInNativePath(path.c_str());
    bool drive = path.size() >= 2 && path[1] == ':' &&
                 ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    if (drive) {
        std::string root = StandInDriveFolder(path[0]);
        if (native.compare(0, root.size(), root) != 0) std::abort();
        std::string rest = native.substr(root.size());
        // The prefix match alone would accept a sibling folder: root "/d/c" against "/d/cx" leaves
        // "x", which has no slash.
        if (!rest.empty() && rest[0] != '/') std::abort();
        if (rest.find("/../") != std::string::npos || rest == "/.." ||
            (rest.size() >= 3 && rest.compare(rest.size() - 3, 3, "/..") == 0))
            std::abort(); // climbs out of the drive
    }
    return 0;
}
