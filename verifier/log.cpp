// The verifier log: the text channel of the runs and the readers, the log files in the per-user
// data folder and the number list.
#include "verifier/log.h"

#include "platform/shell/shell.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FILE *gVerifierLog = nullptr;
int32_t gLogToFile = 1;

static void ShowNoStatus(const char *, int) {}
void (*gVerifierStatusHook)(const char *text, int flags) = ShowNoStatus;

// The folder of the run's log and the folder that stands for the readers' fixed "/DocumentOut".
static const char kRunLogFolder[] = "CorvaneVerifier";
static const char kFailureLogFolder[] = "DocumentOut";
static const char kLogName[] = "NewVerifierLog";

void LogVerifierText(const char *text, int length) {
    if (!text) return;
    if (gLogToFile) {
        if (!gVerifierLog) return;
        std::fputs(text, gVerifierLog);
        std::fflush(gVerifierLog);
        return;
    }
    gVerifierStatusHook(text, 0);
}

void LogNumberList(const int32_t *values, int n, int step) {
    if (!gVerifierLog || !values) return;
    if (step < 1) step = 1;
    for (long i = 0; i <= 2L * n; i += step)
        std::fprintf(gVerifierLog, "%d,", values[i]);
    std::fputs("\r", gVerifierLog);
    std::fflush(gVerifierLog);
}

// The native path of name inside folder of the common application-data folder, "" when that
// folder cannot be found.
static std::string DataFolderPath(const char *folder, const char *name) {
    char data[MAX_PATH];
    if (FAILED(SHGetFolderPathA(nullptr, CSIDL_COMMON_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, data)))
        return "";
    std::string path = StandInNativePath(data);
    if (path.empty()) return "";
    if (path.back() != '/') path += '/';
    return path + folder + "/" + name;
}

std::string VerifierRunLogPath() {
    return DataFolderPath(kRunLogFolder, kLogName);
}

std::string VerifierFailureLogPath() {
    return DataFolderPath(kFailureLogFolder, kLogName);
}

void OpenVerifierLog(const std::string &path) {
    CloseVerifierLog();
    if (path.empty()) return;
    const size_t cut = path.rfind('/');
    if (cut != std::string::npos && cut > 0) {
        const std::string folder = path.substr(0, cut);
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return;
    }
    // A new file every time: whatever stands at the path (a file, a link) is removed, and the
    // exclusive create fails rather than write into something that appeared in between.
    if (unlink(path.c_str()) != 0 && errno != ENOENT) return;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    gVerifierLog = fdopen(fd, "wb");
    if (!gVerifierLog) close(fd);
}

void CloseVerifierLog() {
    if (gVerifierLog) std::fclose(gVerifierLog);
    gVerifierLog = nullptr;
}

void ResetVerifierLogGlobals() {
    CloseVerifierLog();
    gLogToFile = 1;
    gVerifierStatusHook = ShowNoStatus;
}
