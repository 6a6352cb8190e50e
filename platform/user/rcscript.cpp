// The tokenizer shared by the menu and dialog resource readers.
#include "platform/user/rcscript.h"

#include <cctype>
#include <cstring>

namespace user_impl {

// The characters that end a word and stand as tokens of their own (a NUL byte is not one of them).
static bool IsPunctuation(char c) {
    return c == ',' || c == '|' || c == '"' || c == '{' || c == '}';
}

bool ResourceScriptTokens::Next(std::string *token, bool *isString) {
    SkipSpace();
    if (pos_ >= text_.size()) return false;
    *isString = false;
    char c = text_[pos_];
    if (c == '"') {
        *isString = true;
        token->clear();
        pos_++;
        while (pos_ < text_.size()) {
            char ch = text_[pos_++];
            if (ch == '"') {
                // A doubled quote stands for one quote and the string goes on, so "a""b" reads as
                // a"b; a single quote ends it.
                if (pos_ < text_.size() && text_[pos_] == '"') {
                    *token += '"';
                    pos_++;
                    continue;
                }
                return true;
            }
            // Any other escaped character stands for itself, so \" does not close the string. A
            // backslash that is the last byte of the text is kept as it is.
            if (ch == '\\' && pos_ < text_.size()) {
                // \a is the menu's right-alignment mark (the platform's backspace character).
                char e = text_[pos_++];
                *token += e == 't' ? '\t' : e == 'n' ? '\n' : e == 'a' ? '\b' : e;
                continue;
            }
            *token += ch;
        }
        // A string with no closing quote runs to the end of the text and still counts as a token.
        return true;
    }
    if (c == ',' || c == '|' || c == '{' || c == '}') {
        *token = std::string(1, c);
        pos_++;
        return true;
    }
    // The first character is neither space nor punctuation here, so a word has at least one
    // character and Next always advances. Comment marks count only between tokens: a//b is one
    // word.
    size_t start = pos_;
    while (pos_ < text_.size() && !isspace((unsigned char)text_[pos_]) && !IsPunctuation(text_[pos_]))
        pos_++;
    *token = text_.substr(start, pos_ - start);
    return true;
}

bool ResourceScriptTokens::Peek(std::string *token, bool *isString) {
    // Next does the work and pos_ is put back, so the following Next reads the same token again.
    size_t saved = pos_;
    bool ok = Next(token, isString);
    pos_ = saved;
    return ok;
}

void ResourceScriptTokens::SkipSpace() {
    for (;;) {
        while (pos_ < text_.size() && isspace((unsigned char)text_[pos_]))
            pos_++;
        // compare accepts a start equal to the size but throws beyond it; pos_ never passes the
        // end.
        if (text_.compare(pos_, 2, "//") == 0 || (pos_ < text_.size() && text_[pos_] == '#')) {
            while (pos_ < text_.size() && text_[pos_] != '\n')
                pos_++;
            continue;
        }
        if (text_.compare(pos_, 2, "/*") == 0) {
            size_t end = text_.find("*/", pos_ + 2);
            // An unclosed block comment swallows the rest of the text.
            pos_ = end == std::string::npos ? text_.size() : end + 2;
            continue;
        }
        return;
    }
}

} // namespace user_impl
