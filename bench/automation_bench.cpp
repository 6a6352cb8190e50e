// Command strings through the automation server's socket, per command: each one an execute on
// the topic Vintrel that makes an EAN-13 and saves it as an Illustrator 5 EPS file. The server
// runs on a thread of its own that serves the message wait as the program's loop does; the
// benchmark's thread is the client. Files go to the shared-memory file system (/dev/shm, else the
// temporary folder), into a folder made and removed by the run.
#include "frame/ddeserver.h"
#include "frame/mainwindow.h"
#include "platform/dde/client.h"
#include "platform/user/user.h"
#include "symbology/settings.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

void BM_CommandStringMakesEan13Eps(benchmark::State &state) {
    const char *base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    const std::string folder = std::string(base) + "/vintrel-bench-dde-" + std::to_string(getpid());
    std::filesystem::create_directories(folder + "/run");
    std::filesystem::create_directories(folder + "/data");
    std::filesystem::create_directories(folder + "/out");
    setenv("XDG_RUNTIME_DIR", (folder + "/run").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);

    std::atomic<int> phase{0}; // 1 serving, 2 stop
    std::thread server([&] {
        InstallFrameHooks();
        gBarHeight = 20;
        if (StartDdeServer() != 1) return;
        phase = 1;
        MSG msg;
        while (phase != 2) {
            PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
            usleep(50);
        }
        ResetPlatformDde();
    });
    while (phase == 0)
        usleep(1000);
    DdeClientConversation conv;
    if (!conv.Connect("Vintrel", "Vintrel").empty()) state.SkipWithError("no server");
    long n = 0;
    for (auto _ : state) {
        const std::string command = "type:\"EAN 13\",data:\"50123456" + std::to_string(1000 + n % 9000) +
                                    "\",saved:\"eps5\",saveto:\"" + folder + "/out/\"";
        const DdeClientReply reply = conv.Execute(command);
        if (!reply.answered || reply.result != DDE_FACK) state.SkipWithError("not acknowledged");
        ++n;
    }
    conv.Disconnect();
    phase = 2;
    server.join();
    long files = 0;
    for (const auto &entry : std::filesystem::directory_iterator(folder + "/out"))
        files += entry.is_regular_file() ? 1 : 0;
    state.counters["commands/s"] = benchmark::Counter(double(n), benchmark::Counter::kIsRate);
    state.counters["files"] = double(files);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_CommandStringMakesEan13Eps)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
