// Event translation: synthetic message sequences (injected input, posted and sent messages) and
// the events GetNextEvent makes of them.
#include "frame/events.h"

#include "frame/windowprocs.h"
#include "tests/frame/frametest.h"
#include "toolbox/textedit.h"
#include "toolbox/windows.h"

namespace {

// Fills the message queue with injected or posted input, lets GetNextEvent take it and compares
// the records that come out. The fixture starts the palette and drains the events of that start,
// so a test counts what its own input caused. TakeEvents fetches without dispatching, so the
// checks see the translation and not what the program later does with an event. Global state that
// the translation changes, such as gOptionKeyDown, is checked beside the records.
class EventsTest : public FrameTest {
  protected:
    void SetUp() override {
        FrameTest::SetUp();
        StartPalette();
        // A static label at (20, 30) of the main window's client area, subclassed as the
        // program's controls are.
        label_ = CreateWindowExA(0, "static", "Label", WS_CHILD | WS_VISIBLE, 20, 30, 60, 16, gMainWindow, nullptr,
                                 nullptr, nullptr);
        SetWindowLongPtrA(label_, GWLP_WNDPROC, LONG_PTR(ControlSubclassProc));
        // The keys go to the data field, as after a click in it.
        SetFocus(gCodeFields[16]);
        TakeEvents();
    }

    HWND label_ = nullptr;
};

// The compared fields of an EventRecord, in the order the braces give them: {kMouseDown, 0, 25,
// 35, 0} is a press at h 25, v 35 with message and modifiers 0. The record's `when` is left out,
// so an expected list does not depend on the clock.
struct Expected {
    int32_t what;
    int32_t message;
    int32_t h, v;
    int32_t modifiers;
};

void ExpectEvents(const std::vector<EventRecord> &events, const std::vector<Expected> &expected) {
    // Fatal, because the loop below indexes both vectors by the size of the first. It leaves this
    // function alone; the calling test goes on with its next statement.
    ASSERT_EQ(events.size(), expected.size());
    for (size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].what, expected[i].what);
        EXPECT_EQ(events[i].message, expected[i].message);
        EXPECT_EQ(events[i].where.h, expected[i].h);
        EXPECT_EQ(events[i].where.v, expected[i].v);
        EXPECT_EQ(events[i].modifiers, expected[i].modifiers);
    }
}

// Only the events of a kind (paint requests and activations come and go with the windows).
std::vector<EventRecord> OfKind(const std::vector<EventRecord> &events, int32_t what) {
    std::vector<EventRecord> out;
    for (const EventRecord &e : events)
        if (e.what == what) out.push_back(e);
    return out;
}

TEST_F(EventsTest, KeysAsTheProgramSeesThem) {
    struct Case {
        const char *name;
        // A plain function pointer, so the lambdas in the table can capture nothing.
        void (*input)();
        std::vector<Expected> events;
        int latch;
    } cases[] = {
        {"Ctrl+C gives the capital letter, not the control character",
         [] { InjectChord(VK_CONTROL, 'C'); },
         {{kKeyDown, 'C', 0, 0, 3}},
         0},
        {"Ctrl+Z", [] { InjectChord(VK_CONTROL, 'Z'); }, {{kKeyDown, 'Z', 0, 0, 3}}, 0},
        {"Ctrl+M (a Return character)", [] { InjectChord(VK_CONTROL, 'M'); }, {{kKeyDown, 'M', 0, 0, 3}}, 0},
        {"Alt+Z makes no event but sets the latch", [] { InjectChord(VK_MENU, 'Z'); }, {}, 1},
        {"the Alt key alone sets no latch", [] { InjectKey(VK_MENU); }, {}, 0},
        {"Alt+5", [] { InjectChord(VK_MENU, '5'); }, {{kKeyDown, '5', 0, 0, 0}}, 1},
        {"Alt+Y", [] { InjectChord(VK_MENU, 'Y'); }, {{kKeyDown, 'Y', 0, 0, 0}}, 1},
        {"Alt+Left", [] { InjectChord(VK_MENU, VK_LEFT); }, {{kKeyDown, kLeftArrow, 0, 0, 0}}, 1},
        {"Alt+Down", [] { InjectChord(VK_MENU, VK_DOWN); }, {{kKeyDown, kDownArrow, 0, 0, 0}}, 1},
        {"typed characters",
         [] { InjectText("a5]"); },
         {{kKeyDown, 'a', 0, 0, 0}, {kKeyDown, '5', 0, 0, 0}, {kKeyDown, ']', 0, 0, 0}},
         0},
        {"Return, Tab and Backspace",
         [] { InjectText("\r\t\b"); },
         {{kKeyDown, 13, 0, 0, 0}, {kKeyDown, 9, 0, 0, 0}, {kKeyDown, 8, 0, 0, 0}},
         0},
        {"the Delete key", [] { InjectKey(VK_DELETE); }, {{kKeyDown, kDeleteKey, 0, 0, 0}}, 0},
        {"an arrow without Alt makes no event", [] { InjectKey(VK_RIGHT); }, {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The latch outlives the key that set it: after the Alt+Z row it holds 1, and the next row
        // expects 0 from the Alt key alone.
        gOptionKeyDown = 0;
        c.input();
        // Draining the queue here also keeps one row's messages out of the next.
        ExpectEvents(OfKind(TakeEvents(), kKeyDown), c.events);
        EXPECT_EQ(gOptionKeyDown, c.latch);
    }
    EXPECT_EQ(FieldText(gCodeFields[16]), "") << "the field typed nothing itself";
}

TEST_F(EventsTest, ClickOnAStaticMovesToItsParent) {
    InjectClientClick(label_, 5, 5);
    const std::vector<EventRecord> events = TakeEvents();
    // The label stands at (20, 30) in its parent, so its own point (5, 5) must be reported as h 20
    // + 5 = 25, v 30 + 5 = 35.
    ExpectEvents(OfKind(events, kMouseDown), {{kMouseDown, 0, 25, 35, 0}});
    ExpectEvents(OfKind(events, kMouseUp), {{kMouseUp, 0, 25, 35, 0}});
    EXPECT_EQ(FieldText(label_), "Label") << "the label is left untouched";
}

TEST_F(EventsTest, ClickInTheMainWindowGivesItsClientPoint) {
    InjectClientClick(gMainWindow, 70, 120);
    ExpectEvents(OfKind(TakeEvents(), kMouseDown), {{kMouseDown, 0, 70, 120, 0}});
    WindowPtr hit = nullptr;
    EXPECT_EQ(FindWindow(70, 120, &hit), kInContent);
}

TEST_F(EventsTest, MenuChoiceIsAMouseDownInTheMenuBar) {
    InjectMenuChoice(gFrameWindow, 12902); // File > Open
    // The point carries the command number: 12902 splits into v 129 and h 2, while the message
    // names the frame window.
    ExpectEvents(OfKind(TakeEvents(), kMouseDown), {{kMouseDown, WindowEventMessage(gFrameWindow), 2, 129, 0}});
    WindowPtr hit = nullptr;
    EXPECT_EQ(FindWindow(2, 129, &hit), kInMenuBar);
    EXPECT_EQ(hit, gFrameWindow);
}

TEST_F(EventsTest, TimerAndQuitMakeNoEventAndLeaveTheRecord) {
    // Filled with recognisable values, so that a field overwritten by a call that reports no event
    // shows up.
    EventRecord record{kKeyDown, 77, 1234, Point{5, 6}, 3};
    StandInAdvanceClock(1500); // the frame's one-second timer is due
    MSG msg;
    // Looks without removing, to prove that a timer message is waiting; with an empty queue the 0
    // below would say nothing about timers.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));
    EXPECT_EQ(GetNextEvent(0xFFFF, &record), 0);
    EXPECT_EQ(record.what, kKeyDown);
    EXPECT_EQ(record.message, 77);
    EXPECT_EQ(record.when, 1234);
    EXPECT_EQ(record.where.h, 5);
    EXPECT_EQ(record.modifiers, 3);

    PostQuitMessage(0);
    EXPECT_EQ(GetNextEvent(0xFFFF, &record), 0);
    EXPECT_EQ(gLoopResult, 0) << "the quit message ends nothing";
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) << "it was taken";
}

TEST_F(EventsTest, PaintRequestIsAnUpdateOfItsWindow) {
    InvalidateRect(gMainWindow, nullptr, TRUE);
    // Nothing here dispatches the events, so nothing paints in answer to them; the limit of 5 ends
    // the loop if the request keeps coming back.
    const std::vector<EventRecord> updates = OfKind(TakeEvents(5), kUpdateEvt);
    ASSERT_FALSE(updates.empty());
    EXPECT_EQ(EventWindow(updates[0].message), gMainWindow);
}

TEST_F(EventsTest, ClickOnAnInactiveWindowOnlyActivatesIt) {
    Rect bounds{300, 300, 400, 400};
    Str255 title = {5, 'O', 't', 'h', 'e', 'r'};
    WindowPtr other = NewWindow(nullptr, &bounds, title, 1, 16, nullptr, 0, 0);
    // Creating a window may activate it, so the main window is made active again and the messages
    // of that change are drained before the click.
    SetActiveWindow(gMainWindow);
    TakeEvents();
    ASSERT_NE(GetActiveWindow(), other);
    PostMessageA(other, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    EventRecord e{};
    EXPECT_EQ(GetNextEvent(0xFFFF, &e), 0);
    EXPECT_EQ(GetActiveWindow(), other);
}

TEST_F(EventsTest, ButtonClickReachesTheParentAtTheCursor) {
    HWND button = CreateWindowExA(0, "button", "Go", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 120, 60, 20,
                                  gMainWindow, HMENU(7), nullptr, nullptr);
    SetWindowLongPtrA(button, GWLP_WNDPROC, LONG_PTR(ControlSubclassProc));
    InjectClientClick(button, 4, 6);
    const std::vector<EventRecord> downs = OfKind(TakeEvents(), kMouseDown);
    ASSERT_EQ(downs.size(), 1u) << "the press itself is the button's; its release reports the click";
    // The button's corner (10, 120) plus the click at (4, 6) inside it.
    EXPECT_EQ(downs[0].where.h, 14);
    EXPECT_EQ(downs[0].where.v, 126);
    EXPECT_EQ(gLastMessageWindow, gMainWindow);
}

TEST_F(EventsTest, DoubleClickAndFieldNotificationsMakeNoMouseDown) {
    // The data field takes its own clicks; what it tells its parent makes no event.
    InjectClientClick(gCodeFields[16], 10, 5);
    EXPECT_TRUE(OfKind(TakeEvents(), kMouseDown).empty());
    EXPECT_EQ(GetFocus(), gCodeFields[16]);
    // Posted directly, so no single press comes before it that could make a kMouseDown of its own.
    PostMessageA(gMainWindow, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, 10));
    EventRecord e{};
    EXPECT_EQ(GetNextEvent(0xFFFF, &e), 0);
}

} // namespace
