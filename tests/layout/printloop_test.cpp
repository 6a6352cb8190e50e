// The print loop on the stand-in's "PDF file" printer: a 2 x 8 sheet of labels with serial
// numbers printed in each order, each label's barcode read at its position from the rendered
// pages; page counts, the 4Sheet blank page, repeats, the start record and record count asked,
// the end of the import file, the stop key, cut marks; a printer that fails or is cancelled.
#include "layout/layoutfile.h"
#include "layout/printloop.h"

#include "frame/globals/globals.h"
#include "layout/printsettings.h"
#include "layout/render.h"
#include "output/outputnames.h"
#include "platform/gdi/gdi.h"
#include "platform/print/print.h"
#include "platform/user/input.h"
#include "tests/layout/layout_fixture.h"
#include "tests/layout/print_fixture.h"
#include "toolbox/memory.h"
#include "toolbox/printing.h"

#include <fstream>

using namespace print_test;

namespace {

using Position = std::array<int, 3>; // page, column, row

class PrintLoopTest : public PrintTest {
  protected:
    // Prints `labels` labels (pages as the Print Setup window counts them) and returns the one PDF
    // the printer made.
    std::string PrintJob(int labels, int pages) {
        gLabelsToPrint = labels;
        gPagesToPrint = pages;
        EXPECT_EQ(PrintLabels(kPrintPrinter), kPrintDone);
        const std::vector<std::string> printed = Printed();
        EXPECT_EQ(printed.size(), 1u);
        return printed.empty() ? std::string() : printed[0];
    }
    // A Code 128 barcode taking the merge template from the import file; its index.
    static int AddImportBarcode(const std::string &merge) {
        SelectCodeTypeByName("Code 128");
        gMagnification = 100;
        gBarHeight = 20; // millimetres with the human-readable line
        const int code = AddItem(kItemBarcode, Rect{20, 20, 20, 20});
        gDataSource = kDataImport;
        gItemTemplate[0] = char(merge.size()); // a length byte, then the template
        std::strcpy(gItemTemplate + 1, merge.c_str());
        gCodeDataLength = int(merge.size());
        std::strcpy(gHumanText, "R0000");
        gItemText = nullptr;
        StoreItemSettings(code, 2);
        return code;
    }
    // An import file of the lines, and the file chosen as the import file.
    void UseImportFile(const std::string &bytes) {
        const std::string path = TempDir() + "/records.csv";
        std::ofstream(path, std::ios::binary) << bytes;
        SetPString(gImportFileName, path);
    }
};

// Serial numbers across the sheet in the order asked: each label at its position reads the number
// it should carry.
TEST_F(PrintLoopTest, SerialLabelsLandWhereTheOrderPutsThem) {
    struct Case {
        const char *name;
        int downFirst, order, labels, pages, startColumn, startRow, repeat;
        int pdfPages;
        std::vector<Position> positions; // in the order printed
    };
    std::vector<Case> cases;
    {
        // Two sheets across each row first: 32 labels on 2 pages.
        Case c{"across", 0, 0, 32, 3, 1, 1, 1, 2, {}};
        for (int k = 0; k < 32; k++)
            c.positions.push_back({k / 16 + 1, k % 2 + 1, (k % 16) / 2 + 1});
        cases.push_back(c);
    }
    {
        // Down first, bottom up, start row 3: column 2 rows 8 to 3, then column 1 rows 8 to 1.
        Case c{"down, bottom up", 1, kOrderBottomUp, 14, 1, 1, 3, 1, 1, {}};
        for (int r = 8; r >= 3; r--)
            c.positions.push_back({1, 2, r});
        for (int r = 8; r >= 1; r--)
            c.positions.push_back({1, 1, r});
        cases.push_back(c);
    }
    {
        // Down first, snake from the top: column 2 (even) bottom up, then column 1 top down.
        Case c{"down, snake", 1, kOrderSnakeTopDown, 16, 2, 1, 1, 1, 1, {}};
        for (int r = 8; r >= 1; r--)
            c.positions.push_back({1, 2, r});
        for (int r = 1; r <= 8; r++)
            c.positions.push_back({1, 1, r});
        cases.push_back(c);
    }
    {
        // Across from the start cell (2, 3), each label twice: the start cell on the first page only.
        Case c{"across from (2, 3), repeat 2", 0, 0, 16, 2, 2, 3, 2, 2, {}};
        c.positions.push_back({1, 2, 3});
        for (int r = 4; r <= 8; r++)
            for (int col = 1; col <= 2; col++)
                c.positions.push_back({1, col, r});
        for (int k = 0; k < 5; k++)
            c.positions.push_back({2, k % 2 + 1, k / 2 + 1});
        cases.push_back(c);
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DisposeItemList(gItems, &gSheet);
        for (const std::string &file : Printed())
            std::remove(file.c_str());
        const int code = AddSerialBarcode(20, 20, "SN", "0001");
        gPrintDownFirst = c.downFirst;
        gLabelOrder = c.order;
        gStartColumn = c.startColumn;
        gStartRow = c.startRow;
        gRepeatEachLabel = c.repeat;
        const std::string pdf = PrintJob(c.labels, c.pages);
        ASSERT_EQ(PdfPages(pdf), c.pdfPages);
        const std::map<Position, std::string> read = ReadLabels(pdf, c.pdfPages);
        std::map<Position, std::string> expected;
        for (size_t k = 0; k < c.positions.size(); k++) {
            char serial[24];
            std::snprintf(serial, sizeof serial, "SN%04zu", k / size_t(c.repeat) + 1);
            expected[c.positions[k]] = serial;
        }
        EXPECT_EQ(read, expected);
        // The next job continues after the last number printed.
        char next[16];
        std::snprintf(next, sizeof next, "%04d", c.labels / c.repeat + 1);
        EXPECT_EQ(Counter(code), next);
        EXPECT_EQ(Counter(code), std::string(gItems[code]->itemTemplate).substr(0, 4));
        EXPECT_TRUE(TakeAlerts().empty());
    }
}

// Pages as counted: 48 labels fill 3 pages; 16 labels from the first cell end with the 16th label
// although the count gives 2 pages; with 4Sheet the fourth page out is blank.
TEST_F(PrintLoopTest, PagesOfAJob) {
    AddSerialBarcode(20, 20, "SN", "0001");
    EXPECT_EQ(PdfPages(PrintJob(48, 3)), 3);
    std::remove(Printed()[0].c_str());
    EXPECT_EQ(PdfPages(PrintJob(16, 2)), 1);
    std::remove(Printed()[0].c_str());

    gFourSheetPage = 4;
    const std::string pdf = PrintJob(96, 6);
    EXPECT_EQ(PdfPages(pdf), 7);
    TPrint record;
    std::memcpy(&record, HLock(gPrintRecordHandle), sizeof record);
    HUnlock(gPrintRecordHandle);
    EXPECT_EQ(record.firstPage, 1);
    EXPECT_EQ(record.lastPage, 7);
    // Page 4 is blank; pages 3 and 5 carry labels 33-48 and 49-64.
    const std::string prefix = TempDir() + "/four";
    RunCommand("pdftoppm -gray -r 36 -f 3 -l 5 '" + pdf + "' '" + prefix + "'");
    for (int page : {3, 4, 5}) {
        GreyImage image = ReadPgm(prefix + "-" + std::to_string(page) + ".pgm");
        ASSERT_GT(image.width, 0);
        EXPECT_EQ(image.DarkIn(0, 0, image.width, image.height) == 0, page == 4) << page;
    }
    EXPECT_EQ(Counter(0), "0161"); // 48 + 16 + 96 labels printed
}

// The start record and the number of records come from the two prompts; the labels after the last
// record read show it again.
TEST_F(PrintLoopTest, StartRecordAndCountFromThePrompts) {
    UseImportFile("R0001\r\nR0002\r\nR0003\r\nR0004\r\nR0005\r\nR0006\r\n");
    const int code = AddImportBarcode("<<1>>");
    for (const char *answer : {"type:2", "default", "type:3", "default"})
        StandInQueueAnswer(answer);

    const std::string pdf = PrintJob(5, 1);
    EXPECT_EQ(StandInPendingDialogAnswers(), 0u);
    const std::map<Position, std::string> read = ReadLabels(pdf, 1);
    const std::map<Position, std::string> expected = {
        {{1, 1, 1}, "R0002"}, {{1, 2, 1}, "R0003"}, {{1, 1, 2}, "R0004"}, {{1, 2, 2}, "R0004"}, {{1, 1, 3}, "R0004"}};
    EXPECT_EQ(read, expected);
    // The item's text is its template again.
    EXPECT_EQ(std::string(gItems[code]->data), "<<1>>");
}

// The import file ends before the labels asked for: the job ends at the last record, on its first
// page ("at or past" the last label), and the file's end after its last line is no label.
TEST_F(PrintLoopTest, EndOfTheImportFileEndsTheJob) {
    UseImportFile("R0001\r\nR0002\r\nR0003\r\n");
    AddImportBarcode("<<1>>X");
    StandInQueueAnswer("default"); // start at record 1
    StandInQueueAnswer("type:0");  // all records
    StandInQueueAnswer("default");

    const std::string pdf = PrintJob(20, 2);
    EXPECT_EQ(PdfPages(pdf), 1);
    EXPECT_EQ(gLabelsPrinted, 3);
    const std::map<Position, std::string> read = ReadLabels(pdf, 1);
    const std::map<Position, std::string> expected = {
        {{1, 1, 1}, "R0001X"}, {{1, 2, 1}, "R0002X"}, {{1, 1, 2}, "R0003X"}};
    EXPECT_EQ(read, expected);
}

// The stop key (Alt) pressed while the first page prints: the job ends cleanly after that page,
// which counts as printed.
TEST_F(PrintLoopTest, StopKeyEndsTheJobAfterTheCurrentPage) {
    const int code = AddSerialBarcode(20, 20, "SN", "0001");
    gDrawCutMarks = 1;
    InjectKeyDown(VK_MENU);
    const std::string pdf = PrintJob(48, 3);
    InjectKeyUp(VK_MENU);
    StandInPumpMessages();
    EXPECT_EQ(PdfPages(pdf), 1);
    EXPECT_EQ(Counter(code), "0017");
    EXPECT_TRUE(TakeAlerts().empty());

    // The cut marks of the first column: 2-point lines above the sheet at the label's left edge
    // and right edge, and left of the first row.
    const std::string prefix = TempDir() + "/marks";
    if (const char *keep = std::getenv("VINTREL_KEEP_DRAWINGS"))
        std::filesystem::copy_file(pdf, std::string(keep) + "/marks.pdf",
                                   std::filesystem::copy_options::overwrite_existing);
    RunCommand("pdftoppm -gray -r 144 '" + pdf + "' '" + prefix + "'");
    const GreyImage page = ReadPgm(prefix + "-1.pgm");
    ASSERT_GT(page.width, 0);
    const int x = kLeft / 10, t = kTop / 10 - 2; // points; 2 pixels a point
    EXPECT_GT(page.DarkIn(2 * x - 1, 2 * (t - 2), 2 * x + 3, 2 * t), 0);
    EXPECT_GT(page.DarkIn(2 * (x + kWidth / 10 - 1) - 1, 2 * (t - 2), 2 * (x + kWidth / 10 - 1) + 3, 2 * t), 0);
    const int y = kTop / 10;
    EXPECT_GT(page.DarkIn(2 * (x - 4), 2 * y - 1, 2 * (x - 2), 2 * y + 3), 0);
    EXPECT_EQ(page.DarkIn(2 * (x - 20), 2 * (t - 20), 2 * (x - 6), 2 * (t - 6)), 0); // nothing beyond the marks
}

TEST_F(PrintLoopTest, StopKeyIsAnAltPressSinceTheLastQueryOrAltHeld) {
    EXPECT_EQ(IsStopKeyDown(), 0);
    gOptionKeyDown = 1;
    EXPECT_EQ(IsStopKeyDown(), 1);
    EXPECT_EQ(IsStopKeyDown(), 0); // the query cleared it
    InjectKeyDown(VK_MENU);
    StandInPumpMessages();
    EXPECT_EQ(IsStopKeyDown(), 1);
    InjectKeyUp(VK_MENU);
    StandInPumpMessages();
    EXPECT_EQ(IsStopKeyDown(), 0);
}

// A printer that fails: the disk full while the pages are written, the queue refusing the file,
// no printer at all. Each ends the job with its alert, leaves no half file and is not counted as
// printed: the serial numbers stay where they were. A cancelled print dialog prints nothing.
TEST_F(PrintLoopTest, FailingPrinterEndsTheJobWithItsAlert) {
    const int code = AddSerialBarcode(20, 20, "SN", "0001");
    gLabelsToPrint = 32;
    gPagesToPrint = 3;

    // The disk fills after the first bytes of the document.
    static size_t written;
    written = 0;
    const GdiHooks kept = gGdiHooks;
    gGdiHooks.fileWrite = [](const void *data, size_t size, FILE *file) -> size_t {
        if ((written += size) > 2000) return 0;
        return fwrite(data, 1, size, file);
    };
    EXPECT_EQ(PrintLabels(kPrintPrinter), kPrintJobFailed);
    EXPECT_EQ(TakeAlerts(), std::vector<std::string>{"Error creating file"});
    EXPECT_TRUE(FilesIn(PrintFolder()).empty());
    EXPECT_EQ(Counter(code), "0001");
    EXPECT_EQ(gPrinting, 0);
    EXPECT_DOUBLE_EQ(gPrintScale, 1.0);
    gGdiHooks = kept;

    // The queue refuses the finished file: it stays whole, never as printed.
    WriteProfileStringA("printing", "queue", "office");
    gPrintHooks.run = [](const char *const *argv) { return 1; };
    EXPECT_EQ(PrintLabels(kPrintPrinter), kPrintJobFailed);
    EXPECT_EQ(TakeAlerts(), std::vector<std::string>{"Sorry I failed to start up the port Please try again"});
    ASSERT_EQ(StandInSpooledDocuments().size(), 1u);
    ASSERT_EQ(Printed().size(), 1u);
    EXPECT_EQ(PdfPages(Printed()[0]), 2);
    EXPECT_EQ(Counter(code), "0001");
    std::remove(Printed()[0].c_str());
    WriteProfileStringA("printing", "queue", "");

    // No printer.
    WriteProfileStringA("printing", "printer", "none");
    EXPECT_EQ(PrintLabels(kPrintPrinter), kPrintJobFailed);
    EXPECT_EQ(TakeAlerts(),
              std::vector<std::string>{"You must set a default printer. See Windows Help 'default printer setting'"});
    WriteProfileStringA("printing", "printer", "PDF file");

    // The print dialog cancelled: nothing printed, nothing said.
    StandInQueueAnswer("cancel");
    EXPECT_EQ(PrintLabels(kPrintPrinter), kPrintDone);
    EXPECT_TRUE(TakeAlerts().empty());
    EXPECT_TRUE(Printed().empty());
    EXPECT_EQ(Counter(code), "0001");

    // Then a job that works continues from the same number.
    EXPECT_EQ(PrintLabels(kPrintPrinter), kPrintDone);
    EXPECT_EQ(Counter(code), "0033");
}

// Without the print screen the default printer takes the job at once, from the first cell; an
// import file that cannot be opened stops the job before anything is printed.
TEST_F(PrintLoopTest, WithoutPrintScreenAndWithoutImportFile) {
    const int code = AddSerialBarcode(20, 20, "SN", "0001");
    gShowPrintScreen = 0;
    gStartColumn = 2;
    gStartRow = 5;
    EXPECT_EQ(PdfPages(PrintJob(4, 1)), 1);
    EXPECT_EQ(gStartColumn, 1);
    EXPECT_EQ(gStartRow, 1);
    EXPECT_TRUE(StandInPrintDialogs().empty() || StandInPrintDialogs().back().kind == "default");
    EXPECT_EQ(Counter(code), "0005");

    const int imported = AddItem(kItemText, Rect{10, 60, 100, 80});
    gItems[imported]->humanSource = int16_t(kDataImport * 2);
    SetPString(gImportFileName, TempDir() + "/missing.csv");
    EXPECT_EQ(PrintLabels(kPrintPrinter), kPrintImportFailed);
    EXPECT_EQ(Printed().size(), 1u);
    EXPECT_EQ(Counter(code), "0005");
}

// A press job: the job and page files beside the print output, named after the document's own
// name, then one label printed.
TEST_F(PrintLoopTest, PressJobFilesBesideThePrintOutput) {
    AddSerialBarcode(20, 20, "SN", "0001");
    SetPString(gDocName, "/home/ann/Labels/Spring Sale.lbl");
    gOutputKind = 2;
    gPostScriptVariant = 0;
    gOutputFormat = 25;
    gLabelsToPrint = 32;
    gPagesToPrint = 3;
    EXPECT_EQ(PrintLabels(kPrintPrinter), kPrintDone);
    const std::vector<std::string> files = FilesIn(PrintFolder());
    EXPECT_NE(std::find(files.begin(), files.end(), "Spring_Sale.jb"), files.end());
    EXPECT_NE(std::find(files.begin(), files.end(), "Spring_Sale_F1_16.pg"), files.end());
    // The variable-area file of each of the 16 positions for the serial barcode (item 0).
    EXPECT_NE(std::find(files.begin(), files.end(), "Spring_Sale_va_1_0.ps"), files.end());
    EXPECT_NE(std::find(files.begin(), files.end(), "Spring_Sale_va_16_0.ps"), files.end());
    EXPECT_EQ(gLabelsToPrint, 1);
    EXPECT_EQ(gPagesToPrint, 1);
    ASSERT_EQ(Printed().size(), 1u);
    EXPECT_EQ(PdfPages(Printed()[0]), 1);
}

} // namespace
