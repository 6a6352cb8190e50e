// The PostScript pass-through of EPS picture items: the comments in their order with the sizes of
// the file's pieces, and the lines that place the picture.
#include "tests/support/fixture.h"

#include <string>
#include <vector>

#include "layout/globals/sheet.h"
#include "output/passthrough.h"
#include "tests/output/exporthelpers.h"
#include "toolbox/memory.h"
#include "toolbox/piccomments.h"

namespace {

// Every comment passed: its kind and size, and the bytes of the handle's pieces.
std::vector<std::pair<int32_t, int16_t>> gComments;
std::string gPassed;
std::vector<std::string> gLines;

void RecordComment(int32_t kind, int16_t size, Handle data) {
    gComments.emplace_back(kind, size);
    if (kind == kPostScriptHandle && data && size > 0) {
        const unsigned char *bytes = HLock(data);
        gPassed.append(reinterpret_cast<const char *>(bytes), size_t(size));
        HUnlock(data);
    }
}

class PassThroughTest : public VintrelTest {
  protected:
    void SetUp() override {
        VintrelTest::SetUp();
        gComments.clear();
        gPassed.clear();
        gLines.clear();
        gPassThroughComment = RecordComment;
        gPassThroughLine = [](const char *line) { gLines.emplace_back(line); };
    }
    void TearDown() override {
        ResetPassThroughGlobals();
        VintrelTest::TearDown();
    }

    static void PName(Str255 name, const std::string &text) {
        name[0] = uint8_t(text.size());
        memcpy(name + 1, text.c_str(), text.size() + 1);
    }
};

TEST_F(PassThroughTest, FileIsPassedInPiecesAndACarriageReturn) {
    struct PieceCase {
        size_t length;
        std::vector<int16_t> pieces;
    };
    const PieceCase cases[] = {
        {20000, {8192, 8192, 3616, 1}},
        {8192, {8192, 0, 1}},
        {0, {0, 1}},
    };
    for (const PieceCase &c : cases) {
        SCOPED_TRACE(c.length);
        gComments.clear();
        gPassed.clear();
        std::string text;
        for (size_t i = 0; i < c.length; i++)
            text += char('A' + i % 26);
        const std::string path = TempDir() + "/picture.eps";
        WriteFileBytes(path, text);
        Str255 name;
        PName(name, path);
        EXPECT_EQ(SendPostScriptFile(name, 0, 0), 0);
        std::vector<int16_t> sizes;
        for (const auto &[kind, size] : gComments) {
            EXPECT_EQ(kind, kPostScriptHandle);
            sizes.push_back(size);
        }
        EXPECT_EQ(sizes, c.pieces);
        EXPECT_EQ(gPassed, text + "\r");
    }
}

TEST_F(PassThroughTest, PictureItemIsPlacedScaledAndTurned) {
    const std::string path = TempDir() + "/item.eps";
    WriteFileBytes(path, "%!PS-Adobe-3.0 EPSF-3.0\r");
    static LayoutItem item{};
    item.lineAbove = 200;  // the picture's width
    item.serialFlags = 99; // and height
    gItems[3] = &item;
    gItemRect = Rect{10, 20, 111, 70};
    gRotation = 90;
    Str255 name;
    PName(name, path);
    EXPECT_EQ(PrintEpsPicture(name, 0, 3, 0), 0);
    gItems[3] = nullptr;
    const std::vector<std::string> lines = {"/originalState save def /showpage {} def",
                                            "60 45 translate",
                                            "1 -1 scale",
                                            "90 rotate",
                                            "0.500000 0.505051 scale",
                                            "-100 -49 translate",
                                            "originalState restore"};
    EXPECT_EQ(gLines, lines);
    ASSERT_EQ(gComments.size(), 4u);
    EXPECT_EQ(gComments.front().first, kPostScriptBegin);
    EXPECT_EQ(gComments[1], std::make_pair(int32_t(kPostScriptHandle), int16_t(24)));
    EXPECT_EQ(gComments.back().first, kPostScriptEnd);

    // A file that cannot be opened: nothing between the begin and end comments, no alert.
    gComments.clear();
    PName(name, TempDir() + "/missing.eps");
    EXPECT_NE(SendPostScriptFile(name, 0, 0), 0);
    EXPECT_TRUE(gComments.empty());
}

TEST_F(PassThroughTest, NothingReachesAPrinterByDefault) {
    // With the start-up receivers the comments go to PicComment, which ignores them, and the
    // lines go nowhere: the file is still read and closed.
    ResetPassThroughGlobals();
    const std::string path = TempDir() + "/item.eps";
    WriteFileBytes(path, std::string(9000, 'x'));
    Str255 name;
    PName(name, path);
    gItemRect = Rect{0, 0, 10, 10};
    EXPECT_EQ(PrintEpsPicture(name, 0, -1, 0), 0);
    EXPECT_EQ(SendPostScriptFile(name, 0, 0), 0);
}

} // namespace
