// Headless message boxes: scripted answers, recorded dialogs and beeps.
#include "platform/user/msgbox.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/text/text.h"

static std::deque<std::string> gAnswerQueue;
static std::vector<std::string> gAnswerFileLines;
static size_t gAnswerFileNext = 0;
static bool gAnswerFileRead = false;
static std::deque<StandInShownMessage> gShownMessages;
static std::vector<UINT> gBeeps;
static bool gComInitialized = false;
static DWORD gComInitFlags = 0;
static bool gComInitFails = false;

// ---- Scripted answers ------------------------------------------------------------------------

static void ReadAnswerFile() {
    gAnswerFileRead = true;
    const char* path = getenv("VINTREL_ANSWERS");
    if (!path || !*path)
        return;
    std::ifstream file(path);
    if (!file) {
        fprintf(stderr, "vintrel: cannot read the answers file %s\n", path);
        return;
    }
    std::string line;
    while (std::getline(file, line)) {
        size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#')
            continue;
        size_t end = line.find_last_not_of(" \t\r");
        gAnswerFileLines.push_back(line.substr(start, end - start + 1));
    }
}

void StandInQueueDialogAnswer(int answer) {
    gAnswerQueue.push_back(answer == kStandInAnswerFail ? std::string("fail") : std::to_string(answer));
}

void StandInQueueAnswer(const char* answer) {
    gAnswerQueue.push_back(answer ? answer : "");
}

size_t StandInPendingDialogAnswers() {
    return gAnswerQueue.size();
}

bool StandInTakeAnswer(std::string* answer) {
    if (!gAnswerQueue.empty()) {
        *answer = gAnswerQueue.front();
        gAnswerQueue.pop_front();
        return true;
    }
    if (!gAnswerFileRead)
        ReadAnswerFile();
    if (gAnswerFileNext < gAnswerFileLines.size()) {
        *answer = gAnswerFileLines[gAnswerFileNext++];
        return true;
    }
    return false;
}

// ---- Component system ------------------------------------------------------------------------

HRESULT CoInitializeEx(LPVOID reserved, DWORD coInit) {
    if (gComInitFails)
        return E_FAIL;
    DWORD model = coInit & COINIT_APARTMENTTHREADED;
    if (gComInitialized)
        return (gComInitFlags & COINIT_APARTMENTTHREADED) == model ? S_FALSE : RPC_E_CHANGED_MODE;
    gComInitialized = true;
    gComInitFlags = coInit;
    return S_OK;
}

bool StandInComInitialized() {
    return gComInitialized;
}

DWORD StandInComInitFlags() {
    return gComInitFlags;
}

void StandInSetComInitFails(bool fails) {
    gComInitFails = fails;
}

// ---- Dialogs -----------------------------------------------------------------------------------

namespace {

struct DialogButton {
    int id;
    std::u16string text;
};

// What a headless dialog needs: its texts, its buttons, the button Enter presses and the
// result of Escape (0 when Escape does nothing).
struct DialogSpec {
    std::u16string title;
    std::u16string text;
    std::vector<DialogButton> buttons;
    int defaultId;
    int escapeId;
};

} // namespace

static bool HasButton(const DialogSpec& spec, int id) {
    for (const DialogButton& button : spec.buttons) {
        if (button.id == id)
            return true;
    }
    return false;
}

// Takes the scripted answer (or the default button), records the dialog and returns true with
// the chosen id; false when the script makes the dialog fail to show (nothing is recorded).
static bool RunDialog(const DialogSpec& spec, int* chosen) {
    int answer = spec.defaultId;
    std::string script;
    if (StandInTakeAnswer(&script)) {
        if (script == "fail")
            return false;
        char* end = nullptr;
        errno = 0;
        long id = strtol(script.c_str(), &end, 10);
        if (script == "cancel")
            id = IDCANCEL;
        else if (script == "default" || end == script.c_str() || *end != 0 || errno != 0)
            id = answer;
        if (id == IDCANCEL && spec.escapeId != 0)
            answer = spec.escapeId;
        else if (HasButton(spec, int(id)))
            answer = int(id);
    }

    StandInShownMessage shown;
    shown.title = Utf16ToCp1252(spec.title);
    shown.titleUtf8 = Utf16ToUtf8(spec.title);
    shown.text = Utf16ToCp1252(spec.text);
    shown.textUtf8 = Utf16ToUtf8(spec.text);
    for (const DialogButton& button : spec.buttons)
        shown.buttons.push_back(Utf16ToCp1252(button.text));
    shown.answer = answer;
    if (gShownMessages.size() >= kStandInMaxShownMessages)
        gShownMessages.pop_front();
    gShownMessages.push_back(std::move(shown));
    *chosen = answer;
    return true;
}

// ---- Task dialog -----------------------------------------------------------------------------

// The common buttons in the order the dialog shows them, with their ids and labels.
static const struct {
    int32_t flag;
    int id;
    const char16_t* text;
} kCommonButtons[] = {
    {TDCBF_OK_BUTTON, IDOK, u"OK"},           {TDCBF_YES_BUTTON, IDYES, u"Yes"},
    {TDCBF_NO_BUTTON, IDNO, u"No"},           {TDCBF_CANCEL_BUTTON, IDCANCEL, u"Cancel"},
    {TDCBF_RETRY_BUTTON, IDRETRY, u"Retry"}, {TDCBF_CLOSE_BUTTON, IDCLOSE, u"Close"},
};

HRESULT TaskDialogIndirect(const TASKDIALOGCONFIG* config, int* pnButton, int* pnRadioButton,
                           BOOL* pfVerificationFlagChecked) {
    if (pnButton)
        *pnButton = 0;
    if (pnRadioButton)
        *pnRadioButton = 0;
    if (pfVerificationFlagChecked)
        *pfVerificationFlagChecked = FALSE;
    if (!config || config->cbSize != sizeof(TASKDIALOGCONFIG) || (config->cButtons > 0 && !config->pButtons))
        return E_INVALIDARG;

    DialogSpec spec;
    spec.title = config->pszWindowTitle ? config->pszWindowTitle : u"Vintrel";
    spec.text = config->pszMainInstruction ? config->pszMainInstruction : u"";
    for (UINT i = 0; i < config->cButtons; i++) {
        PCWSTR text = config->pButtons[i].pszButtonText;
        spec.buttons.push_back({config->pButtons[i].nButtonID, text ? text : u""});
    }
    for (const auto& common : kCommonButtons) {
        if (config->dwCommonButtons & common.flag)
            spec.buttons.push_back({common.id, common.text});
    }
    // A dialog without buttons shows OK.
    if (spec.buttons.empty())
        spec.buttons.push_back({IDOK, u"OK"});
    // Enter presses nDefaultButton when it names a button, else the first button.
    spec.defaultId = config->nDefaultButton != 0 && HasButton(spec, config->nDefaultButton) ? config->nDefaultButton : spec.buttons[0].id;
    bool mayCancel = (config->dwFlags & TDF_ALLOW_DIALOG_CANCELLATION) || HasButton(spec, IDCANCEL) ||
                     (config->cButtons == 0 && config->dwCommonButtons == 0);
    spec.escapeId = mayCancel ? IDCANCEL : 0;

    int answer = 0;
    if (!RunDialog(spec, &answer))
        return E_FAIL;
    if (pnButton)
        *pnButton = answer;
    return S_OK;
}

// ---- Message box -----------------------------------------------------------------------------

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    DialogSpec spec;
    spec.title = Cp1252ToUtf16(caption ? caption : "Error");
    spec.text = Cp1252ToUtf16(text ? text : "");
    switch (type & 0xF) {
    case MB_OKCANCEL:
        spec.buttons = {{IDOK, u"OK"}, {IDCANCEL, u"Cancel"}};
        spec.escapeId = IDCANCEL;
        break;
    case MB_YESNOCANCEL:
        spec.buttons = {{IDYES, u"Yes"}, {IDNO, u"No"}, {IDCANCEL, u"Cancel"}};
        spec.escapeId = IDCANCEL;
        break;
    case MB_YESNO:
        spec.buttons = {{IDYES, u"Yes"}, {IDNO, u"No"}};
        spec.escapeId = 0; // no Cancel button: Escape does nothing
        break;
    default: // MB_OK; Escape closes the box as OK
        spec.buttons = {{IDOK, u"OK"}};
        spec.escapeId = IDOK;
        break;
    }
    spec.defaultId = spec.buttons[0].id;
    int answer = 0;
    if (!RunDialog(spec, &answer))
        return 0;
    return answer;
}

const std::deque<StandInShownMessage>& StandInShownMessages() {
    return gShownMessages;
}

void StandInClearShownMessages() {
    gShownMessages.clear();
}

// ---- Beep ------------------------------------------------------------------------------------

BOOL MessageBeep(UINT type) {
    if (gBeeps.size() >= kStandInMaxShownMessages)
        gBeeps.erase(gBeeps.begin());
    gBeeps.push_back(type);
    return TRUE;
}

const std::vector<UINT>& StandInBeeps() {
    return gBeeps;
}

void StandInClearBeeps() {
    gBeeps.clear();
}

// ---- Reset -----------------------------------------------------------------------------------

void ResetPlatformUser() {
    gAnswerQueue.clear();
    gAnswerFileLines.clear();
    gAnswerFileNext = 0;
    gAnswerFileRead = false;
    gShownMessages.clear();
    gBeeps.clear();
    gComInitialized = false;
    gComInitFlags = 0;
    gComInitFails = false;
}
