// Label rendering: a label of every item kind recorded as the layout picture, written as PNG and
// checked in pixels (each item where the layout puts it, the barcode read by zxing-cpp); serial
// numbers, merged fields and the question at print time across printed labels; the guide layer,
// rotation, font mode, the clipboard, the "Preview" window, single-code mode and refusals; the
// hook procedures and the metric scaling.
#include "layout/render.h"

#include "frame/globals.h"
#include "layout/items.h"
#include "layout/sheet.h"
#include "output/colours.h"
#include "output/drawsymbol.h"
#include "platform/gdi/gdi.h"
#include "platform/user/msgbox.h"
#include "platform/user/user.h"
#include "symbology/byname.h"
#include "symbology/codetypes.h"
#include "symbology/settings.h"
#include "tests/support/decode.h"
#include "tests/support/png_raster.h"
#include "tests/toolbox/drawing_canvas.h"
#include "tests/toolbox/window_fixture.h"
#include "toolbox/memory.h"
#include "toolbox/pens.h"
#include "toolbox/piccomments.h"
#include "toolbox/picturepng.h"
#include "toolbox/pictures.h"
#include "toolbox/ports.h"
#include "toolbox/printing.h"
#include "toolbox/prompts.h"
#include "toolbox/shapes.h"
#include "toolbox/windows.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kLabelWidth = 288; // points: a 4 x 3 inch label
constexpr int kLabelHeight = 216;
constexpr int kScale = 3; // PNG pixels per point

// Sets a text field of an item (NUL-terminated, the rest zero).
void SetField(char *field, const std::string &text) {
    std::memset(field, 0, kItemFieldBytes);
    std::memcpy(field, text.data(), std::min<size_t>(text.size(), kItemFieldBytes - 1));
}

// A handle holding the text and a NUL.
Handle TextHandle(const std::string &text) {
    Handle h = NewHandle(int32_t(text.size() + 1));
    std::memcpy(HLock(h), text.c_str(), text.size() + 1);
    HUnlock(h);
    return h;
}

std::string DataText(int n) {
    return std::string(gItems[n]->data);
}

// A picture of a black square filling its 40 x 40 frame.
PicHandle BlackSquarePicture() {
    SetPort(nullptr);
    Rect frame{0, 0, 40, 40};
    OpenPicture(&frame);
    UseBlack();
    Rect r{0, 0, 40, 40};
    PaintRect(&r);
    PicHandle picture = ClosePicture();
    SetPort(nullptr);
    return picture;
}

bool Dark(const Raster &r, int x, int y) {
    if (x < 0 || y < 0 || x >= r.width || y >= r.height) return false;
    return r.pixels[size_t(y) * size_t(r.width) + size_t(x)] < 128;
}

int CountDark(const Raster &r, int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; y++)
        for (int x = left; x < right; x++)
            n += Dark(r, x, y);
    return n;
}

// The box of the dark pixels inside the area (right and bottom exclusive); all 0 when none.
Rect InkBox(const Raster &r, const Rect &area) {
    Rect box{area.right, area.bottom, area.left, area.top};
    bool any = false;
    for (int y = area.top; y < area.bottom; y++)
        for (int x = area.left; x < area.right; x++)
            if (Dark(r, x, y)) {
                any = true;
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    return any ? box : Rect{0, 0, 0, 0};
}

Rect Scaled(const Rect &r, int grow = 0) {
    return Rect{r.left * kScale - grow, r.top * kScale - grow, r.right * kScale + grow, r.bottom * kScale + grow};
}

class RenderTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        gSheet.labelWidth = kLabelWidth * 10;
        gSheet.labelHeight = kLabelHeight * 10;
    }
    void TearDown() override {
        DisposeItemList(gItems, &gSheet);
        gOutputPicture = KillPicture(gOutputPicture);
        WindowTest::TearDown();
    }

    static int AddItem(int kind, const Rect &bounds) {
        if (NewLayoutItem() != 0) return -1;
        const int n = gSheet.lastItemIndex;
        gItems[n]->kind = int16_t(kind);
        SetItemDefaults(n);
        gItems[n]->bounds = bounds;
        return n;
    }

    // A Code 128 barcode at (left, top) whose data is the serial number prefix + counter, stored
    // from the current settings as the palette stores an item.
    static int AddSerialBarcode(int left, int top, const std::string &prefix, const std::string &counter,
                                const std::string &end = "9999", const std::string &increment = "0001") {
        SelectCodeTypeByName("Code 128");
        // Modules of 2.0 points: the 1-point units of the layout picture draw every bar and space
        // to its width.
        gMagnification = 107;
        gBarHeight = 25; // millimetres with the human-readable line
        const int n = AddItem(kItemBarcode, Rect{left, top, left, top});
        gDataSource = kDataSerial;
        std::strcpy(gItemTemplate, counter.c_str());
        std::strcpy(gSerialPrefix, prefix.c_str());
        gSerialSuffix[0] = 0;
        std::strcpy(gItemSerialIncrement, increment.c_str());
        std::strcpy(gItemSerialEnd, end.c_str());
        gCodeDataLength = int(prefix.size() + counter.size());
        gItemText = nullptr;
        StoreItemSettings(n, 2);
        return n;
    }

    // A fixed text item showing the text.
    static int AddText(const Rect &bounds, const std::string &text, int size = 18) {
        const int n = AddItem(kItemText, bounds);
        gItems[n]->fontSize = int16_t(size);
        gItems[n]->extra = TextHandle(text);
        return n;
    }

    // The layout picture as a PNG at kScale pixels per point, read back.
    Raster LayoutPng(const std::string &name) const {
        EXPECT_NE(gOutputPicture, nullptr);
        const std::string path = TempDir() + "/" + name + ".png";
        Rect r{0, 0, kLabelWidth * kScale, kLabelHeight * kScale};
        EXPECT_EQ(SavePictureAsPng(path.c_str(), nullptr, gOutputPicture, &r), 1);
        if (const char *keep = std::getenv("VINTREL_KEEP_DRAWINGS"))
            SavePictureAsPng((std::string(keep) + "/" + name + ".png").c_str(), nullptr, gOutputPicture, &r);
        return ReadPngRaster(path);
    }

    // One printed label (printer mode) recorded into a picture of the label's size, as PNG.
    Raster PrintedPng(const std::string &name, int mode = kRenderPrinter, int *result = nullptr) const {
        SetPort(nullptr);
        Rect frame{0, 0, kLabelWidth, kLabelHeight};
        OpenPicture(&frame);
        const int r = RenderLayout(0, 0, mode);
        if (result) *result = r;
        PicHandle picture = ClosePicture();
        SetPort(nullptr);
        const std::string path = TempDir() + "/" + name + ".png";
        Rect area{0, 0, kLabelWidth * kScale, kLabelHeight * kScale};
        EXPECT_EQ(SavePictureAsPng(path.c_str(), nullptr, picture, &area), 1);
        KillPicture(picture);
        return ReadPngRaster(path);
    }

    // The text zxing-cpp reads in an area of the raster (white round it), "" when none.
    static std::string Read(const Raster &r, const Rect &area) {
        Raster part;
        constexpr int kPad = 40;
        part.width = area.right - area.left + 2 * kPad;
        part.height = area.bottom - area.top + 2 * kPad;
        part.pixels.assign(size_t(part.width) * size_t(part.height), 255);
        for (int y = area.top; y < area.bottom; y++)
            for (int x = area.left; x < area.right; x++)
                if (Dark(r, x, y))
                    part.pixels[size_t(y - area.top + kPad) * size_t(part.width) + size_t(x - area.left + kPad)] = 0;
        const DecodedSymbol s = DecodeRaster(part, "Code128");
        return s.ok ? s.text : "";
    }
};

} // namespace

// A label of every kind of item: each is drawn where the layout puts it, nothing else is inked, the
// barcode reads, and once a label has been printed the serial number has stepped.
TEST_F(RenderTest, LabelOfEveryKindIsRecordedWhereTheLayoutPutsIt) {
    const int barcode = AddSerialBarcode(16, 16, "SN", "0001");
    const int box = AddItem(kItemRect, Rect{236, 16, 276, 60});
    const int text = AddText(Rect{16, 120, 130, 150}, "HELLO");
    const int oval = AddItem(kItemOval, Rect{150, 110, 210, 150});
    const int picture = AddItem(kItemPicture, Rect{230, 110, 270, 150});
    gItems[picture]->barHeight = kPictureClipped;
    SetItemPicture(gItems[picture], BlackSquarePicture());
    const int line = AddItem(kItemLine, Rect{16, 165, 270, 205});
    for (int n : {box, oval, line})
        gItems[n]->bearerWidth = 2;

    EXPECT_EQ(RenderLayout(0, 0, kRenderScreen), 0);
    const Raster png = LayoutPng("label");
    ASSERT_EQ(png.width, kLabelWidth * kScale);

    // The barcode's rectangle is stored as drawn; it holds the symbol's ink, and the symbol reads.
    const Rect code = gItems[barcode]->bounds;
    EXPECT_EQ(code.left, 16);
    EXPECT_EQ(code.top, 16);
    EXPECT_GT(code.right, 100);
    EXPECT_GT(code.bottom, 40);
    EXPECT_EQ(Read(png, Scaled(code)), "SN0001");
    EXPECT_LE(code.right, 232);
    const Rect codeInk = InkBox(png, Rect{0, 0, 232 * kScale, 105 * kScale});
    EXPECT_GE(codeInk.left, Scaled(code).left);
    EXPECT_LE(codeInk.right, Scaled(code).right);
    EXPECT_LE(codeInk.bottom, Scaled(code).bottom);

    // The box: its frame inside its rectangle, white within and just outside.
    EXPECT_EQ(CountDark(png, 236 * kScale, 16 * kScale, 276 * kScale, 16 * kScale + 6), 40 * kScale * 6);
    EXPECT_EQ(CountDark(png, 236 * kScale, 60 * kScale - 6, 276 * kScale, 60 * kScale), 40 * kScale * 6);
    EXPECT_EQ(CountDark(png, 236 * kScale + 8, 16 * kScale + 8, 276 * kScale - 8, 60 * kScale - 8), 0);
    EXPECT_EQ(InkBox(png, Rect{232 * kScale, 10 * kScale, 280 * kScale, 70 * kScale}).left, 236 * kScale);

    // The oval: ink at the middle of each side, none at the rectangle's corners or at its centre.
    EXPECT_TRUE(Dark(png, 150 * kScale + 2, 130 * kScale));
    EXPECT_TRUE(Dark(png, 210 * kScale - 3, 130 * kScale));
    EXPECT_TRUE(Dark(png, 180 * kScale, 110 * kScale + 2));
    EXPECT_TRUE(Dark(png, 180 * kScale, 150 * kScale - 3));
    EXPECT_FALSE(Dark(png, 150 * kScale + 3, 110 * kScale + 3));
    EXPECT_FALSE(Dark(png, 180 * kScale, 130 * kScale));

    // The picture fills its rectangle.
    EXPECT_GE(CountDark(png, 230 * kScale, 110 * kScale, 270 * kScale, 150 * kScale),
              40 * 40 * kScale * kScale * 95 / 100);
    EXPECT_EQ(InkBox(png, Rect{225 * kScale, 105 * kScale, 280 * kScale, 160 * kScale}).left, 230 * kScale);

    // The text inside its rectangle, at its top.
    const Rect textInk = InkBox(png, Scaled(gItems[text]->bounds, 12));
    EXPECT_GE(textInk.left, 16 * kScale);
    EXPECT_GE(textInk.top, 120 * kScale);
    EXPECT_LE(textInk.right, 130 * kScale);
    EXPECT_LE(textInk.bottom, 150 * kScale);
    EXPECT_GT(textInk.right - textInk.left, 40 * kScale); // five capitals at 18 points

    // The line from corner to corner of its rectangle.
    for (double t : {0.1, 0.5, 0.9}) {
        const int x = int((16 + t * 254) * kScale), y = int((165 + t * 40) * kScale);
        EXPECT_GT(CountDark(png, x - 4, y - 4, x + 8, y + 8), 0) << t;
    }
    EXPECT_EQ(CountDark(png, 140 * kScale, 170 * kScale, 150 * kScale, 175 * kScale), 0);

    // Nothing is inked outside the items' rectangles.
    std::vector<Rect> areas;
    for (int n = 0; n <= gSheet.lastItemIndex; n++)
        areas.push_back(Scaled(gItems[n]->bounds, 2 * kScale + 1)); // the pen hangs below and right
    int stray = 0;
    for (int y = 0; y < png.height; y++)
        for (int x = 0; x < png.width; x++)
            if (Dark(png, x, y) && std::none_of(areas.begin(), areas.end(), [&](const Rect &a) {
                    return x >= a.left && x < a.right && y >= a.top && y < a.bottom;
                }))
                stray++;
    EXPECT_EQ(stray, 0);

    // A printed label steps the serial number: the screen then shows the next one.
    EXPECT_EQ(Read(PrintedPng("printed"), Scaled(code)), "SN0001");
    EXPECT_EQ(DataText(barcode), "0002\vSN\v");
    EXPECT_EQ(std::string(gItems[barcode]->itemTemplate), "0002\vSN\v");
    RenderLayout(0, 0, kRenderScreen);
    EXPECT_EQ(Read(LayoutPng("again"), Scaled(code)), "SN0002");
}
