// The renderer's Data Matrix through zint: size names, the bands it writes, and a reader's view.
#include "bitmaprender/dmatrix.h"
#include "symbology/elements.h"
#include "symbology/settings.h"
#include "tests/support/decode.h"
#include "tests/support/fixture.h"
#include "tests/support/matrix.h"

#include <cstring>
#include <string>

namespace {

class DataMatrixRenderTest : public VintrelTest {
  protected:
    void Encode(const std::string &second, const std::string &data) {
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
        ASSERT_EQ(int(modules.size()), (size.rows + 3) / 4 * 4);
        EXPECT_EQ(int(modules[0].size()), size.columns);
        if (size.rows <= 26) { // the reader is slow on the large sizes; these cover both shapes
            ModuleMatrix symbol(modules.begin(), modules.begin() + size.rows);
            const DecodedSymbol d = DecodeRaster(RasterizeModules(symbol, 4), "DataMatrix");
            ASSERT_TRUE(d.ok);
            EXPECT_EQ(d.text, "ABC");
        }
    }
    EXPECT_EQ(RenderDataMatrixSizeNumber("24x24"), 0);
    EXPECT_EQ(RenderDataMatrixSizeNumber(" 10X10"), 0);
    EXPECT_EQ(RenderDataMatrixSizeNumber(""), 0);
}

TEST_F(DataMatrixRenderTest, Size12X36HoldsThreeBandsOf36Columns) {
    Encode("12X36", "ABC");
    ASSERT_EQ(gElementCount, 3 * 37);
    for (int band = 0; band < 3; band++) {
        for (int c = 0; c < 36; c++) {
            const int code = gElementBuffer[band * 37 + c];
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
    EXPECT_EQ(gSecondField[5], 0);
    EXPECT_STREQ(gSecondField, "16X16");

    // A named size too small for the data: the smallest that holds it.
    const std::string forty(40, '7');
    Encode("10X10", forty);
    const ModuleMatrix modules = BandModules();
    EXPECT_GT(modules[0].size(), 10u);
    const DecodedSymbol d = DecodeRaster(RasterizeModules(modules, 4), "DataMatrix");
    EXPECT_EQ(d.text, forty);
}

TEST_F(DataMatrixRenderTest, DataTooLongLeavesTheBufferEmpty) {
    gElementCount = 5;
    Encode("", std::string(4000, 'A'));
    EXPECT_EQ(gElementCount, 0);
    EXPECT_EQ(gElementBuffer[0], 0);
    Encode("", "");
    EXPECT_EQ(gElementCount, 0);
}

} // namespace
