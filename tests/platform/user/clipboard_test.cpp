// The clipboard: one opener at a time, the owner set by emptying, data owned by the clipboard,
// text and metafiles, registered formats.
#include "tests/platform/user/user_fixture.h"

#include <cstring>

#include "platform/shell/shell.h"

namespace {

// Walks the clipboard through its sequence of open, empty, set and close, then opens it again to
// read. Data passes to the clipboard when it is set and is freed by the next emptying, which the
// tests prove by asking the old handles for their size. Windows from the fixture act as openers,
// and its log shows what a former owner is told.
class ClipboardTest : public UserTest {};

// Makes the movable block that clipboard text needs, with one byte more for the closing zero:
// "A\r\nB" takes 5 bytes. The caller owns the block until SetClipboardData accepts it.
HGLOBAL TextBlock(const char *text) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, strlen(text) + 1);
    strcpy(static_cast<char *>(GlobalLock(block)), text);
    GlobalUnlock(block);
    return block;
}

} // namespace

TEST_F(ClipboardTest, TextRoundTripAndOwnership) {
    HWND a = MakeWindow("A");
    HWND b = MakeWindow("B");
    EXPECT_FALSE(EmptyClipboard()); // not open
    EXPECT_TRUE(OpenClipboard(a));
    EXPECT_FALSE(OpenClipboard(b)); // a holds it open
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_EQ(GetClipboardOwner(), a);
    HGLOBAL block = TextBlock("A\r\nB");
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), block);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_FALSE(CloseClipboard());
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_ENHMETAFILE));
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr); // not open
    ASSERT_TRUE(OpenClipboard(b));
    HANDLE got = GetClipboardData(CF_TEXT);
    ASSERT_NE(got, nullptr);
    EXPECT_STREQ(static_cast<const char *>(GlobalLock(got)), "A\r\nB");
    // The handle is only borrowed from the clipboard: it is unlocked after reading but not freed.
    GlobalUnlock(got);
    // Emptying frees the data, tells the old owner, and makes the opener the owner.
    Log().clear();
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_EQ(Messages(a, {WM_DESTROYCLIPBOARD}), (std::vector<UINT>{WM_DESTROYCLIPBOARD}));
    // A size of 0 is how a handle that is no longer valid shows itself here.
    EXPECT_EQ(GlobalSize(block), 0u);
    EXPECT_EQ(GetClipboardOwner(), b);
    CloseClipboard();
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
}

TEST_F(ClipboardTest, OpenedWithoutAWindowItTakesNoData) {
    EXPECT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(EmptyClipboard());
    HGLOBAL block = TextBlock("x");
    // Emptying made the opener the owner, and here that is no window, so the data is refused.
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), nullptr);
    CloseClipboard();
    // A refused block still belongs to the test, which has to free it.
    GlobalFree(block);
}

TEST_F(ClipboardTest, MetafilesAndRegisteredFormats) {
    HWND w = MakeWindow();
    HDC recorder = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    RECT r{0, 0, 10, 10};
    FillRect(recorder, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    HENHMETAFILE picture = CloseEnhMetaFile(recorder);
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(OpenClipboard(w));
    EmptyClipboard();
    SetClipboardData(CF_ENHMETAFILE, picture);
    // Both formats are set after a single emptying, so the text joins the picture instead of
    // replacing it.
    SetClipboardData(CF_TEXT, TextBlock("also text"));
    CloseClipboard();
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_ENHMETAFILE));
    ASSERT_TRUE(OpenClipboard(w));
    EXPECT_EQ(GetClipboardData(CF_ENHMETAFILE), picture);
    // With no buffer the call only reports the size needed, so a value above 0 shows that the
    // metafile is still alive.
    EXPECT_GT(GetEnhMetaFileBits(static_cast<HENHMETAFILE>(GetClipboardData(CF_ENHMETAFILE)), 0, nullptr), 0u);
    EmptyClipboard();
    EXPECT_EQ(GetEnhMetaFileBits(picture, 0, nullptr), 0u); // deleted with the clipboard's content
    CloseClipboard();
    UINT dummy1 = RegisterClipboardFormatA("Dummy1");
    UINT dummy2 = RegisterClipboardFormatA("Dummy2");
    // Registered formats are numbered from 0xC000 up, clear of the predefined ones such as
    // CF_TEXT.
    EXPECT_GE(dummy1, 0xC000u);
    EXPECT_NE(dummy1, dummy2);
    // Names are compared without regard to case, so this finds the existing format.
    EXPECT_EQ(RegisterClipboardFormatA("dummy1"), dummy1);
    EXPECT_EQ(RegisterClipboardFormatA(""), 0u);
}
