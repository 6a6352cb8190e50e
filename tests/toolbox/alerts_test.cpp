// Alerts and the message box: the exact text recorded by the platform's message box, the one
// button, and the results for pressed, cancelled and failed dialogs.
#include "toolbox/strings.h"

#include <cstring>
#include <fstream>
#include <string>

#include "platform/user/msgbox.h"
#include "tests/support/fixture.h"

namespace {

// Builds a Str255 holding `text` (at most 255 characters) with its NUL.
void SetStr255(Str255 s, const std::string &text) {
    memset(s, 0, sizeof(Str255));
    s[0] = (unsigned char)text.size();
    memcpy(s + 1, text.data(), text.size());
}

void ExpectOneOkBoxShowing(const std::string &text) {
    ASSERT_EQ(StandInShownMessages().size(), 1u);
    const StandInShownMessage &shown = StandInShownMessages()[0];
    EXPECT_EQ(shown.title, "Message");
    EXPECT_EQ(shown.text, text);
    ASSERT_EQ(shown.buttons.size(), 1u);
    EXPECT_EQ(shown.buttons[0], "OK");
}

} // namespace

TEST_F(VintrelTest, AlertListStringShowsEveryAlertTextExactly) {
    // The alert list, as transcribed in data/catalog.tsv (list 136).
    std::ifstream file(std::string(VINTREL_TEST_DATA) + "/catalog.tsv");
    std::string line;
    int alerts = 0;
    while (std::getline(file, line)) {
        if (line.rfind("136\t", 0) != 0) continue;
        size_t tab = line.find('\t', 4);
        int n = std::stoi(line.substr(4, tab - 4));
        std::string text = line.substr(tab + 1);
        SCOPED_TRACE("alert " + std::to_string(n));
        StandInClearShownMessages();
        EXPECT_EQ(AlertListString(n), 0);
        ExpectOneOkBoxShowing(text);
        alerts++;
    }
    EXPECT_EQ(alerts, 66);
}

TEST_F(VintrelTest, AlertListStringOfAMissingAlertShowsAnEmptyMessage) {
    EXPECT_EQ(AlertListString(1), 0);
    ExpectOneOkBoxShowing("");
}

TEST_F(VintrelTest, AlertResultsAreIgnored) {
    StandInQueueDialogAnswer(IDCANCEL);
    EXPECT_EQ(AlertListString(32), 0);
    StandInQueueDialogAnswer(kStandInAnswerFail);
    EXPECT_EQ(AlertListString(32), 0);
    Str255 message;
    SetStr255(message, "EAN 13 needs 12 digits.");
    StandInQueueDialogAnswer(IDCANCEL);
    EXPECT_EQ(AlertMessage(message), 0);
    ASSERT_EQ(StandInShownMessages().size(), 2u); // the failed dialog showed nothing
    EXPECT_EQ(StandInShownMessages()[0].answer, IDCANCEL);
    EXPECT_EQ(StandInShownMessages()[1].text, "EAN 13 needs 12 digits.");
}

TEST_F(VintrelTest, AlertMessageShowsTheStr255Text) {
    Str255 message;
    SetStr255(message, "EAN 8 needs 7 digits.");
    EXPECT_EQ(AlertMessage(message), 0);
    ExpectOneOkBoxShowing("EAN 8 needs 7 digits.");
}

TEST_F(VintrelTest, AlertMessageReadsUpToTheTerminatingZero) {
    // The text runs to its NUL, whatever the length byte says.
    Str255 message;
    SetStr255(message, "Sorry not enough memory");
    message[0] = 5;
    AlertMessage(message);
    ExpectOneOkBoxShowing("Sorry not enough memory");

    StandInClearShownMessages();
    SetStr255(message, "");
    AlertMessage(message);
    ExpectOneOkBoxShowing("");
}

TEST_F(VintrelTest, AlertMessageNeverReadsPastTheStr255) {
    // No NUL anywhere: the text stops at the end of the 257-byte buffer.
    Str255 message;
    memset(message, 'x', sizeof(Str255));
    message[0] = 255;
    AlertMessage(message);
    ASSERT_EQ(StandInShownMessages().size(), 1u);
    EXPECT_EQ(StandInShownMessages()[0].text, std::string(256, 'x'));
}

TEST_F(VintrelTest, ShowMessageBoxResults) {
    static const struct {
        int answer; // scripted answer, or 0 for none
        int expected;
        size_t shown;
    } kCases[] = {
        {0, 1, 1},                  // no script: the default (only) button
        {100, 1, 1},                // the button pressed
        {IDCANCEL, -1, 1},          // Escape or the close box
        {IDOK, 1, 1},               // no such button: the default one
        {kStandInAnswerFail, 0, 0}, // the dialog fails to show
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE("answer " + std::to_string(c.answer));
        StandInClearShownMessages();
        if (c.answer != 0) StandInQueueDialogAnswer(c.answer);
        EXPECT_EQ(ShowMessageBox("Print Options", "OK", "Cancel"), c.expected);
        EXPECT_EQ(StandInShownMessages().size(), c.shown);
    }
}

TEST_F(VintrelTest, ShowMessageBoxShowsOneButtonWithTheFirstTitle) {
    EXPECT_EQ(ShowMessageBox("Invalid Label File.", "OK", "Cancel"), 1);
    ExpectOneOkBoxShowing("Invalid Label File.");
    StandInClearShownMessages();
    ShowMessageBox("Save Any Changes", "Yes", "No");
    ASSERT_EQ(StandInShownMessages().size(), 1u);
    EXPECT_EQ(StandInShownMessages()[0].buttons, std::vector<std::string>{"Yes"});
}

TEST_F(VintrelTest, ShowMessageBoxInitialisesTheComponentSystemOnce) {
    EXPECT_FALSE(StandInComInitialized());
    ShowMessageBox("a", "OK", "Cancel");
    EXPECT_TRUE(StandInComInitialized());
    EXPECT_EQ(StandInComInitFlags(), DWORD(COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
    // Already initialised: the second box shows as well.
    EXPECT_EQ(ShowMessageBox("b", "OK", "Cancel"), 1);
    EXPECT_EQ(StandInShownMessages().size(), 2u);
}

TEST_F(VintrelTest, ShowMessageBoxShowsNothingWhenTheComponentSystemFails) {
    StandInSetComInitFails(true);
    EXPECT_EQ(ShowMessageBox("Print Options", "OK", "Cancel"), 0);
    EXPECT_EQ(AlertListString(2), 0);
    EXPECT_TRUE(StandInShownMessages().empty());
}

TEST_F(VintrelTest, ShowMessageBoxShowsAtMost259Characters) {
    std::string longText(300, 'a');
    longText[258] = 'b';
    ShowMessageBox(longText.c_str(), longText.c_str(), "Cancel");
    ASSERT_EQ(StandInShownMessages().size(), 1u);
    std::string shown = StandInShownMessages()[0].text;
    EXPECT_EQ(shown.size(), 259u);
    EXPECT_EQ(shown.back(), 'b');
    EXPECT_EQ(StandInShownMessages()[0].buttons[0].size(), 259u);
}

TEST_F(VintrelTest, ShowMessageBoxKeepsWindows1252Characters) {
    // Euro sign (0x80), right single quote (0x92), e acute (0xE9), and an unassigned byte (0x81).
    const char text[] = "\x80 5 \x92q\x92 caf\xE9 \x81";
    ShowMessageBox(text, "OK", "Cancel");
    ASSERT_EQ(StandInShownMessages().size(), 1u);
    EXPECT_EQ(StandInShownMessages()[0].text, std::string(text));
    EXPECT_EQ(StandInShownMessages()[0].textUtf8, "\u20AC 5 \u2019q\u2019 caf\u00E9 \u0081");
}

TEST_F(VintrelTest, ShowMessageBoxTakesNullTextsAsEmpty) {
    EXPECT_EQ(ShowMessageBox(nullptr, nullptr, nullptr), 1);
    ASSERT_EQ(StandInShownMessages().size(), 1u);
    EXPECT_EQ(StandInShownMessages()[0].text, "");
    EXPECT_EQ(AlertMessage(nullptr), 0);
}
