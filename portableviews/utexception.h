// The dialog layer's exception record and its reports: the exception message box and the
// assertion message box.
#pragma once

#include <cstdint>

namespace PortableViews {

// The one code of the layer: a command looked up in a dialog without controls.
constexpr uint32_t kCommandLookupError = 0xFD000001;

struct UtException {
    char message[80]; // up to 79 characters and a zero
    char file[80];
    int32_t line;
    uint32_t code;
};

// Fills the record; each text is cut to 79 characters and always terminated.
void InitUtException(UtException &exception, uint32_t code, const char *message, const char *file, int32_t line);
// Shows the exception in the message box "PortableViews Exception" (Yes and No buttons, no
// owner); returns the button chosen.
int ReportUtException(const UtException &exception);
// Shows "Assertion failed (file/line/expression) : " with the file, line and expression in the
// message box "Assertion Failed!" (Abort, Retry, Ignore); returns the button chosen.
int ShowAssertion(const char *file, int32_t line, const char *expression);

} // namespace PortableViews
