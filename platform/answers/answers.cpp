// The scripted-answer queue with its answers file, and the component-system start-up state.
#include "platform/answers/answers.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <vector>

// Answers for modal dialogs are handed out as text from three sources in a fixed order: the
// in-memory queue, the lines of the answers file, then the hook. The file is loaded on the first
// take that finds the queue empty, and an index walks its lines from then on. A separate callback
// passes questions to a person, and a small state machine mimics component-system start-up. All of
// this is file-level state without locking, and the reset at the end returns the queue, file and
// start-up state to their initial values.
static std::deque<std::string> gAnswerQueue;
static std::vector<std::string> gAnswerFileLines;
static size_t gAnswerFileNext = 0;
static bool gAnswerFileRead = false;
static bool gComInitialized = false;
static DWORD gComInitFlags = 0;
static bool gComInitFails = false;

bool (*gMoreAnswersHook)(std::string *answer) = nullptr;

// ---- Scripted answers --------------------------------------------------------------------------

static void ReadAnswerFile() {
    // Set before any early return, so a missing variable or unreadable file is tried and reported
    // once, not at every take.
    gAnswerFileRead = true;
    const char *path = getenv("VINTREL_ANSWERS");
    if (!path || !*path) return;
    std::ifstream file(path);
    if (!file) {
        fprintf(stderr, "vintrel: cannot read the answers file %s\n", path);
        return;
    }
    std::string line;
    while (std::getline(file, line)) {
        size_t start = line.find_first_not_of(" \t\r");
        // The '#' test looks at the first non-blank character, so an indented comment line is
        // skipped too.
        if (start == std::string::npos || line[start] == '#') continue;
        size_t end = line.find_last_not_of(" \t\r");
        // Trimming also drops the '\r' of CRLF files: "  cancel \r" is stored as "cancel".
        gAnswerFileLines.push_back(line.substr(start, end - start + 1));
    }
}

void StandInQueueDialogAnswer(int answer) {
    // The sentinel becomes the word "fail" and any other value its decimal text, so 2 is queued as
    // "2".
    gAnswerQueue.push_back(answer == kStandInAnswerFail ? std::string("fail") : std::to_string(answer));
}

void StandInQueueAnswer(const char *answer) {
    gAnswerQueue.push_back(answer ? answer : "");
}

void StandInUngetAnswer(const std::string &answer) {
    // The answer goes to the queue's front even if it came from the file or hook, so the next take
    // returns it first.
    gAnswerQueue.push_front(answer);
}

size_t StandInPendingDialogAnswers() {
    return gAnswerQueue.size();
}

bool StandInTakeAnswer(std::string *answer) {
    if (!gAnswerQueue.empty()) {
        *answer = gAnswerQueue.front();
        gAnswerQueue.pop_front();
        return true;
    }
    if (!gAnswerFileRead) ReadAnswerFile();
    if (gAnswerFileNext < gAnswerFileLines.size()) {
        *answer = gAnswerFileLines[gAnswerFileNext++];
        return true;
    }
    return gMoreAnswersHook && gMoreAnswersHook(answer);
}

// ---- Component system ----------------------------------------------------------------------

HRESULT CoInitializeEx(LPVOID reserved, DWORD coInit) {
    if (gComInitFails) return E_FAIL;
    // Only the apartment bit decides the mode: after a first call with 0x6, a call with 0x2 gives
    // S_FALSE and one with 0x4 gives RPC_E_CHANGED_MODE.
    DWORD model = coInit & COINIT_APARTMENTTHREADED;
    if (gComInitialized) return (gComInitFlags & COINIT_APARTMENTTHREADED) == model ? S_FALSE : RPC_E_CHANGED_MODE;
    gComInitialized = true;
    gComInitFlags = coInit;
    return S_OK;
}

bool StandInComInitialized() {
    return gComInitialized;
}

DWORD StandInComInitFlags() {
    return gComInitFlags;
}

void StandInSetComInitFails(bool fails) {
    gComInitFails = fails;
}

static StandInPersonAsk gPersonAsk = nullptr;

void StandInSetPersonAsk(StandInPersonAsk ask) {
    gPersonAsk = ask;
}

bool StandInAskPerson(const char *kind, HWND owner, const std::string &proposed, std::string *answer,
                      const std::string &patterns) {
    return gPersonAsk && gPersonAsk(kind, owner, proposed, answer, patterns);
}

void ResetPlatformAnswers() {
    gMoreAnswersHook = nullptr;
    gAnswerQueue.clear();
    gAnswerFileLines.clear();
    gAnswerFileNext = 0;
    gAnswerFileRead = false;
    gComInitialized = false;
    gComInitFlags = 0;
    gComInitFails = false;
}
