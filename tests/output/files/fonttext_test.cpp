// Font-text output: the Unicode form against the published Mac OS Roman mapping (iconv's table),
// a text longer than the element buffer, the UTF-8 form, the human-readable characters of a low
// symbol, and a batch of codes written as lines of one file.
#include "tests/support/fixture.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "frame/globals/globals.h"
#include "output/fonttext.h"
#include "output/outputnames.h"
#include "platform/answers/answers.h"
#include "platform/user/msgbox.h"
#include "symbology/elements.h"
#include "tests/output/exporthelpers.h"

namespace {

class FontTextTest : public VintrelTest {
  protected:
    void SetUp() override {
        VintrelTest::SetUp();
        folder_ = TempDir() + "/out/";
        std::filesystem::create_directories(folder_);
        gSaveMode = kSaveToSaveFolder;
        gSaveFolder[0] = 0;
        AppendPString(gSaveFolder, folder_.data(), int(folder_.size()));
        StandInClearShownMessages();
    }

    static void SetElements(const std::string &bytes) {
        ResetElementBuffer();
        for (unsigned char c : bytes)
            AppendElement(c);
    }

    static std::string Elements() {
        return std::string(reinterpret_cast<const char *>(gElementBuffer), size_t(gElementCount));
    }

    std::string folder_;
};

TEST_F(FontTextTest, UnicodeFormOfTheExample) {
    SetElements("A\x80\r");
    WriteElementsAsUnicodeText();
    EXPECT_EQ(gElementCount, 10);
    EXPECT_EQ(Elements(), std::string("\xFE\xFF\x00\x41\x00\xC4\x00\x0D\x00\x0A", 10));
}

TEST_F(FontTextTest, UnicodeFormFollowsTheMacRomanMapping) {
    std::string high;
    for (int c = 128; c < 256; c++)
        high += char(c);
    WriteFileBytes("high.bin", high);
    ASSERT_EQ(std::system("iconv -f MACINTOSH -t UTF-16BE high.bin >high.utf16"), 0);
    const std::string expected = ReadFileBytes("high.utf16");
    ASSERT_EQ(expected.size(), 256u);
    SetElements(high);
    WriteElementsAsUnicodeText();
    ASSERT_EQ(gElementCount, 2 + 256);
    const std::string converted = Elements().substr(2);
    for (int i = 0; i < 128; i++) {
        const int c = 128 + i;
        const std::string unit = converted.substr(size_t(2 * i), 2);
        // Apple's current table gives the increment sign and the Apple logo where the C
        // library's older one has the Greek capital delta and a private character.
        if (c == 0xC6) {
            EXPECT_EQ(unit, "\x22\x06");
        } else if (c == 0xF0) {
            EXPECT_EQ(unit, "\xF8\xFF");
        } else {
            EXPECT_EQ(unit, expected.substr(size_t(2 * i), 2)) << c;
        }
    }
    // The examples: 0xA0 a dagger, 0xDB the euro sign.
    EXPECT_EQ(converted.substr(2 * (0xA0 - 128), 2), "\x20\x20");
    EXPECT_EQ(converted.substr(2 * (0xDB - 128), 2), "\x20\xAC");
}

TEST_F(FontTextTest, TextLongerThanTheElementBufferIsKeptWhole) {
    // 6,000 elements make 12,002 bytes of UTF-16: more than the buffer holds.
    SetElements(std::string(5999, '\xE9') + "\r");
    ASSERT_EQ(gElementCount, 6000);
    const std::string before = Elements();
    WriteElementsAsUnicodeText();
    EXPECT_EQ(Elements(), before); // the elements are left as they were
    int32_t length = 0;
    const uint8_t *text = TextOutputBytes(&length);
    ASSERT_EQ(length, 2 + 5999 * 2 + 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(text) + length - 6, 6),
              std::string("\x00\xC8\x00\x0D\x00\x0A", 6));

    // Save Output writes all of it to the text file.
    MakeExampleEan13();
    SetElements(std::string(5999, '\xE9') + "\r");
    gOutputKind = kOutputText;
    gOutputFormat = kFormatTextUnicode;
    gOutputToFile = kToFile;
    SaveOutput();
    const std::string file = ReadFileBytes(folder_ + "EAN-13-5012345678900.TXT");
    EXPECT_EQ(file.size(), size_t(2 + 5999 * 2 + 4));
    EXPECT_EQ(file.substr(0, 4), std::string("\xFE\xFF\x00\xC8", 4)); // 0xE9 is E grave in Mac OS Roman
    // Afterwards the element buffer is the text again.
    EXPECT_EQ(TextOutputBytes(&length), gElementBuffer);
}

TEST_F(FontTextTest, Utf8FormTakesBytesAsLatin1) {
    SetElements("A\xE9\r");
    WriteElementsAsUtf8Text();
    EXPECT_EQ(Elements(), "\xEF\xBB\xBF"
                          "A\xC3\xA9\r");
    EXPECT_EQ(gElementCount, 7);
}

TEST_F(FontTextTest, SymbolTextOfLowAndTallSymbols) {
    struct TextCase {
        const char *label;
        std::string elements;
        double barHeight;
        std::string written;
    };
    const TextCase cases[] = {
        {"last row of a low symbol", std::string("\x05\x06\r\x05\x06\r12 34\r"), 4, "1234\r\n"},
        {"last row without its row end", std::string("\x05\r1a\xE9Z"), 4, "1aZ\r\n"},
        {"no row end", "AB-12", 4.9, "AB12\r\n"},
        {"tall symbol: the whole buffer", std::string("\x05\r12\r"), 5, std::string("\x05\r12\r\r\n")},
    };
    for (const TextCase &c : cases) {
        SCOPED_TRACE(c.label);
        SetElements(c.elements);
        gBarHeight = c.barHeight;
        const std::string path = TempDir() + "/symbol.txt";
        OutputFile *file = CreateOutputFile(path.c_str());
        ASSERT_NE(file, nullptr);
        WriteSymbolText(file);
        ASSERT_EQ(CommitOutputFile(file), 0);
        EXPECT_EQ(ReadFileBytes(path), c.written);
    }
}

TEST_F(FontTextTest, BatchOfCodesAppendsALineEach) {
    gOutputKind = kOutputTextFile;
    gOutputToFile = kToClipboard;
    gPalettePage = 1; // serial numbers
    const char *const data[] = {"501234567890", "501234567891", "501234567892"};
    std::string expected;
    for (const char *d : data) {
        MakeExampleEan13();
        SplitCodeText(d, 12, "", 0);
        ASSERT_EQ(MakeBarcode(), 0);
        memcpy(gHumanText, gCodeData, 14);
        gBarHeight = 4;
        expected += std::string(gCodeData, 13) + "\r\n";
        SaveOutput();
    }
    // One file, named after the first code, with three lines.
    EXPECT_EQ(ReadFileBytes(folder_ + "EAN-13-5012345678900"), expected);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), std::filesystem::directory_iterator()), 1);
    EXPECT_EQ(gTextOutputAppend, 1);

    // On the code page each code is a file of its own.
    gTextOutputAppend = 0;
    gPalettePage = 0;
    MakeExampleEan13();
    gBarHeight = 4;
    EXPECT_EQ(SaveTextOutput(0), 1);
    EXPECT_EQ(ReadFileBytes(folder_ + "EAN-13-5012345678900"), "5012345678900\r\n");
    EXPECT_EQ(gTextOutputAppend, 0);
}

TEST_F(FontTextTest, CancelledOrFailedFileWritesNothing) {
    MakeExampleEan13();
    gPalettePage = 2;
    gSaveMode = kSaveNormal;
    StandInQueueAnswer("cancel");
    EXPECT_EQ(SaveTextOutput(0), 0);
    EXPECT_EQ(gTextOutputAppend, 0); // a cancelled first code starts no batch
    EXPECT_TRUE(StandInShownMessages().empty());

    gSaveMode = kSaveToSaveFolder;
    const std::string missing = TempDir() + "/missing/";
    gSaveFolder[0] = 0;
    AppendPString(gSaveFolder, missing.data(), int(missing.size()));
    EXPECT_EQ(SaveTextOutput(0), 0);
    ASSERT_EQ(StandInShownMessages().size(), 1u);
    EXPECT_EQ(StandInShownMessages()[0].text, "Error creating file");
    EXPECT_EQ(gTextOutputAppend, 0);
}

} // namespace
