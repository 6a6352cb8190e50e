// Message boxes and the task dialog as modal dialogs of the window layer (answered by input, by
// the scripted answers or with the default button), and the records of dialogs shown and beeps.
#include "platform/user/msgbox.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/gdi/gdi.h"
#include "platform/text/text.h"
#include "platform/user/internal.h"

using user_impl::TemplateBuilder;

static std::deque<StandInShownMessage> gShownMessages;
static std::vector<UINT> gBeeps;

// ---- Dialogs -----------------------------------------------------------------------------------

namespace {

struct DialogButton {
    int id;
    std::u16string text;
};

// What a message dialog shows: its texts, its buttons, the button Enter presses, the result of
// Escape (0 when Escape does nothing), the owner and the standard icon (0 for none).
struct DialogSpec {
    std::u16string title;
    std::u16string text;
    std::vector<DialogButton> buttons;
    int defaultId = IDOK;
    int escapeId = 0;
    HWND owner = nullptr;
    int icon = 0;
};

constexpr int kTextId = 0xFFFF;
constexpr int kIconId = 0xFFFE;

} // namespace

static bool HasButton(const DialogSpec &spec, int id) {
    for (const DialogButton &button : spec.buttons) {
        if (button.id == id) return true;
    }
    return false;
}

// Places the text, the icon and the buttons once the dialog's font is known, and sizes the
// dialog around them (centred on the screen).
static void LayOut(HWND dialog, const DialogSpec &spec) {
    const int margin = 12, gap = 6, buttonHeight = 23, iconSize = 32;
    HDC dc = GetDC(dialog);
    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0)));
    std::string text = Utf16ToCp1252(spec.text);
    RECT textRect{0, 0, 360, 0};
    DrawTextA(dc, text.c_str(), -1, &textRect, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    int buttonWidth = 75;
    for (const DialogButton &b : spec.buttons) {
        std::string t = Utf16ToCp1252(b.text);
        SIZE size{0, 0};
        if (!t.empty()) GetTextExtentPoint32A(dc, t.data(), int(t.size()), &size);
        buttonWidth = std::max<int>(buttonWidth, size.cx + 16);
    }
    // The title whole beside the frame's icon and buttons, as the window manager draws them.
    SIZE title{0, 0};
    std::string caption = Utf16ToCp1252(spec.title);
    SelectObject(dc, user_impl::CaptionFont());
    if (!caption.empty()) GetTextExtentPoint32A(dc, caption.data(), int(caption.size()), &title);
    SelectObject(dc, oldFont);
    ReleaseDC(dialog, dc);
    int iconWidth = spec.icon ? iconSize + margin : 0;
    int textWidth = std::max<int>(textRect.right, 1), textHeight = std::max<int>(textRect.bottom, 8);
    int n = int(spec.buttons.size());
    int buttonsWidth = n * buttonWidth + (n - 1) * gap;
    const int titleRoom = 110; // the frame's icon and its three buttons around the title
    int width = std::max({2 * margin + iconWidth + textWidth, 2 * margin + buttonsWidth, int(title.cx) + titleRoom});
    int body = std::max(textHeight, spec.icon ? iconSize : 0);
    int height = margin + body + margin + buttonHeight + margin;
    if (HWND icon = GetDlgItem(dialog, kIconId)) MoveWindow(icon, margin, margin, iconSize, iconSize, FALSE);
    if (HWND label = GetDlgItem(dialog, kTextId))
        MoveWindow(label, margin + iconWidth, margin + (body - textHeight) / 2, textWidth, textHeight, FALSE);
    int x = width - margin - buttonsWidth;
    for (const DialogButton &b : spec.buttons) {
        if (HWND button = GetDlgItem(dialog, b.id))
            MoveWindow(button, x, height - margin - buttonHeight, buttonWidth, buttonHeight, FALSE);
        x += buttonWidth + gap;
    }
    RECT outer{0, 0, width, height};
    AdjustWindowRectEx(&outer, DWORD(GetWindowLongA(dialog, GWL_STYLE)), FALSE,
                       DWORD(GetWindowLongA(dialog, GWL_EXSTYLE)));
    int ow = outer.right - outer.left, oh = outer.bottom - outer.top;
    SetWindowPos(dialog, nullptr, (GetSystemMetrics(SM_CXSCREEN) - ow) / 2, (GetSystemMetrics(SM_CYSCREEN) - oh) / 2,
                 ow, oh, SWP_NOZORDER | SWP_NOACTIVATE);
}

static INT_PTR MessageDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        const DialogSpec *spec = reinterpret_cast<const DialogSpec *>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        LayOut(dialog, *spec);
        // The texts in the program's character set (the template carried them in UTF-16).
        SetWindowTextA(dialog, Utf16ToCp1252(spec->title).c_str());
        SetDlgItemTextA(dialog, kTextId, Utf16ToCp1252(spec->text).c_str());
        SendMessageA(dialog, DM_SETDEFID, WPARAM(spec->defaultId), 0);
        if (HWND button = GetDlgItem(dialog, spec->defaultId))
            SendMessageA(dialog, WM_NEXTDLGCTL, WPARAM(button), TRUE);
        return FALSE;
    }
    case WM_COMMAND: {
        const DialogSpec *spec = reinterpret_cast<const DialogSpec *>(GetWindowLongPtrA(dialog, DWLP_USER));
        if (!spec) return FALSE;
        int id = LOWORD(wParam);
        if (HasButton(*spec, id))
            EndDialog(dialog, id);
        else if (id == IDCANCEL && spec->escapeId != 0)
            EndDialog(dialog, spec->escapeId);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// Shows the dialog modally until a button ends it, records it and returns true with the chosen
// id; false when the dialog could not be shown (a scripted "fail"; nothing is recorded).
static bool RunDialog(const DialogSpec &spec, int *chosen) {
    TemplateBuilder t;
    DWORD style = DS_SETFONT | DS_MODALFRAME | DS_CENTER | DS_3DLOOK | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    WORD count = WORD(spec.buttons.size() + 1 + (spec.icon ? 1 : 0));
    t.Dword(style);
    t.Dword(0);
    t.Word(count);
    for (int i = 0; i < 4; i++)
        t.Word(0);
    t.Word(0); // no menu
    t.Word(0); // the dialog class
    t.Text(spec.title);
    t.Word(8);
    t.Text(u"MS Shell Dlg");
    if (spec.icon) t.Item(SS_ICON, WORD(kIconId), 0x0082, u"", spec.icon);
    t.Item(SS_LEFT | SS_NOPREFIX, WORD(kTextId), 0x0082, spec.text);
    for (const DialogButton &b : spec.buttons)
        t.Item(WS_TABSTOP | (b.id == spec.defaultId ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), WORD(b.id), 0x0080, b.text);
    INT_PTR result = DialogBoxIndirectParamA(nullptr, t.Get(), spec.owner, MessageDialogProc, LPARAM(&spec));
    if (result == -1) return false;

    StandInShownMessage shown;
    shown.title = Utf16ToCp1252(spec.title);
    shown.titleUtf8 = Utf16ToUtf8(spec.title);
    shown.text = Utf16ToCp1252(spec.text);
    shown.textUtf8 = Utf16ToUtf8(spec.text);
    for (const DialogButton &button : spec.buttons)
        shown.buttons.push_back(Utf16ToCp1252(button.text));
    shown.answer = int(result);
    if (gShownMessages.size() >= kStandInMaxShownMessages) gShownMessages.pop_front();
    gShownMessages.push_back(std::move(shown));
    *chosen = int(result);
    return true;
}

// ---- Task dialog -----------------------------------------------------------------------------

// The common buttons in the order the dialog shows them, with their ids and labels.
static const struct {
    int32_t flag;
    int id;
    const char16_t *text;
} kCommonButtons[] = {
    {TDCBF_OK_BUTTON, IDOK, u"OK"},          {TDCBF_YES_BUTTON, IDYES, u"Yes"},
    {TDCBF_NO_BUTTON, IDNO, u"No"},          {TDCBF_CANCEL_BUTTON, IDCANCEL, u"Cancel"},
    {TDCBF_RETRY_BUTTON, IDRETRY, u"Retry"}, {TDCBF_CLOSE_BUTTON, IDCLOSE, u"Close"},
};

HRESULT TaskDialogIndirect(const TASKDIALOGCONFIG *config, int *pnButton, int *pnRadioButton,
                           BOOL *pfVerificationFlagChecked) {
    if (pnButton) *pnButton = 0;
    if (pnRadioButton) *pnRadioButton = 0;
    if (pfVerificationFlagChecked) *pfVerificationFlagChecked = FALSE;
    if (!config || config->cbSize != sizeof(TASKDIALOGCONFIG) || (config->cButtons > 0 && !config->pButtons))
        return E_INVALIDARG;

    DialogSpec spec;
    spec.owner = config->hwndParent;
    spec.title = config->pszWindowTitle ? config->pszWindowTitle : u"Vintrel";
    spec.text = config->pszMainInstruction ? config->pszMainInstruction : u"";
    for (UINT i = 0; i < config->cButtons; i++) {
        PCWSTR text = config->pButtons[i].pszButtonText;
        spec.buttons.push_back({config->pButtons[i].nButtonID, text ? text : u""});
    }
    for (const auto &common : kCommonButtons) {
        if (config->dwCommonButtons & common.flag) spec.buttons.push_back({common.id, common.text});
    }
    // A dialog without buttons shows OK.
    if (spec.buttons.empty()) spec.buttons.push_back({IDOK, u"OK"});
    // Enter presses nDefaultButton when it names a button, else the first button.
    spec.defaultId = config->nDefaultButton != 0 && HasButton(spec, config->nDefaultButton) ? config->nDefaultButton
                                                                                            : spec.buttons[0].id;
    bool mayCancel = (config->dwFlags & TDF_ALLOW_DIALOG_CANCELLATION) || HasButton(spec, IDCANCEL) ||
                     (config->cButtons == 0 && config->dwCommonButtons == 0);
    spec.escapeId = mayCancel ? IDCANCEL : 0;

    int answer = 0;
    if (!RunDialog(spec, &answer)) return E_FAIL;
    if (pnButton) *pnButton = answer;
    return S_OK;
}

// ---- Message box -----------------------------------------------------------------------------

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    DialogSpec spec;
    spec.owner = owner;
    spec.title = Cp1252ToUtf16(caption ? caption : "Error");
    spec.text = Cp1252ToUtf16(text ? text : "");
    switch (type & 0xF) {
    case MB_OKCANCEL:
        spec.buttons = {{IDOK, u"OK"}, {IDCANCEL, u"Cancel"}};
        spec.escapeId = IDCANCEL;
        break;
    case MB_ABORTRETRYIGNORE:
        spec.buttons = {{IDABORT, u"Abort"}, {IDRETRY, u"Retry"}, {IDIGNORE, u"Ignore"}};
        spec.escapeId = 0;
        break;
    case MB_YESNOCANCEL:
        spec.buttons = {{IDYES, u"Yes"}, {IDNO, u"No"}, {IDCANCEL, u"Cancel"}};
        spec.escapeId = IDCANCEL;
        break;
    case MB_YESNO:
        spec.buttons = {{IDYES, u"Yes"}, {IDNO, u"No"}};
        spec.escapeId = 0; // no Cancel button: Escape does nothing
        break;
    case MB_RETRYCANCEL:
        spec.buttons = {{IDRETRY, u"Retry"}, {IDCANCEL, u"Cancel"}};
        spec.escapeId = IDCANCEL;
        break;
    default: // MB_OK; Escape closes the box as OK
        spec.buttons = {{IDOK, u"OK"}};
        spec.escapeId = IDOK;
        break;
    }
    size_t defaultIndex = (type >> 8) & 0xF; // MB_DEFBUTTON1..3
    spec.defaultId = spec.buttons[defaultIndex < spec.buttons.size() ? defaultIndex : 0].id;
    static const int kIcons[] = {0, 32513, 32514, 32515, 32516}; // none, hand, question, exclamation, asterisk
    UINT icon = (type >> 4) & 0xF;
    spec.icon = icon < 5 ? kIcons[icon] : 0;
    int answer = 0;
    if (!RunDialog(spec, &answer)) return 0;
    return answer;
}

int user_impl::AskYesOrNo(HWND owner, const char *text, const char *caption) {
    DialogSpec spec;
    spec.owner = owner;
    spec.title = Cp1252ToUtf16(caption ? caption : "");
    spec.text = Cp1252ToUtf16(text ? text : "");
    spec.buttons = {{IDYES, u"Yes"}, {IDNO, u"No"}};
    spec.defaultId = IDNO;
    spec.escapeId = IDNO;
    spec.icon = 32515; // exclamation
    int answer = 0;
    return RunDialog(spec, &answer) ? answer : 0;
}

const std::deque<StandInShownMessage> &StandInShownMessages() {
    return gShownMessages;
}

void StandInClearShownMessages() {
    gShownMessages.clear();
}

// ---- Beep ------------------------------------------------------------------------------------

BOOL MessageBeep(UINT type) {
    if (gBeeps.size() >= kStandInMaxShownMessages) gBeeps.erase(gBeeps.begin());
    gBeeps.push_back(type);
    return TRUE;
}

const std::vector<UINT> &StandInBeeps() {
    return gBeeps;
}

void StandInClearBeeps() {
    gBeeps.clear();
}

// ---- Reset -----------------------------------------------------------------------------------

void user_impl::ResetMessageBoxes() {
    gShownMessages.clear();
    gBeeps.clear();
}
