// The Print Setup window: its fields, buttons and scroll bars, its drawing (frames, texts, check
// boxes, the label-order box and the reduced sheet), its clicks and keys, the count rule, and the
// start cell chosen in the preview.
//
// Divisions: geometry / the sheet preview / the window / clicks and keys / routines nothing calls.
#include "layout/printsetup.h"

#include "frame/globals/globals.h"
#include "layout/editing.h"
#include "layout/layoutwindow.h"
#include "layout/printloop.h"
#include "layout/printsettings.h"
#include "layout/render.h"
#include "layout/units.h"
#include "platform/gdi/gdi.h"
#include "platform/print/print.h"
#include "platform/user/user.h"
#include "toolbox/controls.h"
#include "toolbox/interface.h"
#include "toolbox/memory.h"
#include "toolbox/menus.h"
#include "toolbox/pens.h"
#include "toolbox/ports.h"
#include "toolbox/printing.h"
#include "toolbox/rects.h"
#include "toolbox/shapes.h"
#include "toolbox/strings.h"
#include "toolbox/text.h"
#include "toolbox/textedit.h"
#include "toolbox/windows.h"

#include <algorithm>
#include <cstring>

// ---- Geometry (window units) -----------------------------------------------------------------

static const Rect kWindowBounds{300, 100, 750, 408}; // 450 x 308 at (300, 100)
// Rectangles here are left, top, right, bottom, as the 450 x 308 window bounds show, and count
// from the window's own corner. Drawing and hit testing share these constants, so a moved frame or
// button moves in both.
static const Rect kTitleBand{4, 4, 440, 20};
static const Rect kPreviewArea{10, 30, 300, 280};
static const Rect kCountsFrame{310, 30, 440, 225};
static const Rect kRepeatFrame{315, 120, 435, 165};
static const Rect kOrderBox{375, 188, 430, 206};

// The count fields 1 to 4 and the buttons, and the scroll bars with their maximums.
static const Rect kFieldRects[5] = {
    {0, 0, 0, 0}, {335, 42, 380, 58}, {355, 68, 380, 82}, {335, 93, 380, 107}, {335, 140, 380, 154}};
static const Rect kPrintButton{381, 232, 436, 253};
static const Rect kCancelButton{381, 257, 436, 278};
static const Rect kProofButton{316, 232, 371, 253};
// The scroll bars stand outside the content (the title band, the preview, the counts and the
// buttons end at 440 across and 280 down), at the window's right and bottom edges.
static const Rect kVerticalBar{450, 0, 466, 288};
static const Rect kHorizontalBar{0, 290, 448, 306};
static const int kVerticalMaximum = 574, kHorizontalMaximum = 414;

// The check boxes (12 x 12, the label 22 to the right and 10 lower) and what each shows.
enum CheckBox : int { kBoxAcross, kBoxCutMarks, kBoxForm, kBoxFourSheet };
// Drawing and clicking both index this table by CheckBox, so its rows must stay in the order of
// the enum.
static const struct {
    int h, v;
    int text; // list 137
} kCheckBoxes[] = {{315, 190, 36}, {315, 208, 61}, {315, 172, 62}, {375, 172, 63}};
// The hit area is 14 deep in the click routine. The left column then reaches from 315 to 373,
// short of the right column and the order box at 375, and the 18-unit steps between rows leave no
// overlap.
static const int kCheckBoxHitWidth = 58; // the box and its label

// The label orders' texts in the order box.
static const char *const kOrderNames[] = {"B Up", "T Dn", "S TDn", "S BUp"};

enum : int { kTitleList = 139, kPanelList = 137, kAlertList = 136, kToolLabelList = 140 };
enum : int { kPrintTitle = 5, kCancelTitle = 2, kProofTitle = 6 };
enum : int { kOrderMenu = 156, kToolWindowKind = 16, kGenevaFont = 1000 };
enum : int { kEnterKey = 3, kTabKey = 9, kReturnKey = 13, kEscapeKey = 27 };

int gPrintSetupOpen;
int gPrintPreviewOffsetH;
int gPrintPreviewOffsetV;
WindowPtr gHelpTagWindow;

// With thermal printing the panel has no page or copy count, no sheet preview and only one check
// box. Creation, drawing, clicks and Tab each ask this, and they must agree, or a click would
// reach something that is not drawn.
static bool Thermal() {
    return gThermalPrinting != 0;
}

// Builds a length-prefixed string for the font lookup, so a name must stay under 256 characters to
// fit its length byte. The font applies to the current port, which the caller must have set first.
static void SelectFont(const char *name, int size, int face) {
    Str255 font = {};
    font[0] = uint8_t(std::strlen(name));
    std::memcpy(font + 1, name, font[0]);
    int16_t number = 0;
    GetFNum(font, &number);
    TextFont(number);
    TextSize(size);
    TextFace(face);
}

// ---- The sheet preview -----------------------------------------------------------------------

// The paper of the print record in 1/72 inch; a record that holds none (the platform fills none
// in) takes the default printer's page, or 612 x 864 without a printer.
static Rect PaperRect() {
    EnsurePrintRecord();
    // The record is copied out so that the handle stays locked just for the copy, not while the
    // printer is being asked below.
    TPrint print{};
    if (gPrintRecordHandle) {
        std::memcpy(&print, HLock(gPrintRecordHandle), sizeof print);
        HUnlock(gPrintRecordHandle);
    }
    // The record's paper counts only when both its width and its height are positive; a
    // zero-filled record fails this test and goes on to the printer.
    if (print.rPaper.right > print.rPaper.left && print.rPaper.bottom > print.rPaper.top) return print.rPaper;
    Rect paper{0, 0, 612, 864};
    PRINTDLGA dialog{};
    dialog.lStructSize = sizeof dialog;
    // These flags fetch the default printer without showing a dialog, and an information context
    // is enough for asking device measures. The zeroed structure matters too: PD_RETURNDEFAULT
    // requires hDevMode and hDevNames to be null on entry.
    dialog.Flags = PD_RETURNDEFAULT | PD_RETURNIC;
    if (PrintDlgA(&dialog) && dialog.hDC) {
        const int dpiX = GetDeviceCaps(dialog.hDC, LOGPIXELSX), dpiY = GetDeviceCaps(dialog.hDC, LOGPIXELSY);
        if (dpiX > 0 && dpiY > 0) {
            // Device pixels become points: 5100 pixels at 600 dpi give 5100 * 72 / 600 = 612.
            // Multiplying before dividing keeps the precision.
            paper.right = GetDeviceCaps(dialog.hDC, PHYSICALWIDTH) * 72 / dpiX;
            paper.bottom = GetDeviceCaps(dialog.hDC, PHYSICALHEIGHT) * 72 / dpiY;
        }
    }
    // The context and the two memory blocks belong to the caller after PrintDlgA, so each is
    // released if present, even when the resolution was unusable.
    if (dialog.hDC) DeleteDC(dialog.hDC);
    if (dialog.hDevMode) GlobalFree(dialog.hDevMode);
    if (dialog.hDevNames) GlobalFree(dialog.hDevNames);
    return paper;
}

// Draws the sheet at one fifth of its size in points, with its corner at (x + 25, y + 45). Label
// measures are tenths of a point, hence the division by 50: a label 1000 wide shows 20 wide. The
// sheet is painted first and the cells over it, so a changed start cell needs no separate erasing.
void DrawSheetPreviewOf(const SheetLayout &s, int x, int y) {
    const int across = GetLabelsAcross(s), down = GetLabelsDown(s);
    Rect outline;
    if (Thermal()) {
        // Without a paper size the outline comes from the labels themselves. Two columns of 1000
        // with gaps of 100 make 2 * 1100 / 10 = 220 points, or 44 in the preview, plus a border of
        // 5. The 64-bit product keeps large sheets from overflowing.
        const int w = int(int64_t(across) * (int64_t(s.labelWidth) + s.gapAcross) / 10);
        const int h = int(int64_t(down) * (int64_t(s.labelHeight) + s.gapDown) / 10);
        outline = Rect{x + 25, y + 45, x + 30 + w / 5, y + 50 + h / 5};
    } else {
        const Rect paper = PaperRect();
        // A left edge below zero is added back to get the full width: -18 to 594 counts as 612,
        // which is 122 in the preview.
        outline = Rect{x + 25, y + 45, x + (std::abs(paper.left) + paper.right) / 5 + 30,
                       y + (std::abs(paper.left) + paper.bottom) / 5 + 50};
    }
    PenNormal();
    ForeColor(30);
    PaintRect(&outline);
    ForeColor(33);
    PenSize(2, 2);
    FrameRect(&outline);
    PenNormal();

    for (int i = 1; i <= down; i++) {
        for (int j = 1; j <= across; j++) {
            // The position is worked out in floating point and cut to a whole number once, at the
            // end, so the rounding does not add up from column to column. With a pitch of 20.6 and
            // no margin, the fifth column stands at 82, not at 80.
            const int h = int((s.leftMargin / 10.0 + (s.labelWidth / 10.0 + s.gapAcross / 10.0) * (j - 1)) / 5);
            const int v = int((s.topMargin / 10.0 + (s.labelHeight / 10.0 + s.gapDown / 10.0) * (i - 1)) / 5);
            Rect label{x + h + 25, y + v + 45, x + h + s.labelWidth / 50 + 25, y + v + s.labelHeight / 50 + 45};
            // The start cell is counted from 1 in both directions, like the loops. It gets the
            // highlight colour and is then inverted, which sets it apart from the plain cells.
            if (j == gStartColumn && i == gStartRow) {
                SetHighlightForeColor();
                PaintRect(&label);
                InvertRect(&label);
            } else {
                ForeColor(30);
                PaintRect(&label);
            }
            ForeColor(33);
            FrameRect(&label);
        }
    }
}

void DrawSheetPreview(int x, int y, WindowPtr window) {
    (void)window;
    DrawSheetPreviewOf(gSheet, x, y);
}

// Turns a click into a start cell by dividing the distance from the preview's corner by the pitch
// of one cell. With labels of 1000 and gaps of 100 the pitch is 20 + 2 = 22, so a click at h = 70
// gives (70 - 25) / 22 + 1 = column 3.
void SetStartLabelFromClick(int h, int v) {
    // At least one column and one row are assumed, because std::clamp below needs an upper bound
    // no smaller than its lower bound of 1.
    const int across = std::max(1, GetLabelsAcross(gSheet)), down = std::max(1, GetLabelsDown(gSheet));
    const int pitchH = gSheet.labelWidth / 50 + gSheet.gapAcross / 50;
    const int pitchV = gSheet.labelHeight / 50 + gSheet.gapDown / 50;
    // Labels too small to be told apart in the preview: the first cell.
    const int column = pitchH > 0 ? (h - 25) / pitchH + 1 : 1;
    const int row = pitchV > 0 ? (v - 45) / pitchV + 1 : 1;
    // The preview area begins at (10, 30), before the sheet's corner, and goes on past the last
    // label. Clicks out there land on the nearest edge cell.
    gStartColumn = std::clamp(column, 1, across);
    gStartRow = std::clamp(row, 1, down);
    if (gPrintSetupWindow) {
        NoLeftMargin margin;
        WindowPtr saved = nullptr;
        GetPort(&saved);
        SetPort(gPrintSetupWindow);
        DrawSheetPreview(0, 0, gPrintSetupWindow);
        RestorePort(saved);
    }
}

// Makes the label and page counts agree just before a job. A label count other than zero wins and
// sets the pages; with zero labels the page count sets the labels. Callers test the counts for
// zero afterwards, so this has to run first.
void UpdatePrintCounts() {
    const int across = GetLabelsAcross(gSheet), down = GetLabelsDown(gSheet);
    // The products are taken in 64 bits and limited to the int range when stored, so large typed
    // numbers cannot wrap round.
    const int64_t perPage = int64_t(across) * down;
    if (gLabelsToPrint != 0) {
        // A sheet without labels holds none: one page.
        const int64_t before = int64_t(gStartRow - 1) * across + (gStartColumn - 1);
        // The cells before the start cell take up room on the first page. On a sheet of 3 x 8
        // starting at row 2, column 2, four cells are passed over, so 30 labels need (30 + 4) / 24
        // + 1 = 2 pages.
        gPagesToPrint = perPage > 0 ? int(std::min<int64_t>((gLabelsToPrint + before) / perPage + 1, INT32_MAX)) : 1;
    } else {
        // Two pages of 24 labels give 48. A negative page count or an empty sheet ends as 0, which
        // stops the job in the callers.
        gLabelsToPrint = int(std::clamp<int64_t>(perPage * gPagesToPrint, 0, INT32_MAX));
    }
    // The window opens with gCopies at 0 although its field shows 1; a count nobody typed becomes
    // one copy here.
    if (gCopies < 1) gCopies = 1;
}

// ---- The window ------------------------------------------------------------------------------

static TEHandle Field(int n) {
    return n >= 1 && n <= 4 ? gSetupFields[n] : nullptr;
}

static void SetFieldNumber(int n, const char *text) {
    if (TEHandle field = Field(n)) TESetText(text, int(std::strlen(text)), field);
}

// Moves the typing focus, switching the other fields off first so that one insertion point is
// active. When field n does not exist, gSetupFieldFocus keeps its old value.
static void FocusField(int n) {
    for (int i = 1; i <= 4; i++)
        if (Field(i) && i != n) TEDeactivate(Field(i));
    TEHandle field = Field(n);
    if (!field) return;
    gSetupFieldFocus = n;
    // The whole text is selected so that the first digit typed replaces the old number.
    TESetSelect(0, 32767, field);
    TEActivate(field);
}

void CreatePrintSetupControls() {
    WindowPtr w = gPrintSetupWindow;
    if (!w) return;
    NoLeftMargin margin;
    SetPort(w);
    SelectFont("Helvetica", 12, 0);
    gFieldKind = kFieldCentred;
    for (int n = 1; n <= 4; n++) {
        // Cleared before the thermal test, so that a skipped field does not keep a handle from an
        // earlier window.
        gSetupFields[n] = nullptr;
        if (Thermal() && (n == kSetupPages || n == kSetupCopies)) continue;
        Rect r = kFieldRects[n];
        gSetupFields[n] = TENewScaled(&r, &r);
    }
    SetFieldNumber(kSetupRepeat, "1");
    SetFieldNumber(kSetupCopies, "1");
    // Just one of the two counts starts with a number, matching the globals set in
    // OpenPrintSetupWindow: labels for thermal or single-label printing, pages otherwise.
    SetFieldNumber(Thermal() || gPrintSingleLabels ? kSetupLabels : kSetupPages, "1");

    gSetupButtons[kSetupPrint] = NewButtonFromIndString(w, kPrintButton.left, kPrintButton.top, kPrintButton.right,
                                                        kPrintButton.bottom, kTitleList, kPrintTitle);
    gSetupButtons[kSetupCancel] = NewButtonFromIndString(w, kCancelButton.left, kCancelButton.top, kCancelButton.right,
                                                         kCancelButton.bottom, kTitleList, kCancelTitle);
    gSetupButtons[kSetupProof] = NewButtonFromIndString(w, kProofButton.left, kProofButton.top, kProofButton.right,
                                                        kProofButton.bottom, kTitleList, kProofTitle);
    static const unsigned char kNoTitle[] = {0, 0};
    // The whole panel shows in the window: the scroll bars are wanted only when the window reaches
    // beyond the screen.
    RECT window{};
    GetWindowRect(w, &window);
    const Boolean beyond =
        window.right > GetSystemMetrics(SM_CXSCREEN) || window.bottom > GetSystemMetrics(SM_CYSCREEN);
    // Both bars are created either way, and the test above decides whether they start visible.
    // PrintSetupScrollBarChanged can therefore compare against their handles in every case.
    gSetupButtons[kSetupVScroll] = NewControl(w, &kVerticalBar, kNoTitle, beyond, 0, 0, kVerticalMaximum, 16, 0);
    gSetupButtons[kSetupHScroll] = NewControl(w, &kHorizontalBar, kNoTitle, beyond, 0, 0, kHorizontalMaximum, 16, 0);
    gStartColumn = 1;
    gStartRow = 1;
}

// Opens the window afresh: an earlier one is closed, settings and counts are set, then the
// controls are made, the contents drawn and a field focused. A window that cannot be created
// leaves the settings and counts untouched.
void OpenPrintSetupWindow() {
    if (gPrintSetupWindow) CloseToolWindow(gPrintSetupWindow, 0);
    if (gSheetSetupWindow) CloseToolWindow(gSheetSetupWindow, 1);
    // Titled as its header says, so that the window manager's caption and window lists name it.
    gPrintSetupWindow = NewWindowFromIndString(&kWindowBounds, kPanelList, 50, 1, kToolWindowKind, nullptr, 0, 0);
    if (!gPrintSetupWindow) return;
    gPrintSetupOpen = 1;
    BringToFront(gPrintSetupWindow);
    // Read before the first drawing so that the check boxes and the order box show the saved
    // choices. It also replaces changes left in the globals by a cancelled window, provided the
    // file can be read.
    LoadPrintSettings();
    gPagesToPrint = 1;
    // Zero labels make UpdatePrintCounts work from the pages. Starting at 1 in the other modes
    // makes the label count decide.
    gLabelsToPrint = Thermal() || gPrintSingleLabels ? 1 : 0;
    gCopies = 0;
    gRepeatEachLabel = 1;
    CreatePrintSetupControls();
    DrawPrintSetupContents();
    FocusField(Thermal() || gPrintSingleLabels ? kSetupLabels : kSetupPages);
    gCurrentWindow = gPrintSetupWindow;
}

// Draws on the current port with the current font. The inside is painted white first, so a box
// that was just switched off loses its cross.
static void DrawCheckBox(int box, bool checked) {
    const Rect r{kCheckBoxes[box].h, kCheckBoxes[box].v, kCheckBoxes[box].h + 12, kCheckBoxes[box].v + 12};
    ForeColor(30);
    PaintRect(&r);
    ForeColor(33);
    FrameRect(&r);
    if (checked) {
        MoveTo(r.left + 2, r.top + 2);
        LineTo(r.right - 3, r.bottom - 3);
        MoveTo(r.right - 3, r.top + 2);
        LineTo(r.left + 2, r.bottom - 3);
    }
    DrawIndString(int16_t(r.left + 22), int16_t(r.top + 10), kPanelList, kCheckBoxes[box].text);
}

static void DrawOrderBox() {
    Str255 title = {};
    // An order outside 0 to 3 is shown as the first one, which keeps the index inside the table;
    // the global itself is not changed.
    const int order = gLabelOrder >= 0 && gLabelOrder <= 3 ? gLabelOrder : 0;
    title[0] = uint8_t(std::strlen(kOrderNames[order]));
    std::memcpy(title + 1, kOrderNames[order], title[0]);
    SetWhiteBackColor();
    DrawButtonBox(title, &kOrderBox, -1);
}

// The count fields with their sunken frames.
static void RedrawPrintSetupFields() {
    for (int n = 1; n <= 4; n++) {
        TEHandle field = Field(n);
        if (!field) continue;
        TEUpdate(&kFieldRects[n], field);
        DrawBevelFrame(&kFieldRects[n], 1);
    }
}

// The title of a frame, written on the frame's top line: the line is cleared behind the words in
// the panel's grey, so that it does not strike them through.
static void DrawFrameTitle(int16_t h, int16_t v, int index) {
    unsigned char text[256];
    GetIndString(text, kPanelList, index);
    // A letter's width to spare: the measure may leave the last letter out.
    const int32_t width = TextWidth(text, 0, int32_t(strnlen(reinterpret_cast<const char *>(text), 255))) + 10;
    const Rect behind{h - 2, v - 10, h + width, v + 3};
    SetHighlightForeColor();
    PaintRect(&behind);
    ForeColor(33);
    DrawIndString(h, v, kPanelList, index);
}

// Repaints the whole panel from the globals, both for window updates and after clicks. The grey
// ground goes first because it covers everything; controls, frames, boxes, preview and fields
// follow on top. The caller's port is put back at the end.
void DrawPrintSetupContents() {
    WindowPtr w = gPrintSetupWindow;
    if (!w) return;
    NoLeftMargin margin;
    WindowPtr saved = nullptr;
    GetPort(&saved);
    SetPort(w);
    PenNormal();
    // The panel is 450 x 308; the window is wider and deeper by the room its scroll bars take when
    // the screen is too small for it, which is grey too.
    Rect port{};
    GetPortRect(w, &port);
    const Rect whole{0, 0, std::max(450, int(port.right)), std::max(308, int(port.bottom))};
    SetHighlightForeColor();
    PaintRect(&whole);
    TextFont(kGenevaFont);
    TextSize(9);
    TextFace(0);
    DrawControls(w);

    SetShadowForeColor();
    PaintRect(&kTitleBand);
    ForeColor(30);
    TextFace(1);
    DrawIndString(10, 15, kPanelList, 50); // "Print Setup"
    ForeColor(33);
    SelectFont("Helvetica", 10, 0);

    DrawOpenTopFrame(&kPreviewArea);
    if (!Thermal()) DrawIndString(15, 35, kPanelList, 51); // "Click the label to start at"
    FrameRect(&kCountsFrame);
    DrawFrameTitle(315, 35, 52); // "Labels to print"
    DrawIndString(385, 55, kPanelList, 53);
    if (!Thermal()) {
        DrawIndString(335, 80, kPanelList, 54);
        DrawIndString(385, 80, kPanelList, 55);
        DrawIndString(385, 105, kPanelList, 56);
    }
    FrameRect(&kRepeatFrame);
    DrawFrameTitle(325, 125, 59); // "Repeat each label"
    DrawIndString(385, 150, kPanelList, 60);

    // This box is the reverse of its global: it is checked while gPrintDownFirst is 0.
    DrawCheckBox(kBoxAcross, gPrintDownFirst == 0);
    if (!Thermal()) {
        DrawCheckBox(kBoxCutMarks, gDrawCutMarks != 0);
        DrawCheckBox(kBoxForm, gPrintForm != 0);
        DrawCheckBox(kBoxFourSheet, gFourSheetPage != 0);
    }
    DrawOrderBox();
    if (!Thermal()) DrawSheetPreview(0, 0, w);
    RedrawPrintSetupFields();
    PenNormal();
    RestorePort(saved);
}

void DrawPrintSetupWindow() {
    if (!gPrintSetupWindow) return;
    // The begin and end calls must stay paired around the drawing: they mark the damaged area as
    // dealt with, and without them the window would go on asking to be redrawn.
    BeginUpdate(gPrintSetupWindow);
    DrawPrintSetupContents();
    EndUpdate(gPrintSetupWindow);
}

// Stores the new position of whichever bar moved and asks for a redraw. It returns 1 for one of
// this window's bars and 0 for another control, so the caller can go on looking.
int PrintSetupScrollBarChanged(WindowPtr control, int value) {
    // A null control must stop here, since it would otherwise match a bar whose slot is still
    // null.
    if (!control) return 0;
    if (control == gSetupButtons[kSetupHScroll]) {
        gPrintPreviewOffsetH = value;
    } else if (control == gSetupButtons[kSetupVScroll]) {
        gPrintPreviewOffsetV = value;
    } else {
        return 0;
    }
    if (gPrintSetupWindow) InvalWindowRect(gPrintSetupWindow, &kWindowBounds);
    return 1;
}

// ---- Clicks and keys -------------------------------------------------------------------------

static void ClosePrintSetupWindow() {
    gPrintSetupOpen = 0;
    // Compared before the closing call, while gPrintSetupWindow still names this window.
    if (gCurrentWindow == gPrintSetupWindow) gCurrentWindow = nullptr;
    CloseToolWindow(gPrintSetupWindow, 0);
}

// Leaves without writing the settings file. Check boxes already clicked keep their new values in
// memory until the settings are next loaded.
void CancelPrintSetupWindow() {
    if (!gPrintSetupWindow) return;
    ClosePrintSetupWindow();
    gUiFrozen = 0;
    InvalidateMainWindows();
}

// After a job: the items deselected, the main window redrawn and the palette's focus reset.
static void AfterJob() {
    // The first hook is called without a test and must be set before any job runs; the second may
    // be null.
    SelectAllItems(0);
    gDrawMainWindowHook();
    if (gResetPaletteFocusHook) gResetPaletteFocusHook();
}

// Print or Proof: the job with the counts made consistent; a proof between an undo snapshot and
// its undo, so that serial numbers and texts are as they were.
static void PrintFromWindow(bool proof) {
    if (proof) TakeUndoSnapshot();
    SavePrintSettings();
    ClosePrintSetupWindow();
    UpdatePrintCounts();
    if (gPagesToPrint != 0 && gLabelsToPrint != 0 && gCopies != 0) {
        if (!Thermal()) PrintLabels(kPrintPrinter);
        AfterJob();
    }
    if (Thermal()) SaveThermalSettings();
    gUiFrozen = 0;
    // The undo runs even when a zero count printed nothing, because the snapshot was taken in that
    // case too.
    if (proof) UndoLayout();
}

// The right and bottom edges do not belong to the rectangle, so two that touch cannot both claim a
// click.
static bool InRect(const Rect &r, int h, int v) {
    return h >= r.left && h < r.right && v >= r.top && v < r.bottom;
}

static void ChooseLabelOrder() {
    MenuHandle menu = GetMenu(kOrderMenu);
    if (!menu) return;
    // The menu opens at the lower left corner of the order box; the pop-up call wants that point
    // in screen coordinates.
    Point corner{kOrderBox.left, kOrderBox.bottom};
    {
        NoLeftMargin margin;
        LocalToGlobal(&corner);
    }
    // Menu items count from 1 and orders from 0, so order 2 opens with item 3 preselected. The
    // result carries the menu number in its high word and the item in its low word, with item 0
    // when nothing was chosen.
    const int32_t choice = PopUpMenuSelect(menu, int16_t(corner.v), int16_t(corner.h), int16_t(gLabelOrder + 1));
    // The frame's menu handler sets the order from the item.
    const int item = LoWord(choice);
    if (HiWord(choice) == kOrderMenu && item != 0 && gDoPopupMenuCommandHook) gDoPopupMenuCommandHook(item, kOrderMenu);
    DeleteMenu(kOrderMenu);
    // Tested again because the window may have gone while the menu or its command ran.
    if (gPrintSetupWindow) {
        NoLeftMargin margin;
        SetPort(gPrintSetupWindow);
        DrawOrderBox();
    }
}

// Tries the targets in a fixed order: buttons, order box, bottom strip, check boxes, preview,
// fields. The first that takes the click ends the search, and the result is 0 in each case.
int PrintSetupWindowClick(int16_t part, WindowPtr window, EventRecord *event) {
    (void)part;
    if (!gPrintSetupWindow || !event) return 0;
    const double zoom = gZoomFactor > 0 ? gZoomFactor : 1;
    // Dividing by the zoom brings the click into the units of the rectangles above: at zoom 2 a
    // click at 640 counts as 320. A zoom of zero or less counts as 1.
    const int h = int(event->where.h / zoom), v = int(event->where.v / zoom);

    ControlHandle control = nullptr;
    int16_t found;
    {
        NoLeftMargin margin;
        found = FindControl(h, v, gPrintSetupWindow, &control);
    }
    // TrackControl follows the mouse until it is released, so a press that is dragged off the
    // button does nothing.
    if (found == kControlButtonPart && TrackControl(control, h, v, nullptr)) {
        if (control == gSetupButtons[kSetupCancel]) {
            CancelPrintSetupWindow();
        } else if (control == gSetupButtons[kSetupPrint] || control == gSetupButtons[kSetupProof]) {
            PrintFromWindow(control == gSetupButtons[kSetupProof]);
        }
        // Both branches have closed the window by now, so its controls must not be touched again.
        return 0;
    }
    if (InRect(kOrderBox, h, v)) {
        ChooseLabelOrder();
        return 0;
    }
    if (v >= 275 && v < 290) return 0;
    if (v >= 290) {
        HideAllControls(gPrintSetupWindow);
        if (h < 45) {
            for (int n : {kSetupCancel, kSetupPrint, kSetupProof})
                if (gSetupButtons[n]) ShowControl(gSetupButtons[n]);
            DrawPrintSetupContents();
        }
        return 0;
    }
    for (int box = kBoxAcross; box <= kBoxFourSheet; box++) {
        const Rect hit{kCheckBoxes[box].h, kCheckBoxes[box].v, kCheckBoxes[box].h + kCheckBoxHitWidth,
                       kCheckBoxes[box].v + 14};
        // Leaves out the same three boxes that thermal printing does not draw.
        if (!InRect(hit, h, v) || (box != kBoxAcross && Thermal())) continue;
        switch (box) {
        case kBoxAcross:
            gPrintDownFirst = gPrintDownFirst ? 0 : 1;
            break;
        case kBoxCutMarks:
            gDrawCutMarks = gDrawCutMarks ? 0 : 1;
            break;
        case kBoxForm:
            gPrintForm = gPrintForm ? 0 : 1;
            break;
        default:
            // This setting switches between 0 and 4, unlike its neighbours with 0 and 1; the check
            // box shows a cross for anything but 0.
            gFourSheetPage = gFourSheetPage ? 0 : 4;
            break;
        }
        DrawPrintSetupContents();
        return 0;
    }
    if (!Thermal() && InRect(kPreviewArea, h, v)) {
        SetStartLabelFromClick(h, v);
        return 0;
    }
    for (int n = 1; n <= 9 && n < int(sizeof gSetupFields / sizeof gSetupFields[0]); n++) {
        if (!gSetupFields[n]) continue;
        Rect r;
        GetControlRect(gSetupFields[n], &r);
        // The fields were made with TENewScaled, and their rectangles are compared with the click
        // as it came, not with h and v divided by the zoom.
        if (event->where.h >= r.left && event->where.h < r.right && event->where.v >= r.top &&
            event->where.v < r.bottom) {
            FocusField(n);
            break;
        }
    }
    return 0;
}

// Return and Enter print, Escape cancels, Tab moves on, and other keys go to the focused field.
// Each key stores the field's number at once, so the globals are up to date when printing starts.
void PrintSetupWindowKey(int key) {
    if (!gPrintSetupWindow) return;
    if (key == kEnterKey || key == kReturnKey) {
        ClosePrintSetupWindow();
        UpdatePrintCounts();
        if (gPagesToPrint != 0 && gLabelsToPrint != 0 && gCopies != 0) {
            if (!Thermal()) PrintLabels(kPrintPrinter);
            SavePrintSettings();
            if (Thermal()) SaveThermalSettings();
            gUiFrozen = 0;
            AfterJob();
        }
        return;
    }
    // Escape is Cancel, as in the platform's dialogs; it is no number to type.
    if (key == kEscapeKey) {
        CancelPrintSetupWindow();
        return;
    }
    if (key == kTabKey) {
        static const int kNext[5] = {1, 2, 3, 4, 1};
        int next = gSetupFieldFocus >= 1 && gSetupFieldFocus <= 4 ? kNext[gSetupFieldFocus] : 1;
        // With thermal printing just fields 1 and 4 exist, so Tab goes back and forth between
        // them.
        if (Thermal()) next = gSetupFieldFocus == 1 ? 4 : 1;
        FocusField(next);
        return;
    }
    TEHandle field = Field(gSetupFieldFocus);
    if (!field) return;
    int whole = 0, hundredths = 0;
    // The counts are whole numbers, so the hundredths are read and dropped.
    ReadDecimalField(field, key, &whole, &hundredths);
    switch (gSetupFieldFocus) {
    case kSetupLabels:
        gLabelsToPrint = whole;
        break;
    case kSetupPages:
        gPagesToPrint = whole;
        break;
    case kSetupCopies:
        gCopies = whole;
        break;
    case kSetupRepeat:
        gRepeatEachLabel = whole;
        break;
    default:
        break;
    }
}

// ---- Routines nothing calls ------------------------------------------------------------------

void ShowHelpTag(const char *text, int h, int v) {
    if (gHelpTagWindow) {
        DisposeWindow(gHelpTagWindow);
        gHelpTagWindow = nullptr;
    }
    if (!text) return;
    WindowPtr saved = nullptr;
    GetPort(&saved);
    SetPort(gMainWindow);
    SelectFont("Geneva", 9, 1);
    const int length = int(strnlen(text, 255));
    // The text is measured with the font it will be drawn in, on the main window's port. The extra
    // 8 leaves 4 on each side, matching the start at 4 below: a text 100 wide gets a tag of 108.
    const int width = TextWidth(text, 0, length) + 8;
    const Rect bounds{h, v - 14, h + width, v};
    Str255 title = {0};
    gHelpTagWindow = NewWindow(nullptr, &bounds, title, 1, kWindowCodeFrameless, nullptr, 0, 0);
    if (gHelpTagWindow) {
        NoLeftMargin margin;
        SetPort(gHelpTagWindow);
        const Rect r{0, 0, width, 14};
        ForeColor(69); // yellow
        PaintRect(&r);
        ForeColor(33);
        SelectFont("Geneva", 9, 1);
        MoveTo(4, 11);
        DrawText(text, 0, length);
    }
    RestorePort(saved);
}

void DrawPreviewZoomControl(int x, int y, int zoom) {
    NoLeftMargin margin;
    const Rect box{x, y, x + 60, y + 16};
    ForeColor(30);
    PaintRect(&box);
    ForeColor(33);
    FrameRect(&box);
    DrawResourceBitmap(128, 3, x, y);
    DrawResourceBitmap(128, 4, x + 16, y);
    char number[16];
    std::snprintf(number, sizeof number, "%d", zoom);
    TextFont(kGenevaFont);
    TextSize(9);
    MoveTo(x + 36, y + 12);
    DrawText(number, 0, int(std::strlen(number)));
}

void DrawPrintSetupTabs(int x, int y, int selected) {
    NoLeftMargin margin;
    for (int tab = 0; tab < 2; tab++)
        DrawTabFromIndString(x + 44 * tab, y, 44, selected == tab, kToolLabelList, 9 + tab);
    // The line runs from 4 to 40 within the selected tab's 44: for tab 1 that is x + 48 to x + 84.
    MoveTo(x + 44 * selected + 4, y + 2);
    LineTo(x + 44 * selected + 40, y + 2);
}

// Just clears the pointer to the help tag and does not dispose of its window, so it belongs at
// start-up, before a tag exists.
void ResetPrintSetupGlobals() {
    gPrintSetupOpen = 0;
    gPrintPreviewOffsetH = 0;
    gPrintPreviewOffsetV = 0;
    gHelpTagWindow = nullptr;
}
