// The demonstration dialogs: what each builder lays out, and the runners shown on the window
// stand-in, driven by injected keys and clicks.
#include "tests/portableviews/dialog_fixture.h"

#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/user/msgbox.h"
#include "portableviews/demos.h"
#include "portableviews/portdialog.h"

using namespace PortableViews;

namespace {

// A failed read leaves the buffer empty, so the result is an empty string. Titles over 127
// characters would be cut.
std::string Title(HWND window) {
    char title[128] = "";
    GetWindowTextA(window, title, sizeof title);
    return title;
}

// Gives the height that each further wrapped line adds to a static text: ascent plus descent of
// the dialogs' font, without external leading. The old font goes back into the context before it
// is released.
int LineHeight() {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return tm.tmAscent + tm.tmDescent;
}

// The runners block until their dialog closes, so each test queues its steps with Then before it
// starts one. One step runs each time the dialog waits for input, and TearDown fails if any are
// left over. The last step for a dialog has to close it.
class DemosTest : public DialogTest {};

TEST_F(DemosTest, StringDialogRunsTwiceTheSecondTimeWithALongText) {
    std::vector<std::string> titles;
    Then([&](HWND d) {
        titles.push_back(Title(d));
        const RECT text = ClientBounds(d, 102);
        EXPECT_EQ(text.right - text.left, 200);
        EXPECT_EQ(text.bottom - text.top, 16);
        EXPECT_EQ(text.left, 14); // the dialog's margin
        EXPECT_EQ(text.top, 15);  // and a static text's one pixel
        EXPECT_EQ(Text(d, 103), "Hello");
        InjectText("World");
        InjectKey(VK_RETURN); // OK is the default button
    });
    Then([&](HWND d) {
        titles.push_back(Title(d));
        char caption[512] = "";
        GetWindowTextA(GetDlgItem(d, 102), caption, sizeof caption);
        // The buffer holds 511 characters, so a caption cut by the dialog would show up here and
        // not be hidden by the read itself.
        EXPECT_EQ(std::string(caption).size(), 212u); // nothing cut
        EXPECT_EQ(std::string(caption).substr(0, 24), "This is the same dialog,");
        const RECT text = ClientBounds(d, 102);
        EXPECT_EQ(text.right - text.left, 200); // the width stays fixed, only the height grows
        // The first line accounts for 16 pixels and each further one for a line height. With a
        // line height of 13, a 68-pixel text gives 1 + 52 / 13 = 5 lines. The division drops a
        // remainder, so the height is rebuilt from the count below: 70 pixels would also give 5
        // lines but fail against 68.
        const int lines = 1 + (text.bottom - text.top - 16) / LineHeight();
        EXPECT_GE(lines, 5);
        EXPECT_EQ(text.bottom - text.top, 16 + (lines - 1) * LineHeight());
        // The edit sits below the text, 8 pixels away (two controls of different kinds).
        EXPECT_EQ(ClientBounds(d, 103).top, text.bottom - 1 + 8);
        InjectKey(VK_ESCAPE);
    });
    RunStringDialogDemo();
    EXPECT_EQ(titles, (std::vector<std::string>{"String Dialog", "String Dialog"}));
}

TEST_F(DemosTest, ShirtSizeDialogs) {
    std::vector<LayoutControl> controls;
    DialogDescription description;
    BuildShirtSizeDialog(controls, description);
    PortDialog dialog(controls, description);
    Then([](HWND d) {
        EXPECT_TRUE(Checked(d, 101));
        // The five sizes side by side inside the framed box, 6 pixels apart.
        const RECT s = ClientBounds(d, 101), m = ClientBounds(d, 102);
        EXPECT_EQ(m.left, s.right + 6);
        EXPECT_EQ(m.top, s.top);
        char caption[64] = "";
        // The group box's id is not assumed: the ids from 20000 are probed, and the caption keeps
        // the title of the last one found. If there is none it stays empty and the comparison
        // fails.
        for (int id = 20000; id < 20010; id++)
            if (HWND group = GetDlgItem(d, id)) GetWindowTextA(group, caption, sizeof caption);
        EXPECT_STREQ(caption, "Available Sizes:");
        // This leaves the dialog open. The next step runs at its next wait, when the check has
        // moved from 101 to 104.
        Click(d, 104);
    });
    Then([](HWND d) {
        EXPECT_FALSE(Checked(d, 101));
        EXPECT_TRUE(Checked(d, 104));
        InjectKey(VK_RETURN);
    });
    // The result is the command id of the button that closed the dialog, here 200 through the
    // Return key.
    EXPECT_EQ(dialog.RunModal(), 200);
    // The list is indexed by position, not by command id. The choice made in the window has been
    // written back to the control's value by the time RunModal returns.
    EXPECT_EQ(dialog.Controls()[4].value, 1); // "XL"

    // AddDialogControl appends to the list, so the first dialog's controls are removed before it
    // is used again.
    controls.clear();
    BuildShirtSizeColumnsDialog(controls, description);
    PortDialog columns(controls, description);
    Then([](HWND d) {
        // Four columns left to right: texts, edits, sizes, buttons.
        const RECT text = ClientBounds(d, 100), edit = ClientBounds(d, 7), size = ClientBounds(d, 105),
                   ok = ClientBounds(d, 200);
        EXPECT_EQ(text.right - text.left, 130);
        EXPECT_EQ(edit.left, text.right + 14);
        EXPECT_GT(size.left, edit.right);
        EXPECT_GT(ok.left, size.right);
        EXPECT_EQ(ClientBounds(d, 105).top, ClientBounds(d, 104).bottom); // radios stacked without space
        Click(d, 201);
    });
    EXPECT_EQ(columns.RunModal(), 201);
}

TEST_F(DemosTest, NewProjectOpensWithItsChoicesAndCouponNeedsTheFrame) {
    Then([](HWND d) {
        EXPECT_EQ(Title(d), "Create New Project");
        EXPECT_TRUE(Checked(d, 14));
        EXPECT_FALSE(Checked(d, 15));
        EXPECT_TRUE(Checked(d, 6));
        EXPECT_TRUE(Checked(d, 20));
        EXPECT_FALSE(Checked(d, 21));
        EXPECT_EQ(PopUpCount(GetDlgItem(d, 201)), 7);
        // Choosing 15 and then 14 again exercises the radio buttons both ways. Button 200 must
        // then close the dialog, as no further step is queued to do it.
        Click(d, 15);
        Click(d, 14);
        Click(d, 200);
    });
    RunNewProjectDialogDemo();

    // Without the frame's coupon builder nothing is shown.
    RunCouponDialogDemo();
    // No step is queued for this call, so a dialog shown here would have nothing to close it.
    EXPECT_EQ(gPortDialogRunning, 0);
    // With one, its dialog runs once.
    gBuildCouponDialogHook = [](std::vector<LayoutControl> &controls, DialogDescription &description) {
        LayoutNode root, node;
        InitBoxNode(root, 0, 1, "Required Fields");
        AddDialogControl(controls, node, "Create Code", kPushButton, 200, 1, 100, 0, 0, "", 0, 0);
        // The button has to be in the root before the description is initialised, because the
        // description takes a copy of the whole tree.
        root.children.push_back(node);
        InitDialogDescription(description, "Databar Coupon Code", root, "", "", 0);
    };
    std::string shown;
    Then([&](HWND d) {
        shown = Title(d);
        InjectKey(VK_RETURN);
    });
    RunCouponDialogDemo();
    EXPECT_EQ(shown, "Databar Coupon Code");
}

TEST_F(DemosTest, CoordinateStringDialogRefusesEveryKeyAndRunsTwice) {
    std::vector<LayoutControl> controls;
    DialogDescription description;
    BuildCoordinateStringDialog(controls, description);
    EXPECT_EQ(description.useBoxLayout, 0);
    EXPECT_EQ(description.width, 1000);
    EXPECT_EQ(description.height, 600);
    ASSERT_EQ(controls.size(), 5u);
    EXPECT_EQ(controls[2].required, 1);
    // All four steps are queued before the single call below, which shows the dialog twice. Each
    // run uses two: one tries the input, the other checks the outcome and cancels.
    for (int run = 0; run < 2; run++) {
        Then([](HWND d) {
            RECT client{};
            GetClientRect(d, &client);
            EXPECT_EQ(client.right, 1000);
            EXPECT_EQ(client.bottom, 600);
            // Inside the framed root at (100, 20), whose content starts 12 lower.
            const RECT text = ClientBounds(d, 102);
            // The text lies 10 pixels right of and below the content's origin: 100 + 10 = 110
            // across and 20 + 12 + 10 = 42 down.
            EXPECT_EQ(text.left, 110);
            EXPECT_EQ(text.top, 42);
            const RECT group = ClientBounds(d, 8);
            EXPECT_EQ(group.left, 100);
            EXPECT_EQ(group.top, 20);
            EXPECT_EQ(group.right, 350);
            EXPECT_EQ(group.bottom, 420);
            ClickField(d, 103);
            InjectText("ab");
            Click(d, 100); // OK is disabled while the required pop-up is not chosen
        });
        Then([](HWND d) {
            // The field still has its initial text, so both typed letters were refused. That this
            // step sees the dialog at all shows that the click on the disabled OK did not close
            // it.
            EXPECT_EQ(Text(d, 103), "Hello");
            EXPECT_FALSE(Enabled(d, 100));
            InjectKey(VK_ESCAPE);
        });
    }
    RunDemonstrationDialog();
    int sampleBeeps = 0;
    // Beeps of other types are left out, so only refused keys count: two letters in each of two
    // runs make 4.
    for (UINT beep : StandInBeeps())
        if (beep == 10) sampleBeeps++;
    EXPECT_EQ(sampleBeeps, 2 * 2); // the filter's beep for each refused key
}

TEST_F(DemosTest, AllDemosInOrder) {
    std::vector<std::string> titles;
    // Each Escape closes one dialog, so three steps allow for exactly three dialogs. Cancelling
    // the first String Dialog does not stop its second run.
    for (int i = 0; i < 3; i++)
        Then([&](HWND d) {
            titles.push_back(Title(d));
            InjectKey(VK_ESCAPE);
        });
    RunDialogDemos();
    EXPECT_EQ(titles, (std::vector<std::string>{"String Dialog", "String Dialog", "Create New Project"}));
}

} // namespace
