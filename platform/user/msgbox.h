// The platform's message boxes: the task dialog in its indirect form, the plain message box and
// the message beep, under their Win32 names. The boxes are modal dialogs of the window layer
// (platform/user/user.h): keys and clicks answer them; when the queue is idle they take the next
// scripted answer (platform/answers/answers.h, which also holds the component-system start-up)
// or, with none, their default button. Every dialog shown and every beep is recorded for the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/answers/answers.h"
#include "platform/wintypes.h"

// ---- Task dialog -----------------------------------------------------------------------------

enum : int32_t { TDF_ALLOW_DIALOG_CANCELLATION = 0x0008, TDF_USE_COMMAND_LINKS = 0x0010 };

// Common buttons (dwCommonButtons) and their ids.
enum : int32_t {
    TDCBF_OK_BUTTON = 0x0001,
    TDCBF_YES_BUTTON = 0x0002,
    TDCBF_NO_BUTTON = 0x0004,
    TDCBF_CANCEL_BUTTON = 0x0008,
    TDCBF_RETRY_BUTTON = 0x0010,
    TDCBF_CLOSE_BUTTON = 0x0020
};

struct TASKDIALOG_BUTTON {
    int nButtonID;
    PCWSTR pszButtonText;
};

// The fields of the platform's task-dialog description that the system uses.
struct TASKDIALOGCONFIG {
    UINT cbSize;         // sizeof(TASKDIALOGCONFIG)
    HWND hwndParent;     // owner window, or null
    HINSTANCE hInstance; // module of resource texts (not used: texts are given directly)
    int32_t dwFlags;     // TDF_ flags
    int32_t dwCommonButtons;
    PCWSTR pszWindowTitle;     // null: the program's name
    PCWSTR pszMainIcon;        // null: no icon
    PCWSTR pszMainInstruction; // the message
    UINT cButtons;             // custom buttons (command links with TDF_USE_COMMAND_LINKS)
    const TASKDIALOG_BUTTON *pButtons;
    int nDefaultButton; // 0: the first button
};

// Shows the dialog (records it) and writes the id of the button chosen into *pnButton, IDCANCEL
// when the dialog was cancelled. Returns S_OK, E_INVALIDARG for a malformed description, or
// E_FAIL when the dialog could not be shown (then nothing is recorded). The radio-button and
// verification results are 0.
HRESULT TaskDialogIndirect(const TASKDIALOGCONFIG *config, int *pnButton, int *pnRadioButton,
                           BOOL *pfVerificationFlagChecked);

// ---- Message box -----------------------------------------------------------------------------

enum : UINT { MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4 };

// Shows (records) a message box with the buttons of `type`; `caption` null gives "Error". Returns
// the id of the button chosen (Escape gives IDCANCEL where there is a Cancel button and IDOK in
// an MB_OK box), or 0 when the box could not be shown.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// ---- Beep ------------------------------------------------------------------------------------

// Plays (records) the beep of the given type; returns TRUE.
BOOL MessageBeep(UINT type);

// ---- Stand-in calls for tests and scripted runs ----------------------------------------------

// One dialog shown: its texts in the program's 8-bit character set (Windows-1252; a character it
// cannot hold becomes '?') and in UTF-8.
struct StandInShownMessage {
    std::string title;
    std::string text;                 // the main instruction
    std::vector<std::string> buttons; // the button texts: custom buttons first, then common ones
    std::string titleUtf8;
    std::string textUtf8;
    int answer; // the button id chosen, or IDCANCEL
};
// The dialogs shown since the last clear, oldest first (at most kStandInMaxShownMessages kept).
constexpr size_t kStandInMaxShownMessages = 4096;
const std::deque<StandInShownMessage> &StandInShownMessages();
void StandInClearShownMessages();

// The beeps played since the last clear, by type (the latest kStandInMaxShownMessages kept).
const std::vector<UINT> &StandInBeeps();
void StandInClearBeeps();

// Puts the window layer back to its start-up state, the message boxes' records and the scripted
// answers (ResetPlatformAnswers) with it.
void ResetPlatformUser();
