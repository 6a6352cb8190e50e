// The fixture of the label export tests: a label of the given size in points, the layout drawing
// hooks and a pinned export date; and the box of a picture's ink.
#pragma once

#include "tests/toolbox/window_fixture.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "layout/globals/sheet.h"
#include "layout/items.h"
#include "layout/render.h"
#include "output/exportdoc.h"
#include "output/saveoutput.h"
#include "symbology/settings.h"
#include "tests/output/exporthelpers.h"
#include "tests/support/decode.h"
#include "toolbox/pictures.h"

// True for a dark pixel; false outside the raster.
inline bool Dark(const Raster &r, int x, int y) {
    if (x < 0 || y < 0 || x >= r.width || y >= r.height) return false;
    return r.pixels[size_t(y) * size_t(r.width) + size_t(x)] < 128;
}

// The box of the dark pixels inside the area (pixels; right and bottom exclusive); all zero when
// none.
inline Rect InkBox(const Raster &r, const Rect &area) {
    Rect box{area.right, area.bottom, area.left, area.top};
    bool any = false;
    for (int y = std::max(area.top, 0); y < std::min(area.bottom, r.height); y++)
        for (int x = std::max(area.left, 0); x < std::min(area.right, r.width); x++)
            if (Dark(r, x, y)) {
                any = true;
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    return any ? box : Rect{0, 0, 0, 0};
}

// A box of pixels at `scale` pixels a point, in points, for messages.
inline std::string BoxText(int scale, const Rect &r) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.2f %.2f %.2f %.2f)", r.left / double(scale), r.top / double(scale),
                  r.right / double(scale), r.bottom / double(scale));
    return text;
}

// The raster turned a quarter turn clockwise (its width becomes its height).
inline Raster TurnedClockwise(const Raster &r) {
    Raster t;
    t.width = r.height;
    t.height = r.width;
    t.pixels.resize(r.pixels.size());
    for (int y = 0; y < r.height; y++)
        for (int x = 0; x < r.width; x++)
            t.pixels[size_t(x) * size_t(t.width) + size_t(r.height - 1 - y)] =
                r.pixels[size_t(y) * size_t(r.width) + size_t(x)];
    return t;
}

// A label `width` x `height` points, drawn and exported as the layout window does.
template <int width, int height> class LabelFixture : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        InstallLayoutDrawingHooks();
        PinExportDate();
        gSheet.labelWidth = width * 10;
        gSheet.labelHeight = height * 10;
        gPostScriptVariant = kPostScriptEps;
    }
    void TearDown() override {
        DisposeItemList(gItems, &gSheet);
        gOutputPicture = KillPicture(gOutputPicture);
        WindowTest::TearDown();
    }
};
