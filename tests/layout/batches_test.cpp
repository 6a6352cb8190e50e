// Code batches, headless (batch dialogs hidden, save mode 3): a serial range and an import file
// made into one EPS file per code, each rendered by Ghostscript and read back; the single-file
// question; the padded serial form and the serial steps; the alerts of the serial and import
// pages; the two-button question window.
#include "layout/batches.h"

#include "frame/globals/globals.h"
#include "layout/items.h"
#include "layout/printloop.h"
#include "output/outputlayout.h"
#include "output/outputnames.h"
#include "output/saveoutput.h"
#include "platform/answers/answers.h"
#include "platform/user/input.h"
#include "platform/user/msgbox.h"
#include "symbology/byname.h"
#include "tests/layout/layout_fixture.h"
#include "tests/layout/print_fixture.h"
#include "tests/output/exporthelpers.h"
#include "tests/support/decode.h"
#include "tests/support/png_raster.h"
#include "tests/toolbox/window_fixture.h"
#include "toolbox/ports.h"
#include "toolbox/progress.h"
#include "toolbox/textedit.h"
#include "toolbox/windows.h"

#include <filesystem>
#include <fstream>

namespace {

// What the body writer saw of each label: item 0's data text up to its first vertical tab, the
// code data and the second field.
struct Seen {
    std::string item, data, second;
};
std::vector<Seen> gSeen;
int RecordBody(double, double) {
    const std::string item = gItems[0] ? gItems[0]->data : "";
    gSeen.push_back({item.substr(0, item.find('\v')), gCodeData, gSecondField});
    return WriteBodyEnd();
}

class BatchTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        unsetenv("VINTREL_ANSWERS");
        PinExportDate();
        Rect bounds{0, 0, 300, 600};
        Str255 title = {7, 'P', 'a', 'l', 'e', 't', 't', 'e'};
        gMainWindow = NewWindow(nullptr, &bounds, title, 1, 0, nullptr, 0, 0);
        ASSERT_NE(gMainWindow, nullptr);
        Pump();
        SetPort(gMainWindow);
        gFieldKind = kFieldCentred;
        int n = 0;
        for (WindowPtr &field : gSerialPageFields)
            field = NewField(n++);
        for (WindowPtr &field : gImportPageFields)
            field = NewField(n++);

        folder_ = TempDir() + "/out/";
        std::filesystem::create_directories(folder_);
        gOutputKind = kOutputVector;
        gOutputFormat = kFormatIllustrator5;
        gPostScriptVariant = kPostScriptEps;
        gOutputToFile = kToFile;
        gSaveMode = kSaveToSaveFolder;
        gSaveFolder[0] = 0;
        AppendPString(gSaveFolder, folder_.data(), int(folder_.size()));
        gHideBatchDialogs = 1;
        gHumanReadable = 0;
        SelectCodeTypeByName("Code 128");
        gMagnification = 100;
        gBarHeight = 15;
        gSheet.labelWidth = 0;
        MakeSingleBarcodeItem();
        gItemText = nullptr;
        StoreItemSettings(0, kItemBarcode); // item 0 holds the palette's settings
        gSeen.clear();
    }
    void TearDown() override {
        DisposeItemList(gItems, &gSheet);
        WindowTest::TearDown();
    }

    static WindowPtr NewField(int n) {
        Rect r{10, 5 + 28 * (n % 20), 140 + 150 * (n / 20), 25 + 28 * (n % 20)};
        return TENew(&r, &r);
    }
    static void Set(WindowPtr field, const char *text) { TESetText(text, int(std::strlen(text)), field); }

    // The serial page: data length, start, end, increment (prefix, suffix and repeat empty).
    static void SerialPage(const char *length, const char *start, const char *end, const char *increment) {
        Set(gSerialPageFields[3], length);
        Set(gSerialPageFields[0], start);
        Set(gSerialPageFields[1], end);
        Set(gSerialPageFields[2], increment);
    }
    static void ImportPage(const char *length, const char *file, const char *merge, const char *start, const char *name,
                           const char *howMany) {
        Set(gImportPageFields[6], length);
        Set(gImportPageFields[1], file);
        Set(gImportPageFields[4], merge);
        Set(gImportPageFields[5], start);
        Set(gImportPageFields[7], name);
        Set(gImportPageFields[8], howMany);
    }

    // The files written into the output folder, sorted.
    std::vector<std::string> Written() const {
        std::vector<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(folder_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // What Ghostscript's rendering of the EPS file reads as.
    std::string Decode(const std::string &name, const char *format = "Code128") const {
        const std::string png = TempDir() + "/eps.png";
        std::filesystem::remove(png);
        if (RunGhostscript("-sDEVICE=pnggray -r300 -dEPSCrop -o '" + png + "' '" + folder_ + name + "'") != 0)
            return "";
        const Raster page = ReadPngRaster(png);
        Raster framed;
        framed.width = page.width + 80;
        framed.height = page.height + 80;
        framed.pixels.assign(size_t(framed.width) * size_t(framed.height), 255);
        for (int y = 0; y < page.height; y++)
            for (int x = 0; x < page.width; x++)
                framed.pixels[size_t(y + 40) * size_t(framed.width) + size_t(x + 40)] =
                    page.pixels[size_t(y) * size_t(page.width) + size_t(x)];
        const DecodedSymbol d = DecodeRaster(framed, format);
        return d.ok ? d.text : "";
    }

    static std::vector<std::string> TakeAlerts() { return print_test::TakeAlertTexts(); }

    std::string folder_;
};

} // namespace

// A serial range 0098 to 0102: five EPS files named from the type and the number, each reading as
// its number.
TEST_F(BatchTest, SerialRangeWritesOneEpsPerNumber) {
    gPalettePage = 1;
    SerialPage("4", "0098", "0102", "1");
    MakeCodeBatch();
    EXPECT_TRUE(TakeAlerts().empty());
    const std::vector<std::string> expected = {"Code-1280098.EPS", "Code-1280099.EPS", "Code-1280100.EPS",
                                               "Code-1280101.EPS", "Code-1280102.EPS"};
    ASSERT_EQ(Written(), expected);
    for (int n = 98; n <= 102; n++) {
        char number[16];
        std::snprintf(number, sizeof number, "%04d", n);
        EXPECT_EQ(Decode(std::string("Code-128") + number + ".EPS"), number);
    }
    EXPECT_EQ(gProgressWindow, nullptr);
    EXPECT_EQ(gPalettePage, 1);
    EXPECT_EQ(gSheetBatchKind, 0);

    // Without the type's name in the names.
    for (const std::string &name : Written())
        std::filesystem::remove(folder_ + name);
    gStripCodeTypeFromName = 1;
    SerialPage("4", "7", "8", "1");
    MakeCodeBatch();
    EXPECT_EQ(Written(), (std::vector<std::string>{"0007.EPS", "0008.EPS"}));

    // The code made next from the code page is named after its own data, not the series' last.
    for (const std::string &name : Written())
        std::filesystem::remove(folder_ + name);
    gStripCodeTypeFromName = 0;
    gPalettePage = 0;
    std::strcpy(gCodeData, "4321");
    std::strcpy(gHumanText, "4321");
    std::strcpy(gItemTemplate, "4321");
    gCodeDataLength = gHumanTextLength = 4;
    MakeSingleBarcodeItem();
    StoreItemSettings(0, kItemBarcode);
    MakeCodeBatch();
    EXPECT_EQ(Written(), std::vector<std::string>{"Code-128-4321.EPS"});
}

// The steps of a series: 1 to 10 by 3 padded to four digits; the padded second field "1|001" to 3.
TEST_F(BatchTest, SerialStepsAndThePaddedForm) {
    gOutputWriters.layoutBody = RecordBody;
    gPalettePage = 1;
    SerialPage("4", "1", "10", "3");
    MakeCodeBatch();
    std::vector<std::string> data;
    for (const Seen &s : gSeen)
        data.push_back(s.item);
    EXPECT_EQ(data, (std::vector<std::string>{"0001", "0004", "0007", "0010"}));

    gSeen.clear();
    Set(gSerialPageFields[6], "AB");
    Set(gSerialPageFields[7], "Z");
    SerialPage("6", "1|001", "3", "1");
    MakeCodeBatch();
    EXPECT_TRUE(TakeAlerts().empty()); // the code data is "ABZ" alone, not padded to the data length
    ASSERT_EQ(gSeen.size(), 3u);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(gSeen[size_t(i)].item, "ABZ");
        EXPECT_EQ(gSeen[size_t(i)].second, "00" + std::to_string(i + 1));
    }
}

// With an export sheet the single-file question is asked: "No" makes separate files, "Yes" puts
// the whole series on one sheet, which steps the series from label to label and stops after the
// end (no label repeats the last number).
TEST_F(BatchTest, SingleFileQuestionAnsweredByScript) {
    gOutputWriters.layoutBody = RecordBody;
    gExportSheetLayout.labelWidth = 1000 * 720;
    gExportSheetLayout.labelHeight = 500 * 720;
    gExportSheetLayout.across = 2;
    gExportSheetLayout.down = 4;
    gPalettePage = 1;
    SerialPage("4", "0098", "0102", "1");

    // "No": a file per code, each a sheet of that code (the batch does not step from label to label).
    StandInQueueAnswer("No");
    MakeCodeBatch();
    EXPECT_EQ(Written().size(), 5u);
    ASSERT_EQ(gSeen.size(), 5u * 8);
    for (size_t i = 0; i < gSeen.size(); i++) {
        char number[24];
        std::snprintf(number, sizeof number, "%04zu", 98 + i / 8);
        EXPECT_EQ(gSeen[i].item, number) << i;
    }
    for (const std::string &name : Written())
        std::filesystem::remove(folder_ + name);

    gSeen.clear();
    StandInQueueAnswer("Yes");
    MakeCodeBatch();
    EXPECT_EQ(StandInPendingDialogAnswers(), 0u);
    EXPECT_EQ(Written(), std::vector<std::string>{"Code-1280098.EPS"});
    std::vector<std::string> labels;
    for (const Seen &s : gSeen)
        labels.push_back(s.item);
    EXPECT_EQ(labels, (std::vector<std::string>{"0098", "0099", "0100", "0101", "0102"}));
    EXPECT_EQ(gSheetBatchKind, 0);
    EXPECT_EQ(gSheetBatchIndex, 0);
}

// An import file of four records in quoted CSV: four files, named after the records' first field,
// each reading as the merged second field; how many 0 makes none.
TEST_F(BatchTest, ImportFileWritesOneEpsPerRecord) {
    const std::string path = TempDir() + "/codes.csv";
    std::ofstream(path, std::ios::binary) << "\"Alpha, one\",A-100\r\n\"Beta\",\"B-200\"\r\n"
                                             "\"Gamma\",C-300\r\n\"Delta\",D-400\r\n";
    SetPString(gImportFileName, path);
    gImportKind = kImportQuoted;
    gPalettePage = 2;
    ImportPage("5", "codes.csv", "<<2>>", "1", "1", "10");
    MakeCodeBatch();
    EXPECT_TRUE(TakeAlerts().empty());
    const std::vector<std::string> names = {"Alpha,-one.EPS", "Beta.EPS", "Delta.EPS", "Gamma.EPS"};
    ASSERT_EQ(Written(), names);
    EXPECT_EQ(Decode("Alpha,-one.EPS"), "A-100");
    EXPECT_EQ(Decode("Beta.EPS"), "B-200");
    EXPECT_EQ(Decode("Gamma.EPS"), "C-300");
    EXPECT_EQ(Decode("Delta.EPS"), "D-400");
    EXPECT_EQ(gImportRefNum, 0);
    EXPECT_EQ(gOutputName[0], 0);

    // From the third line, two records, named from the type and the text.
    for (const std::string &name : Written())
        std::filesystem::remove(folder_ + name);
    ImportPage("5", "codes.csv", "<<2>>", "3", "0", "2");
    MakeCodeBatch();
    EXPECT_EQ(Written(), (std::vector<std::string>{"Code-128C-300.EPS", "Code-128D-400.EPS"}));

    for (const std::string &name : Written())
        std::filesystem::remove(folder_ + name);
    ImportPage("5", "codes.csv", "<<2>>", "1", "1", "0");
    MakeCodeBatch();
    EXPECT_TRUE(Written().empty());
}

// No import file named (a new or opened layout forgets the one chosen): the batch asks for it,
// as printing does, and makes its codes; cancelled, it makes none.
TEST_F(BatchTest, ImportWithoutAFileAsksForIt) {
    const std::string path = TempDir() + "/asked.csv";
    std::ofstream(path, std::ios::binary) << "One,A-1\r\nTwo,B-2\r\n";
    gImportFileName[0] = 0;
    gImportKind = kImportQuoted;
    gPalettePage = 2;
    ImportPage("5", "Set", "<<2>>", "1", "1", "10");
    StandInQueueAnswer(path.c_str());
    MakeCodeBatch();
    EXPECT_EQ(StandInPendingDialogAnswers(), 0u);
    ASSERT_EQ(Written(), (std::vector<std::string>{"One.EPS", "Two.EPS"}));
    EXPECT_EQ(Decode("Two.EPS"), "B-2");

    for (const std::string &name : Written())
        std::filesystem::remove(folder_ + name);
    gImportFileName[0] = 0;
    StandInQueueAnswer("cancel");
    MakeCodeBatch();
    EXPECT_EQ(StandInPendingDialogAnswers(), 0u);
    EXPECT_TRUE(Written().empty());
}

// Records longer than the type holds with its check digit: each is refused with the type's
// message naming the record, nothing is written for it, and the batch goes on; a record one digit
// longer is made with its check digit computed again.
TEST_F(BatchTest, OverlongRecordsAreRefusedAndTheBatchGoesOn) {
    SelectCodeTypeByName("EAN 13");
    MakeSingleBarcodeItem();
    StoreItemSettings(0, kItemBarcode);
    const std::string path = TempDir() + "/ean.csv";
    std::ofstream(path, std::ios::binary) << "Alpha,590123412345\r\nBeta,59012341234512\r\n"
                                             "Gamma,5901234123450\r\nDelta,400638133393\r\n";
    SetPString(gImportFileName, path);
    gImportKind = kImportQuoted;
    gPalettePage = 2;
    ImportPage("12", "ean.csv", "<<2>>", "1", "1", "10");
    MakeCodeBatch();
    EXPECT_EQ(TakeAlerts(), std::vector<std::string>{"EAN-UCC 13 needs 12 digits. (record 2: 59012341234512)"});
    ASSERT_EQ(Written(), (std::vector<std::string>{"Alpha.EPS", "Delta.EPS", "Gamma.EPS"}));
    EXPECT_EQ(Decode("Alpha.EPS", "EAN-13"), "5901234123457");
    EXPECT_EQ(Decode("Gamma.EPS", "EAN-13"), "5901234123457");
    EXPECT_EQ(Decode("Delta.EPS", "EAN-13"), "4006381333931");

    // A series whose numbers are all too long: each refused, no file.
    for (const std::string &name : Written())
        std::filesystem::remove(folder_ + name);
    gPalettePage = 1;
    SerialPage("14", "1", "2", "1");
    MakeCodeBatch();
    EXPECT_EQ(TakeAlerts(), (std::vector<std::string>{"EAN-UCC 13 needs 12 digits. (record 1: 00000000000001)",
                                                      "EAN-UCC 13 needs 12 digits. (record 2: 00000000000002)"}));
    EXPECT_TRUE(Written().empty());
}

// Records whose Code 128 data the encoder refuses (a byte it has no symbol for): each is refused
// with the type's alert, no file is written for it (not even one of the record before), and the
// batch goes on with the next.
TEST_F(BatchTest, RecordsTheEncoderRefusesWriteNoFile) {
    const std::string path = TempDir() + "/mixed.csv";
    std::ofstream(path, std::ios::binary) << "Alpha,A-100\r\nBeta,B-\x87\r\nGamma,C-300\r\n"
                                          << "Delta,\x88"
                                             "D-4\r\nEpsilon,E-500\r\n";
    SetPString(gImportFileName, path);
    gImportKind = kImportQuoted;
    gPalettePage = 2;
    ImportPage("5", "mixed.csv", "<<2>>", "1", "1", "10");
    MakeCodeBatch();
    EXPECT_EQ(TakeAlerts().size(), 2u);
    ASSERT_EQ(Written(), (std::vector<std::string>{"Alpha.EPS", "Epsilon.EPS", "Gamma.EPS"}));
    EXPECT_EQ(Decode("Alpha.EPS"), "A-100");
    EXPECT_EQ(Decode("Gamma.EPS"), "C-300");
    EXPECT_EQ(Decode("Epsilon.EPS"), "E-500");

    // A series whose every number the type refuses writes nothing.
    for (const std::string &name : Written())
        std::filesystem::remove(folder_ + name);
    gPalettePage = 1;
    Set(gSerialPageFields[6], "\x87");
    SerialPage("5", "1", "3", "1");
    MakeCodeBatch();
    Set(gSerialPageFields[6], "");
    EXPECT_EQ(TakeAlerts().size(), 3u);
    EXPECT_TRUE(Written().empty());
}

// Records and serial numbers with characters the type has no bars for (letters in EAN-13): each is
// refused once with the type's alert naming the record, nothing is written for it (it used to give
// a file no reader takes), and the batch goes on.
TEST_F(BatchTest, RecordsWithCharactersTheTypeCannotCarryAreNamed) {
    SelectCodeTypeByName("EAN 13");
    MakeSingleBarcodeItem();
    StoreItemSettings(0, kItemBarcode);
    const std::string path = TempDir() + "/letters.csv";
    std::ofstream(path, std::ios::binary) << "Alpha,590123412345\r\nBeta,59012A412345\r\nGamma,400638133393\r\n";
    SetPString(gImportFileName, path);
    gImportKind = kImportQuoted;
    gPalettePage = 2;
    ImportPage("12", "letters.csv", "<<2>>", "1", "1", "10");
    MakeCodeBatch();
    EXPECT_EQ(TakeAlerts(), std::vector<std::string>{"Not allowed in this code type Sorry (record 2: 59012A412345)"});
    ASSERT_EQ(Written(), (std::vector<std::string>{"Alpha.EPS", "Gamma.EPS"}));
    EXPECT_EQ(Decode("Alpha.EPS", "EAN-13"), "5901234123457");
    EXPECT_EQ(Decode("Gamma.EPS", "EAN-13"), "4006381333931");

    // A series whose prefix holds a letter: each number refused and named, no file.
    for (const std::string &name : Written())
        std::filesystem::remove(folder_ + name);
    gPalettePage = 1;
    Set(gSerialPageFields[6], "5901A");
    SerialPage("12", "1", "2", "1");
    MakeCodeBatch();
    Set(gSerialPageFields[6], "");
    EXPECT_EQ(TakeAlerts(), (std::vector<std::string>{"Not allowed in this code type Sorry (record 1: 5901A0000001)",
                                                      "Not allowed in this code type Sorry (record 2: 5901A0000002)"}));
    EXPECT_TRUE(Written().empty());
}

// Each empty field of the serial and import pages gives its alert, and nothing is made.
TEST_F(BatchTest, AlertsForMissingFields) {
    struct Case {
        int field;
        const char *value;
        const char *alert;
    };
    static const Case kSerial[] = {
        {3, "", "You haven't told me how many Please tell me"},
        {3, "0", "You have not specified a length Please set one greater than 0"},
        {0, "", "You have not specified a start Please set one"},
        {1, "", "You have not specified a finish Please set one"},
        {2, "", "You have not specified an increment Please set one"},
        {2, "0000", "You have not specified an increment Please set one"}, // would never end
    };
    gOutputWriters.layoutBody = RecordBody;
    gPalettePage = 1;
    for (const Case &c : kSerial) {
        SCOPED_TRACE(c.alert);
        SerialPage("4", "1", "5", "1");
        Set(gSerialPageFields[c.field], c.value);
        MakeCodeBatch();
        EXPECT_EQ(TakeAlerts(), std::vector<std::string>{c.alert});
        EXPECT_TRUE(gSeen.empty());
    }
    // A length that leaves no room for the counter beside the prefix.
    Set(gSerialPageFields[6], "ABCD");
    SerialPage("4", "1", "5", "1");
    MakeCodeBatch();
    EXPECT_EQ(TakeAlerts(), std::vector<std::string>{"You have not specified a length Please set one greater than 0"});
    Set(gSerialPageFields[6], "");

    static const Case kImport[] = {
        {6, "", "You have not specified a length. Please set one"},
        {1, "", "You have not specified a file Please set one"},
        {4, "", "Please tell me which item to get Please set one"},
        {5, "", "Please tell me which line to start at Please set one"},
        {7, "", "No name item (0 = none) Please set one"},
        {8, "", "You haven't told me how many Please tell me"},
    };
    const std::string path = TempDir() + "/codes.csv";
    std::ofstream(path, std::ios::binary) << "A-100\r\n";
    SetPString(gImportFileName, path);
    gPalettePage = 2;
    for (const Case &c : kImport) {
        SCOPED_TRACE(c.alert);
        ImportPage("5", "codes.csv", "<<1>>", "1", "0", "1");
        Set(gImportPageFields[c.field], c.value);
        MakeCodeBatch();
        EXPECT_EQ(TakeAlerts(), std::vector<std::string>{c.alert});
        EXPECT_TRUE(gSeen.empty());
    }
}

// The question window: a click on a button, Return, or a scripted answer; a scripted answer meant
// for another dialog is left for it.
TEST_F(BatchTest, TwoButtonQuestion) {
    EXPECT_EQ(AskTwoButtons(142, 28, 29, 30), 1); // nothing: the second button
    StandInQueueAnswer("Yes");
    EXPECT_EQ(AskTwoButtons(142, 28, 29, 30), 0);
    StandInQueueAnswer("2");
    EXPECT_EQ(AskTwoButtons(142, 28, 29, 30), 1);
    StandInQueueAnswer("1");
    EXPECT_EQ(AskTwoButtons(142, 28, 29, 30), 0);
    StandInQueueAnswer("report.pdf");
    EXPECT_EQ(AskTwoButtons(142, 28, 29, 30), 1);
    EXPECT_EQ(StandInPendingDialogAnswers(), 1u);
    std::string left;
    StandInTakeAnswer(&left);
    EXPECT_EQ(left, "report.pdf");

    // Return in the window answers with the second button; a click on the first with the first.
    InjectKey(VK_RETURN);
    StandInQueueAnswer("1"); // would answer the first button, if Return did not come first
    EXPECT_EQ(AskTwoButtons(142, 28, 29, 30), 1);
    StandInTakeAnswer(&left);
    // The question window sits centred on (400, 200), its first button at (50, 45, 190, 65): the
    // click is queued where that button will be (found from a window of the same geometry).
    StandInQueueAnswer("2");
    POINT origin{0, 0};
    const Rect bounds{280, 140, 520, 260};
    WindowPtr probe = NewWindowFromIndString(&bounds, 139, 17, 1, 16, nullptr, 0, 0);
    ClientToScreen(probe, &origin);
    DisposeWindow(probe);
    InjectClick(origin.x + 100, origin.y + 55);
    EXPECT_EQ(AskTwoButtons(142, 28, 29, 30), 0);
    EXPECT_EQ(StandInPendingDialogAnswers(), 1u);
    EXPECT_EQ(gQuestionWindow, nullptr);
}
