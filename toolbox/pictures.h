// Pictures: recordings of drawing calls as enhanced metafiles held in memory, played back into
// a rectangle of the current port, and stored in files as a picture record:
//   offset 0, 4 bytes: n, the metafile's byte count, signed 32-bit, least significant byte first
//   offset 4, n bytes: the enhanced metafile (header record first)
#pragma once

#include <cstdint>

#include "platform/wintypes.h"
#include "toolbox/types.h"

// A metafile in memory; null means no picture. The holder deletes it with KillPicture.
typedef HENHMETAFILE PicHandle;

// ReadPictureFromFile's answer when the record's count or bytes cannot be a picture record (a
// negative count, one running past the end of the file, a metafile longer than its count).
constexpr OSErr kBadPictureRecordErr = -50;

extern HDC gPictureDC; // the metafile context of the recording under way

// Starts a recording: kScalePicture, gRecordingPicture 1, a metafile context (reference device
// the screen, frame r) becomes gPortDC. r is converted in place to hundredths of a millimetre
// with the resolution of the current context: trunc(value * 2540 / pixels per inch). Returns null.
PicHandle OpenPicture(Rect *r);
// Ends the recording (kScaleScreen, gRecordingPicture 0) and returns the picture (null when it
// cannot be made). gPortDC still names the closed context: set the port before drawing again.
PicHandle ClosePicture();
// Plays the picture with its frame stretched onto r in the current port: r is converted by the
// forward rule in kScaleScreen (the pen then moves to the logical origin), scaled by the zoom
// with the left frame inset added in kScalePicture, used as it is in kScaleNone. The caller's r
// and the context's state are unchanged.
void DrawPicture(PicHandle picture, const Rect *r);
// Deletes the picture; returns null.
PicHandle KillPicture(PicHandle picture);
// An independent copy in memory; null for null.
PicHandle DuplicatePicture(PicHandle picture);
// r = (0, 0, width, height) of the bounds the metafile header records; unchanged when the header
// cannot be read.
void GetPictureFrame(PicHandle picture, Rect *r);
// Writes the picture record at the file's position (a null picture writes a count of 0).
// noErr, memFullErr when the copy of the bytes cannot be had (nothing written), or the FSWrite
// error (the record may then be cut short: the file is not to be reported as saved).
OSErr WritePictureToFile(int16_t refNum, PicHandle picture);
// Reads a picture record at the file's position and rebuilds the picture. With *error (optional):
//   noErr: the picture, or null for a count of 0 or bytes that are no metafile; the file is
//          positioned after the record;
//   memFullErr: no memory for the bytes; the record is skipped and null returned;
//   eofErr or kBadPictureRecordErr: the record is cut short or its count cannot be right;
//          null, and the file is put back at the start of the record.
PicHandle ReadPictureFromFile(int16_t refNum, OSErr *error = nullptr);
// Copies "Atemp.WMF" of the program folder, when it can be opened, to the end of the open file
// in blocks of 2048 bytes.
void AppendPreviewMetafile(void *ignored, int16_t refNum);

// Ends a recording still under way (its picture is deleted): start-up state.
void ResetPictureGlobals();
