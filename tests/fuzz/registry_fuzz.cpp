// The registry and profile file from outside: read, then written back and read again; a value
// written must read back as written.
#include "platform/shell/shell.h"
#include "tests/fuzz/fuzz_env.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    PrepareFuzzEnvironment();
    const std::string folder = std::string(std::getenv("XDG_CONFIG_HOME")) + "/vintrel";
    mkdir(std::getenv("XDG_CONFIG_HOME"), 0700);
    mkdir(folder.c_str(), 0700);
    FILE *f = std::fopen((folder + "/registry.ini").c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    // The first line's text as a section and key name, whatever it holds.
    std::string name(reinterpret_cast<const char *>(data), std::min<size_t>(size, 40));
    name = name.substr(0, name.find('\0'));
    char value[256];
    GetProfileStringA(name.c_str(), name.c_str(), "", value, sizeof value);
    GetProfileStringA("windows", "device", "", value, sizeof value);
    if (!name.empty() && WriteProfileStringA("fuzz", name.c_str(), "value")) {
        if (GetProfileStringA("fuzz", name.c_str(), "", value, sizeof value) != 5 || std::strcmp(value, "value") != 0)
            std::abort(); // a name that does not read back as written
    }
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Fuzz", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
        ERROR_SUCCESS) {
        DWORD length = sizeof value;
        RegQueryValueExA(key, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE *>(value), &length);
        RegCloseKey(key);
    }
    return 0;
}
