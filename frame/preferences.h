// The preferences: nine program-wide values (five printing switches, the thermal gap length, the
// palette's colour theme and the two output option bits of gPrefFlags) kept in "Pref.def" as nine
// 32-bit little-endian integers, and the Preferences window (numbered window 4, Item menu 13408)
// that shows them, run as a nested event loop until its OK button or a Quit.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

struct EventRecord;

constexpr int kPreferencesWindowNumber = 4;
constexpr int32_t kPreferencesCommand = 13408;
extern const char kPreferencesFile[]; // "Pref.def", beside the program's other settings files
constexpr int kPreferencesValueCount = 9;

// Reads "Pref.def" when it can be opened: the values it holds whole, in order (a file cut short
// leaves the values past its end as they are); the ninth is taken as gPrefFlags's low 16 bits.
void LoadPreferences();
// Writes "Pref.def" (36 bytes, gPrefFlags sign-extended) as a new file renamed over the old one.
// 0, or -1 when it could not be written (the old file is then as it was).
int SavePreferences();
// Shows the Preferences window and runs the event loop until its OK button ends it; then takes the
// four fields' numbers ("%i": decimal, 0x hexadecimal, a leading 0 octal; a text that holds no
// number keeps the value), closes the window and writes "Pref.def" and "Therm.def". A Quit while
// the window is open stores the values the same way and then ends the program's own loop too.
// Nothing when the window is already running.
void RunPreferencesWindow();
// The window's drawing (inside its update region): theme background, the OK button, the seven
// check boxes with their labels and the four fields' labels. Returns 0.
int DrawPreferencesWindow();
// A mouse-down in the window: the OK button ends the loop (gQuestionButton 2, gQuestionDone and
// gLoopResult 1); a check box toggles its value (the last two their bit of gPrefFlags) and is
// drawn again; a field takes the caret and the keys. Returns gQuestionDone.
int PreferencesClick(int16_t part, WindowPtr window, EventRecord *event);

// The window closed by the window manager's close box: its loop ends as after OK (the values
// stored). False, and nothing done, for any other window.
bool ClosePreferencesWindow(WindowPtr window);

// The "%i" reading of a field's text into *value: decimal, hexadecimal after "0x", octal after a
// leading "0", an optional sign first, reading up to the first character that does not fit. False,
// with the value kept, when the text begins with no number or its number does not fit an int.
bool ReadPreferenceNumber(const char *text, int *value);

// Start-up values of the window's state.
void ResetPreferencesGlobals();
