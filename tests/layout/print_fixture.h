// Fixture of the printing tests: the window layer as at start-up, a 2 x 8 sheet of labels on A4
// whose label carries a Code 128 serial number, the printer's output folder, and the oracles:
// pdfinfo for the pages, pdftoppm for the pages' pixels and zbarimg for each label's barcode.
#pragma once

#include "layout/globals/sheet.h"
#include "layout/items.h"
#include "layout/printloop.h"
#include "platform/answers/answers.h"
#include "platform/shell/shell.h"
#include "platform/user/msgbox.h"
#include "symbology/byname.h"
#include "symbology/settings.h"
#include "tests/output/exporthelpers.h"
#include "tests/support/decode.h"
#include "tests/toolbox/window_fixture.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace print_test {

// A 2 x 8 sheet of 99.1 x 33.9 mm labels on A4, in 1/720 inch.
constexpr int kLeft = 132, kTop = 366, kWidth = 2809, kHeight = 961, kGapAcross = 71;
constexpr int kAcross = 2, kDown = 8;
constexpr int kDpi = 150; // pdftoppm's resolution

inline void SetField(char *field, const std::string &text) {
    std::memset(field, 0, kItemFieldBytes);
    std::memcpy(field, text.data(), std::min<size_t>(text.size(), kItemFieldBytes - 1));
}

// Runs a command; its standard output.
inline std::string RunCommand(const std::string &command) {
    std::string out;
    if (FILE *p = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
            out.append(buffer, n);
        pclose(p);
    }
    return out;
}

// The page count pdfinfo reports; -1 when it reads none.
inline int PdfPages(const std::string &path) {
    const std::string info = RunCommand("pdfinfo '" + path + "' 2>/dev/null");
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// The files of a folder (names only).
inline std::vector<std::string> FilesIn(const std::string &folder) {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The texts of the alerts shown since the last call, oldest first.
inline std::vector<std::string> TakeAlertTexts() {
    std::vector<std::string> texts;
    for (const StandInShownMessage &shown : StandInShownMessages())
        texts.push_back(shown.text);
    StandInClearShownMessages();
    return texts;
}

class PrintTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        unsetenv("VINTREL_ANSWERS");
        printFolder_ = TempDir() + "/printed";
        std::filesystem::create_directories(printFolder_);
        WriteProfileStringA("printing", "folder", printFolder_.c_str());
        gSheet.leftMargin = kLeft;
        gSheet.topMargin = kTop;
        gSheet.across = kAcross;
        gSheet.down = kDown;
        gSheet.gapAcross = kGapAcross;
        gSheet.gapDown = 0;
        gSheet.labelWidth = kWidth;
        gSheet.labelHeight = kHeight;
    }
    void TearDown() override {
        DisposeItemList(gItems, &gSheet);
        DisposeItemList(gUndoItems, &gUndoSheet);
        WindowTest::TearDown();
    }

    const std::string &PrintFolder() const { return printFolder_; }

    // Appends an item of the kind with its defaults at the rectangle; its index.
    static int AddItem(int kind, const Rect &bounds) {
        if (NewLayoutItem() != 0) return -1;
        const int n = gSheet.lastItemIndex;
        gItems[n]->kind = int16_t(kind);
        SetItemDefaults(n);
        gItems[n]->bounds = bounds;
        return n;
    }

    // A Code 128 barcode at (left, top) of each label, the serial number prefix + counter, stored
    // from the current settings as the palette stores an item.
    static int AddSerialBarcode(int left, int top, const std::string &prefix, const std::string &counter,
                                const std::string &end = "9999", const std::string &increment = "0001") {
        SelectCodeTypeByName("Code 128");
        gMagnification = 100;
        gBarHeight = 20; // millimetres with the human-readable line
        const int n = AddItem(kItemBarcode, Rect{left, top, left, top});
        gDataSource = kDataSerial;
        std::strcpy(gItemTemplate, counter.c_str());
        std::strcpy(gSerialPrefix, prefix.c_str());
        gSerialSuffix[0] = 0;
        std::strcpy(gItemSerialIncrement, increment.c_str());
        std::strcpy(gItemSerialEnd, end.c_str());
        gCodeDataLength = int(prefix.size() + counter.size());
        gItemText = nullptr;
        StoreItemSettings(n, 2);
        return n;
    }

    // The counter of a serial item's data text (up to its first vertical tab).
    static std::string Counter(int n) {
        const std::string data = gItems[n]->data;
        return data.substr(0, data.find('\v'));
    }

    // The documents printed into the output folder (PDF or PostScript files), sorted.
    std::vector<std::string> Printed() const {
        std::vector<std::string> files;
        for (const std::string &name : FilesIn(printFolder_))
            if (name.size() > 4 && (name.substr(name.size() - 4) == ".pdf" || name.substr(name.size() - 3) == ".ps") &&
                name.find("_va_") == std::string::npos) // a press job's variable-area files are no print output
                files.push_back(printFolder_ + "/" + name);
        return files;
    }

    // The label's rectangle on the page in points (column c, row r, 1-based).
    static Rect LabelRect(int c, int r) {
        const int x = ((kWidth + kGapAcross) * (c - 1) + kLeft) / 10;
        const int y = (kHeight * (r - 1) + kTop) / 10;
        return Rect{x, y, x + kWidth / 10, y + kHeight / 10};
    }

    // Renders the PDF's pages with pdftoppm (at `dpi`), crops every label position of every page and reads
    // each crop with one zbarimg run. The text read at (page, column, row); "" when none.
    std::map<std::array<int, 3>, std::string> ReadLabels(const std::string &pdf, int pages, int dpi = kDpi) const {
        const std::string prefix = TempDir() + "/page";
        if (const char *keep = std::getenv("VINTREL_KEEP_DRAWINGS"))
            std::filesystem::copy_file(pdf, std::string(keep) + "/" + std::filesystem::path(pdf).filename().string(),
                                       std::filesystem::copy_options::overwrite_existing);
        RunCommand("pdftoppm -gray -r " + std::to_string(dpi) + " '" + pdf + "' '" + prefix + "'");
        std::vector<std::pair<std::array<int, 3>, std::string>> crops;
        for (int p = 1; p <= pages; p++) {
            char name[64];
            std::snprintf(name, sizeof name, "-%d.pgm", p);
            GreyImage page = ReadPgm(prefix + name);
            if (page.width == 0) {
                std::snprintf(name, sizeof name, "-%02d.pgm", p);
                page = ReadPgm(prefix + name);
            }
            EXPECT_GT(page.width, 0) << "page " << p;
            for (int c = 1; c <= kAcross; c++) {
                for (int r = 1; r <= kDown; r++) {
                    const Rect box = LabelRect(c, r);
                    Raster crop;
                    crop.width = (box.right - box.left) * dpi / 72;
                    crop.height = (box.bottom - box.top) * dpi / 72;
                    crop.pixels.resize(size_t(crop.width) * size_t(crop.height));
                    for (int y = 0; y < crop.height; y++)
                        for (int x = 0; x < crop.width; x++)
                            crop.pixels[size_t(y) * size_t(crop.width) + size_t(x)] =
                                uint8_t(page.At(box.left * dpi / 72 + x, box.top * dpi / 72 + y));
                    const std::string path = TempDir() + "/crop-" + std::to_string(p) + "-" + std::to_string(c) + "-" +
                                             std::to_string(r) + ".pgm";
                    WritePgm(crop, path);
                    crops.push_back({{p, c, r}, path});
                }
            }
        }
        std::string command = "zbarimg --nodbus --xml -q";
        for (const auto &crop : crops)
            command += " '" + crop.second + "'";
        const std::string xml = RunCommand(command + " 2>/dev/null");
        std::map<std::array<int, 3>, std::string> read;
        for (const auto &crop : crops) {
            const size_t source = xml.find("<source href='" + crop.second + "'>");
            if (source == std::string::npos) continue;
            const size_t close = xml.find("</source>", source);
            const size_t data = xml.find("<![CDATA[", source);
            if (data == std::string::npos || data > close) continue;
            const size_t end = xml.find("]]>", data);
            read[crop.first] = xml.substr(data + 9, end - data - 9);
        }
        return read;
    }

    static std::vector<std::string> TakeAlerts() { return TakeAlertTexts(); }

  private:
    std::string printFolder_;
};

} // namespace print_test
