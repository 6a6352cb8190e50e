// The scrap: text with CR LF lines and metafile pictures on the clipboard, owned by the port
// window; other types and reading change nothing.
#include "platform/shell/shell.h"
#include "platform/user/user.h"
#include "tests/support/fixture.h"
#include "tests/toolbox/drawing_canvas.h"
#include "toolbox/memory.h"
#include "toolbox/pens.h"
#include "toolbox/pictures.h"
#include "toolbox/ports.h"
#include "toolbox/scrap.h"
#include "toolbox/shapes.h"

#include <string>

class ScrapTest : public VintrelTest {
  protected:
    void SetUp() override {
        VintrelTest::SetUp();
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "ScrapTest";
        ASSERT_NE(RegisterClassA(&wc), 0);
        window = CreateWindowExA(0, "ScrapTest", "scrap", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        SetPort(window);
    }

    void TearDown() override {
        RestorePort(nullptr);
        if (window) DestroyWindow(window);
        VintrelTest::TearDown();
    }

    // The clipboard's text (the whole block, NULs included), or "<none>".
    static std::string ClipboardText() {
        if (!OpenClipboard(nullptr)) return "<busy>";
        HANDLE data = GetClipboardData(CF_TEXT);
        std::string text = "<none>";
        if (data) {
            const char *p = static_cast<const char *>(GlobalLock(data));
            text.assign(p, GlobalSize(data));
            GlobalUnlock(data);
        }
        CloseClipboard();
        return text;
    }

    HWND window = nullptr;
};

TEST_F(ScrapTest, TextLinesEndWithCrLf) {
    PutScrapText("A\rB", 3);
    EXPECT_EQ(ClipboardText(), std::string("A\r\nB\0", 5));
    EXPECT_EQ(GetClipboardOwner(), window);

    std::string many;
    for (int i = 0; i < 150; i++)
        many += "x\r";
    PutScrapText(many.c_str(), int(many.size()));
    std::string expected;
    for (int i = 0; i < 150; i++)
        expected += "x\r\n";
    expected += '\0';
    EXPECT_EQ(ClipboardText(), expected);

    PutScrapText("", 0);
    EXPECT_EQ(ClipboardText(), std::string("\0", 1));
    PutScrapText("ignored", -1); // nothing changes
    EXPECT_EQ(ClipboardText(), std::string("\0", 1));
}

TEST_F(ScrapTest, PicturesGoAsIndependentMetafiles) {
    WorldCanvas canvas(20, 20);
    PenNormal();
    Rect frame{0, 0, 20, 20};
    OpenPicture(&frame);
    PaintRect(&frame);
    PicHandle pic = ClosePicture();
    SetPort(window);

    PutScrapPicture(0, MakeOSType('T', 'E', 'X', 'T'), pic, nullptr); // other types: nothing
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_ENHMETAFILE));
    PutScrapText("keep", 4);
    PutScrapPicture(0, MakeOSType('P', 'I', 'C', 'T'), pic, nullptr);
    ASSERT_TRUE(IsClipboardFormatAvailable(CF_ENHMETAFILE));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT)); // the clipboard was emptied first
    std::vector<uint8_t> original = PictureBytes(pic);
    KillPicture(pic); // the caller's picture goes; the clipboard keeps its copy
    ASSERT_TRUE(OpenClipboard(nullptr));
    auto copy = static_cast<HENHMETAFILE>(GetClipboardData(CF_ENHMETAFILE));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(PictureBytes(copy), original);
    CloseClipboard();
}

TEST_F(ScrapTest, NothingReadsAndABusyClipboardTakesNothing) {
    PutScrapText("x", 1);
    Handle h = NewHandle(4);
    int32_t offset = 77;
    EXPECT_LT(GetScrap(h, MakeOSType('P', 'I', 'C', 'T'), &offset), 0);
    EXPECT_LT(GetScrap(h, MakeOSType('T', 'E', 'X', 'T'), &offset), 0);
    EXPECT_EQ(offset, 77);
    EXPECT_EQ(GetHandleSize(h), 4);
    DisposeHandle(h);
    ZeroScrap(); // the clipboard keeps its contents
    PutScrap(4, MakeOSType('L', 'A', 'B', 'L'), "data");
    NotifyScrapChanged();
    EXPECT_EQ(ClipboardText(), std::string("x\0", 2));

    // Another window holds the clipboard open: nothing is put there (and nothing leaks).
    HWND other =
        CreateWindowExA(0, "ScrapTest", "other", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(OpenClipboard(other));
    PutScrapText("new", 3);
    CloseClipboard();
    EXPECT_EQ(ClipboardText(), std::string("x\0", 2));
    // With the null port the clipboard has no owner and takes no data.
    SetPort(nullptr);
    PutScrapText("lost", 4);
    EXPECT_EQ(ClipboardText(), "<none>");
    DestroyWindow(other);
}
