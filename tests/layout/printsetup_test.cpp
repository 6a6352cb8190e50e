// The Print Setup window: the count rule, the start cell from a click in the preview, the fields
// and Tab order (thermal printing too), the check boxes and the label-order pop-up, Print by
// Return and Proof by its button (which leaves the serial numbers as they were), and the window's
// picture written as PNG and checked in pixels.
#include "layout/printsetup.h"

#include "frame/globals/globals.h"
#include "layout/printloop.h"
#include "layout/printsettings.h"
#include "layout/render.h"
#include "layout/units.h"
#include "platform/answers/answers.h"
#include "platform/user/user.h"
#include "tests/layout/layout_fixture.h"
#include "tests/layout/print_fixture.h"
#include "tests/support/png_raster.h"
#include "toolbox/controls.h"
#include "toolbox/resources.h"
#include "toolbox/textedit.h"
#include "toolbox/windows.h"

using namespace print_test;

namespace {

class PrintSetupTest : public PrintTest {
  protected:
    void TearDown() override {
        if (gPrintSetupWindow) CloseToolWindow(gPrintSetupWindow, 0);
        PrintTest::TearDown();
    }
    // A click at a point of the window (window units; the zoom is 1).
    static void Click(int h, int v) {
        EventRecord event{};
        event.what = kMouseDown;
        event.where = Point{h, v};
        PrintSetupWindowClick(kInContent, gPrintSetupWindow, &event);
    }
    static std::string FieldText(int n) {
        char text[64] = {};
        if (gSetupFields[n]) TEGetText(text, sizeof text, gSetupFields[n]);
        return text;
    }
};

} // namespace

TEST_F(PrintSetupTest, CountsFollowTheSheet) {
    static const struct {
        int labels, pages, copies, column, row;
        int wantLabels, wantPages, wantCopies;
    } kCases[] = {
        {16, 1, 1, 1, 1, 16, 2, 1}, // 16 / 16 truncated, plus 1
        {0, 3, 0, 1, 1, 48, 3, 1},  // the labels of three pages; copies at least 1
        {5, 1, 2, 2, 3, 5, 1, 2},   // (5 + 2 x 2 + 1) / 16 + 1
        {12, 1, 1, 2, 8, 12, 2, 1}, // from the last cell but one
    };
    for (const auto &c : kCases) {
        gLabelsToPrint = c.labels;
        gPagesToPrint = c.pages;
        gCopies = c.copies;
        gStartColumn = c.column;
        gStartRow = c.row;
        UpdatePrintCounts();
        EXPECT_EQ(gLabelsToPrint, c.wantLabels) << c.labels;
        EXPECT_EQ(gPagesToPrint, c.wantPages) << c.labels;
        EXPECT_EQ(gCopies, c.wantCopies) << c.labels;
    }
    // A sheet without labels across: one page, no division by zero.
    gSheet.across = 0;
    gLabelsToPrint = 7;
    UpdatePrintCounts();
    EXPECT_EQ(gPagesToPrint, 1);
}

TEST_F(PrintSetupTest, StartCellFromAClickInThePreview) {
    gSheet.labelWidth = 720; // one inch, no gap across: 14 preview units a column
    gSheet.gapAcross = 0;
    gSheet.across = 4;
    static const struct {
        int h, v, column, row;
    } kClicks[] = {
        {55, 50, 3, 1},   // (55 - 25) / 14 = 2, plus 1
        {25, 45, 1, 1},   // the first cell's corner
        {10, 30, 1, 1},   // left of the paper: at least 1
        {400, 900, 4, 8}, // beyond the sheet: at most across and down
        {30, 45 + 19 * 2 + 1, 1, 3},
    };
    for (const auto &c : kClicks) {
        SetStartLabelFromClick(c.h, c.v);
        EXPECT_EQ(gStartColumn, c.column) << c.h << "," << c.v;
        EXPECT_EQ(gStartRow, c.row) << c.h << "," << c.v;
    }
}

// Opening: pages 1, the page field focused; Tab moves 2, 3, 4, 1; typing sets the counts; the
// check boxes toggle; a click in the preview sets the start cell.
TEST_F(PrintSetupTest, FieldsTabAndClicks) {
    gFourSheetPage = 4;
    SavePrintSettings();
    gFourSheetPage = 0;
    OpenPrintSetupWindow();
    ASSERT_NE(gPrintSetupWindow, nullptr);
    EXPECT_EQ(gPrintSetupOpen, 1);
    EXPECT_EQ(gCurrentWindow, gPrintSetupWindow);
    EXPECT_EQ(gFourSheetPage, 4); // "Print.def" loaded
    EXPECT_EQ(gPagesToPrint, 1);
    EXPECT_EQ(gLabelsToPrint, 0);
    EXPECT_EQ(gCopies, 0);
    EXPECT_EQ(FieldText(1), "");
    EXPECT_EQ(FieldText(2), "1");
    EXPECT_EQ(FieldText(3), "1");
    EXPECT_EQ(FieldText(4), "1");
    EXPECT_EQ(gSetupFieldFocus, 2);

    PrintSetupWindowKey('3'); // replaces the selected "1"
    EXPECT_EQ(gPagesToPrint, 3);
    std::vector<int> order;
    for (int i = 0; i < 4; i++) {
        PrintSetupWindowKey('\t');
        order.push_back(gSetupFieldFocus);
    }
    EXPECT_EQ(order, (std::vector<int>{3, 4, 1, 2}));
    PrintSetupWindowKey('\t');
    PrintSetupWindowKey('2');
    EXPECT_EQ(gCopies, 2);

    Click(320, 195); // "Across"
    EXPECT_EQ(gPrintDownFirst, 1);
    Click(320, 213); // "Draw Cut Marks"
    EXPECT_EQ(gDrawCutMarks, 1);
    Click(380, 176); // "4Sheet"
    EXPECT_EQ(gFourSheetPage, 0);
    Click(320, 176); // "Form"
    EXPECT_EQ(gPrintForm, 1);
    const Rect second = LabelRect(2, 3); // its cell in the preview: one fifth, moved by (25, 45)
    Click(25 + (second.left + 5) / 5, 45 + (second.top + 5) / 5);
    EXPECT_EQ(gStartColumn, 2);
    EXPECT_EQ(gStartRow, 3);
    // A click on a field focuses it.
    Click(340, 145);
    EXPECT_EQ(gSetupFieldFocus, 4);

    // The label order from its pop-up: "Snake Top Down".
    StandInQueueAnswer("15603");
    Click(400, 195);
    EXPECT_EQ(gLabelOrder, kOrderSnakeTopDown);

    // Cancel closes it.
    Click(400, 265);
    EXPECT_EQ(gPrintSetupWindow, nullptr);
    EXPECT_EQ(gPrintSetupOpen, 0);
    EXPECT_TRUE(Printed().empty());
}

// With thermal printing: only the labels and repeat fields, Tab between 1 and 4, and Print saves
// the settings without printing.
TEST_F(PrintSetupTest, ThermalPrinting) {
    gThermalPrinting = 1;
    OpenPrintSetupWindow();
    EXPECT_EQ(gSetupFields[2], nullptr);
    EXPECT_EQ(gSetupFields[3], nullptr);
    EXPECT_EQ(gLabelsToPrint, 1);
    EXPECT_EQ(FieldText(1), "1");
    EXPECT_EQ(gSetupFieldFocus, 1);
    PrintSetupWindowKey('\t');
    EXPECT_EQ(gSetupFieldFocus, 4);
    PrintSetupWindowKey('\t');
    EXPECT_EQ(gSetupFieldFocus, 1);
    gThermalHeat = 7;
    Click(400, 240); // Print
    EXPECT_EQ(gPrintSetupWindow, nullptr);
    EXPECT_TRUE(Printed().empty());
    char path[1024];
    MakeAppDataPath(path, "Therm.def");
    EXPECT_TRUE(std::filesystem::exists(StandInNativePath(path)));
}

// Proof prints and then puts the layout back: the serial numbers are where they were. Print by
// Return prints and advances them.
TEST_F(PrintSetupTest, ProofPrintsAndRestoresTheLayout) {
    const int code = AddSerialBarcode(20, 20, "SN", "0001");
    OpenPrintSetupWindow();
    Click(340, 240); // Proof
    EXPECT_EQ(gPrintSetupWindow, nullptr);
    ASSERT_EQ(Printed().size(), 1u);
    EXPECT_EQ(PdfPages(Printed()[0]), 1);
    EXPECT_EQ(ReadLabels(Printed()[0], 1).at({1, 2, 8}), "SN0016");
    EXPECT_EQ(Counter(code), "0001");
    EXPECT_EQ(std::string(gItems[code]->itemTemplate).substr(0, 4), "0001");
    std::filesystem::remove(Printed()[0]);

    OpenPrintSetupWindow();
    PrintSetupWindowKey('\r');
    EXPECT_EQ(gPrintSetupWindow, nullptr);
    ASSERT_EQ(Printed().size(), 1u);
    EXPECT_EQ(Counter(code), "0017");
}

// The window's picture: the title band, the frames, the check boxes, the paper and labels of the
// preview with the start cell, the buttons.
TEST_F(PrintSetupTest, WindowPicture) {
    gStartColumn = 2;
    OpenPrintSetupWindow();
    SetStartLabelFromClick(25 + LabelRect(2, 2).left / 5 + 2, 45 + LabelRect(2, 2).top / 5 + 2);
    // The update the event loop would hand to the window's draw routine.
    StandInPumpMessages();
    DrawPrintSetupContents();
    const std::string path = TempDir() + "/setup.png";
    ASSERT_TRUE(StandInWriteWindowPng(gPrintSetupWindow, path.c_str(), TRUE));
    if (const char *keep = std::getenv("VINTREL_KEEP_DRAWINGS"))
        std::filesystem::copy_file(path, std::string(keep) + "/printsetup.png",
                                   std::filesystem::copy_options::overwrite_existing);
    const Raster png = ReadPngRaster(path);
    ASSERT_GE(png.width, 450);
    ASSERT_GE(png.height, 308);
    auto at = [&](int x, int y) { return int(png.pixels[size_t(y) * size_t(png.width) + size_t(x)]); };
    EXPECT_LT(at(200, 8), 200); // the grey title band
    EXPECT_GT(at(200, 8), 40);
    EXPECT_LT(at(10, 150), 128);  // the preview's open-top frame, left side
    EXPECT_LT(at(310, 100), 128); // the counts frame
    EXPECT_LT(at(315, 195), 128); // the "Across" box (checked: across first)
    // The paper: white inside, framed; the label (1, 1) white with a frame; the start cell (2, 2)
    // highlighted and inverted.
    const Rect first = LabelRect(1, 1), start = LabelRect(2, 2);
    EXPECT_GT(at(25 + first.left / 5 + 10, 45 + first.top / 5 + 8), 200);
    EXPECT_LT(at(25 + first.left / 5, 45 + first.top / 5 + 8), 128);
    EXPECT_LT(at(25 + start.left / 5 + 10, 45 + start.top / 5 + 8), 150);
    EXPECT_EQ(gStartColumn, 2);
    EXPECT_EQ(gStartRow, 2);
    // Beyond the panel (the room the scroll bars would take) the window is the panel's grey too.
    const int grey = at(445, 300);
    int margin = 0, greyMargin = 0;
    for (int y = 0; y < png.height; y++)
        for (int x = 0; x < png.width; x++) {
            if (x < 450 && y < 308) continue;
            margin++;
            greyMargin += at(x, y) == grey;
        }
    EXPECT_GT(margin, 0);
    EXPECT_EQ(greyMargin, margin);
}

// The titles of the counts frame and the repeat frame are written on their frames' top lines:
// the line stops behind the words instead of striking them through, and goes on beside them.
TEST_F(PrintSetupTest, FrameTitlesAreNotStruckThrough) {
    OpenPrintSetupWindow();
    StandInPumpMessages();
    DrawPrintSetupContents();
    const std::string path = TempDir() + "/titles.png";
    ASSERT_TRUE(StandInWriteWindowPng(gPrintSetupWindow, path.c_str(), TRUE));
    const Raster png = ReadPngRaster(path);
    ASSERT_GE(png.width, 450);
    auto at = [&](int x, int y) { return int(png.pixels[size_t(y) * size_t(png.width) + size_t(x)]); };
    static const struct {
        int left, right, top, beside; // the title's columns, the frame's top line, a column past the title
    } kFrames[] = {{318, 368, 30, 432}, {328, 390, 120, 430}};
    for (const auto &f : kFrames) {
        SCOPED_TRACE(f.top);
        int dark = 0;
        for (int x = f.left; x < f.right; x++)
            dark += at(x, f.top) < 128;
        EXPECT_LT(dark, (f.right - f.left) * 4 / 5); // the letters' strokes, not a line
        EXPECT_LT(at(f.beside, f.top), 128);         // the line itself beside the title
    }
}

// The panel's content shows whole in its window: on a screen that holds the window no scroll bar
// shows; on one too small for it the scroll bars show at the window's edges, outside the content
// (they used to lie over the counts column and the Cancel button).
TEST_F(PrintSetupTest, ScrollBarsOnlyBeyondTheScreenAndOutsideTheContent) {
    static const struct {
        int width, height;
        bool bars;
    } kScreens[] = {{1280, 1024, false}, {600, 300, true}};
    auto screenRect = [](HWND hwnd) {
        RECT r{};
        GetWindowRect(hwnd, &r);
        return r;
    };
    auto overlap = [](const RECT &a, const RECT &b) {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    };
    for (const auto &screen : kScreens) {
        SCOPED_TRACE(screen.width);
        StandInSetScreen(screen.width, screen.height, 96);
        OpenPrintSetupWindow();
        ASSERT_NE(gPrintSetupWindow, nullptr);
        StandInPumpMessages();
        RECT client{};
        GetClientRect(gPrintSetupWindow, &client);
        POINT origin{0, 0};
        ClientToScreen(gPrintSetupWindow, &origin);
        const RECT inside{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
        for (int button : {kSetupCancel, kSetupPrint, kSetupProof}) {
            const RECT b = screenRect(gSetupButtons[button]);
            EXPECT_TRUE(b.left >= inside.left && b.right <= inside.right && b.bottom <= inside.bottom) << button;
        }
        for (int bar : {kSetupVScroll, kSetupHScroll}) {
            EXPECT_EQ(IsWindowVisible(gSetupButtons[bar]) != FALSE, screen.bars) << bar;
            if (!screen.bars) continue;
            const RECT r = screenRect(gSetupButtons[bar]);
            EXPECT_TRUE(r.right <= inside.right && r.bottom <= inside.bottom) << bar << " inside the window";
            for (int button : {kSetupCancel, kSetupPrint, kSetupProof})
                EXPECT_FALSE(overlap(r, screenRect(gSetupButtons[button]))) << bar << " over button " << button;
            // The counts column's frame (its right edge at 440 units) stays clear.
            EXPECT_TRUE(bar == kSetupHScroll || r.left >= origin.x + 440) << r.left - origin.x;
        }
        CloseToolWindow(gPrintSetupWindow, 0);
        gPrintSetupWindow = nullptr;
    }
}
