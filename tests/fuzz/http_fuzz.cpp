// HTTP answers from outside: a server of this target answers the colour look-up's request with
// the input's bytes and hangs up. The answer is read as the web look-up reads it (a colour found
// has percentages of 0 to 100) and as a plain GET (its text ends inside the reply buffer).
#include "frame/startvalues.h"
#include "output/colourlibrary.h"
#include "platform/net/net.h"
#include "platform/shell/shell.h"
#include "platform/user/msgbox.h"
#include "tests/fuzz/fuzz_env.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

static int gListener = -1;
static std::string gHost;

static void StartListener() {
    gListener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (gListener < 0) std::abort();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(gListener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || listen(gListener, 4) != 0 ||
        getsockname(gListener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        std::abort();
    gHost = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
}

// Takes one connection: reads the request's head, sends the answer, hangs up.
static void AnswerOnce(const uint8_t *data, size_t size) {
    pollfd ready{gListener, POLLIN, 0};
    if (poll(&ready, 1, 5000) != 1) return; // no request came
    const int client = accept(gListener, nullptr, nullptr);
    if (client < 0) return;
    timeval limit{2, 0};
    setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    std::string request;
    char chunk[1024];
    while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = recv(client, chunk, sizeof chunk, 0);
        if (n <= 0) break;
        request.append(chunk, size_t(n));
    }
    for (size_t sent = 0; sent < size;) {
        const ssize_t n = send(client, data + sent, size - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += size_t(n);
    }
    shutdown(client, SHUT_WR);
    while (recv(client, chunk, sizeof chunk, 0) > 0) {
    }
    close(client);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    PrepareFuzzEnvironment();
    if (size > (1u << 17)) return 0;
    static bool started = false;
    if (!started) {
        SetStartUpValues();
        StartListener();
        started = true;
    }
    StandInSetHttpTimeouts(2000, 4000);
    WriteProfileStringA(kColourLookupSection, kColourLookupHostKey, gHost.c_str());

    std::thread server(AnswerOnce, data, size);
    int c = -1, m = -1, y = -1, k = -1;
    const int found = LookUpLibraryColour(kLibraryPantoneC, &c, &m, &y, &k, "Reflex Blue C");
    server.join();
    if (found == 1)
        for (int v : {c, m, y, k})
            if (v < 0 || v > 100) std::abort(); // a percentage out of range taken

    std::thread again(AnswerOnce, data, size);
    static char reply[kHttpReplySize];
    std::memset(reply, 0x55, sizeof reply);
    const char *text = HttpGetText(gHost.c_str(), kColourLookupPath, "x", reply);
    again.join();
    if (text && !std::memchr(reply, 0, sizeof reply)) std::abort(); // the answer not ended in its buffer
    StandInClearShownMessages();
    return 0;
}
