// Start-up to the main window and quit: WinMain in this process (from the start-up values to
// the exit code), and the `vintrel` program as a process of its own. Both quit through File >
// Quit played from an input script, on the stand-in's manual clock, so the splash's 1.2-second
// wait and the timer take no time and what is measured is the program's own work.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "frame/startup.h"
#include "frame/startvalues.h"
#include "platform/shell/shell.h"
#include "platform/user/input.h"

// Private folders for the program's settings and a script that quits at once.
static std::string PrepareRun() {
    static std::string folder;
    if (folder.empty()) {
        char pattern[] = "/tmp/vintrel-bench-XXXXXX";
        folder = mkdtemp(pattern) ? pattern : "/tmp";
        setenv("HOME", folder.c_str(), 1);
        setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
        FILE *script = fopen((folder + "/quit.txt").c_str(), "w");
        if (script) {
            fputs("clock manual\nmenu Vintrel 12914\n", script);
            fclose(script);
        }
    }
    return folder + "/quit.txt";
}

static void BM_WinMainStartToQuit(benchmark::State &state) {
    const std::string script = PrepareRun();
    for (auto _ : state) {
        SetStartUpValues();
        StandInStartInputScript(script.c_str());
        std::string commandLine;
        const int exitCode = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine.data(), SW_SHOWNORMAL);
        if (exitCode != 0) state.SkipWithError("the program did not quit with 0");
    }
}
BENCHMARK(BM_WinMainStartToQuit)->Unit(benchmark::kMillisecond);

#ifdef VINTREL_PROGRAM
static void BM_ProgramStartToQuit(benchmark::State &state) {
    const std::string script = PrepareRun();
    setenv("VINTREL_INPUT", script.c_str(), 1);
    for (auto _ : state) {
        const pid_t child = fork();
        if (child == 0) {
            execl(VINTREL_PROGRAM, VINTREL_PROGRAM, static_cast<char *>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the program did not quit with 0");
    }
    unsetenv("VINTREL_INPUT");
}
BENCHMARK(BM_ProgramStartToQuit)->Unit(benchmark::kMillisecond);
#endif

BENCHMARK_MAIN();
