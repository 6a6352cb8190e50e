// Dialog descriptions: constructors and the coded builders.
#include "portableviews/description.h"

namespace PortableViews {

LayoutControl::LayoutControl() = default;

LayoutNode::LayoutNode() = default;

DialogDescription::DialogDescription() = default;

void CopyLayoutNode(LayoutNode &destination, const LayoutNode &source) {
    // A node copied onto itself is left alone. Otherwise the child vector is copied along with the
    // rest, so the two trees share no nodes afterwards.
    if (&destination == &source) return;
    destination = source;
}

DialogDescription &InitDialogDescription(DialogDescription &description, const PortString &title,
                                         const LayoutNode &root, const PortString &completeMessage,
                                         const PortString &incompleteMessage, int32_t value) {
    description.title = title;
    // The size stays 0 because the box layout supplies it from the node tree. Rules and the start
    // and end functions are not touched here.
    description.width = 0;
    description.height = 0;
    CopyLayoutNode(description.root, root);
    description.useBoxLayout = 1;
    description.completeMessage = completeMessage;
    description.incompleteMessage = incompleteMessage;
    description.value = value;
    return description;
}

DialogDescription &InitCoordinateDialogDescription(DialogDescription &description, const PortString &title,
                                                   const LayoutNode &root, const PortString &completeMessage,
                                                   const PortString &incompleteMessage, int32_t value) {
    // The shared call has to come first: it zeroes the size and sets useBoxLayout to 1, and the
    // lines after it replace those values.
    InitDialogDescription(description, title, root, completeMessage, incompleteMessage, value);
    description.width = 1000;
    description.height = 600;
    description.useBoxLayout = 0;
    return description;
}

void InitBoxNode(LayoutNode &node, uint8_t horizontal, uint8_t framed, PortString title) {
    node.kind = horizontal ? kHorizontalBox : kVerticalBox;
    node.framed = framed;
    node.title = title;
    // Children, id and groupControl keep their values, so the node passed in should be a fresh
    // one.
    node.x = node.y = node.width = node.height = 0;
}

void AddDialogControl(std::vector<LayoutControl> &controls, LayoutNode &node, PortString title, int16_t kind,
                      int16_t commandId, uint8_t isDefault, int16_t fixedWidth, int16_t resourceId, int16_t maxLength,
                      PortString allowedChars, int16_t minLength, int16_t required) {
    if (kind == kFill || kind == kEmpty) {
        node.kind = kind;
    } else {
        LayoutControl control;
        control.kind = kind;
        control.commandId = commandId;
        control.title = title;
        control.text = title;
        control.isDefault = isDefault;
        control.value = isDefault ? 1 : 0;
        control.radioGroup = 1;
        control.resourceId = resourceId;
        if (fixedWidth != 0) {
            control.fixedWidth = 1;
            // The other edges start at 0, so the right edge alone carries the width: 200 gives {0,
            // 0, 200, 0}.
            control.bounds.right = fixedWidth;
        }
        control.endsDialog = kind == kPushButton ? 1 : 0;
        control.maxLength = maxLength;
        control.minLength = minLength;
        control.allowedChars = allowedChars;
        control.required = required;
        controls.push_back(control);
        // The node refers to its control by command id, not by index. The id must be 0 or more, as
        // negative kinds mean boxes and fills, and unique, as LookupCommand returns the last
        // match.
        node.kind = commandId;
    }
    node.x = node.y = node.width = node.height = 0;
}

} // namespace PortableViews
