// What every fuzz target shares: a private home, data and configuration folder (made once per
// process), so that the readers' side effects stay out of the user's files.
#pragma once

#include <cstdlib>
#include <string>
#include <unistd.h>

inline void PrepareFuzzEnvironment() {
    static bool done = false;
    if (done) return;
    done = true;
    char folder[] = "/tmp/vintrel-fuzz-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    const std::string home = folder;
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    unsetenv("VINTREL_ANSWERS");
    if (chdir(folder) != 0) std::abort();
}
