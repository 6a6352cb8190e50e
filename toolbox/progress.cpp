// The progress window: a message, a bar and a status text drawn at once as an operation runs.
//
// The window is laid out for its 240 units without the palette's 20-unit margin (message and bar
// centred in 240): its drawing clears the margin flag, which otherwise holds outside updates and
// would push the contents 20 units to the right and cut the bar's end off.
#include "toolbox/progress.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "frame/globals/globals.h"
#include "platform/user/user.h"
#include "toolbox/input.h"
#include "toolbox/pens.h"
#include "toolbox/ports.h"
#include "toolbox/rects.h"
#include "toolbox/shapes.h"
#include "toolbox/text.h"
#include "toolbox/windows.h"

WindowPtr gProgressWindow;

static const int32_t kBlack = 33, kWhite = 30; // Toolbox colour numbers
static const int kMaxStatusCharacters = 20;

// Makes the progress window the port for one drawing and puts everything back afterwards.
class ProgressPort {
  public:
    ProgressPort() : margin_(gLeftMarginFlag) {
        GetPort(&saved_);
        SetPort(gProgressWindow);
        gLeftMarginFlag = 0;
        PenNormal();
    }
    ~ProgressPort() {
        YieldToSystem(0, 0);
        PenNormal();
        gLeftMarginFlag = margin_;
        SetPort(saved_);
    }
    ProgressPort(const ProgressPort &) = delete;
    ProgressPort &operator=(const ProgressPort &) = delete;

  private:
    WindowPtr saved_ = nullptr;
    int margin_;
};

static void UseStatusFont() {
    static const Str255 kGeneva = {6, 'G', 'e', 'n', 'e', 'v', 'a'};
    GetFNum(kGeneva, nullptr);
    TextSize(9);
    TextFace(0);
}

int OpenProgressWindow(ConstStringPtr message) {
    static const Str255 kEmpty = {0};
    if (!message) message = kEmpty;
    Rect bounds{40, 140, 280, 200};
    if (message[0] >= 7 && std::memcmp(message + 1, "Thermal", 7) == 0)
        bounds.bottom += 200;
    else if (gHideUserInterface == 1)
        OffsetRect(&bounds, -200, -200);

    WindowPtr saved = nullptr;
    GetPort(&saved);
    gProgressWindow = NewWindowFromIndString(&bounds, 136, 1, 1, 0, nullptr, 0, 0);
    SetPort(saved);
    if (!gProgressWindow) return 0;
    BringToFront(gProgressWindow);
    // Answer the new window's first paint request now, so that a later turn of the message
    // queue does not erase what is drawn below (nothing is drawn on update events).
    UpdateWindow(gProgressWindow);

    ProgressPort port;
    SetWhiteBackColor();
    const Rect all{0, 0, 240, 260};
    EraseRect(&all);
    UseStatusFont();
    MoveTo((220 - StringWidth(message)) / 2 + 10, 20);
    DrawString(message);
    // The empty bar well: (10, 30, 230, 45) grown by 2, black framed white, and a black frame
    // one further out.
    Rect well{10, 30, 230, 45};
    InsetRect(&well, -2, -2);
    ForeColor(kBlack);
    PaintRect(&well);
    ForeColor(kWhite);
    FrameRect(&well);
    InsetRect(&well, -1, -1);
    ForeColor(kBlack);
    FrameRect(&well);
    PenSize(1, 1);
    return 0;
}

// A window to draw into: the caller may have disposed of it already.
static bool ProgressWindowOpen() {
    return gProgressWindow && IsWindow(gProgressWindow);
}

int UpdateProgressBar(int32_t done, int32_t all) {
    if (!ProgressWindowOpen()) return 0;
    ProgressPort port;
    if (done > 0) {
        // 216 / (all / done) + 14 in floating point: all of 0 gives the full bar.
        const double end = std::min(216.0 / (double(all) / double(done)) + 14.0, 228.0);
        const int32_t right = int32_t(std::trunc(std::max(end, -1.0e9)));
        PenSize(1, 1);
        ForeColor(kWhite);
        const Rect upper{12, 31, right, 37};
        PaintRect(&upper);
        SetHighlightForeColor();
        const Rect lower{12, 38, right, 44};
        PaintRect(&lower);
    }
    return 0;
}

int ShowProgressText(const char *text, int32_t count) {
    if (!ProgressWindowOpen() || !text) return 0;
    ProgressPort port;
    const int32_t n = int32_t(strnlen(text, size_t(std::clamp(count, 0, kMaxStatusCharacters))));
    UseStatusFont();
    BackColor(kBlack);
    ForeColor(kWhite);
    MoveTo((220 - TextWidth(text, 0, n)) / 2 + 10, 40);
    DrawText(text, 0, n);
    return 0;
}

void ResetProgressGlobals() {
    gProgressWindow = nullptr;
}
