// decode-image FILE.png: reads every barcode of a PNG image with zxing-cpp and prints one line per
// symbol, "Format:text" (as zbarimg prints its reads); zbarimg reads no Data Matrix, zxing does.
// Exit 0 when a symbol was read, 1 when none, 2 when the file cannot be read as a PNG image.
#define ZX_USE_UTF8 1 // text() as UTF-8
#include <ZXing/ReadBarcode.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

// The image as 8-bit grey, width x height; false when it is not a readable PNG file.
static bool ReadGreyPng(const char *path, std::vector<uint8_t> &pixels, int &width, int &height) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) return false;
    image.format = PNG_FORMAT_GRAY;
    pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    width = int(image.width);
    height = int(image.height);
    return true;
}

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: decode-image FILE.png\n");
        return 2;
    }
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    if (!ReadGreyPng(argv[1], pixels, width, height)) {
        std::fprintf(stderr, "decode-image: %s is not a readable PNG image\n", argv[1]);
        return 2;
    }
    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    const ZXing::Results results =
        ZXing::ReadBarcodes(ZXing::ImageView(pixels.data(), width, height, ZXing::ImageFormat::Lum), hints);
    int read = 0;
    for (const ZXing::Result &result : results) {
        if (!result.isValid()) continue;
        std::printf("%s:%s\n", ZXing::ToString(result.format()), result.text().c_str());
        read++;
    }
    return read > 0 ? 0 : 1;
}
