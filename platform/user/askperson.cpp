// The file, folder and print dialogs a person answers at a display. A file dialog shows the folder
// it looks in, a list of its sub-folders (with a way up) and of its files of the dialog's types,
// and a name field: a click on a file puts its name in the field, a double click opens a folder or
// chooses a file, a typed name or path (relative to the folder shown, or absolute) is chosen with
// Return or OK, and a typed folder is opened; a folder opened keeps the name typed for the file.
// It starts in the folder of the proposed path, else the folder last chosen from, else the user's
// documents folder. The print dialog keeps a printer name in a field with OK and Cancel; the page
// set-up chooses the printer, the paper and its orientation. Escape, Cancel or the close box gives
// "cancel"; the dialog that asked checks the answer as it checks a scripted one.
#include "platform/user/internal.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/text/text.h"

namespace user_impl {

namespace {

const int kNameId = 1001;
const int kListId = 1002;
const int kFolderId = 1003;
const int kUpId = 1004;
const int kPrinterId = 1010;
const int kPaperId = 1011;
const int kPortraitId = 1012;
const int kLandscapeId = 1013;

struct Question {
    const char *title;
    const char *label;
};

struct Entry {
    std::string name; // UTF-8, as on disk
    bool folder = false;
};

struct Asked {
    std::string kind;
    std::string proposed; // Windows-1252
    std::string patterns; // "*.lbl;*.txt", empty for every file
    std::string folder;   // UTF-8, absolute: the folder shown
    std::vector<Entry> entries;
    std::string answer; // UTF-8
};

} // namespace

static std::string gLastFolder; // the folder the last answer was chosen in

static Question QuestionOf(const char *kind) {
    if (!strcmp(kind, "save")) return {"Save As", "File &name:"};
    if (!strcmp(kind, "folder")) return {"Browse for Folder", "&Folder:"};
    if (!strcmp(kind, "print")) return {"Print", "&Printer:"};
    if (!strcmp(kind, "setup")) return {"Print Setup", "&Printer:"};
    return {"Open", "File &name:"};
}

static bool IsFolder(const std::string &path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

static std::string Parent(const std::string &path) {
    size_t cut = path.find_last_of('/');
    if (cut == std::string::npos || cut == 0) return "/";
    return path.substr(0, cut);
}

static std::string Join(const std::string &folder, const std::string &name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// A typed path made absolute: "~/" is the home folder, a relative one lies in the folder shown.
// Backslashes separate too, as the program's own paths do.
static std::string Resolve(const std::string &folder, std::string typed) {
    std::replace(typed.begin(), typed.end(), '\\', '/');
    const char *home = getenv("HOME");
    if ((typed == "~" || typed.compare(0, 2, "~/") == 0) && home && *home) typed = home + typed.substr(1);
    std::string path = typed.empty() || typed[0] != '/' ? Join(folder, typed) : typed;
    // "." and ".." steps taken, repeated slashes merged.
    std::vector<std::string> parts;
    size_t at = 0;
    while (at <= path.size()) {
        size_t next = path.find('/', at);
        if (next == std::string::npos) next = path.size();
        std::string part = path.substr(at, next - at);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = next + 1;
    }
    std::string out;
    for (const std::string &p : parts)
        out += "/" + p;
    return out.empty() ? "/" : out;
}

// Where a file dialog starts: the folder of a proposed path, the folder last chosen from, or the
// user's documents folder (the home folder when there is none).
static std::string StartFolder(const std::string &proposedUtf8) {
    if (!proposedUtf8.empty() && proposedUtf8[0] == '/' && IsFolder(Parent(proposedUtf8))) return Parent(proposedUtf8);
    if (!gLastFolder.empty() && IsFolder(gLastFolder)) return gLastFolder;
    const char *home = getenv("HOME");
    std::string base = home && *home && IsFolder(home) ? Resolve("/", home) : std::string("/");
    if (IsFolder(Join(base, "Documents"))) return Join(base, "Documents");
    return base;
}

static bool Matches(const std::string &patterns, const std::string &name) {
    if (patterns.empty()) return true;
    size_t at = 0;
    while (at <= patterns.size()) {
        size_t next = patterns.find(';', at);
        if (next == std::string::npos) next = patterns.size();
        std::string pattern = patterns.substr(at, next - at);
        pattern.erase(0, pattern.find_first_not_of(' '));
        if (!pattern.empty() && fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0) return true;
        at = next + 1;
    }
    return false;
}

// The folder's entries as the list shows them: the way up, the sub-folders, then the files of the
// dialog's types (none in the folder picker), each group in name order; hidden ones left out.
static std::vector<Entry> ReadFolder(const std::string &folder, const std::string &patterns, bool foldersOnly) {
    std::vector<Entry> folders, files;
    if (DIR *dir = opendir(folder.c_str())) {
        while (dirent *d = readdir(dir)) {
            std::string name = d->d_name;
            if (name.empty() || name[0] == '.') continue;
            bool isFolder = IsFolder(Join(folder, name));
            if (isFolder)
                folders.push_back(Entry{name, true});
            else if (!foldersOnly && Matches(patterns, name))
                files.push_back(Entry{name, false});
        }
        closedir(dir);
    }
    auto byName = [](const Entry &a, const Entry &b) { return strcasecmp(a.name.c_str(), b.name.c_str()) < 0; };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    std::vector<Entry> all;
    if (folder != "/") all.push_back(Entry{"..", true});
    all.insert(all.end(), folders.begin(), folders.end());
    all.insert(all.end(), files.begin(), files.end());
    return all;
}

static void ShowFolder(HWND dialog, Asked *asked, const std::string &folder) {
    asked->folder = folder;
    asked->entries = ReadFolder(folder, asked->patterns, asked->kind == "folder");
    SetDlgItemTextA(dialog, kFolderId, Utf8ToCp1252(folder).c_str());
    HWND list = GetDlgItem(dialog, kListId);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (const Entry &e : asked->entries) {
        std::string shown = Utf8ToCp1252(e.name);
        if (e.folder) shown = "[" + shown + "]";
        SendMessageA(list, LB_ADDSTRING, 0, LPARAM(shown.c_str()));
    }
}

static void Choose(HWND dialog, Asked *asked, const std::string &path) {
    asked->answer = path;
    gLastFolder = asked->kind == "folder" ? path : Parent(path);
    EndDialog(dialog, IDOK);
}

// The name field's text (or, when it is empty or the list holds the keys, the folder selected in
// the list) taken as Return or OK gives it: a folder is opened (chosen in the folder picker), a
// file chosen. Opening a folder keeps the name typed for the file.
static void TakeName(HWND dialog, Asked *asked) {
    char text[1024] = {};
    GetDlgItemTextA(dialog, kNameId, text, sizeof text);
    std::string typed = Cp1252ToUtf8(text);
    const HWND list = GetDlgItem(dialog, kListId);
    if (typed.empty() || GetFocus() == list) {
        LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
        if (at >= 0 && size_t(at) < asked->entries.size() && asked->entries[size_t(at)].folder &&
            asked->kind != "folder") {
            ShowFolder(dialog, asked, Resolve(asked->folder, asked->entries[size_t(at)].name));
            return;
        }
    }
    if (typed.empty()) {
        if (asked->kind == "folder") {
            Choose(dialog, asked, asked->folder);
            return;
        }
        MessageBeep(0);
        return;
    }
    std::string path = Resolve(asked->folder, typed);
    if (IsFolder(path) && asked->kind != "folder") {
        // The folder typed is opened; the field gets back the name the dialog proposed.
        ShowFolder(dialog, asked, path);
        SetDlgItemTextA(dialog, kNameId, asked->proposed.c_str());
        SendDlgItemMessageA(dialog, kNameId, EM_SETSEL, 0, -1);
        return;
    }
    Choose(dialog, asked, path);
}

static void ListNotified(HWND dialog, Asked *asked, WORD code) {
    LRESULT at = SendDlgItemMessageA(dialog, kListId, LB_GETCURSEL, 0, 0);
    if (at < 0 || size_t(at) >= asked->entries.size()) return;
    const Entry e = asked->entries[size_t(at)];
    if (code == LBN_SELCHANGE) {
        // A file's name (a folder's in the folder picker) goes into the name field; a folder
        // selected in a file dialog leaves the name typed there.
        if (!e.folder || (asked->kind == "folder" && e.name != ".."))
            SetDlgItemTextA(dialog, kNameId, Utf8ToCp1252(e.name).c_str());
        else if (asked->kind == "folder")
            SetDlgItemTextA(dialog, kNameId, "");
        return;
    }
    if (code != LBN_DBLCLK) return;
    if (e.folder) {
        ShowFolder(dialog, asked, Resolve(asked->folder, e.name));
        if (asked->kind == "folder") SetDlgItemTextA(dialog, kNameId, "");
    } else {
        Choose(dialog, asked, Join(asked->folder, e.name));
    }
}

static INT_PTR AskProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        auto *asked = reinterpret_cast<Asked *>(lParam);
        if (GetDlgItem(dialog, kListId)) {
            std::string proposed = Cp1252ToUtf8(asked->proposed);
            ShowFolder(dialog, asked, StartFolder(asked->kind == "folder" ? std::string() : proposed));
            if (!proposed.empty() && proposed[0] == '/') proposed = proposed.substr(proposed.find_last_of('/') + 1);
            asked->proposed = asked->kind == "folder" ? std::string() : Utf8ToCp1252(proposed);
        }
        SetDlgItemTextA(dialog, kNameId, asked->proposed.c_str());
        HWND name = GetDlgItem(dialog, kNameId);
        SendMessageA(name, EM_SETSEL, 0, -1);
        SendMessageA(dialog, WM_NEXTDLGCTL, WPARAM(name), TRUE);
        return FALSE;
    }
    case WM_COMMAND: {
        auto *asked = reinterpret_cast<Asked *>(GetWindowLongPtrA(dialog, DWLP_USER));
        if (!asked) return FALSE;
        const bool files = GetDlgItem(dialog, kListId) != nullptr;
        switch (LOWORD(wParam)) {
        case IDOK:
            if (files) {
                TakeName(dialog, asked);
            } else {
                char text[1024];
                GetDlgItemTextA(dialog, kNameId, text, sizeof text);
                asked->answer = Cp1252ToUtf8(text);
                EndDialog(dialog, IDOK);
            }
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        case kUpId:
            ShowFolder(dialog, asked, Parent(asked->folder));
            return TRUE;
        case kListId:
            ListNotified(dialog, asked, HIWORD(wParam));
            return TRUE;
        default:
            return FALSE;
        }
    }
    default:
        return FALSE;
    }
}

// The page set-up's text: the printer's name, then "key=value" items separated by ";" (paper,
// orientation, and the printers and papers offered, each as an item of its own).
struct PageSetup {
    std::string printer, paper, orientation;
    std::vector<std::string> printers, papers;
};

static PageSetup ReadPageSetup(const std::string &text) {
    PageSetup setup;
    size_t at = 0;
    bool first = true;
    while (at <= text.size()) {
        size_t next = text.find(';', at);
        if (next == std::string::npos) next = text.size();
        const std::string item = text.substr(at, next - at);
        at = next + 1;
        if (first) {
            setup.printer = item;
            first = false;
            continue;
        }
        const size_t equals = item.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = item.substr(0, equals), value = item.substr(equals + 1);
        if (key == "paper") setup.paper = value;
        if (key == "orientation") setup.orientation = value;
        if (key == "printers") setup.printers.push_back(value);
        if (key == "papers") setup.papers.push_back(value);
    }
    return setup;
}

// A drop-down list of the names, the current one chosen.
static void FillChoices(HWND dialog, int id, const std::vector<std::string> &names, const std::string &current) {
    HWND combo = GetDlgItem(dialog, id);
    for (size_t i = 0; i < names.size(); i++) {
        SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(Utf8ToCp1252(names[i]).c_str()));
        if (names[i] == current) SendMessageA(combo, CB_SETCURSEL, WPARAM(i), 0);
    }
    if (SendMessageA(combo, CB_GETCURSEL, 0, 0) < 0) SendMessageA(combo, CB_SETCURSEL, 0, 0);
}

static std::string ChosenName(HWND dialog, int id) {
    HWND combo = GetDlgItem(dialog, id);
    const LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    char text[256] = {};
    if (at >= 0 && SendMessageA(combo, CB_GETLBTEXTLEN, WPARAM(at), 0) < LRESULT(sizeof text))
        SendMessageA(combo, CB_GETLBTEXT, WPARAM(at), LPARAM(text));
    return Cp1252ToUtf8(text);
}

// The page set-up: the printer, the paper's size and its orientation, answered in the form it
// was proposed in.
static INT_PTR PageSetupProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        auto *asked = reinterpret_cast<Asked *>(lParam);
        const PageSetup setup = ReadPageSetup(Cp1252ToUtf8(asked->proposed));
        FillChoices(dialog, kPrinterId, setup.printers, setup.printer);
        FillChoices(dialog, kPaperId, setup.papers, setup.paper);
        CheckRadioButton(dialog, kPortraitId, kLandscapeId,
                         setup.orientation == "landscape" ? kLandscapeId : kPortraitId);
        SendMessageA(dialog, WM_NEXTDLGCTL, WPARAM(GetDlgItem(dialog, kPaperId)), TRUE);
        return FALSE;
    }
    case WM_COMMAND: {
        auto *asked = reinterpret_cast<Asked *>(GetWindowLongPtrA(dialog, DWLP_USER));
        if (!asked) return FALSE;
        switch (LOWORD(wParam)) {
        case IDOK:
            asked->answer = ChosenName(dialog, kPrinterId) + ";paper=" + ChosenName(dialog, kPaperId) +
                            ";orientation=" + (IsDlgButtonChecked(dialog, kLandscapeId) ? "landscape" : "portrait");
            EndDialog(dialog, IDOK);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        default:
            return FALSE;
        }
    }
    default:
        return FALSE;
    }
}

static void DialogHeader(TemplateBuilder &t, const Question &q, WORD items, short width, short height) {
    t.Dword(DS_SETFONT | DS_MODALFRAME | DS_CENTER | DS_3DLOOK | WS_POPUP | WS_CAPTION | WS_SYSMENU);
    t.Dword(0);
    t.Word(items);
    t.Word(0);
    t.Word(0);
    t.Word(WORD(width)); // dialog units
    t.Word(WORD(height));
    t.Word(0); // no menu
    t.Word(0); // the dialog class
    t.Text(Utf8ToUtf16(q.title));
    t.Word(8);
    t.Text(u"MS Shell Dlg");
}

bool AskPerson(const char *kind, HWND owner, const std::string &proposed, std::string *answer,
               const std::string &patterns) {
    if (!PersonPresent()) return false;
    if (!strcmp(kind, "replace")) {
        // The chosen file of a save exists: "yes" replaces it, "no" chooses again.
        std::string name = Utf8ToCp1252(proposed);
        name = name.substr(name.find_last_of('/') + 1);
        // Escape and the close box answer No: the person chooses again.
        const int r =
            AskYesOrNo(owner, (name + " already exists.\nDo you want to replace it?").c_str(), "Confirm Save As");
        *answer = r == IDYES ? "yes" : "no";
        return true;
    }
    Question q = QuestionOf(kind);
    const bool setup = strcmp(kind, "setup") == 0;
    const bool files = strcmp(kind, "print") != 0 && !setup;
    TemplateBuilder t;
    if (setup) {
        DialogHeader(t, q, 11, 230, 104);
        t.Item(BS_GROUPBOX, 0xFFFF, 0x0080, u"Printer", 0, RECT{7, 4, 216, 30});
        t.Item(SS_LEFT, 0xFFFF, 0x0082, u"&Name:", 0, RECT{15, 18, 36, 8});
        t.Item(CBS_DROPDOWNLIST | WS_TABSTOP, kPrinterId, 0x0085, u"", 0, RECT{54, 16, 154, 60});
        t.Item(BS_GROUPBOX, 0xFFFF, 0x0080, u"Paper", 0, RECT{7, 38, 124, 36});
        t.Item(SS_LEFT, 0xFFFF, 0x0082, u"Si&ze:", 0, RECT{15, 54, 28, 8});
        t.Item(CBS_DROPDOWNLIST | WS_TABSTOP, kPaperId, 0x0085, u"", 0, RECT{45, 52, 78, 80});
        t.Item(BS_GROUPBOX, 0xFFFF, 0x0080, u"Orientation", 0, RECT{137, 38, 86, 36});
        t.Item(BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, kPortraitId, 0x0080, u"P&ortrait", 0, RECT{145, 49, 70, 10});
        t.Item(BS_AUTORADIOBUTTON, kLandscapeId, 0x0080, u"&Landscape", 0, RECT{145, 61, 70, 10});
        t.Item(BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, IDOK, 0x0080, u"OK", 0, RECT{119, 83, 50, 14});
        t.Item(BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL, 0x0080, u"Cancel", 0, RECT{173, 83, 50, 14});
    } else if (files) {
        DialogHeader(t, q, 8, 280, 190);
        t.Item(SS_LEFT, 0xFFFF, 0x0082, u"Look in:", 0, RECT{7, 8, 40, 8});
        t.Item(SS_LEFT | SS_NOPREFIX, kFolderId, 0x0082, u"", 0, RECT{50, 8, 223, 8});
        t.Item(LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP, kListId, 0x0083, u"", 0,
               RECT{7, 20, 266, 118});
        t.Item(SS_LEFT, 0xFFFF, 0x0082, Utf8ToUtf16(q.label), 0, RECT{7, 147, 56, 8});
        t.Item(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, kNameId, 0x0081, u"", 0, RECT{64, 145, 209, 12});
        t.Item(BS_PUSHBUTTON | WS_TABSTOP, kUpId, 0x0080, u"&Up", 0, RECT{7, 168, 50, 14});
        t.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, 0x0080, strcmp(kind, "open") == 0 ? u"&Open" : u"OK", 0,
               RECT{169, 168, 50, 14});
        t.Item(BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL, 0x0080, u"Cancel", 0, RECT{223, 168, 50, 14});
    } else {
        DialogHeader(t, q, 4, 260, 50);
        t.Item(SS_LEFT, 0xFFFF, 0x0082, Utf8ToUtf16(q.label), 0, RECT{7, 9, 56, 8});
        t.Item(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, kNameId, 0x0081, u"", 0, RECT{64, 7, 189, 12});
        t.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, 0x0080, u"OK", 0, RECT{149, 29, 50, 14});
        t.Item(BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL, 0x0080, u"Cancel", 0, RECT{203, 29, 50, 14});
    }
    Asked asked;
    asked.kind = kind;
    asked.proposed = Utf8ToCp1252(proposed);
    asked.patterns = patterns;
    INT_PTR result = DialogBoxIndirectParamA(nullptr, t.Get(), owner, setup ? PageSetupProc : AskProc, LPARAM(&asked));
    if (result == -1) return false;
    *answer = result == IDOK ? asked.answer : "cancel";
    // A file really named as one of the answers' words is a file in the working folder.
    if (result == IDOK && files && (*answer == "cancel" || *answer == "fail" || *answer == "default"))
        *answer = "./" + *answer;
    return true;
}

void ResetAskPerson() {
    gLastFolder.clear();
}

} // namespace user_impl
