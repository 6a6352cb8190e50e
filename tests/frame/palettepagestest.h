// Shared fixture of the palette pages' tests: the palette made, the main window the port, the
// pages' fields made where the palette has not made them, and what the window shows read back.
#pragma once

#include <cstdlib>
#include <string>

#include "frame/mainwindow.h"
#include "frame/palette.h"
#include "frame/palettepages.h"
#include "layout/editing.h"
#include "layout/globals/sheet.h"
#include "layout/items.h"
#include "platform/user/user.h"
#include "tests/frame/frametest.h"
#include "tests/support/png_raster.h"
#include "toolbox/ports.h"
#include "toolbox/textedit.h"

class PalettePagesTest : public FrameTest {
  protected:
    void SetUp() override {
        FrameTest::SetUp();
        StartPalette();
        SetPort(gMainWindow);
        gSelectedKinds = 1;
        StandInClearShownMessages();
    }

    // The field at its palette rectangle, when the palette has not made it.
    static WindowPtr EnsureField(WindowPtr *field, Rect r) {
        if (!*field) {
            gFieldKind = kFieldCentredToo;
            *field = TENewScaled(&r, &r);
        }
        return *field;
    }

    // A label layout of `count` items of the kind, none selected.
    static void LabelWithItems(int count, int16_t kind) {
        gSheet.labelWidth = 1440;
        gSheet.labelHeight = 720;
        for (int i = 0; i < count; i++) {
            ASSERT_EQ(NewLayoutItem(), 0);
            gItems[gSheet.lastItemIndex]->kind = kind;
            gItems[gSheet.lastItemIndex]->selected = 0;
        }
    }

    // What the window's client area shows, read back from its PNG (kept in the folder of
    // VINTREL_KEEP_DRAWINGS when that is set).
    ColourImage Shot(const char *name) {
        const std::string path = TempDir() + "/" + name + ".png";
        EXPECT_TRUE(StandInWriteWindowPng(gMainWindow, path.c_str(), TRUE));
        if (const char *keep = std::getenv("VINTREL_KEEP_DRAWINGS"))
            StandInWriteWindowPng(gMainWindow, (std::string(keep) + "/" + name + ".png").c_str(), TRUE);
        return ReadPngColour(path);
    }
    // The colour (0xRRGGBB) at the logical point (h, v) of the page area: at zoom 1 the page area
    // starts 20 pixels right of the window's client edge.
    static int32_t Pixel(const ColourImage &image, int h, int v) { return image.At(h + 20, v); }
    static constexpr int32_t Rgb(int red, int green, int blue) { return red << 16 | green << 8 | blue; }

    // Draws a page the way the palette's update does: the main window the port, drawing taken
    // once nothing else waits to be painted, the fields of other pages hidden.
    template <typename Draw> static void DrawPage(Draw draw) {
        Settle();
        RefreshMainWindow();
        SetPort(gMainWindow);
        draw();
    }

    // The page redrawn as a page switch does it (its fields shown again), the main window the port
    // for the page's clicks.
    static void Redraw() {
        InvalPaletteWindow();
        RefreshMainWindow();
        DrawMainWindow();
        SetPort(gMainWindow);
    }

    // Back to no label layout and no items.
    static void NoLabel() {
        DisposeItemList(gItems, &gSheet);
        gSheet.labelWidth = gSheet.labelHeight = 0;
    }

    // The centre of a palette field's rectangle (logical units).
    static Point Centre(WindowPtr field) {
        const Rect *r = PaletteFieldRect(field);
        return Point{(r->left + r->right) / 2, (r->top + r->bottom) / 2};
    }

    // The selection covers the field's whole text; the caret stands at its end.
    static bool AllSelected(WindowPtr field) {
        int32_t start = -1, end = -1;
        TEGetSelect(&start, &end, field);
        return start == 0 && end == TEGetTextLength(field);
    }
    static bool CaretAtEnd(WindowPtr field) {
        int32_t start = -1, end = -1;
        TEGetSelect(&start, &end, field);
        return start == end && end == TEGetTextLength(field);
    }

    // How many pop-up menus have been shown.
    static size_t MenusShown() { return StandInShownMenus().size(); }
};
