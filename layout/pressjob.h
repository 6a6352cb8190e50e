// Press job files: for variable-data printing on a digital press, a job file that describes the
// sheet and its label positions and one page file per label position that describes the label
// and its variable areas (whose PostScript files ExportVariableAreas writes). Fixed-width binary
// records of name fields, zero fill and numbers written as text.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

constexpr int kPressJobNameField = 16; // the job name's field in the job file's header
constexpr int kPressJobNameSize = kPressJobNameField + 1;

// The job name from a document name (a Str255, possibly a whole path): the file's own name
// without its folder and extension, each blank replaced by "_", cut to the 16-byte name field.
// job holds kPressJobNameSize bytes. "Untitled" for an empty name.
void MakePressJobName(ConstStringPtr documentName, char *job);

// The folder where the press files go: the folder of the default printer's output file, or ""
// (the current folder) when there is no printer. folder holds size bytes; with a trailing "/".
void GetPressJobFolder(char *folder, int size);

// Writes the whole job into the folder ("" for the current one): the job file, one page file
// per label position of gSheet (column by column) and, for every text or barcode item whose data
// source is not fixed, its variable-area files. 0, or -1 when a file could not be written (alert
// 33 shown; the files that failed are not left behind).
int WritePressJob(const char *folder, const char *job);

// The job file: header and position records. `job` is the job name, written into the folder set
// by WritePressJob (the current folder otherwise). 0, or -1 when it could not be written.
int WritePressJobFile(const char *job);
// Page file n (1-based, numbered column by column). 0, or -1.
int WritePressPageFile(const char *job, int n);

// The parts of the files, written into the press file being made.
void WriteJobHeader(const char *job, double pageWidth, double pageHeight);
void WriteJobPositionRecord(const char *job, int n, double x, double y);
void WritePageFileBody(const char *job, int n, double labelWidth, double labelHeight);
void WritePageFileNameField(const char *job, int n);

// The field writers: a fixed block with its own length, n blocks of 16 zero bytes, n zero bytes,
// a non-negative real as 14 characters ("+.43180000E+03"), "+%05d" and "+%011d".
void WritePressText(const void *bytes, int length);
void WriteZeroBlocks(int n);
void WriteZeroBytes(int n);
void WritePressReal(double v);
void WritePressInt5(int n);
void WritePressInt11(int n);
// The 14 characters WritePressReal writes for v, into text (at least 32 bytes).
void FormatPressReal(double v, char *text);
