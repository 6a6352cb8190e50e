// Mouse, keyboard and timing: the button polls of drag loops on the pending mouse messages, the
// modifier state (with the option-key latch the frame's event translation sets), ticks, waits,
// cursors and a few small utilities.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// Four words; GetKeys writes only the second: kKeyMapOption, kKeyMapShift, kKeyMapControl or 0.
typedef int32_t KeyMap[4];
enum : int32_t { kKeyMapShift = 1, kKeyMapControl = 2, kKeyMapOption = 4 };

// A cursor of the Toolbox; the platform draws its own, so nothing reads it.
struct Cursor;
typedef Cursor **CursHandle;

// Take the next pending mouse message (mouse-move to horizontal wheel), translate and dispatch it.
// Button: true when it was a left-button press. StillDown: true when none was pending, false
// when it was a left, right or middle release, true otherwise.
Boolean Button();
Boolean StillDown();
// The cursor in client pixels of gPortWindow (no zoom, no margin).
void GetMouse(Point *p);
// The modifier state: option (the latch gOptionKeyDown) before shift before control; clears the
// latch.
void GetKeys(KeyMap keys);
// 1 when GetKeys reports option (which also clears the latch).
Boolean IsOptionKeyDown();
// Empties the message queue, dispatching each message; a paint request for a window is validated
// without drawing. Both masks are ignored. Whether the last attempt took a message.
Boolean FlushEvents(int32_t eventMask, int32_t stopMask);
// Hundredths of a second since the system started.
uint32_t TickCount();
// Waits, without handling messages, until more than ticks x 16 milliseconds have passed.
void Delay(int32_t ticks, uint32_t *finalTicks);
// Does nothing.
void YieldToSystem(int32_t a, int32_t b);
// The platform's arrow cursor.
void InitCursor();
// Does nothing.
void SetCursor(const Cursor *cursor);
// Number 4: the platform's wait cursor; other numbers: the "CURS" resource of that number (null
// when there is none).
void *GetCursor(int16_t number);
// The C library's r (0..32767) as r / (32767 / n) + 1; 0 for n below 1, r + 1 for n above 32767.
int32_t Random(int32_t n);
// True when some bit of the mask is missing from the value.
Boolean LacksFlags(int32_t value, int32_t mask);
// 1 for the Windows 9x family, 2 for the NT family.
int32_t GetPlatformId();
