// The MicroPDF417 code type. No reader here reads MicroPDF417, so symbols are compared module
// for module with zint's MicroPDF417 of the same bytes (4 columns; bytes zint also puts in byte
// compaction) — which shows the symbol carries the data and nothing after it — and the sizes
// and codewords are checked against the size table.
#include "tests/support/decode.h"
#include "tests/support/fixture.h"
#include "tests/support/make.h"
#include "tests/support/matrix.h"
#include "tests/symbology2d/zint_oracle.h"

#include "platform/user/msgbox.h"
#include "symbology/elements.h"
#include "symbology/maker.h"
#include "symbology/settings.h"
#include "symbology2d/databar.h"
#include "symbology2d/micropdf417.h"
#include "symbology2d/pdf417.h"

#include <map>

#include <cstring>
#include <string>

namespace {

class MicroPdf417Test : public VintrelTest {
  protected:
    void SetUp() override {
        VintrelTest::SetUp();
        gHumanReadable = 0;
    }
    int Make(const std::string &data) { return MakeCode(41, 0, data); }
};

// n bytes of 128 and above (zint puts them in byte compaction too).
std::string HighBytes(int n) {
    std::string s;
    for (int i = 0; i < n; i++)
        s += char(0x80 + (i * 37) % 128);
    return s;
}

// Reads the bytes back from the module rows of a 4-column symbol: each row is a light module,
// the left row address pattern (10 modules), two codewords (17 each), the centre pattern, two
// codewords, the right pattern and the stop bar. Codewords are looked up in the PDF417 pattern
// table of their row's cluster; the data codewords are read as byte compaction (901/924: six
// bytes per five base-900 codewords, one byte per codeword after them) up to the first pad
// codeword 900, the error-correction codewords (ecCount) are left out.
std::string ReadBytes(const ModuleMatrix &rows, int ecCount) {
    std::map<uint32_t, int> byPattern[3];
    for (int c = 0; c < 3; c++)
        for (int cw = 0; cw < 929; cw++)
            byPattern[c][kPdf417Patterns[c][cw]] = cw;
    std::vector<int> codewords;
    for (const auto &row : rows) {
        for (size_t at : {11u, 28u, 55u, 72u}) {
            uint32_t bits = 0;
            for (size_t i = 0; i < 17; i++)
                bits = bits * 2 + (row[at + i] ? 1 : 0);
            int found = -1;
            for (auto &table : byPattern)
                if (table.count(bits)) found = table[bits];
            codewords.push_back(found);
        }
    }
    codewords.resize(codewords.size() - size_t(ecCount));
    std::string bytes;
    if (codewords.empty() || (codewords[0] != 901 && codewords[0] != 924)) return "?";
    size_t end = 1;
    while (end < codewords.size() && codewords[end] != 900)
        end++;
    // Five codewords make six bytes; with 901 a last group of five or fewer is one byte each.
    size_t i = 1;
    while (i + 5 <= end && (codewords[0] == 924 || i + 5 < end)) {
        uint64_t v = 0;
        for (size_t k = 0; k < 5; k++)
            v = v * 900 + uint64_t(codewords[i + k]);
        for (int k = 5; k >= 0; k--)
            bytes += char((v >> (8 * k)) & 0xFF);
        i += 5;
    }
    for (; i < end; i++)
        bytes += char(codewords[i]);
    return bytes;
}

} // namespace

// A reader's view of the symbol: the text comes back whole, without the zero bytes the
// symbol's remaining capacity could hold.
TEST_F(MicroPdf417Test, ReadsBackWithoutTrailingZeroBytes) {
    struct Case {
        const char *text;
        int ecCount; // of the size the text takes
    };
    static const Case kCases[] = {
        {"MicroPDF417 text", 16},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 16},
        {"0123456789 0123456789 0123456789 0123456789 0123456789 0123456789 0123456789 0123456789", 38},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(Make(c.text), 0);
        EXPECT_EQ(ReadBytes(StackedModules(), c.ecCount), c.text);
    }
}

TEST_F(MicroPdf417Test, MatchesZintForTheSameBytes) {
    // Sizes where the first 4-column size by byte capacity is also zint's choice.
    for (int n : {26, 60, 84, 100, 127, 148}) {
        SCOPED_TRACE(n);
        const std::string data = HighBytes(n);
        ASSERT_EQ(Make(data), 0);
        EXPECT_TRUE(SameRowsAsZint(StackedModules(), EncodeWithZint(BARCODE_MICROPDF417, data, "", 0, 4)));
    }
}

TEST_F(MicroPdf417Test, SizesAndCodewords) {
    struct Case {
        int bytes;
        size_t rows;     // the first 4-column size whose byte capacity holds the text
        int ecCodewords; // of that size
        int modeCodeword;
    };
    static const Case kCases[] = {
        {1, 10, 16, 913},  {26, 10, 16, 901}, {27, 12, 18, 901}, {33, 12, 18, 901},
        {34, 15, 21, 901}, {84, 26, 32, 924}, {85, 32, 38, 901}, {148, 44, 50, 901},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.bytes);
        ASSERT_EQ(Make(std::string(size_t(c.bytes), 'A')), 0);
        EXPECT_EQ(StackedModules().size(), c.rows);
        const int *codewords = nullptr;
        const int count = GetMicroPdf417Codewords(&codewords);
        ASSERT_EQ(size_t(count), 4 * c.rows);
        EXPECT_EQ(codewords[0], c.modeCodeword);
        // The data alone is compacted; pad codewords 900 fill the data codewords after it, so
        // no zero bytes follow the text.
        const int used = c.bytes == 1 ? 2 : 1 + 5 * (c.bytes / 6) + c.bytes % 6;
        if (c.bytes % 6) {
            EXPECT_EQ(codewords[used - 1], 'A');
        }
        for (int i = used; i < count - c.ecCodewords; i++)
            EXPECT_EQ(codewords[i], 900) << i;
    }
}

TEST_F(MicroPdf417Test, TheDataTextStaysAsItWas) {
    gHumanReadable = 1;
    ASSERT_EQ(Make("MicroPDF417 text"), 0);
    EXPECT_STREQ(gCodeData, "MicroPDF417 text");
    EXPECT_STREQ(gLastEncodedData, "MicroPDF417 text");
    gHumanReadable = 0;
    ASSERT_EQ(Make("short"), 0);
    EXPECT_STREQ(gCodeData, "short");
    EXPECT_EQ(gCodeDataLength, 5);
}

TEST_F(MicroPdf417Test, TooLongTextIsRefused) {
    EXPECT_EQ(Make(std::string(149, 'x')), 1);
    EXPECT_EQ(gElementCount, 0);
    ASSERT_FALSE(StandInShownMessages().empty());
    EXPECT_EQ(StandInShownMessages().back().text,
              "MicroPDF417 data exceeds 148 characters, please enter 148 characters only.");
}
