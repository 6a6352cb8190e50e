// The dialog classes and their modal runtime: a PortDialog lays its description out, shows it as
// a modal dialog of the window layer from a template that holds only the window, creates one
// native control per LayoutControl, and routes every command of a control to OnCommand until a
// push button ends it. Also the table of live dialog windows and the control wrappers that the
// dialog functions use.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/user/user.h"
#include "portableviews/layoutall.h"

namespace PortableViews {

class PortWindow : public Layout {
  public:
    PortWindow();
    // A PortWindow for an existing top-level window: bound to it through its user data and
    // gPortWindowMap.
    explicit PortWindow(HWND window);
    // Destroys the window if it still exists and removes it from gPortWindowMap.
    ~PortWindow() override;

    virtual bool CanClose() { return true; }
    virtual void OnDestroy() {}
    virtual void OnResize(int width, int height) {}
    virtual int GetLineStep() { return 16; }
    virtual int GetPageStep() { return 160; }
    virtual void OnControlEvent(HWND control, WPARAM command) {}
    virtual void OnControlDoubleClick(HWND control, WPARAM command) {}

    HWND Window() const { return window_; }
    void BindWindow(HWND window) { window_ = window; }

    // Window operations of a hosted window (none reports failure).
    void CheckRadioButtons(int firstId, int lastId, int checkId);
    void FocusControl(int id);
    void FocusAndSelectAll(int id);
    void Invalidate(const RECT *rect);
    void Validate(const RECT *rect);
    void PaintNothing();
    void DiscardPaint();
    void SetClientSize(int width, int height);
    void MoveTo(int x, int y);
    void Hide();
    void Show();
    void SetTitle(const PortString &title);
    void GetClientSize(uint16_t &width, uint16_t &height);
    void GetClientRect(Rect &rect);

  protected:
    HWND window_ = nullptr;
    std::vector<int32_t> unusedList_;
    int32_t unusedField_ = 0;
    uint8_t unusedFlag_ = 0;
};

class PortDialog : public PortWindow {
  public:
    // Copies the control list and the description.
    PortDialog(const std::vector<LayoutControl> &controls, const DialogDescription &description);
    ~PortDialog() override;

    // Lays the description out (box layout with a 14-pixel margin, which sets the description's
    // size), runs the modal dialog and returns the command that ended it, or -1 when the dialog
    // could not be made.
    int16_t RunModal();

    void DoLayout(LayoutNode &root) override;
    void OnControlEvent(HWND control, WPARAM command) override;
    // What happens for every command of a control (radio groups, check boxes, key validation,
    // the control's handler or function, ending the dialog). Always false.
    virtual uint8_t OnCommand(int16_t commandId);
    // A character typed at the dialog window itself: a beep.
    virtual bool OnKey(int character);
    virtual bool FindControlWindow(int16_t commandId);
    // Runs the description's start function.
    virtual int OnInit();
    virtual void OnEnd(int16_t result) {}
    virtual bool CanEnd() { return true; }
    virtual void OnIdle() {}

    // 1 refuses the key just typed into the edit field of control `index`, whose text (with the
    // key in it) and its length are given; 0 accepts it.
    int ValidateKey(HWND edit, PortString &text, uint8_t key, int length, int index);
    // Ends the dialog with the command: reads the controls back, runs the end function.
    void EndWithResult(int16_t commandId, bool validate);
    // Ends the dialog as cancelled, for the dialog manager's own Cancel (Escape, the close box)
    // when no push button carries its id.
    void Cancel();

    bool CheckMaxLength(int limit, PortString text);
    bool CheckMinLength(int minimum, PortString text);
    bool AcceptAnyText(int selector, PortString text);
    bool CheckContainsChar(PortString text, char c);
    bool AcceptAnyControl(LayoutControl control, int a, int b);

    // The native control with that command id (null when there is none).
    HWND ControlWindow(int16_t commandId);
    void EnableControl(int16_t commandId, int enable);
    void SetDefaultCommand(int16_t commandId);
    void SetCancelCommand(int16_t commandId) { cancelCommand_ = commandId; }
    int16_t DefaultCommand() const { return defaultCommand_; }

    void CreateDialogControls();
    // True while a required edit field or pop-up is empty, below its minimum length, or on
    // "Choose an option"; read from the controls as they are now.
    bool RequiredFieldsIncomplete();
    // Judges `incomplete` from the required fields and enables or disables the default button.
    void UpdateCompleteness();
    // A pop-up's choice changed: a required one judges `incomplete` again.
    void PopUpChanged(int16_t commandId);
    // Judges `incomplete` when the dialog opens, leaving the default button as it is.
    void StartCompleteness() { incomplete_ = RequiredFieldsIncomplete() ? 1 : 0; }

    const DialogDescription &Description() const { return description_; }
    bool Ended() const { return ended_ != 0; }
    int16_t Result() const { return result_; }
    int32_t Incomplete() const { return incomplete_; }

  private:
    int16_t defaultCommand_ = -1;
    int16_t cancelCommand_ = 0;
    int16_t unusedWord_ = 0;
    uint8_t ended_ = 0;
    int16_t result_ = 0;
    DialogDescription description_;
    int32_t incomplete_ = 1;
};

// The dialog procedure of every PortDialog.
INT_PTR PortDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// One native control, a visible child of `parent` at `bounds`; null for kinds without one.
HWND CreateNativeControl(int16_t kind, HWND parent, const PortString &title, const Rect &bounds, int16_t commandId,
                         int32_t value, uint8_t isDefault, int16_t resourceId, const PortString &text);
// Adds the pieces of string resource `resourceId` (split at "|") to the pop-up.
void FillComboFromResource(HWND popUp, int resourceId);
// The same for a text (at most 1024 characters).
void FillComboFromText(HWND popUp, const char *text);
// The procedure of the edit fields: keeps each typed character for the key validation that the
// field's next command runs.
LRESULT EditSubclassProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam);

// The dialog or hosted window of a window, or null.
PortWindow *FindPortWindow(HWND window);
PortDialog *FindPortDialog(HWND window);

// The dialog template of a description: only the window (style, position from the screen size,
// size in dialog units, UTF-16 title), as 16-bit words.
void BuildDialogTemplate(const DialogDescription &description, int screenWidth, int screenHeight,
                         std::vector<WORD> &words);

// Wrappers over the native controls (none reports failure).
void GetControlText(HWND control, PortString &text);
void SetControlText(HWND control, const PortString &text);
int16_t GetControlTextLength(HWND control);
int16_t GetControlCheck(HWND control);
void SetControlCheck(HWND control, int16_t check);
void SetControlScrollPos(HWND control, int position);
void SetControlScrollRange(HWND control, int minimum, int maximum);
int GetControlScrollPos(HWND control);
void MoveControl(HWND control, const Rect &bounds);
void EnableControl(HWND control);
void DisableControl(HWND control);
void ShowControl(HWND control);
void HideControl(HWND control);
int ListCount(HWND list);
int16_t ListSelection(HWND list);
void ListItemText(HWND list, int index, PortString &text);
void ListInsertItem(HWND list, int index, const PortString &text);
void ListDeleteItem(HWND list, int index);
void ListSelect(HWND list, int index);
int PopUpCount(HWND popUp);
int16_t PopUpSelection(HWND popUp);
void PopUpItemText(HWND popUp, int index, PortString &text);
void PopUpInsertItem(HWND popUp, int index, const PortString &text);
void PopUpDeleteItem(HWND popUp, int index);
void PopUpSelect(HWND popUp, int index);

// The layer's globals.
extern std::map<HWND, PortWindow *> gPortWindowMap;
extern PortDialog *gPortDialogBeingCreated;
extern uint8_t gLastDialogChar;
extern WNDPROC gEditClassProc;
extern int32_t gPortDialogRunning;
extern HWND gPortDialogOwner;
extern HINSTANCE gPortInstance;

// "Choose an option": the first item of the system's pop-ups, which counts as no answer.
extern const char kChooseAnOption[];

} // namespace PortableViews
