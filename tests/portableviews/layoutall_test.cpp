// The box layout engine: box sizes with their spacings, framed boxes and their group boxes, fill
// nodes taking offered space, the dialog margin, natural sizes and caption wrapping in the
// dialogs' font, and the command lookup with its exception.
#include <gtest/gtest.h>

#include <string>

#include "platform/gdi/gdi.h"
#include "platform/user/user.h"
#include "portableviews/layoutall.h"
#include "portableviews/portdialog.h"
#include "portableviews/utexception.h"
#include "tests/support/fixture.h"

using namespace PortableViews;

namespace {

class LayoutTest : public VintrelTest {
  protected:
    // Appends a coded control placed by a new child of `box`.
    void Add(LayoutNode &box, const char *title, int16_t kind, int16_t id, int16_t fixedWidth = 0) {
        LayoutNode node;
        AddDialogControl(layout_.Controls(), node, title, kind, id, 0, fixedWidth, 0, 0, "", 0, 0);
        box.children.push_back(node);
    }
    const LayoutControl &Control(int16_t id) { return layout_.Controls()[size_t(layout_.LookupCommand(id))]; }

    Layout layout_;
};

void ExpectRect(const Rect &r, int left, int top, int right, int bottom) {
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.right, right);
    EXPECT_EQ(r.bottom, bottom);
}

TEST_F(LayoutTest, BoxesAddAlongAndTakeTheMaximumAcross) {
    LayoutNode edits, buttons;
    InitBoxNode(edits, 0, 0, "");
    Add(edits, "First", kEditText, 1);
    Add(edits, "Second", kEditText, 2);
    layout_.DoLayout(edits);
    EXPECT_EQ(edits.height, 20 + 4 + 20);
    EXPECT_EQ(edits.width, 100); // the edits' minimum width
    ExpectRect(Control(2).bounds, 0, 24, 100, 44);

    InitBoxNode(buttons, 1, 0, "");
    Add(buttons, "OK", kPushButton, 3);
    Add(buttons, "Cancel", kPushButton, 4);
    layout_.DoLayout(buttons);
    EXPECT_EQ(buttons.width, 75 + 4 + 75);
    EXPECT_EQ(buttons.height, 22);
    ExpectRect(Control(4).bounds, 79, 0, 154, 22);
}

TEST_F(LayoutTest, FramedBoxGetsInsetsAndAGroupBox) {
    LayoutNode framed;
    InitBoxNode(framed, 0, 1, "Sizes");
    Add(framed, "Label", kStaticText, 1, 100);
    layout_.DoLayout(framed);
    EXPECT_EQ(framed.width, 128);
    EXPECT_EQ(framed.height, 48);
    ExpectRect(Control(1).bounds, 8, 23, 108, 39); // 22 inset plus the static text's 1
    const LayoutControl &group = layout_.Controls()[framed.groupControl];
    EXPECT_EQ(group.kind, kGroupBox);
    EXPECT_EQ(group.commandId, 20000);
    EXPECT_EQ(group.title, PortString("Sizes"));
    ExpectRect(group.bounds, 0, 0, 128, 48);
    EXPECT_EQ(gNextGroupBoxId, 20001);
    layout_.MoveSubtree(framed, 5, -3); // the group box moves with its box
    ExpectRect(layout_.Controls()[framed.groupControl].bounds, 5, -3, 133, 45);
    ExpectRect(Control(1).bounds, 13, 20, 113, 36);
}

TEST_F(LayoutTest, FillNodesShareOfferedSpace) {
    // fill, button, fill, button: content 200 wide, offered 300.
    LayoutNode row;
    InitBoxNode(row, 1, 0, "");
    Add(row, "", kFill, 0);
    Add(row, "A", kPushButton, 1, 100);
    Add(row, "", kFill, 0);
    Add(row, "B", kPushButton, 2, 100);
    layout_.DoLayout(row);
    EXPECT_EQ(row.width, 200);
    layout_.ShareExtraSpace(row, 300, 22);
    EXPECT_EQ(Control(1).bounds.left, 50);
    EXPECT_EQ(Control(2).bounds.left, 100 + 50 + 50);
    EXPECT_EQ(row.width, 200); // the box keeps its own size

    // Inside a vertical box the row is offered the column's width.
    Layout other;
    LayoutNode column, wide, buttons;
    InitBoxNode(column, 0, 0, "");
    InitBoxNode(buttons, 1, 0, "");
    LayoutNode node;
    AddDialogControl(other.Controls(), node, "wide", kStaticText, 10, 0, 300, 0, 0, "", 0, 0);
    column.children.push_back(node);
    AddDialogControl(other.Controls(), node, "", kFill, 0, 0, 0, 0, 0, "", 0, 0);
    buttons.children.push_back(node);
    AddDialogControl(other.Controls(), node, "OK", kPushButton, 11, 0, 0, 0, 0, "", 0, 0);
    buttons.children.push_back(node);
    column.children.push_back(buttons);
    other.DoLayout(column);
    // The button row (75 wide) is pushed to the right edge of the 300-pixel column.
    const Rect &ok = other.Controls()[size_t(other.LookupCommand(11))].bounds;
    EXPECT_EQ(ok.left, 300 - 75);
    EXPECT_EQ(ok.top, 16 + 14); // below the text, a box's spacing away
}

TEST_F(LayoutTest, CodedDialogGetsTheMarginAroundItsRoot) {
    std::vector<LayoutControl> controls;
    LayoutNode root, node;
    InitBoxNode(root, 0, 0, "");
    AddDialogControl(controls, node, "Picture", kListBox, 1, 0, 200, 0, 0, "", 0, 0);
    controls[0].fixedHeight = 1;
    controls[0].bounds.bottom = 100;
    root.children.push_back(node);
    DialogDescription description;
    InitDialogDescription(description, "Margin", root, "", "", 0);
    PortDialog dialog(controls, description);
    dialog.DoLayout(const_cast<LayoutNode &>(dialog.Description().root));
    EXPECT_EQ(dialog.Description().width, 228);
    EXPECT_EQ(dialog.Description().height, 128);
    ExpectRect(dialog.Controls()[0].bounds, 14, 14, 214, 114);
}

TEST_F(LayoutTest, NaturalSizesByKind) {
    struct Case {
        int16_t kind;
        const char *caption;
        int16_t width, height;
    };
    static const Case kCases[] = {
        {kPushButton, "", 75, 22}, // the minimum width
        {kListBox, "ignored", 60, 50}, {kIconControl, "", 32, 32}, {kEditText, "", 100, 20}, {kCheckBox, "", 40, 20},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.kind);
        int16_t height = 0, width = 0;
        GetNaturalSize(c.kind, c.caption, height, width);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
    // A caption wider than the minimum: padding + its extent in the dialogs' font + 1.
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    const std::string caption = "A rather long caption for a button";
    SIZE extent{};
    GetTextExtentPoint32A(dc, caption.c_str(), int(caption.size()), &extent);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    int16_t height = 0, width = 0;
    GetNaturalSize(kPushButton, caption.c_str(), height, width);
    EXPECT_EQ(width, 10 + extent.cx + 1);
    // With a wrap width, the width is that width and each further line adds a line's height:
    // the caption broken before "button" takes two lines.
    dc = GetDC(nullptr);
    old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    GetTextExtentPoint32A(dc, caption.c_str(), int(caption.size()) - 3, &extent);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    height = 0;
    width = int16_t(extent.cx);
    GetNaturalSize(kStaticText, caption.c_str(), height, width);
    EXPECT_EQ(width, extent.cx);
    EXPECT_EQ(height, 16 + (tm.tmAscent + tm.tmDescent));

    int16_t h = 7, v = 7;
    LayoutSpacing(9, h, v);
    EXPECT_EQ(h, 4);
    EXPECT_EQ(v, 4);
    LayoutSpacing(13, h, v); // no such kind: unchanged
    EXPECT_EQ(h, 4);
    LayoutSpacing(12, h, v);
    EXPECT_EQ(h, 20);
    EXPECT_EQ(v, 10);
}

TEST_F(LayoutTest, WrapTextBreaksAtSpacesOrInsideALongWord) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    auto width = [&](const char *text) {
        SIZE size{};
        GetTextExtentPoint32A(dc, text, int(std::string(text).size()), &size);
        return int(size.cx);
    };
    std::vector<uint16_t> starts;
    WrapText(dc, "Fits well", width("Fits well") + 10, starts);
    EXPECT_EQ(starts, (std::vector<uint16_t>{0}));
    WrapText(dc, "", 50, starts);
    EXPECT_EQ(starts, (std::vector<uint16_t>{0}));
    // Two words wider together than the wrap width: the second line starts at the second word.
    WrapText(dc, "Together wider", width("Together wi"), starts);
    EXPECT_EQ(starts, (std::vector<uint16_t>{0, 9}));
    // One word longer than the width is broken where the width is reached.
    const int w = width("Extraordinar");
    WrapText(dc, "Extraordinarily", w, starts);
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_GT(starts[1], 8);
    EXPECT_LT(starts[1], 15);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
}

TEST_F(LayoutTest, LookupFindsTheLaterOfTwoAndThrowsWithoutControls) {
    LayoutNode box;
    Add(box, "first", kStaticText, 7);
    Add(box, "second", kEditText, 7);
    EXPECT_EQ(layout_.LookupCommand(7), 1);
    EXPECT_EQ(layout_.LookupCommand(8), -1);

    Layout empty;
    try {
        empty.LookupCommand(7);
        ADD_FAILURE() << "no exception";
    } catch (const UtException &e) {
        EXPECT_EQ(e.code, 0xFD000001u);
        EXPECT_STREQ(e.message, "Command Lookup on non-CommandList dialog.");
        EXPECT_STREQ(e.file, "layoutall");
        EXPECT_EQ(e.line, 583);
    }
}

TEST_F(LayoutTest, ShowBoxByIdMovesOnlyTheLayoutData) {
    LayoutNode root, row;
    InitBoxNode(root, 0, 0, "");
    InitBoxNode(row, 1, 0, "");
    row.id = 42;
    Add(row, "x", kStaticText, 1);
    root.children.push_back(row);
    layout_.DoLayout(root);
    const int left = Control(1).bounds.left;
    layout_.ShowBoxById(root, 42, true);
    EXPECT_EQ(Control(1).bounds.left, left + 2000);
    layout_.ShowBoxById(root, 42, false);
    EXPECT_EQ(Control(1).bounds.left, left);
}

} // namespace
