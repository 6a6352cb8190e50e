// Fixture of the layout document's tests: fresh globals, and every item table freed afterwards.
#pragma once

#include "layout/globals/sheet.h"
#include "layout/items.h"
#include "platform/user/msgbox.h"
#include "tests/support/fixture.h"

#include <cstring>
#include <string>
#include <vector>

class LayoutTest : public VintrelTest {
  protected:
    void TearDown() override {
        DisposeItemList(gItems, &gSheet);
        DisposeItemList(gUndoItems, &gUndoSheet);
        DisposeItemList(gClipItems, &gClipSheet);
        VintrelTest::TearDown();
    }

    // Appends an item of the kind with its defaults; returns its index.
    static int AddItem(int kind) {
        if (NewLayoutItem() != 0) return -1;
        const int n = gSheet.lastItemIndex;
        gItems[n]->kind = int16_t(kind);
        SetItemDefaults(n);
        return n;
    }

    // The texts of the alerts shown since the last call, oldest first.
    static std::vector<std::string> TakeAlerts() {
        std::vector<std::string> texts;
        for (const StandInShownMessage &shown : StandInShownMessages())
            texts.push_back(shown.text);
        StandInClearShownMessages();
        return texts;
    }

    // The item's record in its file form.
    static std::vector<unsigned char> ItemBytes(int n) {
        std::vector<unsigned char> bytes(kItemBytes);
        WriteItemBytes(*gItems[n], bytes.data());
        return bytes;
    }
};

// Sets a Str255 to the text (at most 255 characters), NUL behind it.
inline void SetPString(unsigned char *s, const std::string &text) {
    std::memset(s, 0, 257);
    s[0] = uint8_t(text.size());
    std::memcpy(s + 1, text.data(), text.size());
}

inline std::string PString(const unsigned char *s) {
    return std::string(reinterpret_cast<const char *>(s + 1), s[0]);
}
