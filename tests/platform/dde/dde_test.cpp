// The DDE stand-in: a server in this process answering clients on its socket (each client runs on
// a thread of its own while the test's thread serves the message wait, as the program does).
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <strings.h>
#include <thread>
#include <vector>

#include "platform/dde/client.h"
#include "platform/dde/dde.h"
#include "platform/dde/wire.h"
#include "platform/user/user.h"
#include "tests/platform/dde/dde_fixture.h"

namespace {

// The test server: topics "Alpha" and "Beta" of the service "Testsvc", items answered from a map,
// executes recorded.
DWORD gInstance = 0;
std::map<std::string, std::string> gItems;
std::vector<std::string> gExecutes;
std::vector<UINT> gSeen;
bool gHadContext = false;

std::string Name(HSZ hsz) {
    char buffer[256];
    DdeQueryStringA(gInstance, hsz, buffer, sizeof buffer, CP_WINANSI);
    return buffer;
}

HDDEDATA TestCallback(UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data, ULONG_PTR data1,
                      ULONG_PTR data2) {
    gSeen.push_back(type);
    switch (type) {
    case XTYP_CONNECT:
        gHadContext = data1 != 0;
        return reinterpret_cast<HDDEDATA>(
            strcasecmp(Name(hsz1).c_str(), "Alpha") == 0 || strcasecmp(Name(hsz1).c_str(), "Beta") == 0 ? 1 : 0);
    case XTYP_WILDCONNECT: {
        HSZPAIR pairs[3] = {};
        HSZ service = DdeCreateStringHandleA(gInstance, "Testsvc", CP_WINANSI);
        int n = 0;
        for (const char *topic : {"Alpha", "Beta"}) {
            if (hsz1 && Name(hsz1) != topic) continue;
            pairs[n].hszSvc = service;
            pairs[n++].hszTopic = DdeCreateStringHandleA(gInstance, topic, CP_WINANSI);
        }
        return DdeCreateDataHandle(gInstance, reinterpret_cast<BYTE *>(pairs), sizeof pairs, 0, nullptr, format, 0);
    }
    case XTYP_EXECUTE: {
        char text[300] = {};
        DdeGetData(data, reinterpret_cast<BYTE *>(text), sizeof text - 1, 0);
        gExecutes.push_back(Name(hsz1) + ":" + text);
        return reinterpret_cast<HDDEDATA>(uintptr_t(DDE_FACK));
    }
    case XTYP_REQUEST:
    case XTYP_ADVREQ: {
        auto it = gItems.find(Name(hsz2));
        if (it == gItems.end()) return nullptr;
        return DdeCreateDataHandle(gInstance, reinterpret_cast<const BYTE *>(it->second.c_str()),
                                   DWORD(it->second.size() + 1), 0, hsz2, format, 0);
    }
    case XTYP_POKE: {
        DWORD size = 0;
        BYTE *bytes = DdeAccessData(data, &size);
        gItems[Name(hsz2)] =
            std::string(reinterpret_cast<char *>(bytes), strnlen(reinterpret_cast<char *>(bytes), size));
        DdeUnaccessData(data);
        DdePostAdvise(gInstance, hsz1, hsz2);
        return reinterpret_cast<HDDEDATA>(uintptr_t(DDE_FACK));
    }
    case XTYP_ADVSTART:
        return reinterpret_cast<HDDEDATA>(1);
    default:
        return nullptr;
    }
}

class DdeTest : public DdeServingTest {
  protected:
    void SetUp() override {
        DdeServingTest::SetUp();
        gInstance = 0;
        gItems.clear();
        gExecutes.clear();
        gSeen.clear();
        gItems["Count"] = "7";
    }
    bool StartServer() {
        if (DdeInitializeA(&gInstance, TestCallback, APPCMD_FILTERINITS, 0) != DMLERR_NO_ERROR) return false;
        HSZ service = DdeCreateStringHandleA(gInstance, "Testsvc", CP_WINANSI);
        return DdeNameService(gInstance, service, nullptr, DNS_REGISTER) != nullptr;
    }
};

TEST_F(DdeTest, FolderAndSocketAreTheUsersOnly) {
    ASSERT_TRUE(StartServer());
    struct stat st;
    ASSERT_EQ(lstat(StandInDdeFolder().c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    const std::string path = StandInDdeSocketPath("Testsvc");
    EXPECT_EQ(path, StandInDdeFolder() + "/testsvc");
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The same name cannot be served twice while the first server lives.
    DWORD second = 0;
    ASSERT_EQ(DdeInitializeA(&second, TestCallback, APPCMD_FILTERINITS, 0), DMLERR_NO_ERROR);
    EXPECT_EQ(DdeNameService(second, DdeCreateStringHandleA(second, "TESTSVC", CP_WINANSI), nullptr, DNS_REGISTER),
              nullptr);
    // Uninitialising removes the socket; a socket left behind by an ended program is replaced.
    DdeUninitialize(gInstance);
    EXPECT_NE(lstat(path.c_str(), &st), 0);
}

TEST_F(DdeTest, FolderTooOpenIsClosedAndSomeoneElsesIsRefused) {
    mkdir((TempDir() + "/run").c_str(), 0700);
    mkdir(StandInDdeFolder().c_str(), 0777);
    chmod(StandInDdeFolder().c_str(), 0777);
    EXPECT_EQ(StandInPrepareDdeFolder(), "");
    struct stat st;
    ASSERT_EQ(lstat(StandInDdeFolder().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A file (or a link) where the folder should be is refused.
    rmdir(StandInDdeFolder().c_str());
    ASSERT_EQ(symlink("/tmp", StandInDdeFolder().c_str()), 0);
    EXPECT_NE(StandInPrepareDdeFolder(), "");
    EXPECT_FALSE(StartServer());
}

TEST_F(DdeTest, TransactionsReachTheCallback) {
    ASSERT_TRUE(StartServer());
    std::string connectError, refusedTopic, requested, missing, afterPoke;
    DdeClientReply execute, poke;
    WithClient([&] {
        DdeClientConversation conv;
        connectError = conv.Connect("testsvc", "alpha"); // names are matched whatever their case
        execute = conv.Execute(std::string("make it\0", 8));
        requested = conv.Request("Count").data;
        missing = std::to_string(conv.Request("Nothing").result);
        poke = conv.Poke("Count", std::string("42\0", 3));
        afterPoke = conv.Request("Count").data;
        DdeClientConversation other;
        refusedTopic = other.Connect("Testsvc", "Gamma");
    });
    EXPECT_EQ(connectError, "");
    EXPECT_TRUE(execute.answered);
    EXPECT_EQ(execute.result, DDE_FACK);
    ASSERT_EQ(gExecutes.size(), 1u);
    EXPECT_EQ(gExecutes[0], "alpha:make it");
    EXPECT_EQ(requested, std::string("7\0", 2));
    EXPECT_EQ(missing, "0");
    EXPECT_EQ(poke.result, DDE_FACK);
    EXPECT_EQ(afterPoke, std::string("42\0", 3));
    EXPECT_EQ(refusedTopic, "refused: the server does not serve the topic Gamma");
    EXPECT_FALSE(gHadContext);
    // Connect, its confirmation, ..., and the disconnection of each conversation.
    EXPECT_EQ(gSeen.front(), XTYP_CONNECT);
    EXPECT_EQ(gSeen[1], XTYP_CONNECT_CONFIRM);
    EXPECT_EQ(std::count(gSeen.begin(), gSeen.end(), XTYP_DISCONNECT), 1);
}

TEST_F(DdeTest, AdviseDataFollowsAPoke) {
    ASSERT_TRUE(StartServer());
    std::string item, data, other;
    bool got = false;
    WithClient([&] {
        DdeClientConversation watcher, poker;
        ASSERT_EQ(watcher.Connect("Testsvc", "Beta"), "");
        ASSERT_EQ(watcher.AdviseStart("Count").result, 1u);
        ASSERT_EQ(poker.Connect("Testsvc", "Beta"), "");
        poker.Poke("Count", std::string("99\0", 3));
        got = watcher.NextAdvise(5000, &item, &data);
        other = poker.Request("Count").data;
    });
    EXPECT_TRUE(got);
    EXPECT_EQ(item, "Count");
    EXPECT_EQ(data, std::string("99\0", 3));
    EXPECT_EQ(other, std::string("99\0", 3));
}

TEST_F(DdeTest, WildConnectListsTheTopics) {
    ASSERT_TRUE(StartServer());
    std::vector<std::pair<std::string, std::string>> all, one, none;
    WithClient([&] {
        all = DdeClientWildConnect("", "");
        one = DdeClientWildConnect("Testsvc", "Beta");
        none = DdeClientWildConnect("Elsewhere", "");
    });
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], std::make_pair(std::string("Testsvc"), std::string("Alpha")));
    EXPECT_EQ(all[1], std::make_pair(std::string("Testsvc"), std::string("Beta")));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].second, "Beta");
    EXPECT_TRUE(none.empty());
}

// A peer of another uid (faked through the hook, as no second user can be made here) is closed
// before its connect reaches the program; our own peers go on being served.
TEST_F(DdeTest, PeerOfAnotherUserIsRefused) {
    ASSERT_TRUE(StartServer());
    gDdeHooks.peerUid = PeerOfAnotherUser;
    EXPECT_EQ(ConnectFromClient("Testsvc", "Alpha"), "refused: the server closed the connection");
    gDdeHooks.peerUid = [](int fd, uid_t *uid) { return false; }; // a peer that cannot be told
    EXPECT_EQ(ConnectFromClient("Testsvc", "Alpha"), "refused: the server closed the connection");
    gDdeHooks.peerUid = StandInSocketPeerUid;
    EXPECT_EQ(ConnectFromClient("Testsvc", "Alpha"), "");
    EXPECT_EQ(std::count(gSeen.begin(), gSeen.end(), XTYP_CONNECT), 1);
}

// Frames announcing more than the limit, or cut short, end that conversation only.
TEST_F(DdeTest, BadFramesEndOnlyTheirConversation) {
    ASSERT_TRUE(StartServer());
    std::string afterwards;
    bool closed = false;
    WithClient([&] {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        strcpy(addr.sun_path, StandInDdeSocketPath("Testsvc").c_str());
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
        const unsigned char huge[] = {0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3};
        send(fd, huge, sizeof huge, 0);
        char byte;
        closed = recv(fd, &byte, 1, 0) == 0;
        close(fd);
        // A connect frame whose texts run past its end.
        const int fd2 = socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_EQ(connect(fd2, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
        const unsigned char shortFrame[] = {5, 0, 0, 0, dde_wire::kConnect, 200, 0, 'T', 'e'};
        send(fd2, shortFrame, sizeof shortFrame, 0);
        recv(fd2, &byte, 1, 0);
        close(fd2);
        DdeClientConversation conv;
        if (conv.Connect("Testsvc", "Alpha").empty()) afterwards = conv.Request("Count").data;
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(afterwards, std::string("7\0", 2));
}

// A raw connection to the test service (no frames sent yet); -1 when it cannot connect.
static int RawConnection() {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    strcpy(addr.sun_path, StandInDdeSocketPath("Testsvc").c_str());
    if (connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

static void SendRawFrame(int fd, const std::string &body) {
    std::string frame;
    dde_wire::PutU32(frame, uint32_t(body.size()));
    frame += body;
    for (size_t sent = 0; sent < frame.size();) {
        const ssize_t n = send(fd, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += size_t(n);
    }
}

// Many idle connections and a peer that asks for a large item again and again without ever
// reading its answers hold up nobody: another client's transactions are answered within seconds
// (held up, they would wait out the 30 s stall time; the bound leaves room for a loaded machine),
// the idle connections beyond the limit make room, and the peer that takes nothing is dropped
// once its untaken answers pass the bound.
TEST_F(DdeTest, NoClientHoldsUpAnother) {
    ASSERT_TRUE(StartServer());
    gItems["Big"] = std::string(1 << 20, 'b');
    std::vector<int> idle;
    double slowest = 0;
    bool answered = false, greedyDropped = false;
    WithClient([&] {
        for (int i = 0; i < 100; ++i) {
            const int fd = RawConnection();
            if (fd >= 0) idle.push_back(fd);
        }
        const int greedy = RawConnection();
        ASSERT_GE(greedy, 0);
        std::string connect;
        dde_wire::PutU8(connect, dde_wire::kConnect);
        dde_wire::PutText(connect, "Testsvc");
        dde_wire::PutText(connect, "Alpha");
        dde_wire::PutContext(connect, dde_wire::Context());
        SendRawFrame(greedy, connect);
        std::string request;
        dde_wire::PutU8(request, dde_wire::kRequest);
        dde_wire::PutText(request, "Big");
        dde_wire::PutU16(request, 1);
        for (int i = 0; i < 40; ++i)
            SendRawFrame(greedy, request);
        DdeClientConversation conv;
        conv.timeoutMillis = 5000;
        for (int i = 0; i < 5; ++i) {
            const auto start = std::chrono::steady_clock::now();
            const std::string error = conv.Connect("Testsvc", "Beta");
            const DdeClientReply reply = error.empty() ? conv.Execute("go") : DdeClientReply();
            conv.Disconnect();
            answered = reply.answered && reply.result == DDE_FACK;
            slowest =
                std::max(slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            if (!answered) break;
        }
        // The greedy peer's connection has been closed: reading reaches its end.
        timeval wait{5, 0};
        setsockopt(greedy, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        char chunk[65536];
        ssize_t n;
        while ((n = recv(greedy, chunk, sizeof chunk, 0)) > 0) {
        }
        greedyDropped = n == 0;
        close(greedy);
    });
    for (int fd : idle)
        close(fd);
    EXPECT_TRUE(answered);
    EXPECT_LT(slowest, 3.0);
    EXPECT_TRUE(greedyDropped);
    EXPECT_EQ(idle.size(), 100u);
}

// Idle conversations are closed after the idle time; a peer's answers left untaken past the
// stall time end its conversation. The clock is the hook's.
static uint64_t gFakeNow = 1000;
static uint64_t FakeNow() {
    return gFakeNow;
}

TEST_F(DdeTest, IdleConversationsAreClosed) {
    gDdeHooks.nowMillis = FakeNow;
    ASSERT_TRUE(StartServer());
    int idle = -1;
    bool closed = false;
    WithClient([&] { idle = RawConnection(); });
    ASSERT_GE(idle, 0);
    gFakeNow += kDdeIdleMillis + 1;
    std::string afterwards;
    WithClient([&] {
        DdeClientConversation conv;
        if (conv.Connect("Testsvc", "Alpha").empty()) afterwards = conv.Request("Count").data;
        char byte;
        timeval wait{5, 0};
        setsockopt(idle, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        closed = recv(idle, &byte, 1, 0) == 0;
    });
    close(idle);
    EXPECT_TRUE(closed);
    EXPECT_EQ(afterwards, std::string("7\0", 2));
}

// An idle conversation is closed when its time is up even when no other client comes to wake the
// server (the idle time was only looked at when a socket woke it): the server's own timer does it.
// The idle time is shortened for the test; nothing else talks to the server meanwhile.
TEST_F(DdeTest, AnIdleConversationIsClosedWithNoOtherClient) {
    gDdeIdleMillis = 400;
    ASSERT_TRUE(StartServer());
    bool closed = false;
    double seconds = 0;
    std::string afterwards;
    WithClient([&] {
        const int idle = RawConnection();
        ASSERT_GE(idle, 0);
        const auto start = std::chrono::steady_clock::now();
        pollfd p{idle, POLLIN, 0};
        if (poll(&p, 1, 5000) == 1) { // a bounded wait
            char byte;
            closed = recv(idle, &byte, 1, MSG_DONTWAIT) == 0;
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        close(idle);
        DdeClientConversation conv;
        if (conv.Connect("Testsvc", "Alpha").empty()) afterwards = conv.Request("Count").data;
    });
    EXPECT_TRUE(closed);
    EXPECT_GE(seconds, 0.3);
    EXPECT_LT(seconds, 4.0);
    EXPECT_EQ(afterwards, std::string("7\0", 2));
}

// A client that sends its frames and hangs up at once (as a shell pipe does) still has every
// whole frame run, and its conversation then ends.
TEST_F(DdeTest, FramesSentBeforeAHangUpAreRun) {
    ASSERT_TRUE(StartServer());
    bool closed = false;
    WithClient([&] {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        strcpy(addr.sun_path, StandInDdeSocketPath("Testsvc").c_str());
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
        std::string connectBody, executeBody;
        dde_wire::PutU8(connectBody, dde_wire::kConnect);
        dde_wire::PutText(connectBody, "Testsvc");
        dde_wire::PutText(connectBody, "Alpha");
        dde_wire::PutContext(connectBody, dde_wire::Context{});
        dde_wire::PutU8(executeBody, dde_wire::kExecute);
        dde_wire::PutData(executeBody, std::string("hello\0", 6));
        std::string stream;
        for (const std::string *body : {&connectBody, &executeBody}) {
            dde_wire::PutU32(stream, uint32_t(body->size()));
            stream += *body;
        }
        stream += std::string("\x10\0\0\0\x04", 5); // a frame cut short by the hang-up
        ASSERT_EQ(send(fd, stream.data(), stream.size(), 0), ssize_t(stream.size()));
        shutdown(fd, SHUT_WR);
        char chunk[256];
        ssize_t n;
        while ((n = recv(fd, chunk, sizeof chunk, 0)) > 0) {
        }
        closed = n == 0;
        close(fd);
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(gExecutes, std::vector<std::string>{"Alpha:hello"});
}

TEST_F(DdeTest, StringAndDataHandles) {
    DWORD inst = 0;
    ASSERT_EQ(DdeInitializeA(&inst, TestCallback, APPCMD_FILTERINITS, 0), DMLERR_NO_ERROR);
    HSZ a = DdeCreateStringHandleA(inst, "Vintrel", CP_WINANSI);
    HSZ b = DdeCreateStringHandleA(inst, "VINTREL", CP_WINANSI);
    HSZ c = DdeCreateStringHandleA(inst, "System", CP_WINANSI);
    EXPECT_EQ(a, b);
    EXPECT_EQ(DdeCmpStringHandles(a, b), 0);
    EXPECT_NE(DdeCmpStringHandles(a, c), 0);
    EXPECT_EQ(DdeCreateStringHandleA(inst, "", CP_WINANSI), nullptr);
    char buffer[4];
    EXPECT_EQ(DdeQueryStringA(inst, a, buffer, sizeof buffer, CP_WINANSI), 3u);
    EXPECT_STREQ(buffer, "Vin");
    EXPECT_EQ(DdeQueryStringA(inst, a, nullptr, 0, CP_WINANSI), 7u);

    const BYTE bytes[] = "abcdef";
    HDDEDATA h = DdeCreateDataHandle(inst, bytes, 3, 2, nullptr, 1, 0);
    EXPECT_EQ(DdeGetData(h, nullptr, 0, 0), 3u);
    DdeAddData(h, reinterpret_cast<const BYTE *>("XY"), 2, 4);
    BYTE out[8] = {};
    EXPECT_EQ(DdeGetData(h, out, sizeof out, 0), 6u);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(out), 6), std::string("cde\0XY", 6));
    EXPECT_EQ(DdeGetData(h, out, 2, 5), 1u);
    EXPECT_TRUE(DdeFreeDataHandle(h));
    EXPECT_FALSE(DdeFreeDataHandle(h)); // a freed handle is no longer known
    EXPECT_EQ(DdeGetData(h, out, sizeof out, 0), 0u);
}

// The command-line client against the server: request, poke, execute and the wild connect.
TEST_F(DdeTest, CommandLineClient) {
    ASSERT_TRUE(StartServer());
    auto run = [](const std::string &args, int *status) {
        std::string out;
        FILE *p = popen((std::string(VINTREL_DDE_CLIENT) + " " + args + " 2>&1").c_str(), "r");
        char chunk[512];
        size_t n;
        while ((n = fread(chunk, 1, sizeof chunk, p)) > 0)
            out.append(chunk, n);
        *status = WEXITSTATUS(pclose(p));
        return out;
    };
    std::string request, poke, execute, topics, noServer, usage;
    int s1, s2, s3, s4, s5, s6;
    WithClient([&] {
        request = run("Testsvc Alpha request Count", &s1);
        poke = run("Testsvc Alpha poke Count 12", &s2);
        execute = run("Testsvc Beta execute 'type:\"EAN 13\"'", &s3);
        topics = run("'*' '*' topics", &s4);
        noServer = run("Nothing Alpha request Count", &s5);
        usage = run("Testsvc Alpha", &s6);
    });
    EXPECT_EQ(request, "7\n");
    EXPECT_EQ(s1, 0);
    EXPECT_EQ(s2, 0);
    EXPECT_EQ(gItems["Count"], "12");
    EXPECT_EQ(s3, 0);
    ASSERT_EQ(gExecutes.size(), 1u);
    EXPECT_EQ(gExecutes[0], "Beta:type:\"EAN 13\"");
    EXPECT_EQ(topics, "Testsvc\tAlpha\nTestsvc\tBeta\n");
    EXPECT_EQ(s4, 0);
    EXPECT_EQ(s5, 2);
    EXPECT_NE(noServer.find("no server at"), std::string::npos);
    EXPECT_EQ(s6, 2);
}

// The command-line client is started once per command by scripts: it loads only what a client
// needs, none of the program's drawing, font or window libraries.
TEST_F(DdeTest, CommandLineClientLoadsNoDrawingOrWindowLibraries) {
    FILE *p = popen(("readelf -d " + std::string(VINTREL_DDE_CLIENT) + " 2>&1").c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string needed;
    char line[512];
    while (fgets(line, sizeof line, p))
        if (strstr(line, "(NEEDED)")) needed += line;
    ASSERT_EQ(pclose(p), 0);
    EXPECT_NE(needed.find("libc.so"), std::string::npos) << needed;
    for (const char *library : {"cairo", "X11", "xcb", "fontconfig", "freetype", "png", "curl", "tiff", "zint"})
        EXPECT_EQ(needed.find(library), std::string::npos) << library << " in\n" << needed;
}

} // namespace
