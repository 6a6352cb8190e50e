// Files the program could not write or open, and why: each writer or reader notes its failure
// where it happens (the path, the step and the system's reason), so that whoever asked for the
// file (an automation client) can be told what went wrong, not only that something did.
#pragma once

// Notes that the file `path` was not written (or opened): `what` names the step that failed ("cannot create
// the file"), `error` is the errno of that step (0 when none is known).
void NoteFileFailure(const char *path, const char *what, int error);
// The failures noted since start-up: a caller compares the count before and after its own step.
int CountFileFailures();
// The last failure as one line, "PATH: WHAT (REASON)"; empty when none was noted.
const char *LastFileFailure();

// Start-up state: no failure noted.
void ResetFileFailures();
