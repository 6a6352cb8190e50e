// Alerts and the system's message box: a task dialog titled "Message" with one command-link
// button, shown through the platform stand-in.
#include "toolbox/strings.h"

#include <cstring>

#include "platform/user/msgbox.h"

// Each text of the message box is held in a wide buffer of this many characters.
static const size_t kMessageBoxChars = 260;
static const int kMessageBoxButtonId = 100;

// Windows-1252 bytes 0x80 to 0x9F as UTF-16 (the unassigned bytes map to themselves).
static const char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, // 0x80
    0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, // 0x85
    0x0160, 0x2039, 0x0152, 0x008D, 0x017D, // 0x8A
    0x008F, 0x0090, 0x2018, 0x2019, 0x201C, // 0x8F
    0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, // 0x94
    0x2122, 0x0161, 0x203A, 0x0153, 0x009D, // 0x99
    0x017E, 0x0178,                         // 0x9E
};

// Converts a NUL-terminated Windows-1252 text into `wide`, at most kMessageBoxChars - 1
// characters and a NUL.
static void WidenText(const char* text, WCHAR (&wide)[kMessageBoxChars]) {
    size_t n = 0;
    for (; text && text[n] && n < kMessageBoxChars - 1; n++) {
        unsigned char c = (unsigned char)text[n];
        wide[n] = (c >= 0x80 && c <= 0x9F) ? kCp1252High[c - 0x80] : char16_t(c);
    }
    wide[n] = 0;
}

int ShowMessageBox(const char* message, const char* firstButton, const char* secondButton) {
    // The component system stays initialised once started; S_FALSE (already started) is fine.
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)))
        return 0;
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
    if (FAILED(TaskDialogIndirect(&config, &pressed, nullptr, nullptr)))
        return 0;
    if (pressed == kMessageBoxButtonId)
        return 1;
    if (pressed == IDCANCEL)
        return -1;
    return 0;
}

int AlertListString(int n) {
    unsigned char text[256];
    GetIndString(text, 136, n);
    ShowMessageBox(reinterpret_cast<const char*>(text), "OK", "Cancel");
    return 0;
}

int AlertMessage(ConstStringPtr message) {
    // The text runs from after the length byte to its NUL, and never past the 256 bytes that a
    // Str255 holds after its length byte.
    char text[257] = {};
    if (message) {
        const char* start = reinterpret_cast<const char*>(message + 1);
        memcpy(text, start, strnlen(start, 256));
    }
    ShowMessageBox(text, "OK", "Cancel");
    return 0;
}
