// Variable data of label items: serial counters in bases 10, 94 and 16, zero padding and hyphen
// removal, the import file's fields and records, merge templates, linked texts, the personal
// details file "data.dfb", and backslash escapes with date and time tokens.
#pragma once

#include <cstdint>
#include <cstdio>

#include "layout/globals/sheet.h"

// Copies `count` characters of source (stopping at its NUL) into destination (size bytes), leaving
// out every "-" except for the families that keep them (Code 128, Code 39, GS1-128, Pharmacode,
// Code 11, Code 93); ends it with a NUL. gStrippedLength = characters kept; also returned.
int StripHyphens(const char *source, int count, char *destination, int destinationSize);

// Rewrites the text (length characters) right-aligned in width characters with "0" on the left; a
// longer text keeps its first width characters. The text must hold width + 1 bytes.
void PadLeftWithZeros(char *text, int length, int width);

// Steps the counter in place by the increment (read as decimal digits, position by position) in
// the base (SerialBase: 0 decimal, 1 base 94, 2 hexadecimal) over positions 0 to w; the counter
// becomes empty when it overflows or passes the end. The end and increment are rewritten in
// their canonical characters. Positions past a text's end read as 0 and are never written.
// `counterCopy` is not read.
void StepSerialNumber(const char *counterCopy, char *end, char *increment, int w, int base, char *counter);
// Adds the increment to the counter (positions 0..w, in the base) whatever the end: 0, or 1 when
// the number would need more positions (the counter is then left as it was).
int CountSerialOn(char *increment, int w, int base, char *counter);

// The most bytes one record of an import file may take: far more than 19 fields of 255 characters
// with their quotes and separators. A longer record is refused at once.
constexpr int32_t kMaxImportRecordBytes = 65536;

// Reads one field of the import file into field (kImportFieldSize bytes; longer fields are cut).
// separator and recordEnd are one-character length-prefixed strings. status: 0 ended by the
// separator, 1 by the record end, 2 by the end of the file, or by the record (which field number 1
// begins) passing kMaxImportRecordBytes: the field is then empty and the record refused.
// Returns fieldNumber + 1.
int ReadImportField(int16_t refNum, const unsigned char *separator, const unsigned char *recordEnd, char *field,
                    int fieldNumber, int *status);
// Reads the next record of gImportRefNum into gImportRecord (and a line of the second file into
// gImportedHumanText while it is open). 1 at the end of the file, else 0. A refused record (longer
// than kMaxImportRecordBytes) ends the reading too: 1, with every field empty.
int ReadImportRecord();
// When the last record read was refused, notes it (NoteImportRecordTooLong) for whoever asked for
// the batch or the print; true then.
bool NoteRefusedImportRecord();
// Notes (NoteFileFailure, with gImportFileName) that a record of the import file is too long.
void NoteImportRecordTooLong();
// The byte that ends a record of the import file: gImportRecordEnd, else the import kind's own
// (a line feed for the basic kind, a carriage return for the others).
unsigned char ImportRecordEnd();
// True when nothing is left of the import file but the line feed of its last line's CR LF: no
// record is left to read.
bool ImportFileEnded(int16_t refNum);
// Skips `count` lines of gImportRefNum, each read as one field up to recordEnd (so lines of any
// length up to kMaxImportRecordBytes, ended as the records are, line feeds alone included), and as
// many lines of the second file when `second` is set. True when the import file ended first, or a
// line was refused as too long.
bool SkipImportLines(int count, unsigned char recordEnd, bool second);
// Reads bytes up to a carriage return (dropped) or `count` bytes into buffer (count + 1 bytes);
// returns the number kept.
int ReadFileLine(char *buffer, int count, int16_t refNum);

// Merges the template (a length byte, then text with "<<n>>" fields) with gImportRecord into
// result (resultSize bytes). Fields 1 to 20 are taken; blank fields and other numbers add
// nothing. Returns the result's length.
int MergeImportFields(char *result, int resultSize, const char *mergeTemplate);
// Non-zero when the text is not empty and all white space.
int IsBlankText(const char *text);

// Replaces a text holding "<<name,key=N,key=type>>" by item N's data (laid out one element string
// per line when the type word holds "GS1"); text holds size bytes. Returns the text, null for an
// empty text. A text without a reference, or naming no item, is left as it is.
char *ResolveLinkedText(char *text, int size);

// The personal detail that the name selects by its first letter (N, C, A, P, W, L, M) read from
// "data.dfb" into result; without the file the result is the name. For L with a handle, the logo
// bytes go into the handle. name and result are Str255.
void ReadPersonalDetail(const unsigned char *name, unsigned char *result, Handle handle);
// Reads up to a NUL, line feed or carriage return, or until the position (from start) reaches
// limit, into result (Str255, at most 255 characters). Returns the length.
int ReadTextLine(unsigned char *result, FILE *file, int32_t start, int32_t limit);
// The size of the open file; its position is kept.
int32_t GetOpenFileSize(FILE *file);
// Reads *count bytes into the handle (at most its size); *count becomes the number read. 0, or
// eofErr when fewer arrived.
int ReadHandleBytes(FILE *file, Handle handle, int32_t *count);
// Writes the handle's first n bytes, or one zero byte when n < 1 or there is no handle.
int WriteHandleBytes(FILE *file, Handle handle, int32_t n);
// The details file is only ever read: this stores nothing. Returns 0.
int WritePersonalDetail(const unsigned char *name, const unsigned char *value, Handle handle);
// Passes sample values to WritePersonalDetail.
void StoreSamplePersonalDetails();

// Copies length bytes of text into result (resultSize bytes), replacing the backslash escapes
// \1 \2 \3 \4 \n \r \t \dNNN, \<Time>, \<Date-DD/MM/YY>, \<Date-MM/DD/YY> and \\format\ (the
// current local time); any other backslash is dropped. Returns the result's length.
int ExpandDataEscapes(const char *text, int length, char *result, int resultSize);
