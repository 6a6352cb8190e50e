// Command strings through the automation server's socket, per command: each one an execute on
// the topic Vintrel that makes an EAN-13 and saves it as an Illustrator 5 EPS file. The server is
// the running program (`vintrel` started for the run, bench/program.h, from its start state); the
// benchmark is its one long-lived client. Wall time per command and commands per second, with the
// server's processor time per command beside them. Files go to the shared-memory file system
// (/dev/shm, else the temporary folder), into a folder made and removed by the run; the last one
// is read back.
#include "bench/program.h"
#include "bench/readback.h"

#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

void BM_CommandStringMakesEan13Eps(benchmark::State &state) {
    const char *base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    const std::string folder = std::string(base) + "/vintrel-bench-dde-" + std::to_string(getpid());
    for (const char *sub : {"/run", "/data", "/config", "/home", "/out"})
        std::filesystem::create_directories(folder + sub);
    chmod((folder + "/run").c_str(), 0700);
    setenv("HOME", (folder + "/home").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (folder + "/run").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    program::Program &program = program::TheProgram(folder);
    if (!program.failure.empty()) {
        state.SkipWithError(program.failure.c_str());
        return;
    }
    long n = 0;
    std::string last;
    const long long before = program.ProcessorNanos();
    for (auto _ : state) {
        last = "50123456" + std::to_string(1000 + n % 9000);
        const std::string command =
            "type:\"EAN 13\",data:\"" + last + "\",saved:\"eps5\",saveto:\"" + folder + "/out/\"";
        if (!program.Execute(command)) {
            state.SkipWithError("not acknowledged");
            break;
        }
        ++n;
    }
    const long long server = program.ProcessorNanos() - before;
    long files = 0;
    std::string file;
    for (const auto &entry : std::filesystem::directory_iterator(folder + "/out")) {
        files += entry.is_regular_file() ? 1 : 0;
        if (entry.path().string().find(last) != std::string::npos) file = entry.path();
    }
    state.counters["commands/s"] = benchmark::Counter(double(n), benchmark::Counter::kIsRate);
    state.counters["server_us"] = n ? double(server) / double(n) / 1000 : 0;
    state.counters["files"] = double(files);
    const std::string reading = file.empty() ? "" : readback::Decode(file);
    state.SetLabel("the last file reads \"" + reading + "\"");
    if (!readback::Reads(reading, last)) state.SkipWithError(("the last file does not decode: " + file).c_str());
    program::Stop(program);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_CommandStringMakesEan13Eps)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
