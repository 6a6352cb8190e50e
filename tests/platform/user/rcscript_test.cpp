// The resource-script tokenizer on bytes from outside: every call moves on, whatever the bytes.
#include "platform/user/rcscript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using user_impl::ResourceScriptTokens;

static std::vector<std::string> AllTokens(const std::string &text, size_t limit) {
    ResourceScriptTokens tokens(text.data(), text.size());
    std::vector<std::string> out;
    std::string token;
    bool isString = false;
    while (out.size() < limit && tokens.Next(&token, &isString))
        out.push_back(token);
    return out;
}

TEST(ResourceScriptTokens, NulByteIsPartOfAWordAndTheScanEnds) {
    // A NUL inside a word used to stop the word scan without moving, so Next returned the same
    // empty token for ever.
    const std::string text("MENU\0X {", 8);
    std::vector<std::string> got = AllTokens(text, 100);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], std::string("MENU\0X", 6));
    EXPECT_EQ(got[1], "{");
    EXPECT_EQ(AllTokens(std::string(1, '\0'), 100).size(), 1u);
}

TEST(ResourceScriptTokens, PunctuationAndStrings) {
    std::vector<std::string> got = AllTokens("POPUP \"&File\" , 10|20 { }", 100);
    std::vector<std::string> want = {"POPUP", "&File", ",", "10", "|", "20", "{", "}"};
    EXPECT_EQ(got, want);
}
