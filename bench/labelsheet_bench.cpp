// The label sheet as users print it, side by side with glabels-3-batch printing the same sheet.
//
// Ours: the running program (bench/program.h) opens the demo's layout (scripts/demo-labels.lay:
// 2 x 8 labels of 99.1 x 33.9 mm on A4, a Code 128 serial number SN0001 up) and prints N labels
// to its PDF printer with one automation command (topic Print, number:"N",showprint:"0"), timed
// by the server's processor time for that command (the Open before it is not timed). glabels:
// `glabels-3-batch -o FILE.pdf -i RECORDS bench/labels-2x8.glabels`, the same sheet with the
// serial numbers as merge records, timed by its process's processor time (its start included:
// it starts per job) from wait4, with its peak memory.
//
// Before the timing both PDFs of N labels are read whole (every page rendered by pdftoppm at 200
// dpi and read by zbarimg): every label's serial number must be there, once. The counters: ours_ms
// and glabels_ms per job, ours_us and glabels_us per label, x_glabels (ours / glabels), the PDF
// sizes in KB, and glabels' peak memory in MB beside the program's (its whole life's peak).
#include "bench/program.h"
#include "bench/readback.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#ifndef VINTREL_SOURCE_DIR
#define VINTREL_SOURCE_DIR "."
#endif

namespace {

namespace fs = std::filesystem;

bool gFailed = false;

void Fail(benchmark::State &state, const std::string &why) {
    gFailed = true;
    state.SkipWithError(why.c_str());
}

const std::string &Folder() {
    static const std::string &folder = *new std::string([] {
        const char *base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        const std::string f = std::string(base) + "/vintrel-bench-labels-" + std::to_string(getpid());
        for (const char *sub : {"/home", "/data", "/config/vintrel", "/run", "/printed", "/glabels", "/read"})
            fs::create_directories(f + sub);
        chmod((f + "/run").c_str(), 0700);
        setenv("HOME", (f + "/home").c_str(), 1);
        setenv("XDG_DATA_HOME", (f + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (f + "/config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (f + "/run").c_str(), 1);
        // The PDF printer's folder (profile section "printing", key "folder").
        std::ofstream(f + "/config/vintrel/registry.ini") << "[profile:printing]\nfolder=" << f << "/printed\n";
        if (!std::getenv("VINTREL_BENCH_KEEP")) std::atexit([] { fs::remove_all(Folder()); });
        return f;
    }());
    return folder;
}

// The processor time (ns) and peak memory (KB) of a child process run to its end, its output to
// /dev/null; -1 when it did not end with 0.
long long RunChild(const std::vector<std::string> &arguments, long *peakKb) {
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        std::vector<char *> argv;
        for (const std::string &a : arguments)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    *peakKb = usage.ru_maxrss;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000000LL +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1000LL;
}

// The program's peak memory so far (VmHWM), in KB.
long PeakKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

std::string Serial(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "SN%04d", n);
    return text;
}

// The newest file of the folder, or "".
std::string NewestFile(const std::string &folder) {
    std::string newest;
    fs::file_time_type when{};
    for (const auto &entry : fs::directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        if (newest.empty() || entry.last_write_time() >= when) newest = entry.path(), when = entry.last_write_time();
    }
    return newest;
}

// Every label of the PDF read: "" when the serial numbers 1 to count are all read, once each, and
// nothing else; else what is wrong.
std::string CheckLabels(const std::string &pdf, int count) {
    const std::string pages = Folder() + "/read";
    fs::remove_all(pages);
    fs::create_directories(pages);
    if (std::system(("pdftoppm -r 200 -gray " + readback::Quoted(pdf) + " " + readback::Quoted(pages + "/page") +
                     " >/dev/null 2>&1")
                        .c_str()) != 0)
        return "pdftoppm cannot render " + pdf;
    std::multiset<std::string> read;
    std::istringstream lines(readback::Output("zbarimg -q --raw " + readback::Quoted(pages) + "/*.pgm 2>/dev/null"));
    for (std::string line; std::getline(lines, line);)
        read.insert(line);
    fs::remove_all(pages);
    std::multiset<std::string> expected;
    for (int i = 1; i <= count; ++i)
        expected.insert(Serial(i));
    if (read == expected) return "";
    int missing = 0;
    for (const std::string &s : expected)
        missing += read.count(s) ? 0 : 1;
    return pdf + ": " + std::to_string(read.size()) + " codes read for " + std::to_string(count) + " labels, " +
           std::to_string(missing) + " serial numbers missing";
}

const std::string kLayout = std::string(VINTREL_SOURCE_DIR) + "/scripts/demo-labels.lay";
const std::string kGlabelsFile = std::string(VINTREL_SOURCE_DIR) + "/bench/labels-2x8.glabels";

// Our job of `count` labels: its processor time in ns and its PDF, or -1.
long long PrintOurs(program::Program &program, int count, std::string *pdf) {
    DdeClientConversation open, print;
    if (!open.Connect("Vintrel", "Open").empty() || !print.Connect("Vintrel", "Print").empty()) return -1;
    const DdeClientReply opened = open.Execute(kLayout);
    if (!opened.answered || opened.result != DDE_FACK) return -1;
    const long long before = program.ProcessorNanos();
    const DdeClientReply printed = print.Execute("number:\"" + std::to_string(count) + "\",showprint:\"0\"");
    const long long after = program.ProcessorNanos();
    if (!printed.answered || printed.result != DDE_FACK) return -1;
    *pdf = NewestFile(Folder() + "/printed");
    return after - before;
}

void LabelSheet(benchmark::State &state) {
    const int count = int(state.range(0));
    program::Program &program = program::TheProgram(Folder());
    if (!program.failure.empty()) return Fail(state, program.failure);
    if (!readback::HasProgram("glabels-3-batch"))
        return Fail(state, "glabels-3-batch is not installed (Debian package glabels; scripts/setup installs it)");
    const std::string records = Folder() + "/records-" + std::to_string(count) + ".csv";
    {
        std::ofstream out(records);
        out << "serial\n";
        for (int i = 1; i <= count; ++i)
            out << Serial(i) << '\n';
    }
    const std::string theirs = Folder() + "/glabels/labels-" + std::to_string(count) + ".pdf";
    const std::vector<std::string> glabels = {"glabels-3-batch", "-o", theirs, "-i", records, kGlabelsFile};

    // Both read whole before the timing.
    std::string ours;
    long peak = 0;
    if (PrintOurs(program, count, &ours) < 0 || ours.empty())
        return Fail(state, "the program did not print (see " + Folder() + "/vintrel.log)");
    if (RunChild(glabels, &peak) < 0) return Fail(state, "glabels-3-batch failed");
    for (const std::string &pdf : {ours, theirs}) {
        const std::string wrong = CheckLabels(pdf, count);
        if (!wrong.empty()) return Fail(state, wrong);
    }

    long long oursTotal = 0, glabelsTotal = 0;
    for (auto _ : state) {
        const long long oursNs = PrintOurs(program, count, &ours);
        const long long glabelsNs = RunChild(glabels, &peak);
        if (oursNs < 0 || glabelsNs < 0) return Fail(state, "a job failed");
        state.SetIterationTime(double(oursNs) * 1e-9);
        oursTotal += oursNs;
        glabelsTotal += glabelsNs;
    }
    const double jobs = double(state.iterations());
    state.counters["ours_ms"] = double(oursTotal) / jobs / 1e6;
    state.counters["glabels_ms"] = double(glabelsTotal) / jobs / 1e6;
    state.counters["ours_us"] = double(oursTotal) / jobs / count / 1e3;
    state.counters["glabels_us"] = double(glabelsTotal) / jobs / count / 1e3;
    state.counters["x_glabels"] = double(oursTotal) / double(glabelsTotal);
    state.counters["ours_KB"] = double(fs::file_size(ours)) / 1024;
    state.counters["glabels_KB"] = double(fs::file_size(theirs)) / 1024;
    state.counters["x_size"] = double(fs::file_size(ours)) / double(fs::file_size(theirs));
    state.counters["glabels_MB"] = double(peak) / 1024;
    state.counters["ours_MB"] = double(PeakKb(program.pid)) / 1024;
    if (!std::getenv("VINTREL_BENCH_KEEP")) {
        for (const auto &entry : fs::directory_iterator(Folder() + "/printed"))
            fs::remove(entry.path());
    }
}

} // namespace

BENCHMARK(LabelSheet)
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return gFailed ? 1 : 0;
}
