// The client side of the DDE stand-in: a conversation on a service socket (the server checked to
// run as our own user too), its transactions and advise data, and wild connects.
#include "platform/dde/client.h"

#include <dirent.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/dde/dde.h"

using namespace dde_wire;

// Client conversations run over Unix stream sockets, exchanging framed messages whose first byte
// tells their kind. Connecting opens the service's socket, checks the peer's user and sends the
// topic; each later transaction sends one body and reads frames until its reply arrives. Advise
// data can come in between and is queued for a later fetch. Bytes received beyond one frame stay
// in the conversation's buffer for the next read. Wild connects use short-lived sockets of their
// own and keep no conversation.
static int ConnectSocket(const std::string &path, std::string *error) {
    sockaddr_un addr{};
    // A path exactly as long as sun_path is refused too, because the copy below includes the
    // terminating null: a 108-byte field takes at most 107 characters.
    if (path.size() >= sizeof addr.sun_path) {
        *error = "socket path too long: " + path;
        return -1;
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *error = strerror(errno);
        return -1;
    }
    addr.sun_family = AF_UNIX;
    memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    if (connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        *error = "no server at " + path + ": " + strerror(errno);
        close(fd);
        return -1;
    }
    // Only a server of our own user is spoken to.
    uid_t uid;
    // The peer's identity can be asked for only once connected, so this check follows connect and
    // comes before the first frame is sent.
    if (!StandInSocketPeerUid(fd, &uid) || uid != geteuid()) {
        *error = "the server at " + path + " runs as another user";
        close(fd);
        return -1;
    }
    return fd;
}

DdeClientConversation::~DdeClientConversation() {
    Disconnect();
}

// Can be called repeatedly, since fd_ is -1 afterwards. The buffer is emptied with the socket,
// because leftover bytes of one conversation would otherwise be parsed as the start of the next
// one's first frame. Advise data not yet fetched is lost as well.
void DdeClientConversation::Disconnect() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    inbox_.clear();
    advises_.clear();
}

// One whole frame from the socket, reading into the buffer as it comes; false when the peer hung
// up, sent a frame too long, or nothing whole came in time.
static bool ReadSocketFrame(int fd, std::string &inbox, int timeoutMillis, std::string *body) {
    // The deadline is fixed once, so a peer that sends its frame in small pieces can't extend the
    // wait with each piece.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMillis);
    for (;;) {
        // The buffer is tried before the clock and the socket: a frame that arrived together with
        // an earlier one is returned without polling, even with a timeout of 0.
        const int taken = TakeFrame(inbox, body);
        if (taken < 0) return false;
        if (taken > 0) return true;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, int(left));
        // An interrupted poll goes round the loop, where the time left is worked out again; with
        // 1000 ms given and 400 used, the next poll waits 600.
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        char chunk[65536];
        const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR) continue;
        // Zero means the peer closed its end, so an incomplete frame in the buffer can never be
        // finished.
        if (n <= 0) return false;
        inbox.append(chunk, size_t(n));
    }
}

bool DdeClientConversation::ReadFrame(int timeoutMillis, std::string *body) {
    return fd_ >= 0 && ReadSocketFrame(fd_, inbox_, timeoutMillis, body);
}

// Sends one request and waits for its reply, so only one transaction is outstanding at a time. The
// reply carries no request number here; it is matched purely by being the next kReply frame.
DdeClientReply DdeClientConversation::Transact(const std::string &body) {
    DdeClientReply reply;
    if (fd_ < 0 || !SendFrame(fd_, body, timeoutMillis)) return reply;
    std::string frame;
    while (ReadFrame(timeoutMillis, &frame)) {
        Reader in(frame);
        uint8_t kind;
        if (!in.U8(&kind)) break;
        // The server may send advise data at any moment, also ahead of the reply. It is put aside
        // for NextAdvise in order of arrival; a frame that doesn't parse is dropped and the wait
        // goes on.
        if (kind == kAdviseData) {
            std::string item, data;
            uint16_t format;
            if (in.Text(&item) && in.U16(&format) && in.Data(&data)) advises_.emplace_back(item, data);
            continue;
        }
        if (kind != kReply || !in.U32(&reply.result) || !in.Data(&reply.data)) break;
        reply.answered = true;
        return reply;
    }
    // Reached on a timeout, a lost peer or an unexpected frame. The socket can't be kept, since a
    // reply arriving late would be taken for the answer to the next request. Callers must test
    // answered first, because result may already hold a value from a half-read reply.
    Disconnect();
    return reply;
}

std::string DdeClientConversation::Connect(const std::string &service, const std::string &topic,
                                           const Context &context) {
    // An object can be reused: the former conversation ends before the new socket is opened, even
    // if the new connection then fails.
    Disconnect();
    std::string error;
    fd_ = ConnectSocket(StandInDdeSocketPath(service.c_str()), &error);
    if (fd_ < 0) return error;
    std::string body;
    PutU8(body, kConnect);
    PutText(body, service);
    PutText(body, topic);
    PutContext(body, context);
    const DdeClientReply reply = Transact(body);
    if (!reply.answered) return "refused: the server closed the connection";
    // The server answered but declined the topic, so the socket is closed rather than left open
    // without a conversation.
    if (reply.result == 0) {
        Disconnect();
        return "refused: the server does not serve the topic " + topic;
    }
    return std::string();
}

DdeClientReply DdeClientConversation::Execute(const std::string &command) {
    std::string body;
    PutU8(body, kExecute);
    PutData(body, command);
    return Transact(body);
}

// Builds the part shared by request, poke and advise bodies: operation, item, format, in that
// order. Poke appends its data after it.
static std::string ItemBody(uint8_t op, const std::string &item, uint16_t format) {
    std::string body;
    PutU8(body, op);
    PutText(body, item);
    PutU16(body, format);
    return body;
}

DdeClientReply DdeClientConversation::Request(const std::string &item, uint16_t format) {
    return Transact(ItemBody(kRequest, item, format));
}

DdeClientReply DdeClientConversation::Poke(const std::string &item, const std::string &data, uint16_t format) {
    std::string body = ItemBody(kPoke, item, format);
    PutData(body, data);
    return Transact(body);
}

DdeClientReply DdeClientConversation::AdviseStart(const std::string &item, uint16_t format) {
    return Transact(ItemBody(kAdviseStart, item, format));
}

DdeClientReply DdeClientConversation::AdviseStop(const std::string &item, uint16_t format) {
    return Transact(ItemBody(kAdviseStop, item, format));
}

// Hands out queued advise data first, including what Transact put aside, and reads the socket only
// when none is queued. Each frame read goes through the same queue, so the order of arrival holds.
// Frames of another kind are discarded here.
bool DdeClientConversation::NextAdvise(int timeoutMillis, std::string *item, std::string *data) {
    for (;;) {
        if (!advises_.empty()) {
            *item = advises_.front().first;
            *data = advises_.front().second;
            advises_.erase(advises_.begin());
            return true;
        }
        std::string frame;
        if (fd_ < 0 || !ReadFrame(timeoutMillis, &frame)) return false;
        Reader in(frame);
        uint8_t kind;
        std::string it, d;
        uint16_t format;
        if (in.U8(&kind) && kind == kAdviseData && in.Text(&it) && in.U16(&format) && in.Data(&d))
            advises_.emplace_back(it, d);
    }
}

std::vector<std::pair<std::string, std::string>>
DdeClientWildConnect(const std::string &service, const std::string &topic, const Context &context) {
    std::vector<std::string> paths;
    if (!service.empty()) {
        paths.push_back(StandInDdeSocketPath(service.c_str()));
    } else if (DIR *dir = opendir(StandInDdeFolder().c_str())) {
        while (dirent *entry = readdir(dir)) {
            const std::string path = StandInDdeFolder() + "/" + entry->d_name;
            struct stat st;
            if (entry->d_name[0] != '.' && lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) paths.push_back(path);
        }
        closedir(dir);
    }
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const std::string &path : paths) {
        std::string error;
        const int fd = ConnectSocket(path, &error);
        // A socket file whose server is gone, or whose server runs as another user, is passed over
        // so that the remaining ones are still asked.
        if (fd < 0) continue;
        std::string body;
        PutU8(body, kWildConnect);
        PutText(body, service);
        PutText(body, topic);
        PutContext(body, context);
        std::string frame, inbox;
        // If sending or reading fails, frame stays empty, the parse below fails and this server
        // adds no pairs. The wait for each server's reply is at most 10 seconds.
        if (SendFrame(fd, body, 10000)) ReadSocketFrame(fd, inbox, 10000, &frame);
        close(fd);
        Reader in(frame);
        uint8_t kind;
        uint32_t result;
        std::string names;
        if (!in.U8(&kind) || kind != kReply || !in.U32(&result) || !in.Data(&names)) continue;
        Reader list(names);
        std::string svc, top;
        // The reply's data is itself a run of texts, service and topic in turn: "A", "x", "A", "y"
        // gives the pairs (A, x) and (A, y). A service without a following topic ends the list and
        // isn't added.
        while (list.Text(&svc) && list.Text(&top))
            pairs.emplace_back(svc, top);
    }
    return pairs;
}
