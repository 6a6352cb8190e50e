// TextEdit fields and list boxes: the program's editable and static text fields are the platform's
// edit and static child controls (text, selection, font and visibility are the control's own),
// typed into with TEKey, read and changed with the selection calls and drawn with TEUpdate; two
// routines serve small decimal fields; a list box serves the label-stock list.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// A field stands for the platform control that shows it.
typedef WindowPtr TEHandle;

// Kinds of field (gFieldKind when the field is made; also kept as the control's user data).
enum FieldKind : int {
    kFieldCentred = 0,          // edit, centred, multi-line
    kFieldLabel = 1,            // static, centred
    kFieldCentredToo = 2,       // as kFieldCentred (the kind of the fields of windows made later)
    kFieldMultiLine = 3,        // edit, multi-line, scrolling vertically as text is added
    kFieldMultiLineCentred = 22 // edit, centred, multi-line, vertical auto-scroll (TENewScaled only)
};

// Most characters a field holds.
constexpr int kFieldTextLimit = 32767;
// The control id of the list box.
constexpr int kListBoxId = 100;

extern WindowPtr gLastField; // the last field made

// Makes a hidden, borderless field of kind gFieldKind in gPortWindow at the rectangle in device
// pixels (20 more on left and right while gLeftMarginFlag is 1). The caller's rectangle is left
// as it was; the view rectangle is not used. Null when the field cannot be made.
TEHandle TENew(Rect *destRect, const Rect *viewRect);
// As TENew, kind 22 allowed, the font gControlFont; in kScaleScreen the margin and then the zoom
// factor are applied to the rectangle, in the other scale modes neither.
TEHandle TENewScaled(Rect *destRect, const Rect *viewRect);

// Makes the NUL-terminated `text` the whole text of `field` (cut at kFieldTextLimit
// characters); `length` is not used. A null field or text is ignored.
void TESetText(const char *text, int length, TEHandle field);
// Number of characters of the field's text (0 for a null field).
int TEGetTextLength(TEHandle field);
// Copies the field's text into `buffer` of `size` bytes as a NUL-terminated text, cut to fit;
// returns the number of characters copied.
int TEGetText(char *buffer, int size, TEHandle field);

// Types one key: Backspace (8) deletes the selection, or the character before the caret, or
// nothing at position 0; Return (13) replaces the selection with CR LF; any other key replaces
// the selection with that character.
void TEKey(int key, TEHandle field);
// The caret to the end of the text, scrolled into view (the point and extend flag are not used).
void TEClick(int32_t h, int32_t v, Boolean extend, TEHandle field);
// Selects characters start..end (each taken as 16 bits unsigned), scrolling the caret into view.
void TESetSelect(int32_t start, int32_t end, TEHandle field);
// The current selection (16 bits each).
void TEGetSelect(int32_t *start, int32_t *end, TEHandle field);
// Replaces the selection with the NUL-terminated text (`length` is not used), or with nothing.
void TEInsert(const char *text, int length, TEHandle field);
void TEDelete(TEHandle field);
// The edit control's own cut, copy and paste of plain text through the clipboard.
void TECut(TEHandle field);
void TECopy(TEHandle field);
void TEPaste(TEHandle field);
// Gives the field the keyboard focus.
void TEActivate(TEHandle field);
// An edit field on the window colour's background is shown (once, when hidden); a static field,
// or an edit field on a coloured background, appears as its text (at most 255 characters) drawn
// in the current port at its left edge, gTextSize + 1 below its top. The rectangle is not used.
void TEUpdate(const Rect *r, TEHandle field);
// Sets the field's text limit.
void LimitFieldText(int maxCount, TEHandle field);

// Key filter of a small decimal field: refuses a second "."; with 3 or more characters (6 or more
// with a ".") refuses any key but Backspace and "." unless the whole text is selected; types the
// accepted key with TEKey. Returns 0.
int FilterDecimalKey(TEHandle field, int key);
// Filters the key, then reads the field as a number x (0 when it holds none): *whole = x
// truncated, *hundredths = (x - whole + 0.005) x 100 truncated. Returns 0.
int ReadDecimalField(TEHandle field, int key, int *whole, int *hundredths);

// A visible list box with a border, a vertical scroll bar and selection notices, control id 100,
// font gControlFont, at the rectangle (no zoom, no margin).
WindowPtr NewListBox(WindowPtr parent, const Rect *r);
// Appends a row; its index (-1 on failure). The second argument is not used.
int AddListBoxItem(WindowPtr listBox, int ignored, const char *text);
// The selected row, -1 when none.
int GetListBoxSelection(WindowPtr listBox);

// Calls the platform makes unnecessary: they do nothing.
void TEDeactivate(TEHandle field);
void TEIdle(TEHandle field);
void TEAutoView(Boolean flag, TEHandle field);
void TESetAlignment(int16_t justification, TEHandle field);
void NotifyFieldActivated();
void SyncFieldScrollBar(TEHandle field, WindowPtr scrollBar);

// Start-up values of the field globals; forgets the texts of detached fields.
void ResetTextEditFields();
