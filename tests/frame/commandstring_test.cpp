// Command strings as other programs write them and as the EPS comment carries them, and the
// option words, output names, colours, imports and printer models of their keys.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "frame/commandstring.h"
#include "frame/globals/globals.h"
#include "layout/batches.h"
#include "layout/globals/sheet.h"
#include "layout/printloop.h"
#include "layout/printsettings.h"
#include "layout/render.h"
#include "output/globals/globals.h"
#include "output/outputnames.h"
#include "symbology/codetypes.h"
#include "symbology/settings.h"
#include "tests/support/fixture.h"
#include "toolbox/memory.h"

namespace {

using CommandStringTest = VintrelTest;

std::string P(const unsigned char *s) {
    return std::string(reinterpret_cast<const char *>(s + 1), s[0]);
}

TEST_F(CommandStringTest, PairsAsTokenised) {
    struct Case {
        const char *text;
        int source;
        const char *magnification, *height, *spot;
    };
    // blank rules: one blank after the separator is skipped, a second one makes the key " size".
    ParseCommandString("type:\"EAN 13\", size:\"100\",height:\"26\"", 0);
    EXPECT_EQ(gCodeFamily, kFamilyEan13);
    EXPECT_EQ(gMagnification, 100);
    EXPECT_EQ(gRequestedWidthMm, 100);
    EXPECT_EQ(gBarHeight, 26);
    gMagnification = 50;
    ParseCommandString("height:\"20\",  size:\"100\"", 0);
    EXPECT_EQ(gMagnification, 50);

    // height -30 toggles bit value 4 and sets 30; 250 becomes 200.
    gSizeOptions = 1;
    ParseCommandString("height:\"-30\"", 0);
    EXPECT_EQ(gSizeOptions, 5);
    EXPECT_EQ(gBarHeight, 30);
    EXPECT_EQ(gBarHeightEntered, 30);
    ParseCommandString("height:'250'", 0);
    EXPECT_EQ(gBarHeight, 200);

    // '' is an empty value; "" a value beginning with a double quote (spotname then clears).
    ParseCommandString("spotname:'Gold'", 0);
    EXPECT_EQ(P(gSpotColourName), "Gold");
    EXPECT_EQ(gSpotColourMode, 1);
    ParseCommandString("spotname:''", 0);
    EXPECT_EQ(P(gSpotColourName), "");
    EXPECT_EQ(gSpotColourMode, 1); // an empty name is still a spot colour name
    ParseCommandString("spotname:'Gold'", 0);
    ParseCommandString("spotname:\"\"", 0);
    EXPECT_EQ(P(gSpotColourName), "");
    EXPECT_EQ(gSpotColourMode, 0);

    // continuous OFF, ON and 1.
    for (auto [value, expected] : {std::pair{"OFF", 0}, {"ON", 1}, {"1", 1}, {"  OFF", 0}}) {
        gThermalContinuous = -1;
        ParseCommandString((std::string("continuous:\"") + value + "\"").c_str(), 0);
        EXPECT_EQ(gThermalContinuous, expected) << value;
    }

    // export:"" empties the path and keeps the request.
    ParseCommandString("export:\"/tmp/x.eps\"", 0);
    EXPECT_EQ(gSaveMode, kSaveToGivenPath);
    EXPECT_EQ(P(gSaveFolder), "/tmp/x.eps");
    ParseCommandString("export:''", 0);
    EXPECT_EQ(gSaveMode, kSaveNormal);
    EXPECT_EQ(gExportRequested, 1);
    EXPECT_EQ(gSaveFolder[0], 0);

    // An empty text applies nothing; a trailing key: applies nothing for that key.
    gMagnification = 70;
    ParseCommandString("", 0);
    ParseCommandString("bwr:\"12\",size:", 0);
    EXPECT_EQ(gMagnification, 70);
    EXPECT_EQ(gBwrMicrons, 12);

    // Source 1 shows size in its field; source 0 leaves the field alone (no field here: the values).
    ParseCommandString("item:'x',number:'7',cutter:'2',showprint:'0'", 0);
    EXPECT_EQ(gItemNumber, 0);
    EXPECT_EQ(gLabelsToPrint, 7);
    EXPECT_EQ(gThermalCutter, 2);
    EXPECT_EQ(gShowPrintScreen, 0);
    EXPECT_EQ(gCommandSource, kFromAutomation);
}

// A size that is not a number above 0 and at most the bound is refused, from automation and
// from an EPS file's options line alike: the magnification stays as it was and the refusal names
// the key and its value. Sizes up to the bound are taken.
TEST_F(CommandStringTest, SizesOutOfRangeAreRefused) {
    static const char *const kRefused[] = {"1e11", "nan", "1e308", "9999", "0", "-5", "inf", "2000.5", "abc"};
    static const struct {
        const char *value;
        double magnification;
    } kTaken[] = {{"2000", 2000}, {"0.5", 0.5}, {"100", 100}, {"400", 400}};
    for (int source : {kFromAutomation, kFromEpsFile}) {
        for (const char *value : kRefused) {
            SCOPED_TRACE(std::string(value) + (source ? " from a file" : " from automation"));
            gMagnification = 80;
            const std::string text = std::string(source ? "{" : "") + "size:\"" + value + "\",height:\"20\"";
            ParseCommandString(text.c_str(), source);
            EXPECT_EQ(gMagnification, 80);
            EXPECT_EQ(gBarHeight, 20); // the other keys are still read
            EXPECT_EQ(std::string(gCommandRefused).rfind(std::string("size:\"") + value + "\" refused: ", 0), 0u)
                << gCommandRefused;
        }
        for (const auto &c : kTaken) {
            SCOPED_TRACE(c.value);
            ParseCommandString((std::string("size:\"") + c.value + "\"").c_str(), source);
            EXPECT_EQ(gMagnification, c.magnification);
            EXPECT_STREQ(gCommandRefused, "");
        }
    }
}

// The bwr key's level at a magnification no step of which fits an int (from any source): level 0,
// never a conversion out of range.
TEST_F(CommandStringTest, BwrLevelAtAMagnificationBeyondAnyStep) {
    for (double magnification : {1e13, 1e308, -100.0, std::nan(""), HUGE_VAL}) {
        gMagnification = magnification;
        gBwrLevel = 9;
        ParseCommandString("bwr:\"60\"", 0);
        EXPECT_EQ(gBwrLevel, 0) << magnification;
        EXPECT_EQ(gBwrMicrons, 60);
    }
    gMagnification = 20;
    gCodeFamily = kFamilyCode39;
    ParseCommandString("bwr:\"60\"", 0);
    EXPECT_EQ(gBwrLevel, 5) << "60 / 10, at most 5";
}

TEST_F(CommandStringTest, DataAndItsSecondField) {
    ParseCommandString("data:\"5012345678900|12\"", 0);
    EXPECT_STREQ(gCodeData, "5012345678900");
    EXPECT_STREQ(gHumanText, "5012345678900");
    EXPECT_EQ(gCodeDataLength, 13);
    EXPECT_STREQ(gSecondField, "12");
    EXPECT_STREQ(gAddOnDigits, "12");
    EXPECT_EQ(gAddOnLength, 2);
    ASSERT_NE(gItemText, nullptr);
    EXPECT_STREQ(reinterpret_cast<char *>(HLock(gItemText)), "5012345678900");
    ParseCommandString("data:\"ABC\"", 0);
    EXPECT_STREQ(gSecondField, "");
    EXPECT_EQ(gSecondFieldLength, 0);
    ParseCommandString("data:''", 0);
    EXPECT_EQ(gItemText, nullptr);
    // 253 characters or more are not taken.
    const std::string longData = "data:'" + std::string(260, '7') + "'";
    ParseCommandString(longData.c_str(), 0);
    EXPECT_EQ(gCodeDataLength, 0);
}

// From an EPS file: the comment's brace is skipped, escaped quotes are read back, and only the
// writer's seven keys are taken (never print, export, import, output or printer keys).
TEST_F(CommandStringTest, EpsCommentKeys) {
    gOutputKind = 2;
    const int format = gOutputFormat;
    ParseCommandString("{type:\"Code 128\",size:\"150.000000\",data:\"say \\\"hi\\\"\",export:\"/tmp/evil\","
                       "saved:\"pdf\",printer:\"EZ4\",import:\"tabs,/etc/passwd,0,1,1,0,5\"}",
                       1);
    EXPECT_EQ(gCodeFamily, kFamilyCode128);
    EXPECT_EQ(gMagnification, 150);
    EXPECT_STREQ(gCodeData, "say \"hi\"");
    EXPECT_EQ(gExportRequested, 0);
    EXPECT_EQ(gOutputKind, 2);
    EXPECT_EQ(gOutputFormat, format);
    EXPECT_EQ(gThermalPrinting, 0);
    EXPECT_EQ(gAutoImport.count, 0);
    EXPECT_EQ(gCommandSource, kFromEpsFile);
    // The same escape from automation is a backslash and the end of the value.
    ParseCommandString("data:\"C:\\out\\\"", 0);
    EXPECT_STREQ(gCodeData, "C:\\out\\");
}

// A value's characters and its escapes: from an EPS file a backslash takes a following quote or
// backslash into the value and stays itself before anything else; from automation it is an
// ordinary character. The value's first character is always taken.
TEST_F(CommandStringTest, ValuesAndTheirEscapes) {
    const struct {
        const char *text;
        int source;
        const char *data;
    } cases[] = {
        {"data:\"a\\b\"", kFromEpsFile, "a\\b"},
        {"data:\"\\\"x\"", kFromEpsFile, "\"x"},
        {"data:\"ab\\\\\"", kFromEpsFile, "ab\\"},
        {"data:\"ab\\'cd'", kFromEpsFile, "ab'cd"},
        {"data:\"\\\\\\\"\"", kFromEpsFile, "\\\""},
        {"data:\"x\\", kFromEpsFile, "x\\"},
        {"data:\"x\\\\", kFromEpsFile, "x\\"},
        {"{data:\"9\\\"8\\'7\\\\6\\5\"}", kFromEpsFile, "9\"8'7\\6\\5"},
        {"data:\"a\\b\"", kFromAutomation, "a\\b"},
        {"data:\"a\\'b\"", kFromAutomation, "a\\"},
        {"data:\"\"x\"", kFromAutomation, "\"x"},
        {"data:''x'", kFromAutomation, ""},
        {"data:\"two words\",size:\"100\"", kFromAutomation, "two words"},
        {"data:\"no end", kFromAutomation, "no end"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        ParseCommandString("data:'-'", kFromAutomation);
        ParseCommandString(c.text, c.source);
        EXPECT_STREQ(gCodeData, c.data);
    }
}

// Several pairs in one text: each value ends at the first quote of either kind behind its first
// character, escapes from an EPS file are taken out wherever they stand, a key is cut to 255
// characters, and a text longer than an execute's is read as well.
TEST_F(CommandStringTest, PairsAfterPairs) {
    const std::string longKey(300, 'k');
    const std::string longValue(kMaxCommandText + 100, 'x');
    const struct {
        std::string text;
        int source;
        const char *data, *spotName, *refused; // refused: the start of gCommandRefused
    } cases[] = {
        {"data:'x',spotname:\"y\",data:\"z\"", kFromAutomation, "z", "y", ""},
        {"data:\"it's\",spotname:'q'", kFromAutomation, "it", "-", ""},
        {"data:'',spotname:'s'", kFromAutomation, "", "s", ""},
        {"data:\"a\\\"b\",spotname:'c\\'d'", kFromEpsFile, "a\"b", "c'd", ""},
        {"data:\"ab\",spotname:\"c\\d\"", kFromEpsFile, "ab", "c\\d", ""},
        {"data:\"x\",spotname:\"a\\\"b\",data:'y\\\\'", kFromEpsFile, "y\\", "a\"b", ""},
        {"{spotname:'p',data:\"q\\'r\"}", kFromEpsFile, "q'r", "p", ""},
        {"data:'a\\\"b',spotname:'t'", kFromAutomation, "a\\", "-", ""},
        {longKey + ":'v',data:'w'", kFromAutomation, "w", "-", ""},
        {"filler:'" + longValue + "',data:'tail',spotname:\"s\"", kFromAutomation, "tail", "s", "filler:\"xxx"},
        {"data:\"" + longValue + "\\\"" + "',spotname:'e'", kFromEpsFile, "-", "e", "data:\"xxx"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.substr(0, 80));
        ParseCommandString("data:'-',spotname:'-'", kFromAutomation);
        ParseCommandString(c.text.c_str(), c.source);
        EXPECT_STREQ(gCodeData, c.data);
        EXPECT_EQ(P(gSpotColourName), c.spotName);
        EXPECT_EQ(std::string(gCommandRefused).rfind(c.refused, 0), 0u) << gCommandRefused;
    }
}

// A size or height written as a plain decimal is the double strtod makes of it, to the bit; other
// forms (exponents, blanks, signs, hexadecimal, more than 15 digits, trailing text) as atof reads
// them.
TEST_F(CommandStringTest, NumbersReadAsStrtodReadsThem) {
    static const char *const kValues[] = {
        "26",
        "100",
        "0.5",
        "0.1",
        "0.3",
        "20.05",
        "150.000000",
        "199.99999999999",
        "1.000000000000001",
        "123.456",
        "-30",
        "-0",
        "007",
        "5.",
        ".5",
        "-.25",
        "1e2",
        " 42",
        "42 ",
        "0x1A",
        "12a",
        "1.2.3",
        "+7",
        "-",
        ".",
        "",
        "0.000000000000001",
        "99.99999999999999",
        "3.14159265358979",
        "0.30000000000000004",
    };
    for (const char *value : kValues) {
        SCOPED_TRACE(std::string("\"") + value + "\"");
        const double expected = std::strtod(value, nullptr);
        gBarHeight = -1;
        gSizeOptions = 0;
        ParseCommandString((std::string("height:\"") + value + "\"").c_str(), kFromAutomation);
        const double height = expected < 0 ? (-expected <= 200 ? -expected : 200) : (expected <= 200 ? expected : 200);
        EXPECT_EQ(std::memcmp(&gBarHeight, &height, sizeof height), 0) << gBarHeight << " for " << height;
        EXPECT_EQ(gSizeOptions, expected < 0 ? 4 : 0);
        if (expected > 0 && expected <= 2000) {
            gMagnification = -1;
            ParseCommandString((std::string("size:\"") + value + "\"").c_str(), kFromAutomation);
            EXPECT_EQ(std::memcmp(&gMagnification, &expected, sizeof expected), 0) << gMagnification;
        }
    }
}

TEST_F(CommandStringTest, OptionWords) {
    ParseCommandString("options:'box,Trans'", 0);
    EXPECT_DOUBLE_EQ(gBearerLineWidth, 13.606302);
    EXPECT_DOUBLE_EQ(gBearerOffset, 13.606302);
    EXPECT_EQ(gTransparent, 1);
    gHumanReadable = 0;
    ParseCommandString("options:\"\"", 0); // only the defaults
    EXPECT_EQ(gBearerLineWidth, 0);
    EXPECT_EQ(gHumanReadable, 1);

    gInset = 0;
    ParseCommandString("options:'CutMarks,CutMarks'", 0);
    EXPECT_EQ(gInset, 20);
    for (auto [word, margin] : {std::pair{"XxMarg=5", 5}, {"ExMarg=6", 6}, {"ExMarg:7", 7}, {"exmarg=8", 0}}) {
        ParseCommandString((std::string("options:'") + word + "'").c_str(), 0);
        EXPECT_EQ(gExtraMargin, margin) << word;
    }
    for (auto [word, inset] : {std::pair{"Inset=010", 8}, {"Inset=0x10", 16}, {"Inset=12", 12}}) {
        ParseCommandString((std::string("options:'") + word + "'").c_str(), 0);
        EXPECT_EQ(gInset, inset) << word;
    }
    ParseCommandString("options:'Font=Arial,noHumans>OneLine'", 0);
    EXPECT_EQ(P(gHumanFontName), "Arial");
    EXPECT_EQ(gHumanFontChosen, 1);
    EXPECT_EQ(gHumanReadable, 4);
    ParseCommandString("options:'Font'", 0); // a word without its value is ignored
    EXPECT_EQ(gHumanFontChosen, 0);
}

TEST_F(CommandStringTest, OutputNamesColoursImportsPrinters) {
    gOutputFormat = 95;
    ParseCommandString("saved:'pictclip'", 0);
    EXPECT_EQ(gOutputKind, 0);
    EXPECT_EQ(gOutputToFile, 0);
    EXPECT_EQ(gOutputFormat, 95);
    ParseCommandString("saved:'ps'", 0);
    EXPECT_EQ(gPostScriptVariant, 1);
    ParseCommandString("saved:'PDF'", 0);
    EXPECT_EQ(gPostScriptVariant, 0);
    EXPECT_EQ(gOutputKind, 2);
    ParseCommandString("saved:'pdf'", 0); // a PDF file, not an EPS under another name
    EXPECT_EQ(gOutputKind, 2);
    EXPECT_EQ(gOutputFormat, 1115);
    EXPECT_EQ(gOutputToFile, 1);
    ParseCommandString("saved:'tiff'", 0);
    EXPECT_EQ(gOutputKind, 4);
    EXPECT_EQ(gOutputFormat, 1115);

    ParseCommandString("colour:'0 100 100 0'", 0);
    EXPECT_EQ(gColourCyan, 0);
    EXPECT_EQ(gColourMagenta, 100);
    EXPECT_EQ(gColourYellow, 100);
    EXPECT_EQ(gColourBlack, 0);
    EXPECT_EQ(gSpotColourMode, 0);
    ParseCommandString("colour:'Gold'", 0);
    EXPECT_EQ(P(gSpotColourName), "Gold");
    ParseCommandString("spotname:'Gold:0 20 60 20'", 0);
    EXPECT_EQ(P(gSpotColourName), "Gold");
    EXPECT_EQ(gColourMagenta, 20);
    EXPECT_EQ(gColourBlack, 20);
    ParseCommandString("{spotname:\"Gold:0 30 60 20\"}", 1);
    EXPECT_EQ(P(gSpotColourName), "Gold:0 30 60 20");
    EXPECT_EQ(gColourMagenta, 20);

    ParseCommandString("import:'tabs,C:\\data.txt,0,2,1,0,10'", 0);
    EXPECT_EQ(gImportKind, kImportTabs);
    EXPECT_EQ(P(gAutoImport.fileName), "C:\\data.txt");
    EXPECT_EQ(gAutoImport.fieldToTake, 2);
    EXPECT_EQ(gAutoImport.startLine, 1);
    EXPECT_EQ(gAutoImport.count, 11);
    EXPECT_EQ(gPalettePage, 2);

    gThermalModel = 2;
    ParseCommandString("printer:'Zebra'", 0);
    EXPECT_EQ(gThermalPrinting, 1);
    EXPECT_EQ(gThermalModel, 2);
    EXPECT_EQ(gUiFrozen, 1);
    ParseCommandString("printer:'EZ4TT'", 0);
    EXPECT_EQ(gThermalModel, 4);
    ParseCommandString("printer:'General'", 0);
    EXPECT_EQ(gThermalPrinting, 0);

    ParseCommandString("saveto:'/tmp/codes/',def:''", 0);
    EXPECT_EQ(P(gSaveFolder), "/tmp/codes/");
    EXPECT_EQ(gSaveMode, kSaveToDefaultFile);
}

TEST_F(CommandStringTest, Tokens) {
    Str255 token;
    EXPECT_EQ(CopyToken(token, "ab,cd", 0, ','), 2);
    EXPECT_EQ(P(token), "ab");
    EXPECT_EQ(CopyToken(token, ",x,y", 0, ','), 2); // the first character is always taken
    EXPECT_EQ(P(token), ",x");
    EXPECT_EQ(CopyToken(token, "ab>cd", 0, ','), 2);
    const std::string longText(400, 'a');
    EXPECT_EQ(CopyToken(token, longText.c_str(), 0, ','), 400);
    EXPECT_EQ(token[0], 255);
    EXPECT_EQ(CompareKeywordTail("ExMarg", "XxMarg=5", 6), 0);
    EXPECT_EQ(CompareKeywordTail("ExMarg", "ExMarq=5", 6), 1);
}

} // namespace

// saveto: the folder as given, a separator added when it names an existing folder without one;
// at most 255 characters with that separator, else refused and the earlier folder kept.
TEST_F(CommandStringTest, SaveFolderTakesItsSeparatorWithinTheLimit) {
    const std::string deep = TempDir() + "/" + std::string(100, 'a') + "/" + std::string(100, 'b') + "/";
    // Folders whose paths are 254 and 255 characters long.
    const std::string at254 = deep + std::string(254 - deep.size(), 'c');
    const std::string at255 = deep + std::string(255 - deep.size(), 'd');
    std::filesystem::create_directories(at254);
    std::filesystem::create_directories(at255);
    std::filesystem::create_directories("rel");
    struct Case {
        std::string value;
        std::string folder; // "" when refused
    };
    const Case cases[] = {
        {TempDir(), TempDir() + "/"},
        {TempDir() + "/", TempDir() + "/"},
        {TempDir() + "\\", TempDir() + "\\"},
        {"rel", "rel/"},
        {TempDir() + "/pre-", TempDir() + "/pre-"},
        {"", ""},
        {at254, at254 + "/"},
        {at254 + "/", at254 + "/"},
        {at255, ""},
        {at255 + "/", ""},
        {at254 + "x", at254 + "x"}, // no folder: taken as it is
        {at255 + "x", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        const std::string before = "/kept/";
        memset(gSaveFolder, 0, sizeof gSaveFolder);
        gSaveFolder[0] = uint8_t(before.size());
        memcpy(gSaveFolder + 1, before.data(), before.size());
        gSaveMode = kSaveNormal;
        SetSaveFolder(c.value.c_str());
        const bool refused = c.folder.empty() && !c.value.empty();
        EXPECT_EQ(P(gSaveFolder), refused ? before : c.folder);
        EXPECT_EQ(gSaveMode, refused ? kSaveNormal : kSaveToSaveFolder);
        EXPECT_EQ(gSaveFolder[gSaveFolder[0] + 1], 0);
    }
}
