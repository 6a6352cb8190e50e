// Tokens of the resource-script form of menu and dialog resources: words, numbers, quoted
// strings (with "" and backslash escapes), ',', '|', '{' and '}'; comments (//, #, /* */) skipped.
#pragma once

#include <cstddef>
#include <string>

namespace user_impl {

class ResourceScriptTokens {
  public:
    ResourceScriptTokens(const char *data, size_t size) : text_(data, size) {}

    // The next token; *isString tells a quoted string from a word.
    bool Next(std::string *token, bool *isString);
    bool Peek(std::string *token, bool *isString);

  private:
    void SkipSpace();

    std::string text_;
    size_t pos_ = 0;
};

} // namespace user_impl
