// Painting: a window with a button, an edit and a list box written as PNG shows each of them;
// BeginPaint erases and clips to the update region; children are invalidated with their parent
// unless it clips them; UpdateWindow paints at once; group boxes let the parent show through; the
// caret shows; captions follow activation; DrawTextA and DrawEdge.
#include "tests/platform/user/user_fixture.h"

#include <algorithm>
#include <cstring>

namespace {

class PaintTest : public UserTest {};

// The rectangle of a child in its parent's client coordinates.
RECT ChildRect(HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ScreenToClient(GetParent(child), &a);
    ScreenToClient(GetParent(child), &b);
    return RECT{a.x, a.y, b.x, b.y};
}

RECT Offset2(RECT r, POINT o) {
    return RECT{r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y};
}

RECT Inset(RECT r, int by) {
    return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by};
}

} // namespace

TEST_F(PaintTest, AWindowWithAButtonAnEditAndAListBoxShowsThemInItsPng) {
    HWND w = MakeWindow("Controls", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 320, 240);
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    HWND button = MakeChild(w, "Button", "OK", BS_PUSHBUTTON, 10, 10, 90, 28, 1);
    HWND edit = MakeChild(w, "Edit", "Typed text", ES_AUTOHSCROLL, 10, 60, 180, 24, 2, WS_EX_CLIENTEDGE);
    HWND list = MakeChild(w, "ListBox", "", LBS_NOTIFY | WS_VSCROLL, 10, 100, 180, 90, 3, WS_EX_CLIENTEDGE);
    for (HWND c : {button, edit, list})
        SendMessageA(c, WM_SETFONT, WPARAM(font), TRUE);
    for (const char *row : {"EAN 13", "Code 128", "QR Code"})
        SendMessageA(list, LB_ADDSTRING, 0, LPARAM(row));
    SendMessageA(list, LB_SETCURSEL, 1, 0);
    StandInPumpMessages();

    std::string path = TempDir() + "/controls.png";
    ASSERT_TRUE(StandInWriteWindowPng(w, path.c_str(), TRUE));
    Png png = ReadPng(path);
    RECT client;
    GetClientRect(w, &client);
    ASSERT_EQ(png.width, client.right);
    ASSERT_EQ(png.height, client.bottom);

    const COLORREF face = GetSysColor(COLOR_3DFACE), white = RGB(255, 255, 255),
                   highlight = GetSysColor(COLOR_HIGHLIGHT);
    // Outside the controls: the class background, white.
    EXPECT_EQ(png.At(250, 200), white);
    // The button: its face, a dark edge at the bottom and right, and its dark title in the middle.
    RECT b = ChildRect(button);
    EXPECT_EQ(png.At(b.left + 5, b.top + 5), face);
    EXPECT_EQ(png.At(b.right - 1, b.bottom - 1), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_GT(png.Dark(Inset(b, 4)), 5);
    EXPECT_GT(png.Count(Inset(b, 4), face), (b.right - b.left - 8) * (b.bottom - b.top - 8) / 2);
    // The edit: a sunken edge, a white inside and its text.
    RECT e = ChildRect(edit);
    EXPECT_EQ(png.At(e.left, e.top), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(png.At(e.right - 10, e.bottom - 4), white);
    int ink = 0;
    for (int y = e.top + 2; y < e.bottom - 2; y++)
        for (int x = e.left + 2; x < e.right - 2; x++)
            ink += png.At(x, y) != white;
    EXPECT_GT(ink, 20);
    // The list box: the selected row in the highlight colour, the others white.
    RECT l = ChildRect(list);
    RECT selected;
    SendMessageA(list, LB_GETITEMRECT, 1, LPARAM(&selected));
    POINT rowOrigin{0, 0};
    ClientToScreen(list, &rowOrigin);
    ScreenToClient(w, &rowOrigin);
    RECT row = Offset2(selected, rowOrigin);
    EXPECT_GT(png.Count(row, highlight), (row.right - row.left) * (row.bottom - row.top) / 3);
    EXPECT_EQ(png.Count(Inset(l, 2), highlight), png.Count(row, highlight));
    // The same pixels through the stand-in's own reading.
    EXPECT_EQ(StandInWindowPixel(w, b.left + 5, b.top + 5), face);
    // The whole window too, frame and caption included.
    std::string outer = TempDir() + "/window.png";
    ASSERT_TRUE(StandInWriteWindowPng(w, outer.c_str(), FALSE));
    Png whole = ReadPng(outer);
    EXPECT_EQ(whole.width, 320);
    EXPECT_EQ(whole.height, 240);
    EXPECT_EQ(whole.At(100, 10), GetSysColor(COLOR_ACTIVECAPTION));
}

TEST_F(PaintTest, BeginPaintErasesAndClipsToTheUpdateRegion) {
    HWND w = MakeWindow("P", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    StandInPumpMessages();
    Log().clear();
    static PAINTSTRUCT seen;
    On(w, WM_PAINT, [](HWND h, UINT, WPARAM, LPARAM, LRESULT *r) {
        HDC dc = BeginPaint(h, &seen);
        RECT all{0, 0, 100, 100};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        EndPaint(h, &seen);
        *r = 0;
        return true;
    });
    RECT part{10, 20, 30, 40};
    InvalidateRect(w, &part, TRUE);
    StandInPumpMessages();
    EXPECT_EQ(Messages(w, {WM_PAINT, WM_ERASEBKGND}), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
    EXPECT_EQ(seen.rcPaint.left, 10);
    EXPECT_EQ(seen.rcPaint.bottom, 40);
    EXPECT_FALSE(seen.fErase); // the class brush erased it
    EXPECT_EQ(StandInWindowPixel(w, 15, 25), RGB(0, 0, 0));
    EXPECT_EQ(StandInWindowPixel(w, 50, 50), RGB(255, 255, 255)); // outside the region: untouched
    // Without erasing: no WM_ERASEBKGND.
    Log().clear();
    InvalidateRect(w, &part, FALSE);
    StandInPumpMessages();
    EXPECT_EQ(Messages(w, {WM_PAINT, WM_ERASEBKGND}), (std::vector<UINT>{WM_PAINT}));
}

TEST_F(PaintTest, ChildrenAreInvalidatedWithTheirParentUnlessItClipsThem) {
    HWND plain = MakeWindow("Plain", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND clipping = MakeWindow("Clipping", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 200, 0, 100, 100);
    HWND a = MakeChild(plain, "Probe", "", 0, 10, 10, 20, 20, 1);
    HWND b = MakeChild(clipping, "Probe", "", 0, 10, 10, 20, 20, 1);
    StandInPumpMessages();
    InvalidateRect(plain, nullptr, TRUE);
    InvalidateRect(clipping, nullptr, TRUE);
    EXPECT_TRUE(GetUpdateRect(a, nullptr, FALSE));
    EXPECT_FALSE(GetUpdateRect(b, nullptr, FALSE));
    // The parent is painted before its child.
    Log().clear();
    StandInPumpMessages();
    EXPECT_EQ(Messages(nullptr, {WM_PAINT}), (std::vector<UINT>{WM_PAINT, WM_PAINT, WM_PAINT}));
    std::vector<HWND> order;
    for (const LoggedMessage &m : Log())
        if (m.message == WM_PAINT) order.push_back(m.hwnd);
    auto at = [&order](HWND h) { return std::find(order.begin(), order.end(), h) - order.begin(); };
    EXPECT_LT(at(plain), at(a));
    EXPECT_LT(at(clipping), 3);
}

TEST_F(PaintTest, UpdateWindowPaintsAtOnce) {
    HWND w = MakeWindow("U", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    StandInPumpMessages();
    Log().clear();
    InvalidateRect(w, nullptr, FALSE);
    UpdateWindow(w);
    EXPECT_EQ(Messages(w, {WM_PAINT}), (std::vector<UINT>{WM_PAINT}));
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    UpdateWindow(w); // nothing to paint: nothing sent
    EXPECT_EQ(Messages(w, {WM_PAINT}).size(), 1u);
}

TEST_F(PaintTest, ChildrenShowOnTopAndGroupBoxesLetTheParentThrough) {
    HWND w = MakeWindow("G", WS_POPUP | WS_VISIBLE, 0, 0, 200, 150);
    On(w, WM_ERASEBKGND, [](HWND h, UINT, WPARAM dc, LPARAM, LRESULT *r) {
        RECT all{0, 0, 200, 150};
        HBRUSH brush = CreateSolidBrush(RGB(0, 128, 0));
        FillRect(reinterpret_cast<HDC>(dc), &all, brush);
        DeleteObject(brush);
        *r = 1;
        return true;
    });
    HWND group = MakeChild(w, "Button", "Group", BS_GROUPBOX, 10, 10, 180, 130, 1);
    HWND hidden = MakeChild(w, "Static", "", 0, 150, 100, 20, 20, 2);
    ShowWindow(hidden, SW_HIDE);
    StandInPumpMessages();
    EXPECT_EQ(StandInWindowPixel(w, 100, 80), RGB(0, 128, 0));  // inside the group box
    EXPECT_EQ(StandInWindowPixel(w, 155, 105), RGB(0, 128, 0)); // under the hidden static
    EXPECT_NE(StandInWindowPixel(w, 10, 100), RGB(0, 128, 0));  // the group box's frame
    (void)group;
}

// A window closing over part of a group box (a message box over a dialog) has only that part
// painted again: the rest of the frame stays drawn.
TEST_F(PaintTest, AGroupBoxPaintedInPartKeepsTheRestOfItsFrame) {
    HWND w = MakeWindow("G", WS_POPUP | WS_VISIBLE, 0, 0, 200, 150);
    HWND group = MakeChild(w, "Button", "Group", BS_GROUPBOX, 10, 10, 180, 130, 1);
    StandInPumpMessages();
    const COLORREF background = StandInWindowPixel(w, 100, 80);
    // Points on the frame's left, right and bottom edges (the etched edge's dark line).
    const POINT edges[] = {{10, 100}, {188, 100}, {100, 138}};
    for (const POINT &p : edges)
        ASSERT_NE(StandInWindowPixel(w, p.x, p.y), background) << p.x << "," << p.y;
    RECT uncovered{60, 60, 120, 100};
    InvalidateRect(w, &uncovered, TRUE);
    UpdateWindow(w);
    StandInPumpMessages();
    for (const POINT &p : edges)
        EXPECT_NE(StandInWindowPixel(w, p.x, p.y), background) << p.x << "," << p.y;
    // A part crossing the frame draws the frame there again.
    RECT across{0, 90, 40, 110};
    InvalidateRect(w, &across, TRUE);
    UpdateWindow(w);
    StandInPumpMessages();
    EXPECT_NE(StandInWindowPixel(w, 10, 100), background);
    EXPECT_NE(StandInWindowPixel(w, 188, 100), background);
    (void)group;
}

TEST_F(PaintTest, TheCaretShowsInverted) {
    HWND w = MakeWindow("C", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    StandInPumpMessages();
    ASSERT_TRUE(CreateCaret(w, nullptr, 2, 12));
    SetCaretPos(20, 30);
    EXPECT_EQ(StandInWindowPixel(w, 20, 30), RGB(255, 255, 255)); // created hidden
    ShowCaret(w);
    EXPECT_EQ(StandInWindowPixel(w, 20, 30), RGB(0, 0, 0));
    EXPECT_EQ(StandInWindowPixel(w, 21, 41), RGB(0, 0, 0));
    EXPECT_EQ(StandInWindowPixel(w, 22, 30), RGB(255, 255, 255));
    POINT p;
    GetCaretPos(&p);
    EXPECT_EQ(p.x, 20);
    HideCaret(w);
    EXPECT_EQ(StandInWindowPixel(w, 20, 30), RGB(255, 255, 255));
    EXPECT_TRUE(DestroyCaret());
    EXPECT_FALSE(ShowCaret(w));
}

TEST_F(PaintTest, CaptionsFollowActivation) {
    HWND a = MakeWindow("A", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100);
    HWND b = MakeWindow("B", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 0, 200, 100);
    StandInPumpMessages();
    std::string pa = TempDir() + "/a.png", pb = TempDir() + "/b.png";
    ASSERT_TRUE(StandInWriteWindowPng(a, pa.c_str(), FALSE));
    ASSERT_TRUE(StandInWriteWindowPng(b, pb.c_str(), FALSE));
    EXPECT_EQ(ReadPng(pa).At(60, 8), GetSysColor(COLOR_INACTIVECAPTION));
    EXPECT_EQ(ReadPng(pb).At(60, 8), GetSysColor(COLOR_ACTIVECAPTION));
    // A file that cannot be written is reported.
    EXPECT_FALSE(StandInWriteWindowPng(a, (TempDir() + "/no/such/folder/a.png").c_str(), FALSE));
    EXPECT_FALSE(StandInWriteWindowPng(reinterpret_cast<HWND>(0x1234), pa.c_str(), FALSE));
}

TEST_F(PaintTest, DrawTextWrapsAlignsAndMeasures) {
    HWND w = MakeWindow("T", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
    HDC dc = GetDC(w);
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    RECT r{0, 0, 60, 0};
    int h = DrawTextA(dc, "one two three four", -1, &r, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_GT(h, tm.tmHeight); // wrapped onto several lines
    EXPECT_EQ(h % tm.tmHeight, 0);
    EXPECT_EQ(r.bottom, h);
    EXPECT_LE(r.right, 60);
    RECT single{0, 0, 300, 0};
    EXPECT_EQ(DrawTextA(dc, "A&&B &File", -1, &single, DT_CALCRECT | DT_SINGLELINE), tm.tmHeight);
    SIZE shown;
    GetTextExtentPoint32A(dc, "A&B File", 8, &shown);
    EXPECT_EQ(single.right, shown.cx); // the marks are not shown
    RECT box{0, 0, 300, 100};
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    EXPECT_EQ(DrawTextA(dc, "Centre", -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE),
              (100 - tm.tmHeight) / 2 + tm.tmHeight);
    ReleaseDC(w, dc);
    // The ink lies around the middle of the box.
    std::string path = TempDir() + "/text.png";
    ASSERT_TRUE(StandInWriteWindowPng(w, path.c_str(), TRUE));
    Png png = ReadPng(path);
    int left = 300, right = 0;
    for (int x = 0; x < 300; x++)
        for (int y = 40; y < 60; y++)
            if (png.At(x, y) != RGB(255, 255, 255)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_LT(std::abs((left + right) / 2 - 150), 4);
}

TEST_F(PaintTest, DrawEdgeColours) {
    HWND w = MakeWindow("E", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
    StandInPumpMessages();
    HDC dc = GetDC(w);
    RECT r{10, 10, 30, 30};
    DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    EXPECT_EQ(r.left, 12);
    EXPECT_EQ(r.bottom, 28);
    ReleaseDC(w, dc);
    EXPECT_EQ(StandInWindowPixel(w, 15, 10), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(StandInWindowPixel(w, 15, 11), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(StandInWindowPixel(w, 15, 29), GetSysColor(COLOR_3DHILIGHT));
    EXPECT_EQ(StandInWindowPixel(w, 15, 28), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(GetSysColorBrush(COLOR_WINDOW), GetSysColorBrush(COLOR_WINDOW));
}

// A window shown with its caption that then takes its caption and frame off (as windows that draw
// their own look do right after they are made): the whole client area, grown and moved, is painted,
// not only the part that was the client before.
TEST_F(PaintTest, AFrameTakenOffPaintsTheWholeNewClientArea) {
    struct Case {
        const char *name;
        DWORD style, exStyle, removed;
    } const cases[] = {
        {"caption", WS_VISIBLE, WS_EX_TOOLWINDOW, WS_CAPTION | WS_SYSMENU},
        {"sizing frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
         WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HWND w = MakeWindow("Framed", c.style, 40, 40, 120, 90, nullptr, c.exStyle);
        StandInPumpMessages();
        RECT before;
        GetClientRect(w, &before);
        ASSERT_LT(before.right, 120);
        static RECT painted;
        painted = RECT{};
        On(w, WM_PAINT, [](HWND h, UINT, WPARAM, LPARAM, LRESULT *r) {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(h, &ps);
            painted = ps.rcPaint;
            RECT all;
            GetClientRect(h, &all);
            FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            EndPaint(h, &ps);
            *r = 0;
            return true;
        });
        SetWindowLongA(w, GWL_STYLE, LONG(DWORD(GetWindowLongA(w, GWL_STYLE)) & ~c.removed));
        SetWindowPos(w, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        StandInPumpMessages();
        RECT after;
        GetClientRect(w, &after);
        EXPECT_EQ(after.right, 120);
        EXPECT_EQ(after.bottom, 90);
        EXPECT_EQ(painted.left, 0);
        EXPECT_EQ(painted.top, 0);
        EXPECT_EQ(painted.right, 120);
        EXPECT_EQ(painted.bottom, 90);
        // The far corner, outside the old client area, shows what the paint drew.
        EXPECT_EQ(StandInWindowPixel(w, 118, 88), RGB(0, 0, 0));
        DestroyWindow(w);
    }
}
