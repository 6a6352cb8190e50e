// Output files: every file that Save Output and the vector export write is made as a new file
// in the target's folder and renamed over the target only when it is complete, so that a failed
// or cancelled write leaves the old file as it was and is never reported as saved. All bytes of
// an output file go out through this one stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// One output file being written (opaque).
struct OutputFile;

// The open output stream that ExportWrite appends to; null when none is open.
extern OutputFile *gExportFile;

// The operator texts of a rectangle's outline, each read as it says: `first` the one word that
// moves to a point, `line` the one word that draws a line to it, `last` that word followed by a
// fill when `filled` (else the outline is left in the path, for one paint of many rectangles).
// Each text ends with a blank or line end (a blank is written before it). With `upFirst` the outline goes along y
// first: (x1, y1), (x1, y2), (x2, y2), (x2, y1), back to (x1, y1).
struct RectangleOperators {
    const char *first, *line, *last;
    bool filled;
    bool upFirst = false;
};

// What a text of paint settings (colours, line style) does, as its writer knows it: the text
// draws nothing and holds no zero byte, and its last word is an operator that takes every operand
// before it, so that it leaves none. With `lineStyle` its operators also set butt line ends, the
// line width `lineWidth` and an empty dash array (an empty array is the last one written).
struct PaintSettings {
    bool lineStyle;
    double lineWidth;
};

// A reader of a body written only to be measured: while gExportReader is set, ExportWrite and
// ExportFormat hand it what they would write, instead of writing to any file.
class ExportReader {
  public:
    virtual ~ExportReader() = default;
    // The next bytes of the body; a zero byte stands for the character "0" (as in the file).
    virtual void Text(const char *text, size_t length) = 0;
    // A number written as a whole token (a blank follows it): `value` is what reading its
    // characters back gives. False, with nothing taken, where the bytes before it leave no token
    // start (inside a string, a comment, a name or another token): the caller gives the text.
    virtual bool Number(double value) = 0;
    // The points of a path as ExportPointLines writes them (below), each value below 9e9: by
    // default handed over number by number and text by text.
    virtual void Points(const double *xy, const char *const *ops, int count);
    // A rectangle as ExportRectangle writes it (below), each value below 9e9: by default handed
    // over as its five points.
    virtual void Rectangle(double x1, double y1, double x2, double y2, const RectangleOperators &ops);
    // A text of paint settings as ExportWriteSettings writes it: by default handed over as text.
    virtual void Settings(const char *text, size_t length, const PaintSettings &settings);
};
// The reader of the body being measured; null at start-up.
extern ExportReader *gExportReader;

// Starts the new file for the target `path` (a path of the program, Windows-1252): a file of
// its own in the same folder, empty. The target is not touched. Null when it cannot be created.
OutputFile *CreateOutputFile(const char *path);
// Writes `length` bytes as they are at the write position. They are gathered in memory and reach
// the disk in large pieces or at the commit. 0, or -1 when a write to the disk failed; from the
// first failure on the file counts as failed and later writes are skipped.
int WriteOutputBytes(OutputFile *file, const void *bytes, int32_t length);
// Moves the write position to `position` bytes from the start; the position, or -1.
int32_t SeekOutputFile(OutputFile *file, int32_t position);
// The current length of the file, or -1.
int32_t GetOutputFileLength(OutputFile *file);
// 1 once a write, seek or read of the file failed, else 0.
int OutputFileFailed(OutputFile *file);
// The target's path as given to CreateOutputFile.
const char *GetOutputFilePath(OutputFile *file);
// Writes the new file to the disk, closes it and renames it over the target. 0 when the target
// now holds the complete file; -1 when any write, the flush, the close or the rename failed: the
// new file is deleted, the target is as it was before and errno holds the reason of the first
// failure. The record is freed either way.
int CommitOutputFile(OutputFile *file);
// Closes and deletes the new file; the target stays as it was. The record is freed.
void DiscardOutputFile(OutputFile *file);

// Appends `length` bytes to gExportFile (or hands them to gExportReader while it is set), each zero byte
// written as the character "0"; no line-end translation. Does nothing without an open stream.
// Returns 0.
int ExportWrite(const void *bytes, int32_t length);
// ExportWrite of a zero-terminated text.
int ExportWriteText(const char *text);
// ExportWrite of a text of paint settings (above): a reader may take what it does from
// `settings` instead of reading it.
int ExportWriteSettings(const char *text, int32_t length, const PaintSettings &settings);
// ExportWrite of a text formatted as by printf (at most 1,023 characters).
int ExportFormat(const char *format, ...) __attribute__((format(printf, 1, 2)));

// The value that the characters "%f" makes of `value` read back as (the millionths it is rounded
// to, over a million): false for the values printf formats (from 9e9 on, NaN).
bool ReadBackFixed(double value, double *read);

// The points of a path, x and y at xy[2 i] and xy[2 i + 1], each with its operator text ops[i]
// (a few characters), as ExportFormat("%f %f %s", x, y, ops[i]) writes them one by one: the same
// bytes, each number formatted once however often it comes, in one write.
void ExportPointLines(const double *xy, const char *const *ops, int count);

// The rectangle (x1, y1), (x2, y1), (x2, y2), (x1, y2), back to (x1, y1) (along y first when
// ops.upFirst) as ExportPointLines writes those five points with first, line, line, line and last:
// the same bytes, each of the four values formatted once.
void ExportRectangle(double x1, double y1, double x2, double y2, const RectangleOperators &ops);

// Discards every output file still open and sets gExportFile to null (start-up state).
void ResetOutputFiles();
