// Dialog commands and key validation, driven by injected keys and clicks: refused keys beep and
// are taken out again, required fields keep the default button from ending the dialog until they
// are filled (and it becomes usable again once they are), a control function can keep the dialog
// open once, the values come back, Escape and the close box cancel, and a misused lookup is
// reported while the program goes on.
#include "tests/portableviews/dialog_fixture.h"

#include <string>
#include <vector>

#include "platform/user/msgbox.h"
#include "portableviews/commands.h"
#include "portableviews/layoutall.h"
#include "portableviews/portdialog.h"

using namespace PortableViews;

namespace {

DWORD Caret(HWND dialog, int id) {
    DWORD start = 0, end = 0;
    SendMessageA(GetDlgItem(dialog, id), EM_GETSEL, WPARAM(&start), LPARAM(&end));
    return start == end ? start : 0xFFFFFFFF;
}

class CommandsTest : public DialogTest {};

TEST_F(CommandsTest, KeyBeyondTheMaximumIsRefusedWhereverItIsTyped) {
    CodedDialog coded;
    coded.Add("", kEditText, 1, 0, 0, 4);
    coded.Add("OK", kPushButton, 10, 1);
    PortDialog dialog(coded.controls, coded.Description());
    Then([](HWND) { InjectText("12345"); }); // the field has the focus when the dialog opens
    Then([](HWND d) {
        EXPECT_EQ(Text(d, 1), "1234");
        EXPECT_EQ(CountBeeps(0), 1);
        InjectKey(VK_HOME);
        InjectKey(VK_RIGHT);
        InjectKey(VK_RIGHT);
        InjectText("9");
    });
    Then([](HWND d) {
        EXPECT_EQ(Text(d, 1), "1234"); // the typed 9, before the caret, is the one taken out
        EXPECT_EQ(Caret(d, 1), 2u);
        EXPECT_EQ(CountBeeps(0), 2);
        InjectKey(VK_BACK);
        InjectText("7");
    });
    Then([](HWND d) {
        EXPECT_EQ(Text(d, 1), "1734");
        InjectKey(VK_RETURN);
    });
    EXPECT_EQ(dialog.RunModal(), 10);
    EXPECT_EQ(dialog.Controls()[0].text, PortString("1734"));
}

TEST_F(CommandsTest, AllowedCharactersAndKeyFilters) {
    CodedDialog coded;
    coded.Add("", kEditText, 1, 0, 0, 0, "0123456789");
    LayoutControl &filtered = coded.Add("", kEditText, 2);
    filtered.keyFilter = SampleKeyFilter; // beeps and refuses every key
    LayoutControl &whole = coded.Add("", kEditText, 3);
    whole.filterText = "123'across.";
    LayoutControl &decimal = coded.Add("", kEditText, 4);
    decimal.filterText = "110'top";
    LayoutControl &any = coded.Add("", kEditText, 5);
    any.filterText = "2'any";
    coded.Add("OK", kPushButton, 10, 1);
    PortDialog dialog(coded.controls, coded.Description());
    Then([](HWND d) {
        InjectText("4a2");
        ClickField(d, 2);
        InjectText("xy");
        ClickField(d, 3);
        InjectText("1.a-2");
        ClickField(d, 4);
        InjectText("3.5.7");
        ClickField(d, 5);
        InjectText("a.b.");
    });
    Then([](HWND d) {
        EXPECT_EQ(Text(d, 1), "42");
        EXPECT_EQ(Text(d, 2), "");
        EXPECT_EQ(Text(d, 3), "12");
        EXPECT_EQ(Text(d, 4), "3.57");
        EXPECT_EQ(Text(d, 5), "a.b.");
        EXPECT_EQ(CountBeeps(0), 1);  // the letter outside the allowed characters
        EXPECT_EQ(CountBeeps(6), 6);  // the filters' refusals
        EXPECT_EQ(CountBeeps(10), 2); // the sample filter's own beeps
        InjectKey(VK_RETURN);
    });
    EXPECT_EQ(dialog.RunModal(), 10);
    EXPECT_EQ(NumericKeyFilter(nullptr, 0, '5', "3'whatever"), 1);
    EXPECT_EQ(NumericKeyFilter(nullptr, 0, '\t', "103'width"), 1);
    EXPECT_EQ(NumericKeyFilter(nullptr, 0, 'x', "103'width"), 0);
}

TEST_F(CommandsTest, RequiredPopUpKeepsTheDialogOpenUntilChosen) {
    CodedDialog coded;
    coded.Add("Code", kPopUpControl, 1, 0, 157, 0, "", 0, 1);
    coded.Add("OK", kPushButton, 10, 1);
    coded.Add("Cancel", kPushButton, 11);
    PortDialog dialog(coded.controls, coded.Description("Complete.", "Not complete."));
    Then([](HWND d) { Click(d, 10); });
    Then([](HWND d) {
        ASSERT_EQ(StandInShownMessages().size(), 1u);
        EXPECT_EQ(StandInShownMessages()[0].title, "Alert");
        EXPECT_EQ(StandInShownMessages()[0].text, "Not complete.");
        EXPECT_FALSE(Enabled(d, 10)); // disabled until the form is complete
        InjectKey(VK_RETURN);         // the disabled default button only beeps
    });
    Then([](HWND d) {
        EXPECT_EQ(StandInShownMessages().size(), 1u);
        Click(d, 1);
        InjectKey(VK_DOWN);
        InjectKey(VK_RETURN);
    });
    Then([](HWND d) {
        PortString chosen;
        GetControlText(GetDlgItem(d, 1), chosen);
        EXPECT_EQ(chosen, PortString("0 - Number Of Units"));
        EXPECT_TRUE(Enabled(d, 10));
        InjectKey(VK_RETURN);
    });
    EXPECT_EQ(dialog.RunModal(), 10);
    ASSERT_EQ(StandInShownMessages().size(), 2u);
    EXPECT_EQ(StandInShownMessages()[1].text, "Complete.");
    EXPECT_EQ(dialog.Controls()[0].text, PortString("0 - Number Of Units"));
    EXPECT_EQ(dialog.Controls()[0].value, 1);
}

TEST_F(CommandsTest, DefaultButtonFollowsTheRequiredFieldsAsTheyAre) {
    // An optional field and a required field of at least 3 digits: typing into the optional one
    // does not lock the default button for good; it is usable exactly when the form is complete.
    CodedDialog coded;
    coded.Add("", kEditText, 1);
    coded.Add("", kEditText, 2, 0, 0, 5, "0123456789", 3, 1);
    coded.Add("OK", kPushButton, 10, 1);
    PortDialog dialog(coded.controls, coded.Description());
    Then([](HWND d) {
        EXPECT_TRUE(Enabled(d, 10)); // pressing it at once would say what is missing
        InjectText("note");
    });
    Then([](HWND d) {
        EXPECT_FALSE(Enabled(d, 10));
        ClickField(d, 2);
        InjectText("12");
    });
    Then([](HWND d) {
        EXPECT_FALSE(Enabled(d, 10));
        InjectText("3");
    });
    Then([](HWND d) {
        EXPECT_TRUE(Enabled(d, 10));
        InjectKey(VK_BACK);
    });
    Then([](HWND d) {
        EXPECT_FALSE(Enabled(d, 10));
        InjectText("4");
    });
    Then([](HWND) { InjectKey(VK_RETURN); });
    EXPECT_EQ(dialog.RunModal(), 10);
    EXPECT_EQ(dialog.Controls()[0].text, PortString("note"));
    EXPECT_EQ(dialog.Controls()[1].text, PortString("124"));
    EXPECT_EQ(dialog.Incomplete(), 0);

    // Without required fields the default button is never disabled by typing.
    CodedDialog plain;
    plain.Add("", kEditText, 1);
    plain.Add("OK", kPushButton, 10, 1);
    PortDialog second(plain.controls, plain.Description());
    Then([](HWND) { InjectText("abc"); });
    Then([](HWND d) {
        EXPECT_TRUE(Enabled(d, 10));
        InjectKey(VK_RETURN);
    });
    EXPECT_EQ(second.RunModal(), 10);
}

// Keeps the dialog open at its first press.
int KeepOpenOnce(HWND control, int index) {
    static int calls = 0;
    PortDialog *dialog = FindPortDialog(GetParent(control));
    if (dialog && calls++ == 0) dialog->Controls()[size_t(index)].suppressEndOnce = 1;
    return 0;
}

TEST_F(CommandsTest, ControlFunctionKeepsTheDialogOpenOnceAndValuesComeBack) {
    CodedDialog coded;
    coded.Add("Name", kEditText, 1);
    coded.Add("Option", kCheckBox, 2);
    coded.Add("S", kRadioButton, 3, 1);
    coded.Add("M", kRadioButton, 4);
    coded.Add("L", kRadioButton, 5);
    LayoutControl &apply = coded.Add("Apply", kPushButton, 6);
    apply.handler = KeepOpenOnce;
    LayoutControl &list = coded.Add("", kListBox, 7);
    list.items = {PortString("one"), PortString("two")};
    PortDialog dialog(coded.controls, coded.Description());
    Then([](HWND d) {
        EXPECT_TRUE(Checked(d, 3));
        EXPECT_EQ(Text(d, 1), "Name");
        InjectText("Ada");
        Click(d, 2);
        Click(d, 5);
        Click(d, 6);
    });
    Then([](HWND d) {
        EXPECT_TRUE(Checked(d, 2));
        EXPECT_FALSE(Checked(d, 3));
        EXPECT_FALSE(Checked(d, 4));
        EXPECT_TRUE(Checked(d, 5)); // exactly one of the group
        SendMessageA(GetDlgItem(d, 7), LB_SETCURSEL, 1, 0);
        Click(d, 6); // the second press ends the dialog
    });
    EXPECT_EQ(dialog.RunModal(), 6);
    const std::vector<LayoutControl> &back = dialog.Controls();
    EXPECT_EQ(back[0].text, PortString("Ada"));
    EXPECT_EQ(back[1].value, 1);
    EXPECT_EQ(back[2].value, 0);
    EXPECT_EQ(back[4].value, 1);
    EXPECT_EQ(back[5].suppressEndOnce, 0);
    EXPECT_EQ(back[6].value, 1);
    EXPECT_EQ(back[6].text, PortString("two"));
}

TEST_F(CommandsTest, EscapeAndTheCloseBoxCancel) {
    CodedDialog coded;
    coded.Add("8110", kEditText, 1);
    coded.Add("", kEditText, 2); // a field whose id is the dialog manager's Cancel
    coded.Add("OK", kPushButton, 10, 1);
    PortDialog dialog(coded.controls, coded.Description("Complete.", ""));
    Then([](HWND) {
        InjectText("typed");
        InjectKey(VK_ESCAPE);
    });
    EXPECT_EQ(dialog.RunModal(), IDCANCEL);
    EXPECT_TRUE(StandInShownMessages().empty()); // no message for a cancelled form

    PortDialog second(coded.controls, coded.Description());
    Then([](HWND) { InjectChord(VK_MENU, VK_F4); });
    EXPECT_EQ(second.RunModal(), IDCANCEL);

    // A push button with the Cancel id is pressed by Escape like any click.
    CodedDialog withCancel;
    withCancel.Add("Cancel", kPushButton, IDCANCEL);
    PortDialog third(withCancel.controls, withCancel.Description());
    Then([](HWND) { InjectKey(VK_ESCAPE); });
    EXPECT_EQ(third.RunModal(), IDCANCEL);
    EXPECT_TRUE(third.Ended());
}

int MisusedLookup(HWND, int) {
    Layout empty;
    empty.LookupCommand(1);
    return 0;
}

TEST_F(CommandsTest, MisusedLookupIsReportedAndTheProgramGoesOn) {
    static const char kReport[] = "Exception Caught: err: 4244635649, \"Command Lookup on non-CommandList dialog.\"  "
                                  "File: \"layoutall\"   Line: 583";
    // A description whose node names a control the empty list does not have: not shown.
    std::vector<LayoutControl> none;
    LayoutNode root, node;
    InitBoxNode(root, 0, 0, "");
    node.kind = 5;
    root.children.push_back(node);
    DialogDescription description;
    InitDialogDescription(description, "Broken", root, "", "", 0);
    PortDialog broken(none, description);
    EXPECT_EQ(broken.RunModal(), -1);
    ASSERT_EQ(StandInShownMessages().size(), 1u);
    EXPECT_EQ(StandInShownMessages()[0].title, "PortableViews Exception");
    EXPECT_EQ(StandInShownMessages()[0].text, kReport);
    EXPECT_EQ(StandInShownMessages()[0].buttons.size(), 2u);
    EXPECT_EQ(gPortDialogBeingCreated, nullptr);

    // Inside a running dialog: reported, and the dialog stays usable.
    CodedDialog coded;
    LayoutControl &button = coded.Add("Misuse", kPushButton, 1);
    button.handler = MisusedLookup;
    coded.Add("", kEditText, 2);
    PortDialog dialog(coded.controls, coded.Description());
    Then([](HWND d) { Click(d, 1); });
    Then([](HWND d) {
        ASSERT_EQ(StandInShownMessages().size(), 2u);
        EXPECT_EQ(StandInShownMessages()[1].text, kReport);
        ClickField(d, 2);
        InjectText("still here");
    });
    Then([](HWND d) {
        EXPECT_EQ(Text(d, 2), "still here");
        InjectKey(VK_ESCAPE);
    });
    EXPECT_EQ(dialog.RunModal(), IDCANCEL);
    EXPECT_EQ(dialog.Controls()[1].text, PortString("still here"));
}

TEST_F(CommandsTest, KeyThatChangesNothingIsNotJudgedLater) {
    // Ctrl+B types no character into the field; a later command of the field (losing the focus)
    // must not judge it and take a character out of the field.
    CodedDialog coded;
    LayoutControl &field = coded.Add("12", kEditText, 1);
    field.filterText = "103'width";
    coded.Add("", kEditText, 2);
    coded.Add("OK", kPushButton, 10, 1);
    PortDialog dialog(coded.controls, coded.Description());
    Then([](HWND) {
        InjectKey(VK_END);
        InjectChord(VK_CONTROL, 'B');
        InjectKey(VK_TAB);
    });
    Then([](HWND d) {
        EXPECT_EQ(Text(d, 1), "12");
        EXPECT_EQ(gLastDialogChar, 0);
        SendMessageA(d, WM_CHAR, 'x', 0); // a character at the dialog itself only beeps
        EXPECT_EQ(CountBeeps(0), 1);
        InjectKey(VK_RETURN);
    });
    EXPECT_EQ(dialog.RunModal(), 10);
    EXPECT_EQ(dialog.Controls()[0].text, PortString("12"));
}

} // namespace
