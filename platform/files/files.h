// Files the program makes and settings files it reads, done safely:
// - the new file of a save, made beside its target and renamed over it when complete: created
//   exclusively and never through a link (a fresh name when the name is taken), with the mode
//   (and owner, where allowed) of the file it replaces, locked for as long as it is written;
// - the removal of such new files left behind by interrupted saves (no live writer holds them);
// - settings files read only when they are regular files, without blocking, up to a bounded size,
//   and a damaged one set aside as "name.damaged", said once in the log.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// How the new file of a save is named beside its target NAME: "NAME.part", or the hidden
// ".~NAME.vintrel". When that name is taken, "NAME.XXXXXX.part" / ".~NAME.XXXXXX.vintrel" with
// six random letters and digits.
enum PartFileStyle { kPartFileSuffix, kPartFileHidden };

// Creates the new file of a save of `target` (a native path) in the target's folder, open for
// reading and writing (close-on-exec), and stores its path in `partPath`. The file takes the
// target's permission bits when the target is a regular file, else `newMode` less the umask.
// It holds an exclusive lock for as long as the descriptor (or a duplicate) is open, so that
// RemoveStalePartFiles leaves it alone. Before the first new file in a folder, the folder's stale
// new files are removed. A target that is a folder, or a path ending in a separator, is refused
// (EISDIR). Returns the descriptor, or -1 with errno set (and `partPath` empty).
// `openFile` opens the new file's path (flags, mode as open(2)); null: open(2) itself. The shell
// passes its own file hook, so that what its callers see of the file system holds here too.
int CreatePartFile(const std::string &target, PartFileStyle style, mode_t newMode, std::string *partPath,
                   int (*openFile)(const char *path, int flags, int mode) = nullptr);
// As above, with the mode of a file that did not exist asked of `newModeOf` (given the target),
// only when there is no regular file at the target to take the mode of.
int CreatePartFile(const std::string &target, PartFileStyle style, mode_t (*newModeOf)(const std::string &target),
                   std::string *partPath, int (*openFile)(const char *path, int flags, int mode) = nullptr);

// The new file open as `file` is complete: the mark of an unfinished "NAME.part" comes off, before
// the file takes its target's name, so that no finished file is ever removed as stale.
void UnmarkPartFile(int file);

// Whether a file name (no folder) has the form of a new file of a save: "*.part" or ".~*.vintrel".
bool IsPartFileName(const std::string &name);

// Removes the files of `folder` named as new files of a save that are regular files no live
// writer holds locked (an interrupted save's leftovers): every ".~*.vintrel", and the "*.part"
// files that still carry the program's mark of an unfinished file (other programs name their
// partial files so too, and a person may name a finished file so); any other file is left alone.
// Runs once per folder for the life of the program unless `again`. Returns the number removed.
int RemoveStalePartFiles(const std::string &folder, bool again = false);

// Opening a settings file.
enum SettingsFileState {
    kSettingsFileRead,      // read whole into the bytes
    kSettingsFileMissing,   // there is none (the caller uses its defaults, silently)
    kSettingsFileDamaged,   // not a regular file, or longer than the limit: set aside and said
    kSettingsFileUnreadable // it exists but cannot be opened or read (kept as it is)
};

// Reads the settings file at `path` (a native path) whole into `bytes`, when it is a regular file
// of at most `limit` bytes; never blocks (a FIFO or a device is not read). A folder, a FIFO, a
// device or a file over the limit is set aside by SetAsideDamagedFile.
SettingsFileState ReadSettingsFile(const std::string &path, size_t limit, std::string *bytes);

// What SetAsideDamagedFile appends to a damaged file's name.
extern const char kDamagedSuffix[];
// Moves a damaged settings file (or whatever stands at its name) aside to "path.damaged", over an
// earlier one, and says so in the log with `why`. Once it is aside the name is free, so the next
// start uses the defaults without a word. True when it was moved.
bool SetAsideDamagedFile(const std::string &path, const char *why);

// Writes `bytes` to `path` with a safe save: a new file (CreatePartFile, hidden name) flushed and
// renamed over the target, the old file untouched on any failure. `newMode` is the mode of a file
// that did not exist. True when the file holds the bytes.
bool SaveFileSafely(const std::string &path, const std::string &bytes, mode_t newMode);

// The program's log: a line "vintrel: TEXT" on the standard error, kept for the tests too. Control
// characters of the text are written escaped (EscapeLogText), so that each notice is one line.
void LogNotice(const std::string &text);
// The text with its control characters (below 32, and 127) written as \n, \r, \t or \xHH.
std::string EscapeLogText(std::string_view text);
const std::vector<std::string> &LoggedNotices();
void ClearLoggedNotices();

// Start-up state of this area (the folders already cleaned, the log kept).
void ResetPlatformFiles();
