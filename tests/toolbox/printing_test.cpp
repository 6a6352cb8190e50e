// Printing: the print record's layout, the job state through a whole job, and what reaches the
// disk (a PDF that qpdf and pdfinfo accept; nothing after a cancel or a failure).
#include "toolbox/printing.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/globals/globals.h"
#include "layout/globals/sheet.h"
#include "tests/support/fixture.h"
#include "tests/toolbox/window_fixture.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"
#include "toolbox/windows.h"

namespace fs = std::filesystem;

namespace {

// Runs a command and gives its standard output; the exit status in *status.
std::string RunCommand(const std::string &command, int *status) {
    std::string output;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) {
        *status = -1;
        return output;
    }
    char buffer[512];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    *status = pclose(pipe);
    return output;
}

std::string Quote(const std::string &path) {
    std::string quoted = "'";
    for (char c : path)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::vector<std::string> gRun;
int gRunStatus;
int RecordRun(const char *const *argv) {
    gRun.clear();
    for (; *argv; argv++)
        gRun.push_back(*argv);
    return gRunStatus;
}

size_t FailingWrite(const void *, size_t, FILE *) {
    errno = ENOSPC;
    return 0;
}

class PrintingTest : public VintrelTest {
  protected:
    void SetUp() override {
        VintrelTest::SetUp();
        unsetenv("VINTREL_ANSWERS");
        fs::create_directories("Printed");
        ASSERT_TRUE(WriteProfileStringA("printing", "folder", "Printed"));
        record_ = NewHandle(kPrintRecordSize);
    }
    void TearDown() override {
        DisposeHandle(record_);
        VintrelTest::TearDown();
    }

    TPrint Record() const {
        TPrint print;
        memcpy(&print, HLock(record_), sizeof print);
        HUnlock(record_);
        return print;
    }

    // The print loop of the label printing: `pages` pages with a box on each; stops as soon as
    // gPrintContinue is 0 (after `cancelAfter` pages the Cancel button is pressed).
    void PrintPages(int pages, int cancelAfter = -1) {
        PrOpen();
        PrValidate(record_);
        ASSERT_NE(PrJobDialog(record_), 0);
        EXPECT_GT(PrOpenDoc(record_, nullptr, nullptr), 0);
        for (int page = 0; page < pages && gPrintContinue; page++) {
            PrOpenPage(nullptr, nullptr);
            Rectangle(gPortDC, 100, 100 + 50 * page, 900, 400 + 50 * page);
            if (page == cancelAfter) {
                EXPECT_EQ(PrintCancelDialogProc(gPrintCancelDialog, 0x0111, 2, 0), 1);
            }
            PrClosePage(nullptr);
        }
        PrCloseDoc(nullptr);
        EXPECT_EQ(PrError(), 0);
        if (Record().spoolFlag == 1) PrPicFile(record_, nullptr, nullptr, nullptr, nullptr);
        PrClose();
    }

    Handle record_ = nullptr;
};

} // namespace

TEST_F(PrintingTest, RecordLayoutAndValidation) {
    // Field offsets of the 152-byte record, as layout files store it.
    static const struct {
        size_t offset;
        size_t expected;
    } kOffsets[] = {
        {offsetof(TPrint, rPage), 12},
        {offsetof(TPrint, rPaper), 28},
        {offsetof(TPrint, firstPage), 92},
        {offsetof(TPrint, lastPage), 94},
        {offsetof(TPrint, copies), 96},
        {offsetof(TPrint, spoolFlag), 98},
        {sizeof(TPrint), 152},
    };
    for (const auto &o : kOffsets)
        EXPECT_EQ(o.offset, o.expected);

    // The NT family: PrValidate changes nothing.
    PrValidate(record_);
    unsigned char zeros[kPrintRecordSize] = {};
    EXPECT_EQ(memcmp(HLock(record_), zeros, sizeof zeros), 0);
    HUnlock(record_);

    // The 9x family without any printer: 72 dpi and a 612 x 864 page.
    StandInSetWindowsVersion(4, 10, VER_PLATFORM_WIN32_WINDOWS);
    ASSERT_TRUE(WriteProfileStringA("printing", "printer", "none"));
    PrValidate(record_);
    const unsigned char *bytes = HLock(record_);
    int32_t paper[4];
    memcpy(paper, bytes + 28, sizeof paper);
    EXPECT_EQ(paper[0], 0);
    EXPECT_EQ(paper[1], 0);
    EXPECT_EQ(paper[2], 612);
    EXPECT_EQ(paper[3], 864);
    int16_t range[3];
    memcpy(range, bytes + 92, sizeof range);
    EXPECT_EQ(range[0], 1);
    EXPECT_EQ(range[1], 1);
    EXPECT_EQ(range[2], 1);
    HUnlock(record_);

    // With the default printer (A4, 600 dpi): 4961 x 7016 dots give 595 x 841 points.
    ASSERT_TRUE(WriteProfileStringA("printing", "printer", nullptr));
    ResetPrintingGlobals();
    PrValidate(record_);
    TPrint print = Record();
    EXPECT_EQ(print.rPaper.right, 595);
    EXPECT_EQ(print.rPaper.bottom, 841);
    ASSERT_NE(gPrintDlg.hDevNames, nullptr); // PrintDefault filled it
    // A handle too small for the record is left alone.
    Handle small = NewHandle(20);
    PrValidate(small);
    DisposeHandle(small);
}

TEST_F(PrintingTest, TwoPageJobMakesAPdf) {
    PrOpen();
    PrValidate(record_);
    ASSERT_NE(PrJobDialog(record_), 0);
    EXPECT_EQ(gPrinting, 1);
    EXPECT_NE(gPrinterDC, nullptr);
    EXPECT_EQ(gPortDC, gPrinterDC);
    EXPECT_DOUBLE_EQ(gPrinterDpi, 600);
    EXPECT_NEAR(gPrintScale, 8.3333, 1e-4);
    EXPECT_EQ(gInCommonDialog, 0);
    TPrint print = Record();
    EXPECT_EQ(print.firstPage, 1);
    EXPECT_EQ(print.lastPage, 1);
    EXPECT_EQ(print.copies, 1);
    const StandInPrintDialogRecord &shown = StandInPrintDialogs().back();
    EXPECT_EQ(shown.kind, "print");
    EXPECT_EQ(shown.flags, PD_RETURNDC | PD_COLLATE | PD_NOPAGENUMS | PD_NOSELECTION);
    EXPECT_EQ(shown.printer, "PDF file");
    std::string output = shown.output;
    EXPECT_EQ(output, TempDir() + "/Printed/Vintrel Printing 1.pdf");

    EXPECT_GT(PrOpenDoc(record_, nullptr, nullptr), 0);
    EXPECT_EQ(gPrintContinue, 1);
    EXPECT_EQ(gPrintDocInfo.cbSize, 20);
    EXPECT_STREQ(gPrintDocInfo.lpszDocName, "Vintrel Printing");
    for (int page = 0; page < 2; page++) {
        PrOpenPage(nullptr, nullptr);
        POINT pen = {-1, -1};
        MoveToEx(gPortDC, 0, 0, &pen);
        EXPECT_EQ(pen.x, 0); // PrOpenPage leaves the pen at 0, 0
        EXPECT_EQ(pen.y, 0);
        Rectangle(gPortDC, 600, 600, 3000, 1200);
        EXPECT_GT(PrClosePage(nullptr), 0);
    }
    PrCloseDoc(nullptr);
    EXPECT_EQ(gPrinting, 0);
    EXPECT_EQ(gPrinterDC, nullptr);
    EXPECT_EQ(gPortDC, nullptr);
    PrClose();
    EXPECT_EQ(gPrintScale, 1.0);

    ASSERT_TRUE(fs::exists(output));
    EXPECT_FALSE(fs::exists(output + ".part"));
    int status = 0;
    std::string check = RunCommand("qpdf --check " + Quote(output) + " 2>&1", &status);
    EXPECT_EQ(status, 0) << check;
    std::string info = RunCommand("pdfinfo " + Quote(output) + " 2>&1", &status);
    EXPECT_EQ(status, 0) << info;
    size_t pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info;
    EXPECT_EQ(atoi(info.c_str() + pages + 6), 2) << info;

    // The next job writes a new file beside it.
    PrintPages(1);
    EXPECT_EQ(StandInPrintDialogs().back().output, TempDir() + "/Printed/Vintrel Printing 2.pdf");
    EXPECT_TRUE(fs::exists(TempDir() + "/Printed/Vintrel Printing 2.pdf"));
}

TEST_F(PrintingTest, CancelledDialogLeavesTheJobIdle) {
    HDC window = CreateCompatibleDC(nullptr);
    gPortDC = window;
    StandInQueueAnswer("cancel");
    EXPECT_EQ(PrJobDialog(record_), 0);
    EXPECT_EQ(gPortDC, window);
    EXPECT_EQ(gPrinterDC, nullptr);
    EXPECT_EQ(gPrinting, 0);
    EXPECT_EQ(gPrintScale, 1.0);
    EXPECT_EQ(gPrintCancelDialog, nullptr);
    EXPECT_EQ(gInCommonDialog, 0);
    EXPECT_FALSE(StandInPrintDialogs().back().confirmed);
    EXPECT_EQ(Record().copies, 0); // the record is not filled
    gPortDC = nullptr;
    DeleteDC(window);
}

TEST_F(PrintingTest, CancelStopsTheJobAndLeavesNoFile) {
    // Cancel during the first page: the platform's end-page asks the abort procedure and stops.
    PrintPages(3, 0);
    std::string output = TempDir() + "/Printed/Vintrel Printing 1.pdf";
    EXPECT_EQ(gPrintContinue, 0);
    EXPECT_FALSE(fs::exists(output));
    EXPECT_FALSE(fs::exists(output + ".part"));
    EXPECT_EQ(gPrinting, 0);

    // Cancel between pages, after the first page was finished: still no file.
    PrOpen();
    ASSERT_NE(PrJobDialog(record_), 0);
    PrOpenDoc(record_, nullptr, nullptr);
    PrOpenPage(nullptr, nullptr);
    EXPECT_GT(PrClosePage(nullptr), 0);
    PrintCancelDialogProc(nullptr, 0x0111, 2, 0);
    EXPECT_EQ(PrintAbortProc(gPrinterDC, 0), 0);
    PrCloseDoc(nullptr);
    PrClose();
    EXPECT_TRUE(fs::is_empty(TempDir() + "/Printed"));
    // Other messages and buttons are not the dialog's business.
    EXPECT_EQ(PrintCancelDialogProc(nullptr, 0x0111, 1, 0), 0);
    EXPECT_EQ(PrintCancelDialogProc(nullptr, 0x0110, 2, 0), 0);
}

TEST_F(PrintingTest, FullDiskGivesNoFile) {
    gGdiHooks.fileWrite = FailingWrite;
    PrOpen();
    ASSERT_NE(PrJobDialog(record_), 0);
    PrOpenDoc(record_, nullptr, nullptr);
    PrOpenPage(nullptr, nullptr);
    Rectangle(gPortDC, 0, 0, 100, 100);
    EXPECT_LE(PrClosePage(nullptr), 0);
    PrCloseDoc(nullptr);
    EXPECT_TRUE(fs::is_empty(TempDir() + "/Printed"));
}

TEST_F(PrintingTest, QueueTakesTheFinishedFile) {
    ASSERT_TRUE(WriteProfileStringA("printing", "queue", "labels"));
    gPrintHooks.run = RecordRun;
    gRunStatus = 0;
    PrintPages(1);
    std::string output = TempDir() + "/Printed/Vintrel Printing 1.pdf";
    // With the paper of the settings and the job's name as its title.
    EXPECT_EQ(gRun, (std::vector<std::string>{"lp", "-d", "labels", "-o", "media=A4", "-t", "Vintrel Printing", "--",
                                              output}));
    EXPECT_FALSE(fs::exists(output)); // lp has it
    // When lp fails the file stays where it is.
    gRunStatus = 1;
    PrintPages(1);
    EXPECT_TRUE(fs::exists(output));
    EXPECT_EQ(StandInSpooledDocuments().size(), 2u);
    // A cancelled job is never sent.
    PrintPages(2, 0);
    EXPECT_EQ(StandInSpooledDocuments().size(), 2u);
}

TEST_F(PrintingTest, PostScriptPrinterAndPageSetup) {
    StandInQueueAnswer("PostScript file");
    PrintPages(1);
    std::string output = StandInPrintDialogs().back().output;
    EXPECT_EQ(output, TempDir() + "/Printed/Vintrel Printing 1.ps");
    int status = 0;
    std::string head = RunCommand("head -c 4 " + Quote(output), &status);
    EXPECT_EQ(head, "%!PS");

    gDialogOwnerWindow = reinterpret_cast<WindowPtr>(uintptr_t(0x1234));
    EXPECT_NE(PrStlDialog(record_), 0);
    const StandInPrintDialogRecord &setup = StandInPrintDialogs().back();
    EXPECT_EQ(setup.kind, "setup");
    EXPECT_TRUE(setup.owned);
    EXPECT_EQ(setup.output, ""); // no context
    EXPECT_EQ(gInCommonDialog, 0);
    StandInQueueAnswer("cancel");
    EXPECT_EQ(PrStlDialog(record_), 0);
    gDialogOwnerWindow = nullptr;

    // The default printer with its context, asked for again without losing track.
    PrintDefault();
    ASSERT_NE(gPrintDlg.hDC, nullptr);
    EXPECT_EQ(StandInPrintDialogs().back().kind, "default");
    PrintDefault();
    EXPECT_NE(gPrintDlg.hDevMode, nullptr);
    DOCINFOA info;
    memset(&info, 0x5A, sizeof info);
    EXPECT_EQ(InitDocInfo(&info, "Label"), &info);
    EXPECT_EQ(info.cbSize, 20);
    EXPECT_STREQ(info.lpszDocName, "Label");
    EXPECT_EQ(info.lpszOutput, nullptr);
}

// ---- The job with the program's windows: the "PrCancel" dialog pressed by injected input ----

namespace {

class PrintWindowTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        unsetenv("VINTREL_ANSWERS");
        fs::create_directories("Printed");
        ASSERT_TRUE(WriteProfileStringA("printing", "folder", "Printed"));
        record_ = NewHandle(kPrintRecordSize);
    }
    void TearDown() override {
        DisposeHandle(record_);
        WindowTest::TearDown();
    }
    std::string Printed() const { return TempDir() + "/Printed"; }

    // A job of up to `pages` pages; before closing page `pressAt` the person presses Cancel in
    // the cancel dialog (by `press`), which PrClosePage's abort procedure takes.
    int PrintPages(int pages, int pressAt, void (*press)(HWND dialog)) {
        PrOpen();
        PrValidate(record_);
        EXPECT_NE(PrJobDialog(record_), 0);
        EXPECT_GT(PrOpenDoc(record_, nullptr, nullptr), 0);
        int printed = 0;
        for (int page = 0; page < pages && gPrintContinue; page++) {
            PrOpenPage(nullptr, nullptr);
            Rectangle(gPortDC, 100, 100, 900, 400);
            if (page == pressAt) press(gPrintCancelDialog);
            PrClosePage(nullptr);
            printed++;
        }
        PrCloseDoc(nullptr);
        PrClose();
        return printed;
    }

    Handle record_ = nullptr;
};

void ClickCancel(HWND dialog) {
    HWND button = GetDlgItem(dialog, 2);
    ASSERT_NE(button, nullptr);
    RECT r{};
    GetWindowRect(button, &r);
    InjectClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

void PressEscape(HWND dialog) {
    SetFocus(GetDlgItem(dialog, 2));
    InjectKey(VK_ESCAPE);
}

TEST_F(PrintWindowTest, JobDialogOpensTheCancelDialog) {
    ASSERT_NE(PrJobDialog(record_), 0);
    HWND dialog = gPrintCancelDialog;
    ASSERT_NE(dialog, nullptr);
    char text[32] = {};
    GetWindowTextA(dialog, text, sizeof text);
    EXPECT_STREQ(text, "Printing");
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ(GetParent(dialog), gDialogOwnerWindow);
    HWND button = GetDlgItem(dialog, 2);
    ASSERT_NE(button, nullptr);
    GetWindowTextA(button, text, sizeof text);
    EXPECT_STREQ(text, "Cancel");
    // 100 x 40 dialog units at 10, 10; the button 30 x 14 at 35, 12.
    RECT units{35, 12, 65, 26};
    MapDialogRect(dialog, &units);
    RECT r{};
    GetWindowRect(button, &r);
    POINT corner{r.left, r.top};
    ScreenToClient(dialog, &corner);
    EXPECT_EQ(corner.x, units.left);
    EXPECT_EQ(corner.y, units.top);
    EXPECT_EQ(r.right - r.left, units.right - units.left);
    EXPECT_EQ(r.bottom - r.top, units.bottom - units.top);
    // A job that runs to the end closes the dialog with the document.
    PrOpenDoc(record_, nullptr, nullptr);
    PrOpenPage(nullptr, nullptr);
    PrClosePage(nullptr);
    PrCloseDoc(nullptr);
    EXPECT_EQ(gPrintCancelDialog, nullptr);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(fs::exists(Printed() + "/Vintrel Printing 1.pdf"), true);
}

TEST_F(PrintWindowTest, CancelInTheDialogStopsTheJobAndLeavesNoFile) {
    struct Case {
        const char *how;
        void (*press)(HWND);
        int pressAt;
    };
    const Case cases[] = {{"click, first page", ClickCancel, 0},
                          {"click, second page", ClickCancel, 1},
                          {"escape, first page", PressEscape, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        const int printed = PrintPages(5, c.pressAt, c.press);
        EXPECT_EQ(printed, c.pressAt + 1) << "the loop stops after the page the press came in";
        EXPECT_EQ(gPrintContinue, 0);
        EXPECT_EQ(gPrintCancelDialog, nullptr);
        EXPECT_EQ(gPrinting, 0);
        EXPECT_EQ(gPrinterDC, nullptr);
        EXPECT_TRUE(fs::is_empty(Printed())) << "no file, not even a part of one";
    }
}

TEST_F(PrintWindowTest, AbortProcedureDispatchesTheOtherMessages) {
    ASSERT_NE(PrJobDialog(record_), 0);
    PrOpenDoc(record_, nullptr, nullptr);
    Rect bounds{0, 0, 100, 100};
    Str255 title = {1, 'L'};
    WindowPtr w = NewWindow(nullptr, &bounds, title, 1, 0, nullptr, 0, 0);
    Pump();
    PostMessageA(w, WM_USER + 7, 3, 4);
    EXPECT_EQ(PrintAbortProc(gPrinterDC, 0), 1);
    EXPECT_EQ(gLastMessage, int16_t(WM_USER + 7)) << "handed to the window's procedure";
    MSG msg{};
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) << "the queue is empty";
    PrCloseDoc(nullptr);
}

// Two windows as the program has them (each message recorded as the last one): one leaves its
// paint request to the event loop's update event, the other paints itself. Each counts the paint
// requests offered to it; the first gives up after a thousand, so that a job that would offer them
// for ever fails here instead of hanging.
int gWaitingOffered, gPaintedOffered;
HWND gWaitingWindow, gPaintedWindow;
const RECT kWaitingArea{10, 20, 110, 60};
LRESULT PaintTestWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    gLastMessageWindow = hwnd;
    gLastMessage = int16_t(message);
    if (message == WM_PAINT && hwnd == gPaintedWindow) gPaintedOffered++;
    if (message != WM_PAINT || hwnd != gWaitingWindow) return DefWindowProcA(hwnd, message, wParam, lParam);
    if (++gWaitingOffered > 1000) ValidateRect(hwnd, nullptr);
    return 1;
}
void InvalidateBoth(HWND) {
    InvalidateRect(gWaitingWindow, &kWaitingArea, FALSE);
    InvalidateRect(gPaintedWindow, nullptr, TRUE);
}

// The two windows to be redrawn while the job prints (from the first page on): each page's abort
// procedure offers the waiting window's request once and goes on, so the job ends; the other
// window is painted; the waiting window's request is there for the event loop after the job.
TEST_F(PrintWindowTest, PaintLeftToTheEventLoopWaitsWhileTheJobPrints) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = PaintTestWindowProc;
    wc.lpszClassName = "PaintTest";
    ASSERT_NE(RegisterClassA(&wc), 0);
    gWaitingWindow = CreateWindowExA(0, "PaintTest", "", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200, 300, nullptr, nullptr,
                                     nullptr, nullptr);
    gPaintedWindow = CreateWindowExA(0, "PaintTest", "", WS_OVERLAPPED | WS_VISIBLE, 300, 0, 100, 100, nullptr, nullptr,
                                     nullptr, nullptr);
    ASSERT_NE(gWaitingWindow, nullptr);
    ASSERT_NE(gPaintedWindow, nullptr);
    Pump();
    ValidateRect(gWaitingWindow, nullptr);
    gWaitingOffered = gPaintedOffered = 0;

    EXPECT_EQ(PrintPages(3, 0, InvalidateBoth), 3);
    EXPECT_EQ(gWaitingOffered, 3) << "offered once a page";
    EXPECT_EQ(gPaintedOffered, 1);
    EXPECT_TRUE(fs::exists(Printed() + "/Vintrel Printing 1.pdf"));
    RECT update{};
    ASSERT_TRUE(GetUpdateRect(gWaitingWindow, &update, FALSE)) << "still waiting for the event loop";
    EXPECT_LE(update.left, kWaitingArea.left);
    EXPECT_LE(update.top, kWaitingArea.top);
    EXPECT_GE(update.right, kWaitingArea.right);
    EXPECT_GE(update.bottom, kWaitingArea.bottom);
    DestroyWindow(gWaitingWindow);
    DestroyWindow(gPaintedWindow);
}

TEST_F(PrintWindowTest, PrCloseRepaintsTheWindowsAndBringsTheMainWindowForward) {
    Rect bounds{0, 0, 100, 100};
    Str255 title = {1, 'M'};
    gMainWindow = NewWindow(nullptr, &bounds, title, 1, 0, nullptr, 0, 0);
    gLayoutWindow = NewWindow(nullptr, &bounds, title, 1, 2050, nullptr, 0, 0);
    gToolbarWindow = NewWindow(nullptr, &bounds, title, 1, 16, nullptr, 0, 0);
    Pump();
    ASSERT_NE(GetForegroundWindow(), gMainWindow);
    PrintPages(1, -1, nullptr);
    EXPECT_EQ(gPrintScale, 1.0);
    RECT update{};
    for (WindowPtr w : {gMainWindow, gLayoutWindow, gToolbarWindow})
        EXPECT_TRUE(GetUpdateRect(w, &update, FALSE));
    EXPECT_EQ(GetForegroundWindow(), gMainWindow);
    EXPECT_TRUE(fs::exists(Printed() + "/Vintrel Printing 1.pdf"));
}

LRESULT gReplied = -1;
void OnReply(LRESULT result, void *) {
    gReplied = result;
}

// A print request another program sent is answered before the dialogs, and what waits in the
// queue (paint requests among it) is served first.
TEST_F(PrintWindowTest, DialogsReplyToTheSenderAndServeTheQueueFirst) {
    Rect bounds{0, 0, 100, 100};
    Str255 title = {1, 'M'};
    WindowPtr w = NewWindow(nullptr, &bounds, title, 1, 0, nullptr, 0, 0);
    Pump();
    for (int dialog = 0; dialog < 3; dialog++) {
        SCOPED_TRACE(dialog);
        InvalidateRect(w, nullptr, TRUE);
        PostMessageA(w, WM_USER, 0, 0);
        gReplied = -1;
        StandInEnterExternalSend(OnReply, nullptr);
        gInCommonDialog = 0;
        if (dialog == 0) {
            StandInQueueAnswer("cancel");
            EXPECT_EQ(PrJobDialog(record_), 0);
        } else if (dialog == 1) {
            EXPECT_NE(PrStlDialog(record_), 0);
        } else {
            SFReply reply{};
            StandInQueueAnswer("cancel");
            SFGetFile(0, 0, reinterpret_cast<ConstStringPtr>("\0"), nullptr, 0, nullptr, nullptr, &reply);
            EXPECT_EQ(reply.good, 0);
        }
        EXPECT_EQ(gReplied, 0) << "the sender was released with 0";
        EXPECT_TRUE(StandInLeaveExternalSend());
        MSG msg{};
        EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
        RECT update{};
        EXPECT_FALSE(GetUpdateRect(w, &update, FALSE));
    }
    // Without a sender nothing is replied to.
    gReplied = -1;
    StandInQueueAnswer("cancel");
    PrJobDialog(record_);
    EXPECT_EQ(gReplied, -1);
}

} // namespace
