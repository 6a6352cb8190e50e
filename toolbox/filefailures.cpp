// The last file the program could not write and the count of such failures.
#include "toolbox/filefailures.h"

#include <cstdio>
#include <cstring>

// Keeps a running count and the text of the newest failure only, each note replacing the one
// before and cut to 1023 characters.
static int gFileFailureCount;
static char gLastFileFailure[1024];

void NoteFileFailure(const char *path, const char *what, int error) {
    ++gFileFailureCount;
    const char *name = path && *path ? path : "(no file name)";
    if (error != 0)
        snprintf(gLastFileFailure, sizeof gLastFileFailure, "%s: %s (%s)", name, what, strerror(error));
    else
        snprintf(gLastFileFailure, sizeof gLastFileFailure, "%s: %s", name, what);
}

int CountFileFailures() {
    return gFileFailureCount;
}

const char *LastFileFailure() {
    // This is the shared buffer itself: the next note or reset changes what the caller sees.
    return gLastFileFailure;
}

void ResetFileFailures() {
    gFileFailureCount = 0;
    gLastFileFailure[0] = 0;
}
