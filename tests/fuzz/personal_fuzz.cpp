// The personal details file "data.dfb" from outside: every detail read, the logo into a handle and
// made a picture when it is a metafile.
#include "frame/startvalues.h"
#include "layout/render.h"
#include "layout/variable.h"
#include "platform/shell/shell.h"
#include "tests/fuzz/fuzz_env.h"
#include "toolbox/memory.h"
#include "toolbox/pictures.h"
#include "toolbox/resources.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    PrepareFuzzEnvironment();
    if (size > (1u << 20)) return 0;
    static bool started = false;
    if (!started) {
        SetStartUpValues();
        started = true;
    }
    char path[1024] = {};
    if (ProgramFilePath(path, sizeof path, "data.dfb") != 0 || !path[0]) std::abort();
    WriteFuzzFile(StandInNativePath(path), data, size);
    static const char *const kNames[] = {"\x04Name",
                                         "\x07"
                                         "Company",
                                         "\x07"
                                         "Address",
                                         "\x05Phone",
                                         "\x03Web",
                                         "\x04Logo",
                                         "\x04Memo",
                                         "\x05Other"};
    Handle logo = NewHandle(0);
    for (const char *name : kNames) {
        unsigned char result[257];
        std::memset(result, 0xAA, sizeof result);
        ReadPersonalDetail(reinterpret_cast<const unsigned char *>(name), result, logo);
        if (result[result[0] + 1] != 0) std::abort(); // the text is not ended where its length says
    }
    if (PicHandle picture = PictureFromLogo(logo)) KillPicture(picture);
    DisposeHandle(logo);
    return 0;
}
