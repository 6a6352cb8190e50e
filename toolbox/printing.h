// Printing: the Printing Manager calls (a print record in a handle, the job dialog, open
// document, open page, draw, close page, close document) on the platform's print dialog and
// printer context. While a job runs the printer context is the port's drawing context.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/print/print.h"
#include "toolbox/ports.h"
#include "toolbox/types.h"

// The 152-byte print record, stored whole in label layout files.
struct TPrint {
    uint8_t unused0[12];
    Rect rPage;  // printable page in 1/72 inch (set by the label print loop)
    Rect rPaper; // paper in 1/72 inch, relative to the printable area's origin
    uint8_t unused1[48];
    int16_t firstPage;
    int16_t lastPage;
    int16_t copies;
    uint8_t spoolFlag; // 1: the print loop calls PrPicFile after the document (nothing sets it)
    uint8_t unused2[53];
};
static_assert(sizeof(TPrint) == 152, "TPrint is stored byte for byte");
static_assert(offsetof(TPrint, rPage) == 12 && offsetof(TPrint, rPaper) == 28, "TPrint rectangles");
static_assert(offsetof(TPrint, firstPage) == 92 && offsetof(TPrint, lastPage) == 94 && offsetof(TPrint, copies) == 96 &&
                  offsetof(TPrint, spoolFlag) == 98,
              "TPrint page range");
constexpr int32_t kPrintRecordSize = 152;

// The port's drawing context gPortDC and the print-job flag gPrinting (1 from a confirmed job
// dialog until the document is closed) belong to the port calls (toolbox/ports.h).

extern PRINTDLGA gPrintDlg;          // the print-dialog record, kept between print calls
extern HDC gPrinterDC;               // the printer context of the current job
extern double gPrinterDpi;           // the printer's horizontal dots per inch
extern double gPrintScale;           // gPrinterDpi / 72 during a job, 1 otherwise
extern int gPrintDialogResult;       // result of the last job dialog
extern char gPrintDocumentName[256]; // the name the next job takes (its title); "": "Vintrel Printing"
extern Handle gPrintRecord;          // the print record while the job dialog fills it
extern DOCINFOA gPrintDocInfo;       // the document handed to the platform
extern int gPrintContinue;           // 1 while printing may go on; Cancel sets 0
extern HWND gPrintCancelDialog;      // the modeless "PrCancel" dialog while it is open

// Does nothing.
void PrOpen();
// Fills the paper rectangle and page range of the record from the selected printer. On the NT
// family of the platform it changes nothing.
void PrValidate(Handle record);
// The print dialog, starting from the default printer (a message another program sent is
// replied to and the waiting paint requests are served first). Non-zero when confirmed: the job
// state starts (printer context in gPrinterDC and gPortDC, gPrinting 1, the modeless "PrCancel"
// dialog open, gPrintScale = dpi / 72, the abort procedure installed) and the record gets the
// page range and copies. 0 when cancelled: nothing changes.
int16_t PrJobDialog(Handle record);
// The page set-up dialog (after the same reply and paint requests); its choices are not carried
// into the next job dialog.
int16_t PrStlDialog(Handle record);
// Starts the document "Vintrel Printing" on gPrinterDC and sets gPrintContinue to 1; the
// platform's start-document result.
int PrOpenDoc(Handle record, void *port, void *buffer);
// Starts a page and moves the pen of gPortDC to 0, 0.
void PrOpenPage(void *port, const Rect *rect);
// Ends the page: the platform's end-page result (it asks PrintAbortProc whether to go on).
int PrClosePage(void *port);
// Ends the document (a finished file goes to the printer's queue, if it has one), closes the
// cancel dialog, sets gPrinting to 0, deletes gPrinterDC and clears gPortDC.
void PrCloseDoc(void *port);
// Always 0.
int16_t PrError();
// Does nothing.
void PrPicFile(Handle record, void *port, void *buffer, void *device, void *status);
// gPrintScale back to 1; the layout, main, tool-box and toolbar windows are invalidated and the
// main window is brought to the foreground.
void PrClose();
// Frees the device mode and names of gPrintDlg, clears it and asks the platform for the default
// printer with its context, owner gDialogOwnerWindow.
void PrintDefault();
// Clears the record, sets its size to 20 and its name; returns the record.
DOCINFOA *InitDocInfo(DOCINFOA *info, const char *name);
// The job's abort procedure: handles every waiting message (the cancel dialog's through the
// dialog routing) and returns gPrintContinue.
BOOL PrintAbortProc(HDC dc, int error);
// The cancel dialog's procedure: Cancel (id 2) sets gPrintContinue to 0, destroys the dialog and
// clears gPrintCancelDialog. 1 when handled, else 0.
INT_PTR PrintCancelDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Start-up values of the print globals (a job still open is abandoned, its file removed).
void ResetPrintingGlobals();
