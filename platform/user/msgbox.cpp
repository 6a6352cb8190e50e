// Headless message boxes: scripted answers, recorded dialogs and beeps.
#include "platform/user/msgbox.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>

static std::deque<std::string> gAnswerQueue;
static std::vector<std::string> gAnswerFileLines;
static size_t gAnswerFileNext = 0;
static bool gAnswerFileRead = false;
static std::deque<StandInShownMessage> gShownMessages;
static std::vector<UINT> gBeeps;
static bool gComInitialized = false;
static DWORD gComInitFlags = 0;
static bool gComInitFails = false;

// ---- Text conversions for the records ----------------------------------------------------------

// Windows-1252 bytes 0x80 to 0x9F as Unicode (the five unassigned bytes map to themselves, as
// the platform's conversion does).
static const char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, // 0x80
    0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, // 0x85
    0x0160, 0x2039, 0x0152, 0x008D, 0x017D, // 0x8A
    0x008F, 0x0090, 0x2018, 0x2019, 0x201C, // 0x8F
    0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, // 0x94
    0x2122, 0x0161, 0x203A, 0x0153, 0x009D, // 0x99
    0x017E, 0x0178,                         // 0x9E
};

static char Cp1252FromUnit(char16_t unit) {
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return char(unit);
    for (int i = 0; i < 32; i++) {
        if (kCp1252High[i] == unit)
            return char(0x80 + i);
    }
    return '?';
}

static std::string Cp1252FromWide(PCWSTR text) {
    std::string out;
    for (; text && *text; text++) {
        // A surrogate pair is one character that Windows-1252 cannot hold.
        if (*text >= 0xD800 && *text <= 0xDBFF && text[1] >= 0xDC00 && text[1] <= 0xDFFF)
            text++;
        out += Cp1252FromUnit(*text);
    }
    return out;
}

static void AppendUtf8(std::string* out, uint32_t c) {
    if (c < 0x80) {
        *out += char(c);
    } else if (c < 0x800) {
        *out += char(0xC0 | (c >> 6));
        *out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out += char(0xE0 | (c >> 12));
        *out += char(0x80 | ((c >> 6) & 0x3F));
        *out += char(0x80 | (c & 0x3F));
    } else {
        *out += char(0xF0 | (c >> 18));
        *out += char(0x80 | ((c >> 12) & 0x3F));
        *out += char(0x80 | ((c >> 6) & 0x3F));
        *out += char(0x80 | (c & 0x3F));
    }
}

static std::string Utf8FromWide(PCWSTR text) {
    std::string out;
    for (; text && *text; text++) {
        uint32_t c = *text;
        if (c >= 0xD800 && c <= 0xDBFF && text[1] >= 0xDC00 && text[1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[1] - 0xDC00);
            text++;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD; // a lone surrogate
        }
        AppendUtf8(&out, c);
    }
    return out;
}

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

// ---- Task dialog -----------------------------------------------------------------------------

// The common buttons in the order the dialog shows them, with their ids.
static const struct {
    int32_t flag;
    int id;
} kCommonButtons[] = {
    {TDCBF_OK_BUTTON, IDOK},         {TDCBF_YES_BUTTON, IDYES},     {TDCBF_NO_BUTTON, IDNO},
    {TDCBF_CANCEL_BUTTON, IDCANCEL}, {TDCBF_RETRY_BUTTON, IDRETRY}, {TDCBF_CLOSE_BUTTON, IDCLOSE},
};

static bool HasButton(const TASKDIALOGCONFIG* config, int id) {
    for (UINT i = 0; i < config->cButtons; i++) {
        if (config->pButtons[i].nButtonID == id)
            return true;
    }
    for (const auto& common : kCommonButtons) {
        if ((config->dwCommonButtons & common.flag) && common.id == id)
            return true;
    }
    return false;
}

// The button that Enter would press: nDefaultButton when it names a button, else the first
// custom button, else the first common button, else OK (a dialog without buttons shows OK).
static int DefaultButton(const TASKDIALOGCONFIG* config) {
    if (config->nDefaultButton != 0 && HasButton(config, config->nDefaultButton))
        return config->nDefaultButton;
    if (config->cButtons > 0)
        return config->pButtons[0].nButtonID;
    for (const auto& common : kCommonButtons) {
        if (config->dwCommonButtons & common.flag)
            return common.id;
    }
    return IDOK;
}

static bool MayCancel(const TASKDIALOGCONFIG* config) {
    return (config->dwFlags & TDF_ALLOW_DIALOG_CANCELLATION) || (config->dwCommonButtons & TDCBF_CANCEL_BUTTON) ||
           config->cButtons + config->dwCommonButtons == 0;
}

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

    int answer = DefaultButton(config);
    std::string script;
    if (StandInTakeAnswer(&script)) {
        char* end = nullptr;
        errno = 0;
        long id = strtol(script.c_str(), &end, 10);
        if (script == "fail")
            return E_FAIL;
        if (script == "cancel")
            id = IDCANCEL;
        else if (script == "default" || end == script.c_str() || *end != 0 || errno != 0)
            id = answer;
        if (id == IDCANCEL && MayCancel(config))
            answer = IDCANCEL;
        else if (HasButton(config, int(id)))
            answer = int(id);
    }

    StandInShownMessage shown;
    shown.title = config->pszWindowTitle ? Cp1252FromWide(config->pszWindowTitle) : "Vintrel";
    shown.titleUtf8 = config->pszWindowTitle ? Utf8FromWide(config->pszWindowTitle) : "Vintrel";
    shown.text = Cp1252FromWide(config->pszMainInstruction);
    shown.textUtf8 = Utf8FromWide(config->pszMainInstruction);
    for (UINT i = 0; i < config->cButtons; i++)
        shown.buttons.push_back(Cp1252FromWide(config->pButtons[i].pszButtonText));
    shown.answer = answer;
    if (gShownMessages.size() >= kStandInMaxShownMessages)
        gShownMessages.pop_front();
    gShownMessages.push_back(std::move(shown));

    if (pnButton)
        *pnButton = answer;
    return S_OK;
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
