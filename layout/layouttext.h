// The layout's text form (written only, with the option state set at saving) and the settings
// recorded in an EPS file's "%%Options:" comment, read back when such a file is opened.
#pragma once

#include "toolbox/types.h"

// Writes the document as text records to numbered file 1 (opened by the caller): the label
// record, then a record for each text and barcode item, each ended by CR, lengths in millimetres
// with "%g". 0, or -1 when a write failed.
int WriteLayoutText();

// Reads the "%%Options:" comment of the EPS file named by gDocName and applies its settings
// through gParseCommandStringHook, one key:"value" pair at a time. Only the keys the EPS writer
// produces are taken (type, size, height, bwr, data, colour, spotname); a value's escaped quote
// (\") and backslash (\\) are undone.
void ReadEpsOptions();

// The path of a folder: always empty (the document name holds the whole path).
void GetDirectoryPath(int32_t dirID, int16_t vRefNum, Str255 path);

// The frame's automation parser (ParseCommandString): key:"value" text and its source (1: the
// re-edit of an EPS file). Set at start-up; null applies nothing.
extern void (*gParseCommandStringHook)(const char *text, int source);
