// The verifier's readers from outside: the input read as an EPS file of bars and as a
// verification data file, each verified when it holds a symbol.
#include "frame/startvalues.h"
#include "tests/fuzz/fuzz_env.h"
#include "verifier/inputs.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    PrepareFuzzEnvironment();
    if (size > (1u << 18)) return 0;
    static bool started = false;
    if (!started) {
        SetStartUpValues();
        started = true;
    }
    const std::string path = FuzzHome() + "/symbol.eps";
    WriteFuzzFile(path, data, size);
    ReadEpsPaths(path.c_str());
    ReadVerificationData(path.c_str());
    return 0;
}
