// Numbered files and numbered windows: files opened under a small number and then read, written
// and closed by it; a tool window's push buttons and fields kept in tables by number.
#pragma once

#include <cstdint>
#include <cstdio>

#include "toolbox/types.h"

// A control and a TextEdit field stand for the platform windows that show them.
typedef WindowPtr ControlHandle;
typedef WindowPtr TEHandle;

// ---- Numbered files --------------------------------------------------------------------------

// File numbers 0..kNumberedFileCount - 1 (the system uses 1 for layout and sheet template files
// and 101 for the binary settings files and press job files).
constexpr int kNumberedFileCount = 128;
extern int16_t gFileRefNums[kNumberedFileCount]; // the file reference under each number
extern OSType gNewFileCreator;                   // codes a file gets when OpenNumberedFile makes it
extern OSType gNewFileType;                      // (not stored with the file)

// Sets gNewFileCreator and gNewFileType.
void SetFileCreatorAndType(OSType creator, OSType fileType);
// Opens the NUL-terminated path under the file number for reading and writing, creating the file
// when it does not exist. Mode "O" (output) starts the file empty; any other mode keeps it. When
// the file cannot be opened, the number holds a failing reference and its reads and writes give
// -39. The record length, volume and folder are ignored. Returns 0.
int OpenNumberedFile(const char *mode, int number, const char *path, int32_t recordLength, int16_t vRefNum,
                     int32_t dirID);
// Moves one 32-bit value, least significant byte first: FSWrite's / FSRead's result (-39 for a
// number out of range).
OSErr WriteNumberedLong(int number, int32_t value);
OSErr ReadNumberedLong(int number, int32_t *value);
// Reads one 4-byte little-endian value from a C stream; the number of values read (1 or 0).
int ReadLongFromStream(FILE *stream, int32_t *value);
// FSClose's result; the number then holds no file.
OSErr CloseNumberedFile(int number);

// ---- Numbered windows ------------------------------------------------------------------------

constexpr int kNumberedWindowCount = 65; // window numbers 1..64 (0 unused)
constexpr int kNumberedSlotCount = 10;   // control and field numbers 0..9 (1..9 are looked up)
constexpr int kNumberedWindowRecords = 30;

// Flag bits of gFieldFlags.
enum : int {
    kFieldInverted = 1,         // drawn inverted
    kFieldEditable = 2,         // a click gives it the caret and the focus
    kFieldFramed = 4,           // a one-pixel frame just outside
    kFieldNegativeScroll = 0x80 // slot of a scroll bar made with a negative number
};

struct NumberedWindowSlot {
    int32_t first; // cleared when a numbered window closes; nothing reads the records
    int32_t rest[3];
};

extern WindowPtr gNumberedWindows[kNumberedWindowCount];
extern int gCurrentWindowNumber; // the window whose controls and fields the tables hold; 0 none
extern int gActiveFieldNumber;
extern ControlHandle gNumberedButtons[kNumberedSlotCount];
extern TEHandle gNumberedFields[kNumberedSlotCount];
extern int gFieldFlags[kNumberedSlotCount];
extern NumberedWindowSlot gNumberedWindowSlots[kNumberedWindowRecords];

// Disposes of numbered window n and clears the tables; nothing when it is not open (or n is out
// of range).
void CloseNumberedWindow(int number);
// The slot 1..9 of gNumberedButtons that holds the control, or 0 (slot 0 is never found).
int FindNumberedButton(ControlHandle control);
// The first field 1..9 whose rectangle (GetControlRect: device pixels of its window's client
// area) holds the point, edges included; 0 for none. The window is ignored.
int FindNumberedFieldAt(int32_t h, int32_t v, WindowPtr window);

// Start-up values of the numbered files (open ones are closed) and windows.
void ResetNumberedGlobals();
