// The XML dialogs of resource 1000: what the reader makes of the elements (coordinates relative
// to framed containers, function and filter texts, which buttons are default), and "Layout" and
// "TextAboveCode" run as modal dialogs driven by injected keys and clicks, with a picture of each
// checked where the description puts its controls.
#include "tests/portableviews/dialog_fixture.h"

#include <cstring>
#include <string>

#include "platform/user/msgbox.h"
#include "portableviews/layoutall.h"
#include "portableviews/portdialog.h"
#include "portableviews/xmldialogs.h"
#include "symbology/settings.h"
#include "toolbox/resources.h"

using namespace PortableViews;

namespace {

const COLORREF kFace = RGB(240, 240, 240), kShadow = RGB(160, 160, 160), kWhite = RGB(255, 255, 255),
               kFrame = RGB(100, 100, 100); // the dark frame of a default push button

std::string ResourceText() {
    ResHandle resource = GetResource(MakeOSType('T', 'E', 'X', 'T'), 1000);
    EXPECT_NE(resource, nullptr);
    if (!resource) return "";
    std::string text(reinterpret_cast<const char *>(HLockResource(resource)));
    ReleaseResource(resource);
    return text;
}

const LayoutControl *Find(const std::vector<LayoutControl> &controls, int id) {
    for (const LayoutControl &c : controls)
        if (c.commandId == id) return &c;
    return nullptr;
}

void ExpectBounds(const RECT &r, int left, int top, int right, int bottom) {
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.right, right);
    EXPECT_EQ(r.bottom, bottom);
}

class XmlDialogTest : public DialogTest {};

TEST_F(XmlDialogTest, LayoutIsReadWithItsCoordinatesFunctionsAndFilters) {
    std::vector<LayoutControl> controls;
    DialogDescription description;
    ASSERT_TRUE(ReadXmlDialog(ResourceText().c_str(), "Layout", controls, description));
    EXPECT_EQ(description.width, 420);
    EXPECT_EQ(description.height, 560);
    EXPECT_EQ(description.useBoxLayout, 0);
    EXPECT_EQ(description.title, PortString("Layout"));
    EXPECT_EQ(description.startFunction, PortString("100'Layout"));
    EXPECT_EQ(description.endFunction, PortString("100'Layout"));
    EXPECT_EQ(controls.size(), 37u); // every element but the containers
    EXPECT_EQ(description.root.children.size(), 16u);
    EXPECT_EQ(Find(controls, 123)->filterText, PortString("123'across."));
    EXPECT_EQ(Find(controls, 123)->function, PortString("")); // a filter, never a control function
    EXPECT_EQ(Find(controls, 133)->filterText, PortString("134'across"));
    EXPECT_EQ(Find(controls, 147)->function, PortString("147'numeric"));
    EXPECT_EQ(Find(controls, 147)->kind, kRadioButton);
    EXPECT_EQ(Find(controls, 147)->radioGroup, 1);
    EXPECT_EQ(Find(controls, 144)->function, PortString("144'OK"));
    EXPECT_EQ(Find(controls, 144)->endsDialog, 1);
    EXPECT_EQ(Find(controls, 145)->isDefault, 0);
    EXPECT_EQ(Find(controls, 103)->text, PortString("11"));
    EXPECT_EQ(Find(controls, 103)->bounds.left, 85); // still relative to its container
    EXPECT_EQ(Find(controls, 103)->bounds.top, -3);

    // Placed: relative to the container, 12 below a framed container's top; the container becomes
    // a group box without caption whose command id is the container's id.
    PortDialog dialog(controls, description);
    Layout &layout = dialog;
    LayoutNode root = description.root;
    layout.PlaceByCoordinates(root);
    const Rect &edit = Find(dialog.Controls(), 103)->bounds;
    EXPECT_EQ(edit.left, 95);
    EXPECT_EQ(edit.top, 36);
    const LayoutControl *group = Find(dialog.Controls(), 101);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->kind, kGroupBox);
    EXPECT_EQ(group->title, PortString(""));
    EXPECT_EQ(group->bounds.left, 10);
    EXPECT_EQ(group->bounds.top, 27);
    EXPECT_EQ(group->bounds.right, 406);
    EXPECT_EQ(group->bounds.bottom, 67);
    EXPECT_EQ(dialog.Controls().size(), 37u + 7u);
}

TEST_F(XmlDialogTest, OnlyAnIntegerIsDefaultMakesADefaultButton) {
    const std::string text = ResourceText();
    std::vector<LayoutControl> controls;
    DialogDescription description;
    ASSERT_TRUE(ReadXmlDialog(text.c_str(), "Choose Another Size", controls, description));
    EXPECT_EQ(Find(controls, 303)->isDefault, 0); // default="yes"
    EXPECT_EQ(Find(controls, 304)->isCancel, 0);  // cancel="yes" is not read either
    EXPECT_EQ(Find(controls, 302)->resourceId, 157);
    EXPECT_EQ(Find(controls, 302)->function, PortString("302'size"));

    // Two dialogs share id 1000: the title selects. Unknown elements are skipped.
    controls.clear();
    ASSERT_TRUE(ReadXmlDialog(text.c_str(), "First Window", controls, description));
    EXPECT_EQ(controls.size(), 3u); // artwork, text, button: the LINE is not read
    EXPECT_EQ(Find(controls, 1001)->kind, kPictureControl);
    EXPECT_EQ(Find(controls, 1001)->title, PortString(""));
    EXPECT_EQ(Find(controls, 1004)->isDefault, 1);
    EXPECT_EQ(description.startFunction, PortString(""));
    controls.clear();
    ASSERT_TRUE(ReadXmlDialog(text.c_str(), "Bossanova", controls, description));
    EXPECT_EQ(Find(controls, 1011)->value, 0); // checked="yes" is not read
    EXPECT_EQ(description.root.children[0].framed, 1);
    controls.clear();
    ASSERT_TRUE(ReadXmlDialog(text.c_str(), "LayoutOld", controls, description));
    EXPECT_EQ(description.root.children[4].framed, 0); // border="NO"

    // Defaults of a dialog without size; no match and no XML give nothing.
    controls.clear();
    ASSERT_TRUE(ReadXmlDialog("<E><DIALOG title=\"T\"><BUTTON id=\"5\" isDefault=\"2\">Go</BUTTON></DIALOG></E>", "T",
                              controls, description));
    EXPECT_EQ(description.width, 400);
    EXPECT_EQ(description.height, 200);
    EXPECT_EQ(controls[0].isDefault, 1);
    EXPECT_FALSE(ReadXmlDialog(text.c_str(), "layout", controls, description)); // titles match exactly
    EXPECT_FALSE(ReadXmlDialog("<E><DIALOG title=\"T\"", "T", controls, description));
    EXPECT_FALSE(ReadXmlDialog("", "T", controls, description));

    // RunXmlDialog of a title that is not there shows nothing.
    RunXmlDialog("filetest.xml", "No Such Dialog");
    EXPECT_EQ(gPortDialogRunning, 0);
    EXPECT_TRUE(StandInShownMessages().empty());
}

TEST_F(XmlDialogTest, LayoutRunsWithItsControlsWhereTheDescriptionPutsThem) {
    Then([&](HWND d) {
        char title[64] = "";
        GetWindowTextA(d, title, sizeof title);
        EXPECT_STREQ(title, "Layout");
        RECT client{};
        GetClientRect(d, &client);
        EXPECT_EQ(client.right, 420);
        EXPECT_EQ(client.bottom, 560);
        ExpectBounds(ClientBounds(d, 103), 95, 36, 201, 54);
        ExpectBounds(ClientBounds(d, 101), 10, 27, 406, 67);
        ExpectBounds(ClientBounds(d, 147), 21, 474, 101, 494);
        ExpectBounds(ClientBounds(d, 144), 230, 520, 310, 540);
        ExpectBounds(ClientBounds(d, 107), 15, 7, 95, 27);
        const Png png = Snapshot(d, "layout");
        ASSERT_EQ(png.width, 420);
        ASSERT_EQ(png.height, 560);
        EXPECT_EQ(png.At(5, 200), kFace);
        // Edit 103: the sunken edge at its left, white inside, the dialog around it.
        EXPECT_EQ(png.At(94, 45), kFace);
        EXPECT_EQ(png.At(95, 45), kShadow);
        EXPECT_EQ(png.At(190, 45), kWhite);
        // The first group box: its etched left edge at x 10, its right edge at 405.
        EXPECT_EQ(png.At(9, 55), kFace);
        EXPECT_EQ(png.At(10, 55), kShadow);
        EXPECT_EQ(png.At(11, 55), kWhite);
        EXPECT_EQ(png.At(404, 55), kShadow);
        EXPECT_EQ(png.At(405, 55), kWhite);
        EXPECT_EQ(png.At(200, 65), kShadow); // the bottom edge, two lines above 67
        EXPECT_EQ(png.At(200, 66), kWhite);
        // OK is the default button (its dark frame); Cancel is not.
        EXPECT_EQ(png.At(230, 530), kFrame);
        EXPECT_NE(png.At(320, 530), kFrame);
        // Some ink of the label "Page Size" inside its rectangle.
        bool ink = false;
        for (int y = 7; y < 27; y++)
            for (int x = 15; x < 95; x++)
                if (GetRValue(png.At(x, y)) < 100) ink = true;
        EXPECT_TRUE(ink);

        ClickField(d, 123); // a whole-number field
        InjectText(".a7");
        ClickField(d, 110); // a decimal field
        InjectText(".5.");
        ClickField(d, 116);
        InjectKey(VK_BACK);
        InjectText("3");
        Click(d, 149);
    });
    Then([](HWND d) {
        EXPECT_EQ(Text(d, 123), "67");
        EXPECT_EQ(Text(d, 110), "9.5");
        EXPECT_EQ(Text(d, 116), "3");
        EXPECT_EQ(CountBeeps(6), 3);
        EXPECT_FALSE(Checked(d, 147));
        EXPECT_FALSE(Checked(d, 148));
        EXPECT_TRUE(Checked(d, 149));
        EXPECT_FALSE(Checked(d, 150));
        Click(d, 147);
    });
    Then([](HWND d) {
        EXPECT_TRUE(Checked(d, 147));
        EXPECT_FALSE(Checked(d, 149));
        InjectKey(VK_ESCAPE);
    });
    RunXmlDialog("filetest.xml", "Layout");
    EXPECT_EQ(gPortDialogRunning, 0);
}

// Tab goes from field to field, radio button and push button, round to the first field, and
// never stops on the frames around the rows (group boxes show no focus: the key would seem lost).
TEST_F(XmlDialogTest, TabStopsOnlyAtControlsThatShowTheFocus) {
    struct Focused {
        int id;
        bool groupBox;
    };
    static std::vector<Focused> focused;
    focused.clear();
    Then([](HWND d) {
        SetFocus(GetDlgItem(d, 103));
        InjectKey(VK_TAB);
    });
    for (int i = 0; i < 30; i++)
        Then([](HWND d) {
            HWND f = GetFocus();
            char cls[32] = "";
            GetClassNameA(f, cls, sizeof cls);
            const DWORD style = DWORD(GetWindowLongA(f, GWL_STYLE));
            focused.push_back(
                {GetDlgCtrlID(f), std::strcmp(cls, "Button") == 0 && (style & BS_TYPEMASK) == BS_GROUPBOX});
            InjectKey(VK_TAB);
        });
    Then([](HWND) { InjectKey(VK_ESCAPE); });
    RunXmlDialog("filetest.xml", "Layout");
    ASSERT_EQ(focused.size(), 30u);
    size_t round = 0;
    for (size_t i = 0; i < focused.size(); i++) {
        SCOPED_TRACE(testing::Message() << i << ": " << focused[i].id);
        EXPECT_NE(focused[i].id, 0);
        EXPECT_FALSE(focused[i].groupBox);
        if (!round && focused[i].id == 103) round = i + 1;
    }
    // Twelve fields, four radio buttons, OK and Cancel: then the first field again.
    EXPECT_EQ(round, 18u);
}

TEST_F(XmlDialogTest, TextAboveCodeTakesAnyTextAndStoresItOnOk) {
    std::strcpy(gCaptionText, "Before");
    gCaptionLength = 7;
    Then([&](HWND d) {
        EXPECT_EQ(Text(d, 203), "Before");
        ExpectBounds(ClientBounds(d, 203), 10, 40, 210, 60);
        ExpectBounds(ClientBounds(d, 204), 10, 70, 90, 90);
        ExpectBounds(ClientBounds(d, 205), 130, 70, 210, 90);
        const Png png = Snapshot(d, "textabove");
        ASSERT_EQ(png.width, 220);
        ASSERT_EQ(png.height, 100);
        EXPECT_EQ(png.At(9, 50), kFace);
        EXPECT_EQ(png.At(10, 50), kShadow);
        EXPECT_EQ(png.At(200, 50), kWhite);
        EXPECT_EQ(png.At(10, 80), kFrame); // the default OK's frame
        InjectText("AB-.?");               // the field has no filter: every key is taken
    });
    Then([](HWND d) {
        EXPECT_EQ(Text(d, 203), "AB-.?");
        EXPECT_TRUE(Enabled(d, 204)); // still usable after typing
        InjectKey(VK_RETURN);
    });
    RunXmlDialog("filetest.xml", "TextAboveCode");
    EXPECT_STREQ(gCaptionText, "AB-.?");
    EXPECT_EQ(gCaptionLength, 6);

    // Escape and Cancel leave the caption as it was.
    Then([](HWND) {
        InjectText("XYZ");
        InjectKey(VK_ESCAPE);
    });
    RunXmlDialog("filetest.xml", "TextAboveCode");
    Then([](HWND d) {
        InjectText("XYZ");
        Click(d, 205);
    });
    RunXmlDialog("filetest.xml", "TextAboveCode");
    EXPECT_STREQ(gCaptionText, "AB-.?");
    EXPECT_EQ(gCaptionLength, 6);

    // OK with the mouse, and a caption longer than a field holds is cut to 255 characters.
    std::memset(gCaptionText, 'c', 300);
    gCaptionText[300] = 0;
    Then([](HWND d) {
        EXPECT_EQ(Text(d, 203).size(), 255u);
        InjectText("ABC");
        Click(d, 204);
    });
    RunXmlDialog("filetest.xml", "TextAboveCode");
    EXPECT_STREQ(gCaptionText, "ABC");
    EXPECT_EQ(gCaptionLength, 4);
}

TEST_F(XmlDialogTest, FunctionNumbersDispatch) {
    std::vector<LayoutControl> controls(1);
    controls[0].function = "7'nothing";
    EXPECT_EQ(ControlFunc(nullptr, 0, controls), 0);
    EXPECT_EQ(ControlFunc(nullptr, 5, controls), 0); // an index outside the list
    // OK of "Layout" without the layout's functions ends the dialog (nothing keeps it open).
    controls[0].function = "144'OK";
    controls[0].suppressEndOnce = 1;
    ControlFunc(nullptr, 0, controls);
    EXPECT_EQ(controls[0].suppressEndOnce, 0);
    // A layout function that keeps the dialog open.
    gLayoutDialogFunctions.accept = [](std::vector<LayoutControl> &) { return 1; };
    ControlFunc(nullptr, 0, controls);
    EXPECT_EQ(controls[0].suppressEndOnce, 1);
    DialogStartFunc(nullptr, controls, "1'beep");
    DialogEndFunc(nullptr, controls, "1'beep");
    DialogEndFunc(nullptr, controls, "100'Layout");
    EXPECT_EQ(CountBeeps(10), 2);
    EXPECT_STREQ(FindSubstring("hello", "ll"), "llo");
    EXPECT_EQ(FindSubstring("hello", "x"), nullptr);
    EXPECT_EQ(FindControlById(controls, 99), nullptr);
}

} // namespace
