// PDF 1.3 files: their objects and cross-reference table read back byte by byte, qpdf's check,
// pdfinfo's page size, Ghostscript's rendering, zbarimg on a rendered EAN-13, and the TrueType
// font objects with their widths.
#include "tests/support/fixture.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "layout/globals/sheet.h"
#include "output/exportdoc.h"
#include "output/outputnames.h"
#include "output/pdfwriter.h"
#include "symbology/elements.h"
#include "tests/output/exporthelpers.h"
#include "tests/support/decode.h"

namespace {

// The output of a command (standard output and error), "FAILED: ..." when it failed.
std::string RunCommand(const std::string &command) {
    const std::string full = command + " >command-output.txt 2>&1";
    if (std::system(full.c_str()) != 0) return "FAILED: " + ReadFileBytes("command-output.txt");
    return ReadFileBytes("command-output.txt");
}

// A body of PDF operators: a black rectangle from (10, 20) to (60, 80), and with `withText` the
// text "HELLO" at (80, 40) in 20-point F1.
int g_withText = 0;
int RectangleBody(double x, double y) {
    ExportWriteText("0 0 0 1 k\r10.000000 80.000000 m\r60.000000 80.000000 l\r60.000000 20.000000 l\r"
                    "10.000000 20.000000 l\r10.000000 80.000000 l\rf\r");
    if (g_withText) ExportWriteText("BT\r/F1 20 Tf\r1 0 0 1 80 40 Tm\r(HELLO)Tj\rET\r");
    return WriteBodyEnd();
}

// What a PDF file holds, read back from its bytes.
struct PdfFile {
    std::string bytes;
    std::vector<uint32_t> offsets; // of the cross-reference entries 1 ...
    int entries = 0;               // the "0 S" count
    size_t xref = 0;

    explicit PdfFile(const std::string &b) : bytes(b) {
        const size_t start = bytes.rfind("startxref\r");
        if (start == std::string::npos) return;
        xref = std::stoul(bytes.substr(start + 10));
        if (bytes.compare(xref, 7, "xref\r0 ") != 0) return;
        entries = std::stoi(bytes.substr(xref + 7));
        const size_t first = bytes.find('\r', xref + 7) + 1;
        for (int i = 0; i < entries; i++) {
            const std::string entry = bytes.substr(first + size_t(20 * i), 20);
            if (i > 0) offsets.push_back(uint32_t(std::stoul(entry.substr(0, 10))));
        }
    }
    // The text of object n (from its first line to "endobj").
    std::string Object(int n) const {
        if (n < 1 || size_t(n) > offsets.size()) return "";
        const size_t at = offsets[size_t(n - 1)];
        return bytes.substr(at, bytes.find("endobj", at) - at);
    }
};

class PdfWriterTest : public VintrelTest {
  protected:
    void SetUp() override {
        VintrelTest::SetUp();
        PinExportDate();
        MakeExampleEan13();
        gOutputFormat = kFormatPdf13;
        gHumanReadable = 0;
        g_withText = 0;
    }

    // Exports the current settings with `body` to `name` in the test folder; its bytes.
    std::string Export(const std::string &name, int (*body)(double, double)) {
        const std::string path = TempDir() + "/" + name;
        EXPECT_TRUE(ExportToFile(path, body));
        return ReadFileBytes(path);
    }
};

// Every entry of the table points at the first line of its object.
void ExpectExactOffsets(const PdfFile &pdf) {
    ASSERT_EQ(int(pdf.offsets.size()), pdf.entries - 1);
    for (size_t i = 0; i < pdf.offsets.size(); i++) {
        const std::string first = std::to_string(i + 1) + " 0 obj\r";
        EXPECT_EQ(pdf.bytes.substr(pdf.offsets[i], first.size()), first) << "object " << i + 1;
    }
    // Each entry is 20 bytes: ten digits, the generation, the kind, a blank and CR.
    const std::string zero = pdf.bytes.substr(pdf.bytes.find("xref\r") + 5);
    const std::string expected = "0 " + std::to_string(pdf.entries) + "\r0000000000 65535 f \r";
    EXPECT_EQ(zero.substr(0, expected.size()), expected);
}

TEST_F(PdfWriterTest, ObjectsWithoutFontsAndTheirTable) {
    const std::string bytes = Export("plain.pdf", RectangleBody);
    const PdfFile pdf(bytes);
    EXPECT_EQ(bytes.substr(0, 17), "%PDF-1.3\r1 0 obj\r");
    EXPECT_EQ(pdf.entries, 6);
    ASSERT_EQ(pdf.offsets.size(), 5u);
    EXPECT_EQ(pdf.offsets[0], 9u);
    ExpectExactOffsets(pdf);
    EXPECT_EQ(pdf.Object(1), "1 0 obj\r<< /Type /Catalog\r/Pages 2 0 R\r>>\r");
    EXPECT_EQ(pdf.Object(2), "2 0 obj\r<< /Type /Pages\r/Kids [3 0 R]\r/Count 1\r>>\r");
    // Item 0 gives the page of a single code (the export frame's rule).
    EXPECT_NE(pdf.Object(3).find("/Procset [ /PDF ]\r>>\r/Contents 4 0 R\r>>\r"), std::string::npos) << pdf.Object(3);
    // "stream" CR LF, then exactly the length object's count of bytes, then "endstream".
    const std::string content = pdf.Object(4);
    EXPECT_EQ(content.substr(0, 36), "4 0 obj\r<< /Length 5 0 R >>\rstream\r\n");
    const size_t streamStart = pdf.offsets[3] + 36;
    const size_t streamEnd = bytes.find("endstream", streamStart);
    const std::string length = pdf.Object(5);
    EXPECT_EQ(length, "5 0 obj\r" + std::to_string(streamEnd - streamStart) + "\r");
    EXPECT_EQ(bytes.substr(streamStart, 9), "0 0 0 1 k");
    EXPECT_EQ(bytes.substr(pdf.xref - 7), "endobj\rxref\r" + bytes.substr(pdf.xref + 5)); // table after the length
    EXPECT_EQ(bytes.substr(bytes.size() - 6), "%%EOF\r");
    EXPECT_NE(bytes.find("trailer\r<< /Size 6\r/Root 1 0 R\r>>\rstartxref\r" + std::to_string(pdf.xref) + "\r%%EOF\r"),
              std::string::npos);
}

TEST_F(PdfWriterTest, LabelWithTextInATrueTypeFontPassesTheCheckers) {
    // A label of 200 x 100 points whose text is in a chosen font: one TrueType font object and its
    // descriptor before the content stream.
    gSheet.labelWidth = 2000;
    gSheet.labelHeight = 1000;
    gCodeVariant = 6; // the EAN-13 Helvetica variant
    gHumanReadable = 1;
    gHumanFontChosen = 1;
    g_withText = 1;
    const std::string bytes = Export("label.pdf", RectangleBody);
    const PdfFile pdf(bytes);
    EXPECT_EQ(pdf.entries, 8);
    ExpectExactOffsets(pdf);
    const std::string page = pdf.Object(3);
    EXPECT_NE(page.find("/MediaBox [0 0 200 100]\r/Resources << \r/Procset [ /PDF /Text ]\r/Font << /F1 4 0 R >>\r>>\r"
                        "/Contents 6 0 R\r"),
              std::string::npos)
        << page;
    const std::string font = pdf.Object(4);
    EXPECT_EQ(font.substr(0, 69), "4 0 obj\r<< /Type /Font\r/Subtype /TrueType\r/FirstChar 0\r/LastChar 255\r");
    EXPECT_NE(font.find("/Encoding /WinAnsiEncoding\r/BaseFont /Helvetica\r/FontDescriptor 5 0 R\r>>\r"),
              std::string::npos);
    // 256 widths, those of the font's advances: 'H' (72) and 'i' (105) of Helvetica's metrics.
    const size_t open = font.find("/Widths ["), close = font.find(']', open);
    ASSERT_NE(open, std::string::npos);
    std::istringstream numbers(font.substr(open + 9, close - open - 9));
    std::vector<int> widths;
    for (int w; numbers >> w;)
        widths.push_back(w);
    ASSERT_EQ(widths.size(), 256u);
    EXPECT_NEAR(widths['H'], 722, 2);
    EXPECT_NEAR(widths['i'], 222, 2);
    EXPECT_NEAR(widths[' '], 278, 2);
    const std::string descriptor = pdf.Object(5);
    EXPECT_EQ(descriptor.substr(0, 33), "5 0 obj\r<<\r/Type /FontDescriptor\r");
    EXPECT_NE(descriptor.find("/Flags 32\r"), std::string::npos);
    EXPECT_NE(descriptor.find("/FontName /Helvetica\r"), std::string::npos);
    EXPECT_EQ(pdf.Object(6).substr(0, 36), "6 0 obj\r<< /Length 7 0 R >>\rstream\r\n");
    EXPECT_NE(bytes.find("<< /Size 8\r"), std::string::npos);

    const std::string path = TempDir() + "/label.pdf";
    const std::string check = RunCommand("qpdf --check '" + path + "'");
    EXPECT_NE(check.find("No syntax or stream encoding errors found"), std::string::npos) << check;
    EXPECT_EQ(check.find("WARNING"), std::string::npos) << check;
    const std::string info = RunCommand("pdfinfo '" + path + "'");
    EXPECT_NE(info.find("Page size:       200 x 100 pts"), std::string::npos) << info;
    EXPECT_NE(info.find("PDF version:     1.3"), std::string::npos) << info;
    // Ghostscript draws the rectangle and the text's letters.
    ASSERT_EQ(RunGhostscript("-sDEVICE=pgmraw -r72 -o label.pgm '" + path + "'"), 0) << ReadFileBytes("gs-output.txt");
    const GreyImage image = ReadPgm("label.pgm");
    ASSERT_EQ(image.width, 200);
    ASSERT_EQ(image.height, 100);
    EXPECT_EQ(image.DarkIn(12, 22, 58, 78), 46 * 56); // the rectangle, y upwards from the bottom
    EXPECT_GT(image.DarkIn(80, 40, 150, 62), 100);    // ink of the text above its base line
    EXPECT_EQ(image.DarkIn(62, 0, 78, 100), 0);

    // The next export without a chosen font starts again at object 4: no font entries are left.
    gHumanFontChosen = 0;
    g_withText = 0;
    const PdfFile second(Export("second.pdf", RectangleBody));
    EXPECT_EQ(second.entries, 6);
    ExpectExactOffsets(second);
    EXPECT_EQ(second.bytes.find("/Font"), std::string::npos);
}

TEST_F(PdfWriterTest, SheetPagesAndTheA4Fallback) {
    gExportSheetLayout = SheetLayout{};
    gExportSheetLayout.labelWidth = 1000000;
    gExportSheetLayout.labelHeight = 500000;
    gExportSheetLayout.across = 1;
    gExportSheetLayout.down = 1;
    PdfFile pdf(Export("a4.pdf", RectangleBody));
    EXPECT_NE(pdf.Object(3).find("/MediaBox [0 0 595 841]\r"), std::string::npos) << pdf.Object(3);
    EXPECT_EQ(gExportSheetLayout.pageWidth, 5950000);
    EXPECT_EQ(gExportSheetLayout.pageHeight, 8410000);
    ExpectExactOffsets(pdf);
    gExportSheetLayout.pageWidth = 6120000;
    gExportSheetLayout.pageHeight = 7920000;
    pdf = PdfFile(Export("letter.pdf", RectangleBody));
    EXPECT_NE(pdf.Object(3).find("/MediaBox [0 0 612.000000 792.000000]\r"), std::string::npos) << pdf.Object(3);
    const std::string check = RunCommand("qpdf --check '" + TempDir() + "/letter.pdf'");
    EXPECT_EQ(check.find("FAILED"), std::string::npos) << check;
}

TEST_F(PdfWriterTest, Ean13SavedAsPdfRendersAndDecodes) {
    // The whole chain: Save Output, the export frame, this writer and the vector symbol renderer.
    const std::string folder = TempDir() + "/out/";
    std::filesystem::create_directories(folder);
    gSaveMode = kSaveToSaveFolder;
    gSaveFolder[0] = 0;
    AppendPString(gSaveFolder, folder.data(), int(folder.size()));
    gOutputKind = kOutputVector;
    gOutputToFile = kToFile;
    gHumanReadable = 1;
    SaveOutput();
    const std::string path = folder + "EAN-13-5012345678900.PDF";
    const std::string bytes = ReadFileBytes(path);
    ASSERT_FALSE(bytes.empty());
    const PdfFile pdf(bytes);
    EXPECT_EQ(pdf.entries, 6);
    ExpectExactOffsets(pdf);
    const std::string check = RunCommand("qpdf --check '" + path + "'");
    EXPECT_NE(check.find("No syntax or stream encoding errors found"), std::string::npos) << check;
    const std::string info = RunCommand("pdfinfo '" + path + "'");
    EXPECT_NE(info.find("Page size:"), std::string::npos) << info;
    EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
    ASSERT_EQ(RunGhostscript("-sDEVICE=pnggray -r300 -o ean.png '" + path + "'"), 0) << ReadFileBytes("gs-output.txt");
    EXPECT_EQ(DecodeFileWithZbar("ean.png"), "EAN-13:5012345678900");
}

} // namespace
