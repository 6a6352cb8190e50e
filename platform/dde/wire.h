// The frames the DDE stand-in's server and clients exchange on the service socket: a 32-bit
// little-endian length, then that many bytes. A client's frame begins with its operation, a
// server's with its kind (a reply or advise data). Texts are a 16-bit length and the bytes, a
// data block a 32-bit length and the bytes; numbers are little-endian.
//
//   connect       op 1: service, topic, context
//   wild connect  op 2: service (may be empty), topic (may be empty), context
//   execute       op 3: data
//   request       op 4: item, format (16 bits)
//   poke          op 5: item, format, data
//   advise start  op 6: item, format
//   advise stop   op 7: item, format
//   reply         kind 0x80: result (32 bits), data (a request's data; a wild connect's pairs as
//                 service and topic texts one after another)
//   advise data   kind 0x81: item, format, data
//
// A context is a byte 0 (none) or 1 followed by flags, country, code page, language, security and
// impersonation level, 32 bits each.
#pragma once

#include <cstdint>
#include <string>

namespace dde_wire {

enum Op : uint8_t {
    kConnect = 1,
    kWildConnect = 2,
    kExecute = 3,
    kRequest = 4,
    kPoke = 5,
    kAdviseStart = 6,
    kAdviseStop = 7,
    kReply = 0x80,
    kAdviseData = 0x81,
};

// No frame is longer: a peer that announces more is dropped. Enough for what a transaction
// carries (the longest command text, the test data of up to 2,162,624 characters).
constexpr uint32_t kMaxFrame = 4u << 20;

struct Context {
    bool given = false;
    uint32_t flags = 0, country = 0, language = 0, security = 0;
    int32_t codePage = 0, impersonation = 0;
};

// Building a frame's body.
void PutU8(std::string &out, uint8_t v);
void PutU16(std::string &out, uint16_t v);
void PutU32(std::string &out, uint32_t v);
void PutText(std::string &out, const std::string &text); // cut at 65,535 bytes
void PutData(std::string &out, const std::string &data);
void PutContext(std::string &out, const Context &context);

// Reading a frame's body: every read is bounded by the body; false once it runs short.
class Reader {
  public:
    explicit Reader(const std::string &body) : body_(body) {}
    bool U8(uint8_t *v);
    bool U16(uint16_t *v);
    bool U32(uint32_t *v);
    bool Text(std::string *text);
    bool Data(std::string *data);
    bool ContextOf(Context *context);

  private:
    bool Take(size_t n, const char **at);
    const std::string &body_;
    size_t pos_ = 0;
};

// Writes a whole frame (the length, then the body) to a socket, waiting at most timeoutMillis for
// room; false when the peer is gone or too slow.
bool SendFrame(int fd, const std::string &body, int timeoutMillis);
// Takes one whole frame from the front of a receive buffer: 1 taken, 0 not complete yet, -1 the
// announced length is beyond kMaxFrame.
int TakeFrame(std::string &buffer, std::string *body);

} // namespace dde_wire
