// The colour libraries: the sample library files, the Colour Libraries command, and the web
// look-up against a small HTTP server on the loopback interface (answers cut, malformed, absent).
#include "tests/support/fixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "frame/globals/globals.h"
#include "frame/windowprocs.h"
#include "layout/globals/sheet.h"
#include "output/colourlibrary.h"
#include "output/globals/colours.h"
#include "platform/net/net.h"
#include "platform/shell/shell.h"
#include "platform/user/input.h"
#include "platform/user/msgbox.h"
#include "platform/user/user.h"
#include "symbology/settings.h"
#include "toolbox/progress.h"

namespace {

// An HTTP server on 127.0.0.1 that answers each connection with the next canned answer (sent as
// it is, then the connection closed) and records the request it read. It serves at most as many
// connections as it has answers, waits at most two seconds for each, and stops by itself.
class LoopbackServer {
  public:
    explicit LoopbackServer(std::vector<std::string> answers) : answers_(std::move(answers)) {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        bind(listener_, reinterpret_cast<sockaddr *>(&address), sizeof address);
        listen(listener_, 4);
        socklen_t length = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~LoopbackServer() {
        if (thread_.joinable()) thread_.join();
        close(listener_);
    }
    int Port() const { return port_; }
    std::string Host() const { return "127.0.0.1:" + std::to_string(port_); }
    // The requests read, once the server has served them all (waits for it to stop).
    const std::vector<std::string> &Requests() {
        if (thread_.joinable()) thread_.join();
        return requests_;
    }

  private:
    void Serve() {
        for (const std::string &answer : answers_) {
            pollfd p{listener_, POLLIN, 0};
            if (poll(&p, 1, 2000) <= 0) return;
            const int connection = accept(listener_, nullptr, nullptr);
            if (connection < 0) return;
            std::string request;
            char buffer[2048];
            pollfd q{connection, POLLIN, 0};
            while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384 && poll(&q, 1, 2000) > 0) {
                const ssize_t n = read(connection, buffer, sizeof buffer);
                if (n <= 0) break;
                request.append(buffer, size_t(n));
            }
            requests_.push_back(request);
            size_t sent = 0;
            while (sent < answer.size()) {
                const ssize_t n = send(connection, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += size_t(n);
            }
            close(connection);
        }
    }

    std::vector<std::string> answers_;
    std::vector<std::string> requests_;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

std::string HttpAnswer(const std::string &body) {
    return "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
           body;
}

std::string SpotName() {
    return std::string(reinterpret_cast<const char *>(gSpotColourName + 1), gSpotColourName[0]);
}

class ColourLibraryTest : public VintrelTest {
  protected:
    void SetUp() override {
        VintrelTest::SetUp();
        // The sample libraries in the working folder's "Colours".
        std::filesystem::copy(std::string(VINTREL_SOURCE_DIR) + "/output/Colours", TempDir() + "/Colours");
        StandInSetHttpTimeouts(2000, 3000);
        gColourCyan = gColourMagenta = gColourYellow = 0;
        gColourBlack = 100;
        StandInClearShownMessages();
    }
    std::vector<std::string> Alerts() const {
        std::vector<std::string> texts;
        for (const StandInShownMessage &m : StandInShownMessages())
            texts.push_back(m.text);
        return texts;
    }
    static std::vector<int> Colour() { return {gColourCyan, gColourMagenta, gColourYellow, gColourBlack}; }
    void WriteLibrary(const std::string &file, const std::string &text) {
        std::ofstream(TempDir() + "/Colours/" + file, std::ios::binary) << text;
    }
};

TEST_F(ColourLibraryTest, LibraryFileHitAndMiss) {
    int c = -1, m = -1, y = -1, k = -1;
    ASSERT_EQ(LookUpLibraryColour(kLibraryFocoltoneId, &c, &m, &y, &k, "1001 "), 1);
    EXPECT_EQ((std::vector<int>{c, m, y, k}), (std::vector<int>{10, 20, 30, 40}));
    EXPECT_EQ(SpotName(), "Focoltone 1001 ");
    EXPECT_EQ(gSpotColourMode, 1);
    EXPECT_TRUE(Alerts().empty());
    EXPECT_EQ(gProgressWindow, nullptr);

    // Fractions times 100 are rounded: 0.57 gives 57, 0.29 gives 29, 0.58 gives 58.
    ASSERT_EQ(LookUpLibraryColour(kLibraryToyo88, &c, &m, &y, &k, "0001 "), 1);
    EXPECT_EQ((std::vector<int>{c, m, y, k}), (std::vector<int>{0, 57, 29, 0}));
    EXPECT_EQ(SpotName(), "TOYO88 CF0001 ");
    ASSERT_EQ(LookUpLibraryColour(kLibraryToyo88, &c, &m, &y, &k, "0002 "), 1);
    EXPECT_EQ((std::vector<int>{c, m, y, k}), (std::vector<int>{13, 0, 58, 0}));
    ASSERT_EQ(LookUpLibraryColour(kLibraryTrumatch, &c, &m, &y, &k, "1-a "), 1);
    EXPECT_EQ(SpotName(), "TRUMATCH 1-a ");
    ASSERT_EQ(LookUpLibraryColour(kLibraryPantoneFile, &c, &m, &y, &k, "Sample Red "), 1);
    EXPECT_EQ(SpotName(), "PANTONE Sample Red  CVU");
    ASSERT_EQ(LookUpLibraryColour(kLibraryFocoltoneSwatch, &c, &m, &y, &k, "1/1 FCS 1073 "), 1);
    EXPECT_EQ(SpotName(), "1/1 FCS 1073 ");

    // Not in the library, a library that is missing, an empty name, a matching line that does not
    // read as four fractions: alert 50 and nothing changed.
    c = m = y = k = -1;
    gSpotColourMode = 0;
    const std::string before = SpotName();
    WriteLibrary("TOYO91.lib", "# broken\nabc 0004 \n0.5 0.5 0.5 1.5 0005 \n");
    std::filesystem::remove(TempDir() + "/Colours/Trumatch.lib");
    const struct {
        int item;
        const char *name;
    } kMisses[] = {{kLibraryFocoltoneId, "9999 "}, {kLibraryTrumatch, "1-a "}, {kLibraryFocoltoneId, ""},
                   {kLibraryToyo91, "0004 "},      {kLibraryToyo91, "0005 "},  {kLibraryCustomSpot, "x"}};
    for (const auto &miss : kMisses) {
        SCOPED_TRACE(miss.name);
        StandInClearShownMessages();
        EXPECT_EQ(LookUpLibraryColour(miss.item, &c, &m, &y, &k, miss.name), 0);
        EXPECT_EQ(Alerts(), std::vector<std::string>{"No such colour in library"});
    }
    EXPECT_EQ((std::vector<int>{c, m, y, k}), (std::vector<int>{-1, -1, -1, -1}));
    EXPECT_EQ(SpotName(), before);
    EXPECT_EQ(gSpotColourMode, 0);
}

TEST_F(ColourLibraryTest, WebLookUpAgainstALoopbackServer) {
    LoopbackServer server({HttpAnswer("<html><body>PANTONE Reflex Blue C<BR>100 73 0 2</body></html>")});
    WriteProfileStringA(kColourLookupSection, kColourLookupHostKey, server.Host().c_str());
    int c = -1, m = -1, y = -1, k = -1;
    ASSERT_EQ(LookUpLibraryColour(kLibraryPantoneC, &c, &m, &y, &k, "Reflex Blue C"), 1);
    EXPECT_EQ((std::vector<int>{c, m, y, k}), (std::vector<int>{100, 73, 0, 2}));
    EXPECT_EQ(SpotName(), "PANTONE Reflex Blue C");
    EXPECT_EQ(gSpotColourMode, 1);
    EXPECT_EQ(gProgressWindow, nullptr);
    const std::vector<std::string> &requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].rfind("GET /pana.php?it=Reflex%20Blue%20C HTTP/1.1\r\n", 0), 0u) << requests[0];
    EXPECT_NE(requests[0].find("User-Agent: Vintrel.exe\r\n"), std::string::npos);
}

// A host that takes the connection and never answers holds nobody still: while the look-up
// waits, the program's wait sources (the automation server's sockets) are served, and Escape
// held down cancels it at once, long before the time limits of a working host.
static int gEscapePipe[2];
static bool gServedDuringLookUp = false;
static void PressEscapeWhenReady(int fd, void *) {
    char byte;
    if (read(fd, &byte, 1) == 1) {
        gServedDuringLookUp = true;
        InjectKeyDown(VK_ESCAPE);
    }
}

TEST_F(ColourLibraryTest, SilentHostNeitherBlocksNorOutlastsEscape) {
    const int silent = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(listen(silent, 4), 0);
    socklen_t length = sizeof address;
    getsockname(silent, reinterpret_cast<sockaddr *>(&address), &length);
    const std::string host = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    WriteProfileStringA(kColourLookupSection, kColourLookupHostKey, host.c_str());
    StandInSetHttpTimeouts(10000, 30000);
    ASSERT_EQ(pipe(gEscapePipe), 0);
    gServedDuringLookUp = false;
    StandInAddWaitSource(gEscapePipe[0], PressEscapeWhenReady, nullptr);
    std::thread writer([] {
        usleep(300000);
        const char byte = 1;
        (void)!write(gEscapePipe[1], &byte, 1);
    });
    int c = -1, m = -1, y = -1, k = -1;
    const auto start = std::chrono::steady_clock::now();
    const int found = LookUpLibraryColour(kLibraryPantoneC, &c, &m, &y, &k, "Reflex Blue C");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    writer.join();
    InjectKeyUp(VK_ESCAPE);
    StandInRemoveWaitSource(gEscapePipe[0]);
    close(gEscapePipe[0]);
    close(gEscapePipe[1]);
    close(silent);
    EXPECT_EQ(found, 0);
    EXPECT_TRUE(gServedDuringLookUp);
    EXPECT_LT(seconds, 2.0);
    EXPECT_EQ(gProgressWindow, nullptr);
}

TEST_F(ColourLibraryTest, WebAnswersThatAreCutMalformedOrMissing) {
    // 100,000 bytes: only the first 32,767 are read, with a zero byte behind them.
    const std::string longBody = std::string(40000, 'x') + "Reflex Blue C<BR>1 2 3 4" + std::string(60000, 'y');
    // Not HTTP at all; a reply without the four numbers; percentages out of range; no "<BR>".
    const std::vector<std::string> answers = {
        HttpAnswer(longBody),
        HttpAnswer(longBody),
        "this is not an HTTP answer\n",
        HttpAnswer("Reflex Blue C<BR>100 73 zero 2"),
        HttpAnswer("Reflex Blue C<BR>100 730 0 2"),
        HttpAnswer("Reflex Blue C 100 73 0 2"),
    };
    LoopbackServer server(answers);
    WriteProfileStringA(kColourLookupSection, kColourLookupHostKey, server.Host().c_str());

    static char reply[kHttpReplySize + 16];
    std::memset(reply, 'z', sizeof reply);
    ASSERT_EQ(HttpGetText(server.Host().c_str(), "pana.php?it=", "a", reply), reply);
    EXPECT_EQ(std::strlen(reply), kHttpReplyLimit);
    EXPECT_EQ(std::string(reply, 5), "xxxxx");
    EXPECT_EQ(reply[kHttpReplyLimit + 1], 'z'); // nothing written past the buffer

    int c = -1, m = -1, y = -1, k = -1;
    for (int i = 1; i < int(answers.size()); i++) {
        SCOPED_TRACE(i);
        StandInClearShownMessages();
        EXPECT_EQ(LookUpLibraryColour(kLibraryPantoneU, &c, &m, &y, &k, "Reflex Blue C"), 0);
        EXPECT_EQ(Alerts(), std::vector<std::string>{"No such colour in library"});
    }
    EXPECT_EQ((std::vector<int>{c, m, y, k}), (std::vector<int>{-1, -1, -1, -1}));
    EXPECT_EQ(server.Requests().size(), answers.size());
}

TEST_F(ColourLibraryTest, NoServerNoSettingOrAHostThatIsNoHost) {
    static char reply[kHttpReplySize];
    // Nothing listens on the port of a server that has stopped.
    int port = 0;
    {
        LoopbackServer server({});
        port = server.Port();
    }
    const std::string closed = "127.0.0.1:" + std::to_string(port);
    std::strcpy(reply, "old");
    EXPECT_EQ(HttpGetText(closed.c_str(), "pana.php?it=", "a", reply), nullptr);
    EXPECT_STREQ(reply, "");
    for (const char *host :
         {"", "127.0.0.1:0", "127.0.0.1:99999", "127.0.0.1:8x", "evil/host", "user@127.0.0.1", "127.0.0.1 80", ":80"})
        EXPECT_EQ(HttpGetText(host, "pana.php?it=", "a", reply), nullptr) << host;
    // No host in the settings: the web look-up finds nothing.
    int c = -1;
    EXPECT_EQ(LookUpLibraryColour(kLibraryPantoneC, &c, &c, &c, &c, "Reflex Blue C"), 0);
    EXPECT_EQ(Alerts(), std::vector<std::string>{"No such colour in library"});
    EXPECT_EQ(c, -1);
    char encoded[64];
    ASSERT_TRUE(PercentEncode("Reflex Blue C-1.2_3~/\xe9", encoded, sizeof encoded));
    EXPECT_STREQ(encoded, "Reflex%20Blue%20C-1.2_3~%2F%E9");
    EXPECT_FALSE(PercentEncode("  ", encoded, 6));
}

// The command asks with the "Answer" dialog; the frame's window set-up is needed for it.
class ColourMenuTest : public ColourLibraryTest {
  protected:
    void SetUp() override {
        ColourLibraryTest::SetUp();
        StandInSetManualClock(true);
        WNDCLASSA wc{};
        wc.lpfnWndProc = MainWindowProc;
        wc.lpszClassName = "Vintrel";
        ASSERT_NE(RegisterClassA(&wc), 0);
        gControlWndProc = ControlSubclassProc;
        gFrameWindow = CreateWindowExA(0, "Vintrel", "Vintrel", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 60,
                                       nullptr, nullptr, nullptr, nullptr);
        gDialogOwnerWindow =
            CreateWindowExA(0, "Vintrel", "", WS_CAPTION, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        StandInPumpMessages();
        gColourLibraryHooks.storeSettingsInSelection = [](int) { stores++; };
        stores = 0;
    }
    // Types `text` over the proposed answer and confirms it (an empty text: cancels).
    static void Answer(const char *text) {
        if (!*text) {
            InjectKey(VK_ESCAPE);
            return;
        }
        InjectText(text);
        InjectKey(VK_RETURN);
    }
    static int stores;
};
int ColourMenuTest::stores;

TEST_F(ColourMenuTest, LookUpsGoToTheSymbolTheBackgroundOrTheSheet) {
    gSelectedKinds = 1;
    gColourTarget = 0;
    Answer("1001");
    DoColourLibraryMenu(kLibraryFocoltoneId);
    EXPECT_EQ(Colour(), (std::vector<int>{10, 20, 30, 40}));
    EXPECT_EQ(SpotName(), "Focoltone 1001 ");
    EXPECT_EQ(stores, 1);

    gColourTarget = 1;
    Answer("1-b");
    DoColourLibraryMenu(kLibraryTrumatch);
    EXPECT_EQ((std::vector<int>{gBackgroundCyan, gBackgroundMagenta, gBackgroundYellow, gBackgroundBlack}),
              (std::vector<int>{0, 70, 70, 10}));
    EXPECT_EQ(Colour(), (std::vector<int>{10, 20, 30, 40}));

    // Nothing selected on a label layout: the sheet's background, as a screen colour.
    gSelectedKinds = 0;
    Answer("1003");
    DoColourLibraryMenu(kLibraryFocoltoneId);
    EXPECT_EQ((std::vector<int>{gSheet.bgRed, gSheet.bgGreen, gSheet.bgBlue}),
              (std::vector<int>{int((100 - 100) * 655.35), int((100 - 25) * 655.35), int((100 - 15) * 655.35)}));
    EXPECT_EQ(Colour(), (std::vector<int>{10, 20, 30, 40}));

    // A cancelled prompt changes nothing; a miss says so and changes nothing.
    gSelectedKinds = 1;
    gColourTarget = 0;
    Answer("");
    DoColourLibraryMenu(kLibraryFocoltoneId);
    EXPECT_TRUE(Alerts().empty());
    Answer("4711");
    DoColourLibraryMenu(kLibraryFocoltoneId);
    EXPECT_EQ(Alerts(), std::vector<std::string>{"No such colour in library"});
    EXPECT_EQ(Colour(), (std::vector<int>{10, 20, 30, 40}));
    EXPECT_EQ(SpotName(), "Focoltone 1003 ");
}

TEST_F(ColourMenuTest, CustomSpotColourAndClearingTheName) {
    gSpotColourMode = 0;
    Answer("House Green");
    DoColourLibraryMenu(kLibraryCustomSpot);
    EXPECT_EQ(SpotName(), "House Green");
    EXPECT_EQ(gSpotColourMode, 1);
    EXPECT_EQ(Colour(), (std::vector<int>{0, 0, 0, 100}));
    // Item 13 empties the name without asking and leaves the mode.
    DoColourLibraryMenu(kLibraryClearSpotName);
    EXPECT_EQ(SpotName(), "");
    EXPECT_EQ(gSpotColourMode, 1);
    // A cancelled custom colour: an empty name in spot mode.
    Answer("Blue");
    DoColourLibraryMenu(kLibraryCustomSpot);
    Answer("");
    DoColourLibraryMenu(kLibraryCustomSpot);
    EXPECT_EQ(SpotName(), "");
    EXPECT_EQ(stores, 4);
}

} // namespace
