// The program itself under a window manager (openbox) on the test's X server, driven by xdotool as
// a person's hands: starting it with its trace, waiting for its windows and its end, clicks and keys.
#pragma once

#include "tests/x11/x11_fixture.h"

#ifdef VINTREL_PROGRAM

class ManagedProgramFixture : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        if (IsSkipped()) return;
        StartWindowManager();
    }

    void TearDown() override {
        if (program_) WaitForExit(0);
        DisplayTest::TearDown();
    }

    // Starts the program with the arguments, its trace in the test's folder.
    pid_t StartProgram(const std::vector<std::string> &arguments = {}) {
        trace_ = TempDir() + "/trace.txt";
        remove(trace_.c_str());
        setenv("VINTREL_TRACE", trace_.c_str(), 1);
        setenv("ASAN_OPTIONS", "detect_leaks=0", 0);
        std::vector<std::string> argv{VINTREL_PROGRAM};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        program_ = xtest::Start(argv);
        unsetenv("VINTREL_TRACE");
        return program_;
    }

    // The program's exit status once it ended (killed, and -1, when it did not within `millis`).
    int WaitForExit(int millis = 20000) { return WaitForProcessExit(&program_, millis); }

    bool Traced(const std::string &step) {
        std::ifstream in(trace_);
        for (std::string line; std::getline(in, line);)
            if (line == step) return true;
        return false;
    }

    // The visible X windows named `title` (waiting up to `millis` for the first).
    std::vector<unsigned long> FindWindows(const std::string &title, int millis = 15000) {
        std::vector<unsigned long> found;
        PumpUntil(
            [&] {
                std::string out;
                found.clear();
                if (Run({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}, &out) != 0) return false;
                std::istringstream lines(out);
                for (std::string line; std::getline(lines, line);)
                    if (!line.empty()) found.push_back(std::stoul(line));
                return !found.empty();
            },
            millis);
        return found;
    }

    unsigned long Focused() {
        std::string out;
        if (Run({"xdotool", "getwindowfocus"}, &out) != 0) return 0;
        return std::stoul(out);
    }

    void Click(int x, int y) {
        ASSERT_EQ(Xdotool({"mousemove", std::to_string(x), std::to_string(y), "sleep", "0.1", "click", "1"}), 0);
        Pump(300);
    }
    void Type(const std::string &text) { ASSERT_EQ(Xdotool({"type", "--delay", "40", text}), 0); }
    // The keys, `delay` milliseconds apart.
    void Keys(const std::string &keys, int delay = 60) {
        ASSERT_EQ(Xdotool({"key", "--delay", std::to_string(delay), keys}), 0);
    }

    std::string trace_;
    pid_t program_ = 0;
};

#endif
