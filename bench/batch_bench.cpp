// The program as users run it: `vintrel` started as a process of its own (headless, its own
// folders), driven through its automation server, and timed by the server's processor time (the
// running program's, read from /proc before and after; not the client's).
//
// batch/TYPE/KIND/LENGTH: the program's batch, an import file of N records (a name field and a
// data field, tab-separated) made into N files by one command (import:"tabs,FILE,0,2,1,1,N"),
// side by side in the same run with `zint --batch` making the same N files from the same data
// (zint's processor time from wait4). The time column is the server's processor time per file;
// the counters: ours_us and zint_us per file, x_zint their ratio (goal: at most 2), and x_zint_files
// the ratio to zint's time less its process's start and end (zint --batch of one record).
//
// command/TYPE/KIND/LENGTH: the same files made one automation command each, M commands: every
// command through tools/dde-client started for it (a conversation each, as a script runs it),
// then through a conversation of its own opened by the benchmark (no client process started),
// then through one long-lived conversation, then the same M records as one batch. The time column
// is the server's processor time per dde-client command; the counters: cmd_us, own_us, conv_us
// and batch_us per file, x_batch = cmd_us / batch_us (goal: at most 2) and conv_x_batch.
//
// TYPE: EAN-13 (12 digits, its one length), Code 128, QR Code and Data Matrix at 1, 10 and 100
// characters. KIND: Illustrator 5 EPS, PDF (zint: its EPS, having no PDF), TIFF, BMP (the 600 dpi
// BMP chosen in the Barcode menu's Format, as a user chooses it: the input script at the start)
// and EMF. zint's scale gives its raster files our 600 dpi module size.
//
// Every row reads back its first and last file (and zint's) with the oracles of readback.h; a
// file of ours that does not decode fails the row. VINTREL_BENCH_RECORDS (N, default 1,000) and
// VINTREL_BENCH_COMMANDS (M, default 100) change the counts; VINTREL_BENCH_KEEP=1 keeps the
// files. The end of the run prints the table of medians and ratios.
#include "bench/program.h"
#include "bench/readback.h"

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#ifndef VINTREL_DDE_CLIENT
#define VINTREL_DDE_CLIENT "dde-client"
#endif

namespace {

namespace fs = std::filesystem;

struct Type {
    const char *name;     // in the row's name
    const char *command;  // the command's type name
    const char *zintType; // zint's -b
    const char *zintOptions;
    bool ean; // 12 digits whatever the length
    // Digits only from this length on: zint's Code 128 holds at most 60 symbol characters, which
    // 100 digits fit (two to a character) and 100 letters do not.
    int digitsFrom;
};

const Type kTypes[] = {
    {"EAN-13", "EAN 13", "EANX", "--scale=4", true, 0},
    {"Code128", "Code 128", "CODE128", "--scale=4", false, 60},
    {"QRCode", "QRCode", "QRCODE", "--scale=12", false, 0},
    {"DataMatrix", "DataMatrix", "DATAMATRIX", "--scale=12 --quietzones", false, 0},
};

struct Kind {
    const char *name;
    const char *saved; // the command's saved key; null: the Format menu's 600 dpi BMP
    const char *zintExtension;
};

const Kind kKinds[] = {
    {"EPS", "eps5", "eps"},  {"PDF", "pdf", "eps"},      {"TIFF", "tiff", "tif"},
    {"BMP", nullptr, "bmp"}, {"EMF", "pictfile", "emf"},
};

const int kLengths[] = {1, 10, 100};

// Set when a row fails: the run's exit status says so.
bool gFailed = false;

void Fail(benchmark::State &state, const std::string &why) {
    gFailed = true;
    state.SkipWithError(why.c_str());
}

int EnvCount(const char *name, int fallback) {
    const char *value = std::getenv(name);
    const int n = value ? std::atoi(value) : 0;
    return n > 0 ? n : fallback;
}

// The record's data: an EAN-13's 12 digits, else LENGTH characters that differ from record to record.
std::string Data(const Type &type, int length, int record) {
    char text[32];
    if (type.ean) {
        std::snprintf(text, sizeof text, "5012345%05d", record % 100000);
        return text;
    }
    static const char kCharacters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    if (length == 1) return std::string(1, kCharacters[record % 36]);
    const bool digits = type.digitsFrom > 0 && length >= type.digitsFrom;
    std::snprintf(text, sizeof text, digits ? "90%08d" : "SN%08d", record);
    std::string data = text;
    static const char kFiller[] = "VINTREL-BATCH-0123456789-";
    static const char kDigits[] = "31415926535897932384626433832795028841971";
    if (digits) {
        while (int(data.size()) < length)
            data += kDigits[(data.size() - 10) % (sizeof kDigits - 1)];
        return data;
    }
    while (int(data.size()) < length)
        data += kFiller[(data.size() - 10) % (sizeof kFiller - 1)];
    data.resize(size_t(length));
    return data;
}

// What the reader should find: an EAN-13 reads with its check digit, so its 12 digits are enough.
std::string Expected(const Type &type, int length, int record) {
    return Data(type, length, record);
}

// ---- the run's folders and the program --------------------------------------------------------

const std::string &Folder() {
    static const std::string &folder = *new std::string([] {
        const char *base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        const std::string f = std::string(base) + "/vintrel-bench-batch-" + std::to_string(getpid());
        for (const char *sub : {"/home", "/data", "/config", "/run", "/records"})
            fs::create_directories(f + sub);
        chmod((f + "/run").c_str(), 0700);
        setenv("HOME", (f + "/home").c_str(), 1);
        setenv("XDG_DATA_HOME", (f + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (f + "/config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (f + "/run").c_str(), 1);
        if (!std::getenv("VINTREL_BENCH_KEEP")) std::atexit([] { fs::remove_all(Folder()); });
        return f;
    }());
    return folder;
}

// ---- zint and the client as processes -----------------------------------------------------------

// Runs the program (argv[0] a path or a name on PATH) with its output to /dev/null; its processor
// time (user and system, from wait4) in nanoseconds, and its exit status.
long long RunChild(const std::vector<std::string> &arguments, int *exitStatus) {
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
    *exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000000LL +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1000LL;
}

// ---- the rows ---------------------------------------------------------------------------------

struct Row {
    const Type *type;
    const Kind *kind;
    int length;
};

std::string RowName(const char *what, const Row &row) {
    return std::string(what) + "/" + row.type->name + "/" + row.kind->name + "/" +
           std::to_string(row.type->ean ? 12 : row.length);
}

// The medians printed at the end: per row, each repetition's values.
std::map<std::string, std::map<std::string, std::vector<double>>> &Collected() {
    static auto &collected = *new std::map<std::string, std::map<std::string, std::vector<double>>>;
    return collected;
}

void Note(benchmark::State &state, const std::string &row, const char *name, double value) {
    state.counters[name] = value;
    Collected()[row][name].push_back(value);
}

std::string Command(const Row &row, const std::string &keys, const std::string &saveTo) {
    std::string command = std::string("type:\"") + row.type->command + "\",size:\"100\",height:\"20\"," + keys;
    if (row.kind->saved) command += std::string(",saved:\"") + row.kind->saved + "\"";
    return command + ",saveto:\"" + saveTo + "\"";
}

// The import file of `count` records ("r0001<tab>DATA") and zint's of the same data (one a line).
void WriteRecords(const Row &row, int count, const std::string &ours, const std::string &zint) {
    std::ofstream o(ours, std::ios::binary), z(zint, std::ios::binary);
    for (int i = 1; i <= count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "r%05d", i);
        const std::string data = Data(*row.type, row.length, i);
        o << name << '\t' << data << '\n';
        z << data << '\n';
    }
}

// The regular files of a folder, by name.
std::vector<std::string> Files(const std::string &folder) {
    std::vector<std::string> files;
    for (const auto &entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

void FreshFolder(const std::string &folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
}

// The first and last files of ours read back (a failure ends the row), and zint's (noted only).
std::string ReadBack(benchmark::State &state, const Row &row, const std::string &ours, int count,
                     const std::string &zint) {
    const std::vector<std::string> files = Files(ours);
    if (int(files.size()) != count) {
        Fail(state,
             "the batch made " + std::to_string(files.size()) + " files of " + std::to_string(count) + " in " + ours);
        return "";
    }
    std::string label = std::to_string(fs::file_size(files.front())) + " bytes";
    const int records[] = {1, count};
    for (int k = 0; k < 2; ++k) {
        const std::string reading = readback::Decode(files[k == 0 ? 0 : files.size() - 1]);
        const std::string expected = Expected(*row.type, row.length, records[k]);
        if (!readback::Reads(reading, expected)) {
            Fail(state, "our file does not decode: " + files[k == 0 ? 0 : files.size() - 1] + " reads \"" + reading +
                            "\", not \"" + expected + "\"");
            return label;
        }
    }
    label += ", read";
    if (!zint.empty()) {
        const std::vector<std::string> theirs = Files(zint);
        bool read = theirs.size() == size_t(count);
        for (int k = 0; read && k < 2; ++k)
            read = readback::Reads(readback::Decode(theirs[k == 0 ? 0 : theirs.size() - 1]),
                                   Expected(*row.type, row.length, records[k]));
        label += std::string("; zint ") + (theirs.empty() ? "0" : std::to_string(fs::file_size(theirs.front()))) +
                 " bytes" + (read ? ", read" : ", not read");
    }
    return label;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// zint's own start and end, what its batch pays once whatever its count: the processor time of
// `zint --batch` making one EAN-13 EPS file (the median of five).
double ZintStartMicros() {
    static double micros = -1;
    if (micros >= 0) return micros;
    const std::string records = Folder() + "/zint-one.txt", out = Folder() + "/zint-one";
    std::ofstream(records) << "501234567890\n";
    FreshFolder(out);
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        int status = 0;
        times.push_back(
            double(RunChild({"zint", "-b", "EANX", "--batch", "-i", records, "-o", out + "/~~~~~.eps"}, &status)) /
            1000);
    }
    fs::remove_all(out);
    return micros = Median(times);
}

// One batch command: the server's processor time, in nanoseconds; -1 when not acknowledged.
long long RunBatch(program::Program &program, const Row &row, const std::string &records, int count,
                   const std::string &out) {
    const std::string command =
        Command(row, "import:\"tabs," + records + ",0,2,1,1," + std::to_string(count) + "\"", out + "/");
    const long long before = program.ProcessorNanos();
    const bool acknowledged = program.Execute(command);
    const long long after = program.ProcessorNanos();
    return acknowledged ? after - before : -1;
}

void BatchRow(benchmark::State &state, Row row) {
    program::Program &program = program::TheProgram(Folder());
    if (!program.failure.empty()) {
        Fail(state, program.failure);
        return;
    }
    const int count = EnvCount("VINTREL_BENCH_RECORDS", 1000);
    const std::string name = RowName("batch", row);
    const std::string base = Folder() + "/" + row.type->name + "-" + row.kind->name + "-" + std::to_string(row.length);
    const std::string records = base + "-records.txt", zintRecords = base + "-zint.txt";
    const std::string ours = base + "-ours", zint = base + "-zint";
    WriteRecords(row, count, records, zintRecords);
    std::vector<std::string> zintCommand = {"zint",
                                            "-b",
                                            row.type->zintType,
                                            "--batch",
                                            "-i",
                                            zintRecords,
                                            "-o",
                                            zint + "/~~~~~." + row.kind->zintExtension};
    for (std::string options = row.type->zintOptions; !options.empty();) {
        const size_t blank = options.find(' ');
        zintCommand.push_back(options.substr(0, blank));
        options = blank == std::string::npos ? "" : options.substr(blank + 1);
    }
    for (auto _ : state) {
        FreshFolder(ours);
        FreshFolder(zint);
        const long long oursNs = RunBatch(program, row, records, count, ours);
        if (oursNs < 0) {
            Fail(state, "the batch command was not acknowledged (see " + Folder() + "/vintrel.log)");
            return;
        }
        int status = 0;
        const long long zintNs = RunChild(zintCommand, &status);
        if (status != 0) {
            Fail(state, "zint --batch failed");
            return;
        }
        state.SetIterationTime(double(oursNs) / count * 1e-9);
        Note(state, name, "ours_us", double(oursNs) / count / 1000);
        Note(state, name, "zint_us", double(zintNs) / count / 1000);
        Note(state, name, "x_zint", double(oursNs) / double(zintNs));
        // Against zint's files alone, its process's start and end taken out.
        const double zintFilesNs = double(zintNs) - ZintStartMicros() * 1000;
        Note(state, name, "x_zint_files", zintFilesNs > 0 ? double(oursNs) / zintFilesNs : 0);
    }
    state.SetLabel(ReadBack(state, row, ours, count, zint));
    if (!std::getenv("VINTREL_BENCH_KEEP")) {
        fs::remove_all(ours);
        fs::remove_all(zint);
    }
}

void CommandRow(benchmark::State &state, Row row) {
    program::Program &program = program::TheProgram(Folder());
    if (!program.failure.empty()) {
        Fail(state, program.failure);
        return;
    }
    const int count = EnvCount("VINTREL_BENCH_COMMANDS", 100);
    const std::string name = RowName("command", row);
    const std::string base =
        Folder() + "/c-" + row.type->name + "-" + row.kind->name + "-" + std::to_string(row.length);
    const std::string records = base + "-records.txt";
    const std::string clientOut = base + "-client", ownOut = base + "-own", conversationOut = base + "-conv",
                      batchOut = base + "-batch";
    WriteRecords(row, count, records, base + "-zint.txt");
    std::vector<std::string> commands;
    for (int i = 1; i <= count; ++i) {
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "/r%05d-", i);
        commands.push_back(
            Command(row, "data:\"" + Data(*row.type, row.length, i) + "\"", std::string("%OUT%") + prefix));
    }
    auto replaced = [](const std::string &command, const std::string &out) {
        std::string c = command;
        c.replace(c.find("%OUT%"), 5, out);
        return c;
    };
    for (auto _ : state) {
        FreshFolder(clientOut);
        FreshFolder(ownOut);
        FreshFolder(conversationOut);
        FreshFolder(batchOut);
        // One dde-client process per command.
        long long clientNs = 0;
        for (const std::string &command : commands) {
            const long long before = program.ProcessorNanos();
            int status = 0;
            RunChild({VINTREL_DDE_CLIENT, "Vintrel", "Vintrel", "execute", replaced(command, clientOut)}, &status);
            clientNs += program.ProcessorNanos() - before;
            if (status != 0) {
                Fail(state, "dde-client: the command was not acknowledged");
                return;
            }
        }
        // A conversation of its own per command, from this process (no client process started).
        long long ownNs = 0;
        for (const std::string &command : commands) {
            const long long before = program.ProcessorNanos();
            DdeClientConversation conversation;
            const bool acknowledged = conversation.Connect("Vintrel", "Vintrel").empty() &&
                                      conversation.Execute(replaced(command, ownOut)).result == DDE_FACK;
            conversation.Disconnect();
            ownNs += program.ProcessorNanos() - before;
            if (!acknowledged) return Fail(state, "the command was not acknowledged");
        }
        // One conversation for every command.
        const long long before = program.ProcessorNanos();
        for (const std::string &command : commands) {
            if (!program.Execute(replaced(command, conversationOut))) {
                Fail(state, "the command was not acknowledged");
                return;
            }
        }
        const long long conversationNs = program.ProcessorNanos() - before;
        const long long batchNs = RunBatch(program, row, records, count, batchOut);
        if (batchNs <= 0) {
            Fail(state, "the batch command was not acknowledged");
            return;
        }
        state.SetIterationTime(double(clientNs) / count * 1e-9);
        Note(state, name, "cmd_us", double(clientNs) / count / 1000);
        Note(state, name, "own_us", double(ownNs) / count / 1000);
        Note(state, name, "conv_us", double(conversationNs) / count / 1000);
        Note(state, name, "batch_us", double(batchNs) / count / 1000);
        Note(state, name, "x_batch", double(clientNs) / double(batchNs));
        Note(state, name, "conv_x_batch", double(conversationNs) / double(batchNs));
    }
    std::string label = ReadBack(state, row, clientOut, count, "");
    if (label.find("read") != std::string::npos) label = ReadBack(state, row, conversationOut, count, "");
    state.SetLabel(label);
    if (!std::getenv("VINTREL_BENCH_KEEP")) {
        fs::remove_all(clientOut);
        fs::remove_all(ownOut);
        fs::remove_all(conversationOut);
        fs::remove_all(batchOut);
    }
}

using Table = std::map<std::string, std::map<std::string, std::vector<double>>>;

void PrintBatchTable(const Table &collected) {
    std::printf("\nServer processor time per file, microseconds (medians of the run's repetitions); goal: "
                "ratio at most 2\n");
    std::printf("(zint's per file includes its process start and end, %.0f us once per batch, which x files "
                "leaves out; N = %d)\n",
                ZintStartMicros(), EnvCount("VINTREL_BENCH_RECORDS", 1000));
    std::printf("%-34s %10s %10s %8s %8s\n", "batch of N records", "ours", "zint", "x zint", "x files");
    for (const auto &[name, values] : collected) {
        if (name.rfind("batch/", 0) != 0) continue;
        const double ratio = Median(values.at("x_zint"));
        std::printf("%-34s %10.1f %10.1f %8.2f %8.2f%s\n", name.c_str() + 6, Median(values.at("ours_us")),
                    Median(values.at("zint_us")), ratio, Median(values.at("x_zint_files")), ratio <= 2 ? "" : "  over");
    }
}

void PrintCommandTable(const Table &collected) {
    std::printf(
        "\nOne command per file: through a dde-client process each, a conversation each from the benchmark,\n"
        "one conversation for all; the batch of the same records; x batch = dde-client / batch (goal: at most 2)\n");
    std::printf("%-34s %10s %10s %10s %10s %8s %8s\n", "one command per file", "dde-client", "own conv", "one conv",
                "batch", "x batch", "conv x");
    for (const auto &[name, values] : collected) {
        if (name.rfind("command/", 0) != 0) continue;
        const double ratio = Median(values.at("x_batch"));
        std::printf("%-34s %10.1f %10.1f %10.1f %10.1f %8.2f %8.2f%s\n", name.c_str() + 8, Median(values.at("cmd_us")),
                    Median(values.at("own_us")), Median(values.at("conv_us")), Median(values.at("batch_us")), ratio,
                    Median(values.at("conv_x_batch")), ratio <= 2 ? "" : "  over");
    }
    std::fflush(stdout);
}

// The table of the run: per row the medians of its repetitions, and whether the goal (2 x) holds.
void PrintTable() {
    const auto &collected = Collected();
    const auto has = [&](const char *prefix) {
        for (const auto &[name, values] : collected)
            if (name.rfind(prefix, 0) == 0) return true;
        return false;
    };
    if (has("batch/")) PrintBatchTable(collected);
    if (has("command/")) PrintCommandTable(collected);
    std::fflush(stdout);
}

void Register() {
    for (const Type &type : kTypes)
        for (const Kind &kind : kKinds)
            for (int length : kLengths) {
                if (type.ean && length != 1) continue; // EAN-13: its one length, 12 digits
                const Row row{&type, &kind, length};
                benchmark::RegisterBenchmark(RowName("batch", row).c_str(), BatchRow, row)
                    ->Iterations(1)
                    ->UseManualTime()
                    ->Unit(benchmark::kMicrosecond);
            }
    for (const Type &type : kTypes)
        for (const Kind &kind : kKinds)
            for (int length : kLengths) {
                if (type.ean && length != 1) continue;
                const Row row{&type, &kind, length};
                benchmark::RegisterBenchmark(RowName("command", row).c_str(), CommandRow, row)
                    ->Iterations(1)
                    ->UseManualTime()
                    ->Unit(benchmark::kMicrosecond);
            }
}

} // namespace

int main(int argc, char **argv) {
    Register();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintTable();
    return gFailed ? 1 : 0;
}
