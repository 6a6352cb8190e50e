// The headless print and page set-up dialogs, the file printers they offer, and `lp` for a
// CUPS queue.
#include "platform/print/print.h"
#include "platform/files/files.h"

#include <cerrno>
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
};

} // namespace

static std::map<HDC, PrinterJob> gPrinterJobs;
static std::vector<StandInPrintDialogRecord> gPrintDialogs;
static std::vector<std::vector<std::string>> gSpooled;

// ---- The default hook ------------------------------------------------------------------------

static int RunProgram(const char *const *argv) {
    pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDOUT_FILENO);
        execvp(argv[0], const_cast<char *const *>(argv));
        _exit(127);
    }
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

static short PaperCode() {
    std::string paper = Setting("paper", "A4");
    for (const auto &p : kPapers) {
        if (strcasecmp(p.name, paper.c_str()) == 0) return p.code;
    }
    return DMPAPER_A4;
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
    mode->dmOrientation = DMORIENT_PORTRAIT;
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

// The scripted answer, or a person's at a display (the printer's name, or "cancel").
static Answer TakeAnswer(const char *kind, HWND owner, const char **printer) {
    std::string answer;
    if (!StandInTakeAnswer(&answer) && !StandInAskPerson(kind, owner, *printer, &answer)) return Answer::kConfirmed;
    if (answer == "cancel") return Answer::kCancelled;
    if (answer == "fail") return Answer::kFailed;
    if (const char *named = KnownPrinter(answer)) *printer = named;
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
        GlobalUnlock(dialog->hDevMode);
        if (!context) {
            Record(record);
            StandInSetCommDlgError(PDERR_CREATEICFAILURE);
            return FALSE;
        }
        dialog->hDC = context;
        gPrinterJobs[context] = PrinterJob{output, Setting("queue", "")};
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
    if (job.queue.empty()) return TRUE;
    struct stat info;
    if (stat(job.output.c_str(), &info) != 0) return FALSE; // the document never reached its file
    const char *argv[] = {"lp", "-d", job.queue.c_str(), "--", job.output.c_str(), nullptr};
    gSpooled.push_back({"lp", "-d", job.queue, "--", job.output});
    if (gPrintHooks.run(argv) != 0) return FALSE;
    unlink(job.output.c_str());
    return TRUE;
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
}
