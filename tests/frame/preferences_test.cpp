// The preferences: "Pref.def" read and written byte for byte, the "%i" reading of the window's
// fields, and the Preferences window driven by a person's clicks and keys (an input script played
// while its nested event loop waits), ended by OK or by a Quit.
#include <fstream>
#include <string>
#include <vector>

#include "frame/preferences.h"
#include "layout/printsettings.h"
#include "layout/render.h"
#include "output/globals/globals.h"
#include "tests/frame/frametest.h"
#include "tests/support/png_raster.h"
#include "toolbox/menus.h"
#include "toolbox/numbered.h"
#include "toolbox/resources.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Nine values as the file holds them: 32-bit little-endian.
Bytes FileOf(const std::vector<int32_t> &values) {
    Bytes bytes;
    for (int32_t v : values)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(uint32_t(v) >> (8 * i)));
    return bytes;
}

class PreferencesTest : public FrameTest {
  protected:
    static std::string DataFile(const char *name) {
        char path[MAX_PATH] = {};
        MakeAppDataPath(path, name);
        return StandInNativePath(path);
    }
    static Bytes Read(const char *name) {
        std::ifstream in(DataFile(name), std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    static void Write(const char *name, const Bytes &bytes) {
        std::ofstream(DataFile(name), std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    }
    static std::vector<int> Values() {
        return {gHideUserInterface, gShowPrintScreen,  gRepeatPrintForever, gThermalPrinting, gAskLabelCount,
                gPrintSingleLabels, gThermalGapLength, gPaletteTheme,       int(gPrefFlags)};
    }

    // Client pixels of a point in the window's units.
    static std::string At(int x, int y) {
        return std::to_string(int(x * gZoomFactor + 0.5)) + " " + std::to_string(int(y * gZoomFactor + 0.5));
    }
    // Plays the script's lines while the window's loop waits, then runs the window.
    void RunWindowWith(const std::string &lines) {
        const std::string path = TempDir() + "/input.txt";
        std::ofstream(path) << lines;
        ASSERT_TRUE(StandInStartInputScript(path.c_str()));
        RunPreferencesWindow();
    }
};

// The start-up values (the palette's theme is grey from the start).
const std::vector<int> kInitial = {0, 1, 0, 0, 0, 0, 2, 1, 2};

} // namespace

TEST_F(PreferencesTest, TheFileRoundTripsByteForByte) {
    // Missing: the initial values stay.
    LoadPreferences();
    EXPECT_EQ(Values(), kInitial);

    static const struct {
        std::vector<int32_t> stored; // the file's nine integers
        std::vector<int> values;     // as the program holds them (gPrefFlags: its 16 bits)
    } kCases[] = {
        {{1, 0, 1, 0, 1, 1, 3, 2, 3}, {1, 0, 1, 0, 1, 1, 3, 2, 3}},
        {{0, 1, 0, 1, 0, 0, 12, 1, -1}, {0, 1, 0, 1, 0, 0, 12, 1, 0xFFFF}},
        {{0, 1, 0, 0, 0, 0, 2, 0, -32768}, {0, 1, 0, 0, 0, 0, 2, 0, 0x8000}},
        {{0, 1, 0, 0, 0, 0, 2, 0, 0x7FFF}, {0, 1, 0, 0, 0, 0, 2, 0, 0x7FFF}},
        {{0, 1, 0, 0, 0, 0, -5, 0, 0x12340002}, {0, 1, 0, 0, 0, 0, -5, 0, 2}}, // high bits dropped
    };
    for (const auto &c : kCases) {
        Write(kPreferencesFile, FileOf(c.stored));
        LoadPreferences();
        EXPECT_EQ(Values(), c.values);
        ASSERT_EQ(SavePreferences(), 0);
        // gPrefFlags goes out sign-extended from its 16 bits.
        std::vector<int32_t> written = c.stored;
        written[8] = int16_t(uint16_t(uint32_t(c.stored[8]) & 0xFFFF));
        EXPECT_EQ(Read(kPreferencesFile), FileOf(written));
    }
    EXPECT_EQ(gPrefFlags, 2); // the last case's low 16 bits
    gPrefFlags = 0xFFFF;
    ASSERT_EQ(SavePreferences(), 0);
    EXPECT_EQ(Read(kPreferencesFile), FileOf({0, 1, 0, 0, 0, 0, -5, 0, -1}));
    gPrefFlags = 0;
    LoadPreferences();
    EXPECT_EQ(gPrefFlags, 0xFFFF);
}

TEST_F(PreferencesTest, AShortFileSetsOnlyTheValuesItHoldsWhole) {
    // Two whole values and half of a third: the third and the rest keep their values.
    Bytes bytes = FileOf({1, 0, 7});
    bytes.resize(10);
    Write(kPreferencesFile, bytes);
    LoadPreferences();
    EXPECT_EQ(Values(), (std::vector<int>{1, 0, 0, 0, 0, 0, 2, 1, 2}));
    Write(kPreferencesFile, {});
    LoadPreferences();
    EXPECT_EQ(Values(), (std::vector<int>{1, 0, 0, 0, 0, 0, 2, 1, 2}));
    // A longer file gives its first nine values; the file written is 36 bytes.
    std::vector<int32_t> longer = {1, 1, 1, 1, 1, 1, 9, 1, 1, 77, 78};
    Write(kPreferencesFile, FileOf(longer));
    LoadPreferences();
    EXPECT_EQ(Values(), (std::vector<int>{1, 1, 1, 1, 1, 1, 9, 1, 1}));
    ASSERT_EQ(SavePreferences(), 0);
    EXPECT_EQ(Read(kPreferencesFile), FileOf({1, 1, 1, 1, 1, 1, 9, 1, 1}));
}

TEST_F(PreferencesTest, FieldsAreReadAsPercentI) {
    static const struct {
        const char *text;
        int value; // 99: the old value is kept
    } kCases[] = {
        {"010", 8},         {"0x10", 16}, {"0X1f", 31}, {"12", 12}, {" 7", 7},
        {"-3", -3},         {"9abc", 9},  {"08", 0},    {"0", 0},   {"abc", 99},
        {"", 99},           {"-", 99},    {"x10", 99},  {"0x", 0},  {"2147483647", 2147483647},
        {"2147483648", 99},
    };
    for (const auto &c : kCases) {
        int value = 99;
        ReadPreferenceNumber(c.text, &value);
        EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    }
}

TEST_F(PreferencesTest, TheWindowTogglesBoxesTakesFieldsAndStoresOnOk) {
    StartPalette();
    // "Hide User Interface" twice (as it was), "Barco Margins" once, "Ask For Multiple Labels"
    // once; the gap field clicked, emptied and typed "010" (octal 8); then OK.
    const std::string png = TempDir() + "/preferences.png";
    RunWindowWith("click Preferences " + At(106, 46) + "\nclick Preferences " + At(106, 46) + "\nclick Preferences " +
                  At(106, 306) + "\nclick Preferences " + At(106, 166) + "\nclick Preferences " + At(100, 268) +
                  "\nkey BACK\ntext 010\npngclient Preferences " + png + "\nclick Preferences " + At(338, 335) + "\n");
    EXPECT_TRUE(Traced("RunPreferencesWindow"));
    EXPECT_EQ(gLoopResult, 0) << "OK ends only the window's loop";
    EXPECT_EQ(gQuestionButton, 2);
    EXPECT_EQ(gNumberedWindows[kPreferencesWindowNumber], nullptr);
    EXPECT_EQ(gCurrentWindow, gMainWindow);
    EXPECT_EQ(Values(), (std::vector<int>{0, 1, 0, 0, 1, 0, 8, 1, 3}));
    EXPECT_EQ(Read(kPreferencesFile), FileOf({0, 1, 0, 0, 1, 0, 8, 1, 3}));
    // The Options menu's items of the two bits are checked as the boxes were.
    HMENU barcode = GetSubMenu(GetMenu(gFrameWindow), kCodeTypeMenuPosition);
    EXPECT_TRUE(GetMenuState(barcode, 23611, MF_BYCOMMAND) & MF_CHECKED) << "Barco Style Margin Indicators";
    EXPECT_TRUE(GetMenuState(barcode, 23612, MF_BYCOMMAND) & MF_CHECKED) << "EPS Hi Res Preview";
    // "Therm.def": ten values, the heat, eject length and speed untouched, the gap last.
    const Bytes thermal = Read(kThermalSettingsFile);
    ASSERT_EQ(thermal.size(), 40u);
    EXPECT_EQ(Bytes(thermal.begin() + 20, thermal.end()), FileOf({10, 10, 0, 5, 8}));

    // The window as it showed before OK: the checked boxes (Ask, Barco Margins and the hi-res
    // preview) carry their white cross, the others none; the window is as wide as it was made.
    const ColourImage picture = ReadPngColour(png);
    ASSERT_GT(picture.width, int(380 * gZoomFactor));
    const auto whiteInBox = [&](int x, int y) {
        int n = 0;
        for (int v = y + 2; v < y + 11; ++v)
            for (int h = x + 2; h < x + 11; ++h)
                n += picture.At(int(h * gZoomFactor), int(v * gZoomFactor)) == 0xFFFFFF;
        return n;
    };
    EXPECT_GT(whiteInBox(100, 160), 0) << "Ask For Multiple Labels Printing";
    EXPECT_GT(whiteInBox(100, 300), 0) << "Barco Margins";
    EXPECT_GT(whiteInBox(200, 300), 0) << "Hi Res Preview";
    EXPECT_EQ(whiteInBox(100, 40), 0) << "Hide User Interface, clicked twice";
    EXPECT_EQ(whiteInBox(100, 60) > 0, true) << "Show Print Screen, on from the start";
    EXPECT_EQ(whiteInBox(100, 280), 0) << "Print default Labels not Sheets";
}

TEST_F(PreferencesTest, AQuitWhileTheWindowIsOpenStoresTheValuesAndQuits) {
    // File > Quit from the menu bar, and its key Ctrl+Q pressed while the window is in front.
    StartPalette();
    for (const char *quit : {"menu Vintrel 12914", "chord CTRL Q"}) {
        SCOPED_TRACE(quit);
        gPrintSingleLabels = 0;
        // OK after it ends the window should the quit be lost.
        RunWindowWith("click Preferences " + At(106, 286) + "\n" + quit + "\nclick Preferences " + At(338, 335) + "\n");
        EXPECT_EQ(gLoopResult, -1) << "the program's own loop ends too";
        EXPECT_EQ(gNumberedWindows[kPreferencesWindowNumber], nullptr);
        EXPECT_EQ(gPrintSingleLabels, 1);
        EXPECT_EQ(Read(kPreferencesFile), FileOf({0, 1, 0, 0, 0, 1, 2, 1, 2}));
        EXPECT_EQ(Read(kThermalSettingsFile).size(), 40u);
        gLoopResult = 0;
    }
}
