// Print settings and single-code printing: "Print.def" and "Therm.def" byte for byte in the
// per-user data folder, written as new files; the page set-up with thermal printing; the single
// code printed under its caption (read back with pdftotext and zbarimg); the thermal names; the
// registration marks.
#include "layout/printsettings.h"

#include "frame/globals/globals.h"
#include "layout/printloop.h"
#include "layout/render.h"
#include "output/outputnames.h"
#include "output/saveoutput.h"
#include "platform/print/print.h"
#include "tests/layout/layout_fixture.h"
#include "tests/layout/print_fixture.h"
#include "tests/toolbox/drawing_canvas.h"
#include "toolbox/pens.h"
#include "toolbox/pictures.h"
#include "toolbox/ports.h"
#include "toolbox/printing.h"
#include "toolbox/progress.h"
#include "toolbox/resources.h"
#include "toolbox/shapes.h"
#include "toolbox/text.h"
#include "toolbox/windows.h"

#include <fstream>

using namespace print_test;

namespace {

std::string DataFile(const char *name) {
    char path[1024] = {};
    MakeAppDataPath(path, name);
    return StandInNativePath(path);
}

std::string Bytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Longs(std::initializer_list<uint32_t> values) {
    std::string bytes;
    for (uint32_t v : values)
        for (int i = 0; i < 4; i++)
            bytes.push_back(char(v >> (8 * i)));
    return bytes;
}

class PrintSettingsTest : public PrintTest {
  protected:
    // The caption printed at (50, 55) points in 10-point Helvetica, on a page rendered at 300 dpi:
    // its words (ink separated by more than a letter gap) and its width, against the text's
    // words and its width as the font measures it (the PDF holds the text as outlines).
    static void ExpectCaption(const GreyImage &page, const std::string &text) {
        ASSERT_GT(page.width, 0);
        constexpr int kDots = 300;
        const int top = 45 * kDots / 72, bottom = 57 * kDots / 72, left = 45 * kDots / 72, right = 400 * kDots / 72;
        std::vector<std::pair<int, int>> words; // ink runs, joined across letter gaps (a blank is 11 pixels)
        for (int x = left; x < right; x++) {
            if (page.DarkIn(x, top, x + 1, bottom) == 0) continue;
            if (!words.empty() && x - words.back().second <= 6)
                words.back().second = x;
            else
                words.push_back({x, x});
        }
        int expectedWords = 1;
        for (char c : text)
            expectedWords += c == ' ';
        EXPECT_EQ(int(words.size()), expectedWords) << text;
        ASSERT_FALSE(words.empty());
        const double inkPoints = (words.back().second - words.front().first + 1) * 72.0 / kDots;
        const double points = MeasureTextWidth(text.c_str(), "Helvetica", 10) * 72.0 / 96;
        EXPECT_NEAR(inkPoints, points, points * 0.1) << text;
    }
};

} // namespace

// "Across" checked and order "S TDn": 0 first and 2 last; read back after a reset. The file is in
// the per-user data folder, not the working folder.
TEST_F(PrintSettingsTest, PrintDefRoundTrip) {
    gPrintDownFirst = 0;
    gDrawCutMarks = 1;
    gPrintForm = 1;
    gFourSheetPage = 4;
    gLabelOrder = kOrderSnakeTopDown;
    ASSERT_EQ(SavePrintSettings(), 0);
    const std::string path = DataFile("Print.def");
    EXPECT_NE(path.find("/Corvane/Vintrel/Print.def"), std::string::npos);
    EXPECT_EQ(Bytes(path), Longs({0, 1, 1, 4, 2}));
    EXPECT_FALSE(std::filesystem::exists("Print.def"));

    gPrintDownFirst = 1;
    gDrawCutMarks = gPrintForm = gFourSheetPage = gLabelOrder = 0;
    EXPECT_EQ(LoadPrintSettings(), 0);
    EXPECT_EQ(gPrintDownFirst, 0);
    EXPECT_EQ(gDrawCutMarks, 1);
    EXPECT_EQ(gPrintForm, 1);
    EXPECT_EQ(gFourSheetPage, 4);
    EXPECT_EQ(gLabelOrder, 2);

    // The order is read back into 16 bits.
    std::ofstream(path, std::ios::binary) << Longs({1, 0, 0, 0, 0x10003});
    LoadPrintSettings();
    EXPECT_EQ(gPrintDownFirst, 1);
    EXPECT_EQ(gLabelOrder, 3);

    // A short file or none changes nothing.
    std::ofstream(path, std::ios::binary) << Longs({0, 1});
    LoadPrintSettings();
    EXPECT_EQ(gPrintDownFirst, 1);
    std::filesystem::remove(path);
    EXPECT_EQ(LoadPrintSettings(), 0);
    EXPECT_EQ(gPrintDownFirst, 1);
}

// A failed write leaves the old settings file whole.
TEST_F(PrintSettingsTest, FailedWriteKeepsTheOldFile) {
    ASSERT_EQ(SavePrintSettings(), 0);
    const std::string old = Bytes(DataFile("Print.def"));
    gDrawCutMarks = 1;
    const ShellHooks kept = gShellHooks;
    gShellHooks.fileRename = [](const char *, const char *) { return -1; };
    EXPECT_EQ(SavePrintSettings(), -1);
    gShellHooks = kept;
    EXPECT_EQ(Bytes(DataFile("Print.def")), old);
    // Nothing but the settings file beside it.
    const std::string folder = std::filesystem::path(DataFile("Print.def")).parent_path().string();
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"Print.def"});
}

TEST_F(PrintSettingsTest, ThermDefRoundTrip) {
    int *const values[] = {&gThermalModel,      &gThermalPort,     &gThermalStripper,    &gThermalCutter,
                           &gThermalContinuous, &gThermalHeat,     &gThermalEjectLength, &gThermalDirect,
                           &gThermalSpeed,      &gThermalGapLength};
    EXPECT_EQ(gThermalHeat, 10);
    EXPECT_EQ(gThermalSpeed, 5);
    EXPECT_EQ(gThermalEjectLength, 10);
    EXPECT_EQ(gThermalGapLength, 2);
    for (int i = 0; i < 10; i++)
        *values[i] = i + 1;
    ASSERT_EQ(SaveThermalSettings(), 0);
    EXPECT_EQ(Bytes(DataFile("Therm.def")), Longs({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    for (int *v : values)
        *v = 0;
    LoadThermalSettings();
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(*values[i], i + 1) << i;
}

TEST_F(PrintSettingsTest, ThermalNames) {
    static const struct {
        int model, direct;
        const char *name;
    } kModels[] = {{1, 0, "CItoh EZ-4"},  {2, 0, "TEC B470"}, {3, 0, "TEC B570"}, {4, 1, "Kestrine DT"},
                   {4, 0, "Kestrine TT"}, {5, 0, "Datamax"},  {0, 0, ""},         {9, 0, ""}};
    for (const auto &m : kModels) {
        gThermalModel = m.model;
        gThermalDirect = m.direct;
        Str255 name;
        GetThermalModelName(name);
        EXPECT_EQ(PString(name), m.name) << m.model;
    }
    Str255 port;
    gThermalPort = 4;
    GetThermalPortName(port);
    EXPECT_EQ(PString(port), "COM1");
    gThermalPort = 0;
    GetThermalPortName(port);
    EXPECT_EQ(PString(port), "");
}

// With the thermal preference on, Page Setup only shows alert 49; otherwise the page set-up
// dialog answers.
TEST_F(PrintSettingsTest, PageSetupWithAndWithoutThermalPrinting) {
    gThermalPrinting = 1;
    EXPECT_EQ(PageSetup(), 0);
    EXPECT_EQ(TakeAlerts(), std::vector<std::string>{"Thermal Printer Setup This printer does not need setting up"});
    EXPECT_TRUE(StandInPrintDialogs().empty());
    gThermalPrinting = 0;
    EXPECT_NE(PageSetup(), 0);
    ASSERT_FALSE(StandInPrintDialogs().empty());
    EXPECT_EQ(StandInPrintDialogs().back().kind, "setup");
    EXPECT_TRUE(TakeAlerts().empty());
}

// The single code printed under its caption: the code type's name and the text, or the batch's
// output name without the type name; the symbol on the page reads.
TEST_F(PrintSettingsTest, SingleCodeCaption) {
    gSheet.labelWidth = 0;
    MakeSingleBarcodeItem();
    SelectCodeTypeByName("Code 128");
    gMagnification = 100;
    gBarHeight = 20;
    std::strcpy(gCodeData, "ABC123");
    std::strcpy(gHumanText, "ABC123");
    gCodeDataLength = gHumanTextLength = 6;
    gItemText = nullptr;
    StoreItemSettings(0, kItemBarcode);
    PrintSingleCode(); // no layout window: nothing
    EXPECT_TRUE(Printed().empty());
    RenderLayout(0, 0, kRenderScreen);
    ASSERT_NE(gLayoutWindow, nullptr);

    PrintSingleCode();
    ASSERT_EQ(Printed().size(), 1u);
    std::string pdf = Printed()[0];
    EXPECT_EQ(PdfPages(pdf), 1);
    RunCommand("pdftoppm -gray -r 300 '" + pdf + "' '" + TempDir() + "/single'");
    EXPECT_NE(RunCommand("zbarimg --nodbus -q '" + TempDir() + "/single-1.pgm' 2>/dev/null").find("CODE-128:ABC123"),
              std::string::npos);
    ExpectCaption(ReadPgm(TempDir() + "/single-1.pgm"), "Code 128 ABC123");
    std::filesystem::remove(pdf);

    std::strcpy(gOutputName, "Batch-7 ");
    PrintSingleCode();
    ASSERT_EQ(Printed().size(), 1u);
    RunCommand("pdftoppm -gray -r 300 '" + Printed()[0] + "' '" + TempDir() + "/named'");
    ExpectCaption(ReadPgm(TempDir() + "/named-1.pgm"), "Batch-7 ABC123");
    EXPECT_EQ(gPrinting, 0);
    EXPECT_DOUBLE_EQ(gPrintScale, 1.0);
    EXPECT_EQ(gProgressWindow, nullptr);

    // A cancelled print dialog prints nothing.
    std::filesystem::remove(Printed()[0]);
    StandInQueueAnswer("cancel");
    PrintSingleCode();
    EXPECT_TRUE(Printed().empty());
    EXPECT_TRUE(TakeAlerts().empty());
}

// Registration marks: a bar 5.5 mm left and 0.5 mm right of each column's edge, 4 mm to 1 mm above
// y, with its lines; nothing for a non-zero flag.
TEST_F(PrintSettingsTest, RegistrationMarks) {
    gSheet.across = 1;
    WorldCanvas canvas(300, 200);
    const ScaleMode kept = gScaleMode;
    gScaleMode = kScaleNone;
    DrawRegistrationMarks(0, 100, 1, 100);
    EXPECT_EQ(canvas.CountBlack(), 0);
    DrawRegistrationMarks(0, 100, 0, 100 - kLeft / 10);
    gScaleMode = kept;
    // x = 100: the bar from 85 to 101 and from 89 to 98 (5.5 mm = 15 points, 4 mm = 11, 1 mm = 2).
    EXPECT_EQ(canvas.CountBlack(RECT{85, 89, 101, 98}), 16 * 9) << canvas.Picture(RECT{80, 80, 110, 110});
    EXPECT_EQ(canvas.CountBlack(RECT{60, 60, 84, 88}), 0);
    // The 20 mm line 32.5 mm right of the bar, 1.5 mm below its top.
    EXPECT_GT(canvas.CountBlack(RECT{101 + 92, 89 + 4, 101 + 92 + 56, 89 + 5}), 50);
}
