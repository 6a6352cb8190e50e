// The headless print dialogs: printers from the settings, device mode and names, the contexts
// they make, and lp for a queue.
#include "platform/print/print.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/file.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

#include "tests/support/fixture.h"

namespace fs = std::filesystem;

namespace {

class PrintDialogTest : public VintrelTest {
  protected:
    void SetUp() override {
        VintrelTest::SetUp();
        unsetenv("VINTREL_ANSWERS");
    }
    void TearDown() override {
        Free();
        VintrelTest::TearDown();
    }
    PRINTDLGA Dialog(DWORD flags) {
        PRINTDLGA dialog = {};
        dialog.lStructSize = sizeof dialog;
        dialog.Flags = flags;
        return dialog;
    }
    void Keep(const PRINTDLGA &dialog) { kept_.push_back(dialog); }
    void Free() {
        for (PRINTDLGA &dialog : kept_) {
            if (dialog.hDC) DeleteDC(dialog.hDC);
            GlobalFree(dialog.hDevMode);
            GlobalFree(dialog.hDevNames);
        }
        kept_.clear();
    }
    std::vector<PRINTDLGA> kept_;
};

struct Names {
    std::string driver, device, output;
    WORD isDefault;
};

Names ReadNames(HGLOBAL block) {
    auto *header = static_cast<const DEVNAMES *>(GlobalLock(block));
    const char *text = reinterpret_cast<const char *>(header);
    Names names{text + header->wDriverOffset, text + header->wDeviceOffset, text + header->wOutputOffset,
                header->wDefault};
    GlobalUnlock(block);
    return names;
}

std::vector<std::string> gRun;
int RecordRun(const char *const *argv) {
    gRun.clear();
    for (; *argv; argv++)
        gRun.push_back(*argv);
    return 0;
}

} // namespace

TEST_F(PrintDialogTest, DefaultPrinterFromTheSettings) {
    ASSERT_TRUE(WriteProfileStringA("printing", "dpi", "300"));
    ASSERT_TRUE(WriteProfileStringA("printing", "paper", "Letter"));
    PRINTDLGA dialog = Dialog(PD_RETURNDEFAULT | PD_RETURNDC);
    ASSERT_TRUE(PrintDlgA(&dialog));
    Keep(dialog);
    Names names = ReadNames(dialog.hDevNames);
    EXPECT_EQ(names.driver, "vintrel");
    EXPECT_EQ(names.device, "PDF file");
    EXPECT_EQ(names.output, TempDir() + "/Vintrel Printing 1.pdf"); // the home folder by default
    EXPECT_EQ(names.isDefault, DN_DEFAULTPRN);
    auto *mode = static_cast<const DEVMODEA *>(GlobalLock(dialog.hDevMode));
    EXPECT_STREQ(reinterpret_cast<const char *>(mode->dmDeviceName), "PDF file");
    EXPECT_EQ(mode->dmPrintQuality, 300);
    EXPECT_EQ(mode->dmPaperSize, DMPAPER_LETTER);
    GlobalUnlock(dialog.hDevMode);
    ASSERT_NE(dialog.hDC, nullptr);
    EXPECT_EQ(GetDeviceCaps(dialog.hDC, LOGPIXELSX), 300);
    EXPECT_EQ(GetDeviceCaps(dialog.hDC, PHYSICALWIDTH), 2550); // 8.5 inch
    EXPECT_EQ(StandInPrintDialogs().back().kind, "default");

    // Asking for the default with handles already given fails, as on the platform.
    PRINTDLGA again = Dialog(PD_RETURNDEFAULT);
    again.hDevNames = dialog.hDevNames;
    EXPECT_FALSE(PrintDlgA(&again));
    EXPECT_EQ(CommDlgExtendedError(), PDERR_RETDEFFAILURE);
    PRINTDLGA wrong = Dialog(0);
    wrong.lStructSize = 8;
    EXPECT_FALSE(PrintDlgA(&wrong));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
}

TEST_F(PrintDialogTest, AnswersOfThePrintDialog) {
    static const struct {
        const char *answer; // nullptr: nothing queued
        bool confirmed;
        const char *printer;
        DWORD error;
    } kCases[] = {
        {nullptr, true, "PDF file", 0}, {"default", true, "PDF file", 0},
        {"ok", true, "PDF file", 0},    {"postscript FILE", true, "PostScript file", 0},
        {"cancel", false, "", 0},       {"fail", false, "", CDERR_INITIALIZATION},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.answer ? c.answer : "(none)");
        if (c.answer) StandInQueueAnswer(c.answer);
        PRINTDLGA dialog = Dialog(PD_RETURNDC | PD_NOPAGENUMS);
        EXPECT_EQ(PrintDlgA(&dialog) != FALSE, c.confirmed);
        EXPECT_EQ(CommDlgExtendedError(), c.error);
        Keep(dialog);
        EXPECT_EQ(dialog.hDC != nullptr, c.confirmed);
        EXPECT_EQ(StandInPrintDialogs().back().printer, c.printer);
        EXPECT_EQ(StandInPrintDialogs().back().confirmed, c.confirmed);
        if (c.confirmed) {
            EXPECT_EQ(ReadNames(dialog.hDevNames).device, c.printer);
            EXPECT_EQ(dialog.nCopies, 1);
        }
    }
    // The page set-up dialog makes no context.
    PRINTDLGA setup = Dialog(PD_PRINTSETUP | PD_RETURNDC);
    EXPECT_TRUE(PrintDlgA(&setup));
    Keep(setup);
    EXPECT_EQ(setup.hDC, nullptr);
    EXPECT_EQ(ReadNames(setup.hDevNames).output, "FILE:");
    // No printer at all.
    ASSERT_TRUE(WriteProfileStringA("printing", "printer", "none"));
    PRINTDLGA none = Dialog(PD_RETURNDC);
    EXPECT_FALSE(PrintDlgA(&none));
    EXPECT_EQ(CommDlgExtendedError(), PDERR_NODEFAULTPRN);
}

// What the page set-up chooses (printer, paper, orientation) becomes the printers' settings, so the
// next print dialog, which starts from the default printer, prints on it and lp gets its paper; an
// answer without choices, or one naming none that is known, changes nothing.
TEST_F(PrintDialogTest, ThePageSetUpSetsThePaperThePrintsAndTheQueueTake) {
    gPrintHooks.run = RecordRun;
    ASSERT_TRUE(WriteProfileStringA("printing", "queue", "office"));
    for (const char *answer : {"ok", "PDF file;paper=B9;orientation=sideways"}) {
        StandInQueueAnswer(answer);
        PRINTDLGA setup = Dialog(PD_PRINTSETUP);
        ASSERT_TRUE(PrintDlgA(&setup));
        Keep(setup);
    }
    char value[64];
    GetProfileStringA("printing", "paper", "(none)", value, sizeof value);
    EXPECT_STREQ(value, "(none)");
    GetProfileStringA("printing", "orientation", "(none)", value, sizeof value);
    EXPECT_STREQ(value, "(none)");

    StandInQueueAnswer("PostScript file;paper=a3;orientation=landscape");
    PRINTDLGA setup = Dialog(PD_PRINTSETUP);
    ASSERT_TRUE(PrintDlgA(&setup));
    Keep(setup);
    auto *chosen = static_cast<const DEVMODEA *>(GlobalLock(setup.hDevMode));
    EXPECT_EQ(chosen->dmPaperSize, DMPAPER_A3);
    EXPECT_EQ(chosen->dmOrientation, DMORIENT_LANDSCAPE);
    GlobalUnlock(setup.hDevMode);

    PRINTDLGA job = Dialog(PD_RETURNDC);
    ASSERT_TRUE(PrintDlgA(&job));
    Keep(job);
    EXPECT_EQ(ReadNames(job.hDevNames).device, "PostScript file");
    // A3 across: 420 x 297 mm at 600 dots an inch.
    EXPECT_NEAR(GetDeviceCaps(job.hDC, PHYSICALWIDTH), 9921, 2);
    EXPECT_NEAR(GetDeviceCaps(job.hDC, PHYSICALHEIGHT), 7016, 2);
    const std::string output = StandInPrintDialogs().back().output;
    EXPECT_EQ(output.substr(output.size() - 3), ".ps");
    std::ofstream(output) << "%!PS";
    EXPECT_TRUE(StandInSpoolDocument(job.hDC));
    EXPECT_EQ(gRun, (std::vector<std::string>{"lp", "-d", "office", "-o", "media=A3", "--", output}));
    EXPECT_EQ(StandInPrintedFile(), "") << "the queue took it";
    gRun.clear();
}

TEST_F(PrintDialogTest, SpoolingOnlyWithAQueueAndAFile) {
    gPrintHooks.run = RecordRun;
    fs::create_directories("Out");
    ASSERT_TRUE(WriteProfileStringA("printing", "folder", "Out"));
    PRINTDLGA dialog = Dialog(PD_RETURNDC);
    ASSERT_TRUE(PrintDlgA(&dialog));
    Keep(dialog);
    EXPECT_TRUE(StandInSpoolDocument(dialog.hDC)); // no queue: nothing to do
    EXPECT_TRUE(gRun.empty());
    EXPECT_EQ(StandInPrintedFile(), StandInPrintDialogs().back().output) << "the document stays in its file";

    ASSERT_TRUE(WriteProfileStringA("printing", "queue", "office"));
    PRINTDLGA queued = Dialog(PD_RETURNDC);
    ASSERT_TRUE(PrintDlgA(&queued));
    Keep(queued);
    std::string output = StandInPrintDialogs().back().output;
    EXPECT_FALSE(StandInSpoolDocument(queued.hDC)); // the document never reached its file
    EXPECT_TRUE(gRun.empty());
    DeleteDC(queued.hDC);
    ASSERT_TRUE(PrintDlgA(&queued)); // the same names again: the port names the new context's file
    kept_.back() = queued;
    EXPECT_EQ(ReadNames(queued.hDevNames).output, output);
    std::ofstream(output) << "%PDF-1.5";
    EXPECT_TRUE(StandInSpoolDocument(queued.hDC));
    // The paper of the settings goes with it (no title: no document was started on the context).
    EXPECT_EQ(gRun, (std::vector<std::string>{"lp", "-d", "office", "-o", "media=A4", "--", output}));
    EXPECT_FALSE(fs::exists(output));
    EXPECT_TRUE(StandInSpoolDocument(nullptr)); // not a context of these dialogs
}

// New files left by interrupted prints took their numbers for ever (15 killed prints, 22 MB);
// they go when the folder is next printed to, but never one a live print holds, nor another file.
TEST_F(PrintDialogTest, StalePartialPrintsAreRemovedAndTheirNumbersUsed) {
    for (const char *name : {"Vintrel Printing 1.pdf.part", "Vintrel Printing 2.pdf.part", ".~x.EPS.vintrel"})
        std::ofstream(TempDir() + "/" + name) << std::string(1000, 'x');
    // The program marks its own "NAME.part" files; another program's partial download is not.
    for (const char *name : {"Vintrel Printing 1.pdf.part", "Vintrel Printing 2.pdf.part"})
        ASSERT_EQ(setxattr((TempDir() + "/" + name).c_str(), "user.vintrel.part", "unfinished", 10, 0), 0);
    std::ofstream(TempDir() + "/notes.txt") << "mine";
    std::ofstream(TempDir() + "/download.zip.part") << "someone else's";
    // A print still being written by another program holds its new file locked.
    const std::string live = TempDir() + "/Vintrel Printing 3.pdf.part";
    const int writer = open(live.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(flock(writer, LOCK_EX), 0);

    PRINTDLGA dialog = Dialog(PD_RETURNDEFAULT | PD_RETURNDC);
    ASSERT_TRUE(PrintDlgA(&dialog));
    Keep(dialog);
    EXPECT_EQ(ReadNames(dialog.hDevNames).output, TempDir() + "/Vintrel Printing 1.pdf");
    EXPECT_FALSE(fs::exists(TempDir() + "/Vintrel Printing 1.pdf.part"));
    EXPECT_FALSE(fs::exists(TempDir() + "/Vintrel Printing 2.pdf.part"));
    EXPECT_FALSE(fs::exists(TempDir() + "/.~x.EPS.vintrel"));
    EXPECT_TRUE(fs::exists(live));
    EXPECT_TRUE(fs::exists(TempDir() + "/notes.txt"));
    EXPECT_TRUE(fs::exists(TempDir() + "/download.zip.part"));
    close(writer);
}
