// Helpers of the vector writer tests: the bytes a writer sends to the export file, and the
// rectangles of the Illustrator paths in them.
#pragma once

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "output/outputfile.h"
#include "output/symbolbox.h"
#include "tests/output/exporthelpers.h"

// Everything `write` sends through ExportWrite, as the file holds it.
inline std::string CaptureExport(const std::string &dir, const std::function<void()> &write) {
    const std::string path = dir + "/capture.bin";
    OutputFile *file = CreateOutputFile(path.c_str());
    if (!file) return "<no file>";
    gExportFile = file;
    write();
    gExportFile = nullptr;
    if (CommitOutputFile(file) != 0) return "<not saved>";
    return ReadFileBytes(path);
}

// What `write` writes, measured as it is written and as its bytes read whole: the same box, to
// the bit. Returns the box of the bytes.
inline PointBox ExpectMeasuredAsItsBytes(const std::string &folder, const std::function<void()> &write) {
    const std::string bytes = CaptureExport(folder, write);
    const PointBox whole = MeasureBodyMarks(bytes.data(), bytes.size());
    const PointBox read = MeasureWrittenMarks(write);
    EXPECT_EQ(std::memcmp(&whole, &read, sizeof whole), 0)
        << whole.left << " " << whole.bottom << " " << whole.right << " " << whole.top << " against " << read.left
        << " " << read.bottom << " " << read.right << " " << read.top;
    return whole;
}

// A filled or stroked five-point path of the Illustrator or PDF operators, as read back.
struct PathRect {
    double x1, y1, x2, y2; // the first point and the point opposite it
    bool stroked;
};

// Every five-point path "x y  m", three "x y  L" or "l", "x y  L" and "f" or "s".
inline std::vector<PathRect> ReadPathRects(const std::string &bytes) {
    std::vector<PathRect> rects;
    const std::vector<std::string> lines = SplitCrLines(bytes);
    for (size_t i = 0; i + 5 < lines.size(); i++) {
        double x[5], y[5];
        char op[8];
        if (std::sscanf(lines[i].c_str(), "%lf %lf %7s", &x[0], &y[0], op) != 3 || std::string(op) != "m") continue;
        bool ok = true;
        for (int k = 1; k < 5 && ok; k++)
            ok = std::sscanf(lines[i + size_t(k)].c_str(), "%lf %lf %7s", &x[k], &y[k], op) == 3 &&
                 (std::string(op) == "L" || std::string(op) == "l");
        const std::string last = lines[i + 5];
        if (!ok || (last != "f" && last != "s")) continue;
        rects.push_back(PathRect{x[0], y[0], x[2], y[2], last == "s"});
        i += 5;
    }
    return rects;
}

inline size_t CountLines(const std::string &bytes, const std::string &line) {
    size_t n = 0;
    for (const std::string &l : SplitCrLines(bytes))
        n += l == line;
    return n;
}
