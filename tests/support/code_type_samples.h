// The code types of the name table with a valid sample each and what a reader makes of their
// symbols: shared by the symbology's read-back test and the drawing tests.
#pragma once

#include <cstddef>

#include "tests/support/decode.h"

enum Reader {
    kNoReader, // neither zxing-cpp nor zbarimg reads the type: the symbol is only made
    kLinear,   // zxing-cpp on the bottom bar row
    kStacked,  // zxing-cpp on the module rows (one code per module)
    kMatrix,   // zxing-cpp on the bands of module columns
};

enum Match {
    kExact,    // the decoded text is the expected text
    kContains, // the decoded text holds the expected text (check characters, AI prefixes)
};

struct TypeCase {
    const char *name;
    const char *data;
    const char *second;
    Reader reader;
    const char *format; // zxing's format name
    const char *expected;
    Match match;
};

// One row per entry of the name table (113).
extern const TypeCase kTypeCases[];
extern const size_t kTypeCaseCount;

// The symbol in the element buffer read back with the sample's reader (nothing for kNoReader).
DecodedSymbol DecodeSample(const TypeCase &c);
