// Settings files from outside: the input as a code settings file (either form), as "Print.def"
// and as "Therm.def", each read as the program reads it. A code settings file that was read is
// saved again, read back and saved once more: the second save must give the first one's bytes.
// The input is also the one file of the Custom folder, listed as the custom code types are.
#include "frame/customcodes.h"
#include "frame/settingsfile.h"
#include "frame/startvalues.h"
#include "layout/printsettings.h"
#include "platform/shell/shell.h"
#include "tests/fuzz/fuzz_env.h"
#include "toolbox/resources.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

static std::string DataFile(const char *name) {
    char path[1024] = {};
    if (ProgramFilePath(path, sizeof path, name) != 0 || !path[0]) std::abort();
    return StandInNativePath(path);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    PrepareFuzzEnvironment();
    if (size > (1u << 16)) return 0;
    SetStartUpValues();
    char name[4096] = {};
    WriteFuzzFile(DataFile("fuzz.def"), data, size);
    if (LoadCodeSettings("fuzz.def", name, 1) == 1) {
        SaveCodeSettings("first.def", name, 0);
        const std::string first = ReadFuzzFile(DataFile("first.def"));
        SetStartUpValues();
        if (LoadCodeSettings("first.def", name, 1) != 1) std::abort(); // our own file refused
        SaveCodeSettings("second.def", name, 0);
        if (ReadFuzzFile(DataFile("second.def")) != first) std::abort(); // not kept through a save and load
    }
    LoadOldCodeSettings("fuzz.def", name, 0);
    WriteFuzzFile(DataFile("Print.def"), data, size);
    LoadPrintSettings();
    WriteFuzzFile(DataFile("Therm.def"), data, size);
    LoadThermalSettings();
    char folder[MAX_PATH] = {};
    GetPublicDataFolder(folder, kCustomCodeFolder);
    if (!folder[0]) std::abort();
    CreateDirectoryA(folder, nullptr);
    // The folder holds this input alone (a damaged file set aside by an earlier one is removed).
    const std::string custom = StandInNativePath(folder);
    std::filesystem::remove_all(custom);
    std::filesystem::create_directory(custom);
    WriteFuzzFile(custom + "/Fuzz", data, size);
    gCustomCodeCount = 0;
    FillCustomCodeMenu();
    if (gCustomCodeCount > 1) std::abort(); // one file, listed more than once
    return 0;
}
