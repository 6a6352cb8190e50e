// The pages of the control palette beside the code page: the code-options page with its three
// sub-pages, the colour page, and the serial, import and print-time pages. Each page has its
// drawing routine (called by DrawMainWindow with the main window as the port) and its branch
// of MainWindowClick (logical point of the page area; extend is the shift bit for TEClick).
#pragma once

#include <cstdint>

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
