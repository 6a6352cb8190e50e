// The shell's "open" verb: xdg-open for the targets the program has named, nothing else.
#include "platform/shell/internal.h"
#include "platform/shell/shell.h"

#include <cstring>

#include "platform/text/text.h"

// Hands a document or address to xdg-open, but only when its exact text was registered beforehand.
// ShellExecuteA settles the verb and the empty target itself and leaves the rest to OpenTarget,
// which searches the allowed list, builds an address or an absolute path and spawns the opener
// when launching is switched on. Every call, refused or not, ends up in the request log with its
// result. The list, the switch and the log are shared by the whole process, and ResetShellExecute
// returns them to their starting state together.
static std::vector<std::string> gAllowedTargets;
static bool gShellLaunch = false;
static std::vector<StandInShellRequest> gShellRequests;
static const size_t kMaxShellRequests = 4096;

// Web and mail addresses go to xdg-open as they are; everything else is a file.
static bool IsAddress(const std::string &target) {
    // "mailto:" carries no "://", so the scheme scan below would take it for a file.
    if (target.compare(0, 7, "mailto:") == 0) return true;
    size_t scheme = target.find("://");
    if (scheme == std::string::npos || scheme == 0) return false;
    for (size_t i = 0; i < scheme; i++) {
        char c = target[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
              c == '.'))
            return false;
    }
    return true;
}

static INT_PTR OpenTarget(const std::string &target, const std::string &folder, std::string *opened) {
    for (const std::string &allowed : gAllowedTargets) {
        // Compared byte for byte with the caller's text, before any conversion or path building.
        if (allowed == target) {
            std::string what;
            if (IsAddress(target)) {
                what = Cp1252ToUtf8(target);
            } else {
                what = StandInNativePath(target.c_str());
                if (!ShellIsAbsolute(target) && !folder.empty()) {
                    std::string base = StandInNativePath(folder.c_str());
                    what = (base.back() == '/' ? base : base + "/") + what;
                }
                // xdg-open gets a whole path, whatever folder it runs in.
                if (!what.empty() && what[0] != '/') what = ShellWorkingFolder() + "/" + what;
                if (!ShellIsFile(what)) return SE_ERR_FNF;
            }
            // With launching off the call still reports success (a value above 32), and `opened`
            // stays empty. A missing file has already failed above.
            if (!gShellLaunch) return 42;
            const char *argv[] = {"xdg-open", what.c_str(), nullptr};
            if (gShellHooks.spawn(argv) != 0) return SE_ERR_FNF;
            *opened = what;
            return 42;
        }
    }
    return SE_ERR_ACCESSDENIED;
}

HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR folder, INT show) {
    StandInShellRequest request;
    request.verb = verb ? verb : "";
    request.target = file ? file : "";
    request.folder = folder ? folder : "";
    if (verb && !ShellSameText(verb, "open"))
        request.result = SE_ERR_NOASSOC;
    else if (request.target.empty())
        request.result = SE_ERR_FNF;
    else
        request.result = OpenTarget(request.target, request.folder, &request.opened);
    INT_PTR result = request.result;
    // A full log drops its oldest entry, so the newest 4096 remain.
    if (gShellRequests.size() >= kMaxShellRequests) gShellRequests.erase(gShellRequests.begin());
    gShellRequests.push_back(std::move(request));
    return reinterpret_cast<HINSTANCE>(result);
}

void StandInAllowShellTarget(const char *target) {
    if (target && *target) gAllowedTargets.push_back(target);
}

void StandInSetShellLaunch(bool launch) {
    gShellLaunch = launch;
}

// This refers to the live log: a later ShellExecuteA can invalidate its iterators and element
// references.
const std::vector<StandInShellRequest> &StandInShellRequests() {
    return gShellRequests;
}

void ResetShellExecute() {
    gAllowedTargets.clear();
    gShellLaunch = false;
    gShellRequests.clear();
}
