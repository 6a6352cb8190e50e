// The print loop: PrintLabels walks the label positions of each page in the chosen order and
// draws the label at each with RenderLayout, letting serial numbers, imported records and
// questions advance; cut marks; "Page %i of %i"; the 4Sheet blank page; the stop key; endless
// repeat. Also the start and end of the platform's print job, which report a failing printer.
//
// Divisions: the print job / cut marks and the stop key / the variable data of a job / the loop.
#include "layout/printloop.h"

#include "frame/globals/globals.h"
#include "layout/batches.h"
#include "layout/globals/sheet.h"
#include "layout/items.h"
#include "layout/layoutfile.h"
#include "layout/pressjob.h"
#include "layout/printsettings.h"
#include "layout/render.h"
#include "layout/units.h"
#include "layout/variable.h"
#include "output/globals/globals.h"
#include "output/outputnames.h"
#include "platform/gdi/gdi.h"
#include "platform/print/print.h"
#include "platform/text/text.h"
#include "platform/user/display.h"
#include "platform/user/user.h"
#include "symbology/settings.h"
#include "toolbox/filefailures.h"
#include "toolbox/files.h"
#include "toolbox/input.h"
#include "toolbox/interface.h"
#include "toolbox/memory.h"
#include "toolbox/pens.h"
#include "toolbox/pictures.h"
#include "toolbox/ports.h"
#include "toolbox/printing.h"
#include "toolbox/progress.h"
#include "toolbox/prompts.h"
#include "toolbox/shapes.h"
#include "toolbox/strings.h"
#include "toolbox/textcopy.h"
#include "toolbox/windows.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// The alerts of a failing printer (list 136).
enum : int {
    kAlertFileError = 33,  // "Error creating file": the printer's file could not be written
    kAlertPortFailed = 26, // "Sorry I failed to start up the port Please try again": the queue refused it
    kAlertNoPrinter = 66   // "You must set a default printer. See Windows Help 'default printer setting'"
};

static const char kStartRecordPrompt[] = "What Record to Start At?";
static const char kHowManyPrompt[] = "Import how many?";
static const char kNoRecordsAlert[] = "The import file has no record to print from the start record on";
static const unsigned char kThermalPrinting[] = "\x10Thermal Printing";
static const char kPageOfPages[] = "Page %i of %i";
static const int kPreviewSide = 1728; // the preview picture's frame, points

int gLabelsToPrint;
int gPagesToPrint = 1;
int gCopies = 1;
int gRepeatEachLabel = 1;
int gStartColumn = 1;
int gStartRow = 1;
int gPrintDownFirst;
int gLabelOrder;
int gDrawCutMarks;
int gPrintForm;
int gFourSheetPage;
int gLabelsPrinted;
int gLabelDataKinds;

// ---- The print job ---------------------------------------------------------------------------

// The job state of the default printer, without a dialog: what the job dialog sets up once a
// printer is chosen. False when there is no printer.
static bool StartOnDefaultPrinter() {
    PRINTDLGA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
    dialog.hwndOwner = gDialogOwnerWindow;
    const BOOL found = PrintDlgA(&dialog);
    if (dialog.hDevMode) GlobalFree(dialog.hDevMode);
    if (dialog.hDevNames) GlobalFree(dialog.hDevNames);
    if (!found || !dialog.hDC) return false;
    gPortDC = dialog.hDC;
    gPrinterDC = dialog.hDC;
    gPrinting = 1;
    SetAbortProc(gPrinterDC, PrintAbortProc);
    gPrinterDpi = GetDeviceCaps(gPrinterDC, LOGPIXELSX);
    gPrintScale = gPrinterDpi / 72;
    return true;
}

static void SetRecordPages(Handle record, int first, int last, int copies) {
    if (!record) return;
    unsigned char *bytes = HLock(record);
    if (!bytes) return;
    TPrint print;
    std::memcpy(&print, bytes, sizeof print);
    print.firstPage = int16_t(first);
    print.lastPage = int16_t(std::clamp(last, -32768, 32767));
    print.copies = int16_t(std::clamp(copies, -32768, 32767));
    std::memcpy(bytes, &print, sizeof print);
    HUnlock(record);
}

// The scale mode before the job: the job's pages are drawn in printer units, without the screen's
// zoom factor and left margin.
static ScaleMode gScaleModeBeforeJob = kScaleScreen;
// The person chose the printer of the job in the print dialog.
static bool gJobPrinterChosen = false;

// The printer's file that could not be made or written, noted with its reason for whoever asked
// for the print (the alert says only that it failed).
static void NotePrintFileFailure() {
    const StandInPrintFileFailureRecord &failure = StandInPrintFileFailure();
    if (!failure.path.empty()) NoteFileFailure(failure.path.c_str(), "cannot write the print file", failure.error);
}

int StartPrintJob(Handle record, int showDialog, int firstPage, int lastPage, int copies) {
    gJobPrinterChosen = showDialog != 0;
    if (showDialog) {
        if (!PrJobDialog(record)) {
            if (CommDlgExtendedError() == 0) return 0; // cancelled
            AlertListString(kAlertNoPrinter);
            return -1;
        }
    } else if (!StartOnDefaultPrinter()) {
        AlertListString(kAlertNoPrinter);
        return -1;
    }
    SetRecordPages(record, firstPage, lastPage, copies);
    // The job takes the document's name (without its folder) as its title.
    const std::string document(reinterpret_cast<const char *>(gDocName + 1), gDocName[0]);
    const size_t separator = document.find_last_of("\\/");
    const std::string title = separator == std::string::npos ? document : document.substr(separator + 1);
    snprintf(gPrintDocumentName, sizeof gPrintDocumentName, "%s", title.c_str());
    if (PrOpenDoc(record, nullptr, nullptr) <= 0) {
        NotePrintFileFailure();
        AlertListString(kAlertFileError);
        gPrintContinue = 0;
        PrCloseDoc(nullptr);
        return -1;
    }
    gScaleModeBeforeJob = gScaleMode;
    gScaleMode = kScaleNone;
    return 1;
}

void ReportPrinterFailure() {
    NotePrintFileFailure();
    AlertListString(kAlertFileError);
}

// The queue refused the document: the port's alert, with the spooler's reason and where the
// document is kept.
static void ReportSpoolFailure() {
    const StandInSpoolFailureRecord &failure = StandInSpoolFailure();
    unsigned char text[256];
    GetIndString(text, 136, kAlertPortFailed);
    text[sizeof text - 1] = 0;
    std::string message(reinterpret_cast<const char *>(text));
    std::string reason = failure.reason;
    while (!reason.empty() && reason.back() == '.')
        reason.pop_back();
    if (!reason.empty()) message += ": " + reason;
    if (!failure.keptFile.empty()) message += ". The document is kept in " + failure.keptFile;
    AlertText(message.c_str());
}

// A document printed to a file printer (the PDF printer) stays in a file: the person at the display
// who chose that printer is told which. Nobody is asked to press OK when no dialog was shown (an
// automation client that turned the print screen off) or the interface is hidden.
static void ReportPrintedFile() {
    const std::string &file = StandInPrintedFile();
    if (file.empty() || !gJobPrinterChosen || !StandInDisplayUsed() || gHideUserInterface == 1) return;
    AlertText(("Printed to " + Utf8ToCp1252(file)).c_str());
}

int EndPrintJob(int failed) {
    int printed = 0;
    if (failed || !gPrintContinue || !gPrinterDC) {
        gPrintContinue = 0; // the document is abandoned: its file is removed
    } else if (EndDoc(gPrinterDC) <= 0) {
        ReportPrinterFailure();
    } else if (!StandInSpoolDocument(gPrinterDC)) {
        ReportSpoolFailure();
    } else {
        printed = 1;
    }
    // Closes the cancel dialog and releases the printer (the document itself is ended above).
    PrCloseDoc(nullptr);
    gScaleMode = gScaleModeBeforeJob;
    if (printed) ReportPrintedFile();
    return printed;
}

// ---- Cut marks and the stop key --------------------------------------------------------------

// A line between two points given in points, on the printer's scale.
static void ScaledLine(int h1, int v1, int h2, int v2) {
    MoveTo(int32_t(h1 * gPrintScale), int32_t(v1 * gPrintScale));
    LineTo(int32_t(h2 * gPrintScale), int32_t(v2 * gPrintScale));
}

void DrawCutMarks(int x, int y, int columnFlag, int paperLeft, int paperTop) {
    const SheetLayout &s = gSheet;
    const int across = GetLabelsAcross(s), down = GetLabelsDown(s);
    const int width = s.labelWidth / 10, height = s.labelHeight / 10;
    const int gapAcross = s.gapAcross / 10, gapDown = s.gapDown / 10;
    PenNormal();
    const int pen = std::max(1, int(gPrintScale));
    PenSize(pen, pen);
    if (columnFlag == 1) {
        const int t = paperTop + s.topMargin / 10 - 2;
        const int b = t + down * ((s.labelHeight + s.gapDown) / 10) - gapDown + 3;
        for (int h : {x, x + width - 1}) {
            ScaledLine(h, t - 2, h, t);
            ScaledLine(h, b, h, b + 2);
        }
    } else {
        const int l = paperLeft + s.leftMargin / 10;
        const int gw = GetCentreGapWidth(s) / 10;
        const int r = l + gw + across * ((s.labelWidth + s.gapAcross) / 10) - gapAcross;
        const int g = GetCentreGapColumn(s);
        for (int v : {y, y + height - 1}) {
            ScaledLine(l - 4, v, l - 2, v);
            ScaledLine(r, v, r + 2, v);
            if (g > 0 && gw > 0) {
                const int gapLeft = l + g * ((s.labelWidth + s.gapAcross) / 10) - gapAcross + 2;
                const int gapRight = gapLeft + gw + gapAcross - 4;
                ScaledLine(gapLeft - 2, v, gapLeft, v);
                ScaledLine(gapRight, v, gapRight - 2, v);
            }
        }
    }
    PenNormal();
}

int IsStopKeyDown() {
    KeyMap keys;
    GetKeys(keys);
    if (keys[1] == kKeyMapOption) return 1;
    // No event translation runs while the job prints, so an Alt key held down counts as well.
    return (GetAsyncKeyState(VK_MENU) & 0x8000) ? 1 : 0;
}

// ---- The variable data of a job --------------------------------------------------------------

namespace {

// What a job changes in an item: its data text, template, lengths and repeat count, kept so that
// a job that printed nothing leaves the items as they were.
struct ItemVariables {
    char data[kItemFieldBytes];
    char secondField[kItemFieldBytes];
    char itemTemplate[kItemFieldBytes];
    int32_t dataLength;
    int32_t secondLength;
    int16_t layerFlags;
};

// The import files of a job and how many records it takes (0: all).
struct JobImport {
    bool open = false;
    bool secondOpen = false;
    int howMany = 0;
    int recordsRead = 0;
    int kind = 0; // the import kind of the item that opened the file: every record is read by it
};

} // namespace

static std::vector<ItemVariables> KeepItemVariables() {
    std::vector<ItemVariables> kept;
    for (int i = 0; i <= gSheet.lastItemIndex && i < kMaxItems; i++) {
        ItemVariables v{};
        if (const LayoutItem *item = GetLayoutItem(i)) {
            std::memcpy(v.data, item->data, sizeof v.data);
            std::memcpy(v.secondField, item->secondField, sizeof v.secondField);
            std::memcpy(v.itemTemplate, item->itemTemplate, sizeof v.itemTemplate);
            v.dataLength = item->dataLength;
            v.secondLength = item->secondLength;
            v.layerFlags = item->layerFlags;
        }
        kept.push_back(v);
    }
    return kept;
}

static void RestoreItemVariables(const std::vector<ItemVariables> &kept) {
    for (int i = 0; i < int(kept.size()); i++) {
        LayoutItem *item = GetLayoutItem(i);
        if (!item) continue;
        std::memcpy(item->data, kept[i].data, sizeof item->data);
        std::memcpy(item->secondField, kept[i].secondField, sizeof item->secondField);
        std::memcpy(item->itemTemplate, kept[i].itemTemplate, sizeof item->itemTemplate);
        item->dataLength = kept[i].dataLength;
        item->secondLength = kept[i].secondLength;
        item->layerFlags = kept[i].layerFlags;
    }
}

static int ItemSource(const LayoutItem *item) {
    return item->humanSource / 2;
}

// After the job: serial and asked items keep the data text they reached as their template (when
// `printed`), so that the next job continues after the last number printed; imported items take
// their template back as data text.
static void PutItemTextsBack(bool printed) {
    for (int i = 0; i <= gSheet.lastItemIndex && i < kMaxItems; i++) {
        LayoutItem *item = GetLayoutItem(i);
        if (!item || (item->kind != kItemText && item->kind != kItemBarcode)) continue;
        const int source = ItemSource(item);
        if ((source == kDataSerial || source == kDataAskAtPrint) && item->itemTemplate[0] != 0) {
            if (printed) std::memcpy(item->itemTemplate, item->data, sizeof item->data);
        } else if (source == kDataImport) {
            // The template is a length byte and the merge text.
            const size_t n = std::min<size_t>(uint8_t(item->itemTemplate[0]), kItemFieldBytes - 2);
            std::memmove(item->data, item->itemTemplate + 1, n);
            item->data[n] = 0;
        }
    }
}

// A serial item whose data length leaves fewer places than its counter has: the job would print
// the number cut, and the same one on every label. False (the item named in an alert and in
// gLabelCodeRefusal) when one is found, else true.
static bool SerialNumbersFitTheirLengths() {
    for (int i = 0; i <= gSheet.lastItemIndex && i < kMaxItems; i++) {
        const LayoutItem *item = GetLayoutItem(i);
        if (!item || (item->kind != kItemText && item->kind != kItemBarcode)) continue;
        if (ItemSource(item) != kDataSerial || item->itemTemplate[0] == 0 || item->dataLength <= 0) continue;
        // The data text: the counter, a vertical tab, the prefix, a vertical tab, the suffix.
        const std::string data(item->data, strnlen(item->data, sizeof item->data));
        const size_t tab = data.find('\v');
        const std::string counter = data.substr(0, tab);
        const std::string rest = tab == std::string::npos ? std::string() : data.substr(tab + 1);
        const size_t tab2 = rest.find('\v');
        const std::string prefix = rest.substr(0, tab2);
        const std::string suffix = tab2 == std::string::npos ? std::string() : rest.substr(tab2 + 1);
        const int places = item->dataLength - int(prefix.size() + suffix.size());
        if (places >= int(counter.size())) continue;
        const int needed = int(prefix.size() + counter.size() + suffix.size());
        char message[600];
        std::snprintf(message, sizeof message,
                      "The serial number %.80s%.80s%.80s of item %d does not fit its length of %d characters: set "
                      "the length to %d.",
                      prefix.c_str(), counter.c_str(), suffix.c_str(), i, int(item->dataLength), needed);
        CopyCut(gLabelCodeRefusal, sizeof gLabelCodeRefusal, message);
        AlertText(message);
        return false;
    }
    return true;
}

// Opens the file named by the Str255 for reading; false when it cannot be opened (noted with its
// reason, for whoever asked for the print).
static bool OpenNamedFile(ConstStringPtr name, int16_t *refNum) {
    if (!name || name[0] == 0) {
        NoteFileFailure("", "no import file was named", 0);
        return false;
    }
    Str255 path;
    std::memcpy(path, name, size_t(name[0]) + 1);
    path[name[0] + 1] = 0;
    errno = 0;
    if (HOpen(gImportFileRef, gImportFileDirId, path, fsRdPerm, refNum) == noErr) return true;
    NoteFileFailure(reinterpret_cast<const char *>(path + 1), "cannot open the import file", errno);
    return false;
}

static void CloseImportFiles(JobImport &import) {
    if (import.open) FSClose(gImportRefNum);
    if (import.secondOpen) FSClose(gSecondImportRefNum);
    import.open = import.secondOpen = false;
    gImportRefNum = 0;
    gSecondImportRefNum = 0;
    gSecondImportOpen = 0;
}

// A number asked for with the prompt (the answer preset to "1"); the preset when nothing is read.
static int AskNumber(const char *prompt) {
    char answer[kAnswerTextSize] = "1";
    AskString(prompt, answer, "", "");
    int value = 1;
    std::sscanf(answer, "%d", &value);
    return value;
}

// Skips records of the open import files up to the start record asked for, each a line ended as
// the records are read (so that the start record is the one printed first, whatever the line's
// length and whether it ends with a carriage return or a line feed). False when the import file
// has no record left to print.
static bool SkipToStartRecord(const JobImport &import) {
    const int start = AskNumber(kStartRecordPrompt);
    gImportKind = import.kind;
    if (start > 1 && SkipImportLines(start - 1, ImportRecordEnd(), import.secondOpen)) {
        NoteRefusedImportRecord();
        return false;
    }
    return !ImportFileEnded(gImportRefNum);
}

// Step 3 of a job: the import files opened (asked for when none is named), the start record and
// the number of records asked, and gLabelDataKinds set. kPrintImportFailed when an import file
// cannot be opened, kPrintNoRecords when it holds no record from the start record on (everything
// opened is closed again), else kPrintDone.
static int PrepareItemData(JobImport &import) {
    for (int i = 0; i <= gSheet.lastItemIndex && i < kMaxItems; i++) {
        const LayoutItem *item = GetLayoutItem(i);
        if (!item) continue;
        const int source = ItemSource(item);
        if (source == kDataSerial) gLabelDataKinds |= kDataKindSerial;
        if (source == kDataAskAtPrint) gLabelDataKinds |= kDataKindAsk;
        if (source != kDataImport || (gLabelDataKinds & kDataKindImport)) continue;
        if (gImportFileName[0] == 0) OpenImportFile();
        if (!OpenNamedFile(gImportFileName, &gImportRefNum)) return kPrintImportFailed;
        import.open = true;
        import.kind = (uint16_t(item->layerFlags) >> 1) & 15; // as LoadItemSettings takes it
        if ((item->serialFlags >> 4) & 1) {
            Str255 first;
            std::memcpy(first, gImportFileName, sizeof first);
            OpenImportFile();
            const bool opened = OpenNamedFile(gImportFileName, &gSecondImportRefNum);
            std::memcpy(gImportFileName, first, sizeof first);
            if (!opened) {
                CloseImportFiles(import);
                return kPrintImportFailed;
            }
            import.secondOpen = true;
            gSecondImportOpen = 1;
        }
        if (!SkipToStartRecord(import)) {
            CloseImportFiles(import);
            return kPrintNoRecords;
        }
        import.howMany = std::max(0, AskNumber(kHowManyPrompt));
        gLabelDataKinds |= kDataKindImport;
    }
    return kPrintDone;
}

// True when every field of the current import record is empty.
static bool ImportRecordEmpty() {
    for (const char *field : gImportRecord)
        if (field[0]) return false;
    return true;
}

// ---- The loop --------------------------------------------------------------------------------

namespace {

// One job's walk over the label positions.
struct LabelWalk {
    int mode = kRenderPrinter;
    int paperLeft = 0, paperTop = 0;
    bool clipToCell = false; // each label's items stay inside its cell of the page
    Rect page{0, 0, 0, 0};   // the printer's page in its own units, where clipToCell is set
    int gapColumn = 0, gapWidth = 0;
    int across = 0, down = 0;
    bool cutMarks = false;
    JobImport *import = nullptr;
    bool done = false;    // the last label was drawn, or the import file ended
    bool ended = false;   // the import file ended
    bool stopped = false; // the question at print time was cancelled, or the job cancelled

    int X(int c) const {
        const SheetLayout &s = gSheet;
        int64_t x = paperLeft + ((int64_t(s.labelWidth) + s.gapAcross) * (c - 1) + s.leftMargin) / 10;
        if (gapColumn > 0 && c > gapColumn) x += gapWidth / 10;
        return int(x);
    }
    int Y(int r) const {
        const SheetLayout &s = gSheet;
        return int(paperTop + ((int64_t(s.labelHeight) + s.gapDown) * (r - 1) + s.topMargin) / 10);
    }

    // The cell of the label at column c, row r in printer units: the label grown by half the
    // distance to each neighbouring label, and out to the page's edge beside the sheet's margins.
    // Neighbours share an edge, so nothing is clipped twice or drawn twice.
    Rect Cell(int c, int r) const {
        const SheetLayout &s = gSheet;
        const double width = s.labelWidth / 10.0, height = s.labelHeight / 10.0;
        const double scale = gPrintScale;
        auto between = [scale](double end, int next) { return int32_t(std::lround((end + next) / 2 * scale)); };
        Rect cell;
        cell.left = c <= 1 ? page.left : between(X(c - 1) + width, X(c));
        cell.right = c >= across ? page.right : between(X(c) + width, X(c + 1));
        cell.top = r <= 1 ? page.top : between(Y(r - 1) + height, Y(r));
        cell.bottom = r >= down ? page.bottom : between(Y(r) + height, Y(r + 1));
        return cell;
    }

    // Draws the label at column c, row r (clipped to its cell on a printer page). False once
    // the job ends.
    bool Visit(int c, int r) {
        HRGN pageClip = nullptr;
        bool clipped = false;
        if (clipToCell && gPortDC) {
            pageClip = CreateRectRgn(0, 0, 0, 0);
            if (pageClip && GetClipRgn(gPortDC, pageClip) != 1) {
                DeleteObject(pageClip);
                pageClip = nullptr;
            }
            const Rect cell = Cell(c, r);
            ClipRect(&cell);
            if (pageClip) ExtSelectClipRgn(gPortDC, pageClip, RGN_AND);
            clipped = true;
        }
        const bool more = DrawLabel(c, r);
        if (clipped && gPortDC) SelectClipRgn(gPortDC, pageClip); // the cut marks lie outside the cells
        if (pageClip) DeleteObject(pageClip);
        return more;
    }

    bool DrawLabel(int c, int r) {
        bool lastRecord = false;
        // One record per repeat group; how many counts records.
        if ((gLabelDataKinds & kDataKindImport) && gLabelRepeatLeft == std::max(1, gRepeatEachLabel) &&
            (import->howMany == 0 || import->recordsRead < import->howMany)) {
            gImportKind = import->kind; // the items drawn since may have left another kind
            lastRecord = ReadImportRecord() == 1;
            if (lastRecord) NoteRefusedImportRecord();
            import->recordsRead++;
            // A record that ended before anything was read (the file's end after its last line)
            // is no record: nothing is drawn for it.
            if (lastRecord && ImportRecordEmpty()) {
                done = ended = true;
                return false;
            }
        }
        PenNormal();
        if (RenderLayout(X(c), Y(r), mode) == 1 || !gPrintContinue) {
            stopped = done = true;
            return false;
        }
        if (lastRecord) {
            gLabelsPrinted = std::max(gLabelsPrinted, gLabelsToPrint + 1);
            ended = done = true;
        }
        gLabelsPrinted += 1;
        // At or past the last label: the end of the import file puts the count past it.
        if (gLabelsToPrint > 0 && gLabelsPrinted >= gLabelsToPrint) done = true;
        if (--gLabelRepeatLeft <= 0) gLabelRepeatLeft = std::max(1, gRepeatEachLabel);
        return !done;
    }

    void Marks(int c, int r, int flag) {
        if (cutMarks) DrawCutMarks(X(c), Y(r), flag, paperLeft, paperTop);
    }

    // The positions of one page in the order chosen; the start cell on the first page only.
    void WalkPage(bool firstPage) {
        const int startColumn = firstPage ? std::clamp(gStartColumn, 1, std::max(1, across)) : 1;
        int startRow = firstPage ? std::clamp(gStartRow, 1, std::max(1, down)) : 1;
        if (gPrintDownFirst == 0) {
            for (int r = startRow; r <= down && !done; r++) {
                for (int c = (r == startRow ? startColumn : 1); c <= across; c++) {
                    const bool more = Visit(c, r);
                    if (!stopped) Marks(c, r, 1);
                    if (!more) break;
                }
                if (!stopped) Marks(1, r, 0);
            }
        } else if (gPrintDownFirst == 1) {
            for (int c = across; c >= 1 && !done; c--) {
                bool bottomUp = gLabelOrder == kOrderBottomUp;
                if (gLabelOrder == kOrderSnakeTopDown) bottomUp = c % 2 == 0;
                if (gLabelOrder == kOrderSnakeBottomUp) bottomUp = c % 2 == 1;
                const int first = bottomUp ? down : startRow, last = bottomUp ? startRow : down,
                          step = bottomUp ? -1 : 1;
                for (int r = first; bottomUp ? r >= last : r <= last; r += step) {
                    const bool more = Visit(c, r);
                    if (!stopped) Marks(c, r, 0);
                    if (!more) break;
                }
                if (!stopped) Marks(c, 1, 1);
                startRow = 1;
            }
        } else {
            for (int c = startColumn; c <= across && !done; c++) {
                for (int r = startRow; r <= down; r++) {
                    const bool more = Visit(c, r);
                    if (!stopped) Marks(c, r, 0);
                    if (!more) break;
                }
                if (!stopped) Marks(c, 1, 1);
                startRow = 1;
            }
        }
    }
};

} // namespace

// A blank page on the printer; false when the printer refused it.
static bool PrintBlankPage() {
    PrOpenPage(nullptr, nullptr);
    return PrClosePage(nullptr) > 0;
}

// The outline the preview starts with: the thermal roll, or the paper of the print record.
static void DrawPreviewOutline() {
    Rect outline{0, 0, 0, 0};
    if (gThermalPrinting == 1) {
        outline.right = GetLabelsAcross(gSheet) * ((gSheet.labelWidth + gSheet.gapAcross) / 10);
        outline.bottom = GetLabelsDown(gSheet) * ((gSheet.labelHeight + gSheet.gapDown) / 10);
    } else {
        EnsurePrintRecord();
        TPrint print{};
        if (gPrintRecordHandle) {
            std::memcpy(&print, HLock(gPrintRecordHandle), sizeof print);
            HUnlock(gPrintRecordHandle);
        }
        outline.right = std::abs(print.rPaper.left) + print.rPaper.right;
        outline.bottom = std::abs(print.rPaper.left) + print.rPaper.bottom;
    }
    ForeColor(30); // white
    PaintRect(&outline);
    ForeColor(33); // black
    FrameRect(&outline);
}

int PrintLabels(int target) {
    InstallLayoutOutputHooks();
    const bool printer = target == kPrintPrinter;
    const int pagesAsked = gPagesToPrint;
    if (!SerialNumbersFitTheirLengths()) return kPrintJobFailed;
    const std::vector<ItemVariables> kept = KeepItemVariables();

    // A press job: the job, page and variable-area files, then one label on the printer.
    if (gOutputKind == 2 && gPostScriptVariant == 0 && gOutputFormat == 25) {
        char job[kPressJobNameSize];
        char folder[1024];
        MakePressJobName(gDocName, job);
        GetPressJobFolder(folder, int(sizeof folder));
        WritePressJob(folder, job);
        gPagesToPrint = 1;
        gLabelsToPrint = 1;
    }

    gLabelDataKinds = 0;
    gSecondImportOpen = 0;
    JobImport import;
    const int prepared = PrepareItemData(import);
    if (prepared == kPrintNoRecords) AlertText(kNoRecordsAlert);
    if (prepared != kPrintDone) return prepared;

    WindowPtr savedPort = nullptr;
    GetPort(&savedPort);
    LabelWalk walk;
    walk.mode = printer ? kRenderPrinter : target == kPrintPreview ? kRenderPreview : kRenderThermal;
    walk.gapColumn = GetCentreGapColumn(gSheet);
    walk.gapWidth = GetCentreGapWidth(gSheet);
    walk.across = GetLabelsAcross(gSheet);
    walk.down = GetLabelsDown(gSheet);
    walk.cutMarks = gDrawCutMarks != 0 && gThermalPrinting == 0;
    walk.import = &import;

    // The job's target.
    bool started = true, failed = false;
    const SheetLayout keptSheet = gSheet;
    const int keptOrder = gPrintDownFirst;
    if (printer) {
        gPrintScale = 1;
        PrOpen();
        EnsurePrintRecord();
        if (gShowPrintScreen != 1) gStartColumn = gStartRow = 1;
        int lastPage = gPagesToPrint;
        if (gFourSheetPage && gPagesToPrint >= gFourSheetPage) lastPage++;
        const int result = StartPrintJob(gPrintRecordHandle, gShowPrintScreen == 1, 1, lastPage, gCopies);
        started = result == 1;
        failed = result < 0;
        if (started && gPrintRecordHandle) {
            TPrint print;
            std::memcpy(&print, HLock(gPrintRecordHandle), sizeof print);
            HUnlock(gPrintRecordHandle);
            walk.paperLeft = print.rPaper.left;
            walk.paperTop = print.rPaper.top;
        }
        if (started && gPrinterDC) {
            // The whole sheet of paper, from the printable area's origin.
            walk.page.left = -GetDeviceCaps(gPrinterDC, PHYSICALOFFSETX);
            walk.page.top = -GetDeviceCaps(gPrinterDC, PHYSICALOFFSETY);
            walk.page.right = walk.page.left + GetDeviceCaps(gPrinterDC, PHYSICALWIDTH);
            walk.page.bottom = walk.page.top + GetDeviceCaps(gPrinterDC, PHYSICALHEIGHT);
            walk.clipToCell = walk.page.right > walk.page.left && walk.page.bottom > walk.page.top;
        }
    } else {
        if (gShowPrintScreen != 1) gStartColumn = gStartRow = 1;
        gPrintScale = 1;
        if (target == kPrintPreview) {
            gPagesToPrint = 1;
            gPreviewPicture = KillPicture(gPreviewPicture);
            SetPort(nullptr);
            Rect frame{0, 0, kPreviewSide, kPreviewSide};
            OpenPicture(&frame);
            DrawPreviewOutline();
        } else {
            OpenProgressWindow(kThermalPrinting);
            if (gProgressWindow) SetWTitle(gProgressWindow, gDocName);
            gSheet.leftMargin = 0;
            gSheet.topMargin = 0;
            gPrintDownFirst = 0;
            if (savedPort) SetPort(savedPort);
        }
    }

    gLabelsPrinted = 0;
    gLabelRepeatLeft = std::max(1, gRepeatEachLabel);
    bool firstPage = true;
    for (int p = 1; started && p <= gPagesToPrint && !walk.done; p++) {
        if (printer) {
            PrOpenPage(nullptr, nullptr);
            MarkPenPosition();
        }
        walk.WalkPage(firstPage);
        firstPage = false;
        if (printer && PrClosePage(nullptr) <= 0) {
            if (gPrintContinue) ReportPrinterFailure();
            failed = true;
            break;
        }
        if (walk.stopped) break;
        if (p < gPagesToPrint && !walk.done) {
            char text[64];
            std::snprintf(text, sizeof text, kPageOfPages, p, gPagesToPrint);
            ShowProgressText(text, int32_t(std::strlen(text)));
            if (IsStopKeyDown()) break;
            if (printer && gFourSheetPage && p + 1 == gFourSheetPage && !PrintBlankPage()) {
                if (gPrintContinue) ReportPrinterFailure();
                failed = true;
                break;
            }
        }
        // Endless repeat: page 1 again, until the stop key (an import file that ended ends it).
        if (gRepeatPrintForever == 1 && (p == gPagesToPrint || walk.done) && !walk.ended) {
            if (IsStopKeyDown()) break;
            p = 0;
            gLabelsPrinted = 0;
            walk.done = false;
        }
    }

    bool printed = started && !failed && !walk.stopped;
    if (printer) {
        if (started) printed = EndPrintJob(failed || walk.stopped) == 1 && printed;
        PrClose();
    } else if (target == kPrintPreview) {
        gPreviewPicture = ClosePicture();
        gPagesToPrint = pagesAsked;
    } else {
        gSheet.leftMargin = keptSheet.leftMargin;
        gSheet.topMargin = keptSheet.topMargin;
        gPrintDownFirst = keptOrder;
        CloseToolWindow(gProgressWindow, 3);
    }

    // Nothing printed by a job that failed or was stopped: the items as they were.
    if (started && !printed) RestoreItemVariables(kept);
    if (target != kPrintPreview) PutItemTextsBack(printed);
    CloseImportFiles(import);
    if (target == kPrintPreview && gPrintSetupWindow) InitCursor();
    InvalidateMainWindows();
    RestorePort(savedPort);
    return (started && !printed) || failed ? kPrintJobFailed : kPrintDone;
}

void ResetPrintLoopGlobals() {
    gLabelsToPrint = 0;
    gPagesToPrint = 1;
    gCopies = 1;
    gRepeatEachLabel = 1;
    gStartColumn = 1;
    gStartRow = 1;
    gPrintDownFirst = 0;
    gLabelOrder = 0;
    gDrawCutMarks = 0;
    gPrintForm = 0;
    gFourSheetPage = 0;
    gLabelsPrinted = 0;
    gLabelDataKinds = 0;
}
