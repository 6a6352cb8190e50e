// The renderer's Data Matrix through zint: size names, the bands it writes, and a reader's view.
#include "bitmaprender/dmatrix.h"
#include "symbology/elements.h"
#include "symbology/settings.h"
#include "tests/support/decode.h"
#include "tests/support/fixture.h"
#include "tests/support/matrix.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Fixture whose Encode sets the renderer's inputs the way its caller would: the size name goes
// into the globals gSecondField and gSecondFieldLength, the data goes in as an argument, and the
// result is read from gElementBuffer and gElementCount.
class DataMatrixRenderTest : public VintrelTest {
  protected:
    void Encode(const std::string &second, const std::string &data) {
        // Clearing 64 bytes first removes the tail of a longer earlier name and leaves a
        // terminating zero, as long as second is shorter than 64 bytes; the copy itself checks no
        // length.
        std::memset(gSecondField, 0, 64);
        std::memcpy(gSecondField, second.data(), second.size());
        gSecondFieldLength = int(second.size());
        EncodeRenderDataMatrix(data.data(), int(data.size()), 0);
    }
};

// The ECC 200 sizes of ISO/IEC 16022 Table 7 by the library's numbers.
const struct {
    const char *name;
    int rows, columns;
} kSizes[] = {
    {"10X10", 10, 10},     {"12X12", 12, 12},     {"14X14", 14, 14},     {"16X16", 16, 16},     {"18X18", 18, 18},
    {"20X20", 20, 20},     {"22X22", 22, 22},     {"24X24", 24, 24},     {"26X26", 26, 26},     {"32X32", 32, 32},
    {"36X36", 36, 36},     {"40X40", 40, 40},     {"44X44", 44, 44},     {"48X48", 48, 48},     {"52X52", 52, 52},
    {"64X64", 64, 64},     {"72X72", 72, 72},     {"80X80", 80, 80},     {"88X88", 88, 88},     {"96X96", 96, 96},
    {"104X104", 104, 104}, {"120X120", 120, 120}, {"132X132", 132, 132}, {"144X144", 144, 144}, {"8X18", 8, 18},
    {"8X32", 8, 32},       {"12X26", 12, 26},     {"12X36", 12, 36},     {"16X36", 16, 36},     {"16X48", 16, 48},
};

TEST_F(DataMatrixRenderTest, EverySizeNameGivesItsSizeAndReads) {
    for (size_t i = 0; i < sizeof kSizes / sizeof kSizes[0]; i++) {
        const auto &size = kSizes[i];
        SCOPED_TRACE(size.name);
        EXPECT_EQ(RenderDataMatrixSizeNumber(size.name), int(i) + 1);
        Encode(size.name, "ABC");
        const ModuleMatrix modules = BandModules();
        // A band is four modules high, so the matrix read back is rounded up to whole bands: 10
        // rows come back as 12, 18 as 20.
        ASSERT_EQ(int(modules.size()), (size.rows + 3) / 4 * 4);
        EXPECT_EQ(int(modules[0].size()), size.columns);
        if (size.rows <= 26) { // the reader is slow on the large sizes; these cover both shapes
            // Drops the rows that only fill up the last band, so the reader sees the symbol's true
            // height.
            ModuleMatrix symbol(modules.begin(), modules.begin() + size.rows);
            const DecodedSymbol d = DecodeRaster(RasterizeModules(symbol, 4), "DataMatrix");
            ASSERT_TRUE(d.ok);
            EXPECT_EQ(d.text, "ABC");
        }
    }
    // Names match exactly: lower case, a leading space or an empty name give 0, no fixed size.
    EXPECT_EQ(RenderDataMatrixSizeNumber("24x24"), 0);
    EXPECT_EQ(RenderDataMatrixSizeNumber(" 10X10"), 0);
    EXPECT_EQ(RenderDataMatrixSizeNumber(""), 0);
}

TEST_F(DataMatrixRenderTest, Size12X36HoldsThreeBandsOf36Columns) {
    Encode("12X36", "ABC");
    // 12 rows make 3 bands, each of 36 column codes and one closing 13, 111 elements in all.
    ASSERT_EQ(gElementCount, 3 * 37);
    for (int band = 0; band < 3; band++) {
        for (int c = 0; c < 36; c++) {
            const int code = gElementBuffer[band * 37 + c];
            // Sixteen codes, 101 to 116, one for each pattern of four modules in a column.
            EXPECT_GE(code, 101);
            EXPECT_LE(code, 116);
        }
        EXPECT_EQ(gElementBuffer[band * 37 + 36], 13);
    }
    EXPECT_EQ(gElementBuffer[gElementCount], 0);
}

TEST_F(DataMatrixRenderTest, SizeChoicesOfTheLibrary) {
    Encode("24x24", "ABC"); // lower-case x: not a size name
    EXPECT_EQ(BandModules()[0].size(), 10u);

    Encode("16X16\r", "ABC");
    EXPECT_EQ(BandModules()[0].size(), 16u);
    // The trailing carriage return is cut from the global itself, not just skipped in the
    // comparison.
    EXPECT_EQ(gSecondField[5], 0);
    EXPECT_STREQ(gSecondField, "16X16");

    // A named size too small for the data: the smallest that holds it.
    const std::string forty(40, '7');
    // Digits pack two to a codeword, so forty need 20, while 10X10 holds 3.
    Encode("10X10", forty);
    const ModuleMatrix modules = BandModules();
    EXPECT_GT(modules[0].size(), 10u);
    const DecodedSymbol d = DecodeRaster(RasterizeModules(modules, 4), "DataMatrix");
    EXPECT_EQ(d.text, forty);
}

TEST_F(DataMatrixRenderTest, DataTooLongLeavesTheBufferEmpty) {
    // A stale count, so that the 0 below shows the refused encode cleared it.
    gElementCount = 5;
    Encode("", std::string(4000, 'A'));
    EXPECT_EQ(gElementCount, 0);
    EXPECT_EQ(gElementBuffer[0], 0);
    Encode("", "");
    EXPECT_EQ(gElementCount, 0);
}

// Each symbol is the same whatever was encoded before it: after the largest size, a refused
// encode and a named size too small for its data.
TEST_F(DataMatrixRenderTest, EachSymbolIsTheSameWhateverCameBefore) {
    // The checks below use cases by index: 1 is the largest symbol, 3 is refused. Keep both in
    // place when adding cases.
    const struct {
        const char *second;
        std::string data;
    } cases[] = {{"", "ABC"},
                 {"144X144", std::string(1500, '\xFF')},
                 {"10X10", "ABC"},
                 {"", std::string(4000, 'A')},
                 {"12X26", "Vintrel"},
                 {"10X10", std::string(40, '7')},
                 {"", "VINTREL-12345-DM"},
                 {"64X64", std::string(300, '\x80')}};
    const size_t n = sizeof cases / sizeof cases[0];
    auto elements = [] { return std::string(reinterpret_cast<const char *>(gElementBuffer), size_t(gElementCount)); };
    std::vector<std::string> first(n);
    for (size_t i = 0; i < n; i++) {
        Encode(cases[i].second, cases[i].data);
        first[i] = elements();
    }
    EXPECT_EQ(first[3], ""); // refused
    // Shows that case 1 was really drawn: 36 bands of 145 elements are 5220, against 3 x 11 = 33
    // for the 10X10 symbol.
    EXPECT_GT(first[1].size(), first[2].size() * 20);
    for (size_t round = 1; round < 4; round++)
        for (size_t k = 0; k < n; k++) {
            // Round 1 runs backwards; rounds 2 and 3 step by 5 and 7. Both are coprime to the 8
            // cases, so each round visits every case once (round 2: 0, 5, 2, 7, 4, 1, 6, 3).
            // Another number of cases may break this.
            const size_t i = round == 1 ? n - 1 - k : (k * (2 * round + 1)) % n;
            SCOPED_TRACE(std::to_string(round) + ": " + std::to_string(i));
            Encode(cases[1].second, cases[1].data); // the largest symbol
            // On odd steps a refused encode also comes between the largest symbol and the one
            // compared.
            if (k % 2) Encode(cases[3].second, cases[3].data);
            Encode(cases[i].second, cases[i].data);
            EXPECT_TRUE(elements() == first[i]);
        }
}

} // namespace
