// The client side of the DDE stand-in, for tools/dde-client, the tests and the benchmarks: one
// conversation per socket to a service of the same user, its transactions, and wild connects.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/dde/wire.h"

struct DdeClientReply {
    bool answered = false; // false: the server went away or did not answer in time
    uint32_t result = 0;   // the callback's answer: DDE_FACK, 1 or a data answer's presence
    std::string data;      // a request's data
};

class DdeClientConversation {
  public:
    DdeClientConversation() = default;
    ~DdeClientConversation();
    DdeClientConversation(const DdeClientConversation &) = delete;
    DdeClientConversation &operator=(const DdeClientConversation &) = delete;

    // Connects to the service's socket and asks for the topic. Empty on success, else the reason
    // ("no server for the service ...", "refused", ...).
    std::string Connect(const std::string &service, const std::string &topic,
                        const dde_wire::Context &context = dde_wire::Context());
    DdeClientReply Execute(const std::string &command);
    DdeClientReply Request(const std::string &item, uint16_t format = 1);
    DdeClientReply Poke(const std::string &item, const std::string &data, uint16_t format = 1);
    DdeClientReply AdviseStart(const std::string &item, uint16_t format = 1);
    DdeClientReply AdviseStop(const std::string &item, uint16_t format = 1);
    // The next advise data, waiting at most timeoutMillis; false when none came.
    bool NextAdvise(int timeoutMillis, std::string *item, std::string *data);
    void Disconnect();

    int timeoutMillis = 120000; // the longest wait for an answer

  private:
    DdeClientReply Transact(const std::string &body);
    bool ReadFrame(int timeoutMillis, std::string *body);
    int fd_ = -1;
    std::string inbox_;
    std::vector<std::pair<std::string, std::string>> advises_; // item, data
};

// Asks every service socket of the user's folder (or only the named service's) for its topics:
// the (service, topic) pairs answered; an empty service or topic asks for any.
std::vector<std::pair<std::string, std::string>>
DdeClientWildConnect(const std::string &service, const std::string &topic,
                     const dde_wire::Context &context = dde_wire::Context());
