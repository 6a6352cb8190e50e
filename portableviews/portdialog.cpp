// The modal dialog runtime: PortWindow and PortDialog, RunModal with its item-less template, the
// dialog procedure, the native controls made from the control list, the pop-ups filled from
// string resources, the edit fields' procedure, and the control wrappers.
//
// Map: globals - classes - RunModal and the template - dialog procedure - controls - wrappers.
#include "portableviews/portdialog.h"

#include <cstring>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/text/text.h"
#include "portableviews/utexception.h"
#include "portableviews/xmldialogs.h"

namespace PortableViews {

// Runs modal dialogs described by a control list and a layout tree. RunModal lays the tree out,
// turns the resulting size and title into an in-memory template, and enters the system's modal
// loop. The first message to reach the dialog procedure ties the waiting PortDialog to its new
// window, and WM_INITDIALOG then makes the native controls. Later commands travel from a control
// through the procedure to OnCommand. The stages hand their state on through the globals here, so
// the order in which these are set and cleared matters.
std::map<HWND, PortWindow *> gPortWindowMap;
// Set by RunModal and taken by the first message PortDialogProc receives; null outside that short
// span.
PortDialog *gPortDialogBeingCreated = nullptr;
// The character an edit field is processing at this moment; 0 means no key is pending.
uint8_t gLastDialogChar = 0;
// The system procedure behind EditSubclassProc. One variable serves all edit fields because they
// share the class "Edit".
WNDPROC gEditClassProc = nullptr;
int32_t gPortDialogRunning = 0;
HWND gPortDialogOwner = nullptr;
HINSTANCE gPortInstance = nullptr;

const char kChooseAnOption[] = "Choose an option";

// Style of the dialog window: pop-up with caption, centred, modal frame, three-dimensional look,
// absolute coordinates.
static const DWORD kPortDialogStyle = 0x80C00885;
// The longest title converted into the template, in UTF-16 units.
static const int kMaxTitleUnits = 1000;
// The longest string resource a pop-up is filled from.
static const int kMaxPopUpResource = 1024;

// ----- classes --------------------------------------------------------------------------------

PortWindow::PortWindow() = default;

// Binds in both directions: the user data leads from the window to the object, the map lets
// FindPortWindow answer for any handle. The object then owns the window, since the destructor
// destroys it.
PortWindow::PortWindow(HWND window) : window_(window) {
    SetWindowLongPtrA(window, GWLP_USERDATA, LONG_PTR(this));
    gPortWindowMap[window] = this;
}

PortWindow::~PortWindow() {
    if (window_ && IsWindow(window_)) {
        HWND window = window_;
        // Field and map entry go before DestroyWindow, so that a FindPortWindow call made from the
        // messages it sends no longer returns this half-destroyed object.
        window_ = nullptr;
        gPortWindowMap.erase(window);
        DestroyWindow(window);
    }
    // Removes entries that still point here, for instance when the window had already gone and the
    // block above was skipped. The loop continues from the iterator erase returns, because the
    // erased one is no longer valid.
    for (auto it = gPortWindowMap.begin(); it != gPortWindowMap.end();) {
        if (it->second == this)
            it = gPortWindowMap.erase(it);
        else
            ++it;
    }
}

PortDialog::PortDialog(const std::vector<LayoutControl> &controls, const DialogDescription &description)
    : description_(description) {
    controls_ = controls;
    unusedField_ = 0;
    unusedFlag_ = 1;
}

// Keeps PortDialogProc from binding a new window to a deleted dialog.
PortDialog::~PortDialog() {
    if (gPortDialogBeingCreated == this) gPortDialogBeingCreated = nullptr;
}

void PortDialog::DoLayout(LayoutNode &root) {
    Layout::DoLayout(root);
    int16_t h = 0, v = 0;
    LayoutSpacing(1, h, v);
    // Shifting the tree by the margin makes room at the left and top; adding it twice to the size
    // leaves the same room at the right and bottom. With a margin of 14, a root 300 wide gives a
    // dialog 328 wide.
    MoveSubtree(root, h, v);
    description_.width = int16_t(root.width + 2 * h);
    description_.height = int16_t(root.height + 2 * v);
}

void PortDialog::OnControlEvent(HWND control, WPARAM command) {
    OnCommand(int16_t(LOWORD(command)));
}

// The result does not influence the dialog procedure, which answers FALSE to WM_CHAR either way.
bool PortDialog::OnKey(int character) {
    MessageBeep(0);
    return false;
}

bool PortDialog::FindControlWindow(int16_t commandId) {
    const int16_t i = LookupCommand(commandId);
    if (i >= 0) (void)controls_[size_t(i)].window;
    return false;
}

// Must run after the controls exist, because the start function receives the control list with its
// window handles. An empty function name counts as success with 0.
int PortDialog::OnInit() {
    if (description_.startFunction.Length() == 0) return 0;
    return DialogStartFunc(window_, controls_, description_.startFunction);
}

// Also null for a known command whose control has no native window yet, or whose kind gets none.
HWND PortDialog::ControlWindow(int16_t commandId) {
    const int16_t i = LookupCommand(commandId);
    return i >= 0 ? controls_[size_t(i)].window : nullptr;
}

void PortDialog::EnableControl(int16_t commandId, int enable) {
    HWND control = ControlWindow(commandId);
    if (!control) return;
    // The free function needs its namespace here, because this member of the same name hides it.
    if (enable)
        PortableViews::EnableControl(control);
    else
        DisableControl(control);
}

void PortDialog::SetDefaultCommand(int16_t commandId) {
    defaultCommand_ = commandId;
    // Before the window is bound only the field changes. The cast through uint16_t keeps a
    // negative id from being sign-extended into the upper bits of WPARAM.
    if (window_) SendMessageA(window_, DM_SETDEFID, WPARAM(uint16_t(commandId)), 0);
}

// ----- RunModal and the template --------------------------------------------------------------

void BuildDialogTemplate(const DialogDescription &description, int screenWidth, int screenHeight,
                         std::vector<WORD> &words) {
    // The word order is the layout of DLGTEMPLATE followed by menu, class and title, so no push
    // may be moved. The style lacks DS_SETFONT, hence no font fields follow the title. A title
    // "About" gives 11 words, 6 units with the terminator and a closing zero: 18 words.
    words.clear();
    auto dword = [&](DWORD v) {
        // Low word first, as a little-endian DWORD lies in memory.
        words.push_back(WORD(v & 0xFFFF));
        words.push_back(WORD(v >> 16));
    };
    dword(kPortDialogStyle);
    dword(0);           // extended style
    words.push_back(0); // no items
    // One division by 2 centres the window, the other turns pixels into dialog units at two pixels
    // each. On a 1920-pixel screen a 328-pixel dialog gets x = 1592 / 4 = 398 and a width of 164
    // units.
    words.push_back(WORD(int16_t((screenWidth - description.width) / 4)));
    words.push_back(WORD(int16_t((screenHeight - description.height) / 4)));
    words.push_back(WORD(int16_t(description.width / 2)));
    words.push_back(WORD(int16_t(description.height / 2)));
    words.push_back(0); // no menu
    words.push_back(0); // the standard dialog class
    WCHAR title[kMaxTitleUnits + 1];
    // Length -1 makes the count include the terminator. A failed conversion returns 0 and is
    // turned into an empty title of one unit, so that the template keeps a terminated title in any
    // case.
    int units = MultiByteToWideChar(CP_ACP, 0, description.title.Text(), -1, title, kMaxTitleUnits);
    if (units <= 0) units = 1, title[0] = 0;
    title[units - 1] = 0;
    for (int i = 0; i < units; i++)
        words.push_back(WORD(title[i]));
    words.push_back(0);
}

int16_t PortDialog::RunModal() {
    gPortDialogBeingCreated = this;
    try {
        // Layout comes before the template, which takes its size from the description that layout
        // fills in.
        if (description_.useBoxLayout)
            DoLayout(description_.root);
        else
            PlaceByCoordinates(description_.root);
    } catch (const UtException &exception) {
        // A dialog built wrongly (its nodes name controls it does not have): reported, not shown.
        gPortDialogBeingCreated = nullptr;
        ReportUtException(exception);
        return -1;
    }
    std::vector<WORD> words;
    BuildDialogTemplate(description_, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), words);
    gPortDialogRunning = 1;
    // The call returns when the dialog has ended, so the local vector outlives every use of the
    // template. Its heap block also meets the DWORD alignment that DLGTEMPLATE requires.
    INT_PTR r = DialogBoxIndirectParamA(gPortInstance, reinterpret_cast<const DLGTEMPLATE *>(words.data()),
                                        gPortDialogOwner, PortDialogProc, 0);
    gPortDialogRunning = 0;
    // Still set if the window failed before its first message; left behind, it would be bound to
    // the next window that uses this procedure.
    if (gPortDialogBeingCreated == this) gPortDialogBeingCreated = nullptr;
    // The system has destroyed the window by now. Forgetting the handle keeps the destructor from
    // destroying an unrelated window that has been given the same value.
    window_ = nullptr;
    if (r == -1) return -1;
    // Command ids are signed 16-bit values, so a low word of 0xFFFE comes back as -2.
    return int16_t(LOWORD(uintptr_t(r)));
}

// ----- dialog procedure -----------------------------------------------------------------------

// The dialog manager's own Cancel (Escape, the close box): WM_COMMAND with IDCANCEL that no push
// button of the dialog sent.
static bool IsDialogManagerCancel(PortDialog *dialog, WPARAM wParam, LPARAM lParam) {
    // BN_CLICKED is 0, so this also lets through a message whose high word is simply empty.
    if (LOWORD(wParam) != IDCANCEL || HIWORD(wParam) != BN_CLICKED) return false;
    for (const LayoutControl &control : dialog->Controls()) {
        const bool button = control.kind == kPushButton || control.kind == kCheckBox || control.kind == kRadioButton;
        // A command from a real button belongs to OnCommand, even if its id equals IDCANCEL.
        // Without the null test, a message with lParam 0 would match a button that has no window.
        if (button && control.window && control.window == reinterpret_cast<HWND>(lParam)) return false;
    }
    return true;
}

static INT_PTR HandleDialogMessage(PortDialog *dialog, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        // Both commands are reset before CreateDialogControls, which sets them again from the
        // flags in the control list; the other way round the flags would be lost.
        dialog->SetDefaultCommand(0);
        dialog->SetCancelCommand(0);
        dialog->CreateDialogControls();
        dialog->OnInit();
        // Registered after the start function, so FindPortDialog does not yet find this window
        // while that function runs.
        gPortWindowMap[window] = dialog;
        // Completeness starts from the fields as the start function left them; the default button
        // stays enabled, so that pressing it at once can say what is missing.
        dialog->StartCompleteness();
        return TRUE;
    case WM_COMMAND:
        if (IsDialogManagerCancel(dialog, wParam, lParam)) {
            dialog->Cancel();
            return FALSE;
        }
        {
            const uint8_t result = dialog->OnCommand(int16_t(LOWORD(wParam)));
            // CBN_SELCHANGE and LBN_SELCHANGE are both 1, so a list box's selection change arrives
            // here too. OnCommand has already run at this point.
            if (HIWORD(wParam) == CBN_SELCHANGE) dialog->PopUpChanged(int16_t(LOWORD(wParam)));
            return result;
        }
    case WM_CHAR:
        dialog->OnKey(int(LOWORD(wParam)));
        return FALSE;
    case WM_DESTROY:
        gPortWindowMap.erase(window);
        return FALSE;
    default:
        return FALSE;
    }
}

INT_PTR PortDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Binding happens on whichever message comes first, which may precede WM_INITDIALOG. The
    // global is cleared at once, so later messages find the dialog through the user data and a
    // dialog opened from within this one can use the global itself.
    if (gPortDialogBeingCreated) {
        SetWindowLongPtrA(window, GWLP_USERDATA, LONG_PTR(gPortDialogBeingCreated));
        gPortDialogBeingCreated->BindWindow(window);
        gPortDialogBeingCreated = nullptr;
    }
    PortDialog *dialog = reinterpret_cast<PortDialog *>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (!dialog) return FALSE;
    // The system calls this procedure, so an exception has to stop here instead of unwinding
    // through the system's frames.
    try {
        return HandleDialogMessage(dialog, window, message, wParam, lParam);
    } catch (const UtException &exception) {
        // A misused lookup inside a dialog function: reported, and the dialog goes on.
        ReportUtException(exception);
        return FALSE;
    }
}

// ----- controls -------------------------------------------------------------------------------

void PortDialog::CreateDialogControls() {
    HGDIOBJ font = GetStockObject(DEFAULT_GUI_FONT);
    for (size_t i = 0; i < controls_.size(); i++) {
        LayoutControl c = controls_[i];
        HWND control = CreateNativeControl(c.kind, window_, c.title, c.bounds, c.commandId, c.value, c.isDefault,
                                           c.resourceId, c.text);
        // Stored only when creation has finished. Commands a control sends while it is being made,
        // such as the change notice from setting an edit field's text, still find a null handle in
        // the list.
        controls_[i].window = control;
        if (!control) continue;
        if (c.kind == kListBox) {
            for (const PortString &item : c.items)
                SendMessageA(control, LB_ADDSTRING, 0, LPARAM(item.Text()));
            // Neither this style nor the pop-up's sorts, so index 0 is the first item added. On an
            // empty list the message fails and nothing is selected.
            SendMessageA(control, LB_SETCURSEL, 0, 0);
        } else if (c.kind == kPopUpControl) {
            // These items follow the ones CreateNativeControl took from the string resource, so
            // the first resource piece, if there is one, becomes the selection below.
            for (const PortString &item : c.items)
                SendMessageA(control, CB_ADDSTRING, 0, LPARAM(item.Text()));
            SendMessageA(control, CB_SETCURSEL, 0, 0);
        }
        SendMessageA(control, WM_SETFONT, WPARAM(font), TRUE);
    }
    // A second pass, so that DM_SETDEFID is sent when all buttons exist. If several controls carry
    // the same flag, the last one wins.
    for (const LayoutControl &c : controls_) {
        if (c.isDefault) SetDefaultCommand(c.commandId);
        if (c.isCancel) SetCancelCommand(c.commandId);
    }
}

// Works in two steps: the first switch picks class and styles, the second does what needs an
// existing window. A kind not listed yields null, which CreateDialogControls skips.
HWND CreateNativeControl(int16_t kind, HWND parent, const PortString &title, const Rect &bounds, int16_t commandId,
                         int32_t value, uint8_t isDefault, int16_t resourceId, const PortString &text) {
    const char *className = nullptr;
    const char *caption = title.Text();
    DWORD style = WS_CHILD | WS_VISIBLE, exStyle = 0;
    int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
    WORD id = WORD(commandId);
    switch (kind) {
    case kScrollBar:
        className = "scrollbar";
        // The longer side decides: 16 by 200 is vertical, 200 by 16 horizontal, and a square
        // counts as vertical. SBS_BOTTOMALIGN has the same value as SBS_RIGHTALIGN, so a vertical
        // bar sits at the right edge of its bounds.
        style |= SBS_BOTTOMALIGN | (height >= width ? SBS_VERT : SBS_HORZ);
        id = 0;
        break;
    case kPushButton:
        className = "Button";
        style |= WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        break;
    case kCheckBox:
        className = "Button";
        // Not the automatic style: a click only sends the command, and the mark changes when code
        // sets it. The same holds for the radio buttons below.
        style |= WS_TABSTOP | BS_CHECKBOX;
        break;
    case kRadioButton:
        className = "Button";
        style |= WS_TABSTOP | BS_RADIOBUTTON;
        break;
    case kListBox:
        className = "ListBox";
        caption = "";
        exStyle = WS_EX_CLIENTEDGE;
        style |= WS_VSCROLL | WS_TABSTOP | LBS_DISABLENOSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY;
        break;
    case kPopUpControl:
        className = "ComboBox";
        caption = "";
        style |= WS_TABSTOP | CBS_HASSTRINGS | CBS_DROPDOWNLIST;
        // A combo box takes its creation height as box plus dropped list, so bounds 20 high give
        // 420.
        height *= 21; // the height of the dropped list
        break;
    case kStaticText:
        className = "Static";
        break;
    case kEditText:
        className = "Edit";
        caption = "";
        exStyle = WS_EX_CLIENTEDGE;
        style |= WS_TABSTOP | ES_AUTOHSCROLL;
        break;
    case kIconControl:
        className = "Static";
        style |= SS_ICON;
        break;
    case kPictureControl:
        className = "Static";
        style |= SS_BITMAP;
        break;
    case kGroupBox:
        className = "Button";
        style |= WS_TABSTOP | BS_GROUPBOX;
        break;
    default:
        return nullptr;
    }
    HWND control = CreateWindowExA(exStyle, className, caption, style, bounds.left, bounds.top, width, height, parent,
                                   reinterpret_cast<HMENU>(uintptr_t(id)), gPortInstance, nullptr);
    if (!control) return nullptr;
    switch (kind) {
    case kScrollBar:
        SetScrollPos(control, SB_CTL, value, TRUE);
        break;
    case kCheckBox:
    case kRadioButton:
        SendMessageA(control, BM_SETCHECK, WPARAM(value), 0);
        break;
    case kPopUpControl:
        FillComboFromResource(control, resourceId);
        break;
    case kEditText:
        // The control is newly made, so the value returned is the system's own procedure and never
        // EditSubclassProc, which would then call itself without end.
        gEditClassProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditSubclassProc)));
        // The text comes back as a PortString: the field holds no more than it can.
        SendMessageA(control, EM_LIMITTEXT, 255, 0);
        SetWindowTextA(control, text.Text());
        // For edit fields resourceId is no resource: 1 makes the field start disabled. Pop-ups,
        // icons and pictures use it as a resource number.
        if (resourceId == 1) EnableWindow(control, FALSE);
        break;
    case kIconControl:
        SendMessageA(control, STM_SETIMAGE, IMAGE_ICON,
                     LPARAM(LoadIconA(gPortInstance, MAKEINTRESOURCEA(uint16_t(resourceId)))));
        break;
    case kPictureControl:
        if (HBITMAP bitmap = LoadBitmapA(gPortInstance, MAKEINTRESOURCEA(uint16_t(resourceId))))
            SendMessageA(control, STM_SETIMAGE, IMAGE_BITMAP, LPARAM(bitmap));
        break;
    default:
        break;
    }
    SendMessageA(control, WM_SETFONT, WPARAM(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
    return control;
}

// "One|Two" and "One|Two|" both add two items, because an empty rest after the last bar is
// dropped; "A||B" adds an empty item in the middle. A null text adds nothing. The selection is
// left to the caller.
void FillComboFromText(HWND popUp, const char *text) {
    std::string pieces(text ? text : "");
    if (pieces.size() > size_t(kMaxPopUpResource)) pieces.resize(size_t(kMaxPopUpResource));
    size_t start = 0;
    for (;;) {
        size_t bar = pieces.find('|', start);
        if (bar == std::string::npos) break;
        PortString item(pieces.substr(start, bar - start).c_str());
        SendMessageA(popUp, CB_ADDSTRING, 0, LPARAM(item.Text()));
        start = bar + 1;
    }
    if (start < pieces.size()) {
        PortString item(pieces.substr(start).c_str());
        SendMessageA(popUp, CB_ADDSTRING, 0, LPARAM(item.Text()));
    }
}

void FillComboFromResource(HWND popUp, int resourceId) {
    char text[kMaxPopUpResource + 1];
    // The buffer size counts the terminator, so at most 1024 characters arrive; a missing or empty
    // string leaves the pop-up as it is.
    if (LoadStringA(gPortInstance, UINT(resourceId), text, sizeof text) <= 0) return;
    FillComboFromText(popUp, text);
}

LRESULT EditSubclassProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_CHAR) return CallWindowProcA(gEditClassProc, edit, message, wParam, lParam);
    // Has to be set before the call below, since the field notifies its parent from inside that
    // call.
    gLastDialogChar = uint8_t(wParam);
    LRESULT r = CallWindowProcA(gEditClassProc, edit, message, wParam, lParam);
    // The key is validated by the command the field sends while it takes the key; a key that
    // changed nothing (a control character) must not be judged later against another field.
    gLastDialogChar = 0;
    return r;
}

PortWindow *FindPortWindow(HWND window) {
    auto it = gPortWindowMap.find(window);
    return it == gPortWindowMap.end() ? nullptr : it->second;
}

// The cast gives null both for an unknown window and for a hosted PortWindow that is no dialog.
PortDialog *FindPortDialog(HWND window) {
    return dynamic_cast<PortDialog *>(FindPortWindow(window));
}

// ----- wrappers -------------------------------------------------------------------------------

void GetControlText(HWND control, PortString &text) {
    char buffer[256];
    int length = GetWindowTextLengthA(control);
    // A PortString holds 255 characters, so a 300-character text is read up to its 255th, with one
    // byte left for the terminator.
    if (length > 255) length = 255;
    buffer[0] = 0;
    GetWindowTextA(control, buffer, length + 1);
    text.Assign(buffer);
}

void SetControlText(HWND control, const PortString &text) {
    SetWindowTextA(control, text.Text());
}

int16_t GetControlTextLength(HWND control) {
    return int16_t(GetWindowTextLengthA(control));
}

int16_t GetControlCheck(HWND control) {
    return int16_t(SendMessageA(control, BM_GETCHECK, 0, 0));
}

void SetControlCheck(HWND control, int16_t check) {
    SendMessageA(control, BM_SETCHECK, WPARAM(check), 0);
}

void SetControlScrollPos(HWND control, int position) {
    SetScrollPos(control, SB_CTL, position, TRUE);
}

void SetControlScrollRange(HWND control, int minimum, int maximum) {
    SetScrollRange(control, SB_CTL, minimum, maximum, TRUE);
}

int GetControlScrollPos(HWND control) {
    return GetScrollPos(control, SB_CTL);
}

// Bounds hold edges while MoveWindow wants a size: left 10 and right 110 give a width of 100.
void MoveControl(HWND control, const Rect &bounds) {
    ::MoveWindow(control, bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, TRUE);
}

void EnableControl(HWND control) {
    EnableWindow(control, TRUE);
}

void DisableControl(HWND control) {
    EnableWindow(control, FALSE);
}

void ShowControl(HWND control) {
    ShowWindow(control, SW_SHOW);
}

void HideControl(HWND control) {
    ShowWindow(control, SW_HIDE);
}

int ListCount(HWND list) {
    return int(SendMessageA(list, LB_GETCOUNT, 0, 0));
}

// Returns -1 when nothing is selected; PopUpSelection does the same.
int16_t ListSelection(HWND list) {
    return int16_t(SendMessageA(list, LB_GETCURSEL, 0, 0));
}

// The text of item `index` of a list or pop-up, through its length and text messages.
static void ItemText(HWND control, UINT lengthMessage, UINT textMessage, int index, PortString &text) {
    char buffer[1024] = "";
    LRESULT length = SendMessageA(control, lengthMessage, WPARAM(index), 0);
    // LB_ERR and CB_ERR are negative, so a bad index leaves the buffer empty. Lengths up to 1023
    // fit with their terminator; Assign then keeps the first 255 characters.
    if (length >= 0 && length < LRESULT(sizeof buffer))
        SendMessageA(control, textMessage, WPARAM(index), LPARAM(buffer));
    text.Assign(buffer);
}

void ListItemText(HWND list, int index, PortString &text) {
    ItemText(list, LB_GETTEXTLEN, LB_GETTEXT, index, text);
}

// Index -1 appends at the end, as it does in PopUpInsertItem.
void ListInsertItem(HWND list, int index, const PortString &text) {
    SendMessageA(list, LB_INSERTSTRING, WPARAM(index), LPARAM(text.Text()));
}

void ListDeleteItem(HWND list, int index) {
    SendMessageA(list, LB_DELETESTRING, WPARAM(index), 0);
    // The same index now names the item that moved up: deleting 1 from A, B, C selects C. After
    // deleting the last item the index is out of range and nothing stays selected.
    SendMessageA(list, LB_SETCURSEL, WPARAM(index), 0);
}

void ListSelect(HWND list, int index) {
    SendMessageA(list, LB_SETCURSEL, WPARAM(index), 0);
}

int PopUpCount(HWND popUp) {
    return int(SendMessageA(popUp, CB_GETCOUNT, 0, 0));
}

int16_t PopUpSelection(HWND popUp) {
    return int16_t(SendMessageA(popUp, CB_GETCURSEL, 0, 0));
}

void PopUpItemText(HWND popUp, int index, PortString &text) {
    ItemText(popUp, CB_GETLBTEXTLEN, CB_GETLBTEXT, index, text);
}

void PopUpInsertItem(HWND popUp, int index, const PortString &text) {
    SendMessageA(popUp, CB_INSERTSTRING, WPARAM(index), LPARAM(text.Text()));
}

void PopUpDeleteItem(HWND popUp, int index) {
    SendMessageA(popUp, CB_DELETESTRING, WPARAM(index), 0);
    SendMessageA(popUp, CB_SETCURSEL, WPARAM(index), 0);
}

// CB_SETCURSEL sends no CBN_SELCHANGE, so PopUpChanged does not run for a choice made here. Index
// -1 clears the selection.
void PopUpSelect(HWND popUp, int index) {
    SendMessageA(popUp, CB_SETCURSEL, WPARAM(index), 0);
}

} // namespace PortableViews
