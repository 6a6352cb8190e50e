// Bounded copies of C texts into fixed buffers, for the records and globals that keep texts in
// arrays of a set size.
#pragma once

#include <cstddef>
#include <cstring>

// Copies the NUL-terminated `text` into `destination` (`size` bytes), cut to size - 1 characters
// and ended by a NUL; a null text reads as empty. The two may overlap. True when the whole text
// fitted, false when it was cut (or there is no room at all).
inline bool CopyCut(char *destination, size_t size, const char *text) {
    if (!destination || size == 0) return false;
    if (!text) text = "";
    const size_t n = strnlen(text, size);
    const size_t kept = n < size ? n : size - 1;
    if (kept) std::memmove(destination, text, kept);
    destination[kept] = 0;
    return kept == n;
}
