// The program under a window manager (openbox), used with the mouse and the keys (xdotool), keeps
// the work done on a label layout: a layout exported and then saved is still a layout that opens
// with its items; a text typed into a new text item and left by a click is saved with it; serial
// numbers printed, saved, and printed again after the program was started anew go on without a
// gap or a repeat (zbarimg reads the printed PDFs); a box dragged half off its label prints
// clipped to its label's cell (Ghostscript renders the PDF); the PDF printer names the file it
// wrote.
#include "tests/x11/managed_fixture.h"

#include "layout/globals/sheet.h"
#include "layout/items.h"
#include "layout/layoutfile.h"
#include "symbology/byname.h"
#include "symbology/settings.h"
#include "toolbox/memory.h"

#include <filesystem>
#include <set>

#ifdef VINTREL_PROGRAM

namespace {

class LabelWorkTest : public ManagedProgramFixture {
  protected:
    void SetUp() override {
        ManagedProgramFixture::SetUp();
        if (IsSkipped()) return;
        for (const char *tool : {"gs", "zbarimg"})
            if (!xtest::OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
    }

    void TearDown() override {
        DisposeItemList(gItems, &gSheet);
        ManagedProgramFixture::TearDown();
    }

    // Starts the program with the layout file and waits for its layout window, named after the
    // file; the window's id (0 when it did not come).
    unsigned long StartWithLayout(const std::string &path) {
        if (!StartProgram({path}) || !PumpUntil([&] { return Traced("OpenLayoutWindow"); }, 20000)) return 0;
        const std::vector<unsigned long> found = FindWindows(path);
        Pump(800);
        return found.empty() ? 0 : found.front();
    }

    // Ctrl+Q; the program ends without asking anything.
    void Quit() {
        Keys("ctrl+q");
        EXPECT_EQ(WaitForExit(), 0);
        EXPECT_FALSE(Traced("AskTwoButtons")) << "a question came up on quitting";
    }

    // The palette: of the two windows named "Vintrel", the one taller than the menu strip.
    unsigned long Palette() {
        for (unsigned long id : FindWindows("Vintrel")) {
            const RECT r = XRect(id);
            if (r.bottom - r.top >= 60) return id;
        }
        return 0;
    }

    // Waits for the window named `title` to hold the keyboard; its id, 0 when it did not.
    unsigned long WaitForDialog(const std::string &title) {
        const std::vector<unsigned long> found = FindWindows(title);
        if (found.empty()) return 0;
        return PumpUntil([&] { return Focused() == found.front(); }, 5000) ? found.front() : 0;
    }

    // A drag with the left button, in steps, as a hand moves.
    void Drag(int x0, int y0, int x1, int y1) {
        std::vector<std::string> args{"mousemove", std::to_string(x0), std::to_string(y0), "mousedown", "1", "sleep",
                                      "0.6"};
        for (int step = 1; step <= 4; step++)
            args.insert(args.end(), {"mousemove", std::to_string(x0 + (x1 - x0) * step / 4),
                                     std::to_string(y0 + (y1 - y0) * step / 4), "sleep", "0.2"});
        args.insert(args.end(), {"mouseup", "1"});
        ASSERT_EQ(Xdotool(args), 0);
        Pump(800);
    }
    void Keys(const std::string &keys) { ManagedProgramFixture::Keys(keys, 80); }
    void KeyList(const std::vector<std::string> &keys) {
        std::vector<std::string> args{"key", "--delay", "120"};
        args.insert(args.end(), keys.begin(), keys.end());
        ASSERT_EQ(Xdotool(args), 0);
    }

    // The file dialog on the keyboard: the typed path, Return, and the file written.
    void AnswerSaveAs(const std::string &path) {
        ASSERT_NE(WaitForDialog("Save As"), 0u) << "no file dialog";
        Pump(300);
        Type(path);
        Keys("Return");
        ASSERT_TRUE(PumpUntil([&] { return access(path.c_str(), R_OK) == 0; }, 10000)) << path << " not written";
        Pump(300);
    }

    // File > Print (Ctrl+P): the Print Setup window's Print button, then Return in the print dialog;
    // the PDF the printer wrote into the home folder (the n-th of the test). The printer then says
    // where the file went, in a message answered with Return.
    std::string Print(int n) {
        Keys("ctrl+p");
        const unsigned long setup = WaitForDialog("Print Setup");
        if (!setup) {
            ADD_FAILURE() << "no Print Setup window";
            return "";
        }
        const RECT s = XRect(setup);
        Click(s.left + 407, s.top + 242);
        if (!WaitForDialog("Print")) {
            ADD_FAILURE() << "no print dialog";
            return "";
        }
        Keys("Return");
        const std::string pdf = std::string(getenv("HOME")) + "/Vintrel Printing " + std::to_string(n) + ".pdf";
        if (!PumpUntil([&] { return access(pdf.c_str(), R_OK) == 0; }, 20000)) {
            ADD_FAILURE() << "no PDF printed";
            return "";
        }
        const unsigned long notice = WaitForDialog("Message");
        if (!notice) {
            ADD_FAILURE() << "nobody is told where the PDF went";
            return "";
        }
        Keys("Return");
        if (!PumpUntil([&] { return XInfo(notice, "Map State") != "IsViewable"; }, 5000))
            ADD_FAILURE() << "the message stays";
        Pump(500);
        return pdf;
    }

    // The PDF's first page rendered by Ghostscript at 2 pixels a point, on a device `width` points
    // wide (the page's lower left corner at the device's): a grey image.
    Pixels Render(const std::string &pdf, int width, int height) {
        const std::string png = TempDir() + "/rendered.png";
        std::filesystem::remove(png);
        EXPECT_EQ(Run({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pnggray", "-r144", "-dFIXEDMEDIA",
                       "-dDEVICEWIDTHPOINTS=" + std::to_string(width), "-dDEVICEHEIGHTPOINTS=" + std::to_string(height),
                       "-sOutputFile=" + png, pdf},
                      nullptr, 30000),
                  0);
        if (const char *keep = std::getenv("VINTREL_KEEP_DRAWINGS"))
            std::filesystem::copy_file(png,
                                       std::string(keep) + "/" + std::filesystem::path(pdf).stem().string() + ".png",
                                       std::filesystem::copy_options::overwrite_existing);
        return ReadPngColour(png);
    }

    // Every code zbarimg reads in the PDF's pages ("CODE-128:..." lines).
    std::string Codes(const std::string &pdf) {
        const std::string png = TempDir() + "/codes.png";
        std::filesystem::remove(png);
        EXPECT_EQ(Run({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pnggray", "-r200",
                       "-sOutputFile=" + png, pdf},
                      nullptr, 30000),
                  0);
        std::string out;
        Run({"zbarimg", "--nodbus", "-q", png}, &out, 30000);
        return out;
    }

    // A new layout file at `path`: a sheet of labels in points (A4), the items the function adds.
    static void WriteLayout(const std::string &path, int across, int down, int width, int height, int gap,
                            const std::function<void()> &items) {
        DisposeItemList(gItems, &gSheet);
        gSheet = SheetLayout{};
        gSheet.lastItemIndex = -1;
        gSheet.leftMargin = 280;
        gSheet.topMargin = 400;
        gSheet.across = across;
        gSheet.down = down;
        gSheet.gapAcross = gap * 10;
        gSheet.gapDown = gap * 10;
        gSheet.labelWidth = width * 10;
        gSheet.labelHeight = height * 10;
        gSheet.pageWidth = 5950;
        gSheet.pageHeight = 8420;
        items();
        ASSERT_EQ(WriteLayoutDocument(path.c_str(), false), 0);
        DisposeItemList(gItems, &gSheet);
        gSheet = SheetLayout{};
        gSheet.lastItemIndex = -1;
    }
    static int AddItem(int kind, const Rect &bounds) {
        if (NewLayoutItem() != 0) return -1;
        const int n = gSheet.lastItemIndex;
        gItems[n]->kind = int16_t(kind);
        SetItemDefaults(n);
        gItems[n]->bounds = bounds;
        return n;
    }

    // The kinds of the items of the layout file, and the texts of its text items.
    static std::vector<int> ItemKinds(const std::string &path, std::vector<std::string> *texts = nullptr) {
        std::vector<int> kinds;
        EXPECT_EQ(ReadLayoutDocument(path.c_str()), kLayoutReadDone) << path;
        for (int i = 0; i <= gSheet.lastItemIndex && i < kMaxItems; i++) {
            if (!gItems[i]) continue;
            kinds.push_back(gItems[i]->kind);
            if (texts && gItems[i]->kind == kItemText && gItems[i]->extra) {
                const char *text = reinterpret_cast<const char *>(HLock(gItems[i]->extra));
                texts->push_back(std::string(text, strnlen(text, size_t(GetHandleSize(gItems[i]->extra)))));
                HUnlock(gItems[i]->extra);
            }
        }
        return kinds;
    }
};

// The label's top left corner in the layout window (zoom 1: a pixel a point).
POINT LabelCorner(const RECT &layout) {
    return POINT{layout.left + 32, layout.top + 51};
}

} // namespace

// A layout opened from its file, PC EPS Illustrator chosen (Barcode > Save Output As) and
// File > Export answered in the file dialog, then File > Save (Ctrl+S): the file is the layout
// again, with its items, and the program started anew opens it.
TEST_F(LabelWorkTest, ExportThenSaveWritesTheLayoutThatReopensWithItsItems) {
    const std::string document = TempDir() + "/shelf.lbl", eps = TempDir() + "/shelf.eps";
    WriteLayout(document, 1, 1, 200, 100, 0, [] {
        AddItem(kItemRect, Rect{10, 10, 120, 60});
        AddItem(kItemOval, Rect{130, 20, 190, 80});
    });
    ASSERT_NE(StartWithLayout(document), 0u);
    KeyList({"alt+b", "Right", "Return"});
    ASSERT_TRUE(PumpUntil([&] { return Traced("DoPopupMenuCommand 13308"); }, 10000)) << "PC EPS Illustrator";
    Pump(300);
    KeyList({"alt+f", "Down", "Down", "Down", "Down", "Return"}); // File > Export
    AnswerSaveAs(eps);
    std::string header(4, '\0');
    std::ifstream(eps, std::ios::binary).read(header.data(), 4);
    EXPECT_EQ(header, "%!PS");

    // Save writes the document's own file: taken away meanwhile, it comes back as the layout.
    ASSERT_TRUE(std::filesystem::remove(document));
    Keys("ctrl+s");
    ASSERT_TRUE(PumpUntil([&] { return access(document.c_str(), R_OK) == 0; }, 10000)) << "nothing saved";
    Pump(500);
    Quit();
    std::ifstream(document, std::ios::binary).read(header.data(), 4);
    EXPECT_NE(header, "%!PS") << "an EPS written in the layout's place";
    EXPECT_EQ(ItemKinds(document), (std::vector<int>{kItemRect, kItemOval}));
    EXPECT_EQ(gSheet.labelWidth, 2000);

    ASSERT_NE(StartWithLayout(document), 0u) << "the saved layout does not open";
    Quit();
}

// A text item placed with the text tool, its text typed into the palette's text field after a
// click there, and the field left by a click on the Size field (no Return): the saved layout holds
// the text, in the font the palette shows, and the printed PDF shows it (Ghostscript).
TEST_F(LabelWorkTest, TextTypedAndClickedAwayIsSavedAndPrinted) {
    const std::string document = TempDir() + "/text.lbl";
    WriteLayout(document, 1, 1, 280, 140, 0, [] {});
    const unsigned long layout = StartWithLayout(document);
    ASSERT_NE(layout, 0u);
    const std::vector<unsigned long> tools = FindWindows("Tools");
    ASSERT_EQ(tools.size(), 1u);
    const RECT l = XRect(layout), t = XRect(tools[0]);
    const POINT corner = LabelCorner(l);
    Click(t.left + 35, t.top + 45); // the text tool
    Click(corner.x + 30, corner.y + 20);
    // The palette's text field clicked and typed into, then its Size field clicked.
    const RECT p = XRect(Palette());
    Click(p.left + 60, p.top + 70);
    Type("Shelf Label");
    Pump(300);
    Click(p.left + 70, p.top + 152);
    Pump(300);
    Keys("ctrl+s");
    ASSERT_TRUE(PumpUntil([&] { return Traced("SaveLayoutFile 0"); }, 10000)) << "nothing saved";
    Pump(800);
    const std::string pdf = Print(1);
    Quit();
    ASSERT_FALSE(pdf.empty());
    // The text's ink on the printed label, where the item was placed (the label's corner is 28
    // points from the page's left and 40 from its top).
    const Pixels page = Render(pdf, 595, 842);
    int ink = 0;
    for (int y = 2 * (40 + 15); y < 2 * (40 + 45); y++)
        for (int x = 2 * (28 + 25); x < 2 * (28 + 140); x++)
            ink += (page.At(x, y) & 0xFF) < 128;
    EXPECT_GT(ink, 200) << "the text is not printed";
    std::vector<std::string> texts;
    const std::vector<int> kinds = ItemKinds(document, &texts);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), int(kItemText)), 1);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "Shelf Label");
    for (int i = 0; i <= gSheet.lastItemIndex && i < kMaxItems; i++) {
        if (gItems[i] && gItems[i]->kind == kItemText) {
            EXPECT_STREQ(gItems[i]->humanFont + 1, "Helvetica") << "the font the palette shows";
        }
    }
}

// A sheet of 2 x 2 labels with a Code 128 serial number up to the serial page's end printed, saved,
// the program quit and started again with the file, and printed again: the two PDFs read (zbarimg)
// 8 numbers in an unbroken run, none twice (the second run used to print the end on every label).
TEST_F(LabelWorkTest, SerialNumbersGoOnAfterSaveAndReopen) {
    const std::string document = TempDir() + "/serial.lbl";
    WriteLayout(document, 2, 2, 250, 150, 10, [] {
        SelectCodeTypeByName("Code 128");
        gMagnification = 100;
        gBarHeight = 20;
        const int n = AddItem(kItemBarcode, Rect{30, 30, 30, 30});
        gDataSource = kDataSerial;
        std::strcpy(gItemTemplate, "7890");
        std::strcpy(gSerialPrefix, "SN");
        gSerialSuffix[0] = 0;
        std::strcpy(gItemSerialIncrement, "0001");
        std::strcpy(gItemSerialEnd, "7893"); // the serial page's end: the last label of the first run
        gCodeDataLength = 6;
        gItemText = nullptr;
        StoreItemSettings(n, 2);
    });
    ASSERT_NE(StartWithLayout(document), 0u);
    const std::string first = Print(1);
    ASSERT_FALSE(first.empty());
    Keys("ctrl+s");
    ASSERT_TRUE(PumpUntil([&] { return Traced("SaveLayoutFile 0"); }, 10000)) << "nothing saved";
    Pump(500);
    Quit();
    ASSERT_NE(StartWithLayout(document), 0u);
    const std::string second = Print(2);
    ASSERT_FALSE(second.empty());
    Keys("ctrl+s");
    Pump(500);
    Quit();

    std::multiset<int> numbers;
    for (const std::string &pdf : {first, second}) {
        const std::string codes = Codes(pdf);
        std::istringstream lines(codes);
        int count = 0;
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("CODE-128:SN", 0) == 0) {
                numbers.insert(std::atoi(line.c_str() + 11));
                count++;
            }
        EXPECT_EQ(count, 4) << pdf << ":\n" << codes;
    }
    std::multiset<int> expected;
    for (int k = 7890; k < 7898; k++)
        expected.insert(k);
    EXPECT_EQ(numbers, expected);
}

// A box dragged with the mouse half off the right edge of its label, on a sheet of two labels
// side by side, printed: in the PDF (Ghostscript) the box is inked inside its label and in the
// near half of the gap, not in the next label, and the second label's box stops at the page's
// edge.
TEST_F(LabelWorkTest, BoxDraggedHalfOffItsLabelPrintsClipped) {
    const std::string document = TempDir() + "/clip.lbl";
    // The input script writes the texts of the messages shown once the test says so.
    const std::string go = TempDir() + "/go", messages = TempDir() + "/messages.txt",
                      script = TempDir() + "/script.txt";
    std::ofstream(script) << "wait " << go << "\nmessages " << messages << "\n";
    // Labels 255 x 140 points, 10 points apart, 28 points from the page's left and 40 from its top.
    constexpr int kW = 255, kH = 140, kGap = 10, kLeft = 28, kTop = 40, kPageW = 595, kPageH = 842;
    WriteLayout(document, 2, 1, kW, kH, kGap, [] {
        const int box = AddItem(kItemRectFilled, Rect{150, 50, 250, 90});
        gItems[box]->background[0] = 100; // filled black
    });
    setenv("VINTREL_INPUT", script.c_str(), 1);
    const unsigned long layout = StartWithLayout(document);
    unsetenv("VINTREL_INPUT");
    ASSERT_NE(layout, 0u);
    const RECT l = XRect(layout);
    const POINT corner = LabelCorner(l);
    Click(l.left + 600, l.top + 380); // the layout window made active
    Drag(corner.x + 200, corner.y + 70, corner.x + 280, corner.y + 70);
    Keys("ctrl+s");
    ASSERT_TRUE(PumpUntil([&] { return Traced("SaveLayoutFile 0"); }, 10000)) << "nothing saved";
    Pump(500);
    const std::string pdf = Print(1);
    ASSERT_FALSE(pdf.empty());
    // The message after the print named the file.
    std::ofstream(go) << "go";
    ASSERT_TRUE(PumpUntil([&] { return access(messages.c_str(), R_OK) == 0; }, 5000));
    Pump(300);
    std::ifstream shown(messages);
    std::string line, last;
    while (std::getline(shown, line))
        if (!line.empty()) last = line;
    EXPECT_EQ(last, "Printed to " + pdf);
    Quit();

    // The drag moved the box over the label's right edge.
    ASSERT_EQ(ItemKinds(document).size(), 1u);
    const Rect moved = gItems[0]->bounds;
    ASSERT_GT(moved.right, kW + kGap + 10) << "the box was not dragged off its label";
    ASSERT_LT(moved.left, kW - 10);

    const Pixels page = Render(pdf, kPageW + 100, kPageH);
    ASSERT_EQ(page.width, 2 * (kPageW + 100));
    // Dark pixels in a rectangle of points of the page, and all pixels of it.
    auto dark = [&page](int left, int top, int right, int bottom) {
        int n = 0;
        for (int y = 2 * top; y < 2 * bottom; y++)
            for (int x = 2 * left; x < 2 * right; x++)
                n += (page.At(x, y) & 0xFF) < 128;
        return n;
    };
    auto all = [](int left, int top, int right, int bottom) { return 4 * (right - left) * (bottom - top); };
    const int top = kTop + moved.top + 3, bottom = kTop + moved.bottom - 3;
    for (int label = 0; label < 2; label++) {
        SCOPED_TRACE(label);
        const int x = kLeft + label * (kW + kGap);
        EXPECT_EQ(dark(x + moved.left + 2, top, x + kW - 1, bottom), all(x + moved.left + 2, top, x + kW - 1, bottom));
    }
    // The first label's box: in the near half of the gap, nowhere in the second label.
    const int second = kLeft + kW + kGap;
    EXPECT_EQ(dark(kLeft + kW + 1, top, kLeft + kW + kGap / 2 - 1, bottom), all(0, top, kGap / 2 - 2, bottom));
    EXPECT_EQ(dark(kLeft + kW + kGap / 2 + 1, top, second + moved.left - 2, bottom), 0);
    // The second label's box: out into the margin, not past the page's edge.
    EXPECT_EQ(dark(second + kW + 1, top, std::min(kPageW, second + moved.right) - 1, bottom),
              all(second + kW + 1, top, std::min(kPageW, second + moved.right) - 1, bottom));
    EXPECT_EQ(dark(kPageW + 1, 0, kPageW + 100, kPageH), 0);
}

#endif
