// The file forms of the sheet header, the item record and the view block: every field at its
// offset, little-endian, and the shorter forms of older files.
#include "layout/globals/sheet.h"

#include "tests/layout/layout_fixture.h"

#include <cstring>
#include <vector>

namespace {

// Builds the value in uint32_t, because shifting a byte of 0x80 or more into the sign bit of an
// int would overflow; the outer cast then restores the sign. The bytes FB FF FF FF come back as
// -5.
int32_t Long(const std::vector<unsigned char> &b, int at) {
    return int32_t(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24);
}
// The int16_t cast extends the sign, so FF FF reads as -1. A word meant as unsigned has to be
// joined by hand in the test, as is done for the magnification at offset 26.
int Word(const std::vector<unsigned char> &b, int at) {
    return int16_t(b[at] | b[at + 1] << 8);
}

} // namespace

// Checks the bytes with Long and Word before reading them back. The fields all hold different
// values, so two fields exchanged in both the writer and the reader fail at their offsets, which a
// round trip alone would not show.
TEST_F(LayoutTest, SheetHeaderBytesHoldEveryFieldAtItsOffset) {
    SheetLayout sheet{};
    sheet.leftMargin = 162;
    sheet.topMargin = 389;
    // Three labels across plus centre-gap column 2, coded in steps of 1280: 3 + 2560 = 2563 =
    // 0x0A03, hence the bytes 03 and 0A expected at offsets 8 and 9.
    sheet.across = 3 + 1280 * 2;
    sheet.down = 8 + 1280 * 144;
    sheet.gapAcross = -5;
    sheet.gapDown = 70000;
    sheet.labelWidth = 1417;
    sheet.labelHeight = 960;
    // The word expected at offset 32 is 0x305: the shape gives the low byte 5, and the higher bits
    // have to survive beside it.
    sheet.flags = 0x300 | kShapeCassette;
    // Each colour takes four bytes in the file. 65535 would come back as -1 from a signed word,
    // and 0x12345 would lose its top digit.
    sheet.bgRed = 65535;
    sheet.bgGreen = 1;
    sheet.bgBlue = 0x12345;
    sheet.lastItemIndex = -1;
    sheet.pageWidth = 5953;
    sheet.pageHeight = 8419;
    std::vector<unsigned char> b(kSheetBytes);
    WriteSheetBytes(sheet, b.data());

    // Offsets 32 and 48 are left out because the flags and the last item index are words and are
    // checked separately below. The next long still starts four bytes further on.
    const struct {
        int offset;
        int32_t value;
    } longs[] = {{0, 162},  {4, 389},    {8, 2563}, {12, 8 + 184320}, {16, -5},   {20, 70000}, {24, 1417},
                 {28, 960}, {36, 65535}, {40, 1},   {44, 0x12345},    {52, 5953}, {56, 8419}};
    for (const auto &field : longs) {
        SCOPED_TRACE(field.offset);
        EXPECT_EQ(Long(b, field.offset), field.value);
    }
    EXPECT_EQ(b[8], 0x03); // least significant byte first
    EXPECT_EQ(b[9], 0x0A);
    EXPECT_EQ(Word(b, 32), 0x305);
    EXPECT_EQ(Word(b, 48), -1);

    SheetLayout back{};
    ReadSheetBytes(back, b.data(), kSheetBytes);
    // Compares the whole struct at once. Both start from {}, so members the test does not set are
    // zero on both sides.
    EXPECT_EQ(std::memcmp(&back, &sheet, sizeof sheet), 0);

    // A 52-byte header of an older file leaves the page size as it was.
    SheetLayout old{};
    // The buffer still holds 5953 and 8419 from offset 52 on. A reader that ignored the length
    // passed to it would replace 11 and 12 with them.
    old.pageWidth = 11;
    old.pageHeight = 12;
    ReadSheetBytes(old, b.data(), kOldSheetBytes);
    EXPECT_EQ(old.labelWidth, 1417);
    EXPECT_EQ(old.lastItemIndex, -1);
    EXPECT_EQ(old.pageWidth, 11);
    EXPECT_EQ(old.pageHeight, 12);
}

TEST_F(LayoutTest, ItemBytesHoldEveryFieldAtItsOffset) {
    LayoutItem item{};
    item.kind = kItemBarcode;
    item.bounds = Rect{10, -20, 300, 0x10000};
    int16_t *words = &item.inset; // the 31 words from offset 20 are consecutive in the record
    // Word i gets 1000 + i and belongs at offset 20 + 2i, so the last one (i = 30) sits at 80,
    // just before the extension at 82. The walk relies on the order in which LayoutItem declares
    // these members.
    for (int i = 0; i < 31; i++)
        words[i] = int16_t(1000 + i);
    // This is word 3 of the run just filled, at offset 26, so it must be set after the loop.
    item.magnification = 40000; // above the signed range of a word
    item.extension = kItemExtended | 1;
    item.dataLength = 123456;
    item.secondLength = -7;
    item.textStyle = 128;
    item.textAlign = -1;
    // The fourth text is split into two literals because a hex escape takes in every hex digit
    // that follows: \x0b directly before A would be read as \x0bA.
    const char *texts[8] = {"\x09VintrelAB\x0b\x05Black",
                            "\x09Helvetica",
                            "font\x0bprompt",
                            "123\x0b"
                            "A\x0bZ",
                            "12",
                            "\x05<<1>>",
                            "0001",
                            "0100"};
    // Same order as the texts above and the offsets below, so one index serves all three arrays.
    char *fields[8] = {item.captionFont, item.humanFont,    item.symbolFont,      item.data,
                       item.secondField, item.itemTemplate, item.serialIncrement, item.serialEnd};
    for (int i = 0; i < 8; i++)
        std::strcpy(fields[i], texts[i]);
    Handle dummy = reinterpret_cast<Handle>(uintptr_t(0x1234));
    item.extra = dummy; // handles are meaningless in a file: written as 0
    item.textBlocks[2] = dummy;

    // Filled with 0xEE so that a byte the writer skips shows up; the zeros expected at the end
    // must really have been written.
    std::vector<unsigned char> b(kItemBytes, 0xEE);
    WriteItemBytes(item, b.data());
    EXPECT_EQ(Word(b, 0), kItemBarcode);
    EXPECT_EQ(Long(b, 4), 10);
    EXPECT_EQ(Long(b, 8), -20);
    EXPECT_EQ(Long(b, 12), 300);
    EXPECT_EQ(Long(b, 16), 0x10000);
    for (int i = 0; i < 31; i++) {
        if (i == 3) continue; // the magnification
        EXPECT_EQ(Word(b, 20 + 2 * i), 1000 + i) << "word at " << 20 + 2 * i;
    }
    EXPECT_EQ(b[26] | b[27] << 8, 40000);
    EXPECT_EQ(b[82] | b[83] << 8, 0x8001);
    EXPECT_EQ(Long(b, 84), 123456);
    EXPECT_EQ(Long(b, 88), -7);
    EXPECT_EQ(Word(b, 92), 128);
    EXPECT_EQ(Word(b, 94), -1);
    // The text fields lie 255 bytes apart. The last one starts at 1881 and ends at 2136, where the
    // bytes for the handles begin.
    const int offsets[8] = {96, 351, 606, 861, 1116, 1371, 1626, 1881};
    for (int i = 0; i < 8; i++) {
        SCOPED_TRACE(offsets[i]);
        EXPECT_STREQ(reinterpret_cast<const char *>(&b[offsets[i]]), texts[i]);
    }
    for (int i = 2136; i < kItemBytes; i++)
        ASSERT_EQ(b[i], 0) << i;

    LayoutItem back{};
    ReadItemBytes(back, b.data(), kItemBytes);
    EXPECT_EQ(back.extra, nullptr);
    // The handles are not carried through the file, so they are put back by hand before the whole
    // records are compared.
    back.extra = dummy;
    back.textBlocks[2] = dummy;
    EXPECT_EQ(std::memcmp(&back, &item, sizeof item), 0);
}

// With an 'x' in every byte no text has an end of its own, so the reader must set the last byte of
// each field to zero. strnlen would give kItemFieldBytes if it found none.
TEST_F(LayoutTest, ItemBytesReadBackAlwaysEndEachTextField) {
    std::vector<unsigned char> b(kItemBytes, 'x');
    LayoutItem item{};
    ReadItemBytes(item, b.data(), kItemBytes);
    for (const char *field : {item.captionFont, item.humanFont, item.symbolFont, item.data, item.secondField,
                              item.itemTemplate, item.serialIncrement, item.serialEnd})
        EXPECT_EQ(strnlen(field, kItemFieldBytes), size_t(kItemFieldBytes - 1));

    // The 2,140-byte form of older files: the handles stay as the reader set them.
    Handle block = reinterpret_cast<Handle>(uintptr_t(0x99));
    // Set after the first read, so that only the old form can disturb it. The buffer is still full
    // of 'x', and a handle taken from it would not equal this one.
    item.textBlocks[0] = block;
    ReadItemBytes(item, b.data(), kOldItemBytes);
    EXPECT_EQ(item.textBlocks[0], block);
}

// Offsets 2 and 18 belong to no member of the view; they must be written as 0 over the 0xEE fill.
TEST_F(LayoutTest, ViewBlockBytes) {
    LayoutView view{250, -32, 70000, kUnitPoint, 7, 8};
    std::vector<unsigned char> b(kLayoutViewBytes, 0xEE);
    WriteLayoutViewBytes(view, b.data());
    EXPECT_EQ(Word(b, 0), 250);
    EXPECT_EQ(Word(b, 2), 0);
    EXPECT_EQ(Long(b, 4), -32);
    EXPECT_EQ(Long(b, 8), 70000);
    EXPECT_EQ(Word(b, 12), kUnitPoint);
    EXPECT_EQ(Word(b, 14), 7);
    EXPECT_EQ(Word(b, 16), 8);
    EXPECT_EQ(Word(b, 18), 0);
    LayoutView back{};
    ReadLayoutViewBytes(back, b.data());
    EXPECT_EQ(back.zoom, 250);
    EXPECT_EQ(back.originX, -32);
    EXPECT_EQ(back.originY, 70000);
    EXPECT_EQ(back.units, kUnitPoint);
}

TEST_F(LayoutTest, ResetSheetLayoutGivesTheEmptySingleCodeDocument) {
    // Starts from values the reset does not give, so that the checks below can tell a field that
    // was reset from one that was left alone.
    gSheet.gapAcross = 55;
    gSheet.pageWidth = 66;
    gClipSheet.lastItemIndex = 4;
    ResetSheetLayout();
    EXPECT_EQ(gSheet.leftMargin, 162);
    EXPECT_EQ(gSheet.topMargin, 389);
    // Both counts are below 1280, so the empty document has no centre gap.
    EXPECT_EQ(gSheet.across, 2);
    EXPECT_EQ(gSheet.down, 8);
    EXPECT_EQ(gSheet.labelWidth, 0);
    EXPECT_EQ(gSheet.labelHeight, 960);
    EXPECT_EQ(gSheet.flags, 0);
    EXPECT_EQ(gSheet.bgRed, 65535);
    EXPECT_EQ(gSheet.lastItemIndex, -1);
    EXPECT_EQ(gClipSheet.lastItemIndex, -1);
    EXPECT_EQ(gSheet.gapAcross, 55); // gaps and page size keep their values
    EXPECT_EQ(gSheet.pageWidth, 66);
}
