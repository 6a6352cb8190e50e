// Aztec, Aztec Runes, Code One and Micro QR through zint: symbols read back by zxing-cpp where it
// reads them, and compared module for module with the zint command's own dump of the same data.
#include "tests/support/fixture.h"
#include "tests/support/make.h"
#include "tests/support/matrix.h"

#include "platform/user/msgbox.h"
#include "symbology/elements.h"
#include "symbology/maker.h"
#include "symbology/settings.h"
#include "symbology2d/zintsymbols.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Encodes data into a shared element buffer through Make, then checks the modules found there in
// two ways: Read draws and decodes them, while ExpectSameAsZint runs the zint program on the same
// data and compares the rows as text. Make has to come first, because Width, OurRows and Read take
// no symbol and look at whatever the buffer holds at that moment. Refused data is checked through
// the return value, the error flag, the element count and the message shown.
class ZintSymbolsTest : public VintrelTest {
  protected:
    int Make(int family, int variant, const std::string &data) { return MakeCode(family, variant, data); }
    // The symbol's module rows from the element buffer, as "0101..." texts (band padding dropped).
    static std::vector<std::string> OurRows(int rows) {
        std::vector<std::string> out;
        for (const auto &row : BandModules()) {
            std::string s;
            for (bool b : row)
                s += b ? '1' : '0';
            out.push_back(s);
        }
        // A band holds four rows, so a symbol of 11 rows arrives here as 12 and loses the last
        // one. If there were fewer rows than asked for, resize would add empty strings, which then
        // fail the comparison.
        out.resize(size_t(rows));
        return out;
    }
    // The zint command's dump of the data: one "0101..." text per row, cut to width.
    std::vector<std::string> ZintRows(const std::string &options, const std::string &data, int width) {
        const std::string path = TempDir() + "/zint-input.bin";
        // The data goes through a file, so control bytes and quotes need no shell escaping. The
        // unnamed stream is destroyed at the end of this statement, which flushes and closes the
        // file before zint opens it.
        std::ofstream(path, std::ios::binary) << data;
        const std::string command = "zint " + options + " --dump -i '" + path + "' 2>&1";
        std::vector<std::string> rows;
        FILE *pipe = popen(command.c_str(), "r");
        if (!pipe) return rows;
        char line[1024];
        while (fgets(line, sizeof line, pipe)) {
            std::string bits;
            for (const char *p = line; *p && *p != '\n'; p++) {
                if (*p == ' ') continue;
                // Setting bit 0x20 folds upper case to lower, so 'B' and 'b' both give 11, which
                // the loop below writes out as "1011", high bit first.
                const int v = *p <= '9' ? *p - '0' : (*p | 0x20) - 'a' + 10;
                for (int k = 3; k >= 0; k--)
                    bits += (v >> k) & 1 ? '1' : '0';
            }
            // Hex digits carry four modules each, so a row 11 wide takes three digits and gives 12
            // bits; the cut drops the filler bit.
            rows.push_back(bits.substr(0, size_t(width)));
        }
        pclose(pipe);
        return rows;
    }
    static int Width() {
        const auto modules = BandModules();
        return modules.empty() ? 0 : int(modules[0].size());
    }
    static DecodedSymbol Read() { return DecodeRaster(RasterizeModules(BandModules(), 4, {}, 4), "Aztec"); }
    static std::string LastMessage() { return LastShownMessage(); }
    void ExpectSameAsZint(const std::string &options, const std::string &data) {
        const int width = Width();
        // A width of 0 means the buffer is empty. A failed ASSERT leaves only this helper; the
        // calling test carries on.
        ASSERT_GT(width, 0);
        const auto theirs = ZintRows(options, data, width);
        ASSERT_FALSE(theirs.empty());
        EXPECT_EQ(OurRows(int(theirs.size())), theirs);
        // OurRows has already cut the padding, so the full height is checked separately: 11 rows
        // round up to (11 + 3) / 4 * 4 = 12.
        EXPECT_EQ(int(BandModules().size()), (int(theirs.size()) + 3) / 4 * 4);
    }
};

} // namespace

TEST_F(ZintSymbolsTest, AztecReadsBack) {
    const std::string cases[] = {"Aztec", "Hello World 0123456789 \xE9\xE8", std::string(600, 'z') + "end",
                                 std::string("bin\x01\x02\x7F\xFF", 7)};
    for (const auto &data : cases) {
        SCOPED_TRACE(data.substr(0, 20));
        ASSERT_EQ(Make(43, 0, data), 0);
        const DecodedSymbol d = Read();
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(std::string(d.bytes.begin(), d.bytes.end()), data);
        // The options have to lead zint to the same symbol as Make, since the error correction
        // level affects both the size and the modules.
        ExpectSameAsZint("-b 92 --secure=3 --binary", data);
    }
}

TEST_F(ZintSymbolsTest, Gs1AztecCarriesFnc1) {
    ASSERT_EQ(Make(43, 1, "(01)03453120000011(10)ABC123(17)191125"), 0);
    const DecodedSymbol d = Read();
    // The parentheses only mark the AIs and are not encoded. AI 10 has variable length, so a
    // separator, read back as 0x1D, must end it before 17; AI 01 has a fixed length and needs
    // none.
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.symbologyId, "]z1"); // FNC1 in first position: a GS1 symbol
    EXPECT_EQ(std::string(d.bytes.begin(), d.bytes.end()), "0103453120000011"
                                                           "10ABC123\x1D"
                                                           "17191125");
    // Square brackets are taken too.
    ASSERT_EQ(Make(43, 1, "[01]03453120000011"), 0);
    EXPECT_EQ(Read().symbologyId, "]z1");
}

TEST_F(ZintSymbolsTest, AztecRunes) {
    ASSERT_EQ(Make(43, 2, "25"), 0);
    EXPECT_EQ(gElementCount, 36); // 11 x 11: three bands of 11 codes and a 13
    EXPECT_EQ(Width(), 11);
    ExpectSameAsZint("-b 128", "25"); // zxing-cpp 1.4 reads no runes, zint's own neither
    for (const char *rune : {"0", "255", "7"}) {
        SCOPED_TRACE(rune);
        ASSERT_EQ(Make(43, 2, rune), 0);
        ExpectSameAsZint("-b 128", rune);
    }
    // A rune holds one number from 0 to 255: the first text is just out of range, the second is
    // not a number.
    for (const char *bad : {"256", "12a"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(Make(43, 2, bad), 1);
        EXPECT_EQ(gCodeDataError, 1);
        EXPECT_EQ(gElementCount, 0);
        EXPECT_EQ(LastMessage(), kAztecRuneRefusedMessage);
    }
}

TEST_F(ZintSymbolsTest, CodeOneMatchesZint) {
    const std::string cases[] = {"Code One", "1234567890123456", "mixed Case text, with punctuation!",
                                 std::string(200, 'C')};
    for (const auto &data : cases) {
        SCOPED_TRACE(data.substr(0, 20));
        ASSERT_EQ(Make(44, 0, data), 0);
        ExpectSameAsZint("-b 141 --binary", data);
    }
    // GS1 Code One through the library's GS1 mode.
    ASSERT_EQ(Make(44, 1, "(01)03453120000011(10)ABC123"), 0);
    // Without --gs1parens zint would look for square brackets around the AIs, and the two encoders
    // would not be given the same data.
    ExpectSameAsZint("-b 141 --gs1 --gs1nocheck --gs1parens", "(01)03453120000011(10)ABC123");
}

TEST_F(ZintSymbolsTest, MicroQrMatchesZint) {
    // The last text has 35 digits, the most that a Micro QR symbol can hold.
    const std::string cases[] = {"1", "12345", "HELLO", "MicroQR 1", "01234567890123456789012345678901234"};
    for (const auto &data : cases) {
        SCOPED_TRACE(data);
        ASSERT_EQ(Make(45, 0, data), 0);
        ExpectSameAsZint("-b 97 --secure=1 --binary", data);
    }
}

TEST_F(ZintSymbolsTest, RefusalsAreReported) {
    struct Case {
        int family, variant;
        std::string data;
        const char *message;
    };
    // Two cases fail on size, as 40 lower-case letters exceed Micro QR and 2200 bytes exceed the
    // largest Aztec symbol. The other two fail on GS1 syntax: one has no AI at all, the other
    // never closes its bracket.
    const Case cases[] = {
        {45, 0, std::string(40, 'a'), kMicroQrRefusedMessage},
        {43, 0, std::string(2200, '\xB1'), kAztecRefusedMessage},
        {43, 1, "no AIs here", kAztecRefusedMessage},
        {44, 1, "(01", kCodeOneRefusedMessage},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.family) + "/" + std::to_string(c.variant));
        EXPECT_EQ(Make(c.family, c.variant, c.data), 1);
        EXPECT_EQ(gCodeDataError, 1);
        EXPECT_EQ(gElementCount, 0);
        EXPECT_EQ(LastMessage(), c.message);
    }
    // The data is passed with its length, so it may hold NUL bytes.
    char data[] = {'A', 0, 'B'};
    EXPECT_EQ(EncodeAztec(data, 3, kZintDataMode), 0);
    const DecodedSymbol d = Read();
    // Both strings are built from a length, so the comparison covers the NUL and the 'B' behind
    // it.
    EXPECT_EQ(std::string(d.bytes.begin(), d.bytes.end()), std::string(data, 3));
}
