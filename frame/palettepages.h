// The pages of the control palette beside the code page: the code-options page with its three
// sub-pages, the colour page, and the serial, import and print-time pages. Each page has its
// drawing routine (called by DrawMainWindow with the main window as the port) and its branch
// of MainWindowClick (logical point of the page area; extend is the shift bit for TEClick).
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolbox/menus.h"
#include "toolbox/types.h"

// Code-options page (gPalettePage 3).
void DrawOptionsSizePage();
void DrawOptionsTextPage();
void DrawOptionsPositionPage();
void OptionsPageClick(int32_t h, int32_t v, int extend);

// Colour page (gPalettePage 4).
void DrawColourPage();
void DrawColourGrid(int32_t left, int32_t top, int32_t right, int32_t bottom);
// The colour of the grid cell under (h, v) in the grid rectangle.
RGBColor PickGridColour(const Rect &rect, int32_t h, int32_t v);
void ColourPageClick(int32_t h, int32_t v, int extend);

// Serial (1), import (2) and print-time (5) pages.
void DrawSerialPage();
void DrawImportPage();
void DrawPrintTimePage();
void SerialPageClick(int32_t h, int32_t v, int extend);
void ImportPageClick(int32_t h, int32_t v, int extend);
void PrintTimePageClick(int32_t h, int32_t v, int extend);

// Shared by the pages.
// The "Draw Line" boxes of the options and colour pages: a line width of 0 becomes 13.606302
// points and any other 0; the bearer offset follows, and both line width fields show its whole
// part ("13" or "0").
void ToggleBoxLine();
// 1 while a label layout exists (the sheet's label width is set).
bool LabelLayoutExists();
// A label of the pages: catalogue list 138, entry index, at (h, v) (its base line).
struct PageLabel {
    int h, v, index;
};
// The label of the rotation rows (the code page's text form, the options' sizes sub-page), a
// Str255: short enough to end before the row's first button. The catalogue's entry for it names
// the extra clear space instead, and is too long for the place.
inline constexpr unsigned char kRotationRowLabel[] = "\6Rotate";
// Geneva 9 plain, transparent, in black: the face of the pages' labels.
void UsePageLabelText();
void DrawPageLabels(const PageLabel *labels, size_t count);
// Pops the menu (number menu; nothing for null) up at the main window's client point (h, v), taken
// as it is (not zoomed), with item greyedItem greyed meanwhile (0: none), and carries the choice
// out. The caller keeps the menu.
void PopUpMenuAtClientPoint(MenuHandle handle, int menu, int16_t h, int16_t v, int greyedItem);
