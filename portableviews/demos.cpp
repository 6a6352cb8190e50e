// The demonstration dialogs: "String Dialog" (coded and by coordinates), the two "Shirt Size
// Selection" dialogs, "Create New Project", and the runners that show them.
#include "portableviews/demos.h"

#include "portableviews/commands.h"
#include "portableviews/portdialog.h"
#include "portableviews/xmldialogs.h"

namespace PortableViews {

// Set by the frame; until then there is no coupon dialog to show.
BuildCouponDialogProc gBuildCouponDialogHook = nullptr;

// The string resource of the demonstration pop-ups.
static const int16_t kDemoPopUpItems = 157;

// A coded control with no length limits, character set or resource: the node places it.
static void AddPlain(std::vector<LayoutControl> &controls, LayoutNode &box, const char *title, int16_t kind, int16_t id,
                     uint8_t isDefault = 0, int16_t fixedWidth = 0, int16_t resourceId = 0) {
    // The node must be filled before it is added, because push_back stores a copy. The control
    // itself goes into the flat list, so the order of these calls is the order of the controls.
    LayoutNode node;
    AddDialogControl(controls, node, title, kind, id, isDefault, fixedWidth, resourceId, 0, "", 0, 0);
    box.children.push_back(node);
}

// A fill has neither title nor command, hence the empty text and id 0.
static void AddFill(std::vector<LayoutControl> &controls, LayoutNode &box) {
    AddPlain(controls, box, "", kFill, 0);
}

// A box of a fill, "OK" (default) and "Cancel" (a push button, or another kind).
static void AddButtonBox(std::vector<LayoutControl> &controls, LayoutNode &parent, uint8_t horizontal, int16_t okId,
                         int16_t cancelId, int16_t cancelKind = kPushButton, int16_t cancelResource = 0) {
    // The box is completed before it joins its parent: the parent gets a copy, and children added
    // to the local box later would not appear in the dialog.
    LayoutNode box;
    InitBoxNode(box, horizontal, 0, "");
    AddFill(controls, box);
    AddPlain(controls, box, "OK", kPushButton, okId, 1);
    AddPlain(controls, box, "Cancel", cancelKind, cancelId, 0, 0, cancelResource);
    parent.children.push_back(box);
}

// Groups what differs between the two halves of a pair, so that a caller can write each control as
// one braced list.
struct DemoControl {
    const char *title;
    int16_t kind, id;
};

// A plain box of two controls of the same fixed width.
static void AddPairBox(std::vector<LayoutControl> &controls, LayoutNode &parent, uint8_t horizontal,
                       const DemoControl &first, const DemoControl &second, int16_t width) {
    // Neither control is marked as default, and both get the same width, so a caller that repeats
    // the width gets equal pairs.
    LayoutNode box;
    InitBoxNode(box, horizontal, 0, "");
    AddPlain(controls, box, first.title, first.kind, first.id, 0, width);
    AddPlain(controls, box, second.title, second.kind, second.id, 0, width);
    parent.children.push_back(box);
}

// The framed box "Available Sizes:" of the radio buttons "S" (on) to "XXL".
static void AddSizesBox(std::vector<LayoutControl> &controls, LayoutNode &parent, uint8_t horizontal) {
    static const char *const kSizes[] = {"S", "M", "L", "XL", "XXL"};
    LayoutNode sizes;
    InitBoxNode(sizes, horizontal, 1, "Available Sizes:");
    // The ids follow the position: "S" is 101 and "XXL" is 101 + 4 = 105. A dialog using this box
    // must keep 101 to 105 free, and the loop bound must match the number of titles.
    for (int i = 0; i < 5; i++)
        AddPlain(controls, sizes, kSizes[i], kRadioButton, int16_t(101 + i), i == 0 ? 1 : 0);
    parent.children.push_back(sizes);
}

// The static text has to stay the first control added, because RunStringDialogDemo replaces the
// title of controls[0].
void BuildStringDialog(std::vector<LayoutControl> &controls, DialogDescription &description) {
    LayoutNode root;
    InitBoxNode(root, 0, 0, "");
    AddPlain(controls, root, "A short text.", kStaticText, 102, 0, 200);
    AddPlain(controls, root, "Hello", kEditText, 103, 0, 200);
    AddButtonBox(controls, root, 1, 100, 101);
    // The root is a local, so the tree has to be complete before it is handed to the description.
    InitDialogDescription(description, "String Dialog", root, "", "", 0);
}

// A vertical root with the sizes and the buttons each in a horizontal row. The text uses 100 and
// the buttons 200 and 201, clear of the sizes' ids.
void BuildShirtSizeDialog(std::vector<LayoutControl> &controls, DialogDescription &description) {
    LayoutNode root;
    InitBoxNode(root, 0, 0, "");
    AddPlain(controls, root, "Choose Shirt Size", kStaticText, 100, 0, 200);
    AddSizesBox(controls, root, 1);
    AddButtonBox(controls, root, 1, 200, 201);
    InitDialogDescription(description, "Shirt Size Selection", root, "", "", 0);
}

// The same choice turned round: the root is horizontal and its boxes vertical, so each box forms a
// column.
void BuildShirtSizeColumnsDialog(std::vector<LayoutControl> &controls, DialogDescription &description) {
    LayoutNode root;
    InitBoxNode(root, 1, 0, "");
    // The second text has id 107 because the radio buttons added below take 101 to 105.
    AddPairBox(controls, root, 0, {"Choose Shirt Size", kStaticText, 100}, {"Choose Shirt Size 2", kStaticText, 107},
               130);
    AddPairBox(controls, root, 0, {"Untitled Project", kEditText, 7}, {"Untitled Project2", kEditText, 8}, 150);
    AddSizesBox(controls, root, 0);
    AddButtonBox(controls, root, 0, 200, 201);
    InitDialogDescription(description, "Shirt Size Selection", root, "", "", 0);
}

void BuildNewProjectDialog(std::vector<LayoutControl> &controls, DialogDescription &description) {
    // Three levels, filled from the inside out: types goes into information and information into
    // root, each only when its own children are complete, since every push_back copies.
    LayoutNode root, information, types;
    InitBoxNode(root, 0, 0, "");
    InitBoxNode(information, 0, 1, "Project Information");
    AddPairBox(controls, information, 1, {"Project Name", kStaticText, 4}, {"Untitled Project", kEditText, 7}, 150);
    AddPairBox(controls, information, 1, {"Short Name", kStaticText, 5}, {"Project", kEditText, 8}, 150);
    InitBoxNode(types, 0, 1, "Application Type:");
    static const char *const kTypes[] = {
        "No Windows/No Docs", "Non Document", "Single Document", "Multi Document", "Multi Document (Old MDI Style)",
        "Fullscreen"};
    // Ids run from 20 to 25, so "Fullscreen" is 20 + 5 = 25; the first type is the one marked. The
    // bound must be kept equal to the number of titles.
    for (int i = 0; i < 6; i++)
        AddPlain(controls, types, kTypes[i], kRadioButton, int16_t(20 + i), i == 0 ? 1 : 0);
    information.children.push_back(types);
    AddPlain(controls, information, "Use OpenGL", kCheckBox, 14, 1);
    AddPlain(controls, information, "Use QuickTime", kCheckBox, 15);
    AddPlain(controls, information, "Create Folder", kCheckBox, 6, 1);
    root.children.push_back(information);
    // The second control of this button box is a pop-up titled "Cancel", which takes its items
    // from the demonstration string resource and keeps the id 201.
    AddButtonBox(controls, root, 1, 200, 201, kPopUpControl, kDemoPopUpItems);
    InitDialogDescription(description, "Create New Project", root, "", "", 0);
}

// Places each control by its own coordinates instead of leaving it to nested boxes, so all of them
// are direct children of the root.
void BuildCoordinateStringDialog(std::vector<LayoutControl> &controls, DialogDescription &description) {
    LayoutNode root;
    InitRootNode(root, 0, 1, "", 100, 20, 250, 400, 8);
    // One line for each control, holding only what differs between them; the height of 25 and the
    // empty texts are the same for all and stand in the call below.
    struct Row {
        const char *title;
        int16_t kind, id;
        int x, y, width;
        uint8_t isDefault;
        int16_t resourceId;
        int32_t required;
        ControlHandler handler;
        ControlKeyFilter keyFilter;
    };
    // The rows start 30 apart and are 25 high, which leaves a gap of 5. The buttons share y = 100:
    // "OK" covers x from 10 to 110 and "Cancel" starts at 120. The pop-up is the only required
    // control.
    static const Row kRows[] = {
        {"A short text.", kStaticText, 102, 10, 10, 200, 0, 0, 0, nullptr, nullptr},
        {"Hello", kEditText, 103, 10, 40, 200, 0, 0, 0, nullptr, SampleKeyFilter},
        {"Popup", kPopUpControl, 104, 10, 70, 200, 0, kDemoPopUpItems, 1, SamplePopUpHandler, nullptr},
        {"OK", kPushButton, 100, 10, 100, 100, 1, 0, 0, SamplePopUpHandler, nullptr},
        {"Cancel", kPushButton, 101, 120, 100, 100, 0, 0, 0, nullptr, nullptr},
    };
    for (const Row &row : kRows) {
        LayoutNode node;
        AddLayoutControl(controls, node, row.title, row.kind, row.id, row.isDefault, row.resourceId, 0, "", 0,
                         row.required, row.x, row.y, row.width, 25, row.handler, row.keyFilter, "", "");
        root.children.push_back(node);
    }
    InitCoordinateDialogDescription(description, "String Dialog", root, "", "", 0);
}

// Shows one PortDialog object twice, the second time with a longer text in its first control.
void RunStringDialogDemo() {
    std::vector<LayoutControl> controls;
    DialogDescription description;
    BuildStringDialog(controls, description);
    PortDialog dialog(controls, description);
    dialog.RunModal();
    controls[0].title = "This is the same dialog, with a much greater amount";
    controls[0].title.Append(" of text added to it.  Because static text controls");
    controls[0].title.Append(" on the mac are limited to 255 chars, so are we, but");
    controls[0].title.Append(" that would be an awful lot of text for one dialog, anyway");
    // The title was changed in the local list, so the list is handed to the dialog again before
    // the second run.
    dialog.SetControls(controls);
    dialog.RunModal();
}

// Builds a dialog and runs it once; nothing is shown when the builder made no controls.
static void RunBuiltDialog(DialogBuilder build) {
    // Both stay empty when the builder is null, so the one test on controls covers a missing
    // builder as well as one that adds nothing.
    std::vector<LayoutControl> controls;
    DialogDescription description;
    if (build) build(controls, description);
    if (controls.empty()) return;
    PortDialog dialog(controls, description);
    dialog.RunModal();
}

// Shows nothing while the hook is still null, because RunBuiltDialog skips a null builder.
void RunCouponDialogDemo() {
    RunBuiltDialog(gBuildCouponDialogHook);
}

void RunNewProjectDialogDemo() {
    RunBuiltDialog(BuildNewProjectDialog);
}

// The dialogs are modal, so each one starts after the one before it has ended; without a coupon
// hook the second step passes silently.
void RunDialogDemos() {
    RunStringDialogDemo();
    RunCouponDialogDemo();
    RunNewProjectDialogDemo();
}

// Runs the dialog twice with a new PortDialog each time, built from the same controls and
// description, where RunStringDialogDemo reuses a single object.
void RunDemonstrationDialog() {
    std::vector<LayoutControl> controls;
    DialogDescription description;
    BuildCoordinateStringDialog(controls, description);
    for (int run = 0; run < 2; run++) {
        PortDialog dialog(controls, description);
        dialog.RunModal();
    }
}

} // namespace PortableViews
