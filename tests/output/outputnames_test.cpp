// Output file names: the name from the code type and data, its cleaning and cut, the matrix and
// batch names, the extensions, the save modes, and names made from data that try to leave the
// chosen folder.
#include "tests/support/fixture.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>

#include "layout/globals/sheet.h"
#include "layout/items.h"
#include "output/outputnames.h"
#include "platform/user/msgbox.h"
#include "tests/output/exporthelpers.h"
#include "toolbox/strings.h"

namespace {

// Each test starts from the example EAN-13, saved to a file as Illustrator EPS, and changes only
// the globals its case is about. Names are built from shared globals (human text, code data, batch
// name, save mode, folders), and making a name can change the human text, so a test that makes
// several names must set its inputs again in between.
class OutputNameTest : public VintrelTest {
  protected:
    void SetUp() override {
        VintrelTest::SetUp();
        MakeExampleEan13();
        gOutputKind = kOutputVector;
        gOutputFormat = kFormatIllustrator5;
        gOutputToFile = kToFile;
    }

    // The name MakeOutputName makes into the save folder (mode 3, no dialog), without the folder.
    std::string NameInFolder() {
        // Leaves gSaveMode at kSaveToSaveFolder. A test that wants the save dialog after calling
        // this has to put kSaveNormal back itself.
        const std::string folder = TempDir() + "/out/";
        SetSaveFolder(folder);
        gSaveMode = kSaveToSaveFolder;
        Str255 name;
        EXPECT_EQ(MakeOutputName(name, nullptr, nullptr), 1);
        const std::string path(reinterpret_cast<const char *>(name + 1), name[0]);
        EXPECT_EQ(path.substr(0, folder.size()), folder);
        // An empty name, which stands for a path that is too long, is shorter than the folder. The
        // std::min keeps substr from throwing then, so the test fails on its expectations and not
        // on an exception.
        return path.substr(std::min(folder.size(), path.size()));
    }

    static void SetSaveFolder(const std::string &folder) {
        // AppendPString adds behind what is already there, so the length byte has to be zeroed
        // first.
        gSaveFolder[0] = 0;
        AppendPString(gSaveFolder, folder.data(), int(folder.size()));
    }

    // A human-readable text that the name is made of alone (no code data behind it).
    static void SetHumanText(const std::string &text) {
        // The extra byte copies the terminating zero, because the text is read both as a C string
        // and through gHumanTextLength. The caller must keep the text within gHumanText, as no
        // length is checked here. The code data is emptied because a code longer than its text
        // would lend the name a check digit.
        std::memcpy(gHumanText, text.c_str(), text.size() + 1);
        gHumanTextLength = int(text.size());
        gCodeData[0] = 0;
        gCodeDataLength = 0;
    }
};

// Takes the length from byte 0, so an empty Pascal string gives "" and a full one all 255
// characters.
std::string PText(ConstStringPtr s) {
    return std::string(reinterpret_cast<const char *>(s + 1), s[0]);
}

TEST_F(OutputNameTest, TheSaveDialogProposesTypeAndData) {
    Str255 name;
    ASSERT_EQ(MakeOutputName(name, nullptr, nullptr), 1);
    ASSERT_FALSE(StandInFileDialogs().empty());
    EXPECT_EQ(StandInFileDialogs().back().fileName, "EAN-13-5012345678900.EPS");
    EXPECT_EQ(PText(name), TempDir() + "/EAN-13-5012345678900.EPS");

    // Human text without the check digit that the encoder added to fixed data: the name gets it.
    gHumanText[12] = 0;
    // The text is now the 12 digits 501234567890 while the code keeps its 13, so the name below
    // ends in the code's last digit, 0.
    gHumanTextLength = 12;
    EXPECT_EQ(NameInFolder(), "EAN-13-5012345678900.EPS");
    // Set again because the call before works on the human text itself. With gDataSource at 1 the
    // same 12 digits stay 12 in the name: no check digit is added.
    gHumanTextLength = 12;
    gDataSource = 1;
    EXPECT_EQ(NameInFolder(), "EAN-13-501234567890.EPS");
    // NameInFolder switched to the save folder mode; without this line no dialog would open for
    // the queued answer.
    gSaveMode = kSaveNormal;

    StandInQueueAnswer("cancel");
    EXPECT_EQ(MakeOutputName(name, nullptr, nullptr), 0);

    // "Strip Filetype From Filename" leaves the dialog its extension (it chooses the file type).
    gKeepFileType = 0;
    // The text is still the 12 digits and gDataSource still 1, hence the shorter proposal, here
    // with its ".EPS" although gKeepFileType is 0.
    ASSERT_EQ(MakeOutputName(name, nullptr, nullptr), 1);
    EXPECT_EQ(StandInFileDialogs().back().fileName, "EAN-13-501234567890.EPS");
}

TEST_F(OutputNameTest, NamesByKindAndData) {
    struct NameCase {
        const char *label;
        int kind;
        int format;
        const char *humanText; // null: the example EAN-13 as made
        int strip;
        const char *batchName;
        const char *expected;
        int stripFileType; // "Strip Filetype From Filename" (gKeepFileType 0)
    };
    // Cleaning differs by source. In the human text, blanks, control characters, 8-bit characters
    // and the backslash are dropped, so "AB 12" gives "AB12". In a batch name the unwanted
    // characters become "-", so "a/b:c#d e" gives "a-b-c-d-e", but a trailing blank is dropped. A
    // batch name stands alone, without the code type, whatever the strip option says. Names of
    // dots alone turn into hyphens, and a device name gets a leading "-" even with an extension
    // behind it; "COM10" and "CONS.x" are no device names and stay.
    const NameCase cases[] = {
        {"Illustrator EPS", kOutputVector, 95, nullptr, 0, "", "EAN-13-5012345678900.EPS"},
        {"PDF", kOutputVector, 1115, nullptr, 0, "", "EAN-13-5012345678900.PDF"},
        {"picture", kOutputPicture, 95, nullptr, 0, "", "EAN-13-5012345678900.EMF"},
        {"text", kOutputText, 0, nullptr, 0, "", "EAN-13-5012345678900.TXT"},
        {"TIFF", kOutputTiff, 95, nullptr, 0, "", "EAN-13-5012345678900.TIF"},
        {"BMP", kOutputBmp600, 95, nullptr, 0, "", "EAN-13-5012345678900.BMP"},
        {"font text: no extension", kOutputTextFile, 95, nullptr, 0, "", "EAN-13-5012345678900"},
        // The blank is removed from the text itself; the one after the type name becomes "-".
        {"blank in the data", kOutputVector, 95, "AB 12", 0, "", "EAN-13-AB12.EPS"},
        {"control and 8-bit characters", kOutputVector, 95, "A\tB\xE9\\C", 0, "", "EAN-13-ABC.EPS"},
        {"strip option", kOutputVector, 95, "5012345678900", 1, "", "5012345678900.EPS"},
        {"batch name with strip", kOutputVector, 95, nullptr, 1, "ABC123", "ABC123.EPS"},
        {"batch name cleaned", kOutputVector, 95, nullptr, 0, "a/b:c#d e", "a-b-c-d-e.EPS"},
        {"device name", kOutputVector, 95, "CON", 1, "", "-CON.EPS"},
        {"dots alone", kOutputTextFile, 95, "..", 1, "", "--"},
        {"three dots alone", kOutputVector, 95, nullptr, 0, "...", "---.EPS"},
        {"dots and a blank", kOutputVector, 95, nullptr, 0, ". .", ".-..EPS"},
        {"batch name with a trailing blank", kOutputVector, 95, nullptr, 0, "ABC ", "ABC.EPS"},
        {"device name with an extension, any case", kOutputVector, 95, nullptr, 0, "lpt1.x", "-lpt1.x.EPS"},
        {"device name of three letters", kOutputVector, 95, nullptr, 0, "nul", "-nul.EPS"},
        {"longer than a device name", kOutputVector, 95, nullptr, 0, "COM10", "COM10.EPS"},
        {"a device name's start", kOutputVector, 95, nullptr, 0, "CONS.x", "CONS.x.EPS"},
        {"cut at a blank", kOutputVector, 95, nullptr, 0,
         "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx yz",
         "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx.EPS"},
        {"file type stripped", kOutputVector, 95, nullptr, 0, "", "EAN-13-5012345678900", 1},
        {"file type stripped, PDF", kOutputVector, 1115, nullptr, 0, "", "EAN-13-5012345678900", 1},
        {"file type stripped, batch", kOutputTiff, 95, nullptr, 0, "ABC123", "ABC123", 1},
    };
    for (const NameCase &c : cases) {
        SCOPED_TRACE(c.label);
        // Made anew for each case, because the case before may have replaced or cleaned the human
        // text and emptied the code data.
        MakeExampleEan13();
        if (c.humanText) SetHumanText(c.humanText);
        gOutputKind = c.kind;
        gOutputFormat = c.format;
        gStripCodeTypeFromName = c.strip;
        // The table's flag is the reverse of the global: 1 in the table means the extension is
        // left off, which is gKeepFileType 0.
        gKeepFileType = c.stripFileType ? 0 : 1;
        snprintf(gOutputName, sizeof gOutputName, "%s", c.batchName);
        EXPECT_EQ(NameInFolder(), c.expected);
    }
}

// A blank dropped from the text does not make the code look longer than the text: no check
// digit is taken from the code (a Data Matrix "Vintrel 2026" was named "...Vintrel20266").
TEST_F(OutputNameTest, BlanksInTheDataAddNoCheckDigit) {
    MakeExampleEan13();
    SetHumanText("Vintrel 2026");
    // 13 bytes are the 12 characters and their zero. Text and code are equally long here; once the
    // blank is dropped the text has 11 characters against the code's 12, so comparing the lengths
    // after the cleaning would wrongly find a check digit.
    std::memcpy(gCodeData, "Vintrel 2026", 13);
    gCodeDataLength = 12;
    gOutputKind = kOutputVector;
    gOutputFormat = 95;
    gStripCodeTypeFromName = 1;
    EXPECT_EQ(NameInFolder(), "Vintrel2026.EPS");
}

TEST_F(OutputNameTest, CleaningChangesTheHumanTextItself) {
    SetHumanText("AB 12");
    // Called for its effect on gHumanText alone; the name it returns is not needed.
    NameInFolder();
    EXPECT_STREQ(gHumanText, "AB12");
    EXPECT_EQ(gHumanTextLength, 4);
}

TEST_F(OutputNameTest, LongDataIsCutToOneHundredCharacters) {
    SetHumanText(std::string(150, '7'));
    const std::string name = NameInFolder();
    // The limit covers the type name and the data but not the extension: "EAN-13-" takes 7
    // characters, which leaves 93 digits, and ".EPS" brings the whole to 104.
    EXPECT_EQ(name, "EAN-13-" + std::string(93, '7') + ".EPS");
    EXPECT_EQ(name.size(), 104u);
}

TEST_F(OutputNameTest, MatrixNamesComeFromItemDataAndAreCleanedToo) {
    gCodeFamily = kFamilyQrCode;
    SetCodeTypeName("QR Code");
    gHumanReadable = 1;
    // Item 0 of the layout holds the data field.
    ASSERT_EQ(NewLayoutItem(), 0);
    ASSERT_NE(GetLayoutItem(0), nullptr);
    struct MatrixCase {
        std::string data;
        const char *expected;
    };
    // Vertical tabs part the fields of a matrix item's data. The name takes the first field, then
    // the second after a "-" if there is one, and leaves out the third. Unlike in the human text
    // of a linear code, control characters and slashes become "-" here and are not dropped.
    const MatrixCase cases[] = {
        {"Hello\v\v", "QR-Code--Hello.EPS"},
        {"Hello\vP\vS", "QR-Code--Hello-P.EPS"},
        {"../../etc/passwd\v\v", "QR-Code--..-..-etc-passwd.EPS"},
        {"a\rb\x01" + std::string(200, 'x') + "\v\v", nullptr},
    };
    for (const MatrixCase &c : cases) {
        SCOPED_TRACE(c.data.substr(0, 20));
        snprintf(gItems[0]->data, kItemFieldBytes, "%s", c.data.c_str());
        const std::string name = NameInFolder();
        if (c.expected) {
            EXPECT_EQ(name, c.expected);
        } else {
            // "QR-Code--" and "a-b-" are 13 characters, so 87 of the 200 x's fit before the cut at
            // 100.
            EXPECT_EQ(name, "QR-Code--a-b-" + std::string(100 - 13, 'x') + ".EPS");
        }
    }
}

TEST_F(OutputNameTest, DataNamesNeverLeaveTheChosenFolder) {
    // Scanned, imported or automation data that spells another folder: the file lands in the
    // folder, under a name of its own.
    const std::string folder = TempDir() + "/chosen/";
    std::filesystem::create_directories(folder);
    gOutputWriters.layoutBody = StandInBodies::Empty;
    struct EscapeCase {
        const char *label;
        const char *data;
        const char *batch;
    };
    const EscapeCase cases[] = {
        {"data", "../../x", ""},
        {"absolute data", "/tmp/x", ""},
        {"batch name", "", "../../x"},
        {"backslashes", "..\\..\\x", ""},
    };
    for (const EscapeCase &c : cases) {
        SCOPED_TRACE(c.label);
        // Starts each case with an empty folder, so the count of files at its end is that case's
        // alone.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        MakeExampleEan13();
        SetHumanText(c.data);
        snprintf(gOutputName, sizeof gOutputName, "%s", c.batch);
        // Both ways to a folder without a dialog: the save folder, and the batch folder that the
        // normal mode uses while dialogs are hidden.
        for (int mode : {kSaveToSaveFolder, kSaveNormal}) {
            SCOPED_TRACE(mode);
            gSaveMode = mode;
            SetSaveFolder(folder);
            gHideBatchDialogs = 1;
            gOutputFolder[0] = 0;
            AppendPString(gOutputFolder, folder.data(), int(folder.size()));
            Str255 name;
            ASSERT_EQ(MakeOutputName(name, nullptr, nullptr), 1);
            const std::filesystem::path path(PText(name));
            EXPECT_EQ(path.parent_path().string() + "/", folder);
            ASSERT_EQ(OpenOutputFile(name), 0);
            // The opened file is taken out of the global before the commit, so gExportFile does
            // not go on pointing to a file that is finished with.
            OutputFile *file = gExportFile;
            gExportFile = nullptr;
            ASSERT_EQ(CommitOutputFile(file), 0);
            EXPECT_TRUE(std::filesystem::exists(path));
        }
        int files = 0;
        // The walk starts one level above the chosen folder, so a file that landed beside it is
        // found too.
        for (const auto &entry : std::filesystem::recursive_directory_iterator(TempDir())) {
            if (entry.is_regular_file() && entry.path().extension() == ".EPS") {
                files++;
                EXPECT_EQ(entry.path().parent_path().string() + "/", folder) << entry.path();
            }
        }
        // Two saves but one file: both modes make the same name, and the second save replaces the
        // first.
        EXPECT_EQ(files, 1);
    }
}

TEST_F(OutputNameTest, SaveModesPlaceTheName) {
    Str255 name;
    const std::string data = TempDir() + "/data\\Corvane\\";

    gSaveMode = kSaveToBarcodesFolder;
    ASSERT_EQ(MakeOutputName(name, nullptr, nullptr), 1);
    EXPECT_EQ(PText(name), data + "Barcodes\\EAN-13-5012345678900.EPS");

    // This mode uses a fixed name without an extension; neither the code type nor the data goes
    // into it.
    gSaveMode = kSaveToDefaultFile;
    ASSERT_EQ(MakeOutputName(name, nullptr, nullptr), 1);
    EXPECT_EQ(PText(name), data + "Vintrel\\DefaultBarcode");

    gSaveMode = kSaveToGivenPath;
    SetSaveFolder("/some/where/given.eps");
    ASSERT_EQ(MakeOutputName(name, nullptr, nullptr), 1);
    EXPECT_EQ(PText(name), "/some/where/given.eps");

    // A folder and name too long for a path are no path at all, never a cut one.
    gSaveMode = kSaveToSaveFolder;
    // The folder has 242 characters and the name 24, together 266, more than the length byte of a
    // Str255 can tell. MakeOutputName still returns 1, so the empty name is the caller's only
    // sign.
    SetSaveFolder(std::string("/").append(240, 'f').append("/"));
    ASSERT_EQ(MakeOutputName(name, nullptr, nullptr), 1);
    EXPECT_EQ(name[0], 0);

    // A folder and name of 255 characters together are a path; one more is none.
    SetSaveFolder("/");
    ASSERT_EQ(MakeOutputName(name, nullptr, nullptr), 1);
    const std::string alone = PText(name).substr(1);
    ASSERT_FALSE(alone.empty());
    for (size_t total : {size_t(254), size_t(255), size_t(256)}) {
        // The 2 stands for the slashes around the run of g's. With a name of 24 characters, a
        // total of 255 takes 229 of them.
        const std::string folder = std::string("/").append(total - alone.size() - 2, 'g').append("/");
        SetSaveFolder(folder.c_str());
        ASSERT_EQ(MakeOutputName(name, nullptr, nullptr), 1);
        EXPECT_EQ(PText(name), total <= 255 ? folder + alone : "") << total;
        EXPECT_EQ(name[0], total <= 255 ? total : 0) << total;
    }

    // Save mode 0 with the save-to-folder destination: an empty name, which cannot be created.
    gSaveMode = kSaveNormal;
    gOutputToFile = kToSaveToFolder;
    ASSERT_EQ(MakeOutputName(name, nullptr, nullptr), 1);
    EXPECT_EQ(name[0], 0);
    EXPECT_EQ(OpenOutputFile(name), -1);
    EXPECT_TRUE(StandInFileDialogs().empty());
}

TEST_F(OutputNameTest, SaveModeOneAndTwoFilesLieInTheProgramsFolders) {
    gOutputWriters.layoutBody = StandInBodies::Empty;
    for (int mode : {kSaveToBarcodesFolder, kSaveToDefaultFile}) {
        SCOPED_TRACE(mode);
        gSaveMode = mode;
        ASSERT_EQ(WriteOutputFile(0), 1);
    }
    // The names were made with backslashes, yet the files are found under forward slashes: the
    // separators are converted on the way to the disk.
    EXPECT_TRUE(FileExistsOnDisk(TempDir() + "/data/Corvane/Barcodes/EAN-13-5012345678900.EPS"));
    EXPECT_TRUE(FileExistsOnDisk(TempDir() + "/data/Corvane/Vintrel/DefaultBarcode"));
    EXPECT_FALSE(std::filesystem::exists("/Barcodes/EAN-13-5012345678900.EPS"));
}

TEST_F(OutputNameTest, HiddenDialogsPickTheBatchFolderOnce) {
    gHideBatchDialogs = 1;
    const std::string folder = TempDir() + "/batch";
    std::filesystem::create_directories(folder);
    StandInQueueAnswer(folder.c_str());
    Str255 name;
    // Only one answer is queued, and it has no slash at its end. The first call asks for the
    // folder and adds the slash; the second reuses the folder, which the single recorded dialog
    // proves.
    ASSERT_EQ(MakeOutputName(name, nullptr, nullptr), 1);
    EXPECT_EQ(PText(name), folder + "/EAN-13-5012345678900.EPS");
    ASSERT_EQ(MakeOutputName(name, nullptr, nullptr), 1);
    EXPECT_EQ(PText(name), folder + "/EAN-13-5012345678900.EPS");
    EXPECT_EQ(StandInFileDialogs().size(), 1u);
}

TEST_F(OutputNameTest, TheSaveDialogAddsTheExtensionOfALabelLayout) {
    struct ExtensionCase {
        int format;
        int labelWidth;
        const char *typed;
        const char *expected;
    };
    const ExtensionCase cases[] = {
        {95, 1000, "label.eps", "label.eps"},
        {95, 1000, "label.EPS", "label.EPS"},
        {1115, 1000, "label.PDF", "label.PDF"},
        {1115, 1000, "label.pdf", "label.pdf"},
        {95, 0, "label.x1", "label.x1"},
        {95, 1000, "label.lbl", "label.lbl"},
        // A name with an extension of its own keeps it; only a name without one gets the type's.
        {95, 1000, "label.x1", "label.x1"},
        {1115, 1000, "label.txt", "label.txt"},
        {95, 1000, "shelf layout.lay", "shelf layout.lay"},
    };
    for (const ExtensionCase &c : cases) {
        SCOPED_TRACE(c.typed);
        gOutputFormat = c.format;
        gSheet.labelWidth = c.labelWidth;
        // The queued answer stands for what the user types over the proposed name. The expected
        // name equals the typed one in each row, so the case of the extension is kept as well.
        StandInQueueAnswer(c.typed);
        Str255 name;
        name[0] = 0;
        AppendPString(name, "proposed.EPS", 12);
        ASSERT_EQ(
            AskSaveFileName(nullptr, nullptr, name, MakeOSType('J', 'Q', 'T', 'W'), MakeOSType('E', 'P', 'S', 'F')), 1);
        EXPECT_EQ(PText(name), TempDir() + "/" + c.expected);
    }
}

TEST_F(OutputNameTest, AppendPStringStopsAt255Characters) {
    Str255 s;
    s[0] = 0;
    const std::string text(300, 'a');
    AppendPString(s, text.data(), 300);
    EXPECT_EQ(s[0], 255);
    // Index 256 lies just behind the 255th character: a full string still gets a terminating zero,
    // so a Str255 needs room for 257 bytes.
    EXPECT_EQ(s[256], 0);
    // In pieces: each takes what fits, the rest is left out; nothing, or no bytes, adds nothing.
    const struct {
        int start, count, length;
    } pieces[] = {{0, 0, 0}, {0, -3, 0}, {0, 7, 7}, {250, 5, 255}, {250, 6, 255}, {254, 1, 255}, {255, 1, 255}};
    for (const auto &p : pieces) {
        Str255 t;
        t[0] = uint8_t(p.start);
        // Filled with b's so that the checks can tell the old text, the added a's and the zero
        // apart. The zero is written even when nothing is added: from length 0 with count -3, byte
        // 1 turns from 'b' to 0. From length 250 with count 6, five a's fit and the sixth is left
        // out.
        std::memset(t + 1, 'b', 256);
        AppendPString(t, text.data(), p.count);
        EXPECT_EQ(t[0], p.length) << p.start << " + " << p.count;
        EXPECT_EQ(std::string(reinterpret_cast<char *>(t + 1), t[0]),
                  std::string(size_t(p.start), 'b') + std::string(size_t(p.length - p.start), 'a'));
        EXPECT_EQ(t[p.length + 1], 0);
    }
}

TEST_F(OutputNameTest, OpenImportFileRecordsTheChosenFileOrSaysItCannotBeOpened) {
    const std::string path = TempDir() + "/records.txt";
    WriteFileBytes(path, "a,b\r");
    StandInQueueAnswer(path.c_str());
    EXPECT_EQ(OpenImportFile(), 1);
    EXPECT_EQ(PText(gImportFileName), path);

    // A file that cannot be opened keeps the previous import file.
    const std::string locked = TempDir() + "/locked.txt";
    WriteFileBytes(locked, "x");
    static std::string lockedNative;
    // The path is kept in a static because the hook is a lambda without captures, which can still
    // use static variables. Other paths go on to the real open.
    lockedNative = locked;
    gShellHooks.fileOpen = [](const char *p, int flags, int mode) {
        if (lockedNative == p) {
            errno = EACCES;
            return -1;
        }
        return ::open(p, flags, mode);
    };
    StandInQueueAnswer(locked.c_str());
    StandInClearShownMessages();
    // The result is 1 here as well, so it does not tell whether the file could be opened. The
    // message and the unchanged gImportFileName do.
    EXPECT_EQ(OpenImportFile(), 1);
    ASSERT_EQ(StandInShownMessages().size(), 1u);
    EXPECT_EQ(StandInShownMessages()[0].text, "Error opening File");
    EXPECT_EQ(PText(gImportFileName), path);
}

} // namespace
