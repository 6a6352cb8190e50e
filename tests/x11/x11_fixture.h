// The display tests' fixture: an Xvfb server of the test program's own (started once, on a display
// number the server chooses; every test is skipped when it cannot start), the display back end
// opened on it for each test, X clients run beside the program while it takes its messages (as a
// person's tools would act while the program waits), and screenshots of the X screen.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/user/display.h"
#include "platform/user/input.h"
#include "platform/user/user.h"
#include "tests/support/fixture.h"
#include "tests/support/png_raster.h"

extern char **environ;

namespace xtest {

// The Xvfb server: its display name, or "" when none could start.
inline std::string &ServerName() {
    static std::string name;
    return name;
}
inline pid_t &ServerPid() {
    static pid_t pid = 0;
    return pid;
}

inline bool OnPath(const char *program) {
    std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Starts `argv` with stdout to `out` (or inherited when -1), stderr to `err` likewise; its
// process id, 0 on failure.
inline pid_t Start(const std::vector<std::string> &argv, int out = -1, int err = -1) {
    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out >= 0) posix_spawn_file_actions_adddup2(&actions, out, 1);
    if (err >= 0) posix_spawn_file_actions_adddup2(&actions, err, 2);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : 0;
}

// Other X clients' requests, made with Xlib (xclient_test.cpp; Xlib's macros stay out of the
// tests): what a window manager sends when a person closes a window with it, and a keyboard with
// keys of their own for the symbols (keysyms) among the keys the server leaves unused.
bool SendWindowManagerClose(unsigned long xid);
bool BindSpareKeys(std::vector<unsigned long> keysyms);

// Starts an Xvfb server with one screen of `geometry` ("1280x1024x24") on a display number it
// chooses: its display name (":N"), its process in *pid; "" when none could start.
inline std::string StartXvfb(const std::string &geometry, pid_t *pid) {
    *pid = 0;
    if (!OnPath("Xvfb")) return "";
    int fds[2];
    if (pipe(fds) != 0) return "";
    // The server writes the display number it chose to the descriptor it is given (and what
    // it says of the numbers it found taken goes nowhere).
    int quiet = open("/dev/null", O_WRONLY);
    pid_t started =
        Start({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", geometry, "-nolisten", "tcp", "-noreset"},
              -1, quiet);
    if (quiet >= 0) close(quiet);
    close(fds[1]);
    if (!started) {
        close(fds[0]);
        return "";
    }
    std::string number;
    char c;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    while (std::chrono::steady_clock::now() < deadline) {
        ssize_t n = read(fds[0], &c, 1);
        if (n == 1 && c == '\n') break;
        if (n == 1) number += c;
        if (n == 0) break;
        if (n < 0) usleep(10000);
    }
    close(fds[0]);
    if (number.empty()) {
        kill(started, SIGTERM);
        waitpid(started, nullptr, 0);
        return "";
    }
    *pid = started;
    return ":" + number;
}

class XvfbEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        pid_t pid = 0;
        const std::string name = StartXvfb("1280x1024x24", &pid);
        if (name.empty()) return;
        ServerPid() = pid;
        ServerName() = name;
    }
    void TearDown() override {
        if (ServerPid()) {
            kill(ServerPid(), SIGTERM);
            waitpid(ServerPid(), nullptr, 0);
        }
        ServerPid() = 0;
    }
};

// A server of a test's own with a screen of another size, standing in for the shared one from
// Start to Stop (the test's fixture starts it before the display is opened and stops it after the
// display's tear-down). When it cannot start no server is named, so the test is skipped.
class OwnServer {
  public:
    void Start(const std::string &geometry) {
        shared_ = ServerName();
        ServerName() = shared_.empty() ? "" : StartXvfb(geometry, &pid_);
        started_ = true;
    }
    void Stop() {
        if (!started_) return;
        ServerName() = shared_;
        started_ = false;
        if (!pid_) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }
    ~OwnServer() { Stop(); }

  private:
    std::string shared_;
    pid_t pid_ = 0;
    bool started_ = false;
};

} // namespace xtest

class DisplayTest : public VintrelTest {
  protected:
    void SetUp() override {
        VintrelTest::SetUp();
        if (xtest::ServerName().empty()) GTEST_SKIP() << "no X server (Xvfb) could start";
        for (const char *tool : {"xdotool", "xwininfo", "xprop", "xwd", "xclip"})
            if (!xtest::OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
        setenv("DISPLAY", xtest::ServerName().c_str(), 1);
        unsetenv("VINTREL_HEADLESS");
        ASSERT_TRUE(StandInStartDisplay());
    }

    void TearDown() override {
        for (pid_t pid : started_) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        started_.clear();
        VintrelTest::TearDown();
    }

    // Takes and dispatches the program's messages (and serves the display) until `done` or the
    // time is up; whether `done` came true.
    static bool PumpUntil(const std::function<bool()> &done, int millis = 5000) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(millis);
        for (;;) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.message == WM_QUIT) {
                    PostQuitMessage(int(msg.wParam));
                    break;
                }
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            StandInServeDisplay();
            if (done()) return true;
            if (std::chrono::steady_clock::now() >= deadline) return false;
            usleep(5000);
        }
    }

    // Lets the program run for a while (what the display sends meanwhile is handled).
    static void Pump(int millis) {
        PumpUntil([] { return false; }, millis);
    }

    // Puts a window manager (openbox) on the test's server in place of the stand-in's display
    // connection, and waits until it runs; skips the test when openbox is not installed. The
    // display is left stopped: the caller starts it, or the program under test opens its own.
    void StartWindowManager() {
        if (!xtest::OnPath("openbox")) GTEST_SKIP() << "openbox is not installed";
        StandInStopDisplay();
        Background({"sh", "-c", "exec openbox --sm-disable >/dev/null 2>&1"});
        // The manager runs once it has put its check window on the root.
        ASSERT_TRUE(PumpUntil(
            [&] {
                std::string out;
                return Run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, &out) == 0 &&
                       out.find("window id") != std::string::npos;
            },
            10000));
        Pump(500); // it takes the root's requests a moment after
    }

    // Waits for the process *pid to end (killed when it does not within `millis`) and clears
    // *pid: its exit code, -1 when it had to be stopped.
    static int WaitForProcessExit(pid_t *pid, int millis) {
        int status = 0;
        bool ended = PumpUntil([&] { return waitpid(*pid, &status, WNOHANG) == *pid; }, millis);
        if (!ended) {
            kill(*pid, SIGKILL);
            waitpid(*pid, &status, 0);
        }
        *pid = 0;
        return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Runs an X client beside the program, taking the program's messages until it ends; its exit
    // status (-1 when it did not end in time) and, in *out, what it printed.
    int Run(const std::vector<std::string> &argv, std::string *out = nullptr, int millis = 10000) {
        std::string path = TempDir() + "/client.out";
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = xtest::Start(argv, fd);
        close(fd);
        if (!pid) return -1;
        int status = 0;
        bool ended = PumpUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, millis);
        if (!ended) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
            return -1;
        }
        if (out) {
            std::ifstream in(path, std::ios::binary);
            std::stringstream s;
            s << in.rdbuf();
            *out = s.str();
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Starts an X client that goes on by itself (killed after the test).
    pid_t Background(const std::vector<std::string> &argv) {
        pid_t pid = xtest::Start(argv);
        if (pid) started_.push_back(pid);
        return pid;
    }

    // One field of what xwininfo says of an X window ("Absolute upper-left X", "Width", "Map
    // State"...), "" when there is no such window.
    std::string XInfo(unsigned long xid, const std::string &field) {
        std::string out;
        if (!xid || Run({"xwininfo", "-id", std::to_string(xid)}, &out) != 0) return "";
        size_t at = out.find(field + ":");
        if (at == std::string::npos) return "";
        at += field.size() + 1;
        while (at < out.size() && out[at] == ' ')
            at++;
        return out.substr(at, out.find('\n', at) - at);
    }
    // The X window's rectangle on the screen.
    RECT XRect(unsigned long xid) {
        int x = atoi(XInfo(xid, "Absolute upper-left X").c_str()),
            y = atoi(XInfo(xid, "Absolute upper-left Y").c_str());
        return RECT{x, y, x + atoi(XInfo(xid, "Width").c_str()), y + atoi(XInfo(xid, "Height").c_str())};
    }

    // xdotool, as a person's hands: mouse and keys through the X server.
    int Xdotool(const std::vector<std::string> &args) {
        std::vector<std::string> argv{"xdotool"};
        argv.insert(argv.end(), args.begin(), args.end());
        return Run(argv);
    }

    // The X screen as a PNG file (xwd, converted by ImageMagick); "" when that failed.
    std::string Screenshot(const std::string &name) {
        std::string xwd = TempDir() + "/" + name + ".xwd", png = TempDir() + "/" + name + ".png";
        StandInServeDisplay();
        if (Run({"xwd", "-root", "-silent", "-out", xwd}) != 0) return "";
        if (std::system(("convert xwd:" + xwd + " png:" + png + " 2>/dev/null").c_str()) != 0) return "";
        return png;
    }

    // Once a visible window of `className` is shown on the display, `act` is called with it, once,
    // from a timer of `timerWindow` (timers run inside modal loops and menus too), so that it
    // can start X clients (Background) against a dialog the program waits in.
    void WhenShown(HWND timerWindow, const char *className, std::function<void(HWND)> act) {
        Watch() = Watcher{className, std::move(act), false};
        SetTimer(timerWindow, 0x5157, 50, [](HWND, UINT, UINT_PTR, DWORD) {
            Watcher &w = Watch();
            HWND shown = w.done ? nullptr : FindWindowA(w.className.c_str(), nullptr);
            if (!shown || !IsWindowVisible(shown) || !StandInDisplayWindow(shown)) return;
            w.done = true;
            w.act(shown);
        });
    }
    struct Watcher {
        std::string className;
        std::function<void(HWND)> act;
        bool done = false;
    };
    static Watcher &Watch() {
        static Watcher watcher;
        return watcher;
    }

    // xdotool's arguments that click the middle of a window (a control) on the screen.
    static std::vector<std::string> ClickOn(HWND hwnd) {
        RECT r;
        GetWindowRect(hwnd, &r);
        return {"mousemove",
                std::to_string((r.left + r.right) / 2),
                std::to_string((r.top + r.bottom) / 2),
                "sleep",
                "0.1",
                "click",
                "1"};
    }

    std::vector<pid_t> started_;
};

// A PNG file's pixels (0xRRGGBB), read back with libpng.
using Pixels = ColourImage;

// A demonstration window as a program would make one: a menu bar (File: Open, Save As, Exit;
// Edit: Copy, Paste), an edit field, a button and a label; its procedure records what it gets.
struct DemoLog {
    std::vector<UINT> messages;
    std::vector<std::pair<int, int>> commands; // (id, notification) of WM_COMMAND
    struct Key {
        UINT message;
        UINT vk;
        bool control, alt;
    };
    std::vector<Key> keys;
    std::string chars;
    int closes = 0;
    bool refuseClose = false;
};

inline DemoLog &Demo() {
    static DemoLog log;
    return log;
}

enum : int {
    kIdEdit = 10,
    kIdButton = 11,
    kIdLabel = 12,
    kIdOpen = 101,
    kIdSaveAs = 102,
    kIdExit = 103,
    kIdCopy = 201,
    kIdPaste = 202
};

inline LRESULT DemoProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    DemoLog &log = Demo();
    log.messages.push_back(message);
    switch (message) {
    case WM_COMMAND:
        log.commands.push_back({LOWORD(wParam), HIWORD(wParam)});
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        log.keys.push_back({message, UINT(wParam), GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_MENU) < 0});
        break;
    case WM_CHAR:
        log.chars += char(wParam);
        return 0;
    case WM_CLOSE:
        log.closes++;
        if (log.refuseClose) return 0;
        break;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r{200, 120, 260, 160};
        HBRUSH brush = CreateSolidBrush(RGB(200, 30, 60));
        FillRect(dc, &r, brush);
        DeleteObject(brush);
        EndPaint(hwnd, &ps);
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Registers the class and makes the window (visible) with its children.
inline HWND MakeDemoWindow(const char *title = "Demo", int x = 100, int y = 120, int width = 400, int height = 300) {
    Demo() = DemoLog{};
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = DemoProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t(COLOR_BTNFACE + 1));
    wc.lpszClassName = "XDemo";
    RegisterClassA(&wc);
    HMENU bar = CreateMenu(), file = CreatePopupMenu(), edit = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, kIdOpen, "&Open...\tCtrl+O");
    AppendMenuA(file, MF_STRING, kIdSaveAs, "Save &As...");
    AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(file, MF_STRING, kIdExit, "E&xit");
    AppendMenuA(edit, MF_STRING, kIdCopy, "&Copy");
    AppendMenuA(edit, MF_STRING, kIdPaste, "&Paste");
    AppendMenuA(bar, MF_POPUP, UINT_PTR(file), "&File");
    AppendMenuA(bar, MF_POPUP, UINT_PTR(edit), "&Edit");
    HWND hwnd = CreateWindowExA(0, "XDemo", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, width, height, nullptr, bar,
                                nullptr, nullptr);
    auto child = [hwnd](const char *cls, const char *text, DWORD style, int cx, int cy, int cw, int ch, int id) {
        return CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, cx, cy, cw, ch, hwnd,
                               reinterpret_cast<HMENU>(uintptr_t(id)), nullptr, nullptr);
    };
    child("Edit", "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 20, 20, 240, 24, kIdEdit);
    child("Button", "Press", WS_TABSTOP | BS_PUSHBUTTON, 20, 60, 90, 28, kIdButton);
    child("Static", "A label", SS_LEFT, 20, 110, 150, 20, kIdLabel);
    return hwnd;
}

inline std::string WindowText(HWND hwnd) {
    char buffer[1024];
    GetWindowTextA(hwnd, buffer, sizeof buffer);
    return buffer;
}

inline POINT ScreenCentre(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}
