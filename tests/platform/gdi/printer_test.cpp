// Printer contexts: PDF and PostScript files judged by qpdf, pdfinfo and Ghostscript; page
// sizes, resolution, aborts and failing disks.
#include "tests/platform/gdi/canvas.h"
#include "tests/support/fixture.h"

#include <cairo.h>

#include <cstdio>
#include <filesystem>
#include <string>

// Runs a command; its exit status and what it printed.
static int RunCommand(const std::string &command, std::string *output) {
    // Clearing first lets a caller reuse one string for several commands; if the pipe can't be
    // opened, it stays empty and the result is -1.
    output->clear();
    // Error output joins the same pipe, so a failed check can show the tool's messages, and an
    // empty string means nothing was printed on either stream.
    FILE *p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return -1;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
        output->append(buffer, n);
    // pclose gives a wait status, not the bare exit code, so the tests compare it with 0 and
    // nothing else.
    return pclose(p);
}

// The value of a "Name:   value" line of pdfinfo's report.
static std::string Field(const std::string &report, const std::string &name) {
    size_t at = report.find(name + ":");
    if (at == std::string::npos) return "";
    // The search starts just past the colon and skips the padding: for "Pages:      2" it starts
    // at offset 6 and the result is "2". A name that isn't in the report gives an empty string.
    size_t start = report.find_first_not_of(' ', at + name.size() + 1);
    size_t end = report.find('\n', start);
    return report.substr(start, end - start);
}

// Two pages: a box and text on the first, a filled bar on the second.
static int PrintTwoPages(HDC dc, const char *output) {
    // A null output leaves the file's name to the context: either the output given to CreateDCA or
    // the print folder plus this document title.
    DOCINFOA doc{sizeof(DOCINFOA), "Vintrel Printing", output, nullptr, 0};
    // Each step that can fail returns its own negative number, so a failed assertion tells which
    // one it was; a full run returns what EndDoc returns.
    if (StartDocA(dc, &doc) <= 0) return -1;
    // Positions are multiples of the resolution, that is, inches, so the same drawing lands in the
    // same place on paper at 300 or 600 dpi.
    int dpi = GetDeviceCaps(dc, LOGPIXELSX);
    StartPage(dc);
    // One point wide: 300 / 72 gives 4 device pixels, 600 / 72 gives 8.
    HPEN pen = CreatePen(PS_INSIDEFRAME, dpi / 72, RGB(0, 0, 0));
    SelectObject(dc, pen);
    Rectangle(dc, dpi, dpi, 3 * dpi, 2 * dpi);
    // A negative height sets the character height without internal leading: a quarter of an inch,
    // or 75 pixels at 300 dpi.
    HFONT font = CreateFontA(-dpi / 4, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    SelectObject(dc, font);
    TextOutA(dc, dpi, 3 * dpi, "Page one", 8);
    if (EndPage(dc) <= 0) return -2;
    StartPage(dc);
    // One to two inches across and one to four down. The callers sample the rendered second page
    // against these edges, so moving the bar means changing their sample points.
    RECT bar{dpi, dpi, 2 * dpi, 4 * dpi};
    FillRect(dc, &bar, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    if (EndPage(dc) <= 0) return -3;
    // DeleteObject refuses an object that is still selected, so stock objects take the places of
    // the pen and font before these are deleted.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(pen);
    DeleteObject(font);
    return EndDoc(dc);
}

TEST_F(VintrelTest, ATwoPagePrintJobMakesAValidPdfOfThePageSizeAskedFor) {
    DEVMODEA dm{};
    dm.dmSize = sizeof dm;
    // dmFields says which members carry a request; a size or quality set without its flag isn't
    // one.
    dm.dmFields = DM_PAPERSIZE | DM_PRINTQUALITY;
    dm.dmPaperSize = DMPAPER_LETTER;
    dm.dmPrintQuality = 300;
    HDC dc = CreateDCA("WINSPOOL", "PDF file", nullptr, &dm);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 300);
    // 8.5 inches x 300 = 2550 and 11 inches x 300 = 3300.
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 2550);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), 3300);
    // With no offset, device coordinates start at the paper's corner, so inches in the drawing are
    // inches from the paper's edge.
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), 0);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
    std::string path = TempDir() + "/job.pdf";
    ASSERT_EQ(PrintTwoPages(dc, path.c_str()), 1);
    DeleteDC(dc);
    EXPECT_EQ(std::string(StandInLastPrintFile()), path);
    std::string out;
    EXPECT_EQ(RunCommand("qpdf --check '" + path + "'", &out), 0) << out;
    ASSERT_EQ(RunCommand("pdfinfo '" + path + "'", &out), 0) << out;
    EXPECT_EQ(Field(out, "Pages"), "2");
    EXPECT_EQ(Field(out, "Page size"), "612 x 792 pts (letter)");
    EXPECT_EQ(Field(out, "Creator"), "Vintrel");
    EXPECT_EQ(Field(out, "Title"), "Vintrel Printing");
    // The bar of page 2 is where it was drawn: one to two inches from the left.
    std::string png = TempDir() + "/page";
    // At 36 dpi an inch is 36 pixels, so the bar should cover x 36 to 72 and y 36 to 144. pdftoppm
    // adds the page number to the name it is given.
    ASSERT_EQ(RunCommand("pdftoppm -f 2 -l 2 -r 36 -png '" + path + "' '" + png + "'", &out), 0) << out;
    cairo_surface_t *s = cairo_image_surface_create_from_png((png + "-2.png").c_str());
    // cairo reports a missing or broken file through the surface's status, not a null pointer, so
    // this must come before the pixels are read.
    ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
    const uint8_t *data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    // Rows lie stride bytes apart, which may be more than the width needs. The low byte is blue,
    // enough to tell black from white here.
    auto dark = [&](int x, int y) { return (reinterpret_cast<const uint32_t *>(data + y * stride)[x] & 0xFF) < 64; };
    EXPECT_TRUE(dark(54, 90));  // 1.5 inches in, 2.5 down
    EXPECT_FALSE(dark(90, 90)); // 2.5 inches in
    EXPECT_FALSE(dark(54, 20)); // above the bar
    cairo_surface_destroy(s);
}

// Without a DEVMODE the context takes its defaults, A4 at 600 dpi: 210 / 25.4 x 600 = 4960.6,
// rounded to 4961.
TEST_F(VintrelTest, APostScriptJobRendersWithGhostscript) {
    HDC dc = CreateDCA(nullptr, "PostScript file", nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 600);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 4961); // A4 at 600 dpi
    // The job below names no output, so its file goes into this folder, named after the document
    // title with the extension ".ps".
    StandInSetPrintOutputFolder(TempDir().c_str());
    ASSERT_EQ(PrintTwoPages(dc, nullptr), 1);
    DeleteDC(dc);
    std::string path = TempDir() + "/Vintrel Printing.ps";
    ASSERT_TRUE(std::filesystem::exists(path));
    // Ghostscript puts the page number in place of %d, making one image for each page.
    std::string out, png = TempDir() + "/gs-%d.png";
    ASSERT_EQ(
        RunCommand("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pnggray -r36 -sOutputFile='" + png + "' '" + path + "'",
                   &out),
        0)
        << out;
    cairo_surface_t *s = cairo_image_surface_create_from_png((TempDir() + "/gs-2.png").c_str());
    ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(s), 298); // 210 mm at 36 dpi
    const uint8_t *data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    auto dark = [&](int x, int y) { return (reinterpret_cast<const uint32_t *>(data + y * stride)[x] & 0xFF) < 64; };
    // The same sample points as in the PDF test, since both jobs draw the same bar and both are
    // rendered at 36 dpi.
    EXPECT_TRUE(dark(54, 90));
    EXPECT_FALSE(dark(90, 90));
    cairo_surface_destroy(s);
    EXPECT_TRUE(std::filesystem::exists(TempDir() + "/gs-1.png"));
}

// FALSE from an abort procedure asks for the job to be cancelled.
static BOOL StopPrinting(HDC, int) {
    return FALSE;
}

TEST_F(VintrelTest, AnAbortedOrFailedJobLeavesNoFile) {
    std::string path = TempDir() + "/aborted.pdf";
    HDC dc = CreateDCA(nullptr, "PDF file", nullptr, nullptr);
    SetAbortProc(dc, StopPrinting);
    DOCINFOA doc{sizeof(DOCINFOA), "Aborted", path.c_str(), nullptr, 0};
    ASSERT_GT(StartDocA(dc, &doc), 0);
    StartPage(dc);
    // The cancellation shows up at the end of the page, and it ends the document too, so the
    // EndDoc that follows has nothing to finish and reports an error.
    EXPECT_EQ(EndPage(dc), SP_APPABORT);
    EXPECT_EQ(EndDoc(dc), SP_ERROR);
    DeleteDC(dc);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    // A context deleted in the middle of a document.
    dc = CreateDCA(nullptr, "PDF file", nullptr, nullptr);
    ASSERT_GT(StartDocA(dc, &doc), 0);
    StartPage(dc);
    // Neither EndPage nor EndDoc has run, so deleting the context has to discard the unfinished
    // file by itself.
    DeleteDC(dc);
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    // A disk that fails part-way.
    gGdiHooks.fileWrite = [](const void *data, size_t size, FILE *f) -> size_t {
        static int calls = 0;
        return ++calls > 3 ? 0 : fwrite(data, 1, size, f);
    };
    dc = CreateDCA(nullptr, "PDF file", nullptr, nullptr);
    int r = PrintTwoPages(dc, path.c_str());
    // Buffering decides which step first meets the failed write, so any result that isn't a
    // success will do.
    EXPECT_LE(r, 0);
    DeleteDC(dc);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    // A failed job leaves no name behind, not even that of an earlier job.
    EXPECT_STREQ(StandInLastPrintFile(), "");
}

// Paper sizes are in tenths of a millimetre, and landscape swaps them: 100 x 50 mm becomes a page
// 50 wide and 100 high.
TEST_F(VintrelTest, PrinterPagesFollowOrientationAndCustomSizes) {
    DEVMODEA dm{};
    dm.dmFields = DM_PAPERWIDTH | DM_PAPERLENGTH | DM_ORIENTATION;
    dm.dmPaperWidth = 1000; // 100 mm
    dm.dmPaperLength = 500; // 50 mm
    dm.dmOrientation = DMORIENT_LANDSCAPE;
    // 86400 seconds is one day after the epoch, which gives the fixed creation date of 2 January
    // 1970 checked below.
    gGdiHooks.clock = []() -> time_t { return 86400; }; // the clock goes through the hooks
    HDC dc = CreateDCA(nullptr, "PDF file", (TempDir() + "/label.pdf").c_str(), &dm);
    EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), 50);
    EXPECT_EQ(GetDeviceCaps(dc, VERTSIZE), 100);
    DOCINFOA doc{sizeof(DOCINFOA), "Label", nullptr, nullptr, 0};
    ASSERT_GT(StartDocA(dc, &doc), 0);
    EXPECT_EQ(StartPage(dc), 1);
    EXPECT_EQ(StartPage(dc), SP_ERROR); // a page is already open
    EXPECT_EQ(EndPage(dc), 1);
    EXPECT_EQ(EndDoc(dc), 1);
    DeleteDC(dc);
    std::string out;
    ASSERT_EQ(RunCommand("pdfinfo '" + TempDir() + "/label.pdf'", &out), 0) << out;
    // 50 / 25.4 x 72 = 141.732 points and 100 / 25.4 x 72 = 283.465.
    EXPECT_EQ(Field(out, "Page size"), "141.732 x 283.465 pts");
    EXPECT_EQ(Field(out, "CreationDate"), "Fri Jan  2 00:00:00 1970 UTC");
}

TEST_F(VintrelTest, APrintJobNeverFollowsALinkAtItsNewFilesName) {
    // A dangling link at "NAME.part": following it would create the file it names.
    const std::string path = TempDir() + "/Vintrel Printing 1.pdf";
    const std::string nowhere = TempDir() + "/made-through-the-link";
    std::filesystem::create_symlink(nowhere, path + ".part");
    const std::string victim = TempDir() + "/victim.pdf";
    FILE *f = std::fopen(victim.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("someone else's file", f);
    std::fclose(f);
    const std::string other = TempDir() + "/Other.pdf";
    // The second case: a link to a file that exists, where following it would overwrite that
    // file's contents.
    std::filesystem::create_symlink(victim, other + ".part");
    for (const std::string &target : {path, other}) {
        SCOPED_TRACE(target);
        HDC dc = CreateDCA(nullptr, "PDF file", nullptr, nullptr);
        EXPECT_GT(PrintTwoPages(dc, target.c_str()), 0);
        DeleteDC(dc);
        // More than 100 bytes means a real document was written under the requested name.
        EXPECT_EQ(std::filesystem::file_size(target) > 100, true);
    }
    EXPECT_FALSE(std::filesystem::exists(nowhere));
    // The 19 bytes written above, so the linked file was neither emptied nor added to.
    EXPECT_EQ(std::filesystem::file_size(victim), 19u);
    EXPECT_TRUE(std::filesystem::is_symlink(path + ".part"));
}

// Text on printer pages is text of an embedded font, whatever the face's outlines (TrueType for
// Arial, CFF for the barcode font VintrelAB, which cairo's own subsetter left out of the file):
// qpdf finds the file whole, pdffonts finds the font embedded, pdftotext reads the text back,
// Ghostscript renders it, and 40 pages of 24 lines make a small file (each glyph's outline is in
// it once, not at every place it is drawn).
TEST_F(VintrelTest, PrintedTextIsTextOfAnEmbeddedFont) {
    struct Case {
        const char *face;
        const char *device;
        const char *file;
        uintmax_t most; // bytes (PostScript's pages are not compressed)
    };
    const Case cases[] = {
        {"Arial", "PDF file", "arial.pdf", 100000},
        {"VintrelAB", "PDF file", "ocrb.pdf", 100000},
        {"Arial", "PostScript file", "arial.ps", 250000},
        {"VintrelAB", "PostScript file", "ocrb.ps", 250000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.face) + " " + c.file);
        HDC dc = CreateDCA(nullptr, c.device, nullptr, nullptr);
        ASSERT_NE(dc, nullptr);
        const std::string path = TempDir() + "/" + c.file;
        DOCINFOA doc{sizeof(DOCINFOA), "Labels", path.c_str(), nullptr, 0};
        ASSERT_GT(StartDocA(dc, &doc), 0);
        const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
        // A sixth of an inch is 12 points; lines are set a third of an inch apart, so neighbours
        // don't overlap.
        HFONT font = CreateFontA(-dpi / 6, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, c.face);
        HGDIOBJ old = SelectObject(dc, font);
        for (int page = 0; page < 40; page++) {
            ASSERT_GT(StartPage(dc), 0);
            for (int line = 0; line < 24; line++) {
                // Each line has its own number, running on across pages: the last, on page index
                // 39 and line index 23, is 10000 + 936 + 23 = 10959, the text looked for on page
                // 40.
                const std::string text = "No. " + std::to_string(10000 + page * 24 + line);
                // Multiplying before dividing keeps rounding from adding up down the page. The
                // last line starts about 8.2 inches down, still on the A4 sheet.
                TextOutA(dc, dpi, dpi / 2 + line * dpi / 3, text.c_str(), int(text.size()));
            }
            ASSERT_GT(EndPage(dc), 0);
        }
        SelectObject(dc, old);
        DeleteObject(font);
        ASSERT_EQ(EndDoc(dc), 1);
        DeleteDC(dc);
        std::string out;
        if (std::string(c.device) == "PDF file") {
            EXPECT_EQ(RunCommand("qpdf --check '" + path + "'", &out), 0) << out;
            ASSERT_EQ(RunCommand("pdftotext -f 40 -l 40 '" + path + "' -", &out), 0) << out;
            EXPECT_NE(out.find("No. 10959"), std::string::npos) << out;
            ASSERT_EQ(RunCommand("pdffonts '" + path + "'", &out), 0) << out;
            EXPECT_NE(out.find(" yes "), std::string::npos) << out; // embedded
        }
        // The last page's lines are black where Ghostscript draws them.
        const std::string png = TempDir() + "/text.png";
        ASSERT_EQ(RunCommand("gs -q -dSAFER -dBATCH -dNOPAUSE -dFirstPage=40 -dLastPage=40 -sDEVICE=pnggray -r72 "
                             "-sOutputFile='" +
                                 png + "' '" + path + "'",
                             &out),
                  0)
            << out;
        // In quiet mode a clean run prints nothing, so any text here is a complaint about the
        // file, even when the exit status is 0.
        EXPECT_EQ(out, "");
        cairo_surface_t *s = cairo_image_surface_create_from_png(png.c_str());
        ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
        const uint8_t *data = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        int dark = 0;
        for (int y = 0; y < cairo_image_surface_get_height(s); y++)
            for (int x = 0; x < cairo_image_surface_get_width(s); x++)
                dark += (reinterpret_cast<const uint32_t *>(data + y * stride)[x] & 0xFF) < 128;
        cairo_surface_destroy(s);
        // A total for the page: at least 100 dark pixels a line on average, at 72 dpi.
        EXPECT_GT(dark, 24 * 100); // every line's glyphs
        EXPECT_LT(std::filesystem::file_size(path), c.most);
    }
}
