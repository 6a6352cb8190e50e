// The verifier log: one text channel for every report line of a run and for the readers'
// failure lines, written to a file in the per-user data folder or to the status line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

extern FILE *gVerifierLog; // the open log file, null when none
// 1: texts go to the log file; 0: to the status line. Starts at 1, so that a run leaves its report.
extern int32_t gLogToFile;

// The status line of the main window; the frame may point it at its routine. The default shows
// nothing.
extern void (*gVerifierStatusHook)(const char *text, int flags);

// Writes the text up to its NUL: to gVerifierLog, flushed at once, when gLogToFile is set (dropped
// when no log is open); otherwise to the status line. The length is not used.
void LogVerifierText(const char *text, int length);
// The values at 0, step, 2 x step ... up to index 2 x n, each followed by a comma, then a carriage
// return, straight into gVerifierLog. values must hold 2 x n + 1 entries; a step below 1 counts
// as 1.
void LogNumberList(const int32_t *values, int n, int step);

// The log of a run: "CorvaneVerifier/NewVerifierLog" in the per-user data folder (the platform's
// common application-data folder). The readers' failure lines go to "DocumentOut/NewVerifierLog"
// there. Empty when the data folder cannot be found.
std::string VerifierRunLogPath();
std::string VerifierFailureLogPath();
// Opens a new log file at the path as gVerifierLog: the folder is made when missing, a file of
// that name is removed first and the new one is created exclusively (never a file someone else
// put there, never through a link). gVerifierLog stays null when that fails.
void OpenVerifierLog(const std::string &path);
// Closes gVerifierLog (when open) and sets it to null.
void CloseVerifierLog();

// Start-up values of the log's globals (an open log is closed).
void ResetVerifierLogGlobals();
