// The frame's trace: one line for each step of start-up and shut-down, for each command the frame
// hands to the layout's editing and file routines, and for each call it hands to a routine that
// is still a placeholder, so that the order of what the program did can be read back. Tests read it in memory; when the
// environment names a file in VINTREL_TRACE each line is also appended there as it happens (for tests of the running
// program).
#pragma once

#include <string>
#include <vector>

// Records a step, "name" or "name detail".
void TraceStep(const char *name, const char *detail = nullptr);
// The steps recorded since the last ResetTrace, oldest first.
const std::vector<std::string> &TracedSteps();
// Forgets the steps (the file is left as it is).
void ResetTrace();
