// Press job files: the numbers as the press reads them, the job name from the document's own file
// name, the job file's header and position records, one page file per label position with the
// static part and one record per variable item naming the variable-area file that is written.
#include "layout/pressjob.h"

#include "layout/printloop.h"
#include "output/outputfile.h"
#include "output/saveoutput.h"
#include "tests/layout/layout_fixture.h"
#include "tests/layout/print_fixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace print_test;

namespace {

std::string FileBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Zeros(size_t n) {
    return std::string(n, '\0');
}

// A variable-area body that only marks the file with the item and page it was written for.
int MarkVariableArea(int page, int item) {
    char text[64];
    std::snprintf(text, sizeof text, "%% item %d page %d\r", item, page);
    return ExportWriteText(text);
}

class PressJobTest : public LayoutTest {
  protected:
    void SetUp() override {
        LayoutTest::SetUp();
        gSheet.leftMargin = kLeft;
        gSheet.topMargin = kTop;
        gSheet.across = kAcross;
        gSheet.down = kDown;
        gSheet.gapAcross = kGapAcross;
        gSheet.labelWidth = kWidth;
        gSheet.labelHeight = kHeight;
        folder_ = TempDir() + "/press/";
        std::filesystem::create_directories(folder_);
    }
    std::string folder_;
};

} // namespace

TEST(PressNumbers, RealsAreFourteenCharactersWithTheirExponent) {
    static const struct {
        double value;
        const char *text;
    } kCases[] = {
        {431.8, "+.43180000E+03"},       // the press sheet's width, 17 inches in millimetres
        {279.4, "+.27940000E+03"},       // its height, 11 inches
        {0, "+.00000000E-00"},           // zero: exponent sign "-"
        {0.5, "+.50000000E-00"},         // below 1: no division, sign "-"
        {1, "+.10000000E+01"},           // one division brings 1 below 1
        {99.1, "+.99100000E+02"},        // a label width
        {9.999999999, "+.10000000E+02"}, // rounded up to 1: one more division
        {-3, "+.00000000E-00"},          // negative lengths are not written
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.value);
        char text[32];
        FormatPressReal(c.value, text);
        EXPECT_EQ(std::string(text), c.text);
        EXPECT_EQ(std::strlen(text), 14u);
    }
}

TEST(PressNumbers, JobNameIsTheFilesOwnNameCutToTheField) {
    static const struct {
        const char *document, *job;
    } kCases[] = {
        {"/home/ann/Labels/Label Sheet.lbl", "Label_Sheet"},             // folder and extension dropped, blank -> _
        {"C:\\Work\\two words.lbl", "two_words"},                        // the platform's separators too
        {"/tmp/A very long document name here.lbl", "A_very_long_docu"}, // cut to the 16-byte field
        {"Untitled", "Untitled"},
        {"", "Untitled"},
        {"/tmp/.hidden", ".hidden"},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.document);
        Str255 name = {};
        SetPString(name, c.document);
        char job[kPressJobNameSize];
        MakePressJobName(name, job);
        EXPECT_EQ(std::string(job), c.job);
    }
}

// A 2 x 8 sheet with two variable items: the job file, sixteen page files and the variable areas
// they name, with every field where the format puts it.
TEST_F(PressJobTest, JobAndPageFilesOfATwoByEightSheet) {
    const int fixedText = AddItem(kItemText);
    gItems[fixedText]->bounds = Rect{5, 5, 60, 20};
    const int serial = AddItem(kItemBarcode);
    gItems[serial]->humanSource = int16_t(1 + kDataSerial * 2);
    gItems[serial]->bounds = Rect{10, 20, 110, 60};
    const int imported = AddItem(kItemText);
    gItems[imported]->humanSource = int16_t(kDataImport * 2);
    gItems[imported]->bounds = Rect{120, 30, 200, 50};
    gOutputWriters.variableAreaBody = MarkVariableArea;

    ASSERT_EQ(WritePressJob(folder_.c_str(), "Label_Sheet"), 0);
    EXPECT_TRUE(TakeAlerts().empty());

    const std::string job = FileBytes(folder_ + "Label_Sheet.jb");
    const size_t header = 16 + 64 + 14 + 160 + 4 + 28 + 12 + 12 + 6 + 2 + 272 + 29 + 144 + 4 * (42 + 208);
    ASSERT_EQ(job.size(), header + 16 * 256);
    // An 11-character name and five zero bytes fill the 16-byte field.
    EXPECT_EQ(job.substr(0, 16), std::string("Label_Sheet") + Zeros(5));
    EXPECT_EQ(job.substr(16, 64), Zeros(64));
    EXPECT_EQ(job.substr(80, 14), "JB+00000016384");
    EXPECT_EQ(job.substr(254, 4), std::string("\x00\x04\x00\x0F", 4));
    EXPECT_EQ(job.substr(258, 28), "+.43180000E+03+.27940000E+03");
    EXPECT_EQ(job.substr(286, 12), "+00001+00001");
    EXPECT_EQ(job.substr(310, 6), "+00016"); // the label positions
    EXPECT_EQ(job.substr(590, 29), "Created with Indigo's V-Card ");
    EXPECT_EQ(job.substr(763, 42), std::string("\x00\x01", 2) + std::string(40, ' '));
    EXPECT_EQ(job.substr(763 + 250 * 3, 2), std::string("\x00\x08", 2));

    // The position records, column by column: numbers 1 to 8 are column 1 from top to bottom.
    for (int n = 1; n <= 16; n++) {
        SCOPED_TRACE(n);
        const std::string record = job.substr(header + size_t(n - 1) * 256, 256);
        const std::string page = "Label_Sheet_F1_" + std::to_string(n) + ".pg";
        EXPECT_EQ(record.substr(0, 2), Zeros(2));
        EXPECT_EQ(record.substr(2, 32), page + Zeros(32 - page.size()));
        EXPECT_EQ(record.substr(34, 48), Zeros(48));
        const int c = (n - 1) / 8 + 1, r = (n - 1) % 8 + 1;
        // The label's corner in whole points, in millimetres.
        const int x = ((kWidth + kGapAcross) * (c - 1) + kLeft) / 10, y = (kHeight * (r - 1) + kTop) / 10;
        char rx[32], ry[32];
        FormatPressReal(x * 25.4 / 72, rx);
        FormatPressReal(y * 25.4 / 72, ry);
        EXPECT_EQ(record.substr(82, 28), std::string(rx) + ry);
        EXPECT_EQ(record.substr(110, 6), "+00001");
        EXPECT_EQ(record.substr(116), Zeros(140));
    }
    EXPECT_EQ(job.substr(header + 82, 14), "+.45861111E+01"); // 13 points from the paper's edge

    // Sixteen page files, each naming the variable areas that were written for its position.
    int pageFiles = 0;
    for (const std::string &name : FilesIn(folder_))
        pageFiles += name.size() > 3 && name.substr(name.size() - 3) == ".pg";
    EXPECT_EQ(pageFiles, 16);
    for (int n : {1, 9, 16}) {
        SCOPED_TRACE(n);
        const std::string page = FileBytes(folder_ + "Label_Sheet_F1_" + std::to_string(n) + ".pg");
        const size_t head = 16 + 64 + 14 + 160 + 4 + 28 + 24 + 6 + 16 + 176 + 2;
        ASSERT_EQ(page.size(), head + 3 * 256);
        const std::string name = "Label_Sheet_F1_" + std::to_string(n) + ".pg";
        EXPECT_EQ(page.substr(0, 16), name.substr(0, 16));
        EXPECT_EQ(page.substr(80, 14), "PG+00000016384");
        char height[32], width[32];
        FormatPressReal(kHeight * 25.4 / 720, height);
        FormatPressReal(kWidth * 25.4 / 720, width);
        EXPECT_EQ(page.substr(258, 28), std::string(height) + width);
        EXPECT_EQ(page.substr(286, 24),
                  "+00000001083+00000003167");    // 961 and 2809 (1/720 inch) in 1/812 inch, truncated
        EXPECT_EQ(page.substr(310, 6), "+00003"); // the static part and two items
        EXPECT_EQ(page.substr(316, 16), std::string(16, '\xFF'));
        // The static part: the job's PostScript over the whole label.
        const std::string part = page.substr(head, 256);
        EXPECT_EQ(part.substr(0, 1), "3");
        EXPECT_EQ(part.substr(1, 30), "Label_Sheet.ps" + Zeros(16));
        EXPECT_EQ(part.substr(79, 5), std::string("\x00\x00\x00\x0F\x00", 5));
        EXPECT_EQ(part.substr(84, 28), "+.00000000E-00+.00000000E-00");
        EXPECT_EQ(part.substr(112, 28), std::string(height) + width);
        // One record per variable item, naming the file of that item and position.
        for (int k = 0; k < 2; k++) {
            const std::string record = page.substr(head + 256 * size_t(k + 1), 256);
            const int item = k == 0 ? serial : imported;
            const std::string area = "Label_Sheet_va_" + std::to_string(n) + "_" + std::to_string(item) + ".ps";
            EXPECT_EQ(record.substr(0, 1), "4");
            EXPECT_EQ(record.substr(1, 30), area + Zeros(30 - area.size()));
            const Rect b = gItems[item]->bounds;
            char top[32], left[32], h[32], w[32];
            FormatPressReal(b.top * 25.4 / 72, top);
            FormatPressReal(b.left * 25.4 / 72, left);
            FormatPressReal((b.bottom - b.top) * 25.4 / 72, h);
            FormatPressReal((b.right - b.left) * 25.4 / 72, w);
            EXPECT_EQ(record.substr(84, 56), std::string(top) + left + h + w);
            EXPECT_TRUE(std::filesystem::exists(folder_ + area)) << area;
            EXPECT_NE(FileBytes(folder_ + area).find("% item " + std::to_string(item) + " page 1\r"),
                      std::string::npos);
        }
    }
    EXPECT_EQ(gUnits, 2); // the display unit is back
    // Nothing but the finished files: no new files left half-written.
    for (const std::string &name : FilesIn(folder_))
        EXPECT_EQ(name.find(".~"), std::string::npos) << name;
}

// A folder that cannot be written: alert 33 once, and nothing is left behind.
TEST_F(PressJobTest, UnwritableFolderGivesOneAlert) {
    const int serial = AddItem(kItemText);
    gItems[serial]->humanSource = int16_t(kDataSerial * 2);
    gOutputWriters.variableAreaBody = MarkVariableArea;
    const std::string missing = TempDir() + "/no/such/folder/";
    EXPECT_EQ(WritePressJob(missing.c_str(), "Job"), -1);
    const std::vector<std::string> alerts = TakeAlerts();
    ASSERT_GE(alerts.size(), 1u);
    EXPECT_EQ(alerts[0], "Error creating file");
    EXPECT_FALSE(std::filesystem::exists(TempDir() + "/no"));
}
