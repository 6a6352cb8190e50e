// Output file names and the file dialogs: the name of every output file, made from the code type
// and data (or a batch's name), cleaned of what a file name cannot hold, given the kind's
// extension and placed by the save mode; the output file's opening with the EPS preview and
// header placeholder; and the wrappers over the open and save dialogs.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// gSaveMode: where an output file goes.
enum SaveMode : int {
    kSaveNormal = 0,           // the save dialog, or the batch folder when dialogs are hidden
    kSaveToBarcodesFolder = 1, // the program's "Barcodes" folder
    kSaveToDefaultFile = 2,    // the program's file "DefaultBarcode", replaced every time
    kSaveToSaveFolder = 3,     // gSaveFolder followed by the name
    kSaveToGivenPath = 4,      // the exact path in gSaveFolder, given by automation
};

constexpr int kOutputNameSize = 256;

extern char gOutputName[kOutputNameSize]; // a batch's name for the current code; empty outside batches
extern int gSaveMode;                     // SaveMode
extern Str255 gSaveFolder;                // mode 3: the folder text; mode 4: the whole output path
extern Str255 gOutputFolder;              // the folder a batch picked once (dialogs hidden)
extern Str255 gImportFileName;            // the import file chosen by OpenImportFile
extern int16_t gImportFileRef;            // its volume reference
extern int32_t gImportFileDirId;          // its folder reference

// The output file's name (a path) into `name`. 1 when a name is ready, 0 when the save dialog
// was cancelled. The human-readable text is cleaned in place on the way. A name made from the
// data never leaves the chosen folder: everything that could name another folder or a device is
// replaced.
int MakeOutputName(StringPtr name, int16_t *volume, int32_t *folder);
// Creates the new output file for `name` as gExportFile (the file of that name is replaced only
// when the output is complete) and, for an EPS with preview, writes the preview and the header
// placeholder. 0 when gExportFile is open, -1 when it cannot be created.
int OpenOutputFile(ConstStringPtr name);
// The save dialog with the prompt "Save to:" and `name` proposed; the chosen path into `name`.
// With a label layout the extension of the file type is added. 1 chosen, 0 cancelled.
int AskSaveFileName(int16_t *volume, int32_t *folder, StringPtr name, OSType creator, OSType fileType);
// The open dialog; the chosen path into `name`. 1 chosen, 0 cancelled.
int AskOpenFileName(int16_t *volume, int32_t *folder, StringPtr name, const OSType *types, int16_t typeCount);
// AskOpenFileName in the argument order of the import, template and picture commands.
int ChooseFileToOpen(StringPtr name, int16_t *volume, const OSType *types, int16_t typeCount, int32_t *folder);
// Asks for a text file and records it as the import file (alert 34 when it cannot be opened).
// Always 1.
int OpenImportFile();
// Appends `count` bytes of `source` to the Str255 one at a time, up to 255 characters, with a
// NUL kept behind the text. Returns `destination`.
StringPtr AppendPString(StringPtr destination, const void *source, int count);
// The path of the preview TIFF of an EPS with preview: "HeadTiff.tif" in the program's data
// folder (at least 1,024 bytes).
void GetHeadTiffPath(char *path);

// Start-up values of the naming globals.
void ResetOutputNameGlobals();
