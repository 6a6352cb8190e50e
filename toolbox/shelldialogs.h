// Shell dialogs: the folder picker and the save dialog of the shell, modal and without owner,
// wrapped for the Toolbox-style callers. Texts are 8-bit (Windows-1252) NUL-terminated texts,
// except PickFolder's Str255.
#pragma once

#include "platform/wintypes.h"
#include "toolbox/types.h"

// Longest path these dialogs hand back (a path that would be longer counts as not chosen).
constexpr int kShellPathLimit = 1023;

// The folder picker. `folder` receives the chosen folder's path with a separator at its end
// ("D:\Codes\"), or the empty string when nothing was chosen (or the path does not fit a Str255).
// Returns `folder`. The second argument is ignored.
StringPtr PickFolder(StringPtr folder, void *unused);
// The folder picker, giving the chosen folder's desktop-absolute parsing name (for a folder of the
// file system, its path, no separator added) into `path` (at least kShellPathLimit + 1 bytes);
// `path` is left as it was when nothing was chosen.
void PickFolderPath(char *path);
// The save dialog for one file type: filter "Document (*.EXT)" with pattern "*.EXT", the
// default extension added to a name typed without one. `path` (at least kShellPathLimit + 1
// bytes) receives the chosen path. Returns 0, or -1 (path empty) when nothing was chosen or the
// dialog could not be shown. The mode is ignored (the system passes 1).
int AskSaveFile(int mode, const char *initialName, const char *extension, const char *defaultExtension, char *path);
// The shell's save dialog itself (wide texts in, 8-bit path out as for AskSaveFile).
int RunSaveDialog(LPCWSTR initialName, LPCWSTR filterPattern, LPCWSTR filterName, LPCWSTR defaultExtension, char *path);
