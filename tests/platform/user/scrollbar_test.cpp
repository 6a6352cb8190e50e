// Scroll bars: range and position, the requests a press sends to the owner (line, page, thumb
// tracking and position, end), the keyboard, and a window's own bars.
#include "tests/platform/user/user_fixture.h"

namespace {

class ScrollBarTest : public UserTest {
  protected:
    void SetUp() override {
        UserTest::SetUp();
        parent_ = MakeWindow("S", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 400);
    }
    // The scroll requests the parent received: (code, position) pairs.
    std::vector<std::pair<int, int>> Requests(UINT message) {
        std::vector<std::pair<int, int>> out;
        for (const LoggedMessage &m : Log())
            if (m.hwnd == parent_ && m.message == message) out.push_back({LOWORD(m.wParam), HIWORD(m.wParam)});
        return out;
    }
    HWND parent_ = nullptr;
};

} // namespace

TEST_F(ScrollBarTest, RangeAndPosition) {
    HWND bar = MakeChild(parent_, "ScrollBar", "", SBS_VERT, 10, 10, 16, 200, 1);
    int lo = -1, hi = -1;
    GetScrollRange(bar, SB_CTL, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 100); // the control's own start
    SetScrollRange(bar, SB_CTL, 0, 400, FALSE);
    EXPECT_EQ(SetScrollPos(bar, SB_CTL, 100, TRUE), 0);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 100);
    EXPECT_EQ(SetScrollPos(bar, SB_CTL, 900, TRUE), 100);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 400); // kept in the range
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    info.nMin = 0;
    info.nMax = 99;
    info.nPage = 10;
    info.nPos = 95;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &info, TRUE), 90); // the last page starts at 90
    SCROLLINFO got{sizeof got, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(bar, SB_CTL, &got);
    EXPECT_EQ(got.nMax, 99);
    EXPECT_EQ(got.nPage, 10u);
    EXPECT_EQ(got.nPos, 90);
    EXPECT_EQ(SendMessageA(bar, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
}

TEST_F(ScrollBarTest, PressesSendLinePageAndThumbRequests) {
    HWND bar = MakeChild(parent_, "ScrollBar", "", SBS_VERT, 10, 10, 17, 217, 1);
    SetScrollRange(bar, SB_CTL, 0, 400, FALSE);
    SetScrollPos(bar, SB_CTL, 0, TRUE);
    StandInPumpMessages();
    RECT r;
    GetWindowRect(bar, &r);
    int x = (r.left + r.right) / 2;
    Log().clear();
    InjectClick(x, r.top + 5);    // the upper arrow
    InjectClick(x, r.bottom - 5); // the lower arrow
    StandInAdvanceClock(1000);
    InjectClick(x, r.bottom - 40); // the shaft below the thumb
    StandInPumpMessages();
    EXPECT_EQ(Requests(WM_VSCROLL), (std::vector<std::pair<int, int>>{{SB_LINEUP, 0},
                                                                      {SB_ENDSCROLL, 0},
                                                                      {SB_LINEDOWN, 0},
                                                                      {SB_ENDSCROLL, 0},
                                                                      {SB_PAGEDOWN, 0},
                                                                      {SB_ENDSCROLL, 0}}));
    for (const LoggedMessage &m : Log())
        if (m.message == WM_VSCROLL) {
            EXPECT_EQ(m.lParam, LPARAM(bar));
        }
    // Dragging the thumb (at the top, 17 pixels below the arrow) to the middle.
    Log().clear();
    StandInAdvanceClock(1000);
    int thumb = r.top + 17 + 8;
    InjectMouseDown(x, thumb);
    InjectMouseMove(x, thumb + 50);
    InjectMouseMove(x, thumb + 83); // half the thumb's travel (183 - 17)
    InjectMouseUp(x, thumb + 83);
    StandInPumpMessages();
    std::vector<std::pair<int, int>> req = Requests(WM_VSCROLL);
    ASSERT_EQ(req.size(), 4u);
    EXPECT_EQ(req[0].first, SB_THUMBTRACK);
    EXPECT_EQ(req[1].first, SB_THUMBTRACK);
    EXPECT_EQ(req[1].second, 200); // half-way down a 400 range
    EXPECT_EQ(req[2], (std::pair<int, int>{SB_THUMBPOSITION, 200}));
    EXPECT_EQ(req[3].first, SB_ENDSCROLL);
    // The control does not move itself: the owner sets the position.
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0);
}

TEST_F(ScrollBarTest, HorizontalBarsAndKeys) {
    HWND bar = MakeChild(parent_, "ScrollBar", "", SBS_HORZ | WS_TABSTOP, 10, 300, 200, 17, 2);
    SetScrollRange(bar, SB_CTL, 0, 10, TRUE);
    SetFocus(bar);
    StandInPumpMessages();
    Log().clear();
    InjectKey(VK_RIGHT);
    InjectKey(VK_HOME);
    StandInPumpMessages();
    EXPECT_EQ(Requests(WM_HSCROLL),
              (std::vector<std::pair<int, int>>{{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}, {SB_TOP, 0}, {SB_ENDSCROLL, 0}}));
}

TEST_F(ScrollBarTest, AWindowsOwnBars) {
    HWND w = MakeWindow("Own", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200, 200);
    RECT before;
    GetClientRect(w, &before);
    SetScrollRange(w, SB_VERT, 0, 50, TRUE); // a range: the bar shows
    RECT after;
    GetClientRect(w, &after);
    EXPECT_EQ(before.right - after.right, GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_NE(GetWindowLongA(w, GWL_STYLE) & WS_VSCROLL, 0);
    StandInPumpMessages();
    Log().clear();
    RECT r;
    GetWindowRect(w, &r);
    POINT bottom{after.right + 5, after.bottom - 5};
    ClientToScreen(w, &bottom);
    EXPECT_EQ(SendMessageA(w, WM_NCHITTEST, 0, MAKELPARAM(unsigned(bottom.x), unsigned(bottom.y))), HTVSCROLL);
    InjectClick(bottom.x, bottom.y);
    StandInPumpMessages();
    std::vector<std::pair<int, int>> req;
    for (const LoggedMessage &m : Log())
        if (m.hwnd == w && m.message == WM_VSCROLL) {
            req.push_back({LOWORD(m.wParam), HIWORD(m.wParam)});
            EXPECT_EQ(m.lParam, 0);
        }
    EXPECT_EQ(req, (std::vector<std::pair<int, int>>{{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}));
    SetScrollRange(w, SB_VERT, 0, 0, TRUE); // no range: the bar goes
    EXPECT_EQ(GetWindowLongA(w, GWL_STYLE) & WS_VSCROLL, 0);
}
