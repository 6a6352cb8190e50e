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
#include "symbology/codetypes.h"
#include "symbology/maker.h"
#include "tests/layout/layout_fixture.h"
#include "tests/layout/print_fixture.h"
#include "tests/support/decode.h"
#include "tests/support/matrix.h"
#include "tests/support/png_raster.h"
#include "toolbox/memory.h"
#include "toolbox/pictures.h"
#include "toolbox/ports.h"
#include "toolbox/printing.h"
#include "toolbox/shapes.h"

#include <cstdlib>
#include <filesystem>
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
    // A barcode (Code 128 at 100 % unless another type and size are named) taking the merge
    // template from the import file; its index.
    static int AddImportBarcode(const std::string &merge, const char *type = "Code 128", double magnification = 100) {
        SelectCodeTypeByName(type);
        gMagnification = magnification;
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

// Each label printed more than once carries its record on every copy: the record read on the
// first label of a group is the one its copies show (the first copy showed the merge template,
// and each later group began with the record before).
TEST_F(PrintLoopTest, EachCopyOfARepeatedLabelCarriesItsRecord) {
    UseImportFile("R0001\r\nR0002\r\nR0003\r\nR0004\r\n");
    const int code = AddImportBarcode("<<1>>");
    for (int repeat : {2, 3}) {
        SCOPED_TRACE(testing::Message() << "repeat " << repeat);
        for (const std::string &file : Printed())
            std::remove(file.c_str());
        for (const char *answer : {"type:1", "default", "type:3", "default"}) // records 1 to 3
            StandInQueueAnswer(answer);
        gRepeatEachLabel = repeat;
        const std::string pdf = PrintJob(3 * repeat, 1);
        std::map<Position, std::string> expected;
        for (int k = 0; k < 3 * repeat; k++)
            expected[{1, k % 2 + 1, k / 2 + 1}] = "R000" + std::to_string(k / repeat + 1);
        EXPECT_EQ(ReadLabels(pdf, 1), expected);
        EXPECT_EQ(std::string(gItems[code]->data), "<<1>>");
        EXPECT_TRUE(TakeAlerts().empty());
    }
}

// An answer asked at print time is on every copy of a label printed more than once: the question
// comes on the first copy (it came on the last, so the first copies showed the answer before).
TEST_F(PrintLoopTest, EachCopyOfARepeatedLabelCarriesItsAnswer) {
    SelectCodeTypeByName("Code 128");
    gBarHeight = 20;
    const int code = AddItem(kItemBarcode, Rect{20, 20, 20, 20});
    gDataSource = kDataAskAtPrint;
    std::strcpy(gAskPrompt, "Lot?");
    std::strcpy(gCodeData, "OLD1");
    gCodeDataLength = 4;
    std::strcpy(gHumanText, "OLD1");
    gItemText = nullptr;
    StoreItemSettings(code, 2);
    for (const char *answer : {"default", "type:LOT1", "default", "type:LOT2", "default", "type:LOT3", "default"})
        StandInQueueAnswer(answer);
    gRepeatEachLabel = 2;
    const std::string pdf = PrintJob(6, 1);
    std::map<Position, std::string> expected;
    for (int k = 0; k < 6; k++)
        expected[{1, k % 2 + 1, k / 2 + 1}] = "LOT" + std::to_string(k / 2 + 1);
    EXPECT_EQ(ReadLabels(pdf, 1), expected);
    EXPECT_EQ(StandInPendingDialogAnswers(), 0u);
    EXPECT_TRUE(TakeAlerts().empty());
}

// The start record is the first one printed, whatever the file's line ends and the length of its
// lines, and every record (the first too) is split by the item's own import kind, not the kind the
// palette or another item left behind.
TEST_F(PrintLoopTest, StartRecordAndKindHoldForEveryLineEndAndLength) {
    const std::string pad(300, 'x');
    struct Case {
        const char *name;
        std::string file;
        int kind, start;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {"line feeds", "R0001\nR0002\nR0003\nR0004\nR0005\n", kImportCommas, 3, {"R0003", "R0004", "R0005"}},
        {"carriage returns", "R0001\rR0002\rR0003\rR0004\r", kImportCommas, 2, {"R0002", "R0003", "R0004"}},
        {"long lines",
         "R0001," + pad + "\r\nR0002," + pad + "\r\nR0003," + pad + "\r\nR0004," + pad + "\r\n",
         kImportCommas,
         3,
         {"R0003", "R0004"}},
        {"tabs", "T0001\tx1\r\nT0002\tx2\r\nT0003\tx3\r\n", kImportTabs, 1, {"T0001", "T0002", "T0003"}},
        {"quoted", "\"A,B,C\",c\r\n\"D,E,F\",f\r\n", kImportQuoted, 1, {"A,B,C", "D,E,F"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DisposeItemList(gItems, &gSheet);
        UseImportFile(c.file);
        gImportKind = c.kind;
        AddImportBarcode("<<1>>");
        gImportKind = kImportCommas; // what the palette shows when the job starts
        for (const std::string &answer :
             {"type:" + std::to_string(c.start), std::string("default"), std::string("type:0"), std::string("default")})
            StandInQueueAnswer(answer.c_str());
        const std::string pdf = PrintJob(8, 1);
        std::map<Position, std::string> expected;
        for (size_t i = 0; i < c.labels.size(); i++)
            expected[{1, int(i % 2) + 1, int(i / 2) + 1}] = c.labels[i];
        EXPECT_EQ(ReadLabels(pdf, 1), expected);
        std::remove(pdf.c_str());
    }
}

// An import file with no record from the start record on prints nothing and says so.
TEST_F(PrintLoopTest, NoRecordLeftPrintsNothing) {
    AddImportBarcode("<<1>>");
    for (const char *file : {"", "R0001\r\nR0002\r\n"}) {
        UseImportFile(file);
        for (const char *answer : {"type:3", "default"})
            StandInQueueAnswer(answer);
        gLabelsToPrint = 4;
        gPagesToPrint = 1;
        EXPECT_EQ(PrintLabels(kPrintPrinter), kPrintNoRecords);
        EXPECT_EQ(TakeAlerts(),
                  std::vector<std::string>{"The import file has no record to print from the start record on"});
        EXPECT_TRUE(Printed().empty());
        EXPECT_EQ(StandInPendingDialogAnswers(), 0u);
    }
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

// A record whose data the label's code type has no bars for (lower case in Code 39) stops the job
// with the type's message and the record's data: its label is not printed without its code, the
// document is abandoned and the item keeps its template.
TEST_F(PrintLoopTest, ARecordTheCodeTypeCannotCarryStopsTheJob) {
    UseImportFile("R0001\r\nr0002\r\nR0003\r\n");
    const int code = AddImportBarcode("<<1>>", "Code 39", 50); // half size: it fits the label
    for (const char *answer : {"default", "type:0", "default"})
        StandInQueueAnswer(answer);
    gLabelsToPrint = 3;
    gPagesToPrint = 1;
    EXPECT_EQ(PrintLabels(kPrintPrinter), kPrintJobFailed);
    EXPECT_EQ(TakeAlerts(), std::vector<std::string>{"Not allowed in this code type Sorry (r0002)"});
    EXPECT_TRUE(Printed().empty());
    EXPECT_EQ(std::string(gItems[code]->data), "<<1>>");

    // The same file without the lower-case record prints every label.
    UseImportFile("R0001\r\nR0002\r\nR0003\r\n");
    for (const char *answer : {"default", "type:0", "default"})
        StandInQueueAnswer(answer);
    const std::string pdf = PrintJob(3, 1);
    EXPECT_TRUE(TakeAlerts().empty());
    const std::map<Position, std::string> expected = {{{1, 1, 1}, "R0001"}, {{1, 2, 1}, "R0002"}, {{1, 1, 2}, "R0003"}};
    EXPECT_EQ(ReadLabels(pdf, 1), expected);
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
    ASSERT_EQ(StandInSpooledDocuments().size(), 1u);
    ASSERT_EQ(Printed().size(), 1u);
    // The alert says why and where the document is kept.
    EXPECT_EQ(TakeAlerts(), std::vector<std::string>{"Sorry I failed to start up the port Please try again: lp ended "
                                                     "with status 1. The document is kept in " +
                                                     Printed()[0]});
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

// Items that reach past their label print clipped to the label's cell: the label grown by half the
// gap to each neighbour and out to the page's edge beside the margins. On a 2 x 3 sheet with gaps
// both ways, a box crosses the right edge, a box the bottom edge and a pasted picture the left
// edge of every label: in the neighbouring labels nothing of them is inked, in the near half of
// the gap and in the margins they are, and past the page's right edge (a device wider than the
// page, Ghostscript) nothing is; each label's barcode still reads. PDF and PostScript printers.
TEST_F(PrintLoopTest, ItemsOutsideTheirLabelPrintClippedToItsCell) {
    // Points: labels 260 x 150, margins 30 left and 40 top, gaps 20 across and 10 down; A4.
    constexpr int kW = 260, kH = 150, kMarginLeft = 30, kMarginTop = 40, kGapX = 20, kGapY = 10;
    constexpr int kColumns = 2, kRows = 3, kPageW = 595, kPageH = 842, kDeviceW = 700;
    gSheet.leftMargin = kMarginLeft * 10;
    gSheet.topMargin = kMarginTop * 10;
    gSheet.across = kColumns;
    gSheet.down = kRows;
    gSheet.gapAcross = kGapX * 10;
    gSheet.gapDown = kGapY * 10;
    gSheet.labelWidth = kW * 10;
    gSheet.labelHeight = kH * 10;
    AddSerialBarcode(60, 60, "CL", "0001");
    // Boxes filled black (a black background) across the right and the bottom edge.
    for (const Rect &box : {Rect{230, 20, 320, 40}, Rect{40, 130, 80, 200}})
        gItems[AddItem(kItemRectFilled, box)]->background[0] = 100;
    // A black pasted picture across the left edge.
    const int picture = AddItem(kItemPicture, Rect{-40, 110, 20, 140});
    gItems[picture]->barHeight = kPictureClipped;
    SetPort(nullptr);
    Rect frame{0, 0, 60, 30};
    OpenPicture(&frame);
    PaintRect(&frame);
    SetItemPicture(gItems[picture], ClosePicture());
    SetPort(nullptr);

    int printed = 0; // the serial numbers go on from run to run
    for (const char *printer : {"PDF file", "PostScript file"}) {
        SCOPED_TRACE(printer);
        for (const std::string &old : Printed())
            std::filesystem::remove(old);
        WriteProfileStringA("printing", "printer", printer);
        const std::string file = PrintJob(kColumns * kRows, 1);
        ASSERT_FALSE(file.empty());
        // Two pixels a point, on a device wider than the page: the page's lower left corner at the
        // device's, so the strip right of the page shows whatever was drawn past its edge.
        const std::string pgm = TempDir() + "/clipped.pgm";
        std::filesystem::remove(pgm);
        ASSERT_EQ(RunCommand("gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=pgmraw -r144 -dFIXEDMEDIA "
                             "-dDEVICEWIDTHPOINTS=" +
                             std::to_string(kDeviceW) + " -dDEVICEHEIGHTPOINTS=" + std::to_string(kPageH) + " -o '" +
                             pgm + "' '" + file + "' 2>&1"),
                  "");
        if (const char *keep = std::getenv("VINTREL_KEEP_DRAWINGS"))
            std::filesystem::copy_file(pgm, std::string(keep) + "/clipped.pgm",
                                       std::filesystem::copy_options::overwrite_existing);
        const GreyImage page = ReadPgm(pgm);
        ASSERT_EQ(page.width, kDeviceW * 2);
        // Dark pixels in the rectangle of points (left, top, right, bottom) of the page, and all
        // the pixels of a rectangle of that size.
        auto dark = [&page](int l, int t, int r, int b) { return page.DarkIn(2 * l, 2 * t, 2 * r, 2 * b); };
        auto all = [](int l, int t, int r, int b) { return 4 * (r - l) * (b - t); };

        for (int c = 1; c <= kColumns; c++) {
            for (int r = 1; r <= kRows; r++) {
                SCOPED_TRACE(testing::Message() << "column " << c << " row " << r);
                const int x = kMarginLeft + (c - 1) * (kW + kGapX), y = kMarginTop + (r - 1) * (kH + kGapY);
                // Each item's part inside the label is there.
                EXPECT_EQ(dark(x + 232, y + 22, x + 258, y + 38), all(232, 22, 258, 38));
                EXPECT_EQ(dark(x + 42, y + 132, x + 78, y + 148), all(42, 132, 78, 148));
                EXPECT_EQ(dark(x + 2, y + 112, x + 18, y + 138), all(2, 112, 18, 138));
                // The box across: in the near half of the gap (or the margin), not in the next label.
                if (c < kColumns) {
                    EXPECT_EQ(dark(x + kW + 1, y + 22, x + kW + 9, y + 38), all(1, 22, 9, 38));
                    EXPECT_EQ(dark(x + kW + 11, y + 18, x + kW + kGapX + 38, y + 42), 0);
                } else {
                    EXPECT_EQ(dark(x + kW + 1, y + 22, kPageW - 1, y + 38), all(x + kW + 1, 22, kPageW - 1, 38));
                }
                // The box down: in the near half of the gap (or the margin), not in the label below.
                if (r < kRows) {
                    EXPECT_EQ(dark(x + 42, y + kH + 1, x + 78, y + kH + 4), all(42, 1, 78, 4));
                    EXPECT_EQ(dark(x + 38, y + kH + 6, x + 82, y + kH + kGapY + 45), 0);
                } else {
                    EXPECT_EQ(dark(x + 42, y + kH + 1, x + 78, y + 198), all(42, kH + 1, 78, 198));
                }
                // The picture: in the near half of the gap before the label (or the margin), not in
                // the label before.
                if (c > 1) {
                    EXPECT_EQ(dark(x - 9, y + 112, x - 1, y + 138), all(1, 112, 9, 138));
                    EXPECT_EQ(dark(x - kGapX - 38, y + 108, x - 11, y + 142), 0);
                } else {
                    EXPECT_EQ(dark(0, y + 112, x - 1, y + 138), all(0, 112, x - 1, 138));
                }
            }
        }
        // Nothing past the page's right edge.
        EXPECT_EQ(dark(kPageW + 1, 0, kDeviceW, kPageH), 0);

        // Each label's barcode reads where it is.
        std::string command = "zbarimg --nodbus -q";
        for (int c = 1; c <= kColumns; c++) {
            for (int r = 1; r <= kRows; r++) {
                const int x = kMarginLeft + (c - 1) * (kW + kGapX), y = kMarginTop + (r - 1) * (kH + kGapY);
                Raster crop;
                crop.width = 2 * 195;
                crop.height = 2 * 75;
                crop.pixels.resize(size_t(crop.width) * size_t(crop.height));
                for (int v = 0; v < crop.height; v++)
                    for (int h = 0; h < crop.width; h++)
                        crop.pixels[size_t(v) * size_t(crop.width) + size_t(h)] =
                            uint8_t(page.At(2 * (x + 50) + h, 2 * (y + 50) + v));
                const std::string path = TempDir() + "/label-" + std::to_string(c) + std::to_string(r) + ".pgm";
                WritePgm(crop, path);
                command += " '" + path + "'";
            }
        }
        const std::string read = RunCommand(command + " 2>/dev/null");
        for (int k = 1; k <= kColumns * kRows; k++) {
            char number[16];
            std::snprintf(number, sizeof number, "CL%04d", printed + k);
            EXPECT_NE(read.find(std::string("CODE-128:") + number + "\n"), std::string::npos) << number << "\n" << read;
        }
        printed += kColumns * kRows;
    }
}

// A barcode item turned by a quarter or half turn prints turned whole: its bars turn with its
// human-readable line (they were printed upright beside the turned text). The printed label,
// turned back, reads with zxing-cpp; at a quarter turn its ink is taller than wide.
TEST_F(PrintLoopTest, TurnedBarcodePrintsTurned) {
    // About 80 x 24 points upright: turned about its centre it stays inside the 96-point label.
    SelectCodeTypeByName("Code 128");
    gMagnification = 70;
    gBarHeight = 8;
    const int n = AddItem(kItemBarcode, Rect{100, 30, 100, 30});
    gDataSource = kDataFixed;
    std::strcpy(gCodeData, "AB");
    std::strcpy(gHumanText, "AB");
    gCodeDataLength = gHumanTextLength = 2;
    gItemTemplate[0] = 0;
    gItemText = nullptr;
    StoreItemSettings(n, 2);
    for (int angle : {90, 180, 270}) {
        SCOPED_TRACE(testing::Message() << "angle " << angle);
        gItems[n]->fontRotation = int16_t((angle * 2) & 1023);
        for (const std::string &old : Printed())
            std::filesystem::remove(old);
        const std::string pdf = PrintJob(1, 1);
        ASSERT_FALSE(pdf.empty());
        const std::string pgm = TempDir() + "/turned.pgm";
        ASSERT_EQ(
            RunCommand("gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=pgmraw -r300 -o '" + pgm + "' '" + pdf + "' 2>&1"),
            "");
        const GreyImage page = ReadPgm(pgm);
        ASSERT_GT(page.width, 0);
        // The page turned back clockwise quarter by quarter (its width and height exchanged at
        // each), and the box of its ink.
        const int w = page.width, h = page.height;
        const int quarters = (360 - angle) / 90;
        Raster back;
        back.width = quarters % 2 ? h : w;
        back.height = quarters % 2 ? w : h;
        back.pixels.assign(size_t(w) * size_t(h), 255);
        int left = w, top = h, right = 0, bottom = 0;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                const int v = page.At(x, y);
                if (v < 128) {
                    left = std::min(left, x), top = std::min(top, y);
                    right = std::max(right, x + 1), bottom = std::max(bottom, y + 1);
                }
                int bx = x, by = y;
                for (int q = 0, ch = h; q < quarters; q++) {
                    const int nx = ch - 1 - by, ny = bx;
                    bx = nx, by = ny;
                    ch = ch == h ? w : h;
                }
                back.pixels[size_t(by) * size_t(back.width) + size_t(bx)] = uint8_t(v);
            }
        ASSERT_GT(right, left);
        EXPECT_EQ(bottom - top > right - left, angle != 180) << left << " " << top << " " << right << " " << bottom;
        if (const char *keep = std::getenv("VINTREL_KEEP_DRAWINGS"))
            WritePgm(back, std::string(keep) + "/turned-" + std::to_string(angle) + ".pgm");
        EXPECT_EQ(DecodeRaster(back, "Code128").text, "AB");
    }
}

// A label of one barcode item with data of 300 characters, saved and opened again: the symbol made
// from the opened item, and the printed label, read back whole with zxing-cpp (the item's data
// field holds 254 characters; the 255th used to be made a NUL and the rest lost on opening).
TEST_F(PrintLoopTest, LongDataIsSavedOpenedAndPrintedWhole) {
    std::string data;
    for (int i = 0; i < 300; i++)
        data += "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"[i % 36];
    data[100] = '-'; // kept by these families, as typed
    const struct {
        const char *name; // zxing's format name
        int family;
        bool printedRead; // the printed Data Matrix loses its right-hand timing column (read from the symbol only)
    } kTypes[] = {
        {"QRCode", kFamilyQrCode, true}, {"DataMatrix", kFamilyDataMatrix, false}, {"PDF417", kFamilyPdf417, true}};
    gSheet.across = 1;
    gSheet.down = 1;
    gSheet.labelHeight = 5 * 720;
    const std::string document = TempDir() + "/long.lbl";
    for (const auto &type : kTypes) {
        SCOPED_TRACE(type.name);
        DisposeItemList(gItems, &gSheet);
        if (type.family == kFamilyPdf417) {
            gCodeFamily = kFamilyPdf417;
            gCodeVariant = 0;
        } else {
            SelectCodeTypeByName(type.name);
        }
        gMagnification = 50;
        gHumanReadable = 0;
        const int n = AddItem(kItemBarcode, Rect{20, 150, 250, 380});
        gDataSource = kDataFixed;
        gItemTemplate[0] = 0;
        gSerialPrefix[0] = gSerialSuffix[0] = 0;
        SplitCodeText(data.c_str(), int(data.size()), "", 0);
        gItemText = nullptr;
        StoreItemSettings(n, 2);
        ASSERT_EQ(WriteLayoutDocument(document.c_str(), false), 0);
        DisposeItemList(gItems, &gSheet);
        ASSERT_EQ(ReadLayoutDocument(document.c_str()), kLayoutReadDone);
        ASSERT_EQ(gSheet.lastItemIndex, 0);
        EXPECT_EQ(gItems[0]->dataLength, 300);

        LoadItemSettings(0);
        ASSERT_EQ(MakeBarcode(), 0);
        const Raster symbol = type.family == kFamilyPdf417 ? RasterizeModules(StackedModules(), 2, {3}, 4)
                                                           : RasterizeModules(BandModules(), 4, {}, 4);
        EXPECT_EQ(DecodeRaster(symbol, type.name).text, data) << "the symbol of the opened item";

        for (const std::string &old : Printed())
            std::filesystem::remove(old);
        const std::string pdf = PrintJob(1, 1);
        ASSERT_FALSE(pdf.empty());
        if (!type.printedRead) continue;
        const std::string png = TempDir() + "/long.png";
        ASSERT_EQ(std::system(("gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=pnggray -r600 -o '" + png + "' '" + pdf +
                               "' >/dev/null 2>&1")
                                  .c_str()),
                  0);
        EXPECT_EQ(DecodeRaster(ReadPngRaster(png), type.name).text, data) << "the printed label";
    }
}

} // namespace
