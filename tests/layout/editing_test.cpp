// Item editing as tables: the drawing order, select all, copy and paste on the internal clipboard
// (a full table), duplicate and delete with their data, undo twice, centring, the hit tests of
// items, lines and handles, and the mouse loops of the handles and new outlines on injected
// mouse moves.
#include "layout/editing.h"

#include "frame/globals/globals.h"
#include "layout/render.h"
#include "layout/selection.h"
#include "platform/user/input.h"
#include "platform/user/user.h"
#include "symbology/settings.h"
#include "tests/layout/layout_fixture.h"
#include "tests/layout/palette_fixture.h"
#include "toolbox/memory.h"
#include "toolbox/ports.h"
#include "toolbox/windows.h"

#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

// Describes an item table as one string and reads it back as another, so a test can state a whole
// reordering on one line. AddItem supplies the index; the table and its last index live in gItems
// and gSheet, which the code under test also uses.
class EditingTest : public LayoutTest {
  protected:
    // Items named by their data text ("A", "B", ...), selected where the name is followed by '*'
    // ("A B* C D*"); "Bg" is a background item.
    static void MakeItems(const std::string &spec) {
        // Splits at single spaces. After the last name `end` is the string's size, so `at` becomes
        // size + 1 and the loop ends. Two spaces in a row would add an item with an empty name,
        // which is why back() is guarded by the empty test.
        size_t at = 0;
        while (at < spec.size()) {
            size_t end = spec.find(' ', at);
            if (end == std::string::npos) end = spec.size();
            std::string name = spec.substr(at, end - at);
            const bool selected = !name.empty() && name.back() == '*';
            if (selected) name.pop_back();
            const int n = AddItem(name == "Bg" ? kItemBackground : kItemRect);
            std::strcpy(gItems[n]->data, name.c_str());
            gItems[n]->selected = selected ? 1 : 0;
            // The same bounds for all items, so they can be told apart by their data text alone.
            gItems[n]->bounds = Rect{10, 10, 50, 30};
            at = end + 1;
        }
    }

    // Joins the data texts in table order. lastItemIndex is the index of the last item, not a
    // count, hence the `<=`. An item with empty data still gets its separator, so a nameless last
    // item shows as a trailing space, as in "A B C ".
    static std::string Order() {
        std::string names;
        for (int i = 0; i <= gSheet.lastItemIndex; i++)
            names.append(i ? " " : "").append(gItems[i]->data);
        return names;
    }
};

// The window layer as at start-up, a palette and a layout window, for the mouse loops.
class EditingWindowTest : public PaletteTest {
  protected:
    // The window goes first, while the layer set up by the base class still stands, and its global
    // is cleared so that nothing keeps the disposed pointer. The undo and clipboard lists are
    // emptied as well, since the layout commands can fill them.
    void TearDown() override {
        if (gLayoutWindow) DisposeWindow(gLayoutWindow);
        gLayoutWindow = nullptr;
        DisposeItemList(gUndoItems, &gUndoSheet);
        DisposeItemList(gClipItems, &gClipSheet);
        PaletteTest::TearDown();
    }

    // A layout window at the view origin 32, 32 with the header strip.
    static void OpenWindow() {
        Rect bounds{100, 100, 700, 600};
        // A length-prefixed string: the first byte, 6, counts the letters of "Layout".
        Str255 title = {6, 'L', 'a', 'y', 'o', 'u', 't'};
        gLayoutWindow = NewWindow(nullptr, &bounds, title, 1, 0, nullptr, 0, 0);
        SetPort(gLayoutWindow);
        // Handles the messages raised by creating the window before a test queues its mouse input.
        StandInPumpMessages();
        gLayoutView.zoom = 100;
        gLayoutView.originX = 32;
        gLayoutView.originY = 32;
    }

    // Queues a press at one client point of the layout window, a move to another and the
    // release there.
    static void QueueDrag(int fromX, int fromY, int x, int y) {
        // Injected mouse input is in screen coordinates, so both client points are converted
        // first. The whole drag must be queued before the call under test, because that call runs
        // its own mouse loop and does not return until the drag is over.
        POINT from{fromX, fromY}, p{x, y};
        ClientToScreen(gLayoutWindow, &from);
        ClientToScreen(gLayoutWindow, &p);
        InjectMouseDown(from.x, from.y);
        InjectMouseMove(p.x, p.y);
        InjectMouseUp(p.x, p.y);
    }
};

// 'B' moves the selected items to the start of the table and 'F' to its end; both groups keep
// their inner order. With "A B* C D*", 'B' gives "B D A C" and 'F' gives "A C B D". A background
// item stays at index 0 whether it is selected or not, and the letter's case does not matter.
TEST_F(EditingTest, DrawingOrder) {
    const struct {
        const char *items;
        char key;
        const char *order;
    } cases[] = {
        {"A B* C D*", 'B', "B D A C"}, {"Bg A B* C D*", 'b', "Bg B D A C"}, {"Bg* A B* C D*", 'B', "Bg B D A C"},
        {"A B* C D*", 'F', "A C B D"}, {"Bg* A B* C D", 'f', "Bg A C D B"}, {"A* B C", 'B', "A B C"},
        {"A B C*", 'F', "A B C"},
    };
    gSheet.labelWidth = 1440;
    gSheet.labelHeight = 720;
    for (const auto &c : cases) {
        MakeItems(c.items);
        LayoutKeyCommand(c.key);
        EXPECT_EQ(Order(), c.order) << c.items << " " << c.key;
        // Once more changes nothing.
        LayoutKeyCommand(c.key);
        // The moved items must still be selected for this to test anything: B and D already lead
        // "B D A C", so moving them again has to leave their order alone.
        EXPECT_EQ(Order(), c.order) << c.items << " " << c.key << " twice";
        DisposeItemList(gItems, &gSheet);
    }
}

// The letter is a toggle: with all items selected it clears the selection, otherwise it selects
// all of them, even when some already are.
TEST_F(EditingTest, SelectAllOrNone) {
    gSheet.labelWidth = 1440;
    MakeItems("A* B* C*");
    LayoutKeyCommand('a');
    EXPECT_EQ(AreAllItemsSelected(), 0);
    EXPECT_EQ(gItems[1]->selected, 0);
    gItems[0]->selected = 1;
    LayoutKeyCommand('A');
    EXPECT_EQ(AreAllItemsSelected(), 1);
    EXPECT_EQ(gItemSelected, 1);
    // Without a label layout the letter does nothing.
    gSheet.labelWidth = 0;
    // All items are selected at this point, so a working toggle would clear them; a result of 1
    // shows that the key was ignored.
    LayoutKeyCommand('A');
    EXPECT_EQ(AreAllItemsSelected(), 1);
}

// The table holds 100 items and paste fills what room is left: 97 existing with 5 on the clipboard
// gives 3 added, 99 with 3 gives 1, and a full table gives 0.
TEST_F(EditingTest, CopyAndPasteOnTheInternalClipboard) {
    const struct {
        int existing;
        int clipboard;
        int added;
    } cases[] = {{0, 2, 2}, {97, 5, 3}, {99, 3, 1}, {100, 1, 0}};
    for (const auto &c : cases) {
        // The clipboard is filled in single-code mode: copy takes every selected item.
        gSheet.labelWidth = 0;
        for (int i = 0; i < c.clipboard; i++) {
            const int n = AddItem(kItemText);
            gItems[n]->extra = NewHandle(8);
            std::strcpy(reinterpret_cast<char *>(HLock(gItems[n]->extra)), "clip");
            HUnlock(gItems[n]->extra);
            gItems[n]->selected = 1;
        }
        LayoutKeyCommand('c');
        ASSERT_EQ(gClipSheet.lastItemIndex, c.clipboard - 1);
        DisposeItemList(gItems, &gSheet);
        gSheet.labelWidth = 1440;
        // The existing items are selected rectangles on purpose. Paste has to deselect them, or
        // the kind check below would meet a rectangle among the selected items.
        for (int i = 0; i < c.existing; i++)
            gItems[AddItem(kItemRect)]->selected = 1;
        // Pasted items go to the current layer, not the one they were copied from. The layer is
        // kept in bits 5 and 6 of layerFlags, which the check below extracts.
        gLayoutLayer = kLayerGuide;
        LayoutKeyCommand('V');
        EXPECT_EQ(gSheet.lastItemIndex + 1, c.existing + c.added) << c.existing << " + " << c.clipboard;
        int selected = 0;
        for (int i = 0; i <= gSheet.lastItemIndex; i++) {
            if (!gItems[i]->selected) continue;
            selected++;
            EXPECT_EQ(gItems[i]->kind, kItemText);
            EXPECT_EQ((gItems[i]->layerFlags >> 5) & 3, kLayerGuide);
            EXPECT_NE(gItems[i]->extra, gClipItems[0]->extra); // its own copy
        }
        // For the full table this expects 0, so the old selection is dropped even when nothing can
        // be pasted.
        EXPECT_EQ(selected, c.added);
        // The layer is a global that later cases and the next fill of the clipboard would
        // otherwise inherit.
        gLayoutLayer = kLayerMain;
        DisposeItemList(gItems, &gSheet);
        DisposeItemList(gClipItems, &gClipSheet);
    }
}

// Undo exchanges the items with the snapshot, so a second undo acts as a redo: "A C" becomes "A B
// C ", then "A C", then "A B C " again.
TEST_F(EditingTest, CutThenUndoTwice) {
    gSheet.labelWidth = 1440;
    gSheet.labelHeight = 720;
    MakeItems("A B* C");
    const int text = AddItem(kItemText);
    // The text item has no name, so its presence shows in Order() as the trailing space after C.
    gItems[text]->data[0] = 0;
    gItems[text]->extra = NewHandle(6);
    std::strcpy(reinterpret_cast<char *>(HLock(gItems[text]->extra)), "text");
    HUnlock(gItems[text]->extra);
    gItems[text]->selected = 1;
    // Makes the item's text handle the current one in gItemText. Cutting the item frees that
    // handle, so the global has to be cleared with it or it would dangle.
    LoadItemSettings(text);
    ASSERT_EQ(gItemText, gItems[text]->extra);

    LayoutKeyCommand('x');
    EXPECT_EQ(Order(), "A C");
    EXPECT_EQ(gItemText, nullptr) << "the deleted item's text is no longer the current one";
    EXPECT_EQ(gClipSheet.lastItemIndex, 1);
    // Changed after the cut took its snapshot, to show that undo brings back the items but not the
    // label height.
    gSheet.labelHeight = 999;
    LayoutKeyCommand('z');
    EXPECT_EQ(Order(), "A B C ");
    EXPECT_STREQ(reinterpret_cast<char *>(HLock(gItems[3]->extra)), "text");
    HUnlock(gItems[3]->extra);
    EXPECT_EQ(gSheet.labelHeight, 999) << "undo leaves the sheet's sizes";
    LayoutKeyCommand('Z');
    EXPECT_EQ(Order(), "A C");
    LayoutKeyCommand('z');
    EXPECT_EQ(Order(), "A B C ");
    // Paste twice: each paste owns its copies.
    LayoutKeyCommand('V');
    LayoutKeyCommand('V');
    // Four items after the undo plus two pastes of two make eight, so the last index is 7.
    EXPECT_EQ(gSheet.lastItemIndex, 7);
}

// Duplicates are appended after the originals in the same order and take over the selection: items
// 0 and 1 yield 2 and 3. The extra data must be a new handle with equal contents, since both items
// will dispose of their own.
TEST_F(EditingTest, DuplicateKeepsKindAndData) {
    gSheet.labelWidth = 1440;
    gSheet.labelHeight = 720;
    const int eps = AddItem(kItemPicture);
    // For a picture item barHeight holds the picture type, so losing it in the copy would change
    // how the data is read.
    gItems[eps]->barHeight = kPictureEps;
    gItems[eps]->bounds = Rect{1, 2, 30, 40};
    gItems[eps]->extra = NewHandle(10);
    std::strcpy(reinterpret_cast<char *>(HLock(gItems[eps]->extra)), "%!PS");
    HUnlock(gItems[eps]->extra);
    gItems[eps]->selected = 1;
    const int text = AddItem(kItemText);
    gItems[text]->selected = 1;

    LayoutKeyCommand('d');
    ASSERT_EQ(gSheet.lastItemIndex, 3);
    EXPECT_EQ(gItems[0]->selected, 0);
    EXPECT_EQ(gItems[1]->selected, 0);
    EXPECT_EQ(gItems[2]->selected, 1);
    EXPECT_EQ(gItems[2]->kind, kItemPicture);
    EXPECT_EQ(gItems[2]->barHeight, kPictureEps);
    EXPECT_EQ(gItems[2]->bounds.right, 30);
    ASSERT_NE(gItems[2]->extra, gItems[0]->extra);
    EXPECT_STREQ(reinterpret_cast<char *>(HLock(gItems[2]->extra)), "%!PS");
    HUnlock(gItems[2]->extra);
    EXPECT_EQ(gItems[3]->kind, kItemText);
    ASSERT_NE(gItems[3]->textBlocks[0], nullptr);

    // The data cannot be copied: alert 32, a duplicate without data.
    gItems[2]->selected = 0;
    gItems[3]->selected = 0;
    gItems[0]->selected = 1;
    // Empties the list of recorded alerts, so that the comparison below sees just the one raised
    // by the failing copy.
    TakeAlerts();
    gMemoryFailAfter = 2; // the new entry and the copied record, not its data
    DuplicateItem(0);
    // Switches the simulated failure off again before anything else allocates.
    gMemoryFailAfter = -1;
    EXPECT_EQ(TakeAlerts(), std::vector<std::string>{"Sorry not enough memory"});
    ASSERT_EQ(gSheet.lastItemIndex, 4);
    // The duplicate stays in the table with a null handle, not the original's. Sharing the handle
    // would free it twice, so code that uses extra has to allow for null here.
    EXPECT_EQ(gItems[4]->extra, nullptr);
    EXPECT_EQ(gItems[4]->barHeight, kPictureEps);
}

// Mode 1 centres across, 2 down and 3 both ways. Label sizes are in units ten times finer than
// item bounds: 3000 by 1000 is 300 by 100 in bounds. An item 100 wide starts at (300 - 100) / 2 =
// 100, one 40 high at (100 - 40) / 2 = 30, and one 400 wide at -50.
TEST_F(EditingTest, CentreOnTheLabel) {
    gSheet.labelWidth = 3000;
    gSheet.labelHeight = 1000;
    const struct {
        int how;
        Rect before, after;
    } cases[] = {
        {1, {0, 5, 100, 25}, {100, 5, 200, 25}},
        {2, {7, 0, 17, 40}, {7, 30, 17, 70}},
        {3, {0, 0, 100, 40}, {100, 30, 200, 70}},
        {1, {0, 0, 400, 10}, {-50, 0, 350, 10}}, // wider than the label: its middle on the label's
    };
    for (const auto &c : cases) {
        const int n = AddItem(kItemRect);
        gItems[n]->bounds = c.before;
        gItems[n]->selected = 1;
        AddItem(kItemRect); // not selected: stays
        CentreSelectedItems(c.how);
        EXPECT_EQ(gItems[n]->bounds.left, c.after.left) << c.how;
        EXPECT_EQ(gItems[n]->bounds.top, c.after.top) << c.how;
        EXPECT_EQ(gItems[n]->bounds.right, c.after.right) << c.how;
        EXPECT_EQ(gItems[n]->bounds.bottom, c.after.bottom) << c.how;
        EXPECT_EQ(gItems[n + 1]->bounds.left, 0);
        DisposeItemList(gItems, &gSheet);
    }
}

// Points are in view coordinates without the header strip; the origin of 32 is taken off and the
// zoom divided out. A hit may lie slightly outside: 1 unit off the rectangle's corner counts and 5
// does not; 4 off the diagonal counts and 10 does not.
TEST_F(EditingTest, FindItemsAndLines) {
    gSheet.labelWidth = 3000;
    gLayoutView.zoom = 100;
    gLayoutView.originX = 32;
    gLayoutView.originY = 32;
    const int rect = AddItem(kItemRect);
    gItems[rect]->bounds = Rect{10, 10, 60, 40};
    const int line = AddItem(kItemLine);
    gItems[line]->bounds = Rect{100, 100, 200, 200}; // a diagonal
    const int guide = AddItem(kItemRect);
    gItems[guide]->bounds = Rect{300, 300, 320, 320};
    // Puts the item on layer 1, the guide layer. It is not found while the main layer is current,
    // but is once gLayoutLayer changes.
    gItems[guide]->layerFlags = 1 << 5;
    const struct {
        int x, y, found;
    } cases[] = {
        {32 + 20, 32 + 20, rect},   {32 + 150, 32 + 154, line}, {32 + 150, 32 + 146, line},
        {32 + 154, 32 + 150, line}, {32 + 150, 32 + 160, -1},   {32 + 160, 32 + 150, -1},
        {32 + 310, 32 + 310, -1},   {32 + 9, 32 + 9, rect},     {32 + 5, 32 + 5, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FindItemAt(c.x, c.y), c.found) << c.x << ", " << c.y;
    gLayoutLayer = kLayerGuide;
    EXPECT_EQ(FindItemAt(32 + 310, 32 + 310), guide);
    gLayoutLayer = kLayerMain;
    // Inside the selection only a selected item answers.
    gItems[rect]->selected = 1;
    // The point at 150, 152 is close enough to the line to hit it, but it lies within the
    // selection bounds and the line is not selected, so the answer is -1.
    gSelectionBounds = Rect{0, 0, 250, 250};
    EXPECT_EQ(FindItemAt(32 + 150, 32 + 152), -1);
    EXPECT_EQ(FindItemAt(32 + 20, 32 + 20), rect);
    // A zoomed view.
    gSelectionBounds = Rect{};
    gLayoutView.zoom = 200;
    // At zoom 200 the offsets 100 and 60 halve to 50 and 30, inside the rectangle of 10 to 60 by
    // 10 to 40. Unscaled they would miss it.
    EXPECT_EQ(FindItemAt(32 + 100, 32 + 60), rect);
    EXPECT_EQ(SelectItemsInRect(Rect{0, 0, 200, 200}), rect);
}

// Handles 1 to 4 are the corners left top, right top, left bottom and right bottom; 5 to 8 are the
// middles of the left, right, top and bottom edges. A point 2 pixels off still hits and one 3 off
// does not, so 202, 48 gives 2 while 103, 50 gives 0.
TEST_F(EditingWindowTest, HandlesAndDragAxis) {
    const Rect r{100, 50, 200, 90};
    const struct {
        int x, y, handle;
    } cases[] = {{100, 50, 1}, {202, 48, 2}, {98, 92, 3},  {200, 90, 4}, {100, 70, 5}, {201, 71, 6},
                 {150, 50, 7}, {152, 90, 8}, {150, 70, 0}, {103, 50, 0}, {100, 73, 0}, {0, 0, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(HitSelectionHandle(c.x, c.y, r), c.handle) << c.x << ", " << c.y;
    // Without Shift the drag is free and the axis is 0. With Shift down the larger of the two
    // distances decides between 1 and 2.
    EXPECT_EQ(GetDragAxis(0, 0, 10, 50), 0);
    InjectKeyDown(VK_SHIFT);
    StandInPumpMessages();
    EXPECT_EQ(GetDragAxis(0, 0, 10, 50), 1);
    EXPECT_EQ(GetDragAxis(0, 0, 50, 10), 2);
    // The key is released and the message handled, so that no later test starts with Shift held.
    InjectKeyUp(VK_SHIFT);
    StandInPumpMessages();
}

// Drags each handle by 10 across and 7 down. A corner moves its two edges, a middle handle one
// edge, and the other edges must stay put.
TEST_F(EditingWindowTest, ResizeByEachHandleWithTheMouse) {
    OpenWindow();
    gSheet.labelWidth = 3000;
    const int n = AddItem(kItemRect);
    const Rect start{50, 50, 150, 110};
    // In the window: moved by the origin and the header strip.
    const int left = 32 + 50, top = 32 + 20 + 50, right = 32 + 150, bottom = 32 + 20 + 110;
    const int midH = (left + right) / 2, midV = (top + bottom) / 2;
    const struct {
        int handle, x, y;
        Rect after;
    } cases[] = {
        {1, left, top, {60, 57, 150, 110}},    {2, right, top, {50, 57, 160, 110}},
        {3, left, bottom, {60, 50, 150, 117}}, {4, right, bottom, {50, 50, 160, 117}},
        {5, left, midV, {60, 50, 150, 110}},   {6, right, midV, {50, 50, 160, 110}},
        {7, midH, top, {50, 57, 150, 110}},    {8, midH, bottom, {50, 50, 150, 117}},
    };
    for (const auto &c : cases) {
        gItems[n]->bounds = start;
        gItems[n]->selected = 1;
        QueueDrag(c.x, c.y, c.x + 10, c.y + 7);
        // The queued mouse points include the 20-pixel header strip, but the call takes y without
        // it, so the header height is subtracted here alone.
        EXPECT_EQ(ResizeItemByHandle(n, c.x, c.y - gLayoutHeaderHeight), c.handle);
        const Rect &b = gItems[n]->bounds;
        EXPECT_EQ((std::vector<int>{b.left, b.top, b.right, b.bottom}),
                  (std::vector<int>{c.after.left, c.after.top, c.after.right, c.after.bottom}))
            << "handle " << c.handle;
        // Clears out messages left from the drag, which the next case's mouse loop could otherwise
        // pick up.
        StandInPumpMessages();
    }
    // Not selected, or a barcode: no handle, nothing moves.
    gItems[n]->bounds = start;
    gItems[n]->selected = 0;
    EXPECT_EQ(ResizeItemByHandle(n, left, top - gLayoutHeaderHeight), 0);
    gItems[n]->selected = 1;
    gItems[n]->kind = kItemBarcode;
    EXPECT_EQ(ResizeItemByHandle(n, left, top - gLayoutHeaderHeight), 0);
    // A line has its two ends only: its start (left, top) and its end (right, bottom).
    gItems[n]->kind = kItemLine;
    EXPECT_EQ(ResizeItemByHandle(n, midH, top - gLayoutHeaderHeight), 0);
    EXPECT_EQ(ResizeItemByHandle(n, right, top - gLayoutHeaderHeight), 0);
    QueueDrag(right, bottom, right + 5, bottom + 5);
    // The end moves from 150, 110 to 155, 115, which also shows that the refused calls above left
    // the bounds at their start values.
    EXPECT_EQ(ResizeItemByHandle(n, right, bottom - gLayoutHeaderHeight), 4);
    EXPECT_EQ(gItems[n]->bounds.right, 155);
    EXPECT_EQ(gItems[n]->bounds.bottom, 115);
}

// The press at client 60, 60 is passed as 60, 40 because the header strip takes 20 off y, and the
// end point is treated alike: a release at 160, 90 gives the corner 160, 70. Closed shapes come
// back with their corners ordered, while a line keeps its direction even if right is less than
// left.
TEST_F(EditingWindowTest, NewItemOutlineFollowsTheMouse) {
    OpenWindow();
    const struct {
        int kind;
        int toX, toY;
        Rect r;
    } cases[] = {
        {kItemRect, 160, 90, {60, 40, 160, 70}},
        {kItemOval, 20, 30, {20, 10, 60, 40}}, // dragged up and left: ordered
        {kItemLine, 20, 30, {60, 40, 20, 10}}, // a line keeps its start and end
        {kItemRoundRect, 100, 100, {60, 40, 100, 80}},
    };
    for (const auto &c : cases) {
        QueueDrag(60, 60, c.toX, c.toY);
        Rect r{};
        EXPECT_EQ(TrackNewItemOutline(&r, 60, 40, c.kind), 0);
        EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}),
                  (std::vector<int>{c.r.left, c.r.top, c.r.right, c.r.bottom}))
            << c.kind;
        StandInPumpMessages();
    }
}

// The reset between tests gives back the items of the document, the undo snapshot and the item
// clipboard with their texts, so that none is left over at the end of a test program (under
// AddressSanitizer each block is seen freed).
TEST_F(EditingTest, ResetGivesTheItemsBack) {
    gSheet.labelWidth = 1440;
    MakeItems("A* B");
    const int text = AddItem(kItemText);
    gItems[text]->extra = NewHandle(6);
    gItems[text]->selected = 1;
    TakeUndoSnapshot();
    CopySelectedItems();
    // The snapshot takes all three items, the clipboard just the two selected ones, A and the
    // text.
    ASSERT_EQ(gUndoSheet.lastItemIndex, 2);
    ASSERT_EQ(gClipSheet.lastItemIndex, 1);
    // Addresses noted before the reset: three items, three undo items and two clipboard items,
    // plus the text's data block, make nine. Afterwards they serve as plain addresses to look up
    // and are not read through.
    std::vector<const void *> blocks;
    for (LayoutItem **table : {gItems, gUndoItems, gClipItems})
        for (int i = 0; i < 3 && table[i]; i++)
            blocks.push_back(table[i]);
    blocks.push_back(HLock(gItems[text]->extra));
    ASSERT_EQ(blocks.size(), 9u);

    ResetAllGlobals();
    for (LayoutItem **table : {gItems, gUndoItems, gClipItems})
        for (int i = 0; i < kMaxItems; i++)
            EXPECT_EQ(table[i], nullptr);
#if defined(__SANITIZE_ADDRESS__)
    for (const void *block : blocks)
        EXPECT_TRUE(__asan_address_is_poisoned(block)) << "freed";
#endif
}

// layerFlags packs the repeat value above bit 6, so storing it must leave the lower seven bits
// alone. 300 << 7 is 38400, beyond a signed 16-bit value, hence the comparison as uint16_t; with
// 0x7F it makes 38527. Storing 0 clears the upper part again.
TEST_F(EditingTest, RepeatLeftKeepsTheLowBits) {
    const int n = AddItem(kItemBarcode);
    gItems[n]->layerFlags = 0x7F;
    gRepeatLeft = 300;
    StoreItemRepeatLeft(n);
    EXPECT_EQ(uint16_t(gItems[n]->layerFlags), uint16_t(0x7F | (300 << 7)));
    gRepeatLeft = 0;
    StoreItemRepeatLeft(n);
    EXPECT_EQ(gItems[n]->layerFlags, 0x7F);
}

// Follows the order the palette works in: load the item into the settings globals, change those,
// store them back to the item, then show it. An index of -1 means no item and must also return 0.
TEST_F(EditingWindowTest, PaletteShowsTheItem) {
    const int n = AddItem(kItemBarcode);
    LoadItemSettings(n);
    gDataSource = kDataSerial;
    std::strcpy(gItemTemplate, "000123");
    std::strcpy(gSerialPrefix, "AB");
    gCodeDataLength = 6;
    StoreItemSettings(n, 4);
    EXPECT_EQ(ShowItemInPalette(n), 0);
    EXPECT_EQ(gDataSource, kDataSerial);
    EXPECT_EQ(ShowItemInPalette(-1), 0);
    EXPECT_EQ(gPalettePage, 4);
    EXPECT_EQ(gColourTarget, 1);
}
