// The common test fixture: fresh globals and a private set of folders per test.
#include "tests/support/fixture.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

// Gives each test a fresh temporary folder as HOME, XDG root and working folder, and resets the
// globals before and after it. TearDown returns to the old working folder before it removes the
// temporary one.
void VintrelTest::SetUp() {
    char pattern[] = "/tmp/vintrel-test-XXXXXX";
    const char *dir = mkdtemp(pattern);
    ASSERT_NE(dir, nullptr);
    tempDir_ = dir;
    std::filesystem::create_directories(tempDir_ + "/data");
    std::filesystem::create_directories(tempDir_ + "/config");
    setenv("HOME", tempDir_.c_str(), 1);
    setenv("XDG_DATA_HOME", (tempDir_ + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (tempDir_ + "/config").c_str(), 1);
    oldDir_ = std::filesystem::current_path().string();
    std::filesystem::current_path(tempDir_);
    ResetAllGlobals();
}

void VintrelTest::TearDown() {
    ResetAllGlobals();
    std::error_code ec;
    std::filesystem::current_path(oldDir_, ec);
    // The folder survives only when the test failed and VINTREL_KEEP_TEST_DIRS is set.
    if (!::testing::Test::HasFailure() || !getenv("VINTREL_KEEP_TEST_DIRS")) std::filesystem::remove_all(tempDir_, ec);
}
