// Files put together from others: the DOS EPS with a metafile preview (its header read field by
// field, its sections compared with their sources, the whole file rendered by Ghostscript) and
// the test copy that the BMP-to-TIFF conversion leaves of the BMP it read.
#include "tests/support/fixture.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "output/filecopies.h"
#include "output/raster.h"
#include "platform/shell/shell.h"
#include "tests/output/exporthelpers.h"
#include "tests/support/decode.h"
#include "toolbox/pictures.h"
#include "toolbox/ports.h"
#include "toolbox/resources.h"
#include "toolbox/shapes.h"

namespace {

uint32_t Little16(const std::string &b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8;
}

uint32_t Little32(const std::string &b, size_t at) {
    return Little16(b, at) | Little16(b, at + 2) << 16;
}

void Add16(std::string &b, uint32_t v) {
    b += char(v & 0xFF);
    b += char((v >> 8) & 0xFF);
}

void Add32(std::string &b, uint32_t v) {
    Add16(b, v & 0xFFFF);
    Add16(b, v >> 16);
}

// A placeable Windows metafile of one rectangle: its own header (key, box, 1,440 units per
// inch, checksum), the metafile header, a rectangle record and the end record.
std::string RectangleMetafile() {
    std::string b;
    Add32(b, 0x9AC6CDD7);
    Add16(b, 0);
    for (uint32_t v : {0u, 0u, 1440u, 720u})
        Add16(b, v);
    Add16(b, 1440);
    Add32(b, 0);
    uint32_t checksum = 0;
    for (size_t i = 0; i < b.size(); i += 2)
        checksum ^= Little16(b, i);
    Add16(b, checksum);
    Add16(b, 1);      // in memory
    Add16(b, 9);      // header words
    Add16(b, 0x0300); // version
    Add32(b, 9 + 7 + 3);
    Add16(b, 0); // objects
    Add32(b, 7); // largest record
    Add16(b, 0);
    Add32(b, 7); // rectangle: bottom, right, top, left
    Add16(b, 0x041B);
    for (uint32_t v : {600u, 1200u, 100u, 200u})
        Add16(b, v);
    Add32(b, 3);
    Add16(b, 0);
    return b;
}

// An EPS of 100 x 50 points holding a black box from (10, 10) to (40, 40).
const char kBoxEps[] = "%!PS-Adobe-3.0 EPSF-3.0\r"
                       "%%BoundingBox: 0 0 100 50\r"
                       "%%EndComments\r"
                       "0 setgray 10 10 30 30 rectfill\r"
                       "showpage\r"
                       "%%EOF\r";

std::string DataPath(const char *name) {
    char path[MAX_PATH];
    MakeAppDataPath(path, name);
    return StandInNativePath(path);
}

bool HasPartFiles(const std::string &folder) {
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        if (entry.path().string().find(".part") != std::string::npos) return true;
    return false;
}

class FileCopiesTest : public VintrelTest {};

TEST_F(FileCopiesTest, EpsWithMetafilePreviewHoldsBothSectionsWhereItsHeaderSays) {
    const std::string metafile = RectangleMetafile();
    WriteFileBytes(DataPath(kMetafilePreviewName), metafile);
    // Long enough for more than one copy block.
    std::string postScript = kBoxEps;
    postScript.insert(postScript.find("%%EndComments"), std::string(3000, '%') + "\r");
    const std::string psPath = TempDir() + "/box.eps";
    WriteFileBytes(psPath, postScript);

    ASSERT_EQ(WriteEpsWithMetafilePreview(psPath.c_str()), 1);
    const std::string epsPath = DataPath(kMetafileEpsName);
    const std::string b = ReadFileBytes(epsPath);
    // Not in the working folder.
    EXPECT_FALSE(std::filesystem::exists(TempDir() + "/" + kMetafileEpsName));
    EXPECT_FALSE(HasPartFiles(std::filesystem::path(epsPath).parent_path().string()));

    ASSERT_EQ(b.size(), 31 + metafile.size() + postScript.size());
    EXPECT_EQ(b.substr(0, 4), "\xC5\xD0\xD3\xC6");
    EXPECT_EQ(Little32(b, 4), 31 + metafile.size()); // PostScript start
    EXPECT_EQ(Little32(b, 8), postScript.size());
    EXPECT_EQ(Little32(b, 12), 31u); // metafile start
    EXPECT_EQ(Little32(b, 16), metafile.size());
    EXPECT_EQ(Little32(b, 20), 0u); // no TIFF
    EXPECT_EQ(Little32(b, 24), 0u);
    uint32_t checksum = 0;
    for (size_t i = 0; i < 28; i += 2)
        checksum ^= Little16(b, i);
    EXPECT_EQ(Little16(b, 28), checksum);
    EXPECT_NE(checksum, 0xFFFFu);
    EXPECT_EQ(b[30], '\0');
    EXPECT_EQ(b.substr(Little32(b, 12), Little32(b, 16)), metafile);
    EXPECT_EQ(b.substr(Little32(b, 4), Little32(b, 8)), postScript);

    // Ghostscript reads the DOS header and renders the PostScript section: the box is black.
    const std::string pgm = TempDir() + "/box.pgm";
    ASSERT_EQ(RunGhostscript("-sDEVICE=pgmraw -r72 -dEPSCrop -sOutputFile='" + pgm + "' '" + epsPath + "'"), 0)
        << ReadFileBytes("gs-output.txt");
    const GreyImage image = ReadPgm(pgm);
    ASSERT_EQ(image.width, 100);
    ASSERT_EQ(image.height, 50);
    EXPECT_LT(image.At(25, 25), 20); // inside the box (PostScript y 25)
    EXPECT_GT(image.At(5, 45), 235); // outside it
    EXPECT_GT(image.At(60, 25), 235);
}

TEST_F(FileCopiesTest, EpsWithMetafilePreviewFailsWithoutASourceAndKeepsTheOldFile) {
    const std::string psPath = TempDir() + "/box.eps";
    WriteFileBytes(psPath, kBoxEps);
    const std::string epsPath = DataPath(kMetafileEpsName);
    WriteFileBytes(epsPath, "old file");
    // No metafile preview.
    EXPECT_EQ(WriteEpsWithMetafilePreview(psPath.c_str()), 0);
    EXPECT_EQ(ReadFileBytes(epsPath), "old file");
    // No PostScript file.
    WriteFileBytes(DataPath(kMetafilePreviewName), RectangleMetafile());
    EXPECT_EQ(WriteEpsWithMetafilePreview((TempDir() + "/missing.eps").c_str()), 0);
    EXPECT_EQ(WriteEpsWithMetafilePreview(""), 0);
    EXPECT_EQ(WriteEpsWithMetafilePreview(nullptr), 0);
    EXPECT_EQ(ReadFileBytes(epsPath), "old file");
    EXPECT_FALSE(HasPartFiles(std::filesystem::path(epsPath).parent_path().string()));
    // Empty sources still make a well-formed file.
    WriteFileBytes(DataPath(kMetafilePreviewName), "");
    WriteFileBytes(psPath, "");
    ASSERT_EQ(WriteEpsWithMetafilePreview(psPath.c_str()), 1);
    const std::string b = ReadFileBytes(epsPath);
    ASSERT_EQ(b.size(), 31u);
    EXPECT_EQ(Little32(b, 4), 31u);
    EXPECT_EQ(Little32(b, 8), 0u);
}

// A 100 x 20 picture, black in its top 5 rows and its left 10 columns, written as a BMP.
std::string WriteSampleBmp(const std::string &path) {
    PicHandle picture = MakeSampleBmpPicture();
    const Rect size{0, 0, 100, 20};
    EXPECT_EQ(WriteBmpFile(path.c_str(), picture, &size, 600), 1);
    KillPicture(picture);
    return ReadFileBytes(path);
}

TEST_F(FileCopiesTest, BmpBodyIsReadAndCopiedToTheTestFile) {
    const std::string path = TempDir() + "/plain.bmp";
    const std::string original = WriteSampleBmp(path);
    BmpImage image;
    ASSERT_TRUE(CopyBmpBody(path.c_str(), &image));
    EXPECT_EQ(image.width, 100);
    EXPECT_EQ(image.height, 20);
    EXPECT_EQ(image.rowBytes, 13);
    // Top row first, 1 bits white: the top row all black, the bottom row black in 10 pixels.
    EXPECT_EQ(image.rows[0], 0x00);
    EXPECT_EQ(image.rows[12], 0x00);
    EXPECT_EQ(image.rows[19 * 13 + 0], 0x00);
    EXPECT_EQ(image.rows[19 * 13 + 1], 0x3F);
    EXPECT_EQ(image.rows[19 * 13 + 2], 0xFF);
    // The writer's BMP has the copy's very form: the copy is the same bytes.
    const std::string copyPath = DataPath(kBmpCopyName);
    EXPECT_EQ(ReadFileBytes(copyPath), original);
    EXPECT_FALSE(std::filesystem::exists(TempDir() + "/" + kBmpCopyName));
}

TEST_F(FileCopiesTest, BmpCopyOfALongerHeaderGetsTheFixedHeader) {
    // The sample with a 124-byte information header and its palette after it, rows top-down.
    const std::string sample = WriteSampleBmp(TempDir() + "/plain.bmp");
    std::string info = sample.substr(14, 40);
    info[0] = char(124);
    const std::string flipHeight = [] {
        std::string h;
        Add32(h, uint32_t(-20));
        return h;
    }();
    info.replace(8, 4, flipHeight);
    std::string rows;
    for (int y = 19; y >= 0; y--)
        rows += sample.substr(62 + size_t(y) * 16, 16);
    std::string b = "BM";
    Add32(b, uint32_t(14 + 124 + 8 + rows.size()));
    Add32(b, 0);
    Add32(b, 14 + 124 + 8);
    b += info + std::string(124 - 40, '\0') + sample.substr(54, 8) + rows;
    const std::string path = TempDir() + "/v5.bmp";
    WriteFileBytes(path, b);

    BmpImage image;
    ASSERT_TRUE(CopyBmpBody(path.c_str(), &image));
    EXPECT_EQ(image.height, 20);
    EXPECT_EQ(image.rows[19 * 13 + 1], 0x3F);
    const std::string copy = ReadFileBytes(DataPath(kBmpCopyName));
    ASSERT_EQ(copy.size(), 62u + rows.size());
    EXPECT_EQ(copy.substr(0, 2), "BM");
    EXPECT_EQ(Little32(copy, 2), 62u + rows.size());
    EXPECT_EQ(Little32(copy, 10), 62u);
    EXPECT_EQ(Little32(copy, 14), 40u);
    EXPECT_EQ(copy.substr(18, 36), info.substr(4, 36));
    EXPECT_EQ(copy.substr(54, 8), sample.substr(54, 8));
    EXPECT_EQ(copy.substr(62), rows);
    // Another reader takes the copy for the picture it is.
    const std::string identified = [&] {
        const std::string command = "identify '" + DataPath(kBmpCopyName) + "' >identify.txt 2>&1";
        return std::system(command.c_str()) == 0 ? ReadFileBytes("identify.txt") : "FAILED";
    }();
    EXPECT_NE(identified.find("100x20"), std::string::npos) << identified;
}

TEST_F(FileCopiesTest, BmpThatDoesNotHoldTogetherIsRefusedAndNotCopied) {
    const std::string sample = WriteSampleBmp(TempDir() + "/plain.bmp");
    const std::string copyPath = DataPath(kBmpCopyName);
    WriteFileBytes(copyPath, "old copy");
    struct Case {
        const char *what;
        std::string bytes;
    };
    std::string eightBit = sample, compressed = sample, shortRows = sample, farPixels = sample, tinyInfo = sample;
    eightBit[28] = 8;
    compressed[30] = 1;
    shortRows.resize(sample.size() - 1);
    farPixels[12] = 0x10; // pixels at 62 + 1 MiB
    tinyInfo[14] = 12;
    const Case cases[] = {
        {"not a BMP", "BMxx"},          {"empty", ""},
        {"8 bits per pixel", eightBit}, {"compressed", compressed},
        {"a byte short", shortRows},    {"pixels past the end", farPixels},
        {"core header", tinyInfo},
    };
    for (const Case &c : cases) {
        const std::string path = TempDir() + "/bad.bmp";
        WriteFileBytes(path, c.bytes);
        BmpImage image;
        EXPECT_FALSE(CopyBmpBody(path.c_str(), &image)) << c.what;
        EXPECT_EQ(ConvertBmpToTiff(path.c_str(), nullptr), 0) << c.what;
        EXPECT_EQ(ReadFileBytes(copyPath), "old copy") << c.what;
    }
    BmpImage image;
    EXPECT_FALSE(CopyBmpBody((TempDir() + "/missing.bmp").c_str(), &image));
}

} // namespace
