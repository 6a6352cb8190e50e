// The symbolic-name table: names entered with an integer value, looked up byte for byte.
#include "bitmaprender/utsymbolic.h"

#include "bitmaprender/utstringall.h"

#include <cstring>
#include <memory>
#include <vector>

namespace Tavlo {

static const char kSourceFile[] = "utsymbolic.cpp";

// One entry of the table.
struct namePair {
    UtString name;
    int value;
};

// Made by the first AddSymbolic and never shrunk while the program runs.
static std::unique_ptr<std::vector<namePair>> gSymbolics;

static namePair *FindSymbolic(const char *name) {
    if (!gSymbolics || !name) return nullptr;
    for (namePair &entry : *gSymbolics)
        if (std::strcmp(entry.name.CStr(), name) == 0) return &entry;
    return nullptr;
}

int AddSymbolic(const char *name, int value) {
    if (namePair *known = FindSymbolic(name)) {
        if (known->value == value) return value;
        ComposeAssertionReport(kSourceFile, __LINE__, "existing->value == value");
        throw UtException(kUtErrorSymbolicExists, "Symbolic already exists.", kSourceFile, __LINE__, 0);
    }
    if (!gSymbolics) gSymbolics = std::make_unique<std::vector<namePair>>();
    gSymbolics->push_back(namePair{UtString(name), value});
    return value;
}

int LookupSymbolic(const char *name) {
    if (namePair *known = FindSymbolic(name)) return known->value;
    ComposeAssertionReport(kSourceFile, __LINE__, "found");
    throw UtException(kUtErrorNoSymbolic, "No Symbolic in Table.", kSourceFile, __LINE__, 0);
}

bool IsSymbolic(const char *name) {
    return FindSymbolic(name) != nullptr;
}

void ResetSymbolicTable() {
    gSymbolics.reset();
}

} // namespace Tavlo
