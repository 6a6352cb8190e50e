// WinINet stand-in on libcurl: a tree of handles (root, connection, request); the request's
// answer is fetched whole by HttpSendRequestA and read back by InternetReadFile.
#include "platform/net/net.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

// Handles form an ownership tree: a parent owns what is in its children list and sRoots owns the
// handles without a parent, so freeing one handle frees everything below it. Fields that belong to
// another kind stay empty or zero.
struct HINTERNET__ {
    int kind; // 0 root, 1 connection, 2 request
    HINTERNET__ *parent;
    std::vector<HINTERNET__ *> children;
    std::string agent;   // root
    std::string server;  // connection
    INTERNET_PORT port;  // connection
    std::string object;  // request
    std::string body;    // request: the answer's body
    // Never passes body.size(); the subtraction in InternetReadFile relies on that, so it goes
    // back to 0 whenever the body is cleared for a new send.
    size_t readPosition; // request
};

static long sConnectTimeoutMs = 10000;
static long sTotalTimeoutMs = 30000;
static int (*sWaitCallback)(void *) = nullptr;
static void *sWaitContext = nullptr;
// Longest pause between two calls of the wait callback; network activity ends the pause sooner.
constexpr int kServeEveryMs = 50;
static std::vector<HINTERNET__ *> sRoots;

static HINTERNET__ *NewHandle(int kind, HINTERNET__ *parent) {
    // The values are positional and must follow the field order of the struct.
    auto *h = new HINTERNET__{kind, parent, {}, {}, {}, 0, {}, {}, 0};
    if (parent)
        parent->children.push_back(h);
    else
        sRoots.push_back(h);
    return h;
}

// Leaves the owner's list alone, since erasing from it here would upset the loop over children one
// level up. Whoever calls this on a top handle unlinks it.
static void FreeHandle(HINTERNET__ *h) {
    for (HINTERNET__ *child : h->children)
        FreeHandle(child);
    delete h;
}

HINTERNET InternetOpenA(LPCSTR agent, DWORD accessType, LPCSTR proxy, LPCSTR proxyBypass, DWORD flags) {
    (void)proxy;
    (void)proxyBypass;
    (void)flags;
    if (accessType != INTERNET_OPEN_TYPE_DIRECT) return nullptr;
    // Runs once, on the first call that gets this far; the outcome is remembered, so a failed
    // start makes later calls fail too.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialised) return nullptr;
    HINTERNET__ *root = NewHandle(0, nullptr);
    root->agent = agent ? agent : "";
    return root;
}

HINTERNET InternetConnectA(HINTERNET internet, LPCSTR server, INTERNET_PORT port, LPCSTR user, LPCSTR password,
                           DWORD service, DWORD flags, DWORD_PTR context) {
    (void)user;
    (void)password;
    (void)flags;
    (void)context;
    if (!internet || internet->kind != 0 || service != INTERNET_SERVICE_HTTP || !server || !*server) return nullptr;
    // A host name or address only: nothing that would change what the URL names.
    for (const char *c = server; *c; c++) {
        const unsigned char u = static_cast<unsigned char>(*c);
        // A colon passes, because an IPv6 address needs it; "host/x" or "user@host" is refused.
        if (u <= ' ' || u >= 127 || std::strchr("/?#@\\%", u)) return nullptr;
    }
    HINTERNET__ *connection = NewHandle(1, internet);
    connection->server = server;
    connection->port = port ? port : INTERNET_DEFAULT_HTTP_PORT;
    return connection;
}

HINTERNET HttpOpenRequestA(HINTERNET connect, LPCSTR verb, LPCSTR object, LPCSTR version, LPCSTR referrer,
                           LPCSTR *acceptTypes, DWORD flags, DWORD_PTR context) {
    (void)version;
    (void)referrer;
    (void)acceptTypes;
    (void)flags;
    (void)context;
    if (!connect || connect->kind != 1) return nullptr;
    // A null verb counts as GET.
    if (verb && std::strcmp(verb, "GET") != 0) return nullptr;
    const char *path = object ? object : "";
    for (const char *c = path; *c; c++) {
        const unsigned char u = static_cast<unsigned char>(*c);
        if (u <= ' ' || u >= 127) return nullptr; // the caller encodes its query
    }
    HINTERNET__ *request = NewHandle(2, connect);
    // The path must start with a slash because it directly follows the port in the URL: "a?x=1"
    // becomes "/a?x=1", and null or empty becomes "/".
    request->object = path[0] == '/' ? path : std::string("/") + path;
    return request;
}

// Keeps the body up to the limit; returning less than was offered ends the transfer.
static size_t ReceiveBody(char *data, size_t size, size_t count, void *user) {
    auto *body = static_cast<std::string *>(user);
    const size_t n = size * count;
    // The min keeps the unsigned subtraction from wrapping. With 10 bytes of room and 25 offered,
    // 10 are kept and 0 is returned, which curl reports as CURLE_WRITE_ERROR; a chunk that fits
    // exactly returns its full size and the transfer goes on.
    const size_t room = kStandInHttpBodyLimit - std::min(kStandInHttpBodyLimit, body->size());
    body->append(data, std::min(n, room));
    return n <= room ? n : 0;
}

// Blocks until the transfer ends, fails or is cancelled. TRUE means an answer arrived, whatever
// its HTTP status: an error page is kept as the body like any other. The wait callback runs inside
// this call and must not close this request or its parents, as curl is still writing into the
// body.
BOOL HttpSendRequestA(HINTERNET request, LPCSTR headers, DWORD headersLength, LPVOID optional, DWORD optionalLength) {
    (void)headers;
    (void)headersLength;
    (void)optional;
    (void)optionalLength;
    if (!request || request->kind != 2) return FALSE;
    const HINTERNET__ *connection = request->parent;
    const HINTERNET__ *root = connection->parent;
    const bool bracketed = connection->server.find(':') != std::string::npos; // an IPv6 address
    const std::string url = std::string("http://") + (bracketed ? "[" : "") + connection->server +
                            (bracketed ? "]" : "") + ":" + std::to_string(connection->port) + request->object;
    CURL *curl = curl_easy_init();
    if (!curl) return FALSE;
    request->body.clear();
    request->readPosition = 0;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http");
    // A redirect is not followed; its own response becomes the answer.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // The asterisk matches every host, so proxies set in the environment are bypassed too.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    // Keeps curl from using signals for its timeouts, which matters in a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, root->agent.c_str());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, sConnectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, sTotalTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, ReceiveBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &request->body);
    // A fresh answer every time, as the reload flag asks.
    curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
    // The transfer runs in short steps: between them the caller's wait callback serves the
    // program (and may cancel), so that a slow host never holds the program still.
    CURLcode result = CURLE_FAILED_INIT;
    CURLM *multi = curl_multi_init();
    if (multi && curl_multi_add_handle(multi, curl) == CURLM_OK) {
        int running = 1;
        while (running) {
            if (curl_multi_perform(multi, &running) != CURLM_OK) break;
            if (!running) break;
            curl_multi_poll(multi, nullptr, 0, kServeEveryMs, nullptr);
            // Reached only while the transfer is still running; one that completes in the first
            // step never calls it. A nonzero return cancels.
            if (sWaitCallback && sWaitCallback(sWaitContext)) {
                result = CURLE_ABORTED_BY_CALLBACK;
                break;
            }
        }
        int left = 0;
        // curl_multi_perform reports only errors of the multi handle; how the transfer itself
        // ended comes from this message.
        while (CURLMsg *message = curl_multi_info_read(multi, &left))
            if (message->msg == CURLMSG_DONE && message->easy_handle == curl) result = message->data.result;
        // The easy handle has to leave the multi handle before either is cleaned up.
        curl_multi_remove_handle(multi, curl);
    }
    if (multi) curl_multi_cleanup(multi);
    curl_easy_cleanup(curl);
    // An answer cut at the limit is kept; every other failure is no answer.
    if (result == CURLE_WRITE_ERROR && request->body.size() == kStandInHttpBodyLimit) return TRUE;
    if (result != CURLE_OK) {
        request->body.clear();
        return FALSE;
    }
    return TRUE;
}

// The end of the body is TRUE with *read at 0, and so is a read before any answer has been
// fetched. With 10 bytes in the body and 8 already read, asking for 5 gives 2, and the next call
// gives 0.
BOOL InternetReadFile(HINTERNET file, LPVOID buffer, DWORD toRead, DWORD *read) {
    if (read) *read = 0;
    if (!file || file->kind != 2 || (!buffer && toRead > 0)) return FALSE;
    const size_t n = std::min<size_t>(toRead, file->body.size() - file->readPosition);
    if (n > 0) std::memcpy(buffer, file->body.data() + file->readPosition, n);
    file->readPosition += n;
    if (read) *read = DWORD(n);
    return TRUE;
}

BOOL InternetCloseHandle(HINTERNET internet) {
    if (!internet) return FALSE;
    // Unlinked before it is freed; otherwise the owner would keep a dangling pointer and free it
    // again later.
    if (internet->parent) {
        auto &siblings = internet->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), internet), siblings.end());
    } else {
        sRoots.erase(std::remove(sRoots.begin(), sRoots.end(), internet), sRoots.end());
    }
    FreeHandle(internet);
    return TRUE;
}

// Read at the start of each send, so a change leaves a running transfer as it is. To curl, a total
// of 0 means no limit and a connect time of 0 means its built-in default.
void StandInSetHttpTimeouts(long connectMs, long totalMs) {
    sConnectTimeoutMs = connectMs;
    sTotalTimeoutMs = totalMs;
}

// The context is handed back untouched and must stay valid while the callback is set; a null
// callback turns the waiting calls off.
void StandInSetHttpWaitCallback(int (*serve)(void *context), void *context) {
    sWaitCallback = serve;
    sWaitContext = context;
}

// Invalidates every handle still held by callers. curl's global state stays up, so InternetOpenA
// works again afterwards.
void ResetPlatformNet() {
    sWaitCallback = nullptr;
    sWaitContext = nullptr;
    for (HINTERNET__ *root : sRoots)
        FreeHandle(root);
    sRoots.clear();
    sConnectTimeoutMs = 10000;
    sTotalTimeoutMs = 30000;
}
