// The X display back end: the connection, one X window for each visible top-level window (placed,
// sized, titled, owned and stacked as the window is, its pixels the window's composed surfaces),
// the window manager's moves, resizes and close requests, and focus changes turned into
// activation. Input events go on to x11input.cpp, selection events to x11clipboard.cpp.
#include "platform/user/display.h"
#include "platform/user/x11internal.h"

#include <algorithm>
#include <cairo-xlib.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include "platform/answers/answers.h"
#include "platform/text/text.h"

namespace user_impl {

XConnection gX;

namespace {

// One top-level window shown on the display.
struct Mirror {
    HWND hwnd = nullptr;
    ::Window xwin = 0;
    Pixmap pixmap = 0; // what the X window shows: its background
    int pixmapWidth = 0, pixmapHeight = 0;
    bool popup = false;                // a menu or drop-down list: override-redirect, not managed
    bool decorated = false;            // the window manager draws its caption: the X window shows the rest
    RECT inset{};                      // the window's own frame and caption left out of the X window
    RECT known{};                      // the outer rectangle as last agreed with the server
    unsigned long configureSerial = 0; // configure events older than our last request are stale
    bool mapped = false, viewable = false;
    std::string title;
    HWND owner = nullptr;
    unsigned generation = 0; // gSurfaceGeneration when last presented
    bool caretShown = false;
    RECT caret{};
};

} // namespace

static std::vector<Mirror> gMirrors;
static HWND gFocusAsked = nullptr; // the window we gave the X focus, until its FocusIn arrives
static uint64_t gFocusAskedAt = 0; // when (monotonic milliseconds)
static bool gFocusEvent = false;   // a focus change from outside arrived in this batch
static HWND gFocusIn = nullptr;    // where it went: one of ours, or null for another program
static HWND gLastActive = nullptr; // the active window the display last knew
static ::Window gGrabbed = 0;      // the pop-up holding the pointer and keyboard
static bool gServing = false;
static uint64_t gLastPresent = 0;

static uint64_t Millis() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
}

static int IgnoreErrors(Display *, XErrorEvent *e) {
    // Windows vanish and focus requests race the window manager: such errors are expected.
    if (getenv("VINTREL_X11_DEBUG"))
        fprintf(stderr, "vintrel: X error %d (request %d)\n", e->error_code, e->request_code);
    return 0;
}

static Mirror *FindMirror(HWND hwnd) {
    for (Mirror &m : gMirrors)
        if (m.hwnd == hwnd) return &m;
    return nullptr;
}

static Mirror *FindMirrorX(::Window xwin) {
    for (Mirror &m : gMirrors)
        if (m.xwin == xwin) return &m;
    return nullptr;
}

HWND HwndOfXWindow(::Window xwin) {
    Mirror *m = FindMirrorX(xwin);
    return m ? m->hwnd : nullptr;
}

static bool WindowManagerRuns() {
    return XGetSelectionOwner(gX.dpy, gX.wmSelection) != 0;
}

static bool HasCaption(const Window *w) {
    return (w->style & WS_CAPTION) == WS_CAPTION;
}

// Menus and drop-down lists: pop-ups without a caption that never take the activation. They
// alone bypass the window manager (override-redirect); every other window is managed.
static bool IsPopupMenu(const Window *w) {
    return (w->style & WS_POPUP) && !HasCaption(w) && (w->exStyle & WS_EX_NOACTIVATE);
}

// The part of the window the X window shows, in window coordinates.
static RECT ShownPart(const Mirror &m, const Window *w) {
    int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
    return RECT{m.inset.left, m.inset.top, std::max(m.inset.left + 1, width - m.inset.right),
                std::max(m.inset.top + 1, height - m.inset.bottom)};
}

static void SetTitle(Mirror &m, const std::string &text) {
    m.title = text;
    std::string utf8 = Cp1252ToUtf8(text);
    XChangeProperty(gX.dpy, m.xwin, gX.netWmName, gX.utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(utf8.data()), int(utf8.size()));
    XTextProperty prop{};
    char *list[] = {const_cast<char *>(utf8.c_str())};
    if (Xutf8TextListToTextProperty(gX.dpy, list, 1, XStdICCTextStyle, &prop) >= Success) {
        XSetWMName(gX.dpy, m.xwin, &prop);
        XSetWMIconName(gX.dpy, m.xwin, &prop);
        XFree(prop.value);
    }
}

// An owned window is transient for its owner, so that the window manager keeps it above. A modal
// dialog is transient for the program's whole group of windows: it stays above every one of them.
static void SetOwner(Mirror &m, HWND owner) {
    m.owner = owner;
    if (m.popup) return;
    Mirror *o = FindMirror(owner);
    if (IsModalDialog(m.hwnd))
        XSetTransientForHint(gX.dpy, m.xwin, gX.root);
    else if (o)
        XSetTransientForHint(gX.dpy, m.xwin, o->xwin);
    else
        XDeleteProperty(gX.dpy, m.xwin, XA_WM_TRANSIENT_FOR);
}

static void SetSizeHints(const Mirror &m, const Window *w) {
    RECT part = ShownPart(m, w);
    XSizeHints *hints = XAllocSizeHints();
    hints->flags = USPosition | PPosition | USSize | PSize | PWinGravity;
    hints->x = w->rect.left + part.left;
    hints->y = w->rect.top + part.top;
    hints->width = part.right - part.left;
    hints->height = part.bottom - part.top;
    hints->win_gravity = StaticGravity;
    if (!(w->style & WS_THICKFRAME)) {
        hints->flags |= PMinSize | PMaxSize;
        hints->min_width = hints->max_width = hints->width;
        hints->min_height = hints->max_height = hints->height;
    }
    XSetWMNormalHints(gX.dpy, m.xwin, hints);
    XFree(hints);
}

// The window's kind for the window manager.
static Atom WindowType(const Mirror &m, const Window *w) {
    if (m.popup) return ClassIs(w, "ComboLBox") ? gX.netWmTypeDropdownMenu : gX.netWmTypePopupMenu;
    if (ClassIs(w, "#32770")) return gX.netWmTypeDialog;
    if (w->owner && (w->exStyle & WS_EX_TOOLWINDOW)) return gX.netWmTypeUtility;
    return w->owner ? gX.netWmTypeDialog : gX.netWmTypeNormal;
}

static void CreateMirror(HWND hwnd, Window *w) {
    Mirror m;
    m.hwnd = hwnd;
    m.popup = IsPopupMenu(w);
    m.decorated = !m.popup && HasCaption(w) && WindowManagerRuns();
    if (m.decorated) {
        RECT caption = CaptionRect(w);
        int b = caption.left;
        m.inset = RECT{b, caption.bottom, b, b};
    }
    RECT part = ShownPart(m, w);
    XSetWindowAttributes a{};
    a.background_pixel = WhitePixel(gX.dpy, gX.screen);
    a.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                   PointerMotionMask | FocusChangeMask | StructureNotifyMask;
    a.override_redirect = m.popup ? True : False;
    a.bit_gravity = NorthWestGravity;
    m.configureSerial = NextRequest(gX.dpy);
    m.xwin =
        XCreateWindow(gX.dpy, gX.root, w->rect.left + part.left, w->rect.top + part.top,
                      unsigned(part.right - part.left), unsigned(part.bottom - part.top), 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWBackPixel | CWEventMask | CWOverrideRedirect | CWBitGravity, &a);
    m.known = w->rect;
    XSetWMProtocols(gX.dpy, m.xwin, &gX.wmDeleteWindow, 1);
    XClassHint cls{const_cast<char *>("vintrel"), const_cast<char *>("Vintrel")};
    XSetClassHint(gX.dpy, m.xwin, &cls);
    XWMHints *wmHints = XAllocWMHints();
    wmHints->flags = InputHint | StateHint | WindowGroupHint;
    wmHints->input = (w->exStyle & WS_EX_NOACTIVATE) ? False : True;
    wmHints->initial_state = NormalState;
    wmHints->window_group = gX.helper; // the program's windows are one group
    XSetWMHints(gX.dpy, m.xwin, wmHints);
    XFree(wmHints);
    XChangeProperty(gX.dpy, m.xwin, gX.wmClientLeader, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<unsigned char *>(&gX.helper), 1);
    long pid = long(getpid());
    XChangeProperty(gX.dpy, m.xwin, gX.netWmPid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char *>(&pid), 1);
    Atom type = WindowType(m, w);
    XChangeProperty(gX.dpy, m.xwin, gX.netWmWindowType, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char *>(&type), 1);
    if (!m.popup && IsModalDialog(hwnd)) {
        Atom state = gX.netWmStateModal;
        XChangeProperty(gX.dpy, m.xwin, gX.netWmState, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char *>(&state), 1);
    }
    if (!m.popup && !HasCaption(w)) {
        // No caption: the window draws its whole look itself, without the manager's frame.
        long motif[5] = {2 /* decorations given */, 0, 0 /* none */, 0, 0};
        XChangeProperty(gX.dpy, m.xwin, gX.motifWmHints, gX.motifWmHints, 32, PropModeReplace,
                        reinterpret_cast<unsigned char *>(motif), 5);
    } else if (!m.popup && IsModalDialog(hwnd)) {
        // A modal dialog is moved and closed, never minimised or maximised: minimised, it would
        // leave the program waiting for a window nobody can see (a manager without a task bar
        // has no way to bring it back).
        long functions = 4 /* move */ | 32 /* close */ | ((w->style & WS_THICKFRAME) ? 2 /* resize */ : 0);
        long motif[5] = {1 /* functions given */, functions, 0, 0, 0};
        XChangeProperty(gX.dpy, m.xwin, gX.motifWmHints, gX.motifWmHints, 32, PropModeReplace,
                        reinterpret_cast<unsigned char *>(motif), 5);
    }
    if (!m.popup && hwnd != GetActiveWindow()) {
        // A window that is not the active one does not take the focus when it is mapped.
        long never = 0;
        XChangeProperty(gX.dpy, m.xwin, gX.netWmUserTime, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<unsigned char *>(&never), 1);
    }
    SetSizeHints(m, w);
    gMirrors.push_back(m);
    Mirror &added = gMirrors.back();
    SetTitle(added, w->text);
    SetOwner(added, w->owner);
}

static void FreePixmap(Mirror &m) {
    if (m.pixmap) XFreePixmap(gX.dpy, m.pixmap);
    m.pixmap = 0;
    m.pixmapWidth = m.pixmapHeight = 0;
}

static void DestroyMirror(Mirror &m) {
    if (gGrabbed == m.xwin) {
        XUngrabPointer(gX.dpy, CurrentTime);
        XUngrabKeyboard(gX.dpy, CurrentTime);
        gGrabbed = 0;
    }
    FreePixmap(m);
    XDestroyWindow(gX.dpy, m.xwin);
}

// Draws what the window shows into the X window's background and shows it.
static void Present(Mirror &m, Window *w) {
    RECT part = ShownPart(m, w);
    int width = part.right - part.left, height = part.bottom - part.top;
    if (!m.pixmap || m.pixmapWidth != width || m.pixmapHeight != height) {
        FreePixmap(m);
        m.pixmap =
            XCreatePixmap(gX.dpy, m.xwin, unsigned(width), unsigned(height), unsigned(DefaultDepth(gX.dpy, gX.screen)));
        m.pixmapWidth = width;
        m.pixmapHeight = height;
    }
    cairo_surface_t *shown = ComposeWindow(w);
    cairo_surface_t *target =
        cairo_xlib_surface_create(gX.dpy, m.pixmap, DefaultVisual(gX.dpy, gX.screen), width, height);
    cairo_t *cr = cairo_create(target);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_surface(cr, shown, -part.left, -part.top);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(target);
    cairo_surface_destroy(target);
    cairo_surface_destroy(shown);
    XSetWindowBackgroundPixmap(gX.dpy, m.xwin, m.pixmap);
    XClearWindow(gX.dpy, m.xwin);
    m.generation = gSurfaceGeneration;
    HWND owner;
    RECT caret;
    m.caretShown = CaretVisible(&owner, &caret) && RootOf(owner) == m.hwnd;
    m.caret = m.caretShown ? caret : RECT{};
}

static bool CaretChanged(const Mirror &m) {
    HWND owner;
    RECT caret;
    bool shown = CaretVisible(&owner, &caret) && RootOf(owner) == m.hwnd;
    if (shown != m.caretShown) return true;
    return shown && memcmp(&caret, &m.caret, sizeof caret) != 0;
}

static bool SameRect(const RECT &a, const RECT &b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The window moved or changed size in the program: the X window follows.
static void Reconfigure(Mirror &m, Window *w) {
    bool resized = (m.known.right - m.known.left) != (w->rect.right - w->rect.left) ||
                   (m.known.bottom - m.known.top) != (w->rect.bottom - w->rect.top);
    m.known = w->rect;
    RECT part = ShownPart(m, w);
    m.configureSerial = NextRequest(gX.dpy);
    if (resized) SetSizeHints(m, w);
    XMoveResizeWindow(gX.dpy, m.xwin, w->rect.left + part.left, w->rect.top + part.top,
                      unsigned(part.right - part.left), unsigned(part.bottom - part.top));
}

// The X window moved or changed size (the window manager, a person): the window follows.
static void Configured(const XConfigureEvent &e) {
    Mirror *m = FindMirrorX(e.window);
    if (!m || e.serial < m->configureSerial) return;
    Window *w = W(m->hwnd);
    if (!w) return;
    int x = 0, y = 0;
    ::Window child;
    if (!XTranslateCoordinates(gX.dpy, m->xwin, gX.root, 0, 0, &x, &y, &child)) return;
    RECT r{x - m->inset.left, y - m->inset.top, x + e.width + m->inset.right, y + e.height + m->inset.bottom};
    m->known = r;
    if (SameRect(r, w->rect)) return;
    bool moved = r.left != w->rect.left || r.top != w->rect.top;
    bool sized =
        (r.right - r.left) != (w->rect.right - w->rect.left) || (r.bottom - r.top) != (w->rect.bottom - w->rect.top);
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (moved ? 0 : SWP_NOMOVE) | (sized ? 0 : SWP_NOSIZE);
    SetWindowPos(m->hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, flags);
    if ((w = W(m->hwnd)) && (m = FindMirror(w->handle))) m->known = w->rect;
}

// The window manager asks a window to close, as its close box would.
static void CloseAsked(HWND hwnd) {
    Window *w = W(hwnd);
    if (!w) return;
    if (w->style & WS_DISABLED) {
        // A modal dialog is open: it comes forward instead.
        MessageBeep(0);
        if (HWND popup = EnabledPopupOf(hwnd)) SetActiveWindow(popup);
        return;
    }
    PostMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
}

static void FocusChanged(const XFocusChangeEvent &e) {
    if (e.mode == NotifyGrab || e.mode == NotifyUngrab || e.detail == NotifyPointer || e.detail == NotifyInferior)
        return;
    HWND hwnd = HwndOfXWindow(e.window);
    if (gFocusAsked && Millis() - gFocusAskedAt < 1000) {
        // Our own request is under way: what it causes is no news (its FocusIn ends the wait).
        if (e.type == FocusIn && hwnd == gFocusAsked) gFocusAsked = nullptr;
        return;
    }
    gFocusAsked = nullptr;
    gFocusEvent = true;
    gFocusIn = e.type == FocusIn ? hwnd : nullptr;
}

// A focus change from outside becomes the program's activation.
static void ApplyFocus() {
    if (!gFocusEvent) return;
    gFocusEvent = false;
    HWND target = gFocusIn;
    if (!target) {
        if (GetActiveWindow()) ActivateWindow(nullptr, WA_INACTIVE);
        gLastActive = GetActiveWindow();
        return;
    }
    Window *w = W(target);
    if (!w) return;
    if (w->style & WS_DISABLED) target = EnabledPopupOf(target);
    if (!target || target == GetActiveWindow()) return;
    ReconcileModifiers();
    ActivateWindow(target, WA_ACTIVE);
    gLastActive = GetActiveWindow();
}

static void HandleEvent(XEvent &e) {
    switch (e.type) {
    case KeyPress:
    case KeyRelease:
    case ButtonPress:
    case ButtonRelease:
    case MotionNotify:
        HandleXInput(e);
        break;
    case MappingNotify:
        XRefreshKeyboardMapping(&e.xmapping); // the keyboard map changed: look keys up anew
        break;
    case ConfigureNotify:
        Configured(e.xconfigure);
        break;
    case MapNotify:
        if (Mirror *m = FindMirrorX(e.xmap.window)) {
            m->viewable = true;
            if (m->hwnd == GetActiveWindow()) gLastActive = nullptr; // it takes the focus now
        }
        break;
    case UnmapNotify:
        if (Mirror *m = FindMirrorX(e.xunmap.window)) {
            m->viewable = false;
            // The manager took a modal dialog the program still shows off the screen (minimised
            // it): it is asked back at once, as nothing else could bring it back while the program
            // waits for it.
            if (m->mapped && !m->popup && IsModalDialog(m->hwnd)) XMapRaised(gX.dpy, m->xwin);
        }
        break;
    case FocusIn:
    case FocusOut:
        FocusChanged(e.xfocus);
        break;
    case ClientMessage:
        if (e.xclient.message_type == gX.wmProtocols && Atom(e.xclient.data.l[0]) == gX.wmDeleteWindow)
            CloseAsked(HwndOfXWindow(e.xclient.window));
        break;
    case SelectionRequest:
    case SelectionClear:
    case SelectionNotify:
        HandleXSelection(e);
        break;
    default:
        break; // Expose: the server paints the background pixmap itself
    }
}

static void TakeEvents() {
    while (gX.dpy && XPending(gX.dpy) > 0) {
        XEvent e;
        XNextEvent(gX.dpy, &e);
        if (e.type == MotionNotify) {
            // Only the latest position of a run of motions counts.
            XEvent next;
            while (XPending(gX.dpy) > 0 && (XPeekEvent(gX.dpy, &next), next.type == MotionNotify) &&
                   next.xmotion.window == e.xmotion.window && next.xmotion.state == e.xmotion.state)
                XNextEvent(gX.dpy, &e);
        }
        HandleEvent(e);
    }
    ApplyFocus();
}

// A pop-up without a caption that holds the capture (a menu, a drop-down list) holds the pointer
// and the keyboard of the display, so that a click anywhere reaches it.
static void SyncGrab() {
    ::Window want = 0;
    if (HWND capture = GetCapture()) {
        Mirror *m = FindMirror(RootOf(capture));
        Window *w = W(RootOf(capture));
        if (m && w && !HasCaption(w) && (w->style & WS_POPUP) && m->viewable) want = m->xwin;
    }
    if (want == gGrabbed) return;
    if (gGrabbed) {
        XUngrabPointer(gX.dpy, CurrentTime);
        XUngrabKeyboard(gX.dpy, CurrentTime);
        gGrabbed = 0;
    }
    if (want) {
        unsigned mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
        if (XGrabPointer(gX.dpy, want, True, mask, GrabModeAsync, GrabModeAsync, 0, 0, CurrentTime) == GrabSuccess) {
            XGrabKeyboard(gX.dpy, want, True, GrabModeAsync, GrabModeAsync, CurrentTime);
            gGrabbed = want;
        }
    }
}

// The program's activation: the X focus and the top of the stack follow it.
static void FollowActivation() {
    HWND active = GetActiveWindow();
    if (active == gLastActive) return;
    Mirror *m = FindMirror(active);
    if (m && m->viewable) {
        XRaiseWindow(gX.dpy, m->xwin);
        XSetInputFocus(gX.dpy, m->xwin, RevertToParent, CurrentTime);
        gFocusAsked = active;
        gFocusAskedAt = Millis();
        gLastActive = active;
    } else if (active) {
        // Not on the screen yet (shown in this pass, or waiting for the manager to map it): it
        // takes the focus once mapped. Meanwhile the focus the manager hands round as the
        // window before it goes (a dialog closed as the next opens) is no choice of the person's.
        if (gFocusAsked != active) {
            gFocusAsked = active;
            gFocusAskedAt = Millis();
        }
        if (!m) gLastActive = active;
    } else if (!m) {
        gLastActive = active;
    }
}

static void SyncWindows(bool aboutToWait) {
    // The focus moves before the windows that had it go, so that the window manager sees the
    // program's choice first and has no focus to hand elsewhere.
    FollowActivation();
    // Windows gone.
    for (size_t i = 0; i < gMirrors.size();) {
        Window *w = W(gMirrors[i].hwnd);
        if (w && IsTopLevel(w)) {
            i++;
            continue;
        }
        DestroyMirror(gMirrors[i]);
        gMirrors.erase(gMirrors.begin() + long(i));
    }
    bool presentNow = aboutToWait || Millis() - gLastPresent >= 30;
    // Bottom of the z-order first, so that windows mapped in one pass stack as the program's do.
    std::vector<HWND> tops(TopLevelWindows().rbegin(), TopLevelWindows().rend());
    for (HWND hwnd : tops) {
        Window *w = W(hwnd);
        if (!w) continue;
        bool shown = (w->style & WS_VISIBLE) != 0;
        Mirror *m = FindMirror(hwnd);
        if (!m) {
            if (!shown) continue;
            CreateMirror(hwnd, w);
            m = &gMirrors.back();
        }
        if (!shown) {
            if (m->mapped) {
                XUnmapWindow(gX.dpy, m->xwin);
                m->mapped = false;
                m->viewable = false;
            }
            continue;
        }
        if (!SameRect(m->known, w->rect)) Reconfigure(*m, w);
        if (m->title != w->text) SetTitle(*m, w->text);
        if (m->owner != w->owner) SetOwner(*m, w->owner);
        if (!m->mapped) {
            Present(*m, w);
            XMapRaised(gX.dpy, m->xwin);
            m->mapped = true;
            if (m->popup || !WindowManagerRuns()) m->viewable = true; // nothing stands between: mapped at once
            continue;
        }
        if (presentNow && (m->generation != gSurfaceGeneration || CaretChanged(*m))) Present(*m, w);
    }
    if (presentNow) gLastPresent = Millis();
    FollowActivation();
    SyncGrab();
}

static void Serve(bool aboutToWait) {
    if (!gX.dpy || gServing) return;
    gServing = true;
    TakeEvents();
    if (gX.dpy) SyncWindows(aboutToWait);
    if (gX.dpy) {
        XFlush(gX.dpy);
        // What the requests just sent brought back (focus, mapping) is handled before a wait.
        if (aboutToWait) TakeEvents();
    }
    gServing = false;
}

static void ConnectionReady(int, void *) {
    Serve(false);
}

static const DisplayBackEnd kX11BackEnd = {Serve, XClipboardChanged, XForeignText, XClipboardForeign};

static bool HeadlessForced() {
    const char *v = getenv("VINTREL_HEADLESS");
    return v && *v && strcmp(v, "0") != 0;
}

} // namespace user_impl

using namespace user_impl;

const DisplayBackEnd *user_impl::gDisplayBackEnd = nullptr;

bool StandInStartDisplay() {
    if (gX.dpy) return true;
    const char *name = getenv("DISPLAY");
    if (HeadlessForced() || !name || !*name) return false;
    Display *dpy = XOpenDisplay(name);
    if (!dpy) {
        fprintf(stderr, "vintrel: cannot open display %s; running headless\n", name);
        return false;
    }
    XSetErrorHandler(IgnoreErrors);
    Bool repeatDetected = False;
    XkbSetDetectableAutoRepeat(dpy, True, &repeatDetected); // a held key repeats its press only
    gX = XConnection{};
    gX.dpy = dpy;
    gX.screen = DefaultScreen(dpy);
    gX.root = RootWindow(dpy, gX.screen);
    gX.wmProtocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
    gX.wmDeleteWindow = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    gX.wmState = XInternAtom(dpy, "WM_STATE", False);
    gX.netWmName = XInternAtom(dpy, "_NET_WM_NAME", False);
    gX.netWmPid = XInternAtom(dpy, "_NET_WM_PID", False);
    gX.netWmWindowType = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE", False);
    gX.netWmTypeNormal = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE_NORMAL", False);
    gX.netWmTypeDialog = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    gX.netWmTypePopupMenu = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE_POPUP_MENU", False);
    gX.netWmTypeDropdownMenu = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", False);
    gX.netWmTypeUtility = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE_UTILITY", False);
    gX.netWmState = XInternAtom(dpy, "_NET_WM_STATE", False);
    gX.netWmStateModal = XInternAtom(dpy, "_NET_WM_STATE_MODAL", False);
    gX.netWmUserTime = XInternAtom(dpy, "_NET_WM_USER_TIME", False);
    gX.motifWmHints = XInternAtom(dpy, "_MOTIF_WM_HINTS", False);
    gX.wmClientLeader = XInternAtom(dpy, "WM_CLIENT_LEADER", False);
    gX.utf8String = XInternAtom(dpy, "UTF8_STRING", False);
    gX.clipboard = XInternAtom(dpy, "CLIPBOARD", False);
    gX.targets = XInternAtom(dpy, "TARGETS", False);
    gX.text = XInternAtom(dpy, "TEXT", False);
    gX.property = XInternAtom(dpy, "VINTREL_SELECTION", False);
    char wmSelection[32];
    snprintf(wmSelection, sizeof wmSelection, "WM_S%d", gX.screen);
    gX.wmSelection = XInternAtom(dpy, wmSelection, False);
    XSetWindowAttributes a{};
    a.event_mask = PropertyChangeMask;
    gX.helper =
        XCreateWindow(dpy, gX.root, -10, -10, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent, CWEventMask, &a);
    StandInSetScreen(DisplayWidth(dpy, gX.screen), DisplayHeight(dpy, gX.screen), 96);
    gDisplayBackEnd = &kX11BackEnd;
    StandInSetPersonAsk(AskPerson);
    StandInAddWaitSource(ConnectionNumber(dpy), ConnectionReady, nullptr);
    Serve(false);
    return true;
}

bool StandInDisplayUsed() {
    return gX.dpy != nullptr;
}

void StandInStopDisplay() {
    if (!gX.dpy) return;
    StandInRemoveWaitSource(ConnectionNumber(gX.dpy));
    for (Mirror &m : gMirrors)
        DestroyMirror(m);
    gMirrors.clear();
    ResetXInput();
    ResetXClipboard();
    XDestroyWindow(gX.dpy, gX.helper);
    XCloseDisplay(gX.dpy);
    gX = XConnection{};
    gDisplayBackEnd = nullptr;
    StandInSetPersonAsk(nullptr);
    gFocusAsked = gFocusIn = gLastActive = nullptr;
    gFocusEvent = false;
    gGrabbed = 0;
    gServing = false;
}

unsigned long StandInDisplayWindow(HWND hwnd) {
    Mirror *m = FindMirror(hwnd);
    return m && m->mapped ? m->xwin : 0;
}

void StandInServeDisplay() {
    Serve(true);
}
