// TextEdit fields on the window stand-in's edit and static controls: placement with the margin
// and the zoom, kinds, keys, selection, drawing, the decimal-field filter and reader, and the
// list box.
#include "tests/toolbox/window_fixture.h"

#include "frame/globals/globals.h"
#include "platform/gdi/gdi.h"
#include "platform/user/input.h"
#include "toolbox/controls.h"
#include "toolbox/pens.h"
#include "toolbox/ports.h"
#include "toolbox/text.h"
#include "toolbox/textedit.h"
#include "toolbox/windows.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// The pixels of `area` in a PNG file that are not white.
std::vector<std::pair<int, int>> InkOf(const std::string &path, RECT area) {
    std::vector<std::pair<int, int>> ink;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return ink;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        for (int y = area.top; y < std::min<int>(area.bottom, int(image.height)); y++)
            for (int x = area.left; x < std::min<int>(area.right, int(image.width)); x++) {
                const uint8_t *p = &rgb[(size_t(y) * image.width + size_t(x)) * 3];
                if (p[0] != 255 || p[1] != 255 || p[2] != 255) ink.push_back({x, y});
            }
    }
    png_image_free(&image);
    return ink;
}

class TextEditTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        Rect bounds{100, 100, 400, 300};
        Str255 title = {6, 'F', 'i', 'e', 'l', 'd', 's'};
        window_ = NewWindow(nullptr, &bounds, title, 1, 777, nullptr, 0, 0);
        ASSERT_NE(window_, nullptr);
        Pump();
        SetPort(window_);
    }

    // A field of the kind at the rectangle (device pixels, no margin).
    TEHandle Field(int kind, Rect r = Rect{10, 10, 200, 60}) {
        gFieldKind = kind;
        const int margin = gLeftMarginFlag;
        gLeftMarginFlag = 0;
        TEHandle field = TENew(&r, &r);
        gLeftMarginFlag = margin;
        return field;
    }

    static std::string Text(TEHandle field) {
        char buffer[40000];
        TEGetText(buffer, sizeof buffer, field);
        return buffer;
    }

    // The field's rectangle in its parent's client area.
    static RECT Place(TEHandle field) {
        RECT r;
        GetWindowRect(field, &r);
        POINT a{r.left, r.top}, b{r.right, r.bottom};
        ScreenToClient(GetParent(field), &a);
        ScreenToClient(GetParent(field), &b);
        return RECT{a.x, a.y, b.x, b.y};
    }

    WindowPtr window_ = nullptr;
};

TEST_F(TextEditTest, NewFieldsByKind) {
    struct Case {
        int kind;
        const char *className;
        DWORD style; // of the ES_ / SS_ bits
    };
    static const Case kCases[] = {
        {kFieldCentred, "Edit", ES_CENTER | ES_MULTILINE},
        {kFieldLabel, "Static", SS_CENTER},
        {kFieldCentredToo, "Edit", ES_CENTER | ES_MULTILINE},
        {kFieldMultiLine, "Edit", ES_MULTILINE | ES_AUTOVSCROLL},
    };
    gFieldFont = static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
    for (const Case &k : kCases) {
        SCOPED_TRACE(k.kind);
        const int counter = gControlIdCounter;
        TEHandle field = Field(k.kind);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(gLastField, field);
        EXPECT_EQ(gControlIdCounter, counter + 1);
        EXPECT_EQ(GetDlgCtrlID(field), gControlIdCounter);
        char name[32];
        GetClassNameA(field, name, sizeof name);
        EXPECT_STRCASEEQ(name, k.className);
        const DWORD style = DWORD(GetWindowLongA(field, GWL_STYLE));
        EXPECT_EQ(style & 0xFFFF, k.style);
        EXPECT_EQ(style & (WS_VISIBLE | WS_BORDER), 0u); // hidden, no border
        EXPECT_EQ(GetWindowLongPtrA(field, GWLP_USERDATA), k.kind);
        EXPECT_EQ(GetWindowLongPtrA(field, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(gControlWndProc));
        EXPECT_EQ(SendMessageA(field, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(gFieldFont));
        if (k.kind != kFieldLabel) {
            EXPECT_EQ(SendMessageA(field, EM_GETLIMITTEXT, 0, 0), 32767);
        }
    }
}

TEST_F(TextEditTest, MarginAndZoomPlacement) {
    // TENew with the margin: 20 pixels to the right; the caller's rectangle unchanged.
    gFieldKind = kFieldCentredToo;
    Rect r{10, 20, 50, 40};
    TEHandle field = TENew(&r, &r);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(Place(field).left, 30);
    EXPECT_EQ(Place(field).top, 20);
    EXPECT_EQ(Place(field).right, 70);
    EXPECT_EQ(Place(field).bottom, 40);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.right, 50);

    // TENewScaled at zoom 1.5 in kScaleScreen: the margin first, then the zoom: (45, 30), 60 x 30.
    gZoomFactor = 1.5;
    gFieldKind = kFieldMultiLineCentred;
    gControlFont = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    TEHandle scaled = TENewScaled(&r, &r);
    ASSERT_NE(scaled, nullptr);
    const RECT place = Place(scaled);
    EXPECT_EQ(place.left, 45);
    EXPECT_EQ(place.top, 30);
    EXPECT_EQ(place.right - place.left, 60);
    EXPECT_EQ(place.bottom - place.top, 30);
    EXPECT_EQ(r.left, 10); // given back exactly as passed
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right, 50);
    EXPECT_EQ(r.bottom, 40);
    EXPECT_EQ(GetWindowLongPtrA(scaled, GWLP_USERDATA), kFieldMultiLineCentred);
    EXPECT_EQ(DWORD(GetWindowLongA(scaled, GWL_STYLE)) & 0xFFFF, ES_CENTER | ES_MULTILINE | ES_AUTOVSCROLL);
    EXPECT_EQ(SendMessageA(scaled, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(gControlFont));

    // In the other scale modes neither margin nor zoom.
    gScaleMode = kScalePicture;
    TEHandle plain = TENewScaled(&r, &r);
    gScaleMode = kScaleScreen;
    EXPECT_EQ(Place(plain).left, 10);
    EXPECT_EQ(Place(plain).top, 20);
    EXPECT_EQ(Place(plain).right, 50);
}

TEST_F(TextEditTest, KeysBackspaceAndReturn) {
    TEHandle field = Field(kFieldMultiLine);
    TESetText("abc", 3, field);
    // Backspace at position 0 with no selection changes nothing.
    TESetSelect(0, 0, field);
    TEKey(8, field);
    EXPECT_EQ(Text(field), "abc");
    // The character before the caret.
    TESetSelect(2, 2, field);
    TEKey(8, field);
    EXPECT_EQ(Text(field), "ac");
    // A selection of three characters is removed.
    TESetText("xyz12", 5, field);
    TESetSelect(0, 3, field);
    TEKey(8, field);
    EXPECT_EQ(Text(field), "12");
    // Return inserts two characters, CR and LF, in place of the selection.
    TESetSelect(1, 2, field);
    TEKey(13, field);
    EXPECT_EQ(Text(field), "1\r\n");
    EXPECT_EQ(TEGetTextLength(field), 3);
    int32_t start = -1, end = -1;
    TEGetSelect(&start, &end, field);
    EXPECT_EQ(start, 3);
    EXPECT_EQ(end, 3);
    // Any other key replaces the selection with itself.
    TESetSelect(0, 1, field);
    TEKey('Z', field);
    EXPECT_EQ(Text(field), "Z\r\n");
    TEKey(0xE9, field); // Windows-1252 e acute
    EXPECT_EQ(Text(field), "Z\xe9\r\n");
}

TEST_F(TextEditTest, SelectionInsertDeleteAndClipboard) {
    TEHandle field = Field(kFieldMultiLine);
    TESetText("hello world", 11, field);
    TEClick(0, 0, 0, field); // the caret goes to the end
    int32_t start = 0, end = 0;
    TEGetSelect(&start, &end, field);
    EXPECT_EQ(start, 11);
    EXPECT_EQ(end, 11);
    TEInsert("!", 1, field);
    EXPECT_EQ(Text(field), "hello world!");
    // Positions are taken as 16 bits: 65536 + 5 selects up to 5.
    TESetSelect(0, 65536 + 5, field);
    TEGetSelect(&start, &end, field);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 5);
    TECut(field);
    EXPECT_EQ(Text(field), " world!");
    TESetSelect(7, 7, field);
    TEPaste(field);
    EXPECT_EQ(Text(field), " world!hello");
    TESetSelect(0, 1, field);
    TECopy(field);
    TEDelete(field);
    EXPECT_EQ(Text(field), "world!hello");
    TEPaste(field);
    EXPECT_EQ(Text(field), " world!hello");
    TEActivate(field);
    EXPECT_EQ(GetFocus(), field);
}

TEST_F(TextEditTest, TextsAreCutToTheLimitAndDetachedFieldsKeepTheirs) {
    TEHandle field = Field(kFieldMultiLine);
    const std::string longText(40000, 'x');
    TESetText(longText.c_str(), 0, field);
    EXPECT_EQ(TEGetTextLength(field), kFieldTextLimit);
    char small[4];
    EXPECT_EQ(TEGetText(small, sizeof small, field), 3);
    EXPECT_STREQ(small, "xxx");
    // A field whose window does not exist keeps its text for reading back.
    TEHandle detached = reinterpret_cast<TEHandle>(uintptr_t(0x5000));
    TESetText("palette", 7, detached);
    EXPECT_EQ(TEGetTextLength(detached), 7);
    EXPECT_EQ(Text(detached), "palette");
    TESetText("x", 1, nullptr); // ignored
    EXPECT_EQ(TEGetTextLength(nullptr), 0);
    TEKey('a', detached); // no window: nothing to type into
    EXPECT_EQ(Text(detached), "palette");
}

TEST_F(TextEditTest, TypedKeysReachAFocusedField) {
    gFieldKind = kFieldMultiLineCentred;
    Rect r{10, 10, 200, 40};
    gLeftMarginFlag = 0;
    TEHandle field = TENewScaled(&r, &r);
    ShowWindow(field, SW_SHOW);
    TEActivate(field);
    InjectText("12.5");
    Pump();
    EXPECT_EQ(Text(field), "12.5");
}

TEST_F(TextEditTest, UpdateShowsEditFieldsAndDrawsLabels) {
    gLeftMarginFlag = 0;
    TEHandle edit = Field(kFieldCentredToo, Rect{10, 10, 100, 30});
    TEHandle label = Field(kFieldLabel, Rect{10, 50, 150, 70});
    TESetText("Label text", 10, label);
    // On the window colour an edit field is shown; a label never is.
    SetSystemBackColor(COLOR_WINDOW);
    ASSERT_EQ(gBackColor, GetSysColor(COLOR_WINDOW));
    TEUpdate(nullptr, edit);
    EXPECT_TRUE(IsWindowVisible(edit));
    // A label appears as its text drawn in the port: base line at its top + text size + 1.
    GetFNum(reinterpret_cast<ConstStringPtr>("\x06"
                                             "Geneva"),
            nullptr);
    TextSize(12);
    RECT client;
    GetClientRect(window_, &client);
    FillRect(gPortDC, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    TEUpdate(nullptr, label);
    EXPECT_FALSE(IsWindowVisible(label));
    const std::string path = TempDir() + "/fields.png";
    ASSERT_TRUE(StandInWriteWindowPng(window_, path.c_str(), TRUE));
    int top = 1000, bottom = -1, left = 1000;
    for (const auto &[x, y] : InkOf(path, RECT{0, 40, 200, 80})) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        left = std::min(left, x);
    }
    ASSERT_GE(bottom, 0) << "no text drawn";
    EXPECT_GE(bottom, 62); // the base line at y = 50 + 12 + 1: "Label text" has no descenders
    EXPECT_LE(bottom, 63);
    EXPECT_GE(top, 50);
    EXPECT_GE(left, 10);
    EXPECT_LE(left, 12);
    // An edit field on a coloured background is drawn the same way and stays hidden.
    TEHandle other = Field(kFieldCentredToo, Rect{10, 100, 100, 120});
    BackColor(33);
    TEUpdate(nullptr, other);
    EXPECT_FALSE(IsWindowVisible(other));
}

TEST_F(TextEditTest, DecimalFieldKeyFilter) {
    TEHandle field = Field(kFieldMultiLine);
    struct Case {
        const char *text;
        int selStart, selEnd;
        int key;
        const char *after;
    };
    static const Case kCases[] = {
        {"123", 3, 3, '4', "123"},       // three characters: refused
        {"123", 0, 3, '4', "4"},         // unless the whole text is selected
        {"123", 1, 3, '4', "123"},       // a part of it is not enough
        {"123", 3, 3, 8, "12"},          // Backspace is accepted
        {"123", 3, 3, '.', "123."},      // and so is the point
        {"12.50", 5, 5, '5', "12.505"},  // five characters with a point: one more
        {"12.505", 6, 6, '1', "12.505"}, // six with a point: refused
        {"12.5", 4, 4, '.', "12.5"},     // a second point: refused
        {"12", 2, 2, 'x', "12x"},        // digits are not checked
        {"", 0, 0, '7', "7"},
    };
    for (const Case &k : kCases) {
        SCOPED_TRACE(std::string(k.text) + " + " + std::to_string(k.key));
        TESetText(k.text, 0, field);
        TESetSelect(k.selStart, k.selEnd, field);
        EXPECT_EQ(FilterDecimalKey(field, k.key), 0);
        EXPECT_EQ(Text(field), k.after);
    }
}

TEST_F(TextEditTest, ReadDecimalFieldSplitsWholeAndHundredths) {
    TEHandle field = Field(kFieldMultiLine);
    struct Case {
        const char *text;
        int key;
        int whole, hundredths;
    };
    static const Case kCases[] = {
        {"12.5", 0, 12, 50}, {"3.07", 0, 3, 7},  {"12", '.', 12, 0},          {"0.999", 0, 0, 100}, {"abc", 0, 0, 0},
        {"", 0, 0, 0},       {"7.", '2', 7, 20}, {"1e300", 0, 2147483647, 0}, {"nan", 0, 0, 0},
    };
    for (const Case &k : kCases) {
        SCOPED_TRACE(k.text);
        TESetText(k.text, 0, field);
        TEClick(0, 0, 0, field);
        int whole = -1, hundredths = -1;
        EXPECT_EQ(ReadDecimalField(field, k.key, &whole, &hundredths), 0);
        EXPECT_EQ(whole, k.whole);
        EXPECT_EQ(hundredths, k.hundredths);
    }
}

TEST_F(TextEditTest, ListBoxRowsAndSelection) {
    gControlFont = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    Rect r{10, 10, 210, 110};
    WindowPtr list = NewListBox(window_, &r);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(IsWindowVisible(list));
    EXPECT_EQ(GetDlgCtrlID(list), 100);
    const DWORD style = DWORD(GetWindowLongA(list, GWL_STYLE));
    EXPECT_EQ(style & (WS_BORDER | LBS_NOTIFY), WS_BORDER | LBS_NOTIFY);
    EXPECT_EQ(GetListBoxSelection(list), -1);
    EXPECT_EQ(AddListBoxItem(list, 0, "Avery L7160"), 0);
    EXPECT_EQ(AddListBoxItem(list, 0, "Avery L7163"), 1);
    EXPECT_EQ(AddListBoxItem(list, 0, "Avery J8160"), 2); // kept in the order added
    EXPECT_EQ(GetListBoxSelection(list), -1);
    // A person clicks the second row.
    RECT row;
    ASSERT_NE(SendMessageA(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row)), LB_ERR);
    InjectClientClick(list, (row.left + row.right) / 2, (row.top + row.bottom) / 2);
    Pump();
    EXPECT_EQ(GetListBoxSelection(list), 1);
    char text[64];
    SendMessageA(list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "Avery L7163");
}

} // namespace
