// The headless task dialog: scripted answers (queue, then the VINTREL_ANSWERS file, then the
// default button), the record of shown dialogs and beeps, and the component-system start-up.
#include "platform/user/msgbox.h"

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/fixture.h"

namespace {

// Scripted answers, shown dialogs and beeps are global state, so each test starts from a reset.
// The tests queue answers first, then call Show or the dialog function, then read the record.
class MessageBoxTest : public VintrelTest {
  protected:
    void SetUp() override {
        VintrelTest::SetUp();
        // The variable has to be gone before the reset, because the reset is what takes up the
        // answers file.
        unsetenv("VINTREL_ANSWERS");
        ResetPlatformUser();
    }
    void TearDown() override {
        // The environment outlives the test, so a path set by one test is removed here before
        // another can see it.
        unsetenv("VINTREL_ANSWERS");
        VintrelTest::TearDown();
    }

    // A dialog with the custom buttons Yes (10) and No (11), and the given flags and commons.
    int Show(int32_t flags = 0, int32_t common = 0, int defaultButton = 0, HRESULT *result = nullptr) {
        static const TASKDIALOG_BUTTON kButtons[] = {{10, u"Yes"}, {11, u"No"}};
        TASKDIALOGCONFIG config{};
        config.cbSize = sizeof config;
        config.dwFlags = flags;
        config.dwCommonButtons = common;
        config.pszWindowTitle = u"Question";
        config.pszMainInstruction = u"Save Any Changes";
        config.cButtons = 2;
        config.pButtons = kButtons;
        config.nDefaultButton = defaultButton;
        // No button has this id, so a call that leaves the result unwritten shows up in the
        // comparison.
        int pressed = -99;
        HRESULT hr = TaskDialogIndirect(&config, &pressed, nullptr, nullptr);
        if (result) *result = hr;
        return pressed;
    }
};

} // namespace

TEST_F(MessageBoxTest, RecordsTitleTextAndButtons) {
    // Starts as a failure, so S_OK can only come from the call.
    HRESULT hr = E_FAIL;
    EXPECT_EQ(Show(0, 0, 0, &hr), 10);
    EXPECT_EQ(hr, S_OK);
    ASSERT_EQ(StandInShownMessages().size(), 1u);
    const StandInShownMessage &shown = StandInShownMessages()[0];
    EXPECT_EQ(shown.title, "Question");
    EXPECT_EQ(shown.titleUtf8, "Question");
    EXPECT_EQ(shown.text, "Save Any Changes");
    EXPECT_EQ(shown.buttons, (std::vector<std::string>{"Yes", "No"}));
    EXPECT_EQ(shown.answer, 10);
    StandInClearShownMessages();
    EXPECT_TRUE(StandInShownMessages().empty());
}

TEST_F(MessageBoxTest, DefaultButtonWithoutScript) {
    static const struct {
        const char *what;
        int32_t common;
        // The button named as default, 0 for none. An id that matches no button, such as 55, falls
        // back to the first button.
        int nDefault;
        int expected;
    } kCases[] = {
        {"first custom button", 0, 0, 10},
        {"named default", 0, 11, 11},
        {"default naming no button", 0, 55, 10},
        {"default naming a common button", TDCBF_CANCEL_BUTTON, IDCANCEL, IDCANCEL},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Show(0, c.common, c.nDefault), c.expected);
    }
}

TEST_F(MessageBoxTest, QueuedAnswersInOrder) {
    StandInQueueDialogAnswer(11);
    StandInQueueDialogAnswer(10);
    // The unusable answer is still taken from the queue. It counts among the three pending, and
    // none is left after the third dialog.
    StandInQueueDialogAnswer(77); // no such button: the default
    EXPECT_EQ(StandInPendingDialogAnswers(), 3u);
    EXPECT_EQ(Show(), 11);
    EXPECT_EQ(Show(), 10);
    EXPECT_EQ(Show(), 10);
    EXPECT_EQ(StandInPendingDialogAnswers(), 0u);
    // The queue is empty by now, so the named default 11 answers.
    EXPECT_EQ(Show(0, 0, 11), 11);
    // Answers queued as text read like lines of the answers file.
    StandInQueueAnswer("11");
    // The word picks whatever the dialog's default is. That is why the second dialog below names
    // 11: the first button would have given 10.
    StandInQueueAnswer("default");
    StandInQueueAnswer("cancel");
    EXPECT_EQ(Show(), 11);
    EXPECT_EQ(Show(0, 0, 11), 11);
    EXPECT_EQ(Show(TDF_ALLOW_DIALOG_CANCELLATION), IDCANCEL);
    std::string text;
    StandInQueueAnswer("picture.TIF");
    // Takes the next answer as plain text, which suits answers that are not buttons, such as a
    // file name. With nothing queued the call returns false, as the last line checks.
    ASSERT_TRUE(StandInTakeAnswer(&text));
    EXPECT_EQ(text, "picture.TIF");
    EXPECT_FALSE(StandInTakeAnswer(&text));
}

TEST_F(MessageBoxTest, CancelOnlyWhereTheDialogMayBeCancelled) {
    StandInQueueDialogAnswer(IDCANCEL);
    EXPECT_EQ(Show(), 10); // neither cancellation nor a Cancel button: Escape does nothing
    StandInQueueDialogAnswer(IDCANCEL);
    // The flag alone allows cancelling, even though the dialog has no Cancel button. In the next
    // case the button alone is enough.
    EXPECT_EQ(Show(TDF_ALLOW_DIALOG_CANCELLATION), IDCANCEL);
    StandInQueueDialogAnswer(IDCANCEL);
    EXPECT_EQ(Show(0, TDCBF_CANCEL_BUTTON), IDCANCEL);
    EXPECT_EQ(StandInShownMessages().back().answer, IDCANCEL);
}

TEST_F(MessageBoxTest, ScriptedFailureShowsNothing) {
    StandInQueueDialogAnswer(kStandInAnswerFail);
    HRESULT hr = S_OK;
    // The result is 0, not the -99 that Show starts with, so a failed call still writes the
    // pressed button.
    EXPECT_EQ(Show(0, 0, 0, &hr), 0);
    EXPECT_EQ(hr, E_FAIL);
    EXPECT_TRUE(StandInShownMessages().empty());
}

TEST_F(MessageBoxTest, MalformedDescriptionsAreRefused) {
    // Starts at -1 so that the 0 written by a refused call can be seen.
    int pressed = -1;
    EXPECT_EQ(TaskDialogIndirect(nullptr, &pressed, nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(pressed, 0);
    TASKDIALOGCONFIG config{};
    EXPECT_EQ(TaskDialogIndirect(&config, &pressed, nullptr, nullptr), E_INVALIDARG); // no cbSize
    config.cbSize = sizeof config;
    config.cButtons = 3; // buttons without a button array
    EXPECT_EQ(TaskDialogIndirect(&config, &pressed, nullptr, nullptr), E_INVALIDARG);
    // A refused description leaves no trace in the record.
    EXPECT_TRUE(StandInShownMessages().empty());
}

TEST_F(MessageBoxTest, ADialogWithoutButtonsShowsOk) {
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    // The radio and check box results start at values the call has to overwrite: 5 must become 0
    // and TRUE must become FALSE.
    int pressed = 0, radio = 5;
    BOOL verified = TRUE;
    EXPECT_EQ(TaskDialogIndirect(&config, &pressed, &radio, &verified), S_OK);
    EXPECT_EQ(pressed, IDOK);
    EXPECT_EQ(radio, 0);
    EXPECT_EQ(verified, FALSE);
    ASSERT_EQ(StandInShownMessages().size(), 1u);
    EXPECT_EQ(StandInShownMessages()[0].title, "Vintrel"); // no title: the program's name
    EXPECT_EQ(StandInShownMessages()[0].text, "");
}

TEST_F(MessageBoxTest, AnswersFileAfterTheQueue) {
    std::string path = TempDir() + "/answers.txt";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the reset below. The comment line and the blank line give no answer, and the spaces around
    // "cancel" are ignored.
    std::ofstream(path) << "# answers for a scripted run\n11\n\n  cancel \ndefault\nfail\nnonsense\n";
    setenv("VINTREL_ANSWERS", path.c_str(), 1);
    ResetPlatformUser();
    // Queued after the reset, since a reset empties the queue.
    StandInQueueDialogAnswer(10);
    StandInQueueDialogAnswer(11);
    // The dialog's default is 11, so the 10 can only have come from the queue.
    EXPECT_EQ(Show(0, 0, 11), 10);                            // queue
    EXPECT_EQ(Show(), 11);                                    // queue
    EXPECT_EQ(Show(), 11);                                    // file: 11
    EXPECT_EQ(Show(TDF_ALLOW_DIALOG_CANCELLATION), IDCANCEL); // file: cancel
    EXPECT_EQ(Show(0, 0, 11), 11);                            // file: default
    HRESULT hr = S_OK;
    Show(0, 0, 0, &hr); // file: fail
    EXPECT_EQ(hr, E_FAIL);
    EXPECT_EQ(Show(0, 0, 11), 11); // file: not an answer, the default
    EXPECT_EQ(Show(), 10);         // file used up: the default
    // A reset reads the file again from its start.
    ResetPlatformUser();
    // The queue is empty after the reset, so 11 is the file's first answer again; the default
    // would be 10.
    EXPECT_EQ(Show(), 11);
}

TEST_F(MessageBoxTest, MissingAnswersFileGivesDefaults) {
    // The path names a file that does not exist. That is no error: the dialog is answered as if
    // there were no script.
    setenv("VINTREL_ANSWERS", (TempDir() + "/no-such-file").c_str(), 1);
    ResetPlatformUser();
    EXPECT_EQ(Show(), 10);
}

TEST_F(MessageBoxTest, TextsInTheProgramCharacterSetAndUtf8) {
    static const TASKDIALOG_BUTTON kButton[] = {{100, u"\u20ACOK"}};
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.pszWindowTitle = u"Caf\u00E9";
    // Euro, e acute, a character outside Windows-1252 and one outside the 16-bit plane.
    config.pszMainInstruction = u"\u20AC \u00E9 \u4E2D \U0001F600";
    config.cButtons = 1;
    config.pButtons = kButton;
    int pressed = 0;
    ASSERT_EQ(TaskDialogIndirect(&config, &pressed, nullptr, nullptr), S_OK);
    const StandInShownMessage &shown = StandInShownMessages()[0];
    // The plain strings are in Windows-1252, where e acute is the byte E9 and the euro sign is 80.
    // The Utf8 fields keep the whole text.
    EXPECT_EQ(shown.title, "Caf\xE9");
    EXPECT_EQ(shown.titleUtf8, "Caf\u00E9");
    // A character with no place in Windows-1252 becomes one question mark. The last one takes two
    // 16-bit units in the source text but still gives a single mark.
    EXPECT_EQ(shown.text, "\x80 \xE9 ? ?");
    EXPECT_EQ(shown.textUtf8, "\u20AC \u00E9 \u4E2D \U0001F600");
    EXPECT_EQ(shown.buttons[0], "\x80OK");
}

TEST_F(MessageBoxTest, RecordKeepsTheLatestDialogs) {
    for (size_t i = 0; i < kStandInMaxShownMessages + 3; i++)
        Show();
    // Three dialogs more than the limit were shown, and the record has stayed at the limit.
    EXPECT_EQ(StandInShownMessages().size(), kStandInMaxShownMessages);
}

TEST_F(MessageBoxTest, ComponentSystemStartUp) {
    EXPECT_FALSE(StandInComInitialized());
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE), S_OK);
    EXPECT_TRUE(StandInComInitialized());
    EXPECT_EQ(StandInComInitFlags(), DWORD(COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
    // A second start in the same threading mode answers S_FALSE, which counts as success, even
    // though the other flags differ.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
    // Flags of 0 ask for the multithreaded mode, which conflicts with the apartment mode already
    // chosen, so this is a real failure.
    EXPECT_EQ(CoInitializeEx(nullptr, 0), RPC_E_CHANGED_MODE);
    EXPECT_TRUE(SUCCEEDED(S_FALSE));
    EXPECT_TRUE(FAILED(RPC_E_CHANGED_MODE));
    ResetPlatformUser();
    EXPECT_FALSE(StandInComInitialized());
    StandInSetComInitFails(true);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), E_FAIL);
    // A failed start must not leave the component system marked as started.
    EXPECT_FALSE(StandInComInitialized());
}

TEST_F(MessageBoxTest, BeepsAreRecorded) {
    EXPECT_EQ(MessageBeep(10), TRUE);
    EXPECT_EQ(MessageBeep(0xFFFFFFFFu), TRUE);
    // The arguments are recorded as given and in order.
    EXPECT_EQ(StandInBeeps(), (std::vector<UINT>{10, 0xFFFFFFFFu}));
    StandInClearBeeps();
    EXPECT_TRUE(StandInBeeps().empty());
}

TEST_F(MessageBoxTest, ResetClearsQueueAndRecords) {
    StandInQueueDialogAnswer(11);
    Show();
    MessageBeep(10);
    // The first answer was used up by the dialog, so this second one is what the reset has to
    // clear.
    StandInQueueDialogAnswer(11);
    ResetPlatformUser();
    EXPECT_EQ(StandInPendingDialogAnswers(), 0u);
    EXPECT_TRUE(StandInShownMessages().empty());
    EXPECT_TRUE(StandInBeeps().empty());
    // Had the queued 11 survived, it would answer here; 10 is the default.
    EXPECT_EQ(Show(), 10);
}

TEST_F(MessageBoxTest, TaskDialogCommonButtonsAreRecordedAfterCustomOnes) {
    // The custom button Yes stays the default although the dialog now has an OK button as well.
    EXPECT_EQ(Show(0, TDCBF_OK_BUTTON | TDCBF_CANCEL_BUTTON), 10);
    EXPECT_EQ(StandInShownMessages()[0].buttons, (std::vector<std::string>{"Yes", "No", "OK", "Cancel"}));
}

TEST_F(MessageBoxTest, PlainMessageBoxes) {
    static const struct {
        UINT type;
        int answer; // scripted, or 0 for none
        int expected;
        // The labels expected in the record. An empty list marks the case where no box is shown at
        // all.
        std::vector<std::string> buttons;
    } kCases[] = {
        {MB_OK, 0, IDOK, {"OK"}},
        {MB_OK, IDCANCEL, IDOK, {"OK"}}, // Escape closes an OK box as OK
        {MB_OKCANCEL, IDCANCEL, IDCANCEL, {"OK", "Cancel"}},
        {MB_YESNO, IDNO, IDNO, {"Yes", "No"}},
        {MB_YESNO, IDCANCEL, IDYES, {"Yes", "No"}}, // no Cancel: Escape does nothing
        {MB_YESNOCANCEL, 0, IDYES, {"Yes", "No", "Cancel"}},
        {MB_YESNOCANCEL, IDCANCEL, IDCANCEL, {"Yes", "No", "Cancel"}},
        {MB_OK, kStandInAnswerFail, 0, {}},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " answer " + std::to_string(c.answer));
        // The record is emptied for each case, so entry 0 is always the box of that case.
        StandInClearShownMessages();
        // Zero stands for no script and must not be queued as an answer.
        if (c.answer != 0) StandInQueueDialogAnswer(c.answer);
        EXPECT_EQ(MessageBoxA(nullptr, "Error opening File", "Files", c.type), c.expected);
        if (c.buttons.empty()) {
            EXPECT_TRUE(StandInShownMessages().empty());
            continue;
        }
        ASSERT_EQ(StandInShownMessages().size(), 1u);
        EXPECT_EQ(StandInShownMessages()[0].title, "Files");
        EXPECT_EQ(StandInShownMessages()[0].text, "Error opening File");
        EXPECT_EQ(StandInShownMessages()[0].buttons, c.buttons);
    }
}

TEST_F(MessageBoxTest, PlainMessageBoxWithoutCaptionOrText) {
    EXPECT_EQ(MessageBoxA(nullptr, nullptr, nullptr, MB_OK), IDOK);
    // A missing caption is shown as "Error", while a missing text stays empty.
    EXPECT_EQ(StandInShownMessages()[0].title, "Error");
    EXPECT_EQ(StandInShownMessages()[0].text, "");
    MessageBoxA(nullptr, "caf\xE9 \x80", "t", MB_OK);
    // The record was not cleared, so this second box is entry 1. The text goes in as Windows-1252
    // and is kept byte for byte, while the UTF-8 form has the bytes E9 and 80 converted.
    EXPECT_EQ(StandInShownMessages()[1].text, "caf\xE9 \x80");
    EXPECT_EQ(StandInShownMessages()[1].textUtf8, "caf\u00E9 \u20AC");
}

// ---- Message boxes as dialogs of the window layer ----------------------------------------------

#include "tests/platform/user/user_fixture.h"

namespace {

// The fixture is the one of the window tests, so here a box can be answered by injected keys and
// clicks and has an owner window.
class MessageBoxDialogTest : public UserTest {};

} // namespace

TEST_F(MessageBoxDialogTest, TheKeyboardAnswersAMessageBox) {
    HWND owner = MakeWindow("Owner");
    StandInPumpMessages();
    // The keys are queued before the call because MessageBoxA returns only once the box is
    // answered. Tab moves the focus on, and Return presses the button that has it.
    InjectKey(VK_TAB); // from Yes to No
    InjectKey(VK_RETURN);
    EXPECT_EQ(MessageBoxA(owner, "Replace the file?", "Files", MB_YESNO), IDNO);
    InjectKey(VK_ESCAPE);
    EXPECT_EQ(MessageBoxA(owner, "Go on?", "Files", MB_OKCANCEL), IDCANCEL);
    InjectKey(VK_ESCAPE); // no Cancel button: Escape does nothing, the default answers
    // MB_DEFBUTTON2 makes No the default, so the answer differs from the Yes that the first button
    // would give.
    EXPECT_EQ(MessageBoxA(owner, "Go on?", "Files", MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(StandInShownMessages().size(), 3u);
    EXPECT_EQ(StandInShownMessages()[0].answer, IDNO);
}

TEST_F(MessageBoxDialogTest, TheBoxShowsItsTextsAndHoldsItsOwner) {
    HWND owner = MakeWindow("Owner");
    StandInPumpMessages();
    // The handler below captures nothing, so it hands its findings to the test through statics.
    static HWND box;
    static bool ownerEnabled;
    static std::string title, text;
    box = nullptr;
    // While the box is open, its loop sends WM_ENTERIDLE to the owner whenever it runs out of
    // messages, with the box's handle in lParam. This is the moment to look at the box from inside
    // a call that has not returned.
    On(owner, WM_ENTERIDLE, [](HWND o, UINT, WPARAM, LPARAM l, LRESULT *r) {
        box = reinterpret_cast<HWND>(l);
        ownerEnabled = IsWindowEnabled(o);
        char buffer[256];
        GetWindowTextA(box, buffer, sizeof buffer);
        title = buffer;
        // The text of a message box is a control with the id 0xFFFF.
        GetDlgItemTextA(box, 0xFFFF, buffer, sizeof buffer);
        text = buffer;
        *r = 0;
        return true;
    });
    EXPECT_EQ(MessageBoxA(owner, "Error opening File", "Files", MB_OK | MB_ICONHAND), IDOK);
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(ownerEnabled); // modal: the owner was disabled
    EXPECT_EQ(title, "Files");
    EXPECT_EQ(text, "Error opening File");
    // When the call returns, the box has been destroyed and the owner is enabled and active again.
    EXPECT_FALSE(IsWindow(box));
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
}

TEST_F(MessageBoxDialogTest, AClickOnATaskDialogButtonAnswersIt) {
    HWND owner = MakeWindow("Owner");
    StandInPumpMessages();
    On(owner, WM_ENTERIDLE, [](HWND, UINT, WPARAM, LPARAM l, LRESULT *r) {
        HWND button = GetDlgItem(reinterpret_cast<HWND>(l), 11);
        // The idle message can come more than once, so a click is added only when no input is
        // waiting; otherwise clicks would pile up.
        if (button && !StandInPendingInput()) ClickOn(button);
        *r = 0;
        return true;
    });
    static const TASKDIALOG_BUTTON kButtons[] = {{10, u"Save Any Changes"}, {11, u"Don't Save"}};
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = owner;
    config.pszWindowTitle = u"Question";
    config.pszMainInstruction = u"Do You Want To";
    config.cButtons = 2;
    config.pButtons = kButtons;
    int pressed = 0;
    ASSERT_EQ(TaskDialogIndirect(&config, &pressed, nullptr, nullptr), S_OK);
    // 11 is not the default, which would be the first button 10, so the click must have given the
    // answer.
    EXPECT_EQ(pressed, 11);
}

// A box with a short text is still wide enough to show its title whole beside the frame's icon and
// buttons (a short alert titled "Message" showed "M..." in a window manager's frame).
TEST_F(MessageBoxDialogTest, ABoxIsWideEnoughForItsTitle) {
    HWND owner = MakeWindow("Owner");
    StandInPumpMessages();
    static int width;
    On(owner, WM_ENTERIDLE, [](HWND, UINT, WPARAM, LPARAM l, LRESULT *r) {
        RECT client;
        GetClientRect(reinterpret_cast<HWND>(l), &client);
        width = client.right;
        *r = 0;
        return true;
    });
    HDC dc = GetDC(owner);
    // Titles are measured in a bold face, with the negative height asking for 11 pixels of
    // character height.
    HFONT bold = CreateFontA(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    HGDIOBJ old = SelectObject(dc, bold);
    for (const char *title : {"Message", "Confirm Save As", "A title far longer than the text of the box"}) {
        SCOPED_TRACE(title);
        SIZE size{0, 0};
        GetTextExtentPoint32A(dc, title, int(strlen(title)), &size);
        // Set back for each title, so a box whose width was never read fails the comparison
        // instead of passing on an old value.
        width = 0;
        EXPECT_EQ(MessageBoxA(owner, "Done", title, MB_OK), IDOK);
        // The client area must hold the measured title plus 100 pixels for the frame's icon and
        // buttons.
        EXPECT_GE(width, size.cx + 100);
    }
    // The old font goes back first, because a font must not be deleted while it is selected in a
    // device context.
    SelectObject(dc, old);
    DeleteObject(bold);
    ReleaseDC(owner, dc);
}
