// The box layout engine: control metrics, measuring and wrapping captions, laying out nested
// boxes with their spacings, framed boxes and fill nodes, placement by coordinates for XML
// dialogs, moving subtrees and the command lookup.
//
// Map: tables - measuring - box layout - coordinates - lookup.
#include "portableviews/layoutall.h"

#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/user/user.h"
#include "portableviews/utexception.h"

namespace PortableViews {

// Controls should keep their ids out of this range: group boxes are appended behind them, and
// LookupCommand returns the last match.
int32_t gNextGroupBoxId = 20000;

// Metrics by control kind: whether the caption is measured, default height, minimum width and
// the padding added to the caption's width.
struct KindMetrics {
    int16_t kind;
    ControlMetrics metrics;
};
static const KindMetrics kControlMetrics[] = {
    {kPushButton, {1, 22, 75, 10}}, {kCheckBox, {1, 20, 40, 36}},     {kRadioButton, {1, 20, 40, 36}},
    {kListBox, {0, 50, 60, 0}},     {kPopUpControl, {1, 20, 60, 20}}, {kStaticText, {1, 16, 0, 1}},
    {kEditText, {1, 20, 100, 0}},   {kIconControl, {0, 32, 32, 0}},   {kPictureControl, {0, 32, 32, 0}},
    {kScrollBar, {0, 16, 16, 0}}, // not measured by the system's builders: a bar of the usual thickness
    {kGroupBox, {0, 0, 0, 0}},    // made by the layout with a fixed size
};

// Spacing pairs (horizontal, vertical) by spacing kind.
enum SpacingKind {
    kSpacingMargin = 1,     // around the root box
    kSpacingFrameInset = 2, // a framed box's content from its left and top edges
    kSpacingControls = 3,   // two controls of different kinds, or of a kind not listed
    kSpacingBoxes = 4,      // a box and its neighbour
    kSpacingButtons = 5,    // two push buttons
    kSpacingRadios = 6,     // two radio buttons
    kSpacingChecks = 7,     // two check boxes
    kSpacingEdits = 8,      // two edit fields
    kSpacingFrameEnd = 12   // a framed box's content from its right and bottom edges
};
// Indexed directly by SpacingKind, so the order of the pairs must follow the enum's values; 9 to
// 11 have no name there.
static const int16_t kSpacingPairs[13][2] = {
    {0, 0}, {14, 14}, {8, 22}, {8, 8}, {14, 14}, {4, 4},   {6, 0}, // 0 (unused) - 6
    {6, 0}, {8, 4},   {4, 4},  {4, 4}, {4, 4},   {20, 10},         // 7 - 12
};

// Where LookupCommand reports its failure.
static const char kLookupSourceFile[] = "layoutall";
static const int32_t kLookupSourceLine = 583;

void DefaultControlMetrics(int16_t kind, ControlMetrics &metrics) {
    // Cleared first, so a kind missing from the table gets zero metrics and no measuring.
    metrics = ControlMetrics{0, 0, 0, 0};
    for (const KindMetrics &entry : kControlMetrics)
        if (entry.kind == kind) metrics = entry.metrics;
}

void LayoutSpacing(int kind, int16_t &horizontal, int16_t &vertical) {
    // Callers set both values to 0 beforehand, because an unknown kind returns without writing
    // them.
    if (kind < 1 || kind > 12) return;
    horizontal = kSpacingPairs[kind][0];
    vertical = kSpacingPairs[kind][1];
}

// ----- measuring ------------------------------------------------------------------------------

void WrapText(HDC dc, const PortString &caption, int wrapWidth, std::vector<uint16_t> &lineStarts) {
    lineStarts.clear();
    const int n = caption.Length();
    const char *c = caption.Text();
    if (n == 0) {
        lineStarts.push_back(0);
        return;
    }
    // e[i]: the width of characters 0 ... i, from one partial-extent measurement.
    std::vector<int> e(size_t(n), 0);
    SIZE whole{0, 0};
    int fit = 0;
    // The huge limit makes every character fit, so e is filled for the whole caption. The width
    // between two characters is then a subtraction, with no further calls.
    GetTextExtentExPointA(dc, c, n, 0x7FFFFFFF, &fit, e.data(), &whole);
    const int total = whole.cx;
    int p = 0;
    int rest = total;
    // Each pass records a line; p moves forward on every pass that does not end the text.
    for (int guard = 0; guard <= n; guard++) {
        // Spaces at the start of a line are skipped, the first line included, so a recorded start
        // is a visible character.
        while (p < n && c[p] == ' ')
            p++;
        if (p >= n) break;
        rest = total - e[size_t(p)];
        lineStarts.push_back(uint16_t(p));
        int end = p;
        // With characters 10 wide, "one two three" and a wrap width of 45, the first pass stops at
        // index 5, inside "two". The search back finds the space at 3, so the next line starts at
        // 4. The one after starts at 8, giving {0, 4, 8}.
        while (end < n && e[size_t(end)] - e[size_t(p)] < wrapWidth)
            end++;
        if (end >= n) break; // the rest of the text fits on this line
        if (c[end] == ' ') {
            p = end + 1;
        } else if (end > p + 1) {
            int b = end - 1;
            while (b > p && c[b] != ' ')
                b--;
            p = b > p ? b + 1 : end; // no space: the word is broken at the width
        } else {
            // The width holds hardly one character. Moving on by one keeps the loop advancing even
            // for a tiny wrap width.
            p = p + 1;
        }
        // rest still belongs to the line just recorded. It can only equal the wrap width here,
        // which means the text ends exactly at the limit and the new p starts no line.
        if (rest <= wrapWidth) break;
    }
    // A caption of spaces alone still counts as one line. GetNaturalSize relies on this when it
    // subtracts 1 from the number of lines.
    if (lineStarts.empty()) lineStarts.push_back(0);
}

void GetNaturalSize(int16_t kind, PortString caption, int16_t &height, int16_t &width) {
    ControlMetrics metrics;
    DefaultControlMetrics(kind, metrics);
    // Saved before width is overwritten, since the same parameter brings in the wrap width and
    // takes out the result.
    const int wrapWidth = width;
    height = metrics.defaultHeight;
    width = metrics.padding;
    if (metrics.measuresCaption) {
        HDC dc = GetDC(nullptr);
        // The screen's context is measured with the default GUI font. The old font is selected
        // back before the context is released.
        HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        if (wrapWidth != 0) {
            std::vector<uint16_t> starts;
            WrapText(dc, caption, wrapWidth, starts);
            TEXTMETRICA tm{};
            GetTextMetricsA(dc, &tm);
            // The default height already covers one line, so only further lines add to it: a
            // static text of 3 lines at 13 pixels each is 16 + 2 * 13 = 42 high.
            height = int16_t(metrics.defaultHeight + int(starts.size() - 1) * (tm.tmAscent + tm.tmDescent));
            width = int16_t(wrapWidth);
        } else {
            SIZE extent{0, 0};
            GetTextExtentPoint32A(dc, caption.Text(), caption.Length(), &extent);
            width = int16_t(metrics.padding + extent.cx + 1);
        }
        SelectObject(dc, oldFont);
        ReleaseDC(nullptr, dc);
    }
    // A push button with a caption 30 wide comes to 10 + 30 + 1 = 41 and is raised to 75. Kinds
    // without measuring get their minimum width this way too.
    if (width < metrics.minWidth) width = metrics.minWidth;
}

Layout::Layout() = default;

Layout::~Layout() = default;

void Layout::DoLayout(LayoutNode &root) {
    // Measuring must come first, because LayoutBox takes the leaf sizes from the controls' bounds.
    // Each run appends new group boxes for the framed nodes, so a control list is meant to be laid
    // out once.
    MeasureControls();
    LayoutBox(root);
}

void Layout::MeasureControls() {
    for (LayoutControl &control : controls_) {
        // A fixed width goes in as the wrap width, so a long caption grows in height instead. Its
        // right edge is not rewritten below, so the minimum width does not widen it.
        int16_t width = control.fixedWidth ? int16_t(control.bounds.right - control.bounds.left) : 0;
        int16_t height = 0;
        GetNaturalSize(control.kind, control.title, height, width);
        if (!control.fixedWidth) control.bounds.right = control.bounds.left + width;
        if (!control.fixedHeight) control.bounds.bottom = control.bounds.top + height;
    }
}

// ----- box layout -----------------------------------------------------------------------------

static bool IsBox(const LayoutNode &node) {
    return node.kind == kHorizontalBox || node.kind == kVerticalBox;
}

void Layout::LayoutBox(LayoutNode &node) {
    if (node.children.empty()) {
        if (node.kind == kFill) {
            node.width = node.height = 0;
        } else if (node.kind >= 0) {
            const int16_t i = LookupCommand(node.kind);
            if (i < 0) return; // a node for a control that does not exist places nothing
            LayoutControl &control = controls_[size_t(i)];
            node.width = uint16_t(control.bounds.right - control.bounds.left);
            node.height = uint16_t(control.bounds.bottom - control.bounds.top);
            node.x = 0;
            node.y = control.kind == kStaticText ? 1 : 0;
            // The control is put at the origin, whatever its bounds were. MoveSubtree later shifts
            // it once for each enclosing box, which adds up to its final position.
            control.bounds = Rect{node.x, node.y, node.x + node.width, node.y + node.height};
        }
        return;
    }
    const bool horizontal = node.kind == kHorizontalBox;
    // Children are laid out before their box, because the box's size is the sum of theirs along
    // its axis and the largest of theirs across it.
    for (LayoutNode &child : node.children)
        LayoutBox(child);
    int w = node.children[0].width, h = node.children[0].height, s = 0;
    for (size_t j = 1; j < node.children.size(); j++) {
        const LayoutNode &child = node.children[j];
        if (horizontal) {
            w += child.width;
            h = std::max<int>(h, child.height);
        } else {
            h += child.height;
            w = std::max<int>(w, child.width);
        }
        s += SpacingBetween(child, node.children[j - 1], !horizontal);
    }
    // Gaps count along the axis only: two push buttons of 75 x 22 in a row give 150 + 4 = 154 by
    // 22.
    node.width = uint16_t(horizontal ? w + s : w);
    node.height = uint16_t(horizontal ? h : h + s);
    int16_t insetH = 0, insetV = 0, endH = 0, endV = 0;
    LayoutSpacing(kSpacingFrameInset, insetH, insetV);
    LayoutSpacing(kSpacingFrameEnd, endH, endV);
    if (node.framed) {
        // The frame adds 8 + 20 to the width and 22 + 10 to the height, so that row becomes 182 x
        // 54. w and h keep the content size for the stretching below.
        node.width = uint16_t(node.width + insetH + endH);
        node.height = uint16_t(node.height + insetV + endV);
        LayoutControl group;
        group.kind = kGroupBox;
        group.commandId = int16_t(gNextGroupBoxId++);
        group.title = node.title;
        group.bounds = Rect{0, 0, node.width, node.height};
        group.fixedWidth = group.fixedHeight = 1;
        // Appending can move the whole list in memory, so the node keeps an index and no reference
        // to a control may be held across this line. Indexes stay valid because controls are only
        // added at the end.
        controls_.push_back(group);
        node.groupControl = uint16_t(controls_.size() - 1);
    }
    // Stretch: each child is offered the box's content size across the box's axis.
    for (LayoutNode &child : node.children) {
        if (horizontal)
            ShareExtraSpace(child, child.width, h);
        else
            ShareExtraSpace(child, w, child.height);
    }
    // Placement.
    if (node.framed) MoveSubtree(node.children[0], insetH, insetV);
    // The cursor is the far edge of the last placed child. In the framed row the first button
    // starts at 8 and ends at 83, the second starts at 87 and ends at 162, and the end inset of 20
    // completes the 182.
    int cursor = horizontal ? node.children[0].width + (node.framed ? insetH : 0)
                            : node.children[0].height + (node.framed ? insetV : 0);
    for (size_t j = 1; j < node.children.size(); j++) {
        LayoutNode &child = node.children[j];
        const int gap = SpacingBetween(child, node.children[j - 1], !horizontal);
        if (horizontal) {
            MoveSubtree(child, cursor + gap, node.framed ? insetV : 0);
            cursor += child.width + gap;
        } else {
            MoveSubtree(child, node.framed ? insetH : 0, cursor + gap);
            cursor += child.height + gap;
        }
    }
}

int16_t Layout::SpacingBetween(const LayoutNode &a, const LayoutNode &b, bool vertical) {
    // A fill or empty node has no gap on either side, so controls separated by a fill touch unless
    // extra space is shared out.
    if (a.kind == kFill || a.kind == kEmpty || b.kind == kFill || b.kind == kEmpty) return 0;
    int spacing = kSpacingControls;
    if (IsBox(a) || IsBox(b)) {
        spacing = kSpacingBoxes;
    } else {
        const int16_t i = LookupCommand(a.kind), j = LookupCommand(b.kind);
        const int16_t kindA = i >= 0 ? controls_[size_t(i)].kind : 0;
        const int16_t kindB = j >= 0 ? controls_[size_t(j)].kind : 0;
        // Equal kinds without a case, such as two static texts, keep the general control spacing,
        // as do nodes whose control was not found.
        if (kindA == kindB) {
            switch (kindA) {
            case kPushButton:
                spacing = kSpacingButtons;
                break;
            case kCheckBox:
                spacing = kSpacingChecks;
                break;
            case kRadioButton:
                spacing = kSpacingRadios;
                break;
            case kEditText:
                spacing = kSpacingEdits;
                break;
            default:
                break;
            }
        }
    }
    int16_t horizontal = 0, verticalSpace = 0;
    LayoutSpacing(spacing, horizontal, verticalSpace);
    return vertical ? verticalSpace : horizontal;
}

void Layout::ShareExtraSpace(LayoutNode &node, int width, int height) {
    if (node.children.empty()) return;
    const bool horizontal = node.kind == kHorizontalBox;
    const int offered = horizontal ? width : height;
    const int own = horizontal ? node.width : node.height;
    if (IsBox(node) && offered > own) {
        int fills = 0;
        for (const LayoutNode &child : node.children)
            if (child.kind == kFill) fills++;
        if (fills > 0) {
            // The division drops the remainder: 100 pixels over 3 fills gives 33 each and leaves 1
            // unused.
            const int share = uint16_t(offered - own) / fills;
            for (size_t i = 0; i < node.children.size(); i++) {
                if (node.children[i].kind != kFill) continue;
                // Everything behind a fill moves by one share, so a child behind two fills moves
                // twice. For a row of a fill and a 75 wide button offered 300, the button moves
                // right by 225. The fill's own size stays 0.
                for (size_t k = i + 1; k < node.children.size(); k++)
                    MoveSubtree(node.children[k], horizontal ? share : 0, horizontal ? 0 : share);
            }
        }
    }
    if (node.framed && node.groupControl < controls_.size()) {
        Rect &group = controls_[node.groupControl].bounds;
        // Only the group box's bounds grow; the node keeps its natural size, which its parent
        // still uses for placement.
        if (width > node.width) group.right += width - node.width;
        if (height > node.height) group.bottom += height - node.height;
    }
}

void Layout::MoveSubtree(LayoutNode &node, int dh, int dv) {
    // The sum wraps in 16 bits, so a negative offset works on the unsigned fields: 2100 moved by
    // -2000 gives 100.
    node.x = uint16_t(node.x + dh);
    node.y = uint16_t(node.y + dv);
    if (node.children.empty() && node.kind >= 0) {
        const int16_t i = LookupCommand(node.kind);
        if (i >= 0) {
            Rect &r = controls_[size_t(i)].bounds;
            r = Rect{r.left + dh, r.top + dv, r.right + dh, r.bottom + dv};
        }
    }
    if (node.framed && IsBox(node) && node.groupControl < controls_.size()) {
        Rect &r = controls_[node.groupControl].bounds;
        r = Rect{r.left + dh, r.top + dv, r.right + dh, r.bottom + dv};
    }
    for (LayoutNode &child : node.children)
        MoveSubtree(child, dh, dv);
}

// ----- coordinates ----------------------------------------------------------------------------

void Layout::PlaceByCoordinates(LayoutNode &node) {
    if (node.children.empty()) {
        if (node.kind < 0) return;
        const int16_t i = LookupCommand(node.kind);
        if (i < 0) return;
        const Rect &r = controls_[size_t(i)].bounds;
        node.width = uint16_t(r.right - r.left);
        node.height = uint16_t(r.bottom - r.top);
        node.x = uint16_t(r.left);
        node.y = uint16_t(r.top);
        return;
    }
    // Inner containers finish first, relative to their own origin; the move at the end then
    // carries them, group boxes included, into this container's coordinates.
    for (LayoutNode &child : node.children)
        PlaceByCoordinates(child);
    if (node.framed) {
        LayoutControl group;
        group.kind = kGroupBox;
        group.commandId = int16_t(node.id);
        group.title = node.title;
        group.bounds = Rect{node.x, node.y, node.x + node.width, node.y + node.height};
        group.fixedWidth = group.fixedHeight = 1;
        controls_.push_back(group);
        node.groupControl = uint16_t(controls_.size() - 1);
        // Shifted only after the group box took its bounds, so the frame stays in place. In a
        // framed container at (100, 50), a control written at (10, 20) ends at (110, 82).
        node.y = uint16_t(node.y + 12);
    }
    for (LayoutNode &child : node.children)
        MoveSubtree(child, int16_t(node.x), int16_t(node.y));
}

// ----- lookup ---------------------------------------------------------------------------------

int16_t Layout::LookupCommand(int commandId) const {
    if (controls_.empty()) {
        UtException exception;
        InitUtException(exception, kCommandLookupError, "Command Lookup on non-CommandList dialog.", kLookupSourceFile,
                        kLookupSourceLine);
        throw exception;
    }
    int16_t found = -1;
    // The search runs on after a match, so among duplicate ids the last control wins.
    for (size_t i = 0; i < controls_.size(); i++)
        if (controls_[i].commandId == commandId) found = int16_t(i);
    return found;
}

void Layout::ShowBoxById(LayoutNode &node, uint16_t id, bool hide) {
    for (LayoutNode &child : node.children)
        ShowBoxById(child, id, hide);
    // No state is kept: hiding twice moves the box by 4000, so each hide needs exactly one show.
    // Vertical boxes with the id are not moved.
    if (node.kind == kHorizontalBox && node.id == id) MoveSubtree(node, hide ? 2000 : -2000, 0);
}

void Layout::EvaluateRules() {
    struct RuleTemp {
        int16_t commandId;
        int16_t value;
    };
    std::vector<RuleTemp> pairs;
    for (const LayoutRule &rule : ownDescription_.rules) {
        if (!rule.enabled) continue;
        auto it =
            std::find_if(pairs.begin(), pairs.end(), [&](const RuleTemp &p) { return p.commandId == rule.commandId; });
        // A later enabled rule replaces the value of an earlier one for the same command, so each
        // command has one pair.
        if (it != pairs.end())
            it->value = rule.value;
        else
            pairs.push_back(RuleTemp{rule.commandId, rule.value});
    }
    // The pairs are read and nothing is done with them.
    for (const RuleTemp &pair : pairs)
        (void)pair;
}

} // namespace PortableViews
