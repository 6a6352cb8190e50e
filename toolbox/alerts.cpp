// Alerts and the system's message box: a task dialog titled "Message" with one command-link
// button, shown through the platform stand-in.
#include "toolbox/strings.h"

#include <cstring>

#include "platform/text/text.h"
#include "platform/user/msgbox.h"

// Each text of the message box is held in a wide buffer of this many characters.
static const size_t kMessageBoxChars = 260;
static const int kMessageBoxButtonId = 100;

// Converts a NUL-terminated Windows-1252 text into `wide`: at most kMessageBoxChars - 1
// characters and a NUL.
static void WidenText(const char *text, WCHAR (&wide)[kMessageBoxChars]) {
    size_t length = text ? strnlen(text, kMessageBoxChars - 1) : 0;
    int count = length ? MultiByteToWideChar(CP_ACP, 0, text, int(length), wide, int(kMessageBoxChars - 1)) : 0;
    wide[count > 0 ? count : 0] = 0;
}

static char sLastMessage[kMessageBoxChars];

const char *LastMessageText() {
    return sLastMessage;
}

void ForgetLastMessage() {
    sLastMessage[0] = 0;
}

int ShowMessageBox(const char *message, const char *firstButton, const char *secondButton) {
    const size_t kept = message ? strnlen(message, sizeof sLastMessage - 1) : 0;
    if (kept) memcpy(sLastMessage, message, kept);
    sLastMessage[kept] = 0;
    // The component system stays initialised once started; S_FALSE (already started) is fine.
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) return 0;
    WCHAR wideMessage[kMessageBoxChars];
    WCHAR wideButton[kMessageBoxChars];
    WidenText(message, wideMessage);
    WidenText(firstButton, wideButton);
    // The second button text is not shown: the box has one button.
    TASKDIALOG_BUTTON button{kMessageBoxButtonId, wideButton};
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = nullptr;
    config.dwFlags = TDF_USE_COMMAND_LINKS | TDF_ALLOW_DIALOG_CANCELLATION;
    config.dwCommonButtons = 0;
    config.pszWindowTitle = u"Message";
    config.pszMainIcon = nullptr;
    config.pszMainInstruction = wideMessage;
    config.cButtons = 1;
    config.pButtons = &button;
    int pressed = 0;
    if (FAILED(TaskDialogIndirect(&config, &pressed, nullptr, nullptr))) return 0;
    if (pressed == kMessageBoxButtonId) return 1;
    if (pressed == IDCANCEL) return -1;
    return 0;
}

int AlertListString(int n) {
    unsigned char text[256];
    GetIndString(text, 136, n);
    ShowMessageBox(reinterpret_cast<const char *>(text), "OK", "Cancel");
    return 0;
}

int AlertMessage(ConstStringPtr message) {
    // The text runs from after the length byte to its NUL, and never past the 256 bytes that a
    // Str255 holds after its length byte.
    char text[257] = {};
    if (message) {
        const char *start = reinterpret_cast<const char *>(message + 1);
        memcpy(text, start, strnlen(start, 256));
    }
    ShowMessageBox(text, "OK", "Cancel");
    return 0;
}

int AlertText(const char *text) {
    char cut[256] = {};
    if (text) memcpy(cut, text, strnlen(text, sizeof cut - 1));
    ShowMessageBox(cut, "OK", "Cancel");
    return 0;
}
