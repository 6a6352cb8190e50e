// The modal runtime: the item-less template, coded dialogs run on the window layer and driven by
// injected keys and clicks (controls made from the list, pop-ups filled from string resources,
// Return, Escape and the close box, values read back), the table of live dialogs, and the
// exception of a misused lookup reported in its message box while the program goes on.
#include "tests/portableviews/dialog_fixture.h"

#include <string>
#include <vector>

#include "platform/text/text.h"
#include "portableviews/layoutall.h"
#include "portableviews/portdialog.h"

using namespace PortableViews;

namespace {

// A coded dialog under construction: a vertical root with the controls added in order.

class PortDialogTest : public DialogTest {};

TEST_F(PortDialogTest, TemplateHoldsOnlyTheWindow) {
    DialogDescription description;
    description.width = 400;
    description.height = 300;
    description.title = std::string(255, 'T').c_str();
    std::vector<WORD> words;
    BuildDialogTemplate(description, 1920, 1080, words);
    ASSERT_EQ(words.size(), 11u + 256u + 1u);
    EXPECT_EQ(words[0] | (DWORD(words[1]) << 16), 0x80C00885u); // style
    EXPECT_EQ(words[2] | (DWORD(words[3]) << 16), 0u);          // extended style
    EXPECT_EQ(words[4], 0);                                     // no items
    EXPECT_EQ(int16_t(words[5]), 380);
    EXPECT_EQ(int16_t(words[6]), 195);
    EXPECT_EQ(int16_t(words[7]), 200);
    EXPECT_EQ(int16_t(words[8]), 150);
    EXPECT_EQ(words[9], 0);  // menu
    EXPECT_EQ(words[10], 0); // class
    for (size_t i = 0; i < 255; i++)
        ASSERT_EQ(words[11 + i], u'T') << i; // the whole title
    EXPECT_EQ(words[11 + 255], 0);           // its terminating zero

    // Run: a coded dialog whose layout is 400 x 300 opens with that client size.
    CodedDialog coded;
    LayoutControl &list = coded.Add("", kListBox, 1, 0, 0, 0, "", 0, 0, 372);
    list.fixedHeight = 1;
    list.bounds.bottom = 272;
    StandInSetScreen(1920, 1080, 96);
    PortDialog dialog(coded.controls, coded.Description());
    RECT client{};
    Then([&](HWND d) {
        GetClientRect(d, &client);
        InjectKey(VK_ESCAPE);
    });
    EXPECT_EQ(dialog.RunModal(), IDCANCEL);
    EXPECT_EQ(client.right, 400);
    EXPECT_EQ(client.bottom, 300);
}

TEST_F(PortDialogTest, PopUpsTakeEveryPieceOfTheirText) {
    HWND parent = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    struct Case {
        const char *text;
        std::vector<std::string> items;
    };
    static const Case kCases[] = {
        {"Choose an option|A|B", {"Choose an option", "A", "B"}},
        {"A|", {"A"}}, // nothing after the last bar
        {"", {}},
        {"|x", {"", "x"}},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.text);
        HWND combo = CreateWindowExA(0, "ComboBox", "", WS_CHILD | CBS_DROPDOWNLIST | CBS_HASSTRINGS, 0, 0, 100, 200,
                                     parent, nullptr, nullptr, nullptr);
        FillComboFromText(combo, c.text);
        ASSERT_EQ(PopUpCount(combo), int(c.items.size()));
        for (size_t i = 0; i < c.items.size(); i++) {
            PortString item;
            PopUpItemText(combo, int(i), item);
            EXPECT_EQ(item.ToStd(), c.items[i]);
        }
    }
    DestroyWindow(parent);

    // In a running dialog: resource 162 of the coupon with all its pieces, the first selected;
    // a check box built as default starts checked; an edit with resource 1 is disabled.
    CodedDialog coded;
    coded.Add("Flag", kPopUpControl, 1, 0, 162);
    coded.Add("Use OpenGL", kCheckBox, 2, 1);
    coded.Add("8110", kEditText, 3, 0, 1);
    coded.Add("Close", kPushButton, 4);
    PortDialog dialog(coded.controls, coded.Description());
    Then([&](HWND d) {
        HWND popUp = GetDlgItem(d, 1);
        EXPECT_EQ(PopUpCount(popUp), 3);
        EXPECT_EQ(PopUpSelection(popUp), 0);
        PortString item;
        PopUpItemText(popUp, 0, item);
        EXPECT_EQ(item, PortString("Choose an option"));
        PopUpItemText(popUp, 2, item);
        EXPECT_EQ(item, PortString("1 - Offer must not be multiplied"));
        EXPECT_TRUE(Checked(d, 2));
        EXPECT_FALSE(Enabled(d, 3));
        EXPECT_EQ(Text(d, 3), "8110");
        EXPECT_EQ(gPortDialogRunning, 1);
        EXPECT_EQ(FindPortDialog(d), &dialog);
        // Every control is a child of the dialog at its laid-out bounds.
        const RECT button = ClientBounds(d, 4);
        const Rect &expected = dialog.Controls()[3].bounds;
        EXPECT_EQ(button.left, expected.left);
        EXPECT_EQ(button.top, expected.top);
        EXPECT_EQ(button.right, expected.right);
        Click(d, 4);
    });
    EXPECT_EQ(dialog.RunModal(), 4);
    EXPECT_EQ(gPortDialogRunning, 0);
    EXPECT_TRUE(gPortWindowMap.empty());
    EXPECT_EQ(dialog.Controls()[0].text, PortString("Choose an option"));
    EXPECT_EQ(dialog.Controls()[1].value, 1);
}

} // namespace
