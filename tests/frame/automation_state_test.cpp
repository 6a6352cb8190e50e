// Codes made by automation commands, one after another in one program: each code starts from its
// own settings (nothing derived from the code before survives), and a code that cannot be made is
// refused with its type's message and writes no file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frame/commandstring.h"
#include "frame/ddeserver.h"
#include "platform/user/msgbox.h"
#include "symbology/settings.h"
#include "tests/support/decode.h"
#include "tests/support/fixture.h"

namespace {

namespace fs = std::filesystem;

class AutomationStateTest : public VintrelTest {
  protected:
    void SetUp() override {
        VintrelTest::SetUp();
        // The program's start-up size and bar height (the code settings file's defaults).
        gMagnification = 100;
        gBarHeight = gBarHeightEntered = 22.85;
    }

    // Runs one making command (as the Vintrel topic's execute does) into a fresh folder; the
    // files it wrote.
    std::vector<std::string> Make(const std::string &keys) {
        const std::string folder = TempDir() + "/out" + std::to_string(++runs_) + "/";
        fs::create_directories(folder);
        const std::string text = keys + ",saveto:\"" + folder + "\"";
        std::snprintf(gDdeCommand, sizeof gDdeCommand, "%s", text.c_str());
        RunDdeCommand(gDdeCommand, 1);
        std::vector<std::string> files;
        for (const auto &entry : fs::directory_iterator(folder))
            files.push_back(entry.path().string());
        return files;
    }

    // The file's text without the lines that carry the time of making.
    static std::string Timeless(const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        std::string line, out;
        while (std::getline(in, line))
            if (line.rfind("%%CreationDate", 0) != 0) out += line + "\n";
        return out;
    }

    // The EPS rendered by Ghostscript at 600 dpi and read by zbarimg.
    std::string DecodeEps(const std::string &eps) {
        const std::string png = TempDir() + "/decoded.png";
        const std::string gs = "gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=pnggray -r600 -sOutputFile=" + png +
                               " '" + eps + "' 2>/dev/null";
        if (std::system(gs.c_str()) != 0) return "gs failed";
        return DecodeFileWithZbar(png);
    }

    int runs_ = 0;
};

// An ISBN's caption is not carried into the ISBN-13 made next: the second file is the one the
// ISBN-13 command makes alone, and reads as its own number. Likewise an ISSN's caption does not
// widen the Data Matrix made after it.
TEST_F(AutomationStateTest, NoCaptionCarriedIntoTheNextCode) {
    const std::string isbn13 = "type:\"ISBN-13\",data:\"978109214691\",saved:\"eps5\"";
    const std::vector<std::string> alone = Make(isbn13);
    ASSERT_EQ(alone.size(), 1u);
    const std::string matrix = "type:\"DataMatrix\",data:\"AB\",saved:\"eps5\"";
    const std::vector<std::string> matrixAlone = Make(matrix);
    ASSERT_EQ(matrixAlone.size(), 1u);

    ASSERT_EQ(Make("type:\"ISBN -OCRB\",data:\"485006004\",saved:\"eps5\"").size(), 1u);
    const std::vector<std::string> after = Make(isbn13);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_TRUE(Timeless(after[0]) == Timeless(alone[0])) << after[0] << " differs from " << alone[0];
    EXPECT_EQ(DecodeEps(after[0]), "EAN-13:9781092146913");

    ASSERT_EQ(Make("type:\"ISSN -OCRB\",data:\"0317847\",saved:\"eps5\"").size(), 1u);
    const std::vector<std::string> matrixAfter = Make(matrix);
    ASSERT_EQ(matrixAfter.size(), 1u);
    EXPECT_TRUE(Timeless(matrixAfter[0]) == Timeless(matrixAlone[0]))
        << matrixAfter[0] << " differs from " << matrixAlone[0];
}

// A code made right after another type's code gives the file the code makes alone, in each
// vector output: no text of the code before stands behind the new data (a Halfords code shows
// its item code, shorter than the EAN Presscode data before it), and no matrix setting of a
// Data Matrix reaches the GS1 or CIP forms made next.
TEST_F(AutomationStateTest, NothingCarriedIntoTheNextCode) {
    struct Case {
        const char *before;
        const char *code;
    };
    const Case cases[] = {
        {"type:\"EAN Presscode\",data:\"590123412345\"", "type:\"Halfords\",data:\"12345\""},
        {"type:\"Halfords\",data:\"12345\"", "type:\"Halfords\",data:\"12345\""},
        {"type:\"EAN 13\",data:\"590123412345\"", "type:\"Halfords\",data:\"54321\""},
        {"type:\"DataMatrix\",data:\"Vintrel 2026\"", "type:\"GS1 DataMatrix\",data:\"0109501101530003\""},
        {"type:\"DataMatrix\",data:\"Vintrel 2026\"", "type:\"CIPDatamaxtrix\",data:\"3400930000120\""},
    };
    for (const Case &c : cases)
        for (const char *output : {"eps5", "eps5PC", "pdf"}) {
            SCOPED_TRACE(std::string(c.before) + " then " + c.code + " as " + output);
            const std::string saved = std::string(",saved:\"") + output + "\"";
            const std::vector<std::string> alone = Make(c.code + saved);
            ASSERT_EQ(alone.size(), 1u);
            ASSERT_EQ(Make(c.before + saved).size(), 1u);
            const std::vector<std::string> after = Make(c.code + saved);
            ASSERT_EQ(after.size(), 1u);
            EXPECT_EQ(fs::path(after[0]).filename(), fs::path(alone[0]).filename());
            EXPECT_TRUE(Timeless(after[0]) == Timeless(alone[0])) << after[0] << " differs from " << alone[0];
        }
}

// Data the type cannot take: each command answers with the type's own message and writes no
// file; data one digit longer than the type holds has its check digit made again.
TEST_F(AutomationStateTest, DataTheTypeCannotTake) {
    struct Case {
        const char *keys;
        const char *message; // "" for a code that is made
        const char *decoded; // zbarimg's reading of the made code
    };
    const Case cases[] = {
        // The 12 digits the ISBN-13 maker expects, not padded to 13.
        {"type:\"ISBN-13\",data:\"978030640615\"", "", "EAN-13:9780306406157"},
        // 13 digits with a wrong check digit: cut to 12, the check digit computed again.
        {"type:\"EAN 13\",data:\"5901234123450\"", "", "EAN-13:5901234123457"},
        {"type:\"ISBN-13\",data:\"9780306406150\"", "", "EAN-13:9780306406157"},
        // Longer than the type's digits and its check digit.
        {"type:\"ITF ICELAND\",data:\"15400141288761234\"", "ITF ICELAND needs 13 digits.", ""},
        {"type:\"EAN 13\",data:\"59012341234512\"", "EAN 13 needs 12 digits.", ""},
        // A name no code type has.
        {"type:\"EAN-UCC-13\",data:\"123\"", "EAN-UCC-13 is not a code type.", ""},
        // Characters the type has no bars for (they made files no reader takes, or of other data).
        {"type:\"EAN 13\",data:\"590123A12345\"", "Not allowed in this code type Sorry", ""},
        {"type:\"UPC A\",data:\"0360002914a\"", "Not allowed in this code type Sorry", ""},
        {"type:\"EAN 8\",data:\"963!507\"", "Not allowed in this code type Sorry", ""},
        {"type:\"Code 39\",data:\"vintrel-39\"", "Not allowed in this code type Sorry", ""},
        {"type:\"Code 93\",data:\"VINTREL-93x\"", "Not allowed in this code type Sorry", ""},
        {"type:\"Code 39\",data:\"VINTREL-39\"", "", "CODE-39:VINTREL-39"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        StandInClearShownMessages();
        const std::vector<std::string> files = Make(std::string(c.keys) + ",saved:\"eps5\"");
        const auto &shown = StandInShownMessages();
        if (c.message[0]) {
            EXPECT_TRUE(files.empty());
            ASSERT_FALSE(shown.empty());
            EXPECT_EQ(shown.back().text, c.message);
        } else {
            EXPECT_TRUE(shown.empty()) << shown.back().text;
            ASSERT_EQ(files.size(), 1u);
            EXPECT_EQ(DecodeEps(files[0]), c.decoded);
        }
    }
}

// A short datum is still padded with zeros to the type's digits before it is made.
TEST_F(AutomationStateTest, ShortDataStillPadded) {
    const std::vector<std::string> files = Make("type:\"EAN 8\",data:\"12345\",saved:\"eps5\"");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(fs::path(files[0]).filename().string(), "EAN-8-00123457.EPS");
    EXPECT_EQ(DecodeEps(files[0]), "EAN-8:00123457");
}

} // namespace
