// Files and paths: the File Manager calls (open by a Str255 path, read and write by byte counts
// through a small file reference) and the standard open and save dialogs, on the platform's
// byte-stream files. Files are opened for reading and writing (for reading alone where that is all
// that is done, or all the file allows) and never truncated on opening; type and creator codes
// only choose extensions.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// The reply record of the file dialogs. Only `good` and `fName` are set; the rest is there for
// callers that copy the volume reference out and pass it on to calls that ignore it.
struct SFReply {
    Boolean good; // 1 when a file was chosen, 0 when the dialog was cancelled
    Boolean copy;
    OSType fType;
    int16_t vRefNum;
    int16_t version;
    Str255 fName; // the chosen file's full path: length byte, characters, NUL
};

// The file reference handed back when an open fails; calls given it fail (-39 for reads and
// writes).
constexpr int16_t kBadFileRef = -1;

// The permissions of HOpen.
constexpr int8_t fsCurPerm = 0;  // reading and writing where the file allows it, else reading
constexpr int8_t fsRdPerm = 1;   // reading only
constexpr int8_t fsWrPerm = 2;   // reading and writing
constexpr int8_t fsRdWrPerm = 3; // reading and writing

// Converts the Str255 path in place (a NUL after the text; unless it starts with a drive such as
// C: or has '\' as third character, every ':' becomes '\' and a leading ':' is skipped) and opens
// the existing regular file for the permission. Returns 0 with *refNum set, or 1 (and *refNum =
// kBadFileRef, errno the reason) when it cannot be opened; after an HCreate of the same path, the
// new file of that save (or 1, when it could not be made). The file is neither created nor
// truncated. The volume and folder are ignored.
OSErr HOpen(int16_t vRefNum, int32_t dirID, StringPtr path, int8_t permission, int16_t *refNum);
// Same as HOpen.
OSErr FSOpen(StringPtr path, int16_t vRefNum, int16_t *refNum);
// Converts the path in place as HOpen does and starts a save: the HOpen of the same path that
// follows opens a new, empty file beside it ("name.part", made exclusively and never through a
// link), which FSClose renames over the old file when every write went through, or removes; the
// old file stays whole until then, and nothing is made at the path itself before. Always 0: a
// failure shows in the HOpen that follows, which then fails with its reason.
OSErr HCreate(int16_t vRefNum, int32_t dirID, StringPtr path, OSType creator, OSType fileType);
// Writes the file's buffers to the disk and closes it. 0, or -1 when the flush or the close
// failed or the reference names no open file.
OSErr FSClose(int16_t refNum);
// Reads *count bytes at the current position (the file is read ahead a block at a time, so that
// reading byte by byte stays cheap). 0; or -39 when fewer arrived, with *count the number read (0
// when the read failed or *count was negative).
OSErr FSRead(int16_t refNum, int32_t *count, void *buffer);
// Writes *count bytes at the current position. 0, or -39 when not all were written (*count is
// left as it was).
OSErr FSWrite(int16_t refNum, int32_t *count, const void *buffer);
// Positions the file `offset` bytes from its start (the mode is ignored); returns the new
// position, or -1.
int32_t SetFPos(int16_t refNum, int16_t posMode, int32_t offset);
// The current position, also stored in *position (-1 for a bad reference).
int32_t GetFPos(int16_t refNum, int32_t *position);
// The length of the file into *length (-1 for a bad reference); the position is unchanged.
void GetEOF(int16_t refNum, int32_t *length);
int32_t GetFileLength(int16_t refNum);
// The file type is always 'labl'.
void HGetFInfo(int16_t vRefNum, int32_t dirID, ConstStringPtr path, OSType *fileType);
void GetFInfo(ConstStringPtr path, int16_t vRefNum, OSType *fileType);
// Do nothing; HGetVol writes nothing into its outputs.
void HGetVol(StringPtr volumeName, int16_t *vRefNum, int32_t *dirID);
void HSetVol(ConstStringPtr volumeName, int16_t vRefNum, int32_t dirID);
// 1 when HOpen can open the NUL-terminated path (the file is closed again at once), else 0. A
// path too long for a Str255 cannot be opened that way: 0.
int FileExists(const char *path, int16_t vRefNum, int32_t dirID);

// The platform's open dialog: all files listed, proposed name the prompt's text, owner
// gDialogOwnerWindow, the chosen file must exist. Before it, a message another program sent is
// replied to, the waiting paint requests are served (FlushEvents) and the pending mouse messages
// are dropped. reply->good is 1 with the path in reply->fName, or 0 (cancelled, or a path longer
// than 255 characters).
void SFGetFile(int32_t h, int32_t v, ConstStringPtr prompt, void *fileFilter, int16_t typeCount, const OSType *typeList,
               void *dialogHook, SFReply *reply);
// The save dialog (AskSaveFile) for the default name, offering one file type chosen from the
// name: .TIF, .EPS (PDF when gOutputFormat is 1115), .TXT, .EMF, .BMP, .PDF, else LBL (upper-case
// matches anywhere in the name). reply->good is 1 with the path, or 0.
void SFPutFile(int32_t h, int32_t v, ConstStringPtr prompt, ConstStringPtr defaultName, void *dialogHook,
               SFReply *reply);

// Closes every file still open through these calls (start-up state).
void ResetToolboxFiles();
