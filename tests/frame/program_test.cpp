// The program itself: `vintrel` started as a process, headless, driven by an input script
// (VINTREL_INPUT), with its window PNGs, its trace and the files it writes read back.
#include <cairo/cairo.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "layout/items.h"
#include "layout/layoutfile.h"
#include "platform/gdi/gdi.h"
#include "platform/shell/shell.h"
#include "platform/user/user.h"
#include "tests/frame/frametest.h"
#include "tests/support/decode.h"
#include "tests/support/fixture.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

#ifndef VINTREL_PROGRAM
#error "VINTREL_PROGRAM names the program under test"
#endif

namespace {

// A PNG read back: 0x00rrggbb pixels.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

Picture ReadPicture(const std::string &path) {
    Picture picture;
    cairo_surface_t *s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(s);
        picture.width = cairo_image_surface_get_width(s);
        picture.height = cairo_image_surface_get_height(s);
        const int stride = cairo_image_surface_get_stride(s);
        const unsigned char *data = cairo_image_surface_get_data(s);
        for (int y = 0; y < picture.height; y++)
            for (int x = 0; x < picture.width; x++) {
                uint32_t p;
                memcpy(&p, data + size_t(y) * size_t(stride) + size_t(x) * 4, 4);
                picture.pixels.push_back(p & 0xFFFFFF);
            }
    }
    cairo_surface_destroy(s);
    return picture;
}

std::string ReadText(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ProgramTest : public VintrelTest {
  protected:
    // Runs the program with the script and the arguments; its exit code (-1 when it had to be
    // stopped after the time limit, in tenths of a second).
    int Run(const std::string &script, const std::vector<std::string> &arguments = {}, int limit = 200) {
        const std::string scriptPath = TempDir() + "/script.txt";
        std::ofstream(scriptPath) << script;
        trace_ = TempDir() + "/trace.txt";
        remove(trace_.c_str());
        const pid_t child = fork();
        if (child == 0) {
            setenv("VINTREL_INPUT", scriptPath.c_str(), 1);
            setenv("VINTREL_TRACE", trace_.c_str(), 1);
            setenv("VINTREL_HEADLESS", "1", 1); // no windows on a display the tests may have
            setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
            std::vector<char *> argv;
            argv.push_back(const_cast<char *>(VINTREL_PROGRAM));
            for (const std::string &a : arguments)
                argv.push_back(const_cast<char *>(a.c_str()));
            argv.push_back(nullptr);
            execv(VINTREL_PROGRAM, argv.data());
            _exit(127);
        }
        int status = 0;
        for (int waited = 0; waited < limit; ++waited) { // 20 seconds at most by default
            if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            usleep(100000);
        }
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return -1;
    }

    std::vector<std::string> Trace() const {
        std::vector<std::string> lines;
        std::istringstream in(ReadText(trace_));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    bool Traced(const std::string &step) const {
        const auto lines = Trace();
        return std::find(lines.begin(), lines.end(), step) != lines.end();
    }

    static std::string SettingsFile() {
        char path[MAX_PATH] = {};
        MakeAppDataPath(path, "vintrel6e.def");
        return StandInNativePath(path);
    }

    std::string trace_;
};

uint32_t Grey(int level) {
    return uint32_t(level) << 16 | uint32_t(level) << 8 | uint32_t(level);
}

TEST_F(ProgramTest, StartsShowsItsWindowsQuitsAndKeepsItsDefaultSettings) {
    const std::string mainPng = TempDir() + "/main.png", framePng = TempDir() + "/frame.png";
    ASSERT_EQ(Run("clock manual\n"
                  "pngclient Vintrel#2 " +
                  mainPng + "\npng Vintrel " + framePng + "\nmenu Vintrel 12914\n"),
              0);
    // The palette: the grey theme, the black frame of the name strip, the program's name along
    // the strip, the code page with white fields, the tab rows with the code tabs selected.
    const Picture palette = ReadPicture(mainPng);
    ASSERT_EQ(palette.width, 158); // 140 units of page and 20 of strip, less the frame
    ASSERT_GE(palette.height, 279);
    const uint32_t theme = Grey(197); // 50606 of 65535
    EXPECT_EQ(palette.At(60, 30), theme) << "page area";
    EXPECT_EQ(palette.At(5, 20), theme) << "name strip";
    EXPECT_EQ(palette.At(19, 100), 0u) << "frame line between strip and page";
    EXPECT_EQ(palette.At(0, 100), 0u) << "the strip's own frame";
    EXPECT_EQ(palette.At(30, 250), theme) << "the first sub-tab, selected";
    EXPECT_EQ(palette.At(70, 245), Grey(255)) << "the second sub-tab, not selected";
    EXPECT_EQ(palette.At(80, 262), 0u) << "the top line of an unselected main tab";
    int ink = 0; // the turned name "Vintrel" near the strip's bottom
    for (int y = 190; y < 262; ++y)
        for (int x = 2; x < 19; ++x)
            ink +=
                ((palette.At(x, y) >> 16) & 0xFF) + ((palette.At(x, y) >> 8) & 0xFF) + (palette.At(x, y) & 0xFF) < 300;
    EXPECT_GT(ink, 60);
    EXPECT_EQ(palette.At(90, 57), Grey(255)) << "the data field, shown as an edit";
    // The frame window: caption and menu bar, 500 wide.
    const Picture frame = ReadPicture(framePng);
    EXPECT_EQ(frame.width, 500);

    // Quitting wrote the settings under "Default".
    EXPECT_EQ(FirstSettingsRecords(ReadText(SettingsFile())), "7<end>\r\nDefault<end>\r\n0<end>\r\n0<end>\r\n");
    EXPECT_EQ(Trace().back(), "Quit");
    EXPECT_TRUE(Traced("ApplyCodeType"));

    // The next start reads them (a Code 128 saved between the runs) and keeps them.
    std::ofstream(SettingsFile(), std::ios::binary) << "7<end>\r\nDefault<end>\r\n5<end>\r\n0<end>\r\n";
    ASSERT_EQ(Run("clock manual\nmenu Vintrel 12914\n"), 0);
    EXPECT_TRUE(Traced("LoadCodeSettings Default"));
    EXPECT_FALSE(Traced("ApplyCodeType"));
    EXPECT_EQ(FirstSettingsRecords(ReadText(SettingsFile())), "7<end>\r\nDefault<end>\r\n5<end>\r\n0<end>\r\n");
}

TEST_F(ProgramTest, OpensTheDocumentNamedOnTheCommandLine) {
    // A layout of one item, written by the layout file writer.
    gSheet.labelWidth = 1440;
    gSheet.labelHeight = 720;
    ASSERT_EQ(NewLayoutItem(), 0);
    const std::string document = TempDir() + "/a b.lbl";
    ASSERT_EQ(WriteLayoutDocument(document.c_str(), false), 0);
    // A shell passes the path with its blank as two arguments; the program takes the whole line.
    const size_t blank = document.rfind(' ');
    // Quit asks nothing about the open label layout: nothing changed it (the Quit choice itself
    // cannot).
    // The layout window, titled with the document's path, is written out before quitting.
    const std::string layoutPng = TempDir() + "/layout.png";
    ASSERT_EQ(Run("clock manual\npngclient \"" + document + "\" " + layoutPng + "\nmenu Vintrel 12914\nkey RETURN\n",
                  {document.substr(0, blank), document.substr(blank + 1)}),
              0);
    const Picture layout = ReadPicture(layoutPng);
    ASSERT_GT(layout.width, 200) << "the layout window shown";
    ASSERT_GT(layout.height, 200);
    int white = 0, dark = 0; // the label (white) with its frame and dimension lines
    for (int y = 0; y < layout.height; ++y)
        for (int x = 0; x < layout.width; ++x) {
            const uint32_t p = layout.At(x, y) & 0xFFFFFF;
            white += p == 0xFFFFFF;
            dark += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 200;
        }
    EXPECT_GT(white, 1000);
    EXPECT_GT(dark, 50);
    EXPECT_TRUE(Traced("DocumentName " + document));
    EXPECT_TRUE(Traced("OpenStartupDocument " + document));
    // Read: the tool windows and the layout window come up.
    EXPECT_TRUE(Traced("OpenToolBox"));
    EXPECT_TRUE(Traced("OpenLayoutWindow"));
    EXPECT_FALSE(Traced("AskTwoButtons"));
    EXPECT_EQ(Trace().back(), "Quit");
}

TEST_F(ProgramTest, QuitsByTheKeyAndByTheFramesCloseBox) {
    ASSERT_EQ(Run("clock manual\nchord CTRL Q\n"), 0);
    EXPECT_EQ(Trace().back(), "Quit");
    // The frame window's close box, at the right end of its caption (above the menu bar).
    const int x = 500 - 2 * GetSystemMetrics(SM_CXFRAME) - 12;
    const int y = -GetSystemMetrics(SM_CYMENU) - GetSystemMetrics(SM_CYCAPTION) / 2;
    ASSERT_EQ(Run("clock manual\nclick Vintrel " + std::to_string(x) + " " + std::to_string(y) + "\n"), 0);
    EXPECT_EQ(Trace().back(), "Quit");
}

} // namespace

TEST_F(ProgramTest, ACodeTypeChosenFromTheBarcodeMenuIsKept) {
    // "MS 8A" of "M &S Codes", then Quit: the settings written at the end name the type.
    ASSERT_EQ(Run("clock manual\nmenu Vintrel 24213\nmenu Vintrel 12914\n"), 0);
    EXPECT_TRUE(Traced("DoPopupMenuCommand 24213"));
    EXPECT_EQ(FirstSettingsRecords(ReadText(SettingsFile())), "7<end>\r\nDefault<end>\r\n16<end>\r\n5<end>\r\n");
}

// EAN 13 chosen, the digits typed into the data field and Return: the code's preview window opens
// and the palette keeps the keyboard, so Ctrl+Q still quits (the keys used to arrive as system
// keys of a palette without a focused field).
TEST_F(ProgramTest, ThePaletteKeepsTheKeyboardWhenTheCodesPreviewOpens) {
    ASSERT_EQ(Run("clock manual\nmenu Vintrel 23801\nclick Vintrel#2 90 57\ntext 501234567890\nkey RETURN\n"
                  "chord CTRL Q\n"),
              0);
    EXPECT_TRUE(Traced("MakeCodeFromPalette"));
    EXPECT_EQ(Trace().back(), "Quit");
}

TEST_F(ProgramTest, TheLayoutWindowsZoomIsChosenFromItsScaleBox) {
    gSheet.labelWidth = 1440;
    gSheet.labelHeight = 720;
    ASSERT_EQ(NewLayoutItem(), 0);
    const std::string document = TempDir() + "/zoom.lbl";
    ASSERT_EQ(WriteLayoutDocument(document.c_str(), false), 0);
    const std::string before = TempDir() + "/before.png", after = TempDir() + "/after.png";
    ASSERT_EQ(Run("clock manual\npngclient \"" + document + "\" " + before + "\nmenu Vintrel 12914\nkey RETURN\n",
                  {document}),
              0);
    const Picture small = ReadPicture(before);
    ASSERT_GT(small.height, 100);
    // The Scale box of the bottom strip (32 to 60 from the left), then "800%" from its menu.
    ASSERT_EQ(Run("clock manual\nclick \"" + document + "\" 45 " + std::to_string(small.height - 8) +
                      "\nanswer 800%\npngclient \"" + document + "\" " + after + "\nmenu Vintrel 12914\nkey RETURN\n",
                  {document}),
              0);
    EXPECT_TRUE(Traced("DoPopupMenuCommand 14512"));
    const Picture large = ReadPicture(after);
    ASSERT_EQ(large.width, small.width);
    auto white = [](const Picture &p) {
        int n = 0;
        for (uint32_t pixel : p.pixels)
            n += pixel == 0xFFFFFF;
        return n;
    };
    EXPECT_GT(white(large), 4 * white(small)) << "the label drawn eight times as large";
}

TEST_F(ProgramTest, ACustomCodeTypeSavedIsChosenAgainAfterARestart) {
    // MS 8A, saved from the Item menu as "Shop Label" (typed into the name prompt, then OK), then Quit.
    ASSERT_EQ(Run("clock manual\nmenu Vintrel 24213\nmenu Vintrel 13409\nanswer type:Shop Label\nanswer default\n"
                  "menu Vintrel 12914\n"),
              0);
    char folder[MAX_PATH] = {};
    MakeAppDataPath(folder, "Custom");
    const std::string custom = ReadText(StandInNativePath(folder) + "/Shop Label");
    ASSERT_EQ(FirstSettingsRecords(custom), "10<end>\r\nShop Label<end>\r\n16<end>\r\n5<end>\r\n");

    // Started again: EAN 13 chosen, then the custom type from the menu bar's "Custom Codes".
    ASSERT_EQ(Run("clock manual\nmenu Vintrel 23801\nmenu Vintrel 15102\nmenu Vintrel 12914\n"), 0);
    EXPECT_TRUE(Traced("ChooseCustomCodeType Shop Label"));
    // The settings the program kept at the end are the custom type's, under the name "Default".
    const std::string kept = ReadText(SettingsFile());
    const std::string nameRecords = "10<end>\r\nShop Label<end>\r\n";
    ASSERT_EQ(custom.compare(0, nameRecords.size(), nameRecords), 0);
    EXPECT_EQ(kept, "7<end>\r\nDefault<end>\r\n" + custom.substr(nameRecords.size()));
}

TEST_F(ProgramTest, QuitWhileThePreferencesWindowIsOpenStoresItAndQuits) {
    // Item > Preferences, "Print default Labels not Sheets" checked, then File > Quit; a program
    // that kept running would still choose EAN 13.
    ASSERT_EQ(Run("clock manual\nmenu Vintrel 13408\nclick Preferences 106 286\nmenu Vintrel 12914\n"
                  "menu Vintrel 23801\n"),
              0);
    EXPECT_TRUE(Traced("RunPreferencesWindow"));
    EXPECT_FALSE(Traced("DoPopupMenuCommand 23801"));
    EXPECT_EQ(Trace().back(), "Quit");
    char path[MAX_PATH] = {};
    MakeAppDataPath(path, "Pref.def");
    // Nine little-endian integers: the single-labels switch set, the grey theme start-up chose.
    const std::string expected("\0\0\0\0\1\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\1\0\0\0\2\0\0\0\1\0\0\0\2\0\0\0", 36);
    EXPECT_EQ(ReadText(StandInNativePath(path)), expected);
}

namespace {

// Pixels of a logical rectangle of the palette's page area (client PNG, zoom 1) that are dark.
int DarkPixels(const Picture &p, int left, int top, int right, int bottom) {
    int dark = 0;
    for (int y = top; y < bottom && y < p.height; ++y)
        for (int x = left + 20; x < right + 20 && x < p.width; ++x) {
            const uint32_t c = p.At(x, y);
            dark += ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 300;
        }
    return dark;
}

// Client point of the middle of a menu bar title of the frame window ("click Vintrel X Y"): the
// titles stand from the bar's left, each its text's width in the menu font plus 12 pixels.
std::string MenuBarTitlePoint(const char *title) {
    static const char *const kTitles[] = {"About", "File", "Edit", "Item", "Barcode", "Custom Codes"};
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    int x = 0;
    for (const char *t : kTitles) {
        SIZE s{0, 0};
        GetTextExtentPoint32A(dc, t, int(strlen(t)), &s);
        if (strcmp(t, title) == 0) {
            x += (s.cx + 12) / 2;
            break;
        }
        x += s.cx + 12;
    }
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return std::to_string(x) + " " + std::to_string(-GetSystemMetrics(SM_CYMENU) / 2);
}

// A binary PGM (as Ghostscript's pgmraw writes it, with a comment line) as a raster.
Raster ReadPgm(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    auto field = [&in]() {
        std::string word;
        while (in >> word && word[0] == '#')
            std::getline(in, word);
        return word;
    };
    Raster raster;
    const std::string magic = field();
    raster.width = atoi(field().c_str());
    raster.height = atoi(field().c_str());
    field(); // the largest value
    in.get();
    if (magic != "P5" || raster.width <= 0 || raster.height <= 0) return Raster{};
    raster.pixels.resize(size_t(raster.width) * size_t(raster.height));
    in.read(reinterpret_cast<char *>(raster.pixels.data()), std::streamsize(raster.pixels.size()));
    return in ? raster : Raster{};
}

} // namespace

// A text item of a label layout clicked in the layout window: the palette's text page shows its
// text and size; a click in that text field and a key typed edit the item, which File > Save
// writes. (The text page stayed empty, and the click in the field never reached the program.)
TEST_F(ProgramTest, ATextItemSelectedInTheLayoutIsEditedInThePalette) {
    gSheet.labelWidth = 2880;
    gSheet.labelHeight = 1440;
    ASSERT_EQ(NewLayoutItem(), 0);
    LayoutItem *item = gItems[gSheet.lastItemIndex];
    item->kind = kItemText;
    SetItemDefaults(gSheet.lastItemIndex);
    item->bounds = Rect{10, 90, 150, 120};
    item->fontSize = 18;
    item->extra = NewHandle(6);
    memcpy(HLock(item->extra), "HELLO", 6);
    HUnlock(item->extra);
    const std::string document = TempDir() + "/text.lbl";
    ASSERT_EQ(WriteLayoutDocument(document.c_str(), false), 0);
    DisposeItemList(gItems, &gSheet);

    const std::string palette = TempDir() + "/palette.png";
    ASSERT_EQ(Run("clock manual\nclick \"" + document + "\" 60 150\npngclient Vintrel#2 " + palette +
                      "\nclick Vintrel#2 60 70\ntext !\nmenu Vintrel 12903\nmenu Vintrel 12914\nkey RETURN\n",
                  {document}),
              0);
    const Picture shown = ReadPicture(palette);
    ASSERT_EQ(shown.width, 158);
    EXPECT_GT(DarkPixels(shown, 11, 52, 100, 119), 40) << "the item's text in the text field";
    EXPECT_GT(DarkPixels(shown, 53, 147, 88, 157), 10) << "its size";
    EXPECT_TRUE(Traced("SaveLayoutFile 0"));
    ASSERT_EQ(ReadLayoutDocument(document.c_str()), kLayoutReadDone);
    ASSERT_EQ(gSheet.lastItemIndex, 0);
    ASSERT_NE(gItems[0]->extra, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char *>(HLock(gItems[0]->extra)), "HELLO!");
    HUnlock(gItems[0]->extra);
    DisposeItemList(gItems, &gSheet);
}

// The main road by hand: EAN 13 from the Barcode menu, a click in the data field, twelve digits
// typed, Return, "PC EPS Illustrator" from the Format menu, File > Export. The exported EPS
// renders in Ghostscript and reads as the code with its check digit; the palette's PNG after each
// step shows what the step did.
TEST_F(ProgramTest, TheMainRoadByHandExportsAnEpsThatDecodes) {
    const std::string dir = TempDir() + "/";
    std::vector<std::string> pngs;
    auto png = [&dir, &pngs] {
        pngs.push_back(dir + "step" + std::to_string(pngs.size() + 1) + ".png");
        return "pngclient Vintrel#2 " + pngs.back() + "\n";
    };
    std::string script = "clock manual\nmenu Vintrel 23801\n";
    script += "click Vintrel#2 80 55\n" + png(); // 1: EAN 13 chosen, the data field clicked
    script += "chord ALT RIGHT\n" + png();       // 2: the serial page
    script += "chord ALT LEFT\n" + png();        // 3: the code page again
    script += "text 501234567890\n" + png();     // 4: the digits typed
    script += "key RETURN\n" + png();            // 5: the code made
    script += "menu Vintrel 13308\n" + png();    // 6: PC EPS Illustrator
    script += "menu Vintrel 12905\n" + png();    // 7: exported
    script += "menu Vintrel 12914\nkey RETURN\n";
    ASSERT_EQ(Run(script), 0);
    EXPECT_TRUE(Traced("DoPopupMenuCommand 23801"));
    EXPECT_TRUE(Traced("MakeCodeFromPalette"));
    EXPECT_TRUE(Traced("DoPopupMenuCommand 13308"));
    EXPECT_TRUE(Traced("SaveOutput"));

    std::vector<Picture> steps;
    for (const std::string &path : pngs) {
        steps.push_back(ReadPicture(path));
        ASSERT_EQ(steps.back().width, 158) << path;
    }
    // The data field (8, 42)-(129, 72): empty after the click (a caret at most), the digits after
    // typing, kept through Return, the format choice and the export.
    EXPECT_LT(DarkPixels(steps[0], 10, 44, 127, 70), 15);
    EXPECT_EQ(steps[0].At(20 + 60, 57), Grey(255));
    for (int i = 3; i <= 6; ++i)
        EXPECT_GT(DarkPixels(steps[i], 10, 44, 127, 70), 60) << "step " << i + 1;
    // The code type's plate (30, 5)-(111, 19) carries the name in yellow.
    int yellow = 0;
    for (int y = 6; y < 19; ++y)
        for (int x = 51; x < 130; ++x) {
            const uint32_t c = steps[0].At(x, y);
            yellow += (c >> 16) > 200 && ((c >> 8) & 0xFF) > 200 && (c & 0xFF) < 100;
        }
    EXPECT_GT(yellow, 40);
    // Alt+Right: the serial page, its sub-tab selected; Alt+Left: the code page again.
    EXPECT_EQ(steps[1].At(20 + 85, 250), Grey(197)) << "the serial sub-tab, selected";
    EXPECT_EQ(steps[0].At(20 + 85, 250), Grey(255)) << "not selected on the code page";
    EXPECT_EQ(steps[2].At(20 + 85, 250), Grey(255));
    EXPECT_GT(DarkPixels(steps[2], 30, 5, 111, 19), 200) << "the name plate again";
    // The format box (3, 111)-(72, 130) names the Illustrator EPS.
    EXPECT_GT(DarkPixels(steps[5], 6, 113, 56, 129), 20);

    // The EPS, named from the type and the data, renders and decodes.
    std::string eps;
    for (const auto &entry : std::filesystem::directory_iterator(TempDir()))
        if (entry.path().extension() == ".EPS") eps = entry.path().string();
    ASSERT_NE(eps, "") << "no EPS written";
    EXPECT_NE(eps.find("5012345678900"), std::string::npos) << eps;
    const std::string rendered = dir + "ean.png";
    ASSERT_EQ(system(("gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=pnggray -r300 -sOutputFile='" + rendered +
                      "' '" + eps + "' 2>/dev/null")
                         .c_str()),
              0);
    EXPECT_EQ(DecodeFileWithZbar(rendered), "EAN-13:5012345678900");
}

// The menu bar's "&Barcode" menu clicked open and "PC EPS Illustrator" chosen from its "&Save
// Output As" sub-menu (after a menu choice of plain PostScript), a code made from the palette,
// then File > Export clicked: the file is an EPS that Ghostscript renders and zxing-cpp reads.
TEST_F(ProgramTest, AnOutputFormatChosenInTheBarcodeMenuIsWhatExportWrites) {
    const std::string eps = TempDir() + "/code.eps";
    const std::string script = "clock manual\n"
                               "menu Vintrel 13309\n"
                               "click Vintrel#2 90 57\n" // the palette's data field
                               "text 501234567890\n"
                               "key RETURN\n"
                               "click Vintrel " +
                               MenuBarTitlePoint("Barcode") +
                               "\n"
                               "answer PC EPS Illustrator\n"
                               "click Vintrel " +
                               MenuBarTitlePoint("File") + "\nanswer Export\nanswer " + eps +
                               "\n"
                               "menu Vintrel 12914\n"
                               "key RETURN\n";
    ASSERT_EQ(Run(script), 0);
    EXPECT_TRUE(Traced("DoPopupMenuCommand 13309"));
    EXPECT_TRUE(Traced("DoPopupMenuCommand 13308"));
    EXPECT_TRUE(Traced("SaveOutput")) << testing::PrintToString(Trace());
    const std::string text = ReadText(eps);
    ASSERT_EQ(text.substr(0, 23), "%!PS-Adobe-3.0 EPSF-3.0") << "an EPS, not a plain PostScript job";
    const std::string pgm = TempDir() + "/code.pgm";
    ASSERT_EQ(system(("gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=pgmraw -r300 -sOutputFile='" + pgm + "' '" +
                      eps + "' 2>/dev/null")
                         .c_str()),
              0);
    const DecodedSymbol read = DecodeRaster(ReadPgm(pgm), "EAN-13");
    EXPECT_TRUE(read.ok);
    EXPECT_EQ(read.text, "5012345678900");
}

// Options > "Save As Default" clicked in the menu bar writes the settings file there and then:
// the program is stopped before it could write them on quitting.
TEST_F(ProgramTest, SaveAsDefaultFromTheOptionsMenuWritesTheSettingsFile) {
    remove(SettingsFile().c_str());
    EXPECT_EQ(Run("clock manual\nmenu Vintrel 23902\nclick Vintrel " + MenuBarTitlePoint("Barcode") +
                      "\nanswer Save As Default\n",
                  {}, 30),
              -1);
    EXPECT_TRUE(Traced("DoPopupMenuCommand 23602"));
    EXPECT_FALSE(Traced("Quit"));
    EXPECT_EQ(FirstSettingsRecords(ReadText(SettingsFile())), "7<end>\r\nDefault<end>\r\n5<end>\r\n0<end>\r\n");
}

TEST_F(ProgramTest, CodePageBoxesPopTheirMenus) {
    // The palette's client pixels are its units plus the 20-unit strip. The size unit box
    // (99, 142)-(130, 158) pops "Code Scale": SC0; the BWR box (2, 184)-(53, 200) pops the presets:
    // "Imagesetter + Flex". Then Quit writes the settings.
    ASSERT_EQ(Run("clock manual\nclick Vintrel#2 130 150\nanswer SC0\nclick Vintrel#2 40 192\n"
                  "answer Imagesetter + Flex\nmenu Vintrel 12914\n"),
              0);
    EXPECT_TRUE(Traced("DoPopupMenuCommand 25105"));
    EXPECT_TRUE(Traced("DoPopupMenuCommand 14006"));
    // Records: 0 the version, 1 the name, 2 to 13 family ... ratio, 14 and 15 the whole
    // magnification and bar height, 16 the bar-width reduction level ... 21 its micrometres.
    std::vector<std::string> records;
    const std::string text = ReadText(SettingsFile());
    for (size_t at = 0, end; (end = text.find("<end>\r\n", at)) != std::string::npos; at = end + 7)
        records.push_back(text.substr(at, end - at));
    ASSERT_GT(records.size(), 21u);
    EXPECT_EQ(records[2], "0") << "EAN-13";
    EXPECT_EQ(records[14], "82");
    EXPECT_EQ(records[15], "21") << "26.26 mm x 0.82";
    EXPECT_EQ(records[21], "80");
}

// Typing goes on in the palette after a choice clicked in the menu bar: the letters and stops
// typed after it join the field as typed (not as capitals), and Ctrl+Q then quits. The data is
// read back from the settings file written on quitting.
TEST_F(ProgramTest, KeysTypedAfterAMenuBarChoiceGoOnInThePalette) {
    ASSERT_EQ(Run("clock manual\nmenu Vintrel 23902\nclick Vintrel#2 90 57\ntext ab\nclick Vintrel " +
                  MenuBarTitlePoint("Barcode") + "\nanswer PC EPS Illustrator\ntext cd.z\nchord CTRL Q\nkey RETURN\n"),
              0);
    EXPECT_TRUE(Traced("DoPopupMenuCommand 13308"));
    EXPECT_EQ(Trace().back(), "Quit");
    EXPECT_NE(ReadText(SettingsFile()).find("\r\nabcd.z<end>\r\n"), std::string::npos);
}

namespace {

TEST_F(ProgramTest, StartsAtOnceWithAFifoInPlaceOfItsSettingsFiles) {
    // A plain start and quit, for the time it takes here.
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Run("clock manual\nmenu Vintrel 12914\n"), 0);
    const auto plain = std::chrono::steady_clock::now() - start;

    // FIFOs at the names of the settings files read at start-up: none has a writer, so opening
    // or reading one as a file would wait for ever while the automation socket already listens.
    std::vector<std::string> fifos = {TempDir() + "/config/vintrel/registry.ini"};
    for (const char *name : {"vintrel6e.def", "Pref.def", "Print.def", "Therm.def"}) {
        char path[MAX_PATH] = {};
        MakeAppDataPath(path, name);
        fifos.push_back(StandInNativePath(path));
    }
    for (const std::string &fifo : fifos) {
        std::filesystem::remove(fifo);
        std::filesystem::create_directories(std::filesystem::path(fifo).parent_path());
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << fifo;
    }
    start = std::chrono::steady_clock::now();
    EXPECT_EQ(Run("clock manual\nmenu Vintrel 12914\n"), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, plain + std::chrono::seconds(2));
    EXPECT_EQ(Trace().back(), "Quit");
    // The code settings written at the end are a regular file again.
    EXPECT_TRUE(std::filesystem::is_regular_file(SettingsFile()));
}

} // namespace
