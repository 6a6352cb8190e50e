// Numbered files from outside: the input opened under a number and read as 4-byte values to its
// end, as the binary settings files are; every whole value must read as it lies in the file, and
// the part at the end none. Then read from a stream as well.
#include "tests/fuzz/fuzz_env.h"
#include "toolbox/files.h"
#include "toolbox/numbered.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

static int32_t LittleEndian(const uint8_t *b) {
    return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    PrepareFuzzEnvironment();
    if (size > (1u << 16)) return 0;
    const std::string path = FuzzHome() + "/numbered.bin";
    WriteFuzzFile(path, data, size);
    const int number = 1 + int(size % (kNumberedFileCount - 1));
    OpenNumberedFile("I", number, path.c_str(), 0, 0, 0);
    size_t at = 0;
    for (;;) {
        int32_t value = 0;
        const OSErr error = ReadNumberedLong(number, &value);
        if (error != noErr) break;
        if (at + 4 > size || value != LittleEndian(data + at)) std::abort(); // a value not in the file
        at += 4;
    }
    if (at != size / 4 * 4) std::abort(); // whole values left unread
    if (CloseNumberedFile(number) != noErr) std::abort();
    if (FILE *stream = std::fopen(path.c_str(), "rb")) {
        int32_t value = 0;
        size_t values = 0;
        while (ReadLongFromStream(stream, &value) == 1) {
            if (value != LittleEndian(data + 4 * values)) std::abort();
            values++;
        }
        std::fclose(stream);
        if (values != size / 4) std::abort();
    }
    return 0;
}
