// The frame's trace of its steps, in memory and, when VINTREL_TRACE names a file, on disk.
#include "frame/trace.h"

#include <cstdio>
#include <cstdlib>

#include "platform/files/files.h"

static std::vector<std::string> gTracedSteps;

void TraceStep(const char *name, const char *detail) {
    std::string line = name ? name : "";
    if (detail) {
        line += ' ';
        line += detail;
    }
    // A bound keeps a long run from growing it without end.
    if (gTracedSteps.size() >= 10000) gTracedSteps.erase(gTracedSteps.begin(), gTracedSteps.begin() + 5000);
    gTracedSteps.push_back(line);
    const char *path = getenv("VINTREL_TRACE");
    if (!path || !*path) return;
    if (FILE *file = fopen(path, "a")) {
        fprintf(file, "%s\n", EscapeLogText(line).c_str()); // one line each, whatever a detail holds
        fclose(file);
    }
}

const std::vector<std::string> &TracedSteps() {
    return gTracedSteps;
}

void ResetTrace() {
    gTracedSteps.clear();
}
