// Dialog commands and key validation: what every command of a control does while a PortDialog
// runs (radio groups, check boxes, validating the key just typed into an edit field and taking
// it out again when refused, the control's handler or function, the required-field check and
// the end of the dialog), the small validators and the numeric key filter of the XML dialogs.
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "portableviews/commands.h"
#include "portableviews/portdialog.h"
#include "portableviews/xmldialogs.h"
#include "toolbox/numbers.h"

namespace PortableViews {

// Beep types of a refused key: the standard beep for a full field or a character outside the
// allowed set, and type 6 for a key a filter refuses.
static const UINT kBeepStandard = 0;
static const UINT kBeepFilter = 6;

// ValidateKey accepts these four before any check, so Backspace still works in a field that is
// full or has a strict filter.
static const uint8_t kBackspace = 8, kTab = 9, kEscape = 27, kKey28 = 28;

// The text a required control holds now: an edit field's text, a pop-up's chosen item.
static void RequiredText(const LayoutControl &control, PortString &text) {
    if (control.kind == kPopUpControl)
        PopUpItemText(control.window, PopUpSelection(control.window), text);
    else
        GetControlText(control.window, text);
}

// True when a required control's text counts as missing.
static bool RequiredTextMissing(PortDialog &dialog, const LayoutControl &control, const PortString &text) {
    // The length test is needed beside the minimum: with minLength 0 an empty text passes
    // CheckMinLength, as 0 >= 0. A pop-up still showing kChooseAnOption counts as unanswered.
    return !dialog.CheckMinLength(control.minLength, text) || text.Length() == 0 || text == kChooseAnOption;
}

// The required flag has no effect on other kinds, such as check boxes and lists.
static bool IsRequiredField(const LayoutControl &control) {
    return control.required != 0 && (control.kind == kEditText || control.kind == kPopUpControl);
}

// Reads the live windows and stops at the first missing text, without storing anything in the
// controls.
bool PortDialog::RequiredFieldsIncomplete() {
    for (const LayoutControl &control : controls_) {
        if (!IsRequiredField(control)) continue;
        PortString text;
        RequiredText(control, text);
        if (RequiredTextMissing(*this, control, text)) return true;
    }
    return false;
}

// Keeps incomplete_ and the default button in step: the button is enabled exactly when no required
// field is missing.
void PortDialog::UpdateCompleteness() {
    incomplete_ = RequiredFieldsIncomplete() ? 1 : 0;
    EnableControl(DefaultCommand(), incomplete_ ? 0 : 1);
}

// Other commands fall through without effect; the index is tested for a negative value before it
// is cast to size_t.
void PortDialog::PopUpChanged(int16_t commandId) {
    if (controls_.empty()) return;
    const int16_t i = LookupCommand(commandId);
    if (i >= 0 && IsRequiredField(controls_[size_t(i)]) && controls_[size_t(i)].kind == kPopUpControl)
        UpdateCompleteness();
}

// Runs in a fixed order: the control's own state first, then its handler or function, which
// therefore sees the new state, and last the end of the dialog if the control asks for it. Every
// path returns 0.
uint8_t PortDialog::OnCommand(int16_t commandId) {
    if (controls_.empty()) return 0;
    const int16_t i = LookupCommand(commandId);
    if (i < 0) return 0; // a command of no control, such as the dialog manager's own OK
    const size_t index = size_t(i);
    HWND w = ControlWindow(controls_[index].commandId);
    const int16_t kind = controls_[index].kind;
    if (kind == kRadioButton) {
        // Walks all the controls, so the clicked button ends up on and the others of its group
        // off; other groups keep their choice.
        for (size_t j = 0; j < controls_.size(); j++)
            if (controls_[j].kind == kRadioButton && controls_[j].radioGroup == controls_[index].radioGroup)
                SetControlCheck(controls_[j].window, j == index ? BST_CHECKED : BST_UNCHECKED);
    } else if (kind == kCheckBox) {
        SetControlCheck(w, GetControlCheck(w) == BST_UNCHECKED ? BST_CHECKED : BST_UNCHECKED);
    } else if (kind == kEditText && gLastDialogChar != 0) {
        const uint8_t key = gLastDialogChar;
        // The key is used up here, so a later command of the field without a new key skips the
        // validation.
        gLastDialogChar = 0;
        PortString text;
        GetControlText(w, text);
        const int length = text.Length();
        // The edit field has already taken the key, so text and length include it. A result of 1
        // means refused, and the character has to be taken out again.
        if (ValidateKey(w, text, key, length, i) && length > 0) {
            DWORD start = 0, end = 0;
            SendMessageA(w, EM_GETSEL, WPARAM(&start), LPARAM(&end));
            // Only a plain caret with something before it tells which character to remove. With
            // "12x5" and the caret at 3, position 2 is deleted, which leaves "125" and the caret
            // at 2.
            if (start == end && start > 0) {
                // The character before the caret is the one just typed.
                text.DeleteChar(int32_t(start - 1));
                SetControlText(w, text);
                // Replacing the whole text loses the caret position, so it is put back to where it
                // stood before the key.
                SendMessageA(w, EM_SETSEL, WPARAM(start - 1), LPARAM(start - 1));
                SendMessageA(w, EM_SCROLLCARET, 0, 0);
            }
        }
        // Comes after the removal, so a refused character does not count towards a required field.
        UpdateCompleteness();
    }
    // A handler takes precedence; the named function is called only when no handler is set.
    if (controls_[index].handler)
        controls_[index].handler(w, i);
    else if (controls_[index].function.Length() != 0)
        ControlFunc(w, i, controls_);
    // The callbacks above may have changed controls_, which ControlFunc is given, so the index is
    // checked again before use.
    if (index >= controls_.size() || !controls_[index].endsDialog) return 0;
    incomplete_ = 0;
    // Does not stop at the first missing field, so the text of each required edit field is stored
    // on the way.
    for (LayoutControl &control : controls_) {
        if (!IsRequiredField(control)) continue;
        PortString text;
        if (control.kind == kEditText) {
            GetControlText(control.window, control.text);
            text = control.text;
        } else {
            RequiredText(control, text);
        }
        if (RequiredTextMissing(*this, control, text)) {
            incomplete_ = 1;
            EnableControl(DefaultCommand(), 0);
        }
    }
    LayoutControl &control = controls_[index];
    // Missing fields hold back only the default control; a Cancel button still ends the dialog.
    if (control.isDefault && incomplete_ == 1) {
        if (description_.incompleteMessage.Length() != 0)
            MessageBoxA(nullptr, description_.incompleteMessage.Text(), "Alert", MB_OK);
    } else if (control.suppressEndOnce) {
        // Keeps the dialog open for one command and clears itself, so the next one can end it.
        control.suppressEndOnce = 0;
    } else {
        if (control.isDefault && description_.completeMessage.Length() != 0)
            MessageBoxA(nullptr, description_.completeMessage.Text(), "Alert", MB_OK);
        EndWithResult(commandId, !controls_[index].isCancel);
    }
    return 0;
}

// Returns 1 for a refused key and 0 for an accepted one, also when the field's parent is not a
// PortDialog. Length comes first, then the allowed characters, then the filter; the first refusal
// beeps and ends the check.
int PortDialog::ValidateKey(HWND edit, PortString &text, uint8_t key, int length, int index) {
    if (!FindPortDialog(GetParent(edit))) return 0;
    if (key == kBackspace || key == kEscape || key == kKey28 || key == kTab) return 0;
    LayoutControl &control = controls_[size_t(index)];
    if (control.maxLength != 0 || control.minLength != 0) {
        control.text = text;
        // A field without a maximum (only a minimum) takes any length.
        if (control.maxLength != 0 && !CheckMaxLength(control.maxLength + 1, control.text)) {
            MessageBeep(kBeepStandard);
            return 1;
        }
    }
    if (control.validatorKind != 0) AcceptAnyText(control.validatorKind, text);
    // An empty set means no restriction, not that every key is refused.
    if (control.allowedChars.Length() != 0 && !CheckContainsChar(control.allowedChars, char(key))) {
        MessageBeep(kBeepStandard);
        return 1;
    }
    // A filter function replaces the filter text; both use 0 for refusal, the reverse of this
    // method's own result.
    if (control.keyFilter) {
        if (control.keyFilter(edit, index, key) == 0) {
            MessageBeep(kBeepFilter);
            return 1;
        }
    } else if (control.filterText.Length() != 0) {
        if (NumericKeyFilter(edit, index, key, control.filterText) == 0) {
            MessageBeep(kBeepFilter);
            return 1;
        }
    }
    return 0;
}

// With validate set, CanEnd can refuse and nothing changes. Otherwise the values are read from the
// windows before EndDialog, while the windows still exist.
void PortDialog::EndWithResult(int16_t commandId, bool validate) {
    if (validate && !CanEnd()) return;
    ended_ = 1;
    result_ = commandId;
    OnEnd(commandId);
    for (LayoutControl &control : controls_) {
        switch (control.kind) {
        case kCheckBox:
        case kRadioButton:
            control.value = GetControlCheck(control.window);
            break;
        case kListBox:
            control.value = ListSelection(control.window);
            // Cleared first, so a list with no selection (a negative value) does not keep the text
            // of an earlier choice.
            control.text.Clear();
            if (control.value >= 0) ListItemText(control.window, control.value, control.text);
            break;
        case kPopUpControl:
            control.value = PopUpSelection(control.window);
            control.text.Clear();
            if (control.value >= 0) PopUpItemText(control.window, control.value, control.text);
            break;
        case kEditText:
            GetControlText(control.window, control.text);
            break;
        default:
            break;
        }
    }
    // Comes after the loop because the end function is given the controls with their final values.
    if (description_.endFunction.Length() != 0) DialogEndFunc(window_, controls_, description_.endFunction);
    EndDialog(window_, commandId);
}

// Passes false, so CanEnd is not asked and cancelling cannot be refused there.
void PortDialog::Cancel() {
    EndWithResult(cancelCommand_ != 0 ? cancelCommand_ : int16_t(IDCANCEL), false);
}

// Allows for one character more than the text has. ValidateKey passes maxLength + 1 because its
// text already holds the new key: with a maximum of 5, five characters give 6 <= 6 and pass, six
// give 7 <= 6 and fail.
bool PortDialog::CheckMaxLength(int limit, PortString text) {
    return text.Length() + 1 <= limit;
}

bool PortDialog::CheckMinLength(int minimum, PortString text) {
    return text.Length() >= minimum;
}

bool PortDialog::AcceptAnyText(int selector, PortString text) {
    return true;
}

bool PortDialog::CheckContainsChar(PortString text, char c) {
    return text.CountChar(c) != 0;
}

bool PortDialog::AcceptAnyControl(LayoutControl control, int a, int b) {
    return true;
}

// The leading number is tested before anything else, so the filter "2.5" takes any key in spite of
// its point. Text without a leading number reads as 0 and goes on to the digit rules.
int NumericKeyFilter(HWND edit, int index, int key, PortString filter) {
    const long n = strtol(filter.Text(), nullptr, 10);
    if (n >= 1 && n <= 3) return 1;
    if ((key >= '0' && key <= '9') || key == kTab) return 1;
    if (key != '.') return 0;
    if (strchr(filter.Text(), '.')) return 0; // a whole-number field
    PortString text;
    GetControlText(edit, text);
    // The field already holds the point just typed, so exactly one may be found: "1.5" passes and
    // "1.5." is refused.
    const char *point = strchr(text.Text(), '.');
    return point && !strchr(point + 1, '.') ? 1 : 0;
}

int SamplePopUpHandler(HWND popUp, int index) {
    SysBeep(1);
    PortString text;
    PopUpItemText(popUp, PopUpSelection(popUp), text);
    SysBeep(1);
    return 0;
}

// As a control's filter it makes ValidateKey refuse each key that gets that far, and OnCommand
// then takes the character out; Backspace, Tab and Escape are accepted before the filter is asked.
int SampleKeyFilter(HWND edit, int index, int key) {
    PortString text;
    GetControlText(edit, text);
    (void)text.Length();
    SysBeep(1);
    return 0;
}

} // namespace PortableViews
