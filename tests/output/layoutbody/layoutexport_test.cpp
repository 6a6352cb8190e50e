// Label layouts exported as vector files and rendered by Ghostscript, against the layout window's
// own picture of the label (RenderLayout): each item in every dialect where the screen puts it.
#include "tests/output/layoutbody/label_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "layout/globals/sheet.h"
#include "layout/items.h"
#include "layout/render.h"
#include "output/exportdoc.h"
#include "output/layoutbody.h"
#include "output/outputlayout.h"
#include "output/saveoutput.h"
#include "output/symbolbox.h"
#include "symbology/byname.h"
#include "symbology/codetypes.h"
#include "symbology/settings.h"
#include "tests/output/exporthelpers.h"
#include "tests/output/layoutbody/layoutitems.h"
#include "tests/output/vector/capture.h"
#include "tests/support/decode.h"
#include "tests/support/png_raster.h"
#include "toolbox/memory.h"
#include "toolbox/picturepng.h"
#include "toolbox/ports.h"

namespace {

constexpr int kLabelWidth = 288; // points: 4 x 3 inches
constexpr int kLabelHeight = 216;
constexpr int kScale = 4; // pixels per point

Rect Scaled(const Rect &r, int grow) {
    return Rect{(r.left - grow) * kScale, (r.top - grow) * kScale, (r.right + grow) * kScale,
                (r.bottom + grow) * kScale};
}

class LayoutExportTest : public LabelFixture<kLabelWidth, kLabelHeight> {
  protected:
    static int AddItem(int kind, const Rect &bounds) { return AddLayoutItem(kind, bounds); }

    // A barcode item of the code type with the data, stored from the current settings.
    static int AddBarcode(const char *type, const char *data, int left, int top, double heightMm,
                          int magnification = 100) {
        SelectCodeTypeByName(type);
        gMagnification = magnification;
        gBarHeight = heightMm;
        gHumanReadable = 0;
        const int n = AddItem(kItemBarcode, Rect{left, top, left, top});
        gDataSource = kDataFixed;
        std::strcpy(gCodeData, data);
        std::strcpy(gHumanText, data);
        gCodeDataLength = int(std::strlen(data));
        gItemTemplate[0] = 0;
        gItemText = nullptr;
        StoreItemSettings(n, 2);
        gItems[n]->bounds = Rect{left, top, left, top};
        return n;
    }

    static int AddText(const Rect &bounds, const std::string &text, int size) {
        const int n = AddItem(kItemText, bounds);
        gItems[n]->fontSize = int16_t(size);
        gItems[n]->extra = TextHandle(text);
        return n;
    }

    Raster ScreenPng() const {
        const std::string path = TempDir() + "/screen.png";
        Rect r{0, 0, kLabelWidth * kScale, kLabelHeight * kScale};
        EXPECT_EQ(SavePictureAsPng(path.c_str(), nullptr, gOutputPicture, &r), 1);
        if (const char *keep = std::getenv("VINTREL_KEEP_DRAWINGS"))
            SavePictureAsPng((std::string(keep) + "/screen.png").c_str(), nullptr, gOutputPicture, &r);
        return ReadPngRaster(path);
    }

    // The label exported in the format and rendered by Ghostscript at kScale pixels per point.
    Raster ExportedPng(int format, std::string *bytes = nullptr) const {
        gOutputFormat = format;
        const std::string path =
            TempDir() + "/label-" + std::to_string(format) + (format == kFormatPdf13 ? ".pdf" : ".eps");
        EXPECT_TRUE(ExportToFile(path, WriteLayoutBody));
        if (bytes) *bytes = ReadFileBytes(path);
        const std::string png = TempDir() + "/label.png";
        std::filesystem::remove(png);
        const int dpi = 72 * kScale;
        if (RunGhostscript("-sDEVICE=pnggray -r" + std::to_string(dpi) + " -dEPSCrop -o '" + png + "' '" + path +
                           "'") != 0)
            return Raster{};
        if (const char *keep = std::getenv("VINTREL_KEEP_DRAWINGS"))
            std::filesystem::copy_file(png, std::string(keep) + "/export-" + std::to_string(format) + ".png",
                                       std::filesystem::copy_options::overwrite_existing);
        return ReadPngRaster(png);
    }
};

} // namespace

// A label of text, box, oval, line and barcode items (frames and line 1 point wide) in every
// dialect of a page, rendered by Ghostscript: each item's ink lies where the layout window's
// picture has it, within a point. Two differences are the screen's and are pinned: the text box
// of the layout window makes its font `size` units high from ascent to descent, so its letters
// are smaller than the export's font of `size` points (the text's left edge and base line agree);
// the bars of the layout picture are cut to whole points, and the export's symbol frame keeps a
// light margin of 1 point before the bars, so the bars may lie up to 1.5 points apart.
TEST_F(LayoutExportTest, EveryItemLiesWhereTheScreenPutsItInEveryDialect) {
    const int barcode = AddBarcode("EAN 13", "590123412345", 20, 20, 15);
    const int text = AddText(Rect{20, 120, 160, 150}, "HELLO", 18);
    const int box = AddItem(kItemRect, Rect{180, 20, 260, 70});
    const int oval = AddItem(kItemOval, Rect{180, 90, 260, 140});
    const int line = AddItem(kItemLine, Rect{20, 170, 260, 200});
    for (int n : {box, oval, line})
        gItems[n]->bearerWidth = 1;
    ASSERT_EQ(RenderLayout(0, 0, kRenderScreen), 0);
    const Raster screen = ScreenPng();
    ASSERT_EQ(screen.width, kLabelWidth * kScale);

    const int items[] = {barcode, text, box, oval, line};
    std::vector<Rect> screenInk;
    for (int n : items)
        screenInk.push_back(InkBox(screen, Scaled(gItems[n]->bounds, 6)));
    for (int format : {95, 25, 93, 88, 1, int(kFormatPdf13)}) {
        SCOPED_TRACE(testing::Message() << "format " << format);
        const Raster exported = ExportedPng(format);
        ASSERT_EQ(exported.width, screen.width) << ReadFileBytes("gs-output.txt");
        for (size_t i = 0; i < std::size(items); i++) {
            const int n = items[i];
            const Rect a = screenInk[i], b = InkBox(exported, Scaled(gItems[n]->bounds, 6));
            SCOPED_TRACE(testing::Message()
                         << "item " << n << " screen " << BoxText(kScale, a) << " export " << BoxText(kScale, b));
            ASSERT_GT(b.right, b.left);
            const int point = kScale;
            if (n == text) {
                EXPECT_LE(std::abs(b.left - a.left), point);
                EXPECT_LE(std::abs(b.bottom - a.bottom), point); // the base line
                const Rect inside = Scaled(gItems[n]->bounds, 0);
                EXPECT_GE(b.top, inside.top);
                EXPECT_LE(b.right, inside.right);
                continue;
            }
            const int across = n == barcode ? point * 3 / 2 : point;
            EXPECT_LE(std::abs(b.left - a.left), across);
            EXPECT_LE(std::abs(b.right - a.right), across);
            EXPECT_LE(std::abs(b.top - a.top), point);
            EXPECT_LE(std::abs(b.bottom - a.bottom), point);
        }
        // The oval and the box are frames: white inside.
        EXPECT_EQ(InkBox(exported, Scaled(Rect{185, 25, 255, 65}, 0)).right, 0);
        EXPECT_EQ(InkBox(exported, Scaled(Rect{190, 100, 250, 130}, 0)).right, 0);
        const DecodedSymbol d = DecodeRaster(exported, "EAN-13");
        EXPECT_EQ(d.text, "5901234123457");
    }
}

// A barcode of bar height 1.5 mm is its data as one line of font text: the run holds the 13
// characters and no "0" for the code's terminating zero, and its base line and left edge lie where
// the layout window writes the text. The same item 2.5 mm high, and a Data Matrix item 1.5 mm
// high, are symbols.
TEST_F(LayoutExportTest, LowBarcodeIsFontTextWithoutATrailingZero) {
    const int code = AddBarcode("EAN 13", "590123412345", 40, 60, 1.5);
    ASSERT_EQ(RenderLayout(0, 0, kRenderScreen), 0);
    const Raster screen = ScreenPng();
    const Rect area = Scaled(Rect{30, 40, 200, 90}, 0);
    const Rect a = InkBox(screen, area);
    ASSERT_GT(a.right, a.left);
    for (int format : {95, 25, 93, 88, 1, int(kFormatPdf13)}) {
        SCOPED_TRACE(testing::Message() << "format " << format);
        std::string bytes;
        const Raster exported = ExportedPng(format, &bytes);
        const std::string run = format == 88 ? "12 (5901234123457)t" : "(5901234123457)";
        EXPECT_NE(bytes.find(run), std::string::npos);
        EXPECT_EQ(bytes.find("(59012341234570)"), std::string::npos);
        const Rect b = InkBox(exported, area);
        SCOPED_TRACE(testing::Message() << "screen " << BoxText(kScale, a) << " export " << BoxText(kScale, b));
        EXPECT_LE(std::abs(b.left - a.left), kScale);
        EXPECT_LE(std::abs(b.bottom - a.bottom), kScale);
    }

    gItems[code]->barHeight = 250;     // 2.5 mm
    RenderLayout(0, 0, kRenderScreen); // the layout window stores the symbol's rectangle
    std::string bytes;
    ExportedPng(95, &bytes);
    EXPECT_EQ(bytes.find("(5901234123457)"), std::string::npos);
    EXPECT_GT(CountLines(bytes, "f"), 20u); // its bars

    DisposeItemList(gItems, &gSheet);
    AddBarcode("DataMatrix", "Vintrel", 40, 60, 1.5);
    ExportedPng(95, &bytes);
    EXPECT_EQ(bytes.find("(Vintrel)"), std::string::npos);
    EXPECT_GT(CountLines(bytes, "f"), 20u); // its modules
}

// A sheet of 3 x 8 labels, as Illustrator 5 and as PDF: every label is written at its own place on
// the page, its frame and its text inside the label's position, column by column from the top
// left; 24 different places.
TEST_F(LayoutExportTest, SheetOfThreeByEightLabelsPutsEachLabelInItsPlace) {
    constexpr int kWidth = 180, kHeight = 90, kLeft = 18, kTop = 36, kGapAcross = 9;
    constexpr int kPageWidth = 612, kPageHeight = 792;
    constexpr int kUnits = 10000; // thousandths of 1/720 inch per point
    gSheet.labelWidth = kWidth * 10;
    gSheet.labelHeight = kHeight * 10;
    gExportSheetLayout.leftMargin = kLeft * kUnits;
    gExportSheetLayout.topMargin = kTop * kUnits;
    gExportSheetLayout.across = 3;
    gExportSheetLayout.down = 8;
    gExportSheetLayout.gapAcross = kGapAcross * kUnits;
    gExportSheetLayout.gapDown = 0;
    gExportSheetLayout.labelWidth = kWidth * kUnits;
    gExportSheetLayout.labelHeight = kHeight * kUnits;
    gExportSheetLayout.pageWidth = kPageWidth * kUnits;
    gExportSheetLayout.pageHeight = kPageHeight * kUnits;
    const int box = AddItem(kItemRect, Rect{10, 10, 170, 80});
    gItems[box]->bearerWidth = 2;
    AddText(Rect{20, 20, 160, 60}, "LABEL", 18);

    for (int format : {int(kFormatIllustrator5), int(kFormatPdf13)}) {
        SCOPED_TRACE(testing::Message() << "format " << format);
        gOutputFormat = format;
        const bool pdf = format == kFormatPdf13;
        const std::string path = TempDir() + (pdf ? "/sheet.pdf" : "/sheet.eps");
        ASSERT_TRUE(ExportToFile(path, WriteLayoutBody));
        const std::string bytes = ReadFileBytes(path);
        EXPECT_EQ(CountLines(bytes, pdf ? "(LABEL)Tj" : "(LABEL)Tx"), 24u);
        if (pdf) {
            EXPECT_EQ(std::system(("qpdf --check '" + path + "' >qpdf.txt 2>&1").c_str()), 0)
                << ReadFileBytes("qpdf.txt");
        }
        const std::string png = TempDir() + "/sheet.png";
        constexpr int kDots = 2; // pixels per point
        ASSERT_EQ(RunGhostscript("-sDEVICE=pnggray -r144 -dEPSCrop -o '" + png + "' '" + path + "'"), 0)
            << ReadFileBytes("gs-output.txt");
        const Raster page = ReadPngRaster(png);
        ASSERT_EQ(page.width, kPageWidth * kDots);
        ASSERT_EQ(page.height, kPageHeight * kDots);

        std::vector<std::pair<int, int>> places;
        for (int column = 0; column < 3; column++) {
            for (int row = 0; row < 8; row++) {
                SCOPED_TRACE(testing::Message() << "column " << column << " row " << row);
                const int x = kLeft + column * (kWidth + kGapAcross), y = kTop + row * kHeight;
                const Rect label{x * kDots, y * kDots, (x + kWidth) * kDots, (y + kHeight) * kDots};
                const Rect ink = InkBox(page, label);
                EXPECT_LE(std::abs(ink.left - (x + 10) * kDots), kDots);
                EXPECT_LE(std::abs(ink.top - (y + 10) * kDots), kDots);
                EXPECT_LE(std::abs(ink.right - (x + 170) * kDots), kDots);
                EXPECT_LE(std::abs(ink.bottom - (y + 80) * kDots), kDots);
                // The text inside the frame, in this label.
                const Rect text =
                    InkBox(page, Rect{(x + 14) * kDots, (y + 14) * kDots, (x + 166) * kDots, (y + 76) * kDots});
                EXPECT_GT(text.right - text.left, 40 * kDots);
                places.emplace_back(ink.left, ink.top);
            }
        }
        std::sort(places.begin(), places.end());
        EXPECT_EQ(std::unique(places.begin(), places.end()) - places.begin(), 24);
        // Nothing between the labels.
        EXPECT_EQ(InkBox(page, Rect{0, 0, kLeft * kDots, page.height}).right, 0);
        EXPECT_EQ(InkBox(page, Rect{0, 0, page.width, kTop * kDots}).right, 0);
    }
}

// Items that reach past their label are written clipped to the label's cell of the export sheet:
// the label grown by half the gap to each neighbour and out to the page's edge beside the margins.
// Rendered by Ghostscript on a device wider than the page: a box across the right edge and a box
// across the bottom edge of each label are inked in the near half of each gap and in the margins,
// nowhere in a neighbouring label nor past the page's right edge; each label's barcode still
// reads (zbarimg).
TEST_F(LayoutExportTest, SheetLabelsAreClippedToTheirCells) {
    constexpr int kW = 260, kH = 150, kMarginLeft = 30, kMarginTop = 40, kGapX = 20, kGapY = 10;
    constexpr int kColumns = 2, kRows = 3, kPageW = 612, kPageH = 792, kDeviceW = 700, kDots = 2;
    constexpr int kUnits = 10000; // thousandths of 1/720 inch per point
    gSheet.labelWidth = kW * 10;
    gSheet.labelHeight = kH * 10;
    SheetLayout &sheet = gExportSheetLayout;
    sheet.leftMargin = kMarginLeft * kUnits;
    sheet.topMargin = kMarginTop * kUnits;
    sheet.across = kColumns;
    sheet.down = kRows;
    sheet.gapAcross = kGapX * kUnits;
    sheet.gapDown = kGapY * kUnits;
    sheet.labelWidth = kW * kUnits;
    sheet.labelHeight = kH * kUnits;
    sheet.pageWidth = kPageW * kUnits;
    sheet.pageHeight = kPageH * kUnits;
    AddBarcode("Code 128", "CLIP", 60, 60, 15);
    for (const Rect &box : {Rect{230, 20, 320, 40}, Rect{40, 130, 80, 200}}) {
        const int n = AddItem(kItemRectFilled, box);
        gItems[n]->background[0] = 100; // filled black
        gItems[n]->bearerWidth = 1;
    }
    ASSERT_EQ(RenderLayout(0, 0, kRenderScreen), 0); // the barcode's rectangle as drawn

    for (int format : {int(kFormatIllustrator88), int(kFormatIllustrator5), int(kFormatPdf13)}) {
        SCOPED_TRACE(testing::Message() << "format " << format);
        gOutputFormat = format;
        const bool pdf = format == kFormatPdf13;
        const std::string path = TempDir() + (pdf ? "/cells.pdf" : "/cells.eps");
        ASSERT_TRUE(ExportToFile(path, WriteLayoutBody));
        if (pdf) {
            EXPECT_EQ(std::system(("qpdf --check '" + path + "' >qpdf.txt 2>&1").c_str()), 0)
                << ReadFileBytes("qpdf.txt");
        }
        const std::string png = TempDir() + "/cells.png";
        std::filesystem::remove(png);
        ASSERT_EQ(RunGhostscript("-sDEVICE=pnggray -r144 -dFIXEDMEDIA -dDEVICEWIDTHPOINTS=" + std::to_string(kDeviceW) +
                                 " -dDEVICEHEIGHTPOINTS=" + std::to_string(kPageH) + " -o '" + png + "' '" + path +
                                 "'"),
                  0)
            << ReadFileBytes("gs-output.txt");
        if (const char *keep = std::getenv("VINTREL_KEEP_DRAWINGS"))
            std::filesystem::copy_file(png, std::string(keep) + "/cells-" + std::to_string(format) + ".png",
                                       std::filesystem::copy_options::overwrite_existing);
        const Raster page = ReadPngRaster(png);
        ASSERT_EQ(page.width, kDeviceW * kDots);
        // Dark pixels in the rectangle of points (left, top, right, bottom) of the page; all the
        // pixels of a rectangle of that size.
        auto dark = [&page](int l, int t, int r, int b) {
            int n = 0;
            for (int y = t * kDots; y < b * kDots; y++)
                for (int x = l * kDots; x < r * kDots; x++)
                    n += Dark(page, x, y);
            return n;
        };
        auto all = [](int l, int t, int r, int b) { return kDots * kDots * (r - l) * (b - t); };

        for (int c = 1; c <= kColumns; c++) {
            for (int r = 1; r <= kRows; r++) {
                SCOPED_TRACE(testing::Message() << "column " << c << " row " << r);
                const int x = kMarginLeft + (c - 1) * (kW + kGapX), y = kMarginTop + (r - 1) * (kH + kGapY);
                EXPECT_EQ(dark(x + 232, y + 22, x + 258, y + 38), all(232, 22, 258, 38));
                EXPECT_EQ(dark(x + 42, y + 132, x + 78, y + 148), all(42, 132, 78, 148));
                if (c < kColumns) {
                    EXPECT_EQ(dark(x + kW + 1, y + 22, x + kW + 9, y + 38), all(1, 22, 9, 38));
                    EXPECT_EQ(dark(x + kW + 11, y + 18, x + kW + kGapX + 38, y + 42), 0);
                } else {
                    EXPECT_EQ(dark(x + kW + 1, y + 22, kPageW - 1, y + 38), all(x + kW + 1, 22, kPageW - 1, 38));
                }
                if (r < kRows) {
                    EXPECT_EQ(dark(x + 42, y + kH + 1, x + 78, y + kH + 4), all(42, 1, 78, 4));
                    EXPECT_EQ(dark(x + 38, y + kH + 6, x + 82, y + kH + kGapY + 45), 0);
                } else {
                    EXPECT_EQ(dark(x + 42, y + kH + 1, x + 78, y + 198), all(42, kH + 1, 78, 198));
                }
                Raster crop;
                crop.width = 195 * kDots;
                crop.height = 75 * kDots;
                crop.pixels.resize(size_t(crop.width) * size_t(crop.height));
                for (int v = 0; v < crop.height; v++)
                    for (int h = 0; h < crop.width; h++) {
                        const int px = (x + 50) * kDots + h, py = (y + 50) * kDots + v;
                        crop.pixels[size_t(v) * size_t(crop.width) + size_t(h)] =
                            px < page.width && py < page.height
                                ? page.pixels[size_t(py) * size_t(page.width) + size_t(px)]
                                : 255;
                    }
                EXPECT_EQ(DecodeWithZbar(crop, TempDir()), "CODE-128:CLIP");
            }
        }
        EXPECT_EQ(dark(kPageW + 1, 0, kDeviceW, kPageH), 0); // nothing past the page's right edge
    }
}

// A single label's items that reach past its edges are written clipped to the label, its
// %%BoundingBox, as each label of a sheet is clipped to its cell and as the PDF page and the
// label's images are the label: Ghostscript's bbox device finds the ink inside the declared box in
// every PostScript dialect, and the boxes across the right and bottom edges still ink the label
// up to those edges.
TEST_F(LayoutExportTest, SingleLabelInkStaysInsideItsBoundingBox) {
    for (const Rect &box : {Rect{230, 20, 330, 40}, Rect{40, 190, 80, 260}}) {
        const int n = AddItem(kItemRectFilled, box);
        gItems[n]->background[0] = 100; // filled black
        gItems[n]->bearerWidth = 1;
    }
    AddText(Rect{200, 100, 360, 130}, "PAST THE EDGE", 24);
    ASSERT_EQ(RenderLayout(0, 0, kRenderScreen), 0);
    for (int format : {95, 25, 93, 88, 1}) {
        SCOPED_TRACE(testing::Message() << "format " << format);
        const Raster page = ExportedPng(format);
        ASSERT_EQ(page.width, kLabelWidth * kScale);
        EXPECT_GT(InkBox(page, Scaled(Rect{270, 22, kLabelWidth, 38}, 0)).right, 0);
        EXPECT_GT(InkBox(page, Scaled(Rect{42, 200, 78, kLabelHeight}, 0)).right, 0);
        const std::string path = TempDir() + "/label-" + std::to_string(format) + ".eps";
        ASSERT_EQ(RunGhostscript("-sDEVICE=bbox '" + path + "'"), 0);
        const std::string found = ReadFileBytes("gs-output.txt");
        int left = 0, bottom = 0, right = 0, top = 0;
        ASSERT_EQ(sscanf(found.c_str() + found.find("%%BoundingBox:"), "%%%%BoundingBox: %d %d %d %d", &left, &bottom,
                         &right, &top),
                  4)
            << found;
        EXPECT_GE(left, 0);
        EXPECT_GE(bottom, 0);
        EXPECT_LE(right, kLabelWidth);
        EXPECT_LE(top, kLabelHeight);
    }
}

// A label with texts and a barcode saved as PDF: qpdf finds no fault, every text font is a font
// resource of the page, and pdftotext gives the texts back.
TEST_F(LayoutExportTest, PdfLabelPassesQpdfAndGivesItsTextBack) {
    AddBarcode("EAN 13", "590123412345", 20, 20, 15);
    AddText(Rect{20, 120, 160, 150}, "HELLO (PDF)", 18);
    const int bold = AddText(Rect{20, 160, 260, 200}, "Back\\slash", 12);
    gItems[bold]->textStyle = 1;
    RenderLayout(0, 0, kRenderScreen);
    gOutputFormat = kFormatPdf13;
    const std::string path = TempDir() + "/label.pdf";
    ASSERT_TRUE(ExportToFile(path, WriteLayoutBody));
    const std::string bytes = ReadFileBytes(path);
    ASSERT_EQ(std::system(("qpdf --check '" + path + "' >qpdf.txt 2>&1").c_str()), 0) << ReadFileBytes("qpdf.txt");
    const std::string qpdf = ReadFileBytes("qpdf.txt");
    EXPECT_NE(qpdf.find("No syntax or stream encoding errors found"), std::string::npos) << qpdf;
    EXPECT_EQ(qpdf.find("WARNING"), std::string::npos) << qpdf;
    // Each font a text selects is on the page (named after its object number less 3).
    EXPECT_NE(bytes.find("/Font << /F1 4 0 R /F3 6 0 R >>"), std::string::npos) << bytes.substr(0, 400);
    EXPECT_NE(bytes.find("/F1 18.0000 Tf"), std::string::npos);
    EXPECT_NE(bytes.find("/F3 12.0000 Tf"), std::string::npos);
    EXPECT_NE(bytes.find("/BaseFont /Helvetica-Bold\r"), std::string::npos);
    EXPECT_NE(bytes.find("(HELLO \\(PDF\\))Tj\rET\r"), std::string::npos);
    EXPECT_NE(bytes.find("(Back\\\\slash)Tj\rET\r"), std::string::npos);
    ASSERT_EQ(std::system(("pdftotext '" + path + "' text.txt >pdftotext.txt 2>&1").c_str()), 0)
        << ReadFileBytes("pdftotext.txt");
    const std::string text = ReadFileBytes("text.txt");
    EXPECT_NE(text.find("HELLO (PDF)"), std::string::npos) << text;
    EXPECT_NE(text.find("Back\\slash"), std::string::npos) << text;
}

// A text item turned by a quarter turn: its letters lie where the layout window puts them, turned
// the same way (90 clockwise on the page, 270 counter-clockwise). As for unturned text, the
// screen's letters are smaller, so the start of the line and its base line are compared: within
// 1.5 points (both turn about the item's centre in whole units).
TEST_F(LayoutExportTest, TurnedTextLiesWhereTheScreenPutsIt) {
    struct Edges {
        int angle;
        int Rect::*start; // the edge where the line begins
        int Rect::*base;  // the edge on the base line's side
    };
    const Edges cases[] = {
        {90, &Rect::top, &Rect::left}, {180, &Rect::right, &Rect::top}, {270, &Rect::bottom, &Rect::right}};
    for (const Edges &c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle);
        DisposeItemList(gItems, &gSheet);
        const int n = AddText(Rect{100, 40, 180, 180}, "TURN", 24);
        gItems[n]->fontRotation = int16_t((c.angle * 2) & 1023);
        ASSERT_EQ(RenderLayout(0, 0, kRenderScreen), 0);
        const Raster screen = ScreenPng();
        const Rect all = Scaled(Rect{0, 0, kLabelWidth, kLabelHeight}, 0);
        const Rect a = InkBox(screen, all);
        for (int format : {95, 88, int(kFormatPdf13)}) {
            SCOPED_TRACE(testing::Message() << "format " << format);
            const Rect b = InkBox(ExportedPng(format), all);
            SCOPED_TRACE(testing::Message() << "screen " << BoxText(kScale, a) << " export " << BoxText(kScale, b));
            EXPECT_LE(std::abs(b.*c.start - a.*c.start), kScale * 3 / 2);
            EXPECT_LE(std::abs(b.*c.base - a.*c.base), kScale * 3 / 2);
            // Turned: the ink is taller than wide at a quarter turn, wider at a half turn.
            EXPECT_EQ(b.bottom - b.top > b.right - b.left, c.angle != 180);
        }
    }
}

// A barcode item turned by a quarter or half turn was written upright. Turned by 90, 180 and 270
// in Illustrator 5 and PDF: the symbol turns about the centre of its item (its width and height
// exchanged at a quarter turn), and reads back only when turned back.
TEST_F(LayoutExportTest, TurnedBarcodeIsWrittenTurned) {
    for (int angle : {90, 180, 270}) {
        SCOPED_TRACE(testing::Message() << "angle " << angle);
        DisposeItemList(gItems, &gSheet);
        const int n = AddBarcode("Code 128", "AB", 100, 80, 20);
        ASSERT_EQ(RenderLayout(0, 0, kRenderScreen), 0);
        const Rect all = Scaled(Rect{0, 0, kLabelWidth, kLabelHeight}, 0);
        const Rect upright = InkBox(ExportedPng(kFormatIllustrator5), all);
        ASSERT_GT(upright.right, upright.left);
        gItems[n]->fontRotation = int16_t((angle * 2) & 1023);
        ASSERT_EQ(RenderLayout(0, 0, kRenderScreen), 0);
        for (int format : {int(kFormatIllustrator5), int(kFormatPdf13)}) {
            SCOPED_TRACE(testing::Message() << "format " << format);
            const Raster exported = ExportedPng(format);
            const Rect b = InkBox(exported, all);
            SCOPED_TRACE(testing::Message()
                         << "upright " << BoxText(kScale, upright) << " turned " << BoxText(kScale, b));
            const int w = upright.right - upright.left, h = upright.bottom - upright.top;
            const bool quarter = angle != 180;
            EXPECT_LE(std::abs((b.right - b.left) - (quarter ? h : w)), kScale * 3 / 2);
            EXPECT_LE(std::abs((b.bottom - b.top) - (quarter ? w : h)), kScale * 3 / 2);
            // Turned about the centre of the item (the layout window's centre of turning), 90
            // clockwise on the page and 270 counter-clockwise: the ink's centre where the upright
            // ink's centre turns to, within 1.5 points.
            const Rect item = Scaled(gItems[n]->bounds, 0);
            const double cx = (item.left + item.right) / 2.0, cy = (item.top + item.bottom) / 2.0;
            const double dx = (upright.left + upright.right) / 2.0 - cx, dy = (upright.top + upright.bottom) / 2.0 - cy;
            const double tx = angle == 90 ? -dy : angle == 180 ? -dx : dy;
            const double ty = angle == 90 ? dx : angle == 180 ? -dy : -dx;
            EXPECT_LE(std::abs((b.left + b.right) / 2.0 - (cx + tx)), kScale * 1.5);
            EXPECT_LE(std::abs((b.top + b.bottom) / 2.0 - (cy + ty)), kScale * 1.5);
            Raster back = exported;
            for (int turn = 0; turn < angle; turn += 90)
                back = TurnedClockwise(back);
            if (quarter) {
                EXPECT_FALSE(DecodeRaster(exported, "Code128").ok);
            }
            EXPECT_EQ(DecodeRaster(back, "Code128").text, "AB");
        }
    }
}

// A turned barcode item on the screen, whose picture is the label's TIFF, BMP and metafile and
// whose drawing is the printed label's: its bars turn with its human-readable text (they were
// painted upright while the text turned), so that the symbol's ink is where the Illustrator 5
// export puts it, within 2 points, and zxing-cpp reads it once turned back.
TEST_F(LayoutExportTest, TurnedBarcodeOnTheScreenLiesWhereTheExportPutsIt) {
    for (int angle : {90, 180, 270}) {
        SCOPED_TRACE(testing::Message() << "angle " << angle);
        DisposeItemList(gItems, &gSheet);
        // Modules of 2 points: the layout picture's 1-point units draw each to its width.
        const int n = AddBarcode("Code 128", "AB", 100, 80, 20, 107);
        gItems[n]->fontRotation = int16_t((angle * 2) & 1023);
        ASSERT_EQ(RenderLayout(0, 0, kRenderScreen), 0);
        const Raster screen = ScreenPng();
        const Rect all = Scaled(Rect{0, 0, kLabelWidth, kLabelHeight}, 0);
        const Rect a = InkBox(screen, all), b = InkBox(ExportedPng(kFormatIllustrator5), all);
        SCOPED_TRACE(testing::Message() << "screen " << BoxText(kScale, a) << " export " << BoxText(kScale, b));
        ASSERT_GT(b.right, b.left);
        for (int Rect::*edge : {&Rect::left, &Rect::top, &Rect::right, &Rect::bottom})
            EXPECT_LE(std::abs(a.*edge - b.*edge), 2 * kScale);
        Raster back = screen;
        for (int turn = 0; turn < angle; turn += 90)
            back = TurnedClockwise(back);
        EXPECT_EQ(DecodeRaster(back, "Code128").text, "AB");
    }
}

// A text item's characters 128 to 159 are those of the Windows character set in every dialect, as
// the layout window and the PDF (WinAnsiEncoding) show them: the euro sign, dashes, curly quotes,
// the ellipsis, the trade mark were missing or other marks (accents) in the PostScript dialects,
// whose encoding was ISO Latin-1. Ghostscript's text device gives the characters back.
TEST_F(LayoutExportTest, WindowsCharactersOfATextItemShowInEveryDialect) {
    AddText(Rect{20, 40, 280, 80}, "\x80 \x96 \x97 \x93Q\x94 \x91q\x92 \x85 \x99 \x8A\x9C", 18);
    ASSERT_EQ(RenderLayout(0, 0, kRenderScreen), 0);
    for (int format : {95, 25, 93, 88, 1, int(kFormatPdf13)}) {
        SCOPED_TRACE(testing::Message() << "format " << format);
        gOutputFormat = format;
        const std::string path = TempDir() + "/windows" + (format == kFormatPdf13 ? ".pdf" : ".eps");
        ASSERT_TRUE(ExportToFile(path, WriteLayoutBody));
        ASSERT_EQ(RunGhostscript("-sDEVICE=txtwrite -o text.txt '" + path + "'"), 0) << ReadFileBytes("gs-output.txt");
        EXPECT_NE(ReadFileBytes("text.txt")
                      .find("\u20ac \u2013 \u2014 \u201cQ\u201d \u2018q\u2019 \u2026 \u2122 \u0160\u0153"),
                  std::string::npos)
            << ReadFileBytes("text.txt");
    }
}

// A text item of font size 0 is written in the default size: Ghostscript renders every dialect
// without an error (a font of size 0 stopped it in stringwidth) and the text shows.
TEST_F(LayoutExportTest, TextOfSizeZeroTakesTheDefaultSize) {
    const int n = AddText(Rect{20, 20, 200, 80}, "ZERO", 0);
    gItems[n]->fontSize = 0;
    ASSERT_EQ(RenderLayout(0, 0, kRenderScreen), 0);
    for (int format : {95, 25, 93, 88, 1, int(kFormatPdf13)}) {
        SCOPED_TRACE(testing::Message() << "format " << format);
        const Raster exported = ExportedPng(format);
        ASSERT_EQ(exported.width, kLabelWidth * kScale) << ReadFileBytes("gs-output.txt");
        const Rect ink = InkBox(exported, Scaled(Rect{0, 0, kLabelWidth, kLabelHeight}, 0));
        EXPECT_GT(ink.right - ink.left, 20 * kScale); // four letters of 10 points
    }
}

// The single code's box reads the body as it is written (the modules' rectangles handed over as
// values, many measured together): the box of every matrix type, upright and turned by each
// quarter, moved to a place on a sheet, and alone in single-code mode, is the box of the body's
// bytes read whole, to the bit, in the dialects the files measure.
TEST_F(LayoutExportTest, MatrixSymbolsAreMeasuredAsTheirBytes) {
    struct Type {
        const char *name, *data;
    };
    const Type types[] = {{"DataMatrix", "VINTREL-12345-DM"},
                          {"QRCode", "VINTREL-12345-QR"},
                          {"Aztec", "Vintrel 2026"},
                          {"Code One", "Vintrel 2026"}};
    const int formats[] = {kFormatIllustrator5, kFormatIllustrator88, kFormatPdf13};
    const auto check = [this](double offsetX, double offsetY) {
        const PointBox whole =
            ExpectMeasuredAsItsBytes(TempDir(), [offsetX, offsetY] { WriteLayoutBody(offsetX, offsetY); });
        ASSERT_LT(whole.left, whole.right);
    };
    for (const Type &type : types) {
        SCOPED_TRACE(type.name);
        for (int angle : {0, 90, 180, 270}) {
            SCOPED_TRACE(testing::Message() << "angle " << angle);
            DisposeItemList(gItems, &gSheet);
            const int n = AddBarcode(type.name, type.data, 37, 23, 20);
            gItems[n]->fontRotation = int16_t((angle * 2) & 1023);
            ASSERT_EQ(RenderLayout(0, 0, kRenderScreen), 0);
            for (int format : formats) {
                SCOPED_TRACE(testing::Message() << "format " << format);
                gOutputFormat = format;
                // With its background, and without it (the modules reach the box's edges).
                for (int transparent : {0, 1}) {
                    gTransparent = transparent;
                    check(0, 0);
                    check(12.3456789, -7.0000005);
                }
            }
        }
        // Single-code mode: the current symbol alone.
        DisposeItemList(gItems, &gSheet);
        SelectCodeTypeByName(type.name);
        std::strcpy(gCodeData, type.data);
        gCodeDataLength = int(std::strlen(type.data));
        ASSERT_EQ(MakeBarcode(), 0);
        const int32_t width = gSheet.labelWidth;
        gSheet.labelWidth = 0;
        for (int format : formats) {
            SCOPED_TRACE(testing::Message() << "single code, format " << format);
            gOutputFormat = format;
            MeasureExportSymbolBox();
            for (int transparent : {0, 1}) {
                gTransparent = transparent;
                check(0, 0);
            }
        }
        gSheet.labelWidth = width;
    }
    gTransparent = 0;
}
