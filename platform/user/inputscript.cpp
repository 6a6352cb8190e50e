// The input script: a text file of input events and scripted answers (named by VINTREL_INPUT)
// that the headless program plays as a person would, one step each time the program waits for a
// message and nothing is waiting. Tests start the real program with a script and read the window
// PNGs and files it writes.
//
// One step per line; blank lines and lines starting with '#' are skipped. A window is named by
// its title, optionally followed by '#' and the number of the visible top-level window with that
// title in the order the windows were made ("Vintrel#2"); a title with blanks is quoted.
//   clock manual                 waits advance the clock instead of sleeping (a first line only)
//   click WINDOW X Y             a left click at client pixels of the window
//   rclick WINDOW X Y            the same with the right button
//   key KEY                      a key pressed and released: a name (RETURN, TAB, BACK, DELETE,
//                                ESCAPE, SPACE, LEFT, RIGHT, UP, DOWN, HOME, END, F1 ... F12) or
//                                one letter or digit
//   chord MODIFIER KEY           a key with CTRL, ALT or SHIFT held
//   text TEXT                    typed text (the rest of the line; \t, \r and \\ as escapes)
//   menu WINDOW ID               a choice of command ID in the window's menu bar
//   switch away | switch back    the person leaves the program and comes back
//   png WINDOW PATH              writes what the window shows (its whole outer rectangle)
//   pngclient WINDOW PATH        writes its client area only
//   messages PATH                writes the texts of the message boxes shown so far, one a line
//   answer TEXT                  a scripted answer for the next modal dialog (as VINTREL_ANSWERS)
//   wait PATH                    nothing further is played until the file PATH exists (another
//                                program's sign to go on); the program meanwhile runs as usual
// An answer line met while the program waits is queued and the next line is played at once; a
// dialog that looks for an answer takes the next line when it is an answer line.
#include "platform/answers/answers.h"
#include "platform/user/internal.h"
#include "platform/user/msgbox.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <strings.h>
#include <unistd.h>

namespace {

struct KeyName {
    const char *name;
    UINT vk;
};

const KeyName kKeyNames[] = {
    {"RETURN", VK_RETURN}, {"ENTER", VK_RETURN}, {"TAB", VK_TAB},     {"BACK", VK_BACK},     {"DELETE", VK_DELETE},
    {"ESCAPE", VK_ESCAPE}, {"SPACE", VK_SPACE},  {"LEFT", VK_LEFT},   {"RIGHT", VK_RIGHT},   {"UP", VK_UP},
    {"DOWN", VK_DOWN},     {"HOME", VK_HOME},    {"END", VK_END},     {"PRIOR", VK_PRIOR},   {"NEXT", VK_NEXT},
    {"CTRL", VK_CONTROL},  {"ALT", VK_MENU},     {"SHIFT", VK_SHIFT}, {"INSERT", VK_INSERT},
};

std::vector<std::string> gScriptLines;
size_t gScriptNext = 0;
bool gScriptPlaying = false;

} // namespace

// Splits off the next word (a quoted one may hold blanks); false when there is none.
static bool NextWord(const std::string &line, size_t *pos, std::string *word) {
    size_t i = line.find_first_not_of(" \t", *pos);
    if (i == std::string::npos) return false;
    word->clear();
    if (line[i] == '"') {
        size_t end = line.find('"', i + 1);
        if (end == std::string::npos) end = line.size();
        *word = line.substr(i + 1, end - i - 1);
        *pos = end < line.size() ? end + 1 : end;
        return true;
    }
    size_t end = line.find_first_of(" \t", i);
    if (end == std::string::npos) end = line.size();
    *word = line.substr(i, end - i);
    *pos = end;
    return true;
}

// The rest of the line after the blanks that follow the command.
static std::string RestOfLine(const std::string &line, size_t pos) {
    size_t i = line.find_first_not_of(" \t", pos);
    return i == std::string::npos ? std::string() : line.substr(i);
}

static bool ParseInt(const std::string &text, int *value) {
    if (text.empty()) return false;
    char *end = nullptr;
    long v = strtol(text.c_str(), &end, 10);
    if (!end || *end) return false;
    *value = int(v);
    return true;
}

// "Title" or "Title#n": the n-th visible top-level window of that title, in the order made.
static HWND FindScriptWindow(const std::string &name) {
    std::string title = name;
    int number = 1;
    size_t hash = name.rfind('#');
    if (hash != std::string::npos && ParseInt(name.substr(hash + 1), &number)) title = name.substr(0, hash);
    std::vector<HWND> found;
    for (HWND t : user_impl::TopLevelWindows()) {
        user_impl::Window *w = user_impl::W(t);
        if (w && (w->style & WS_VISIBLE) && w->text == title) found.push_back(t);
    }
    std::sort(found.begin(), found.end(), [](HWND a, HWND b) { return uintptr_t(a) < uintptr_t(b); });
    if (number < 1 || size_t(number) > found.size()) return nullptr;
    return found[size_t(number) - 1];
}

static bool KeyFromName(const std::string &name, UINT *vk) {
    for (const KeyName &k : kKeyNames)
        if (strcasecmp(k.name, name.c_str()) == 0) {
            *vk = k.vk;
            return true;
        }
    if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f')) {
        int n = 0;
        if (ParseInt(name.substr(1), &n) && n >= 1 && n <= 12) {
            *vk = UINT(0x70 + n - 1); // VK_F1 ...
            return true;
        }
    }
    if (name.size() == 1) {
        unsigned char c = (unsigned char)name[0];
        if (c >= 'a' && c <= 'z') c = (unsigned char)(c - 'a' + 'A');
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            *vk = c;
            return true;
        }
    }
    return false;
}

static std::string Unescape(const std::string &text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        char c = text[++i];
        out += c == 't' ? '\t' : c == 'r' ? '\r' : c == 'n' ? '\r' : c == 'b' ? '\b' : c;
    }
    return out;
}

static void ScriptError(const std::string &line, const char *why) {
    fprintf(stderr, "vintrel: input script: %s: %s\n", why, line.c_str());
}

static bool IsAnswerLine(const std::string &line, std::string *answer) {
    size_t pos = 0;
    std::string command;
    if (!NextWord(line, &pos, &command) || command != "answer") return false;
    *answer = RestOfLine(line, pos);
    return true;
}

static bool IsWaitLine(const std::string &line, std::string *path) {
    size_t pos = 0;
    std::string command;
    if (!NextWord(line, &pos, &command) || command != "wait") return false;
    *path = RestOfLine(line, pos);
    return true;
}

// Plays one line; true when it was input or output (a step of its own), false for lines that
// only set something up (answers, the clock) or could not be played.
static bool PlayLine(const std::string &line) {
    size_t pos = 0;
    std::string command, a, b, c;
    if (!NextWord(line, &pos, &command)) return false;
    if (command == "answer") {
        StandInQueueAnswer(RestOfLine(line, pos).c_str());
        return false;
    }
    if (command == "clock") {
        if (NextWord(line, &pos, &a) && a == "manual")
            StandInSetManualClock(true);
        else
            ScriptError(line, "unknown clock");
        return false;
    }
    if (command == "click" || command == "rclick") {
        int x = 0, y = 0;
        if (!NextWord(line, &pos, &a) || !NextWord(line, &pos, &b) || !NextWord(line, &pos, &c) || !ParseInt(b, &x) ||
            !ParseInt(c, &y)) {
            ScriptError(line, "expected a window and two numbers");
            return false;
        }
        HWND w = FindScriptWindow(a);
        if (!w) {
            ScriptError(line, "no such window");
            return false;
        }
        InjectClientClick(w, x, y, command == "click" ? kMouseLeft : kMouseRight);
        return true;
    }
    if (command == "key" || command == "chord") {
        UINT modifier = 0, vk = 0;
        if (command == "chord" && (!NextWord(line, &pos, &a) || !KeyFromName(a, &modifier))) {
            ScriptError(line, "unknown modifier");
            return false;
        }
        if (!NextWord(line, &pos, &b) || !KeyFromName(b, &vk)) {
            ScriptError(line, "unknown key");
            return false;
        }
        if (command == "chord")
            InjectChord(modifier, vk);
        else
            InjectKey(vk);
        return true;
    }
    if (command == "text") {
        InjectText(Unescape(RestOfLine(line, pos)).c_str());
        return true;
    }
    if (command == "menu") {
        int id = 0;
        HWND w = nullptr;
        if (!NextWord(line, &pos, &a) || !NextWord(line, &pos, &b) || !ParseInt(b, &id) || !(w = FindScriptWindow(a))) {
            ScriptError(line, "expected a window and a command");
            return false;
        }
        InjectMenuChoice(w, UINT(id));
        return true;
    }
    if (command == "switch") {
        NextWord(line, &pos, &a);
        if (a == "away")
            InjectSwitchAway();
        else if (a == "back")
            InjectSwitchBack();
        else
            ScriptError(line, "expected away or back");
        return true;
    }
    if (command == "png" || command == "pngclient") {
        HWND w = nullptr;
        std::string path;
        if (!NextWord(line, &pos, &a) || !(w = FindScriptWindow(a)) || (path = RestOfLine(line, pos)).empty()) {
            ScriptError(line, "expected a window and a path");
            return false;
        }
        if (!StandInWriteWindowPng(w, path.c_str(), command == "pngclient")) ScriptError(line, "cannot write");
        return true;
    }
    if (command == "messages") {
        const std::string path = RestOfLine(line, pos);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        for (const StandInShownMessage &shown : StandInShownMessages())
            out << shown.text << '\n';
        if (path.empty() || !out) ScriptError(line, "cannot write");
        return true;
    }
    ScriptError(line, "unknown command");
    return false;
}

bool StandInStartInputScript(const char *path) {
    gScriptLines.clear();
    gScriptNext = 0;
    gScriptPlaying = false;
    if (!path || !*path) return false;
    std::ifstream file(path);
    if (!file) {
        fprintf(stderr, "vintrel: cannot read the input script %s\n", path);
        return false;
    }
    std::string line;
    while (std::getline(file, line)) {
        size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#') continue;
        size_t end = line.find_last_not_of(" \t\r");
        gScriptLines.push_back(line.substr(start, end - start + 1));
    }
    gScriptPlaying = true;
    gMoreAnswersHook = user_impl::TakeInputScriptAnswer;
    // The set-up lines at the top (the clock) take effect before the program starts.
    while (gScriptNext < gScriptLines.size() && gScriptLines[gScriptNext].compare(0, 5, "clock") == 0)
        PlayLine(gScriptLines[gScriptNext++]);
    return true;
}

size_t StandInInputScriptLinesLeft() {
    return gScriptNext < gScriptLines.size() ? gScriptLines.size() - gScriptNext : 0;
}

namespace user_impl {

bool PlayInputScriptStep() {
    if (!gScriptPlaying) return false;
    while (gScriptNext < gScriptLines.size()) {
        std::string path;
        if (IsWaitLine(gScriptLines[gScriptNext], &path)) {
            if (access(path.c_str(), F_OK) != 0) return false;
            gScriptNext++;
            continue;
        }
        if (PlayLine(gScriptLines[gScriptNext++])) return true;
    }
    return false;
}

bool TakeInputScriptAnswer(std::string *answer) {
    if (!gScriptPlaying || gScriptNext >= gScriptLines.size()) return false;
    if (!IsAnswerLine(gScriptLines[gScriptNext], answer)) return false;
    gScriptNext++;
    return true;
}

void ResetInputScript() {
    gScriptLines.clear();
    gScriptNext = 0;
    gScriptPlaying = false;
}

} // namespace user_impl
