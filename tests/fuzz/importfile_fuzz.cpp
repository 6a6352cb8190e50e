// Import files from outside: the first byte chooses the import kind and whether the record end is
// taken from the first line; the rest is the file. Every record is read, as a batch reads them,
// and merged into a template of every field; a file always ends.
#include "frame/startvalues.h"
#include "layout/globals/sheet.h"
#include "layout/variable.h"
#include "tests/fuzz/fuzz_env.h"
#include "toolbox/files.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    PrepareFuzzEnvironment();
    if (size < 1 || size > (1u << 16)) return 0;
    static bool started = false;
    if (!started) {
        SetStartUpValues();
        started = true;
    }
    gImportKind = data[0] % 5;
    gImportRecordEnd = 0;
    if (data[0] & 0x10) { // the record end of the first line, as a batch finds it
        for (size_t i = 1; i < size && !gImportRecordEnd; i++)
            if (data[i] == '\r' || data[i] == '\n') gImportRecordEnd = data[i];
    }
    WriteFuzzFile(FuzzHome() + "/import.txt", data + 1, size - 1);
    const bool second = data[0] & 0x20;
    if (second) WriteFuzzFile(FuzzHome() + "/second.txt", data + 1, size - 1);

    Str255 name = "\x0aimport.txt";
    int16_t refNum = 0;
    if (HOpen(0, 0, name, 1, &refNum) != noErr) std::abort();
    gImportRefNum = refNum;
    int16_t secondRef = 0;
    if (second) {
        Str255 secondName = "\x0asecond.txt";
        if (HOpen(0, 0, secondName, 1, &secondRef) != noErr) std::abort();
        gSecondImportRefNum = secondRef;
        gSecondImportOpen = 1;
    }
    std::string templ = "<<1>>,<<2>>,<<3>>,<<4>>,<<5>>,<<6>>,<<7>>,<<8>>,<<9>>,<<10>>,<<11>>,<<12>>,<<19>>,<<20>>";
    char mergeTemplate[256];
    mergeTemplate[0] = char(templ.size());
    std::memcpy(mergeTemplate + 1, templ.c_str(), templ.size() + 1);
    // Every record takes at least one byte of the file, so its size bounds the records.
    bool ended = false;
    for (size_t records = 0; records <= size && !ended; records++) {
        ended = ReadImportRecord() == 1;
        for (const auto &field : gImportRecord)
            if (!std::memchr(field, 0, kImportFieldSize)) std::abort(); // a field not ended
        char merged[1024];
        MergeImportFields(merged, sizeof merged, mergeTemplate);
    }
    if (!ended) std::abort(); // the reading did not come to the end of the file
    FSClose(refNum);
    gImportRefNum = 0;
    if (second) FSClose(secondRef);
    gSecondImportRefNum = 0;
    gSecondImportOpen = 0;
    return 0;
}
