// Layout files (".lbl"): the binary image of the sheet header, the view block, the item records
// and the items' variable-size data, written by SaveLayoutFile and read back by OpenLayoutFile.
// Files from classic Mac OS (big-endian) are recognised and converted while reading. The reader
// takes the bytes of a file as untrusted: every count is checked against the bytes left, and a
// file that does not hold together is refused with "Invalid Label File." while the open document
// stays as it was.
#pragma once

#include <cstdint>
#include <functional>

#include "layout/globals/sheet.h"
#include "toolbox/types.h"

// The document's name (a path) and the folder references its dialogs returned. The name is the
// untitled name "Untitled" until a layout is saved or opened.
extern Str255 gDocName;
extern int16_t gDocVRefNum;
extern int32_t gDocDirID;
extern const char kUntitledName[]; // "Untitled"

// True when gDocName is empty or still the untitled name.
bool IsUntitledDocument();

// SaveLayoutFile modes.
enum : int { kSaveLayout = 0, kSaveLayoutAs = 1, kSaveLayoutTemplate = 2 };

// Saves the document: mode 0 under gDocName (asks for a name while the document is untitled),
// 1 asks for a name, 2 asks for a name and saves a template. With the option state set
// (IsOptionKeyDown) the text form is written instead. The file is written beside the target and
// renamed over it when complete; a write that fails shows alert 33 ("Error creating file") and
// leaves the old file as it was. Returns -1 when the write failed or there is no name, else 0;
// a file not written (a cancelled name dialog too) is noted with NoteFileFailure.
int SaveLayoutFile(int mode);

// Opens a layout: mode 1 asks for the file, 0 reads the file named in gDocName. Returns 1 when
// a layout was read (also for mode 0 with no name: nothing is read), 0 when the dialog was
// cancelled, the file was handed on as EPS, was refused, or held more items than the table
// takes (alert 31; the document is then empty with label size 0).
int OpenLayoutFile(int mode);

// The cores of the two commands, without dialogs, progress window or waits (the frame's DDE
// requests, the start-up document and the tests use them through the commands above).
// WriteLayoutDocument: 0 when the file is complete, -1 when it could not be written (nothing
// shown; the old file is left as it was). `asText` writes the text form.
int WriteLayoutDocument(const char *path, bool asText);
// Writes a file beside `path` under file number 1 through `write` (given the file reference; false
// when a write failed) and renames it over `path` when complete. 0, or -1 (the old file kept,
// errno the reason).
int WriteFileInPlace(const char *path, const std::function<bool(int16_t)> &write);
// ReadLayoutDocument results.
enum LayoutReadResult : int {
    kLayoutReadDone = 1,     // the document was replaced by the file's
    kLayoutReadRefused = 0,  // the file does not hold together or cannot be opened: alert shown, nothing changed
    kLayoutReadOverflow = 2, // more items than the table takes: alert 31, an empty document with label size 0
};
// A file that cannot be opened is noted with NoteFileFailure (its reason) before alert 34.
int ReadLayoutDocument(const char *path);

// Reverse the byte order of a 32-bit or 16-bit value in place.
void SwapLong(void *value);
void SwapShort(void *value);
// Converts the numeric fields of item n (kind, rectangle, the words from 20 to 80, the longs at
// 84 and 88, the words at 92 and 94) from Mac byte order; texts and handles are left as they are.
void SwapItemFromMac(int n);

// Removes trailing blanks and tabs from a C text; returns how many were removed.
int TrimTrailingBlanks(char *text);

// Start-up values of the document name.
void ResetLayoutFileGlobals();
