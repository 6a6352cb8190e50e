// The clipboard on the display: text copied from an edit field is the CLIPBOARD selection another
// X client reads (xclip -o), in UTF-8 with LF line ends; text another client puts there pastes into
// a field as Windows-1252 with CR LF.
#include "tests/x11/x11_fixture.h"

#include "platform/shell/shell.h"

namespace {

class ClipboardTest : public DisplayTest {
  protected:
    std::string Outside() {
        std::string out;
        if (Run({"xclip", "-o", "-selection", "clipboard"}, &out) != 0) return "(xclip failed)";
        return out;
    }
};

} // namespace

TEST_F(ClipboardTest, TextCopiedFromAFieldReachesAnotherClient) {
    HWND hwnd = MakeDemoWindow();
    Pump(100);
    HWND edit = GetDlgItem(hwnd, kIdEdit);
    ASSERT_EQ(Xdotool({"mousemove", std::to_string(ScreenCentre(edit).x), std::to_string(ScreenCentre(edit).y), "click",
                       "1"}),
              0);
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == edit; }));
    ASSERT_EQ(Xdotool({"type", "--delay", "20", "4006381333931"}), 0);
    ASSERT_TRUE(PumpUntil([&] { return WindowText(edit) == "4006381333931"; }));
    ASSERT_EQ(Xdotool({"key", "ctrl+a", "ctrl+c"}), 0);
    Pump(100);
    EXPECT_EQ(Outside(), "4006381333931");
    // Windows-1252 inside, UTF-8 outside.
    SetWindowTextA(edit, "Caf\xE9 \x80 5");
    ASSERT_EQ(Xdotool({"key", "ctrl+a", "ctrl+c"}), 0);
    Pump(100);
    EXPECT_EQ(Outside(), "Caf\xC3\xA9 \xE2\x82\xAC 5");
    // The program's own clipboard still reads its text.
    ASSERT_TRUE(OpenClipboard(hwnd));
    HANDLE block = GetClipboardData(CF_TEXT);
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(static_cast<const char *>(GlobalLock(block)), "Caf\xE9 \x80 5");
    GlobalUnlock(block);
    CloseClipboard();
}

TEST_F(ClipboardTest, TextPutThereByAnotherClientPastesIntoAField) {
    HWND hwnd = MakeDemoWindow();
    Pump(100);
    // Another client owns the clipboard (it serves it until the test ends).
    Background(
        {"sh", "-c", "printf 'pasted \\303\\274\\nline' | xclip -quiet -selection clipboard -i >/dev/null 2>&1"});
    ASSERT_TRUE(PumpUntil([] { return IsClipboardFormatAvailable(CF_TEXT) != FALSE; }));
    HWND edit = GetDlgItem(hwnd, kIdEdit);
    ASSERT_EQ(Xdotool({"mousemove", std::to_string(ScreenCentre(edit).x), std::to_string(ScreenCentre(edit).y), "click",
                       "1"}),
              0);
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == edit; }));
    ASSERT_EQ(Xdotool({"key", "ctrl+v"}), 0);
    // Inside, lines end in CR LF.
    ASSERT_TRUE(PumpUntil([&] { return !WindowText(edit).empty(); }));
    EXPECT_EQ(WindowText(edit).substr(0, 8), "pasted \xFC");
    ASSERT_TRUE(OpenClipboard(hwnd));
    HANDLE block = GetClipboardData(CF_TEXT);
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(static_cast<const char *>(GlobalLock(block)), "pasted \xFC\r\nline");
    GlobalUnlock(block);
    CloseClipboard();

    // The program copies: the other client loses the clipboard, and reads the program's text.
    SetWindowTextA(edit, "mine");
    ASSERT_EQ(Xdotool({"key", "ctrl+a", "ctrl+c"}), 0);
    Pump(100);
    EXPECT_EQ(Outside(), "mine");
}
