// What every fuzz target shares: a private home, data and configuration folder (made once per
// process), so that the readers' side effects stay out of the user's files, and the input written
// as a file there. Paths always come from the target, never from the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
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
    setenv("XDG_RUNTIME_DIR", (home + "/run").c_str(), 1);
    mkdir((home + "/data").c_str(), 0700);
    mkdir((home + "/config").c_str(), 0700);
    mkdir((home + "/run").c_str(), 0700);
    unsetenv("VINTREL_ANSWERS");
    if (chdir(folder) != 0) std::abort();
}

// The private folder (also the working folder) once PrepareFuzzEnvironment has run.
inline std::string FuzzHome() {
    const char *home = std::getenv("HOME");
    return home ? home : "";
}

// Writes the bytes as the file at `path` (replacing it); aborts when it cannot, since a target
// that reads nothing would find nothing.
inline void WriteFuzzFile(const std::string &path, const uint8_t *data, size_t size) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

// The whole file at `path` (empty when it cannot be read).
inline std::string ReadFuzzFile(const std::string &path) {
    std::string bytes;
    if (FILE *f = std::fopen(path.c_str(), "rb")) {
        char chunk[4096];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
            bytes.append(chunk, n);
        std::fclose(f);
    }
    return bytes;
}
