// The one Make of the symbology tests.
#include "tests/support/make.h"

#include "platform/user/msgbox.h"
#include "symbology/maker.h"
#include "symbology/settings.h"

// Makes a symbol and reports on message boxes for the tests. Family and variant are set before the
// text is split and MakeBarcode runs, so both steps see the requested type.
int MakeCode(int family, int variant, const std::string &data, const std::string &second) {
    gCodeFamily = family;
    gCodeVariant = variant;
    SplitCodeText(data.c_str(), int(data.size()), second.c_str(), int(second.size()));
    return MakeBarcode();
}

std::string LastShownMessage() {
    const auto &shown = StandInShownMessages();
    return shown.empty() ? std::string() : shown.back().text;
}

size_t ShownMessageCount() {
    return StandInShownMessages().size();
}
