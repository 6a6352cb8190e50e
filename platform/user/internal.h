// Shared internals of the window layer: the class and window records, rectangle lists, the
// queue's internals and the helpers the implementation files call on one another.
#pragma once

#include "platform/user/input.h"
#include "platform/user/user.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace user_impl {

// ----- rectangles -------------------------------------------------------------------------------

inline bool RectEmpty(const RECT &r) {
    return r.right <= r.left || r.bottom <= r.top;
}
inline bool PointIn(const RECT &r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}
RECT Intersect(const RECT &a, const RECT &b);
RECT Offset(RECT r, int dx, int dy);

// A set of pixels as disjoint rectangles: the update regions.
struct RectList {
    std::vector<RECT> rects;
    bool Empty() const { return rects.empty(); }
    void Clear() { rects.clear(); }
    void Add(const RECT &r);
    void Subtract(const RECT &r);
    void IntersectWith(const RECT &r);
    RECT Box() const;
};

// ----- classes and windows ----------------------------------------------------------------------

struct ClassObj {
    std::string name;
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int clsExtra = 0, wndExtra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr, iconSmall = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    std::string menuName;
    bool system = false;
};

// What a standard control keeps besides the window record.
struct ControlData {
    virtual ~ControlData() = default;
};

struct ScrollState {
    int min = 0, max = 100;
    UINT page = 0;
    int pos = 0;
    int trackPos = 0;
    bool tracking = false;
};

void DestroySurface(cairo_surface_t *surface);

struct Window {
    Window() = default;
    Window(const Window &) = delete;
    Window &operator=(const Window &) = delete;
    ~Window() { DestroySurface(surface); }
    HWND handle = nullptr;
    ClassObj *cls = nullptr;
    DWORD style = 0, exStyle = 0;
    HWND parent = nullptr;      // children only
    HWND owner = nullptr;       // top-level windows only
    std::vector<HWND> children; // z-order, top first
    RECT rect{};                // outer rectangle: parent's client coordinates, or screen
    RECT client{};              // client rectangle relative to the outer top-left
    std::string text;
    WNDPROC proc = nullptr;
    HINSTANCE instance = nullptr;
    LONG_PTR id = 0; // children: the control id
    LONG_PTR userData = 0;
    std::vector<unsigned char> extra; // cbWndExtra bytes
    HMENU menu = nullptr;             // top-level windows: the menu bar
    HFONT font = nullptr;             // the font WM_SETFONT gave a control
    RectList update;                  // invalid part of the client area, client coordinates
    bool erase = false;               // the invalid part asks for WM_ERASEBKGND
    cairo_surface_t *surface = nullptr;
    ScrollState vscroll, hscroll; // the window's own scroll bars
    bool destroying = false;
    bool created = false;     // WM_NCCREATE accepted: WM_NCDESTROY is owed
    bool ncActive = false;    // the caption is drawn active (WM_NCACTIVATE)
    bool transparent = false; // draws only where it paints (group boxes): an alpha surface
    HWND lastActivePopup = nullptr;
    std::unique_ptr<ControlData> control;
};

Window *FindWindowRecord(HWND hwnd);
inline Window *W(HWND hwnd) {
    return FindWindowRecord(hwnd);
}
bool IsTopLevel(const Window *w);
HWND RootOf(HWND hwnd);
const std::vector<HWND> &TopLevelWindows(); // z-order, top first
ClassObj *FindClass(LPCSTR name);
bool ClassIs(const Window *w, const char *name); // case-insensitive class name test

// Outer rectangle in screen pixels, and the screen position of the client area's top-left.
RECT ScreenRect(const Window *w);
POINT ClientOrigin(const Window *w);
RECT ClientScreenRect(const Window *w);
// Whether the window and all its parents are visible.
bool Visible(const Window *w);
// The non-client insets of a style, as AdjustWindowRectEx adds them.
RECT FrameInsets(DWORD style, DWORD exStyle, bool hasMenu);
// Recomputes the client rectangle through WM_NCCALCSIZE.
void RecalcClient(Window *w);
// Moves the window within the top-level z-order (top, or just above its owner's place).
void RaiseTopLevel(HWND hwnd);
// Destroys everything without messages (reset).
void DestroyAllWindows();
void ResetWindows();

// ----- queue ------------------------------------------------------------------------------------

DWORD Now();
LRESULT Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Whether a message of this number passes a PeekMessage range filter.
inline bool InRange(UINT message, UINT lo, UINT hi) {
    return (lo == 0 && hi == 0) || (message >= lo && message <= hi);
}
// A window needing WM_PAINT (the first in z-order, parents first), or null.
HWND WindowNeedingPaint(HWND filter);
bool NeedsPaint(const Window *w);
// Drops the posted messages and timers of a destroyed window.
void ForgetWindowMessages(HWND hwnd);
void ResetQueue();
// True when nothing is waiting: no posted message, input, paint request or due timer.
bool QueueIdle();
// Held by each modal loop of the stand-in (dialogs, menus): while one runs, a window that leaves
// a WM_PAINT unpainted is not asked again until the outermost loop ends, so the loop waits
// instead of taking that paint request over and over.
struct ModalLoopScope {
    ModalLoopScope();
    ~ModalLoopScope();
    ModalLoopScope(const ModalLoopScope &) = delete;
    ModalLoopScope &operator=(const ModalLoopScope &) = delete;
};

// ----- input ------------------------------------------------------------------------------------

// The first input event that becomes a message passing the filters, resolved into `msg`; with
// `remove` the event is taken and its side effects (activation, key states) happen. False when
// there is none.
bool TakeInput(MSG *msg, HWND filter, UINT lo, UINT hi, bool remove);
void ResetInput();
// Something new arrived in the queue (input, a posted message, a quit): WaitMessage ends on it.
void NoteArrival();
void UpdateKeyStateForMessage(const MSG &msg); // the synchronous key state
void SetSyncCursor(POINT pt);
POINT SyncCursor();
POINT AsyncCursor();
bool KeyDown(UINT vk);      // synchronous state
bool AsyncKeyDown(UINT vk); // physical state
// The character a key gives on a US keyboard with the modifiers held, or -1 for none.
int CharFromKey(UINT vk, bool shift, bool control, bool capsLock);
// The key (and whether Shift is needed) that types a character, or false for none.
bool KeyForChar(unsigned char c, UINT *vk, bool *shift);
// The window under a screen point (hidden and disabled windows skipped) and its hit-test code.
HWND HitTestPoint(POINT screen, LRESULT *hit);

// ----- focus and activation ---------------------------------------------------------------------

void ActivateWindow(HWND hwnd, WORD how);
// Called before a window goes away or is hidden or disabled: moves activation, focus and capture.
void WindowLosingInput(HWND hwnd, bool destroying);
void ResetFocus();
// The caret: drawn over the owner's pixels when composing.
bool CaretVisible(HWND *owner, RECT *rect);

// ----- painting ---------------------------------------------------------------------------------

void EnsureSurface(Window *w);
void FreeSurface(Window *w);
// Makes the pixels of a transparent window's surface clear again (before it paints anew): those
// inside the clip of `dc` (client coordinates), every one without a context or a clip.
void ClearSurface(Window *w, HDC dc = nullptr);
// A context drawing on the window's surface: its client area (or the whole window).
HDC SurfaceDC(Window *w, bool wholeWindow);
void InvalidateClient(Window *w, const RECT *rect, bool erase, bool children);
void ValidateClient(Window *w, const RECT *rect);
// The window's brush for a system colour index + 1 or a real brush.
HBRUSH ClassBrush(HBRUSH brush);
// The font a control draws with: WM_SETFONT's, or the system font.
HFONT ControlFont(const Window *w);
// Sends WM_CTLCOLOR* to the control's parent; the brush (never null).
HBRUSH ControlColors(HWND hwnd, HDC dc, UINT message);
// Sends WM_NCPAINT to a window with a frame, caption, menu bar or scroll bars.
void PaintNonClient(Window *w);
HFONT CaptionFont(); // the bold font of captions
void ResetPaint();

// ----- default procedures, non-client area ------------------------------------------------------

LRESULT NonClientHitTest(Window *w, POINT screen);
void DrawNonClient(Window *w, HDC windowDc);
RECT MenuBarRect(const Window *w); // window coordinates
RECT CaptionRect(const Window *w); // window coordinates (empty without a caption)
LRESULT DefaultCtlColor(HDC dc, UINT message);
// The visible, enabled window that `root` owns and that was last active (or any such), or null.
HWND EnabledPopupOf(HWND root);
// A dialog that DialogBox runs: the program waits for its answer.
bool IsModalDialog(HWND hwnd);
// One step of a loop that runs inside a call (moving a window, tracking a button or scroll bar):
// false when nothing is waiting (headless: the person has let go) or WM_QUIT came (it is posted
// again); otherwise the message, which the caller handles or dispatches with DispatchInLoop.
bool ModalLoopStep(MSG *msg);
// Translates and dispatches; false when a WM_PAINT left its window unpainted (the loop then ends).
bool DispatchInLoop(const MSG &msg);
RECT ScrollBarRect(const Window *w, int bar); // window coordinates
// Runs a window's own scroll bar after a press on it (WM_NCLBUTTONDOWN with HTVSCROLL/HTHSCROLL).
void TrackWindowScrollBar(HWND hwnd, int bar, POINT screen);

// ----- controls ---------------------------------------------------------------------------------

LRESULT ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT StaticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ScrollBarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ListBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ComboBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ComboListProc(HWND, UINT, WPARAM, LPARAM);
// WM_COMMAND (id, code) to the control's parent.
void NotifyParent(HWND control, WORD code);

// Scroll bar geometry and drawing shared by the control and the window bars: `r` is the bar's
// rectangle in the context's coordinates.
enum ScrollPart { kScrollNone, kScrollLineUp, kScrollPageUp, kScrollThumb, kScrollPageDown, kScrollLineDown };
// An arrow button: direction 0 up, 1 down, 2 left, 3 right.
void DrawScrollArrow(HDC dc, const RECT &box, int direction, bool enabled);
void DrawScrollBar(HDC dc, const RECT &r, bool vertical, const ScrollState &s, bool enabled);
ScrollPart ScrollHit(const RECT &r, bool vertical, const ScrollState &s, POINT p);
int ScrollPosFromPoint(const RECT &r, bool vertical, const ScrollState &s, int offset);
int ScrollMaxPos(const ScrollState &s);
// The loop after a press on a scroll bar: line and page requests, thumb tracking, SB_ENDSCROLL.
// `state` finds the bar's state again after each message (null when it is gone); `bar` gives the
// bar's rectangle in screen pixels; messages go to `notify` with `control` as lParam.
void TrackScroll(HWND captureWindow, HWND notify, UINT message, HWND control, bool vertical, POINT screen,
                 ScrollState *(*state)(HWND, int), RECT (*bar)(HWND, int), int which);

// ----- menus ------------------------------------------------------------------------------------

bool MenuHasEnabledCommand(HMENU menu, UINT id, HMENU *parentMenu, int *position);
// The menu bar's loop for a choice of the person (click, Alt+letter, injected choice): the loop
// messages; the command (0 none) to post.
UINT RunMenuBarChoice(HWND hwnd, int titleIndex, UINT forcedId, bool scripted, bool keyboard = false);
int MenuBarTitleAt(const Window *w, POINT windowPoint);
bool MenuBarTitleRect(const Window *w, int index, RECT *windowRect);
// Menus a person answers at a display (menuwindow.cpp): the chosen id, 0 for none. The menu bar's
// sends WM_INITMENUPOPUP for each menu it drops and sets *shown to the last one.
UINT PersonPopupChoice(HWND owner, HMENU menu, int x, int y, bool rightButton);
UINT PersonMenuBarChoice(HWND hwnd, int titleIndex, bool keyboard, HMENU *shown);
LRESULT MenuWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
int MenuBarMnemonic(const Window *w, char c);
void DrawMenuBarTitles(Window *w, HDC windowDc);
void ResetMenus();

// ----- dialogs ----------------------------------------------------------------------------------

bool IsDialogWindow(const Window *w);
void ResetDialogs();
// Answers of modal loops: the parsed form of a scripted answer.
struct ScriptedAnswer {
    enum Kind { kNone, kId, kDefault, kCancel, kType, kFail, kText } kind = kNone;
    long id = 0;
    std::string text;
};
ScriptedAnswer TakeScriptedAnswer();
bool PeekScriptedFail(); // the next answer is "fail": takes it

// ----- resources --------------------------------------------------------------------------------

// The bytes of resource type/name (names without regard to case; numbers as decimal text).
bool FindEmbedded(const char *type, LPCSTR name, const unsigned char **data, size_t *size);
std::string ResourceKey(LPCSTR name);
bool IconSize(HICON icon, int *width, int *height);
void ResetResources();

// ----- clipboard --------------------------------------------------------------------------------

void ResetClipboard();
// The program's CF_TEXT (up to its NUL), false when it has none.
bool ClipboardText(std::string *text);
// Another program took the display's clipboard: what the program had put there goes.
void ClipboardTakenByOther();
void ResetMessageBoxes();
// A warning question with Yes and No (No the default) whose Escape and close box answer No, as the
// file dialog asks it: IDYES or IDNO, 0 when it could not be shown.
int AskYesOrNo(HWND owner, const char *text, const char *caption);

// ----- display back end -------------------------------------------------------------------------

// What a display back end (x11display.cpp) does for the window layer; null while headless.
struct DisplayBackEnd {
    // Shows window changes on the display and takes its events (input, focus, closing); called
    // whenever messages are looked for, and with `aboutToWait` before the wait.
    void (*serve)(bool aboutToWait);
    // The program has become the clipboard's owner (EmptyClipboard) or changed its data.
    void (*clipboardChanged)();
    // CF_TEXT of another program that owns the display's clipboard: true with its text.
    bool (*foreignText)(std::string *text);
    // Whether another program owns the display's clipboard now.
    bool (*clipboardForeign)();
};
extern const DisplayBackEnd *gDisplayBackEnd;
// A person sits at a display: modal UI without a scripted answer waits for them.
inline bool PersonPresent() {
    return gDisplayBackEnd != nullptr;
}
// Bumped whenever a context on a window's surface is made (something may be drawn).
extern unsigned gSurfaceGeneration;
// What a window shows (its surface, its children's and the caret), as it is now; the caller
// destroys the surface.
cairo_surface_t *ComposeWindow(Window *w);
// Waits for anything to arrive (input, a posted message, a timer, a wait source); false when
// nothing ever can.
bool WaitForAnything();
// Whether a scripted answer waits (it stays in the queue).
bool ScriptedAnswerWaiting();
// A person's answer to a file or print dialog at a display (askperson.cpp): see StandInPersonAsk.
bool AskPerson(const char *kind, HWND owner, const std::string &proposed, std::string *answer,
               const std::string &patterns);
// Forgets the folder the file dialogs a person answers last showed.
void ResetAskPerson();

// An in-memory dialog template, 16-bit words as the platform lays them out.
class TemplateBuilder {
  public:
    void Word(WORD v) { words_.push_back(v); }
    void Dword(DWORD v) {
        Word(WORD(v & 0xFFFF));
        Word(WORD(v >> 16));
    }
    void Text(const std::u16string &s) {
        for (char16_t c : s)
            Word(WORD(c));
        Word(0);
    }
    void Align() {
        if (words_.size() % 2) Word(0);
    }
    // An item at (x, y) of size (cx, cy) dialog units (all 0: placed when the dialog starts).
    void Item(DWORD style, WORD id, WORD atom, const std::u16string &title, int iconOrdinal = 0, RECT place = {}) {
        Align();
        Dword(style | WS_CHILD | WS_VISIBLE);
        Dword(0);
        Word(WORD(place.left));
        Word(WORD(place.top));
        Word(WORD(place.right));
        Word(WORD(place.bottom));
        Word(id);
        Word(0xFFFF);
        Word(atom);
        if (iconOrdinal) {
            Word(0xFFFF);
            Word(WORD(iconOrdinal));
        } else {
            Text(title);
        }
        Word(0);
    }
    const DLGTEMPLATE *Get() const { return reinterpret_cast<const DLGTEMPLATE *>(words_.data()); }
    std::vector<WORD> &Words() { return words_; }

  private:
    std::vector<WORD> words_;
};

void RecordShownMenu(HWND owner, HMENU menu, UINT chosen);
void ResetShownMenus();

// ----- input script (inputscript.cpp) -----------------------------------------------------------

// Plays the next step of the input script; false when none is left (or none was started).
bool PlayInputScriptStep();
// The next line of the input script when it is an answer line (then taken); false otherwise.
bool TakeInputScriptAnswer(std::string *answer);
void ResetInputScript();

} // namespace user_impl
