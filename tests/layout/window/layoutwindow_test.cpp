// The layout window: the label drawn with the mapping the clicks use (at zoom 50, 100, 200 and
// 400 %), opening and painting, and the window's zones.
#include "tests/layout/window/layoutwindow_fixture.h"

#include <cstdio>

namespace {

class LayoutWindowDrawTest : public LayoutWindowTest {};

} // namespace

// At every zoom the label is drawn where the hit tests look: each black item's ink fills its
// mapped window rectangle, and a click on its middle chooses it.
TEST_F(LayoutWindowDrawTest, DrawingAndClicksShareOneMappingAtEveryZoom) {
    const int a = AddBlackItem(Rect{10, 10, 60, 30});
    const int b = AddBlackItem(Rect{70, 20, 110, 60});
    const int c = AddBlackItem(Rect{120, 40, 130, 50});
    gShowItemSize = 0;
    OpenWindow();
    for (int zoom : {50, 100, 200, 400}) {
        SCOPED_TRACE(zoom);
        gLayoutView.zoom = int16_t(zoom);
        SelectAllItems(0);
        Redraw();
        char name[32];
        snprintf(name, sizeof name, "zoom%d", zoom);
        const ColourImage png = Snapshot(gLayoutWindow, name);
        ASSERT_GT(png.width, 0);
        for (int n : {a, b, c}) {
            SCOPED_TRACE(n);
            const Rect r = InWindow(gItems[n]->bounds);
            const int area = (r.right - r.left) * (r.bottom - r.top);
            EXPECT_GE(CountDark(png, r), area * 9 / 10);
            // Nothing of it outside: the rows and columns just beyond are clear.
            EXPECT_EQ(CountDark(png, Rect{r.left - 3, r.top - 3, r.right + 3, r.top - 1}), 0);
            EXPECT_EQ(CountDark(png, Rect{r.right + 1, r.top, r.right + 3, r.bottom}), 0);
            const Point middle{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
            SelectAllItems(0);
            Click(gLayoutWindow, LayoutWindowClick, middle);
            EXPECT_EQ(gItems[n]->selected, 1);
            for (int other : {a, b, c})
                if (other != n) EXPECT_EQ(gItems[other]->selected, 0) << other;
        }
    }
}
