// The automation server in this process, spoken to through the DDE stand-in's client from a
// thread of its own while the test's thread serves the message wait (as the program's loop does).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <thread>
#include <vector>

#include "frame/commandstring.h"
#include "frame/ddeserver.h"
#include "frame/globals/globals.h"
#include "frame/startup.h"
#include "frame/trace.h"
#include "layout/globals/sheet.h"
#include "layout/items.h"
#include "layout/layoutfile.h"
#include "platform/answers/answers.h"
#include "platform/dde/client.h"
#include "platform/dde/dde.h"
#include "platform/files/files.h"
#include "platform/shell/shell.h"
#include "platform/user/msgbox.h"
#include "platform/user/user.h"
#include "symbology/byname.h"
#include "symbology/codetypes.h"
#include "symbology/settings.h"
#include "tests/platform/dde/dde_fixture.h"
#include "tests/support/decode.h"
#include "toolbox/interface.h"

namespace {

class DdeServerTest : public DdeServingTest {
  protected:
    void SetUp() override {
        DdeServingTest::SetUp();
        ASSERT_EQ(StartDdeServer(), 1);
    }
    static std::string Text(const DdeClientReply &reply) { return reply.data.substr(0, reply.data.find('\0')); }
    // A label layout of one text item, the document named `path`.
    static void UseLayoutNamed(const std::string &path) {
        gSheet.labelWidth = 2000;
        gSheet.labelHeight = 1000;
        ASSERT_EQ(NewLayoutItem(), 0);
        gItems[0]->kind = kItemText;
        memset(gDocName, 0, sizeof gDocName);
        gDocName[0] = uint8_t(path.size());
        memcpy(gDocName + 1, path.data(), path.size());
    }
};

TEST_F(DdeServerTest, SystemTopicDescribesTheServer) {
    DdeClientReply topics, sysItems, formats, help, printItems, unknown;
    WithClient([&] {
        DdeClientConversation system, print;
        ASSERT_EQ(system.Connect("Vintrel", "System"), "");
        topics = system.Request("Topics");
        sysItems = system.Request("SysItems");
        formats = system.Request("Formats");
        help = system.Request("Help");
        unknown = system.Request("Nothing");
        ASSERT_EQ(print.Connect("Vintrel", "Print"), "");
        printItems = print.Request("SysItems");
    });
    EXPECT_EQ(topics.data,
              std::string("System\tVintrel\tOpen\tClose\tQuit\tSet\tGet\tPrint\tSave") + std::string(1, '\0'));
    EXPECT_EQ(Text(sysItems), "Topics\tSysItems\tFormats\tHelp");
    EXPECT_EQ(Text(formats), "CF_TEXT\tDummy1\tDummy2");
    EXPECT_EQ(Text(printItems), "Vintrel\tOpen\tClose\tQuit\tSet\tPrint\tGet\tSysItems");
    EXPECT_EQ(unknown.result, 0u);
    const std::string expectedHelp =
        "Vintrel DDE server help:\r\n\nThe 'Vintrel'(service) and 'Vintrel'(topic) names may change.\r\n\n"
        "Items supported under the 'Vintrel' topic are:\r\n\ttype:\"EAN 13\", size:\"100\",height:\"26\".\r\n"
        "Items supported under the 'Open' topic are:\r\n\tfilename.\r\n"
        "Items supported under the 'Save' topic are:\r\n\tfilename.\r\n"
        "Items supported under the 'Close' topic are:\r\n\tThis closes the current design.\r\n"
        "Items supported under the 'Quit' topic are:\r\n\tThis quits the Vintrel app.\r\n"
        "Items supported under the 'Set' topic are:\r\n\t.\r\n"
        "Items supported under the 'Get' topic are:\r\n.\r\n"
        "Items supported under the 'Print' topic are:\r\n\tnumber:\"1\", printer:\"TECB470\", "
        "continuous:\"ON\",stripper:\"ON\",cutter:\"5\",heat:\"5\",speed:\"3\".\r\n";
    EXPECT_EQ(help.data, expectedHelp + std::string(1, '\0'));
}

TEST_F(DdeServerTest, ValueCounterAndAdvise) {
    std::string before, after, counter, advised, refused;
    DdeClientReply badPoke;
    WithClient([&] {
        DdeClientConversation set, watcher;
        ASSERT_EQ(set.Connect("Vintrel", "Set"), "");
        ASSERT_EQ(watcher.Connect("Vintrel", "Set"), "");
        before = Text(set.Request("Vintrel"));
        ASSERT_EQ(watcher.AdviseStart("Vintrel").result, 1u);
        EXPECT_EQ(set.Poke("Vintrel", std::string("42\0", 3)).result, DDE_FACK);
        after = Text(set.Request("Vintrel"));
        std::string item;
        watcher.NextAdvise(5000, &item, &advised);
        advised = advised.substr(0, advised.find('\0'));
        set.Poke("Open", std::string("12345678901234", 14)); // only 9 characters count
        counter = Text(set.Request("Open"));
        badPoke = set.Poke("Vintrel", std::string("xyz\0", 4));
        DdeClientConversation system;
        refused = system.Connect("Vintrel", "Nowhere");
    });
    EXPECT_EQ(before, "0");
    EXPECT_EQ(after, "42");
    EXPECT_EQ(advised, "42");
    EXPECT_EQ(counter, "123456789");
    EXPECT_EQ(badPoke.result, 0u);
    EXPECT_EQ(gDdeValue, 42);
    EXPECT_NE(refused, "");
}

// Test data: sizes in range, a poke of the same data accepted and handed back once; forged
// headers that announce more than was sent are refused.
TEST_F(DdeServerTest, TestDataRoundTrip) {
    DdeClientReply first, pokeBack, second, third, forged, wrong;
    WithClient([&] {
        DdeClientConversation conv;
        ASSERT_EQ(conv.Connect("Vintrel", "Vintrel"), "");
        first = conv.Request("Close");
        pokeBack = conv.Poke("Close", first.data);
        second = conv.Request("Close");
        third = conv.Request("Close");
        forged = conv.Poke("Close", "2000000=1*2+3;abc");
        std::string changed = first.data;
        changed[changed.find(';') + 10] ^= 1;
        wrong = conv.Poke("Close", changed);
    });
    ASSERT_TRUE(first.answered);
    const size_t semicolon = first.data.find(';');
    ASSERT_NE(semicolon, std::string::npos);
    const long n = atol(first.data.c_str());
    EXPECT_GE(n, 65536);
    EXPECT_LE(n, 2162624);
    EXPECT_EQ(first.data.size(), semicolon + 1 + size_t(n) + 1);
    for (size_t i = semicolon + 1; i < semicolon + 1 + size_t(n); ++i)
        ASSERT_TRUE(first.data[i] >= '!' && first.data[i] <= '~') << i;
    EXPECT_EQ(pokeBack.result, DDE_FACK);
    EXPECT_EQ(second.data, first.data);
    EXPECT_NE(third.data, first.data); // handed back once; then new data
    EXPECT_EQ(forged.result, 0u);
    EXPECT_EQ(wrong.result, 0u);
}

TEST_F(DdeServerTest, ExecuteTextsAndWildConnect) {
    std::vector<std::pair<std::string, std::string>> all, one, other;
    DdeClientReply longOne, close, unknownTopic;
    WithClient([&] {
        all = DdeClientWildConnect("", "");
        one = DdeClientWildConnect("Vintrel", "Save");
        other = DdeClientWildConnect("Elsewhere", "");
        DdeClientConversation conv, closeConv;
        ASSERT_EQ(conv.Connect("Vintrel", "Set"), "");
        longOne = conv.Execute("options:'" + std::string(290, 'x') + "'");
        ASSERT_EQ(closeConv.Connect("Vintrel", "Close"), "");
        close = closeConv.Execute(std::string(1, '\0'));
    });
    ASSERT_EQ(all.size(), 9u);
    EXPECT_EQ(all[0], std::make_pair(std::string("Vintrel"), std::string("System")));
    EXPECT_EQ(all[8].second, "Save");
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].second, "Save");
    EXPECT_TRUE(other.empty());
    EXPECT_EQ(longOne.result, DDE_FACK);
    EXPECT_EQ(strlen(gDdeCommand), 0u); // the Close execute came last: an empty text
    EXPECT_EQ(close.result, DDE_FACK);
}

// Commands of any length up to the limit are taken whole, so that a saveto behind a long text
// still counts; a longer command is refused whole, not cut.
TEST_F(DdeServerTest, LongCommandsAreTakenWholeOrRefused) {
    const std::string text = "options:'" + std::string(294, '7') + "'";
    const std::string tooLong = "options:'" + std::string(kMaxCommandText, 'x') + "'";
    const std::string folder = TempDir() + "/far/";
    std::filesystem::create_directories(folder);
    const std::string code = "type:'Code 128',height:'10',options:'" + std::string(300, ',') +
                             "',data:'ABC',saved:'eps5',saveto:'" + folder + "'";
    DdeClientReply taken, refused, made;
    std::string whole;
    WithClient([&] {
        DdeClientConversation conv, maker;
        ASSERT_EQ(conv.Connect("Vintrel", "Get"), "");
        taken = conv.Execute(text);
        refused = conv.Execute(tooLong);
        ASSERT_EQ(maker.Connect("Vintrel", "Vintrel"), "");
        made = maker.Execute(code);
    });
    EXPECT_EQ(taken.result, DDE_FACK);
    EXPECT_EQ(refused.result, DDE_FNOTPROCESSED);
    EXPECT_EQ(made.result, DDE_FACK);
    EXPECT_EQ(std::string(gDdeCommand), code);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

// saveto: an existing folder, with or without its separator, takes the files; a path that is not
// a folder is the start of the file's path (the name follows it directly); a value that cannot be
// a path of at most 255 characters is refused and no file is written anywhere.
TEST_F(DdeServerTest, SaveToIsAFolderOrAPrefix) {
    const std::string base = TempDir() + "/save";
    std::filesystem::create_directories(base + "/in");
    // A folder whose path is 255 characters, named without its separator: with it the path would
    // not fit, and the value is refused.
    const std::string over = base + "/" + std::string(254 - base.size(), 'f');
    ASSERT_EQ(over.size(), 255u);
    std::filesystem::create_directories(over);
    struct Case {
        std::string saveto, file; // the file expected ("" when refused)
    };
    const Case kCases[] = {
        {base + "/in", base + "/in/Code-128-A1"},
        {base + "/in/", base + "/in/Code-128-A1"},
        {base + "/in/pre-", base + "/in/pre-Code-128-A1"},
        {base + "/" + std::string(260 - base.size(), 'd') + "/", ""},
        {over, ""},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.saveto);
        std::filesystem::remove_all(base + "/in");
        std::filesystem::create_directories(base + "/in");
        DdeClientReply reply;
        WithClient([&] {
            DdeClientConversation conv;
            ASSERT_EQ(conv.Connect("Vintrel", "Vintrel"), "");
            reply = conv.Execute("type:'Code 128',height:'10',data:'A1',saved:'eps5',saveto:'" + c.saveto + "'");
        });
        std::vector<std::string> made;
        for (const auto &entry : std::filesystem::recursive_directory_iterator(TempDir()))
            if (entry.is_regular_file() && entry.path().extension() == ".EPS") made.push_back(entry.path().string());
        if (c.file.empty()) {
            EXPECT_EQ(reply.result, DDE_FNOTPROCESSED);
            EXPECT_NE(std::string(gDdeFailure).find("saveto:"), std::string::npos) << gDdeFailure;
            EXPECT_TRUE(made.empty()) << ::testing::PrintToString(made);
            continue;
        }
        EXPECT_EQ(reply.result, DDE_FACK);
        ASSERT_EQ(made.size(), 1u) << ::testing::PrintToString(made);
        EXPECT_EQ(made[0].rfind(c.file, 0), 0u) << made[0];
    }
}

// The road of one request: the EAN-13 saved as Illustrator 5 EPS, named from the type and the
// data, that Ghostscript renders and zbarimg reads; the settings are given back afterwards.
TEST_F(DdeServerTest, RoadMakesAnEan13Eps) {
    gMagnification = 87.5;
    gBarHeight = 22.85; // the user's bar height, which the command keeps
    gCodeFamily = kFamilyCode39;
    snprintf(gCodeTypeName, sizeof gCodeTypeName, "%s", "A custom code type with a name well past forty letters");
    const std::string folder = TempDir() + "/out/";
    std::filesystem::create_directories(folder);
    DdeClientReply reply;
    WithClient([&] {
        DdeClientConversation conv;
        ASSERT_EQ(conv.Connect("Vintrel", "Vintrel"), "");
        reply = conv.Execute("type:\"EAN 13\",data:\"501234567890\",saved:\"eps5\",saveto:\"" + folder + "\"");
    });
    EXPECT_EQ(reply.result, DDE_FACK);
    EXPECT_DOUBLE_EQ(gMagnification, 87.5);
    EXPECT_DOUBLE_EQ(gBarHeight, 22.85);
    EXPECT_EQ(gCodeFamily, kFamilyCode39);
    EXPECT_STREQ(gCodeTypeName, "A custom code type with a name well past forty letters");
    std::vector<std::string> files;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        files.push_back(entry.path().string());
    ASSERT_EQ(files.size(), 1u);
    const std::string png = TempDir() + "/ean.png";
    const std::string gs = "gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=pnggray -r600 -sOutputFile=" + png +
                           " '" + files[0] + "' 2>/dev/null";
    ASSERT_EQ(system(gs.c_str()), 0);
    EXPECT_EQ(DecodeFileWithZbar(png), "EAN-13:5012345678900");
}

// A code that cannot be made is refused, and the client is told the message its type shows.
TEST_F(DdeServerTest, RefusedCodesTellTheClientWhy) {
    const std::string folder = TempDir() + "/refused/";
    std::filesystem::create_directories(folder);
    const struct {
        const char *keys, *reason;
    } kCases[] = {
        {"type:'EAN-UCC-13',data:'123'", "EAN-UCC-13 is not a code type."},
        {"type:'ITF ICELAND',data:'15400141288761234'", "ITF ICELAND needs 13 digits."},
        // Values the drawing cannot take (not numbers, or far beyond a sheet) are refused, not drawn.
        {"type:'Code 128',data:'A',options:'Baseline=nan'",
         "options:\"Baseline=nan\" refused: a baseline shift is a number of points from -1000 to 1000"},
        {"type:'Code 128',data:'A',options:'box,Line=1e308'",
         "options:\"Line=1e308\" refused: a line width is a number of points from 0 to 1000"},
        {"type:'EAN 13',data:'501234567890',bwr:'-99999'",
         "bwr:\"-99999\" refused: a bar width reduction is a number of micrometres from -32768 to 32767"},
        // Data the type has no bars for, and a reduction that leaves no bars: files no reader takes.
        {"type:'EAN 13',data:'5012345A7890'", "Not allowed in this code type Sorry"},
        {"type:'Code 39',data:'abc'", "Not allowed in this code type Sorry"},
        // No data: no code, and the reason (the empty value used to answer "the command failed").
        {"type:'Code 128',data:''", "data:\"\" refused: a code needs data"},
        {"type:'EAN 13',data:'501234567890',size:'100',bwr:'300'",
         "Bar width reduction too large: the narrowest bar of this code is 300 microns at this size."},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.keys);
        DdeClientReply reply;
        WithClient([&] {
            DdeClientConversation conv;
            ASSERT_EQ(conv.Connect("Vintrel", "Vintrel"), "");
            reply = conv.Execute(std::string(c.keys) + ",saved:'eps5',saveto:'" + folder + "'");
        });
        EXPECT_EQ(reply.result, DDE_FNOTPROCESSED);
        EXPECT_STREQ(gDdeFailure, c.reason);
        EXPECT_TRUE(std::filesystem::is_empty(folder));
    }
}

// A command's own settings go with it: the digit count of its code type, its bar width reduction
// and its spot colour do not stay for the next client's code, whose file is what its own keys say.
TEST_F(DdeServerTest, ACommandLeavesNoSettingForTheNext) {
    SelectCodeTypeByName("EAN 13");
    const int digits = gExpectedDigits, bwr = gBwrMicrons, spot = gSpotColourMode;
    const std::string folder = TempDir() + "/next/";
    std::filesystem::create_directories(folder);
    std::vector<int> results;
    WithClient([&] {
        DdeClientConversation conv;
        ASSERT_EQ(conv.Connect("Vintrel", "Vintrel"), "");
        for (const std::string keys :
             {"type:'UPC A',data:'01234567890',bwr:'20'", "type:'Code 128',data:'SPOT',spotname:'Gold:0 20 60 20'",
              "data:'501234567890'", "type:'Code 128',data:'PLAIN'"})
            results.push_back(conv.Execute(keys + ",saved:'eps5',saveto:'" + folder + "'").result);
    });
    EXPECT_EQ(results, std::vector<int>(4, DDE_FACK));
    EXPECT_EQ(gExpectedDigits, digits);
    EXPECT_EQ(gBwrMicrons, bwr);
    EXPECT_EQ(gSpotColourMode, spot);
    std::string plain;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind("Code-128-PLAIN", 0) == 0) plain = entry.path().string();
    std::ifstream in(plain, std::ios::binary);
    const std::string eps(std::istreambuf_iterator<char>(in), {});
    ASSERT_FALSE(eps.empty());
    EXPECT_EQ(eps.find("Gold"), std::string::npos);
}

// What a code type's name sets goes with its command too: after a Code 39 (which leaves its check
// digit off), the next client's EAN-13 file is named with its check digit and its Codabar has its
// check digit, as when each is made alone. Both were made without them.
TEST_F(DdeServerTest, ACodeTypesOwnSettingsGoWithItsCommand) {
    const std::string alone = TempDir() + "/alone/", after = TempDir() + "/after/";
    std::filesystem::create_directories(alone);
    std::filesystem::create_directories(after);
    const std::string ean = "type:'EAN 13',data:'501234567890',size:'100',height:'20',saved:'eps5',saveto:'";
    const std::string codabar = "type:'Codabar',data:'12345',size:'100',height:'20',saved:'eps5',saveto:'";
    WithClient([&] {
        DdeClientConversation conv;
        ASSERT_EQ(conv.Connect("Vintrel", "Vintrel"), "");
        for (const std::string &keys : {ean + alone + "'", codabar + alone + "'",
                                        "type:'Code 39',data:'ABC',saved:'eps5',saveto:'" + after + "'"})
            EXPECT_EQ(conv.Execute(keys).result, DDE_FACK) << keys;
        std::filesystem::remove_all(after);
        std::filesystem::create_directories(after);
        for (const std::string &keys : {ean + after + "'", codabar + after + "'"})
            EXPECT_EQ(conv.Execute(keys).result, DDE_FACK) << keys;
    });
    // The files' bytes without their creation date.
    auto files = [](const std::string &folder) {
        std::map<std::string, std::string> found;
        for (const auto &entry : std::filesystem::directory_iterator(folder)) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::string bytes(std::istreambuf_iterator<char>(in), {});
            const size_t at = bytes.find("%%CreationDate:");
            if (at != std::string::npos) bytes.erase(at, bytes.find('\r', at) - at);
            found[entry.path().filename().string()] = bytes;
        }
        return found;
    };
    const auto made = files(after), first = files(alone);
    std::vector<std::string> names, firstNames;
    for (const auto &[name, bytes] : made)
        names.push_back(name);
    for (const auto &[name, bytes] : first)
        firstNames.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"Codabar-12345.EPS", "EAN-13-5012345678900.EPS"}));
    EXPECT_EQ(names, firstNames);
    for (const auto &[name, bytes] : made)
        EXPECT_TRUE(first.count(name) && first.at(name) == bytes) << name << " is not the file made alone";
}

// Set with export saves the code its keys describe (after a code command, whose symbol is no longer
// held), and an import file that cannot be opened is refused with its reason.
TEST_F(DdeServerTest, SetExportSavesTheCodeAndAMissingImportIsRefused) {
    gBarHeight = 20;
    const std::string folder = TempDir() + "/set/";
    std::filesystem::create_directories(folder);
    DdeClientReply made, exported, imported;
    WithClient([&] {
        DdeClientConversation code, set;
        ASSERT_EQ(code.Connect("Vintrel", "Vintrel"), "");
        made = code.Execute("type:'QRCode',data:'BEFORE',saved:'eps5',saveto:'" + folder + "'");
        ASSERT_EQ(set.Connect("Vintrel", "Set"), "");
        exported =
            set.Execute("type:'Code 128',data:'SETEXPORT',size:'100',saved:'eps5',export:'" + folder + "set.eps'");
        imported = code.Execute("type:'Code 128',import:'tabs," + folder + "missing.txt,0,1,0,0,2',saved:'eps5'");
    });
    EXPECT_EQ(made.result, DDE_FACK);
    EXPECT_EQ(exported.result, DDE_FACK);
    const std::string png = TempDir() + "/set.png";
    const std::string gs = "gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=pnggray -r300 -sOutputFile=" + png +
                           " '" + folder + "set.eps' 2>/dev/null";
    ASSERT_EQ(system(gs.c_str()), 0);
    EXPECT_EQ(DecodeFileWithZbar(png), "CODE-128:SETEXPORT");
    EXPECT_EQ(imported.result, DDE_FNOTPROCESSED);
    EXPECT_NE(std::string(gDdeFailure).find("missing.txt: cannot open the import file"), std::string::npos)
        << gDdeFailure;
}

// A GS1-128 (the AI data in brackets) saved as Illustrator 5 EPS: Ghostscript renders it and
// zbarimg reads the element string.
TEST_F(DdeServerTest, Gs1128EpsDecodes) {
    gBarHeight = 20;
    const std::string folder = TempDir() + "/out/";
    std::filesystem::create_directories(folder);
    WithClient([&] {
        DdeClientConversation conv;
        ASSERT_EQ(conv.Connect("Vintrel", "Vintrel"), "");
        EXPECT_EQ(conv.Execute("type:'EAN 128',data:'(01)09501101530008(10)AB12',saved:'eps5',size:'100',saveto:'" +
                               folder + "'")
                      .result,
                  DDE_FACK);
    });
    const std::string eps = folder + "EAN-128-(01)09501101530008(10)AB12.EPS";
    const std::string png = TempDir() + "/gs1.png";
    const std::string gs = "gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=pnggray -r300 -sOutputFile=" + png +
                           " '" + eps + "' 2>/dev/null";
    ASSERT_EQ(system(gs.c_str()), 0);
    EXPECT_EQ(DecodeFileWithZbar(png), "CODE-128:010950110153000810AB12");
}

// A code made for automation leaves the user's open label layout as it was.
TEST_F(DdeServerTest, MakingCodesLeavesAnOpenLayoutUntouched) {
    gSheet.labelWidth = 5000;
    gSheet.labelHeight = 3000;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(NewLayoutItem(), 0);
        gItems[i]->kind = i == 1 ? kItemText : kItemBarcode;
        snprintf(gItems[i]->data, sizeof gItems[i]->data, "item %d", i);
    }
    LayoutItem *const first = gItems[0];
    const std::string folder = TempDir() + "/out/";
    std::filesystem::create_directories(folder);
    WithClient([&] {
        DdeClientConversation conv;
        ASSERT_EQ(conv.Connect("Vintrel", "System"), "");
        conv.Execute("type:'EAN 8',data:'12345',saved:'eps5',saveto:'" + folder + "'");
    });
    EXPECT_EQ(gSheet.labelWidth, 5000);
    EXPECT_EQ(gSheet.lastItemIndex, 2);
    EXPECT_EQ(gItems[0], first);
    EXPECT_STREQ(gItems[1]->data, "item 1");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
    // A get command's descriptions reach the client through the item Get of the topic Get.
    std::string list;
    WithClient([&] {
        DdeClientConversation conv;
        ASSERT_EQ(conv.Connect("Vintrel", "Get"), "");
        conv.Execute("list");
        list = Text(conv.Request("Get"));
    });
    EXPECT_EQ(std::count(list.begin(), list.end(), '\r'), 3);
    EXPECT_EQ(list.rfind("item:0,mode:barcode,", 0), 0u);
    EXPECT_NE(list.find("item:1,mode:text,"), std::string::npos);
}

// A get command's list describes every item of a full layout, one line each.
TEST_F(DdeServerTest, ListDescribesEveryItem) {
    gSheet.labelWidth = 5000;
    gSheet.labelHeight = 3000;
    for (int i = 0; i < kMaxItems; ++i) {
        ASSERT_EQ(NewLayoutItem(), 0);
        gItems[i]->kind = kItemRect;
    }
    std::string list;
    WithClient([&] {
        DdeClientConversation conv;
        ASSERT_EQ(conv.Connect("Vintrel", "Get"), "");
        conv.Execute("list");
        list = Text(conv.Request("Get"));
    });
    EXPECT_EQ(std::count(list.begin(), list.end(), '\r'), kMaxItems);
    EXPECT_NE(list.find("item:99,mode:rect,"), std::string::npos);
}

// Set: an item's text replaced by its own copy (never a block another item owns); a picture item
// keeps its data.
TEST_F(DdeServerTest, SetCommandUpdatesOneItem) {
    gSheet.labelWidth = 5000;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(NewLayoutItem(), 0);
        gItems[i]->kind = i == 0 ? kItemPicture : kItemText;
    }
    WithClient([&] {
        DdeClientConversation conv;
        ASSERT_EQ(conv.Connect("Vintrel", "Set"), "");
        conv.Execute("item:'1',data:'ABC'");
        conv.Execute("item:'2',data:'ABC'");
        conv.Execute("item:'0',data:'XYZ'");
    });
    EXPECT_STREQ(gItems[1]->data, "ABC");
    EXPECT_EQ(gItems[1]->dataLength, 3);
    ASSERT_NE(gItems[1]->extra, nullptr);
    EXPECT_NE(gItems[1]->extra, gItems[2]->extra);
    EXPECT_STRNE(gItems[0]->data, "XYZ");
}

// Open of a file that is not a layout is refused and leaves the document and its name as they
// were: the Save after it writes the document's own file, never over the refused text file.
TEST_F(DdeServerTest, RefusedOpenLeavesTheDocumentsName) {
    const std::string text = TempDir() + "/notes.txt", mine = TempDir() + "/mine.lay";
    const std::string notes = "nineteen bytes here";
    std::ofstream(text, std::ios::binary) << notes;
    UseLayoutNamed(mine);
    DdeClientReply opened, saved;
    WithClient([&] {
        DdeClientConversation open, save;
        ASSERT_EQ(open.Connect("Vintrel", "Open"), "");
        opened = open.Execute(text);
        ASSERT_EQ(save.Connect("Vintrel", "Save"), "");
        saved = save.Execute("");
    });
    EXPECT_EQ(opened.result, DDE_FNOTPROCESSED);
    EXPECT_EQ(saved.result, DDE_FACK);
    std::ifstream in(text, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), notes);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(gDocName + 1), gDocName[0]), mine);
    EXPECT_EQ(gSheet.labelWidth, 2000);
    EXPECT_TRUE(std::filesystem::exists(mine));
}

// Save with a file name (as the help text offers) saves the document under that name, which it
// then takes; the document's own file is left alone. A name that cannot be written answers failure
// and keeps the document's name.
TEST_F(DdeServerTest, SaveWithAFileNameSavesUnderThatName) {
    const std::string mine = TempDir() + "/mine.lay", other = TempDir() + "/other.lay";
    const std::string before = "the document's own file";
    std::ofstream(mine, std::ios::binary) << before;
    UseLayoutNamed(mine);
    DdeClientReply saved, refused;
    WithClient([&] {
        DdeClientConversation save;
        ASSERT_EQ(save.Connect("Vintrel", "Save"), "");
        saved = save.Execute(other);
        refused = save.Execute(TempDir() + "/no such folder/third.lay");
    });
    EXPECT_EQ(saved.result, DDE_FACK);
    EXPECT_EQ(refused.result, DDE_FNOTPROCESSED);
    std::ifstream in(mine, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
    ASSERT_TRUE(std::filesystem::exists(other));
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(gDocName + 1), gDocName[0]), other);
    // The file saved opens as the layout.
    gSheet.labelWidth = 0;
    EXPECT_EQ(OpenLayoutFile(0), 1);
    EXPECT_EQ(gSheet.labelWidth, 2000);
}

// The program started as it starts itself (its windows, and the automation server among its
// steps), so that the question before quitting comes up.
class DdeQuitTest : public DdeServingTest {
  protected:
    void SetUp() override {
        DdeServingTest::SetUp();
        StandInSetManualClock(true);
        std::string line;
        ASSERT_EQ(StartProgram(GetModuleHandleA(nullptr), nullptr, line.data(), SW_SHOWNORMAL), 1);
    }
};

// The Quit topic ends the program even when "Save Any Changes" was chosen and the file dialog
// then cancelled (File > Quit keeps the program and the layout then); with no answer given the
// question takes "Don't Save".
TEST_F(DdeQuitTest, QuitEndsTheProgramWhateverBecameOfTheSave) {
    static const struct {
        const char *question; // the question's answer (nullptr: none)
        const char *fileName; // the Save As dialog's answer
        bool saveAsked;
        DWORD reply; // the layout not saved answers as a command whose file was not written
    } kCases[] = {{"1", "cancel", true, DDE_FNOTPROCESSED}, {nullptr, nullptr, false, DDE_FACK}};
    gSheet.labelWidth = 2000;
    gSheet.labelHeight = 1000;
    ASSERT_EQ(NewLayoutItem(), 0);
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.question ? c.question : "none");
        ResetTrace();
        gLoopResult = 0;
        memset(gDocName, 0, sizeof gDocName);
        gChangedSinceSave = 1;
        if (c.question) StandInQueueAnswer(c.question);
        if (c.fileName) StandInQueueAnswer(c.fileName);
        DdeClientReply quit;
        WithClient([&] {
            DdeClientConversation conv;
            ASSERT_EQ(conv.Connect("Vintrel", "Quit"), "");
            quit = conv.Execute("");
        });
        EXPECT_EQ(quit.result, c.reply);
        EXPECT_EQ(gLoopResult, -1) << "the program ends";
        const std::vector<std::string> &steps = TracedSteps();
        EXPECT_NE(std::find(steps.begin(), steps.end(), "AskTwoButtons"), steps.end()) << "not asked";
        EXPECT_EQ(std::find(steps.begin(), steps.end(), "SaveLayoutFile 0") != steps.end(), c.saveAsked);
        EXPECT_EQ(StandInPendingDialogAnswers(), 0u) << "every answer taken";
    }
}

// Files that cannot be written: a folder the program may not write in (as the superuser, who
// may write anywhere, the open answers as such a folder would), a folder deleted meanwhile, and a
// full disk. The file is not there, the command answers failure and says why.
static std::string gRefusedFolder;
static int (*gRealOpen)(const char *, int, int);
static int RefuseOpenIn(const char *path, int flags, int mode) {
    if (std::string(path).rfind(gRefusedFolder, 0) == 0 && (flags & kShellOpenCreate)) {
        errno = EACCES;
        return -1;
    }
    return gRealOpen(path, flags, mode);
}
static ptrdiff_t DiskFull(int, const void *, size_t) {
    errno = ENOSPC;
    return -1;
}

TEST_F(DdeServerTest, UnwrittenFilesAnswerFailure) {
    struct Case {
        const char *name, *topic, *reason;
    };
    static const Case kCases[] = {
        {"read-only folder", "Vintrel", "Permission denied"},
        {"deleted folder", "Vintrel", "No such file or directory"},
        {"full disk", "Vintrel", "No space left on device"},
        {"read-only folder", "Save", "Permission denied"},
        {"deleted folder", "Save", "No such file or directory"},
        {"full disk", "Save", "No space left on device"},
    };
    gSheet.labelWidth = 2000;
    gSheet.labelHeight = 1000;
    ASSERT_EQ(NewLayoutItem(), 0);
    gItems[0]->kind = kItemText;
    for (const Case &c : kCases) {
        SCOPED_TRACE(std::string(c.topic) + ", " + c.name);
        const std::string folder = TempDir() + "/" + c.topic + "-" + c.name + "/";
        std::filesystem::create_directories(folder);
        const std::string layout = folder + "labels.lay";
        memset(gDocName, 0, sizeof gDocName);
        gDocName[0] = uint8_t(layout.size());
        memcpy(gDocName + 1, layout.data(), layout.size());
        const ShellHooks kept = gShellHooks;
        gRealOpen = gShellHooks.fileOpen;
        if (std::string(c.name) == "read-only folder") {
            chmod(folder.c_str(), 0555);
            gRefusedFolder = folder;
            if (geteuid() == 0) gShellHooks.fileOpen = RefuseOpenIn;
        } else if (std::string(c.name) == "deleted folder") {
            std::filesystem::remove(folder);
        } else {
            gShellHooks.fileWrite = DiskFull;
        }
        DdeClientReply reply;
        WithClient([&] {
            DdeClientConversation conv;
            ASSERT_EQ(conv.Connect("Vintrel", c.topic), "");
            reply = conv.Execute(std::string(c.topic) == "Save"
                                     ? ""
                                     : "type:'Code 128',data:'ABC',saved:'eps5',saveto:'" + folder + "'");
        });
        gShellHooks = kept;
        EXPECT_TRUE(reply.answered);
        EXPECT_EQ(reply.result, DDE_FNOTPROCESSED);
        EXPECT_NE(gDdeFailure[0], 0);
        EXPECT_NE(std::string(gDdeFailure).find(c.reason), std::string::npos) << gDdeFailure;
        if (std::filesystem::exists(folder)) {
            chmod(folder.c_str(), 0755);
            EXPECT_TRUE(std::filesystem::is_empty(folder));
        }
    }
    // Commands that write no file by design are acknowledged: a code on the clipboard, a list.
    DdeClientReply clipboard, list;
    WithClient([&] {
        DdeClientConversation conv, get;
        ASSERT_EQ(conv.Connect("Vintrel", "Vintrel"), "");
        clipboard = conv.Execute("type:'Code 128',data:'ABC'");
        ASSERT_EQ(get.Connect("Vintrel", "Get"), "");
        list = get.Execute("list");
    });
    EXPECT_EQ(clipboard.result, DDE_FACK);
    EXPECT_EQ(list.result, DDE_FACK);
}

// A code command with a size out of range makes nothing and answers failure; at the largest size
// there is, the longest Code 128 a command can carry is drawn and written without overflowing any
// coordinate (the sanitizers stop the test at the first); Ghostscript renders the EPS, qpdf checks the PDF.
TEST_F(DdeServerTest, SizeIsBounded) {
    const std::string folder = TempDir() + "/out/";
    std::filesystem::create_directories(folder);
    const std::string longest(252, 'W');
    std::vector<std::pair<std::string, DdeClientReply>> replies;
    WithClient([&] {
        DdeClientConversation conv;
        ASSERT_EQ(conv.Connect("Vintrel", "Vintrel"), "");
        for (const char *size : {"9999", "1e11", "nan", "0"})
            replies.emplace_back(size, conv.Execute(std::string("type:'Code 128',data:'ABCDEFGHIJKLMNOP',size:'") +
                                                    size + "',saved:'eps5',saveto:'" + folder + "'"));
        for (const char *saved : {"eps5", "pdf"})
            replies.emplace_back(saved,
                                 conv.Execute("type:'Code 128',data:'" + longest + "',size:'2000',height:'9',saved:'" +
                                              saved + "',saveto:'" + folder + "'"));
    });
    ASSERT_EQ(replies.size(), 6u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(replies[i].first);
        EXPECT_EQ(replies[i].second.result, DDE_FNOTPROCESSED);
    }
    for (int i = 4; i < 6; ++i) {
        SCOPED_TRACE(replies[i].first);
        EXPECT_EQ(replies[i].second.result, DDE_FACK);
    }
    std::vector<std::string> files;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        files.push_back(entry.path().filename().string());
    EXPECT_EQ(files.size(), 2u) << ::testing::PrintToString(files);
    for (const std::string &name : files) {
        if (name.size() > 4 && name.substr(name.size() - 4) == ".PDF") {
            EXPECT_EQ(system(("qpdf --check '" + folder + name + "' >/dev/null 2>&1").c_str()), 0) << name;
            continue;
        }
        const std::string gs =
            "gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=nullpage '" + folder + name + "' >/dev/null 2>&1";
        EXPECT_EQ(system(gs.c_str()), 0) << name;
    }
}

// A peer of another uid (faked through the stand-in's hook) is refused before it reaches the
// server; the server goes on for our own.
// Seconds since `start`.
static double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A picture item naming a FIFO (its open used to wait for a writer for ever, and the server with
// it) or a device without end (/dev/zero: 256 MB read for every label) is printed at once without
// its picture, as a missing file is, said once in the log; the server answers the next client.
TEST_F(DdeServerTest, PicturesNamingSpecialFilesPrintAtOnce) {
    StartGdiPlus(); // as the frame does at start-up
    const std::string printed = TempDir() + "/printed";
    std::filesystem::create_directories(printed);
    WriteProfileStringA("printing", "folder", printed.c_str());
    const std::string fifo = TempDir() + "/logo.png";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // After 10 s a writer lets a waiting open go, so that a regression fails instead of hanging.
    std::atomic<bool> finished{false};
    std::thread release([&] {
        for (int i = 0; i < 200 && !finished; i++)
            usleep(50000);
        while (!finished) {
            const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) close(writer);
            usleep(20000);
        }
    });
    gSheet.labelWidth = 2000;
    gSheet.labelHeight = 1000;
    gSheet.across = 2;
    gSheet.down = 4;
    ASSERT_EQ(NewLayoutItem(), 0);
    gItems[0]->kind = kItemPicture;
    gItems[0]->barHeight = kPictureTextFile;
    gItems[0]->bounds = Rect{10, 10, 90, 90};
    for (const std::string &picture : {fifo, std::string("/dev/zero")}) {
        SCOPED_TRACE(picture);
        memset(gItems[0]->data, 0, sizeof gItems[0]->data);
        memcpy(gItems[0]->data, picture.c_str(), picture.size());
        ClearLoggedNotices();
        DdeClientReply print, topics;
        double seconds = 0;
        WithClient([&] {
            DdeClientConversation conv, system;
            ASSERT_EQ(conv.Connect("Vintrel", "Print"), "");
            const auto start = std::chrono::steady_clock::now();
            print = conv.Execute("number:\"8\",showprint:\"0\"");
            seconds = SecondsSince(start);
            ASSERT_EQ(system.Connect("Vintrel", "System"), "");
            topics = system.Request("Topics");
        });
        EXPECT_TRUE(print.answered);
        EXPECT_EQ(print.result, DDE_FACK) << gDdeFailure;
        EXPECT_LT(seconds, 3.0); // 8 labels
        EXPECT_TRUE(topics.answered);
        const std::vector<std::string> &notices = LoggedNotices();
        EXPECT_EQ(std::count(notices.begin(), notices.end(),
                             "the picture file " + picture + " is not a regular file; nothing is drawn for it"),
                  1);
    }
    finished = true;
    release.join();
}

// An import file whose record has no end within the longest record there can be (20 MB without a
// line end) is refused at once with the reason: it was read a byte per read, for minutes, while
// the server answered nobody. A good record before it still makes its code.
TEST_F(DdeServerTest, AnImportRecordWithoutEndIsRefusedAtOnce) {
    const std::string folder = TempDir() + "/codes/";
    std::filesystem::create_directories(folder);
    const std::string endless(size_t(20) << 20, 'A');
    static const struct {
        const char *name;
        const char *before; // the records before the endless one
        size_t codes;
    } kCases[] = {{"first.txt", "", 0}, {"second.txt", "GOOD1\r", 1}};
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        const std::string import = TempDir() + "/" + c.name;
        std::ofstream(import, std::ios::binary) << c.before << endless;
        DdeClientReply made, topics;
        double seconds = 0;
        WithClient([&] {
            DdeClientConversation code, system;
            ASSERT_EQ(code.Connect("Vintrel", "Vintrel"), "");
            const auto start = std::chrono::steady_clock::now();
            made = code.Execute("type:'Code 128',import:'tabs," + import + ",0,1,0,0,2',saved:'eps5',saveto:'" +
                                folder + "'");
            seconds = SecondsSince(start);
            ASSERT_EQ(system.Connect("Vintrel", "System"), "");
            topics = system.Request("Topics");
        });
        EXPECT_EQ(made.result, DDE_FNOTPROCESSED);
        EXPECT_EQ(std::string(gDdeFailure), import + ": a record of the import file is longer than 65536 bytes");
        EXPECT_LT(seconds, 3.0);
        EXPECT_TRUE(topics.answered);
        size_t files = 0;
        for (const auto &entry : std::filesystem::directory_iterator(folder))
            files += entry.path().extension() == ".EPS" ? 1 : 0;
        EXPECT_EQ(files, c.codes);
    }
}

// Open tells why a file was not opened: a missing file, or a folder, is no damaged layout.
TEST_F(DdeServerTest, OpenSaysWhyAFileIsNotOpened) {
    const std::string notes = TempDir() + "/notes.txt";
    std::ofstream(notes, std::ios::binary) << "nineteen bytes here";
    std::filesystem::create_directories(TempDir() + "/folder.lbl");
    static const struct {
        const char *name;
        const char *reason; // after the path ("" for the whole text)
    } kCases[] = {
        {"missing.lbl", ": cannot open the layout file (No such file or directory)"},
        {"folder.lbl", ": cannot open the layout file (Is a directory)"},
        {"notes.txt", ""},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string path = TempDir() + "/" + c.name;
        DdeClientReply opened;
        WithClient([&] {
            DdeClientConversation open;
            ASSERT_EQ(open.Connect("Vintrel", "Open"), "");
            opened = open.Execute(path);
        });
        EXPECT_EQ(opened.result, DDE_FNOTPROCESSED);
        EXPECT_EQ(std::string(gDdeFailure),
                  c.reason[0] ? path + c.reason : std::string("the file is not a layout this program can open"));
    }
}

// A refused value's control characters are written escaped: each notice stays one line of the
// log, so a client cannot write lines that look like the program's own.
TEST_F(DdeServerTest, ARefusedValueCannotForgeLogLines) {
    testing::internal::CaptureStderr();
    DdeClientReply made;
    WithClient([&] {
        DdeClientConversation conv;
        ASSERT_EQ(conv.Connect("Vintrel", "Vintrel"), "");
        made = conv.Execute("type:'Code 128',data:'A\v\nvintrel: automation Print: forged\r\x1b[2K'");
    });
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(made.result, DDE_FNOTPROCESSED);
    EXPECT_EQ(log.find("\nvintrel: automation Print: forged"), std::string::npos) << log;
    EXPECT_EQ(log.find('\r'), std::string::npos);
    EXPECT_EQ(log.find('\x1b'), std::string::npos);
    EXPECT_NE(log.find("vintrel: automation Vintrel: data:\"A\\x0B\\nvintrel: automation Print: forged\\r\\x1B[2K\""),
              std::string::npos)
        << log;
}

TEST_F(DdeServerTest, PeerOfAnotherUserIsRefused) {
    gDdeHooks.peerUid = PeerOfAnotherUser;
    EXPECT_EQ(ConnectFromClient("Vintrel", "Vintrel"), "refused: the server closed the connection");
    gDdeHooks.peerUid = StandInSocketPeerUid;
    EXPECT_EQ(ConnectFromClient("Vintrel", "Vintrel"), "");
}

} // namespace
