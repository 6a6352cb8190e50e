// The "Edit" control: single-line and multi-line fields (left, centred or right, word-wrapped or
// scrolled), the selection and the caret, typing and the editing keys, the text limit and the
// refusal of text that does not fit a field that does not scroll, cut, copy and paste through the
// clipboard, and EN_UPDATE / EN_CHANGE / EN_SETFOCUS / EN_KILLFOCUS / EN_MAXTEXT to the parent.
#include "platform/user/internal.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/shell/shell.h"

namespace user_impl {

namespace {

// `length` and `next` differ by the hard break: "ab\r\ncd" gives {0, 2, 4} and {4, 2, 6}. At a
// soft break nothing is left out, so start + length equals `next`.
struct Line {
    size_t start;  // first character
    size_t length; // characters shown (the line break left out)
    size_t next;   // first character of the next line
};

// Per-control state that outlives a message. `anchor` and `caret` are character indices into the
// window's text: the anchor stays put while the caret moves, either may be the larger, and equal
// values mean no selection. Code that needs a range takes their min and max first.
struct EditData : ControlData {
    size_t anchor = 0, caret = 0;
    size_t limit = 32767;
    int firstLine = 0; // vertical scroll (multi-line)
    int xOffset = 0;   // horizontal scroll in pixels
    // True from a button press until release, loss of focus or loss of capture; mouse moves change
    // the selection only while it is set.
    bool captured = false;
    bool modified = false;
};

} // namespace

// Creates the state on first use, so no message depends on WM_CREATE having come first. The class
// check must precede the cast, because `control` is a base pointer. Null for a missing window or
// one of another class.
static EditData *Data(HWND hwnd) {
    Window *w = W(hwnd);
    if (!w || !ClassIs(w, "Edit")) return nullptr;
    if (!w->control) w->control = std::make_unique<EditData>();
    return static_cast<EditData *>(w->control.get());
}

static bool Multi(const Window *w) {
    return (w->style & ES_MULTILINE) != 0;
}
// Either horizontal scrolling style turns wrapping off, since lines may then run past the right
// edge.
static bool Wraps(const Window *w) {
    return Multi(w) && !(w->style & ES_AUTOHSCROLL) && !(w->style & WS_HSCROLL);
}

// The text area in client coordinates, one pixel in from the left and right: a client width of 100
// gives 1 to 99, so 98 pixels of text. The max keeps the right edge from falling below the left in
// a very narrow window.
static RECT FormatRect(const Window *w) {
    int width = w->client.right - w->client.left, height = w->client.bottom - w->client.top;
    return RECT{1, 0, std::max(1, width - 1), height};
}

// A context measuring in the control's font (the screen's when it has no surface yet).
class Measure {
  public:
    // The font is fixed here, so a Measure must be built anew after a font change. Line height is
    // kept at 1 or more because callers divide by it.
    explicit Measure(HWND hwnd) {
        dc_ = GetDC(nullptr);
        old_ = SelectObject(dc_, ControlFont(W(hwnd)));
        TEXTMETRICA tm{};
        GetTextMetricsA(dc_, &tm);
        lineHeight_ = std::max<LONG>(1, tm.tmHeight);
    }
    // The old font goes back before the context is released, so the control's font is not left
    // selected in it.
    ~Measure() {
        SelectObject(dc_, old_);
        ReleaseDC(nullptr, dc_);
    }
    Measure(const Measure &) = delete;
    Measure &operator=(const Measure &) = delete;
    int Width(const std::string &text, size_t start, size_t count) const {
        if (count == 0) return 0;
        SIZE size{0, 0};
        GetTextExtentPoint32A(dc_, text.data() + start, int(count), &size);
        return size.cx;
    }
    int LineHeight() const { return lineHeight_; }

  private:
    HDC dc_;
    HGDIOBJ old_;
    int lineHeight_;
};

// The lines of a text: hard breaks at CR LF (or a lone CR or LF), and for word-wrapped fields
// soft breaks after the last space that fits, or inside a word too long for the line.
static std::vector<Line> Layout(const Window *w, const std::string &text, const Measure &m) {
    std::vector<Line> lines;
    if (!Multi(w)) {
        lines.push_back(Line{0, text.size(), text.size()});
        return lines;
    }
    RECT f = FormatRect(w);
    int width = f.right - f.left;
    bool wrap = Wraps(w);
    size_t pos = 0;
    for (;;) {
        size_t end = pos;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n')
            end++;
        size_t breakLen = 0;
        // CR LF counts as one break of two characters; a lone CR or LF is one character long.
        if (end < text.size()) breakLen = (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1;
        // The paragraph pos..end, wrapped.
        size_t start = pos;
        // Each pass cuts one screen line off the front until the rest fits. With 10-pixel
        // characters and a width of 80, "hello world" fits 8 characters; the last space before
        // that is at 5, so the cut is 6 and the lines are "hello " and "world".
        while (wrap && m.Width(text, start, end - start) > width) {
            size_t fit = start;
            while (fit < end && m.Width(text, start, fit + 1 - start) <= width)
                fit++;
            size_t cut = fit;
            size_t space = text.rfind(' ', fit);
            // A space before `start` belongs to an earlier line and must not be used, or the cut
            // would move backwards.
            if (space != std::string::npos && space >= start && space < fit) cut = space + 1;
            // When not even one character fits, one is taken anyway; without this the loop would
            // never advance.
            if (cut == start) cut = start + 1;
            lines.push_back(Line{start, cut - start, cut});
            start = cut;
        }
        lines.push_back(Line{start, end - start, end + breakLen});
        // No break after the paragraph means the end of the text was reached.
        if (breakLen == 0) break;
        pos = end + breakLen;
    }
    return lines;
}

// An index at or past the end of the text falls to the last line, whose `next` equals the text
// size and so would never compare greater.
static int LineOf(const std::vector<Line> &lines, size_t index) {
    for (size_t i = 0; i < lines.size(); i++) {
        if (index < lines[i].next || i + 1 == lines.size()) return int(i);
        // The end of a wrapped line is the start of the next: the caret goes there.
    }
    return 0;
}

// Pixels to shift a line right within the text area. It depends on that line's own width, so
// drawing, caret placement and hit testing must each pass the full width of the line.
static int AlignOffset(const Window *w, int lineWidth) {
    RECT f = FormatRect(w);
    int width = f.right - f.left;
    if (w->style & ES_CENTER) return (width - lineWidth) / 2;
    if (w->style & ES_RIGHT) return width - lineWidth;
    return 0;
}

static POINT CharPoint(const Window *w, const EditData *d, const std::vector<Line> &lines, const Measure &m,
                       size_t index) {
    int li = LineOf(lines, index);
    const Line &line = lines[size_t(li)];
    // An index inside the line break is held to the end of the shown characters, so the caret is
    // never placed beyond the visible text.
    size_t within = std::min(index, line.start + line.length) - line.start;
    RECT f = FormatRect(w);
    int x = f.left + AlignOffset(w, m.Width(w->text, line.start, line.length)) + m.Width(w->text, line.start, within) -
            d->xOffset;
    // Negative for a line scrolled off above, which callers use to see on which side the caret
    // lies.
    int y = f.top + (li - d->firstLine) * m.LineHeight();
    return POINT{x, y};
}

// The inverse of CharPoint: from a client point to the nearest caret position. Points above, below
// or beside the text are clamped to an existing line and to that line's ends, so a drag outside
// the field still gives a valid index.
static size_t CharAt(const Window *w, const EditData *d, const std::vector<Line> &lines, const Measure &m, POINT p) {
    RECT f = FormatRect(w);
    int li = d->firstLine + (p.y - f.top) / m.LineHeight();
    // Integer division rounds toward zero, so a point just above the top would otherwise count as
    // the first visible line; this makes an upward drag reach the line before it.
    if (p.y < f.top) li = d->firstLine - 1;
    li = std::clamp(li, 0, int(lines.size()) - 1);
    const Line &line = lines[size_t(li)];
    int x0 = f.left + AlignOffset(w, m.Width(w->text, line.start, line.length)) - d->xOffset;
    size_t best = line.start;
    for (size_t i = 0; i <= line.length; i++) {
        int left = x0 + m.Width(w->text, line.start, i);
        if (i < line.length) {
            int right = x0 + m.Width(w->text, line.start, i + 1);
            // The middle of a character decides the side. With 10-pixel characters starting at x
            // 1, a click at 7 is past the first middle (6) but before the second (16), so the
            // caret goes between the two characters.
            if (p.x < (left + right) / 2) {
                best = line.start + i;
                break;
            }
        }
        best = line.start + i;
    }
    return best;
}

static void PlaceCaret(HWND hwnd) {
    Window *w = W(hwnd);
    EditData *d = Data(hwnd);
    // The caret is shared by the windows of a thread, so a field without the focus must not move
    // it.
    if (!w || !d || GetFocus() != hwnd) return;
    Measure m(hwnd);
    std::vector<Line> lines = Layout(w, w->text, m);
    POINT p = CharPoint(w, d, lines, m, d->caret);
    SetCaretPos(p.x, p.y);
}

// Scrolls so that the caret shows: always with `force` (EM_SCROLLCARET), else as the field's
// automatic-scroll styles allow.
static void ScrollToCaret(HWND hwnd, bool force) {
    Window *w = W(hwnd);
    EditData *d = Data(hwnd);
    if (!w || !d) return;
    Measure m(hwnd);
    std::vector<Line> lines = Layout(w, w->text, m);
    RECT f = FormatRect(w);
    int visibleLines = std::max(1, int(f.bottom - f.top) / m.LineHeight());
    int li = LineOf(lines, d->caret);
    if (Multi(w) && (force || (w->style & ES_AUTOVSCROLL))) {
        if (li < d->firstLine)
            d->firstLine = li;
        else if (li >= d->firstLine + visibleLines)
            d->firstLine = li - visibleLines + 1;
    }
    // Done whatever the styles, because deleting text or widening a wrapped field can leave fewer
    // lines than the old scroll position.
    d->firstLine = std::clamp(d->firstLine, 0, std::max(0, int(lines.size()) - 1));
    if (!Wraps(w) && (force || (w->style & ES_AUTOHSCROLL))) {
        int width = f.right - f.left;
        POINT p = CharPoint(w, d, lines, m, d->caret);
        int x = p.x - f.left;
        // Scrolls a third of the width further than needed, so that typing at an edge does not
        // scroll on each character. With a width of 90 and the caret at 100, the offset grows by
        // 41 and the caret lands at 59.
        if (x < 0)
            d->xOffset = std::max(0, d->xOffset + x - width / 3);
        else if (x >= width)
            d->xOffset += x - width + 1 + width / 3;
    }
    if (Wraps(w) || !(w->style & ES_AUTOHSCROLL)) d->xOffset = 0;
}

// UpdateWindow paints at once, so the caret is placed over text already drawn in its new position.
static void Repaint(HWND hwnd) {
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
    PlaceCaret(hwnd);
}

// Whether a field that does not scroll shows the whole text.
static bool Fits(HWND hwnd, const std::string &text) {
    Window *w = W(hwnd);
    RECT f = FormatRect(w);
    Measure m(hwnd);
    if (!Multi(w)) {
        if (w->style & ES_AUTOHSCROLL) return true;
        return m.Width(text, 0, text.size()) <= f.right - f.left;
    }
    if (w->style & ES_AUTOVSCROLL) return true;
    int visibleLines = std::max(1, int(f.bottom - f.top) / m.LineHeight());
    return int(Layout(w, text, m).size()) <= visibleLines;
}

// Replaces the selection with `text` (what typing, pasting, deleting and EM_REPLACESEL do).
// False when nothing changed.
static bool ReplaceSelection(HWND hwnd, std::string text) {
    Window *w = W(hwnd);
    EditData *d = Data(hwnd);
    if (!w || !d) return false;
    // A single-line field keeps just the part before the first line break, so pasting "ab\r\ncd"
    // inserts "ab".
    if (!Multi(w)) {
        size_t cut = text.find_first_of("\r\n");
        if (cut != std::string::npos) text.resize(cut);
    }
    size_t start = std::min(d->anchor, d->caret), end = std::max(d->anchor, d->caret);
    size_t kept = w->text.size() - (end - start);
    bool truncated = false;
    // The selected text is about to go, so it does not count against the limit: limit 10, text 8,
    // selection 3 leaves 5 kept and room for 5. The comparison keeps the unsigned subtraction from
    // wrapping when the text already exceeds the limit.
    size_t room = d->limit > kept ? d->limit - kept : 0;
    if (text.size() > room) {
        text.resize(room);
        truncated = true;
    }
    std::string next = w->text.substr(0, start) + text + w->text.substr(end);
    // Drops characters from the end of the insertion, one at a time, until the result fits; the
    // text around the selection is left alone.
    while (!text.empty() && !Fits(hwnd, next)) {
        text.pop_back();
        next = w->text.substr(0, start) + text + w->text.substr(end);
        truncated = true;
    }
    if (!text.empty() && !Fits(hwnd, next)) text.clear();
    if (truncated) NotifyParent(hwnd, EN_MAXTEXT);
    // The parent's handler for EN_MAXTEXT can run arbitrary code, including destroying this
    // window, so both pointers are fetched again.
    if (!(w = W(hwnd)) || !(d = Data(hwnd))) return false;
    if (text.empty() && start == end) return false;
    w->text = w->text.substr(0, start) + text + w->text.substr(end);
    d->anchor = d->caret = start + text.size();
    d->modified = true;
    ScrollToCaret(hwnd, false);
    // The parent hears EN_UPDATE after the text has changed but before it is drawn, and EN_CHANGE
    // after drawing. The window is looked up between the two because the handler may have
    // destroyed it.
    NotifyParent(hwnd, EN_UPDATE);
    if (!W(hwnd)) return true;
    Repaint(hwnd);
    NotifyParent(hwnd, EN_CHANGE);
    return true;
}

static std::string Selection(const Window *w, const EditData *d) {
    size_t start = std::min(d->anchor, d->caret), end = std::max(d->anchor, d->caret);
    return w->text.substr(start, end - start);
}

// An empty selection returns before the clipboard is opened, so its present content survives.
static void CopyToClipboard(HWND hwnd) {
    Window *w = W(hwnd);
    EditData *d = Data(hwnd);
    std::string text = Selection(w, d);
    if (text.empty() || !OpenClipboard(hwnd)) return;
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (block) {
        char *p = static_cast<char *>(GlobalLock(block));
        memcpy(p, text.c_str(), text.size() + 1);
        GlobalUnlock(block);
        // After a successful SetClipboardData the block belongs to the clipboard and must not be
        // freed; on failure it is still ours.
        if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
    }
    CloseClipboard();
}

static void PasteFromClipboard(HWND hwnd) {
    if (!OpenClipboard(hwnd)) return;
    std::string text;
    if (HANDLE block = GetClipboardData(CF_TEXT)) {
        const char *p = static_cast<const char *>(GlobalLock(block));
        // The length is bounded by the block's size, so data with no terminating zero is not read
        // past its end.
        if (p) text.assign(p, strnlen(p, GlobalSize(block)));
        GlobalUnlock(block);
    }
    // The text has been copied out by now, so the clipboard is closed before the edit sends
    // notifications to the parent.
    CloseClipboard();
    if (!text.empty()) ReplaceSelection(hwnd, text);
}

// Steps over CR LF as one unit, as Next does, so that the arrow keys and Backspace never stop
// between or split the pair.
static size_t Previous(const std::string &text, size_t i) {
    if (i == 0) return 0;
    if (i >= 2 && text[i - 2] == '\r' && text[i - 1] == '\n') return i - 2;
    return i - 1;
}

static size_t Next(const std::string &text, size_t i) {
    if (i >= text.size()) return text.size();
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') return i + 2;
    return i + 1;
}

// With `extend` the anchor stays, so the selection grows or shrinks; without it the selection
// collapses at the new position.
static void MoveCaret(HWND hwnd, size_t to, bool extend) {
    EditData *d = Data(hwnd);
    d->caret = to;
    if (!extend) d->anchor = to;
    ScrollToCaret(hwnd, false);
    Repaint(hwnd);
}

static void KeyDown(HWND hwnd, UINT vk) {
    Window *w = W(hwnd);
    EditData *d = Data(hwnd);
    bool shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0;
    const std::string &text = w->text;
    size_t start = std::min(d->anchor, d->caret), end = std::max(d->anchor, d->caret);
    Measure m(hwnd);
    std::vector<Line> lines = Layout(w, text, m);
    int li = LineOf(lines, d->caret);
    switch (vk) {
    case VK_LEFT:
        // Without Shift, a selection is first collapsed to its left end rather than moving a
        // character; Right does the same with the right end.
        MoveCaret(hwnd, shift || start == end ? Previous(text, d->caret) : start, shift);
        break;
    case VK_RIGHT:
        MoveCaret(hwnd, shift || start == end ? Next(text, d->caret) : end, shift);
        break;
    case VK_UP:
    case VK_DOWN: {
        if (!Multi(w)) {
            MoveCaret(hwnd, vk == VK_UP ? Previous(text, d->caret) : Next(text, d->caret), shift);
            break;
        }
        int target = li + (vk == VK_UP ? -1 : 1);
        if (target < 0 || target >= int(lines.size())) break;
        // Goes through pixels rather than a column number: the caret's point is moved one line
        // height and hit-tested, which suits proportional fonts and aligned lines.
        POINT p = CharPoint(w, d, lines, m, d->caret);
        p.y += (vk == VK_UP ? -1 : 1) * m.LineHeight();
        MoveCaret(hwnd, CharAt(w, d, lines, m, p), shift);
        break;
    }
    case VK_HOME:
        MoveCaret(hwnd, control ? 0 : lines[size_t(li)].start, shift);
        break;
    case VK_END:
        MoveCaret(hwnd, control ? text.size() : lines[size_t(li)].start + lines[size_t(li)].length, shift);
        break;
    case VK_DELETE:
        if (w->style & ES_READONLY) break;
        if (shift) {
            SendMessageA(hwnd, WM_CUT, 0, 0);
            break;
        }
        // With nothing selected, the next character (or CR LF) is selected and then removed as a
        // selection. At the end of the text the range stays empty and ReplaceSelection does
        // nothing.
        if (start == end) d->caret = Next(text, d->caret);
        ReplaceSelection(hwnd, "");
        break;
    case VK_INSERT:
        if (shift)
            SendMessageA(hwnd, WM_PASTE, 0, 0);
        else if (control)
            SendMessageA(hwnd, WM_COPY, 0, 0);
        break;
    default:
        break;
    }
}

static void Char(HWND hwnd, unsigned char c) {
    Window *w = W(hwnd);
    EditData *d = Data(hwnd);
    // These control codes come before the read-only test so that selecting all and copying work in
    // a read-only field; the cut and paste messages check the style themselves.
    switch (c) {
    case 1: // Ctrl+A
        d->anchor = 0;
        d->caret = w->text.size();
        Repaint(hwnd);
        return;
    case 3: // Ctrl+C
        SendMessageA(hwnd, WM_COPY, 0, 0);
        return;
    case 22: // Ctrl+V
        SendMessageA(hwnd, WM_PASTE, 0, 0);
        return;
    case 24: // Ctrl+X
        SendMessageA(hwnd, WM_CUT, 0, 0);
        return;
    default:
        break;
    }
    if (w->style & ES_READONLY) {
        MessageBeep(0);
        return;
    }
    if (c == 8) {
        // Selects the character before the caret so that the deletion below removes it; at index 0
        // the range stays empty and nothing happens.
        if (d->anchor == d->caret) d->anchor = Previous(w->text, d->caret);
        ReplaceSelection(hwnd, "");
        return;
    }
    // Either code is stored as CR LF, and a single-line field ignores it.
    if (c == '\r' || c == '\n') {
        if (Multi(w)) ReplaceSelection(hwnd, "\r\n");
        return;
    }
    if (c == '\t') {
        if (Multi(w)) ReplaceSelection(hwnd, "\t");
        return;
    }
    if (c < 32 || c == 127) return;
    ReplaceSelection(hwnd, std::string(1, char(c)));
}

static void Paint(HWND hwnd) {
    Window *w = W(hwnd);
    EditData *d = Data(hwnd);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    bool disabled = (w->style & WS_DISABLED) != 0;
    UINT ctl = (disabled || (w->style & ES_READONLY)) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    // Sets the context's colours for the control, so it must run before the ink is read with
    // GetTextColor below.
    HBRUSH brush = ControlColors(hwnd, dc, ctl);
    RECT all{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    FillRect(dc, &all, brush);
    COLORREF ink = disabled ? GetSysColor(COLOR_GRAYTEXT) : GetTextColor(dc);
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(w));
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    Measure m(hwnd);
    std::vector<Line> lines = Layout(w, w->text, m);
    RECT f = FormatRect(w);
    // Set after the background fill, which covers the whole client area; from here on, scrolled
    // text cannot draw into the margins.
    IntersectClipRect(dc, f.left, f.top, f.right, f.bottom);
    bool showSelection = GetFocus() == hwnd || (w->style & ES_NOHIDESEL);
    size_t selStart = std::min(d->anchor, d->caret), selEnd = std::max(d->anchor, d->caret);
    for (int i = std::max(0, d->firstLine); i < int(lines.size()); i++) {
        int y = f.top + (i - d->firstLine) * m.LineHeight();
        if (y >= f.bottom) break;
        const Line &line = lines[size_t(i)];
        int x = f.left + AlignOffset(w, m.Width(w->text, line.start, line.length)) - d->xOffset;
        size_t a = line.start, b = line.start + line.length;
        // The selection limited to this line: with a line of 0 to 5 and a selection of 2 to 9, the
        // parts are 0 to 2 plain and 2 to 5 highlighted. When the selection is hidden both ends
        // equal `a`, and the whole line is drawn plain.
        size_t s0 = showSelection ? std::clamp(selStart, a, b) : a, s1 = showSelection ? std::clamp(selEnd, a, b) : a;
        auto segment = [&](size_t from, size_t to, bool selected) {
            if (from >= to) return;
            // Measured from the start of the line, as CharPoint does, so the pieces line up with
            // the caret.
            int x0 = x + m.Width(w->text, a, from - a);
            int x1 = x + m.Width(w->text, a, to - a);
            if (selected) {
                RECT r{x0, y, x1, y + m.LineHeight()};
                FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
                SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            } else {
                SetTextColor(dc, ink);
            }
            TextOutA(dc, x0, y, w->text.data() + from, int(to - from));
        };
        segment(a, s0, false);
        segment(s0, s1, true);
        segment(s1, b, false);
    }
    SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
}

static size_t Clip(const Window *w, WPARAM v) {
    return std::min<size_t>(size_t(v), w->text.size());
}

// Window procedure of the control. `w` and `d` are fetched once at the top, so a case that calls
// out to code able to destroy the window must look them up again before using them.
LRESULT EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window *w = W(hwnd);
    EditData *d = Data(hwnd);
    if (!w || !d) return DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_CREATE:
        d->anchor = d->caret = 0;
        return 0;
    case WM_ERASEBKGND:
        // Claims the background is erased; Paint fills the whole client area itself, which avoids
        // flicker.
        return 1;
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    case WM_SETTEXT:
        // Stored whole, without applying the limit or the fit test. The selection and scroll
        // positions are reset because they refer to the old text.
        w->text = lParam ? reinterpret_cast<const char *>(lParam) : "";
        d->anchor = d->caret = 0;
        d->firstLine = 0;
        d->xOffset = 0;
        d->modified = false;
        NotifyParent(hwnd, EN_UPDATE);
        if (!W(hwnd)) return TRUE;
        Repaint(hwnd);
        NotifyParent(hwnd, EN_CHANGE);
        return TRUE;
    case WM_CHAR:
        Char(hwnd, (unsigned char)wParam);
        return 0;
    case WM_KEYDOWN:
        KeyDown(hwnd, UINT(wParam));
        return 0;
    case WM_SETFOCUS: {
        Measure m(hwnd);
        // The caret is made on gaining the focus and destroyed on losing it, since it is a shared
        // resource.
        CreateCaret(hwnd, nullptr, 1, m.LineHeight());
        PlaceCaret(hwnd);
        ShowCaret(hwnd);
        InvalidateRect(hwnd, nullptr, FALSE);
        NotifyParent(hwnd, EN_SETFOCUS);
        return 0;
    }
    case WM_KILLFOCUS:
        DestroyCaret();
        if (d->captured) {
            // Cleared before the release, so the WM_CAPTURECHANGED that follows finds the drag
            // already over.
            d->captured = false;
            if (GetCapture() == hwnd) ReleaseCapture();
        }
        InvalidateRect(hwnd, nullptr, FALSE);
        NotifyParent(hwnd, EN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (GetFocus() != hwnd) SetFocus(hwnd);
        // SetFocus runs the handlers of both windows, so this one may be gone or changed.
        if (!(w = W(hwnd)) || !(d = Data(hwnd))) return 0;
        Measure m(hwnd);
        std::vector<Line> lines = Layout(w, w->text, m);
        size_t at = CharAt(w, d, lines, m, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        if (message == WM_LBUTTONDBLCLK) {
            // The word under the point.
            size_t a = at, b = at;
            // Words end at spaces and line breaks only, so punctuation is included: a double click
            // at index 5 of "one two" selects 4 to 7.
            while (a > 0 && w->text[a - 1] != ' ' && w->text[a - 1] != '\n' && w->text[a - 1] != '\r')
                a--;
            while (b < w->text.size() && w->text[b] != ' ' && w->text[b] != '\r' && w->text[b] != '\n')
                b++;
            d->anchor = a;
            d->caret = b;
            Repaint(hwnd);
            return 0;
        }
        d->caret = at;
        // Shift keeps the old anchor, which extends the selection to the click.
        if (!(wParam & MK_SHIFT)) d->anchor = at;
        d->captured = true;
        SetCapture(hwnd);
        Repaint(hwnd);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (d->captured) {
            Measure m(hwnd);
            std::vector<Line> lines = Layout(w, w->text, m);
            size_t at = CharAt(w, d, lines, m, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            if (at != d->caret) {
                // Only the caret follows the mouse; the anchor from the button press marks the
                // other end.
                d->caret = at;
                ScrollToCaret(hwnd, false);
                Repaint(hwnd);
            }
        }
        return 0;
    case WM_LBUTTONUP:
        if (d->captured) {
            d->captured = false;
            if (GetCapture() == hwnd) ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        d->captured = false;
        return 0;
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        if (Multi(w)) {
            const MSG *msg = reinterpret_cast<const MSG *>(lParam);
            // Leaves these keys to the dialog: Escape, Tab, and Enter unless ES_WANTRETURN is set.
            // For other messages, or with no message given, a multi-line field asks for all keys.
            bool dialogKey = msg && msg->message == WM_KEYDOWN &&
                             ((msg->wParam == VK_RETURN && !(w->style & ES_WANTRETURN)) || msg->wParam == VK_ESCAPE ||
                              msg->wParam == VK_TAB);
            if (!dialogKey) code |= DLGC_WANTALLKEYS;
        }
        return code;
    }
    case WM_SIZE:
        // A new size can change the wrapping and the number of visible lines, so the scroll
        // position is worked out again.
        ScrollToCaret(hwnd, false);
        PlaceCaret(hwnd);
        return 0;
    case WM_SETFONT:
        w->font = reinterpret_cast<HFONT>(wParam);
        if (GetFocus() == hwnd) {
            Measure m(hwnd);
            // The caret's height comes from the font, so it is made again while the field has the
            // focus.
            CreateCaret(hwnd, nullptr, 1, m.LineHeight());
            ShowCaret(hwnd);
        }
        ScrollToCaret(hwnd, false);
        if (lParam) Repaint(hwnd);
        return 0;
    case WM_GETFONT:
        return LRESULT(w->font);
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_CUT:
        if (!(w->style & ES_READONLY) && d->anchor != d->caret) {
            CopyToClipboard(hwnd);
            ReplaceSelection(hwnd, "");
        }
        return 0;
    case WM_COPY:
        CopyToClipboard(hwnd);
        return 0;
    case WM_PASTE:
        if (!(w->style & ES_READONLY)) PasteFromClipboard(hwnd);
        return 0;
    case WM_CLEAR:
        if (!(w->style & ES_READONLY) && d->anchor != d->caret) ReplaceSelection(hwnd, "");
        return 0;
    case EM_GETSEL: {
        DWORD start = DWORD(std::min(d->anchor, d->caret)), end = DWORD(std::max(d->anchor, d->caret));
        if (wParam) *reinterpret_cast<DWORD *>(wParam) = start;
        if (lParam) *reinterpret_cast<DWORD *>(lParam) = end;
        // The packed result has 16 bits for each end, so larger positions return -1; the pointers
        // above have already received the full values.
        if (start > 0xFFFF || end > 0xFFFF) return -1;
        return MAKELRESULT(start, end);
    }
    case EM_SETSEL: {
        // Going through int makes a 32-bit -1 negative even when the parameter is 64 bits wide.
        long start = long(int(wParam)), end = long(int(lParam));
        if (start == -1) {
            d->anchor = d->caret;
        } else {
            d->anchor = Clip(w, WPARAM(std::max(0L, start)));
            // A negative end means the end of the text, so 0 and -1 select everything. A start
            // beyond the end is not swapped; the caret then lies before the anchor.
            d->caret = end < 0 ? w->text.size() : Clip(w, WPARAM(end));
        }
        Repaint(hwnd);
        return 0;
    }
    case EM_REPLACESEL:
        ReplaceSelection(hwnd, lParam ? reinterpret_cast<const char *>(lParam) : "");
        return 0;
    case EM_LIMITTEXT:
        // Zero asks for the largest limit rather than for a field that takes no text.
        d->limit = wParam ? size_t(wParam) : size_t(0x7FFFFFFE);
        return 0;
    case EM_GETLIMITTEXT:
        return LRESULT(d->limit);
    case EM_SCROLLCARET:
        ScrollToCaret(hwnd, true);
        Repaint(hwnd);
        return TRUE;
    case EM_SETREADONLY:
        if (wParam)
            w->style |= ES_READONLY;
        else
            w->style &= ~ES_READONLY;
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case EM_GETLINECOUNT: {
        Measure m(hwnd);
        return LRESULT(Layout(w, w->text, m).size());
    }
    case EM_GETFIRSTVISIBLELINE:
        return Multi(w) ? d->firstLine : 0;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

} // namespace user_impl
