// A window made hidden with visible children: when it appears, its children's frames (the
// sunken edge of a field, a list's scroll bar) are painted too, as the platform paints a window
// that appears with all its children.
#include "tests/platform/user/user_fixture.h"

namespace {

class ChildFramesTest : public UserTest {};

TEST_F(ChildFramesTest, FramesOfChildrenMadeWhileHiddenAppearWithTheParent) {
    HWND parent = MakeWindow("Hidden", WS_POPUP, 100, 100, 200, 120);
    HWND edit = MakeChild(parent, "Edit", "text", ES_AUTOHSCROLL, 20, 20, 100, 22, 1, WS_EX_CLIENTEDGE);
    HWND list = MakeChild(parent, "ListBox", "", WS_VSCROLL | LBS_DISABLENOSCROLL, 20, 50, 100, 60, 2);
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(list, nullptr);
    ShowWindow(parent, SW_SHOW);
    const std::string path = TempDir() + "/frames.png";
    ASSERT_TRUE(StandInWriteWindowPng(parent, path.c_str(), TRUE));
    const Png png = ReadPng(path);
    ASSERT_EQ(png.width, 200);
    EXPECT_EQ(png.At(20, 30), GetSysColor(COLOR_3DSHADOW));   // the outer ring of the sunken edge
    EXPECT_EQ(png.At(21, 30), GetSysColor(COLOR_3DDKSHADOW)); // and its inner ring
    EXPECT_EQ(png.At(119, 30), GetSysColor(COLOR_3DHILIGHT));
    // The list's scroll bar at its right edge is not the list's white.
    EXPECT_NE(png.At(118, 80), GetSysColor(COLOR_WINDOW));
}

} // namespace
