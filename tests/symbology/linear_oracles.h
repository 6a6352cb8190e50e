// Oracles for the linear encoders beyond EAN/UPC, shared by their test files: a fixture that
// makes a code from family, variant and data, zxing-cpp with the reader options some
// symbologies need (Code 39 Full ASCII and check character, Codabar start/stop), and the rows
// of `zint --dump` compared module by module or as narrow/wide runs.
// Include this header first: it selects zxing's UTF-8 text.
#pragma once

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include "tests/support/decode.h"
#include "tests/support/fixture.h"
#include "tests/support/make.h"

#include "symbology/elements.h"
#include "symbology/maker.h"
#include "symbology/settings.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

class LinearTest : public VintrelTest {
  protected:
    void SetUp() override {
        VintrelTest::SetUp();
        gMagnification = 100;
        gBarHeight = 10; // one bar row at pitch 7055 and two at 3527
    }
    int Make(int family, int variant, const std::string &data, const std::string &addOn = "") {
        return MakeCode(family, variant, data, addOn);
    }
};

// The rows of the buffer as lists of codes.
inline std::vector<uint8_t> Row(int index) {
    const auto rows = ElementRows();
    return index >= 0 && size_t(index) < rows.size() ? rows[size_t(index)] : std::vector<uint8_t>{};
}

inline std::string Join(const std::vector<uint8_t> &codes) {
    std::string s;
    for (uint8_t c : codes) {
        if (!s.empty()) s += ',';
        s += std::to_string(c);
    }
    return s;
}

// The human-readable row (the last row) as text.
inline std::string HumanRow() {
    const auto rows = ElementRows();
    if (rows.empty()) return {};
    return std::string(rows.back().begin(), rows.back().end());
}

struct ReaderOptions {
    bool code39Extended = false;
    bool code39Check = false;
    bool codabarStartEnd = false;
};

// Reads the first row of the buffer with zxing-cpp.
inline DecodedSymbol DecodeFirstRow(const std::string &formats, const ReaderOptions &options = {}) {
    DecodedSymbol d;
    const Raster raster = RasterizeRow(Row(0));
    if (raster.width == 0) return d;
    ZXing::ImageView image(raster.pixels.data(), raster.width, raster.height, ZXing::ImageFormat::Lum);
    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    hints.setTryRotate(false);
    hints.setFormats(ZXing::BarcodeFormatsFromString(formats));
    hints.setTryCode39ExtendedMode(options.code39Extended);
    hints.setValidateCode39CheckSum(options.code39Check);
    hints.setReturnCodabarStartEnd(options.codabarStartEnd);
    const ZXing::Result result = ZXing::ReadBarcode(image, hints);
    if (!result.isValid()) return d;
    d.ok = true;
    d.text = result.text();
    d.format = ZXing::ToString(result.format());
    d.symbologyId = result.symbologyIdentifier();
    return d;
}

// ---- zint --dump ----

// The rows of `zint --dump` for the symbology and data (data without single quotes), each as
// a string of module bits "1"/"0" with the trailing padding zeros dropped.
inline std::vector<std::string> ZintModuleRows(const std::string &symbology, const std::string &data,
                                               const std::string &options = "") {
    const std::string command = "zint --dump -b " + symbology + " " + options + " -d '" + data + "' 2>/dev/null";
    std::vector<std::string> rows;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) return rows;
    char line[4096];
    while (fgets(line, sizeof line, pipe)) {
        std::string bits;
        for (const char *p = line; *p; p++) {
            if (*p == ' ' || *p == '\n' || *p == '\r') continue;
            const int v = int(std::strtol(std::string(1, *p).c_str(), nullptr, 16));
            for (int b = 3; b >= 0; b--)
                bits += ((v >> b) & 1) ? '1' : '0';
        }
        while (!bits.empty() && bits.back() == '0')
            bits.pop_back();
        if (!bits.empty()) rows.push_back(bits);
    }
    pclose(pipe);
    return rows;
}

// Merged runs of one row: positive widths for bars, negative for spaces (micrometres).
inline std::vector<long> Runs(const std::vector<uint8_t> &row) {
    std::vector<long> runs;
    for (uint8_t c : row) {
        const int w = GetElementWidth(c);
        if (w == 111 || w == 0) continue;
        if (!runs.empty() && (runs.back() > 0) == (w > 0))
            runs.back() += w;
        else
            runs.push_back(w);
    }
    return runs;
}

// A row as module bits: each run divided by the module width (rounded); leading spaces are
// dropped when trimLeading is set, trailing spaces always.
inline std::string ModuleBits(const std::vector<uint8_t> &row, int moduleMicrons, bool trimLeading = true) {
    std::string bits;
    for (long run : Runs(row)) {
        const long modules = (std::labs(run) + moduleMicrons / 2) / moduleMicrons;
        bits.append(size_t(modules), run > 0 ? '1' : '0');
    }
    if (trimLeading) bits.erase(0, bits.find('1') == std::string::npos ? bits.size() : bits.find('1'));
    while (!bits.empty() && bits.back() == '0')
        bits.pop_back();
    return bits;
}

// Narrow/wide classes of the runs of a row ("N"/"W" bars, "n"/"w" spaces), outer spaces
// dropped: a run is wide when it is at least 1.5 times the narrowest run.
inline std::string RunClassesOf(std::vector<long> runs) {
    while (!runs.empty() && runs.front() < 0)
        runs.erase(runs.begin());
    while (!runs.empty() && runs.back() < 0)
        runs.pop_back();
    long narrow = 0;
    for (long r : runs)
        if (narrow == 0 || std::labs(r) < narrow) narrow = std::labs(r);
    std::string s;
    for (long r : runs) {
        const bool wide = std::labs(r) * 2 >= narrow * 3;
        s += r > 0 ? (wide ? 'W' : 'N') : (wide ? 'w' : 'n');
    }
    return s;
}

inline std::string RunClasses(const std::vector<uint8_t> &row) {
    return RunClassesOf(Runs(row));
}

inline std::string RunClassesOfBits(const std::string &bits) {
    std::vector<long> runs;
    for (char b : bits) {
        const long unit = b == '1' ? 1 : -1;
        if (!runs.empty() && (runs.back() > 0) == (unit > 0))
            runs.back() += unit;
        else
            runs.push_back(unit);
    }
    return RunClassesOf(runs);
}
