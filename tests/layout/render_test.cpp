// Label rendering: a label of every item kind recorded as the layout picture, written as PNG and
// checked in pixels (each item where the layout puts it, the barcode read by zxing-cpp); serial
// numbers, merged fields and the question at print time across printed labels; the guide layer,
// rotation, font mode, the clipboard, the "Preview" window, single-code mode and refusals; the
// hook procedures and the metric scaling.
#include "layout/render.h"

#include "frame/globals/globals.h"
#include "layout/globals/sheet.h"
#include "layout/items.h"
#include "layout/layoutwindow.h"
#include "output/drawsymbol.h"
#include "output/globals/colours.h"
#include "output/outputnames.h"
#include "output/saveoutput.h"
#include "platform/gdi/gdi.h"
#include "platform/shell/shell.h"
#include "platform/user/msgbox.h"
#include "platform/user/user.h"
#include "symbology/byname.h"
#include "symbology/codetypes.h"
#include "symbology/refusal.h"
#include "symbology/settings.h"
#include "tests/support/decode.h"
#include "tests/support/png_raster.h"
#include "tests/toolbox/drawing_canvas.h"
#include "tests/toolbox/window_fixture.h"
#include "toolbox/interface.h"
#include "toolbox/memory.h"
#include "toolbox/pens.h"
#include "toolbox/piccomments.h"
#include "toolbox/picturepng.h"
#include "toolbox/pictures.h"
#include "toolbox/ports.h"
#include "toolbox/printing.h"
#include "toolbox/prompts.h"
#include "toolbox/resources.h"
#include "toolbox/shapes.h"
#include "toolbox/windows.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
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

// Appends an item of the kind with its defaults at the rectangle; its index.
int AddItem(int kind, const Rect &bounds) {
    if (NewLayoutItem() != 0) return -1;
    const int n = gSheet.lastItemIndex;
    gItems[n]->kind = int16_t(kind);
    SetItemDefaults(n);
    gItems[n]->bounds = bounds;
    return n;
}

// One label printed (printer mode) into a picture of the label's size, which is then deleted.
void PrintOneLabel() {
    SetPort(nullptr);
    Rect frame{0, 0, kLabelWidth, kLabelHeight};
    OpenPicture(&frame);
    RenderLayout(0, 0, kRenderPrinter);
    KillPicture(ClosePicture());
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

    // The "Preview" window of the code type with the data (its symbol turned by `rotation`), as
    // the palette's Return opens it in single-code mode.
    static void OpenPreview(const char *type, const std::string &data, int rotation = 0, int humanReadable = -1) {
        gSheet.labelWidth = 0;
        SelectCodeTypeByName(type);
        gMagnification = 100;
        if (humanReadable >= 0) gHumanReadable = humanReadable;
        std::memcpy(gCodeData, data.c_str(), data.size() + 1);
        gCodeDataLength = int(data.size());
        MakeSingleBarcodeItem();
        StoreItemSettings(0, 2);
        SetField(gItems[0]->data, data);
        gItems[0]->dataLength = int16_t(data.size());
        gItems[0]->fontRotation = int16_t(rotation * 2);
        StandInClearShownMessages();
        RenderLayout(0, 0, kRenderScreen);
        ASSERT_NE(gLayoutWindow, nullptr)
            << (StandInShownMessages().empty() ? std::string() : StandInShownMessages()[0].text);
    }

    static void ClosePreview() {
        DisposeWindow(gLayoutWindow);
        gLayoutWindow = nullptr;
        gExportCodeButton = gPreviewHScrollBar = gPreviewVScrollBar = nullptr;
        DisposeItemList(gItems, &gSheet);
    }

    // What the layout window shows, its controls included, as a PNG read back.
    ColourImage WindowShot(const std::string &name) const {
        const std::string path = TempDir() + "/" + name + ".png";
        EXPECT_TRUE(StandInWriteWindowPng(gLayoutWindow, path.c_str(), TRUE));
        return ReadPngColour(path);
    }

    // A child window's rectangle in its parent's client pixels.
    static RECT ChildRect(HWND child) {
        RECT r{};
        GetWindowRect(child, &r);
        POINT origin{0, 0};
        ClientToScreen(GetParent(child), &origin);
        return RECT{r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y};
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

namespace {

// The counter of a serial item's data text (up to its first vertical tab).
std::string Counter(int n) {
    const std::string data = DataText(n);
    return data.substr(0, data.find('\v'));
}

// A serial text item (counter, no prefix or suffix) that repeats each value `repeat` times.
int AddSerialText(const std::string &counter, const std::string &end, int repeat) {
    const int n = AddItem(kItemText, Rect{10, 10, 100, 40});
    LayoutItem *item = gItems[n];
    item->humanSource = int16_t(1 + kDataSerial * 2);
    SetField(item->data, counter + "\v\v");
    SetField(item->itemTemplate, counter + "\v\v");
    SetField(item->serialIncrement, std::string(counter.size() - 1, '0') + "1");
    SetField(item->serialEnd, end);
    item->dataLength = int32_t(counter.size());
    item->repeatGuard = int16_t(repeat << 7);
    return n;
}

// A fixed picture item: a black square filling the rectangle.
int AddBlackSquare(const Rect &bounds) {
    const int n = AddItem(kItemPicture, bounds);
    gItems[n]->barHeight = 'm';
    SetItemPicture(gItems[n], BlackSquarePicture());
    return n;
}

} // namespace

// Serial numbers across printed labels: every label with a repeat count of 0 or 1, every third
// label with 3; past the serial page's end each label still takes the next number (the next job
// goes on from there), the end text only once the number outgrows its width; screen renders
// never step.
TEST_F(RenderTest, SerialNumbersStepOnPrintedLabelsOnly) {
    struct Case {
        int repeat;
        const char *end;
        std::vector<std::string> printed;
    };
    const Case kCases[] = {
        {0, "9999", {"0001", "0002", "0003", "0004"}},
        {1, "9999", {"0001", "0002", "0003", "0004"}},
        {3, "9999", {"0001", "0001", "0001", "0002", "0002", "0002", "0003"}},
        {0, "0003", {"0001", "0002", "0003", "0004", "0005"}},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(std::to_string(c.repeat) + " " + c.end);
        DisposeItemList(gItems, &gSheet);
        const int n = AddSerialText("0001", c.end, c.repeat);
        RenderLayout(0, 0, kRenderScreen);
        RenderLayout(0, 0, kRenderScreen);
        EXPECT_EQ(Counter(n), "0001");
        std::vector<std::string> printed;
        for (size_t label = 0; label < c.printed.size(); label++) {
            printed.push_back(Counter(n));
            PrintOneLabel();
        }
        EXPECT_EQ(printed, c.printed);
    }
}

// Print repeats: with gLabelRepeatLeft counting 3, 2, 1 the serial number and the merged field
// change only on the last label of each group.
TEST_F(RenderTest, PrintRepeatsChangeVariableDataOnTheLastLabelOfEachGroup) {
    const int serial = AddSerialText("0001", "9999", 0);
    const int merged = AddItem(kItemText, Rect{10, 50, 200, 80});
    gItems[merged]->humanSource = int16_t(1 + kDataImport * 2);
    SetField(gItems[merged]->itemTemplate, "\x05<<1>>");
    SetField(gItems[merged]->data, "start");
    gItems[merged]->dataLength = 0;
    std::vector<std::string> counters, data;
    for (int label = 0; label < 6; label++) {
        gLabelRepeatLeft = 3 - label % 3;
        std::strcpy(gImportRecord[0], label < 3 ? "first" : "second");
        PrintOneLabel();
        counters.push_back(Counter(serial));
        data.push_back(DataText(merged));
    }
    EXPECT_EQ(counters, (std::vector<std::string>{"0001", "0001", "0002", "0002", "0002", "0003"}));
    EXPECT_EQ(data, (std::vector<std::string>{"start", "start", "first", "first", "first", "second"}));
}

// Merged fields: the screen shows the first record of the named import file (or the template's
// text without one); printing merges the current record, padded with zeros to the data length.
TEST_F(RenderTest, ImportItemsMergeTheRecord) {
    const std::string path = TempDir() + "/import.txt";
    FILE *file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("alpha,beta\rgamma,delta\r", file);
    std::fclose(file);
    const int n = AddItem(kItemText, Rect{10, 10, 200, 40});
    gItems[n]->humanSource = int16_t(1 + kDataImport * 2);
    SetField(gItems[n]->itemTemplate, "\x0b<<1>>+<<2>>");
    gItems[n]->dataLength = 0;

    RenderLayout(0, 0, kRenderScreen);
    EXPECT_EQ(DataText(n), "<<1>>+<<2>>");

    gImportFileName[0] = uint8_t(path.size());
    std::memcpy(gImportFileName + 1, path.c_str(), path.size());
    RenderLayout(0, 0, kRenderScreen);
    EXPECT_EQ(DataText(n), "alpha+beta");
    EXPECT_EQ(gImportRefNum, 0); // the file was closed again

    std::strcpy(gImportRecord[0], "gamma");
    std::strcpy(gImportRecord[1], "delta");
    gItems[n]->dataLength = 14;
    PrintedPng("merged");
    EXPECT_EQ(DataText(n), "000gamma+delta");
}

// A guide-layer item is drawn on the screen only, never printed or previewed.
TEST_F(RenderTest, GuideLayerItemsAreDrawnOnTheScreenOnly) {
    const int n = AddBlackSquare(Rect{20, 20, 60, 60});
    gItems[n]->layerFlags = int16_t(kLayerGuide << 5);
    RenderLayout(0, 0, kRenderScreen);
    EXPECT_GT(CountDark(LayoutPng("guide"), 30 * kScale, 30 * kScale, 50 * kScale, 50 * kScale), 0);
    for (int mode : {kRenderPrinter, kRenderPreview, kRenderThermal}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(CountDark(PrintedPng("guide-printed", mode), 30 * kScale, 30 * kScale, 50 * kScale, 50 * kScale), 0);
    }
    gItems[n]->layerFlags = 0;
    EXPECT_GT(CountDark(PrintedPng("main-printed"), 30 * kScale, 30 * kScale, 50 * kScale, 50 * kScale), 0);
}

// Metrics are scaled to the printer: at a print scale of 2 the items land at twice their places.
TEST_F(RenderTest, PrintedLabelsAreScaledToThePrinter) {
    AddBlackSquare(Rect{20, 20, 60, 60});
    const int box = AddItem(kItemRect, Rect{80, 20, 120, 60});
    gItems[box]->bearerWidth = 1;
    gPrintScale = 2;
    const Raster png = PrintedPng("scaled");
    EXPECT_EQ(InkBox(png, Rect{0, 0, 72 * kScale, 150 * kScale}).left, 40 * kScale);
    EXPECT_EQ(InkBox(png, Rect{0, 0, 72 * kScale, 150 * kScale}).bottom, 120 * kScale);
    const Rect frame = InkBox(png, Rect{150 * kScale, 0, kLabelWidth * kScale, 150 * kScale});
    EXPECT_EQ(frame.left, 160 * kScale);
    EXPECT_EQ(frame.right, 240 * kScale);
    // The pen is scaled too: 2 points wide.
    EXPECT_EQ(CountDark(png, 160 * kScale, 80 * kScale, 162 * kScale, 90 * kScale), 2 * kScale * 10 * kScale);
    EXPECT_EQ(CountDark(png, 162 * kScale, 80 * kScale, 164 * kScale, 90 * kScale), 0);
    gPrintScale = 1;
}

// A rotation that is not a quarter turn draws the item unturned and is 0 in the settings after;
// a quarter turn turns the text inside the item's (turned) rectangle, and the rotation comments
// leave no rotation behind.
TEST_F(RenderTest, RotationsOtherThanQuarterTurnsAreDrawnUnturned) {
    const int n = AddText(Rect{40, 40, 200, 70}, "WIDE TEXT");
    gItems[n]->fontRotation = int16_t(45 * 2);
    RenderLayout(0, 0, kRenderScreen);
    EXPECT_EQ(gRotation, 0);
    const Rect flat = InkBox(LayoutPng("turned45"), Rect{0, 0, kLabelWidth * kScale, kLabelHeight * kScale});
    EXPECT_GT(flat.right - flat.left, 3 * (flat.bottom - flat.top));

    gItems[n]->fontRotation = int16_t(90 * 2);
    gItems[n]->bounds = Rect{40, 40, 70, 200};
    RenderLayout(0, 0, kRenderScreen);
    EXPECT_EQ(gRotation, 90);
    EXPECT_EQ(gRotationAngle, 0.0f);
    const Rect upright = InkBox(LayoutPng("turned90"), Rect{0, 0, kLabelWidth * kScale, kLabelHeight * kScale});
    EXPECT_GT(upright.bottom - upright.top, 3 * (upright.right - upright.left));
    EXPECT_GE(upright.left, 40 * kScale);
    EXPECT_GE(upright.top, 40 * kScale);
    EXPECT_LE(upright.right, 70 * kScale);
    EXPECT_LE(upright.bottom, 200 * kScale);
}

// A barcode with a bar height of 2 mm or less is one line of text in the human font, 10 points
// when no size is set; Data Matrix stays a symbol.
TEST_F(RenderTest, LowBarcodesAreDrawnAsText) {
    gMagnification = 100;
    gBarHeight = 2;
    const int n = AddItem(kItemBarcode, Rect{20, 20, 20, 20});
    SetField(gItems[n]->data, "501234567890");
    RenderLayout(0, 0, kRenderScreen);
    EXPECT_EQ(gHumanFontSize, 10);
    EXPECT_EQ(gItems[n]->bounds.bottom - gItems[n]->bounds.top, 10);
    EXPECT_EQ(RecordsOfType(gOutputPicture, kEmrExtTextOutW).size() +
                  RecordsOfType(gOutputPicture, kEmrExtTextOutA).size(),
              1u);
    const Rect ink = InkBox(LayoutPng("font-mode"), Rect{0, 0, kLabelWidth * kScale, kLabelHeight * kScale});
    EXPECT_LE(ink.bottom - ink.top, 10 * kScale);
    EXPECT_GE(ink.top, 20 * kScale);

    gItems[n]->family = kFamilyDataMatrix;
    RenderLayout(0, 0, kRenderScreen);
    EXPECT_NE(gItems[n]->bounds.bottom - gItems[n]->bounds.top, 10);
    const Rect symbol = InkBox(LayoutPng("matrix"), Rect{0, 0, kLabelWidth * kScale, kLabelHeight * kScale});
    EXPECT_NEAR(symbol.right - symbol.left, symbol.bottom - symbol.top, 2 * kScale);
}

// With the output kind "picture" every screen render leaves the layout picture on the clipboard.
TEST_F(RenderTest, ScreenRendersPutThePictureOnTheClipboard) {
    AddBlackSquare(Rect{20, 20, 60, 60});
    gOutputKind = 2;
    RenderLayout(0, 0, kRenderScreen);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_ENHMETAFILE));
    gOutputKind = 0;
    RenderLayout(0, 0, kRenderScreen);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_ENHMETAFILE));
    ASSERT_TRUE(OpenClipboard(nullptr));
    HENHMETAFILE copy = static_cast<HENHMETAFILE>(GetClipboardData(CF_ENHMETAFILE));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, gOutputPicture); // a copy: the layout picture stays the renderer's
    EXPECT_EQ(PictureBytes(copy), PictureBytes(gOutputPicture));
    CloseClipboard();
}

// A screen render loads every item's settings in turn; afterwards the current settings are the
// selected item's again, so that a palette change stored into the selection (here Bold) changes
// that item and nothing else (it used to hand the text item the picture drawn last).
TEST_F(RenderTest, AfterAScreenRenderTheSelectionKeepsItsOwnSettings) {
    const int text = AddText(Rect{16, 16, 130, 40}, "HELLO", 18);
    const int picture = AddBlackSquare(Rect{200, 20, 240, 60});
    const PicHandle square = GetItemPicture(gItems[picture]);
    gItems[text]->selected = 1;
    LoadItemSettings(text);
    ASSERT_EQ(RenderLayout(0, 0, kRenderScreen), 0);
    gTextStyle |= 1;
    StoreSettingsInSelection(2);
    ASSERT_FALSE(ItemHoldsPicture(gItems[text]));
    ASSERT_NE(gItems[text]->extra, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char *>(HLock(gItems[text]->extra)), "HELLO");
    HUnlock(gItems[text]->extra);
    EXPECT_EQ(gItems[text]->kind, kItemText);
    EXPECT_EQ(gItems[text]->fontSize, 18);
    EXPECT_EQ(gItems[text]->textStyle & 1, 1);
    EXPECT_EQ(gItems[text]->bounds.right, 130);
    EXPECT_EQ(gItems[text]->selected, 1);
    EXPECT_EQ(GetItemPicture(gItems[picture]), square);
    EXPECT_EQ(gItems[picture]->textStyle & 1, 0);
}

// A picture file item ('t') without picture data is not drawn on the screen; the printer and the
// preview draw its file.
TEST_F(RenderTest, PictureFileItemsAreDrawnOutsideTheScreen) {
    const std::string image = TempDir() + "/black.png";
    {
        WorldCanvas black(20, 20);
        PatBlt(black.dc(), 0, 0, 20, 20, BLACKNESS);
        ASSERT_EQ(SaveBitmapAsPng(image.c_str(), black.world->bitmap), 1);
    }
    StartGdiPlus(); // as the frame does at start-up
    const int n = AddItem(kItemPicture, Rect{40, 40, 80, 80});
    gItems[n]->barHeight = kPictureTextFile;
    SetField(gItems[n]->data, image);
    RenderLayout(0, 0, kRenderScreen);
    EXPECT_EQ(CountDark(LayoutPng("file-screen"), 0, 0, kLabelWidth * kScale, kLabelHeight * kScale), 0);
    for (int mode : {kRenderPrinter, kRenderPreview}) {
        SCOPED_TRACE(mode);
        EXPECT_GT(CountDark(PrintedPng("file-printed", mode), 0, 0, kLabelWidth * kScale, kLabelHeight * kScale), 0);
    }
}

// A picture file item naming a TIFF (as logos often come) is drawn as one naming the same picture
// as PNG, on the printed label and in the preview.
TEST_F(RenderTest, PictureFileItemsDrawTiffFiles) {
    const std::string png = TempDir() + "/black.png", tiff = TempDir() + "/black.tif";
    {
        WorldCanvas black(20, 20);
        PatBlt(black.dc(), 0, 0, 20, 20, BLACKNESS);
        ASSERT_EQ(SaveBitmapAsPng(png.c_str(), black.world->bitmap), 1);
    }
    ASSERT_EQ(std::system(("convert '" + png + "' -compress lzw '" + tiff + "'").c_str()), 0);
    StartGdiPlus();
    const int n = AddItem(kItemPicture, Rect{40, 40, 80, 80});
    gItems[n]->barHeight = kPictureTextFile;
    for (int mode : {kRenderPrinter, kRenderPreview}) {
        SCOPED_TRACE(mode);
        SetField(gItems[n]->data, png);
        const Raster fromPng = PrintedPng("png-printed", mode);
        SetField(gItems[n]->data, tiff);
        const Raster fromTiff = PrintedPng("tiff-printed", mode);
        const Rect ink = InkBox(fromTiff, Rect{0, 0, kLabelWidth * kScale, kLabelHeight * kScale});
        EXPECT_GT((ink.right - ink.left) * (ink.bottom - ink.top), 100 * kScale * kScale);
        EXPECT_EQ(CountDark(fromTiff, ink.left, ink.top, ink.right, ink.bottom),
                  (ink.right - ink.left) * (ink.bottom - ink.top));
        EXPECT_TRUE(fromTiff.pixels == fromPng.pixels); // (the rasters are too large to print)
    }
}

namespace {

// An ask-at-print text item with the question.
int AddAskItem(const Rect &bounds, const char *question, int repeat = 0) {
    const int n = AddItem(kItemText, bounds);
    LayoutItem *item = gItems[n];
    item->humanSource = int16_t(1 + kDataAskAtPrint * 2);
    SetField(item->symbolFont, std::string("\x09VintrelAB\v") + question);
    SetField(item->data, "old");
    item->dataLength = 0;
    item->repeatGuard = int16_t(repeat << 7);
    return n;
}

} // namespace

// The question at print time: an empty answer asks again, the answer becomes the item's data; the
// screen never asks; with a repeat count of 2 every second label asks.
TEST_F(RenderTest, QuestionAtPrintTimeAsksUntilAnswered) {
    const int n = AddAskItem(Rect{20, 20, 200, 50}, "Batch number?");
    RenderLayout(0, 0, kRenderScreen);
    EXPECT_EQ(StandInPendingDialogAnswers(), 0u);
    EXPECT_EQ(DataText(n), "old");

    // Every answer of the test is queued now, a Cancel last: an extra question takes the next
    // answer instead of waiting.
    for (const char *answer : {"default", "type:B-42", "default", "type:L1", "default", "type:L2", "default", "cancel"})
        StandInQueueAnswer(answer); // the first: OK with an empty answer, which asks again
    int result = -1;
    const Raster png = PrintedPng("asked", kRenderPrinter, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(StandInPendingDialogAnswers(), 5u);
    EXPECT_EQ(DataText(n), "B-42"); // a text is kept as typed
    EXPECT_STREQ(gAnswerPrompt, "Batch number?");
    EXPECT_STREQ(gAnswerLabelBefore, "");
    EXPECT_STREQ(gAnswerLabelAfter, "");
    EXPECT_GT(CountDark(png, 20 * kScale, 20 * kScale, 200 * kScale, 50 * kScale), 0);

    // The "How Many" label after the field; a repeat count of 2 asks on every second label.
    DisposeItemList(gItems, &gSheet);
    const int twice = AddAskItem(Rect{20, 20, 200, 50}, "Lot?", 2);
    gAskLabelCount = 1;
    std::vector<std::string> asked;
    for (int group = 0; group < 2; group++) {
        for (int label = 0; label < 2; label++) {
            PrintedPng("lot");
            asked.push_back(DataText(twice));
        }
    }
    EXPECT_EQ(asked, (std::vector<std::string>{"L1", "L1", "L2", "L2"}));
    EXPECT_STREQ(gAnswerLabelAfter, "How Many");
    EXPECT_EQ(StandInPendingDialogAnswers(), 1u); // the Cancel
}

// Cancel ends the render: the items after the question are not drawn, the print job is told to
// stop, and the result says so.
TEST_F(RenderTest, CancellingTheQuestionEndsTheLabelAndTheJob) {
    AddAskItem(Rect{20, 20, 200, 50}, "Batch number?");
    AddBlackSquare(Rect{20, 100, 60, 140});
    gPrintContinue = 1;
    StandInQueueAnswer("cancel");
    int result = -1;
    const Raster png = PrintedPng("cancelled", kRenderPrinter, &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(gPrintContinue, 0);
    EXPECT_EQ(CountDark(png, 0, 0, png.width, png.height), 0);
    EXPECT_EQ(StandInPendingDialogAnswers(), 0u);
    // The port is left as a finished label leaves it.
    EXPECT_EQ(gRotationAngle, 0.0f);
    EXPECT_EQ(gPenWidth, 1);
}

// In a label layout a refused barcode is skipped without a message and the other items are drawn;
// the two-dimensional families stay quiet too.
TEST_F(RenderTest, RefusedBarcodesInALabelAreSkippedQuietly) {
    gMagnification = 100;
    gBarHeight = 20;
    const int ean = AddItem(kItemBarcode, Rect{20, 20, 20, 20});
    SetField(gItems[ean]->data, "12AB");
    gItems[ean]->dataLength = 4;
    const int matrix = AddItem(kItemBarcode, Rect{20, 100, 20, 100});
    gItems[matrix]->family = kFamilyMicroQr; // at most 35 digits
    const std::string digits(100, '7');
    SetField(gItems[matrix]->data, digits);
    gItems[matrix]->dataLength = int32_t(digits.size());
    AddBlackSquare(Rect{200, 20, 240, 60});
    StandInClearShownMessages();
    RenderLayout(0, 0, kRenderScreen);
    EXPECT_TRUE(StandInShownMessages().empty());
    EXPECT_EQ(gDrawingLabelLayout, 0);
    const Raster png = LayoutPng("refused");
    EXPECT_EQ(CountDark(png, 0, 0, 180 * kScale, png.height), 0);
    EXPECT_GT(CountDark(png, 200 * kScale, 20 * kScale, 240 * kScale, 60 * kScale), 0);
}

// Single-code mode: item 0 alone sized to its symbol in the "Preview" window (kind 777) with its
// "Export Code" button; a rejected symbol shows its alert, closes the window and leaves no picture.
TEST_F(RenderTest, SingleCodeModeFitsThePreviewWindowToTheSymbol) {
    gSheet.labelWidth = 0;
    MakeSingleBarcodeItem();
    ASSERT_EQ(gSheet.lastItemIndex, 0);
    gMagnification = 100;
    gBarHeight = 25;
    SetItemDefaults(0); // an EAN-13 of 12 digits
    WindowPtr palette = nullptr;
    GetPort(&palette);

    RenderLayout(0, 0, kRenderScreen);
    ASSERT_NE(gLayoutWindow, nullptr);
    ASSERT_NE(gOutputPicture, nullptr);
    EXPECT_EQ(GetWindowKindCode(gLayoutWindow), int32_t(kWindowCodeFrameless));
    char title[64] = {};
    GetWindowTextA(gLayoutWindow, title, sizeof title);
    EXPECT_STREQ(title, "Preview");
    ASSERT_NE(gExportCodeButton, nullptr);
    GetWindowTextA(gExportCodeButton, title, sizeof title);
    EXPECT_STREQ(title, "Export Code");
    // The window: the symbol's rectangle with the item-size margins (64, and 64 + the header) and
    // 40 below; the button centred 55 above its bottom.
    Rect bounds, shifted;
    MeasureSymbolBounds(&bounds, &shifted);
    const int w = shifted.right - shifted.left + 64, h = shifted.bottom - shifted.top + 64 + 20 + 40;
    RECT outer;
    GetWindowRect(gLayoutWindow, &outer);
    EXPECT_EQ(outer.right - outer.left, w);
    EXPECT_EQ(outer.bottom - outer.top, h);
    RECT button;
    GetWindowRect(gExportCodeButton, &button);
    POINT client{0, 0};
    ClientToScreen(gLayoutWindow, &client);
    EXPECT_EQ(button.left - client.x, w / 2 - 60);
    EXPECT_EQ(button.top - client.y, h - 55);
    EXPECT_EQ(button.right - button.left, 120);
    // The picture's frame is the symbol's rectangle.
    ENHMETAHEADER header{};
    GetEnhMetaFileHeader(gOutputPicture, sizeof header, &header);
    EXPECT_NEAR(double(header.rclFrame.right) / header.rclFrame.bottom, double(bounds.right) / bounds.bottom, 0.01);
    EXPECT_EQ(gPortWindow, palette);

    // Turned by 90 degrees, the frame and the window are as high as they are wide at the right.
    gItems[0]->fontRotation = 90 * 2;
    const WindowPtr window = gLayoutWindow;
    RenderLayout(0, 0, kRenderScreen);
    EXPECT_EQ(gLayoutWindow, window); // the open window is resized, not made again
    GetEnhMetaFileHeader(gOutputPicture, sizeof header, &header);
    EXPECT_NEAR(double(header.rclFrame.bottom) / header.rclFrame.right, 1.0, 0.002); // as converted

    // Refused data: the family's alert, the window closed, no picture, the port as it was.
    SetField(gItems[0]->data, "12AB");
    gItems[0]->dataLength = 4;
    StandInClearShownMessages();
    RenderLayout(0, 0, kRenderScreen);
    EXPECT_EQ(StandInShownMessages().size(), 1u);
    EXPECT_EQ(gLayoutWindow, nullptr);
    EXPECT_EQ(gExportCodeButton, nullptr);
    EXPECT_EQ(gOutputPicture, nullptr);
    EXPECT_EQ(gPortWindow, palette);

    // With batch dialogs hidden no window is made.
    SetField(gItems[0]->data, "501234567890");
    gItems[0]->dataLength = 12;
    gHideBatchDialogs = 1;
    RenderLayout(0, 0, kRenderScreen);
    EXPECT_EQ(gLayoutWindow, nullptr);
    EXPECT_NE(gOutputPicture, nullptr);
}

namespace {

// The bytes of a file as text.
std::string FileText(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

// A single code is drawn in hundredths of a millimetre; its item keeps its rectangle in points,
// so the PDF page is the symbol's size and the TIFF is the symbol at 600 dpi.
TEST_F(RenderTest, SingleCodeFilesHaveTheSymbolsSize) {
    const std::string folder = TempDir() + "/single/";
    std::filesystem::create_directories(folder);
    gSheet.labelWidth = 0;
    MakeSingleBarcodeItem();
    gMagnification = 100;
    gBarHeight = 22.85;
    SetItemDefaults(0); // an EAN-13 of 12 digits
    gHideBatchDialogs = 1;
    gOutputToFile = kToFile;
    gSaveMode = kSaveToSaveFolder;
    gSaveFolder[0] = 0;
    AppendPString(gSaveFolder, folder.data(), int(folder.size()));
    const auto saveAs = [&](int kind, int format) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        gSheet.labelWidth = 0;
        RenderLayout(0, 0, kRenderScreen);
        gOutputKind = kind;
        gOutputFormat = format;
        SaveOutput();
        std::string found;
        for (const auto &entry : std::filesystem::directory_iterator(folder))
            found = entry.path().string();
        return found;
    };
    // About 113 modules of 0.33 mm wide (108 points) and 22.85 mm high (65 points).
    const std::string pdf = saveAs(kOutputVector, kFormatPdf13);
    ASSERT_FALSE(pdf.empty());
    const std::string bytes = FileText(pdf);
    const size_t box = bytes.find("/MediaBox [0 0 ");
    ASSERT_NE(box, std::string::npos);
    // The page in fractional points, as the EPS file's box.
    double w = 0, h = 0;
    ASSERT_EQ(sscanf(bytes.c_str() + box, "/MediaBox [0 0 %lf %lf]", &w, &h), 2);
    EXPECT_NEAR(w, 108, 4);
    EXPECT_NEAR(h, 65, 4);
    ASSERT_EQ(
        std::system(("gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=pnggray -r300 -o single.png '" + pdf + "' >gs.txt 2>&1")
                        .c_str()),
        0);
    EXPECT_EQ(DecodeFileWithZbar("single.png"), "EAN-13:5012345678900");

    const std::string tiff = saveAs(kOutputTiff, kFormatIllustrator5);
    ASSERT_FALSE(tiff.empty());
    ASSERT_EQ(std::system(("tiffinfo '" + tiff + "' >tiffinfo.txt 2>&1").c_str()), 0);
    const std::string info = FileText("tiffinfo.txt");
    int tw = 0, th = 0;
    const size_t dims = info.find("Image Width: ");
    ASSERT_NE(dims, std::string::npos) << info;
    ASSERT_EQ(sscanf(info.c_str() + dims, "Image Width: %d Image Length: %d", &tw, &th), 2);
    EXPECT_NEAR(tw, 108 * 8.33, 40);
    EXPECT_NEAR(th, 65 * 8.33, 40);
}

namespace {

std::string HandleText(Handle h) {
    if (!h) return "(null)";
    std::string text(reinterpret_cast<const char *>(HLock(h)), size_t(GetHandleSize(h)));
    HUnlock(h);
    return text.substr(0, text.find('\0'));
}

// Names item n's data source as a personal-details field.
void UsePersonalDetail(int n, const std::string &field) {
    LoadItemSettings(n);
    std::memset(gItemSourceName, 0, sizeof gItemSourceName);
    gItemSourceName[0] = uint8_t(field.size());
    std::memcpy(gItemSourceName + 1, field.data(), field.size());
    WriteItemGtml(n);
}

} // namespace

// Personal details replace the data of a text item (and its text) and of a barcode (whose picture
// is left alone); a logo becomes a picture item's picture only when its bytes are a picture.
TEST_F(RenderTest, PersonalDetailsFillTheirItems) {
    const int text = AddText(Rect{20, 20, 200, 50}, "placeholder");
    UsePersonalDetail(text, "Name");
    const int code = AddSerialBarcode(20, 60, "", "0001");
    UsePersonalDetail(code, "Phone");
    gItems[code]->humanSource = 1; // fixed data
    const int logo = AddBlackSquare(Rect{220, 20, 260, 60});
    UsePersonalDetail(logo, "Logo");
    const PicHandle square = GetItemPicture(gItems[logo]);

    // Without the details file each detail is its field's name; no logo.
    RenderLayout(0, 0, kRenderScreen);
    EXPECT_EQ(DataText(text), "Name");
    EXPECT_EQ(HandleText(gItems[text]->extra), "Name");
    EXPECT_EQ(DataText(code), "Phone");
    EXPECT_EQ(gItems[code]->extra, nullptr);
    EXPECT_EQ(GetItemPicture(gItems[logo]), square);

    // The details file: the logo's length at 1794 and its bytes, first not a picture, then one.
    char appData[1024] = {};
    MakeAppDataPath(appData, "data.dfb");
    const std::string path = StandInNativePath(appData);
    auto writeDetails = [&](const std::vector<uint8_t> &logoBytes) {
        std::vector<uint8_t> file(1794, 0);
        const char *name = "Jane Doe";
        std::memcpy(file.data() + 1, name, std::strlen(name));
        const std::string length = std::to_string(logoBytes.size());
        file.insert(file.end(), length.begin(), length.end());
        file.insert(file.end(), logoBytes.begin(), logoBytes.end());
        FILE *f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(file.data(), 1, file.size(), f);
        std::fclose(f);
    };
    writeDetails({'B', 'M', 1, 2, 3, 4});
    RenderLayout(0, 0, kRenderScreen);
    EXPECT_EQ(DataText(text), "Jane Doe");
    EXPECT_EQ(GetItemPicture(gItems[logo]), square);

    PicHandle empty = nullptr;
    {
        SetPort(nullptr);
        Rect frame{0, 0, 40, 40};
        OpenPicture(&frame);
        empty = ClosePicture();
    }
    writeDetails(PictureBytes(empty));
    RenderLayout(0, 0, kRenderScreen);
    EXPECT_NE(GetItemPicture(gItems[logo]), square);
    EXPECT_EQ(PictureBytes(GetItemPicture(gItems[logo])), PictureBytes(empty));
    KillPicture(empty);
    // The black square was replaced: only the label outline is left of the logo's area.
    EXPECT_EQ(CountDark(LayoutPng("logo"), 222 * kScale, 22 * kScale, 258 * kScale, 58 * kScale), 0);
}

// Press jobs (Illustrator 5 EPS with a page line, printing): variable texts and barcodes are left
// for the variable-area files, fixed items are drawn, serial numbers do not step.
TEST_F(RenderTest, PressJobsLeaveVariableItemsOut) {
    const int serial = AddSerialText("0001", "9999", 0);
    AddBlackSquare(Rect{100, 100, 140, 140});
    gOutputKind = 2;
    gPostScriptVariant = 0;
    gOutputFormat = 25;
    const Raster png = PrintedPng("press");
    EXPECT_EQ(CountDark(png, 0, 0, 90 * kScale, 90 * kScale), 0);
    EXPECT_GT(CountDark(png, 100 * kScale, 100 * kScale, 140 * kScale, 140 * kScale), 0);
    EXPECT_EQ(Counter(serial), "0001");
    RenderLayout(0, 0, kRenderScreen); // the screen is no press job
    EXPECT_GT(CountDark(LayoutPng("press-screen"), 0, 0, 90 * kScale, 90 * kScale), 0);
}

// The hooks: installed at start-up, and again by every render whatever was set in between.
TEST_F(RenderTest, RenderInstallsTheDrawingHooks) {
    InstallLayoutDrawingHooks();
    EXPECT_EQ(gLineProc, &DrawLineItem);
    EXPECT_EQ(gRectItemProc, &DrawRectItem);
    EXPECT_EQ(gRoundRectItemProc, &DrawRoundRectItem);
    EXPECT_EQ(gOvalItemProc, &DrawOvalItem);
    EXPECT_EQ(gBarRectProc, &PaintBarRect);
    EXPECT_NE(gRenderLayoutHook, nullptr);
    InstallSymbolDrawingHooks();
    EXPECT_NE(gLineProc, &DrawLineItem);
    RenderLayout(0, 0, kRenderScreen);
    EXPECT_EQ(gLineProc, &DrawLineItem);
    EXPECT_EQ(gOvalItemProc, &DrawOvalItem);
}

// The shape procedures fill with the item's background colour (unless transparent) and frame
// with the pen in the symbol colour; the round rectangle's corners stay clear.
TEST_F(RenderTest, ShapeProceduresFillAndFrame) {
    const int n = AddItem(kItemRect, Rect{0, 0, 0, 0});
    gItems[n]->background[1] = 100; // cyan
    ColorCanvas canvas(100, 100);
    gScaleMode = kScaleNone;
    gColourBlack = 100;
    gTransparent = 0;
    PenSize(2, 2);
    DrawRectItem(10, 10, 50, 50, n);
    EXPECT_EQ(canvas.At(30, 30), RGB(0, 255, 255));
    EXPECT_EQ(canvas.At(10, 30), RGB(0, 0, 0));
    EXPECT_EQ(canvas.At(11, 30), RGB(0, 0, 0));
    EXPECT_EQ(canvas.At(12, 30), RGB(0, 255, 255));
    EXPECT_EQ(canvas.At(9, 30), RGB(255, 255, 255));

    DrawRoundRectItem(55, 10, 95, 50, n);
    EXPECT_EQ(canvas.At(75, 30), RGB(0, 255, 255));
    EXPECT_EQ(canvas.At(56, 11), RGB(255, 255, 255));

    gTransparent = 1;
    DrawOvalItem(10, 55, 50, 95, n);
    EXPECT_EQ(canvas.At(30, 75), RGB(255, 255, 255));
    EXPECT_EQ(canvas.At(10, 75), RGB(0, 0, 0));

    DrawLineItem(55, 60, 95, 60, n);
    EXPECT_EQ(canvas.At(75, 60), RGB(0, 0, 0));
    EXPECT_EQ(canvas.At(75, 61), RGB(0, 0, 0));
    EXPECT_EQ(canvas.At(75, 62), RGB(255, 255, 255));
}

// Metric scaling truncates toward zero; the pen mark keeps the pen and draws nothing; the repeat
// state is written into bits 7-15 of word 56.
TEST_F(RenderTest, ScalingPenMarkAndRepeatState) {
    Rect r{-7, 3, 10, -1};
    ScaleRect(&r, 1.5);
    EXPECT_EQ(r.left, -10);
    EXPECT_EQ(r.top, 4);
    EXPECT_EQ(r.right, 15);
    EXPECT_EQ(r.bottom, -1);

    gItemRect = Rect{10, 20, 30, 41};
    gInset = 3;
    gBwrMicrons = -5;
    gHumanFontSize = 9;
    gRequestedWidthMm = 7;
    gExtraMargin = 1;
    gMagnification = 80.5;
    gBarHeight = 12.5;
    gBearerLineWidth = 1.5;
    gBarHeightEntered = 10;
    ScaleDrawingMetrics(4.1666);
    EXPECT_EQ(gItemRect.left, 41);
    EXPECT_EQ(gItemRect.bottom, 170);
    EXPECT_EQ(gInset, 12);
    EXPECT_EQ(gBwrMicrons, -20);
    EXPECT_EQ(gHumanFontSize, 37);
    EXPECT_EQ(gRequestedWidthMm, 29);
    EXPECT_EQ(gExtraMargin, 4);
    EXPECT_DOUBLE_EQ(gMagnification, 80.5 * 4.1666);
    EXPECT_DOUBLE_EQ(gBarHeight, 12.5 * 4.1666);
    EXPECT_DOUBLE_EQ(gBearerLineWidth, 1.5 * 4.1666);
    EXPECT_DOUBLE_EQ(gBarHeightEntered, 10 * 4.1666);

    WorldCanvas canvas(20, 20);
    gScaleMode = kScaleNone;
    PenSize(3, 3);
    PenMode(1);
    MoveTo(10, 10);
    MarkPenPosition();
    EXPECT_EQ(gPenWidth, 3);
    EXPECT_EQ(canvas.CountBlack(), 0);

    const int n = AddItem(kItemText, Rect{0, 0, 10, 10});
    gItems[n]->layerFlags = int16_t(0x7F);
    gRepeatLeft = 5;
    StoreItemRepeatLeft(n);
    EXPECT_EQ(uint16_t(gItems[n]->layerFlags), uint16_t(0x7F | 5 << 7));
}

// The human-readable text size: the set font size, else the code type's line size; in millimetres
// whatever the display unit.
TEST_F(RenderTest, HumanTextSize) {
    struct Case {
        int family;
        int fontSize;
        double magnification;
        int size;
    };
    const Case kCases[] = {
        {kFamilyEan13, 12, 100, 12},    {kFamilyEan13, 0, 150, 15}, {kFamilyCode128, 0, 150, 30},
        {kFamilyPharmacode, 0, 99, 19}, {kFamilyItf6, 0, 100, 5},   {kFamilyDataMatrix, 0, 80.5, 8},
    };
    gUnits = kUnitInch;
    for (const Case &c : kCases) {
        gCodeFamily = c.family;
        gHumanFontSize = c.fontSize;
        gMagnification = c.magnification;
        double mm = 0;
        EXPECT_EQ(GetHumanTextSize(&mm), c.size) << c.family;
        EXPECT_NEAR(mm, c.size * 25.4 / 72, 1e-9);
    }
    EXPECT_EQ(gUnits, kUnitInch);
    EXPECT_EQ(GetHumanTextSize(nullptr), 8);
}

// The Preview window's size lines around small and low symbols: every label stands clear of its
// line and end marks, so that each dark mark outside the symbol is a thin line with its end marks
// or a letter alone; the window grows for them and the symbol keeps its size in their middle. A
// small Data Matrix's "Image Size" used to run over its end marks, a Royal Mail code's labels over
// the marks down its sides, and every label's last letter into its line.
TEST_F(RenderTest, ThePreviewsSizeLabelsStandClearOfTheirLines) {
    InstallLayoutWindowHooks();
    StandInSetScreen(1280, 1024, 96);
    gShowItemSize = 1;
    const struct {
        const char *type;
        const char *data;
    } cases[] = {
        {"DataMatrix", "A1"}, {"QRCode", "SHELF"},         {"EAN 13", "501234567890"},
        {"Code 128", "7"},    {"Royal Mail", "LE28HS9XY"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        OpenPreview(c.type, c.data);
        const ColourImage shot = WindowShot("labels");
        ASSERT_GT(shot.width, 0);
        const RECT button = ChildRect(gExportCodeButton);
        const auto dark = [&](int x, int y) {
            const int32_t p = shot.At(x, y);
            return p >= 0 && ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 128;
        };
        // The symbol's picture: the white between the header strip and the button.
        Rect picture{shot.width, shot.height, 0, 0};
        for (int y = 20; y < button.top; y++)
            for (int x = 0; x < shot.width; x++)
                if (shot.At(x, y) == 0xFFFFFF) {
                    picture.left = std::min(picture.left, x);
                    picture.top = std::min(picture.top, y);
                    picture.right = std::max(picture.right, x + 1);
                    picture.bottom = std::max(picture.bottom, y + 1);
                }
        ASSERT_LT(picture.left, picture.right) << "no symbol";
        const auto outside = [&](int x, int y) {
            return y >= 20 && y < button.top &&
                   !(x >= picture.left - 1 && x <= picture.right && y >= picture.top - 1 && y <= picture.bottom);
        };
        // The dark marks outside the picture, each one 8-connected piece: the pieces of the size
        // lines (each with its end marks, at most 5 thick) and the letters of their labels.
        std::vector<char> seen(size_t(shot.width) * size_t(shot.height), 0);
        std::vector<Rect> lines, letters;
        for (int y0 = 20; y0 < button.top; y0++)
            for (int x0 = 0; x0 < shot.width; x0++) {
                if (!outside(x0, y0) || !dark(x0, y0) || seen[size_t(y0) * size_t(shot.width) + size_t(x0)]) continue;
                Rect box{x0, y0, x0 + 1, y0 + 1};
                std::vector<std::pair<int, int>> todo{{x0, y0}};
                seen[size_t(y0) * size_t(shot.width) + size_t(x0)] = 1;
                while (!todo.empty()) {
                    const auto [x, y] = todo.back();
                    todo.pop_back();
                    box = Rect{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                               std::max(box.bottom, y + 1)};
                    for (int dy = -1; dy <= 1; dy++)
                        for (int dx = -1; dx <= 1; dx++) {
                            const int nx = x + dx, ny = y + dy;
                            if (nx < 0 || nx >= shot.width || !outside(nx, ny) || !dark(nx, ny)) continue;
                            char &mark = seen[size_t(ny) * size_t(shot.width) + size_t(nx)];
                            if (!mark) {
                                mark = 1;
                                todo.push_back({nx, ny});
                            }
                        }
                }
                // A line is drawn solid black: a run of 6 black pixels along a piece at most 5 thick.
                const auto run = [&](int dx, int dy) {
                    int longest = 0;
                    for (int y = box.top; y < box.bottom; y++)
                        for (int x = box.left; x < box.right; x++) {
                            int n = 0;
                            while (shot.At(x + n * dx, y + n * dy) == 0 && x + n * dx < box.right &&
                                   y + n * dy < box.bottom)
                                n++;
                            longest = std::max(longest, n);
                        }
                    return longest;
                };
                const int w = box.right - box.left, h = box.bottom - box.top;
                if ((h <= 5 && run(1, 0) >= 6) || (w <= 5 && run(0, 1) >= 6))
                    lines.push_back(box);
                else
                    letters.push_back(box);
            }
        // Two pieces to each line: the width and "Image Size" across, one or two lines down.
        EXPECT_GE(lines.size(), 6u);
        EXPECT_GE(letters.size(), 12u);
        for (const Rect &letter : letters) {
            EXPECT_TRUE(letter.right - letter.left <= 12 && letter.bottom - letter.top <= 14)
                << "a label runs into a line at " << letter.left << ", " << letter.top;
            for (const Rect &line : lines) {
                EXPECT_FALSE(letter.left < line.right && line.left < letter.right && letter.top < line.bottom &&
                             line.top < letter.bottom)
                    << "a letter at " << letter.left << ", " << letter.top << " on a line from " << line.left << ", "
                    << line.top << " to " << line.right << ", " << line.bottom;
            }
        }
        ClosePreview();
    }
}

// A symbol larger than the screen keeps its size in the Preview window, which scrolls: what the
// window shows at either end of its scroll bar is what a window on a screen large enough shows
// there, and the window, its Export button and its bars stay on the screen. A 73-character Code 39
// (and the same turned upright) used to be shrunk into the window.
TEST_F(RenderTest, APreviewLargerThanTheScreenScrollsAtTheSymbolsOwnSize) {
    InstallLayoutWindowHooks();
    gShowItemSize = 1;
    const std::string data(73, 'A');
    for (int rotation : {0, 90}) {
        SCOPED_TRACE(rotation);
        StandInSetScreen(9000, 9000, 96);
        OpenPreview("Code 39", data, rotation);
        EXPECT_EQ(gPreviewHScrollBar, nullptr);
        EXPECT_EQ(gPreviewVScrollBar, nullptr);
        const ColourImage whole = WindowShot("whole");
        const RECT wholeButton = ChildRect(gExportCodeButton);
        ClosePreview();

        StandInSetScreen(1280, 1024, 96);
        OpenPreview("Code 39", data, rotation);
        RECT outer{}, button{};
        GetWindowRect(gLayoutWindow, &outer);
        GetWindowRect(gExportCodeButton, &button);
        EXPECT_LE(outer.right, 1280);
        EXPECT_LE(outer.bottom, 1024);
        EXPECT_LE(button.right, 1280);
        EXPECT_LE(button.bottom, 1024);
        // Turned upright the symbol's window is as high as it is wide: both bars.
        ASSERT_NE(gPreviewHScrollBar, nullptr);
        EXPECT_EQ(gPreviewVScrollBar != nullptr, rotation == 90);
        const int rangeH = GetControlMaximum(gPreviewHScrollBar);
        const int rangeV = gPreviewVScrollBar ? GetControlMaximum(gPreviewVScrollBar) : 0;
        for (int part : {0, 1, 2}) {
            SCOPED_TRACE(part);
            // As the frame does for a bar's request: its position, the window drawn again.
            const int dx = rangeH * part / 2, dy = rangeV * part / 2;
            SetControlValue(gPreviewHScrollBar, dx);
            ScrollBarChanged(gPreviewHScrollBar, dx);
            if (gPreviewVScrollBar) {
                SetControlValue(gPreviewVScrollBar, dy);
                ScrollBarChanged(gPreviewVScrollBar, dy);
            }
            RenderLayout(0, 0, kRenderScreen);
            const ColourImage shot = WindowShot("scrolled");
            ASSERT_GT(shot.width, 0);
            const RECT shotButton = ChildRect(gExportCodeButton);
            // The part below the header strip and beside the bars, less the two buttons.
            const int right = gPreviewVScrollBar ? ChildRect(gPreviewVScrollBar).left : shot.width;
            const int bottom = ChildRect(gPreviewHScrollBar).top;
            if (part == 2) {
                EXPECT_EQ(right + dx, whole.width) << "the far end is not the symbol's end";
                EXPECT_EQ(shot.height + dy, whole.height) << "the far end is not the symbol's end";
            }
            const auto inside = [](const RECT &r, int x, int y) {
                return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
            };
            int compared = 0, differ = 0;
            for (int y = 20; y < bottom; y++)
                for (int x = 0; x < right; x++) {
                    if (inside(shotButton, x, y) || inside(wholeButton, x + dx, y + dy)) continue;
                    compared++;
                    differ += shot.At(x, y) != whole.At(x + dx, y + dy);
                }
            EXPECT_GT(compared, 100000);
            EXPECT_EQ(differ, 0);
        }
        ClosePreview();
    }
}

// The Preview window of a small symbol is as wide as its title, its header (the code's name and
// text) and its size labels, the symbol in its middle, still read; a long symbol's window ends at
// the screen (a 73-character Code 39's used to be 3,839 pixels wide, its Export button off the
// screen).
TEST_F(RenderTest, ThePreviewWindowShowsItsHeaderWholeAndStaysOnTheScreen) {
    InstallLayoutWindowHooks();
    StandInSetScreen(1280, 1024, 96);
    const std::string longData(73, 'A');
    const struct {
        const char *type;
        std::string data;
        bool read; // read back from the window by zxing-cpp
    } cases[] = {
        {"QRCode", "SHELF LABEL 0042", true},
        {"DataMatrix", "A1B2C3D4E5F6", true},
        {"Royal Mail", "LE28HS9XY", false},
        {"Code 39", longData, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        gSheet.labelWidth = 0;
        SelectCodeTypeByName(c.type);
        gMagnification = 100;
        std::memcpy(gCodeData, c.data.c_str(), c.data.size() + 1);
        gCodeDataLength = int(c.data.size());
        MakeSingleBarcodeItem();
        StoreItemSettings(0, 2);
        SetField(gItems[0]->data, c.data);
        gItems[0]->dataLength = int16_t(c.data.size());
        StandInClearShownMessages();
        RenderLayout(0, 0, kRenderScreen);
        ASSERT_NE(gLayoutWindow, nullptr)
            << (StandInShownMessages().empty() ? std::string() : StandInShownMessages()[0].text);
        RECT outer{}, button{};
        GetWindowRect(gLayoutWindow, &outer);
        GetWindowRect(gExportCodeButton, &button);
        EXPECT_LE(outer.right, 1280);
        EXPECT_LE(button.right, 1280);
        EXPECT_LE(button.bottom, 1024);
        const std::string path = TempDir() + "/preview.png";
        ASSERT_TRUE(StandInWriteWindowPng(gLayoutWindow, path.c_str(), TRUE));
        const ColourImage shot = ReadPngColour(path);
        // The header's white letters (on its dark strip) end inside the window, clear of its right edge.
        int rightmost = 0;
        for (int y = 3; y < 17; y++)
            for (int x = 0; x < shot.width; x++)
                if (const int32_t p = shot.At(x, y);
                    ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) > 200)
                    rightmost = std::max(rightmost, x);
        EXPECT_GT(rightmost, 20) << "no header text";
        if (c.data.size() < 20) {
            EXPECT_LT(rightmost, shot.width - 6) << "the header is cut at the window's edge";
        }
        if (c.read) {
            Raster grey{shot.width, shot.height, {}};
            for (int y = 0; y < shot.height; y++)
                for (int x = 0; x < shot.width; x++) {
                    const int32_t p = shot.At(x, y);
                    grey.pixels.push_back(uint8_t((((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3));
                }
            EXPECT_EQ(DecodeRaster(grey).text, c.data);
        }
        DisposeWindow(gLayoutWindow);
        gLayoutWindow = nullptr;
        gExportCodeButton = nullptr;
    }
}

// A QR Code of long data (its header, the code's name and data, far wider than the screen): the
// Preview window keeps to the symbol and cuts the header, so the symbol shows whole without
// scrolling and is read from the window. Its window used to be as wide as the screen, the symbol in
// the middle of a header-wide area scrolled across, cut off at every position of the bar.
TEST_F(RenderTest, APreviewOfLongDataKeepsToItsSymbol) {
    InstallLayoutWindowHooks();
    std::string data;
    for (int i = 0; i < 250; i++)
        data += "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"[i % 36];
    const struct { int width, height; } kScreens[] = {{1280, 1024}, {1024, 600}};
    for (const auto &s : kScreens) {
        SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
        StandInSetScreen(s.width, s.height, 96);
        OpenPreview("QRCode", data, 0, 0);
        EXPECT_EQ(gPreviewHScrollBar, nullptr);
        EXPECT_EQ(gPreviewOverflow.h, 0);
        RECT outer{};
        GetWindowRect(gLayoutWindow, &outer);
        EXPECT_LE(outer.right, s.width);
        // As wide as the symbol with its margins and labels, far narrower than its header.
        EXPECT_LT(outer.right - outer.left, gPreviewSymbolWidth + 200);
        const std::string path = TempDir() + "/preview.png";
        ASSERT_TRUE(StandInWriteWindowPng(gLayoutWindow, path.c_str(), TRUE));
        const ColourImage shot = ReadPngColour(path);
        Raster grey{shot.width, shot.height, {}};
        for (int y = 0; y < shot.height; y++)
            for (int x = 0; x < shot.width; x++) {
                const int32_t p = shot.At(x, y);
                grey.pixels.push_back(uint8_t((((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3));
            }
        EXPECT_EQ(DecodeRaster(grey).text, data);
        DisposeWindow(gLayoutWindow);
        gLayoutWindow = nullptr;
        gExportCodeButton = nullptr;
    }
}
