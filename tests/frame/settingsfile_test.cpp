// The code settings file: the records written in their order, read back, the older form, and
// damaged files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "frame/globals/globals.h"
#include "frame/settingsfile.h"
#include "layout/globals/sheet.h"
#include "output/globals/globals.h"
#include "output/saveoutput.h"
#include "platform/files/files.h"
#include "platform/shell/shell.h"
#include "symbology/codetypes.h"
#include "symbology/settings.h"
#include "tests/support/fixture.h"
#include "toolbox/resources.h"

namespace {

class SettingsFileTest : public VintrelTest {
  protected:
    std::string SettingsPath(const char *name) {
        char path[MAX_PATH] = {};
        MakeAppDataPath(path, name);
        return StandInNativePath(path);
    }
    std::string Read(const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void Write(const std::string &path, const std::string &bytes) { std::ofstream(path, std::ios::binary) << bytes; }
    // A distinct value in every field that is kept as written.
    void SetEveryField() {
        gCodeFamily = kFamilyCode128;
        gCodeVariant = 1;
        gHumanTextNotBarcodeFont = 1;
        gOutputKind = 2;
        gPostScriptVariant = 1;
        gHumanReadable = 4;
        gShowItemSize = 1;
        gGuardBarsExtended = 0;
        gHGauges = 2;
        gOutputToFile = 1;
        gGroupItfDigits = 1;
        gWideRatio = 3;
        gMagnification = 87.5;
        gBarHeight = 22.85;
        gColourBlack = 90;
        gColourYellow = 10;
        gColourCyan = 20;
        gColourMagenta = 30;
        gBwrMicrons = 15;
        gHideBatchDialogs = 1;
        gHumanFontChosen = 1;
        gCutMarks = 1;
        gTransparent = 1;
        gLightMarginMarks = 1;
        gInset = 20;
        gNegGrip = 1;
        gNoCheckDigit = 1;
        gHumanFontSize = 9;
        gStripCodeTypeFromName = 1;
        gOutputFormat = 95;
        gKeepFileType = 0;
        gBearerLineWidth = 14;
        gLineAboveHumanText = 1;
        memcpy(gHumanFontName,
               "\x08"
               "OCR-BxyZ",
               10);
        gSmallFirstDigit = 1;
        gSizeOptions = 0;
        gBarHeightEntered = 10.1;
        gRequestedWidthMm = 40;
        gEan13TextAbove = 1;
        gHumanTextStyle = 2;
        gHumanTextBaseline = -1.25;
        gExtraMargin = 3;
        gParallelBars = 1;
        gEndBars = 1;
        gHumanTextTracking = 0.0003;
        gHeightUnit = 2;
        gSizeUnitInches = 0;
        gSpareOption10 = 1;
        gLayoutLocked = 1;
        gHideWelcome = 1;
        gTextAboveCodeMode = 2;
        gQuietZoneMm = 4;
        gHumanTextAbove = 1;
        gOverprint = 1;
    }
};

// The 65 records in their order, byte for byte; read back, every field is restored (87.5 as 87
// and 50, 10.1 as 10 and 10, -1.25 mm as -12500, a height unit of inches written and kept as 0).
TEST_F(SettingsFileTest, GoldenRoundTripOfEveryRecord) {
    SetEveryField();
    EXPECT_EQ(SaveCodeSettings("vintrel6e.def", "Default", 0), 0);
    EXPECT_EQ(gHeightUnit, 0);
    const std::string text = Read(SettingsPath("vintrel6e.def"));
    std::string golden;
    for (const char *r :
         {"7",      "Default", "5",  "1",  "1",  "2", "1", "4",        "1", "0", "2",  "1",  "1", "3",  "87", "22", "0",
          "90",     "10",      "20", "30", "15", "1", "1", "1",        "1", "1", "20", "1",  "0", "",   "1",  "9",  "1",
          "95",     "0",       "14", "1",  "0",  "",  "9", "OCR-BxyZ", "1", "0", "10", "40", "1", "85", "10", "50", "2",
          "-12500", "3",       "1",  "1",  "3",  "0", "0", "1",        "1", "1", "2",  "4",  "1", "1"})
        golden += std::string(r) + "<end>\r\n";
    EXPECT_EQ(text, golden);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 65);

    ResetAllGlobals();
    char name[256] = {};
    ASSERT_EQ(LoadCodeSettings("vintrel6e.def", name, 1), 1);
    EXPECT_STREQ(name, "Default");
    EXPECT_STREQ(gCodeTypeName, "Default");
    EXPECT_EQ(gCodeFamily, kFamilyCode128);
    EXPECT_EQ(gOutputKind, 2);
    EXPECT_EQ(gPostScriptVariant, 1);
    EXPECT_DOUBLE_EQ(gMagnification, 87.5);
    EXPECT_DOUBLE_EQ(gBarHeight, 22.85);
    EXPECT_DOUBLE_EQ(gBarHeightEntered, 10.1);
    EXPECT_DOUBLE_EQ(gHumanTextBaseline, -1.25);
    EXPECT_DOUBLE_EQ(gHumanTextTracking, 0.0003);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(gHumanFontName + 1), gHumanFontName[0]), "OCR-BxyZ");
    EXPECT_EQ(gHumanFontName[9], 0);
    EXPECT_EQ(gBearerLineWidth, 14);
    EXPECT_EQ(gBearerOffset, 14);
    EXPECT_EQ(gBwrLevel, 0); // vector output with the barcode font: no glyph level
    EXPECT_EQ(gHeightUnit, 0);
    EXPECT_EQ(gKeepFileType, 0);
    EXPECT_EQ(gTextAboveCodeMode, 2);
    EXPECT_EQ(gQuietZoneMm, 4);
    EXPECT_EQ(gHumanTextAbove, 1);
    EXPECT_EQ(gOverprint, 1);
    EXPECT_EQ(gInset, 20);
}

TEST_F(SettingsFileTest, MagnificationBelowTenWithALabelBecomes100) {
    gMagnification = 5;
    gSheet.labelHeight = 2000;
    SaveCodeSettings("vintrel6e.def", "Default", 0);
    EXPECT_EQ(gMagnification, 100);
    EXPECT_NE(Read(SettingsPath("vintrel6e.def")).find("<end>\r\n100<end>\r\n"), std::string::npos);
    gMagnification = 5;
    gSheet.labelHeight = 0;
    SaveCodeSettings("vintrel6e.def", "Default", 0);
    EXPECT_EQ(gMagnification, 5);
}

// Two-decimal values keep their hundredths (the writer rounds to the nearest hundredth).
TEST_F(SettingsFileTest, HundredthsSurvive) {
    gSheet.labelHeight = 0;
    for (double v : {10.1, 0.29, 57.57, 99.99, 12.345, -3.07}) {
        gMagnification = v;
        gBarHeight = v;
        SaveCodeSettings("vintrel6e.def", "X", 0);
        gMagnification = gBarHeight = 0;
        ASSERT_EQ(LoadCodeSettings("vintrel6e.def", nullptr, 0), 1);
        // A negative magnification is out of range: it reads back as the default.
        EXPECT_NEAR(gMagnification, v > 0 ? std::round(v * 100) / 100 : 100, 1e-9) << v;
        EXPECT_NEAR(gBarHeight, std::round(v * 100) / 100, 1e-9) << v;
    }
}

// The bar width reduction level is derived from the whole magnification once its hundredths are
// in, so a file whose hundredths carry into the whole number (1 and 150 hundredths) is saved,
// read and saved again to the same bytes.
TEST_F(SettingsFileTest, LevelFromTheWholeMagnificationSurvivesSaveLoadSave) {
    std::vector<std::string> records = {
        "7",      "Default", "5",  "1",  "1",  "2", "1", "4",        "1", "0", "2",  "1",  "1", "3",  "87", "22", "0",
        "90",     "10",      "20", "30", "15", "1", "1", "1",        "1", "1", "20", "1",  "0", "",   "1",  "9",  "1",
        "95",     "0",       "14", "1",  "0",  "",  "9", "OCR-BxyZ", "1", "0", "10", "40", "1", "85", "10", "50", "2",
        "-12500", "3",       "1",  "1",  "3",  "0", "0", "1",        "1", "1", "2",  "4",  "1", "1"};
    records[14] = "1";   // the magnification's whole number
    records[21] = "60";  // bar width reduction, micrometres
    records[49] = "150"; // the magnification's hundredths
    std::string text;
    for (const std::string &r : records)
        text += r + "<end>\r\n";
    Write(SettingsPath("outside.def"), text);
    char name[256] = {};
    ASSERT_EQ(LoadCodeSettings("outside.def", name, 0), 1);
    EXPECT_EQ(gMagnification, 2.5);
    EXPECT_EQ(gBwrLevel, 60); // 60 micrometres over 1 (the whole 2 at 50 %)
    SaveCodeSettings("first.def", name, 0);
    ResetAllGlobals();
    ASSERT_EQ(LoadCodeSettings("first.def", name, 0), 1);
    SaveCodeSettings("second.def", name, 0);
    EXPECT_EQ(Read(SettingsPath("second.def")), Read(SettingsPath("first.def")));
}

// A height whose whole part is at the limit of its field and whose hundredths go past it is
// saved as the nearest value the fields hold, and then read and saved again to the same bytes
// (its whole part wrapped to the other sign before).
TEST_F(SettingsFileTest, HeightsPastTheFieldsLimitsAreSavedAsTheNearestTheyHold) {
    struct Case {
        const char *whole, *hundredths;
        const char *savedWhole, *savedHundredths;
    };
    const Case cases[] = {
        {"-2147483648", "-192", "-2147483648", "-99"},
        {"2147483647", "150", "2147483647", "99"},
        {"2147483647", "-92", "2147483646", "8"},
        {"-2147483648", "99", "-2147483647", "-1"},
    };
    // The bar height: whole in record 16, hundredths in record 48; the height as entered: whole
    // in record 45, hundredths in record 49 (records count from 1).
    for (const auto &[wholeRecord, hundredthsRecord] : {std::pair{15, 47}, std::pair{44, 48}}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::to_string(wholeRecord) + ": " + c.whole + " and " + c.hundredths);
            std::vector<std::string> records = {
                "7", "Default", "5",        "1", "1",  "2",  "1",  "4",  "1",  "0",  "2",  "1", "1",
                "3", "87",      "22",       "0", "90", "10", "20", "30", "15", "1",  "1",  "1", "1",
                "1", "20",      "1",        "0", "",   "1",  "9",  "1",  "95", "0",  "14", "1", "0",
                "",  "9",       "OCR-BxyZ", "1", "0",  "10", "40", "1",  "85", "10", "50", "2", "-12500",
                "3", "1",       "1",        "3", "0",  "0",  "1",  "1",  "1",  "2",  "4",  "1", "1"};
            records[size_t(wholeRecord)] = c.whole;
            records[size_t(hundredthsRecord)] = c.hundredths;
            std::string text;
            for (const std::string &r : records)
                text += r + "<end>\r\n";
            Write(SettingsPath("outside.def"), text);
            char name[256] = {};
            ResetAllGlobals();
            ASSERT_EQ(LoadCodeSettings("outside.def", name, 0), 1);
            SaveCodeSettings("first.def", name, 0);
            const std::string first = Read(SettingsPath("first.def"));
            std::vector<std::string> saved;
            for (size_t at = 0, end; (end = first.find("<end>\r\n", at)) != std::string::npos; at = end + 7)
                saved.push_back(first.substr(at, end - at));
            ASSERT_EQ(saved.size(), records.size());
            EXPECT_EQ(saved[size_t(wholeRecord)], c.savedWhole);
            EXPECT_EQ(saved[size_t(hundredthsRecord)], c.savedHundredths);
            ResetAllGlobals();
            ASSERT_EQ(LoadCodeSettings("first.def", name, 0), 1);
            SaveCodeSettings("second.def", name, 0);
            EXPECT_EQ(Read(SettingsPath("second.def")), first);
        }
    }
}

// A magnification below 10 with a label is saved as 100: the level saved with it is the one 100
// gives (what reading the file back derives), not the one of the old magnification.
TEST_F(SettingsFileTest, LevelFollowsTheMagnificationTheSaveWrites) {
    gSheet.labelHeight = 2000;
    gOutputKind = kOutputTiff;
    gMagnification = 9;
    gBwrMicrons = 14;
    gBwrLevel = 3; // 14 over 4 (the whole 9 at 50 %)
    SaveCodeSettings("first.def", "X", 0);
    EXPECT_EQ(gBwrLevel, 0); // 14 over 50
    const std::string first = Read(SettingsPath("first.def"));
    ASSERT_EQ(LoadCodeSettings("first.def", nullptr, 0), 1);
    SaveCodeSettings("second.def", "X", 0);
    EXPECT_EQ(Read(SettingsPath("second.def")), first);
}

// A file cut short sets its missing fields to 0; a bad one loads nothing.
TEST_F(SettingsFileTest, TruncatedAndDamagedFiles) {
    SetEveryField();
    SaveCodeSettings("vintrel6e.def", "Default", 0);
    const std::string whole = Read(SettingsPath("vintrel6e.def"));
    size_t cut = 0;
    for (int i = 0; i < 20; ++i)
        cut = whole.find('\n', cut) + 1;
    Write(SettingsPath("vintrel6e.def"), whole.substr(0, cut));
    SetEveryField();
    ASSERT_EQ(LoadCodeSettings("vintrel6e.def", nullptr, 1), 1);
    EXPECT_EQ(gColourCyan, 20); // record 20 was still there, record 21 not
    EXPECT_EQ(gColourMagenta, 0);
    EXPECT_EQ(gInset, 0);
    EXPECT_EQ(gOverprint, 0);
    EXPECT_EQ(gMagnification, 87); // its hundredths were cut off

    // A data text longer than any record the writer makes, or a font name past 255 characters.
    for (int damaged = 0; damaged < 2; ++damaged) {
        std::string bad = whole;
        const std::string font = "9<end>\r\nOCR-BxyZ<end>\r\n";
        if (damaged == 0)
            bad.replace(bad.find("0<end>\r\n<end>\r\n1<end>\r\n9"), 8, "0<end>\r\n" + std::string(4000, '7'));
        else
            bad.replace(bad.find(font), font.size(), "301<end>\r\n" + std::string(300, 'F') + "<end>\r\n");
        Write(SettingsPath("vintrel6e.def"), bad);
        SetEveryField();
        gInset = 77;
        EXPECT_EQ(LoadCodeSettings("vintrel6e.def", nullptr, 1), 0) << damaged;
        EXPECT_EQ(gInset, 77);
    }
    EXPECT_EQ(LoadCodeSettings("nothing.def", nullptr, 1), 0);
}

// The older form: integers and counted texts, two pairs of fields packed; it ends with field 57,
// so fields 58 to 61 keep their values. Cut short, it loads nothing.
TEST_F(SettingsFileTest, OlderForm) {
    std::string bytes;
    auto num = [&](int32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(char((uint32_t(v) >> (8 * i)) & 0xFF));
    };
    auto text = [&](const std::string &t) {
        num(int32_t(t.size() + 1));
        bytes += t;
        bytes.push_back(0);
    };
    text("Old");
    num(kFamilyEan8);
    num(0);
    num(1);
    num(1 * 16 + 2); // PostScript variant 1, output kind 2
    num(1 * 16 + 4); // item size shown, human-readable 4
    for (int f = 9; f <= 13; ++f)
        num(0);
    num(150); // magnification
    num(20);  // bar height
    for (int f = 16; f <= 28; ++f)
        num(f == 21 ? 10 : 0);
    text("1234567");
    for (int f = 30; f <= 36; ++f)
        num(0);
    text("");
    num(6); // the font name as held in memory: its length byte and the characters
    bytes += std::string("\x05"
                         "Arial",
                         6);
    for (int f = 39; f <= 45; ++f)
        num(f == 44 ? 25 : 0);
    num(50); // hundredths of the magnification
    for (int f = 47; f <= 57; ++f)
        num(f == 57 ? 1 : 0);
    Write(SettingsPath("old.def"), bytes);
    gTextAboveCodeMode = 2;
    gQuietZoneMm = 3;
    gHumanTextAbove = 1;
    gOverprint = 1;
    char name[256];
    ASSERT_EQ(LoadCodeSettings("old.def", name, 1), 1);
    EXPECT_STREQ(name, "Old");
    EXPECT_EQ(gCodeFamily, kFamilyEan8);
    EXPECT_EQ(gOutputKind, 2);
    EXPECT_EQ(gPostScriptVariant, 1);
    EXPECT_EQ(gHumanReadable, 4);
    EXPECT_EQ(gShowItemSize, 1);
    EXPECT_DOUBLE_EQ(gMagnification, 150.5);
    EXPECT_DOUBLE_EQ(gBarHeight, 20.25);
    EXPECT_EQ(gCodeDataLength, 7);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(gHumanFontName + 1), gHumanFontName[0]), "Arial");
    EXPECT_EQ(gHideWelcome, 1);
    EXPECT_EQ(gTextAboveCodeMode, 2);
    EXPECT_EQ(gQuietZoneMm, 3);
    EXPECT_EQ(gHumanTextAbove, 1);
    EXPECT_EQ(gOverprint, 1);

    Write(SettingsPath("old.def"), bytes.substr(0, bytes.size() - 6));
    gMagnification = 42;
    EXPECT_EQ(LoadCodeSettings("old.def", name, 1), 0);
    EXPECT_EQ(gMagnification, 42);
}

TEST_F(SettingsFileTest, RecordReaders) {
    const std::string text = "12<end>\r\n-7<end>\nabc<end>\r\nno end";
    const char *p = text.data(), *end = p + text.size();
    EXPECT_EQ(ReadSettingsNumber(&p, end), 12);
    EXPECT_EQ(ReadSettingsNumber(&p, end), -7);
    char buffer[3];
    ReadSettingsText(&p, end, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "ab");
    const char *before = p;
    EXPECT_EQ(ReadSettingsNumber(&p, end), 0);
    EXPECT_EQ(p, before);
    ReadSettingsText(&p, end, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "");
}

// A placeholder and a full path containing "Users\Public" name that path.
TEST_F(SettingsFileTest, FullPathReference) {
    std::filesystem::create_directories(TempDir() + "/Users/Public");
    const std::string folder = TempDir() + "/Users\\Public";
    gCodeFamily = kFamilyEan8;
    const std::string ref = "*" + folder + "/custom.def";
    SaveCodeSettings(ref.c_str(), "Mine", 0);
    EXPECT_NE(Read(StandInNativePath(ref.c_str() + 1)).find("4<end>\r\nMine<end>\r\n3<end>"), std::string::npos);
}

} // namespace

namespace {

// An ITF code (family 4) saved with ratio 0 came back with ratio 5: the code type's name, made
// while the file was read, put the type's own ratio over the one read.
TEST_F(SettingsFileTest, SaveLoadSaveKeepsTheWideRatio) {
    for (const int ratio : {0, 2, 3, -1, 5}) {
        SCOPED_TRACE(ratio);
        SetEveryField();
        gCodeFamily = 4;
        gCodeVariant = 2;
        gWideRatio = ratio;
        SaveCodeSettings("vintrel6e.def", "Default", 0);
        const std::string first = Read(SettingsPath("vintrel6e.def"));
        // The user's alone.
        EXPECT_EQ(std::filesystem::status(SettingsPath("vintrel6e.def")).permissions(),
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        ResetAllGlobals();
        ASSERT_EQ(LoadCodeSettings("vintrel6e.def", nullptr, 0), 1);
        EXPECT_EQ(gWideRatio, ratio);
        SaveCodeSettings("vintrel6e.def", "Default", 0);
        EXPECT_EQ(Read(SettingsPath("vintrel6e.def")), first);
    }
}

// A file that neither form can read, or no regular file at all, is kept aside as "name.damaged",
// said once, and the settings stay as they were; files of the older form and short files of
// earlier versions still load and stay where they are.
TEST_F(SettingsFileTest, ADamagedFileIsSetAsideAndSaidOnce) {
    const std::string path = SettingsPath("vintrel6e.def");
    struct Case {
        const char *label;
        void (*make)(const std::string &);
        int loaded;
    };
    const Case cases[] = {
        {"random bytes",
         [](const std::string &p) {
             std::string bytes;
             for (int i = 0; i < 100; ++i)
                 bytes.push_back(char((i * 97 + 13) & 0xFF));
             std::ofstream(p, std::ios::binary) << bytes;
         },
         0},
        {"10 MB", [](const std::string &p) { std::ofstream(p, std::ios::binary) << std::string(10 << 20, '1'); }, 0},
        {"a folder", [](const std::string &p) { std::filesystem::create_directories(p + "/inside"); }, 0},
        {"a FIFO", [](const std::string &p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, 0},
        {"a short file of an earlier version",
         [](const std::string &p) { std::ofstream(p, std::ios::binary) << "3<end>\r\nOld<end>\r\n4<end>\r\n"; }, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        std::filesystem::remove_all(path);
        std::filesystem::remove_all(path + ".damaged");
        c.make(path);
        ClearLoggedNotices();
        gInset = 77;
        EXPECT_EQ(LoadCodeSettings("vintrel6e.def", nullptr, 1), c.loaded);
        if (c.loaded) {
            EXPECT_TRUE(LoggedNotices().empty());
            EXPECT_FALSE(std::filesystem::exists(path + ".damaged"));
            EXPECT_TRUE(std::filesystem::exists(path));
            continue;
        }
        EXPECT_EQ(gInset, 77);
        ASSERT_EQ(LoggedNotices().size(), 1u);
        EXPECT_NE(LoggedNotices()[0].find("vintrel6e.def.damaged"), std::string::npos) << LoggedNotices()[0];
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(path + ".damaged")));
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path)));
        // Said once: the next start finds no file and goes on with the defaults silently.
        EXPECT_EQ(LoadCodeSettings("vintrel6e.def", nullptr, 1), 0);
        EXPECT_EQ(LoggedNotices().size(), 1u);
        // The next save makes a good file again; the damaged one stays aside.
        SaveCodeSettings("vintrel6e.def", "Default", 0);
        EXPECT_TRUE(std::filesystem::is_regular_file(path));
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(path + ".damaged")));
    }
}

} // namespace

namespace {

// Fields out of range (a file of zeros gave a symbol 2 x 0 points) take their defaults, the
// valid fields are kept, and it is said once for the file.
TEST_F(SettingsFileTest, FieldsOutOfRangeTakeTheirDefaults) {
    SetEveryField();
    SaveCodeSettings("vintrel6e.def", "Default", 0);
    const std::string good = Read(SettingsPath("vintrel6e.def"));
    // Record n + 1 holds field n up to field 28 (the name takes two records); field 46, the
    // magnification's hundredths, is record 50 (three more texts of two records before it).
    auto withRecord = [&](std::string text, int record, const std::string &value) {
        size_t at = 0;
        for (int i = 1; i < record; ++i)
            at = text.find("<end>\r\n", at) + 7;
        const size_t end = text.find("<end>\r\n", at);
        return text.replace(at, end - at, value);
    };
    const struct {
        const char *what;
        int record;
        const char *value;
        int family, variant, ratio;
        double magnification;
    } cases[] = {
        {"family past the last", 3, "46", 0, 1, 3, 87},
        {"family negative", 3, "-1", 0, 1, 3, 87},
        {"variant negative", 4, "-3", kFamilyCode128, 0, 3, 87},
        {"variant far past any", 4, "100000", kFamilyCode128, 0, 3, 87},
        {"ratio unknown", 14, "7", kFamilyCode128, 1, 5, 87},
        {"magnification zero", 15, "0", kFamilyCode128, 1, 3, 100},
        {"magnification negative", 15, "-50", kFamilyCode128, 1, 3, 100},
        {"magnification not a number", 15, "nan", kFamilyCode128, 1, 3, 100},
        {"magnification far too large", 15, "2000000000", kFamilyCode128, 1, 3, 100},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Without hundredths (field 46, record 50), so that the whole percent alone is the
        // magnification.
        Write(SettingsPath("vintrel6e.def"), withRecord(withRecord(good, 50, "0"), c.record, c.value));
        ResetAllGlobals();
        ClearLoggedNotices();
        ASSERT_EQ(LoadCodeSettings("vintrel6e.def", nullptr, 1), 1);
        EXPECT_EQ(gCodeFamily, c.family);
        EXPECT_EQ(gCodeVariant, c.variant);
        EXPECT_EQ(gWideRatio, c.ratio);
        EXPECT_DOUBLE_EQ(std::trunc(gMagnification), c.magnification);
        EXPECT_EQ(gInset, 20); // a valid field is kept
        EXPECT_EQ(gColourCyan, 20);
        ASSERT_EQ(LoggedNotices().size(), 1u);
        EXPECT_NE(LoggedNotices()[0].find("out of range"), std::string::npos);
    }

    // A file of zeros: the magnification is the only field out of range.
    std::string zeros;
    for (int i = 0; i < 65; ++i)
        zeros += "0<end>\r\n";
    Write(SettingsPath("vintrel6e.def"), zeros);
    ResetAllGlobals();
    ClearLoggedNotices();
    ASSERT_EQ(LoadCodeSettings("vintrel6e.def", nullptr, 1), 1);
    EXPECT_DOUBLE_EQ(gMagnification, 100);
    EXPECT_EQ(LoggedNotices().size(), 1u);
    // A short file of an earlier version: the fields it lacks take their defaults silently.
    Write(SettingsPath("vintrel6e.def"), "3<end>\r\nOld<end>\r\n4<end>\r\n");
    ClearLoggedNotices();
    ASSERT_EQ(LoadCodeSettings("vintrel6e.def", nullptr, 1), 1);
    EXPECT_EQ(gCodeFamily, kFamilyItf);
    EXPECT_DOUBLE_EQ(gMagnification, 100);
    EXPECT_TRUE(LoggedNotices().empty());
}

} // namespace
