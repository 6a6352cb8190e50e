// The box layout engine: measures the controls of a coded dialog from their captions and lays
// its node tree out as nested horizontal and vertical boxes (spacings, framed boxes with group
// boxes, fill nodes that take extra space); for an XML dialog it keeps the written coordinates
// and makes the group boxes of framed containers. Also finds controls by command id.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/wintypes.h"
#include "portableviews/description.h"

namespace PortableViews {

// The command id of the next group box the box layout makes (20000 at start-up, never reset
// while the program runs).
extern int32_t gNextGroupBoxId;

// The base of the dialog classes: the control list and the layout of a node tree over it.
class Layout {
  public:
    Layout();
    // Measures the controls and lays the tree out from its root.
    virtual void DoLayout(LayoutNode &root);
    virtual ~Layout();

    std::vector<LayoutControl> &Controls() { return controls_; }
    const std::vector<LayoutControl> &Controls() const { return controls_; }
    void SetControls(const std::vector<LayoutControl> &controls) { controls_ = controls; }

    // Natural size of every control (a fixed width is kept and wraps the caption).
    void MeasureControls();
    // Lays out the node and its subtree at (0, 0); a framed box gets a group box control.
    void LayoutBox(LayoutNode &node);
    // The space between two neighbours of a box.
    int16_t SpacingBetween(const LayoutNode &a, const LayoutNode &b, bool vertical);
    // Offers the node a size: its fill children push what follows them along its axis, and a
    // framed node's group box grows.
    void ShareExtraSpace(LayoutNode &node, int width, int height);
    // Moves the node, its control or group box and its whole subtree.
    void MoveSubtree(LayoutNode &node, int dh, int dv);
    // XML dialogs: controls keep their bounds, relative to their container; framed containers
    // get a group box and their content starts 12 pixels below their top.
    void PlaceByCoordinates(LayoutNode &node);
    // Index of the last control with the command id, or -1. Throws UtException (code
    // kCommandLookupError) when the control list is empty.
    int16_t LookupCommand(int commandId) const;
    // Moves the horizontal box with that id 2000 pixels right (hide) or left (show).
    void ShowBoxById(LayoutNode &node, uint16_t id, bool hide);
    // Reads the enabled rules of the layer's own description (no effect).
    void EvaluateRules();

  protected:
    std::vector<LayoutControl> controls_;
    DialogDescription ownDescription_; // left empty by the dialog classes
};

struct ControlMetrics {
    uint8_t measuresCaption;
    int16_t defaultHeight;
    int16_t minWidth;
    int16_t padding; // added to the caption's width
};

void DefaultControlMetrics(int16_t kind, ControlMetrics &metrics);
// The spacing pair of a spacing kind; other kinds leave both unchanged.
void LayoutSpacing(int kind, int16_t &horizontal, int16_t &vertical);
// The natural size of a control of that kind and caption; `width` comes in as the wrap width
// (0 for none) and goes out as the width.
void GetNaturalSize(int16_t kind, PortString caption, int16_t &height, int16_t &width);
// The starts of the lines of the caption broken at spaces to the wrap width, measured in the
// context's font.
void WrapText(HDC dc, const PortString &caption, int wrapWidth, std::vector<uint16_t> &lineStarts);

} // namespace PortableViews
