// dde-client: talks to a DDE server of the stand-in (the program's automation server) from a
// shell, for people and tests.
//
//   dde-client SERVICE TOPIC execute TEXT        the text as an execute transaction
//   dde-client SERVICE TOPIC request ITEM        the item's data to standard output
//   dde-client SERVICE TOPIC poke ITEM [DATA]    DATA, or standard input without it
//   dde-client SERVICE TOPIC advise ITEM [N]     starts a link and prints N updates (default 1)
//   dde-client [SERVICE|*] [TOPIC|*] topics      a wild connect: "service<TAB>topic" lines
//
// Options before the arguments: --timeout SECONDS (answers; default 120), --format N (default 1,
// text). A request's data is printed up to its terminating zero for the text format, whole
// otherwise. Exit status: 0 acknowledged or answered, 1 refused or not acknowledged, 2 usage or no
// server.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>

#include "platform/dde/client.h"
#include "platform/dde/dde.h"

static int Usage() {
    fprintf(stderr, "usage: dde-client [--timeout S] [--format N] SERVICE TOPIC execute|request|poke|advise ARG "
                    "[DATA|N]\n       dde-client [SERVICE|*] [TOPIC|*] topics\n");
    return 2;
}

static void PrintData(const std::string &data, int format) {
    size_t n = data.size();
    if (format == 1) {
        const size_t zero = data.find('\0');
        if (zero != std::string::npos) n = zero;
    }
    fwrite(data.data(), 1, n, stdout);
    if (format == 1 && (n == 0 || data[n - 1] != '\n')) fputc('\n', stdout);
}

int main(int argc, char **argv) {
    int timeout = 120, format = 1, i = 1;
    for (; i < argc && strncmp(argv[i], "--", 2) == 0; i += 2) {
        if (i + 1 >= argc) return Usage();
        if (strcmp(argv[i], "--timeout") == 0)
            timeout = atoi(argv[i + 1]);
        else if (strcmp(argv[i], "--format") == 0)
            format = atoi(argv[i + 1]);
        else
            return Usage();
    }
    if (argc - i < 3) return Usage();
    std::string service = argv[i], topic = argv[i + 1];
    const std::string verb = argv[i + 2];
    if (verb == "topics") {
        if (service == "*") service.clear();
        if (topic == "*") topic.clear();
        const auto pairs = DdeClientWildConnect(service, topic);
        for (const auto &pair : pairs)
            printf("%s\t%s\n", pair.first.c_str(), pair.second.c_str());
        return pairs.empty() ? 1 : 0;
    }
    if (argc - i < 4) return Usage();
    const std::string arg = argv[i + 3];
    DdeClientConversation conv;
    conv.timeoutMillis = timeout > 0 ? timeout * 1000 : 120000;
    const std::string error = conv.Connect(service, topic);
    if (!error.empty()) {
        fprintf(stderr, "dde-client: %s\n", error.c_str());
        return 2;
    }
    DdeClientReply reply;
    if (verb == "execute") {
        reply = conv.Execute(arg + std::string(1, '\0'));
        if (reply.answered && reply.result == DDE_FACK) return 0;
    } else if (verb == "request") {
        reply = conv.Request(arg, uint16_t(format));
        if (reply.answered && reply.result) {
            PrintData(reply.data, format);
            return 0;
        }
    } else if (verb == "poke") {
        std::string data;
        if (argc - i >= 5)
            data = std::string(argv[i + 4]) + std::string(1, '\0');
        else
            data.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        reply = conv.Poke(arg, data, uint16_t(format));
        if (reply.answered && reply.result == DDE_FACK) return 0;
    } else if (verb == "advise") {
        const int count = argc - i >= 5 ? atoi(argv[i + 4]) : 1;
        reply = conv.AdviseStart(arg, uint16_t(format));
        if (!reply.answered || !reply.result) {
            fprintf(stderr, "dde-client: advise refused\n");
            return 1;
        }
        fflush(stdout);
        for (int n = 0; n < count; ++n) {
            std::string item, data;
            if (!conv.NextAdvise(conv.timeoutMillis, &item, &data)) return 1;
            PrintData(data, format);
            fflush(stdout);
        }
        return 0;
    } else {
        return Usage();
    }
    if (!reply.answered) {
        fprintf(stderr, "dde-client: no answer from the server\n");
        return 2;
    }
    fprintf(stderr, "dde-client: not acknowledged\n");
    return 1;
}
