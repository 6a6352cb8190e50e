// Memory handles and pointer blocks: zero-filled blocks, the text-trimming size rule, resizing
// that keeps the handle, whole-block copies, and out-of-memory behaviour.
#include "toolbox/memory.h"

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/fixture.h"

TEST_F(VintrelTest, NewHandleIsZeroFilledAndReportsItsFullSize) {
    Handle h = NewHandle(100);
    ASSERT_NE(h, nullptr);
    const unsigned char *p = HLock(h);
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 100; i++)
        ASSERT_EQ(p[i], 0);
    HUnlock(h);
    EXPECT_EQ(GetHandleSize(h), 100);
    DisposeHandle(h);
}

// Handles made after others were given back (their records and blocks used again) are new
// blocks like any: zero-filled, of their own size, whatever the blocks before held; small and
// large blocks alike, and more handles than are kept for reuse.
TEST_F(VintrelTest, HandlesAfterHandlesGivenBack) {
    static const int32_t kSizes[] = {0, 1, 7, 100, 1023, 1024, 1025, 5000, 100};
    std::vector<Handle> handles;
    for (int round = 0; round < 3; round++) {
        SCOPED_TRACE(round);
        for (int i = 0; i < 100; i++) {
            const int32_t size = kSizes[i % 9];
            Handle h = NewHandle(size);
            ASSERT_NE(h, nullptr);
            EXPECT_EQ(GetHandleBytes(h), size);
            EXPECT_EQ(GetHandleSize(h), size) << "zero-filled, reported whole";
            unsigned char *p = HLock(h);
            for (int32_t b = 0; b < size; b++)
                ASSERT_EQ(p[b], 0) << size << " byte " << b;
            memset(p, 0xA5, size_t(size));
            HUnlock(h);
            handles.push_back(h);
        }
        for (Handle h : handles)
            DisposeHandle(h);
        handles.clear();
    }
    EXPECT_EQ(GetHandleBytes(nullptr), 0);
}

TEST_F(VintrelTest, GetHandleSizeTrimsTextBlocks) {
    static const struct {
        const char *what;
        int32_t size;
        int fillFrom, fillTo; // bytes [fillFrom, fillTo) set to 'A'
        int32_t expected;
    } kCases[] = {
        {"text AB in 100 bytes", 100, 0, 2, 2},
        {"fresh block", 100, 0, 0, 100},
        {"every byte non-zero", 100, 0, 100, 100},
        {"first byte 0, data further on", 100, 10, 20, 100},
        {"one byte", 1, 0, 1, 1},
        {"empty block", 0, 0, 0, 0},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.what);
        Handle h = NewHandle(c.size);
        ASSERT_NE(h, nullptr);
        unsigned char *p = HLock(h);
        memset(p + c.fillFrom, 'A', size_t(c.fillTo - c.fillFrom));
        HUnlock(h);
        EXPECT_EQ(GetHandleSize(h), c.expected);
        DisposeHandle(h);
    }
    EXPECT_EQ(GetHandleSize(nullptr), 0);
}

TEST_F(VintrelTest, EmptyHandleMakesTheTextEmpty) {
    Handle h = NewHandle(50);
    memcpy(HLock(h), "Hello", 5);
    HUnlock(h);
    EXPECT_EQ(GetHandleSize(h), 5);
    EmptyHandle(h);
    EXPECT_EQ(GetHandleSize(h), 50); // the first byte is 0 now
    EXPECT_EQ(HLock(h)[0], 0);
    HUnlock(h);
    EXPECT_EQ(MemError(), noErr);
    EmptyHandle(nullptr);
    Handle empty = NewHandle(0);
    EmptyHandle(empty); // no byte to clear
    DisposeHandle(empty);
    DisposeHandle(h);
}

TEST_F(VintrelTest, SetHandleSizeKeepsTheHandleAndTheContents) {
    Handle h = NewHandle(4);
    memcpy(HLock(h), "ABCD", 4);
    HUnlock(h);
    Handle same = h;
    SetHandleSize(h, 1000);
    EXPECT_EQ(h, same);
    const unsigned char *p = HLock(h);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(p), 4), "ABCD");
    p = nullptr;
    HUnlock(h);
    EXPECT_EQ(GetHandleSize(h), 4); // trimmed text; the added bytes are zero
    ReallocateHandle(h, 2);
    EXPECT_EQ(GetHandleSize(h), 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(HLock(h)), 2), "AB");
    HUnlock(h);
    SetHandleSize(h, -1); // nothing changes
    SetHandleSize(h, -50);
    EXPECT_EQ(GetHandleSize(h), 2);
    SetHandleSize(nullptr, 10);
    ReallocateHandle(nullptr, 10);
    DisposeHandle(h);
}

TEST_F(VintrelTest, HandToHandCopiesTheWholeBlock) {
    // Larger than 16 bits can count, with data at both ends.
    const int32_t kSize = 70000;
    Handle original = NewHandle(kSize);
    unsigned char *p = HLock(original);
    p[0] = 'S';
    p[kSize - 1] = 'E';
    HUnlock(original);
    Handle h = original;
    EXPECT_EQ(HandToHand(&h), noErr);
    ASSERT_NE(h, nullptr);
    EXPECT_NE(h, original);
    EXPECT_EQ(GetHandleSize(h), kSize);
    const unsigned char *q = HLock(h);
    EXPECT_EQ(q[0], 'S');
    EXPECT_EQ(q[kSize - 1], 'E');
    EXPECT_EQ(memcmp(q, HLock(original), size_t(kSize)), 0);
    HUnlock(original);
    HUnlock(h);
    // The copy is independent of the original, which stays alive.
    HLock(h)[0] = 'X';
    HUnlock(h);
    EXPECT_EQ(HLock(original)[0], 'S');
    HUnlock(original);
    DisposeHandle(h);
    DisposeHandle(original);
}

TEST_F(VintrelTest, HandToHandOfATextBlockCopiesItsFullSize) {
    Handle original = NewHandle(2156);
    memcpy(HLock(original), "AB", 2);
    HUnlock(original);
    Handle h = original;
    ASSERT_EQ(HandToHand(&h), noErr);
    EXPECT_EQ(GetHandleSize(h), 2);
    EmptyHandle(h); // the copy is as large as the block, not as the text

    EXPECT_EQ(GetHandleSize(h), 2156);
    DisposeHandle(h);
    DisposeHandle(original);
}

TEST_F(VintrelTest, HandToHandOfNullReportsOutOfMemory) {
    Handle h = nullptr;
    EXPECT_EQ(HandToHand(&h), memFullErr);
    EXPECT_EQ(h, nullptr);
}

TEST_F(VintrelTest, OutOfMemory) {
    gMemoryFailAfter = 0;
    EXPECT_EQ(NewHandle(10), nullptr);
    EXPECT_EQ(NewPtr(10), nullptr);
    EXPECT_EQ(MemError(), noErr); // reported as success, like the platform's callers expect

    gMemoryFailAfter = 1;
    Handle h = NewHandle(8);
    ASSERT_NE(h, nullptr);
    memcpy(HLock(h), "ABCDEFGH", 8);
    HUnlock(h);
    SetHandleSize(h, 4000); // fails: the block keeps its size and contents
    EXPECT_EQ(GetHandleSize(h), 8);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(HLock(h)), 8), "ABCDEFGH");
    HUnlock(h);

    Handle copy = h;
    EXPECT_EQ(HandToHand(&copy), memFullErr);
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(GetHandleSize(h), 8); // the original is untouched
    DisposeHandle(h);
    EXPECT_EQ(FreeMem(), 1048576);
}

TEST_F(VintrelTest, NegativeSizesGetNoBlock) {
    EXPECT_EQ(NewHandle(-1), nullptr);
    EXPECT_EQ(NewPtr(-5), nullptr);
}

TEST_F(VintrelTest, LocksNestAndNullHandlesAreHarmless) {
    Handle h = NewHandle(16);
    unsigned char *a = HLock(h);
    unsigned char *b = HLock(h);
    EXPECT_EQ(a, b);
    HUnlock(h);
    HUnlock(h);
    HUnlock(h); // an extra unlock does nothing
    DisposeHandle(h);
    EXPECT_EQ(HLock(nullptr), nullptr);
    HUnlock(nullptr);
    DisposeHandle(nullptr);
}

TEST_F(VintrelTest, PointerBlocks) {
    unsigned char *p = static_cast<unsigned char *>(NewPtr(64));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 64; i++)
        ASSERT_EQ(p[i], 0);
    memset(p, 7, 64);
    DisposePtr(p); // ASan reports a leak if the block were kept
    void *zero = NewPtr(0);
    EXPECT_NE(zero, nullptr);
    DisposePtr(zero);
    DisposePtr(nullptr);
    int local = 0;
    DisposePtr(&local); // not a block of ours: nothing happens
}

// A pointer block given back is kept for the next request of its size: NewPtr clears it,
// NewPtrUncleared hands it over as it was left; another size, or a block too large to keep, is a
// new block. Taking it again counts as an allocation for the out-of-memory hook, and giving the
// kept pointer back again does nothing.
TEST_F(VintrelTest, PointerBlocksGivenBackAreTakenAgain) {
    static const struct {
        const char *what;
        int32_t size, askedSize;
        bool cleared, sameBlock;
    } kCases[] = {
        {"same size, cleared", 2176, 2176, true, true},
        {"same size, as left", 2176, 2176, false, true},
        {"small block, as left", 24, 24, false, true},
        {"another size", 2176, 2177, true, false},
        {"another size, uncleared request", 2176, 2000, false, false},
        {"too large to keep", 65537, 65537, true, false},
        {"largest kept", 65536, 65536, false, true},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.what);
        unsigned char *p = static_cast<unsigned char *>(NewPtr(c.size));
        ASSERT_NE(p, nullptr);
        memset(p, 0xA5, size_t(c.size));
        DisposePtr(p);
        DisposePtr(p); // the kept block is no block of the caller's
        unsigned char *q = static_cast<unsigned char *>(c.cleared ? NewPtr(c.askedSize) : NewPtrUncleared(c.askedSize));
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(q == p, c.sameBlock);
        if (c.cleared || !c.sameBlock) {
            for (int32_t i = 0; i < c.askedSize; i++)
                ASSERT_EQ(q[i], 0) << i;
        } else {
            for (int32_t i = 0; i < c.askedSize; i++)
                ASSERT_EQ(q[i], 0xA5) << i;
        }
        DisposePtr(q);
    }

    // The kept block is an allocation like any other under the hook.
    void *p = NewPtr(100);
    DisposePtr(p);
    gMemoryFailAfter = 0;
    EXPECT_EQ(NewPtr(100), nullptr);
    EXPECT_EQ(NewPtrUncleared(100), nullptr);
    gMemoryFailAfter = 1;
    void *again = NewPtrUncleared(100);
    EXPECT_EQ(again, p);
    EXPECT_EQ(NewPtr(100), nullptr);
    gMemoryFailAfter = -1;
    DisposePtr(again);
}

TEST_F(VintrelTest, ValueConversions) {
    EXPECT_EQ(Long2Fix(-12345), -12345);
    EXPECT_EQ(Fix2Long(65536), 65536);
    unsigned char bytes[6] = {0xEE, 0, 0, 0, 0, 0xEE};
    EXPECT_EQ(StoreLittleEndian32(bytes + 1, 0x12345678), bytes + 1);
    static const unsigned char kExpected[6] = {0xEE, 0x78, 0x56, 0x34, 0x12, 0xEE};
    EXPECT_EQ(memcmp(bytes, kExpected, 6), 0);
    StoreLittleEndian32(bytes + 1, -2);
    static const unsigned char kMinusTwo[6] = {0xEE, 0xFE, 0xFF, 0xFF, 0xFF, 0xEE};
    EXPECT_EQ(memcmp(bytes, kMinusTwo, 6), 0);
}
