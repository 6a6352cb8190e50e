// The modal platform UI a person answers at the display: a message box answered with a click on
// its button, the file dialog answered by typing a name and Return (kept when a folder is opened),
// the print dialog cancelled with Escape, the replace question answered No by Escape and the file
// dialog cancelled by the window manager's close box, the page set-up's paper and orientation; a
// scripted answer still wins over the person.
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

// The save dialog's question whether to replace a file that exists answers No to Escape, as the
// platform's does: the file dialog comes back (a new one, proposing the name), and the window
// manager's close box there is Cancel. The file is left as it was. (Escape used to do nothing: a
// later Tab and Return answer Yes, so that the test ends.)
TEST_F(DialogsTest, EscapeAnswersTheReplaceQuestionNoAndTheCloseBoxCancels) {
    const std::string documents = std::string(getenv("HOME")) + "/Documents";
    ASSERT_EQ(mkdir(documents.c_str(), 0700), 0);
    std::ofstream(documents + "/Shelf.lbl") << "kept";
    HWND hwnd = MakeDemoWindow();
    Pump(100);
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    IFileDialog *dialog = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_FileSaveDialog, nullptr, 1, IID_IFileDialog, reinterpret_cast<void **>(&dialog)),
              S_OK);
    dialog->SetFileName(u"Untitled.lbl");
    dialog->SetOptions(FOS_OVERWRITEPROMPT);
    static int questions;
    static unsigned long closed;
    questions = 0;
    closed = 0;
    WhenShown(hwnd, "#32770", [this, hwnd](HWND) {
        Background({"sh", "-c",
                    "sleep 0.2; xdotool type --delay 20 Shelf.lbl; xdotool key Return; sleep 1; xdotool key Escape; "
                    "sleep 3; xdotool key Tab Return"});
        // Once the file dialog is back (the question gone), its close box.
        SetTimer(hwnd, 0x5158, 200, [](HWND, UINT, UINT_PTR, DWORD) {
            HWND shown = FindWindowA("#32770", nullptr);
            if (!shown || closed) return;
            char title[64] = "";
            GetWindowTextA(shown, title, sizeof title);
            if (std::string(title) == "Confirm Save As") {
                questions = 1;
                return;
            }
            if (questions && StandInDisplayWindow(shown)) {
                closed = StandInDisplayWindow(shown);
                xtest::SendWindowManagerClose(closed);
            }
        });
    });
    EXPECT_EQ(dialog->Show(hwnd), HRESULT_FROM_WIN32(ERROR_CANCELLED));
    KillTimer(hwnd, 0x5158);
    dialog->Release();
    EXPECT_EQ(questions, 1) << "no question whether to replace the file";
    EXPECT_NE(closed, 0u) << "the file dialog did not come back after No";
    ASSERT_FALSE(StandInShownMessages().empty());
    EXPECT_EQ(StandInShownMessages().back().text, "Shelf.lbl already exists.\nDo you want to replace it?");
    EXPECT_EQ(StandInShownMessages().back().answer, IDNO);
    std::ifstream in(documents + "/Shelf.lbl");
    std::string kept;
    in >> kept;
    EXPECT_EQ(kept, "kept");
}

// A name typed into the file dialog stays when the person opens a folder with a double click, and
// Return then chooses it in that folder. (The name used to be cleared: Return found nothing to
// choose, and a later Escape ends the test.)
TEST_F(DialogsTest, TheNameTypedStaysWhenAFolderIsOpened) {
    const std::string documents = std::string(getenv("HOME")) + "/Documents";
    ASSERT_EQ(mkdir(documents.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((documents + "/older").c_str(), 0700), 0);
    HWND hwnd = MakeDemoWindow();
    Pump(100);
    WhenShown(hwnd, "#32770", [this](HWND dialog) {
        HWND list = GetDlgItem(dialog, 1002);
        RECT r;
        SendMessageA(list, LB_GETITEMRECT, 1, LPARAM(&r)); // [older], after the way up
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(list, &p);
        Background({"sh", "-c",
                    "sleep 0.2; xdotool type --delay 20 fresh.lbl; sleep 0.2; xdotool mousemove " +
                        std::to_string(p.x) + " " + std::to_string(p.y) +
                        " click --repeat 2 --delay 80 1; sleep 0.5; xdotool key Return; sleep 2; xdotool key Escape"});
    });
    char file[1024] = "";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = hwnd;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ASSERT_TRUE(GetOpenFileNameA(&ofn)) << "nothing was chosen";
    EXPECT_EQ(std::string(file), documents + "/older/fresh.lbl");
}

// The page set-up on the screen: the printer, the paper's size and its orientation, within a
// screen of 800 x 600. The paper chosen with the keys and Landscape with a click show as they are
// chosen, and OK makes them the printers' settings: the next print's paper.
TEST_F(DialogsTest, ThePageSetUpShowsAndTakesThePaperAndTheOrientation) {
    HWND hwnd = MakeDemoWindow();
    Pump(100);
    const std::string first = TempDir() + "/setup1.xwd", second = TempDir() + "/setup2.xwd";
    static RECT outer, paper;
    static POINT portrait, landscape;
    WhenShown(hwnd, "#32770", [&](HWND dialog) {
        GetWindowRect(dialog, &outer);
        GetWindowRect(GetDlgItem(dialog, 1011), &paper);
        RECT r;
        GetWindowRect(GetDlgItem(dialog, 1012), &r);
        portrait = POINT{r.left + 6, (r.top + r.bottom) / 2}; // the middle of the radio buttons' circles
        GetWindowRect(GetDlgItem(dialog, 1013), &r);
        landscape = POINT{r.left + 6, (r.top + r.bottom) / 2};
        std::string click;
        for (const std::string &w : ClickOn(GetDlgItem(dialog, 1013)))
            click += w + " ";
        Background({"sh", "-c",
                    "sleep 0.3; xwd -root -silent -out '" + first + "'; xdotool key Down " + click +
                        "; sleep 0.4; xwd -root -silent -out '" + second + "'; xdotool key Return"});
    });
    PRINTDLGA pd{};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = hwnd;
    pd.Flags = PD_PRINTSETUP;
    ASSERT_TRUE(PrintDlgA(&pd));
    EXPECT_LE(outer.right - outer.left, 800);
    EXPECT_LE(outer.bottom - outer.top, 600);
    auto shot = [&](const std::string &xwd) {
        const std::string png = xwd.substr(0, xwd.size() - 4) + ".png";
        EXPECT_EQ(std::system(("convert xwd:'" + xwd + "' png:'" + png + "' 2>/dev/null").c_str()), 0);
        return ReadPngColour(png);
    };
    const Pixels before = shot(first), after = shot(second);
    ASSERT_GT(before.width, 0);
    ASSERT_GT(after.width, 0);
    auto dark = [](const Pixels &p, POINT at) {
        const int32_t c = p.At(at.x, at.y);
        return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 200;
    };
    EXPECT_TRUE(dark(before, portrait)) << "Portrait is not shown chosen";
    EXPECT_FALSE(dark(before, landscape));
    EXPECT_FALSE(dark(after, portrait));
    EXPECT_TRUE(dark(after, landscape)) << "Landscape is not shown chosen";
    int changed = 0, ink = 0;
    for (int y = paper.top; y < paper.bottom; y++)
        for (int x = paper.left; x < paper.right; x++) {
            changed += before.At(x, y) != after.At(x, y);
            ink += dark(before, POINT{x, y});
        }
    EXPECT_GT(ink, 10) << "the paper's name is not shown";
    EXPECT_GT(changed, 10) << "the paper chosen does not show";
    auto *mode = static_cast<const DEVMODEA *>(GlobalLock(pd.hDevMode));
    EXPECT_EQ(mode->dmPaperSize, DMPAPER_A3);
    EXPECT_EQ(mode->dmOrientation, DMORIENT_LANDSCAPE);
    GlobalUnlock(pd.hDevMode);
    GlobalFree(pd.hDevMode);
    GlobalFree(pd.hDevNames);
    char value[64];
    GetProfileStringA("printing", "paper", "", value, sizeof value);
    EXPECT_STREQ(value, "A3");
    GetProfileStringA("printing", "orientation", "", value, sizeof value);
    EXPECT_STREQ(value, "landscape");
}
