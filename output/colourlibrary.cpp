// The Colour Libraries command, the library look-ups (library files of the folder "Colours\" and
// the web look-up of Pantone colours) and the HTTP GET they use.
//
// A library file holds one colour per line: cyan, magenta, yellow and black as fractions of 1
// ("%lf %lf %lf %lf") and the colour's name. The web look-up asks the host of the setting for
// "pana.php?it=" and the percent-encoded name, and expects a text holding the name, then "<BR>"
// and the four percentages.
#include "output/colourlibrary.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "frame/globals/globals.h"
#include "layout/globals/sheet.h"
#include "output/colourwriters.h"
#include "output/globals/colours.h"
#include "platform/net/net.h"
#include "platform/shell/shell.h"
#include "platform/user/user.h"
#include "symbology/settings.h"
#include "toolbox/progress.h"
#include "toolbox/prompts.h"
#include "toolbox/rects.h"
#include "toolbox/strings.h"
#include "toolbox/windows.h"

const char kColourLookupSection[] = "Vintrel";
const char kColourLookupHostKey[] = "ColourLookupHost";
const char kColourLookupPath[] = "pana.php?it=";

// One entry per menu item: the label shown beside the answer, the suffix after it (also added to
// the name looked up), the answer proposed, the library file (null: the web or no look-up), and
// the spot colour name made from the name found ("%s").
struct ColourLibrary {
    const char *label;
    const char *suffix;
    const char *proposal;
    const char *file;
    const char *spotName;
};

static const ColourLibrary kLibraries[] = {
    {"Pantone", "C", "Reflex Blue", nullptr, "PANTONE %s"},
    {"Pantone", "U", "Reflex Blue", nullptr, "PANTONE %s"},
    {"Pantone", "CP", "Reflex Blue", nullptr, "PANTONE %s"},
    {"Pantone", "UP", "Reflex Blue", nullptr, "PANTONE %s"},
    {"Pantone", "XGC", "Reflex Blue", nullptr, "PANTONE %s"},
    {"Focoltone ID", "", "1001", "Focoltone ID.lib", "Focoltone %s"},
    {"Focoltone Swatch", "", "1/1 FCS 1073", "Focoltone Swatch.lib", "%s"},
    {"TOYO88 CF", "", "0001", "TOYO88.lib", "TOYO88 CF%s"},
    {"TOYO91 PCF", "", "0004", "TOYO91.lib", "TOYO91 PCF%s"},
    {"TRUMATCH", "", "1-a", "Trumatch.lib", "TRUMATCH %s"},
    {"Spot Colour", "", "", nullptr, "%s"},
    {"Pantone", "", "", "Pantone.lib", "PANTONE %s CVU"},
};

static const unsigned char kSearchingMessage[] = "\x12Searching Database";
static const char kAgentName[] = "Vintrel.exe";
static const char kLibraryFolder[] = "Colours\\";

ColourLibraryHooks gColourLibraryHooks;

// ---- HTTP ----

bool PercentEncode(const char *text, char *out, size_t size) {
    static const char kHex[] = "0123456789ABCDEF";
    size_t n = 0;
    for (const unsigned char *c = reinterpret_cast<const unsigned char *>(text); *c; c++) {
        const bool plain = (*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9') ||
                           *c == '-' || *c == '.' || *c == '_' || *c == '~';
        if (n + (plain ? 1 : 3) >= size) {
            if (size > 0) out[0] = 0;
            return false;
        }
        if (plain) {
            out[n++] = char(*c);
        } else {
            out[n++] = '%';
            out[n++] = kHex[*c >> 4];
            out[n++] = kHex[*c & 15];
        }
    }
    out[n] = 0;
    return true;
}

// "name" or "name:port" (a port of 1 to 65535); false for anything else.
static bool SplitHost(const char *host, std::string &name, INTERNET_PORT &port) {
    name = host ? host : "";
    port = INTERNET_DEFAULT_HTTP_PORT;
    const size_t colon = name.find(':');
    if (colon == std::string::npos) return !name.empty();
    const std::string digits = name.substr(colon + 1);
    name.resize(colon);
    if (name.empty() || digits.empty() || digits.size() > 5) return false;
    long value = 0;
    for (char d : digits) {
        if (d < '0' || d > '9') return false;
        value = value * 10 + (d - '0');
    }
    if (value < 1 || value > 65535) return false;
    port = INTERNET_PORT(value);
    return true;
}

char *HttpGetText(const char *host, const char *path, const char *query, char *reply) {
    if (!reply) return nullptr;
    reply[0] = 0;
    std::string name;
    INTERNET_PORT port;
    if (!SplitHost(host, name, port)) return nullptr;
    HINTERNET root = InternetOpenA(kAgentName, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    if (!root) return nullptr;
    char *result = nullptr;
    HINTERNET connection = InternetConnectA(root, name.c_str(), port, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    if (connection) {
        const std::string object = std::string(path ? path : "") + (query ? query : "");
        HINTERNET request = HttpOpenRequestA(connection, "GET", object.c_str(), nullptr, nullptr, nullptr,
                                             INTERNET_FLAG_RELOAD | INTERNET_FLAG_EXISTING_CONNECT, 0);
        if (request && HttpSendRequestA(request, nullptr, 0, nullptr, 0)) {
            DWORD got = 0;
            if (InternetReadFile(request, reply, DWORD(kHttpReplyLimit), &got)) {
                reply[got < kHttpReplyLimit ? got : kHttpReplyLimit] = 0;
                result = reply;
            }
        }
    }
    InternetCloseHandle(root);
    return result;
}

// ---- Look-ups ----

static void CloseProgress() {
    if (gProgressWindow) DisposeWindow(gProgressWindow);
    gProgressWindow = nullptr;
}

static bool ValidPercentages(const double v[4], double top) {
    for (int i = 0; i < 4; i++)
        if (!std::isfinite(v[i]) || v[i] < 0 || v[i] > top) return false;
    return true;
}

// While the host is asked: the automation server's conversations are served and the windows
// repainted (keys and clicks wait in the queue); Escape held down cancels the look-up.
static int ServeDuringLookUp(void *context) {
    (void)context;
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE); // serves the wait sources
    for (int i = 0; i < 16 && PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++i)
        DispatchMessageA(&msg);
    return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) ? 1 : 0;
}

// The Pantone web look-up: percentages, truncated. One at a time: a look-up asked for while
// another waits for its host (from a command served meanwhile) finds nothing.
static bool LookUpOnWeb(const char *name, int percent[4]) {
    static bool lookingUp = false;
    if (lookingUp) return false;
    char host[256];
    GetProfileStringA(kColourLookupSection, kColourLookupHostKey, "", host, sizeof host);
    if (!host[0]) return false;
    char query[3 * 256 + 1];
    if (!PercentEncode(name, query, sizeof query)) return false;
    OpenProgressWindow(kSearchingMessage);
    static char reply[kHttpReplySize];
    lookingUp = true;
    StandInSetHttpWaitCallback(ServeDuringLookUp, nullptr);
    const char *text = HttpGetText(host, kColourLookupPath, query, reply);
    StandInSetHttpWaitCallback(nullptr, nullptr);
    lookingUp = false;
    CloseProgress();
    if (!text) return false;
    const char *at = std::strstr(text, name);
    if (!at) return false;
    const char *mark = std::strstr(at + std::strlen(name), "<BR>");
    if (!mark) return false;
    double v[4];
    if (std::sscanf(mark + 4, "%lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3]) != 4 || !ValidPercentages(v, 100))
        return false;
    for (int i = 0; i < 4; i++)
        percent[i] = int(v[i]);
    return true;
}

// A library file: the first line holding the name whose four fractions read; each fraction times
// 100, rounded (0.57 is 57).
static bool LookUpInFile(const char *file, const char *name, int percent[4]) {
    // Beside the program once start-up has set its folder; the working folder before.
    const std::string path = std::string(gProgramFolder) + kLibraryFolder + file;
    FILE *in = StandInFopen(path.c_str(), "rb");
    if (!in) return false;
    long length = 0;
    if (std::fseek(in, 0, SEEK_END) == 0) length = std::ftell(in);
    std::rewind(in);
    if (length < 0) length = 0;
    OpenProgressWindow(kSearchingMessage);
    bool found = false;
    char line[1024];
    while (!found && std::fgets(line, sizeof line, in)) {
        const long position = std::ftell(in);
        UpdateProgressBar(int32_t(position / 10), int32_t(length / 10));
        if (!std::strstr(line, name)) continue;
        double v[4];
        if (std::sscanf(line, "%lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3]) != 4 || !ValidPercentages(v, 1)) continue;
        for (int i = 0; i < 4; i++)
            percent[i] = int(std::lround(v[i] * 100));
        found = true;
    }
    CloseProgress();
    std::fclose(in);
    return found;
}

static void SetSpotColourName(const char *name) {
    size_t n = std::strlen(name);
    if (n > 255) n = 255;
    gSpotColourName[0] = uint8_t(n);
    std::memcpy(gSpotColourName + 1, name, n);
    gSpotColourName[n + 1] = 0;
}

int LookUpLibraryColour(int item, int *cyan, int *magenta, int *yellow, int *black, const char *name) {
    if (!name) name = "";
    int percent[4] = {0, 0, 0, 0};
    bool found = false;
    if (name[0] != 0) {
        if (item >= kLibraryPantoneC && item <= kLibraryPantoneXGC)
            found = LookUpOnWeb(name, percent);
        else if ((item >= kLibraryFocoltoneId && item <= kLibraryTrumatch) || item == kLibraryPantoneFile)
            found = LookUpInFile(kLibraries[item - 1].file, name, percent);
    }
    if (!found) {
        AlertListString(50); // "No such colour in library"
        return 0;
    }
    if (cyan) *cyan = percent[0];
    if (magenta) *magenta = percent[1];
    if (yellow) *yellow = percent[2];
    if (black) *black = percent[3];
    if (gColourLibraryHooks.showColourFields) gColourLibraryHooks.showColourFields(1);
    char spot[600];
    std::snprintf(spot, sizeof spot, kLibraries[item - 1].spotName, name);
    SetSpotColourName(spot);
    gSpotColourMode = 1;
    return 1;
}

// ---- The command ----

void DoColourLibraryMenu(int item) {
    if (item < 1 || item > kLibraryClearSpotName) return;
    if (item == kLibraryClearSpotName) {
        SetSpotColourName("");
    } else {
        const ColourLibrary &library = kLibraries[item - 1];
        char answer[kAnswerTextSize];
        std::snprintf(answer, sizeof answer, "%s", library.proposal);
        AskString("What Colour do you want?", answer, library.label, library.suffix, sizeof answer);
        if (item == kLibraryCustomSpot) {
            SetSpotColourName(answer);
            gSpotColourMode = 1;
        } else if (answer[0] != 0) {
            char name[kAnswerTextSize + 8];
            std::snprintf(name, sizeof name, "%s %s", answer, library.suffix);
            if (gSelectedKinds != 0) {
                if (gColourTarget == 0)
                    LookUpLibraryColour(item, &gColourCyan, &gColourMagenta, &gColourYellow, &gColourBlack, name);
                else
                    LookUpLibraryColour(item, &gBackgroundCyan, &gBackgroundMagenta, &gBackgroundYellow,
                                        &gBackgroundBlack, name);
            } else {
                int c = 0, m = 0, y = 0, k = 0;
                if (LookUpLibraryColour(item, &c, &m, &y, &k, name)) {
                    uint16_t red, green, blue;
                    CMYKToRGB(c, y, m, k, &red, &green, &blue);
                    gSheet.bgRed = red;
                    gSheet.bgGreen = green;
                    gSheet.bgBlue = blue;
                }
            }
        }
    }
    if (gMainWindow) {
        Rect r;
        InvalWindowRect(gMainWindow, SetRect(&r, 115, 140, 131, 156));
        InvalWindowRect(gMainWindow, SetRect(&r, 5, 22, 130, 47));
    }
    if (gColourLibraryHooks.storeSettingsInSelection) gColourLibraryHooks.storeSettingsInSelection(0);
    if (gLayoutWindow && gColourLibraryHooks.renderLayout) gColourLibraryHooks.renderLayout();
}

void ResetColourLibraryGlobals() {
    gColourLibraryHooks = ColourLibraryHooks{};
}
