// The resource-script tokenizer over bytes from outside: it must end, token by token.
#include "platform/user/rcscript.h"
#include "tests/fuzz/fuzz_env.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    user_impl::ResourceScriptTokens tokens(reinterpret_cast<const char *>(data), size);
    std::string token;
    bool isString = false;
    size_t count = 0;
    while (tokens.Next(&token, &isString)) {
        if (++count > size + 1) std::abort(); // every token takes at least one byte
    }
    return 0;
}
