// Frames of the DDE stand-in's socket: building, bounded reading, sending and taking whole ones.
#include "platform/dde/wire.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>

namespace dde_wire {

void PutU8(std::string &out, uint8_t v) {
    out.push_back(char(v));
}

// Low byte first whatever the machine's own order: 0x1234 goes out as 34 12.
void PutU16(std::string &out, uint16_t v) {
    out.push_back(char(v & 0xFF));
    out.push_back(char(v >> 8));
}

void PutU32(std::string &out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(char((v >> (8 * i)) & 0xFF));
}

void PutText(std::string &out, const std::string &text) {
    // The length is cut together with the bytes, so the two agree: a text of 70,000 bytes is
    // written as 65,535 and its first 65,535 bytes.
    const size_t n = text.size() > 0xFFFF ? 0xFFFF : text.size();
    PutU16(out, uint16_t(n));
    out.append(text, 0, n);
}

void PutData(std::string &out, const std::string &data) {
    PutU32(out, uint32_t(data.size()));
    out += data;
}

void PutContext(std::string &out, const Context &context) {
    PutU8(out, context.given ? 1 : 0);
    // An absent context takes one byte, a given one 25 (the byte and six 32-bit numbers).
    if (!context.given) return;
    PutU32(out, context.flags);
    PutU32(out, context.country);
    PutU32(out, uint32_t(context.codePage));
    PutU32(out, context.language);
    PutU32(out, context.security);
    PutU32(out, uint32_t(context.impersonation));
}

bool Reader::Take(size_t n, const char **at) {
    // Compared by subtraction, since pos_ + n could wrap for a huge announced length; pos_ moves
    // only after this check, so it stays within the body.
    if (n > body_.size() - pos_) return false;
    *at = body_.data() + pos_;
    pos_ += n;
    return true;
}

bool Reader::U8(uint8_t *v) {
    const char *at;
    if (!Take(1, &at)) return false;
    *v = uint8_t(at[0]);
    return true;
}

bool Reader::U16(uint16_t *v) {
    const char *at;
    if (!Take(2, &at)) return false;
    *v = uint16_t(uint8_t(at[0]) | uint8_t(at[1]) << 8);
    return true;
}

bool Reader::U32(uint32_t *v) {
    const char *at;
    if (!Take(4, &at)) return false;
    *v = 0;
    for (int i = 0; i < 4; ++i)
        *v |= uint32_t(uint8_t(at[i])) << (8 * i);
    return true;
}

bool Reader::Text(std::string *text) {
    uint16_t n;
    const char *at;
    // When the bytes run short the length is already consumed and *text is untouched.
    if (!U16(&n) || !Take(n, &at)) return false;
    text->assign(at, n);
    return true;
}

bool Reader::Data(std::string *data) {
    uint32_t n;
    const char *at;
    if (!U32(&n) || !Take(n, &at)) return false;
    data->assign(at, n);
    return true;
}

bool Reader::ContextOf(Context *context) {
    uint8_t given;
    if (!U8(&given)) return false;
    *context = Context();
    if (!given) return true;
    context->given = true;
    uint32_t codePage, impersonation;
    // The order must match PutContext. A short body leaves the context partly filled with given
    // set, so it counts only when true is returned.
    if (!U32(&context->flags) || !U32(&context->country) || !U32(&codePage) || !U32(&context->language) ||
        !U32(&context->security) || !U32(&impersonation))
        return false;
    context->codePage = int32_t(codePage);
    context->impersonation = int32_t(impersonation);
    return true;
}

bool SendFrame(int fd, const std::string &body, int timeoutMillis) {
    if (body.size() > kMaxFrame) return false;
    std::string frame;
    frame.reserve(body.size() + 4);
    PutU32(frame, uint32_t(body.size()));
    frame += body;
    size_t sent = 0;
    while (sent < frame.size()) {
        // A closed peer gives an error here instead of SIGPIPE, and a full socket returns at once,
        // which leaves the waiting to poll and its timeout.
        const ssize_t n = send(fd, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd, POLLOUT, 0};
            int ready;
            do
                ready = poll(&p, 1, timeoutMillis);
            while (ready < 0 && errno == EINTR);
            // Part of the frame may be out already; another frame on this socket would then be
            // read as the rest of this one.
            if (ready <= 0 || (p.revents & (POLLERR | POLLHUP))) return false;
            continue;
        }
        return false;
    }
    return true;
}

int TakeFrame(std::string &buffer, std::string *body) {
    if (buffer.size() < 4) return 0;
    uint32_t n = 0;
    for (int i = 0; i < 4; ++i)
        n |= uint32_t(uint8_t(buffer[i])) << (8 * i);
    // Checked before completeness, so an oversized frame is refused on its first four bytes.
    if (n > kMaxFrame) return -1;
    // With a length of 10 and 12 bytes buffered, 8 < 10: the buffer stays as it is until more
    // arrives.
    if (buffer.size() - 4 < n) return 0;
    body->assign(buffer, 4, n);
    // Bytes of the next frame stay at the front, so one receive may yield several frames.
    buffer.erase(0, size_t(n) + 4);
    return 1;
}

} // namespace dde_wire
