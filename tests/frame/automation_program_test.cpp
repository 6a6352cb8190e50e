// The automation server of the running program: vintrel started headless as its own process and
// spoken to only through tools/dde-client, as another program of the same user would.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "frame/ddeserver.h"
#include "tests/support/decode.h"
#include "tests/support/fixture.h"

#if defined(VINTREL_PROGRAM) && defined(VINTREL_DDE_CLIENT)

namespace {

class AutomationProgramTest : public VintrelTest {
  protected:
    void SetUp() override {
        VintrelTest::SetUp();
        setenv("XDG_RUNTIME_DIR", (TempDir() + "/run").c_str(), 1);
        child_ = fork();
        if (child_ == 0) {
            setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
            const int null = open("/dev/null", 1);
            dup2(null, 1);
            execl(VINTREL_PROGRAM, VINTREL_PROGRAM, static_cast<char *>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 300 && Client("Vintrel System request Topics").empty(); ++i)
            usleep(50000);
    }
    void TearDown() override {
        if (child_ > 0) {
            Client("Vintrel Quit execute ''");
            int status = 0;
            for (int i = 0; i < 100 && waitpid(child_, &status, WNOHANG) == 0; ++i)
                usleep(50000);
            if (kill(child_, 0) == 0) {
                kill(child_, SIGKILL);
                waitpid(child_, &status, 0);
            }
        }
        unsetenv("XDG_RUNTIME_DIR");
        VintrelTest::TearDown();
    }
    // dde-client with the arguments (shell words); its standard output, and its exit status.
    std::string Client(const std::string &arguments, int *status = nullptr, const std::string &input = "") {
        std::string command = std::string(VINTREL_DDE_CLIENT) + " " + arguments + " 2>/dev/null";
        if (!input.empty()) command += " < '" + input + "'";
        FILE *p = popen(command.c_str(), "r");
        std::string out;
        char chunk[65536];
        size_t n;
        while ((n = fread(chunk, 1, sizeof chunk, p)) > 0)
            out.append(chunk, n);
        const int s = pclose(p);
        if (status) *status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
        return out;
    }
    pid_t child_ = -1;
};

TEST_F(AutomationProgramTest, SystemTopicValueTestDataAndWildConnect) {
    EXPECT_EQ(Client("Vintrel System request Topics"), "System\tVintrel\tOpen\tClose\tQuit\tSet\tGet\tPrint\tSave\n");
    EXPECT_EQ(Client("Vintrel System request SysItems"), "Topics\tSysItems\tFormats\tHelp\n");
    EXPECT_EQ(Client("Vintrel System request Formats"), "CF_TEXT\tDummy1\tDummy2\n");
    EXPECT_EQ(Client("Vintrel System request Help"), gDdeHelpText);
    EXPECT_EQ(Client("Vintrel Print request SysItems"), "Vintrel\tOpen\tClose\tQuit\tSet\tPrint\tGet\tSysItems\n");

    EXPECT_EQ(Client("Vintrel Set request Vintrel"), "0\n");
    int status = -1;
    Client("Vintrel Set poke Vintrel 42", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Client("Vintrel Get request Vintrel"), "42\n");

    // Test data: its size, and poked back it is handed out once.
    const std::string data = Client("Vintrel Vintrel request Close");
    const long n = atol(data.c_str());
    EXPECT_GE(n, 65536);
    EXPECT_LE(n, 2162624);
    EXPECT_EQ(data.size(), data.find(';') + 1 + size_t(n) + 1); // the characters and the line feed
    const std::string file = TempDir() + "/testdata";
    std::ofstream(file, std::ios::binary) << data;
    Client("Vintrel Vintrel poke Close", &status, file);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Client("Vintrel Vintrel request Close").substr(0, data.size()), data);
    std::ofstream(file, std::ios::binary) << "99999999=1*2+3;abc";
    Client("Vintrel Vintrel poke Close", &status, file);
    EXPECT_EQ(status, 1); // refused: the header announces more than was sent

    const std::string topics = Client("'*' '*' topics");
    EXPECT_EQ(std::count(topics.begin(), topics.end(), '\n'), 9);
    EXPECT_EQ(topics.substr(0, 15), "Vintrel\tSystem\n");
}

// The road of one request: an EAN-13 saved as Illustrator 5 EPS that Ghostscript and zbarimg
// read; an execute text of 300 characters is taken whole (its last key counts).
TEST_F(AutomationProgramTest, MakesCodesAndTakesLongTexts) {
    const std::string a = TempDir() + "/a/", b = TempDir() + "/b/";
    std::filesystem::create_directories(a);
    std::filesystem::create_directories(b);
    int status = -1;
    Client("Vintrel Vintrel execute 'type:\"EAN 13\",data:\"501234567890\",size:\"100\",height:\"22.85\","
           "saved:\"eps5\",saveto:\"" +
               a + "\"'",
           &status);
    EXPECT_EQ(status, 0);
    const std::string eps = a + "EAN-13-5012345678900.EPS";
    ASSERT_TRUE(std::filesystem::exists(eps));
    const std::string png = TempDir() + "/ean.png";
    ASSERT_EQ(system(("gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=pnggray -r300 -sOutputFile=" + png + " '" +
                      eps + "' 2>/dev/null")
                         .c_str()),
              0);
    EXPECT_EQ(DecodeFileWithZbar(png), "EAN-13:5012345678900");

    // 300 characters: the second saveto stands beyond the 254th, and the file goes there.
    std::string text = "type:\"EAN 8\",data:\"1234567\",size:\"100\",height:\"20\",saved:\"eps5\",saveto:\"" + a +
                       "\",options:\"" + std::string(200, 'x') + "\",saveto:\"" + b + "\"";
    Client("Vintrel Vintrel execute '" + text + "'", &status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(std::filesystem::exists(b + "EAN-8-12345670.EPS"));
    EXPECT_FALSE(std::filesystem::exists(a + "EAN-8-12345670.EPS"));
}

// The demo's 2 x 8 layout opened and printed with the print screen off: the running program prints
// the 16 labels to the default printer at once and answers (it used to stay in the print loop,
// serving a redraw that the job itself had asked for).
TEST_F(AutomationProgramTest, PrintsTheOpenLayoutWithoutTheWindow) {
    int status = -1;
    Client(std::string("Vintrel Open execute '") + VINTREL_SOURCE_DIR + "/scripts/demo-labels.lay'", &status);
    EXPECT_EQ(status, 0);
    Client("--timeout 30 Vintrel Print execute 'number:\"16\",showprint:\"0\"'", &status);
    EXPECT_EQ(status, 0);
    const std::string pdf = std::string(getenv("HOME")) + "/Vintrel Printing 1.pdf";
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string png = TempDir() + "/sheet";
    ASSERT_EQ(system(("pdftoppm -gray -r 150 -png -singlefile '" + pdf + "' " + png).c_str()), 0);
    FILE *p = popen(("zbarimg -q '" + png + ".png' 2>/dev/null | sort").c_str(), "r");
    std::string read;
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, p)) > 0)
        read.append(chunk, n);
    pclose(p);
    std::string expected;
    for (int k = 1; k <= 16; k++) {
        char line[32];
        std::snprintf(line, sizeof line, "CODE-128:SN%04d\n", k);
        expected += line;
    }
    EXPECT_EQ(read, expected);
}

// A second program started while this one serves says why it offers no automation and what
// that means; a clean Quit of the serving program removes its socket.
TEST_F(AutomationProgramTest, SecondInstanceSaysWhyAndQuitRemovesTheSocket) {
    const std::string log = TempDir() + "/second.log";
    const pid_t second = fork();
    if (second == 0) {
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 2);
        const int null = open("/dev/null", 1);
        dup2(null, 1);
        execl(VINTREL_PROGRAM, VINTREL_PROGRAM, static_cast<char *>(nullptr));
        _exit(127);
    }
    std::string said;
    for (int i = 0; i < 200 && said.find("automation") == std::string::npos; ++i) {
        usleep(50000);
        std::ifstream in(log);
        said.assign(std::istreambuf_iterator<char>(in), {});
    }
    kill(second, SIGKILL);
    int status = 0;
    waitpid(second, &status, 0);
    EXPECT_NE(said.find("vintrel: the automation service \"Vintrel\" is not offered by this program: "),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("another running program serves it; automation commands go to the program that serves it"),
              std::string::npos)
        << said;

    const std::string socket = TempDir() + "/run/vintrel-dde/vintrel";
    ASSERT_TRUE(std::filesystem::exists(socket));
    Client("Vintrel Quit execute ''");
    for (int i = 0; i < 200 && waitpid(child_, &status, WNOHANG) == 0; ++i)
        usleep(50000);
    child_ = -1;
    EXPECT_FALSE(std::filesystem::exists(socket));
}

} // namespace

#endif
