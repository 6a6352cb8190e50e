// Every file output of an EAN-13, a Code 128, a QR Code and a Data Matrix, per file, side by side
// with zint writing its file of the same kind (its EPS where it has no such kind: PDF).
//
// Ours go the program's own way, from the program's start state (bench/startstate.h: the start-up
// values, the start's settings, windows and hooks): the command string of the automation server
// (RunDdeCommand, as an execute on the topic Vintrel runs it) makes the code, renders it and saves
// it with "saved:" (EPS in each dialect, PDF, TIFF at 600 dpi, the metafile as EMF), or, for the
// 600 dpi BMP, with the kind the Barcode menu's Format sets (chosen at the start, as a user
// chooses it). zint's symbol is made once and cleared per call, as our globals live for the run;
// both write into the same folder of the shared-memory file system (/dev/shm, else the temporary
// folder), named after the same symbol.
//
// The work of one file is in OursFileOnce / ZintFileOnce (bench/count.py counts their
// instructions). After the timing each benchmark reads its last file back with the oracles of
// bench/readback.h, and compares it byte for byte with the file the running program (`vintrel`
// started for the run, bench/program.h) writes for the same command; it fails when the file does
// not decode or is not the program's.
#include "bench/program.h"
#include "bench/readback.h"
#include "bench/startstate.h"
#include "frame/commandstring.h"
#include "frame/ddeserver.h"
#include "output/saveoutput.h"
#include "platform/files/files.h"
#include "platform/shell/shell.h"
#include "symbology/settings.h"

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zint.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

namespace {

struct Symbol {
    const char *name;     // as the command names it
    const char *fileName; // the file's name without its extension
    const char *data;     // our data (an EAN-13 without its check digit)
    int zintSymbology;
    const char *zintData;
    // zint's pixels per module / 2 at our 600 dpi module size, to the nearest half pixel zint takes
    // (EAN-13 and Code 128: 0.33 mm, 7.8 pixels; QR Code and Data Matrix: 1 mm, 23.6 pixels).
    float zintScale;
    int zintOptions; // zint's Data Matrix takes its quiet zone, without which zxing-cpp reads nothing
};

const Symbol kSymbols[] = {
    {"EAN 13", "ean13", "501234567890", BARCODE_EANX, "501234567890", 4, 0},
    {"Code 128", "code128", "VINTREL-12345", BARCODE_CODE128, "VINTREL-12345", 4, 0},
    {"QRCode", "qrcode", "VINTREL-12345-QR", BARCODE_QRCODE, "VINTREL-12345-QR", 12, 0},
    {"DataMatrix", "datamatrix", "VINTREL-12345-DM", BARCODE_DATAMATRIX, "VINTREL-12345-DM", 12, BARCODE_QUIET_ZONES},
};

struct Kind {
    const char *saved;     // the command's output name; null: the 600 dpi BMP of the Barcode menu
    const char *extension; // of our file
    const char *zintExtension;
};

const Kind kKinds[] = {
    {"eps1.1", ".eps", ".eps"}, {"eps", ".eps", ".eps"},  {"eps3", ".eps", ".eps"},  {"eps5", ".eps", ".eps"},
    {"pdf", ".pdf", ".eps"},    {"tiff", ".tif", ".tif"}, {nullptr, ".bmp", ".bmp"}, {"pictfile", ".emf", ".emf"},
};

// The run's folder (kept for the whole run, removed at its end).
const std::string &Folder() {
    static const std::string &folder = *new std::string([] {
        const char *base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        const std::string f = std::string(base) + "/vintrel-bench-files-" + std::to_string(getpid());
        for (const char *sub : {"/out", "/zint", "/data", "/config", "/program", "/run", "/run-here"})
            std::filesystem::create_directories(f + sub);
        chmod((f + "/run").c_str(), 0700);
        chmod((f + "/run-here").c_str(), 0700);
        setenv("HOME", f.c_str(), 1);
        setenv("XDG_DATA_HOME", (f + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (f + "/config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (f + "/run").c_str(), 1);
        ResetPlatformShell();
        // VINTREL_BENCH_KEEP set keeps the files for a look.
        if (!std::getenv("VINTREL_BENCH_KEEP")) std::atexit([] { std::filesystem::remove_all(Folder()); });
        return f;
    }());
    return folder;
}

// The newest regular file of the folder, or "".
std::string NewestFile(const std::string &folder) {
    std::string newest;
    std::filesystem::file_time_type when{};
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        if (newest.empty() || entry.last_write_time() > when) newest = entry.path(), when = entry.last_write_time();
    }
    return newest;
}

// What the server does with an execute on the topic Vintrel.
void RunCommand(const std::string &command) {
    const size_t size = std::min(command.size(), sizeof gDdeCommand - 1);
    std::memcpy(gDdeCommand, command.data(), size);
    gDdeCommand[size] = 0;
    RunDdeCommand(gDdeCommand, 1);
}

__attribute__((noinline)) bool OursFileOnce(const std::string &command) {
    RunCommand(command);
    return true;
}

__attribute__((noinline)) int ZintFileOnce(zint_symbol *symbol, const Symbol &s, const std::string &path) {
    ZBarcode_Clear(symbol);
    symbol->symbology = s.zintSymbology;
    symbol->scale = s.zintScale;
    symbol->output_options = s.zintOptions;
    std::snprintf(symbol->outfile, sizeof symbol->outfile, "%s", path.c_str());
    return ZBarcode_Encode_and_Print(symbol, reinterpret_cast<const unsigned char *>(s.zintData),
                                     int(std::strlen(s.zintData)), 0);
}

// The label: the file's size and what the oracles read; false (the row failed) when they read
// nothing. A reader that cannot open the file at all is only noted for zint's files (emf2svg
// refuses zint's EMF).
bool CheckDecodes(benchmark::State &state, const std::string &file, const char *expected, bool ours) {
    const std::string read = file.empty() ? "" : readback::Decode(file);
    state.SetLabel(std::to_string(file.empty() ? 0 : std::filesystem::file_size(file)) + " bytes, reads \"" + read +
                   "\"");
    if (readback::Reads(read, expected)) return true;
    if (!ours && std::filesystem::path(file).extension() == ".emf") return true;
    state.SkipWithError(("the file does not decode: " + file).c_str());
    return false;
}

std::string FileBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The bytes with the moment of their making blanked: EPS's %%CreationDate line and the PDF's
// CreationDate and ModDate values (the TIFF's and BMP's hold none here).
std::string WithoutDates(std::string bytes) {
    for (const char *key : {"%%CreationDate:", "/CreationDate (", "/ModDate ("}) {
        for (size_t at = bytes.find(key); at != std::string::npos; at = bytes.find(key, at + 1)) {
            size_t end = at + std::strlen(key);
            while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n' && bytes[end] != ')')
                bytes[end++] = '#';
        }
    }
    return bytes;
}

// The running program makes the same command's file; false (the row failed) when its bytes are
// not ours.
bool CheckIsTheProgramsFile(benchmark::State &state, const std::string &command, const std::string &ours,
                            const std::string &folder) {
    program::Program &program = program::TheProgram(Folder() + "/program");
    if (!program.failure.empty()) {
        state.SkipWithError(program.failure.c_str());
        return false;
    }
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::string theirs = command;
    const size_t saveto = theirs.find(",saveto:\"");
    theirs = theirs.substr(0, saveto) + ",saveto:\"" + folder + "/\"";
    const std::string file = program.Execute(theirs) ? NewestFile(folder) : "";
    if (file.empty()) {
        state.SkipWithError(("the running program made no file for " + theirs).c_str());
        return false;
    }
    if (std::filesystem::path(file).filename() != std::filesystem::path(ours).filename() ||
        WithoutDates(FileBytes(file)) != WithoutDates(FileBytes(ours))) {
        state.SkipWithError(("not the running program's file: " + ours + " against " + file).c_str());
        return false;
    }
    return true;
}

void BM_OursFile(benchmark::State &state) {
    const Symbol &s = kSymbols[state.range(0)];
    const Kind &k = kKinds[state.range(1)];
    const std::string out = Folder() + "/out/" + s.fileName + (k.saved ? k.saved : "bmp");
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    static bool started = false;
    if (!started) {
        // The running program first (its server on the run's socket folder), then the start here,
        // whose own server's socket goes to a folder of its own.
        program::TheProgram(Folder() + "/program");
        setenv("XDG_RUNTIME_DIR", (Folder() + "/run-here").c_str(), 1);
        const bool startedHere = startstate::Start();
        setenv("XDG_RUNTIME_DIR", (Folder() + "/run").c_str(), 1);
        if (!startedHere) {
            state.SkipWithError("the program's start failed");
            return;
        }
        startstate::ChooseBmp600(); // the Format the BMP rows save in, as the running program's
        started = true;
    }
    // Each file's name is its data (save mode "saveto" keeps every file); the same data every
    // time, so each call replaces the last file.
    std::string command = std::string("type:\"") + s.name + "\",size:\"100\",height:\"20\",data:\"" + s.data + "\"";
    if (k.saved) command += std::string(",saved:\"") + k.saved + "\"";
    command += ",saveto:\"" + out + "/\"";
    // One file first, outside the counted routine: what the first file alone pays (the fonts
    // found and opened, the caches filled) is not counted as every file's.
    RunCommand(command);
    for (auto _ : state)
        benchmark::DoNotOptimize(OursFileOnce(command));
    const std::string file = NewestFile(out);
    if (CheckDecodes(state, file, s.name[0] == 'E' ? "501234567890" : s.data, true))
        CheckIsTheProgramsFile(state, command, file, Folder() + "/program/" + s.fileName + (k.saved ? k.saved : "bmp"));
}

void BM_ZintFile(benchmark::State &state) {
    const Symbol &s = kSymbols[state.range(0)];
    const Kind &k = kKinds[state.range(1)];
    const std::string path = Folder() + "/zint/" + s.fileName + k.zintExtension;
    zint_symbol *symbol = ZBarcode_Create();
    symbol->symbology = s.zintSymbology;
    symbol->scale = s.zintScale;
    symbol->output_options = s.zintOptions;
    std::snprintf(symbol->outfile, sizeof symbol->outfile, "%s", path.c_str());
    ZBarcode_Encode_and_Print(symbol, reinterpret_cast<const unsigned char *>(s.zintData), int(std::strlen(s.zintData)),
                              0);
    for (auto _ : state) {
        if (ZintFileOnce(symbol, s, path) >= ZINT_ERROR) {
            state.SkipWithError(symbol->errtxt);
            break;
        }
    }
    ZBarcode_Delete(symbol);
    CheckDecodes(state, path, s.zintData, false);
}

// The save alone, what every file pays whatever its kind: the bytes of an EAN-13's metafile (3,652)
// saved the program's way (a new file made exclusively, locked and checked, written whole, flushed,
// renamed over the target) against zint's way (the target opened with truncation, written, closed),
// over the last file in the same folder.
const std::string &SaveBytes() {
    static const std::string &bytes = *new std::string(3652, 'x');
    return bytes;
}

__attribute__((noinline)) bool SafeSaveOnce(const std::string &path) {
    return SaveFileSafely(path, SaveBytes(), 0644);
}

__attribute__((noinline)) bool PlainSaveOnce(const std::string &path) {
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(SaveBytes().data(), 1, SaveBytes().size(), file) == SaveBytes().size();
    return std::fclose(file) == 0 && written;
}

void SaveBench(benchmark::State &state, bool (*save)(const std::string &), const char *name) {
    const std::string path = Folder() + "/out/" + name;
    save(path);
    for (auto _ : state) {
        if (!save(path)) {
            state.SkipWithError(("not saved: " + path).c_str());
            break;
        }
    }
    if (std::filesystem::file_size(path) != SaveBytes().size()) state.SkipWithError("the saved file is not whole");
}

void BM_SafeSave(benchmark::State &state) {
    SaveBench(state, SafeSaveOnce, "safe.emf");
}

void BM_PlainSave(benchmark::State &state) {
    SaveBench(state, PlainSaveOnce, "plain.emf");
}

BENCHMARK(BM_SafeSave)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainSave)->Unit(benchmark::kMicrosecond);

void Pairs(benchmark::internal::Benchmark *b) {
    for (int symbol = 0; symbol < int(std::size(kSymbols)); symbol++)
        for (int kind = 0; kind < int(std::size(kKinds)); kind++)
            b->Args({symbol, kind});
}

BENCHMARK(BM_OursFile)->Apply(Pairs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZintFile)->Apply(Pairs)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
