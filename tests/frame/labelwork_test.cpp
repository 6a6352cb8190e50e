// The work a person puts into a label layout, kept through the running program: `vintrel` started
// headless with an input script, the layout and output files it writes read back, the alerts it
// shows listed by the script's `messages` line.
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "layout/globals/sheet.h"
#include "layout/items.h"
#include "layout/layoutfile.h"
#include "platform/shell/shell.h"
#include "symbology/byname.h"
#include "symbology/settings.h"
#include "tests/support/decode.h"
#include "tests/support/fixture.h"
#include "toolbox/memory.h"

#ifndef VINTREL_PROGRAM
#error "VINTREL_PROGRAM names the program under test"
#endif

namespace {

std::string ReadAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class LabelWorkTest : public VintrelTest {
  protected:
    // Runs the program with the script and the arguments; its exit code (-1 when it had to be
    // stopped after `limit` tenths of a second).
    int Run(const std::string &script, const std::vector<std::string> &arguments = {}, int limit = 300) {
        const std::string scriptPath = TempDir() + "/script.txt";
        std::ofstream(scriptPath) << script;
        trace_ = TempDir() + "/trace.txt";
        remove(trace_.c_str());
        const pid_t child = fork();
        if (child == 0) {
            setenv("VINTREL_INPUT", scriptPath.c_str(), 1);
            setenv("VINTREL_TRACE", trace_.c_str(), 1);
            setenv("VINTREL_HEADLESS", "1", 1);
            setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
            std::vector<char *> argv;
            argv.push_back(const_cast<char *>(VINTREL_PROGRAM));
            for (const std::string &a : arguments)
                argv.push_back(const_cast<char *>(a.c_str()));
            argv.push_back(nullptr);
            execv(VINTREL_PROGRAM, argv.data());
            _exit(127);
        }
        int status = 0;
        for (int waited = 0; waited < limit; ++waited) {
            if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            usleep(100000);
        }
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return -1;
    }

    std::vector<std::string> Trace() const { return Lines(ReadAll(trace_)); }
    bool Traced(const std::string &step) const {
        const auto lines = Trace();
        return std::find(lines.begin(), lines.end(), step) != lines.end();
    }
    int TracedCount(const std::string &step) const {
        const auto lines = Trace();
        return int(std::count(lines.begin(), lines.end(), step));
    }

    // A label layout of 2 by 1 inch with one item of `kind` at `bounds`, written as `name` in the
    // test's folder; the globals are left empty again. Its path.
    std::string WriteLayout(const std::string &name, int16_t kind, Rect bounds,
                            const std::function<void(LayoutItem *)> &more = nullptr) {
        gSheet.labelWidth = 1440;
        gSheet.labelHeight = 720;
        EXPECT_EQ(NewLayoutItem(), 0);
        LayoutItem *item = gItems[gSheet.lastItemIndex];
        item->kind = kind;
        SetItemDefaults(gSheet.lastItemIndex);
        item->bounds = bounds;
        if (more) more(item);
        const std::string path = TempDir() + "/" + name;
        EXPECT_EQ(WriteLayoutDocument(path.c_str(), false), 0);
        DisposeItemList(gItems, &gSheet);
        gSheet = SheetLayout{};
        gSheet.lastItemIndex = -1;
        return path;
    }

    // A 2 x 8 sheet of 99.1 x 33.9 mm labels on A4 whose label carries a Code 128 serial number
    // from `start` to `end`, written as `name`; its path. The printer writes into PrintFolder().
    std::string WriteSerialLayout(const std::string &name, const char *start, const char *end) {
        gSheet.leftMargin = 132;
        gSheet.topMargin = 366;
        gSheet.across = 2;
        gSheet.down = 8;
        gSheet.gapAcross = 71;
        gSheet.labelWidth = 2809;
        gSheet.labelHeight = 961;
        SelectCodeTypeByName("Code 128");
        gMagnification = 100;
        gBarHeight = 20;
        EXPECT_EQ(NewLayoutItem(), 0);
        const int n = gSheet.lastItemIndex;
        gItems[n]->kind = kItemBarcode;
        SetItemDefaults(n);
        gItems[n]->bounds = Rect{20, 20, 20, 20};
        gDataSource = kDataSerial;
        std::strcpy(gItemTemplate, start);
        gSerialPrefix[0] = gSerialSuffix[0] = 0;
        std::strcpy(gItemSerialIncrement, "0001");
        std::strcpy(gItemSerialEnd, end);
        gCodeDataLength = int(std::strlen(start));
        gItemText = nullptr;
        StoreItemSettings(n, 2);
        const std::string path = TempDir() + "/" + name;
        EXPECT_EQ(WriteLayoutDocument(path.c_str(), false), 0);
        DisposeItemList(gItems, &gSheet);
        gSheet = SheetLayout{};
        gSheet.lastItemIndex = -1;
        std::filesystem::create_directories(PrintFolder());
        WriteProfileStringA("printing", "folder", PrintFolder().c_str());
        return path;
    }
    std::string PrintFolder() const { return TempDir() + "/printed"; }

    // A 3 x 1.5 inch label with a box, a Code 128 serial item ("SN" and a counter from `start`, `length`
    // characters in all), a text item and a picture item (a black BMP file), written as
    // `name`; its path. The printer writes into PrintFolder().
    std::string WriteShelfLayout(const std::string &name, const char *start = "0001", int length = 6) {
        gSheet.labelWidth = 2160;
        gSheet.labelHeight = 1080;
        EXPECT_EQ(NewLayoutItem(), 0);
        int n = gSheet.lastItemIndex;
        gItems[n]->kind = kItemRect;
        SetItemDefaults(n);
        gItems[n]->bounds = Rect{4, 4, 212, 104};
        SelectCodeTypeByName("Code 128");
        gMagnification = 100;
        gBarHeight = 15;
        EXPECT_EQ(NewLayoutItem(), 0);
        n = gSheet.lastItemIndex;
        gItems[n]->kind = kItemBarcode;
        SetItemDefaults(n);
        gItems[n]->bounds = Rect{10, 10, 150, 70};
        gDataSource = kDataSerial;
        std::strcpy(gItemTemplate, start);
        std::strcpy(gSerialPrefix, "SN");
        gSerialSuffix[0] = 0;
        std::string increment(std::strlen(start), '0');
        increment.back() = '1';
        std::strcpy(gItemSerialIncrement, increment.c_str());
        std::strcpy(gItemSerialEnd, std::string(std::strlen(start), '9').c_str());
        gCodeDataLength = length;
        gItemText = nullptr;
        StoreItemSettings(n, 2);

        EXPECT_EQ(NewLayoutItem(), 0);
        n = gSheet.lastItemIndex;
        gItems[n]->kind = kItemText;
        SetItemDefaults(n);
        gItems[n]->bounds = Rect{10, 80, 200, 100};
        gItems[n]->extra = NewHandle(16);
        std::strcpy(reinterpret_cast<char *>(HLock(gItems[n]->extra)), "Shelf 4");
        HUnlock(gItems[n]->extra);

        // An 8 x 8 black BMP (24 bits a pixel, rows of 24 bytes).
        const std::string image = TempDir() + "/pictures/logo.bmp";
        std::filesystem::create_directories(TempDir() + "/pictures");
        std::string bmp = "BM";
        auto put32 = [&bmp](uint32_t v) {
            for (int i = 0; i < 4; i++)
                bmp += char((v >> (8 * i)) & 0xFF);
        };
        put32(54 + 8 * 24);
        put32(0);
        put32(54);
        put32(40);
        put32(8);
        put32(8);
        bmp += std::string("\x01\x00\x18\x00", 4);
        put32(0);
        put32(8 * 24);
        put32(2835);
        put32(2835);
        put32(0);
        put32(0);
        bmp += std::string(8 * 24, '\0');
        std::ofstream(image, std::ios::binary) << bmp;
        EXPECT_EQ(NewLayoutItem(), 0);
        n = gSheet.lastItemIndex;
        gItems[n]->kind = kItemPicture;
        SetItemDefaults(n);
        gItems[n]->barHeight = kPictureTextFile;
        std::strcpy(gItems[n]->data, image.c_str());
        gItems[n]->bounds = Rect{170, 62, 205, 97};

        const std::string path = TempDir() + "/" + name;
        EXPECT_EQ(WriteLayoutDocument(path.c_str(), false), 0);
        DisposeItemList(gItems, &gSheet);
        gSheet = SheetLayout{};
        gSheet.lastItemIndex = -1;
        std::filesystem::create_directories(PrintFolder());
        WriteProfileStringA("printing", "folder", PrintFolder().c_str());
        return path;
    }

    // The documents printed, oldest first.
    std::vector<std::string> Printed() const {
        std::vector<std::filesystem::path> files;
        for (const auto &entry : std::filesystem::directory_iterator(PrintFolder()))
            files.push_back(entry.path());
        std::sort(files.begin(), files.end(), [](const auto &a, const auto &b) {
            return std::filesystem::last_write_time(a) < std::filesystem::last_write_time(b);
        });
        std::vector<std::string> names;
        for (const auto &f : files)
            names.push_back(f.string());
        return names;
    }

    // The barcodes zbarimg reads on the PDF's pages (rendered by pdftoppm), sorted.
    std::vector<std::string> ReadPdfBarcodes(const std::string &pdf) const {
        const std::string stem = TempDir() + "/page";
        EXPECT_EQ(system(("pdftoppm -r 200 -gray '" + pdf + "' '" + stem + "'").c_str()), 0);
        std::vector<std::string> codes;
        for (const auto &entry : std::filesystem::directory_iterator(TempDir())) {
            const std::string file = entry.path().string();
            if (file.compare(0, stem.size(), stem) != 0 || entry.path().extension() != ".pgm") continue;
            for (const std::string &line : Lines(DecodeFileWithZbar(file)))
                if (!line.empty()) codes.push_back(line);
            std::filesystem::remove(entry.path());
        }
        std::sort(codes.begin(), codes.end());
        return codes;
    }

    std::string trace_;
};

// "CODE-128:n" for the numbers from `first` on, `count` of them.
std::vector<std::string> Code128Numbers(int first, int count) {
    std::vector<std::string> codes;
    for (int n = first; n < first + count; n++)
        codes.push_back("CODE-128:" + std::to_string(n));
    return codes;
}

} // namespace

// A label layout exported (PC EPS Illustrator, File > Export), then saved with Save As: the file
// written is the layout, which opens again with its item (the export used to leave the program in
// single-code mode, so that Save As wrote another EPS in the layout's place).
TEST_F(LabelWorkTest, ExportThenSaveAsWritesTheLayout) {
    const std::string document = WriteLayout("shelf.lbl", kItemBarcode, Rect{10, 10, 120, 60});
    const std::string eps = TempDir() + "/label.eps", after = TempDir() + "/after.lbl";
    ASSERT_EQ(Run("clock manual\nmenu Vintrel 13308\nmenu Vintrel 12905\nanswer " + eps +
                      "\nmenu Vintrel 12904\nanswer " + after + "\nmenu Vintrel 12914\nkey RETURN\n",
                  {document}),
              0);
    EXPECT_TRUE(Traced("SaveOutput"));
    EXPECT_TRUE(Traced("SaveLayoutFile 1"));
    const std::string saved = ReadAll(after);
    ASSERT_FALSE(saved.empty()) << "nothing saved";
    EXPECT_NE(saved.substr(0, 4), "%!PS");
    ASSERT_EQ(ReadLayoutDocument(after.c_str()), kLayoutReadDone);
    EXPECT_EQ(gSheet.labelWidth, 1440);
    ASSERT_EQ(gSheet.lastItemIndex, 0);
    EXPECT_EQ(gItems[0]->kind, kItemBarcode);
    DisposeItemList(gItems, &gSheet);
}

// A text item made with the text tool: its text field clicked, "Shelf Label" typed, then the Size
// field clicked (the field loses the keyboard) and the layout saved. The saved item holds the text
// as typed (the click used to leave the new item's blank in front of it) in the font the palette
// shows.
TEST_F(LabelWorkTest, TextTypedForANewTextItemIsKeptWhenTheFieldLosesTheKeys) {
    const std::string document = WriteLayout("text.lbl", kItemBarcode, Rect{100, 5, 140, 20});
    const std::string palette = TempDir() + "/palette.png";
    ASSERT_EQ(Run("clock manual\nclick Tools 35 45\nclick \"" + document +
                      "\" 60 150\nclick Vintrel#2 60 70\ntext Shelf Label\nclick Vintrel#2 70 152\n"
                      "pngclient Vintrel#2 " +
                      palette + "\nmenu Vintrel 12903\nmenu Vintrel 12914\nkey RETURN\n",
                  {document}),
              0);
    EXPECT_TRUE(Traced("SaveLayoutFile 0"));
    ASSERT_EQ(ReadLayoutDocument(document.c_str()), kLayoutReadDone);
    ASSERT_EQ(gSheet.lastItemIndex, 1);
    const LayoutItem *text = gItems[1];
    EXPECT_EQ(text->kind, kItemText);
    ASSERT_NE(text->extra, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char *>(HLock(text->extra)), "Shelf Label");
    HUnlock(text->extra);
    EXPECT_STREQ(text->humanFont + 1, "Helvetica") << "the font the palette shows";
    DisposeItemList(gItems, &gSheet);
}

// Serial numbers on a sheet of 16 labels: the first run prints 7890 to 7905 (the end the serial
// page set), the layout is saved and the program quits; opened again, the next sheet carries on
// from 7906 (it used to print the end number, 7905, on every label).
TEST_F(LabelWorkTest, SerialNumbersContinueAfterASaveAndReopen) {
    const std::string document = WriteSerialLayout("serial.lbl", "7890", "7905");
    const std::string script = "clock manual\nmenu Vintrel 12911\nkey RETURN\nmenu Vintrel 12903\nmenu Vintrel 12914\n"
                               "key RETURN\n";
    ASSERT_EQ(Run(script, {document}), 0);
    std::vector<std::string> printed = Printed();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(ReadPdfBarcodes(printed[0]), Code128Numbers(7890, 16));
    ASSERT_EQ(Run(script, {document}), 0);
    printed = Printed();
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(ReadPdfBarcodes(printed[1]), Code128Numbers(7906, 16));
}

// A save into a folder that does not exist, as an export of the single code (an EPS and a TIFF)
// and as a label layout's Save As: the program's alert says the file could not be made, and
// nothing is written (the dialog used to close as if cancelled, and nothing was said).
TEST_F(LabelWorkTest, ASaveIntoAMissingFolderSaysSo) {
    const std::string document = WriteLayout("shelf.lbl", kItemBarcode, Rect{10, 10, 120, 60});
    const std::string missing = TempDir() + "/nonexistent/dir/";
    struct Case {
        const char *label;
        std::string script;
        std::vector<std::string> arguments;
    };
    const std::string code = "menu Vintrel 23801\nclick Vintrel#2 90 57\ntext 501234567890\nkey RETURN\n";
    const Case cases[] = {
        {"EPS export", code + "menu Vintrel 13308\nmenu Vintrel 12905\nanswer " + missing + "x.eps\n", {}},
        {"TIFF export", code + "menu Vintrel 13307\nmenu Vintrel 12905\nanswer " + missing + "x.tif\n", {}},
        {"layout Save As", "menu Vintrel 12904\nanswer " + missing + "x.lbl\n", {document}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const std::string messages = TempDir() + "/messages.txt";
        remove(messages.c_str());
        ASSERT_EQ(Run("clock manual\n" + c.script + "messages " + messages + "\nmenu Vintrel 12914\nkey RETURN\n",
                      c.arguments),
                  0);
        EXPECT_EQ(Lines(ReadAll(messages)), std::vector<std::string>{"Error creating file"});
        EXPECT_FALSE(std::filesystem::exists(TempDir() + "/nonexistent"));
    }
}

// Save As keeps the extension a name has ("shelf layout.lay" used to become
// "shelf layout.lay.lbl"); a name without one gets ".lbl".
TEST_F(LabelWorkTest, SaveAsAddsTheExtensionOnlyToANameWithoutOne) {
    const std::string document = WriteLayout("shelf.lbl", kItemBarcode, Rect{10, 10, 120, 60});
    const std::string kept = TempDir() + "/shelf layout.lay", bare = TempDir() + "/plain";
    ASSERT_EQ(Run("clock manual\nmenu Vintrel 12904\nanswer " + kept + "\nmenu Vintrel 12904\nanswer " + bare +
                      "\nmenu Vintrel 12914\nkey RETURN\n",
                  {document}),
              0);
    EXPECT_TRUE(std::filesystem::exists(kept));
    EXPECT_FALSE(std::filesystem::exists(kept + ".lbl"));
    EXPECT_TRUE(std::filesystem::exists(bare + ".lbl") || std::filesystem::exists(bare + ".LBL"));
    ASSERT_EQ(ReadLayoutDocument(kept.c_str()), kLayoutReadDone);
    EXPECT_EQ(gSheet.lastItemIndex, 0);
    DisposeItemList(gItems, &gSheet);
}

// The changed flag: commands that cannot change the layout (Save, Save As, Export, Print Setup,
// Quit) leave it, so quitting right after them asks nothing (a menu choice used to count as
// a change, so the question came right after a save); other commands and a click on the label
// still count as changes, and quitting asks.
TEST_F(LabelWorkTest, OnlyCommandsThatCanChangeTheLayoutMarkItChanged) {
    const std::string document = WriteLayout("shelf.lbl", kItemBarcode, Rect{10, 10, 120, 60});
    const std::string eps = TempDir() + "/label.eps";
    struct Case {
        const char *label;
        std::string steps;
        bool asks;
    };
    const Case cases[] = {
        {"Save twice", "menu Vintrel 12903\nmenu Vintrel 12903\n", false},
        {"Save, Save As", "menu Vintrel 12903\nmenu Vintrel 12904\nanswer " + document + "\n", false},
        {"Save, Export", "menu Vintrel 12903\nmenu Vintrel 12905\nanswer " + eps + "\n", false},
        {"Save, Print Setup", "menu Vintrel 12903\nmenu Vintrel 12910\n", false},
        {"Save, an output format", "menu Vintrel 12903\nmenu Vintrel 13308\n", true},
        {"Save, Clear", "menu Vintrel 12903\nmenu Vintrel 13006\n", true},
        {"Save, a click on the label", "menu Vintrel 12903\nclick \"" + document + "\" 60 150\n", true},
        {"nothing", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_EQ(Run("clock manual\n" + c.steps + "menu Vintrel 12914\nkey RETURN\n", {document}), 0);
        EXPECT_EQ(Traced("AskTwoButtons"), c.asks);
        EXPECT_EQ(Trace().back(), "Quit");
    }
}

// File > Export of a label layout with a box, a Code 128 serial item ("SN" and its counter), a text
// item and a picture item, as PC EPS Illustrator, Adobe PDF and 600 dpi TIFF, then the layout
// printed: each file is named after the layout and carries the serial number as the printed label
// does, with no alert (the serial item used to be refused, "Not allowed in this code type Sorry",
// and left out of the EPS and PDF, and the name proposed came from the picture's path).
TEST_F(LabelWorkTest, LabelExportWritesItsItemsAsPrintedAndIsNamedAfterTheLayout) {
    const std::string document = WriteShelfLayout("shelf.lbl");
    const std::string messages = TempDir() + "/messages.txt";
    ASSERT_EQ(Run("clock manual\nmenu Vintrel 13308\nmenu Vintrel 12905\nmenu Vintrel 13315\nmenu Vintrel 12905\n"
                  "menu Vintrel 13307\nmenu Vintrel 12905\nmenu Vintrel 12911\nkey RETURN\nmessages " +
                      messages + "\nmenu Vintrel 12914\nkey RETURN\n",
                  {document}),
              0);
    EXPECT_EQ(ReadAll(messages), "");
    const std::vector<std::string> printed = Printed();
    ASSERT_EQ(printed.size(), 1u);
    const std::vector<std::string> labels = ReadPdfBarcodes(printed[0]);
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels[0], "CODE-128:SN0001");

    // The names the save dialog proposed, taken as they stand: in the working folder.
    const std::string eps = TempDir() + "/shelf.EPS", pdf = TempDir() + "/shelf.PDF", tif = TempDir() + "/shelf.TIF";
    const std::string epsPng = TempDir() + "/eps.png";
    ASSERT_EQ(system(("gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=pnggray -r300 -sOutputFile='" + epsPng +
                      "' '" + eps + "' 2>/dev/null")
                         .c_str()),
              0);
    EXPECT_EQ(DecodeFileWithZbar(epsPng), "CODE-128:SN0001");
    EXPECT_NE(ReadAll(eps).find("(Shelf 4)"), std::string::npos);
    EXPECT_EQ(ReadPdfBarcodes(pdf), std::vector<std::string>{"CODE-128:SN0001"});
    EXPECT_EQ(DecodeFileWithZbar(tif), "CODE-128:SN0001");
    for (const auto &entry : std::filesystem::directory_iterator(TempDir()))
        EXPECT_EQ(entry.path().string().find("EAN"), std::string::npos) << entry.path();
}

// Save of a single code as Illustrator EPS and as TIFF: with the data field empty nothing is
// written and the program says so (an EPS without a symbol used to be written, and the TIFF said
// "Error creating file"); with data, a second Save writes the same code as the first (the first
// Save used up the symbol, and the second file was written empty).
TEST_F(LabelWorkTest, SaveWithoutACodeWritesNothingAndSaysSo) {
    const std::string messages = TempDir() + "/messages.txt";
    const std::string f = TempDir() + "/out/";
    std::filesystem::create_directories(f);
    ASSERT_EQ(Run("clock manual\nmenu Vintrel 23902\nkey RETURN\nmenu Vintrel 13308\nmenu Vintrel 12903\nanswer " + f +
                  "empty.eps\nmenu Vintrel 13307\nmenu Vintrel 12903\nanswer " + f + "empty.tif\nmessages " + messages +
                  "\nmenu Vintrel 12914\nkey RETURN\n"),
              0);
    EXPECT_TRUE(std::filesystem::is_empty(f));
    EXPECT_EQ(Lines(ReadAll(messages)),
              std::vector<std::string>(2, "You need to have a barcode showing on screen to do this."));

    const std::string code = "menu Vintrel 23801\nclick Vintrel#2 90 57\ntext 501234567890\nkey RETURN\n";
    ASSERT_EQ(Run("clock manual\n" + code + "menu Vintrel 13308\nmenu Vintrel 12903\nanswer " + f +
                  "1.eps\nmenu Vintrel 12903\nanswer " + f + "2.eps\nmenu Vintrel 13307\nmenu Vintrel 12903\nanswer " +
                  f + "1.tif\nmenu Vintrel 12903\nanswer " + f + "2.tif\nmessages " + messages +
                  "\nmenu Vintrel 12914\nkey RETURN\n"),
              0);
    EXPECT_EQ(ReadAll(messages), "");
    for (const char *name : {"1.eps", "2.eps"}) {
        SCOPED_TRACE(name);
        const std::string png = f + name + ".png";
        ASSERT_EQ(system(("gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=pnggray -r300 -sOutputFile='" + png +
                          "' '" + f + name + "' 2>/dev/null")
                             .c_str()),
                  0);
        EXPECT_EQ(DecodeFileWithZbar(png), "EAN-13:5012345678900");
    }
    EXPECT_EQ(ReadAll(f + "1.tif"), ReadAll(f + "2.tif"));
    EXPECT_EQ(DecodeFileWithZbar(f + "2.tif"), "EAN-13:5012345678900");
}

// A serial item whose length (4) leaves fewer places than its number has ("SN" and 0001): the
// print is refused with a message naming the item and its number, and nothing is printed (every
// label used to carry the same number, cut or not, without a word).
TEST_F(LabelWorkTest, ASerialNumberLongerThanItsLengthIsRefusedByName) {
    const std::string document = WriteShelfLayout("shelf.lbl", "0001", 4);
    const std::string messages = TempDir() + "/messages.txt";
    ASSERT_EQ(
        Run("clock manual\nmenu Vintrel 12911\nkey RETURN\nmessages " + messages + "\nmenu Vintrel 12914\nkey RETURN\n",
            {document}),
        0);
    EXPECT_EQ(Lines(ReadAll(messages)),
              std::vector<std::string>{
                  "The serial number SN0001 of item 1 does not fit its length of 4 characters: set the length to 6."});
    EXPECT_TRUE(Printed().empty());
}

namespace {

// A stand-in for `lp` first on the PATH: it writes its arguments, one a line, to the file
// LP_RECORD names, and fails with lp's own words when LP_FAIL is set.
class QueueTest : public LabelWorkTest {
  protected:
    void SetUp() override {
        LabelWorkTest::SetUp();
        const std::string bin = TempDir() + "/bin";
        std::filesystem::create_directories(bin);
        std::ofstream(bin + "/lp") << "#!/bin/sh\n"
                                      "printf '%s\\n' \"$@\" > \"$LP_RECORD\"\n"
                                      "if [ -n \"$LP_FAIL\" ]; then\n"
                                      "  echo 'lp: The printer or class does not exist.' >&2\n"
                                      "  exit 1\n"
                                      "fi\n";
        chmod((bin + "/lp").c_str(), 0755);
        path_ = getenv("PATH") ? getenv("PATH") : "";
        setenv("PATH", (bin + ":" + path_).c_str(), 1);
        setenv("LP_RECORD", Recorded().c_str(), 1);
        unsetenv("LP_FAIL");
    }
    void TearDown() override {
        setenv("PATH", path_.c_str(), 1);
        unsetenv("LP_RECORD");
        unsetenv("LP_FAIL");
        LabelWorkTest::TearDown();
    }
    std::string Recorded() const { return TempDir() + "/lp-arguments.txt"; }

    std::string path_;
};

} // namespace

// A sheet on Letter paper printed through a queue: lp is told the paper of the print settings
// (so that a queue whose default is A4 neither scales nor moves it) and the document's name as the
// job's title, and the file it took is removed. When lp fails, the alert says its reason and where
// the document is kept (it used to say only "Sorry I failed to start up the port").
TEST_F(QueueTest, LpGetsThePaperAndTheTitleAndItsFailureIsTold) {
    const std::string document = WriteSerialLayout("shelf labels.lbl", "0001", "9999");
    WriteProfileStringA("printing", "queue", "office");
    WriteProfileStringA("printing", "paper", "Letter");
    const std::string messages = TempDir() + "/messages.txt";
    const std::string script =
        "clock manual\nmenu Vintrel 12911\nkey RETURN\nmessages " + messages + "\nmenu Vintrel 12914\nkey RETURN\n";
    ASSERT_EQ(Run(script, {document}), 0);
    const std::vector<std::string> arguments = Lines(ReadAll(Recorded()));
    ASSERT_EQ(arguments.size(), 8u) << testing::PrintToString(arguments);
    EXPECT_EQ(arguments, (std::vector<std::string>{"-d", "office", "-o", "media=Letter", "-t", "shelf labels.lbl", "--",
                                                   PrintFolder() + "/Vintrel Printing 1.pdf"}));
    EXPECT_TRUE(Printed().empty()) << "the file lp took is removed";
    EXPECT_TRUE(ReadAll(messages).empty());

    // lp fails: its reason and the kept file are told; the kept file is the Letter sheet.
    setenv("LP_FAIL", "1", 1);
    ASSERT_EQ(Run(script, {document}), 0);
    const std::vector<std::string> printed = Printed();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(Lines(ReadAll(messages)),
              std::vector<std::string>{"Sorry I failed to start up the port Please try again: lp: The printer or class "
                                       "does not exist. The document is kept in " +
                                       printed[0]});
    std::string info;
    if (FILE *p = popen(("pdfinfo '" + printed[0] + "' 2>/dev/null").c_str(), "r")) {
        char chunk[4096];
        for (size_t n; (n = fread(chunk, 1, sizeof chunk, p)) > 0;)
            info.append(chunk, n);
        pclose(p);
    }
    EXPECT_NE(info.find("612 x 792 pts (letter)"), std::string::npos) << info;
}

#ifdef VINTREL_DDE_CLIENT
// An automation Print without the window, to a queue whose lp fails: the client is answered that
// the command failed (it used to be answered as done), and the document stays in the folder.
TEST_F(QueueTest, AutomationPrintAnswersFailureWhenLpFails) {
    const std::string document = WriteSerialLayout("automation.lbl", "0001", "9999");
    WriteProfileStringA("printing", "queue", "office");
    setenv("LP_FAIL", "1", 1);
    setenv("XDG_RUNTIME_DIR", (TempDir() + "/run").c_str(), 1);
    const pid_t program = fork();
    if (program == 0) {
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        setenv("VINTREL_HEADLESS", "1", 1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execl(VINTREL_PROGRAM, VINTREL_PROGRAM, static_cast<char *>(nullptr));
        _exit(127);
    }
    auto client = [](const std::string &arguments) {
        const std::string command = std::string(VINTREL_DDE_CLIENT) + " " + arguments + " >/dev/null 2>&1";
        const int status = system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    for (int i = 0; i < 300 && client("Vintrel System request Topics") != 0; ++i)
        usleep(50000);
    EXPECT_EQ(client("Vintrel Open execute '" + document + "'"), 0);
    EXPECT_NE(client("--timeout 30 Vintrel Print execute 'number:\"16\",showprint:\"0\"'"), 0);
    EXPECT_EQ(Printed().size(), 1u) << "the document is kept";
    client("Vintrel Quit execute ''");
    int status = 0;
    for (int i = 0; i < 100 && waitpid(program, &status, WNOHANG) == 0; ++i)
        usleep(50000);
    if (kill(program, 0) == 0) {
        kill(program, SIGKILL);
        waitpid(program, &status, 0);
    }
    unsetenv("XDG_RUNTIME_DIR");
}
#endif
