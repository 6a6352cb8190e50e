// The render record's defaults, the resolution scale, the default PDF417 size, the dumps and the
// renderer's text utilities.
#include "bitmaprender/renderparams.h"
#include "symbology/elements.h"
#include "symbology/settings.h"
#include "tests/bitmaprender/render_oracle.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Exercises the render record and the renderer's helpers by setting known input, making one call
// and comparing the exact outcome. Several tests work on the g... globals, which outlive a test
// body, so they assign the values that feed the call first and do not rely on what an earlier test
// left.
class RenderParamsTest : public VintrelTest {};

TEST_F(RenderParamsTest, Defaults) {
    RecordPtr p(static_cast<RenderParams *>(std::calloc(1, sizeof(RenderParams))));
    // The 0x5A pattern makes a field that InitRenderParams skips tell itself apart from one it
    // sets to zero, which memory fresh from calloc could not show.
    std::memset(p.get(), 0x5A, sizeof(RenderParams));
    EXPECT_EQ(InitRenderParams(p.get()), p.get());
    // The pattern may still stand in this pointer, and it is no valid address for code that would
    // later read or free it.
    p->pngBytes = nullptr;
    EXPECT_EQ(p->resolution, 203);
    EXPECT_STREQ(p->data, "501234567890");
    EXPECT_EQ(p->dataLength, 12);
    EXPECT_STREQ(p->secondField, "");
    EXPECT_EQ(p->barHeight, 26.0);
    EXPECT_EQ(p->magnification, 100.0);
    EXPECT_EQ(p->humanReadable, 1);
    EXPECT_STREQ(p->humanFontName, "Arial");
    EXPECT_STREQ(p->captionFontName, "Arial");
    EXPECT_EQ(p->fontSize, 10);
    EXPECT_EQ(p->textBand, 10);
    EXPECT_EQ(p->alignment, 1);
    EXPECT_EQ(p->lightMarginMarks, 1);
    EXPECT_EQ(p->spare4, 26);
    EXPECT_EQ(p->colour[0], 255);
    EXPECT_EQ(p->colour[2], 255);
    EXPECT_EQ(p->elementCount, 0);
    EXPECT_EQ(p->elements[0], 0);
    EXPECT_EQ(p->dataMatrixSizeIndex, -1);
    EXPECT_EQ(p->textRise, 5);
    EXPECT_EQ(p->quietModules, 1);
    EXPECT_EQ(p->pngLength, 0);
    EXPECT_EQ(p->pdfMagnification, 100.0);
    EXPECT_EQ(p->pdfRowHeight, 3.0);
    EXPECT_EQ(p->pdfRows, 0.0);
    // Fields without a default are left as they were.
    EXPECT_EQ(p->savedData[0], 0x5A);
}

TEST_F(RenderParamsTest, ResolutionScale) {
    // The first five resolutions are kept, and the origin with them. 250 is not among them: it
    // takes the same 8.32 scale as 300, but the record is set to 203 and its origin goes back to
    // 0, 0.
    const struct {
        int resolution;
        double pixelsPerPoint;
        int becomes;
    } cases[] = {{200, 5.638, 200}, {203, 5.638, 203},   {300, 8.32, 300},
                 {600, 16.64, 600}, {1200, 33.28, 1200}, {250, 8.32, 203}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.resolution);
        RecordPtr p = NewRecord(0, "1", c.resolution);
        // Non-zero origins, so that both keeping and clearing them can be seen.
        p->originX = 7;
        p->originY = 9;
        SetRenderScale(p.get());
        EXPECT_DOUBLE_EQ(gRenderPixelsPerPoint, c.pixelsPerPoint);
        EXPECT_EQ(p->resolution, c.becomes);
        EXPECT_EQ(p->originX, c.becomes == c.resolution ? 7 : 0);
        EXPECT_EQ(p->originY, c.becomes == c.resolution ? 9 : 0);
    }
}

TEST_F(RenderParamsTest, Pdf417DefaultSize) {
    // The lengths sit on both sides of the level steps: 40 characters give level 2 and 41 give 3,
    // 160 give 3 and 161 give 4. The size is used for rows and columns alike and need not change
    // with the level, as 13 for both 160 and 161 shows. Empty data still gets size 3.
    const struct {
        int length, level;
        double size;
    } cases[] = {{40, 2, 7}, {41, 3, 8}, {160, 3, 13}, {161, 4, 13}, {321, 5, 19}, {0, 2, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.length);
        // Clearing the whole buffer puts a zero after the last 'A'. Without it the case of length
        // 0 would still hold the 321 characters of the case before.
        std::memset(gCodeData, 0, sizeof gCodeData);
        std::memset(gCodeData, 'A', size_t(c.length));
        gMagnification = 55;
        gBarHeight = 12;
        RecordPtr p = NewRecord(42, "");
        EXPECT_EQ(Pdf417DefaultParamsSize(p.get()), p.get());
        EXPECT_EQ(gBwrLevel, c.level);
        EXPECT_EQ(p->pdfRows, c.size);
        EXPECT_EQ(p->pdfColumns, c.size);
        EXPECT_EQ(gMagnification, 55); // the record's size only
        EXPECT_EQ(gBarHeight, 12);
    }
}

TEST_F(RenderParamsTest, TextUtilities) {
    char out[32];
    // Text pieces are found at odd positions here: in "ab\rcd" position 1 is "ab" and position 3
    // is "cd". With a separator at the end as well, position 3 comes back empty. The last argument
    // is the room in the output including the terminator, so 4 leaves "abc".
    EXPECT_STREQ(NthToken(out, "ab\rcd", '\r', 3, sizeof out), "cd");
    EXPECT_STREQ(NthToken(out, "ab\rcd", '\r', 1, sizeof out), "ab");
    EXPECT_STREQ(NthToken(out, "ab\rcd\r", '\r', 3, sizeof out), "");
    EXPECT_STREQ(NthToken(out, "abcdefgh", '\r', 1, 4), "abc");

    // Arrays give the trim writable text. A string of one blank is the special case: it comes back
    // unchanged, while two blanks become empty.
    char twoBlanks[] = "  ", oneBlank[] = " ", padded[] = "\t ab c \r\n";
    EXPECT_STREQ(TrimBlanks(twoBlanks), "");
    EXPECT_STREQ(TrimBlanks(oneBlank), " ");
    EXPECT_STREQ(TrimBlanks(padded), "ab c");

    EXPECT_EQ(CountCharacter("", 13), 0);
    EXPECT_EQ(CountCharacter(nullptr, 13), 0);
    EXPECT_EQ(CountCharacter("a\rb\r", 13), 2);
    // 256 + 32 is a blank in its low byte with a higher bit set, and it still counts as blank.
    EXPECT_EQ(IsBlankChar(256 + 32), 1);
    EXPECT_EQ(IsBlankChar('a'), 0);

    // Replaced text is not searched again, so "aa" with "a" to "aa" ends at "aaaa" instead of
    // growing on. An empty or null search text matches nothing and gives an unchanged copy.
    const struct {
        const char *text, *from, *to, *result;
    } replaces[] = {{"[_]^ 978", "[", "I", "I_]^ 978"},
                    {"aa", "a", "aa", "aaaa"},
                    {"abc", "", "x", "abc"},
                    {"abcabc", "bc", "", "aa"},
                    {"abc", nullptr, "x", "abc"}};
    for (const auto &c : replaces) {
        char *r = ReplaceAllText(c.text, c.from, c.to);
        ASSERT_NE(r, nullptr);
        EXPECT_STREQ(r, c.result);
        // The result is a heap block of the caller's even when nothing was replaced, so each case
        // frees it.
        std::free(r);
    }
}

// Binary mode keeps the CR LF pairs that the dump tests compare. A file that cannot be opened
// reads as an empty string, which fails the comparison.
std::string ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The dumps land in the per-user data folder ($XDG_DATA_HOME/Corvane/vintrelxfm), line by line
// with CR LF, written whole under a new name first.
TEST_F(RenderParamsTest, DumpsInThePerUserDataFolder) {
    std::strcpy(gCodeData, "12345");
    gCodeDataLength = 5;
    gSecondFieldLength = 2;
    // Fractions that show the dump cuts instead of rounding: 80.7 is written as 80 and 22.9 as 22.
    gMagnification = 80.7;
    gBarHeight = 22.9;
    gBwrLevel = 3;
    gElementCount = 3;
    gElementBuffer[0] = 'a';
    // A CR inside the element text is written as it stands, so "a\rb" stays one entry of the dump,
    // ended by its own CR LF.
    gElementBuffer[1] = 13;
    gElementBuffer[2] = 'b';
    gElementBuffer[3] = 0;
    gHumanReadable = 1;
    WriteRenderGlobals("G", 77);
    const std::string folder = std::string(std::getenv("XDG_DATA_HOME")) + "/Corvane/vintrelxfm/";
    EXPECT_EQ(ReadFile(folder + "settingsG.txt"), "80\r\n22\r\n3\r\n5\r\n2\r\n12345\r\na\rb\r\n3\r\n1\r\n77\r\n");

    RecordPtr p = NewRecord(5, "ABC");
    p->elementCount = 2;
    std::strcpy(p->elements, "xy");
    gRenderPixelsPerPoint = 5.638;
    // Where a line holds two values, the record's comes first and the global's second, as in
    // "100.000000 80" and "3 5". The globals set for the first dump are still in force here, so
    // they must not be reset in between.
    WriteRenderSettings(*p, "S", -4);
    EXPECT_EQ(ReadFile(folder + "settingsS.txt"),
              "100.000000 80\r\n26.000000 22\r\n0.000000 3\r\n3 5\r\n10\r\n203\r\n0\r\n0\r\nABC 12345\r\nArial\r\n"
              "Arial\r\n10\r\n5.638000\r\nxy\r\na\rb\r\n2 3\r\n1 1\r\n1\r\n0\r\n-4\r\n");
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(entry.path().extension(), ".txt") << "no temporary file is left";

    // A later dump replaces the earlier one whole.
    gHumanReadable = 0;
    // This dump is one byte shorter than the first, ending in 1 instead of 77, so remains of the
    // old file would show in the comparison.
    WriteRenderGlobals("G", 1);
    EXPECT_EQ(ReadFile(folder + "settingsG.txt"), "80\r\n22\r\n3\r\n5\r\n2\r\n12345\r\na\rb\r\n3\r\n0\r\n1\r\n");
}

} // namespace
