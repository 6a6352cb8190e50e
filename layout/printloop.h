// The print loop: the current label layout printed onto sheets of labels, position by position in
// the chosen order, with serial numbers, imported records and questions advancing from label to
// label, cut marks, the 4Sheet blank page, the stop key and endless repeat; and the start and end
// of a print job, which report a printer that fails.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// PrintTarget: what PrintLabels draws on.
enum PrintTarget : int { kPrintPreview = 0, kPrintPrinter = 1, kPrintThermal = 2 };

// LabelOrder: the order of the rows within each column when printing down first.
enum LabelOrder : int {
    kOrderBottomUp = 0,     // "B Up"
    kOrderTopDown = 1,      // "T Dn"
    kOrderSnakeTopDown = 2, // "S TDn": odd columns top down, even columns bottom up
    kOrderSnakeBottomUp = 3 // "S BUp": odd columns bottom up, even columns top down
};

// Bits of gLabelDataKinds: what the layout's items take at print time.
enum : int { kDataKindImport = 1, kDataKindSerial = 2, kDataKindAsk = 4 };

// PrintLabels' results.
enum : int {
    kPrintDone = 0,         // printed, or nothing was asked (the dialog cancelled)
    kPrintImportFailed = 1, // an import file could not be opened: nothing printed
    kPrintJobFailed = 2,    // the printer failed or the job was stopped: nothing counts as printed
    kPrintNoRecords = 3     // the import file holds no record from the start record on: nothing printed
};

// The Print Setup window's values and the print options.
extern int gLabelsToPrint;   // labels of the job (0: as many as the pages hold)
extern int gPagesToPrint;    // pages of the job
extern int gCopies;          // copies, handed to the printer
extern int gRepeatEachLabel; // each label printed this many times
extern int gStartColumn;     // the start cell on the first page, 1-based
extern int gStartRow;
extern int gPrintDownFirst; // 0 across each row first, 1 down each column first
extern int gLabelOrder;     // LabelOrder
extern int gDrawCutMarks;   // 1: cut marks round the labels
extern int gPrintForm;      // the "Form" option (stored and shown only)
extern int gFourSheetPage;  // 4: a blank page after the third page; 0 none

// The state of a job.
extern int gLabelsPrinted;  // labels drawn so far
extern int gLabelDataKinds; // kDataKind bits of the items

// Prints the current layout (target: PrintTarget). kPrintImportFailed when an import file cannot
// be opened, kPrintNoRecords (its alert shown) when it has no record left, kPrintJobFailed when the printer failed (its
// alert shown) or the job was stopped before it ended, else kPrintDone. A failed or stopped job leaves no file and the
// items' serial numbers and texts as they were before it.
int PrintLabels(int target);

// The cut marks of one label column at x (flag 1) or one label row at y (flag 0), in points from
// the paper origin (paperLeft, paperTop), drawn on the current port scaled by gPrintScale.
void DrawCutMarks(int x, int y, int columnFlag, int paperLeft, int paperTop);

// 1 when the person asked to stop: an Alt (option) key press since the last query (GetKeys), or
// the Alt key held now; else 0.
int IsStopKeyDown();

// The start and end of a print job on the platform's printer, for the label and single-code
// prints. StartPrintJob: with showDialog 1 the print dialog (PrJobDialog), else the default
// printer without a dialog; then the record gets the page range and copies and the document is
// opened. 1 when the document is open, 0 when the dialog was cancelled, -1 when there is no
// printer (alert 66) or the document cannot be started (alert 33). EndPrintJob ends the document: with failed 0 the
// finished file goes to the printer's queue; 1 when the job was printed, 0 when it failed (its alert shown unless the
// job was stopped or failed before) or was stopped, and then no file is left.
int StartPrintJob(Handle record, int showDialog, int firstPage, int lastPage, int copies);
int EndPrintJob(int failed);
// The alert of a page the printer refused (PrClosePage's result at or below 0).
void ReportPrinterFailure();

// Start-up values of the print loop's globals.
void ResetPrintLoopGlobals();
