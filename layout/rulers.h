// The rulers window of layout mode: a ruler in the current length unit at the layout window's
// zoom, horizontal or vertical. No command opens it; its routines act only while it exists.
#pragma once

#include <cstdint>

#include "frame/globals/globals.h"
#include "toolbox/types.h"

extern WindowPtr gRulersWindow; // null while closed
extern int gRulerOrientation;   // 0 horizontal, 1 vertical

// Opens the rulers window (closing an open one first) and draws it; hidden while the design tools
// are. Returns 0.
int OpenRulersWindow();
// Invalidates the whole rulers window when it exists. Returns 0.
int InvalRulersWindow();
// A mouse-down in the rulers window: the caption strip along its left side drags it, the rest
// goes to RulersClickAt. Returns 0.
int RulersWindowClick(int16_t part, WindowPtr window, const EventRecord *event);
// A click at (h, v) of the ruler area: the ticks cycle the length unit (inch, cm, mm, point), the
// edge band resizes the ruler after the mouse, the corner turns it. Returns 0.
int RulersClickAt(int h, int v);
// Paints the rulers window (its update). Returns 0.
int DrawRulersWindow();
// Draws a ruler filling r on the current port; orientation 0 horizontal, 1 vertical.
void DrawRuler(Rect r, int orientation);

// One tick of a ruler: its position along the ruler, where it reaches across (the labelled ticks
// furthest, the middle ticks less, the small ticks least) and its label (-1: none).
struct RulerTick {
    int32_t position;
    int32_t reach;
    int32_t label;
};
// The ticks of a ruler from `start` to `end` in the unit gUnits at zoom z (taken as at least 0.5)
// for a ruler whose label band lies along `edge` (the ruler's top for a horizontal ruler, its left
// side for a vertical one). At most `max` ticks are written; returns their number.
int ComputeRulerTicks(int orientation, int32_t start, int32_t end, int32_t edge, double z, RulerTick *ticks, int max);

// Start-up values of the rulers' globals.
void ResetRulersGlobals();
