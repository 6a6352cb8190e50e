// Dialog descriptions: the records a dialog is built from before it is shown (its controls, the
// tree of boxes that arranges them, title, size, messages and functions), and the builders
// that fill them in code.
#pragma once

#include <cstdint>
#include <vector>

#include "portableviews/portstring.h"
#include "toolbox/types.h"

struct HWND__;

namespace PortableViews {

// The kind of a control; the native control made for it is chosen by this number.
enum ControlKind : int16_t {
    kScrollBar = 20000,
    kPushButton = 20001,
    kCheckBox = 20002,
    kRadioButton = 20003,
    kListBox = 20004,
    kPopUpControl = 20005,
    kStaticText = 20006,
    kEditText = 20007,
    kIconControl = 20008,
    kPictureControl = 20009,
    kGroupBox = 20010
};

// A negative node kind; 0 or more is the command id of the control the node places.
enum NodeKind : int16_t { kHorizontalBox = -1, kVerticalBox = -2, kFill = -3, kEmpty = -4 };

// Called for every command of a control (its window and its index in the control list) in
// place of the control function.
typedef int (*ControlHandler)(HWND__ *control, int index);
// Decides a key typed into an edit field: 0 refuses it.
typedef int (*ControlKeyFilter)(HWND__ *edit, int index, int key);

struct LayoutControl {
    LayoutControl();

    int16_t kind = 0;
    int16_t commandId = 0;
    PortString title;
    Rect bounds = {0, 0, 0, 0}; // dialog pixels
    int16_t resourceId = 0;     // pop-up: string resource of its items; icon, picture: image; edit: 1 disables
    uint8_t fixedWidth = 0;
    uint8_t fixedHeight = 0;
    int16_t radioGroup = 0;
    uint8_t isDefault = 0; // check box and radio button: checked at the start
    uint8_t isCancel = 0;
    uint8_t endsDialog = 0;
    uint8_t suppressEndOnce = 0; // set by a control function: the next end command keeps the dialog open
    std::vector<PortString> items;
    int32_t value = 0;
    PortString text; // an edit's text; after the dialog, the chosen item's text of a list or pop-up
    HWND__ *window = nullptr;
    int32_t maxLength = 0;
    int32_t minLength = 0;
    int32_t validatorKind = 0;
    PortString allowedChars; // empty: any character
    int32_t required = 0;
    PortString filterText; // the numeric key filter's text ("123'across.")
    PortString function;   // control function of XML dialogs ("144'OK")
    PortString reservedText;
    ControlHandler handler = nullptr;
    ControlHandler reserved1 = nullptr;
    ControlHandler reserved2 = nullptr;
    ControlKeyFilter keyFilter = nullptr;
};

struct LayoutNode {
    LayoutNode();
    LayoutNode(const LayoutNode &other) = default;
    LayoutNode &operator=(const LayoutNode &other) = default;

    int16_t kind = kEmpty;
    uint8_t framed = 0;
    PortString title;
    uint16_t groupControl = 0; // index of the group box made for a framed box
    uint16_t x = 0, y = 0, width = 0, height = 0;
    uint16_t id = 0; // the XML container id
    std::vector<LayoutNode> children;
};

struct LayoutRule {
    int16_t kind = 0;
    int16_t commandId = 0;
    PortString text;
    int16_t value = 0;
    uint8_t enabled = 0;
};

struct DialogDescription {
    DialogDescription();

    PortString title;
    int16_t width = 0, height = 0; // pixels
    LayoutNode root;
    uint8_t useBoxLayout = 1; // 0: the controls keep the coordinates of their bounds
    PortString completeMessage;
    PortString incompleteMessage;
    std::vector<LayoutRule> rules;
    int32_t value = 0;
    PortString startFunction; // "100'Layout"; empty for none
    PortString endFunction;
};

// The node's assignment: kind, flags, title, geometry, id and a copy of the children.
void CopyLayoutNode(LayoutNode &destination, const LayoutNode &source);

// A description laid out by the box engine (size from the layout). Returns the description.
DialogDescription &InitDialogDescription(DialogDescription &description, const PortString &title,
                                         const LayoutNode &root, const PortString &completeMessage,
                                         const PortString &incompleteMessage, int32_t value);
// A description whose controls keep their coordinates, in a window sized from 1000 x 600.
DialogDescription &InitCoordinateDialogDescription(DialogDescription &description, const PortString &title,
                                                   const LayoutNode &root, const PortString &completeMessage,
                                                   const PortString &incompleteMessage, int32_t value);

// Makes the node an empty horizontal (non-zero) or vertical box.
void InitBoxNode(LayoutNode &node, uint8_t horizontal, uint8_t framed, PortString title);

// The coded builder: kinds -3 and -4 only mark the node; any other kind appends a control (the
// title is also its text; push buttons end the dialog) and makes the node place it. A non-zero
// fixedWidth fixes the control's width. The caller appends the node to its box afterwards.
void AddDialogControl(std::vector<LayoutControl> &controls, LayoutNode &node, PortString title, int16_t kind,
                      int16_t commandId, uint8_t isDefault, int16_t fixedWidth, int16_t resourceId, int16_t maxLength,
                      PortString allowedChars, int16_t minLength, int16_t required);

} // namespace PortableViews
