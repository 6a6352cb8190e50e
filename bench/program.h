// The program `vintrel` as a process of its own, for the benchmarks that time or check what the
// running program does: started headless in the benchmark's folders (HOME, XDG_DATA_HOME,
// XDG_CONFIG_HOME and XDG_RUNTIME_DIR of the calling process, which its client shares), its Format
// set to the 600 dpi BMP by the Barcode menu as a user chooses it (a command with a saved key
// chooses its own kind for itself), and one conversation with its automation server on the topic
// Vintrel. It is told to quit at the end of the run.
//
// VINTREL_BENCH_WRAPPER, when set, is a command the program is started under, for a profile of the
// program as the rows drive it, e.g. "valgrind --tool=callgrind --callgrind-out-file=/tmp/v.out
// --toggle-collect=MakeImportBatch*" (its times are then the wrapper's).
#pragma once

#include "platform/dde/client.h"
#include "platform/dde/dde.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#ifndef VINTREL_PROGRAM
#define VINTREL_PROGRAM "vintrel"
#endif

namespace program {

// The processor time a process has used so far, every thread's, in nanoseconds (schedstat's first
// field: the time on a processor, not counted in ticks).
inline long long ProcessorNanos(pid_t pid) {
    long long total = 0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR *dir = opendir(tasks.c_str());
    if (!dir) return -1;
    while (dirent *entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream in(tasks + "/" + entry->d_name + "/schedstat");
        long long ns = 0;
        if (in >> ns) total += ns;
    }
    closedir(dir);
    return total;
}

struct Program {
    pid_t pid = -1;
    std::string folder; // its log and script
    DdeClientConversation conversation;
    std::string failure; // why it is not running

    long long ProcessorNanos() const { return program::ProcessorNanos(pid); }
    // An execute on the topic Vintrel: true when acknowledged.
    bool Execute(const std::string &command) {
        const DdeClientReply reply = conversation.Execute(command);
        return reply.answered && reply.result == DDE_FACK;
    }
};

inline void Stop(Program &program) {
    if (program.pid <= 0) return;
    program.conversation.Disconnect();
    {
        DdeClientConversation quit;
        if (quit.Connect("Vintrel", "Quit").empty()) quit.Execute("");
    }
    int status = 0;
    for (int waited = 0; waited < 100 && waitpid(program.pid, &status, WNOHANG) == 0; ++waited)
        usleep(50000);
    if (waitpid(program.pid, &status, WNOHANG) == 0) {
        kill(program.pid, SIGKILL);
        waitpid(program.pid, &status, 0);
    }
    program.pid = -1;
}

// The program of the run, started at the first call (its log in folder/vintrel.log).
inline Program &TheProgram(const std::string &folder) {
    static Program &program = *new Program;
    if (program.pid > 0 || !program.failure.empty()) return program;
    program.folder = folder;
    const std::string ready = folder + "/ready.txt";
    std::ofstream(folder + "/script.txt") << "menu Vintrel 13319\nmessages " << ready << "\n";
    const pid_t child = fork();
    if (child == 0) {
        setenv("VINTREL_INPUT", (folder + "/script.txt").c_str(), 1);
        setenv("VINTREL_HEADLESS", "1", 1);
        const int log = open((folder + "/vintrel.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (log >= 0) {
            dup2(log, 1);
            dup2(log, 2);
        }
        if (const char *wrapper = std::getenv("VINTREL_BENCH_WRAPPER")) {
            const std::string command = std::string("exec ") + wrapper + " '" VINTREL_PROGRAM "'";
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char *>(nullptr));
        } else {
            execl(VINTREL_PROGRAM, VINTREL_PROGRAM, static_cast<char *>(nullptr));
        }
        _exit(127);
    }
    program.pid = child;
    const int limit = std::getenv("VINTREL_BENCH_WRAPPER") ? 3000 : 300; // 30 seconds, 5 minutes wrapped
    for (int waited = 0; waited < limit; ++waited) {
        if (std::filesystem::exists(ready) && program.conversation.Connect("Vintrel", "Vintrel").empty()) {
            std::atexit([] { Stop(program); });
            return program;
        }
        if (waitpid(child, nullptr, WNOHANG) == child) break;
        usleep(100000);
    }
    program.failure =
        "the program " VINTREL_PROGRAM " did not start its automation server (see " + folder + "/vintrel.log)";
    if (waitpid(child, nullptr, WNOHANG) == 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    program.pid = -1;
    return program;
}

} // namespace program
