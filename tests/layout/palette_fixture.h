// Fixture of the layout tests that need the palette: the window layer set up as at start-up, a
// main window with the colour fields and the item geometry fields, and the item tables freed
// afterwards.
#pragma once

#include "frame/globals/globals.h"
#include "layout/items.h"
#include "tests/toolbox/window_fixture.h"
#include "toolbox/ports.h"
#include "toolbox/textedit.h"
#include "toolbox/windows.h"

#include <string>

class PaletteTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        Rect bounds{0, 0, 300, 400};
        Str255 title = {7, 'P', 'a', 'l', 'e', 't', 't', 'e'};
        gMainWindow = NewWindow(nullptr, &bounds, title, 1, 0, nullptr, 0, 0);
        ASSERT_NE(gMainWindow, nullptr);
        Pump();
        SetPort(gMainWindow);
        gFieldKind = kFieldCentred;
        for (WindowPtr *field : {&gBlackField, &gYellowField, &gCyanField, &gMagentaField, &gCodeFields[9],
                                 &gCodeFields[10], &gCodeFields[11], &gCodeFields[12], &gCodeFields[0]}) {
            Rect r{10, 10 + 30 * fieldCount_, 100, 35 + 30 * fieldCount_};
            *field = TENew(&r, &r);
            ASSERT_NE(*field, nullptr);
            fieldCount_++;
        }
    }

    void TearDown() override {
        DisposeItemList(gItems, &gSheet);
        WindowTest::TearDown();
    }

    static std::string Text(TEHandle field) {
        char buffer[8192];
        TEGetText(buffer, sizeof buffer, field);
        return buffer;
    }

    static int AddItem(int kind) {
        if (NewLayoutItem() != 0) return -1;
        const int n = gSheet.lastItemIndex;
        gItems[n]->kind = int16_t(kind);
        SetItemDefaults(n);
        return n;
    }

  private:
    int fieldCount_ = 0;
};
