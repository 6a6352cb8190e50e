// The server half of the DDE stand-in: instances, the service sockets in the user's own folder,
// the peers' uid check, conversations, and the transactions of each frame turned into calls of the
// instance's callback, on the program's thread inside the message wait.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "platform/dde/internal.h"
#include "platform/dde/wire.h"
#include "platform/user/user.h"

using namespace dde_wire;

namespace {

struct Service {
    std::string name;
    std::string path;
    int fd = -1;
};

struct Instance {
    PFNCALLBACK callback = nullptr;
    DWORD command = 0;
    UINT lastError = DMLERR_NO_ERROR;
    std::vector<Service> services;
};

struct Conversation {
    int fd = -1;
    DWORD instance = 0;
    std::string service;
    HSZ topic = nullptr; // kept for the conversation's life once connected
    bool connected = false;
    std::string inbox;         // bytes received, at most one partial frame once frames are taken
    std::string outbox;        // whole frames not yet taken by the peer
    uint64_t lastActive = 0;   // the last frame received or answer taken
    uint64_t waitingSince = 0; // when the outbox last stopped moving (0: empty)
};

struct AdviseLink {
    uintptr_t conv;
    std::string topic, item;
    UINT format;
};

struct PendingAdvise {
    DWORD instance;
    std::string topic, item; // empty: every one
};

} // namespace

constexpr UINT kClipboardText = 1; // CF_TEXT
// Answers queued for one peer that does not read them: beyond this it is dropped.
constexpr size_t kMaxQueuedBytes = size_t(2) * kMaxFrame + 64;
// Partial frames held for all conversations together: the one that would pass it is dropped.
constexpr size_t kMaxHeldBytes = size_t(8) * kMaxFrame;

uint64_t StandInDdeMonotonicMillis() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return uint64_t(t.tv_sec) * 1000 + uint64_t(t.tv_nsec) / 1000000;
}

DdeHooks gDdeHooks{StandInSocketPeerUid, StandInDdeMonotonicMillis};

static std::map<DWORD, Instance> gInstances;
static DWORD gNextInstance = 1;
static std::map<uintptr_t, Conversation> gConversations; // by HCONV value
static uintptr_t gNextConversation = 1;
static std::vector<AdviseLink> gLinks;
static std::vector<PendingAdvise> gPendingAdvises;
static int gCallbackDepth = 0;
static std::string gServiceFailure;
static int gSpareFd = -1;            // given up for a moment when descriptors run out
static bool gToldOutOfFiles = false; // the log says it once
// The timer that wakes the server when a conversation's idle or stall time is up, with no client
// to wake it: a timerfd among the wait sources, set for the earliest such time (0: not set).
static int gIdleTimer = -1;
static uint64_t gIdleTimerDue = 0;
int gDdeIdleMillis = kDdeIdleMillis;

static void OnConversationReady(int fd, void *context);
static void SetIdleTimer(uint64_t due);
static void ArmIdleTimer();

// ---- conversations -------------------------------------------------------------------------

static HCONV ConvHandle(uintptr_t id) {
    return reinterpret_cast<HCONV>(id);
}

static Instance *InstanceOf(DWORD id) {
    auto it = gInstances.find(id);
    return it == gInstances.end() ? nullptr : &it->second;
}

// While a callback runs, no other frame is taken: the conversations' sockets leave the wait.
static void SuspendConversations() {
    for (auto &entry : gConversations)
        StandInRemoveWaitSource(entry.second.fd);
}

static void ResumeConversations() {
    for (auto &entry : gConversations) {
        StandInAddWaitSource(entry.second.fd, OnConversationReady, reinterpret_cast<void *>(entry.first));
        if (!entry.second.outbox.empty()) StandInWaitForWritable(entry.second.fd, true);
    }
}

static void RunPendingAdvises();

static HDDEDATA Call(DWORD instance, UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data,
                     ULONG_PTR data1, ULONG_PTR data2) {
    Instance *inst = InstanceOf(instance);
    if (!inst || !inst->callback) return nullptr;
    if (gCallbackDepth++ == 0) SuspendConversations();
    HDDEDATA result = inst->callback(type, format, conv, hsz1, hsz2, data, data1, data2);
    if (--gCallbackDepth == 0) {
        RunPendingAdvises();
        ResumeConversations();
        if (gIdleTimerDue == 0) ArmIdleTimer(); // it came due while the callback ran
    }
    return result;
}

static void CloseConversation(uintptr_t id, bool notify) {
    auto it = gConversations.find(id);
    if (it == gConversations.end()) return;
    if (notify && it->second.connected)
        Call(it->second.instance, XTYP_DISCONNECT, 0, ConvHandle(id), nullptr, nullptr, nullptr, 0, 0);
    it = gConversations.find(id);
    if (it == gConversations.end()) return;
    StandInRemoveWaitSource(it->second.fd);
    close(it->second.fd);
    if (it->second.topic) DdeFreeStringHandle(0, it->second.topic);
    gConversations.erase(it);
    for (size_t i = gLinks.size(); i-- > 0;)
        if (gLinks[i].conv == id) gLinks.erase(gLinks.begin() + i);
}

// Sends what the peer takes of the conversation's queued answers without waiting; the rest waits
// for the socket to be writable. False when the conversation was closed (the peer is gone).
static bool FlushAnswers(uintptr_t id) {
    auto it = gConversations.find(id);
    if (it == gConversations.end()) return false;
    Conversation &conv = it->second;
    size_t sent = 0;
    while (sent < conv.outbox.size()) {
        const ssize_t n =
            send(conv.fd, conv.outbox.data() + sent, conv.outbox.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        CloseConversation(id, true);
        return false;
    }
    const uint64_t now = gDdeHooks.nowMillis();
    if (sent > 0) {
        conv.outbox.erase(0, sent);
        conv.lastActive = now;
        conv.waitingSince = conv.outbox.empty() ? 0 : now;
    }
    if (!conv.outbox.empty() && conv.waitingSince == 0) {
        conv.waitingSince = now;
        SetIdleTimer(now + uint64_t(kDdeStallMillis) + 1);
    }
    if (gCallbackDepth == 0) StandInWaitForWritable(conv.fd, !conv.outbox.empty());
    return true;
}

// Queues one frame for the peer and sends what it takes at once. A peer that leaves more than
// kMaxQueuedBytes of answers untaken is dropped.
static void SendToPeer(uintptr_t id, const std::string &body) {
    auto it = gConversations.find(id);
    if (it == gConversations.end()) return;
    if (body.size() > kMaxFrame || it->second.outbox.size() + body.size() + 4 > kMaxQueuedBytes)
        return CloseConversation(id, true);
    PutU32(it->second.outbox, uint32_t(body.size()));
    it->second.outbox += body;
    FlushAnswers(id);
}

static void Reply(uintptr_t id, uint32_t result, const std::string &data) {
    std::string body;
    PutU8(body, kReply);
    PutU32(body, result);
    PutData(body, data);
    SendToPeer(id, body);
}

// The bytes of a callback's data answer; the handle is freed unless the program keeps it.
static std::string TakeAnswer(HDDEDATA data) {
    std::string bytes;
    dde_impl::DataBytes(data, &bytes);
    if (data && !dde_impl::DataAppOwned(data)) DdeFreeDataHandle(data);
    return bytes;
}

static CONVCONTEXT MakeContext(const Context &c) {
    CONVCONTEXT context{};
    context.cb = sizeof context;
    context.wFlags = c.flags;
    context.wCountryID = c.country;
    context.iCodePage = c.codePage;
    context.dwLangID = c.language;
    context.dwSecurity = c.security;
    context.qos.Length = sizeof context.qos;
    context.qos.ImpersonationLevel = c.impersonation;
    return context;
}

// A string handle for a client's text while the transaction runs (null for an empty one).
struct TempString {
    explicit TempString(const std::string &text) : hsz(DdeCreateStringHandleA(0, text.c_str(), CP_WINANSI)) {}
    ~TempString() {
        if (hsz) DdeFreeStringHandle(0, hsz);
    }
    HSZ hsz;
};

static void HandleConnect(uintptr_t id, Reader &in, bool wild) {
    std::string service, topic;
    Context context;
    if (!in.Text(&service) || !in.Text(&topic) || !in.ContextOf(&context)) return CloseConversation(id, false);
    Conversation &conv = gConversations[id];
    if (conv.connected) return Reply(id, 0, std::string());
    // The socket answers for its own service; a named service must be that one.
    if (!service.empty() && strcasecmp(service.c_str(), conv.service.c_str()) != 0) return Reply(id, 0, std::string());
    CONVCONTEXT cc = MakeContext(context);
    const ULONG_PTR contextArg = context.given ? reinterpret_cast<ULONG_PTR>(&cc) : 0;
    const DWORD instance = conv.instance;
    TempString serviceHsz(service), topicHsz(topic);
    if (wild) {
        HDDEDATA pairs = Call(instance, XTYP_WILDCONNECT, kClipboardText, nullptr, topicHsz.hsz, serviceHsz.hsz,
                              nullptr, contextArg, 0);
        const std::string bytes = TakeAnswer(pairs);
        std::string names;
        for (size_t at = 0; at + sizeof(HSZPAIR) <= bytes.size(); at += sizeof(HSZPAIR)) {
            HSZPAIR pair;
            memcpy(&pair, bytes.data() + at, sizeof pair);
            if (!pair.hszSvc && !pair.hszTopic) break;
            PutText(names, dde_impl::StringOf(pair.hszSvc));
            PutText(names, dde_impl::StringOf(pair.hszTopic));
        }
        return Reply(id, names.empty() ? 0 : 1, names);
    }
    if (topic.empty()) return Reply(id, 0, std::string());
    const HDDEDATA accepted =
        Call(instance, XTYP_CONNECT, 0, nullptr, topicHsz.hsz, serviceHsz.hsz, nullptr, contextArg, 0);
    auto it = gConversations.find(id);
    if (it == gConversations.end()) return;
    if (!accepted) return Reply(id, 0, std::string());
    it->second.connected = true;
    it->second.topic = DdeCreateStringHandleA(0, topic.c_str(), CP_WINANSI);
    HSZ serviceOwn = DdeCreateStringHandleA(0, it->second.service.c_str(), CP_WINANSI);
    Call(instance, XTYP_CONNECT_CONFIRM, 0, ConvHandle(id), it->second.topic, serviceOwn, nullptr, 0, 0);
    if (serviceOwn) DdeFreeStringHandle(0, serviceOwn);
    Reply(id, 1, std::string());
}

static void HandleTransaction(uintptr_t id, uint8_t op, Reader &in) {
    Conversation &conv = gConversations[id];
    const DWORD instance = conv.instance;
    HSZ topic = conv.topic;
    std::string item, data;
    uint16_t format = kClipboardText;
    bool ok = true;
    if (op == kExecute)
        ok = in.Data(&data);
    else
        ok = in.Text(&item) && in.U16(&format) && (op != kPoke || in.Data(&data));
    if (!ok) return CloseConversation(id, true);
    if (!conv.connected) return Reply(id, 0, std::string());
    if (topic) DdeKeepStringHandle(0, topic);
    TempString itemHsz(item);
    uint32_t result = 0;
    std::string answer;
    switch (op) {
    case kExecute: {
        HDDEDATA h = dde_impl::MakeData(data, nullptr, 0);
        result = uint32_t(
            reinterpret_cast<uintptr_t>(Call(instance, XTYP_EXECUTE, format, ConvHandle(id), topic, nullptr, h, 0, 0)));
        DdeFreeDataHandle(h);
        break;
    }
    case kPoke: {
        HDDEDATA h = dde_impl::MakeData(data, itemHsz.hsz, format);
        result = uint32_t(reinterpret_cast<uintptr_t>(
            Call(instance, XTYP_POKE, format, ConvHandle(id), topic, itemHsz.hsz, h, 0, 0)));
        DdeFreeDataHandle(h);
        break;
    }
    case kRequest: {
        HDDEDATA h = Call(instance, XTYP_REQUEST, format, ConvHandle(id), topic, itemHsz.hsz, nullptr, 0, 0);
        result = h ? 1 : 0;
        answer = TakeAnswer(h);
        break;
    }
    case kAdviseStart:
        if (Call(instance, XTYP_ADVSTART, format, ConvHandle(id), topic, itemHsz.hsz, nullptr, 0, 0)) {
            result = 1;
            if (gConversations.count(id)) gLinks.push_back(AdviseLink{id, dde_impl::StringOf(topic), item, format});
        }
        break;
    case kAdviseStop:
        for (size_t i = gLinks.size(); i-- > 0;) {
            if (gLinks[i].conv == id && strcasecmp(gLinks[i].item.c_str(), item.c_str()) == 0) {
                gLinks.erase(gLinks.begin() + i);
                result = 1;
            }
        }
        if (result) Call(instance, XTYP_ADVSTOP, format, ConvHandle(id), topic, itemHsz.hsz, nullptr, 0, 0);
        break;
    }
    if (topic) DdeFreeStringHandle(0, topic);
    Reply(id, result, answer);
}

static void HandleFrame(uintptr_t id, const std::string &body) {
    Reader in(body);
    uint8_t op;
    if (!in.U8(&op)) return CloseConversation(id, true);
    switch (op) {
    case kConnect:
    case kWildConnect:
        return HandleConnect(id, in, op == kWildConnect);
    case kExecute:
    case kRequest:
    case kPoke:
    case kAdviseStart:
    case kAdviseStop:
        return HandleTransaction(id, op, in);
    default:
        return CloseConversation(id, true); // not a client of this server
    }
}

// Bytes of partial frames held for every conversation.
static size_t HeldBytes() {
    size_t total = 0;
    for (const auto &entry : gConversations)
        total += entry.second.inbox.size();
    return total;
}

// Runs the whole frames received so far. False when the conversation was closed.
static bool TakeFrames(uintptr_t id) {
    for (;;) {
        auto it = gConversations.find(id);
        if (it == gConversations.end()) return false;
        std::string body;
        const int taken = TakeFrame(it->second.inbox, &body);
        if (taken < 0) {
            CloseConversation(id, true);
            return false;
        }
        if (taken == 0) return true;
        it->second.lastActive = gDdeHooks.nowMillis();
        HandleFrame(id, body);
    }
}

static bool HasAdviseLink(uintptr_t id) {
    for (const AdviseLink &link : gLinks)
        if (link.conv == id) return true;
    return false;
}

// When the conversation is next due to be closed (its answers untaken too long, or idle too long
// without an advise link); 0: never while it stays as it is.
static uint64_t ConversationDue(uintptr_t id, const Conversation &c) {
    if (c.waitingSince) return c.waitingSince + uint64_t(kDdeStallMillis) + 1;
    if (c.outbox.empty() && !HasAdviseLink(id)) return c.lastActive + uint64_t(gDdeIdleMillis) + 1;
    return 0;
}

// Closes the conversations whose peer left its answers untaken too long, and those without an
// advise link that have been idle too long; the timer is then set for the next one due. Never
// while a callback runs.
static void CloseStaleConversations() {
    if (gCallbackDepth > 0) return;
    const uint64_t now = gDdeHooks.nowMillis();
    std::vector<uintptr_t> stale;
    for (const auto &entry : gConversations) {
        const uint64_t due = ConversationDue(entry.first, entry.second);
        if (due != 0 && now >= due) stale.push_back(entry.first);
    }
    for (uintptr_t id : stale)
        CloseConversation(id, true);
    ArmIdleTimer();
}

// The timer runs out: whatever is due is closed.
static void OnIdleTimer(int fd, void *) {
    uint64_t expirations = 0;
    while (read(fd, &expirations, sizeof expirations) < 0 && errno == EINTR) {
    }
    gIdleTimerDue = 0;
    CloseStaleConversations();
}

// Sets the timer for `due` (the hooks' clock) unless it is set for an earlier time already: an
// early wake finds nothing due and sets it again. Without a timer the conversations are still
// closed whenever the server wakes.
static void SetIdleTimer(uint64_t due) {
    if (due == 0 || (gIdleTimerDue != 0 && gIdleTimerDue <= due)) return;
    if (gIdleTimer < 0) {
        gIdleTimer = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        if (gIdleTimer < 0) return;
        StandInAddWaitSource(gIdleTimer, OnIdleTimer, nullptr);
    }
    const uint64_t now = gDdeHooks.nowMillis();
    const uint64_t wait = due > now ? due - now : 1;
    itimerspec when{};
    when.it_value.tv_sec = time_t(wait / 1000);
    when.it_value.tv_nsec = long(wait % 1000) * 1000000L;
    if (timerfd_settime(gIdleTimer, 0, &when, nullptr) == 0) gIdleTimerDue = due;
}

// Sets the timer for the first conversation due.
static void ArmIdleTimer() {
    uint64_t first = 0;
    for (const auto &entry : gConversations) {
        const uint64_t due = ConversationDue(entry.first, entry.second);
        if (due != 0 && (first == 0 || due < first)) first = due;
    }
    SetIdleTimer(first);
}

// Makes room for one more conversation: the longest idle one without queued answers or advise
// links is closed. False when none can be (the new client is then refused).
static bool CloseLongestIdle() {
    if (gCallbackDepth > 0) return false;
    uintptr_t oldest = 0;
    uint64_t oldestTime = 0;
    for (const auto &entry : gConversations) {
        const Conversation &c = entry.second;
        if (!c.outbox.empty() || !c.inbox.empty() || HasAdviseLink(entry.first)) continue;
        if (oldest == 0 || c.lastActive < oldestTime) {
            oldest = entry.first;
            oldestTime = c.lastActive;
        }
    }
    if (oldest == 0) return false;
    CloseConversation(oldest, true);
    return true;
}

static void OnConversationReady(int fd, void *context) {
    const uintptr_t id = reinterpret_cast<uintptr_t>(context);
    auto it = gConversations.find(id);
    if (it == gConversations.end() || it->second.fd != fd) return;
    if (!it->second.outbox.empty() && !FlushAnswers(id)) return;
    char chunk[65536];
    for (;;) {
        const ssize_t n = recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n > 0) {
            it = gConversations.find(id);
            if (it == gConversations.end()) return;
            if (HeldBytes() + size_t(n) > kMaxHeldBytes) return CloseConversation(id, true);
            it->second.inbox.append(chunk, size_t(n));
            // Each whole frame is run as it arrives, so that no more than one partial frame waits.
            if (!TakeFrames(id)) return;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        // The client hung up.
        return CloseConversation(id, true);
    }
    CloseStaleConversations();
}

// Out of descriptors: the longest idle conversation gives its descriptor back; when none can,
// the spare descriptor is given up for a moment so that the waiting client is taken and closed at
// once, instead of the listening socket waking the wait again and again.
static void RefuseForWantOfDescriptors(int fd) {
    if (!gToldOutOfFiles) {
        fprintf(stderr,
                "vintrel: automation: out of file descriptors (%s); new clients are refused until some "
                "are free\n",
                strerror(errno));
        gToldOutOfFiles = true;
    }
    if (CloseLongestIdle()) return;
    if (gSpareFd >= 0) {
        close(gSpareFd);
        gSpareFd = -1;
    }
    const int client = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (client >= 0) close(client);
    gSpareFd = open("/dev/null", O_RDONLY | O_CLOEXEC);
}

// A new client on a service socket: kept only when it runs as our own user.
static void OnServiceReady(int fd, void *context) {
    const DWORD instance = DWORD(reinterpret_cast<uintptr_t>(context));
    Instance *inst = InstanceOf(instance);
    if (!inst) return;
    std::string service;
    for (const Service &s : inst->services)
        if (s.fd == fd) service = s.name;
    CloseStaleConversations();
    for (int taken = 0; taken < 4 * kDdeMaxConversations; ++taken) {
        const int client = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0) {
            if (errno == EINTR) continue;
            if (errno == EMFILE || errno == ENFILE) {
                RefuseForWantOfDescriptors(fd);
                continue;
            }
            return;
        }
        gToldOutOfFiles = false;
        uid_t uid;
        if (!gDdeHooks.peerUid || !gDdeHooks.peerUid(client, &uid) || uid != geteuid()) {
            close(client); // another user's program: refused before it can say anything
            continue;
        }
        if (int(gConversations.size()) >= kDdeMaxConversations && !CloseLongestIdle()) {
            close(client); // every conversation is busy: the client may try again
            continue;
        }
        const uintptr_t id = gNextConversation++;
        Conversation conv;
        conv.fd = client;
        conv.instance = instance;
        conv.service = service;
        conv.lastActive = gDdeHooks.nowMillis();
        gConversations[id] = conv;
        if (gCallbackDepth == 0) StandInAddWaitSource(client, OnConversationReady, reinterpret_cast<void *>(id));
        SetIdleTimer(conv.lastActive + uint64_t(gDdeIdleMillis) + 1);
    }
}

// ---- advise ----------------------------------------------------------------------------------

static void RunPendingAdvises() {
    while (!gPendingAdvises.empty()) {
        const PendingAdvise post = gPendingAdvises.front();
        gPendingAdvises.erase(gPendingAdvises.begin());
        std::vector<AdviseLink> links;
        for (const AdviseLink &link : gLinks) {
            const auto it = gConversations.find(link.conv);
            if (it == gConversations.end() || it->second.instance != post.instance) continue;
            if (!post.topic.empty() && strcasecmp(post.topic.c_str(), link.topic.c_str()) != 0) continue;
            if (!post.item.empty() && strcasecmp(post.item.c_str(), link.item.c_str()) != 0) continue;
            links.push_back(link);
        }
        for (size_t i = 0; i < links.size(); ++i) {
            const AdviseLink &link = links[i];
            if (!gConversations.count(link.conv)) continue;
            TempString topic(link.topic), item(link.item);
            HDDEDATA h = Call(post.instance, XTYP_ADVREQ, link.format, ConvHandle(link.conv), topic.hsz, item.hsz,
                              nullptr, ULONG_PTR(links.size() - i - 1), 0);
            const std::string bytes = TakeAnswer(h);
            auto it = gConversations.find(link.conv);
            if (!h || it == gConversations.end()) continue;
            std::string body;
            PutU8(body, kAdviseData);
            PutText(body, link.item);
            PutU16(body, uint16_t(link.format));
            PutData(body, bytes);
            SendToPeer(link.conv, body);
        }
    }
}

BOOL DdePostAdvise(DWORD instance, HSZ topic, HSZ item) {
    if (!InstanceOf(instance)) return FALSE;
    gPendingAdvises.push_back(PendingAdvise{instance, dde_impl::StringOf(topic), dde_impl::StringOf(item)});
    if (gCallbackDepth == 0) RunPendingAdvises();
    return TRUE;
}

// ---- instances and services ----------------------------------------------------------------

UINT DdeInitializeA(DWORD *instance, PFNCALLBACK callback, DWORD command, DWORD reserved) {
    if (!instance || !callback || reserved != 0) return DMLERR_INVALIDPARAMETER;
    if (*instance != 0) return DMLERR_DLL_USAGE; // re-initialising an instance is not needed here
    const DWORD id = gNextInstance++;
    Instance inst;
    inst.callback = callback;
    inst.command = command;
    gInstances[id] = inst;
    *instance = id;
    return DMLERR_NO_ERROR;
}

UINT DdeGetLastError(DWORD instance) {
    Instance *inst = InstanceOf(instance);
    if (!inst) return DMLERR_INVALIDPARAMETER;
    const UINT error = inst->lastError;
    inst->lastError = DMLERR_NO_ERROR;
    return error;
}

static void CloseService(Service &s) {
    StandInRemoveWaitSource(s.fd);
    close(s.fd);
    unlink(s.path.c_str());
    s.fd = -1;
}

// True when a server answers on the path (another program serves the name already).
static bool SocketAlive(const std::string &path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    const bool alive = connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
    close(fd);
    return alive;
}

static UINT ServiceFailure(UINT error, const std::string &why) {
    gServiceFailure = why;
    return error;
}

static UINT OpenService(DWORD instance, Instance &inst, const std::string &name) {
    const std::string folderProblem = StandInPrepareDdeFolder();
    if (!folderProblem.empty()) return ServiceFailure(DMLERR_SYS_ERROR, "the socket folder " + folderProblem);
    const std::string path = StandInDdeSocketPath(name.c_str());
    sockaddr_un addr{};
    if (path.size() >= sizeof addr.sun_path)
        return ServiceFailure(DMLERR_SYS_ERROR, path + ": the socket path is too long");
    struct stat st;
    if (lstat(path.c_str(), &st) == 0) {
        // A socket left by a program that ended is ours to replace; anything else stays.
        if (!S_ISSOCK(st.st_mode) || st.st_uid != geteuid())
            return ServiceFailure(DMLERR_DLL_USAGE, path + ": something other than our socket has its name");
        if (SocketAlive(path)) return ServiceFailure(DMLERR_DLL_USAGE, path + ": another running program serves it");
        unlink(path.c_str());
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return ServiceFailure(DMLERR_SYS_ERROR, std::string("no socket: ") + strerror(errno));
    addr.sun_family = AF_UNIX;
    memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    const mode_t old = umask(077);
    const bool bound = bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
    umask(old);
    if (!bound || chmod(path.c_str(), 0600) != 0 || listen(fd, 16) != 0) {
        const std::string why = path + ": " + strerror(errno);
        if (bound) unlink(path.c_str());
        close(fd);
        return ServiceFailure(DMLERR_SYS_ERROR, why);
    }
    if (gSpareFd < 0) gSpareFd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    inst.services.push_back(Service{name, path, fd});
    StandInAddWaitSource(fd, OnServiceReady, reinterpret_cast<void *>(uintptr_t(instance)));
    return DMLERR_NO_ERROR;
}

HDDEDATA DdeNameService(DWORD instance, HSZ service, HSZ reserved, UINT command) {
    (void)reserved;
    Instance *inst = InstanceOf(instance);
    if (!inst) return nullptr;
    const std::string name = dde_impl::StringOf(service);
    if (command & DNS_UNREGISTER) {
        for (size_t i = inst->services.size(); i-- > 0;) {
            if (name.empty() || strcasecmp(inst->services[i].name.c_str(), name.c_str()) == 0) {
                CloseService(inst->services[i]);
                inst->services.erase(inst->services.begin() + i);
            }
        }
        return reinterpret_cast<HDDEDATA>(1);
    }
    if (!(command & DNS_REGISTER) || name.empty()) {
        inst->lastError = DMLERR_INVALIDPARAMETER;
        return nullptr;
    }
    for (const Service &s : inst->services)
        if (strcasecmp(s.name.c_str(), name.c_str()) == 0) return reinterpret_cast<HDDEDATA>(1);
    gServiceFailure.clear();
    const UINT error = OpenService(instance, *inst, name);
    if (error != DMLERR_NO_ERROR) {
        inst->lastError = error;
        return nullptr;
    }
    return reinterpret_cast<HDDEDATA>(1);
}

BOOL DdeUninitialize(DWORD instance) {
    Instance *inst = InstanceOf(instance);
    if (!inst) return FALSE;
    std::vector<uintptr_t> ids;
    for (const auto &entry : gConversations)
        if (entry.second.instance == instance) ids.push_back(entry.first);
    for (uintptr_t id : ids)
        CloseConversation(id, false);
    inst = InstanceOf(instance);
    if (inst)
        for (Service &s : inst->services)
            CloseService(s);
    gInstances.erase(instance);
    return TRUE;
}

std::string StandInDdeServiceFailure() {
    return gServiceFailure;
}

BOOL DdeImpersonateClient(HCONV conv) {
    // Every peer was checked to run as our own user: acting for it changes nothing.
    return gConversations.count(reinterpret_cast<uintptr_t>(conv)) ? TRUE : FALSE;
}

BOOL RevertToSelf() {
    return TRUE;
}

void ResetPlatformDde() {
    std::vector<DWORD> ids;
    for (const auto &entry : gInstances)
        ids.push_back(entry.first);
    for (DWORD id : ids)
        DdeUninitialize(id);
    for (auto &entry : gConversations) {
        StandInRemoveWaitSource(entry.second.fd);
        close(entry.second.fd);
    }
    gConversations.clear();
    gInstances.clear();
    gLinks.clear();
    gPendingAdvises.clear();
    gCallbackDepth = 0;
    gNextInstance = 1;
    gNextConversation = 1;
    gDdeHooks = DdeHooks{StandInSocketPeerUid, StandInDdeMonotonicMillis};
    gServiceFailure.clear();
    gToldOutOfFiles = false;
    if (gIdleTimer >= 0) {
        StandInRemoveWaitSource(gIdleTimer);
        close(gIdleTimer);
    }
    gIdleTimer = -1;
    gIdleTimerDue = 0;
    gDdeIdleMillis = kDdeIdleMillis;
    if (gSpareFd >= 0) close(gSpareFd);
    gSpareFd = -1;
    dde_impl::ResetHandles();
}
