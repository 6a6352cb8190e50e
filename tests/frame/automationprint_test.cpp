// The Print topic's command with the print screen turned off: the labels of the open layout go
// straight to the default printer ("PDF file"), without the Print Setup window; the label layout
// scripts/demo opens is the layout writer's own file of a 2 x 8 sheet with a serial barcode.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/xattr.h>

#include "frame/commandstring.h"
#include "frame/ddeserver.h"
#include "frame/globals/globals.h"
#include "layout/globals/sheet.h"
#include "layout/layoutfile.h"
#include "layout/printloop.h"
#include "output/outputnames.h"
#include "platform/gdi/gdi.h"
#include "tests/layout/print_fixture.h"

using namespace print_test;

namespace {

const std::string kDemoLayout = std::string(VINTREL_SOURCE_DIR) + "/scripts/demo-labels.lay";

std::string FileBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

using AutomationPrintTest = PrintTest;

// The shipped layout is what the writer makes of the sheet; VINTREL_UPDATE_DEMO_LAYOUT=1 writes it.
TEST_F(AutomationPrintTest, DemoLayoutIsTheWritersOwn) {
    AddSerialBarcode(20, 20, "SN", "0001");
    const std::string written = TempDir() + "/demo-labels.lay";
    ASSERT_EQ(WriteLayoutDocument(written.c_str(), false), 0);
    if (std::getenv("VINTREL_UPDATE_DEMO_LAYOUT"))
        std::filesystem::copy_file(written, kDemoLayout, std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(FileBytes(written), FileBytes(kDemoLayout));
}

// showprint:"0" prints the 16 labels at once, across each row, SN0001 to SN0016; with the print
// screen on, the Print Setup window opens and nothing is printed until someone presses Print.
TEST_F(AutomationPrintTest, PrintWithoutPrintScreenPrintsAtOnce) {
    ASSERT_EQ(ReadLayoutDocument(kDemoLayout.c_str()), kLayoutReadDone);
    ASSERT_EQ(gSheet.across, kAcross);
    ASSERT_EQ(gSheet.down, kDown);

    std::strcpy(gDdeCommand, "number:\"16\",showprint:\"1\"");
    PrintFromCommand();
    EXPECT_NE(gPrintSetupWindow, nullptr);
    EXPECT_TRUE(Printed().empty());

    std::strcpy(gDdeCommand, "number:\"16\",showprint:\"0\"");
    PrintFromCommand();
    const std::vector<std::string> printed = Printed();
    ASSERT_EQ(printed.size(), 1u);
    ASSERT_EQ(PdfPages(printed[0]), 1);
    std::map<std::array<int, 3>, std::string> expected;
    for (int k = 0; k < 16; k++) {
        char serial[16];
        std::snprintf(serial, sizeof serial, "SN%04d", k + 1);
        expected[{1, k % 2 + 1, k / 2 + 1}] = serial;
    }
    EXPECT_EQ(ReadLabels(printed[0], 1), expected);
    EXPECT_TRUE(TakeAlerts().empty());
}

// A serial number the label's code type has no bars for (a letter in an EAN-13 prefix): the print
// job stops with the type's message and the number, the client is told the same, and nothing is
// printed; the item's counter is left where it was.
TEST_F(AutomationPrintTest, ASerialNumberTheTypeRefusesStopsThePrint) {
    const int n = AddSerialBarcode(20, 20, "59012A", "000001");
    SelectCodeTypeByName("EAN 13");
    gCodeDataLength = 12;
    StoreItemSettings(n, 2);
    std::strcpy(gDdeCommand, "number:\"4\",showprint:\"0\"");
    EXPECT_EQ(PrintFromCommand(), -1);
    EXPECT_STREQ(gDdeFailure, "Not allowed in this code type Sorry (59012A000001)");
    EXPECT_EQ(TakeAlerts(), std::vector<std::string>{"Not allowed in this code type Sorry (59012A000001)"});
    EXPECT_TRUE(Printed().empty());
    EXPECT_EQ(Counter(n), "000001");
}

// The codes of commands after a print come from their own data, never from the layout's serial
// item that the print left behind; each code gets its own file, which Ghostscript renders and
// zbarimg reads as that command's data.
TEST_F(AutomationPrintTest, CodeCommandsAfterAPrintUseTheirOwnData) {
    ASSERT_EQ(ReadLayoutDocument(kDemoLayout.c_str()), kLayoutReadDone);
    std::strcpy(gDdeCommand, "number:\"16\",showprint:\"0\"");
    PrintFromCommand();
    ASSERT_EQ(Printed().size(), 1u);

    for (const char *data : {"HELLO-1", "WORLD-22"}) {
        SCOPED_TRACE(data);
        const std::string folder = TempDir() + "/" + data + "/";
        std::filesystem::create_directories(folder);
        std::snprintf(gDdeCommand, sizeof gDdeCommand, "type:'Code 128',data:'%s',saved:'eps5',saveto:'%s'", data,
                      folder.c_str());
        RunDdeCommand(gDdeCommand, 1);
        // One file, named after the command's data (and the check character the name takes).
        const std::vector<std::string> files = FilesIn(folder);
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0].rfind(std::string("Code-128-") + data, 0), 0u) << files[0];
        const std::string eps = folder + files[0];
        const std::string png = TempDir() + "/code.png";
        const std::string gs = "gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=pnggray -r300 -sOutputFile=" + png +
                               " '" + eps + "' 2>/dev/null";
        ASSERT_EQ(std::system(gs.c_str()), 0);
        EXPECT_EQ(DecodeFileWithZbar(png), std::string("CODE-128:") + data);
    }
}

static size_t FullDisk(const void *, size_t, FILE *) {
    errno = ENOSPC;
    return 0;
}

// A print that fails tells the client which file and why (it said only that the job failed, or
// that an import file could not be opened); a printed file carries no mark of an unfinished one.
TEST_F(AutomationPrintTest, AFailedPrintSaysWhy) {
    AddSerialBarcode(20, 20, "SN", "0001");
    std::strcpy(gDdeCommand, "number:\"2\",showprint:\"0\"");
    ASSERT_EQ(PrintFromCommand(), 0);
    const std::vector<std::string> printed = Printed();
    ASSERT_EQ(printed.size(), 1u);
    char mark[16];
    EXPECT_LT(getxattr(printed[0].c_str(), "user.vintrel.part", mark, sizeof mark), 0);

    // The printer's file on a full disk.
    const auto kept = gGdiHooks.fileWrite;
    gGdiHooks.fileWrite = FullDisk;
    std::strcpy(gDdeCommand, "number:\"2\",showprint:\"0\"");
    EXPECT_EQ(PrintFromCommand(), -1);
    gGdiHooks.fileWrite = kept;
    const std::string failure = gDdeFailure;
    EXPECT_EQ(failure.find(PrintFolder() + "/"), 0u) << failure;
    EXPECT_NE(failure.find(".pdf: cannot write the print file (No space left on device)"), std::string::npos)
        << failure;
    TakeAlertTexts();

    // An import file that is not there.
    const int imported = AddItem(kItemText, Rect{10, 60, 100, 80});
    gItems[imported]->humanSource = int16_t(kDataImport * 2);
    const std::string missing = TempDir() + "/missing.csv";
    std::memset(gImportFileName, 0, sizeof gImportFileName);
    gImportFileName[0] = uint8_t(missing.size());
    std::memcpy(gImportFileName + 1, missing.data(), missing.size());
    std::strcpy(gDdeCommand, "number:\"2\",showprint:\"0\"");
    EXPECT_EQ(PrintFromCommand(), -1);
    EXPECT_EQ(std::string(gDdeFailure), missing + ": cannot open the import file (No such file or directory)");
}

} // namespace
