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

// The open dialog lists the folder it starts in (the documents folder): the way up, its
// sub-folders, its files of the dialog's type only. A double click opens a sub-folder, a click on
// a file there puts its name in the field and Return opens it; the next dialog starts in that
// folder, where a double click on a file opens it at once.
TEST_F(DialogsTest, TheOpenDialogListsTheFolderAndOpensAFileClickedInIt) {
    const std::string documents = std::string(getenv("HOME")) + "/Documents";
    ASSERT_EQ(mkdir(documents.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((documents + "/older").c_str(), 0700), 0);
    for (const char *name : {"/beta.lbl", "/alpha.LBL", "/notes.txt", "/.hidden.lbl", "/older/gamma.lbl"})
        std::ofstream(documents + name) << "x";
    HWND hwnd = MakeDemoWindow();
    Pump(100);
    struct Seen {
        std::string folder;
        std::vector<std::string> entries;
        std::vector<POINT> rows; // the middle of each entry on the screen
    };
    std::vector<Seen> seen;
    // Reads the dialog's list, then acts on its rows (by index) with xdotool.
    auto answer = [&](std::function<std::string(const Seen &)> steps) {
        WhenShown(hwnd, "#32770", [&, steps](HWND dialog) {
            Seen s;
            char text[512];
            GetDlgItemTextA(dialog, 1003, text, sizeof text);
            s.folder = text;
            HWND list = GetDlgItem(dialog, 1002);
            for (int i = 0; i < int(SendMessageA(list, LB_GETCOUNT, 0, 0)); i++) {
                SendMessageA(list, LB_GETTEXT, WPARAM(i), LPARAM(text));
                s.entries.push_back(text);
                RECT r;
                SendMessageA(list, LB_GETITEMRECT, WPARAM(i), LPARAM(&r));
                POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
                ClientToScreen(list, &p);
                s.rows.push_back(p);
            }
            seen.push_back(s);
            Background({"sh", "-c", "sleep 0.3; " + steps(s)});
        });
    };
    auto at = [](const POINT &p) { return "xdotool mousemove " + std::to_string(p.x) + " " + std::to_string(p.y); };

    char file[1024] = "";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = hwnd;
    ofn.lpstrFilter = "Layouts (*.lbl)\0*.lbl\0All files\0*.*\0";
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.Flags = OFN_FILEMUSTEXIST;
    // In the documents folder: "older" opened with a double click; there gamma.lbl clicked once
    // and Return.
    answer([&](const Seen &s) {
        const POINT older = s.rows.size() > 1 ? s.rows[1] : POINT{0, 0};
        const POINT gamma = older; // the second row again: the way up comes first
        return at(older) + " click --repeat 2 --delay 80 1; sleep 0.5; " + at(gamma) +
               " click 1; sleep 0.3; xdotool key Return";
    });
    ASSERT_TRUE(GetOpenFileNameA(&ofn));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].folder, documents);
    EXPECT_EQ(seen[0].entries, (std::vector<std::string>{"[..]", "[older]", "alpha.LBL", "beta.lbl"}));
    EXPECT_EQ(std::string(file), documents + "/older/gamma.lbl");

    // The next dialog starts in the folder last used; a double click on a file opens it.
    file[0] = 0;
    answer([&](const Seen &s) {
        return at(s.rows.size() > 1 ? s.rows[1] : POINT{0, 0}) + " click --repeat 2 --delay 80 1";
    });
    ASSERT_TRUE(GetOpenFileNameA(&ofn));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].folder, documents + "/older");
    EXPECT_EQ(seen[1].entries, (std::vector<std::string>{"[..]", "gamma.lbl"}));
    EXPECT_EQ(std::string(file), documents + "/older/gamma.lbl");
}
