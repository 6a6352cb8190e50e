// Fixture of the tests that serve DDE in this process: a private runtime folder for the sockets,
// and clients run on a thread of their own while the test's thread serves the message wait, as
// the program's event loop does.
#pragma once

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "platform/dde/client.h"
#include "platform/dde/dde.h"
#include "platform/user/user.h"
#include "tests/support/fixture.h"

class DdeServingTest : public VintrelTest {
  protected:
    void SetUp() override {
        VintrelTest::SetUp();
        setenv("XDG_RUNTIME_DIR", (TempDir() + "/run").c_str(), 1);
    }
    void TearDown() override {
        ResetPlatformDde();
        unsetenv("XDG_RUNTIME_DIR");
        VintrelTest::TearDown();
    }
    // Runs the client on its own thread while this thread serves the message wait; then serves a
    // little longer, for the hang-ups of the client's conversations.
    static void WithClient(const std::function<void()> &client) {
        std::atomic<bool> done{false};
        std::thread thread([&] {
            client();
            done = true;
        });
        MSG msg;
        while (!done) {
            PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
            usleep(300);
        }
        thread.join();
        for (int i = 0; i < 20; ++i) {
            PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
            usleep(500);
        }
    }
    // What a client's connect to the service and topic answered ("" when it was taken).
    static std::string ConnectFromClient(const char *service, const char *topic) {
        std::string error;
        WithClient([&] {
            DdeClientConversation conv;
            error = conv.Connect(service, topic);
        });
        return error;
    }
    // The peer check as it sees a client of another user.
    static bool PeerOfAnotherUser(int, uid_t *uid) {
        *uid = geteuid() + 1000;
        return true;
    }
};
