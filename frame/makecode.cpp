// Making codes from the palette.
#include "frame/makecode.h"

#include <algorithm>
#include <cstring>

#include "frame/globals/globals.h"
#include "frame/trace.h"
#include "layout/batches.h"
#include "layout/editing.h"
#include "layout/globals/sheet.h"
#include "layout/items.h"
#include "layout/layoutwindow.h"
#include "layout/selection.h"
#include "layout/variable.h"
#include "output/fonttext.h"
#include "symbology/codetypes.h"
#include "symbology/maker.h"
#include "symbology/settings.h"
#include "toolbox/numbers.h"
#include "toolbox/ports.h"
#include "toolbox/prompts.h"
#include "toolbox/textedit.h"

static const int kFieldTextSize = 2540; // the data and add-on fields' texts, NUL included
static const int kAskPromptLength = 126;
static const int kCaptionVariant = 11; // EAN-13 with a text above the code

enum : int { kSerialStartField = 0, kSerialEndField = 1, kSerialStepField = 2, kSerialLengthField = 3 };
enum : int { kSerialPrefixField = 6, kSerialSuffixField = 7 };

static int FieldText(WindowPtr field, char *text, int size) {
    text[0] = 0;
    return field ? TEGetText(text, size, field) : 0;
}

static void EmptyField(WindowPtr field) {
    if (field) TESetText("", 0, field);
}

// A field's text as a number ("0x" hexadecimal, a leading 0 octal); 0 when it holds none.
static int32_t FieldNumber(WindowPtr field) {
    unsigned char text[256] = {};
    const int n = FieldText(field, reinterpret_cast<char *>(text + 1), 254);
    text[0] = static_cast<unsigned char>(n);
    int32_t value = 0;
    StringToNum(text, &value);
    return value;
}

static int ReadSerialPage() {
    char text[kItemTextSize];
    int n = FieldText(gSerialPageFields[kSerialPrefixField], text, sizeof text);
    StripHyphens(text, n, gSerialPrefix, kItemTextSize);
    n = FieldText(gSerialPageFields[kSerialSuffixField], text, sizeof text);
    StripHyphens(text, n, gSerialSuffix, kItemTextSize);
    int dataLength = 0;
    char start[kItemTextSize] = {}, end[kItemTextSize] = {}, step[kItemTextSize] = {}, current[kItemTextSize] = {};
    if (ReadSerialPageFields(&dataLength, start, end, step, current) != 0) return 1;
    std::memcpy(gItemTemplate, start, kItemTextSize);
    std::memcpy(gItemSerialEnd, end, kItemTextSize);
    std::memcpy(gItemSerialIncrement, step, kItemTextSize);
    gCodeDataLength = dataLength;
    gDataSource = kDataSerial;
    return 0;
}

static int ReadImportPage() {
    gDataSource = kDataImport;
    unsigned char fileName[256] = {}, separator[256] = {}, recordEnd[256] = {}, mergeTemplate[256] = {};
    int dataLength = 0, fieldToTake = 0, startLine = 0, nameField = 0, howMany = 0;
    if (ReadImportPageFields(&dataLength, fileName, separator, recordEnd, mergeTemplate, &fieldToTake, &startLine,
                             &nameField, &howMany) != 0)
        return 1;
    std::memcpy(gItemTemplate, mergeTemplate, std::min<size_t>(sizeof mergeTemplate, kItemTextSize));
    gCodeDataLength = dataLength;
    return 0;
}

int ReadPaletteData() {
    static char text[kFieldTextSize], second[kFieldTextSize];
    const int textLength = FieldText(gCodeFields[16], text, kFieldTextSize);
    const int secondLength = FieldText(gAddOnField, second, kFieldTextSize);
    SplitCodeText(text, textLength, second, secondLength);
    switch (gPalettePage) {
    case 0:
        gItemTemplate[0] = 0;
        gDataSource = kDataFixed;
        return 0;
    case 1:
        return ReadSerialPage();
    case 2:
        return ReadImportPage();
    case 5:
        gItemTemplate[0] = 0;
        gDataSource = kDataAskAtPrint;
        ReadPrintTimeFields();
        return 0;
    default:
        return 0;
    }
}

void ReadPrintTimeFields() {
    char text[256];
    if (FieldText(gPrintTimePageFields[1], text, sizeof text) > 0) {
        std::strncpy(gAskPrompt, text, kAskPromptLength);
        gAskPrompt[kAskPromptLength] = 0;
    }
    if (FieldText(gPrintTimePageFields[2], text, sizeof text) > 0) {
        gRepeatCount = FieldNumber(gPrintTimePageFields[2]);
        if (gRepeatCount > 0) gRepeatLeft = gRepeatCount;
    }
    if (FieldText(gSerialPageFields[kSerialLengthField], text, sizeof text) > 0) {
        const int32_t n = FieldNumber(gSerialPageFields[kSerialLengthField]);
        if (n < 1) {
            gHumanTextLength = gCodeDataLength = 0;
            return;
        }
        // A length beyond the data entered keeps the data whole: the buffers are never read
        // past their text.
        const int dataLength = std::min<int32_t>(n, int(strnlen(gCodeData, kCodeDataSize - 1)));
        const int humanLength = std::min<int32_t>(n, int(strnlen(gHumanText, kCodeDataSize - 1)));
        gCodeData[dataLength] = 0;
        gHumanText[humanLength] = 0;
        gCodeDataLength = dataLength;
        gHumanTextLength = humanLength;
    }
}

int MakeCodeFromPalette() {
    TraceStep("MakeCodeFromPalette");
    if (gPalettePage == 0) {
        if (gCodeFamily == kFamilyEan13 && gCodeVariant == kCaptionVariant) {
            char answer[kCaptionSize];
            std::strncpy(answer, gCaptionText, sizeof answer - 1);
            answer[sizeof answer - 1] = 0;
            AskString("Enter text for above?", answer, "", "", sizeof answer);
            std::memcpy(gCaptionText, answer, sizeof answer);
            gCaptionLength = static_cast<int>(std::strlen(gCaptionText));
        }
        for (int entry : {kSerialStartField, kSerialEndField, kSerialStepField})
            EmptyField(gSerialPageFields[entry]);
    } else if (gPalettePage == 1) {
        EmptyField(gCodeFields[16]);
    }
    if (gPalettePage != 0) gTextOutputAppend = 0;
    Rect layoutRect{};
    if (gLayoutWindow) GetPortRect(gLayoutWindow, &layoutRect);
    // Missing serial or import settings have been reported: no batch is made from them.
    if (ReadPaletteData() != 0) return 0;
    // Data longer than the type holds with its check digit is refused with the type's message:
    // nothing is made from it (the maker would cut it without a word).
    if (gPalettePage == 0 && RefuseOverlongData() != 0) return 0;
    const int n = gCodeDataLength;
    MakeSingleBarcodeItem();
    gHumanTextLength = gCodeDataLength = n;
    StoreSettingsInSelection(2);
    if (gLayoutWindow) InvalLayoutRect(0, layoutRect);
    MakeCodeBatch();
    return 0;
}

bool HasBackgroundItem() {
    const LayoutItem *item = GetLayoutItem(0);
    return item && item->kind == kItemBackground;
}

void AddBackgroundItem() {
    // A full table still takes the replacement of its background item.
    if (gSheet.lastItemIndex >= kMaxItems - 1 && HasBackgroundItem()) DeleteItem(0);
    if (NewLayoutItem() != 0) return; // its alert has been shown
    // The new item alone is selected while the picture is asked for.
    SelectAllItems(0);
    int n = gSheet.lastItemIndex;
    LayoutItem *item = gItems[n];
    item->selected = 1;
    gItemSelected = 1;
    item->kind = kItemBackground;
    ChooseItemPicture(int16_t(n), item);
    if (item->data[0] == 0) {
        // No picture chosen: the label keeps the background it had.
        DeleteItem(n);
        SelectAllItems(0);
        return;
    }
    if (n > 0 && HasBackgroundItem()) {
        DeleteItem(0);
        n--;
    }
    // Sized to the label (points), and first in the drawing order: background items do not move
    // with the selection, so it is moved itself.
    item->bounds = Rect{0, 0, int32_t(uint32_t(gSheet.labelWidth) / 10), int32_t(uint32_t(gSheet.labelHeight) / 10)};
    MoveItemToBack(n);
    InvalItemBounds(0);
    SelectAllItems(0);
}

void SetStatusText(const unsigned char *text) {
    (void)text;
}
