// Printing: the print record, the job and page set-up dialogs, the modeless "PrCancel" dialog
// with its abort procedure, and the document and page calls on the platform's printer context.
#include "toolbox/printing.h"

#include <cstring>
#include <utility>
#include <vector>

#include "frame/globals/globals.h"
#include "platform/user/user.h"
#include "toolbox/input.h"
#include "toolbox/memory.h"
#include "toolbox/windows.h"

PRINTDLGA gPrintDlg;
HDC gPrinterDC;
double gPrinterDpi;
double gPrintScale = 1.0;
int gPrintDialogResult;
Handle gPrintRecord;
DOCINFOA gPrintDocInfo;
char gPrintDocumentName[256];
int gPrintContinue;
HWND gPrintCancelDialog;

static const char kDocumentName[] = "Vintrel Printing";
static const char kCancelDialogName[] = "PrCancel";
static const int kDocInfoSize = 20;         // the document record's size as the platform counts it
static const UINT kCommandMessage = 0x0111; // the platform's WM_COMMAND
static const int kCancelButton = 2;

// The context PrintDefault asked for, kept so that the next PrintDefault can delete it.
static HDC gDefaultPrinterDC;

// ---- Helpers ---------------------------------------------------------------------------------

static bool IsNtFamily() {
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof version;
    return GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

// The record's bytes, locked; null for a null handle or a block too small for a TPrint.
static unsigned char *LockPrintRecord(Handle record) {
    unsigned char *bytes = HLock(record);
    if (!bytes) return nullptr;
    // GetHandleSize trims a text's trailing zeros; with the first byte 0 it gives the full size.
    unsigned char first = bytes[0];
    bytes[0] = 0;
    int32_t size = GetHandleSize(record);
    bytes[0] = first;
    if (size < kPrintRecordSize) {
        HUnlock(record);
        return nullptr;
    }
    return bytes;
}

static void SetPageRange(Handle record, int16_t first, int16_t last, int16_t copies) {
    unsigned char *bytes = LockPrintRecord(record);
    if (!bytes) return;
    TPrint print;
    memcpy(&print, bytes, sizeof print);
    print.firstPage = first;
    print.lastPage = last;
    print.copies = copies;
    memcpy(bytes, &print, sizeof print);
    HUnlock(record);
}

// Releases another program that sent the message being handled (a DDE print request), then
// serves the waiting paint requests, so that nothing waits behind the modal dialog.
static void PrepareForDialog() {
    if (InSendMessage()) ReplyMessage(0);
    FlushEvents(-1, 0);
}

// Frees what earlier dialogs left in gPrintDlg and clears it.
static void ClearPrintDlg() {
    if (gPrintDlg.hDevMode) GlobalFree(gPrintDlg.hDevMode);
    if (gPrintDlg.hDevNames) GlobalFree(gPrintDlg.hDevNames);
    memset(&gPrintDlg, 0, sizeof gPrintDlg);
    gPrintDlg.lStructSize = sizeof gPrintDlg;
}

// ---- The calls -------------------------------------------------------------------------------

void PrOpen() {}

void PrValidate(Handle record) {
    if (IsNtFamily()) return;
    if (!gPrintDlg.hDevNames) PrintDefault();
    int dpiX = 72, dpiY = 72, offsetX = 0, offsetY = 0, width = 612, height = 864;
    if (gPrintDlg.hDevNames) {
        size_t size = GlobalSize(gPrintDlg.hDevNames);
        auto *names = static_cast<const DEVNAMES *>(GlobalLock(gPrintDlg.hDevNames));
        auto *mode = static_cast<const DEVMODEA *>(GlobalLock(gPrintDlg.hDevMode));
        if (names && names->wDriverOffset < size && names->wDeviceOffset < size && names->wOutputOffset < size) {
            const char *text = reinterpret_cast<const char *>(names);
            HDC info =
                CreateICA(text + names->wDriverOffset, text + names->wDeviceOffset, text + names->wOutputOffset, mode);
            if (info) {
                dpiX = GetDeviceCaps(info, LOGPIXELSX);
                dpiY = GetDeviceCaps(info, LOGPIXELSY);
                width = GetDeviceCaps(info, PHYSICALWIDTH);
                height = GetDeviceCaps(info, PHYSICALHEIGHT);
                offsetX = GetDeviceCaps(info, PHYSICALOFFSETX);
                offsetY = GetDeviceCaps(info, PHYSICALOFFSETY);
                DeleteDC(info);
            }
        }
        if (mode) GlobalUnlock(gPrintDlg.hDevMode);
        if (names) GlobalUnlock(gPrintDlg.hDevNames);
    }
    if (dpiX <= 0 || dpiY <= 0) dpiX = dpiY = 72;
    unsigned char *bytes = LockPrintRecord(record);
    if (!bytes) return;
    TPrint print;
    memcpy(&print, bytes, sizeof print);
    // Integer arithmetic: each division truncates toward zero.
    print.rPaper.left = -offsetX * 72 / dpiX;
    print.rPaper.top = -offsetY * 72 / dpiY;
    print.rPaper.right = print.rPaper.left + width * 72 / dpiX;
    print.rPaper.bottom = print.rPaper.top + height * 72 / dpiY;
    print.firstPage = 1;
    print.lastPage = 1;
    print.copies = 1;
    memcpy(bytes, &print, sizeof print);
    HUnlock(record);
}

int16_t PrJobDialog(Handle record) {
    PrepareForDialog();
    // The job dialog always starts from the default printer.
    ClearPrintDlg();
    gPrintDlg.Flags = PD_RETURNDC | PD_COLLATE | PD_NOPAGENUMS | PD_NOSELECTION;
    gPrintDlg.hDC = gPortDC;
    gPrintDlg.nFromPage = 1;
    gPrintDlg.nToPage = 1;
    gPrintDlg.nMinPage = 1;
    gPrintDlg.nMaxPage = 1;
    gPrintDlg.nCopies = 1;
    gPrintDlg.hwndOwner = gDialogOwnerWindow;
    gInCommonDialog = 1;
    gPrintDialogResult = PrintDlgA(&gPrintDlg);
    gInCommonDialog = 0;
    // A cancelled dialog leaves the context it was given: the job state stays idle.
    if (!gPrintDialogResult || !gPrintDlg.hDC || gPrintDlg.hDC == gPortDC) return int16_t(gPrintDialogResult);

    gPortDC = gPrintDlg.hDC;
    gPrinterDC = gPrintDlg.hDC;
    gPrinting = 1;
    gPrintCancelDialog = CreateDialogParamA(nullptr, kCancelDialogName, gDialogOwnerWindow, PrintCancelDialogProc, 0);
    SetAbortProc(gPrinterDC, PrintAbortProc);
    gPrinterDpi = GetDeviceCaps(gPrinterDC, LOGPIXELSX);
    gPrintScale = gPrinterDpi / 72;
    gPrintRecord = record;
    SetPageRange(record, int16_t(gPrintDlg.nFromPage), int16_t(gPrintDlg.nToPage), int16_t(gPrintDlg.nCopies));
    gPrintRecord = nullptr;
    return int16_t(gPrintDialogResult);
}

int16_t PrStlDialog(Handle record) {
    PrepareForDialog();
    ClearPrintDlg();
    gPrintDlg.Flags = PD_PRINTSETUP;
    if (!IsNtFamily()) return int16_t(PrintDlgA(&gPrintDlg));
    gPrintDlg.hDC = nullptr;
    gPrintDlg.nFromPage = 1;
    gPrintDlg.nToPage = 1;
    gPrintDlg.nMinPage = 0;
    gPrintDlg.nMaxPage = 0;
    gPrintDlg.nCopies = 1;
    gPrintDlg.hwndOwner = gDialogOwnerWindow;
    gInCommonDialog = 1;
    int result = PrintDlgA(&gPrintDlg);
    gInCommonDialog = 0;
    return int16_t(result);
}

int PrOpenDoc(Handle record, void *port, void *buffer) {
    if (!IsNtFamily() && !gPrintDlg.hDevNames) gPortDC = nullptr;
    InitDocInfo(&gPrintDocInfo, gPrintDocumentName[0] ? gPrintDocumentName : kDocumentName);
    int result = StartDocA(gPrinterDC, &gPrintDocInfo);
    gPrintContinue = 1;
    return result;
}

void PrOpenPage(void *port, const Rect *rect) {
    StartPage(gPrinterDC);
    MoveToEx(gPortDC, 0, 0, nullptr);
}

int PrClosePage(void *port) {
    return EndPage(gPrinterDC);
}

void PrCloseDoc(void *port) {
    // A job the user cancelled is abandoned, so that its pages never make a finished file.
    if (!gPrintContinue)
        AbortDoc(gPrinterDC);
    else if (EndDoc(gPrinterDC) > 0)
        StandInSpoolDocument(gPrinterDC);
    if (gPrintCancelDialog) DestroyWindow(gPrintCancelDialog);
    gPrintCancelDialog = nullptr;
    gPrinting = 0;
    if (gPrintDlg.hDC == gPrinterDC) gPrintDlg.hDC = nullptr;
    if (gPrinterDC) DeleteDC(gPrinterDC);
    gPrinterDC = nullptr;
    gPortDC = nullptr;
}

int16_t PrError() {
    return 0;
}

void PrPicFile(Handle record, void *port, void *buffer, void *device, void *status) {}

void PrClose() {
    gPrintScale = 1.0;
    InvalidateMainWindows();
    if (gMainWindow) SetForegroundWindow(gMainWindow);
}

void PrintDefault() {
    ClearPrintDlg();
    if (gDefaultPrinterDC && gDefaultPrinterDC != gPrinterDC) DeleteDC(gDefaultPrinterDC);
    gDefaultPrinterDC = nullptr;
    gPrintDlg.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
    gPrintDlg.hwndOwner = gDialogOwnerWindow;
    if (PrintDlgA(&gPrintDlg)) gDefaultPrinterDC = gPrintDlg.hDC;
}

DOCINFOA *InitDocInfo(DOCINFOA *info, const char *name) {
    if (!info) return info;
    memset(info, 0, sizeof *info);
    info->cbSize = kDocInfoSize;
    info->lpszDocName = name;
    return info;
}

BOOL PrintAbortProc(HDC dc, int error) {
    // Everything waiting is handled here, so that a click on Cancel (or Escape) reaches the
    // cancel dialog while the platform spools the page. The program's own windows leave their
    // paint request to the event loop's update event, which cannot come while the job prints: such
    // a request would be offered again and again. Each is offered once, put aside, and waits
    // again for the event loop when the queue is empty.
    std::vector<std::pair<HWND, RECT>> putAside;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (gPrintCancelDialog && IsDialogMessageA(gPrintCancelDialog, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        RECT update{};
        if (msg.message == WM_PAINT && msg.hwnd && GetUpdateRect(msg.hwnd, &update, FALSE)) {
            putAside.emplace_back(msg.hwnd, update);
            ValidateRect(msg.hwnd, nullptr);
        }
    }
    for (const auto &[window, update] : putAside)
        if (IsWindow(window)) InvalidateRect(window, &update, FALSE);
    return gPrintContinue;
}

INT_PTR PrintCancelDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kCommandMessage || (wParam & 0xFFFF) != kCancelButton) return 0;
    gPrintContinue = 0;
    HWND cancelDialog = dialog ? dialog : gPrintCancelDialog;
    if (cancelDialog == gPrintCancelDialog) gPrintCancelDialog = nullptr;
    if (cancelDialog) DestroyWindow(cancelDialog);
    return 1;
}

void ResetPrintingGlobals() {
    if (gPrinterDC) {
        AbortDoc(gPrinterDC);
        DeleteDC(gPrinterDC);
    }
    if (gPrintCancelDialog) DestroyWindow(gPrintCancelDialog);
    if (gDefaultPrinterDC && gDefaultPrinterDC != gPrinterDC) DeleteDC(gDefaultPrinterDC);
    gDefaultPrinterDC = nullptr;
    ClearPrintDlg();
    memset(&gPrintDlg, 0, sizeof gPrintDlg);
    gPrinterDC = nullptr;
    gPortDC = nullptr;
    gPrinting = 0;
    gPrinterDpi = 0;
    gPrintScale = 1.0;
    gPrintDialogResult = 0;
    gPrintRecord = nullptr;
    memset(&gPrintDocInfo, 0, sizeof gPrintDocInfo);
    gPrintDocumentName[0] = 0;
    gPrintContinue = 0;
    gPrintCancelDialog = nullptr;
}
