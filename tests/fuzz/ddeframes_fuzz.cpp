// The automation server's frames from outside: the input is the byte stream a client sends on one
// connection to the service socket (frames of a length and a body: connects, executes, requests,
// pokes, advises), served by the program's callback; the client then hangs up, and the server
// must end the conversation. Executes that would open, save, print, quit or write outputs (paths
// from the input) are acknowledged without being run: their command texts are the
// commandstring target's; those of the Get and Close topics run.
#include "frame/ddeserver.h"
#include "frame/startvalues.h"
#include "platform/dde/dde.h"
#include "platform/user/msgbox.h"
#include "platform/user/user.h"
#include "tests/fuzz/fuzz_env.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

static DWORD gInstance;

static HDDEDATA FuzzCallback(UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data, ULONG_PTR data1,
                             ULONG_PTR data2) {
    if (type == XTYP_EXECUTE) {
        char topic[64] = {};
        DdeQueryStringA(gInstance, hsz1, topic, sizeof topic, CP_WINANSI);
        if (strcasecmp(topic, "Get") != 0 && strcasecmp(topic, "Close") != 0)
            return reinterpret_cast<HDDEDATA>(uintptr_t(DDE_FACK));
    }
    return DdeServerCallback(type, format, conv, hsz1, hsz2, data, data1, data2);
}

static void StartServer() {
    SetStartUpValues();
    if (StartDdeServer() != 1) std::abort();
    // The program's strings and handlers stay; the socket is served through the filter above.
    DdeNameService(gDdeInstance, gDdeService, nullptr, DNS_UNREGISTER);
    if (DdeInitializeA(&gInstance, FuzzCallback, APPCMD_FILTERINITS, 0) != DMLERR_NO_ERROR) std::abort();
    if (!DdeNameService(gInstance, gDdeService, nullptr, DNS_REGISTER)) std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    PrepareFuzzEnvironment();
    if (size > (1u << 16)) return 0;
    static bool started = false;
    if (!started) {
        StartServer();
        started = true;
    }
    const int client = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (client < 0) std::abort();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = StandInDdeSocketPath("Vintrel");
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (connect(client, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) std::abort();

    // The answers are read on a thread of their own, as a client reads them, until the hang-up.
    std::atomic<bool> closed{false};
    const int reader = dup(client);
    std::thread answers([reader, &closed] {
        char chunk[65536];
        while (recv(reader, chunk, sizeof chunk, 0) > 0) {
        }
        closed = true;
    });
    MSG msg;
    size_t sent = 0;
    const auto start = std::chrono::steady_clock::now();
    while (sent < size) {
        const ssize_t n = send(client, data + sent, size - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0)
            sent += size_t(n);
        else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            break; // the server hung up
        PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(20)) std::abort(); // never read
    }
    shutdown(client, SHUT_WR);
    while (!closed) {
        PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(20))
            std::abort(); // a hung-up client's conversation never ended
        usleep(50);
    }
    answers.join();
    close(reader);
    close(client);
    StandInClearShownMessages();
    return 0;
}
