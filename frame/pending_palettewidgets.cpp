// Placeholders for the palette's field services and shared widgets until their work lands.
#include "frame/palettewidgets.h"

void PrepareFieldUpdate(WindowPtr field) {}
int HitTestControl(int32_t h, int32_t v, WindowPtr control) {
    return -1;
}
void InvalFieldRect(WindowPtr field, WindowPtr window) {}
int SharesNoKind(int kinds, int mask) {
    return (kinds & mask & 15) == 0;
}
void DrawPopupFrame(const Rect &rect, int state) {}
void DrawPopupBox(Rect *rect, unsigned char *text) {}
void DrawPopupText(Rect *rect, const unsigned char *text) {}
void PopUpPaletteMenu(const Rect &rect, int menu, int32_t h, int32_t v) {}
void PopUpMenuAtBox(const Rect &rect, int menu, int32_t h, int32_t v, WindowPtr window) {}
