// The headless print and page set-up dialogs, the file printers they offer, and `lp` for a
// CUPS queue.
#include "platform/print/print.h"
#include "platform/files/files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/user/msgbox.h"

static const char kDriver[] = "vintrel";
static const char *const kPrinters[] = {"PDF file", "PostScript file"};
static const char kSettings[] = "printing";
static const char kDocumentName[] = "Vintrel Printing";
static const size_t kMaxRecords = 4096;

// Paper names of the settings and their DEVMODE codes.
static const struct {
    const char *name;
    short code;
} kPapers[] = {
    {"A4", DMPAPER_A4}, {"A3", DMPAPER_A3}, {"A5", DMPAPER_A5}, {"Letter", DMPAPER_LETTER}, {"Legal", DMPAPER_LEGAL},
};

namespace {

// What a printer context of these dialogs does with its document.
struct PrinterJob {
    std::string output; // the file it writes (native)
    std::string queue;  // the CUPS queue, or empty
    std::string media;  // the paper of the settings it was made with, as lp names it
};

} // namespace

static std::map<HDC, PrinterJob> gPrinterJobs;
static std::vector<StandInPrintDialogRecord> gPrintDialogs;
static std::vector<std::vector<std::string>> gSpooled;
static StandInSpoolFailureRecord gSpoolFailure;
static std::string gPrintedFile; // where the last document spooled stays ("" when a queue took it)
static std::string gRunErrors;   // what the last program run said on its standard error

// ---- The default hook ------------------------------------------------------------------------

// Runs the program; its exit status. What it writes on its standard error is kept in gRunErrors
// (the first 4 KB), so that a failure can be told with its reason.
static int RunProgram(const char *const *argv) {
    gRunErrors.clear();
    int errors[2];
    if (pipe(errors) != 0) return -1;
    pid_t child = fork();
    if (child < 0) {
        close(errors[0]);
        close(errors[1]);
        return -1;
    }
    if (child == 0) {
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDOUT_FILENO);
        dup2(errors[1], STDERR_FILENO);
        close(errors[0]);
        execvp(argv[0], const_cast<char *const *>(argv));
        const char message[] = "cannot be started\n";
        if (write(STDERR_FILENO, message, sizeof message - 1) < 0) _exit(127);
        _exit(127);
    }
    close(errors[1]);
    char buffer[512];
    for (;;) {
        const ssize_t n = read(errors[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (gRunErrors.size() < 4096) gRunErrors.append(buffer, size_t(n));
    }
    close(errors[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

PrintHooks gPrintHooks = {RunProgram};

// ---- Settings --------------------------------------------------------------------------------

static std::string Setting(const char *key, const char *fallback) {
    char value[1024];
    GetProfileStringA(kSettings, key, fallback, value, sizeof value);
    return value;
}

static const char *KnownPrinter(const std::string &name) {
    for (const char *printer : kPrinters) {
        if (strcasecmp(printer, name.c_str()) == 0) return printer;
    }
    return nullptr;
}

// The default printer; null when the settings say there is none ("none").
static const char *DefaultPrinter() {
    std::string name = Setting("printer", kPrinters[0]);
    if (strcasecmp(name.c_str(), "none") == 0) return nullptr;
    const char *printer = KnownPrinter(name);
    return printer ? printer : kPrinters[0];
}

// The output folder as a whole native path (a relative setting counts from the working folder).
static std::string OutputFolder() {
    std::string folder = Setting("folder", "");
    if (folder.empty()) {
        const char *home = getenv("HOME");
        folder = home && *home ? home : ".";
    } else {
        folder = StandInNativePath(folder.c_str());
    }
    if (folder[0] != '/') {
        char here[4096];
        if (getcwd(here, sizeof here)) folder = std::string(here) + "/" + folder;
    }
    return folder;
}

// The first "Vintrel Printing <n>" file that does not exist yet, so no earlier print is replaced.
static std::string OutputFile(const char *printer) {
    std::string folder = OutputFolder();
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    const char *extension = printer == kPrinters[1] ? ".ps" : ".pdf";
    // The new files that interrupted prints left behind would take their numbers for ever.
    RemoveStalePartFiles(folder);
    struct stat info;
    for (int n = 1;; n++) {
        std::string path = folder + "/" + kDocumentName + " " + std::to_string(n) + extension;
        if (stat(path.c_str(), &info) != 0 && stat((path + ".part").c_str(), &info) != 0) return path;
    }
}

// The paper of the settings as its name in kPapers (A4 when the setting names none of them).
static const char *PaperName() {
    std::string paper = Setting("paper", "A4");
    for (const auto &p : kPapers) {
        if (strcasecmp(p.name, paper.c_str()) == 0) return p.name;
    }
    return kPapers[0].name;
}

static short PaperCode() {
    const char *name = PaperName();
    for (const auto &p : kPapers) {
        if (p.name == name) return p.code;
    }
    return DMPAPER_A4;
}

static bool Landscape() {
    return strcasecmp(Setting("orientation", "portrait").c_str(), "landscape") == 0;
}

// The paper of a device mode as lp's media option names it: the paper's name, or a custom size
// in millimetres.
static std::string MediaName(const DEVMODEA *mode) {
    if (!mode) return "";
    if ((mode->dmFields & DM_PAPERWIDTH) && (mode->dmFields & DM_PAPERLENGTH) && mode->dmPaperWidth > 0 &&
        mode->dmPaperLength > 0) {
        char custom[64];
        snprintf(custom, sizeof custom, "Custom.%gx%gmm", mode->dmPaperWidth / 10.0, mode->dmPaperLength / 10.0);
        return custom;
    }
    if (mode->dmFields & DM_PAPERSIZE)
        for (const auto &p : kPapers)
            if (p.code == mode->dmPaperSize) return p.name;
    return "";
}

static short Resolution() {
    long dpi = strtol(Setting("dpi", "600").c_str(), nullptr, 10);
    return short(dpi >= 72 && dpi <= 4800 ? dpi : 600);
}

// ---- Device mode and names -------------------------------------------------------------------

static HGLOBAL MakeDevMode(const char *printer) {
    HGLOBAL block = GlobalAlloc(GHND, sizeof(DEVMODEA));
    auto *mode = static_cast<DEVMODEA *>(GlobalLock(block));
    if (!mode) return nullptr;
    strncpy(reinterpret_cast<char *>(mode->dmDeviceName), printer, CCHDEVICENAME - 1);
    mode->dmSize = sizeof(DEVMODEA);
    mode->dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PRINTQUALITY | DM_YRESOLUTION;
    mode->dmOrientation = Landscape() ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    mode->dmPaperSize = PaperCode();
    mode->dmCopies = 1;
    mode->dmPrintQuality = Resolution();
    mode->dmYResolution = mode->dmPrintQuality;
    GlobalUnlock(block);
    return block;
}

static HGLOBAL MakeDevNames(const char *printer, const std::string &output) {
    std::string names = std::string(kDriver) + '\0' + printer + '\0' + output + '\0';
    HGLOBAL block = GlobalAlloc(GHND, sizeof(DEVNAMES) + names.size());
    auto *header = static_cast<DEVNAMES *>(GlobalLock(block));
    if (!header) return nullptr;
    char *text = reinterpret_cast<char *>(header);
    memcpy(text + sizeof(DEVNAMES), names.data(), names.size());
    header->wDriverOffset = WORD(sizeof(DEVNAMES));
    header->wDeviceOffset = WORD(header->wDriverOffset + strlen(kDriver) + 1);
    header->wOutputOffset = WORD(header->wDeviceOffset + strlen(printer) + 1);
    header->wDefault = printer == DefaultPrinter() ? DN_DEFAULTPRN : 0;
    GlobalUnlock(block);
    return block;
}

// The printer that existing device names choose, or null.
static const char *PrinterOfNames(HGLOBAL names) {
    const char *printer = nullptr;
    size_t size = GlobalSize(names);
    auto *header = static_cast<const DEVNAMES *>(GlobalLock(names));
    if (header && header->wDeviceOffset < size) {
        const char *text = reinterpret_cast<const char *>(header) + header->wDeviceOffset;
        printer = KnownPrinter(std::string(text, strnlen(text, size - header->wDeviceOffset)));
    }
    if (header) GlobalUnlock(names);
    return printer;
}

// ---- The dialogs -----------------------------------------------------------------------------

enum class Answer { kConfirmed, kCancelled, kFailed };

// The page set-up's choices after the printer's name in an answer: "PDF file;paper=A3;orientation=
// landscape". Each that names a known value becomes the printers' setting (a change only), so that
// the next print dialog, which starts from the default printer, takes it.
static void TakePageChoices(const std::string &choices) {
    size_t at = 0;
    while (at < choices.size()) {
        size_t next = choices.find(';', at);
        if (next == std::string::npos) next = choices.size();
        const std::string item = choices.substr(at, next - at);
        at = next + 1;
        const size_t equals = item.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = item.substr(0, equals), value = item.substr(equals + 1);
        if (key == "paper") {
            for (const auto &p : kPapers)
                if (strcasecmp(p.name, value.c_str()) == 0 && p.name != PaperName())
                    WriteProfileStringA(kSettings, "paper", p.name);
        } else if (key == "orientation") {
            const bool landscape = strcasecmp(value.c_str(), "landscape") == 0;
            if ((landscape || strcasecmp(value.c_str(), "portrait") == 0) && landscape != Landscape())
                WriteProfileStringA(kSettings, "orientation", landscape ? "landscape" : "portrait");
        }
    }
}

// The scripted answer, or a person's at a display (the printer's name, or "cancel"; the page
// set-up's answer may carry the paper and orientation after it, and the person's dialog starts
// from the settings' in the same form).
static Answer TakeAnswer(const char *kind, HWND owner, const char **printer) {
    const bool setup = strcmp(kind, "setup") == 0;
    std::string answer;
    std::string proposed = *printer;
    if (setup) {
        // The person's dialog offers the printers and papers listed after the choices.
        proposed += std::string(";paper=") + PaperName() + ";orientation=" + (Landscape() ? "landscape" : "portrait");
        for (const char *listed : kPrinters)
            proposed += std::string(";printers=") + listed;
        for (const auto &p : kPapers)
            proposed += std::string(";papers=") + p.name;
    }
    if (!StandInTakeAnswer(&answer) && !StandInAskPerson(kind, owner, proposed, &answer)) return Answer::kConfirmed;
    if (answer == "cancel") return Answer::kCancelled;
    if (answer == "fail") return Answer::kFailed;
    const size_t choices = setup ? answer.find(';') : std::string::npos;
    if (const char *named = KnownPrinter(answer.substr(0, choices))) {
        // A printer chosen in the page set-up becomes the default one, which print dialogs offer.
        if (setup && named != DefaultPrinter()) WriteProfileStringA(kSettings, "printer", named);
        *printer = named;
    }
    if (choices != std::string::npos) TakePageChoices(answer.substr(choices + 1));
    return Answer::kConfirmed;
}

static void Record(StandInPrintDialogRecord record) {
    if (gPrintDialogs.size() >= kMaxRecords) gPrintDialogs.erase(gPrintDialogs.begin());
    gPrintDialogs.push_back(std::move(record));
}

BOOL PrintDlgA(PRINTDLGA *dialog) {
    if (!dialog || dialog->lStructSize != sizeof(PRINTDLGA)) {
        StandInSetCommDlgError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    StandInSetCommDlgError(0);
    StandInPrintDialogRecord record;
    record.flags = dialog->Flags;
    record.owned = dialog->hwndOwner != nullptr;
    record.confirmed = false;
    const char *printer = dialog->hDevNames ? PrinterOfNames(dialog->hDevNames) : nullptr;
    if (!printer) printer = DefaultPrinter();
    if (!printer) {
        record.kind = (dialog->Flags & PD_RETURNDEFAULT) ? "default"
                      : (dialog->Flags & PD_PRINTSETUP)  ? "setup"
                                                         : "print";
        Record(record);
        StandInSetCommDlgError(PDERR_NODEFAULTPRN);
        return FALSE;
    }

    if (dialog->Flags & PD_RETURNDEFAULT) {
        record.kind = "default";
        if (dialog->hDevMode || dialog->hDevNames) {
            Record(record);
            StandInSetCommDlgError(PDERR_RETDEFFAILURE);
            return FALSE;
        }
    } else {
        record.kind = (dialog->Flags & PD_PRINTSETUP) ? "setup" : "print";
        Answer answer = TakeAnswer(record.kind.c_str(), dialog->hwndOwner, &printer);
        if (answer != Answer::kConfirmed) {
            Record(record);
            StandInSetCommDlgError(answer == Answer::kFailed ? CDERR_INITIALIZATION : 0);
            return FALSE;
        }
    }

    // The printer chosen: device mode and names, made anew when the printer changed.
    if (dialog->hDevNames && PrinterOfNames(dialog->hDevNames) != printer) {
        GlobalFree(dialog->hDevNames);
        dialog->hDevNames = nullptr;
        if (dialog->hDevMode) {
            GlobalFree(dialog->hDevMode);
            dialog->hDevMode = nullptr;
        }
    }
    bool wantContext = !(dialog->Flags & PD_PRINTSETUP) && (dialog->Flags & (PD_RETURNDC | PD_RETURNIC));
    std::string output = wantContext ? OutputFile(printer) : std::string();
    // The names' port is the file of the context made now.
    if (wantContext && dialog->hDevNames) {
        GlobalFree(dialog->hDevNames);
        dialog->hDevNames = nullptr;
    }
    if (!dialog->hDevMode) dialog->hDevMode = MakeDevMode(printer);
    if (!dialog->hDevNames) dialog->hDevNames = MakeDevNames(printer, output.empty() ? "FILE:" : output);
    if (!dialog->hDevMode || !dialog->hDevNames) {
        Record(record);
        StandInSetCommDlgError(CDERR_INITIALIZATION);
        return FALSE;
    }
    if (dialog->nCopies == 0) dialog->nCopies = 1;

    if (wantContext) {
        auto *mode = static_cast<const DEVMODEA *>(GlobalLock(dialog->hDevMode));
        // The port names the file the context writes (a native path).
        HDC context = (dialog->Flags & PD_RETURNDC) ? CreateDCA(kDriver, printer, output.c_str(), mode)
                                                    : CreateICA(kDriver, printer, output.c_str(), mode);
        const std::string media = MediaName(mode);
        GlobalUnlock(dialog->hDevMode);
        if (!context) {
            Record(record);
            StandInSetCommDlgError(PDERR_CREATEICFAILURE);
            return FALSE;
        }
        dialog->hDC = context;
        gPrinterJobs[context] = PrinterJob{output, Setting("queue", ""), media};
        record.output = output;
    }
    record.confirmed = true;
    record.printer = printer;
    Record(record);
    return TRUE;
}

BOOL StandInSpoolDocument(HDC printer) {
    auto found = gPrinterJobs.find(printer);
    if (found == gPrinterJobs.end()) return TRUE;
    PrinterJob job = found->second;
    gPrinterJobs.erase(found);
    gPrintedFile.clear();
    if (job.queue.empty()) {
        gPrintedFile = job.output;
        return TRUE;
    }
    gSpoolFailure = StandInSpoolFailureRecord{};
    struct stat info;
    if (stat(job.output.c_str(), &info) != 0) {
        gSpoolFailure.reason = "the document was not written";
        return FALSE;
    }
    // The paper the document was laid out on, so that the queue neither scales nor moves it, and
    // the document's name as the job's title.
    std::vector<std::string> args{"lp", "-d", job.queue};
    if (!job.media.empty()) args.insert(args.end(), {"-o", "media=" + job.media});
    const std::string title = StandInPrintDocumentName(printer);
    if (!title.empty()) args.insert(args.end(), {"-t", title});
    args.insert(args.end(), {"--", job.output});
    std::vector<const char *> argv;
    for (const std::string &a : args)
        argv.push_back(a.c_str());
    argv.push_back(nullptr);
    gSpooled.push_back(args);
    gRunErrors.clear();
    const int status = gPrintHooks.run(argv.data());
    if (status != 0) {
        std::string reason = gRunErrors;
        while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' '))
            reason.pop_back();
        if (reason.empty()) reason = "lp ended with status " + std::to_string(status);
        gSpoolFailure.reason = reason;
        gSpoolFailure.keptFile = job.output;
        return FALSE;
    }
    unlink(job.output.c_str());
    return TRUE;
}

const std::string &StandInPrintedFile() {
    return gPrintedFile;
}

const StandInSpoolFailureRecord &StandInSpoolFailure() {
    return gSpoolFailure;
}

const std::vector<StandInPrintDialogRecord> &StandInPrintDialogs() {
    return gPrintDialogs;
}

const std::vector<std::vector<std::string>> &StandInSpooledDocuments() {
    return gSpooled;
}

void ResetPlatformPrint() {
    gPrintHooks = PrintHooks{RunProgram};
    gPrinterJobs.clear();
    gPrintDialogs.clear();
    gSpooled.clear();
    gSpoolFailure = StandInSpoolFailureRecord{};
    gPrintedFile.clear();
    gRunErrors.clear();
}
