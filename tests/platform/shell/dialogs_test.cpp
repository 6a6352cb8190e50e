// The headless file dialogs: scripted answers, proposed names, the checks a dialog makes before
// it closes, and the record of each dialog.
#include "platform/shell/shell.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/answers/answers.h"
#include "platform/text/text.h"
#include "tests/support/fixture.h"

namespace fs = std::filesystem;

namespace {

// Drives the headless dialogs through scripted answers and compares the chosen path, the result
// code and the record each dialog leaves behind. The fixture clears the answers variable and
// starts the component system, which dialog creation needs, and its save helper runs one dialog
// from creation to release. Answers are taken from the queue first, then from the answers file,
// and when both are empty the proposed name is accepted. Relative names resolve against the test's
// temporary folder, so expected paths are built from it.
class FileDialogTest : public VintrelTest {
  protected:
    void SetUp() override {
        VintrelTest::SetUp();
        // A variable inherited from the calling shell could feed answers to cases that queue none
        // and expect the proposed name.
        unsetenv("VINTREL_ANSWERS");
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    }
    void TearDown() override {
        unsetenv("VINTREL_ANSWERS");
        VintrelTest::TearDown();
    }

    // Shows a save dialog with one type and returns the chosen path ("" when none) and the result.
    std::string Save(const char16_t *name, const char16_t *extension, HRESULT *result) {
        IFileSaveDialog *dialog = nullptr;
        *result = CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileSaveDialog,
                                   reinterpret_cast<void **>(&dialog));
        // An empty path alone doesn't tell a failed creation from a cancelled dialog; the caller
        // has to look at the result too.
        if (FAILED(*result)) return "";
        dialog->SetFileName(name);
        COMDLG_FILTERSPEC type = {u"Document (*.TIF)", u"*.TIF"};
        dialog->SetFileTypes(1, &type);
        dialog->SetDefaultExtension(extension);
        *result = dialog->Show(nullptr);
        std::string path;
        IShellItem *item = nullptr;
        // Asked even when Show failed: a cancelled dialog has no result to give, so the path stays
        // empty.
        if (SUCCEEDED(dialog->GetResult(&item))) {
            LPWSTR text = nullptr;
            EXPECT_EQ(item->GetDisplayName(SIGDN_FILESYSPATH, &text), S_OK);
            // Each UTF-16 unit becomes one char, so the paths used with this helper have to be
            // ASCII. The copy must be made before the text is freed.
            path = std::string(text, text + std::char_traits<char16_t>::length(text));
            CoTaskMemFree(text);
            item->Release();
        }
        dialog->Release();
        return path;
    }
};

} // namespace

TEST_F(FileDialogTest, SaveDialogAnswers) {
    fs::create_directories("Out");
    // A folder that carries the default extension. The answer "Dir.TIF" gets nothing added and
    // hits this folder, while "Out" first becomes "Out.TIF" and so never meets the folder Out.
    fs::create_directories("Dir.TIF");
    const std::string here = TempDir();
    static const struct {
        const char *answer;   // nullptr: nothing queued
        const char *expected; // "" when nothing is chosen; '~' stands for the working folder
        HRESULT result;
    } kCases[] = {
        {nullptr, "~/Proposed.TIF", S_OK}, // the proposed name
        {"default", "~/Proposed.TIF", S_OK},
        {"Out/Typed", "~/Out/Typed.TIF", S_OK},     // the default extension added
        {"Out/typed.eps", "~/Out/typed.eps", S_OK}, // a name with an extension keeps it
        {"cancel", "", HRESULT_FROM_WIN32(ERROR_CANCELLED)},
        {"fail", "", E_FAIL},
        {"Missing/x.TIF", "", HRESULT_FROM_WIN32(ERROR_CANCELLED)}, // the folder must exist
        {"Out", "~/Out.TIF", S_OK},                                 // a name, whatever folder is near
        {"Dir.TIF", "", HRESULT_FROM_WIN32(ERROR_CANCELLED)},       // a folder is no file name
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.answer ? c.answer : "(none)");
        // At most one answer is queued for the one dialog that follows, so no case leaves an
        // answer over for the next.
        if (c.answer) StandInQueueAnswer(c.answer);
        // No case expects S_FALSE, so a result that was never written shows up as a mismatch.
        HRESULT result = S_FALSE;
        std::string path = Save(u"Proposed", u"TIF", &result);
        EXPECT_EQ(result, c.result);
        std::string expected = c.expected;
        // Only the '~' is dropped and the slash stays: "~/Out.TIF" becomes the working folder
        // followed by "/Out.TIF".
        if (!expected.empty() && expected[0] == '~') expected = here + expected.substr(1);
        EXPECT_EQ(path, expected);
        ASSERT_FALSE(StandInFileDialogs().empty());
        EXPECT_EQ(StandInFileDialogs().back().result, expected);
    }
    // The first record belongs to the case without an answer. It holds the name as it was
    // proposed, before the extension was added.
    const StandInFileDialogRecord &shown = StandInFileDialogs().front();
    EXPECT_EQ(shown.kind, "save");
    EXPECT_EQ(shown.fileName, "Proposed");
    EXPECT_EQ(shown.filterNames, (std::vector<std::string>{"Document (*.TIF)"}));
    EXPECT_EQ(shown.filterSpecs, (std::vector<std::string>{"*.TIF"}));
    EXPECT_EQ(shown.defaultExtension, "TIF");
    EXPECT_FALSE(shown.owned);
}

// What a person at the display answers, in order, and what they were asked.
std::vector<std::string> gPersonAnswers;
// The hook below captures nothing, so it reaches its script and its log through these two globals.
std::vector<std::string> gPersonAsked;

// A person who names a file that exists is asked before it is replaced: "no" gives the dialog
// back, "yes" takes the file. A scripted answer (no person) replaces it as before, unasked.
TEST_F(FileDialogTest, APersonIsAskedBeforeAFileIsReplaced) {
    std::ofstream("Kept.TIF") << "kept";
    const std::string kept = TempDir() + "/Kept.TIF";
    StandInSetPersonAsk(
        [](const char *kind, HWND, const std::string &proposed, std::string *answer, const std::string &) {
            // Logs the kind and the last path component, such as "replace Kept.TIF". A name
            // without a slash is kept whole, because npos + 1 wraps to 0.
            gPersonAsked.push_back(std::string(kind) + " " + proposed.substr(proposed.find_last_of('/') + 1));
            // The question is logged before this check, so one question too many still shows in
            // the log even when the script has run out.
            if (gPersonAnswers.empty()) return false;
            *answer = gPersonAnswers.front();
            gPersonAnswers.erase(gPersonAnswers.begin());
            return true;
        });
    static const struct {
        std::vector<std::string> answers;
        std::vector<std::string> asked;
        const char *chosen;
    } kCases[] = {
        {{"Kept", "no", "cancel"}, {"save Proposed", "replace Kept.TIF", "save Kept.TIF"}, ""},
        {{"Kept", "no", "New", "yes"}, {"save Proposed", "replace Kept.TIF", "save Kept.TIF"}, "New.TIF"},
        {{"Kept", "yes"}, {"save Proposed", "replace Kept.TIF"}, "Kept.TIF"},
        {{"Fresh"}, {"save Proposed"}, "Fresh.TIF"}, // a new file: nothing asked
    };
    // In the second case "Kept" becomes Kept.TIF, which exists; "no" reopens the dialog with that
    // name proposed, and "New" gives New.TIF, which is free, so the final "yes" is never read.
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.answers.size());
        // Assigning the whole list also discards an answer the previous case left unread.
        gPersonAnswers = c.answers;
        gPersonAsked.clear();
        HRESULT result = S_FALSE;
        const std::string path = Save(u"Proposed", u"TIF", &result);
        EXPECT_EQ(gPersonAsked, c.asked);
        EXPECT_EQ(path, *c.chosen ? TempDir() + "/" + c.chosen : "");
    }
    // With the hook removed, the queued answer alone drives the dialog. Kept.TIF still exists
    // here, which is what makes the last check meaningful.
    StandInSetPersonAsk(nullptr);
    StandInQueueAnswer("Kept");
    HRESULT result = S_FALSE;
    EXPECT_EQ(Save(u"Proposed", u"TIF", &result), kept);
}

TEST_F(FileDialogTest, AnswersFileAfterTheQueue) {
    std::string answers = TempDir() + "/answers.txt";
    std::ofstream(answers) << "# save dialogs\nfirst.TIF\n\nsecond\n";
    setenv("VINTREL_ANSWERS", answers.c_str(), 1);
    ResetPlatformAnswers(); // reads the file again from its start
    // The reset also stops the component system, so it has to be started again before a dialog can
    // be created.
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    StandInQueueAnswer("queued.TIF");
    HRESULT result;
    EXPECT_EQ(Save(u"p", u"TIF", &result), TempDir() + "/queued.TIF");
    EXPECT_EQ(Save(u"p", u"TIF", &result), TempDir() + "/first.TIF");
    EXPECT_EQ(Save(u"p", u"TIF", &result), TempDir() + "/second.TIF");
    // The comment and the blank line in the file count as no answers, so the fourth dialog finds
    // nothing left and takes its own proposed name.
    EXPECT_EQ(Save(u"p", u"TIF", &result), TempDir() + "/p.TIF");
}

TEST_F(FileDialogTest, ComponentObjects) {
    ResetPlatformAnswers(); // component system not started
    void *object = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileSaveDialog, &object),
              CO_E_NOTINITIALIZED);
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    // The class exists but doesn't offer the save interface; the out pointer must then be null.
    // Next, an interface id passed as a class id names no registered class.
    EXPECT_EQ(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileSaveDialog, &object),
              E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(CoCreateInstance(IID_IShellItem, nullptr, CLSCTX_INPROC_SERVER, IID_IFileDialog, &object),
              REGDB_E_CLASSNOTREG);

    // The folder picker: a folder of the file system, or an item outside it that has no path.
    fs::create_directories("Codes");
    IFileDialog *picker = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileDialog,
                               reinterpret_cast<void **>(&picker)),
              S_OK);
    FILEOPENDIALOGOPTIONS options = 0;
    picker->GetOptions(&options);
    // The flag is added to the options already set, so the picker's defaults survive.
    picker->SetOptions(options | FOS_PICKFOLDERS);
    StandInQueueAnswer("::{20D04FE0-3AEA-1069-A2D8-08002B30309D}");
    ASSERT_EQ(picker->Show(nullptr), S_OK);
    IShellItem *item = nullptr;
    ASSERT_EQ(picker->GetResult(&item), S_OK);
    LPWSTR name = nullptr;
    // The dialog succeeds although the item has no file system path; callers must be ready for
    // this failure and can use the parsing name instead.
    EXPECT_EQ(item->GetDisplayName(SIGDN_FILESYSPATH, &name), E_FAIL);
    EXPECT_EQ(item->GetDisplayName(SIGDN_DESKTOPABSOLUTEPARSING, &name), S_OK);
    EXPECT_EQ(std::u16string(name), u"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}");
    CoTaskMemFree(name);
    item->Release();
    StandInQueueAnswer("NoSuchFolder");
    EXPECT_EQ(picker->Show(nullptr), HRESULT_FROM_WIN32(ERROR_CANCELLED));
    // The same picker succeeded earlier, so this shows that a cancelled Show drops the previous
    // result instead of handing it out again.
    EXPECT_EQ(picker->GetResult(&item), E_UNEXPECTED);
    EXPECT_EQ(picker->Show(nullptr), S_OK); // no answer: the folder it opens in
    ASSERT_EQ(picker->GetResult(&item), S_OK);
    EXPECT_EQ(item->GetDisplayName(SIGDN_FILESYSPATH, &name), S_OK);
    EXPECT_EQ(Utf16ToUtf8(name), TempDir());
    CoTaskMemFree(name);
    item->Release();
    picker->Release();
    EXPECT_EQ(StandInFileDialogs().back().kind, "folder");

    IPropertyDescriptionList *list = nullptr;
    EXPECT_EQ(PSGetPropertyDescriptionListFromString(u"prop:System.Keywords;System.Title", IID_IPropertyDescriptionList,
                                                     reinterpret_cast<void **>(&list)),
              S_OK);
    UINT count = 0;
    EXPECT_EQ(list->GetCount(&count), S_OK);
    // The two names are split at the semicolon. Without the "prop:" prefix, as in the last call,
    // the string is refused.
    EXPECT_EQ(count, 2u);
    list->Release();
    EXPECT_EQ(PSGetPropertyDescriptionListFromString(u"System.Keywords", IID_IPropertyDescriptionList,
                                                     reinterpret_cast<void **>(&list)),
              E_INVALIDARG);
}

TEST_F(FileDialogTest, OldOpenDialog) {
    std::ofstream("exists.lbl") << "x";
    // This buffer carries the proposed name in and the chosen path out; empty means nothing is
    // proposed.
    char file[256] = "";
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;

    EXPECT_FALSE(GetOpenFileNameA(&ofn)); // nothing proposed, nothing queued
    // An extended error of 0 marks a plain cancel, as opposed to the failures tested further down.
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    StandInQueueAnswer("missing.lbl");
    EXPECT_FALSE(GetOpenFileNameA(&ofn)); // the file must exist
    StandInQueueAnswer("exists.lbl");
    ASSERT_TRUE(GetOpenFileNameA(&ofn));
    std::string chosen = TempDir() + "/exists.lbl";
    EXPECT_EQ(std::string(file), chosen);
    // "exists.lbl" has 10 characters and "lbl" has 3, so the offsets point just past the last
    // slash and just past the dot.
    EXPECT_EQ(ofn.nFileOffset, chosen.size() - 10);
    EXPECT_EQ(ofn.nFileExtension, chosen.size() - 3);

    // Eight bytes can't hold even the bare name, which needs 11 with its terminator.
    char small[8] = "";
    ofn.lpstrFile = small;
    ofn.nMaxFile = sizeof small;
    StandInQueueAnswer("exists.lbl");
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
    // Changed last, since a wrong structure size makes the call fail whatever the other fields
    // hold.
    ofn.lStructSize = 12;
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
    // Five calls were made but four records are expected; index 2 is the third call, the one that
    // succeeded.
    EXPECT_EQ(StandInFileDialogs().size(), 4u);
    EXPECT_EQ(StandInFileDialogs()[2].result, chosen);
}
