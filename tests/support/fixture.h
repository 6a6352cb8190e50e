// Test fixture: every test starts with the start-up values of all globals, in a private HOME,
// XDG folders and working folder that are removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>

// Resets the globals of every folder to their start-up values.
void ResetAllGlobals();

class VintrelTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The private folder of this test (also HOME and the working folder).
    const std::string &TempDir() const { return tempDir_; }

  private:
    std::string tempDir_;
    std::string oldDir_;
};
