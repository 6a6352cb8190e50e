// Save Output: a save that fails leaves the old file as it was, the DOS EPS header and its
// preview, the clipboard outputs, the kinds whose writer is missing, and what a save leaves.
#include "tests/support/fixture.h"

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

#include "layout/globals/sheet.h"
#include "output/outputnames.h"
#include "platform/shell/shell.h"
#include "platform/user/msgbox.h"
#include "platform/user/user.h"
#include "symbology/elements.h"
#include "tests/output/exporthelpers.h"
#include "toolbox/pictures.h"
#include "toolbox/ports.h"
#include "toolbox/shapes.h"

namespace {

// Gives each test the same start: the example EAN-13, an Illustrator 5 EPS as the output, and a
// save folder of its own below the temporary directory. A test then changes a few globals, calls
// WriteOutputFile or SaveOutput, and judges the result by the bytes on disk, the names left in the
// folder and the alerts shown.
class SaveOutputTest : public VintrelTest {
  protected:
    void SetUp() override {
        VintrelTest::SetUp();
        PinExportDate();
        MakeExampleEan13();
        gOutputKind = kOutputVector;
        gOutputFormat = kFormatIllustrator5;
        gOutputToFile = kToFile;
        folder_ = TempDir() + "/out/";
        std::filesystem::create_directories(folder_);
        gSaveMode = kSaveToSaveFolder;
        gSaveFolder[0] = 0;
        // The string carries its length in its first byte, so zeroing that byte empties it before
        // the folder is appended.
        AppendPString(gSaveFolder, folder_.data(), int(folder_.size()));
        gOutputWriters.layoutBody = StandInBodies::RectangleAndText;
        // Cleared last, so that the alerts a test reads come from its own saves and not from the
        // preparation.
        StandInClearShownMessages();
    }

    // The save derives this name from the symbology and the number, so it holds only for the
    // example symbol and for EPS output. Tests of other kinds build their path from folder_ and
    // their own extension.
    std::string Target() const { return folder_ + "EAN-13-5012345678900.EPS"; }

    // Texts of the messages shown since the last clear, oldest first. Comparing the whole list
    // with one text also proves that no second alert followed.
    std::vector<std::string> Alerts() const {
        std::vector<std::string> texts;
        for (const StandInShownMessage &m : StandInShownMessages())
            texts.push_back(m.text);
        return texts;
    }

    // The names in the output folder.
    std::vector<std::string> FolderNames() const {
        // A directory is listed in no fixed order. The tests compare the result only with a single
        // name or with none, so nothing is sorted here.
        std::vector<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(folder_))
            names.push_back(entry.path().filename().string());
        return names;
    }

    // Ends in a slash, so file names are appended to it directly.
    std::string folder_;
};

// Puts a little-endian number together byte by byte, whatever the alignment: 10 27 00 00 gives
// 0x2710, which is 10000. The cast to uint8_t keeps a char above 127 from being sign-extended into
// the higher bytes. The caller must make sure that at + 3 is still inside the string.
uint32_t Little32(const std::string &bytes, size_t at) {
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
           uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
}

// A body long enough to be written in many pieces.
int LongBody(double x, double y) {
    // A line takes 21 to 27 bytes depending on its digits, about 105,000 bytes in all. That is
    // well past the 30,000 the full-disk case lets through, so the failure falls inside the body.
    for (int i = 0; i < 4000; i++)
        ExportFormat("%d.000000 %d.000000  L\r", i, i);
    return WriteBodyEnd();
}

// Write hooks that fail once this many bytes have gone to the disk (a full disk).
size_t gBytesBeforeFull;
// Takes each write from the remaining budget and refuses one that no longer fits as a whole,
// without writing part of it. With 30,000 bytes left and pieces of 8,192, three would pass,
// leaving 5,424, and the fourth would fail.
ptrdiff_t FillingWrite(int file, const void *data, size_t size) {
    if (size > gBytesBeforeFull) {
        errno = ENOSPC;
        return -1;
    }
    // Cannot wrap below zero, because a larger size has already returned above.
    gBytesBeforeFull -= size;
    return ::write(file, data, size);
}

TEST_F(SaveOutputTest, ASaveThatFailsLeavesTheOldFileByteIdentical) {
    std::string old = "%!PS-Adobe-3.0 EPSF-3.0\rthe old file\r";
    // The length is given because the piece starts with a zero byte; without it the string would
    // end there and nothing would be added. Such bytes show that the old file is compared as
    // binary data.
    old += std::string("\0\xff\x01", 3);
    WriteFileBytes(Target(), old);
    gOutputWriters.layoutBody = LongBody;

    struct FailureCase {
        const char *label;
        // A plain function pointer, which works because the lambdas capture nothing. It is called
        // inside the loop, after the reset, since hooks set earlier would be lost.
        void (*fail)();
    };
    const FailureCase cases[] = {
        {"the disk fills in the middle",
         [] {
             gBytesBeforeFull = 30000;
             gShellHooks.fileWrite = FillingWrite;
         }},
        {"the data cannot be flushed", [] { gShellHooks.fileSync = [](int) { return -1; }; }},
        {"the rename fails", [] { gShellHooks.fileRename = [](const char *, const char *) { return -1; }; }},
    };
    for (const FailureCase &c : cases) {
        SCOPED_TRACE(c.label);
        // Takes out the hook of the previous case, so that each failure is tested alone.
        ResetPlatformShell();
        PinExportDate();
        StandInClearShownMessages();
        gSheet.labelWidth = 1000;
        gSheet.labelHeight = 1000;
        c.fail();
        EXPECT_EQ(WriteOutputFile(0), 0);
        // Each of the three failures is reported by the same single alert, whichever step went
        // wrong.
        EXPECT_EQ(Alerts(), std::vector<std::string>{"Error creating file"});
        EXPECT_EQ(ReadFileBytes(Target()), old);
        // Only the old file may remain: a new file that was partly written must have been removed
        // again.
        EXPECT_EQ(FolderNames(), std::vector<std::string>{"EAN-13-5012345678900.EPS"});
        EXPECT_EQ(gSheet.labelWidth, 1000); // a failed output leaves the document as it was
    }

    // Without a failure the new file replaces the old one.
    ResetPlatformShell();
    PinExportDate();
    EXPECT_EQ(WriteOutputFile(0), 1);
    const std::string saved = ReadFileBytes(Target());
    EXPECT_EQ(saved.substr(0, 24), "%!PS-Adobe-3.0 EPSF-3.0\r");
    EXPECT_EQ(saved.substr(saved.size() - 6), "%%EOF\r");
    EXPECT_EQ(gSheet.labelWidth, 1000); // the label layout stays the document
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"EAN-13-5012345678900.EPS"});
}

TEST_F(SaveOutputTest, DosEpsHeaderFieldsAndPlaceholderPreview) {
    gOutputKind = kOutputVectorPreview;
    // 100 x 50 points at 144 dpi, two pixels to a point, gives the 200 x 100 pixels that tiffinfo
    // is expected to report.
    gItemRect = Rect{0, 0, 100, 50};
    ASSERT_EQ(WriteOutputFile(0), 1);
    const std::string bytes = ReadFileBytes(Target());
    // Stops the test here if the file is no longer than the header, since the reads below index up
    // to byte 29 without checking.
    ASSERT_GT(bytes.size(), 30u);
    EXPECT_EQ(bytes.substr(0, 4), "\xC5\xD0\xD3\xC6");
    // The header holds pairs of start and length: PostScript at bytes 4 and 8, a Windows metafile
    // at 12 and 16, which is zero as there is none, and TIFF at 20 and 24.
    const uint32_t postScriptStart = Little32(bytes, 4), postScriptLength = Little32(bytes, 8);
    const uint32_t tiffStart = Little32(bytes, 20), tiffLength = Little32(bytes, 24);
    EXPECT_EQ(postScriptStart, 30u);
    EXPECT_EQ(Little32(bytes, 12), 0u);
    EXPECT_EQ(Little32(bytes, 16), 0u);
    // The TIFF starts right behind the PostScript and ends with the file, so there is neither a
    // gap between the sections nor anything after them.
    EXPECT_EQ(tiffStart, 30u + postScriptLength);
    EXPECT_EQ(tiffStart + tiffLength, bytes.size());
    // FFFF in the checksum field tells a reader to ignore the checksum.
    EXPECT_EQ(bytes.substr(28, 2), "\xFF\xFF");
    const std::string postScript = bytes.substr(postScriptStart, postScriptLength);
    EXPECT_EQ(postScript.substr(0, 24), "%!PS-Adobe-3.0 EPSF-3.0\r");
    EXPECT_EQ(postScript.substr(postScript.size() - 6), "%%EOF\r");
    // The preview is a TIFF of the symbol's size at 144 dpi that tiffinfo reads.
    const std::string preview = TempDir() + "/preview.tif";
    WriteFileBytes(preview, bytes.substr(tiffStart));
    // Needs the tiffinfo program on the path. Its output and its errors both go to the text file,
    // so a failed check can show them.
    ASSERT_EQ(std::system(("tiffinfo '" + preview + "' >tiffinfo.txt 2>&1").c_str()), 0);
    const std::string info = ReadFileBytes("tiffinfo.txt");
    EXPECT_NE(info.find("Image Width: 200 Image Length: 100"), std::string::npos) << info;
    EXPECT_NE(info.find("Resolution: 144, 144 pixels/inch"), std::string::npos) << info;
    EXPECT_EQ(info.find("Error"), std::string::npos) << info;
    // The PostScript section renders.
    WriteFileBytes(TempDir() + "/section.eps", postScript);
    EXPECT_EQ(RunGhostscript("-sDEVICE=nullpage -dEPSCrop '" + TempDir() + "/section.eps'"), 0);
    // The preview's scratch file is gone.
    char head[1024];
    GetHeadTiffPath(head);
    EXPECT_FALSE(FileExistsOnDisk(head));
}

TEST_F(SaveOutputTest, DosEpsHeaderOfTheExample) {
    uint8_t header[kDosEpsHeaderSize];
    // The second argument is where the TIFF starts, header included, not the length of the
    // PostScript. The length is derived from it: 10030 - 30 = 10000.
    MakeDosEpsHeader(header, 10030, 5000);
    const std::string bytes(reinterpret_cast<char *>(header), sizeof header);
    const uint32_t expected[] = {30, 10000, 0, 0, 10030, 5000};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(Little32(bytes, size_t(4 + 4 * i)), expected[i]) << i;
    EXPECT_EQ(bytes.substr(28, 2), "\xFF\xFF");
}

TEST_F(SaveOutputTest, ASymbolTooLargeForAPreviewIsAPlainEpsForGood) {
    gOutputKind = kOutputVectorPreview;
    // At 601 points wide the symbol gets no preview, and the save still succeeds as a bare EPS.
    gItemRect = Rect{0, 0, 601, 50};
    ASSERT_EQ(WriteOutputFile(0), 1);
    EXPECT_EQ(ReadFileBytes(Target()).substr(0, 10), "%!PS-Adobe");
    EXPECT_EQ(gOutputKind, kOutputVector);
    // This size does get a preview in the header test above. Here it stays plain, because the
    // first save changed gOutputKind itself and nothing sets it back.
    gItemRect = Rect{0, 0, 100, 50};
    ASSERT_EQ(WriteOutputFile(0), 1);
    EXPECT_EQ(ReadFileBytes(Target()).substr(0, 10), "%!PS-Adobe");
}

TEST_F(SaveOutputTest, AutomationPdfWritesAnIllustratorFiveEps) {
    gOutputKind = kOutputPdfAutomation;
    ASSERT_EQ(WriteOutputFile(0), 1);
    EXPECT_EQ(gOutputKind, kOutputVector);
    const std::vector<std::string> lines = SplitCrLines(ReadFileBytes(Target()));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "%!PS-Adobe-3.0 EPSF-3.0");
    // The sixth line of the file, as the list counts from zero; its procset is what marks the
    // Illustrator 5 dialect.
    EXPECT_EQ(lines[5], "%%DocumentSuppliedResources: procset Adobe_level2_AI5 1.0 0");
}

TEST_F(SaveOutputTest, KindsWhoseWriterIsMissingWriteNoFileAndSaySo) {
    struct MissingCase {
        const char *label;
        int kind;
        int format;
        int destination;
        bool withBody;
    };
    const MissingCase cases[] = {
        {"TIFF", kOutputTiff, 95, kToClipboard, true},
        {"BMP 72", kOutputBmp72, 95, kToFile, true},
        {"BMP 600", kOutputBmp600, 95, kToClipboard, true},
        {"font text", kOutputTextFile, 95, kToClipboard, true},
        {"PDF", kOutputVector, 1115, kToFile, true},
        {"vector file without the body writer", kOutputVector, 95, kToFile, false},
        {"Unicode text", kOutputText, 2048, kToFile, true},
    };
    for (const MissingCase &c : cases) {
        SCOPED_TRACE(c.label);
        StandInClearShownMessages();
        gOutputKind = c.kind;
        gOutputFormat = c.format;
        gOutputToFile = c.destination;
        // Removes every writer, including the body that SetUp put in. Only the body is then
        // restored where the case asks for it, so the case fails for the writer it names.
        gOutputWriters = OutputWriters{}; // no writer linked in
        gOutputWriters.layoutBody = c.withBody ? StandInBodies::Empty : nullptr;
        SaveOutput();
        EXPECT_EQ(Alerts(), std::vector<std::string>{"Unable to export Please change export mode to METAFILE"});
        EXPECT_TRUE(FolderNames().empty());
        EXPECT_TRUE(StandInFileDialogs().empty());
    }
}

TEST_F(SaveOutputTest, TextGoesToTheClipboardInOneLineMode) {
    gOutputKind = kOutputText;
    gOutputFormat = kFormatTextAscii;
    gOutputToFile = kToClipboard;
    gHumanReadable = 4;
    ResetElementBuffer();
    // Two lines, of which only the first may reach the clipboard.
    for (char c : std::string("AB\rCD"))
        AppendElement(uint8_t(c));
    // The clipboard's owner is the port window.
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "SaveOutputTest";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    HWND owner = CreateWindowExA(0, "SaveOutputTest", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    // Makes the window the current port, from which the save takes the clipboard's owner.
    SetPort(owner);
    SaveOutput();
    EXPECT_EQ(Alerts(), std::vector<std::string>{"Text Code in clipboard Go to destination and paste"});
    EXPECT_EQ(gElementCount, 0);
    ASSERT_TRUE(OpenClipboard(nullptr));
    const char *text = static_cast<const char *>(GlobalLock(GetClipboardData(CF_TEXT)));
    ASSERT_NE(text, nullptr);
    // The text is cut after the first carriage return, and a line feed is added for the clipboard
    // only; the element buffer checked below keeps "AB" and the bare return. The pointer belongs
    // to the clipboard, so it is read before the clipboard is closed.
    EXPECT_STREQ(text, "AB\r\n");
    // Must come before the next SaveOutput, which could not open the clipboard while it is held
    // here.
    CloseClipboard();
    EXPECT_STREQ(reinterpret_cast<const char *>(gElementBuffer), "AB\r");
    // Drops the window as the current port before it is destroyed, so that no later call draws on
    // a dead handle.
    RestorePort(nullptr);
    DestroyWindow(owner);

    // Hidden dialogs show no alert; a picture on the clipboard says so unless they are hidden.
    StandInClearShownMessages();
    gHideBatchDialogs = 1;
    SaveOutput();
    gOutputKind = kOutputPicture;
    SaveOutput();
    EXPECT_TRUE(Alerts().empty());
    gHideBatchDialogs = 0;
    // The kind is still the picture from the silent save above, so the alert names METAFILE and
    // not text.
    SaveOutput();
    EXPECT_EQ(Alerts(), std::vector<std::string>{"METAFILE code in clipboard Go to destination and paste"});
}

TEST_F(SaveOutputTest, TextFileHoldsTheElementBytesAsTheyAre) {
    gOutputKind = kOutputText;
    gOutputFormat = kFormatTextAscii;
    ResetElementBuffer();
    // A zero, a byte above 127 and a lone carriage return: each would show if the file were
    // written as a C string or with its line ends converted.
    for (int c : {65, 0, 200, 13, 66})
        AppendElement(c);
    SaveOutput();
    EXPECT_EQ(ReadFileBytes(folder_ + "EAN-13-5012345678900.TXT"), std::string("A\0\xC8\rB", 5));
    EXPECT_EQ(gElementCount, 0);
}

TEST_F(SaveOutputTest, PictureFileIsACopyOfTheRecordedPicture) {
    gOutputKind = kOutputPicture;
    SetPort(nullptr);
    Rect frame{0, 0, 50, 50};
    OpenPicture(&frame);
    PaintRect(&frame);
    gOutputPicture = ClosePicture();
    ASSERT_NE(gOutputPicture, nullptr);
    gSheet.labelWidth = 1000;
    EXPECT_EQ(WriteOutputFile(0), 0); // the copy is made, but not counted as an output
    const std::string emf = ReadFileBytes(folder_ + "EAN-13-5012345678900.EMF");
    // The signature checked below takes bytes 40 to 43, so at least 44 are needed.
    ASSERT_GE(emf.size(), 44u);
    EXPECT_EQ(Little32(emf, 0), 1u);                   // EMR_HEADER
    EXPECT_EQ(emf.substr(40, 4), std::string(" EMF")); // its signature
    EXPECT_EQ(gSheet.labelWidth, 1000);
    EXPECT_NE(gOutputPicture, nullptr);
    // WriteOutputFile left the picture in place. It is SaveOutput that clears the global once the
    // output is done, so a caller must not expect the handle to outlast it.
    SaveOutput();
    EXPECT_EQ(gOutputPicture, nullptr);
}

} // namespace

namespace {

// What the stand-in raster and text writers were asked for.
struct WriterCall {
    std::string path;
    Rect r;
    double dpi;
};
// Filled by the recording writers below and emptied before each case. The rectangle is stored by
// value, so it can be checked after the save has returned.
std::vector<WriterCall> gWriterCalls;

int RecordTiff(const char *path, PicHandle picture, const Rect *r, const char *options, double dpi) {
    gWriterCalls.push_back({path, *r, dpi});
    WriteFileBytes(path, "II*");
    return 1;
}

int RecordBmp(const char *path, PicHandle picture, const Rect *r, int dpi) {
    gWriterCalls.push_back({path, *r, double(dpi)});
    WriteFileBytes(path, "BM");
    return 1;
}

// Files made new (opened to be created) through the shell, counted and then opened.
int gFilesCreated = 0;
int (*gOpenFile)(const char *, int, int) = nullptr;
// Counts only opens that may create a file, then passes the call on unchanged. gOpenFile must be
// set before this goes into the hook.
int CountingOpen(const char *path, int flags, int mode) {
    if (flags & kShellOpenCreate) gFilesCreated++;
    return gOpenFile(path, flags, mode);
}

TEST_F(SaveOutputTest, RasterKindsAreWrittenOnceWhateverTheDestination) {
    // Saved before the hook is replaced; in the other order CountingOpen would call itself without
    // end.
    gOpenFile = gShellHooks.fileOpen;
    gShellHooks.fileOpen = CountingOpen;
    gOutputWriters.tiff = RecordTiff;
    gOutputWriters.bmp = RecordBmp;
    // In points, scaled by dpi / 72 for the writer. At 600 dpi, 100 becomes 833.3 and 40 becomes
    // 333.3, passed as 833 and 333; at 72 dpi the size stays 100 x 40.
    gItemRect = Rect{0, 0, 100, 40};
    struct RasterCase {
        int kind;
        int destination;
        const char *name;
        int right, bottom;
        double dpi;
    };
    const RasterCase cases[] = {
        {kOutputTiff, kToClipboard, "EAN-13-5012345678900.TIF", 833, 333, 600},
        {kOutputTiff, kToFile, "EAN-13-5012345678900.TIF", 833, 333, 600},
        {kOutputBmp72, kToClipboard, "EAN-13-5012345678900.BMP", 100, 40, 72},
        {kOutputBmp600, kToFile, "EAN-13-5012345678900.BMP", 833, 333, 600},
    };
    for (const RasterCase &c : cases) {
        SCOPED_TRACE(c.kind);
        gWriterCalls.clear();
        gFilesCreated = 0;
        gOutputKind = c.kind;
        gOutputToFile = c.destination;
        gSaveMode = kSaveNormal; // the name is asked for in the save dialog
        // The list of dialogs grows over the cases, so each one checks for exactly one more than
        // before.
        const size_t dialogs = StandInFileDialogs().size();
        SaveOutput();
        ASSERT_EQ(gWriterCalls.size(), 1u);
        EXPECT_EQ(StandInFileDialogs().size(), dialogs + 1);
        EXPECT_EQ(gWriterCalls[0].path, TempDir() + "/" + c.name);
        EXPECT_EQ(gWriterCalls[0].r.right, c.right);
        EXPECT_EQ(gWriterCalls[0].r.bottom, c.bottom);
        EXPECT_EQ(gWriterCalls[0].dpi, c.dpi);
        // The file is the writer's to make: the save makes none of its own beside it.
        EXPECT_EQ(gFilesCreated, 0);
    }
    // The writers make their files themselves: no output file of this folder is left beside them.
    for (const auto &entry : std::filesystem::directory_iterator(TempDir()))
        EXPECT_EQ(entry.path().filename().string().find(".~"), std::string::npos) << entry.path();
}

TEST_F(SaveOutputTest, FontTextFileAndUnicodeTextGoToTheirWriters) {
    // Static, because a lambda without captures can still reach it. It is zeroed separately so
    // that running the test again in the same process starts from nothing.
    static int textOutputs;
    textOutputs = 0;
    gOutputWriters.textOutput = [](int page) { return ++textOutputs; };
    gOutputKind = kOutputTextFile;
    SaveOutput();
    EXPECT_EQ(textOutputs, 1);
    // With a file destination an empty file of that name is made first.
    EXPECT_EQ(ReadFileBytes(folder_ + "EAN-13-5012345678900"), "");

    // Stands for a writer that leaves its text in the element buffer: 'A' as two bytes, high byte
    // first. The save then writes gElementCount bytes as they are, with no byte order mark and no
    // swapping.
    gOutputWriters.unicodeText = [] {
        gElementBuffer[0] = 0;
        gElementBuffer[1] = 'A';
        gElementCount = 2;
        return 0;
    };
    gOutputKind = kOutputText;
    gOutputFormat = kFormatTextUnicode;
    SaveOutput();
    EXPECT_EQ(ReadFileBytes(folder_ + "EAN-13-5012345678900.TXT"), std::string("\0A", 2));
}

} // namespace

namespace {

TEST_F(SaveOutputTest, ALinkPlantedAtTheNewFilesNameIsNeverFollowed) {
    // The new file of a save used to be opened through whatever stood at its name.
    const std::string victim = TempDir() + "/victim.txt";
    WriteFileBytes(victim, "someone else's file");
    // The new file's usual name while it is being written: the final name between ".~" and
    // ".vintrel", in the same folder.
    const std::string planted = folder_ + ".~EAN-13-5012345678900.EPS.vintrel";
    std::filesystem::create_symlink(victim, planted);
    ASSERT_EQ(WriteOutputFile(0), 1);
    EXPECT_EQ(ReadFileBytes(victim), "someone else's file");
    EXPECT_EQ(ReadFileBytes(Target()).substr(0, 24), "%!PS-Adobe-3.0 EPSF-3.0\r");
    // The link is still there too, so the save neither wrote through it nor took its name over.
    EXPECT_TRUE(std::filesystem::is_symlink(planted));
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(SaveOutputTest, ASaveOverAnOldFileKeepsItsMode) {
    // Fixes the mask so that the modes do not depend on who runs the test. A file requested with
    // 0666 would get 0644, which differs from both modes tried, so a match means the old mode was
    // carried over.
    const mode_t oldMask = umask(022);
    for (const mode_t mode : {mode_t(0600), mode_t(0640)}) {
        SCOPED_TRACE(mode);
        WriteFileBytes(Target(), "old");
        // Set explicitly, because chmod, unlike the creation of a file, is not subject to the
        // mask.
        chmod(Target().c_str(), mode);
        ASSERT_EQ(WriteOutputFile(0), 1);
        struct stat info {};
        ASSERT_EQ(stat(Target().c_str(), &info), 0);
        // Keeps the permission bits and drops the file type that st_mode also holds.
        EXPECT_EQ(info.st_mode & 07777, mode);
        // Without this, a save that never touched the file would pass the mode check as well.
        EXPECT_NE(ReadFileBytes(Target()), "old");
    }
    // The mask belongs to the whole process, so it is put back for the tests that follow.
    umask(oldMask);
}

} // namespace
