// The home window of layout and labelling mode ("Controls"): buttons for the main layout commands
// and a panel of personal-details fields with the logo. No command opens it; the frame may open it
// at start-up while the design tools are hidden, and routes its clicks, keys and updates here.
//
// Window coordinates are the window's logical units: the buttons lie in the left 200 units, the
// personal-details panel to their right, shown when the window is widened to 600 units.
#pragma once

#include <cstdint>

#include "layout/globals/sheet.h"
#include "toolbox/types.h"

constexpr int kLayoutModeFieldCount = 7;

extern WindowPtr gLayoutModeWindow;                        // null while closed
extern int gLayoutModeFocus;                               // the focused field, 0..6
extern WindowPtr gLayoutModeFields[kLayoutModeFieldCount]; // N, C, A, P, W, the logo row, M
extern int gLayoutModeDetailsShown;                        // 1 while the personal-details panel is shown
extern LayoutItem *gLogoItem;                              // scratch picture item holding the logo
// The File menu commands of the buttons go through the layout window's gDoFileMenuHook (the
// frame's DoFileMenu); "Use Design" / "Edit Design" turn gDesignToolsShown (layout/toolwindows.h).

// Opens the home window (closing an open one first), 200 x 400 units, vertically centred with its
// left edge 300 units left of the screen's centre, with its seven fields (field 0 focused) and an
// empty logo item, and draws it. Returns 0.
int OpenLayoutModeWindow();
// Closes the home window with its fields and frees the logo item. Nothing while it is closed.
void CloseLayoutModeWindow();
// Paints the home window: header strip, the hint, the banner, the seven command buttons and the
// personal-details panel. Nothing while it is closed.
void DrawLayoutModeWindow();
// A click at (h, v) of the home window: the top strip drags it, a button flashes and acts, a click
// in a field focuses it, "Delete" empties the logo, the logo box picks a picture file. Returns 0.
int LayoutModeWindowClick(int32_t h, int32_t v);
// A typed character goes to the focused field.
void LayoutModeWindowKey(int key);
// Shows the personal-details panel (a 200-wide window grows to 600 x 400 and is filled from the
// details file, the layout window is hidden) or hides it (the fields are saved, the window shrinks
// to 200 x 400 and the layout window is shown again).
void ToggleLayoutModeDetails();
// Passes "Z" = "1", the fields and the logo to WritePersonalDetail (which keeps nothing).
void SavePersonalDetailsFields();
void DeactivateLayoutModeFields();
// Shows the button r pressed for 10 ticks, then raised.
void FlashButton(const Rect *r);
// Draws bitmap resource `id` with its top-left corner at (h, v) on white.
void DrawBannerBitmap(int id, int32_t h, int32_t v);

// Back colours of the home window (the pale yellow is used by nothing).
void SetLightGreyBackColor();
void SetOrangeBackColor();
void SetPaleYellowBackColor();

// Start-up values of the home window's globals (the window and logo are forgotten: the platform's
// and memory's resets take them).
void ResetLayoutModeGlobals();
