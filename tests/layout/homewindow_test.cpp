// The home window of layout mode: where it opens and what it holds, its picture (header strip,
// orange buttons with their titles, the banner, the personal-details panel with the fields and
// the logo) read back from the window's PNG, the buttons' File menu items, the panel and the
// design tools turned on and off by clicks, typing into the focused field, the logo chosen and
// deleted.
#include "layout/homewindow.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frame/globals/globals.h"
#include "layout/globals/sheet.h"
#include "layout/items.h"
#include "layout/layoutwindow.h"
#include "layout/rulers.h"
#include "layout/toolwindows.h"
#include "platform/answers/answers.h"
#include "platform/gdi/gdi.h"
#include "platform/shell/shell.h"
#include "platform/user/input.h"
#include "platform/user/user.h"
#include "tests/support/png_raster.h"
#include "tests/toolbox/window_fixture.h"
#include "toolbox/interface.h"
#include "toolbox/pens.h"
#include "toolbox/pictures.h"
#include "toolbox/ports.h"
#include "toolbox/resources.h"
#include "toolbox/shapes.h"
#include "toolbox/textedit.h"
#include "toolbox/windows.h"

namespace {

std::vector<int> gFileItems;

void RecordFileItem(int item) {
    gFileItems.push_back(item);
}

WindowPtr MakeWindow(const char *name, int left) {
    Rect bounds{left, 100, left + 120, 200};
    Str255 title{};
    title[0] = uint8_t(std::strlen(name));
    std::memcpy(title + 1, name, title[0]);
    return NewWindow(nullptr, &bounds, title, 1, 0, nullptr, 0, 0);
}

std::string FieldText(int f) {
    char text[256] = {};
    TEGetText(text, sizeof text, gLayoutModeFields[f]);
    return text;
}

int Grey(const Raster &r, int x, int y) {
    return r.pixels[size_t(y) * size_t(r.width) + size_t(x)];
}

// Pixels darker than 128 inside [left, right) x [top, bottom).
int CountDark(const Raster &r, int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = top; y < bottom && y < r.height; y++)
        for (int x = left; x < right && x < r.width; x++)
            if (Grey(r, x, y) < 128) n++;
    return n;
}

// Pixels whose grey lies within 3 of `grey`.
int CountGrey(const Raster &r, int left, int top, int right, int bottom, int grey) {
    int n = 0;
    for (int y = top; y < bottom && y < r.height; y++)
        for (int x = left; x < right && x < r.width; x++)
            if (std::abs(Grey(r, x, y) - grey) <= 3) n++;
    return n;
}

// The grey that the PNG reader gives a colour: the luminance of the linear sRGB channels.
int GreyOf(int red, int green, int blue) {
    auto linear = [](int c) {
        const double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const double y = 0.2126 * linear(red) + 0.7152 * linear(green) + 0.0722 * linear(blue);
    const double encoded = y <= 0.0031308 ? 12.92 * y : 1.055 * std::pow(y, 1 / 2.4) - 0.055;
    return int(encoded * 255 + 0.5);
}

std::vector<uint8_t> MetafileBytes(PicHandle picture) {
    const UINT size = GetEnhMetaFileBits(picture, 0, nullptr);
    std::vector<uint8_t> bytes(size);
    GetEnhMetaFileBits(picture, size, bytes.data());
    return bytes;
}

} // namespace

class HomeWindowTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        gFileItems.clear();
        gDoFileMenuHook = RecordFileItem;
    }

    void TearDown() override {
        CloseLayoutModeWindow();
        for (WindowPtr *w : {&gLayoutWindow, &gToolBoxWindow, &gToolbarWindow, &gRulersWindow, &gMainWindow}) {
            if (*w) DisposeWindow(*w);
            *w = nullptr;
        }
        WindowTest::TearDown();
    }

    // The window as it shows, after what waits to be painted, redrawn.
    Raster WindowPng(const std::string &name) const {
        Pump();
        DrawLayoutModeWindow();
        const std::string path = TempDir() + "/" + name + ".png";
        EXPECT_TRUE(StandInWriteWindowPng(gLayoutModeWindow, path.c_str(), TRUE));
        if (const char *keep = std::getenv("VINTREL_KEEP_PNG"))
            StandInWriteWindowPng(gLayoutModeWindow, (std::string(keep) + "/" + name + ".png").c_str(), TRUE);
        return ReadPngRaster(path);
    }

    static void Click(int h, int v) {
        LayoutModeWindowClick(h, v);
        Pump();
    }

    static int ClientWidth() {
        RECT r{};
        GetClientRect(gLayoutModeWindow, &r);
        return r.right - r.left;
    }

    static std::string DetailsPath() {
        char path[1024];
        MakeAppDataPath(path, "data.dfb");
        return StandInNativePath(path);
    }

    // A details file with the texts at their places and the logo's length and bytes behind them.
    static void WriteDetails(const std::vector<std::pair<int, std::string>> &texts, const std::vector<uint8_t> &logo) {
        std::vector<uint8_t> file(1794, 0);
        for (const auto &[offset, text] : texts)
            std::memcpy(file.data() + offset, text.data(), text.size());
        const std::string length = std::to_string(logo.size());
        file.insert(file.end(), length.begin(), length.end());
        file.insert(file.end(), logo.begin(), logo.end());
        FILE *f = std::fopen(DetailsPath().c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(file.data(), 1, file.size(), f);
        std::fclose(f);
    }
};

// Where the window opens, its title and size, its fields and the empty logo; opening again
// replaces the window.
TEST_F(HomeWindowTest, OpensCentredWithItsFieldsAndAnEmptyLogo) {
    EXPECT_EQ(OpenLayoutModeWindow(), 0);
    ASSERT_NE(gLayoutModeWindow, nullptr);
    char title[64] = {};
    GetWindowTextA(gLayoutModeWindow, title, sizeof title);
    EXPECT_STREQ(title, "Controls");
    RECT client{};
    GetClientRect(gLayoutModeWindow, &client);
    // The platform's one-pixel border is added to the window's size.
    EXPECT_NEAR(client.right, 200, 2);
    EXPECT_NEAR(client.bottom, 400, 2);
    Rect screen;
    GetPortRect(nullptr, &screen);
    POINT origin{0, 0};
    ClientToScreen(gLayoutModeWindow, &origin);
    EXPECT_NEAR(origin.x, (screen.left + screen.right) / 2 - 300, 2);
    EXPECT_NEAR(origin.y + 200, (screen.top + screen.bottom) / 2, GetSystemMetrics(SM_CYSIZEFRAME) + 2);

    for (WindowPtr field : gLayoutModeFields) {
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(GetParent(field), gLayoutModeWindow);
    }
    EXPECT_EQ(gLayoutModeFocus, 0);
    EXPECT_EQ(GetFocus(), gLayoutModeFields[0]);
    ASSERT_NE(gLogoItem, nullptr);
    EXPECT_EQ(gLogoItem->extra, nullptr);
    EXPECT_EQ(gLogoItem->kind, kItemPicture);

    WindowPtr first = gLayoutModeWindow;
    OpenLayoutModeWindow();
    EXPECT_FALSE(IsWindow(first));
    EXPECT_TRUE(IsWindow(gLayoutModeWindow));
    CloseLayoutModeWindow();
    EXPECT_EQ(gLayoutModeWindow, nullptr);
    EXPECT_EQ(gLogoItem, nullptr);
    // The routines do nothing while the window is closed.
    EXPECT_EQ(LayoutModeWindowClick(100, 115), 0);
    LayoutModeWindowKey('x');
    DrawLayoutModeWindow();
    EXPECT_TRUE(gFileItems.empty());
}

// The narrow window's picture: the header strip, the hint, seven orange buttons with titles, the
// banner along the bottom; the two-state buttons change their titles with their flags.
TEST_F(HomeWindowTest, NarrowWindowShowsTheStripButtonsAndBanner) {
    OpenLayoutModeWindow();
    const Raster png = WindowPng("home-narrow");
    ASSERT_NEAR(png.width, 200, 2);
    ASSERT_NEAR(png.height, 400, 2);
    // The strip's text in its top 20 rows; light grey below it.
    EXPECT_GT(CountDark(png, 0, 2, 200, 19), 10);
    EXPECT_GT(CountGrey(png, 0, 84, 200, 98, GreyOf(234, 234, 234)), 150 * 10);
    // The hint's ink in its box.
    EXPECT_GT(CountDark(png, 30, 20, 170, 80), 50);
    const int orange = GreyOf(255, 168, 125);
    for (int b = 0; b < 7; b++) {
        SCOPED_TRACE(b);
        const int top = 100 + 40 * b;
        EXPECT_GT(CountGrey(png, 22, top + 2, 188, top + 28, orange), 160 * 20);
        EXPECT_GT(CountDark(png, 22, top + 2, 188, top + 28), 30); // the title
        EXPECT_EQ(CountDark(png, 22, top + 32, 188, top + 38), 0); // nothing between buttons
    }
    // The banner: blue, 24 rows at the bottom left, with the name in white.
    const int blue = GreyOf(0x1f, 0x4f, 0xd0);
    EXPECT_GT(CountGrey(png, 0, 376, 200, 398, blue), 200 * 12);
    EXPECT_GT(CountGrey(png, 0, 376, 100, 398, 255), 100);

    // "Set Preferences" / "Hide Preferences", "Use Design" / "Edit Design": the titles follow the
    // flags.
    auto buttonInk = [](const Raster &r, int b) {
        std::vector<uint8_t> ink;
        for (int y = 102 + 40 * b; y < 128 + 40 * b; y++)
            for (int x = 22; x < 188; x++)
                ink.push_back(Grey(r, x, y) < 128);
        return ink;
    };
    gLayoutModeDetailsShown = 1;
    gDesignToolsShown = 0;
    const Raster flipped = WindowPng("home-flipped");
    EXPECT_NE(buttonInk(png, 0), buttonInk(flipped, 0));
    EXPECT_NE(buttonInk(png, 5), buttonInk(flipped, 5));
    EXPECT_EQ(buttonInk(png, 1), buttonInk(flipped, 1));
}

// Each command button flashes and passes its File menu item; the panel's "Set Size" too, and only
// once the panel is shown.
TEST_F(HomeWindowTest, ButtonsPassTheirFileMenuItems) {
    OpenLayoutModeWindow();
    for (int b : {1, 2, 3, 4, 6})
        Click(100, 100 + 40 * b + 15);
    EXPECT_EQ(gFileItems, (std::vector<int>{2, 9, 11, 202, 14}));
    gFileItems.clear();
    Click(100, 135); // between two buttons
    Click(195, 115); // right of the buttons
    EXPECT_TRUE(gFileItems.empty());
    Click(100, 115); // "Set Preferences": the panel
    ASSERT_NEAR(ClientWidth(), 600, 2);
    Click(450, 375);
    EXPECT_EQ(gFileItems, (std::vector<int>{9}));
}

// The preferences button shows the panel: the window grows to 600, the layout window hides, the
// fields take the personal details and the logo its picture; the panel's picture holds the labels,
// the field texts and the logo. Once more: the window shrinks and the layout window shows again.
TEST_F(HomeWindowTest, PreferencesShowThePersonalDetailsPanel) {
    gLayoutWindow = MakeWindow("Layout", 700);
    PicHandle square;
    {
        SetPort(nullptr);
        Rect frame{0, 0, 40, 40}; // made hundredths of a millimetre by the recording
        OpenPicture(&frame);
        UseBlack();
        Rect r{0, 0, 40, 40};
        PaintRect(&r);
        square = ClosePicture();
    }
    WriteDetails({{1, "Jane Doe"}, {257, "Acme Ltd"}, {769, "01234 567890"}, {1025, "www.example.com"}, {1537, "memo"}},
                 MetafileBytes(square));
    KillPicture(square);
    OpenLayoutModeWindow();
    Click(100, 115);
    EXPECT_EQ(gLayoutModeDetailsShown, 1);
    EXPECT_NEAR(ClientWidth(), 600, 2);
    EXPECT_FALSE(IsWindowVisible(gLayoutWindow));
    const char *expected[7] = {"Jane Doe", "Acme Ltd", "", "01234 567890", "www.example.com", "", "memo"};
    for (int f = 0; f < 7; f++)
        EXPECT_EQ(FieldText(f), expected[f]) << f;
    ASSERT_NE(gLogoItem->extra, nullptr);
    EXPECT_TRUE(ItemHoldsPicture(gLogoItem));

    const Raster png = WindowPng("home-details");
    ASSERT_NEAR(png.width, 600, 2);
    // The labels 140 units left of the fields, the field texts, the black logo in its white frame.
    EXPECT_GT(CountDark(png, 220, 50, 350, 65), 20);   // "Name"
    EXPECT_GT(CountDark(png, 220, 315, 280, 330), 10); // "Logo"
    EXPECT_GT(CountDark(png, 362, 51, 538, 64), 20);   // "Jane Doe"
    EXPECT_GT(CountDark(png, 362, 266, 538, 279), 10); // "memo"
    EXPECT_GT(CountDark(png, 425, 292, 465, 312), 700);
    EXPECT_GT(CountGrey(png, 418, 288, 472, 290, 255), 40); // the white frame above it
    // The panel's "Set Size" button in orange.
    EXPECT_GT(CountGrey(png, 362, 362, 538, 388, GreyOf(255, 168, 125)), 150 * 20);

    Click(100, 115);
    EXPECT_EQ(gLayoutModeDetailsShown, 0);
    EXPECT_NEAR(ClientWidth(), 200, 2);
    EXPECT_TRUE(IsWindowVisible(gLayoutWindow));
}

// Keys go to the focused field; a click in a field focuses it.
TEST_F(HomeWindowTest, TypedKeysGoToTheFocusedField) {
    OpenLayoutModeWindow();
    Click(100, 115);
    for (int f = 0; f < 7; f++)
        TESetText("", 0, gLayoutModeFields[f]);
    for (char c : std::string("Ann"))
        LayoutModeWindowKey(c);
    Click(400, 82); // field 1
    EXPECT_EQ(gLayoutModeFocus, 1);
    EXPECT_EQ(GetFocus(), gLayoutModeFields[1]);
    for (char c : std::string("Co"))
        LayoutModeWindowKey(c);
    LayoutModeWindowKey(8);
    LayoutModeWindowKey('x');
    Click(400, 272); // field 6
    LayoutModeWindowKey('m');
    EXPECT_EQ(FieldText(0), "Ann");
    EXPECT_EQ(FieldText(1), "Cx");
    EXPECT_EQ(FieldText(6), "m");
    // Typed characters arriving as injected keys through the message loop reach the same field.
    InjectText("yz");
    Pump();
    EXPECT_EQ(FieldText(6), "myz");
}

// "Use Design" / "Edit Design" hide and show the tool box, the rulers, the main window, the
// toolbar and the layout window's scroll bars.
TEST_F(HomeWindowTest, DesignButtonHidesAndShowsTheDesignTools) {
    gMainWindow = MakeWindow("Palette", 270);
    OpenToolBox();
    OpenToolbar();
    OpenRulersWindow();
    OpenLayoutWindow();
    Pump();
    const std::vector<WindowPtr> tools = {gToolBoxWindow, gRulersWindow,     gMainWindow,
                                          gToolbarWindow, gLayoutVScrollBar, gLayoutHScrollBar};
    for (WindowPtr w : tools) {
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(IsWindowVisible(w));
    }
    OpenLayoutModeWindow();
    Click(100, 315);
    EXPECT_EQ(gDesignToolsShown, 0);
    for (WindowPtr w : tools)
        EXPECT_FALSE(IsWindowVisible(w));
    EXPECT_TRUE(IsWindowVisible(gLayoutWindow));
    Click(100, 315);
    EXPECT_EQ(gDesignToolsShown, 1);
    for (WindowPtr w : tools)
        EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_TRUE(gFileItems.empty());
}

// A click in the logo box names a picture file for the logo (drawn from the file); cancelled, the
// logo stays; "Delete" empties it.
TEST_F(HomeWindowTest, LogoIsChosenFromAFileAndDeleted) {
    const std::string image = TempDir() + "/logo.png";
    {
        WindowPtr port = nullptr;
        GetPort(&port);
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, 20, 20);
        SelectObject(dc, bitmap);
        PatBlt(dc, 0, 0, 20, 20, BLACKNESS);
        ASSERT_TRUE(StandInWriteBitmapPng(bitmap, image.c_str()));
        DeleteDC(dc);
        DeleteObject(bitmap);
        ReleaseDC(nullptr, screen);
    }
    StartGdiPlus(); // as the frame does at start-up
    OpenLayoutModeWindow();
    Click(100, 115);
    StandInQueueAnswer("cancel");
    Click(445, 300); // the logo box, the open dialog cancelled
    EXPECT_EQ(gLogoItem->data[0], 0);
    EXPECT_EQ(StandInPendingDialogAnswers(), 0u);
    StandInQueueAnswer(image.c_str());
    Click(445, 322); // the logo box where it crosses the logo row's field, which stays hidden
    EXPECT_EQ(gLayoutModeFocus, 0);
    EXPECT_EQ(gLogoItem->barHeight, kPictureTextFile);
    EXPECT_STREQ(gLogoItem->data, image.c_str());
    // The whole box shows the black picture.
    EXPECT_EQ(CountDark(WindowPng("home-logo"), 421, 291, 469, 339), 48 * 48);

    StandInQueueAnswer("cancel");
    Click(445, 300); // cancelled: the logo stays
    EXPECT_STREQ(gLogoItem->data, image.c_str());
    EXPECT_EQ(gLogoItem->barHeight, kPictureTextFile);
    Click(300, 322); // "Delete"
    EXPECT_EQ(gLogoItem->data[0], 0);
    EXPECT_EQ(gLogoItem->extra, nullptr);
    EXPECT_EQ(CountDark(WindowPng("home-no-logo"), 425, 292, 465, 312), 0);
}

// The top strip drags the window after the injected mouse; below the strip nothing moves.
TEST_F(HomeWindowTest, TopStripDragsTheWindow) {
    OpenLayoutModeWindow();
    Pump();
    // A press at (h, v) of the window, the mouse moved by (dx, dy) and let go there: where the
    // window's outer rectangle then lies.
    auto dragFrom = [](int h, int v, int dx, int dy) {
        POINT at{h, v};
        ClientToScreen(gLayoutModeWindow, &at);
        InjectMouseDown(at.x, at.y);
        Pump();
        InjectMouseMove(at.x + dx, at.y + dy);
        InjectMouseUp(at.x + dx, at.y + dy);
        LayoutModeWindowClick(h, v);
        Pump();
        RECT r{};
        GetWindowRect(gLayoutModeWindow, &r);
        return r;
    };
    RECT before{};
    GetWindowRect(gLayoutModeWindow, &before);
    const RECT after = dragFrom(100, 10, 50, 30);
    EXPECT_EQ(after.left - before.left, 50);
    EXPECT_EQ(after.top - before.top, 30);
    // A press in the hint below the strip does not drag.
    const RECT still = dragFrom(100, 40, 40, 30);
    EXPECT_EQ(still.left, after.left);
    EXPECT_EQ(still.top, after.top);
    EXPECT_TRUE(gFileItems.empty());
}
