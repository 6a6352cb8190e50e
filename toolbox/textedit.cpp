// TextEdit fields. For now each field's text is kept in a small table keyed by the field;
// the platform's edit and static controls take its place once windows exist.
#include "toolbox/textedit.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

static std::vector<std::pair<TEHandle, std::string>> sFieldTexts;

static std::string* FindFieldText(TEHandle field) {
    for (auto& entry : sFieldTexts)
        if (entry.first == field) return &entry.second;
    return nullptr;
}

void TESetText(const char* text, int length, TEHandle field) {
    if (!field || !text) return;
    const size_t n = strnlen(text, kFieldTextLimit);
    if (std::string* current = FindFieldText(field)) {
        current->assign(text, n);
        return;
    }
    sFieldTexts.emplace_back(field, std::string(text, n));
}

int TEGetTextLength(TEHandle field) {
    const std::string* text = field ? FindFieldText(field) : nullptr;
    return text ? int(text->size()) : 0;
}

int TEGetText(char* buffer, int size, TEHandle field) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = 0;
    const std::string* text = field ? FindFieldText(field) : nullptr;
    if (!text) return 0;
    const int n = std::min(int(text->size()), size - 1);
    std::memcpy(buffer, text->data(), size_t(n));
    buffer[n] = 0;
    return n;
}

void ResetTextEditFields() {
    sFieldTexts.clear();
}
