// Window classes and windows: registration, creation and destruction with their messages, the
// window tree and z-order, position, size and visibility (SetWindowPos and its messages), texts,
// window longs, coordinates and the system metrics.
#include "platform/user/internal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "platform/gdi/gdi.h"

namespace user_impl {

// Owns the live records. FreeTree moves a record out of here, after which its handle no longer
// resolves even if a caller still holds the pointer.
static std::map<HWND, std::unique_ptr<Window>> gWindows;
static std::vector<std::unique_ptr<Window>> gDestroyed; // records kept until no call can use them
static std::vector<HWND> gTopLevels;                    // z-order, top first
static std::vector<std::unique_ptr<ClassObj>> gClasses;
// Grows by 4 for each window and restarts only in ResetWindows, so a stale handle kept across a
// message does not match a newer window.
static uintptr_t gNextHandle = 0x20000;
// ResetWindows leaves this counter running, unlike the others. The system classes take their atoms
// from 0x8000 instead, so the two ranges start apart.
static ATOM gNextAtom = 0xC000;
static bool gDpiAware = false;
// Number of CallWindowProcA calls in progress. DestroyWindow empties gDestroyed only when this is
// zero.
static int gCallDepth = 0;
static int gDefaultPlacement = 0;

// ----- rectangles -------------------------------------------------------------------------------

RECT Intersect(const RECT &a, const RECT &b) {
    // Edges are half-open. Disjoint inputs give an inverted result, as {0,0,10,10} and
    // {20,0,30,10} give left 20 and right 10, and that is turned into all zeros.
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (RectEmpty(r)) return RECT{0, 0, 0, 0};
    return r;
}

// Takes the rectangle by value, so the caller's own copy stays as it was.
RECT Offset(RECT r, int dx, int dy) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
    return r;
}

// The parts of `a` outside `b`, appended to `out`.
static void SubtractInto(const RECT &a, const RECT &b, std::vector<RECT> *out) {
    RECT i = Intersect(a, b);
    if (RectEmpty(i)) {
        out->push_back(a);
        return;
    }
    // The strips above and below span the full width of a, while the side pieces are only as tall
    // as the overlap, so no two pieces share a pixel. Cutting {3,3,6,6} out of {0,0,10,10} leaves
    // {0,0,10,3}, {0,6,10,10}, {0,3,3,6} and {6,3,10,6}.
    if (a.top < i.top) out->push_back(RECT{a.left, a.top, a.right, i.top});
    if (i.bottom < a.bottom) out->push_back(RECT{a.left, i.bottom, a.right, a.bottom});
    if (a.left < i.left) out->push_back(RECT{a.left, i.top, i.left, i.bottom});
    if (i.right < a.right) out->push_back(RECT{i.right, i.top, a.right, i.bottom});
}

// Keeps the list free of overlaps by adding only what no existing rectangle covers. With
// {0,0,10,10} in the list, adding {5,0,15,10} appends just {10,0,15,10}.
void RectList::Add(const RECT &r) {
    if (RectEmpty(r)) return;
    std::vector<RECT> pieces{r};
    for (const RECT &existing : rects) {
        std::vector<RECT> next;
        for (const RECT &piece : pieces)
            SubtractInto(piece, existing, &next);
        pieces.swap(next);
        // Already covered in full, so the list stays unchanged.
        if (pieces.empty()) return;
    }
    // Done after the loop, because inserting into rects while iterating over it would invalidate
    // the loop's iterators.
    rects.insert(rects.end(), pieces.begin(), pieces.end());
}

// Each entry is replaced by its parts outside r. Parts of disjoint rectangles are disjoint too, so
// the rule kept by Add still holds.
void RectList::Subtract(const RECT &r) {
    if (RectEmpty(r)) return;
    std::vector<RECT> next;
    for (const RECT &existing : rects)
        SubtractInto(existing, r, &next);
    rects.swap(next);
}

// An empty r overlaps nothing and so empties the list, whereas Add and Subtract ignore an empty r.
void RectList::IntersectWith(const RECT &r) {
    std::vector<RECT> next;
    for (const RECT &existing : rects) {
        RECT i = Intersect(existing, r);
        if (!RectEmpty(i)) next.push_back(i);
    }
    rects.swap(next);
}

RECT RectList::Box() const {
    if (rects.empty()) return RECT{0, 0, 0, 0};
    // Starts from a real entry and not from zeros, which would pull the origin into the box: a
    // lone {50,50,60,60} would grow to {0,0,60,60}.
    RECT box = rects[0];
    for (const RECT &r : rects) {
        box.left = std::min(box.left, r.left);
        box.top = std::min(box.top, r.top);
        box.right = std::max(box.right, r.right);
        box.bottom = std::max(box.bottom, r.bottom);
    }
    return box;
}

// ----- the window table -------------------------------------------------------------------------

Window *FindWindowRecord(HWND hwnd) {
    // Null and unknown handles both give null. The table keeps ownership of the record returned.
    if (!hwnd) return nullptr;
    auto it = gWindows.find(hwnd);
    return it == gWindows.end() ? nullptr : it->second.get();
}

// The style alone decides this, not whether a parent or owner is set, and w must not be null. Much
// of the code relies on it to choose between parent and owner, and between id and menu.
bool IsTopLevel(const Window *w) {
    return !(w->style & WS_CHILD);
}

// Climbs parent links only and never crosses to an owner. An unknown handle, or a parent whose
// record is gone, gives null.
HWND RootOf(HWND hwnd) {
    Window *w = W(hwnd);
    while (w && !IsTopLevel(w) && w->parent)
        w = W(w->parent);
    return w ? w->handle : nullptr;
}

// Returns the live list, not a copy. Raising, creating or destroying a window during a loop over
// it can invalidate the caller's iterators.
const std::vector<HWND> &TopLevelWindows() {
    return gTopLevels;
}

bool ClassIs(const Window *w, const char *name) {
    return w && w->cls && strcasecmp(w->cls->name.c_str(), name) == 0;
}

// A value with nothing above its low 16 bits is an atom and not a string pointer, and must not be
// dereferenced. Names match without regard to case. The pointer returned lasts until the class is
// unregistered.
ClassObj *FindClass(LPCSTR name) {
    if (!name) return nullptr;
    if ((uintptr_t(name) >> 16) == 0) {
        for (auto &c : gClasses)
            if (c->atom == ATOM(uintptr_t(name))) return c.get();
        return nullptr;
    }
    for (auto &c : gClasses)
        if (strcasecmp(c->name.c_str(), name) == 0) return c.get();
    return nullptr;
}

// A child's rect is relative to its parent's client area, so this and ClientOrigin call each other
// up to the top-level window. With a top-level window at (100,100) whose client area starts at
// (4,23), a child at (10,10) lands at (114,133).
RECT ScreenRect(const Window *w) {
    RECT r = w->rect;
    if (!IsTopLevel(w)) {
        if (const Window *p = W(w->parent)) {
            POINT o = ClientOrigin(p);
            r = Offset(r, o.x, o.y);
        }
    }
    return r;
}

// The client rectangle is stored relative to the window's own top left corner, frame included, so
// its left and top are the frame offsets to add.
POINT ClientOrigin(const Window *w) {
    RECT r = ScreenRect(w);
    return POINT{r.left + w->client.left, r.top + w->client.top};
}

RECT ClientScreenRect(const Window *w) {
    POINT o = ClientOrigin(w);
    return RECT{o.x, o.y, o.x + (w->client.right - w->client.left), o.y + (w->client.bottom - w->client.top)};
}

// WS_VISIBLE must be set on the window and on each ancestor up to the top-level one. A chain
// broken by a missing parent counts as hidden.
bool Visible(const Window *w) {
    while (w) {
        if (!(w->style & WS_VISIBLE)) return false;
        if (IsTopLevel(w)) return true;
        w = W(w->parent);
    }
    return false;
}

// ----- metrics ----------------------------------------------------------------------------------

static void ScreenSize(int *width, int *height, int *dpi) {
    *width = 1920;
    *height = 1080;
    *dpi = 96;
    HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    // The defaults set above stand when no display context can be made.
    if (!dc) return;
    *width = GetDeviceCaps(dc, HORZRES);
    *height = GetDeviceCaps(dc, VERTRES);
    *dpi = GetDeviceCaps(dc, LOGPIXELSX);
    DeleteDC(dc);
    // A dpi of 0 would turn each scaled metric in GetSystemMetrics into 0.
    if (*dpi <= 0) *dpi = 96;
}

// At most one base border applies, tested from thick frame to thin border, and the edge styles add
// to it. At 96 dpi a thick frame with caption and menu gives 4 on the sides and bottom and 4 + 19
// + 19 = 42 on top.
RECT FrameInsets(DWORD style, DWORD exStyle, bool hasMenu) {
    int b = 0;
    if (style & WS_THICKFRAME)
        b = GetSystemMetrics(SM_CXSIZEFRAME);
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        b = GetSystemMetrics(SM_CXFIXEDFRAME);
    else if (style & WS_BORDER)
        b = GetSystemMetrics(SM_CXBORDER);
    if (exStyle & WS_EX_CLIENTEDGE) b += GetSystemMetrics(SM_CXEDGE);
    if (exStyle & WS_EX_STATICEDGE) b += GetSystemMetrics(SM_CXBORDER);
    RECT in{b, b, b, b};
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME. Both must be present, or a window
    // with only a border would be given a title bar.
    if ((style & WS_CAPTION) == WS_CAPTION)
        in.top += GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
    if (hasMenu) in.top += GetSystemMetrics(SM_CYMENU);
    return in;
}

// Asks the window procedure for the client area by letting WM_NCCALCSIZE shrink a rectangle that
// starts as the whole window at (0,0). The handler may destroy the window, so callers must look
// the handle up again afterwards.
void RecalcClient(Window *w) {
    RECT r{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    HWND hwnd = w->handle;
    SendMessageA(hwnd, WM_NCCALCSIZE, FALSE, LPARAM(&r));
    w = W(hwnd);
    if (!w) return;
    // A window smaller than its frame would get a negative client size. With a width of 5 and 4
    // taken on each side, left is 4 and right is 1, so right is set to 4 and the width becomes 0.
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    w->client = r;
}

// Also serves to enter a new window into the z-order, since a handle not yet in the list is simply
// inserted.
void RaiseTopLevel(HWND hwnd) {
    Window *w = W(hwnd);
    if (!w || !IsTopLevel(w)) return;
    auto it = std::find(gTopLevels.begin(), gTopLevels.end(), hwnd);
    if (it != gTopLevels.end()) gTopLevels.erase(it);
    // Topmost windows stay above the others; owned windows stay above their owners.
    size_t at = 0;
    // A topmost window goes to the very front. Any other goes just behind the leading run of
    // topmost ones.
    if (!(w->exStyle & WS_EX_TOPMOST)) {
        while (at < gTopLevels.size()) {
            Window *t = W(gTopLevels[at]);
            if (t && (t->exStyle & WS_EX_TOPMOST)) {
                at++;
                continue;
            }
            break;
        }
    }
    gTopLevels.insert(gTopLevels.begin() + long(at), hwnd);
    // The windows it owns come right above it.
    std::vector<HWND> owned;
    // Collected before anything is raised, because the calls below rearrange gTopLevels.
    for (HWND t : gTopLevels)
        if (Window *tw = W(t); tw && tw->owner == hwnd) owned.push_back(t);
    // The list is top first, so raising from the last to the first keeps the order among the owned
    // windows: for A above B, B is raised, then A lands above it. The recursion carries along the
    // windows that these own in turn.
    for (auto o = owned.rbegin(); o != owned.rend(); ++o)
        RaiseTopLevel(*o);
}

// ----- destruction ------------------------------------------------------------------------------

static void SendDestroyTree(HWND hwnd) {
    // The parent hears WM_DESTROY before its children, while they still exist. The record is
    // fetched only afterwards, so children that the handler destroyed itself are not visited.
    SendMessageA(hwnd, WM_DESTROY, 0, 0);
    Window *w = W(hwnd);
    if (!w) return;
    // Copied, because handlers can add or remove children during the loop.
    std::vector<HWND> children = w->children;
    for (HWND c : children) {
        // With this set, a DestroyWindow call on the child from inside a handler returns FALSE and
        // does not start a second teardown.
        if (Window *cw = W(c)) cw->destroying = true;
        SendDestroyTree(c);
    }
}

// Sends WM_NCDESTROY children first and frees the records.
static void FreeTree(HWND hwnd, bool sendMessages) {
    // The handle is looked up anew after the children and after the message, since either can run
    // handlers that free this window first.
    Window *w = W(hwnd);
    if (!w) return;
    std::vector<HWND> children = w->children;
    for (HWND c : children)
        FreeTree(c, sendMessages);
    w = W(hwnd);
    if (!w) return;
    // CreateWindowExA sets created only once WM_NCCREATE is accepted, so a window refused there
    // gets no WM_NCDESTROY.
    if (sendMessages && w->created) SendMessageA(hwnd, WM_NCDESTROY, 0, 0);
    w = W(hwnd);
    if (!w) return;
    ForgetWindowMessages(hwnd);
    // A top-level window owns its menu from creation on, and the menu goes with it.
    if (w->menu && IsTopLevel(w)) DestroyMenu(w->menu);
    w->menu = nullptr;
    FreeSurface(w);
    // Unlinks the handle from the one list that holds it, the z-order or the parent's children, so
    // later walks do not meet it.
    if (IsTopLevel(w)) {
        gTopLevels.erase(std::remove(gTopLevels.begin(), gTopLevels.end(), hwnd), gTopLevels.end());
    } else if (Window *p = W(w->parent)) {
        p->children.erase(std::remove(p->children.begin(), p->children.end(), hwnd), p->children.end());
    }
    // No top-level window may go on naming the dead handle as its last active popup.
    for (HWND t : gTopLevels)
        if (Window *tw = W(t); tw && tw->lastActivePopup == hwnd) tw->lastActivePopup = nullptr;
    auto it = gWindows.find(hwnd);
    if (it != gWindows.end()) {
        // The record is moved and not freed, because functions further up the call stack may still
        // hold a pointer to it. Lookups by handle fail from here on.
        gDestroyed.push_back(std::move(it->second));
        gWindows.erase(it);
    }
}

// Drops all records at once without WM_DESTROY or WM_NCDESTROY, and any Window pointer still held
// dangles afterwards. DestroyWindow is the orderly way for a single window.
void DestroyAllWindows() {
    gTopLevels.clear();
    gWindows.clear();
    gDestroyed.clear();
}

// Windows go before classes because their records point at class objects. The system classes stay,
// so RegisterSystemClasses finds a filled list and has nothing to do.
void ResetWindows() {
    DestroyAllWindows();
    for (auto it = gClasses.begin(); it != gClasses.end();)
        it = (*it)->system ? std::next(it) : gClasses.erase(it);
    gNextHandle = 0x20000;
    gDpiAware = false;
    gCallDepth = 0;
    gDefaultPlacement = 0;
}

// ----- the standard classes ---------------------------------------------------------------------

static void RegisterSystemClasses() {
    // A filled list means the system classes are in: RegisterClassExA calls this before adding its
    // own, UnregisterClassA refuses to remove them and ResetWindows keeps them.
    if (!gClasses.empty()) return;
    struct Std {
        const char *name;
        WNDPROC proc;
        UINT style;
        int extra;
        int background;
    };
    // Order matters, as atoms are given out by position. The dialog class reserves window bytes up
    // to and including one pointer-sized slot at DWLP_USER, and its background is a colour index
    // plus one, which leaves 0 to mean no brush.
    static const Std kStd[] = {
        {"Button", ButtonProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, 0, 0},
        {"Edit", EditProc, CS_DBLCLKS, 0, 0},
        {"Static", StaticProc, CS_DBLCLKS, 0, 0},
        {"ScrollBar", ScrollBarProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, 0, 0},
        {"ListBox", ListBoxProc, CS_DBLCLKS, 0, 0},
        {"ComboBox", ComboBoxProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, 0, 0},
        {"ComboLBox", ComboListProc, CS_DBLCLKS | CS_SAVEBITS, 0, 0},
        {"#32768", MenuWindowProc, CS_DBLCLKS | CS_SAVEBITS, 0, 0},
        {"#32770", DefDlgProcA, CS_DBLCLKS | CS_SAVEBITS, DWLP_USER + int(sizeof(LONG_PTR)), COLOR_3DFACE + 1},
    };
    // Counts up through the table, so Button gets 0x8000, Edit 0x8001 and the dialog class 0x8008.
    ATOM atom = 0x8000;
    for (const Std &s : kStd) {
        auto c = std::make_unique<ClassObj>();
        c->name = s.name;
        c->atom = atom++;
        c->proc = s.proc;
        c->style = s.style;
        c->wndExtra = s.extra;
        c->background = s.background ? HBRUSH(uintptr_t(s.background)) : nullptr;
        c->cursor = LoadCursorA(nullptr, IDC_ARROW);
        c->system = true;
        gClasses.push_back(std::move(c));
    }
}

} // namespace user_impl

using namespace user_impl;

// ----- classes ----------------------------------------------------------------------------------

ATOM RegisterClassExA(const WNDCLASSEXA *wc) {
    // Runs first so that the duplicate test below also sees the system names. Registering "button"
    // therefore fails.
    RegisterSystemClasses();
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || wc->cbWndExtra < 0 || wc->cbClsExtra < 0) return 0;
    // The name must be a real string and not an atom, and unique without regard to case. The
    // instance plays no part, so two modules cannot both register the same name.
    if ((uintptr_t(wc->lpszClassName) >> 16) == 0 || FindClass(wc->lpszClassName)) return 0;
    auto c = std::make_unique<ClassObj>();
    c->name = wc->lpszClassName;
    c->atom = gNextAtom++;
    c->style = wc->style;
    c->proc = wc->lpfnWndProc;
    c->clsExtra = wc->cbClsExtra;
    c->wndExtra = wc->cbWndExtra;
    c->instance = wc->hInstance;
    c->icon = wc->hIcon;
    c->iconSmall = wc->hIconSm;
    c->cursor = wc->hCursor;
    c->background = wc->hbrBackground;
    // Kept as a string for CreateWindowExA, which loads this menu when a top-level window is
    // created without one.
    if (wc->lpszMenuName) c->menuName = ResourceKey(wc->lpszMenuName);
    // Read out before the move below, which leaves c null.
    ATOM atom = c->atom;
    gClasses.push_back(std::move(c));
    return atom;
}

ATOM RegisterClassA(const WNDCLASSA *wc) {
    if (!wc) return 0;
    // Zeroed, so the small icon, which WNDCLASSA lacks, reaches RegisterClassExA as null.
    WNDCLASSEXA ex{};
    ex.cbSize = sizeof ex;
    ex.style = wc->style;
    ex.lpfnWndProc = wc->lpfnWndProc;
    ex.cbClsExtra = wc->cbClsExtra;
    ex.cbWndExtra = wc->cbWndExtra;
    ex.hInstance = wc->hInstance;
    ex.hIcon = wc->hIcon;
    ex.hCursor = wc->hCursor;
    ex.hbrBackground = wc->hbrBackground;
    ex.lpszMenuName = wc->lpszMenuName;
    ex.lpszClassName = wc->lpszClassName;
    return RegisterClassExA(&ex);
}

// Refuses system classes and any class a live window still uses, since window records hold a plain
// pointer to the class object. The instance is not compared.
BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance) {
    RegisterSystemClasses();
    ClassObj *c = FindClass(className);
    if (!c || c->system) return FALSE;
    for (auto &entry : gWindows)
        if (entry.second->cls == c) return FALSE;
    gClasses.erase(std::remove_if(gClasses.begin(), gClasses.end(), [c](const auto &p) { return p.get() == c; }),
                   gClasses.end());
    return TRUE;
}

BOOL GetClassInfoA(HINSTANCE instance, LPCSTR className, WNDCLASSA *wc) {
    RegisterSystemClasses();
    ClassObj *c = FindClass(className);
    if (!c || !wc) return FALSE;
    wc->style = c->style;
    wc->lpfnWndProc = c->proc;
    wc->cbClsExtra = c->clsExtra;
    wc->cbWndExtra = c->wndExtra;
    wc->hInstance = c->instance;
    wc->hIcon = c->icon;
    wc->hCursor = c->cursor;
    wc->hbrBackground = c->background;
    wc->lpszMenuName = nullptr;
    // Points into the class object, so the caller may use it only until the class is unregistered.
    wc->lpszClassName = c->name.c_str();
    return TRUE;
}

int GetClassNameA(HWND hwnd, LPSTR name, int size) {
    Window *w = W(hwnd);
    if (!w || !name || size <= 0) return 0;
    // One byte is left for the terminator. A size of 4 turns "Button" into "But" and the result is
    // 3.
    size_t n = std::min(w->cls->name.size(), size_t(size - 1));
    memcpy(name, w->cls->name.data(), n);
    name[n] = 0;
    return int(n);
}

// ----- creation ---------------------------------------------------------------------------------

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parentArg, HMENU menu, HINSTANCE instance, LPVOID param) {
    // Callers can create a Button or Edit before registering anything, so the standard classes
    // must be in place before the lookup.
    RegisterSystemClasses();
    ClassObj *cls = FindClass(className);
    if (!cls) return nullptr;
    bool child = (style & WS_CHILD) != 0;
    HWND owner = nullptr;
    // A child needs a live parent. For other windows the argument names an owner, which is raised
    // to its top-level window: passing a button as parent makes the button's root the owner.
    if (child) {
        if (!W(parentArg)) return nullptr;
    } else if (parentArg) {
        if (!W(parentArg)) return nullptr;
        owner = RootOf(parentArg);
    }
    // Overlapped windows always have a caption.
    if (!child && !(style & WS_POPUP)) style |= WS_CAPTION | WS_CLIPSIBLINGS;
    // Default placement cascades overlapped windows in eight steps of 26, from (26,26) to
    // (208,208), then starts over. The y argument is ignored in that case. Popups and children
    // with a default x go to (0,0).
    if (!child && (style & WS_POPUP) == 0 && x == CW_USEDEFAULT) {
        int n = gDefaultPlacement++ % 8;
        x = 26 * (n + 1);
        y = 26 * (n + 1);
    } else if (x == CW_USEDEFAULT) {
        x = y = 0;
    }
    // The height argument is ignored as well when the width is the default. A top-level window
    // takes three quarters of the screen, 1440 by 810 on 1920 by 1080, and a child gets no size.
    if (width == CW_USEDEFAULT) {
        int sw, sh, dpi;
        ScreenSize(&sw, &sh, &dpi);
        width = child ? 0 : sw * 3 / 4;
        height = child ? 0 : sh * 3 / 4;
    }
    if (width < 0) width = 0;
    if (height < 0) height = 0;

    auto record = std::make_unique<Window>();
    Window *w = record.get();
    w->handle = reinterpret_cast<HWND>(gNextHandle);
    gNextHandle += 4;
    w->cls = cls;
    // Visibility is held back until ShowWindow at the end, so the creation handlers run on a
    // hidden window and the normal show path does the activation and painting.
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    if (child)
        w->parent = parentArg;
    else
        w->owner = owner;
    w->rect = RECT{x, y, x + width, y + height};
    // Copied per window, so replacing it through SetWindowLongPtrA affects this window and not
    // others of the class.
    w->proc = cls->proc;
    w->instance = instance;
    w->extra.assign(size_t(cls->wndExtra), 0);
    // The menu argument has two meanings: a control id for a child, a menu handle for a top-level
    // window.
    if (child)
        w->id = LONG_PTR(uintptr_t(menu));
    else
        w->menu = menu;
    HWND hwnd = w->handle;
    // Entered in the table before the first message, because handlers are given the handle and
    // must be able to use it.
    gWindows[hwnd] = std::move(record);
    if (child)
        W(parentArg)->children.push_back(hwnd); // new children go to the bottom: tab order
    else
        RaiseTopLevel(hwnd);
    if (!child && !w->menu && !cls->menuName.empty()) w->menu = LoadMenuA(instance, cls->menuName.c_str());

    // Filled in the declared field order, which puts cy before cx and y before x. The style here
    // still carries WS_VISIBLE, though the record's does not, and the menu is the argument as
    // passed, not one loaded from the class.
    CREATESTRUCTA cs{param, instance, menu,        parentArg,  height,    width,
                     y,     x,        LONG(style), windowName, className, exStyle};
    // A refusal ends the window quietly: it is freed without any destroy message.
    if (!SendMessageA(hwnd, WM_NCCREATE, 0, LPARAM(&cs))) {
        FreeTree(hwnd, false);
        return nullptr;
    }
    // Each message below may destroy the window, so the record is fetched again after every one
    // before it is touched.
    if (!(w = W(hwnd))) return nullptr;
    w->created = true;
    // The client area and the surface are set up before WM_CREATE, so its handler already finds
    // the real client size.
    RecalcClient(w);
    if (!(w = W(hwnd))) return nullptr;
    EnsureSurface(w);
    // From here on a failure takes the full DestroyWindow path, so the procedure can release in
    // WM_DESTROY and WM_NCDESTROY what it has set up.
    if (SendMessageA(hwnd, WM_CREATE, 0, LPARAM(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (!(w = W(hwnd))) return nullptr;
    // The first size and position are reported here, because the ShowWindow call below neither
    // moves nor sizes the window.
    SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED,
                 MAKELPARAM(unsigned(w->client.right - w->client.left), unsigned(w->client.bottom - w->client.top)));
    if (!(w = W(hwnd))) return nullptr;
    // The client corner is in screen coordinates for a top-level window and in the parent's client
    // coordinates for a child.
    POINT origin{w->rect.left + w->client.left, w->rect.top + w->client.top};
    SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(unsigned(origin.x), unsigned(origin.y)));
    if (!(w = W(hwnd))) return nullptr;
    if (child && !(exStyle & WS_EX_NOPARENTNOTIFY)) {
        HWND p = w->parent;
        // Tells each ancestor in turn, up to and including the top-level window or the first one
        // with WS_EX_NOPARENTNOTIFY. The low word names the event and the high word the child's
        // id.
        while (Window *pw = W(p)) {
            SendMessageA(p, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, unsigned(W(hwnd) ? W(hwnd)->id : 0)), LPARAM(hwnd));
            if (IsTopLevel(pw) || (pw->exStyle & WS_EX_NOPARENTNOTIFY)) break;
            p = pw->parent;
        }
    }
    if (!W(hwnd)) return nullptr;
    if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
    // Showing runs handlers too, so the handle is returned only if the window has survived.
    return W(hwnd) ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hwnd) {
    Window *w = W(hwnd);
    // The flag makes destruction one-shot: a nested call for the same window from one of its
    // handlers returns FALSE.
    if (!w || w->destroying) return FALSE;
    w->destroying = true;
    // Owned windows go first.
    std::vector<HWND> owned;
    // Gathered first, because destroying them removes entries from gTopLevels.
    for (HWND t : gTopLevels)
        if (Window *tw = W(t); tw && tw->owner == hwnd) owned.push_back(t);
    for (HWND o : owned)
        DestroyWindow(o);
    // A handler has already finished the job, so the call still counts as a success.
    if (!(w = W(hwnd))) return TRUE;
    if (!IsTopLevel(w) && !(w->exStyle & WS_EX_NOPARENTNOTIFY) && W(w->parent))
        SendMessageA(w->parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, unsigned(w->id)), LPARAM(hwnd));
    if (!(w = W(hwnd))) return TRUE;
    // It leaves the screen: what was under it shows again.
    if (Visible(w)) {
        // A child's rect is already in its parent's client coordinates and can be invalidated
        // there directly.
        if (!IsTopLevel(w)) {
            if (Window *p = W(w->parent)) InvalidateClient(p, &w->rect, true, false);
        } else {
            RECT sr = ScreenRect(w);
            for (HWND t : gTopLevels) {
                Window *tw = W(t);
                if (!tw || t == hwnd || !Visible(tw)) continue;
                RECT c = Intersect(sr, ClientScreenRect(tw));
                if (!RectEmpty(c)) {
                    POINT o = ClientOrigin(tw);
                    // Turned from screen into client coordinates: a left edge of 120 over a client
                    // area starting at 104 becomes 16.
                    RECT local = Offset(c, -o.x, -o.y);
                    InvalidateClient(tw, &local, true, true);
                }
            }
        }
    }
    // Done while the window still has its record. Handlers may run here, hence the check that
    // follows.
    WindowLosingInput(hwnd, true);
    if (!W(hwnd)) return TRUE;
    // Two passes: WM_DESTROY goes down from parent to children while the whole tree exists, then
    // WM_NCDESTROY comes up from the children as each record is removed.
    SendDestroyTree(hwnd);
    FreeTree(hwnd, true);
    // Inside a CallWindowProcA call the records stay, as code around that call may still hold
    // pointers to them. A later destruction at depth zero frees them.
    if (gCallDepth == 0) gDestroyed.clear();
    return TRUE;
}

// ----- tree -------------------------------------------------------------------------------------

BOOL IsWindow(HWND hwnd) {
    return W(hwnd) ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
    Window *w = W(hwnd);
    return w && Visible(w) ? TRUE : FALSE;
}

// Looks at the window's own flag only. A child of a disabled parent still reports enabled.
BOOL IsWindowEnabled(HWND hwnd) {
    Window *w = W(hwnd);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

// True at any depth, but a window is not its own child. The climb ends at a top-level window, so
// owned windows do not count.
BOOL IsChild(HWND parent, HWND hwnd) {
    Window *w = W(hwnd);
    while (w && !IsTopLevel(w)) {
        if (w->parent == parent) return TRUE;
        w = W(w->parent);
    }
    return FALSE;
}

// There is no minimised state to report: ShowWindow treats SW_MINIMIZE as a plain show without
// activation.
BOOL IsIconic(HWND) {
    return FALSE;
}
BOOL IsZoomed(HWND) {
    return FALSE;
}

// For a top-level window the result is its owner, which may be null.
HWND GetParent(HWND hwnd) {
    Window *w = W(hwnd);
    if (!w) return nullptr;
    return IsTopLevel(w) ? w->owner : w->parent;
}

HWND SetParent(HWND hwnd, HWND newParent) {
    Window *w = W(hwnd);
    Window *p = W(newParent);
    // Only a child can be moved, and not into itself or its own subtree, which would make the
    // parent chain a loop that RootOf and Visible never leave.
    if (!w || !p || IsTopLevel(w) || hwnd == newParent || IsChild(hwnd, newParent)) return nullptr;
    HWND old = w->parent;
    if (Window *op = W(old))
        op->children.erase(std::remove(op->children.begin(), op->children.end(), hwnd), op->children.end());
    w->parent = newParent;
    // Goes to the top of its new siblings, whereas a newly created child goes to the bottom. Its
    // rect is left alone and now counts from the new parent's client area.
    p->children.insert(p->children.begin(), hwnd);
    if (Visible(w)) InvalidateClient(w, nullptr, true, true);
    return old;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
    Window *w = W(hwnd);
    if (!w) return nullptr;
    switch (flags) {
    case GA_PARENT:
        // The desktop has only a fixed handle and no record, so it is named here and not found by
        // climbing.
        return IsTopLevel(w) ? GetDesktopWindow() : w->parent;
    case GA_ROOT:
        return RootOf(hwnd);
    case GA_ROOTOWNER: {
        HWND r = RootOf(hwnd);
        // Follows the owners upwards. CreateWindowExA and SetWindowLongPtrA store a root window as
        // owner, so no parent links need climbing between the steps.
        while (Window *rw = W(r)) {
            if (!rw->owner) break;
            r = rw->owner;
        }
        return r;
    }
    default:
        return nullptr;
    }
}

// Hands out the live list, top first. Null means the child's parent no longer has a record.
static const std::vector<HWND> *Siblings(const Window *w) {
    if (IsTopLevel(w)) return &gTopLevels;
    Window *p = W(w->parent);
    return p ? &p->children : nullptr;
}

HWND GetWindow(HWND hwnd, UINT command) {
    Window *w = W(hwnd);
    if (!w) return nullptr;
    // Child and owner queries are answered before the sibling list is needed, so they work even
    // where Siblings gives null.
    if (command == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
    if (command == GW_OWNER) return IsTopLevel(w) ? w->owner : nullptr;
    const std::vector<HWND> *list = Siblings(w);
    if (!list || list->empty()) return nullptr;
    auto it = std::find(list->begin(), list->end(), hwnd);
    switch (command) {
    case GW_HWNDFIRST:
        return list->front();
    case GW_HWNDLAST:
        return list->back();
    case GW_HWNDNEXT:
        // The lists run from top to bottom, so next means the window just below and previous the
        // one just above.
        return it == list->end() || it + 1 == list->end() ? nullptr : *(it + 1);
    case GW_HWNDPREV:
        return it == list->end() || it == list->begin() ? nullptr : *(it - 1);
    default:
        return nullptr;
    }
}

HWND GetTopWindow(HWND hwnd) {
    // Null stands for the desktop, whose children are the top-level windows.
    if (!hwnd) return gTopLevels.empty() ? nullptr : gTopLevels.front();
    return GetWindow(hwnd, GW_CHILD);
}

HWND GetDesktopWindow() {
    // Lies below the first window handle, 0x20000, so no created window is given it.
    return reinterpret_cast<HWND>(uintptr_t(0x10010));
}

// Visits each child, then its subtree, before the next sibling. False from the callback unwinds
// every level and ends the whole walk.
static bool EnumTree(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
    Window *w = W(parent);
    if (!w) return true;
    // Works on a copy and skips handles that have died, so the callback may destroy windows.
    std::vector<HWND> children = w->children;
    for (HWND c : children) {
        if (!W(c)) continue;
        if (!proc(c, lParam)) return false;
        if (!EnumTree(c, proc, lParam)) return false;
    }
    return true;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
    if (!proc) return FALSE;
    // The walk's result is dropped, so the caller gets TRUE even when the callback stopped it
    // early.
    EnumTree(parent, proc, lParam);
    return TRUE;
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
    ClassObj *c = className ? FindClass(className) : nullptr;
    // An unknown class must fail here, or the null class below would match any window.
    if (className && !c) return nullptr;
    for (HWND t : gTopLevels) {
        Window *w = W(t);
        if (!w || (c && w->cls != c)) continue;
        // The text must match in full and in case, unlike the class name.
        if (windowName && w->text != windowName) continue;
        return t;
    }
    return nullptr;
}

// The deepest visible, enabled descendant of `w` under the screen point.
static Window *DeepestChild(Window *w, POINT screen) {
    // The list is top first, so the first hit is the child on top. The point must also lie inside
    // the client area of w, because the part of a child that sticks out past its parent cannot be
    // hit.
    for (HWND c : w->children) {
        Window *cw = W(c);
        if (!cw || !(cw->style & WS_VISIBLE) || (cw->style & WS_DISABLED)) continue;
        if (PointIn(ScreenRect(cw), screen.x, screen.y) && PointIn(ClientScreenRect(w), screen.x, screen.y))
            return DeepestChild(cw, screen);
    }
    return w;
}

HWND WindowFromPoint(POINT screen) {
    for (HWND t : gTopLevels) {
        Window *w = W(t);
        if (!w || !(w->style & WS_VISIBLE) || !PointIn(ScreenRect(w), screen.x, screen.y)) continue;
        // Passed over and not returned, so the point falls through to the next window below.
        if (w->style & WS_DISABLED) continue;
        return DeepestChild(w, screen)->handle;
    }
    return nullptr;
}

// Tests direct children only, and counts hidden and disabled ones too. A point in the client area
// that hits no child gives the parent, one outside it gives null.
HWND ChildWindowFromPoint(HWND parent, POINT client) {
    Window *w = W(parent);
    if (!w) return nullptr;
    if (!PointIn(RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top}, client.x, client.y))
        return nullptr;
    for (HWND c : w->children) {
        Window *cw = W(c);
        if (cw && PointIn(cw->rect, client.x, client.y)) return c;
    }
    return parent;
}

// ----- position, size and visibility ------------------------------------------------------------

static void Reorder(Window *w, HWND after) {
    if (IsTopLevel(w)) {
        // The flag changes first, because RaiseTopLevel reads it to decide how far up the window
        // may go.
        if (after == HWND_TOPMOST)
            w->exStyle |= WS_EX_TOPMOST;
        else if (after == HWND_NOTOPMOST)
            w->exStyle &= ~WS_EX_TOPMOST;
        if (after == HWND_BOTTOM) {
            gTopLevels.erase(std::remove(gTopLevels.begin(), gTopLevels.end(), w->handle), gTopLevels.end());
            gTopLevels.push_back(w->handle);
            return;
        }
        if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
            RaiseTopLevel(w->handle);
            return;
        }
        if (W(after) && after != w->handle) {
            gTopLevels.erase(std::remove(gTopLevels.begin(), gTopLevels.end(), w->handle), gTopLevels.end());
            // Searched only after the erase, which shifts the entries. Inserting one past the
            // found entry puts the window directly below it.
            auto it = std::find(gTopLevels.begin(), gTopLevels.end(), after);
            gTopLevels.insert(it == gTopLevels.end() ? it : it + 1, w->handle);
        }
        return;
    }
    Window *p = W(w->parent);
    if (!p) return;
    auto &list = p->children;
    list.erase(std::remove(list.begin(), list.end(), w->handle), list.end());
    if (after == HWND_BOTTOM) {
        list.push_back(w->handle);
    } else if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST || !W(after)) {
        list.insert(list.begin(), w->handle);
    } else {
        auto it = std::find(list.begin(), list.end(), after);
        list.insert(it == list.end() ? it : it + 1, w->handle);
    }
}

// What was under an area of the screen that a window left shows again.
static void ExposeUnder(Window *w, const RECT &oldRect) {
    // The rectangle's coordinates depend on the kind of window: the parent's client area for a
    // child, the screen for a top-level window. SetWindowPos picks the matching one.
    if (!IsTopLevel(w)) {
        if (Window *p = W(w->parent)) InvalidateClient(p, &oldRect, true, true);
        return;
    }
    // Loops over a copy, so a change to the z-order during the loop cannot upset it.
    for (HWND t : std::vector<HWND>(gTopLevels)) {
        Window *tw = W(t);
        if (!tw || tw == w || !Visible(tw)) continue;
        RECT c = Intersect(oldRect, ClientScreenRect(tw));
        if (!RectEmpty(c)) {
            POINT o = ClientOrigin(tw);
            RECT local = Offset(c, -o.x, -o.y);
            InvalidateClient(tw, &local, true, true);
        }
    }
}

// A window that appears shows the frames (edges, scroll bars) of its visible children too: made
// while it was hidden, they could not be painted then.
static void PaintChildFrames(HWND hwnd) {
    Window *w = W(hwnd);
    if (!w) return;
    for (HWND c : std::vector<HWND>(w->children)) {
        Window *cw = W(c);
        // A hidden child is skipped with its whole subtree, since nothing inside it can show.
        if (!cw || !(cw->style & WS_VISIBLE)) continue;
        PaintNonClient(cw);
        PaintChildFrames(c);
    }
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    Window *w = W(hwnd);
    if (!w) return FALSE;
    WINDOWPOS pos{hwnd, insertAfter, x, y, cx, cy, flags};
    // The current values replace the ignored arguments, so the WM_WINDOWPOSCHANGING handler sees
    // real numbers and the comparisons further down find no change.
    if (flags & SWP_NOMOVE) {
        pos.x = w->rect.left;
        pos.y = w->rect.top;
    }
    if (flags & SWP_NOSIZE) {
        pos.cx = w->rect.right - w->rect.left;
        pos.cy = w->rect.bottom - w->rect.top;
    }
    if (!(flags & SWP_NOSENDCHANGING)) {
        // The handler may edit pos in place. From here on the code reads pos and pos.flags and no
        // longer the arguments.
        SendMessageA(hwnd, WM_WINDOWPOSCHANGING, 0, LPARAM(&pos));
        if (!(w = W(hwnd))) return FALSE;
    }
    pos.cx = std::max(pos.cx, 0);
    pos.cy = std::max(pos.cy, 0);
    // The old state must be saved before the rect changes. It decides what gets exposed, which
    // strips are new and which flags the final message carries.
    RECT oldRect = w->rect;
    RECT oldScreen = ScreenRect(w);
    RECT oldClient = w->client;
    bool wasVisible = Visible(w);
    bool sized = pos.cx != oldRect.right - oldRect.left || pos.cy != oldRect.bottom - oldRect.top;
    bool moved = pos.x != oldRect.left || pos.y != oldRect.top;
    w->rect = RECT{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
    // A plain move keeps the client rectangle, which is relative to the window, so only a new size
    // or a changed frame needs it worked out again.
    if (sized || (pos.flags & SWP_FRAMECHANGED)) {
        RecalcClient(w);
        if (!(w = W(hwnd))) return FALSE;
        EnsureSurface(w);
    }
    if (!(pos.flags & SWP_NOZORDER)) Reorder(w, pos.hwndInsertAfter);
    // These test the window's own flag, while visibleNow also asks the ancestors. A child shown
    // under a hidden parent is showing but not visible, and nothing is painted for it.
    bool showing = (pos.flags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE);
    bool hiding = (pos.flags & SWP_HIDEWINDOW) && (w->style & WS_VISIBLE);
    if (showing) w->style |= WS_VISIBLE;
    if (hiding) w->style &= ~WS_VISIBLE;
    bool visibleNow = Visible(w);
    bool redraw = !(pos.flags & SWP_NOREDRAW);
    if (hiding) {
        WindowLosingInput(hwnd, false);
        // Losing input can run handlers that destroy the window.
        if (!(w = W(hwnd))) return FALSE;
    }
    if (showing && IsTopLevel(w) && !(pos.flags & SWP_NOACTIVATE) && !(w->exStyle & WS_EX_NOACTIVATE)) {
        ActivateWindow(hwnd, WA_ACTIVE);
        if (!(w = W(hwnd))) return FALSE;
    }
    if (redraw) {
        // Only a window that could be seen uncovers anything, and only if it vanished, moved or
        // changed size.
        if (wasVisible && (!visibleNow || moved || sized)) ExposeUnder(w, IsTopLevel(w) ? oldScreen : oldRect);
        const bool clientMoved = w->client.left != oldClient.left || w->client.top != oldClient.top;
        if (visibleNow && (showing || (!wasVisible && visibleNow))) {
            InvalidateClient(w, nullptr, true, true);
        } else if (visibleNow && (pos.flags & SWP_FRAMECHANGED) && clientMoved) {
            // A frame taken off or put on moves the client area: all of it shows anew.
            InvalidateClient(w, nullptr, true, true);
        } else if (visibleNow && (sized || (pos.flags & SWP_FRAMECHANGED))) {
            // An already visible window keeps its pixels where it can. The class styles ask for a
            // full repaint on a change of width or height, and SWP_NOCOPYBITS forces one.
            UINT cs = w->cls->style;
            int oldW = oldClient.right - oldClient.left, oldH = oldClient.bottom - oldClient.top;
            int newW = w->client.right - w->client.left, newH = w->client.bottom - w->client.top;
            bool all = ((cs & CS_HREDRAW) && newW != oldW) || ((cs & CS_VREDRAW) && newH != oldH) ||
                       (pos.flags & SWP_NOCOPYBITS);
            if (all) {
                InvalidateClient(w, nullptr, true, true);
            } else {
                // Only the newly gained strips are invalidated. A client area growing from 100 by
                // 50 to 120 by 60 marks {100,0,120,60} and {0,50,120,60}, and shrinking marks
                // nothing.
                if (newW > oldW) {
                    RECT r{oldW, 0, newW, newH};
                    InvalidateClient(w, &r, true, true);
                }
                if (newH > oldH) {
                    RECT r{0, oldH, newW, newH};
                    InvalidateClient(w, &r, true, true);
                }
            }
        }
        if (visibleNow && (showing || sized || (pos.flags & SWP_FRAMECHANGED))) PaintNonClient(w);
        if (visibleNow && !wasVisible) PaintChildFrames(hwnd);
        if (!(w = W(hwnd))) return FALSE;
    }
    // These flags tell the WM_WINDOWPOSCHANGED handler what did not change. A changed frame counts
    // as a size change, because the client area may differ at the same outer size.
    if (!sized && !(pos.flags & SWP_FRAMECHANGED)) pos.flags |= SWP_NOCLIENTSIZE;
    if (!moved) pos.flags |= SWP_NOCLIENTMOVE;
    // SWP_NOSENDCHANGING silences this message only when nothing really changed.
    if (!(pos.flags & SWP_NOSENDCHANGING) || sized || moved || showing || hiding)
        SendMessageA(hwnd, WM_WINDOWPOSCHANGED, 0, LPARAM(&pos));
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    // The z-order and activation are left alone, so the null insert-after handle has no effect.
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL ShowWindow(HWND hwnd, int command) {
    Window *w = W(hwnd);
    if (!w) return FALSE;
    // The result is the window's own flag before the call, not whether it could be seen on screen.
    BOOL wasVisible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
    bool show = command != SW_HIDE;
    bool activate = show && IsTopLevel(w) && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE &&
                    command != SW_SHOWMINNOACTIVE && command != SW_MINIMIZE && !(w->exStyle & WS_EX_NOACTIVATE);
    // Already in the wanted state, so no message is sent, but showing a visible top-level window
    // can still activate it.
    if (show == bool(wasVisible)) {
        if (activate) ActivateWindow(hwnd, WA_ACTIVE);
        return wasVisible;
    }
    SendMessageA(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    if (!W(hwnd)) return wasVisible;
    UINT flags = SWP_NOMOVE | SWP_NOSIZE | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
    // A show without activation also leaves the z-order as it was. Hiding and showing a child both
    // take this path.
    if (!activate) flags |= SWP_NOACTIVATE | SWP_NOZORDER;
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, flags);
    return wasVisible;
}

BOOL BringWindowToTop(HWND hwnd) {
    Window *w = W(hwnd);
    if (!w) return FALSE;
    // SetWindowPos activates only a window it is just showing, so this raises without activating.
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    Window *w = W(hwnd);
    if (!w) return FALSE;
    BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    if (enable && wasDisabled) {
        w->style &= ~WS_DISABLED;
        SendMessageA(hwnd, WM_ENABLE, TRUE, 0);
    } else if (!enable && !wasDisabled) {
        // Sent while the window is still enabled, so it can end a drag or menu before input is cut
        // off.
        SendMessageA(hwnd, WM_CANCELMODE, 0, 0);
        if (!(w = W(hwnd))) return wasDisabled;
        w->style |= WS_DISABLED;
        HWND focus = GetFocus();
        // Focus and capture are taken away when they sit anywhere in the subtree, so a disabled
        // window does not go on receiving input through a child.
        if (focus == hwnd || IsChild(hwnd, focus)) SetFocus(nullptr);
        HWND capture = GetCapture();
        if (capture == hwnd || IsChild(hwnd, capture)) ReleaseCapture();
        SendMessageA(hwnd, WM_ENABLE, FALSE, 0);
    }
    return wasDisabled;
}

// ----- coordinates ------------------------------------------------------------------------------

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
    // The result starts at (0,0), though the stored client rectangle starts at the frame offset.
    // Only its size is used.
    Window *w = W(hwnd);
    if (!w || !rect) return FALSE;
    *rect = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
    Window *w = W(hwnd);
    if (!w || !rect) return FALSE;
    *rect = ScreenRect(w);
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
    Window *w = W(hwnd);
    if (!w || !point) return FALSE;
    POINT o = ClientOrigin(w);
    point->x += o.x;
    point->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
    Window *w = W(hwnd);
    if (!w || !point) return FALSE;
    POINT o = ClientOrigin(w);
    point->x -= o.x;
    point->y -= o.y;
    return TRUE;
}

// Null on either side means the screen, whose origin is (0,0). From a client origin of (104,123)
// to one of (204,223) each point shifts by -100 both ways. The shifts come back packed in the low
// and high words, so 0 can mean a bad handle or equal origins.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
    POINT a{0, 0}, b{0, 0};
    if (from) {
        Window *w = W(from);
        if (!w) return 0;
        a = ClientOrigin(w);
    }
    if (to) {
        Window *w = W(to);
        if (!w) return 0;
        b = ClientOrigin(w);
    }
    int dx = a.x - b.x, dy = a.y - b.y;
    // A null array is accepted and the caller still gets the shift.
    for (UINT i = 0; points && i < count; i++) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return MAKELONG(unsigned(dx), unsigned(dy));
}

// The reverse of taking the client area out of a window: the frame is added around it. At 96 dpi,
// {0,0,640,480} with thick frame and caption and no menu becomes {-4,-23,644,484}.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
    if (!rect) return FALSE;
    RECT in = FrameInsets(style, exStyle, menu != FALSE);
    rect->left -= in.left;
    rect->top -= in.top;
    rect->right += in.right;
    rect->bottom += in.bottom;
    return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) {
    return AdjustWindowRectEx(rect, style, menu, 0);
}

// ----- texts ------------------------------------------------------------------------------------

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
    if (!W(hwnd)) return FALSE;
    // Goes through the window procedure and not straight to the record, so a control can react to
    // its new text. Null is sent as an empty string.
    return SendMessageA(hwnd, WM_SETTEXT, 0, LPARAM(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowTextA(HWND hwnd, LPSTR text, int size) {
    if (!text || size <= 0) return 0;
    // Ended at once, so the caller has a valid string even when the window does not exist.
    text[0] = 0;
    if (!W(hwnd)) return 0;
    return int(SendMessageA(hwnd, WM_GETTEXT, WPARAM(size), LPARAM(text)));
}

int GetWindowTextLengthA(HWND hwnd) {
    if (!W(hwnd)) return 0;
    return int(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

// ----- window longs -----------------------------------------------------------------------------

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
    // Negative indexes name fixed fields of the record, and the rest are byte offsets into the
    // extra bytes the class asked for.
    Window *w = W(hwnd);
    if (!w) return 0;
    switch (index) {
    case GWLP_WNDPROC:
        return LONG_PTR(w->proc);
    case GWLP_HINSTANCE:
        return LONG_PTR(w->instance);
    case GWLP_HWNDPARENT:
        return LONG_PTR(IsTopLevel(w) ? w->owner : w->parent);
    case GWLP_ID:
        return IsTopLevel(w) ? LONG_PTR(w->menu) : w->id;
    case GWL_STYLE:
        // Sign-extended from 32 bits, so a style with WS_POPUP reads as negative. Casting back to
        // DWORD restores the bits.
        return LONG_PTR(LONG(w->style));
    case GWL_EXSTYLE:
        return LONG_PTR(LONG(w->exStyle));
    case GWLP_USERDATA:
        return w->userData;
    default:
        break;
    }
    // The whole eight-byte value must fit. With 12 extra bytes, index 4 ends at 12 and is allowed,
    // while index 8 would end at 16 and gives 0.
    if (index < 0 || size_t(index) + sizeof(LONG_PTR) > w->extra.size()) return 0;
    LONG_PTR value;
    // Copied bytewise, because the offset need not be aligned for a LONG_PTR.
    memcpy(&value, w->extra.data() + index, sizeof value);
    return value;
}

// Only stores the style between the two messages. The client area and frame follow when the caller
// runs SetWindowPos with SWP_FRAMECHANGED.
static void ChangeStyle(HWND hwnd, int index, DWORD value) {
    Window *w = W(hwnd);
    STYLESTRUCT ss{index == GWL_STYLE ? w->style : w->exStyle, value};
    SendMessageA(hwnd, WM_STYLECHANGING, WPARAM(index), LPARAM(&ss));
    if (!(w = W(hwnd))) return;
    // Read again, since the WM_STYLECHANGING handler may have changed the style itself. It may
    // also have edited styleNew, which is what gets stored.
    DWORD old = index == GWL_STYLE ? w->style : w->exStyle;
    if (index == GWL_STYLE)
        w->style = ss.styleNew;
    else
        w->exStyle = ss.styleNew;
    ss.styleOld = old;
    SendMessageA(hwnd, WM_STYLECHANGED, WPARAM(index), LPARAM(&ss));
}

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
    Window *w = W(hwnd);
    if (!w) return 0;
    // Read before the switch, because each case overwrites the value that must be returned.
    LONG_PTR old = GetWindowLongPtrA(hwnd, index);
    switch (index) {
    case GWLP_WNDPROC:
        // A null procedure is ignored, so the window keeps one that can be called.
        if (value) w->proc = reinterpret_cast<WNDPROC>(value);
        return old;
    case GWLP_HINSTANCE:
        w->instance = reinterpret_cast<HINSTANCE>(value);
        return old;
    case GWLP_HWNDPARENT:
        // The new owner is raised to its top-level window, as in CreateWindowExA. A child is left
        // unchanged, and SetParent is the call that moves it.
        if (IsTopLevel(w)) w->owner = value ? RootOf(reinterpret_cast<HWND>(value)) : nullptr;
        return old;
    case GWLP_ID:
        if (IsTopLevel(w))
            w->menu = reinterpret_cast<HMENU>(value);
        else
            w->id = value;
        return old;
    case GWL_STYLE:
    case GWL_EXSTYLE:
        ChangeStyle(hwnd, index, DWORD(value));
        return old;
    case GWLP_USERDATA:
        w->userData = value;
        return old;
    default:
        break;
    }
    if (index < 0 || size_t(index) + sizeof(LONG_PTR) > w->extra.size()) return 0;
    memcpy(w->extra.data() + index, &value, sizeof value);
    return old;
}

// The 32-bit forms cannot hold a procedure address or handle in this 64-bit build: they refuse
// GWL_WNDPROC, GWLP_HINSTANCE and GWLP_HWNDPARENT (0), as the platform's 64-bit calls do, and say
// so once, since a subclassing that silently did not happen is hard to find.
static bool PointerIndex(int index) {
    if (index != GWL_WNDPROC && index != GWLP_HINSTANCE && index != GWLP_HWNDPARENT) return false;
    // Shared by the get and set forms, so only the first refused call prints, with its own index.
    static bool warned = false;
    if (!warned) {
        fprintf(stderr, "vintrel: Get/SetWindowLongA cannot hold a pointer (index %d): use the ...LongPtrA calls\n",
                index);
        warned = true;
    }
    return true;
}

LONG GetWindowLongA(HWND hwnd, int index) {
    if (PointerIndex(index)) return 0;
    return LONG(GetWindowLongPtrA(hwnd, index));
}

LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
    if (PointerIndex(index)) return 0;
    Window *w = W(hwnd);
    if (!w) return 0;
    // Offsets into the extra bytes are written as four bytes here. Going through SetWindowLongPtrA
    // would store eight and overwrite the neighbouring slot.
    if (index >= 0) {
        if (size_t(index) + sizeof(LONG) > w->extra.size()) return 0;
        LONG old;
        memcpy(&old, w->extra.data() + index, sizeof old);
        memcpy(w->extra.data() + index, &value, sizeof value);
        return old;
    }
    // Widening extends the sign, which does no harm to styles, as ChangeStyle receives them cut
    // back to 32 bits.
    return LONG(SetWindowLongPtrA(hwnd, index, LONG_PTR(value)));
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!proc) return 0;
    // Marks that a procedure is running, so a DestroyWindow inside it keeps the dead records until
    // the depth is back at zero.
    gCallDepth++;
    LRESULT r = proc(hwnd, message, wParam, lParam);
    gCallDepth--;
    return r;
}

// ----- metrics and DPI --------------------------------------------------------------------------

int GetSystemMetrics(int index) {
    int sw, sh, dpi;
    // Asked anew on every call, so a change of screen size or dpi shows at once.
    ScreenSize(&sw, &sh, &dpi);
    // Scales from 96 dpi and rounds to the nearest pixel: 19 at 120 dpi is (2280 + 48) / 96 = 24.
    auto scaled = [dpi](int v) { return (v * dpi + 48) / 96; };
    switch (index) {
    case SM_CXSCREEN:
        return sw;
    case SM_CYSCREEN:
        return sh;
    case SM_CXFULLSCREEN:
        return sw;
    case SM_CYFULLSCREEN: // the screen without the task bar (40) and a caption
        // At 96 dpi a height of 1080 gives 1080 - 40 - 19 = 1021.
        return sh - scaled(40) - scaled(19);
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
        return scaled(17);
    case SM_CYCAPTION:
    case SM_CYMENU:
        return scaled(19);
    case SM_CYSMCAPTION:
        return scaled(15);
    case SM_CXBORDER:
    case SM_CYBORDER:
        // Stays one pixel at any dpi.
        return 1;
    case SM_CXFIXEDFRAME:
    case SM_CYFIXEDFRAME:
        return scaled(3);
    case SM_CXSIZEFRAME:
    case SM_CYSIZEFRAME:
        return scaled(4);
    case SM_CXEDGE:
    case SM_CYEDGE:
        return scaled(2);
    case SM_CXICON:
    case SM_CYICON:
        return scaled(32);
    case SM_CXSMICON:
    case SM_CYSMICON:
        return scaled(16);
    case SM_CXSIZE:
    case SM_CYSIZE:
        return scaled(18);
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG:
        return 4;
    case SM_CXPADDEDBORDER:
        return 0;
    default:
        return 0;
    }
}

BOOL SetProcessDPIAware() {
    // Only remembered for IsProcessDPIAware. The metrics above scale with the dpi whether or not
    // it is set.
    gDpiAware = true;
    return TRUE;
}

BOOL IsProcessDPIAware() {
    return gDpiAware ? TRUE : FALSE;
}

// All windows share the display's dpi. The handle serves only to return 0 for a window that does
// not exist.
UINT GetDpiForWindow(HWND hwnd) {
    if (!W(hwnd)) return 0;
    int sw, sh, dpi;
    ScreenSize(&sw, &sh, &dpi);
    return UINT(dpi);
}

void StandInSetScreen(int width, int height, int dpi) {
    StandInSetScreenMetrics(width, height, dpi);
}

void InitCommonControls() {}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX *init) {
    // Nothing is registered here, and the requested class set is not looked at.
    return init ? TRUE : FALSE;
}
