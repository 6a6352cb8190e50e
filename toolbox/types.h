// Toolbox-style value types shared by every folder: length-prefixed strings, rectangles,
// points, colours, memory handles and the Mac error and type codes.
#pragma once

#include <cstdint>

// One length byte, up to 255 characters, and a NUL kept after the last character so that
// the text (from the second byte on) also serves as a C string: 257 bytes.
typedef unsigned char Str255[257];
typedef unsigned char *StringPtr;
typedef const unsigned char *ConstStringPtr;

typedef int16_t OSErr;
typedef uint32_t OSType;
typedef unsigned char Boolean;

// Builds a four-character code such as 'labl' from its characters.
constexpr OSType MakeOSType(char a, char b, char c, char d) {
    return (uint32_t(uint8_t(a)) << 24) | (uint32_t(uint8_t(b)) << 16) | (uint32_t(uint8_t(c)) << 8) |
           uint32_t(uint8_t(d));
}

enum : OSErr {
    noErr = 0,
    eofErr = -39,     // end of file on a short read or write
    memFullErr = -108 // out of memory
};

struct Point {
    int32_t h;
    int32_t v;
};

// Left, top, right, bottom in logical units (pixels of a 96-dpi screen).
struct Rect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

struct RGBColor {
    uint16_t red;
    uint16_t green;
    uint16_t blue;
};

// A movable, zero-filled block of memory reached through HLock (see toolbox/memory.h).
struct HandleBlock;
typedef HandleBlock *Handle;

// A window of the program: the platform window handle (HWND), standing for the window and its
// drawing port. Declared here without the platform headers, which the symbology never includes.
struct HWND__;
typedef HWND__ *WindowPtr;
