// Helpers of the Save Output and export tests: a made EAN-13, a pinned date, stand-in body
// writers of each dialect, file reading and Ghostscript.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "output/exportdoc.h"
#include "output/globals/globals.h"
#include "output/outputfile.h"
#include "output/saveoutput.h"
#include "platform/shell/shell.h"
#include "symbology/apply.h"
#include "symbology/byname.h"
#include "symbology/codetypes.h"
#include "symbology/maker.h"
#include "symbology/settings.h"
#include "toolbox/pictures.h"
#include "toolbox/ports.h"
#include "toolbox/shapes.h"

// A 100 x 20 picture, black in its top 5 rows and its left 10 columns: the BMP tests' sample.
inline PicHandle MakeSampleBmpPicture() {
    SetPort(nullptr);
    Rect frame{0, 0, 100, 20};
    OpenPicture(&frame);
    Rect top{0, 0, 100, 5};
    PaintRect(&top);
    Rect left{0, 0, 10, 20};
    PaintRect(&left);
    PicHandle picture = ClosePicture();
    SetPort(nullptr);
    return picture;
}

// The EAN-13 of the examples: data 501234567890 (the encoder adds the check digit 0), the
// human-readable text 5012345678900, 100 %, 22.85 mm, black.
inline void MakeExampleEan13() {
    SetCodeTypeByName("EAN 13");
    gCodeFamily = kFamilyEan13;
    gCodeVariant = 0;
    SetCodeTypeName("EAN 13");
    SplitCodeText("501234567890", 12, "", 0);
    ASSERT_EQ(MakeBarcode(), 0);
    ASSERT_EQ(gCodeDataLength, 13);
    std::memcpy(gHumanText, gCodeData, 14);
    gHumanTextLength = 13;
    gMagnification = 100;
    gBarHeight = 22.85;
    gBwrMicrons = 0;
    gColourCyan = gColourMagenta = gColourYellow = 0;
    gColourBlack = 100;
}

// The local date every header of these tests carries: 7 March 2024.
inline void PinExportDate() {
    gShellHooks.localTime = [](SYSTEMTIME *t) { *t = SYSTEMTIME{2024, 3, 4, 7, 10, 30, 0, 0}; };
}

inline std::string ReadFileBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteFileBytes(const std::string &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

inline bool FileExistsOnDisk(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return bool(in);
}

// The lines of a text whose lines end with a carriage return (the last one may lack it).
inline std::vector<std::string> SplitCrLines(const std::string &text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\r') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// Runs Ghostscript quietly with `arguments`; its exit status (0 when the files rendered).
inline int RunGhostscript(const std::string &arguments) {
    const std::string command = "gs -q -dSAFER -dNOPAUSE -dBATCH " + arguments + " >gs-output.txt 2>&1";
    return std::system(command.c_str());
}

// A grey image read from a binary PGM file.
struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels; // top row first

    // 0 black ... 255 white; 255 outside the image. (x, y) in pixels from the top left.
    int At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 255;
        return pixels[size_t(y) * size_t(width) + size_t(x)];
    }
    // Pixels darker than middle grey inside [x0, x1) x [y0, y1).
    int DarkIn(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++)
                n += At(x, y) < 128;
        return n;
    }
};

inline GreyImage ReadPgm(const std::string &path) {
    GreyImage image;
    std::string bytes = ReadFileBytes(path);
    std::istringstream in(bytes);
    std::string magic;
    int fields[3] = {0, 0, 0};
    in >> magic;
    // Three numbers (width, height, largest value), with comment lines between them.
    for (int &field : fields) {
        in >> std::ws;
        while (in.peek() == '#') {
            std::string comment;
            std::getline(in, comment);
            in >> std::ws;
        }
        in >> field;
    }
    in.get();
    image.width = fields[0];
    image.height = fields[1];
    const int maxValue = fields[2];
    if (magic != "P5" || maxValue != 255) return GreyImage{};
    image.pixels.resize(size_t(image.width) * size_t(image.height));
    in.read(reinterpret_cast<char *>(image.pixels.data()), std::streamsize(image.pixels.size()));
    return image;
}

// Body writers standing in for the layout body writer: every label position they were asked
// for, and what they write.
struct StandInBodies {
    static std::vector<std::pair<double, double>> &Offsets() {
        static std::vector<std::pair<double, double>> offsets;
        return offsets;
    }
    // An empty label: only the body's end.
    static int Empty(double x, double y) {
        Offsets().emplace_back(x, y);
        return WriteBodyEnd();
    }
    // A black rectangle from (10, 20) to (60, 80) and the text "HELLO" at (80, 40) in 20-point
    // Helvetica, in the operators of the current dialect, as the body writers write them.
    static int RectangleAndText(double x, double y) {
        Offsets().emplace_back(x, y);
        const int format = gOutputFormat;
        if (format != kFormatType3PostScript) {
            if (format >= kFormatIllustrator88) ExportWriteText("0 A\r");
            ExportWriteText("u\r");
            if (format >= kFormatIllustrator88) ExportWriteText("0 O 0 R\r");
            ExportWriteText("0 0 0 1 k\r0 G\r0 i 0 J 0 j\r1 w 4 M []0 d\r");
            ExportWriteText(format == kFormatIllustrator11 || format == kFormatIllustrator88 ? "%%Note:\r"
                                                                                             : "%AI3_Note:\r0 D\r");
        }
        ExportWriteText("10.000000 80.000000  m\r60.000000 80.000000  L\r60.000000 20.000000  L\r"
                        "10.000000 20.000000  L\r10.000000 80.000000  L\rf\r");
        if (IsNewerExportDialect(format)) {
            ExportWriteText("0 To\r1 0 0 1 10 10 0 Tp\rTP\r0 Tr\r/_Helvetica 20.0000 Tf\rTO\r");
            ExportWriteText("0 To\r1 0 0 1 80 40 0 Tp\rTP\r0 Tr\r0 Ts\r100 Tz\r0 Tt\r0 TA\r0 0 5 TC\r"
                            "100 100 200 TW\r0 0 0 Ti\r0 Ta\r0 0 2 2 3 Th\r0 Tq\r0 0 Tl\r0 Tc\r0 Tw\r"
                            "(HELLO)Tx\r(\\r)TX\r\rTO\r");
        } else if (format != kFormatType3PostScript) {
            ExportWriteText("/_Helvetica 20.0000 20.0000 0 0 z\r[1 0 0 1 80 40]e\r");
            ExportWriteText(format == kFormatIllustrator88 ? "4 (HELLO)t\rT\r" : "(HELLO)t\rT\r");
        }
        return WriteBodyEnd();
    }
};

// Writes an export of the current settings to `path` through ExportLabel; true when saved.
inline bool ExportToFile(const std::string &path, int (*body)(double, double)) {
    gOutputWriters.layoutBody = body;
    OutputFile *file = CreateOutputFile(path.c_str());
    if (!file) return false;
    gExportFile = file;
    ExportLabel(file, 0);
    gExportFile = nullptr;
    return CommitOutputFile(file) == 0;
}

// Saves the current symbol through Save Output into the emptied folder `folder` (the save folder
// of a test that saves there); the path of the one file written, "" when none was.
inline std::string SaveOutputIntoFolder(const std::string &folder) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    SaveOutput();
    std::string found;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        found = entry.path().string();
    return found;
}
