// Code batches: MakeCodeBatch makes the code page's code, the serial page's series or one code per
// record of the import page's file, each drawn by RenderLayout and saved by SaveOutput under a name
// made from the code, or all placed on one sheet file; the readers of the serial and import pages;
// the two-button question; the sheet batch's steps for the vector export.
//
// Divisions: the page readers / the question / the sheet batch / the batches.
#include "layout/batches.h"

#include "frame/globals/globals.h"
#include "layout/globals/sheet.h"
#include "layout/items.h"
#include "layout/printloop.h"
#include "layout/render.h"
#include "layout/selection.h"
#include "layout/units.h"
#include "layout/variable.h"
#include "output/outputlayout.h"
#include "output/outputnames.h"
#include "output/saveoutput.h"
#include "platform/answers/answers.h"
#include "platform/user/display.h"
#include "platform/user/input.h"
#include "platform/user/user.h"
#include "portableviews/xmldialogs.h"
#include "symbology/codetypes.h"
#include "symbology/maker.h"
#include "symbology/refusal.h"
#include "symbology/settings.h"
#include "toolbox/controls.h"
#include "toolbox/filefailures.h"
#include "toolbox/files.h"
#include "toolbox/input.h"
#include "toolbox/pens.h"
#include "toolbox/ports.h"
#include "toolbox/progress.h"
#include "toolbox/shapes.h"
#include "toolbox/strings.h"
#include "toolbox/text.h"
#include "toolbox/textcopy.h"
#include "toolbox/textedit.h"
#include "toolbox/windows.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <utility>
#include <vector>

// The fields of the palette's serial page (gSerialPageFields) and import page (gImportPageFields).
enum : int { kSerialStart = 0, kSerialEnd = 1, kSerialIncrement = 2, kSerialLength = 3 };
enum : int { kSerialPrefix = 6, kSerialSuffix = 7, kSerialRepeat = 8 };
enum : int { kImportFile = 1, kImportTemplate = 4, kImportStartLine = 5, kImportLength = 6 };
enum : int { kImportNameField = 7, kImportHowMany = 8 };

// The question of the single-file choice (list 142): "Save All Codes To Single File", "Yes", "No".
enum : int { kQuestionList = 142, kSingleFileQuestion = 28, kYesButton = 29, kNoButton = 30 };
// The question window: 240 x 120 centred on (400, 200), titled "Question" (list 139 item 17).
enum : int { kTitleList = 139, kQuestionTitle = 17, kQuestionWidth = 240, kQuestionHeight = 120 };

// The families whose preview window closes after a hidden batch saved the code (with text):
// Data Matrix, QR Code, Aztec, Code One and Micro QR.
static const int kMatrixPreviewFamilies[] = {kFamilyDataMatrix, kFamilyQrCode, kFamilyAztec, kFamilyCodeOne,
                                             kFamilyMicroQr};

static const unsigned char kMakingSerialCodes[] = "\x13Making Serial codes";
static const unsigned char kImportingCodes[] = "\x0FImporting codes";
static const char kVerticalTab = 11;
static const int kTextBytes = 256; // the batch's texts: 255 characters and a NUL

AutoImportSettings gAutoImport;
int gSheetBatchKind;
int gSheetBatchIndex;
int gSheetBatchLength;
int gSheetBatchCount;
int gSheetBatchPadded;
int gSheetBatchAffixLength;
int gSheetBatchBase;
char gSerialStart[256];
char gSheetBatchEnd[256];
char gSheetBatchIncrement[256];
char gSheetBatchCurrent[256];

// The end of a sheet batch's import file: 1 once it ended with a record that still had data (that
// label is placed, then the sheet stops), 2 once nothing is left.
static int gSheetBatchEnded;

// ---- Small helpers ---------------------------------------------------------------------------

static void SetPText(StringPtr s, const char *text, size_t n) {
    n = std::min<size_t>(n, 255);
    s[0] = uint8_t(n);
    std::memmove(s + 1, text, n);
    s[n + 1] = 0;
}

// The field's text into text (kTextBytes); its length (0 for a missing field).
static int FieldText(WindowPtr field, char *text) {
    text[0] = 0;
    return field ? TEGetText(text, kTextBytes, field) : 0;
}

static int NumberOf(const char *text) {
    return int(std::strtol(text, nullptr, 10));
}

static int Alert(int n) {
    AlertListString(n);
    return 1;
}

// A decimal increment with no digit above 0 never moves the counter.
static bool IsZeroIncrement(const char *text) {
    for (const char *c = text; *c; c++)
        if (*c >= '1' && *c <= '9') return false;
    return true;
}

static bool BatchDialogsHidden() {
    return gHideBatchDialogs == 1;
}

static void CloseLayoutWindow() {
    if (!gLayoutWindow) return;
    DisposeWindow(gLayoutWindow);
    gLayoutWindow = nullptr;
    gExportCodeButton = nullptr;
    gPreviewHScrollBar = gPreviewVScrollBar = nullptr;
}

static void CloseProgress() {
    if (gProgressWindow) CloseToolWindow(gProgressWindow, 3);
}

// The batch's name for a code: the code type's name (unless stripped) followed by the text.
static void SetBatchName(const char *text) {
    std::string name = gStripCodeTypeFromName ? std::string() : std::string(gCodeTypeName);
    name += text;
    CopyCut(gOutputName, kOutputNameSize, name.c_str());
}

// ---- The page readers ------------------------------------------------------------------------

// A text of the serial page without hyphens into text, padded with zeros to width unless keep.
static void ReadSerialText(WindowPtr field, char *text, int width, bool pad) {
    char raw[kTextBytes];
    const int n = FieldText(field, raw);
    StripHyphens(raw, n, text, kTextBytes);
    if (pad) PadLeftWithZeros(text, int(std::strlen(text)), width);
}

int ReadSerialPageFields(int *dataLength, char *start, char *end, char *increment, char *current) {
    start[0] = 0;
    const int affix = int(std::strlen(gSerialPrefix) + std::strlen(gSerialSuffix));
    char text[kTextBytes];
    if (FieldText(gSerialPageFields[kSerialLength], text) == 0) return Alert(21);
    *dataLength = NumberOf(text);
    // A length that leaves no room for the counter beside the prefix and suffix is no length.
    if (*dataLength <= 0 || *dataLength - affix < 1) return Alert(22);
    const int width = std::min(*dataLength - affix, kTextBytes - 2);

    if (FieldText(gSerialPageFields[kSerialStart], text) == 0) return Alert(23);
    ReadSerialText(gSerialPageFields[kSerialStart], start, width, false);
    SplitCodeText(start, int(std::strlen(start)), "", 0);
    if (!std::strchr(start, '|')) PadLeftWithZeros(start, int(std::strlen(start)), width);

    if (FieldText(gSerialPageFields[kSerialEnd], text) == 0) return Alert(24);
    ReadSerialText(gSerialPageFields[kSerialEnd], end, width, true);
    // An increment of zero would make the same code for ever.
    if (FieldText(gSerialPageFields[kSerialIncrement], text) == 0 || IsZeroIncrement(text)) return Alert(25);
    ReadSerialText(gSerialPageFields[kSerialIncrement], increment, width, true);

    if (FieldText(gSerialPageFields[kSerialRepeat], text) != 0) {
        gRepeatCount = NumberOf(text);
        if (gRepeatCount > 1) gRepeatLeft = gRepeatCount;
    }
    CopyCut(current, kTextBytes, start);
    return 0;
}

int ReadImportPageFields(int *dataLength, StringPtr fileName, StringPtr separator, StringPtr recordEnd,
                         StringPtr mergeTemplate, int *fieldToTake, int *startLine, int *nameField, int *howMany) {
    const char sep = gImportKind == kImportTabs ? '\t' : gImportKind == kImportMerge ? ';' : ',';
    SetPText(separator, &sep, 1);
    const char end = gImportKind == kImportBasic ? '\n' : '\r';
    SetPText(recordEnd, &end, 1);
    *howMany = 0;

    if (gAutoImport.count != 0) {
        std::memcpy(fileName, gAutoImport.fileName, sizeof gAutoImport.fileName);
        std::memcpy(gImportFileName, gAutoImport.fileName, sizeof gAutoImport.fileName);
        *dataLength = gAutoImport.dataLength;
        *fieldToTake = gAutoImport.fieldToTake;
        *startLine = gAutoImport.startLine;
        *nameField = gAutoImport.nameField;
        *howMany = gAutoImport.count;
        return 0;
    }

    char text[kTextBytes];
    if (FieldText(gImportPageFields[kImportLength], text) == 0) return Alert(15);
    *dataLength = NumberOf(text);
    const int n = FieldText(gImportPageFields[kImportFile], text);
    if (n != 0) {
        char name[kTextBytes];
        StripHyphens(text, n, name, kTextBytes);
        SetPText(fileName, name, std::strlen(name));
    } else if (gSheet.labelWidth == 0) {
        return Alert(16);
    }
    const int templateLength = FieldText(gImportPageFields[kImportTemplate], text);
    if (templateLength == 0) return Alert(17);
    SetPText(mergeTemplate, text, size_t(templateLength));
    *fieldToTake = NumberOf(text);
    int *const numbers[] = {startLine, nameField, howMany};
    const int fields[] = {kImportStartLine, kImportNameField, kImportHowMany};
    const int alerts[] = {18, 19, 20};
    for (int i = 0; i < 3; i++) {
        if (FieldText(gImportPageFields[fields[i]], text) == 0) {
            *howMany = 0;
            return Alert(alerts[i]);
        }
        *numbers[i] = NumberOf(text);
    }
    return 0;
}

// ---- The question ----------------------------------------------------------------------------

static void DrawQuestion(WindowPtr window, int list, int question) {
    SetPort(window);
    Rect whole;
    GetPortRect(window, &whole);
    SetWhiteBackColor();
    EraseRect(&whole);
    TextFont(1000); // Geneva
    TextSize(9);
    TextFace(0);
    unsigned char text[256] = {};
    GetIndString(text, list, question);
    const int length = int(strnlen(reinterpret_cast<const char *>(text), 255));
    MoveTo((kQuestionWidth - TextWidth(text, 0, length)) / 2, 30);
    DrawText(text, 0, length);
    DrawControls(window);
}

// The scripted answer of the question: 0 first button, 1 second; -1 when the answer waiting is not
// one for this question (it is left for the next dialog); -2 when none waits.
static int ScriptedQuestionAnswer(int list, int firstButton, int secondButton) {
    std::string answer;
    if (!StandInTakeAnswer(&answer)) return -2; // none
    unsigned char first[256] = {}, second[256] = {};
    GetIndString(first, list, firstButton);
    GetIndString(second, list, secondButton);
    if (answer == "1" || strcasecmp(answer.c_str(), reinterpret_cast<const char *>(first)) == 0) return 0;
    if (answer == "2" || answer == "default" || answer == "cancel" ||
        strcasecmp(answer.c_str(), reinterpret_cast<const char *>(second)) == 0)
        return 1;
    StandInUngetAnswer(answer);
    return -1;
}

// True when the message released the mouse over the button.
static bool ClickedButton(const MSG &msg, WindowPtr button) {
    if (msg.message != WM_LBUTTONUP || msg.hwnd != button) return false;
    RECT r;
    GetClientRect(button, &r);
    const int x = int(int16_t(msg.lParam & 0xFFFF)), y = int(int16_t((msg.lParam >> 16) & 0xFFFF));
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

int AskTwoButtons(int list, int question, int firstButton, int secondButton) {
    if (gQuestionWindow) {
        DisposeWindow(gQuestionWindow);
        gQuestionWindow = nullptr;
    }
    WindowPtr savedPort = nullptr;
    GetPort(&savedPort);
    const Rect bounds{400 - kQuestionWidth / 2, 200 - kQuestionHeight / 2, 400 + kQuestionWidth / 2,
                      200 + kQuestionHeight / 2};
    WindowPtr window = NewWindowFromIndString(&bounds, kTitleList, kQuestionTitle, 1, 16, nullptr, 0, 0);
    if (!window) return 1;
    gQuestionWindow = window;
    ControlHandle first = NewButtonFromIndString(window, 50, 45, 190, 65, list, firstButton);
    ControlHandle second = NewButtonFromIndString(window, 50, 70, 190, 90, list, secondButton);
    DrawQuestion(window, list, question);

    int answer = -1;
    std::vector<std::pair<HWND, RECT>> putAside;
    while (answer < 0) {
        MSG msg;
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // Nothing waiting: the scripted answer; else, while a person at the display or the
            // input script can still answer, wait for them; else the second button.
            answer = ScriptedQuestionAnswer(list, firstButton, secondButton);
            if (answer >= 0) break;
            if (answer == -2 && (StandInDisplayUsed() || StandInInputScriptLinesLeft() > 0) && WaitMessage()) {
                answer = -1;
                continue;
            }
            answer = 1; // the second button, as Return gives
            break;
        }
        if (msg.message == WM_QUIT) {
            PostQuitMessage(int(msg.wParam));
            answer = 1;
            break;
        }
        if ((msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && msg.wParam == VK_RETURN) {
            answer = 1;
            break;
        }
        if (msg.message == WM_PAINT && msg.hwnd == window) {
            BeginUpdate(window);
            DrawQuestion(window, list, question);
            EndUpdate(window);
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        // A window its procedure could not draw now (the event loop draws it) keeps its request
        // for the event loop: put aside meanwhile, so that it is not offered again and again.
        RECT update{};
        if (msg.message == WM_PAINT && msg.hwnd && GetUpdateRect(msg.hwnd, &update, FALSE)) {
            putAside.emplace_back(msg.hwnd, update);
            ValidateRect(msg.hwnd, nullptr);
        }
        if (ClickedButton(msg, first)) answer = 0;
        if (ClickedButton(msg, second)) answer = 1;
    }
    for (const auto &[left, update] : putAside)
        if (IsWindow(left)) InvalidateRect(left, &update, FALSE);
    if (gQuestionWindow == window) gQuestionWindow = nullptr;
    DisposeWindow(window);
    RestorePort(savedPort);
    return answer;
}

// ---- The sheet batch -------------------------------------------------------------------------

static void ClearSheetBatch() {
    gSheetBatchKind = kSheetBatchNone;
    gSheetBatchIndex = 0;
    gSheetBatchLength = 0;
    gSheetBatchCount = 0;
    gSheetBatchPadded = 0;
    gSheetBatchAffixLength = 0;
    gSheetBatchBase = 0;
    gSheetBatchEnded = 0;
    gSerialStart[0] = gSheetBatchEnd[0] = gSheetBatchIncrement[0] = gSheetBatchCurrent[0] = 0;
}

void BeginSheetBatchLabels() {
    if (gSheetBatchIndex == 0) {
        gLabelDataKinds = 0;
        gSecondImportOpen = 0;
    } else {
        gSheetBatchLength = gCodeDataLength;
    }
}

// Item 0's data text and template: text, a vertical tab, the prefix, a vertical tab, the suffix.
static void SetItemZeroSerial(LayoutItem *item, const char *text) {
    const std::string value = std::string(text) + kVerticalTab + gSerialPrefix + kVerticalTab + gSerialSuffix;
    CopyCut(item->data, kItemFieldBytes, value.c_str());
    std::memcpy(item->itemTemplate, item->data, kItemFieldBytes);
}

// Merges the current import record into item 0 (the text before a "|" as its data, the rest as
// its second field) and sets the lengths to the merged text's. Returns the merged length.
static int MergeRecordIntoItemZero(LayoutItem *item) {
    char merged[kItemFieldBytes];
    int length = MergeImportFields(merged, kItemFieldBytes, item->itemTemplate);
    if (char *bar = std::strchr(merged, '|')) {
        *bar = 0;
        CopyCut(gSecondField, kCodeDataSize, bar + 1);
        gSecondFieldLength = int(std::strlen(gSecondField));
        CopyCut(item->secondField, kItemFieldBytes, bar + 1);
    }
    gCodeDataLength = gHumanTextLength = length;
    item->dataLength = length;
    CopyCut(item->data, kItemFieldBytes, merged);
    return length;
}

int NextSheetBatchLabel() {
    if (gSheetBatchKind == kSheetBatchNone || gSheetBatchIndex == 0) return 0;
    gSheetBatchIndex++;
    LayoutItem *item = GetLayoutItem(0);
    if (gSheetBatchKind == kSheetBatchSerial) {
        if (gSheetBatchPadded) {
            const long long next =
                std::strtoll(gSheetBatchCurrent, nullptr, 10) + std::strtoll(gSheetBatchIncrement, nullptr, 10);
            const int width = int(std::strlen(gSheetBatchCurrent));
            if (next > std::strtoll(gSheetBatchEnd, nullptr, 10) || width == 0)
                gSheetBatchCurrent[0] = 0;
            else
                std::snprintf(gSheetBatchCurrent, sizeof gSheetBatchCurrent, "%0*lld", width, next);
        } else {
            StepSerialNumber(gSerialStart, gSheetBatchEnd, gSheetBatchIncrement,
                             gSheetBatchLength - gSheetBatchAffixLength - 1, gSheetBatchBase, gSheetBatchCurrent);
        }
        // Past the end the sheet stops: no label repeats the last number.
        if (gSheetBatchCurrent[0] == 0) return 1;
        if (item) SetItemZeroSerial(item, gSheetBatchCurrent);
        return 0;
    }
    // Import: the records wanted are placed, or the file ended.
    if (gSheetBatchEnded != 0) {
        gSheetBatchEnded = 2;
        return 1;
    }
    if (gSheetBatchCount > 0 && gSheetBatchIndex > gSheetBatchCount) return 1;
    const bool ended = ReadImportRecord() == 1;
    if (ended) NoteRefusedImportRecord();
    bool empty = true;
    for (const char *field : gImportRecord)
        if (field[0]) empty = false;
    if (ended) gSheetBatchEnded = empty ? 2 : 1;
    if (ended && empty) return 1;
    if (item) MergeRecordIntoItemZero(item);
    return 0;
}

void InstallLayoutOutputHooks() {
    gOutputLayout.pagesToPrint = &gPagesToPrint;
    gOutputLayout.selectedItemKinds = GetSelectedItemKinds;
    gOutputLayout.beginSheetLabels = BeginSheetBatchLabels;
    gOutputLayout.nextSheetLabel = NextSheetBatchLabel;
}

// ---- The batches -----------------------------------------------------------------------------

// Item 0, made when the single-code document has none.
static LayoutItem *ItemZero() {
    if (gSheet.lastItemIndex < 0) MakeSingleBarcodeItem();
    return GetLayoutItem(0);
}

// The code texts a data check may change, kept so that the batch's own state is left as it was.
struct KeptCodeTexts {
    char data[kCodeDataSize], human[kCodeDataSize], second[kCodeDataSize], addOn[kCodeDataSize];
    int dataLength, humanLength, secondLength, addOnLength;
};

static void KeepCodeTexts(KeptCodeTexts *k) {
    std::memcpy(k->data, gCodeData, sizeof k->data);
    std::memcpy(k->human, gHumanText, sizeof k->human);
    std::memcpy(k->second, gSecondField, sizeof k->second);
    std::memcpy(k->addOn, gAddOnDigits, sizeof k->addOn);
    k->dataLength = gCodeDataLength;
    k->humanLength = gHumanTextLength;
    k->secondLength = gSecondFieldLength;
    k->addOnLength = gAddOnLength;
}

static void RestoreCodeTexts(const KeptCodeTexts &k) {
    std::memcpy(gCodeData, k.data, sizeof k.data);
    std::memcpy(gHumanText, k.human, sizeof k.human);
    std::memcpy(gSecondField, k.second, sizeof k.second);
    std::memcpy(gAddOnDigits, k.addOn, sizeof k.addOn);
    gCodeDataLength = k.dataLength;
    gHumanTextLength = k.humanLength;
    gSecondFieldLength = k.secondLength;
    gAddOnLength = k.addOnLength;
}

// A batch's record whose data is longer than the type holds with its check digit: refused with
// the type's message naming the record (number and text), and true. The data is measured as the
// maker takes it (separators dropped as from typed data); the batch's texts are left as they were.
static bool RecordRefused(int number, const char *text) {
    static KeptCodeTexts kept;
    KeepCodeTexts(&kept);
    const std::string second(gSecondField, strnlen(gSecondField, kCodeDataSize - 1));
    char data[kCodeDataSize];
    CopyCut(data, sizeof data, text);
    SplitCodeText(data, int(std::strlen(data)), second.c_str(), int(second.size()));
    const std::string record = "record " + std::to_string(number) + ": " + data;
    const bool refused = RefuseOverlongData(record.c_str()) != 0;
    RestoreCodeTexts(kept);
    return refused;
}

// Draws the code of a batch's record (number and data). A code its type refuses says why once, naming
// the record as the length check does (in a batch to one file, as the layout drawing says it), and
// sets gSingleCodeRefused; the batch goes on.
static void RenderRecordCode(bool single, int number, const char *data) {
    if (single) {
        RenderLayout(0, 0, kRenderScreen);
        return;
    }
    const unsigned refusals = RefusalCount();
    const int quiet = gDrawingLabelLayout;
    gDrawingLabelLayout = 1; // the refusal's message is held back, to be shown with the record
    RenderLayout(0, 0, kRenderScreen);
    gDrawingLabelLayout = quiet;
    if (RefusalCount() == refusals) return;
    char text[600];
    std::snprintf(text, sizeof text, "%.255s (record %d: %.255s)", LastRefusalMessage(), number, data);
    AlertText(text);
}

// "Save All Codes To Single File": asked when an export sheet is set; true for "Yes".
static bool AskSingleFile() {
    return gExportSheetLayout.labelWidth != 0 &&
           AskTwoButtons(kQuestionList, kSingleFileQuestion, kYesButton, kNoButton) == 0;
}

// The end of a batch: the progress window closed, or the preview put away.
static void EndBatchWindows(bool hidden) {
    if (hidden) {
        CloseProgress();
        return;
    }
    if (gMainWindow) BringToFront(gMainWindow);
    CloseLayoutWindow();
    if (gMainWindow) SetPort(gMainWindow);
}

static int MakeCodePageCode() {
    gRenderResult = RenderLayout(0, 0, kRenderScreen);
    // A code that cannot be made has said why; no file is written for it.
    if (gSingleCodeRefused) return 1;
    if (!BatchDialogsHidden()) return 0;
    SaveOutput();
    const bool matrix = std::find(std::begin(kMatrixPreviewFamilies), std::end(kMatrixPreviewFamilies), gCodeFamily) !=
                        std::end(kMatrixPreviewFamilies);
    if (gHumanReadable == 1 && matrix && gLayoutWindow) {
        CloseLayoutWindow();
        if (gMainWindow) SetPort(gMainWindow);
        // The single-code document again: its items go first, then a new item 0 takes the settings.
        DisposeItemList(gItems, &gSheet);
        ResetSheetLayout();
        if (ItemZero()) {
            gItemText = nullptr;
            StoreItemSettings(0, kItemBarcode);
        }
    }
    return 0;
}

static void MakeSerialBatch() {
    const bool single = AskSingleFile();
    if (single) {
        gSheetBatchKind = kSheetBatchSerial;
        gSheetBatchIndex = 1;
    }
    char text[kTextBytes];
    int n = FieldText(gSerialPageFields[kSerialPrefix], text);
    StripHyphens(text, n, gSerialPrefix, kItemTextSize);
    n = FieldText(gSerialPageFields[kSerialSuffix], text);
    StripHyphens(text, n, gSerialSuffix, kItemTextSize);

    int dataLength = 0;
    char start[kTextBytes], end[kTextBytes], increment[kTextBytes], current[kTextBytes];
    if (ReadSerialPageFields(&dataLength, start, end, increment, current) != 0) {
        ClearSheetBatch();
        RenderLayout(0, 0, kRenderScreen);
        return;
    }
    // "start|number": the number, zero-padded to its own width, is the second field.
    bool padded = false;
    char number[kTextBytes] = {};
    int numberWidth = 0;
    if (char *bar = std::strchr(current, '|')) {
        padded = true;
        const long long value = std::strtoll(bar + 1, nullptr, 10);
        numberWidth = std::clamp(int(std::strlen(bar + 1)), 1, 40);
        std::snprintf(number, sizeof number, "%0*lld", numberWidth, value);
        *bar = 0;
    }
    const bool hidden = BatchDialogsHidden();
    const bool textFile = gOutputKind == kOutputTextFile;
    if (gExportSheetLayout.labelWidth == 0 && (hidden || textFile)) OpenProgressWindow(kMakingSerialCodes);
    const int affix = int(std::strlen(gSerialPrefix) + std::strlen(gSerialSuffix));
    const int digits = std::min(dataLength - affix, kTextBytes - 2); // the counter's width
    if (single) {
        gSheetBatchLength = dataLength;
        CopyCut(gSerialStart, sizeof gSerialStart, start);
        CopyCut(gSheetBatchEnd, sizeof gSheetBatchEnd, end);
        CopyCut(gSheetBatchIncrement, sizeof gSheetBatchIncrement, increment);
        CopyCut(gSheetBatchCurrent, sizeof gSheetBatchCurrent, padded ? number : current);
        gSheetBatchPadded = padded;
        gSheetBatchAffixLength = affix;
        gSheetBatchBase = gSerialBase;
    }
    const long long endValue = std::strtoll(end, nullptr, 10);
    const long long step = std::strtoll(increment, nullptr, 10);

    LayoutItem *item = ItemZero();
    int record = 0;
    do {
        record++;
        const std::string data = std::string(gSerialPrefix) + (padded ? "" : current) + gSerialSuffix;
        // The padded form's number is the second field: the code data is the prefix and suffix
        // alone, shorter than the data length (whose bytes past the text the encoder refused).
        gCodeDataLength = gHumanTextLength = padded ? int(data.size()) : dataLength;
        if (padded) {
            CopyCut(gSecondField, kCodeDataSize, number);
            CopyCut(gAddOnDigits, kCodeDataSize, number);
            gSecondFieldLength = gAddOnLength = int(std::strlen(number));
        }
        CopyCut(gCodeData, kCodeDataSize, data.c_str());
        CopyCut(gHumanText, kCodeDataSize, data.c_str());
        CopyCut(gItemTemplate, kItemTextSize, data.c_str());
        if (hidden) ShowProgressText(gCodeData, int32_t(std::strlen(gCodeData)));
        if (item) {
            gItemText = item->extra;
            StoreItemSettings(0, kItemBarcode);
        }
        // A number the type cannot hold is refused and the series goes on; nothing is written for
        // it.
        const bool refused = !single && RecordRefused(record, data.c_str());
        if (!refused) {
            const int keptHidden = gHideBatchDialogs;
            if (textFile) gHideBatchDialogs = 1;
            RenderRecordCode(single, record, data.c_str());
            gHideBatchDialogs = keptHidden;
            // A code the encoder refused has said why; no file is written for it (the picture and
            // texts left are the previous code's).
            if (!gSingleCodeRefused) {
                // Named from the code as composed: the encoder may have turned gCodeData into its own form.
                SetBatchName(data.c_str());
                SaveOutput();
            }
        }
        // A sheet batch: the one file holds the series, stepped by the export itself.
        if (single) break;
        if (padded) {
            const long long next = std::strtoll(number, nullptr, 10) + step;
            if (step <= 0 || next > endValue)
                number[0] = 0;
            else
                std::snprintf(number, sizeof number, "%0*lld", numberWidth, next);
        } else {
            StepSerialNumber(current, end, increment, digits - 1, gSerialBase, current);
        }
    } while (padded ? number[0] != 0 : current[0] != 0);

    ClearSheetBatch();
    EndBatchWindows(hidden || textFile);
    // The series' names end with it: the next code is named from its own data.
    gOutputName[0] = 0;
}

// Opens the import file for reading as gImportRefNum and takes its record end from the first line
// (the first carriage return or line feed; 0 when the file ends first). False when it cannot be
// opened.
static bool OpenBatchImportFile(int16_t *refNum) {
    if (gImportFileName[0] == 0) {
        NoteFileFailure("", "no import file was named", 0);
        return false;
    }
    Str255 path;
    std::memcpy(path, gImportFileName, sizeof path);
    path[path[0] + 1] = 0;
    errno = 0;
    if (HOpen(gImportFileRef, gImportFileDirId, path, fsRdPerm, refNum) != noErr) {
        // Nothing is made: whoever asked (an automation client) is told why.
        NoteFileFailure(reinterpret_cast<const char *>(path + 1), "cannot open the import file", errno);
        return false;
    }
    gImportRecordEnd = 0;
    // The first line end within the longest record there can be; a first line longer than that
    // (a file without line ends, or not text) is refused at once, before any code is made.
    for (int32_t read = 0;; read++) {
        unsigned char c = 0;
        int32_t count = 1;
        if (FSRead(*refNum, &count, &c) != noErr || count != 1) break;
        if (c == '\r' || c == '\n') {
            gImportRecordEnd = c;
            break;
        }
        if (read == kMaxImportRecordBytes) {
            NoteImportRecordTooLong();
            FSClose(*refNum);
            *refNum = 0;
            return false;
        }
    }
    SetFPos(*refNum, 1, 0);
    return true;
}

static void MakeImportBatch() {
    if (gSheet.labelWidth != 0) {
        if (gImportFileName[0] == 0) OpenImportFile();
        RenderLayout(0, 0, kRenderScreen);
        return;
    }
    gDataSource = kDataImport;
    int dataLength = 0, fieldToTake = 0, startLine = 0, nameField = 0, howMany = 0;
    Str255 fileName = {}, separator = {}, recordEnd = {}, mergeTemplate = {};
    ReadImportPageFields(&dataLength, fileName, separator, recordEnd, mergeTemplate, &fieldToTake, &startLine,
                         &nameField, &howMany);
    if (howMany <= 0) return;
    LayoutItem *item = ItemZero();
    if (!item) return;
    // The template typed on the page (or the field an automation request takes) is item 0's.
    if (mergeTemplate[0] != 0) {
        CopyCut(item->itemTemplate, kItemFieldBytes, reinterpret_cast<const char *>(mergeTemplate));
    } else if (fieldToTake > 0 && item->itemTemplate[0] == 0) {
        char merge[32];
        const int n = std::snprintf(merge, sizeof merge, "<<%d>>", fieldToTake);
        item->itemTemplate[0] = char(n);
        CopyCut(item->itemTemplate + 1, kItemFieldBytes - 1, merge);
    }

    const bool single = AskSingleFile();
    if (single) {
        gSheetBatchKind = kSheetBatchImport;
        gSheetBatchIndex = 1;
        gSheetBatchCount = howMany;
    }
    // No file named (a new or opened layout forgets the one chosen): it is asked for, as printing
    // does; a cancelled choice makes nothing.
    if (gImportFileName[0] == 0) OpenImportFile();
    int16_t refNum = 0;
    if (!OpenBatchImportFile(&refNum)) {
        ClearSheetBatch();
        return;
    }
    gImportRefNum = refNum;
    bool secondOpen = false;
    if (gUseSecondImportFile) {
        Str255 first;
        std::memcpy(first, gImportFileName, sizeof first);
        OpenImportFile();
        Str255 path;
        std::memcpy(path, gImportFileName, sizeof path);
        path[path[0] + 1] = 0;
        int16_t second = 0;
        secondOpen = HOpen(gImportFileRef, gImportFileDirId, path, fsRdPerm, &second) == noErr;
        std::memcpy(gImportFileName, first, sizeof first);
        if (secondOpen) {
            gSecondImportRefNum = second;
            gSecondImportOpen = 1;
        }
    }

    // The lines before the start line, each read as one field up to the record end.
    bool ended =
        SkipImportLines(startLine - 1, uint8_t(gImportRecordEnd ? gImportRecordEnd : recordEnd[1]), secondOpen);
    if (ended) NoteRefusedImportRecord();

    const bool hidden = BatchDialogsHidden();
    if (!ended) {
        if (gExportSheetLayout.labelWidth == 0 && hidden) OpenProgressWindow(kImportingCodes);
        for (int i = 1;; i++) {
            gOutputName[0] = 0;
            // A sheet holds many records: after the first sheet the export has the next one ready.
            if (!single || i == 1) {
                ended = ReadImportRecord() == 1;
                if (ended && NoteRefusedImportRecord()) break;
                gCodeDataLength = gHumanTextLength = dataLength;
                MergeRecordIntoItemZero(item);
            }
            // A record the type cannot hold is refused and the batch goes on; nothing is written
            // for it.
            if (item->data[0] != 0 && !(!single && RecordRefused(i, item->data))) {
                RenderRecordCode(single, i, item->data);
                // A code the encoder refused has said why; no file is written for it.
                if (!gSingleCodeRefused) {
                    gCodeDataLength = gHumanTextLength = int(strnlen(gHumanText, kCodeDataSize - 1));
                    if (nameField > 0 && nameField <= kImportFields)
                        CopyCut(gOutputName, kOutputNameSize, gImportRecord[nameField - 1]);
                    else
                        SetBatchName(gHumanText);
                    SaveOutput();
                }
            }
            if (hidden) UpdateProgressBar(i, howMany);
            if (single) {
                i = std::max(i, gSheetBatchIndex - 1); // the labels the sheet placed
                ended = ended || gSheetBatchEnded == 2;
            }
            if (i + 1 > howMany || ended) break;
        }
    }
    gOutputFolder[0] = 0;
    ClearSheetBatch();
    if (hidden) UpdateProgressBar(howMany, howMany);
    FSClose(gImportRefNum);
    gImportRefNum = 0;
    if (secondOpen) FSClose(gSecondImportRefNum);
    gSecondImportRefNum = 0;
    gSecondImportOpen = 0;
    if (hidden) EndBatchWindows(true);
    gOutputName[0] = 0;
}

int MakeCodeBatch() {
    InstallLayoutOutputHooks();
    int refused = 0;
    gSheetBatchKind = kSheetBatchNone;
    if (gTextAboveCodeMode == 2) PortableViews::RunXmlDialog("filetest.xml", "TextAboveCode");
    switch (gPalettePage) {
    case 0:
        refused = MakeCodePageCode();
        break;
    case 1:
        if (gSheet.labelWidth == 0) MakeSerialBatch();
        break;
    case 2:
        MakeImportBatch();
        break;
    default:
        break;
    }
    InitCursor();
    return refused;
}

void ResetBatchGlobals() {
    gAutoImport = AutoImportSettings{};
    ClearSheetBatch();
}
