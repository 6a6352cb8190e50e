// decode-image FILE.png: reads every barcode of a PNG image with zxing-cpp and prints one line per
// symbol, "Format:text" (as zbarimg prints its reads); zbarimg reads no Data Matrix, zxing does.
// Exit 0 when a symbol was read, 1 when none ("no symbol" on stderr), 2 when the file cannot be
// read as a PNG image.
//
// Some images make the reader stop on an internal assertion (zxing-cpp 1.4 compares the reads of
// a linear symbol at several scales and asserts on them). Each read therefore runs in a child
// process, with one set of hints after another: all formats at once first, then without reading
// at reduced scales, then each format on its own; so the tool neither dies nor misses a symbol
// that one of the sets reads.
#define ZX_USE_UTF8 1 // text() as UTF-8
#include <ZXing/ReadBarcode.h>
#include <fcntl.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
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

struct Image {
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
};

struct HintSet {
    ZXing::BarcodeFormats formats;
    bool tryDownscale; // also read the image at reduced scales
    int maxSymbols;    // stop after this many symbols
};

// The "Format:text" lines of one read with the given hints (always trying harder).
static std::string Read(const Image &image, const HintSet &set) {
    ZXing::DecodeHints hints;
    hints.setFormats(set.formats);
    hints.setTryHarder(true);
    hints.setTryDownscale(set.tryDownscale);
    hints.setMaxNumberOfSymbols(uint8_t(set.maxSymbols));
    const ZXing::Results results = ZXing::ReadBarcodes(
        ZXing::ImageView(image.pixels.data(), image.width, image.height, ZXing::ImageFormat::Lum), hints);
    std::string lines;
    for (const ZXing::Result &result : results) {
        if (!result.isValid()) continue;
        lines += std::string(ZXing::ToString(result.format())) + ":" + result.text() + "\n";
    }
    return lines;
}

// Runs one read in a child process. True when the child ended normally (its lines, possibly none,
// are in `lines`); false when it died.
static bool ReadInChild(const Image &image, const HintSet &set, std::string &lines) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return false;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return false;
    }
    if (child == 0) {
        close(pipeEnds[0]);
        // A read that dies says why on stderr; that is expected here and not the tool's output.
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) dup2(quiet, STDERR_FILENO);
        const std::string text = Read(image, set);
        size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = write(pipeEnds[1], text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) _exit(3);
            done += size_t(n);
        }
        _exit(0);
    }
    close(pipeEnds[1]);
    lines.clear();
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        lines.append(buffer, size_t(n));
    }
    close(pipeEnds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Every symbol read, each line once, in the order first read.
static std::vector<std::string> ReadAll(const Image &image) {
    std::vector<std::string> found;
    std::set<std::string> seen;
    auto take = [&](const std::string &lines) {
        size_t start = 0;
        while (start < lines.size()) {
            size_t end = lines.find('\n', start);
            if (end == std::string::npos) end = lines.size();
            std::string line = lines.substr(start, end - start);
            if (!line.empty() && seen.insert(line).second) found.push_back(line);
            start = end + 1;
        }
    };
    std::string lines;
    if (ReadInChild(image, {ZXing::BarcodeFormat::Any, true, 255}, lines) ||
        ReadInChild(image, {ZXing::BarcodeFormat::Any, false, 255}, lines)) {
        take(lines);
        return found;
    }
    for (int bit = 0; (1 << bit) <= int(ZXing::BarcodeFormat::_max); bit++) {
        const auto format = ZXing::BarcodeFormat(1 << bit);
        if (ReadInChild(image, {format, false, 255}, lines) || ReadInChild(image, {format, true, 1}, lines))
            take(lines);
    }
    return found;
}

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: decode-image FILE.png\n");
        return 2;
    }
    Image image;
    if (!ReadGreyPng(argv[1], image.pixels, image.width, image.height)) {
        std::fprintf(stderr, "decode-image: %s is not a readable PNG image\n", argv[1]);
        return 2;
    }
    const std::vector<std::string> found = ReadAll(image);
    for (const std::string &line : found)
        std::printf("%s\n", line.c_str());
    if (found.empty()) {
        std::fprintf(stderr, "decode-image: no symbol in %s\n", argv[1]);
        return 1;
    }
    return 0;
}
