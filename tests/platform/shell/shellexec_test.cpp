// The shell's "open": only the targets the program named, xdg-open only once launching is on.
#include "platform/shell/shell.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/fixture.h"

namespace fs = std::filesystem;

namespace {

// Drives ShellExecuteA through its refusals and successes with a fake spawn hook, so no real
// program starts. The hook adds its arguments to gSpawned, which the test clears between launches,
// while the shell keeps its own list of requests that is checked at the end.
std::vector<std::string> gSpawned;
int RecordSpawn(const char *const *argv) {
    for (; *argv; argv++)
        gSpawned.push_back(*argv);
    return 0;
}

// The returned handle is really a number: above 32 means success, anything else is an error code.
INT_PTR Open(const char *target, const char *folder = nullptr, const char *verb = "open") {
    return reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, verb, target, nullptr, folder, SW_SHOWNORMAL));
}

} // namespace

TEST_F(VintrelTest, ShellOpenOnlyNamedTargets) {
    gSpawned.clear();
    gShellHooks.spawn = RecordSpawn;
    fs::create_directories("Program");
    std::ofstream("Program/VintrelManual.pdf") << "%PDF";
    StandInAllowShellTarget("https://vintrel.example/");
    // Allowed by bare name; the folder comes separately with each request.
    StandInAllowShellTarget("VintrelManual.pdf");

    EXPECT_EQ(Open("https://elsewhere.example/"), SE_ERR_ACCESSDENIED);
    EXPECT_EQ(Open("https://vintrel.example/", nullptr, "print"), SE_ERR_NOASSOC);
    EXPECT_EQ(Open(""), SE_ERR_FNF);
    // Launching is off at start-up: the request is taken and recorded, nothing is started.
    EXPECT_GT(Open("https://vintrel.example/"), 32);
    EXPECT_TRUE(gSpawned.empty());

    StandInSetShellLaunch(true);
    EXPECT_GT(Open("https://vintrel.example/"), 32);
    EXPECT_EQ(gSpawned, (std::vector<std::string>{"xdg-open", "https://vintrel.example/"}));
    gSpawned.clear();
    EXPECT_GT(Open("VintrelManual.pdf", "Program\\"), 32);
    // The relative folder and the name are joined into an absolute path before xdg-open gets it.
    std::string manual = TempDir() + "/Program/VintrelManual.pdf";
    EXPECT_EQ(gSpawned, (std::vector<std::string>{"xdg-open", manual}));
    EXPECT_EQ(Open("VintrelManual.pdf", "Elsewhere\\"), SE_ERR_FNF); // no such file there

    const auto &requests = StandInShellRequests();
    // Refused requests are recorded too, so the indexes follow the seven Open() calls: 3 was
    // accepted with launching off and opened nothing, 4 is the same target launched.
    ASSERT_EQ(requests.size(), 7u);
    EXPECT_EQ(requests[0].target, "https://elsewhere.example/");
    EXPECT_EQ(requests[0].result, SE_ERR_ACCESSDENIED);
    EXPECT_EQ(requests[3].opened, "");
    EXPECT_EQ(requests[4].opened, "https://vintrel.example/");
    EXPECT_EQ(requests[5].folder, "Program\\");
    EXPECT_TRUE(fs::exists(manual));
}
