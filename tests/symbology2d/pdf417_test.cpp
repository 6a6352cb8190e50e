// EncodePdf417: compaction, Macro PDF417, error correction, row layout and the size limits,
// checked against zxing-cpp and against codeword values worked out by hand from the standard.
#define ZX_USE_UTF8 1
#include "tests/support/fixture.h"
#include "tests/support/matrix.h"

#include "symbology/elements.h"
#include "symbology2d/pdf417.h"

#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

class Pdf417Test : public VintrelTest {
  protected:
    // Encodes a copy of data (which may hold bytes 128-255) and returns the result.
    int Encode(const std::string &data, int rows, int columns, int level, int truncated = 0, int rowMode = 60) {
        text_.assign(data.begin(), data.end());
        text_.push_back(0);
        return EncodePdf417(32, "", "", rows, columns, level, text_.data(), gElementBuffer, truncated, rowMode);
    }
    std::vector<int> Codewords() {
        const int *codewords = nullptr;
        const int n = GetPdf417Codewords(&codewords);
        return std::vector<int>(codewords, codewords + n);
    }
    // The data codewords after the length descriptor, up to the first pad or the EC.
    std::vector<int> DataCodewords() {
        const auto all = Codewords();
        return std::vector<int>(all.begin() + 1, all.begin() + all[0]);
    }
    static ZXing::Result Read() {
        const Raster raster = RasterizeModules(StackedModules(), 2, {3}, 4);
        ZXing::ImageView image(raster.pixels.data(), raster.width, raster.height, ZXing::ImageFormat::Lum);
        ZXing::DecodeHints hints;
        hints.setFormats(ZXing::BarcodeFormat::PDF417);
        hints.setTryHarder(true);
        return ZXing::ReadBarcode(image, hints);
    }
    static std::string ReadBytes() {
        const ZXing::Result result = Read();
        if (!result.isValid()) return "<unread>";
        return std::string(result.bytes().begin(), result.bytes().end());
    }
    std::vector<char> text_;
};

std::vector<int> Compact(int (*compact)(const unsigned char *, int, int *, int), const std::string &data) {
    std::vector<int> out(4000);
    const int n =
        compact(reinterpret_cast<const unsigned char *>(data.data()), int(data.size()), out.data(), int(out.size()));
    out.resize(n < 0 ? 0 : size_t(n));
    return out;
}

} // namespace

// ---- Codeword values (hand-worked from the standard's tables) --------------------------------

TEST_F(Pdf417Test, AbcNeedsLevelOneInThreeByThree) {
    gElementCount = 5;
    std::memset(gElementBuffer, 77, 10);
    EXPECT_EQ(Encode("ABC", 3, 3, 2), kPdf417NoRoomForCorrection);
    EXPECT_EQ(gElementCount, 5); // nothing written
    EXPECT_EQ(gElementBuffer[5], 77);

    gElementCount = 0;
    ASSERT_EQ(Encode("ABC", 3, 3, 1), 0);
    const auto codewords = Codewords();
    ASSERT_EQ(codewords.size(), 9u);
    // Descriptor 5; A B = 0 x 30 + 1; C + pad 29 = 2 x 30 + 29; two pads; four EC codewords.
    EXPECT_EQ(std::vector<int>(codewords.begin(), codewords.begin() + 5), (std::vector<int>{5, 1, 89, 900, 900}));
    EXPECT_EQ(ReadBytes(), "ABC");
}

TEST_F(Pdf417Test, TextCompactionSubModes) {
    struct Case {
        const char *data;
        std::vector<int> codewords;
        const char *source;
    };
    const Case cases[] = {
        // ll 27, a 0, as 27, B 1: the sub-mode stays lower.
        {"aB", {810, 811}, "latch lower, alpha shift"},
        {"aBc", {810, 811, 2 * 30 + 29}, "after the shift c is lower again"},
        // ml 28, 1, al 28, A 0
        {"1A", {28 * 30 + 1, 28 * 30 + 0}, "mixed latch, alpha latch"},
        // ps 29, ! 10
        {"!", {29 * 30 + 10}, "punctuation shift"},
        // space fits the mixed sub-mode too: ml, 1, sp 26, 2
        {"1 2", {28 * 30 + 1, 26 * 30 + 2}, "space in mixed"},
        // CR, tab, comma are classed mixed only
        {"\r", {28 * 30 + 11}, "CR is mixed"},
        {"\n", {29 * 30 + 15}, "LF is punctuation"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(Compact(CompactText, c.data), c.codewords);
    }
}

TEST_F(Pdf417Test, BytesInsideTextShiftOrLatch) {
    // One byte of 128-255: byte shift 913 and the byte; the value list stays aligned.
    EXPECT_EQ(Compact(CompactText, "\xA2"), (std::vector<int>{913, 162}));
    // Two in a row: byte latch 901, the bytes, back to text with 900.
    EXPECT_EQ(Compact(CompactText, "\xA2\xA2"), (std::vector<int>{901, 162, 162, 900}));
    // An odd count of values before the byte is padded with 29 first: A, ps-pad, 913, byte.
    EXPECT_EQ(Compact(CompactText, "A\xA2"), (std::vector<int>{0 * 30 + 29, 913, 162}));
    // After 900 the sub-mode is alpha again: b needs ll.
    EXPECT_EQ(Compact(CompactText, "a\xE9\xE9z"), (std::vector<int>{27 * 30 + 0, 901, 233, 233, 900, 27 * 30 + 25}));
    // A control character with no text value is byte-shifted.
    EXPECT_EQ(Compact(CompactText, std::string("\x01", 1)), (std::vector<int>{913, 1}));
}

TEST_F(Pdf417Test, ByteCompactionGroupsOfSix) {
    const auto six = Compact(CompactBytes, "ABCDEF");
    ASSERT_EQ(six.size(), 6u);
    EXPECT_EQ(six[0], 924);
    // 0x414243444546 in base 900, most significant first.
    uint64_t value = 0x414243444546ull;
    for (int i = 5; i >= 1; i--) {
        EXPECT_EQ(six[size_t(i)], int(value % 900));
        value /= 900;
    }
    const auto seven = Compact(CompactBytes, "ABCDEFG");
    ASSERT_EQ(seven.size(), 7u);
    EXPECT_EQ(seven[0], 901);
    EXPECT_EQ(seven[6], 'G');
    EXPECT_EQ(Compact(CompactBytes, "A"), (std::vector<int>{913, 65}));
    EXPECT_TRUE(Compact(CompactBytes, "").empty());
}

TEST_F(Pdf417Test, NumericCompaction) {
    int out[40];
    // "1" + 00001 = 100001 = 111 x 900 + 101
    ASSERT_EQ(CompactNumeric("00001", 5, out, 40), 2);
    EXPECT_EQ(out[0], 111);
    EXPECT_EQ(out[1], 101);
    // 44 digits make one group of 15 codewords; a 45th starts a second group.
    const std::string digits(45, '9');
    EXPECT_EQ(CompactNumeric(digits.c_str(), 44, out, 40), 15);
    EXPECT_EQ(CompactNumeric(digits.c_str(), 45, out, 40), 15 + 1);
    EXPECT_EQ(out[15], 19); // "19" = 19
    EXPECT_EQ(CompactNumeric("12a", 3, out, 40), -1);
    EXPECT_EQ(CompactNumeric(digits.c_str(), 45, out, 3), -1); // no room
}

TEST_F(Pdf417Test, MacroControlBlock) {
    struct Case {
        const char *data;
        std::vector<int> block;
        int index;
        int count; // zxing: index + 1 for the last segment, else -1 / 0
        const char *id;
    };
    const Case cases[] = {
        {"*1;7\\8*HELLO", {928, 111, 101, 7, 8}, 1, 0, "007008"},
        {"*L1*HELLO", {928, 111, 101, 1, 922}, 1, 2, "001"},
        {"*3;1200*X", {928, 111, 103, 899}, 3, 0, "899"}, // file ID capped at 899
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.data);
        gElementCount = 0;
        ASSERT_EQ(Encode(c.data, 9, 4, 2), 0);
        const auto codewords = Codewords();
        const int descriptor = codewords[0];
        const std::vector<int> block(codewords.begin() + descriptor - int(c.block.size()),
                                     codewords.begin() + descriptor);
        EXPECT_EQ(block, c.block);
        const ZXing::Result result = Read();
        ASSERT_TRUE(result.isValid());
        EXPECT_EQ(result.sequenceIndex(), c.index);
        if (c.count > 0) {
            EXPECT_EQ(result.sequenceSize(), c.count);
        } else {
            EXPECT_FALSE(result.isLastInSequence());
        }
        EXPECT_EQ(result.sequenceId(), c.id);
        const std::string data = c.data;
        EXPECT_EQ(std::string(result.bytes().begin(), result.bytes().end()), data.substr(data.rfind('*') + 1));
    }
}

TEST_F(Pdf417Test, BadMacroTextsAreRefused) {
    const char *bad[] = {"*HELLO", "**HELLO", "*L*X", "*123456;1*X", "*-1;1*X", "*1a;1*X"};
    for (const char *data : bad) {
        SCOPED_TRACE(data);
        gElementCount = 0;
        EXPECT_EQ(Encode(data, 9, 4, 2), kPdf417BadMacro);
        EXPECT_EQ(gElementCount, 0);
    }
    // A control text of 200 characters does not fit its store; 199 do.
    EXPECT_EQ(Encode("*1;" + std::string(198, '1') + "*X", 30, 10, 2), kPdf417BadMacro);
    EXPECT_EQ(Encode("*1;" + std::string(197, '1') + "*X", 30, 10, 2), 0);
}

// ---- Symbols read back ----------------------------------------------------------------------

TEST_F(Pdf417Test, ZxingReadsEveryCompactionAndLevel) {
    struct Case {
        std::string data;
        int compaction;
        int level;
    };
    std::string allBytes;
    for (int b = 1; b < 256; b++)
        allBytes.push_back(char(b));
    const Case cases[] = {
        {"Hello World 123 !? ~{}'", 0, 1},
        {"MiXeD cAsE: a-b/c.d$e+f%g*h=i^j&k#l", 0, 2},
        {"tab\tcr\rlf\n;<>@[\\]_`|\"()", 0, 3},
        {"caf\xE9 na\xEFve \xA9\xAE\x80", 0, 4}, // Windows-1252 bytes, not converted
        {allBytes, 0, 5},
        {allBytes, 1, 6},
        {"12345678901234567890123456789012345678901234567890", 2, 7},
        {"ABCDEF", 1, 7}, // level 8 (512 EC codewords) passes the element buffer in any size
        {"X", 1, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.data.substr(0, 20) + " level " + std::to_string(c.level));
        gPdf417Compaction = c.compaction;
        gElementCount = 0;
        int needed = 0;
        {
            std::string copy = c.data;
            needed = MeasurePdf417Message(copy.c_str()) + (2 << c.level);
        }
        const int columns = 10;
        ASSERT_EQ(Encode(c.data, std::max(3, (needed + columns - 1) / columns), columns, c.level), 0);
        EXPECT_EQ(ReadBytes(), c.data);
    }
}

TEST_F(Pdf417Test, RowLayout) {
    ASSERT_EQ(Encode("PDF417", 6, 3, 2), 0);
    auto rows = StackedModules();
    ASSERT_EQ(rows.size(), 6u);
    for (const auto &row : rows)
        ASSERT_EQ(row.size(), size_t(17 * (3 + 4) + 1));
    EXPECT_EQ(gElementCount, 6 * (17 * (3 + 4) + 2));
    EXPECT_EQ(gElementBuffer[gElementCount], 0);
    // Start 8 1 1 1 1 1 1 3 and stop 7 1 1 3 1 1 1 2 1.
    const std::string start = "11111111010101000";
    const std::string stop = "111111101000101001";
    std::string first;
    for (bool b : rows[0])
        first += b ? '1' : '0';
    EXPECT_EQ(first.substr(0, 17), start);
    EXPECT_EQ(first.substr(first.size() - 18), stop);

    // Truncated: no right indicator, one-module stop.
    gElementCount = 0;
    ASSERT_EQ(Encode("PDF417", 6, 3, 2, 1), 0);
    EXPECT_EQ(gElementCount, 6 * (17 * (3 + 2) + 2));
    rows = StackedModules();
    EXPECT_TRUE(rows[0].back());
    EXPECT_EQ(ReadBytes(), "PDF417");
}

TEST_F(Pdf417Test, TripleRowWritersCarryTheSameModules) {
    ASSERT_EQ(Encode("THREE ROWS", 7, 3, 1), 0);
    const ModuleMatrix single = StackedModules();
    for (int mode : {30, 0}) {
        SCOPED_TRACE(mode);
        gElementCount = 0;
        ASSERT_EQ(Encode("THREE ROWS", 7, 3, 1, 0, mode), 0);
        ModuleMatrix rebuilt(9);
        int line = 0, position = 0;
        for (int i = 0; i < gElementCount; i++) {
            const int code = gElementBuffer[i];
            if (code == kRowEnd) {
                line++;
                position = 0;
                continue;
            }
            int value = code - 32 - 48; // glyph set 32
            ASSERT_GE(value, 0);
            ASSERT_LE(value, 15);
            // Mode 30 marks odd bit positions of each 17-module pattern with +8.
            const bool odd = position < 17 * 7 && (16 - position % 17) % 2 == 1;
            if (mode == 30) {
                EXPECT_EQ(value >= 8, odd) << position;
            }
            value &= 7;
            for (int k = 0; k < 3; k++)
                rebuilt[size_t(line * 3 + k)].push_back(value & (4 >> k));
            position++;
        }
        EXPECT_EQ(line, 3);
        for (size_t r = 0; r < 7; r++)
            EXPECT_EQ(rebuilt[r], single[r]) << r;
        for (size_t r = 7; r < 9; r++) // rows past the symbol are light, the final module too
            for (bool b : rebuilt[r])
                EXPECT_FALSE(b);
    }
}

TEST_F(Pdf417Test, SizeClamps) {
    struct Case {
        int rows, columns, wantRows, wantColumns;
    };
    const Case cases[] = {{100, 1, 89, 1}, {90, 1, 90, 1}, {3, 28, 3, 28}, {3, 29, 3, 27}, {0, 2, 3, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + "x" + std::to_string(c.columns));
        gElementCount = 0;
        ASSERT_EQ(Encode("A", c.rows, c.columns, 1), 0);
        int rows, columns;
        GetPdf417Size(&rows, &columns);
        EXPECT_EQ(rows, c.wantRows);
        EXPECT_EQ(columns, c.wantColumns);
    }
    // A level outside 1..8 becomes 5 (64 EC codewords).
    ASSERT_EQ(Encode("A", 10, 8, 0), 0);
    EXPECT_EQ(Codewords().size(), 80u);
    EXPECT_EQ(Codewords()[0], 80 - 64);
}

TEST_F(Pdf417Test, UnusableSizesAreRefusedWithoutWriting) {
    // More than 928 codewords cannot be read (the length descriptor would pass 928).
    EXPECT_EQ(Encode("A", 90, 28, 2), kPdf417DataTooLong);
    // Fits the codeword limit but not the element buffer (34 rows of 27 columns).
    EXPECT_EQ(Encode("A", 34, 27, 2), kPdf417DataTooLong);
    EXPECT_EQ(gElementCount, 0);
    // The data does not fit at all.
    EXPECT_EQ(Encode(std::string(100, 'A'), 3, 3, 1), kPdf417DataTooLong);
    // A symbol appended after earlier elements must fit the rest of the buffer.
    gElementCount = kElementBufferSize - 100;
    EXPECT_EQ(Encode("A", 3, 3, 1), kPdf417DataTooLong);
    EXPECT_EQ(gElementCount, kElementBufferSize - 100);
    // Data past the codeword list is refused, not written past it.
    gElementCount = 0;
    gPdf417Compaction = 1;
    EXPECT_EQ(Encode(std::string(2300, 'x'), 30, 27, 2), kPdf417DataTooLong);
}

TEST_F(Pdf417Test, ErrorCorrectionVanishesAtTheGeneratorRoots) {
    // Codewords with their EC form a polynomial that is 0 at 3^1 .. 3^k over GF(929).
    const int data[] = {5, 453, 178, 121, 239};
    for (int k = 2; k <= 512; k *= 2) {
        SCOPED_TRACE(k);
        std::vector<int> all(data, data + 5);
        all.resize(5 + size_t(k));
        ASSERT_EQ(ComputePdf417ErrorCorrection(data, 5, k, all.data() + 5), 0);
        int root = 1;
        for (int j = 1; j <= k; j++) {
            root = root * 3 % 929;
            long value = 0;
            for (int c : all)
                value = (value * root + c) % 929;
            ASSERT_EQ(value, 0) << j;
        }
    }
    int out[4];
    EXPECT_EQ(ComputePdf417ErrorCorrection(data, 5, 3, out), -1);
}

// ---- Delimited fields -----------------------------------------------------------------------

TEST_F(Pdf417Test, DelimitedFields) {
    char out[256];
    struct Case {
        const char *text;
        int n;
        const char *field;
    };
    const Case cases[] = {
        {"a;bb", 1, "a"}, {"a;bb", 2, "bb"}, {"a;bb", 3, "bb"}, {"a;;c", 2, ""}, {"", 1, ""}, {"abc", 0, "abc"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " #" + std::to_string(c.n));
        GetDelimitedField(c.text, out, ';', c.n);
        EXPECT_STREQ(out, c.field);
    }
    EXPECT_EQ(CountDelimitedFields("", ';'), 1);
    EXPECT_EQ(CountDelimitedFields("a;b;", ';'), 3);
    EXPECT_EQ(CopyTextBeforeChar("ab*cd", out, '*'), 2);
    EXPECT_STREQ(out, "ab");
    EXPECT_EQ(CopyTextBeforeChar("abcd", out, '*'), 0);
    EXPECT_STREQ(out, "");
    // Output sizes are respected.
    char small[4];
    GetDelimitedField("abcdefgh", small, ';', 1, sizeof small);
    EXPECT_STREQ(small, "abc");
    EXPECT_EQ(CopyTextBeforeChar("abcdefgh*", small, '*', sizeof small), 3);
    EXPECT_STREQ(small, "abc");
}
