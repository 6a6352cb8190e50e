// Resources bound into the program, the program's own folder, the shared application-data
// folders and where the program's own files live, and the shell's "open" for documents and web or
// mail links.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolbox/types.h"

// The platform's handle of a loaded resource (not a Handle of the memory calls); reached only
// through HLockResource.
typedef void *ResHandle;

// Text resource number `id`: the type is always "TEXT", whatever the caller passes. Null when the
// program holds no such resource. The system loads 1000 (the XML dialog descriptions) and 100,
// 128..132 (the PostScript prologs).
ResHandle GetResource(OSType type, int16_t id);
// The resource's bytes, followed by a NUL (so a text resource is also a C string); null for null.
unsigned char *HLockResource(ResHandle resource);
// The resource of type "PICT" with that name (or number, through MAKEINTRESOURCEA), loaded; its
// bytes through HLockResource. Null when the program holds none (it ships no such resource; the
// program itself never calls this).
ResHandle GetPicture(const char *name);
// Does nothing.
void HUnlockResource(ResHandle resource);
// Releases the loaded resource.
void ReleaseResource(ResHandle resource);

// The full path of the program file cut after its last separator, which is kept, into `folder`
// (at least 255 bytes); empty when the path cannot be read or is longer than 254 characters.
void GetApplicationFolder(char *folder);
// The common application-data folder followed by "Corvane", "Vintrel" and `name` into `path`
// (at least 260 bytes), making the two folders when missing; `path` is empty when the folder
// cannot be found or the path is too long. Returns 0.
int MakeAppDataPath(char *path, const char *name);
// The common application-data folder followed by "Corvane" and `folderName` into `path` (at
// most 1024 bytes with the NUL), making both folders; built with the wide calls. Empty when the
// folder cannot be found or the path has no 8-bit form. Returns 0.
int GetAppDataFolder(char *path, const char *folderName);

// The one place where the names the program gives its own files become files of the stand-in,
// so that none lands in the working folder or at the root of the file system:
//   - a bare name, alone or after gProgramFolder (the settings files "Pref.def", "Print.def",
//     "Therm.def", "vintrel6e.def" and the other code settings, the personal details
//     "data.dfb"): that name in the per-user data folder, as MakeAppDataPath builds it;
//   - "/DefaultBarcode" (either separator): the file "DefaultBarcode" in that same folder;
//   - "/Barcodes/NAME": NAME in the application folder "Barcodes" (GetAppDataFolder); NAME
//     holds no separator and is no "." or "..";
//   - any other path (with a folder or a drive in it) as it is.
// Into `path` (`size` bytes). Returns 0, or -1 with `path` empty when no such file can be named
// (no data folder, a path too long for `size`, a bad NAME).
int ProgramFilePath(char *path, size_t size, const char *name);
// Asks the shell to "open" the file or address in a normal window; nothing for an empty text.
void OpenInShell(const char *target);
// The same with gProgramFolder as working folder (the manual is opened this way).
void OpenInShellFromAppFolder(const char *target);
