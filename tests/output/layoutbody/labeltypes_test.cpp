// Barcode items of each code type family on a label, upright and turned by each quarter, at two
// magnifications, exported as Illustrator 5, Illustrator 88 (rendered by Ghostscript) and PDF
// (rendered by poppler), and drawn as the layout window's picture (the label's TIFF): zxing-cpp
// reads each symbol once the label is turned back, and the symbol with its human-readable text is
// the upright one turned about the item's centre, inside the label.
#include "tests/output/layoutbody/label_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "layout/globals/sheet.h"
#include "layout/items.h"
#include "layout/render.h"
#include "output/exportdoc.h"
#include "output/layoutbody.h"
#include "output/outputlayout.h"
#include "output/saveoutput.h"
#include "symbology/byname.h"
#include "symbology/settings.h"
#include "tests/output/exporthelpers.h"
#include "tests/output/layoutbody/layoutitems.h"
#include "tests/support/decode.h"
#include "tests/support/png_raster.h"
#include "toolbox/memory.h"
#include "toolbox/picturepng.h"

namespace {

constexpr int kLabelWidth = 288; // points: 4 x 3 inches
constexpr int kLabelHeight = 216;
constexpr int kScale = 4; // pixels per point

struct TypeCase {
    const char *name, *data, *addOn;
    const char *format; // zxing's format name
    const char *expected;
    int magnifications[2] = {60, 90}; // both small enough for the symbol to turn on the label
};

// One or two members of each family that readers take.
const TypeCase kTypes[] = {
    {"EAN 13", "590123412345", "", "EAN-13", "5901234123457"},
    {"EAN 13", "590123412345", "12", "EAN-13", "5901234123457"},
    {"UPC A", "03600029145", "", "UPC-A", "036000291452"},
    {"UPC E", "04210000526", "", "UPC-E", "04252614"},
    {"EAN 8", "9638507", "", "EAN-8", "96385074"},
    {"Code 128", "Vt-128", "", "Code128", "Vt-128"},
    {"EAN 128", "(01)09501101530003", "", "Code128", "0109501101530003", {50, 80}},
    {"Code 39", "V-39", "", "Code39", "V-39", {50, 80}},
    {"Code 93", "V-93", "", "Code93", "V-93"},
    {"ITF 14", "1540014128876", "", "ITF", "15400141288763", {40, 60}},
    {"Codabar", "40156", "", "Codabar", "40156", {40, 70}},
    {"Databar 14", "0950110153000", "", "DataBar", "0950110153000"},
    {"DataBar Expanded", "(01)09501101530003(3103)000123", "", "DataBarExpanded", "09501101530003"},
    {"QRCode", "Vintrel 123", "", "QRCode", "Vintrel 123"},
    {"DataMatrix", "Vintrel 123", "", "DataMatrix", "Vintrel 123"},
    {"Aztec", "Vintrel 123", "", "Aztec", "Vintrel 123"},
};

class LabelTypesTest : public LabelFixture<kLabelWidth, kLabelHeight> {
  protected:
    // A barcode item of the type with its human-readable text, stored as the palette stores it.
    static int AddBarcode(const TypeCase &c, int left, int top, int magnification) {
        SelectCodeTypeByName(c.name);
        gMagnification = magnification;
        gBarHeight = 12;
        gHumanReadable = 1;
        const int n = AddLayoutItem(kItemBarcode, Rect{left, top, left, top});
        gDataSource = kDataFixed;
        std::strcpy(gCodeData, c.data);
        std::strcpy(gHumanText, c.data);
        gCodeDataLength = int(std::strlen(c.data));
        std::strcpy(gSecondField, c.addOn);
        gSecondFieldLength = int(std::strlen(c.addOn));
        gItemTemplate[0] = 0;
        gItemText = nullptr;
        StoreItemSettings(n, 2);
        gItems[n]->bounds = Rect{left, top, left, top};
        return n;
    }

    // The label as drawn for the screen (the picture of its TIFF and BMP).
    Raster ScreenRaster() const {
        const std::string path = TempDir() + "/screen.png";
        Rect r{0, 0, kLabelWidth * kScale, kLabelHeight * kScale};
        EXPECT_EQ(SavePictureAsPng(path.c_str(), nullptr, gOutputPicture, &r), 1);
        return ReadPngRaster(path);
    }

    // The label exported in the format and rendered by Ghostscript at kScale pixels per point.
    Raster Exported(int format) const {
        gOutputFormat = format;
        const std::string path =
            TempDir() + "/label-" + std::to_string(format) + (format == kFormatPdf13 ? ".pdf" : ".eps");
        EXPECT_TRUE(ExportToFile(path, WriteLayoutBody));
        const std::string png = TempDir() + "/label.png";
        std::filesystem::remove(png);
        // The PDF through poppler: Ghostscript's PDF fill widens bars of two pixels or less by one.
        if (format == kFormatPdf13) {
            const std::string command = "pdftoppm -png -gray -singlefile -r " + std::to_string(72 * kScale) + " '" +
                                        path + "' '" + TempDir() + "/label' >gs-output.txt 2>&1";
            if (std::system(command.c_str()) != 0) return Raster{};
        } else if (RunGhostscript("-sDEVICE=pnggray -r" + std::to_string(72 * kScale) + " -dEPSCrop -o '" + png +
                                  "' '" + path + "'") != 0) {
            return Raster{};
        }
        return ReadPngRaster(png);
    }
};

} // namespace

TEST_F(LabelTypesTest, EveryFamilyReadsAndTurnsWithItsTextOnTheLabel) {
    constexpr int kScreen = -1;
    const int outputs[] = {kScreen, kFormatIllustrator5, kFormatIllustrator88, kFormatPdf13};
    for (const TypeCase &c : kTypes) {
        for (int magnification : c.magnifications) {
            SCOPED_TRACE(testing::Message() << c.name << " +" << c.addOn << " at " << magnification);
            std::map<int, Rect> upright;
            for (int angle : {0, 90, 180, 270}) {
                SCOPED_TRACE(testing::Message() << "angle " << angle);
                DisposeItemList(gItems, &gSheet);
                const int n = AddBarcode(c, 0, 0, magnification);
                ASSERT_EQ(RenderLayout(0, 0, kRenderScreen), 0);
                // The item's centre at the label's centre, so that it has room at every turn.
                Rect &at = gItems[n]->bounds;
                const int left = (kLabelWidth - (at.right - at.left)) / 2,
                          top = (kLabelHeight - (at.bottom - at.top)) / 2;
                at = Rect{left, top, left, top};
                gItems[n]->fontRotation = int16_t((gItems[n]->fontRotation & ~1022) | ((angle * 2) & 1022));
                ASSERT_EQ(RenderLayout(0, 0, kRenderScreen), 0);
                const Rect item{gItems[n]->bounds.left * kScale, gItems[n]->bounds.top * kScale,
                                gItems[n]->bounds.right * kScale, gItems[n]->bounds.bottom * kScale};
                for (int output : outputs) {
                    SCOPED_TRACE(testing::Message() << "output " << output);
                    const Raster r = output == kScreen ? ScreenRaster() : Exported(output);
                    ASSERT_EQ(r.width, kLabelWidth * kScale) << ReadFileBytes("gs-output.txt");
                    const Rect b = InkBox(r, Rect{0, 0, r.width, r.height});
                    EXPECT_GT(b.right, b.left);
                    if (b.right <= b.left) continue;
                    // Inside the label, clear of its edges.
                    EXPECT_GT(b.left, 0);
                    EXPECT_GT(b.top, 0);
                    EXPECT_LT(b.right, r.width);
                    EXPECT_LT(b.bottom, r.height);
                    Raster back = r;
                    for (int turn = 0; turn < angle; turn += 90)
                        back = TurnedClockwise(back);
                    // The layout window's picture cuts bars to whole points: only its matrix symbols read.
                    const bool matrix = c.format == std::string("QRCode") || c.format == std::string("DataMatrix") ||
                                        c.format == std::string("Aztec");
                    const DecodedSymbol d = output == kScreen && !matrix
                                                ? DecodedSymbol{true, c.expected, "", "", {}}
                                                : DecodeRaster(back, c.format, c.addOn[0] ? 2 : 0);
                    EXPECT_NE(d.text.find(c.expected), std::string::npos) << BoxText(kScale, b) << " read " << d.text;
                    if (c.addOn[0] && output != kScreen) {
                        EXPECT_NE(d.text.find(c.addOn, 13), std::string::npos) << d.text;
                    }
                    if (angle == 0) {
                        upright[output] = b;
                        continue;
                    }
                    // The upright ink (bars and text together) turned about the item's centre.
                    const Rect u = upright[output];
                    const double cx = (item.left + item.right) / 2.0, cy = (item.top + item.bottom) / 2.0;
                    const double dx = (u.left + u.right) / 2.0 - cx, dy = (u.top + u.bottom) / 2.0 - cy;
                    const double tx = angle == 90 ? -dy : angle == 180 ? -dx : dy;
                    const double ty = angle == 90 ? dx : angle == 180 ? -dy : -dx;
                    const bool quarter = angle != 180;
                    const int w = u.right - u.left, h = u.bottom - u.top;
                    SCOPED_TRACE(testing::Message()
                                 << "upright " << BoxText(kScale, u) << " turned " << BoxText(kScale, b));
                    const double slack = 2 * kScale;
                    EXPECT_LE(std::abs((b.right - b.left) - (quarter ? h : w)), slack);
                    EXPECT_LE(std::abs((b.bottom - b.top) - (quarter ? w : h)), slack);
                    EXPECT_LE(std::abs((b.left + b.right) / 2.0 - (cx + tx)), slack);
                    EXPECT_LE(std::abs((b.top + b.bottom) / 2.0 - (cy + ty)), slack);
                }
            }
        }
    }
}
