// Keyboard focus of the palette's pages, the Tab order, and the key routines of the main, layout
// and Preferences windows.
#include "frame/focus.h"

#include <cstdlib>

#include "frame/datakeys.h"
#include "frame/eventloop.h"
#include "frame/events.h"
#include "frame/globals/globals.h"
#include "frame/mainwindow.h"
#include "frame/makecode.h"
#include "frame/menucommands.h"
#include "frame/palette.h"
#include "frame/preferences.h"
#include "frame/settingskeys.h"
#include "layout/editing.h"
#include "layout/layoutwindow.h"
#include "layout/rulers.h"
#include "layout/selection.h"
#include "layout/toolwindows.h"
#include "symbology/codetypes.h"
#include "symbology/settings.h"
#include "toolbox/input.h"
#include "toolbox/numbered.h"
#include "toolbox/ports.h"
#include "toolbox/textedit.h"
#include "toolbox/windows.h"

// Keeps one focus index per group of palette pages and turns the current page, form and index into
// a text-edit field. The Tab routines move the index through an order fixed for each page, and the
// key routines use the same index to decide which filter a key passes through. Control enters
// through CycleFieldFocus and the three window key handlers, which choose by gPalettePage and
// often by CurrentPageForm. An index of -1 means no field, and once all five are -1 the main
// window's keys act on the selected items instead. The numbered fields of question windows have a
// separate index, gActiveFieldNumber.
static const int kWholeText = 32767; // TESetSelect's end for "all of it"

// ---------------------------------------------------------------------------------------------
// Fields by focus index
// ---------------------------------------------------------------------------------------------

PageForm CurrentPageForm() {
    // Tools 2, 3 and 4 fix the form whatever is selected; only with tool 1 does the selection
    // decide. With tool 1 and gSelectedKinds 4 the result is the text form, while a value such as
    // 0 or 3 matches no test and gives the blank form.
    const int k = gSelectedKinds, tool = gCurrentTool;
    if ((k == 1 && tool == 1) || tool == 4) return kFormBarcode;
    if ((k == 4 && tool == 1) || tool == 2) return kFormTextItem;
    if ((k == 2 && tool == 1) || tool == 3) return kFormPictureItem;
    return kFormBlank;
}

// The array's length is deduced from the argument, so each field table is checked against its own
// size. The negative test has to come before the cast to size_t, because -1, the "no focus" value,
// would otherwise become a huge number. The result may also be null for a valid index whose slot
// is empty.
template <size_t N> static WindowPtr Entry(WindowPtr (&fields)[N], int index) {
    return index >= 0 && size_t(index) < N ? fields[index] : nullptr;
}

// Page 0, barcode form: 0 data, 1 add-on, 2 size, 3 height, 4 bar-width reduction.
static WindowPtr BarcodeField(int focus) {
    switch (focus) {
    case 0:
        return gCodeFields[16];
    case 1:
        return gAddOnField;
    case 2:
        return gSizeField;
    case 3:
        return gHeightField;
    case 4:
        return gBwrField;
    default:
        return nullptr;
    }
}

// Page 4: 9 cyan, 10 magenta, 11 yellow, 12 black, 13 line width.
static WindowPtr ColourField(int focus) {
    switch (focus) {
    case 9:
        return gCyanField;
    case 10:
        return gMagentaField;
    case 11:
        return gYellowField;
    case 12:
        return gBlackField;
    case 13:
        return gLineWidthField;
    default:
        return nullptr;
    }
}

// Page 5: 0 the data field, 1 and 2 the print-time fields, 3 the data length.
static WindowPtr PrintTimeField(int focus) {
    switch (focus) {
    case 0:
        return gCodeFields[16];
    case 1:
        return gPrintTimePageFields[1];
    case 2:
        return gPrintTimePageFields[2];
    case 3:
        return gSerialPageFields[3];
    default:
        return nullptr;
    }
}

// The field the focus indices name on the current page (every form and page), or null.
static WindowPtr FocusedPaletteField() {
    // Pages 0 and 4 share gFocusField, with 0 to 4 used on the first and 9 to 13 on the other, so
    // an index is only meaningful together with its page. The picture and blank forms of page 0
    // have no field and give null.
    switch (gPalettePage) {
    case 0:
        if (CurrentPageForm() == kFormBarcode) return BarcodeField(gFocusField);
        if (CurrentPageForm() == kFormTextItem) return Entry(gTextPageFields, gFocusField);
        return nullptr;
    case 1:
        return Entry(gSerialPageFields, gSerialFocus);
    case 2:
        return Entry(gImportPageFields, gImportFocus);
    case 3:
        return Entry(gCodeFields, gOptionsFocus);
    case 4:
        return ColourField(gFocusField);
    case 5:
        return PrintTimeField(gPrintTimeFocus);
    default:
        return nullptr;
    }
}

// A null field is ignored, so callers can pass a lookup's result straight in. The selection is set
// before the field is activated.
static void Activate(WindowPtr field, bool selectAll) {
    if (!field) return;
    if (selectAll) TESetSelect(0, kWholeText, field);
    TEActivate(field);
}

// ---------------------------------------------------------------------------------------------
// Activation and idle
// ---------------------------------------------------------------------------------------------

void ActivateFocusedField() {
    // All fields are deactivated first, then at most one is activated, without touching its
    // selection. Not every focus is given back: settings fields 2 to 4 of the code page, index 0
    // on pages 1 to 3 and the whole of page 4 stay inactive although their index is kept.
    DeactivatePaletteFields();
    switch (gPalettePage) {
    case 0:
        if (gFocusField == 0 || gFocusField == 1) Activate(FocusedPaletteField(), false);
        break;
    case 1:
        if (gSerialFocus > 0) Activate(Entry(gSerialPageFields, gSerialFocus), false);
        break;
    case 2:
        if (gImportFocus > 0) Activate(Entry(gImportPageFields, gImportFocus), false);
        break;
    case 3:
        if (gOptionsFocus > 0) Activate(Entry(gCodeFields, gOptionsFocus), false);
        break;
    case 5:
        Activate(PrintTimeField(gPrintTimeFocus), false);
        break;
    default:
        break;
    }
}

void IdleActiveField() {
    // 0 means the palette's own focus applies and a positive number names a numbered field; a
    // negative number idles neither.
    if (gActiveFieldNumber == 0) {
        if (WindowPtr field = FocusedPaletteField()) TEIdle(field);
    } else if (gActiveFieldNumber > 0) {
        if (WindowPtr field = Entry(gNumberedFields, gActiveFieldNumber)) TEIdle(field);
    }
    // Tested separately from the branches above, so a setup field is idled in addition to a
    // palette or numbered field.
    if (gSetupFieldFocus != 0)
        if (WindowPtr field = Entry(gSetupFields, gSetupFieldFocus)) TEIdle(field);
}

// ---------------------------------------------------------------------------------------------
// The Tab order
// ---------------------------------------------------------------------------------------------

static void CycleCodePage() {
    if (CurrentPageForm() == kFormTextItem) {
        DeactivatePaletteFields();
        gFocusField = gFocusField == 0 ? 1 : 0;
        Activate(Entry(gTextPageFields, gFocusField), gFocusField == 1);
    } else if (CurrentPageForm() == kFormBarcode) {
        // The barcode order is 0, 1, 2, 3, 4 and back to 0. An index of -1 falls into the default
        // and starts at the data field, which is what SwitchPage relies on after clearing the
        // indices.
        DeactivatePaletteFields();
        switch (gFocusField) {
        case 0:
        case 1:
        case 2:
        case 3:
            gFocusField++;
            break;
        default:
            gFocusField = 0;
            break;
        }
        // The add-on and the data field keep their caret; the settings fields are selected whole.
        Activate(BarcodeField(gFocusField), gFocusField >= 2);
    }
}

// The order does not follow the index numbers: 0, 7, 1, 2, 8, 6, then 0 again. Any other value,
// such as -1 after a page switch or 3 for the data-length field, goes to 6.
static void CycleSerialPage() {
    switch (gSerialFocus) {
    case 0:
        gSerialFocus = 7;
        break;
    case 7:
        gSerialFocus = 1;
        break;
    case 1:
        gSerialFocus = 2;
        break;
    case 2:
        gSerialFocus = 8;
        break;
    case 8:
        gSerialFocus = 6;
        break;
    case 6:
        gSerialFocus = 0;
        break;
    default:
        gSerialFocus = 6;
        break;
    }
    DeactivatePaletteFields();
    Activate(Entry(gSerialPageFields, gSerialFocus), false);
}

// Each sub-page has its own ring in gCodeFields. Sub-page 2 runs 9, 10, 11, 12 and back to 9, but
// has no focus while the label width is 0. Sub-page 0 runs 2, 13, 14, 15 and back to 2 for
// barcodes, and sub-page 1 has the single field 0. Other combinations clear the focus, and Entry
// then turns -1 into null so nothing is activated.
static void CycleOptionsPage() {
    const PageForm form = CurrentPageForm();
    if (gOptionsSubPage == 2) {
        if (gSheet.labelWidth == 0)
            gOptionsFocus = -1;
        else if (gOptionsFocus >= 9 && gOptionsFocus < 12)
            gOptionsFocus++;
        else if (gOptionsFocus == 12 || gOptionsFocus == -1 || gOptionsFocus > 12)
            gOptionsFocus = 9;
    } else if (gOptionsSubPage == 0 && form == kFormBarcode) {
        switch (gOptionsFocus) {
        case 2:
            gOptionsFocus = 13;
            break;
        case 13:
        case 14:
            gOptionsFocus++;
            break;
        default:
            gOptionsFocus = 2;
            break;
        }
    } else if (gOptionsSubPage == 1 && (form == kFormBarcode || form == kFormTextItem)) {
        gOptionsFocus = 0;
    } else {
        gOptionsFocus = -1;
    }
    Activate(Entry(gCodeFields, gOptionsFocus), true);
}

static void CycleColourPage() {
    // The ring is 9 to 12, with the line width (13) added only when gColourTarget is 0. From 12
    // the next is therefore 13 for target 0 and 9 for target 1; 13, -1 and anything else lead to
    // 9.
    if (gFocusField >= 9 && gFocusField < 12)
        gFocusField++;
    else if (gFocusField == 12)
        gFocusField = gColourTarget == 0 ? 13 : 9;
    else
        gFocusField = 9;
    Activate(ColourField(gFocusField), true);
}

// The Tab key in the layout window: the item after the first selected one becomes the only
// selection, wrapping from the last item to the first (the first item when none was selected).
static void SelectNextItem() {
    const int last = gSheet.lastItemIndex;
    if (last < 0) return;
    // The first selected index must be found before SelectAllItems(0) changes the selection. With
    // last at 4 and items 1 and 3 selected, first is 1 and item 2 is selected next; with only item
    // 4 selected, the next is 0. Empty slots are passed over in the search, but if the slot at
    // next is empty nothing is selected.
    int first = -1;
    for (int i = 0; i <= last && i < kMaxItems && first < 0; ++i)
        if (gItems[i] && gItems[i]->selected) first = i;
    SelectAllItems(0);
    const int next = first < 0 || first >= last ? 0 : first + 1;
    if (next < kMaxItems && gItems[next]) gItems[next]->selected = 1;
}

void CycleFieldFocus() {
    if (IsOptionKeyDown()) {
        // Alt before the Tab: the keys go to the other of the two windows.
        if (gCurrentWindow == gLayoutWindow && gMainWindow)
            gCurrentWindow = gMainWindow;
        else if (gCurrentWindow == gMainWindow && gLayoutWindow)
            gCurrentWindow = gLayoutWindow;
        // The Alt case changes only gCurrentWindow; the focus indices stay as they are.
        return;
    }
    // The null test matters because both handles can be null, and two nulls would compare equal.
    if (gCurrentWindow && gCurrentWindow == gLayoutWindow) {
        SelectNextItem();
        RefreshMainWindow();
        InvalPaletteWindow();
        return;
    }
    if (!gCurrentWindow || gCurrentWindow != gMainWindow) return;
    switch (gPalettePage) {
    case 0:
        CycleCodePage();
        break;
    case 1:
        CycleSerialPage();
        break;
    case 3:
        CycleOptionsPage();
        break;
    case 4:
        CycleColourPage();
        break;
    case 5:
        gPrintTimeFocus = gPrintTimeFocus == 0 ? 1 : 0;
        DeactivatePaletteFields();
        Activate(PrintTimeField(gPrintTimeFocus), false);
        break;
    default:
        break; // the import page keeps its focus
    }
}

// ---------------------------------------------------------------------------------------------
// Key routines
// ---------------------------------------------------------------------------------------------

static bool IsDigitOrBackspace(int key) {
    return (key >= '0' && key <= '9') || key == 8;
}

// Other keys are dropped silently. The Delete key also gets through, since the event translation
// delivers it as 8, the same code as Backspace.
static void TypeDigitOrBackspace(int key, WindowPtr field) {
    if (IsDigitOrBackspace(key)) TEKey(key, field);
}

// Alt with Left or Right: the previous or next page (or sub-page, or colour target).
static void SwitchPage(int key) {
    // Sub-pages and colour targets are steps of the same walk as the pages. Going right from page
    // 2 visits page 3 with sub-pages 0, 1, 2, then page 4 with targets 0 and 1, then page 5, then
    // page 0.
    if (key == kLeftArrow) {
        if (gPalettePage == 3 && gOptionsSubPage > 0) {
            gOptionsSubPage--;
        } else if (gPalettePage == 4 && gColourTarget > 0) {
            gColourTarget--;
        } else {
            gPalettePage = gPalettePage > 0 ? gPalettePage - 1 : 5;
            // Moving left enters pages 3 and 4 from their far end, so both counters are set to
            // their last value; moving right sets them to 0.
            gOptionsSubPage = 2;
            gColourTarget = 1;
        }
    } else {
        if (gPalettePage == 3 && gOptionsSubPage < 2) {
            gOptionsSubPage++;
        } else if (gPalettePage == 4 && gColourTarget < 1) {
            gColourTarget++;
        } else {
            gPalettePage = gPalettePage < 5 ? gPalettePage + 1 : 0;
            gOptionsSubPage = 0;
            gColourTarget = 0;
        }
    }
    // As the tabs do: a page of data sources shows the code type's digits and counter rules, the
    // options page its current values.
    if ((gPalettePage == 1 || gPalettePage == 2 || gPalettePage == 5) && gSelectedKinds == 1) ShowCodeTypeDigits();
    if (gPalettePage == 3) ShowOptionsValues();
    WindowPtr previous = nullptr;
    GetPort(&previous);
    SetPort(gMainWindow);
    InvalPaletteWindow();
    RefreshMainWindow();
    DrawMainWindow();
    // All five indices are cleared, not just the new page's, because HandleMainWindowKey treats an
    // index left over from another page as a focused field. CycleFieldFocus then picks the
    // starting field from -1: 0 on page 0 with a barcode or text form, 6 on page 1, 9 on page 4, 0
    // on page 5. Page 2 has no Tab order, so its focus stays at -1.
    gFocusField = gSerialFocus = gImportFocus = gOptionsFocus = gPrintTimeFocus = -1;
    CycleFieldFocus();
    // CycleFieldFocus may itself move gCurrentWindow to the layout window in its Alt case, so the
    // main window is set again afterwards.
    gCurrentWindow = gMainWindow;
    RestorePort(previous);
}

static void CodePageKey(int key) {
    switch (CurrentPageForm()) {
    case kFormBarcode:
        if (gFocusField == 0 || gFocusField == 1)
            FilterDataKey();
        else if (gFocusField >= 2 && gFocusField <= 4)
            FilterSettingsKey(key);
        break;
    case kFormTextItem:
        if (gFocusField == 0) {
            WindowPtr field = gTextPageFields[0];
            if (key == 127) {
                // Key 127 deletes forward: the caret steps right over the next character and a
                // backspace removes it. With the caret after "a" in "abc", it moves behind "b" and
                // leaves "ac".
                TEKey(kRightArrow, field);
                TEKey(8, field);
            } else {
                TEKey(key, field);
            }
            SetSelectedTextItems(field);
        } else if (gFocusField == 1) {
            FilterSettingsKey(key);
        }
        break;
    default:
        break;
    }
}

static void SerialPageKey(int key) {
    WindowPtr field = Entry(gSerialPageFields, gSerialFocus);
    // Fields 3 and 8 take digits whatever the form is, so they are tested before it. Field 3 is
    // the data length and is read again after each key, which keeps the expected digits in step
    // with what is typed.
    if (gSerialFocus == 3 || gSerialFocus == 8) {
        TypeDigitOrBackspace(key, field);
        if (gSerialFocus == 3) ReadDataLengthField(field);
    } else if (CurrentPageForm() == kFormBarcode) {
        FilterDataKey();
    } else if (CurrentPageForm() == kFormTextItem && field) {
        TEKey(key, field);
    }
}

static void ImportPageKey(int key) {
    WindowPtr field = Entry(gImportPageFields, gImportFocus);
    if (!field) return;
    if (gImportFocus >= 2 && gImportFocus <= 4) {
        TEKey(key, field); // separator, record end and template take every key
        return;
    }
    // The remaining import fields are numeric; index 6 is the data length and is read back after
    // each key.
    TypeDigitOrBackspace(key, field);
    if (gImportFocus == 6) ReadDataLengthField(field);
}

static void PrintTimePageKey(int key) {
    switch (gPrintTimeFocus) {
    case 0:
        FilterDataKey();
        break;
    case 1:
        if (gPrintTimePageFields[1]) TEKey(key, gPrintTimePageFields[1]);
        break;
    case 2:
        if (gPrintTimePageFields[2]) TypeDigitOrBackspace(key, gPrintTimePageFields[2]);
        break;
    case 3:
        // This is the serial page's data-length field, shared with page 5, so both pages change
        // the same length.
        if (gSerialPageFields[3]) {
            TypeDigitOrBackspace(key, gSerialPageFields[3]);
            ReadDataLengthField(gSerialPageFields[3]);
        }
        break;
    default:
        break;
    }
}

// Return (13) or Enter (3) makes the code on pages 0 to 2, except in import fields 2 and 3, where
// it can be typed as the separator or record end. The key is not used up by this and still goes
// through the tests below.
void HandleMainWindowKey(int key) {
    if ((key == 13 || key == 3) && gPalettePage >= 0 && gPalettePage <= 2 &&
        !(gPalettePage == 2 && (gImportFocus == 2 || gImportFocus == 3)) &&
        (gSheet.labelWidth == 0 || gSelectedKinds == 1))
        MakeCodeFromPalette();
    // Has to come before the no-focus test, which would otherwise pass the arrow to
    // DeleteSelectionKey whenever no field has the focus.
    if (IsOptionKeyDown() && (key == kLeftArrow || key == kRightArrow)) {
        SwitchPage(key);
        return;
    }
    if (gFocusField == -1 && gSerialFocus == -1 && gImportFocus == -1 && gOptionsFocus == -1 && gPrintTimeFocus == -1) {
        DeleteSelectionKey(key);
        return;
    }
    switch (gPalettePage) {
    case 0:
        CodePageKey(key);
        break;
    case 1:
        SerialPageKey(key);
        break;
    case 2:
        ImportPageKey(key);
        break;
    case 3:
    case 4:
        FilterSettingsKey(key);
        break;
    case 5:
        PrintTimePageKey(key);
        break;
    default:
        break;
    }
}

// With a text item selected, keys edit the first text-page field as long as it holds text, and
// only with an empty field do they go to DeleteSelectionKey. Backspace thus shortens the text
// first. For other selections the key is offered to NudgeSelectionKey, and a result of 1 passes it
// on to DeleteSelectionKey. The port is switched to the layout window for this work and restored
// at the end.
void HandleLayoutWindowKey(int key) {
    if ((key == 13 || key == 3) && gSheet.labelWidth == 0) {
        // Return in single-code mode leaves the layout window, exporting the code on the code page.
        if (gPalettePage != 1 && gPalettePage != 2) DoFileMenu(5);
        CloseLayoutWindow();
        return;
    }
    WindowPtr previous = nullptr;
    GetPort(&previous);
    SetPort(gLayoutWindow);
    if (gSelectedKinds == 4) {
        WindowPtr field = gTextPageFields[0];
        if (TEGetTextLength(field) > 0) {
            if (key == 127) {
                TEKey(kRightArrow, field);
                TEKey(8, field);
                SetSelectedTextItems(field);
            } else if (key >= kLeftArrow && key <= kDownArrow) {
                // The range test works because the four arrow codes are consecutive, 28 to 31; a
                // renumbered MacKeyCode would break it.
                NudgeSelectionKey(key);
            } else {
                TEKey(key, field);
                SetSelectedTextItems(field);
            }
        } else {
            DeleteSelectionKey(key);
        }
    } else if (NudgeSelectionKey(key) == 1) {
        DeleteSelectionKey(key);
    }
    RestorePort(previous);
}

void HandleQuestionKey(int key) {
    if (key == 9) {
        // Without a second field there is nothing to switch to. Otherwise Tab alternates between 1
        // and 2, and any other number goes to 1.
        if (!gNumberedFields[2]) return;
        gActiveFieldNumber = gActiveFieldNumber == 1 ? 2 : 1;
        Activate(gNumberedFields[gActiveFieldNumber], true);
        return;
    }
    if (key == 13 || key == 3) return; // the window's OK button closes it
    if (gActiveFieldNumber > 0 && gActiveFieldNumber < kNumberedSlotCount)
        TypeDigitOrBackspace(key, gNumberedFields[gActiveFieldNumber]);
}

void ReadDataLengthField(WindowPtr field) {
    char text[255] = {};
    TEGetText(text, sizeof text, field);
    // Leading zeros change the result: "010" gives 8, not 10. Reading stops at the first character
    // that doesn't fit, and an empty field gives 0.
    long value = strtol(text, nullptr, 0); // "%i": decimal, 0x hexadecimal, a leading 0 octal
    // A length is never more than the data buffer holds.
    if (value < 0) value = 0;
    // The limits are applied while the value is still a long, so a very large entry is cut down
    // before the conversion to int.
    if (value > kCodeDataSize - 1) value = kCodeDataSize - 1;
    // A barcode whose length is known keeps it when the field holds 0 (free length).
    if (!(value == 0 && gCodeDataLength != 0 && gSelectedKinds != 4)) {
        gCodeDataLength = int(value);
        gHumanTextLength = int(value);
    }
    // Set in every case, even when the known length is kept. If the length is 13 and a barcode's
    // field is emptied, gCodeDataLength stays 13 while gExpectedDigits becomes 0.
    gExpectedDigits = int(value);
}
