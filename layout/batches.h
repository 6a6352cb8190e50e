// Code batches: outside a label layout the codes of the palette's code, serial-number or import
// page made one after another and each saved as its own output file (or all put on one sheet
// file), the readers of the serial and import pages, the two-button question, and the sheet
// batch's stepping from label to label for the vector export.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// An import request of the automation (key "import"); with count 0 there is none and the import
// page's fields hold.
struct AutoImportSettings {
    Str255 fileName;
    int dataLength;
    int fieldToTake;
    int startLine;
    int nameField;
    int count;
};
extern AutoImportSettings gAutoImport;

// SheetBatchKind: the batch whose codes go onto one sheet file.
enum : int { kSheetBatchNone = 0, kSheetBatchSerial = 1, kSheetBatchImport = 2 };

// The sheet batch: the vector export places the series on the sheet and steps it per label.
extern int gSheetBatchKind;   // kSheetBatch...
extern int gSheetBatchIndex;  // 1 when started; raised once per label placed
extern int gSheetBatchLength; // the data length
extern int gSheetBatchCount;  // import: the records wanted
extern int gSheetBatchPadded; // serial: 1 for the zero-padded form of the second field
extern int gSheetBatchAffixLength;
extern int gSheetBatchBase;    // SerialBase
extern char gSerialStart[256]; // serial: the start, end, increment and counter texts
extern char gSheetBatchEnd[256];
extern char gSheetBatchIncrement[256];
extern char gSheetBatchCurrent[256];

// Makes the code or codes of the palette page in use (gPalettePage): the code page's one code,
// the serial page's series from start to end, or the import page's one code per record, each
// drawn by RenderLayout and written by SaveOutput under a name made from the code; with an export
// sheet set, the person may choose one sheet file for the whole batch. A code that cannot be made
// is not saved (its message has been shown). 1 when the code page's code could not be made, else 0.
int MakeCodeBatch();

// Reads the serial page's fields: the data length, and the start, end and increment texts (each
// without hyphens and, unless the start holds "|", padded with zeros to the counter width); the
// current text is the start. Texts hold 256 bytes. 0, or 1 after alert 21 to 25 for the first
// missing field (or 22 for a data length that leaves no room for the counter).
int ReadSerialPageFields(int *dataLength, char *start, char *end, char *increment, char *current);

// Reads the import page's fields (or the automation's import request): separator and record end
// as one-character length-prefixed strings, the merge template length-prefixed (Str255), the field
// it takes, the start line, the name field and how many records. fileName is a Str255. 0, or 1
// after alert 15 to 20 for the first missing field (how many then stays 0).
int ReadImportPageFields(int *dataLength, StringPtr fileName, StringPtr separator, StringPtr recordEnd,
                         StringPtr mergeTemplate, int *fieldToTake, int *startLine, int *nameField, int *howMany);

// The two-button question window (gQuestionWindow): the question (list, item question) above two
// buttons titled from the same list, answered by a click on a button or the Return key (the
// second button). 0 for the first button, 1 for the second. Like the platform's modal dialogs,
// once no input is waiting it takes the next scripted answer ("1" or the first button's title for
// the first; "2", the second's title, "default" or "cancel" for the second), or the second button.
int AskTwoButtons(int list, int question, int firstButton, int secondButton);

// Points the output layer's hooks (output/outputlayout.h) at the layout: the pages of the print
// job, the selection's kinds and the sheet batch's steps. Called at start-up and before batches
// and print jobs.
void InstallLayoutOutputHooks();
// The sheet batch's steps of the vector export: the start of a sheet, and the next label's data
// (1 when the batch ended: the import file or the serial range ran out, or the records wanted
// were placed).
void BeginSheetBatchLabels();
int NextSheetBatchLabel();

// Start-up values of the batches' globals.
void ResetBatchGlobals();
