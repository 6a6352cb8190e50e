// TextEdit fields on the platform's edit and static child controls, the decimal-field key filter
// and reader, and the list box of the label-stock list.
#include "toolbox/textedit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <strings.h>
#include <utility>
#include <vector>

#include "frame/globals/globals.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"
#include "toolbox/controls.h"
#include "toolbox/numbers.h"
#include "toolbox/pens.h"
#include "toolbox/ports.h"
#include "toolbox/text.h"

// Creates child edit and static controls in gPortWindow and moves text, selection and keystrokes
// between them and the program with window messages. Both makers end in MakeField, which relies on
// gPortWindow, gFieldKind and the font globals being set beforehand and records its result in
// gLastField. Setting and reading text goes to the control while the handle is a live window, and
// to sDetachedTexts otherwise; selection and typing calls have no such fallback and change nothing
// without a window. The decimal reader first lets the filter pass a key on to the control, then
// parses the text that results.
WindowPtr gLastField;

// Texts of fields whose window does not exist: routines that fill palette fields keep working
// (and can be checked) before the palette is made. Bounded by the number of distinct handles.
static std::vector<std::pair<TEHandle, std::string>> sDetachedTexts;

// The pointer leads into the vector, so it holds only until the next text is added or the list is
// cleared; callers use it at once.
static std::string *DetachedText(TEHandle field) {
    for (auto &entry : sDetachedTexts)
        if (entry.first == field) return &entry.second;
    return nullptr;
}

// Asked anew on each call, because a control can be destroyed while its handle is still held.
static bool IsField(TEHandle field) {
    return field && IsWindow(field);
}

// The comparison ignores case because the platform reports "Edit" for a control created as "edit".
// A failed query counts as no match.
static bool ClassIs(TEHandle field, const char *name) {
    char className[32] = {};
    return GetClassNameA(field, className, sizeof className) > 0 && strcasecmp(className, name) == 0;
}

// ---------------------------------------------------------------------------------------------
// Making fields
// ---------------------------------------------------------------------------------------------

// Makes the child control of gPortWindow for the kind at the device rectangle, with the next
// control id; the field procedure, the kind, the text limit and the font are given to it.
static TEHandle MakeField(int kind, const Rect &r, HFONT__ *font) {
    // Advanced before the control is made, so a failed creation uses up an id as well.
    gControlIdCounter++;
    const char *className = "edit";
    DWORD style = WS_CHILD; // hidden and borderless: the windows draw their own field boxes
    switch (kind) {
    case kFieldLabel:
        className = "static";
        style |= SS_CENTER;
        break;
    case kFieldMultiLine:
        style |= ES_MULTILINE | ES_AUTOVSCROLL;
        break;
    case kFieldMultiLineCentred:
        style |= ES_CENTER | ES_MULTILINE | ES_AUTOVSCROLL;
        break;
    default: // kFieldCentred, kFieldCentredToo, and any kind the program does not use
        // Without ES_AUTOVSCROLL the control stops taking typed text once no further line fits in
        // its rectangle.
        style |= ES_CENTER | ES_MULTILINE;
        break;
    }
    // For a child window the menu argument carries the control id; the unsigned cast widens it to
    // pointer size without sign extension.
    HWND field =
        CreateWindowExA(0, className, "", style, r.left, r.top, r.right - r.left, r.bottom - r.top, gPortWindow,
                        reinterpret_cast<HMENU>(uintptr_t(unsigned(gControlIdCounter))), nullptr, nullptr);
    // Stored before the null test: after a failure gLastField is null and does not keep the
    // previous field.
    gLastField = field;
    if (!field) return nullptr;
    // Replaced first, so the limit and font messages sent below already pass through
    // gControlWndProc; the kind is stored ahead of them, so the procedure can read it from the
    // user data.
    if (gControlWndProc) SetWindowLongPtrA(field, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(gControlWndProc));
    SetWindowLongPtrA(field, GWLP_USERDATA, LONG_PTR(kind));
    LimitFieldText(kFieldTextLimit, field);
    // FALSE asks for no redraw, which a field that is still hidden does not need.
    SendMessageA(field, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return field;
}

TEHandle TENew(Rect *destRect, const Rect *viewRect) {
    (void)viewRect;
    if (!destRect) return nullptr;
    Rect r = *destRect; // the caller's rectangle stays as it was
    // The field is shifted, not widened: edges 100 and 180 become 120 and 200.
    if (gLeftMarginFlag == 1) {
        r.left += 20;
        r.right += 20;
    }
    // Kind 22 is stored as kFieldCentredToo and takes the default style, so a field made here
    // never gets the centred kind's vertical auto-scroll.
    const int kind = gFieldKind == kFieldMultiLineCentred ? kFieldCentredToo : gFieldKind;
    return MakeField(kind, r, gFieldFont);
}

// Truncates toward zero: 45 at zoom 1.5 is 67.5 and gives 67. A NaN gives 0, and the clamp comes
// before the cast because converting an out-of-range double is undefined.
static int32_t Zoomed(int32_t value) {
    const double z = std::trunc(value * gZoomFactor);
    if (!(z == z)) return 0;
    return int32_t(std::clamp(z, -2147483648.0, 2147483647.0));
}

TEHandle TENewScaled(Rect *destRect, const Rect *viewRect) {
    (void)viewRect;
    if (!destRect) return nullptr;
    Rect r = *destRect;
    // The margin is added before zooming, so at zoom 1.5 it amounts to 30 device pixels.
    if (gScaleMode == kScaleScreen) {
        if (gLeftMarginFlag == 1) {
            r.left += 20;
            r.right += 20;
        }
        // Each edge is truncated by itself, so a width can differ by a pixel from the zoomed
        // width: 101 and 112 at 1.5 become 151 and 168, 17 apart, where 11 x 1.5 truncates to 16.
        r = Rect{Zoomed(r.left), Zoomed(r.top), Zoomed(r.right), Zoomed(r.bottom)};
    }
    return MakeField(gFieldKind, r, gControlFont);
}

// ---------------------------------------------------------------------------------------------
// Text and selection
// ---------------------------------------------------------------------------------------------

void TESetText(const char *text, int length, TEHandle field) {
    (void)length;
    if (!field || !text) return;
    const size_t n = strnlen(text, kFieldTextLimit);
    if (IsField(field)) {
        // The copy puts a NUL right after the n kept characters, which the caller's longer text
        // would not have there.
        SetWindowTextA(field, std::string(text, n).c_str());
        return;
    }
    // An existing entry is overwritten, so a handle occurs once in the list. Entries leave it only
    // in ResetTextEditFields.
    if (std::string *kept = DetachedText(field)) {
        kept->assign(text, n);
        return;
    }
    sDetachedTexts.emplace_back(field, std::string(text, n));
}

int TEGetTextLength(TEHandle field) {
    if (IsField(field)) return GetWindowTextLengthA(field);
    const std::string *kept = field ? DetachedText(field) : nullptr;
    return kept ? int(kept->size()) : 0;
}

int TEGetText(char *buffer, int size, TEHandle field) {
    if (!buffer || size <= 0) return 0;
    // Made empty first, so the early return for a field without text still leaves a valid C
    // string.
    buffer[0] = 0;
    if (IsField(field)) return std::max(0, GetWindowTextA(field, buffer, size));
    const std::string *kept = field ? DetachedText(field) : nullptr;
    if (!kept) return 0;
    // One byte is kept for the NUL: with size 4 the text "12.50" is returned as "12." and the
    // result is 3.
    const int n = std::min(int(kept->size()), size - 1);
    std::memcpy(buffer, kept->data(), size_t(n));
    buffer[n] = 0;
    return n;
}

// The field's whole text.
static std::string FieldText(TEHandle field) {
    // The platform may report a length larger than the text it then copies, so the string is cut
    // afterwards to the count TEGetText returns.
    const int length = TEGetTextLength(field);
    std::string text(size_t(std::max(0, length)) + 1, '\0');
    const int n = TEGetText(text.data(), int(text.size()), field);
    text.resize(size_t(std::max(0, n)));
    return text;
}

// TEKey, TEInsert and TEDelete change text through here. With an empty selection the text goes in
// at the caret; a detached text is left unchanged.
static void ReplaceSelection(TEHandle field, const char *text) {
    // The platform's replacement without an undo record (wParam FALSE).
    if (IsField(field)) SendMessageA(field, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text));
}

void TEGetSelect(int32_t *start, int32_t *end, TEHandle field) {
    DWORD s = 0, e = 0;
    if (IsField(field)) {
        // The result packs both ends into one value, the start in the low word and the end in the
        // high word: 3 to 7 comes back as 0x00070003.
        const LRESULT r = SendMessageA(field, EM_GETSEL, 0, 0);
        s = LOWORD(uintptr_t(r));
        e = HIWORD(uintptr_t(r));
    }
    if (start) *start = int32_t(s);
    if (end) *end = int32_t(e);
}

void TESetSelect(int32_t start, int32_t end, TEHandle field) {
    if (!IsField(field)) return;
    // The 16-bit casts turn -1 into 65535, which as an end reaches past the last character and so
    // selects to the end of the text.
    SendMessageA(field, EM_SETSEL, WPARAM(uint16_t(start)), LPARAM(uint16_t(end)));
    SendMessageA(field, EM_SCROLLCARET, 0, 0);
}

void TEKey(int key, TEHandle field) {
    if (!IsField(field)) return;
    const unsigned char c = static_cast<unsigned char>(key & 0xFF);
    if (c == 8) {
        int32_t start = 0, end = 0;
        TEGetSelect(&start, &end, field);
        // With only a caret, the character before it is selected first so that the empty
        // replacement removes it: a caret at 5 becomes the selection 4 to 5.
        if (start == end && start > 0) SendMessageA(field, EM_SETSEL, WPARAM(start - 1), LPARAM(start));
        ReplaceSelection(field, "");
        return;
    }
    if (c == 13) {
        // An edit control breaks a line at the CR LF pair, not at a lone CR.
        ReplaceSelection(field, "\r\n");
        return;
    }
    // A key whose low byte is 0 makes an empty text, which just deletes the selection.
    const char text[2] = {char(c), 0};
    ReplaceSelection(field, text);
}

void TEClick(int32_t h, int32_t v, Boolean extend, TEHandle field) {
    (void)h, (void)v, (void)extend;
    if (!IsField(field)) return;
    const int length = GetWindowTextLengthA(field);
    // Equal ends place the caret and leave nothing selected.
    SendMessageA(field, EM_SETSEL, WPARAM(length), LPARAM(length));
    SendMessageA(field, EM_SCROLLCARET, 0, 0);
}

void TEInsert(const char *text, int length, TEHandle field) {
    (void)length;
    ReplaceSelection(field, text ? text : "");
}

void TEDelete(TEHandle field) {
    ReplaceSelection(field, "");
}

void TECut(TEHandle field) {
    if (IsField(field)) SendMessageA(field, WM_CUT, 0, 0);
}

void TECopy(TEHandle field) {
    if (IsField(field)) SendMessageA(field, WM_COPY, 0, 0);
}

void TEPaste(TEHandle field) {
    if (IsField(field)) SendMessageA(field, WM_PASTE, 0, 0);
}

void TEActivate(TEHandle field) {
    if (IsField(field)) SetFocus(field);
}

// To the platform a limit of 0 means its own maximum, so zero and negative counts lift the limit
// as far as it goes. Text already in the field is not shortened.
void LimitFieldText(int maxCount, TEHandle field) {
    if (IsField(field)) SendMessageA(field, EM_LIMITTEXT, WPARAM(std::max(0, maxCount)), 0);
}

// ---------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------

void TEUpdate(const Rect *r, TEHandle field) {
    (void)r;
    if (!IsField(field)) return;
    // Only an edit control on the plain window colour is left to paint itself; any other field
    // goes on to have its text drawn in the port.
    if (ClassIs(field, "Edit") && gBackColor == GetSysColor(COLOR_WINDOW)) {
        if (!IsWindowVisible(field)) {
            ::ShowWindow(field, SW_SHOW);
            // Paints at once instead of waiting for the paint message to be reached in the queue.
            UpdateWindow(field);
        }
        return;
    }
    if (!gPortDC) return;
    // The field appears as its text drawn in the port, at its place in the parent's client area.
    char text[256];
    const int n = std::max(0, GetWindowTextA(field, text, sizeof text));
    RECT place{};
    GetWindowRect(field, &place);
    POINT topLeft{place.left, place.top};
    // GetWindowRect answers in screen coordinates, so the corner is converted before it is used in
    // the port.
    if (HWND parent = GetParent(field)) ScreenToClient(parent, &topLeft);
    // DrawText is passed no position, so the current position is set first: a field top of 40 with
    // gTextSize 12 puts it at 53.
    MoveToEx(gPortDC, topLeft.x, topLeft.y + gTextSize + 1, nullptr);
    DrawText(text, 0, n);
}

// ---------------------------------------------------------------------------------------------
// Decimal fields
// ---------------------------------------------------------------------------------------------

int FilterDecimalKey(TEHandle field, int key) {
    int32_t start = 0, end = 0;
    TEGetSelect(&start, &end, field);
    const std::string text = FieldText(field);
    const char c = char(key & 0xFF);
    const bool hasPoint = text.find('.') != std::string::npos;
    // Tested before the selection is looked at, so a second point is refused even when the
    // selection covers the first.
    if (hasPoint && c == '.') return 0;
    if (c != 8 && c != '.') {
        // The limit counts characters, the point included: after "125" another digit is refused,
        // but "." is taken and raises the limit to 6, which leaves room for "125.50".
        const size_t limit = hasPoint ? 6 : 3;
        // Typing over a full selection replaces the text, so its present length does not matter. A
        // partial selection does not lift the limit.
        const bool allSelected = start == 0 && end == int32_t(text.size());
        if (text.size() >= limit && !allSelected) return 0;
    }
    TEKey(key, field);
    return 0;
}

// x truncated toward zero as an int; out-of-range values (and a NaN) are held at the limits (0).
static int TruncateToInt(double x) {
    if (!(x == x)) return 0;
    return int(std::trunc(std::clamp(x, -2147483648.0, 2147483647.0)));
}

int ReadDecimalField(TEHandle field, int key, int *whole, int *hundredths) {
    FilterDecimalKey(field, key);
    Str255 text = {};
    // The text goes in after the length byte. At most 254 characters fit, so the count stored next
    // fits in that byte.
    const int n = TEGetText(reinterpret_cast<char *>(text + 1), 255, field); // at most 254 characters
    text[0] = static_cast<unsigned char>(n);
    double x = 0;
    ParseReal(&x, text);
    const double wholePart = std::trunc(x);
    const int w = TruncateToInt(wholePart);
    // The added 0.005 makes up for binary fractions: 12.34 - 12 is slightly under 0.34 and alone
    // would truncate to 33; with it the product is about 34.5 and gives 34.
    const int h = TruncateToInt((x - wholePart + 0.005) * 100);
    if (whole) *whole = w;
    if (hundredths) *hundredths = h;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// List box
// ---------------------------------------------------------------------------------------------

WindowPtr NewListBox(WindowPtr parent, const Rect *r) {
    if (!r) return nullptr;
    // Unlike MakeField, this takes its parent as an argument, keeps the class's own window
    // procedure and leaves gControlIdCounter and gLastField alone.
    HWND list = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, r->left,
                                r->top, r->right - r->left, r->bottom - r->top, parent,
                                reinterpret_cast<HMENU>(uintptr_t(kListBoxId)), nullptr, nullptr);
    if (list) SendMessageA(list, WM_SETFONT, reinterpret_cast<WPARAM>(gControlFont), FALSE);
    return list;
}

// The list is made without LBS_SORT, so rows keep the order in which they are added. A null text
// adds an empty row.
int AddListBoxItem(WindowPtr listBox, int ignored, const char *text) {
    (void)ignored;
    if (!listBox) return -1;
    return int(SendMessageA(listBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text ? text : "")));
}

// The platform's answer for no selection is also -1, so a null list and an unselected one look
// alike to the caller.
int GetListBoxSelection(WindowPtr listBox) {
    if (!listBox) return -1;
    return int(SendMessageA(listBox, LB_GETCURSEL, 0, 0));
}

// ---------------------------------------------------------------------------------------------
// Calls that do nothing here
// ---------------------------------------------------------------------------------------------

void TEDeactivate(TEHandle field) {
    (void)field;
}
// An edit control blinks its own caret, so there is no idle work.
void TEIdle(TEHandle field) {
    (void)field;
}
void TEAutoView(Boolean flag, TEHandle field) {
    (void)flag, (void)field;
}
// The alignment is settled by the style MakeField passes at creation.
void TESetAlignment(int16_t justification, TEHandle field) {
    (void)justification, (void)field;
}
void NotifyFieldActivated() {}
void SyncFieldScrollBar(TEHandle field, WindowPtr scrollBar) {
    (void)field, (void)scrollBar;
}

// The controls themselves are not destroyed; a detached handle reads as empty afterwards.
void ResetTextEditFields() {
    sDetachedTexts.clear();
    gLastField = nullptr;
}
