// The automation server "Vintrel": its formats, topics and items, the DDE callback, the System
// topic's descriptions, the value and counter items, and the generated test data.
#include "frame/ddeserver.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frame/commandstring.h"
#include "frame/globals/globals.h"
#include "frame/menucommands.h"
#include "layout/batches.h"
#include "layout/editing.h"
#include "layout/layoutfile.h"
#include "layout/printloop.h"
#include "layout/printsettings.h"
#include "layout/printsetup.h"
#include "platform/shell/shell.h"
#include "platform/user/user.h"
#include "toolbox/filefailures.h"
#include "toolbox/strings.h"
#include "toolbox/windows.h"

struct DdeTransfer {
    uint16_t type;
    uint16_t format;
    HCONV conv;
    HSZ topic;
    HSZ item;
    HDDEDATA data;
    ULONG_PTR data1, data2;
};
typedef HDDEDATA (*DdeItemHandler)(const DdeTransfer &t, int formatIndex);

struct DdeItem {
    HSZ hsz;
    DdeItemHandler handler;
    const char *name;
};

struct DdeTopic {
    HSZ hsz;
    DdeItem *items;
    int itemCount;
    const char *name;
};

static HDDEDATA DdeTopicsItem(const DdeTransfer &t, int formatIndex);
static HDDEDATA DdeSysItemsItem(const DdeTransfer &t, int formatIndex);
static HDDEDATA DdeFormatsItem(const DdeTransfer &t, int formatIndex);
static HDDEDATA DdeHelpItem(const DdeTransfer &t, int formatIndex);
static HDDEDATA DdeValueItem(const DdeTransfer &t, int formatIndex);
static HDDEDATA DdeCounterItem(const DdeTransfer &t, int formatIndex);
static HDDEDATA DdeTestDataItem(const DdeTransfer &t, int formatIndex);

static DdeItem gSystemItems[] = {{nullptr, DdeTopicsItem, "Topics"},
                                 {nullptr, DdeSysItemsItem, "SysItems"},
                                 {nullptr, DdeFormatsItem, "Formats"},
                                 {nullptr, DdeHelpItem, "Help"}};
static DdeItem gTopicItems[] = {{nullptr, DdeValueItem, "Vintrel"},  {nullptr, DdeCounterItem, "Open"},
                                {nullptr, DdeTestDataItem, "Close"}, {nullptr, DdeTestDataItem, "Quit"},
                                {nullptr, DdeTestDataItem, "Set"},   {nullptr, DdeTestDataItem, "Print"},
                                {nullptr, DdeTestDataItem, "Get"},   {nullptr, DdeSysItemsItem, "SysItems"}};

enum TopicIndex {
    kTopicSystem,
    kTopicVintrel,
    kTopicOpen,
    kTopicClose,
    kTopicQuit,
    kTopicSet,
    kTopicGet,
    kTopicPrint,
    kTopicSave,
    kTopicCount
};
static DdeTopic gDdeTopics[kTopicCount] = {
    {nullptr, gSystemItems, 4, "System"}, {nullptr, gTopicItems, 8, "Vintrel"}, {nullptr, gTopicItems, 8, "Open"},
    {nullptr, gTopicItems, 8, "Close"},   {nullptr, gTopicItems, 8, "Quit"},    {nullptr, gTopicItems, 8, "Set"},
    {nullptr, gTopicItems, 8, "Get"},     {nullptr, gTopicItems, 8, "Print"},   {nullptr, gTopicItems, 8, "Save"},
};

const char gDdeHelpText[] = "Vintrel DDE server help:\r\n\n"
                            "The 'Vintrel'(service) and 'Vintrel'(topic) names may change.\r\n\n"
                            "Items supported under the 'Vintrel' topic are:\r\n"
                            "\ttype:\"EAN 13\", size:\"100\",height:\"26\".\r\n"
                            "Items supported under the 'Open' topic are:\r\n"
                            "\tfilename.\r\n"
                            "Items supported under the 'Save' topic are:\r\n"
                            "\tfilename.\r\n"
                            "Items supported under the 'Close' topic are:\r\n"
                            "\tThis closes the current design.\r\n"
                            "Items supported under the 'Quit' topic are:\r\n"
                            "\tThis quits the Vintrel app.\r\n"
                            "Items supported under the 'Set' topic are:\r\n"
                            "\t.\r\n"
                            "Items supported under the 'Get' topic are:\r\n"
                            ".\r\n"
                            "Items supported under the 'Print' topic are:\r\n"
                            "\tnumber:\"1\", printer:\"TECB470\", continuous:\"ON\",stripper:\"ON\",cutter:\"5\","
                            "heat:\"5\",speed:\"3\".\r\n";

// The test data's generator: one fixed seed, multiplier and increment.
constexpr int32_t kTestSeed = 12345, kTestMultiplier = 1103515245, kTestIncrement = 12345;
constexpr int kTestChunk = 435;

DdeFormat gDdeFormats[3] = {{1, "CF_TEXT"}, {0, "Dummy1"}, {0, "Dummy2"}};
DWORD gDdeInstance;
HSZ gDdeService;
char gDdeFailure[1024];
int32_t gDdeValue;
int32_t gDdeCounter;
static CONVCONTEXT gDdeContextFilter;
// Cached data handles: three per caching handler (help, counter, value, test data), one per format.
enum CacheSlot { kCacheHelp = 0, kCacheCounter = 3, kCacheValue = 6, kCacheTest = 9 };
static HDDEDATA gDdeDataCache[12];
static uint32_t gTestState, gTestMultiplier, gTestIncrement;

// ---- set-up ------------------------------------------------------------------------------------

static void CreateDdeStrings() {
    gDdeService = DdeCreateStringHandleA(gDdeInstance, "Vintrel", CP_WINANSI);
    for (DdeTopic &topic : gDdeTopics) {
        topic.hsz = DdeCreateStringHandleA(gDdeInstance, topic.name, CP_WINANSI);
        for (int i = 0; i < topic.itemCount; ++i)
            topic.items[i].hsz = DdeCreateStringHandleA(gDdeInstance, topic.items[i].name, CP_WINANSI);
    }
}

int StartDdeServer() {
    for (int i = 1; i < 3; ++i)
        if (gDdeFormats[i].number == 0) gDdeFormats[i].number = uint16_t(RegisterClipboardFormatA(gDdeFormats[i].name));
    gDdeInstance = 0;
    if (DdeInitializeA(&gDdeInstance, DdeServerCallback, APPCMD_FILTERINITS, 0) != DMLERR_NO_ERROR) return 0;
    gDdeContextFilter = CONVCONTEXT{};
    gDdeContextFilter.cb = sizeof gDdeContextFilter;
    gDdeContextFilter.iCodePage = CP_WINANSI;
    gDdeContextFilter.qos.Length = sizeof gDdeContextFilter.qos;
    gDdeContextFilter.qos.ImpersonationLevel = SecurityImpersonation;
    CreateDdeStrings();
    if (!DdeNameService(gDdeInstance, gDdeService, nullptr, DNS_REGISTER)) {
        // Said once, with the real reason and what it means for the user.
        const bool elsewhere = DdeGetLastError(gDdeInstance) == DMLERR_DLL_USAGE;
        fprintf(stderr, "vintrel: the automation service \"Vintrel\" is not offered by this program: %s; %s\n",
                StandInDdeServiceFailure().c_str(),
                elsewhere ? "automation commands go to the program that serves it"
                          : "other programs cannot send it automation commands");
    }
    return 1;
}

void StopDdeServer() {
    if (gDdeInstance == 0) return;
    DdeUninitialize(gDdeInstance); // closes the conversations and removes the service's socket
    gDdeInstance = 0;
}

int CompareDdeContext(const CONVCONTEXT *c) {
    const CONVCONTEXT &f = gDdeContextFilter;
    if (c && c->dwSecurity == 0 && c->iCodePage == CP_WINANSI && c->qos.ImpersonationLevel == SecurityAnonymous)
        return 1;
    if (!c && f.dwSecurity == 0 && f.iCodePage == CP_WINANSI &&
        (f.qos.ImpersonationLevel == SecurityAnonymous || f.qos.ImpersonationLevel == SecurityImpersonation))
        return 1;
    if (c && c->wFlags == f.wFlags && c->iCodePage == f.iCodePage && c->dwSecurity == f.dwSecurity &&
        c->qos.ImpersonationLevel >= f.qos.ImpersonationLevel)
        return 1;
    return 0;
}

// ---- item handlers -----------------------------------------------------------------------------

static bool IsDataRequest(const DdeTransfer &t) {
    return t.type == XTYP_REQUEST || t.type == XTYP_ADVREQ;
}

static HDDEDATA TextData(const DdeTransfer &t, const std::string &text) {
    return DdeCreateDataHandle(gDdeInstance, reinterpret_cast<const BYTE *>(text.c_str()), DWORD(text.size() + 1), 0,
                               t.item, t.format, 0);
}

static std::string JoinedNames(const DdeItem *items, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text.append(i ? "\t" : "").append(items[i].name);
    return text;
}

static DdeTopic *FindTopic(HSZ hsz) {
    for (DdeTopic &topic : gDdeTopics)
        if (hsz && DdeCmpStringHandles(topic.hsz, hsz) == 0) return &topic;
    return nullptr;
}

static HDDEDATA DdeTopicsItem(const DdeTransfer &t, int formatIndex) {
    if (t.type == XTYP_ADVSTART) return reinterpret_cast<HDDEDATA>(1);
    if (!IsDataRequest(t)) return nullptr;
    std::string text;
    for (const DdeTopic &topic : gDdeTopics)
        text.append(text.empty() ? "" : "\t").append(topic.name);
    return TextData(t, text);
}

static HDDEDATA DdeSysItemsItem(const DdeTransfer &t, int formatIndex) {
    if (t.type == XTYP_ADVSTART) return reinterpret_cast<HDDEDATA>(1);
    if (!IsDataRequest(t)) return nullptr;
    const DdeTopic *topic = FindTopic(t.topic);
    return topic ? TextData(t, JoinedNames(topic->items, topic->itemCount)) : nullptr;
}

static HDDEDATA DdeFormatsItem(const DdeTransfer &t, int formatIndex) {
    if (t.type == XTYP_ADVSTART) return reinterpret_cast<HDDEDATA>(1);
    if (!IsDataRequest(t)) return nullptr;
    return TextData(t, "CF_TEXT\tDummy1\tDummy2");
}

static HDDEDATA DdeHelpItem(const DdeTransfer &t, int formatIndex) {
    if (t.type == XTYP_ADVSTART) return reinterpret_cast<HDDEDATA>(1);
    if (!IsDataRequest(t)) return nullptr;
    return TextData(t, gDdeHelpText);
}

static void EmptyCache(int first) {
    for (int i = first; i < first + 3; ++i) {
        if (gDdeDataCache[i]) DdeFreeDataHandle(gDdeDataCache[i]);
        gDdeDataCache[i] = nullptr;
    }
}

// The value and counter items: a number written into 10 bytes, set by a poke of its text.
static HDDEDATA NumberItem(const DdeTransfer &t, int32_t *number, int cache) {
    if (t.type == XTYP_ADVSTART) return reinterpret_cast<HDDEDATA>(1);
    if (IsDataRequest(t)) {
        char text[10] = {};
        snprintf(text, sizeof text, "%d", *number);
        return DdeCreateDataHandle(gDdeInstance, reinterpret_cast<BYTE *>(text), sizeof text, 0, t.item, t.format, 0);
    }
    if (t.type != XTYP_POKE) return nullptr;
    char text[10] = {};
    DdeGetData(t.data, reinterpret_cast<BYTE *>(text), sizeof text, 0);
    text[9] = 0;
    int32_t value;
    if (sscanf(text, "%d", &value) != 1) return nullptr;
    *number = value;
    EmptyCache(cache);
    DdePostAdvise(gDdeInstance, t.topic, t.item);
    return reinterpret_cast<HDDEDATA>(1);
}

static HDDEDATA DdeValueItem(const DdeTransfer &t, int formatIndex) {
    return NumberItem(t, &gDdeValue, kCacheValue);
}

static HDDEDATA DdeCounterItem(const DdeTransfer &t, int formatIndex) {
    return NumberItem(t, &gDdeCounter, kCacheCounter);
}

static HDDEDATA DdeTestDataItem(const DdeTransfer &t, int formatIndex) {
    if (t.type == XTYP_ADVSTART) return reinterpret_cast<HDDEDATA>(1);
    HDDEDATA &slot = gDdeDataCache[kCacheTest + formatIndex];
    if (IsDataRequest(t)) {
        // The descriptions of a get command are handed to the item Get of the topic Get.
        const DdeTopic *topic = FindTopic(t.topic);
        if (topic == &gDdeTopics[kTopicGet] && DdeCmpStringHandles(t.item, gTopicItems[6].hsz) == 0 && gDdeReply[0]) {
            HDDEDATA reply = TextData(t, gDdeReply);
            gDdeReply[0] = 0;
            return reply;
        }
        HDDEDATA answer = slot;
        slot = nullptr;
        if (answer) return answer;
        if (gFrameWindow) UpdateWindow(reinterpret_cast<HWND>(gFrameWindow));
        const int32_t n = 65536 + 64 * (rand() & 0x7FFF);
        return MakeTestData(n, kTestSeed, kTestMultiplier, kTestIncrement);
    }
    if (t.type != XTYP_POKE) return nullptr;
    if (!CheckTestData(t.data)) return nullptr;
    EmptyCache(kCacheTest);
    DWORD size = DdeGetData(t.data, nullptr, 0, 0);
    std::string bytes(size, '\0');
    DdeGetData(t.data, reinterpret_cast<BYTE *>(bytes.data()), size, 0);
    slot =
        DdeCreateDataHandle(gDdeInstance, reinterpret_cast<const BYTE *>(bytes.data()), size, 0, t.item, t.format, 0);
    DdePostAdvise(gDdeInstance, t.topic, t.item);
    return reinterpret_cast<HDDEDATA>(1);
}

// ---- test data ---------------------------------------------------------------------------------

static void SeedTestData(int32_t seed, int32_t multiplier, int32_t increment) {
    gTestState = uint32_t(seed);
    gTestMultiplier = uint32_t(multiplier);
    gTestIncrement = uint32_t(increment);
}

static char NextTestDataByte() {
    gTestState = gTestState * gTestMultiplier + gTestIncrement;
    return char('!' + ((gTestState >> 16) ^ (gTestState >> 8)) % 94);
}

HDDEDATA MakeTestData(int32_t n, int32_t seed, int32_t multiplier, int32_t increment) {
    char header[80];
    const int headerLength =
        snprintf(header, sizeof header, "%ld=%ld*%ld+%ld;", long(n), long(seed), long(multiplier), long(increment));
    HDDEDATA data =
        DdeCreateDataHandle(gDdeInstance, reinterpret_cast<BYTE *>(header), DWORD(headerLength), 0, nullptr, 1, 0);
    SeedTestData(seed, multiplier, increment);
    char chunk[kTestChunk];
    for (int32_t at = 0; at < n;) {
        const int count = int(std::min<int32_t>(kTestChunk, n - at));
        for (int i = 0; i < count; ++i)
            chunk[i] = NextTestDataByte();
        DdeAddData(data, reinterpret_cast<BYTE *>(chunk), DWORD(count), DWORD(headerLength + at));
        at += count;
    }
    const BYTE spare = 0;
    DdeAddData(data, &spare, 1, DWORD(headerLength + n));
    return data;
}

int CheckTestData(HDDEDATA data) {
    const DWORD size = DdeGetData(data, nullptr, 0, 0);
    char head[kTestChunk + 1] = {};
    const DWORD got = DdeGetData(data, reinterpret_cast<BYTE *>(head), kTestChunk, 0);
    const char *semicolon = static_cast<const char *>(memchr(head, ';', std::min<DWORD>(got, kTestChunk - 1)));
    if (!semicolon) return 0;
    long n, seed, multiplier, increment;
    if (sscanf(head, "%ld=%ld*%ld+%ld", &n, &seed, &multiplier, &increment) != 4 || n < 0) return 0;
    // The characters the header announces must all be in the data.
    const DWORD start = DWORD(semicolon - head) + 1;
    if (uint64_t(n) > uint64_t(size - start)) return 0;
    SeedTestData(int32_t(seed), int32_t(multiplier), int32_t(increment));
    char chunk[kTestChunk];
    for (long at = 0; at < n;) {
        const int count = int(std::min<long>(kTestChunk, n - at));
        DdeGetData(data, reinterpret_cast<BYTE *>(chunk), DWORD(count), DWORD(start + at));
        for (int i = 0; i < count; ++i)
            if (chunk[i] != NextTestDataByte()) return 0;
        at += count;
    }
    return 1;
}

// ---- the callback ------------------------------------------------------------------------------

static int FormatIndex(UINT format) {
    for (int i = 0; i < 3; ++i)
        if (gDdeFormats[i].number == format) return i;
    return -1;
}

static HDDEDATA Acknowledged() {
    return reinterpret_cast<HDDEDATA>(uintptr_t(DDE_FACK));
}

static HDDEDATA NotProcessed() {
    return reinterpret_cast<HDDEDATA>(uintptr_t(DDE_FNOTPROCESSED));
}

// The document's name becomes the path (n characters, at most 255).
static void NameDocument(const char *path, size_t n) {
    memset(gDocName, 0, sizeof gDocName);
    gDocName[0] = uint8_t(n);
    memcpy(gDocName + 1, path, n);
}

// The Open topic: the layout file of the path becomes the document under its name. A file that is
// refused (not a layout, unreadable, missing) leaves the document and its name as they were, so
// that a later Save never writes over the refused file. False when nothing was opened.
static bool OpenFromCommand(const char *path) {
    const size_t n = strlen(path);
    if (n == 0 || n > 255) return false;
    Str255 kept;
    memcpy(kept, gDocName, sizeof kept);
    NameDocument(path, n);
    Str255 asked;
    memcpy(asked, gDocName, sizeof asked);
    if (OpenLayoutFile(0) == 1) return true;
    // A file with more items than the table holds leaves an empty untitled document: that name stays.
    if (memcmp(gDocName, asked, sizeof asked) == 0) memcpy(gDocName, kept, sizeof gDocName);
    return false;
}

// The Save topic: the document saved under its own name, or, when the text names a file (as the
// help says), under that name, which it then takes as Save As would. A save that fails keeps the
// document's name.
static void SaveFromCommand(const char *path) {
    const size_t n = strlen(path);
    if (n == 0) {
        SaveLayoutFile(0);
        return;
    }
    Str255 kept;
    memcpy(kept, gDocName, sizeof kept);
    NameDocument(path, n);
    if (SaveLayoutFile(0) != 0) {
        memcpy(gDocName, kept, sizeof gDocName);
        return;
    }
    if (gLayoutWindow) SetWTitle(gLayoutWindow, gDocName);
}

// Runs an execute. A command that should have written a file (a code, an export, the labels
// printed, the layout saved) and did not, or an Open that was refused, answers DDE_FNOTPROCESSED
// and its reason is logged; commands that write no file by design are acknowledged.
static HDDEDATA RunExecute(HSZ topicHsz, HDDEDATA data) {
    DdeTopic *topic = FindTopic(topicHsz);
    if (!topic) return nullptr;
    gDdeFailure[0] = 0;
    // The whole text, up to its first zero: a longer one than the program takes is refused, not
    // cut (a cut command would lose its last keys, such as where the file goes).
    const DWORD size = DdeGetData(data, nullptr, 0, 0);
    std::string text(size, '\0');
    DdeGetData(data, reinterpret_cast<BYTE *>(text.data()), size, 0);
    text.resize(strnlen(text.c_str(), text.size()));
    gDdeCommand[0] = 0;
    if (text.size() > kMaxCommandText) {
        char why[128];
        snprintf(why, sizeof why, "the command is %zu characters long; at most %zu are taken", text.size(),
                 kMaxCommandText);
        ReportCommandFailure(topic->name, why);
        return NotProcessed();
    }
    // The text and its end; what lay behind it is never read (the text ends at its first zero).
    memcpy(gDdeCommand, text.data(), text.size());
    gDdeCommand[text.size()] = 0;
    const int failuresBefore = CountFileFailures();
    int result = 0;
    switch (topic - gDdeTopics) {
    case kTopicSystem:
    case kTopicVintrel:
        // A code that cannot be made is refused with the message its type shows.
        ForgetLastMessage();
        if (RunDdeCommand(gDdeCommand, 1) != 0)
            result = ReportCommandFailure(topic->name, gCommandRefused[0] ? gCommandRefused : LastMessageText());
        break;
    case kTopicOpen:
        if (strlen(gDdeCommand) > 255)
            result = ReportCommandFailure(topic->name, "a file path is at most 255 characters");
        else if (!OpenFromCommand(gDdeCommand))
            // A file that could not be opened says why (missing, not allowed); one that was read is
            // no layout.
            result = ReportCommandFailure(topic->name, CountFileFailures() != failuresBefore
                                                           ? LastFileFailure()
                                                           : "the file is not a layout this program can open");
        break;
    case kTopicClose:
        break;
    case kTopicQuit:
        // The client asked the program to end: it ends even when a save chosen in the question
        // was not made (File > Quit would stay).
        DoFileMenu(14);
        gLoopResult = -1;
        break;
    case kTopicSet:
        // An export of a code that cannot be made is refused with the message its type shows.
        ForgetLastMessage();
        if (RunDdeCommand(gDdeCommand, 3) != 0)
            result = ReportCommandFailure(topic->name, gCommandRefused[0] ? gCommandRefused : LastMessageText());
        break;
    case kTopicGet:
        RunDdeCommand(gDdeCommand, 2);
        break;
    case kTopicPrint:
        result = PrintFromCommand();
        break;
    case kTopicSave:
        if (strlen(gDdeCommand) > 255)
            result = ReportCommandFailure(topic->name, "a file path is at most 255 characters");
        else
            SaveFromCommand(gDdeCommand);
        break;
    }
    if (result == 0 && CountFileFailures() != failuresBefore)
        result = ReportCommandFailure(topic->name, LastFileFailure());
    return result == 0 ? Acknowledged() : NotProcessed();
}

static HDDEDATA RunWildConnect(UINT format, HSZ topicHsz, HSZ serviceHsz, ULONG_PTR context) {
    if (!CompareDdeContext(reinterpret_cast<const CONVCONTEXT *>(context))) return nullptr;
    if (serviceHsz && DdeCmpStringHandles(serviceHsz, gDdeService) != 0) return nullptr;
    HSZPAIR pairs[kTopicCount + 1] = {};
    int n = 0;
    for (const DdeTopic &topic : gDdeTopics)
        if (!topicHsz || DdeCmpStringHandles(topic.hsz, topicHsz) == 0) pairs[n++] = HSZPAIR{gDdeService, topic.hsz};
    return DdeCreateDataHandle(gDdeInstance, reinterpret_cast<BYTE *>(pairs), DWORD(sizeof(HSZPAIR) * (n + 1)), 0,
                               nullptr, format, 0);
}

HDDEDATA DdeServerCallback(UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data, ULONG_PTR data1,
                           ULONG_PTR data2) {
    if (type == XTYP_CONNECT_CONFIRM || type == XTYP_DISCONNECT) return nullptr;
    int formatIndex = 0;
    if (format != 0) {
        formatIndex = FormatIndex(format);
        if (formatIndex < 0) return nullptr;
    }
    if (type == XTYP_EXECUTE) return RunExecute(hsz1, data);
    if (type == XTYP_WILDCONNECT) return RunWildConnect(format, hsz1, hsz2, data1);
    DdeTopic *topic = FindTopic(hsz1);
    if (!topic) return nullptr;
    if (type == XTYP_CONNECT)
        return reinterpret_cast<HDDEDATA>(uintptr_t(CompareDdeContext(reinterpret_cast<const CONVCONTEXT *>(data1))));
    const DdeItem *item = nullptr;
    for (int i = 0; i < topic->itemCount && !item; ++i)
        if (DdeCmpStringHandles(topic->items[i].hsz, hsz2) == 0) item = &topic->items[i];
    if (!item) return nullptr;
    const DdeTransfer transfer{uint16_t(type), uint16_t(format), conv, hsz1, hsz2, data, data1, data2};
    HDDEDATA result = nullptr;
    if (GetVersion() & 0x80000000u) {
        result = item->handler(transfer, formatIndex);
    } else {
        if (!DdeImpersonateClient(conv)) return nullptr;
        result = item->handler(transfer, formatIndex);
        RevertToSelf();
    }
    switch (type & XCLASS_MASK) {
    case XCLASS_BOOL:
        return reinterpret_cast<HDDEDATA>(1);
    case XCLASS_DATA:
        return result;
    case XCLASS_FLAGS:
        return result ? Acknowledged() : nullptr;
    default:
        return nullptr;
    }
}

void ResetDdeServerGlobals() {
    gDdeFormats[1].number = gDdeFormats[2].number = 0;
    gDdeInstance = 0;
    gDdeService = nullptr;
    gDdeValue = gDdeCounter = 0;
    gDdeFailure[0] = 0;
    for (HDDEDATA &h : gDdeDataCache)
        h = nullptr; // the DDE layer's reset frees every data handle
    for (DdeTopic &topic : gDdeTopics) {
        topic.hsz = nullptr;
        for (int i = 0; i < topic.itemCount; ++i)
            topic.items[i].hsz = nullptr;
    }
}
