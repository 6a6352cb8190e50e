// Dialog descriptions: what the coded builders put into the control list and the nodes.
#include <gtest/gtest.h>

#include "portableviews/description.h"

using namespace PortableViews;

namespace {

TEST(DescriptionTest, CodedBuilderFillsControlsAndNodes) {
    std::vector<LayoutControl> controls;
    LayoutNode button, label, fill;
    // After the kind come the command id, the default flag, the fixed width, the resource id, the
    // maximum length, the allowed characters, the minimum length and the required flag.
    AddDialogControl(controls, button, "OK", kPushButton, 100, 1, 0, 0, 0, "", 0, 0);
    AddDialogControl(controls, label, "A short text.", kStaticText, 102, 0, 200, 0, 0, "", 0, 0);
    AddDialogControl(controls, fill, "", kFill, 0, 0, 0, 0, 0, "", 0, 0);
    ASSERT_EQ(controls.size(), 2u); // the fill adds no control
    // This reference and the one to the text point into the vector. They must not be used after
    // the next AddDialogControl call, which may move the elements.
    const LayoutControl &ok = controls[0];
    EXPECT_EQ(ok.isDefault, 1);
    EXPECT_EQ(ok.endsDialog, 1);
    EXPECT_EQ(ok.value, 1);
    EXPECT_EQ(ok.radioGroup, 1);
    EXPECT_EQ(ok.text, PortString("OK"));
    // A control's node stores the command id as its kind, which ties it to its entry in the list.
    // Boxes and fills store their layout kind there instead.
    EXPECT_EQ(button.kind, 100);
    const LayoutControl &text = controls[1];
    // A width of 200 sets the flag and becomes the right edge of bounds starting at 0. The height
    // has no argument and stays open for the layout.
    EXPECT_EQ(text.fixedWidth, 1);
    EXPECT_EQ(text.fixedHeight, 0);
    EXPECT_EQ(text.bounds.left, 0);
    EXPECT_EQ(text.bounds.top, 0);
    EXPECT_EQ(text.bounds.right, 200);
    EXPECT_EQ(text.bounds.bottom, 0);
    EXPECT_EQ(text.endsDialog, 0);
    EXPECT_EQ(text.value, 0);
    EXPECT_EQ(label.kind, 102);
    EXPECT_EQ(fill.kind, kFill);
    EXPECT_EQ(fill.width, 0);
    EXPECT_EQ(fill.height, 0);

    LayoutNode required;
    AddDialogControl(controls, required, "", kEditText, 2, 0, 150, 1, 12, "0123456789", 6, 1);
    EXPECT_EQ(controls[2].maxLength, 12);
    EXPECT_EQ(controls[2].minLength, 6);
    EXPECT_EQ(controls[2].required, 1);
    EXPECT_EQ(controls[2].resourceId, 1); // an edit that cannot be typed into
    EXPECT_EQ(controls[2].allowedChars, PortString("0123456789"));
}

TEST(DescriptionTest, DescriptionsAndBoxes) {
    LayoutNode root, row, child;
    // The two numbers are the horizontal flag and the frame flag: 0, 1 gives a framed vertical
    // box, 1, 0 an unframed horizontal one.
    InitBoxNode(root, 0, 1, "Framed");
    InitBoxNode(row, 1, 0, "");
    std::vector<LayoutControl> controls;
    AddDialogControl(controls, child, "x", kCheckBox, 5, 1, 0, 0, 0, "", 0, 0);
    // Adding a child copies it, so the tree is built from the inside out. A child added to the row
    // after this pair of lines would not reach the root.
    row.children.push_back(child);
    root.children.push_back(row);
    EXPECT_EQ(root.kind, kVerticalBox);
    EXPECT_EQ(row.kind, kHorizontalBox);
    EXPECT_EQ(controls[0].value, 1); // a check box built as "default" starts checked

    DialogDescription coded, coordinates;
    InitDialogDescription(coded, "Coded", root, "done", "missing", 7);
    EXPECT_EQ(coded.useBoxLayout, 1);
    EXPECT_EQ(coded.width, 0);
    EXPECT_EQ(coded.value, 7);
    EXPECT_EQ(coded.incompleteMessage, PortString("missing"));
    ASSERT_EQ(coded.root.children.size(), 1u); // the root is copied with its subtree
    EXPECT_EQ(coded.root.children[0].children[0].kind, 5);
    // Emptying the original shows that the description holds its own children.
    root.children.clear();
    EXPECT_EQ(coded.root.children.size(), 1u);
    InitCoordinateDialogDescription(coordinates, "By coordinates", row, "", "", 0);
    EXPECT_EQ(coordinates.useBoxLayout, 0);
    EXPECT_EQ(coordinates.width, 1000);
    EXPECT_EQ(coordinates.height, 600);

    LayoutNode copy;
    // The source is the description's root, since the local root has just lost its children.
    CopyLayoutNode(copy, coded.root);
    EXPECT_EQ(copy.title, PortString("Framed"));
    EXPECT_EQ(copy.framed, 1);
    EXPECT_EQ(copy.children.size(), 1u);
}

} // namespace
