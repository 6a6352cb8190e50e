// Making codes from the palette: the data read from the fields, the single barcode item, the
// fields each page empties, and the print-time fields with their data length.
#include "frame/makecode.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "layout/globals/sheet.h"
#include "layout/items.h"
#include "layout/render.h"
#include "output/globals/globals.h"
#include "output/outputnames.h"
#include "output/saveoutput.h"
#include "symbology/byname.h"
#include "symbology/codetypes.h"
#include "symbology/elements.h"
#include "symbology/maker.h"
#include "symbology/settings.h"
#include "tests/frame/frametest.h"
#include "tests/support/matrix.h"
#include "tests/support/png_raster.h"
#include "toolbox/ports.h"
#include "toolbox/textedit.h"

namespace {

class MakeCodeTest : public FrameTest {
  protected:
    void SetUp() override {
        FrameTest::SetUp();
        StartPalette();
        SetPort(gMainWindow);
        for (int entry : {0, 1, 2, 3})
            gSerialPageFields[entry] = MakeField(Rect{45, 10 + 20 * entry, 126, 24 + 20 * entry});
        gPrintTimePageFields[1] = MakeField(Rect{10, 150, 126, 165});
        gPrintTimePageFields[2] = MakeField(Rect{100, 175, 123, 190});
    }

    static WindowPtr MakeField(Rect r) {
        gFieldKind = kFieldCentredToo;
        return TENewScaled(&r, &r);
    }

    static void Set(WindowPtr field, const char *text) { TESetText(text, static_cast<int>(std::strlen(text)), field); }

    static std::string Text(WindowPtr field) {
        char text[256];
        TEGetText(text, sizeof text, field);
        return text;
    }
};

TEST_F(MakeCodeTest, CodePageMakesTheSingleItemAndEmptiesTheSerialRange) {
    SelectCodeTypeByName("EAN 13");
    gPalettePage = 0;
    Set(gCodeFields[16], "5012345-67890");
    Set(gSerialPageFields[0], "100");
    Set(gSerialPageFields[1], "200");
    Set(gSerialPageFields[3], "5");
    gDataSource = kDataSerial;
    EXPECT_EQ(MakeCodeFromPalette(), 0);
    EXPECT_EQ(gDataSource, kDataFixed);
    ASSERT_NE(gItems[0], nullptr);
    EXPECT_EQ(Text(gSerialPageFields[0]), "");
    EXPECT_EQ(Text(gSerialPageFields[1]), "");
    EXPECT_EQ(Text(gSerialPageFields[3]), "5") << "the data length stays";
    EXPECT_EQ(Text(gCodeFields[16]), "5012345-67890");
}

TEST_F(MakeCodeTest, PrintTimeFieldsAndABoundedDataLength) {
    gPalettePage = 5;
    Set(gCodeFields[16], "ABCDEFG");
    Set(gPrintTimePageFields[1], "Which lot?");
    Set(gPrintTimePageFields[2], "0x10");
    const struct {
        const char *length;
        const char *data;
        int dataLength;
    } cases[] = {{"3", "ABC", 3}, {"99", "ABCDEFG", 7}, {"x", "ABCDEFG", 0}, {"0", "ABCDEFG", 0}};
    for (const auto &c : cases) {
        Set(gSerialPageFields[3], c.length);
        ReadPaletteData();
        EXPECT_STREQ(gCodeData, c.data) << c.length;
        EXPECT_EQ(gCodeDataLength, c.dataLength) << c.length;
        EXPECT_EQ(gDataSource, kDataAskAtPrint);
    }
    EXPECT_STREQ(gAskPrompt, "Which lot?");
    EXPECT_EQ(gRepeatCount, 16);
    EXPECT_EQ(gRepeatLeft, 16);
    Set(gPrintTimePageFields[2], "0");
    ReadPrintTimeFields();
    EXPECT_EQ(gRepeatCount, 0);
    EXPECT_EQ(gRepeatLeft, 16) << "a count of 0 leaves the labels left";
}

// Data pasted into the data field and made with Return, as a person would: data longer than the
// type holds with its check digit is refused with the type's message and nothing is made; one
// digit longer is made with its check digit computed again; the maker's own message for short
// data, and the type's for characters it has no bars for, stay.
TEST_F(MakeCodeTest, OverlongPastedDataIsRefused) {
    struct Case {
        const char *type;
        const char *pasted;
        const char *message; // "" when the code is made
        const char *encoded; // the code made
        bool itemMade;       // the single code's item made (the maker then says why it refuses)
    };
    const Case cases[] = {
        {"EAN 13", "59012341234512", "EAN-UCC 13 needs 12 digits.", "", false},
        {"EAN 13", "5901234-1234512", "EAN-UCC 13 needs 12 digits.", "", false},
        {"EAN 8", "123456789", "EAN-UCC 8 needs 7 digits.", "", false},
        {"EAN 13", "5901234123450", "", "5901234123457", true},
        {"EAN 13", "590123412345", "", "5901234123457", true},
        {"EAN 13", "59012341234", "EAN 13 needs 12 digits.", "", true},
        // Pasted past the key filter: characters the type has no bars for.
        {"EAN 13", "59012A412345", "Not allowed in this code type Sorry", "", true},
        {"UPC A", "0360002914a", "Not allowed in this code type Sorry", "", true},
        {"Code 39", "vintrel", "Not allowed in this code type Sorry", "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.pasted);
        DisposeItemList(gItems, &gSheet);
        ResetSheetLayout();
        gLastEncodedData[0] = 0;
        SelectCodeTypeByName(c.type);
        gPalettePage = 0;
        gCurrentWindow = gMainWindow;
        TESetText("", 0, gCodeFields[16]);
        TEActivate(gCodeFields[16]);
        gFocusField = 0;
        ASSERT_TRUE(OpenClipboard(gMainWindow));
        EmptyClipboard();
        const size_t size = std::strlen(c.pasted) + 1;
        HGLOBAL text = GlobalAlloc(GMEM_MOVEABLE, size);
        std::memcpy(GlobalLock(text), c.pasted, size);
        GlobalUnlock(text);
        SetClipboardData(CF_TEXT, text);
        CloseClipboard();
        InjectChord(VK_CONTROL, 'V');
        Settle();
        ASSERT_EQ(Text(gCodeFields[16]), c.pasted);
        StandInClearShownMessages();
        ResetTrace();
        InjectKey(VK_RETURN);
        Settle();
        ASSERT_TRUE(Traced("MakeCodeFromPalette"));
        const auto &shown = StandInShownMessages();
        if (c.message[0]) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown.back().text, c.message);
            EXPECT_EQ(gElementCount, 0) << "no symbol";
            EXPECT_EQ(gItems[0] != nullptr, c.itemMade);
        } else {
            EXPECT_TRUE(shown.empty()) << shown.back().text;
            EXPECT_STREQ(gLastEncodedData, c.encoded);
        }
    }
}

// Data of 300 characters pasted into the data field and made with Return: the symbol, and the
// EPS, PDF and TIFF files that File > Export writes of it, read back whole by zxing-cpp (the
// 255th character used to be made a NUL: the item's data field holds 254).
TEST_F(MakeCodeTest, LongDataIsMadeAndExportedWhole) {
    std::string data;
    for (int i = 0; i < 300; i++)
        data += "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"[i % 36];
    const struct {
        const char *name; // zxing's format name
        int family;
    } kTypes[] = {{"QRCode", kFamilyQrCode}, {"DataMatrix", kFamilyDataMatrix}, {"PDF417", kFamilyPdf417}};
    const struct {
        const char *path;
        int kind, format;
    } kPaths[] = {{"symbol", 0, 0},
                  {"EPS", kOutputVector, kFormatIllustrator5},
                  {"PDF", kOutputVector, kFormatPdf13},
                  {"TIFF", kOutputTiff, kFormatIllustrator5}};
    const std::string folder = TempDir() + "/export/";
    gSaveMode = kSaveToSaveFolder;
    gSaveFolder[0] = 0;
    AppendPString(gSaveFolder, folder.data(), int(folder.size()));
    gHideBatchDialogs = 1;
    for (const auto &type : kTypes) {
        for (const auto &path : kPaths) {
            SCOPED_TRACE(std::string(type.name) + " " + path.path);
            if (type.family == kFamilyPdf417) {
                gCodeFamily = kFamilyPdf417;
                gCodeVariant = 0;
            } else {
                SelectCodeTypeByName(type.name);
            }
            gMagnification = 100;
            gHumanReadable = 0;
            gPalettePage = 0;
            gOutputToFile = 0;
            gCurrentWindow = gMainWindow;
            Set(gCodeFields[16], data.c_str());
            TEActivate(gCodeFields[16]);
            gFocusField = 0;
            InjectKey(VK_RETURN);
            Settle();
            ASSERT_NE(gItems[0], nullptr);
            EXPECT_EQ(gItems[0]->dataLength, 300);
            if (path.kind == 0) {
                // The symbol as every drawing makes it: from the item's settings.
                LoadItemSettings(0);
                ASSERT_EQ(MakeBarcode(), 0);
                const Raster raster = type.family == kFamilyPdf417 ? RasterizeModules(StackedModules(), 2, {3}, 4)
                                                                   : RasterizeModules(BandModules(), 4, {}, 4);
                EXPECT_EQ(DecodeRaster(raster, type.name).text, data);
                continue;
            }
            std::filesystem::remove_all(folder);
            std::filesystem::create_directories(folder);
            RenderLayout(0, 0, kRenderScreen);
            gOutputToFile = kToFile;
            gOutputKind = path.kind;
            gOutputFormat = path.format;
            SaveOutput();
            std::string file;
            for (const auto &entry : std::filesystem::directory_iterator(folder))
                file = entry.path().string();
            ASSERT_FALSE(file.empty()) << "nothing written";
            std::string page = file;
            if (path.kind == kOutputTiff) {
                page = TempDir() + "/tiff.pdf";
                ASSERT_EQ(std::system(("tiff2pdf -o '" + page + "' '" + file + "' >/dev/null 2>&1").c_str()), 0);
            }
            const std::string png = TempDir() + "/page.png";
            ASSERT_EQ(std::system(("gs -q -dSAFER -dNOPAUSE -dBATCH -dEPSCrop -sDEVICE=pnggray -r600 -o '" + png +
                                   "' '" + page + "' >/dev/null 2>&1")
                                      .c_str()),
                      0);
            EXPECT_EQ(DecodeRaster(ReadPngRaster(png), type.name).text, data);
        }
    }
}

} // namespace
