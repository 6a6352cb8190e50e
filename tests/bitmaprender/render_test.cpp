// The renderer end to end: every family it draws, at 203, 300 and 600 dpi, read back from its PNG
// bytes by zxing-cpp or zbarimg; module sizes and the reported size; the layout rules and the
// faults mended in encoding, texts and drawing.
#include "bitmaprender/avoffscreenwin.h"
#include "bitmaprender/renderer.h"
#include "bitmaprender/renderlayout.h"
#include "platform/user/msgbox.h"
#include "symbology/codetypes.h"
#include "symbology/elements.h"
#include "symbology2d/databar.h"
#include "tests/bitmaprender/render_oracle.h"
#include "tests/symbology2d/zint_oracle.h"

#include <algorithm>
#include <cstring>
#include <string>

using namespace Tavlo;

namespace {

class RendererTest : public RenderTest {};

// One family as a test renders it, and what the readers must find.
struct FamilyCase {
    const char *name;
    int family, variant;
    const char *data, *second;
    double bearerWidth;
    const char *zxingFormat; // "" when only zbarimg reads it
    const char *zxingText;   // the reader's text
    const char *zbarText;    // "" when only zxing-cpp reads it
};

// Expected texts: the check digits and characters worked out for these data by hand (EAN/UPC
// modulo 10, Code 39 modulo 43 "W" for CODE39, the ISSN in its 977 EAN-13 form).
const FamilyCase kFamilies[] = {
    {"EAN-13 with add-on", kFamilyEan13, 0, "501234567890", "12345", 0, "EAN-13", "5012345678900 12345", ""},
    {"UPC-A", kFamilyUpcA, 0, "03600029145", "", 0, "UPC-A", "036000291452", ""},
    {"ISBN", kFamilyBookland, 3, "978020137962", "", 0, "EAN-13", "9780201379624", ""},
    {"ISSN", kFamilyIssn, 0, "0317847", "", 0, "EAN-13", "9770317847001", ""},
    {"EAN-8", kFamilyEan8, 0, "1234567", "", 0, "EAN-8", "12345670", ""},
    // The bearer box stands at the end of the encoder's quiet zone, nearer than zxing-cpp's ITF
    // reader accepts; zbarimg reads it.
    {"ITF-14 with bearers", kFamilyItf, 0, "1234567890123", "", 5, "", "", "I2/5:12345678901231"},
    {"Code 128", kFamilyCode128, 0, "Vintrel-128", "", 0, "Code128", "Vintrel-128", "CODE-128:Vintrel-128"},
    {"GS1-128", kFamilyGs1128, 0, "(01)09501101530003", "", 0, "Code128", "0109501101530003", ""},
    {"Code 39", kFamilyCode39, 0, "CODE39", "", 0, "Code39", "CODE39W", "CODE-39:CODE39W"},
    {"Codabar", kFamilyCodabar, 0, "A1234B", "", 0, "", "", "Codabar:A1234B"},
    {"PDF417", kFamilyPdf417, 0, "PDF417 from the bitmap renderer", "", 0, "PDF417", "PDF417 from the bitmap renderer",
     ""},
    {"DataBar", kFamilyDataBar, 0, "0950110153000", "", 0, "DataBar", "09501101530003", "DataBar:0109501101530003"},
    {"DataBar Stacked", kFamilyDataBar, 2, "0950110153000", "", 0, "DataBar", "09501101530003", ""},
    {"DataBar Stacked Omnidirectional", kFamilyDataBar, 3, "0950110153000", "", 0, "DataBar", "09501101530003", ""},
    {"DataBar Expanded", kFamilyDataBar, 5, "(01)09501101530003(10)ABC", "", 0, "DataBarExpanded",
     "(01)09501101530003(10)ABC", ""},
    {"DataBar Expanded Stacked", kFamilyDataBar, 6, "(01)09501101530003(10)ABC123456", "4", 0, "DataBarExpanded",
     "(01)09501101530003(10)ABC123456", ""},
    {"DataBar with a CC-A composite", kFamilyDataBar, 0, "0950110153000|(11)990102", "", 0, "", "",
     "DataBar:0109501101530003"},
    {"Data Matrix", kFamilyDataMatrix, 0, "Vintrel Data Matrix 2024", "", 0, "DataMatrix", "Vintrel Data Matrix 2024",
     ""},
    {"QR Code", kFamilyQrCode, 0, "https://example.com/vintrel?id=12345", "", 0, "QRCode",
     "https://example.com/vintrel?id=12345", "QR-Code:https://example.com/vintrel?id=12345"},
};

RecordPtr RecordFor(const FamilyCase &c, int resolution) {
    RecordPtr p = NewRecord(c.family, c.data, resolution);
    p->variant = c.variant;
    gCodeVariant = c.variant;
    std::snprintf(p->secondField, sizeof p->secondField, "%s", c.second);
    p->secondFieldLength = int(std::strlen(c.second));
    p->bearerWidth = c.bearerWidth;
    gNoCheckDigit = c.family == kFamilyCodabar ? 1 : 0; // the start and stop characters A and B stay last
    return p;
}

// The pixels of one module, by kind of symbol: EAN/UPC one unit, the others two (x magnification).
int ModulePixels(int family, int resolution) {
    const double f = resolution == 600 ? 16.64 : resolution == 300 ? 8.32 : 5.638;
    const bool ean = family <= kFamilyEan8 || family == kFamilyUpcA;
    return int(RoundToNearest((ean ? 1 : 2) * f));
}

// A GS1 Data Matrix reads back as GS1 (symbology identifier ]d2) with its element string, whether
// the AIs were typed in brackets or not; no backslash reaches the symbol.
TEST_F(RendererTest, Gs1DataMatrixReadsAsGs1) {
    for (const char *data : {"(01)09501101530003(10)ABC", "010950110153000310ABC"}) {
        SCOPED_TRACE(data);
        RecordPtr p = NewRecord(kFamilyDataMatrix, data, 300);
        p->gs1Mode = 1;
        const RenderResult r = RenderRecord(p.get());
        ASSERT_TRUE(r.image.ok);
        const DecodedSymbol d = DecodeRaster(ToRaster(r.image, 5 * ModulePixels(kFamilyDataMatrix, 300)), "DataMatrix");
        ASSERT_TRUE(d.ok) << ZbarPng(p->pngBytes, size_t(p->pngLength), TempDir()) << " " << r.image.width << "x"
                          << r.image.height;
        EXPECT_EQ(d.symbologyId, "]d2");
        EXPECT_NE(d.text.find("0950110153000"), std::string::npos) << d.text;
        EXPECT_NE(d.text.find("ABC"), std::string::npos) << d.text;
        EXPECT_EQ(d.text.find('\\'), std::string::npos) << d.text;
    }
}

TEST_F(RendererTest, EveryFamilyReadsBackAtThreeResolutions) {
    for (const FamilyCase &c : kFamilies) {
        for (int dpi : {203, 300, 600}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(dpi));
            RecordPtr p = RecordFor(c, dpi);
            const RenderResult r = RenderRecord(p.get());
            ASSERT_TRUE(r.image.ok);
            ASSERT_EQ(p->pngLength, int(p->pngLength));
            EXPECT_EQ(std::memcmp(p->pngBytes, "\x89PNG\r\n\x1a\n", 8), 0);
            // The reported size: the pixels divided by D = 2 x dpi / 67.
            const int D = 2 * dpi / 67;
            EXPECT_EQ(r.width, r.image.width / D);
            EXPECT_EQ(r.height, r.image.height / D);
            if (*c.zxingFormat) {
                const DecodedSymbol d = DecodeRaster(ToRaster(r.image, 5 * ModulePixels(c.family, dpi)), c.zxingFormat,
                                                     c.family == kFamilyEan13 && c.second[0] ? 2 : 0);
                EXPECT_TRUE(d.ok);
                EXPECT_EQ(d.text, c.zxingText);
            }
            // zbarimg as a second reader at 203 dpi; at every resolution where zxing-cpp cannot read.
            if (*c.zbarText && (dpi == 203 || !*c.zxingFormat)) {
                EXPECT_EQ(ZbarPng(p->pngBytes, size_t(p->pngLength), TempDir()), c.zbarText);
            }
        }
    }
}

TEST_F(RendererTest, ModuleSizesAndReportedSize) {
    EXPECT_EQ(ModulePixels(kFamilyEan13, 203), 6);
    EXPECT_EQ(ModulePixels(kFamilyCode39, 203), 11);
    EXPECT_EQ(ModulePixels(kFamilyEan13, 600), 17);
    const struct {
        int family;
        const char *data;
        int narrowBar; // pixels at 203 dpi: one EAN module; a Code 39 narrow bar is two modules of 11
    } cases[] = {{kFamilyEan13, "501234567890", 6}, {kFamilyCode39, "CODE39", 22}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.data);
        RecordPtr p = NewRecord(c.family, c.data);
        const RenderResult r = RenderRecord(p.get());
        ASSERT_TRUE(r.image.ok);
        // The narrowest bar run across the middle row of the image.
        const int y = r.image.height / 3;
        int narrowest = 1 << 30, run = 0;
        for (int x = 0; x <= r.image.width; x++) {
            if (x < r.image.width && r.image.Dark(x, y)) {
                run++;
            } else if (run) {
                narrowest = std::min(narrowest, run);
                run = 0;
            }
        }
        EXPECT_EQ(narrowest, c.narrowBar);
        EXPECT_EQ(r.width, r.image.width / 6); // D = 6 at 203 dpi
    }
    // Turned a quarter: the PNG and the reported size are exchanged.
    RecordPtr p = NewRecord(kFamilyEan13, "501234567890");
    const RenderResult flat = RenderRecord(p.get());
    RecordPtr turned = NewRecord(kFamilyEan13, "501234567890");
    turned->rotation = 90;
    const RenderResult r = RenderRecord(turned.get());
    EXPECT_EQ(r.image.width, flat.image.height);
    EXPECT_EQ(r.image.height, flat.image.width);
    EXPECT_EQ(r.width, flat.height);
    EXPECT_EQ(r.height, flat.width);
}

TEST_F(RendererTest, BlankDrawModeKeepsTheSize) {
    RecordPtr p = NewRecord(kFamilyEan13, "501234567890");
    const RenderResult drawn = RenderRecord(p.get());
    RecordPtr blank = NewRecord(kFamilyEan13, "501234567890");
    blank->drawMode = 500;
    const RenderResult r = RenderRecord(blank.get());
    ASSERT_TRUE(r.image.ok);
    EXPECT_EQ(r.image.width, drawn.image.width);
    EXPECT_EQ(r.image.height, drawn.image.height);
    EXPECT_EQ(std::count(r.image.grey.begin(), r.image.grey.end(), 255), long(r.image.grey.size()));
}

TEST_F(RendererTest, EncodingPadsAndGivesTheDataBack) {
    // EAN-13 "123": nine zeros are appended before encoding; the record gets its data back.
    RecordPtr p = NewRecord(kFamilyEan13, "123");
    const RenderResult r = RenderRecord(p.get());
    EXPECT_EQ(std::string(gCodeData).substr(0, 12), "123000000000");
    EXPECT_STREQ(p->data, "123");
    EXPECT_EQ(p->dataLength, 3);
    const DecodedSymbol d = DecodeRaster(ToRaster(r.image, 40), "EAN-13");
    EXPECT_EQ(d.text.substr(0, 12), "123000000000");

    // ISSN pads after encoding: the encoder saw the seven digits (ISSN 0317-8471).
    RecordPtr issn = NewRecord(kFamilyIssn, "0317847");
    const RenderResult ri = RenderRecord(issn.get());
    EXPECT_EQ(DecodeRaster(ToRaster(ri.image, 40), "EAN-13").text, "9770317847001");
    EXPECT_STREQ(issn->data, "0317847");
}

TEST_F(RendererTest, FamiliesWithoutAnEncoderGiveNoImage) {
    for (int family : {kFamilyUpcE, kFamilyCode93, kFamilyTelepen}) {
        SCOPED_TRACE(family);
        RecordPtr p = NewRecord(family, "01234565");
        p->pngBytes = nullptr;
        const RenderResult r = RenderRecord(p.get());
        EXPECT_EQ(r.width, -1);
        EXPECT_EQ(r.height, -1);
        EXPECT_EQ(p->pngBytes, nullptr);
        EXPECT_EQ(p->pngLength, 0);
    }
}

// The bars of an EAN-13 come from the second row, which is converted to module counts; the first
// row stays as the encoder wrote it and the human-readable row keeps its characters.
TEST_F(RendererTest, EanBarsComeFromTheConvertedSecondRow) {
    RecordPtr p = NewRecord(kFamilyEan13, "501234567890");
    RenderRecord(p.get());
    std::string elements(p->elements, size_t(p->elementCount));
    const size_t firstEnd = elements.find('\r'), secondEnd = elements.find('\r', firstEnd + 1);
    ASSERT_NE(secondEnd, std::string::npos);
    EXPECT_EQ(uint8_t(elements[0]), 63); // the first row's quiet zone glyph
    for (size_t i = firstEnd + 1; i < secondEnd; i++) {
        const int v = static_cast<signed char>(elements[i]);
        EXPECT_TRUE((v >= 1 && v <= 5) || (v >= -5 && v <= -1)) << i << ": " << v;
    }
    const std::string human = elements.substr(elements.rfind('\r') + 1);
    EXPECT_EQ(human.substr(0, 1), "5");
    EXPECT_NE(human.find("012345"), std::string::npos);
}

// An EAN-13 so short that its row is not repeated as a plain bar row has its bars only in the
// first row: they are drawn from there instead of from whatever follows the first row end.
TEST_F(RendererTest, UnrepeatedEanRowIsDrawnFromTheFirstRow) {
    for (int humanReadable : {0, 1}) {
        SCOPED_TRACE(humanReadable);
        RecordPtr p = NewRecord(kFamilyEan13, "501234567890");
        p->barHeight = 6;
        p->textBand = 3;
        p->humanReadable = humanReadable;
        const RenderResult r = RenderRecord(p.get());
        // With text, the one copy of the row is the last row, which carries the guard glyphs.
        EXPECT_EQ(RenderBarRowNumber(*p, kFamilyEan13), humanReadable ? 1 : 2);
        ASSERT_TRUE(r.image.ok);
        EXPECT_EQ(DecodeRaster(ToRaster(r.image, 40), "EAN-13").text, "5012345678900");
    }
}

// A hand-made record whose human-readable row is shorter than the EAN-13 layout's 14 positions:
// the missing positions are drawn blank, nothing is read past the row.
TEST_F(RendererTest, ShortEanTextRowIsBounded) {
    RecordPtr p = NewRecord(kFamilyEan13, "501234567890");
    RenderRecord(p.get());
    std::string elements(p->elements, size_t(p->elementCount));
    elements = elements.substr(0, elements.rfind('\r') + 1) + "12";
    std::free(p->pngBytes);
    p->pngBytes = nullptr;
    std::memcpy(p->elements, elements.c_str(), elements.size() + 1);
    p->elementCount = int(elements.size());
    gCodeFamily = kFamilyEan13;
    int width = 0, height = 0;
    RenderImage(p.get(), &width, &height);
    const PngImage image = ReadPng(p->pngBytes, size_t(p->pngLength));
    ASSERT_TRUE(image.ok);
    EXPECT_EQ(DecodeRaster(ToRaster(image, 40), "EAN-13").text, "5012345678900");
}

// The record's data (2,048 bytes) and caption (50) take what fits of the larger encoder texts.
TEST_F(RendererTest, DataAndCaptionCopiesAreBounded) {
    std::string text;
    for (int i = 0; text.size() < 2200; i++)
        text += char('A' + i % 26);
    RecordPtr p = NewRecord(kFamilyQrCode, "");
    std::snprintf(gCodeData, sizeof gCodeData, "%s", text.c_str());
    gCodeDataLength = int(text.size());
    int width = -1, height = -1;
    RenderSymbolImage(&width, &height, p.get());
    EXPECT_EQ(std::strlen(p->savedData), 0u);
    const PngImage image = ReadPng(p->pngBytes, size_t(p->pngLength));
    ASSERT_TRUE(image.ok);
    EXPECT_EQ(DecodeRaster(ToRaster(image, 40), "QRCode").text, text.substr(0, 2047));

    // A caption left in the encoders' caption text by an earlier symbol is cut to 49 characters.
    RecordPtr c = NewRecord(kFamilyCode128, "ABC");
    c->captionOn = 1;
    std::memset(gCaptionText, 'X', 300);
    gCaptionText[300] = 0;
    const RenderResult r = RenderRecord(c.get());
    EXPECT_EQ(std::strlen(c->captionText), 49u);
    EXPECT_TRUE(r.image.ok);
}

TEST_F(RendererTest, CaptionsOfPublishingCodes) {
    const struct {
        int family;
        const char *data, *font, *caption;
    } cases[] = {{kFamilyBookland, "978020137962", "Arial", "ISBN 978-0-201-37962-4"},
                 {kFamilyBookland, "978020137962", "VintrelAB", "[_]^ 978-0-201-37962-4"},
                 {kFamilyIssn, "0317847", "Arial", "ISSN 0317-8471"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.data) + " " + c.font);
        RecordPtr p = NewRecord(c.family, c.data);
        p->captionOn = 1;
        std::snprintf(p->captionFontName, sizeof p->captionFontName, "%s", c.font);
        const RenderResult r = RenderRecord(p.get());
        EXPECT_STREQ(p->captionText, c.caption);
        ASSERT_TRUE(r.image.ok);
        // The caption stands above the bars: dark pixels in the first rows.
        int dark = 0;
        for (int y = 0; y < r.image.height / 10; y++)
            for (int x = 0; x < r.image.width; x++)
                dark += r.image.Dark(x, y);
        EXPECT_GT(dark, 0);
    }
    // A caption ending in a carriage return is drawn without it.
    RecordPtr p = NewRecord(kFamilyCode128, "ABC");
    p->captionOn = 1;
    std::strcpy(gCaptionText, "Batch 7\r");
    RenderRecord(p.get());
    EXPECT_STREQ(p->captionText, "Batch 7");
}

// The dark columns of a band of rows, as runs [start, end).
std::vector<std::pair<int, int>> DarkRuns(const PngImage &image, int top, int bottom, int left = 0) {
    std::vector<std::pair<int, int>> runs;
    int start = -1;
    for (int x = left; x <= image.width; x++) {
        bool dark = false;
        for (int y = top; y < bottom && x < image.width && !dark; y++)
            dark = image.Dark(x, y);
        if (dark && start < 0) start = x;
        if (!dark && start >= 0) runs.emplace_back(start, x), start = -1;
    }
    return runs;
}

TEST_F(RendererTest, EanDigitsMarksAndAddOn) {
    // At 203 dpi: modules of 6 pixels, an 11-module quiet zone, the right guard ending at module
    // 106 (x 636). The add-on's five digits stand in the band above its bars, the first 7 modules
    // after the guard plus one, then every 9 modules.
    RecordPtr p = NewRecord(kFamilyEan13, "501234567890");
    std::strcpy(p->secondField, "12345");
    p->secondFieldLength = 5;
    const RenderResult r = RenderRecord(p.get());
    const int band = int(10 * 5.638);
    const std::vector<std::pair<int, int>> digits = DarkRuns(r.image, 0, band - 5, 640);
    ASSERT_GE(digits.size(), 5u);
    const int first = 636 + 6 + 42;
    EXPECT_NEAR(digits[0].first, first, 12);
    for (size_t i = 1; i < 5; i++)
        EXPECT_NEAR(digits[i].first - digits[0].first, int(i) * 54, 12) << i;
    // Without an add-on, the light-margin mark ">" follows the last digit, unless turned off.
    for (int marks : {1, 0}) {
        SCOPED_TRACE(marks);
        RecordPtr plain = NewRecord(kFamilyEan13, "501234567890");
        plain->lightMarginMarks = marks;
        const RenderResult rp = RenderRecord(plain.get());
        const std::vector<std::pair<int, int>> right =
            DarkRuns(rp.image, rp.image.height - band, rp.image.height, 636 + 1);
        EXPECT_EQ(right.empty(), marks == 0);
    }
}

TEST_F(RendererTest, HumanTextOfLinearSymbols) {
    const struct {
        int family;
        const char *row, *text;
    } cases[] = {
        {kFamilyCode39,
         " *AB\x01"
         "C\x7F*  ",
         "*ABC*"},                                                 // control characters go
        {kFamilyGs1128, ">01<0950110153000", "(01)0950110153000"}, // the symbol font's brackets
        {kFamilyItf,
         "1?2?3\xA0"
         "4",
         "1234"},
        {kFamilyCode128, "a:b;c?d\x01", "abcd\x01"},
        {kFamilyCode128, " ", " "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        char out[64];
        PrepareRenderHumanText(c.family, c.row, out, sizeof out);
        EXPECT_STREQ(out, c.text);
    }
    char small[4];
    PrepareRenderHumanText(kFamilyCode128, "ABCDEFG", small, sizeof small);
    EXPECT_STREQ(small, "ABC");
}

TEST_F(RendererTest, BearerBars) {
    // Never for EAN-13: the image is the same with and without a bearer width.
    RecordPtr plain = NewRecord(kFamilyEan13, "501234567890");
    const RenderResult a = RenderRecord(plain.get());
    RecordPtr bearer = NewRecord(kFamilyEan13, "501234567890");
    bearer->bearerWidth = 5;
    const RenderResult b = RenderRecord(bearer.get());
    EXPECT_EQ(b.image.width, a.image.width + 2 * int(5 * 5.638));
    int darkInFrame = 0;
    for (int x = 0; x < b.image.width; x++)
        darkInFrame += b.image.Dark(x, 2);
    EXPECT_EQ(darkInFrame, 0);

    // ITF: a box round the whole image (neither ends nor top and bottom asked for).
    RecordPtr itf = NewRecord(kFamilyItf, "1234567890123");
    itf->bearerWidth = 5;
    const RenderResult r = RenderRecord(itf.get());
    const PngImage &im = r.image;
    const int bearerPx = int(5 * 5.638);
    EXPECT_TRUE(im.Dark(im.width / 2, 1));
    EXPECT_TRUE(im.Dark(im.width / 2, im.height - 2));
    EXPECT_TRUE(im.Dark(1, im.height / 2));
    EXPECT_TRUE(im.Dark(im.width - 2, im.height / 2));
    EXPECT_FALSE(im.Dark(bearerPx + 2, im.height / 3)); // the quiet zone inside the box

    // Top and bottom only; a top band only.
    RecordPtr tb = NewRecord(kFamilyItf, "1234567890123");
    tb->bearerWidth = 5;
    tb->bearerTopBottom = 1;
    const RenderResult rt = RenderRecord(tb.get());
    EXPECT_TRUE(rt.image.Dark(rt.image.width / 2, 1));
    EXPECT_TRUE(rt.image.Dark(rt.image.width / 2, rt.image.height - 2));
    EXPECT_FALSE(rt.image.Dark(1, rt.image.height / 2));
    RecordPtr topOnly = NewRecord(kFamilyItf, "1234567890123");
    topOnly->bearerWidth = 5;
    topOnly->bearerTopOnly = 1;
    const RenderResult ro = RenderRecord(topOnly.get());
    EXPECT_TRUE(ro.image.Dark(ro.image.width / 2, 1));
    EXPECT_FALSE(ro.image.Dark(ro.image.width / 2, ro.image.height - 2));
}

// The lowest dark row of column x.
int BottomOf(const PngImage &image, int x) {
    for (int y = image.height - 1; y >= 0; y--)
        if (image.Dark(x, y)) return y;
    return -1;
}

TEST_F(RendererTest, GuardBarsDropUnlessAskedNotTo) {
    for (int noDrop : {0, 1}) {
        SCOPED_TRACE(noDrop);
        RecordPtr p = NewRecord(kFamilyEan13, "501234567890");
        p->noGuardDrop = noDrop;
        p->humanReadable = 0;
        const RenderResult r = RenderRecord(p.get());
        // The first guard bar starts after the 11-module quiet zone; the first bar at or after the
        // second digit's start is a data bar.
        const int m = 6, guard = 11 * m + 2, data = (11 + 3 + 7) * m;
        int dataBar = data;
        while (!r.image.Dark(dataBar, r.image.height / 3))
            dataBar++;
        ASSERT_TRUE(r.image.Dark(guard, r.image.height / 3));
        if (noDrop) {
            EXPECT_EQ(BottomOf(r.image, guard), BottomOf(r.image, dataBar));
        } else {
            EXPECT_GT(BottomOf(r.image, guard), BottomOf(r.image, dataBar));
        }
    }
    // The table's half drops and recorded guard positions.
    RecordPtr p = NewRecord(kFamilyEan13, "1");
    int guardX[3] = {0, 0, 0};
    EXPECT_EQ(RenderGuardDrop(kFamilyEan13, 1, 50, guardX, 111, *p), 25);
    EXPECT_EQ(RenderGuardDrop(kFamilyEan13, 2, 50, guardX, 222, *p), 50);
    EXPECT_EQ(RenderGuardDrop(kFamilyEan13, 15, 50, guardX, 333, *p), 25);
    EXPECT_EQ(RenderGuardDrop(kFamilyEan13, 29, 50, guardX, 444, *p), 25);
    EXPECT_EQ(guardX[0], 111);
    EXPECT_EQ(guardX[1], 333);
    EXPECT_EQ(guardX[2], 444);
    EXPECT_EQ(RenderGuardDrop(kFamilyUpcA, 3, 50, guardX, 5, *p), 25);
    EXPECT_EQ(guardX[0], 5);
    EXPECT_EQ(RenderGuardDrop(kFamilyCode128, 0, 50, guardX, 5, *p), 50);
    p->variant = 255;
    EXPECT_EQ(RenderGuardDrop(kFamilyEan13, 31, 50, guardX, 5, *p), 50);
    // Add-on bars start lower; for EAN-8 its add-on follows the 22 bars of the symbol.
    EXPECT_EQ(RenderAddOnDrop(kFamilyEan13, 30, 50), 60);
    EXPECT_EQ(RenderAddOnDrop(kFamilyEan13, 29, 50), 0);
    EXPECT_EQ(RenderAddOnDrop(kFamilyEan8, 22, 50), 60);
    EXPECT_EQ(RenderAddOnDrop(kFamilyEan8, 21, 50), 0);
    EXPECT_EQ(RenderAddOnDrop(kFamilyCode128, 40, 50), 0);
}

TEST_F(RendererTest, MatrixSymbolLayout) {
    // Without texts the image of a square symbol is square; so is that of a rectangular Data
    // Matrix while dataMatrixSizeIndex is -1.
    RecordPtr qr = NewRecord(kFamilyQrCode, "HELLO QR");
    qr->humanReadable = 0;
    const RenderResult r = RenderRecord(qr.get());
    EXPECT_EQ(r.image.width, r.image.height);
    EXPECT_EQ(r.image.width, 21 * 11 + 2 * 11); // version 1 and one quiet module each side
    RecordPtr dm = NewRecord(kFamilyDataMatrix, "ABC");
    std::strcpy(dm->secondField, "12X36");
    dm->secondFieldLength = 5;
    dm->humanReadable = 0;
    const RenderResult rd = RenderRecord(dm.get());
    EXPECT_EQ(rd.image.width, 36 * 11 + 22);
    EXPECT_EQ(rd.image.height, rd.image.width);
    EXPECT_TRUE(rd.image.Dark(11, 11 + 12 * 11 - 1)); // the finder's corner, 12 modules down
    EXPECT_FALSE(rd.image.Dark(11, 11 + 12 * 11 + 1));

    // A caption without the human-readable text: the image is X x quietModules shorter below.
    RecordPtr captioned = NewRecord(kFamilyQrCode, "HELLO QR");
    captioned->humanReadable = 0;
    captioned->captionOn = 1;
    const RenderResult rc = RenderRecord(captioned.get());
    EXPECT_EQ(rc.image.height, 253 + int(11 + 10 * 5.638) - 11);
    EXPECT_EQ(DecodeRaster(ToRaster(rc.image, 40), "QRCode").text, "HELLO QR");
}

// Module string of an image row sampled at module centres from x0.
std::vector<bool> SampleRow(const PngImage &image, int y, int m, int x0 = 0) {
    std::vector<bool> row;
    for (int x = x0 + m / 2; x < image.width; x += m)
        row.push_back(image.Dark(x, y));
    return row;
}

TEST_F(RendererTest, Pdf417RowsShareTheHeight) {
    // Ten rows on a 400-pixel surface, no texts: 40 pixels each.
    RecordPtr p = NewRecord(kFamilyPdf417, "");
    p->humanReadable = 0;
    std::string elements;
    for (int r = 0; r < 10; r++)
        elements += r % 2 ? "\xff\x01\r" : "\x01\xff\r";
    std::memcpy(p->elements, elements.c_str(), elements.size() + 1);
    p->elementCount = int(elements.size());
    gRenderPixelsPerPoint = 5.638;
    AVOffscreen surface(40, 400);
    AVDrawContext *c = surface.GetContext();
    c->SetFillRGBA(255, 255, 255, 255).FillRect(0, 0, 40, 400);
    c->SetFillRGBA(0, 0, 0, 255);
    EXPECT_EQ(RenderPdf417Rows(*p, *c, 40, 400, 10, 0), 0);
    size_t length = 0;
    unsigned char *png = surface.EncodePng(nullptr, 0, 0, &length);
    const PngImage image = ReadPng(png, length);
    std::free(png);
    for (int y : {0, 39, 80, 359})
        EXPECT_TRUE(image.Dark(5, y)) << y;
    for (int y : {40, 79, 120, 399})
        EXPECT_FALSE(image.Dark(5, y)) << y;
    EXPECT_TRUE(image.Dark(15, 40));

    // Codes that are not modules take no room and do not stop the rows.
    std::strcpy(p->elements, "\x01\x07\x01\r\x01");
    p->elementCount = 5;
    EXPECT_EQ(RenderPdf417Rows(*p, *c, 40, 400, 10, 0), 0);
}

TEST_F(RendererTest, MatrixBandsFillTheirMasks) {
    RecordPtr p = NewRecord(kFamilyDataMatrix, "");
    std::strcpy(p->elements, "\x74\x65\x6A\r");
    p->elementCount = 4;
    AVOffscreen surface(20, 20);
    AVDrawContext *c = surface.GetContext();
    c->SetFillRGBA(255, 255, 255, 255).FillRect(0, 0, 20, 20);
    c->SetFillRGBA(0, 0, 0, 255);
    EXPECT_EQ(RenderMatrixBands(*p, *c, 5, 5, 0, 0), 3 * 2 * 5);
    size_t length = 0;
    unsigned char *png = surface.EncodePng(nullptr, 0, 0, &length);
    const PngImage image = ReadPng(png, length);
    std::free(png);
    for (int y = 0; y < 20; y++) {
        EXPECT_TRUE(image.Dark(2, y)) << y;  // 116: all four modules
        EXPECT_FALSE(image.Dark(7, y)) << y; // 101: none
    }
    // 106 = 101 + 5: the second and fourth module rows.
    EXPECT_FALSE(image.Dark(12, 2));
    EXPECT_TRUE(image.Dark(12, 7));
    EXPECT_FALSE(image.Dark(12, 12));
    EXPECT_TRUE(image.Dark(12, 17));
}

// The bar rows of a record's converted elements, as modules, without their row ends.
ModuleMatrix RowsOf(const RenderParams &p, int count) {
    ModuleMatrix rows(1);
    for (int i = 0; i < count; i++) {
        const int v = static_cast<signed char>(p.elements[i]);
        if (p.elements[i] == 13) {
            rows.emplace_back();
        } else if (v >= -5 && v <= 5) { // the text row's characters are no modules
            for (int k = 0; k < std::abs(v); k++)
                rows.back().push_back(v > 0);
        }
    }
    if (rows.back().empty()) rows.pop_back();
    return rows;
}

TEST_F(RendererTest, DataBarStackedRowsAndSeparators) {
    for (int variant : {2, 3}) {
        SCOPED_TRACE(variant);
        RecordPtr p = NewRecord(kFamilyDataBar, "0950110153000");
        p->variant = variant;
        p->humanReadable = 0;
        const RenderResult r = RenderRecord(p.get());
        EXPECT_EQ(p->textRise, variant == 3 ? 5 : 3); // Stacked Omnidirectional keeps the record's rise
        const ModuleMatrix rows = RowsOf(*p, p->elementCount);
        ASSERT_EQ(rows.size(), variant == 2 ? 3u : 5u);
        const int m = 11, totalH = r.image.height;
        const double rowH = totalH / 2.0 - (variant == 3 ? 0 : 0);
        if (variant == 2) {
            // Data row of rowH - m, one separator module, the second data row below it.
            EXPECT_EQ(SampleRow(r.image, int(rowH - m) - 1, m), rows[0]);
            EXPECT_EQ(SampleRow(r.image, int(rowH - m) + m / 2, m), rows[1]);
            EXPECT_EQ(SampleRow(r.image, int(rowH) + 1, m), rows[2]);
            EXPECT_EQ(SampleRow(r.image, totalH - 1, m), rows[2]);
        } else {
            // Data row of rowH - 1.5 m, three separator rows of one module each.
            const int next = int(rowH - 1.5 * m);
            EXPECT_EQ(SampleRow(r.image, next - 1, m), rows[0]);
            for (int s = 0; s < 3; s++)
                EXPECT_EQ(SampleRow(r.image, next + s * m + m / 2, m), rows[size_t(1 + s)]) << s;
            EXPECT_EQ(SampleRow(r.image, next + 3 * m + 1, m), rows[4]);
        }
    }
}

// The rows of the 2-D component are drawn whole (every bar run): they match zint's CC-A rows,
// and the separator and the linear row match the rows the encoder wrote.
TEST_F(RendererTest, CompositeComponentMatchesZint) {
    RecordPtr p = NewRecord(kFamilyDataBar, "0950110153000|(11)990102");
    p->humanReadable = 0;
    const RenderResult r = RenderRecord(p.get());
    ASSERT_TRUE(r.image.ok);
    const ModuleMatrix rows = RowsOf(*p, p->elementCount);
    ASSERT_EQ(rows.size(), 5u); // three CC-A rows, the separator, the linear row
    const ZintSymbol zint = EncodeWithZint(BARCODE_DBAR_OMN_CC, "[11]990102", "0950110153000", 1);
    ASSERT_TRUE(zint.ok) << zint.error;
    const int m = 11;
    ModuleMatrix component;
    for (int row = 0; row < 3; row++)
        component.push_back(SampleRow(r.image, row * 4 * m + 2 * m, m));
    EXPECT_TRUE(SameLeadingRowsAsZint(component, zint));
    for (int row = 0; row < 3; row++)
        EXPECT_TRUE(RowOccursIn(component[size_t(row)], rows[size_t(row)])) << row;
    EXPECT_TRUE(RowOccursIn(SampleRow(r.image, 3 * 4 * m + m / 2, m), rows[3])); // the separator's visible module
    EXPECT_TRUE(RowOccursIn(SampleRow(r.image, r.image.height - 5, m), rows[4]));
    EXPECT_EQ(ZbarPng(p->pngBytes, size_t(p->pngLength), TempDir()), "DataBar:0109501101530003");
}

// Below a 2-D component a single-row DataBar stops at its text band instead of running past the
// bottom of the image over the text; and the image is as wide as the widest row (an Expanded
// symbol is wider than its component).
TEST_F(RendererTest, DataBarRowsBelowAComponentStayInTheImage) {
    RecordPtr p = NewRecord(kFamilyDataBar, "0950110153000|(11)990102");
    const RenderResult r = RenderRecord(p.get());
    const ModuleMatrix rows = RowsOf(*p, p->elementCount);
    const int m = 11, band = int(10 * 5.638), bandTop = r.image.height - band;
    EXPECT_TRUE(RowOccursIn(SampleRow(r.image, bandTop - 2, m), rows[4]));
    const std::vector<bool> below = SampleRow(r.image, bandTop + 2, m);
    EXPECT_LT(std::count(below.begin(), below.end(), true), std::count(rows[4].begin(), rows[4].end(), true) / 2);
    EXPECT_EQ(ZbarPng(p->pngBytes, size_t(p->pngLength), TempDir()), "DataBar:0109501101530003");

    RecordPtr wide = NewRecord(kFamilyDataBar, "(01)09501101530003(10)ABC|(11)990102");
    wide->variant = 5;
    const RenderResult rw = RenderRecord(wide.get());
    size_t widest = 0;
    for (const auto &row : RowsOf(*wide, wide->elementCount))
        widest = std::max(widest, row.size());
    ASSERT_GT(widest, 150u);
    EXPECT_EQ(rw.image.width, int(widest) * m);
    EXPECT_EQ(DecodeRaster(ToRaster(rw.image, 40), "DataBarExpanded").text, "(01)09501101530003(10)ABC");
}

// An image side beyond 16 bits is not made at all, rather than made at the side cut to 16 bits.
TEST_F(RendererTest, ImagesTooLargeForTheSurfaceAreNotMade) {
    RecordPtr p = NewRecord(kFamilyCode128, "ABC");
    p->magnification = 10000;
    p->pngBytes = nullptr;
    const RenderResult r = RenderRecord(p.get());
    EXPECT_EQ(p->pngBytes, nullptr);
    EXPECT_EQ(p->pngLength, 0);
    EXPECT_GT(r.width * 6, 65535); // the reported size is still the size asked for
}

// MicroPDF417 is drawn as PDF417 rows; no reader here reads it, so its module rows are compared
// with zint's symbol for the same bytes (byte compaction, four columns).
TEST_F(RendererTest, MicroPdf417MatchesZint) {
    std::string data;
    for (int i = 0; i < 26; i++)
        data += char(0x80 + (i * 37) % 128);
    for (int dpi : {203, 300, 600}) {
        SCOPED_TRACE(dpi);
        RecordPtr p = NewRecord(kFamilyMicroPdf417, data, dpi);
        const RenderResult r = RenderRecord(p.get());
        ASSERT_TRUE(r.image.ok);
        const ZintSymbol zint = EncodeWithZint(BARCODE_MICROPDF417, data, "", 0, 4);
        ASSERT_TRUE(zint.ok);
        const int m = ModulePixels(kFamilyMicroPdf417, dpi);
        // Rows share the height less the text band (1.2 x the text size).
        const double f = dpi == 600 ? 16.64 : dpi == 300 ? 8.32 : 5.638;
        const int avail = int(r.image.height - int(10 * f) * 1.2);
        const int rowH = avail / int(zint.rows.size());
        ModuleMatrix drawn;
        for (size_t row = 0; row < zint.rows.size(); row++)
            drawn.push_back(SampleRow(r.image, int(row) * rowH + rowH / 2, m));
        EXPECT_TRUE(SameRowsAsZint(drawn, zint));
        EXPECT_STREQ(p->data, data.c_str());
    }
}

TEST_F(RendererTest, ExpandedStackedCompositeAdvancesTheCompositeRowCount) {
    RecordPtr p = NewRecord(kFamilyDataBar, "(01)09501101530003(10)ABC123456|(11)990102");
    p->barHeight = 60; // room for the component and three rows
    p->variant = 6;
    gCodeVariant = 6;
    std::strcpy(p->secondField, "4");
    p->secondFieldLength = 1;
    const RenderResult r = RenderRecord(p.get());
    const int afterRender = gCompositeRowCount;
    ASSERT_GT(afterRender, 1);
    AVOffscreen surface(2000, 600);
    RenderDataBarRows(*p, *surface.GetContext(), 2000, 600, 11, 0);
    EXPECT_EQ(gCompositeRowCount, afterRender + 1);
    EXPECT_EQ(DecodeRaster(ToRaster(r.image, 40), "DataBarExpanded").text, "(01)09501101530003(10)ABC123456");
}

TEST_F(RendererTest, Pdf417ThatDoesNotFitWarnsAndDrawsNothing) {
    RecordPtr p = NewRecord(kFamilyPdf417, std::string(120, 'x'));
    p->pdfRows = 3;
    p->pdfColumns = 1;
    p->pngBytes = nullptr;
    StandInClearShownMessages();
    const RenderResult r = RenderRecord(p.get());
    EXPECT_EQ(r.width, -1);
    EXPECT_EQ(p->pngBytes, nullptr);
    ASSERT_EQ(StandInShownMessages().size(), 1u);
    EXPECT_EQ(StandInShownMessages()[0].text, kRenderPdfTooSmallMessage);
    EXPECT_EQ(StandInShownMessages()[0].title, "");
}

TEST_F(RendererTest, SampleImage) {
    int width = -1, height = -1;
    StandInClearShownMessages();
    RenderSampleImage(&width, &height);
    EXPECT_GT(width, 0);
    EXPECT_EQ(height, int(26 * 5.638 * 2.8346) / 6);
    EXPECT_EQ(std::strlen(kRenderSampleText), 19u);
    EXPECT_TRUE(StandInShownMessages().empty());
}

TEST_F(RendererTest, HMarkAndCaptionAlignment) {
    RecordPtr plain = NewRecord(kFamilyCode128, "ABC");
    const RenderResult a = RenderRecord(plain.get());
    RecordPtr marked = NewRecord(kFamilyCode128, "ABC");
    marked->hMark = 1;
    const RenderResult b = RenderRecord(marked.get());
    EXPECT_NE(a.image.grey, b.image.grey);

    // Left alignment puts the caption at the first bar; right alignment ends it at the last.
    for (int alignment : {0, 2}) {
        SCOPED_TRACE(alignment);
        RecordPtr p = NewRecord(kFamilyCode128, "ABC");
        p->captionOn = 1;
        p->alignment = alignment;
        std::strcpy(gCaptionText, "IIIIIIII");
        const RenderResult r = RenderRecord(p.get());
        int first = -1, last = -1;
        for (int x = 0; x < r.image.width; x++)
            for (int y = 0; y < int(10 * 5.638); y++)
                if (r.image.Dark(x, y)) {
                    if (first < 0) first = x;
                    last = x;
                }
        int firstBar = 0;
        while (!r.image.Dark(firstBar, r.image.height / 2))
            firstBar++;
        if (alignment == 0) {
            EXPECT_NEAR(first, firstBar, 12);
        } else {
            EXPECT_GT(last, r.image.width * 3 / 4);
        }
    }
}

} // namespace

// The Data Matrix PNG reads as the whole image, its text line included, at 203 and 600 dpi, and
// the module under the symbol stays clear of the text (a size the library chose could be a
// rectangle, which stood at the top of the square the image is laid out for, and no reader took
// the image with its text line; the benchmark's "VINTREL-12345-DM" was one).
TEST_F(RendererTest, DataMatrixImagesReadWithTheirText) {
    for (const char *data : {"VINTREL-12345-DM", "Vintrel 2026", "Vintrel Data Matrix 2024", "ABC"}) {
        for (int dpi : {203, 600}) {
            SCOPED_TRACE(std::string(data) + " at " + std::to_string(dpi));
            RecordPtr p = NewRecord(kFamilyDataMatrix, data, dpi);
            const RenderResult r = RenderRecord(p.get());
            ASSERT_TRUE(r.image.ok);
            const DecodedSymbol d = DecodeRaster(ToRaster(r.image, 0), "DataMatrix");
            EXPECT_TRUE(d.ok);
            EXPECT_EQ(d.text, data);
            // The symbol's rows (from its first inked row down to the first white one), then the
            // white rows above the text: at least a module.
            auto inked = [&](int y) {
                for (int x = 0; x < r.image.width; x++)
                    if (r.image.Dark(x, y)) return true;
                return false;
            };
            int y = 0;
            while (y < r.image.height && !inked(y))
                y++;
            while (y < r.image.height && inked(y))
                y++;
            int gap = 0;
            while (y + gap < r.image.height && !inked(y + gap))
                gap++;
            EXPECT_GE(gap, ModulePixels(kFamilyDataMatrix, dpi));
            EXPECT_LT(y + gap, r.image.height) << "the text line is drawn";
        }
    }
}
