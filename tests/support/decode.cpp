// Rasterising element rows and reading them with readers nobody here wrote.
#define ZX_USE_UTF8 1
#include "tests/support/decode.h"

#include "symbology/elements.h"

#include <ZXing/ReadBarcode.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

// Turns the element buffer into pixels that independent readers can check. Rows are split out of
// gElementBuffer, one row is drawn in black and white from the widths of its codes, and the raster
// goes either to zxing-cpp in memory or to zbarimg through a PGM file on disk. DecodeLinearSymbol
// runs the zxing-cpp path from buffer to text. The buffer is only read here, so a symbol has to be
// made first and can then be decoded repeatedly.
std::vector<std::vector<uint8_t>> ElementRows() {
    std::vector<std::vector<uint8_t>> rows(1);
    for (int i = 0; i < gElementCount; i++) {
        if (gElementBuffer[i] == kRowEnd)
            rows.emplace_back();
        else
            rows.back().push_back(gElementBuffer[i]);
    }
    // A kRowEnd opens the next row at once, so a buffer that ends in one, or is empty, leaves an
    // empty last row to drop. Empty rows further up are kept.
    if (rows.back().empty()) rows.pop_back();
    return rows;
}

std::string ElementList(int from, int count) {
    std::string s;
    // A negative count runs to the end of the buffer; otherwise the end is clamped, so from 2 with
    // count 5 in a buffer of 4 lists elements 2 and 3.
    const int end = count < 0 ? gElementCount : std::min(gElementCount, from + count);
    for (int i = from; i < end; i++) {
        if (!s.empty()) s += ',';
        s += std::to_string(gElementBuffer[i]);
    }
    return s;
}

// Measuring, drawing and the choice of a row all share this test, so a code that is not drawn is
// not measured either. Negative widths pass, since they are spaces.
static bool TakesRoom(uint8_t code) {
    const int w = GetElementWidth(code);
    return w != 111 && w != 0;
}

Raster RasterizeRow(const std::vector<uint8_t> &row, int height) {
    int minWidth = 1 << 30;
    long long total = 0;
    for (uint8_t c : row) {
        if (!TakesRoom(c)) continue;
        minWidth = std::min(minWidth, std::abs(GetElementWidth(c)));
        total += std::abs(GetElementWidth(c));
    }
    Raster r;
    // Without this return minWidth would still hold its start value. The caller gets width 0,
    // which DecodeRaster answers with ok false.
    if (total == 0) return r;
    const double scale = 10.0 / minWidth; // pixels per micrometre: the narrowest element gets 10
    const int quiet = 120;
    r.width = int(std::lround(total * scale)) + 2 * quiet;
    r.height = height;
    r.pixels.assign(size_t(r.width) * size_t(r.height), 255);
    long long position = 0;
    for (uint8_t c : row) {
        if (!TakesRoom(c)) continue;
        const int w = GetElementWidth(c);
        // Both edges are rounded from the running sum, not from single widths, so rounding errors
        // do not add up and neighbours meet exactly. Widths 300, 310, 310 give edges at 0, 10, 20
        // and 31 pixels after the quiet zone.
        const int x0 = quiet + int(std::lround(position * scale));
        position += std::abs(w);
        const int x1 = quiet + int(std::lround(position * scale));
        if (w > 0)
            for (int y = 0; y < r.height; y++)
                for (int x = x0; x < x1; x++)
                    r.pixels[size_t(y) * r.width + x] = 0;
    }
    return r;
}

DecodedSymbol DecodeRaster(const Raster &raster, const std::string &formats, int addOns) {
    DecodedSymbol d;
    if (raster.width == 0) return d;
    ZXing::ImageView image(raster.pixels.data(), raster.width, raster.height, ZXing::ImageFormat::Lum);
    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    hints.setTryRotate(false);
    if (!formats.empty()) hints.setFormats(ZXing::BarcodeFormatsFromString(formats));
    if (addOns == 1) hints.setEanAddOnSymbol(ZXing::EanAddOnSymbol::Read);
    if (addOns == 2) hints.setEanAddOnSymbol(ZXing::EanAddOnSymbol::Require);
    const ZXing::Result result = ZXing::ReadBarcode(image, hints);
    if (!result.isValid()) return d;
    d.ok = true;
    d.text = result.text();
    d.format = ZXing::ToString(result.format());
    d.symbologyId = result.symbologyIdentifier();
    d.bytes.assign(result.bytes().begin(), result.bytes().end());
    return d;
}

DecodedSymbol DecodeLinearSymbol(const std::string &formats, int addOns) {
    const auto rows = ElementRows();
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        // One code without room, such as text, rules the row out, and so does a row of spaces
        // alone.
        bool pure = !it->empty();
        bool hasBar = false;
        for (uint8_t c : *it) {
            if (!TakesRoom(c)) pure = false;
            if (GetElementWidth(c) > 0 && TakesRoom(c)) hasBar = true;
        }
        if (!pure || !hasBar) continue;
        // The bottom bar row first; a guard row (UPC-A) carries too few bars to be read, so the
        // rows above it are tried in turn.
        DecodedSymbol d = DecodeRaster(RasterizeRow(*it), formats, addOns);
        if (d.ok) return d;
    }
    return {};
}

bool WritePgm(const Raster &raster, const std::string &path) {
    std::ofstream out(path, std::ios::binary);
    out << "P5\n" << raster.width << ' ' << raster.height << "\n255\n";
    out.write(reinterpret_cast<const char *>(raster.pixels.data()), std::streamsize(raster.pixels.size()));
    // The stream closes on return, which flushes the file before zbarimg opens it.
    return bool(out);
}

std::string DecodeFileWithZbar(const std::string &path) {
    const std::string command = "zbarimg -q '" + path + "' 2>/dev/null";
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    std::string output;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    pclose(pipe);
    // Only line ends at the very end go; those between several results stay.
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r'))
        output.pop_back();
    return output;
}

std::string DecodeWithZbar(const Raster &raster, const std::string &workDir) {
    // The name is fixed, so each call overwrites the last file in workDir.
    const std::string path = workDir + "/zbar-input.pgm";
    if (!WritePgm(raster, path)) return {};
    return DecodeFileWithZbar(path);
}
