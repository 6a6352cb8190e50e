// 1-bit BMP files from outside turned into TIFF files: the BMP read (and its test copy written),
// the TIFF written beside it.
#include "frame/startvalues.h"
#include "output/filecopies.h"
#include "output/raster.h"
#include "tests/fuzz/fuzz_env.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    PrepareFuzzEnvironment();
    if (size > (1u << 20)) return 0;
    static bool started = false;
    if (!started) {
        SetStartUpValues();
        started = true;
    }
    const std::string path = FuzzHome() + "/picture.bmp";
    WriteFuzzFile(path, data, size);
    BmpImage image;
    if (CopyBmpBody(path.c_str(), &image)) {
        if (image.width <= 0 || image.height <= 0 || image.rowBytes <= 0) std::abort();
        if (image.rows.size() < size_t(image.rowBytes) * size_t(image.height)) std::abort(); // rows not all there
    }
    ConvertBmpToTiff(path.c_str(), nullptr);
    ConvertBmpToTiff(path.c_str(), (FuzzHome() + "/tiff").c_str());
    return 0;
}
