// The queue: sent messages run at once (nested too), posted messages come before input, WM_PAINT
// only when nothing else waits and once per invalid region, WM_TIMER last, WM_QUIT ends
// GetMessage; filters, translation, dispatch of timer procedures, wait sources, sends from other
// programs.
#include "tests/platform/user/user_fixture.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

// Most tests here pump once right after making a window, so that its first paint does not mix with
// the messages they are about to count.
class MessagesTest : public UserTest {};

// Takes messages until none is left, dispatches each one, and returns their numbers in order of
// arrival. Dispatching matters: a paint request goes away only when the window has handled it.
std::vector<UINT> Drain(HWND filter = nullptr) {
    std::vector<UINT> out;
    MSG msg;
    while (PeekMessageA(&msg, filter, 0, 0, PM_REMOVE)) {
        out.push_back(msg.message);
        // Translation adds the character message to the queue, so it shows up in the result after
        // its key press.
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        // A WM_PAINT comes back for as long as the window has an invalid region. If dispatching
        // did not validate it, the loop would never end, so it stops here.
        if (msg.message == WM_PAINT && GetUpdateRect(msg.hwnd, nullptr, FALSE)) break;
    }
    return out;
}

} // namespace

TEST_F(MessagesTest, SentMessagesRunBeforeTheCallerContinuesEvenInsideAHandler) {
    HWND a = MakeWindow("A");
    HWND b = MakeWindow("B");
    std::vector<std::string> trace;
    On(b, WM_USER + 2, [&](HWND, UINT, WPARAM w, LPARAM, LRESULT *r) {
        trace.push_back("B handles " + std::to_string(w));
        *r = 42;
        return true;
    });
    On(a, WM_USER + 1, [&](HWND, UINT, WPARAM, LPARAM, LRESULT *r) {
        trace.push_back("A begins");
        // The send runs B's handler to its end before returning, inside A's own handler. The
        // answer 42 comes back here, and A passes on 43.
        LRESULT inner = SendMessageA(b, WM_USER + 2, 7, 0);
        trace.push_back("A got " + std::to_string(inner));
        *r = inner + 1;
        return true;
    });
    EXPECT_EQ(SendMessageA(a, WM_USER + 1, 0, 0), 43);
    trace.push_back("caller continues");
    EXPECT_EQ(trace, (std::vector<std::string>{"A begins", "B handles 7", "A got 42", "caller continues"}));
    // A send to a handle that is no window answers 0.
    EXPECT_EQ(SendMessageA(reinterpret_cast<HWND>(0x1234), WM_USER, 0, 0), 0); // no such window
}

TEST_F(MessagesTest, PostedMessagesComeFirstInOrderThenInputInOrder) {
    HWND w = MakeWindow();
    StandInPumpMessages();
    InjectKey('A'); // input before the posted messages
    PostMessageA(w, WM_USER + 1, 0, 0);
    PostMessageA(w, WM_USER + 2, 0, 0);
    // The key was injected first but waits behind both posted messages. WM_CHAR comes before
    // WM_KEYUP because translating the press posts it, and posted messages go ahead of waiting
    // input.
    EXPECT_EQ(Drain(), (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
    EXPECT_FALSE(PostMessageA(reinterpret_cast<HWND>(0x1234), WM_USER, 0, 0));
}

TEST_F(MessagesTest, PaintComesWhenNothingElseWaitsAndOncePerInvalidRegion) {
    HWND w = MakeWindow();
    StandInPumpMessages(); // the first paint
    Log().clear();
    // The two rectangles do not touch. The update rectangle below must enclose both: left and top
    // 10 from the first, right 70 and bottom 80 from the second.
    RECT a{10, 10, 20, 20}, b{50, 60, 70, 80};
    InvalidateRect(w, &a, TRUE);
    InvalidateRect(w, &b, FALSE);
    // Posted after both invalidations, yet it must be delivered before the paint.
    PostMessageA(w, WM_USER, 0, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_USER));
    // Only looks at the paint request, so the region is still invalid when it is measured next.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, UINT(WM_PAINT));
    RECT update;
    ASSERT_TRUE(GetUpdateRect(w, &update, FALSE));
    EXPECT_EQ(update.left, 10);
    EXPECT_EQ(update.top, 10);
    EXPECT_EQ(update.right, 70);
    EXPECT_EQ(update.bottom, 80);
    EXPECT_EQ(Drain(), (std::vector<UINT>{WM_PAINT}));
    // Two invalidations end in one paint. The erase follows it because the first rectangle asked
    // for erasing, and it is sent while the paint is being handled.
    EXPECT_EQ(Messages(w, {WM_PAINT, WM_ERASEBKGND}), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
}

TEST_F(MessagesTest, AWindowThatDoesNotValidateIsAskedAgain) {
    // There is no pump here, so the window's first paint is still due and starts the loop.
    HWND w = MakeWindow();
    On(w, WM_PAINT, [](HWND, UINT, WPARAM, LPARAM, LRESULT *r) {
        *r = 1; // handled without BeginPaint: the region stays invalid
        return true;
    });
    MSG msg;
    for (int i = 0; i < 3; i++) {
        ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.message, UINT(WM_PAINT));
        DispatchMessageA(&msg);
    }
    // Validating without drawing is enough to end the requests.
    ValidateRect(w, nullptr);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessagesTest, PaintBeforeTimersAndTimersWhenDue) {
    HWND w = MakeWindow();
    StandInPumpMessages();
    EXPECT_EQ(SetTimer(w, 7, 100, nullptr), UINT_PTR(7));
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    // One millisecond short of the period of 100, so the timer must not be due yet.
    StandInAdvanceClock(99);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    StandInAdvanceClock(1000); // ten periods: still one message
    InvalidateRect(w, nullptr, TRUE);
    // The paint goes first although the timer had been due before the invalidation. The missed
    // periods are not made up for: there is one WM_TIMER.
    EXPECT_EQ(Drain(), (std::vector<UINT>{WM_PAINT, WM_TIMER}));
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    StandInAdvanceClock(100);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_TIMER));
    EXPECT_EQ(msg.wParam, WPARAM(7));
    EXPECT_TRUE(KillTimer(w, 7));
    // The second call fails because the timer is already gone.
    EXPECT_FALSE(KillTimer(w, 7));
    StandInAdvanceClock(1000);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
}

TEST_F(MessagesTest, GetMessageWaitsForTheTimerAndTimerProceduresAreCalled) {
    HWND w = MakeWindow();
    StandInPumpMessages();
    // The timer procedure has to be a plain function, so its lambda cannot capture and the count
    // is static. It is set to zero by hand because a static would keep its value if the test ran
    // again in the same process.
    static int calls;
    calls = 0;
    // Without a window the id passed in is not used; the call picks one and returns it, and
    // KillTimer needs that value.
    UINT_PTR id = SetTimer(nullptr, 0, 1000, [](HWND, UINT message, UINT_PTR, DWORD) {
        EXPECT_EQ(message, UINT(WM_TIMER));
        calls++;
    });
    EXPECT_NE(id, UINT_PTR(0));
    DWORD start = GetTickCount();
    MSG msg;
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.message, UINT(WM_TIMER));
    EXPECT_EQ(msg.hwnd, nullptr);
    EXPECT_GE(GetTickCount() - start, 1000u); // the manual clock moved instead of sleeping
    // With a timer procedure set, dispatching calls it instead of a window procedure; this message
    // has no window at all.
    DispatchMessageA(&msg);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(KillTimer(nullptr, id));
    (void)w;
}

// WaitMessage ends on what arrived after the last look only: a key and a due timer that a look for
// the mouse left in the queue do not end it (a loop polling for a click would spin on them), the
// next timer coming due does, and so does input, a message or a paint request that arrives later.
TEST_F(MessagesTest, WaitMessageEndsOnlyOnWhatArrivedAfterTheLastLook) {
    HWND w = MakeWindow();
    StandInPumpMessages();
    SetTimer(w, 1, 100, nullptr);
    SetTimer(w, 2, 500, nullptr);
    // 150 ms are over: timer 1 (100) is due, and timer 2 (500) has 350 to go. That is where the
    // 350 below comes from.
    StandInAdvanceClock(150); // timer 1 is due
    InjectKey('A');
    MSG msg;
    // Finds no mouse message, but it counts as a look at the queue, so the key and timer 1 are no
    // longer new to WaitMessage.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSEHWHEEL, PM_REMOVE));
    DWORD start = GetTickCount();
    EXPECT_TRUE(WaitMessage());
    EXPECT_GE(GetTickCount() - start, 350u) << "it did not wait for timer 2";
    // Two entries, the press and the release of the one key.
    EXPECT_EQ(StandInPendingInput(), 2u) << "the key stays queued";
    for (int kind = 0; kind < 3; kind++) {
        SCOPED_TRACE(kind);
        // Looking again in each round makes everything so far old, so only the one event injected
        // next can end the wait.
        EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSEHWHEEL, PM_REMOVE));
        if (kind == 0)
            InjectMouseMove(5, 5);
        else if (kind == 1)
            PostMessageA(w, WM_USER, 0, 0);
        else
            InvalidateRect(w, nullptr, FALSE);
        start = GetTickCount();
        EXPECT_TRUE(WaitMessage());
        // No time passed, so the wait returned at once on the new event and did not run on to a
        // timer.
        EXPECT_EQ(GetTickCount() - start, 0u);
    }
    KillTimer(w, 1);
    KillTimer(w, 2);
    Drain();
}

TEST_F(MessagesTest, QuitEndsGetMessageAfterThePostedMessages) {
    HWND w = MakeWindow();
    StandInPumpMessages();
    PostMessageA(w, WM_USER, 0, 0);
    // The quit is held back until the posted messages are used up, so even the message posted
    // after it still comes first.
    PostQuitMessage(3);
    PostMessageA(w, WM_USER + 1, 0, 0);
    MSG msg;
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.message, UINT(WM_USER));
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.message, UINT(WM_USER + 1));
    // FALSE is how GetMessage reports WM_QUIT and ends a message loop. The message is filled in
    // all the same, with the exit code 3 in wParam.
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    EXPECT_EQ(msg.wParam, WPARAM(3));
    // Nothing can arrive any more: a headless GetMessage says so instead of waiting for ever.
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), -1);
}

TEST_F(MessagesTest, DestroyingAWindowPostsTheQuitOfItsProcedure) {
    HWND w = MakeWindow();
    On(w, WM_DESTROY, [](HWND, UINT, WPARAM, LPARAM, LRESULT *r) {
        PostQuitMessage(0);
        *r = 0;
        return true;
    });
    // If this message outlived its window, it would come ahead of the quit and GetMessage would
    // answer TRUE.
    PostMessageA(w, WM_USER, 0, 0);
    // The handler above runs inside this call, so the quit is already waiting when it returns.
    DestroyWindow(w);
    MSG msg;
    // The destroyed window's posted message went with it.
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
}

TEST_F(MessagesTest, PeekFiltersByWindowAndRange) {
    HWND a = MakeWindow("A");
    HWND b = MakeWindow("B");
    StandInPumpMessages();
    PostMessageA(a, WM_USER + 1, 0, 0);
    PostMessageA(b, WM_USER + 2, 0, 0);
    PostMessageA(nullptr, WM_USER + 3, 0, 0);
    MSG msg;
    // The message for A was posted earlier but is passed over, since the filter names B.
    ASSERT_TRUE(PeekMessageA(&msg, b, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, UINT(WM_USER + 2));
    // The handle -1 selects only messages posted without a window.
    ASSERT_TRUE(PeekMessageA(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_USER + 3));
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_USER + 5, WM_USER + 9, PM_REMOVE));
    // A range of one number takes B's message from behind A's, which keeps its place and is
    // fetched next.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER + 2, WM_USER + 2, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, b);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_USER + 1));
    // A mouse-only filter takes a click and leaves a key waiting before it.
    InjectKey('Q');
    POINT p = Centre(a);
    InjectClick(p.x, p.y);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE));
    // An injected click begins with a move to its point, so the move is the first mouse message
    // found.
    EXPECT_EQ(msg.message, UINT(WM_MOUSEMOVE));
    // The key was injected before the click and is still there, so the mouse filter did not throw
    // it away.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_KEYDOWN));
}

TEST_F(MessagesTest, TranslationGivesTheCharacterOfTheKeyboardState) {
    HWND w = MakeWindow();
    StandInPumpMessages();
    // Keys go to the window with the focus, so it is set explicitly.
    SetFocus(w);
    static const struct {
        const char *what;
        UINT modifier; // 0 for none
        UINT key;
        UINT message;
        // The expected wParam of the character message. With Control a letter gives its place in
        // the alphabet, so C gives 3, and with Alt the character comes as WM_SYSCHAR.
        WPARAM character;
    } kCases[] = {
        {"plain letter", 0, 'A', WM_CHAR, 'a'},         {"shifted letter", VK_SHIFT, 'A', WM_CHAR, 'A'},
        {"shifted digit", VK_SHIFT, '2', WM_CHAR, '@'}, {"control letter", VK_CONTROL, 'C', WM_CHAR, 3},
        {"alt letter", VK_MENU, 'X', WM_SYSCHAR, 'x'},  {"return", 0, VK_RETURN, WM_CHAR, 13},
        {"minus", 0, VK_OEM_MINUS, WM_CHAR, '-'},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.what);
        // Clears the characters of the case before, which could otherwise match this one.
        Log().clear();
        if (c.modifier)
            InjectChord(c.modifier, c.key);
        else
            InjectKey(c.key);
        StandInPumpMessages();
        bool found = false;
        // The log also holds the key messages, for a chord those of the modifier too, so it is
        // searched for the expected kind.
        for (const LoggedMessage &m : Log())
            if (m.message == c.message) {
                EXPECT_EQ(m.wParam, c.character);
                found = true;
            }
        EXPECT_TRUE(found);
    }
    // A character with no key of its own comes as VK_PACKET and is translated to itself.
    Log().clear();
    InjectText("\xE9");
    StandInPumpMessages();
    EXPECT_EQ(Messages(w, {WM_KEYDOWN, WM_CHAR, WM_KEYUP}), (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
    // The key press carries VK_PACKET in place of a real key, and the character itself appears
    // only in WM_CHAR.
    EXPECT_EQ(Log()[0].wParam, WPARAM(VK_PACKET));
    for (const LoggedMessage &m : Log())
        if (m.message == WM_CHAR) {
            EXPECT_EQ(m.wParam, WPARAM(0xE9));
        }
}

TEST_F(MessagesTest, RepliesToMessagesOfOtherPrograms) {
    EXPECT_FALSE(InSendMessage());
    EXPECT_FALSE(ReplyMessage(1));
    static LRESULT replied;
    // Starts at a value that is not sent as a reply, so a reply of 0 can be told from no reply.
    replied = -1;
    // From here the program counts as handling a message sent by another program, until it replies
    // or leaves.
    StandInEnterExternalSend([](LRESULT r, void *) { replied = r; }, nullptr);
    EXPECT_TRUE(InSendMessage());
    EXPECT_TRUE(ReplyMessage(0));
    EXPECT_EQ(replied, 0);
    EXPECT_FALSE(InSendMessage());
    EXPECT_FALSE(ReplyMessage(5)); // answered once
    // Leaving reports whether a reply was given: true after the ReplyMessage above, false for the
    // second round, which never replied.
    EXPECT_TRUE(StandInLeaveExternalSend());
    StandInEnterExternalSend(nullptr, nullptr);
    EXPECT_FALSE(StandInLeaveExternalSend());
}

TEST_F(MessagesTest, WaitSourcesAreServedInsideTheMessageWait) {
    HWND w = MakeWindow();
    StandInPumpMessages();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // The wait source keeps only a pointer to this local, so the source has to be removed before
    // the test returns.
    struct Context {
        HWND hwnd;
        int reads;
    } context{w, 0};
    StandInAddWaitSource(
        fds[0],
        [](int fd, void *c) {
            char byte;
            if (read(fd, &byte, 1) == 1) {
                auto *ctx = static_cast<Context *>(c);
                ctx->reads++;
                // The byte value is added to WM_USER, so the message number shows which byte was
                // read: 5 gives WM_USER + 5.
                PostMessageA(ctx->hwnd, WM_USER + byte, 0, 0);
            }
        },
        &context);
    MSG msg;
    // The pipe is still empty, so the look finds nothing and does not block on it.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    ASSERT_EQ(write(fds[1], "\x05", 1), 1);
    // Nothing is queued at this moment. The wait itself notices the readable pipe, runs the
    // callback, and returns the message posted there.
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.message, UINT(WM_USER + 5));
    EXPECT_EQ(context.reads, 1);
    StandInRemoveWaitSource(fds[0]);
    // The pipe becomes readable again, but its source is gone, so no message may result.
    ASSERT_EQ(write(fds[1], "\x06", 1), 1);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    close(fds[0]);
    close(fds[1]);
}

TEST_F(MessagesTest, MessageTimeAndPositionComeWithTheMessage) {
    HWND w = MakeWindow();
    StandInPumpMessages();
    DWORD before = GetTickCount();
    InjectMouseMove(150, 170);
    // The clock moves between the event and its retrieval. The time expected below is that of the
    // event, not the 30 ms later when it is fetched.
    StandInAdvanceClock(30);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_MOUSEMOVE));
    EXPECT_EQ(msg.time, before);
    EXPECT_EQ(GetMessageTime(), before);
    EXPECT_EQ(msg.pt.x, 150);
    EXPECT_EQ(msg.pt.y, 170);
    // The position is packed into one value, x in the low word and y in the high word, in screen
    // coordinates.
    EXPECT_EQ(GetMessagePos(), DWORD(MAKELONG(150, 170)));
    (void)w;
}
