// The modal platform UI a person answers at the display: a message box answered with a click on
// its button, the file dialog answered by typing a name and Return, the print dialog cancelled
// with Escape; a scripted answer still wins over the person.
#include "tests/x11/x11_fixture.h"

#include "platform/answers/answers.h"
#include "platform/print/print.h"
#include "platform/shell/shell.h"
#include "platform/text/text.h"
#include "platform/user/msgbox.h"

namespace {

class DialogsTest : public DisplayTest {
  protected:
    // Acts on the dialog once it is up: one xdotool command for each step (shell words), where
    // "#ID" clicks its control ID.
    void Answer(HWND owner, std::vector<std::string> steps) {
        WhenShown(owner, "#32770", [this, steps](HWND dialog) {
            dialog_ = StandInDisplayWindow(dialog);
            std::string script = "sleep 0.2";
            for (const std::string &step : steps) {
                script += "; xdotool ";
                if (step[0] == '#') {
                    for (const std::string &w : ClickOn(GetDlgItem(dialog, std::stoi(step.substr(1)))))
                        script += w + " ";
                } else {
                    script += step;
                }
            }
            Background({"sh", "-c", script});
        });
    }
    unsigned long dialog_ = 0; // the dialog's X window
};

} // namespace

TEST_F(DialogsTest, AMessageBoxIsAnsweredWithAClickOnItsButton) {
    HWND hwnd = MakeDemoWindow();
    Pump(100);
    Answer(hwnd, {"#" + std::to_string(IDNO)});
    EXPECT_EQ(MessageBoxA(hwnd, "Save the changes?", "Demo", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
    EXPECT_NE(dialog_, 0u);
    ASSERT_FALSE(StandInShownMessages().empty());
    EXPECT_EQ(StandInShownMessages().back().text, "Save the changes?");
    // The owner took the activation back.
    Pump(100);
    EXPECT_EQ(GetActiveWindow(), hwnd);
}

TEST_F(DialogsTest, TheFileDialogIsAnsweredByTypingANameAndReturn) {
    HWND hwnd = MakeDemoWindow();
    Pump(100);
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    IFileDialog *dialog = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_FileSaveDialog, nullptr, 1, IID_IFileDialog, reinterpret_cast<void **>(&dialog)),
              S_OK);
    dialog->SetFileName(u"Untitled.lbl");
    dialog->SetDefaultExtension(u"lbl");
    Answer(hwnd, {"type --delay 20 'Shelf 7'", "key Return"});
    ASSERT_EQ(dialog->Show(hwnd), S_OK);
    EXPECT_NE(dialog_, 0u);
    IShellItem *item = nullptr;
    ASSERT_EQ(dialog->GetResult(&item), S_OK);
    LPWSTR path = nullptr;
    ASSERT_EQ(item->GetDisplayName(SIGDN_FILESYSPATH, &path), S_OK);
    // The name typed over the proposed one, completed with the default extension.
    std::string chosen = Utf16ToUtf8(reinterpret_cast<const char16_t *>(path));
    EXPECT_EQ(chosen.substr(chosen.rfind('/') + 1), "Shelf 7.lbl") << chosen;
    CoTaskMemFree(path);
    item->Release();

    // Cancel gives up.
    Answer(hwnd, {"#" + std::to_string(IDCANCEL)});
    EXPECT_EQ(dialog->Show(hwnd), HRESULT_FROM_WIN32(ERROR_CANCELLED));
    dialog->Release();
}

TEST_F(DialogsTest, ThePrintDialogIsCancelledWithEscape) {
    HWND hwnd = MakeDemoWindow();
    Pump(100);
    Answer(hwnd, {"key Escape"});
    PRINTDLGA pd{};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = hwnd;
    pd.Flags = PD_RETURNDC;
    EXPECT_FALSE(PrintDlgA(&pd));
    EXPECT_NE(dialog_, 0u);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST_F(DialogsTest, AScriptedAnswerStillWins) {
    HWND hwnd = MakeDemoWindow();
    Pump(100);
    StandInQueueDialogAnswer(IDYES);
    EXPECT_EQ(MessageBoxA(hwnd, "Save the changes?", "Demo", MB_YESNOCANCEL), IDYES);
    StandInQueueAnswer("named.lbl");
    char file[260] = "";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = hwnd;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    EXPECT_TRUE(GetOpenFileNameA(&ofn));
    EXPECT_NE(std::string(file).find("named.lbl"), std::string::npos);
}
