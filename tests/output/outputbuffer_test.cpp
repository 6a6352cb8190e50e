// Output files gather their bytes in memory: many small writes reach the disk as one, writes
// after a seek land where they belong, and a failed disk write is a failed save.
#include "tests/support/fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "output/outputfile.h"
#include "platform/shell/shell.h"

namespace {

int gDiskWrites;
int gDiskWritesLeft;

ptrdiff_t CountingWrite(int file, const void *data, size_t size) {
    gDiskWrites++;
    if (gDiskWritesLeft-- <= 0) return -1;
    return ::write(file, data, size);
}

std::string ReadWhole(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class OutputBufferTest : public VintrelTest {
  protected:
    void SetUp() override {
        VintrelTest::SetUp();
        gDiskWrites = 0;
        gDiskWritesLeft = 1 << 30;
        gShellHooks.fileWrite = CountingWrite;
    }
};

TEST_F(OutputBufferTest, SmallWritesReachTheDiskAsOneWriteAtTheCommit) {
    const std::string path = TempDir() + "/many.eps";
    OutputFile *file = CreateOutputFile(path.c_str());
    ASSERT_NE(file, nullptr);
    std::string expected;
    for (int i = 0; i < 2000; i++) {
        const std::string piece = std::to_string(i) + " m\r";
        ASSERT_EQ(WriteOutputBytes(file, piece.data(), int32_t(piece.size())), 0);
        expected += piece;
    }
    EXPECT_EQ(gDiskWrites, 0);
    EXPECT_EQ(GetOutputFileLength(file), int32_t(expected.size()));
    ASSERT_EQ(CommitOutputFile(file), 0);
    EXPECT_EQ(gDiskWrites, 1);
    EXPECT_EQ(ReadWhole(path), expected);
}

// Each case writes a body of `bodySize` bytes in pieces of `piece` bytes, seeks to `at`, writes
// `patch`, and expects the file to be the body with the patch laid over it (zeros between the
// body and a patch past it). Large pieces written while nothing is gathered go to the disk at once.
struct SeekCase {
    const char *name;
    size_t bodySize;
    int32_t at;
    std::string patch;
    size_t piece = 1000;
};

TEST_F(OutputBufferTest, WritesAfterASeekLandAtTheirPlace) {
    const SeekCase cases[] = {
        {"header over a small body", 100, 0, "HEAD"},
        {"inside and past the end", 100, 98, "xyzw"},
        {"past the end leaves zeros", 100, 120, "tail"},
        {"header over a body already on the disk", (size_t(3) << 20) + 17, 0, std::string(30, 'H')},
        {"over the last flushed bytes", (size_t(1) << 20) + 5, (1 << 20) - 2, "abcdefgh"},
        {"header over a body written whole", 20000, 0, "HEAD", 20000},
        {"past a body written whole", 20000, 20003, "tail", 20000},
        {"across two large pieces, a small one gathered after them", 30000, 11998, "abcdefgh", 12000},
        {"over the small gathered piece after large ones", 30000, 29990, "abcdefghijklmnop", 12000},
    };
    for (const SeekCase &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = TempDir() + "/seek.eps";
        std::string expected(c.bodySize, 0);
        for (size_t i = 0; i < c.bodySize; i++)
            expected[i] = char('a' + i % 26);
        OutputFile *file = CreateOutputFile(path.c_str());
        ASSERT_NE(file, nullptr);
        // The body in pieces, as a writer would send it.
        for (size_t done = 0; done < c.bodySize; done += c.piece) {
            const size_t n = std::min<size_t>(c.piece, c.bodySize - done);
            ASSERT_EQ(WriteOutputBytes(file, expected.data() + done, int32_t(n)), 0);
        }
        ASSERT_EQ(SeekOutputFile(file, c.at), c.at);
        ASSERT_EQ(WriteOutputBytes(file, c.patch.data(), int32_t(c.patch.size())), 0);
        if (expected.size() < size_t(c.at) + c.patch.size()) expected.resize(size_t(c.at) + c.patch.size(), 0);
        expected.replace(size_t(c.at), c.patch.size(), c.patch);
        EXPECT_EQ(GetOutputFileLength(file), int32_t(expected.size()));
        ASSERT_EQ(CommitOutputFile(file), 0);
        EXPECT_TRUE(ReadWhole(path) == expected);
        EXPECT_LE(gDiskWrites, 6);
        gDiskWrites = 0;
    }
}

TEST_F(OutputBufferTest, AFailedDiskWriteIsAFailedSaveAndKeepsTheOldFile) {
    const std::string path = TempDir() + "/kept.eps";
    std::ofstream(path) << "old";
    // Small pieces gathered, and a body written whole (straight to the disk).
    const size_t sizes[][2] = {{10, 4096}, {size_t(3) << 20, 4096}, {100000, 100000}};
    for (const auto &[size, piece] : sizes) {
        SCOPED_TRACE(size);
        gDiskWritesLeft = 0;
        OutputFile *file = CreateOutputFile(path.c_str());
        ASSERT_NE(file, nullptr);
        const std::string body(size, 'n');
        for (size_t done = 0; done < size; done += piece)
            WriteOutputBytes(file, body.data() + done, int32_t(std::min<size_t>(piece, size - done)));
        EXPECT_EQ(CommitOutputFile(file), -1);
        EXPECT_EQ(ReadWhole(path), "old");
        size_t files = 0;
        for (const auto &entry : std::filesystem::directory_iterator(TempDir()))
            files += entry.is_regular_file() ? 1 : 0;
        EXPECT_EQ(files, 1u); // no new file left behind
    }
}

// Files made one after another (each takes the last one's record and room): a large file, a
// small one, one past its end, a failed one, a discarded one; each holds its own bytes alone.
TEST_F(OutputBufferTest, FilesOneAfterAnotherKeepNothingOfTheLast) {
    const struct {
        const char *name;
        size_t size;
        char fill;
        int32_t seekTo; // -1: none; else a write of "zz" there
        bool fails, discarded;
        int32_t startAt = -1; // -1: none; else the first write goes there
    } files[] = {
        {"large", 50000, 'a', -1, false, false},
        {"small", 10, 'b', -1, false, false},
        {"past its end", 5, 'c', 30, false, false},
        {"failed", 20, 'd', -1, true, false},
        {"discarded", 40, 'e', -1, false, true},
        {"small again", 3, 'f', 1, false, false},
        {"room grown", 300000, 'g', -1, false, false},
        {"last", 7, 'h', -1, false, false},
        // Its first bytes reach the disk at the offset where the last file's ended.
        {"begins where the last ended", 3000, 'i', -1, false, false, 7},
    };
    for (const auto &f : files) {
        SCOPED_TRACE(f.name);
        const std::string path = TempDir() + "/" + f.name + ".eps";
        std::ofstream(path) << "old";
        gDiskWritesLeft = f.fails ? 0 : 1 << 30;
        OutputFile *file = CreateOutputFile(path.c_str());
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(GetOutputFileLength(file), 0);
        const std::string body(f.size, f.fill);
        std::string expected = body;
        if (f.startAt >= 0) {
            ASSERT_EQ(SeekOutputFile(file, f.startAt), f.startAt);
            expected.insert(0, size_t(f.startAt), '\0');
        }
        for (size_t done = 0; done < f.size; done += 1000)
            WriteOutputBytes(file, body.data() + done, int32_t(std::min<size_t>(1000, f.size - done)));
        if (f.seekTo >= 0) {
            ASSERT_EQ(SeekOutputFile(file, f.seekTo), f.seekTo);
            ASSERT_EQ(WriteOutputBytes(file, "zz", 2), 0);
            if (expected.size() < size_t(f.seekTo) + 2) expected.resize(size_t(f.seekTo) + 2, 0);
            expected.replace(size_t(f.seekTo), 2, "zz");
        }
        if (f.discarded) {
            DiscardOutputFile(file);
            expected = "old";
        } else if (f.fails) {
            EXPECT_EQ(CommitOutputFile(file), -1);
            expected = "old";
        } else {
            EXPECT_EQ(GetOutputFileLength(file), int32_t(expected.size()));
            EXPECT_EQ(CommitOutputFile(file), 0);
        }
        EXPECT_TRUE(ReadWhole(path) == expected);
    }
}

// The writers' formats give the C library's characters: coordinates of every size and sign,
// exact ties, integers, texts, and formats it alone handles; the points of a path too.
TEST_F(OutputBufferTest, FormattedLinesAreThoseOfPrintf) {
    std::vector<double> values = {0.0, 1.0, -1.5, 0.0078125, 2.5e-7, 5e-7, 1.0000005, 123456.7890125, 1e15, 1e300};
    for (double v : {-0.0, -987654321.125, -1e-300, 72.0 / 254 * 600, 0.1 + 0.2, -0.0078125, 0.0234375, -0.0234375,
                     0.0390625, 8999999999.9999995, 9e9, -9e9, 4503599627.3704995, -0.0000004, 0.9999995, 1e-7})
        values.push_back(v);
    uint64_t seed = 12345;
    for (int i = 0; i < 2000; i++) {
        seed = seed * 6364136223846793005u + 1442695040888963407u;
        const double unit = double(seed >> 11) / double(uint64_t(1) << 53);
        values.push_back((unit - 0.5) * std::pow(10.0, double(int(seed % 13)) - 4));
        values.push_back(std::round(unit * 1e7) / 1e7); // many on a rounding edge
    }
    const std::string path = TempDir() + "/formats.eps";
    OutputFile *file = CreateOutputFile(path.c_str());
    ASSERT_NE(file, nullptr);
    gExportFile = file;
    std::string expected;
    char line[1024];
    for (size_t i = 0; i + 1 < values.size(); i++) {
        const double x = values[i], y = values[i + 1];
        const int k = int(i * 7919) - 5000;
        ExportFormat("%f %f l\r", x, y);
        snprintf(line, sizeof line, "%f %f l\r", x, y);
        expected += line;
        ExportFormat("%lf %lf ", x, y);
        snprintf(line, sizeof line, "%lf %lf ", x, y);
        expected += line;
        ExportFormat("%d 0 obj %s %% %010d\r", k, "text", k);
        snprintf(line, sizeof line, "%d 0 obj %s %% %010d\r", k, "text", k);
        expected += line;
        if (i % 3 == 0 && i + 3 < values.size()) {
            // A path's points, as a rectangle's come: each value again and again.
            const double a = values[i + 2], b = values[i + 3];
            const double points[10] = {x, y, a, y, a, b, x, b, x, y};
            const char *const ops[5] = {" m\r", " L\r", " L\r", " L\r", " L\rf\r"};
            ExportPointLines(points, ops, 5);
            for (int p = 0; p < 5; p++) {
                snprintf(line, sizeof line, "%f %f %s", points[2 * p], points[2 * p + 1], ops[p]);
                expected += line;
            }
        }
        if (i % 3 == 1 && i + 3 < values.size()) {
            // A rectangle written whole, around one way and the other.
            const double a = values[i + 2], b = values[i + 3];
            const bool upFirst = i % 2 == 0;
            ExportRectangle(x, y, a, b, RectangleOperators{"m\r", " L\r", " L\rf\r", true, upFirst});
            const double points[10] = {x, y, upFirst ? x : a, upFirst ? b : y, a, b, upFirst ? a : x, upFirst ? y : b,
                                       x, y};
            const char *const ops[5] = {"m\r", " L\r", " L\r", " L\r", " L\rf\r"};
            for (int p = 0; p < 5; p++) {
                snprintf(line, sizeof line, "%f %f %s", points[2 * p], points[2 * p + 1], ops[p]);
                expected += line;
            }
        }
    }
    gExportFile = nullptr;
    ASSERT_EQ(CommitOutputFile(file), 0);
    EXPECT_TRUE(ReadWhole(path) == expected);
}

} // namespace
