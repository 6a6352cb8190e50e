// The program's resources, compiled in from resources/<TYPE>/<name>.
#include "platform/shell/shell.h"

#include <cstring>

#include "tests/support/fixture.h"

// Walks each listed text resource through find, load, lock and size, then checks that different
// spellings of a name reach the same resource and that misses give null or zero.
TEST_F(VintrelTest, ResourcesFoundByNumberOrNameAnyCase) {
    static const unsigned kTextResources[] = {100, 128, 129, 130, 131, 132, 1000};
    for (unsigned id : kTextResources) {
        SCOPED_TRACE(id);
        HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(id), "TEXT");
        ASSERT_NE(found, nullptr);
        HGLOBAL loaded = LoadResource(nullptr, found);
        const char *text = static_cast<const char *>(LockResource(loaded));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(strlen(text), SizeofResource(nullptr, found)); // a NUL follows the bytes
        // FALSE is this call's answer for success.
        EXPECT_FALSE(FreeResource(loaded));
    }
    std::string numbered = "#1000";
    // Two nulls would also compare equal; the loop above has already shown that 1000 is found.
    EXPECT_EQ(FindResourceA(nullptr, numbered.c_str(), "text"), FindResourceA(nullptr, MAKEINTRESOURCEA(1000), "TEXT"));
    EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCEA(999), "TEXT"), nullptr);
    // The number exists, but only a match of type and number together counts.
    EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCEA(1000), "PICT"), nullptr);
    EXPECT_EQ(FindResourceA(nullptr, nullptr, "TEXT"), nullptr);
    EXPECT_EQ(LockResource(nullptr), nullptr);
    EXPECT_EQ(SizeofResource(nullptr, nullptr), 0u);
}
