// The file and print dialogs a person answers at a display: a modal dialog with the name (a file,
// a folder or a printer) in an edit field, OK and Cancel. Return or OK gives the name as it was
// typed, Escape or Cancel gives "cancel"; the dialog that asked checks the name as it checks a
// scripted one.
#include "platform/user/internal.h"

#include <cstring>

#include "platform/text/text.h"

namespace user_impl {

namespace {

const int kNameId = 1001;

struct Question {
    const char *title;
    const char *label;
};

struct Asked {
    std::string proposed; // Windows-1252
    std::string answer;
};

} // namespace

static Question QuestionOf(const char *kind) {
    if (!strcmp(kind, "save")) return {"Save As", "File &name:"};
    if (!strcmp(kind, "folder")) return {"Browse for Folder", "&Folder:"};
    if (!strcmp(kind, "print")) return {"Print", "&Printer:"};
    if (!strcmp(kind, "setup")) return {"Print Setup", "&Printer:"};
    return {"Open", "File &name:"};
}

static INT_PTR AskProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        const Asked *asked = reinterpret_cast<const Asked *>(lParam);
        SetDlgItemTextA(dialog, kNameId, asked->proposed.c_str());
        HWND name = GetDlgItem(dialog, kNameId);
        SendMessageA(name, EM_SETSEL, 0, -1);
        SendMessageA(dialog, WM_NEXTDLGCTL, WPARAM(name), TRUE);
        return FALSE;
    }
    case WM_COMMAND: {
        auto *asked = reinterpret_cast<Asked *>(GetWindowLongPtrA(dialog, DWLP_USER));
        if (!asked) return FALSE;
        if (LOWORD(wParam) == IDOK) {
            char text[1024];
            GetDlgItemTextA(dialog, kNameId, text, sizeof text);
            asked->answer = text;
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    }
    default:
        return FALSE;
    }
}

bool AskPerson(const char *kind, HWND owner, const std::string &proposed, std::string *answer) {
    if (!PersonPresent()) return false;
    Question q = QuestionOf(kind);
    TemplateBuilder t;
    t.Dword(DS_SETFONT | DS_MODALFRAME | DS_CENTER | DS_3DLOOK | WS_POPUP | WS_CAPTION | WS_SYSMENU);
    t.Dword(0);
    t.Word(4);
    t.Word(0);
    t.Word(0);
    t.Word(260); // dialog units
    t.Word(50);
    t.Word(0); // no menu
    t.Word(0); // the dialog class
    t.Text(Utf8ToUtf16(q.title));
    t.Word(8);
    t.Text(u"MS Shell Dlg");
    t.Item(SS_LEFT, 0xFFFF, 0x0082, Utf8ToUtf16(q.label), 0, RECT{7, 9, 56, 8});
    t.Item(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, kNameId, 0x0081, u"", 0, RECT{64, 7, 189, 12});
    t.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, 0x0080, u"OK", 0, RECT{149, 29, 50, 14});
    t.Item(BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL, 0x0080, u"Cancel", 0, RECT{203, 29, 50, 14});
    Asked asked;
    asked.proposed = Utf8ToCp1252(proposed);
    INT_PTR result = DialogBoxIndirectParamA(nullptr, t.Get(), owner, AskProc, LPARAM(&asked));
    if (result == -1) return false;
    *answer = result == IDOK ? Cp1252ToUtf8(asked.answer) : "cancel";
    // A file really named as one of the answers' words is a file in the working folder.
    bool file = strcmp(kind, "print") != 0 && strcmp(kind, "setup") != 0;
    if (result == IDOK && file && (*answer == "cancel" || *answer == "fail" || *answer == "default"))
        *answer = "./" + *answer;
    return true;
}

} // namespace user_impl
