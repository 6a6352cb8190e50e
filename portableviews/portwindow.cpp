// Window classes, hosted windows, exceptions and assertions of the dialog layer: the exception
// record and its message box, the assertion message box, the layer's window classes, the host
// window procedure and the window operations of a PortWindow.
#include "portableviews/portwindow.h"

#include <cstdio>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "portableviews/portdialog.h"
#include "portableviews/utexception.h"

namespace PortableViews {

// WM_SIZE: the window was maximised.
static const WPARAM kSizeMaximized = 2;
// Notification codes the host procedure passes on.
static const WORD kEditChanged = 768, kButtonClicked = 0, kSelectionChanged = 1, kListDoubleClick = 2;
// The program's icon of the hosted windows.
static const int kPortWindowIcon = 1000;

// ----- exceptions and assertions --------------------------------------------------------------

static void CopyCut(char *destination, const char *source) {
    // A null source counts as empty. The 80 is the size of both text arrays in UtException: at
    // most 79 characters are kept and snprintf writes the zero behind them. A destination of fewer
    // than 80 bytes could be overrun, because the size is fixed here and not passed in.
    snprintf(destination, 80, "%s", source ? source : "");
}

void InitUtException(UtException &exception, uint32_t code, const char *message, const char *file, int32_t line) {
    CopyCut(exception.message, message);
    CopyCut(exception.file, file);
    exception.line = line;
    exception.code = code;
}

int ReportUtException(const UtException &exception) {
    char text[512];
    // Nothing is cut here: the two texts hold at most 79 characters each, and the fixed words and
    // numbers add fewer than 100. The code appears in decimal, so kCommandLookupError (0xFD000001)
    // reads 4244635649.
    snprintf(text, sizeof text, "Exception Caught: err: %lu, \"%s\"  File: \"%s\"   Line: %d",
             static_cast<unsigned long>(exception.code), exception.message, exception.file, int(exception.line));
    return MessageBoxA(nullptr, text, "PortableViews Exception", MB_YESNO);
}

int ShowAssertion(const char *file, int32_t line, const char *expression) {
    char text[1024];
    // Unlike the exception's texts, file and expression have no limit of their own. snprintf keeps
    // the first 1023 characters, so the end of the expression, written last, is what gets lost.
    snprintf(text, sizeof text, "%s%s/%d/%s\n", "Assertion failed (file/line/expression) : ", file ? file : "",
             int(line), expression ? expression : "");
    return MessageBoxA(nullptr, text, "Assertion Failed!", MB_ABORTRETRYIGNORE);
}

// ----- classes and the host procedure ---------------------------------------------------------

static HICON PortWindowIcon() {
    // When the program's icon cannot be loaded, the stock application icon takes its place.
    HICON icon = LoadIconA(gPortInstance, MAKEINTRESOURCEA(kPortWindowIcon));
    return icon ? icon : LoadIconA(nullptr, IDI_APPLICATION);
}

static ATOM RegisterPortClass(const char *name, UINT style, HBRUSH background, int extraBytes, WNDPROC proc) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = extraBytes;
    wc.hInstance = gPortInstance;
    wc.hIcon = PortWindowIcon();
    wc.hIconSm = wc.hIcon;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    return RegisterClassExA(&wc);
}

ATOM RegisterPortWindowClasses(WNDPROC baseProc, WNDPROC frameProc, WNDPROC childProc) {
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RegisterPortClass("CPFWindowBase", CS_HREDRAW | CS_VREDRAW, white, 0, baseProc);
    // A class background may be a system colour number plus one instead of a brush handle. The one
    // that is added keeps colour 0 from reading as "no brush".
    RegisterPortClass("CPFWindowFrame", 0, reinterpret_cast<HBRUSH>(uintptr_t(COLOR_APPWORKSPACE + 1)), 0, frameProc);
    return RegisterPortClass("CPFWindowMDIChild", 0, white, 256, childProc);
}

HWND CreatePortAppWindow() {
    static const char kClassName[] = "PortViewsWindowBase";
    WNDCLASSA existing{};
    // Registering a class name twice fails, so the class is registered only when the lookup finds
    // none; a second call of this function reuses it.
    if (!GetClassInfoA(gPortInstance, kClassName, &existing))
        RegisterPortClass(kClassName, CS_HREDRAW | CS_VREDRAW, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)), 0,
                          PortWindowHostWndProc);
    HWND window =
        CreateWindowExA(0, kClassName, "Application Window", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, gPortInstance, nullptr);
    if (window) SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    return window;
}

int PortWindowHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The table may hold no object for this window, so the cases below test the pointer before
    // they use it.
    PortWindow *object = FindPortWindow(window);
    switch (message) {
    case WM_CREATE:
        return 0;
    case WM_DESTROY:
        if (object) object->OnDestroy();
        // Only the window that owns the dialogs ends the message loop; other hosted windows can be
        // destroyed without quitting the program. OnDestroy has run by then.
        if (window == gPortDialogOwner) PostQuitMessage(0);
        return 0;
    case WM_SIZE:
        // Minimising goes to the default procedure, so OnResize does not get the size of a
        // minimised window.
        if (wParam != SIZE_RESTORED && wParam != kSizeMaximized) return 1;
        // The low word is the client width and the high word the height: 0x00C80190 gives 400 by
        // 200.
        if (object) object->OnResize(LOWORD(uintptr_t(lParam)), HIWORD(uintptr_t(lParam)));
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // The empty pair marks the window as painted. Without it Windows would keep sending
        // WM_PAINT.
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_COMMAND: {
        HWND control = reinterpret_cast<HWND>(lParam);
        // Commands from menus and accelerators carry no control window and end here as handled.
        if (!control || !object) return 0;
        char className[32] = "";
        GetClassNameA(control, className, sizeof className);
        const WORD code = HIWORD(wParam);
        // The meaning of a notification code depends on the class of the control, so the two are
        // tested together: code 1 counts as an event from a ListBox or ComboBox, but is dropped
        // from a Button.
        const bool event = (strcmp(className, "Edit") == 0 && code == kEditChanged) ||
                           (strcmp(className, "Button") == 0 && code == kButtonClicked) ||
                           (strcmp(className, "ListBox") == 0 && code == kSelectionChanged) ||
                           (strcmp(className, "ComboBox") == 0 && code == kSelectionChanged);
        if (event)
            object->OnControlEvent(control, wParam);
        else if (strcmp(className, "ListBox") == 0 && code == kListDoubleClick)
            object->OnControlDoubleClick(control, wParam);
        return 0;
    }
    default:
        // Messages such as WM_NCCREATE have to reach DefWindowProcA through this result; creating
        // the window would fail if they were answered with 0.
        return 1;
    }
}

LRESULT PortWindowHostWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (PortWindowHostProc(window, message, wParam, lParam) == 0) return 0;
    return DefWindowProcA(window, message, wParam, lParam);
}

PortDialog *ForegroundPortDialog() {
    return FindPortDialog(GetForegroundWindow());
}

int GetControlId(HWND control) {
    return GetDlgCtrlID(control);
}

// ----- window operations ----------------------------------------------------------------------

void PortWindow::CheckRadioButtons(int firstId, int lastId, int checkId) {
    CheckRadioButton(window_, firstId, lastId, checkId);
}

void PortWindow::FocusControl(int id) {
    SetFocus(GetDlgItem(window_, id));
}

void PortWindow::FocusAndSelectAll(int id) {
    HWND control = GetDlgItem(window_, id);
    SetFocus(control);
    // An end position beyond the text is taken as the end of the text, so a text of up to 32768
    // characters is selected whole.
    SendMessageA(control, EM_SETSEL, 0, 32768);
}

void PortWindow::Invalidate(const RECT *rect) {
    // A null rectangle means the whole client area. FALSE keeps the background from being erased
    // before the next paint.
    InvalidateRect(window_, rect, FALSE);
}

void PortWindow::Validate(const RECT *rect) {
    ValidateRect(window_, rect);
}

void PortWindow::PaintNothing() {
    PAINTSTRUCT paint;
    BeginPaint(window_, &paint);
    EndPaint(window_, &paint);
}

void PortWindow::DiscardPaint() {
    // Marks the whole client area as needing paint; PaintNothing then declares it painted, so a
    // pending paint request is dropped with nothing drawn.
    InvalidateRect(window_, nullptr, FALSE);
    PaintNothing();
}

void PortWindow::SetClientSize(int width, int height) {
    RECT r{0, 0, width, height};
    // The given size is that of the client area, so borders, caption and menu bar are added. With
    // borders of 8 and a top of 31, 400 by 200 becomes {-8, -31, 408, 208}, a window of 416 by
    // 239.
    AdjustWindowRectEx(&r, DWORD(GetWindowLongA(window_, GWL_STYLE)), GetMenu(window_) != nullptr,
                       DWORD(GetWindowLongA(window_, GWL_EXSTYLE)));
    SetWindowPos(window_, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void PortWindow::MoveTo(int x, int y) {
    // SWP_NOSIZE makes the two zeros for the size ignored. For a top-level window x and y are
    // screen coordinates.
    SetWindowPos(window_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void PortWindow::Hide() {
    ShowWindow(window_, SW_HIDE);
}

void PortWindow::Show() {
    ShowWindow(window_, SW_SHOW);
}

void PortWindow::SetTitle(const PortString &title) {
    SetWindowTextA(window_, title.Text());
}

void PortWindow::GetClientSize(uint16_t &width, uint16_t &height) {
    RECT r{0, 0, 0, 0};
    ::GetClientRect(window_, &r);
    // The rectangle starts at zero, so a failed call yields 0 by 0.
    width = uint16_t(r.right - r.left);
    height = uint16_t(r.bottom - r.top);
}

void PortWindow::GetClientRect(Rect &rect) {
    RECT r{0, 0, 0, 0};
    ::GetClientRect(window_, &r);
    rect = Rect{r.left, r.top, r.right, r.bottom};
}

} // namespace PortableViews
