// Placeholders for the palette's code-options, colour, serial, import and print-time pages until
// their work lands: nothing is drawn and clicks do nothing.
#include "frame/palettepages.h"

void DrawOptionsSizePage() {}
void DrawOptionsTextPage() {}
void DrawOptionsPositionPage() {}
void OptionsPageClick(int32_t h, int32_t v, int extend) {}
void DrawColourPage() {}
void DrawColourGrid(int32_t left, int32_t top, int32_t right, int32_t bottom) {}
RGBColor PickGridColour(const Rect &rect, int32_t h, int32_t v) {
    return RGBColor{};
}
void ColourPageClick(int32_t h, int32_t v, int extend) {}
void DrawSerialPage() {}
void DrawImportPage() {}
void DrawPrintTimePage() {}
void SerialPageClick(int32_t h, int32_t v, int extend) {}
void ImportPageClick(int32_t h, int32_t v, int extend) {}
void PrintTimePageClick(int32_t h, int32_t v, int extend) {}
