// Barcode items of several code type families on the 2 x 8 sheet, turned by each quarter, printed to
// the PDF printer: every label's symbol, rendered by poppler at 600 dpi and cut out of the page at
// its label's place, reads back with zbarimg, so that each lies turned within its own label.
#include "layout/printloop.h"

#include "layout/render.h"
#include "tests/layout/print_fixture.h"
#include "tests/support/png_raster.h"

#include <cstdlib>

using namespace print_test;

namespace {

class LabelTypesPrintTest : public PrintTest {};

} // namespace

// Each code type and angle gets a fresh sheet with one barcode item, which is rendered to learn
// its size, centred, turned, printed, and read back label by label.
TEST_F(LabelTypesPrintTest, TurnedSymbolsReadWithinTheirLabels) {
    struct Type {
        const char *name, *data, *expected;
        double magnification;
    };
    // The expected text differs from the data where the symbol adds to it: EAN 13 appends check
    // digit 7 to the 12 digits, and Databar 14 reads back as prefix 01, the 13 digits and check
    // digit 3.
    const Type types[] = {{"EAN 13", "590123412345", "5901234123457", 70},
                          {"Code 128", "V-128", "V-128", 40},
                          {"QRCode", "Vintrel 123", "Vintrel 123", 50},
                          {"Databar 14", "0950110153000", "0109501101530003", 70}};
    constexpr int kPrintDpi = 600;
    for (const Type &t : types) {
        for (int angle : {0, 90, 180, 270}) {
            SCOPED_TRACE(testing::Message() << t.name << " angle " << angle);
            // All passes run inside one test, so the item of the previous pass has to go first.
            DisposeItemList(gItems, &gSheet);
            SelectCodeTypeByName(t.name);
            gMagnification = t.magnification;
            gBarHeight = 8;
            gHumanReadable = 1;
            const int n = AddItem(kItemBarcode, Rect{0, 0, 0, 0});
            gDataSource = kDataFixed;
            std::strcpy(gCodeData, t.data);
            std::strcpy(gHumanText, t.data);
            gCodeDataLength = int(std::strlen(t.data));
            gItemTemplate[0] = 0;
            gItemText = nullptr;
            StoreItemSettings(n, 2);
            gItems[n]->bounds = Rect{0, 0, 0, 0};
            ASSERT_EQ(RenderLayout(0, 0, kRenderScreen), 0);
            Rect &at = gItems[n]->bounds;
            // The size comes from the first render, before the angle is set; kWidth and kHeight
            // are divided by ten to match the units of the bounds.
            const int left = (kWidth / 10 - (at.right - at.left)) / 2, top = (kHeight / 10 - (at.bottom - at.top)) / 2;
            at = Rect{left, top, left, top};
            // The angle sits doubled in bits 1 to 9 (mask 1022), so 270 is stored as 540; bit 0
            // and the bits above 9 are kept.
            gItems[n]->fontRotation = int16_t((gItems[n]->fontRotation & ~1022) | ((angle * 2) & 1022));
            ASSERT_EQ(RenderLayout(0, 0, kRenderScreen), 0);
            // Output of earlier passes would break the check for exactly one printed file.
            for (const std::string &old : Printed())
                std::filesystem::remove(old);
            gLabelsToPrint = 16;
            gPagesToPrint = 1;
            ASSERT_EQ(PrintLabels(kPrintPrinter), kPrintDone);
            const std::vector<std::string> printed = Printed();
            ASSERT_EQ(printed.size(), 1u);
            // Keys are page, column and row, counted from 1.
            const std::map<std::array<int, 3>, std::string> read = ReadLabels(printed[0], 1, kPrintDpi);
            for (int c = 1; c <= kAcross; c++) {
                for (int r = 1; r <= kDown; r++) {
                    const auto label = read.find({1, c, r});
                    EXPECT_TRUE(label != read.end() && label->second == t.expected)
                        << "label " << c << "," << r << ": " << (label == read.end() ? "" : label->second);
                }
            }
        }
    }
}
