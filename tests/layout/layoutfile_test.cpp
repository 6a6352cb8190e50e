// Layout files: the exact bytes of a small document, Save then Open of every item kind with the
// same bytes saved again, older forms (flags, 52-byte headers, 2,140-byte items), the import
// name, Mac-order files, and files that do not hold together: truncated at every 97th byte,
// lying counts, too many items. A refused file leaves the open document as it was.
#include "tests/layout/layoutfile_fixture.h"

#include "platform/files/files.h"
#include "platform/shell/shell.h"
#include "platform/user/msgbox.h"
#include "toolbox/filefailures.h"
#include "toolbox/files.h"
#include "toolbox/progress.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

static void Put32(std::vector<unsigned char> &b, size_t at, int32_t v) {
    for (int i = 0; i < 4; i++)
        b[at + i] = uint8_t(uint32_t(v) >> (8 * i));
}

static int32_t Get32(const std::vector<unsigned char> &b, size_t at) {
    return int32_t(uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8) | (uint32_t(b[at + 2]) << 16) |
                   (uint32_t(b[at + 3]) << 24));
}

TEST_F(LayoutFileTest, TextItemAbcWritesTheExactBytes) {
    gSheet.labelWidth = 1440;
    gSheet.labelHeight = 720;
    const int n = AddItem(kItemText);
    gItems[n]->extra = MakeTextBlock("ABC");
    const std::vector<unsigned char> bytes = SaveBytes("abc.lbl");
    ASSERT_EQ(bytes.size(), size_t(232 + 2156 + 7 + 4 + 16));
    EXPECT_EQ(bytes[32] | (bytes[33] << 8), kSheetTenthPoints | kSheetTextBlocks);
    EXPECT_EQ(Get32(bytes, 2388), 3);
    EXPECT_EQ(std::string(bytes.begin() + 2392, bytes.begin() + 2395), "ABC");
    for (size_t at = 2395; at < bytes.size(); at += 4)
        EXPECT_EQ(Get32(bytes, at), 0) << at;
    // The reserved block is zero and the view block carries the unit.
    for (int i = 80; i < 232; i++)
        ASSERT_EQ(bytes[size_t(i)], 0) << i;
    EXPECT_EQ(bytes[72], gUnits);
}

TEST_F(LayoutFileTest, EveryKindSavedOpenedAndSavedAgainGivesTheSameBytes) {
    BuildEveryKindDocument();
    const std::vector<unsigned char> first = SaveBytes("all.lbl");
    const SheetLayout before = gSheet;
    std::vector<std::vector<unsigned char>> records;
    std::vector<std::string> gtml;
    for (int i = 0; i <= gSheet.lastItemIndex; i++) {
        records.push_back(ItemBytes(i));
        Handle block = gItems[i]->textBlocks[0];
        gtml.push_back(block ? std::string(reinterpret_cast<char *>(HLock(block)), size_t(GetHandleSize(block)))
                             : std::string());
        if (block) HUnlock(block);
    }

    // Another document is open when the file is read.
    DisposeItemList(gItems, &gSheet);
    ResetSheetLayout();
    AddItem(kItemLine);
    gUnits = kUnitInch;
    SetPString(gImportFileName, "");
    ASSERT_EQ(ReadLayoutDocument(PathOf("all.lbl").c_str()), kLayoutReadDone);
    EXPECT_TRUE(TakeAlerts().empty());

    EXPECT_EQ(std::memcmp(&gSheet, &before, sizeof before), 0);
    EXPECT_EQ(GetCentreGapColumn(gSheet), 2);
    EXPECT_EQ(GetLabelsAcross(gSheet), 3);
    EXPECT_EQ(GetCentreGapWidth(gSheet), 141);
    EXPECT_EQ(gUnits, kUnitCm);
    EXPECT_EQ(gLayoutView.zoom, 200);
    EXPECT_EQ(gLayoutView.originX, 32);
    EXPECT_EQ(PString(gImportFileName), "/data/records.csv");
    ASSERT_EQ(gSheet.lastItemIndex + 1, int(records.size()));
    for (int i = 0; i <= gSheet.lastItemIndex; i++) {
        EXPECT_EQ(ItemBytes(i), records[size_t(i)]) << "item " << i;
        Handle block = gItems[i]->textBlocks[0];
        const std::string got =
            block ? std::string(reinterpret_cast<char *>(HLock(block)), size_t(GetHandleSize(block))) : std::string();
        if (block) HUnlock(block);
        EXPECT_EQ(got, gtml[size_t(i)]) << "GTML of item " << i;
    }
    // The pictures came back as pictures, the file picture without data.
    EXPECT_NE(gItems[4]->extra, nullptr);
    EXPECT_NE(gItems[5]->extra, nullptr);
    EXPECT_EQ(gItems[3]->extra, nullptr);
    LoadItemSettings(0);
    EXPECT_EQ(PString(gItemSourceName), "Name");
    LoadItemSettings(1);
    EXPECT_DOUBLE_EQ(gMagnification, 400);
    EXPECT_DOUBLE_EQ(gBarHeight, 12.5);

    EXPECT_EQ(SaveBytes("again.lbl"), first);
}

TEST_F(LayoutFileTest, OptionStateAtOpeningReadsTheFileAsItIs) {
    BuildEveryKindDocument();
    const std::vector<unsigned char> first = SaveBytes("all.lbl");
    gDocName[0] = 0;
    SetPString(gDocName, PathOf("all.lbl"));
    DisposeItemList(gItems, &gSheet);
    gOptionKeyDown = 1;
    EXPECT_EQ(OpenLayoutFile(0), 1);
    EXPECT_EQ(gOptionKeyDown, 0);
    EXPECT_EQ(gProgressWindow, nullptr);
    EXPECT_EQ(SaveBytes("again.lbl"), first);
}

TEST_F(LayoutFileTest, NewDocumentSavedBeforeAnySetUpKeepsItsLengths) {
    // A new document's lengths are 1/720 inch although its flags say nothing yet.
    gSheet.labelWidth = 1440;
    gSheet.labelHeight = 720;
    gSheet.flags = 0;
    AddItem(kItemRect);
    SaveBytes("new.lbl");
    ASSERT_EQ(ReadLayoutDocument(PathOf("new.lbl").c_str()), kLayoutReadDone);
    EXPECT_EQ(gSheet.leftMargin, 162);
    EXPECT_EQ(gSheet.labelWidth, 1440);
}

TEST_F(LayoutFileTest, OlderFormsOpen) {
    gSheet.labelWidth = 1440;
    gSheet.labelHeight = 720;
    gSheet.gapAcross = 36;
    gSheet.gapDown = 18;
    gSheet.pageWidth = 0;
    gSheet.pageHeight = 0;
    int n = AddItem(kItemText);
    gItems[n]->extra = MakeTextBlock("old");
    n = AddItem(kItemOval);
    const std::vector<unsigned char> now = SaveBytes("now.lbl");

    // Flags without 0x100 (1/72 inch), without 0x200 (2,140-byte items, no text blocks) and a
    // 52-byte header (no page size, 4 bytes skipped after the reserved block).
    std::vector<unsigned char> old;
    old.insert(old.end(), now.begin(), now.begin() + 52);
    for (size_t at : {0u, 4u, 16u, 20u, 24u, 28u})
        Put32(old, at, Get32(now, at) / 10);
    old[32] = 0;
    old[33] = 0;
    old.insert(old.end(), now.begin() + 60, now.begin() + 232);
    old.insert(old.end(), {9, 9, 9, 9});
    old.insert(old.end(), now.begin() + 232, now.begin() + 232 + 2140);
    old.insert(old.end(), now.begin() + 232 + 2156, now.begin() + 232 + 2 * 2156);
    old.erase(old.end() - 16, old.end());
    old.insert(old.end(), now.begin() + 232 + 2 * 2156, now.end() - 32); // text, import name
    WriteFileBytes(PathOf("old.lbl"), old);

    DisposeItemList(gItems, &gSheet);
    ASSERT_EQ(ReadLayoutDocument(PathOf("old.lbl").c_str()), kLayoutReadDone);
    EXPECT_EQ(gSheet.leftMargin, 160);
    EXPECT_EQ(gSheet.topMargin, 380);
    EXPECT_EQ(gSheet.gapAcross, 30);
    EXPECT_EQ(gSheet.gapDown, 10);
    EXPECT_EQ(gSheet.labelWidth, 1440);
    EXPECT_EQ(gSheet.labelHeight, 720);
    EXPECT_EQ(gSheet.flags, kSheetTenthPoints);
    // The page size defaults to the label.
    EXPECT_EQ(gSheet.pageWidth, 1440);
    EXPECT_EQ(gSheet.pageHeight, 720);
    ASSERT_EQ(gSheet.lastItemIndex, 1);
    EXPECT_EQ(gItems[1]->kind, kItemOval);
    EXPECT_EQ(gItems[0]->textBlocks[0], nullptr);
    EXPECT_STREQ(reinterpret_cast<char *>(HLock(gItems[0]->extra)), "old");
    HUnlock(gItems[0]->extra);
}

TEST_F(LayoutFileTest, PageSmallerThanTheLabelIsStillAPageSize) {
    // 4 bytes below the label width after the 52 look like an old header: the whole file decides.
    gSheet.labelWidth = 1440;
    gSheet.labelHeight = 720;
    gSheet.pageWidth = 700;
    gSheet.pageHeight = 650;
    AddItem(kItemRect);
    const std::vector<unsigned char> first = SaveBytes("small.lbl");
    DisposeItemList(gItems, &gSheet);
    ResetSheetLayout();
    ASSERT_EQ(ReadLayoutDocument(PathOf("small.lbl").c_str()), kLayoutReadDone);
    EXPECT_EQ(gSheet.pageWidth, 700);
    EXPECT_EQ(gSheet.pageHeight, 650);
    EXPECT_EQ(SaveBytes("again.lbl"), first);
}

TEST_F(LayoutFileTest, ImportNameOf59BytesIsKeptALongerOneSkipped) {
    gSheet.labelWidth = 1440;
    gSheet.labelHeight = 720;
    AddItem(kItemText);
    StoreItemSettings(0, 4); // a GTML block after the name
    const std::string name58(58, 'n');
    SetPString(gImportFileName, name58);
    SaveBytes("name.lbl");
    SetPString(gImportFileName, "");
    ASSERT_EQ(ReadLayoutDocument(PathOf("name.lbl").c_str()), kLayoutReadDone);
    EXPECT_EQ(PString(gImportFileName), name58);

    const std::string name59(59, 'm');
    SetPString(gImportFileName, name59);
    SaveBytes("long.lbl");
    SetPString(gImportFileName, "before");
    ASSERT_EQ(ReadLayoutDocument(PathOf("long.lbl").c_str()), kLayoutReadDone);
    EXPECT_EQ(PString(gImportFileName), "before");
    ASSERT_NE(gItems[0]->textBlocks[0], nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(HLock(gItems[0]->textBlocks[0])), 8), "<<GTML>>");
    HUnlock(gItems[0]->textBlocks[0]);
}

TEST_F(LayoutFileTest, MacOrderFileOpensAsTheSameDocument) {
    BuildEveryKindDocument();
    gSheet.bgGreen = 0; // a black-and-red background: no channel tells the orders apart
    const std::vector<unsigned char> le = SaveBytes("le.lbl");
    WriteFileBytes(PathOf("mac.lbl"), ToMacOrder(le));
    DisposeItemList(gItems, &gSheet);
    ResetSheetLayout();
    ASSERT_EQ(ReadLayoutDocument(PathOf("mac.lbl").c_str()), kLayoutReadDone);
    EXPECT_TRUE(TakeAlerts().empty());
    // A Mac header has no page size: the page is the label.
    std::vector<unsigned char> expected = le;
    Put32(expected, 52, 1800);
    Put32(expected, 56, 1080);
    EXPECT_EQ(SaveBytes("again.lbl"), expected);
}

TEST_F(LayoutFileTest, CentreGapColumnIsNotTakenForMacOrder) {
    gSheet.labelWidth = 1440;
    gSheet.labelHeight = 720;
    gSheet.pageWidth = 5953;
    gSheet.pageHeight = 8419;
    for (int32_t across : {1280 + 1, 2 * 1280 + 3, 999 * 1280 + 1279}) {
        gSheet.across = across;
        const std::vector<unsigned char> first = SaveBytes("gap.lbl");
        gSheet.across = 2;
        ASSERT_EQ(ReadLayoutDocument(PathOf("gap.lbl").c_str()), kLayoutReadDone) << across;
        EXPECT_EQ(gSheet.across, across);
        EXPECT_EQ(gSheet.labelWidth, 1440);
        EXPECT_EQ(SaveBytes("again.lbl"), first);
    }
}

// Fixture for refused files: a document is open, and must be the same afterwards.
class RefusedFileTest : public LayoutFileTest {
  protected:
    void SetUp() override {
        LayoutFileTest::SetUp();
        BuildEveryKindDocument();
        good_ = SaveBytes("good.lbl");
        DisposeItemList(gItems, &gSheet);
        // The open document: another one.
        gSheet.labelWidth = 720;
        gSheet.labelHeight = 360;
        const int n = AddItem(kItemText);
        gItems[n]->extra = MakeTextBlock("open document");
        gUnits = kUnitPoint;
        SetPString(gImportFileName, "open.csv");
        open_ = SaveBytes("open.lbl");
    }

    // Reads the bytes as a file: refused with the message, the open document unchanged (saved
    // again to compare, or, when `quick`, its header, item and unit compared).
    void ExpectRefused(const std::vector<unsigned char> &bytes, const std::string &what, bool quick = false) {
        WriteFileBytes(PathOf("bad.lbl"), bytes);
        StandInClearShownMessages();
        EXPECT_EQ(ReadLayoutDocument(PathOf("bad.lbl").c_str()), kLayoutReadRefused) << what;
        EXPECT_EQ(TakeAlerts(), std::vector<std::string>{"Invalid Label File."}) << what;
        EXPECT_EQ(gUnits, kUnitPoint) << what;
        if (!quick) {
            EXPECT_EQ(SaveBytes("check.lbl"), open_) << what;
            return;
        }
        std::vector<unsigned char> header(kSheetBytes);
        WriteSheetBytes(gSheet, header.data());
        ASSERT_EQ(header, std::vector<unsigned char>(open_.begin(), open_.begin() + kSheetBytes)) << what;
        ASSERT_EQ(ItemBytes(0), std::vector<unsigned char>(open_.begin() + 232, open_.begin() + 232 + kItemBytes));
        ASSERT_STREQ(reinterpret_cast<char *>(HLock(gItems[0]->extra)), "open document");
        HUnlock(gItems[0]->extra);
    }

    std::vector<unsigned char> good_;
    std::vector<unsigned char> open_;
};

TEST_F(RefusedFileTest, TruncatedAtEvery97thByte) {
    for (size_t cut = 0; cut < good_.size(); cut += 97)
        ExpectRefused(std::vector<unsigned char>(good_.begin(), good_.begin() + long(cut)),
                      "cut at " + std::to_string(cut), true);
    const std::vector<unsigned char> mac = ToMacOrder(good_);
    for (size_t cut = 0; cut < mac.size(); cut += 97)
        ExpectRefused(std::vector<unsigned char>(mac.begin(), mac.begin() + long(cut)),
                      "Mac file cut at " + std::to_string(cut), true);
}

TEST_F(RefusedFileTest, LyingCounts) {
    const size_t items = 232 + 13 * 2156;
    const size_t textExtra = items;             // the text item's count
    const size_t epsExtra = textExtra + 4 + 11; // the EPS item's count
    const int32_t epsLength = Get32(good_, epsExtra);
    const size_t picture = epsExtra + 4 + size_t(epsLength);
    const int32_t pictureLength = Get32(good_, picture);
    const size_t background = picture + 4 + size_t(pictureLength);
    const size_t importName = background + 4 + size_t(Get32(good_, background));
    const size_t firstBlock = importName + 4 + size_t(Get32(good_, importName));

    const struct {
        const char *what;
        size_t at;
        int32_t value;
    } cases[] = {
        {"text count past the end", textExtra, 0x7FFFFFF0},
        {"text count negative", textExtra, -5},
        {"text count overflowing n + 2", textExtra, 0x7FFFFFFF},
        {"EPS count one too long", epsExtra, epsLength + 1},
        {"picture count past the end", picture, 0x40000000},
        {"picture count negative", picture, -1},
        {"picture count shorter than its metafile", picture, pictureLength - 8},
        {"import name count past the end", importName, 0x10000000},
        {"import name count negative", importName, -60},
        {"text block count past the end", firstBlock, 0x7FFFFFFF},
        {"text block count negative", firstBlock, INT32_MIN},
        {"text block count one too short", firstBlock, Get32(good_, firstBlock) - 1},
        {"data length beyond the code buffer", 232 + 84, 1000000},
        {"second-field length negative", 232 + 2156 + 88, -1},
        {"last index beyond the items held", 48, 50},
        {"last index below -1", 48, 0xFFFE},
        {"centre-gap column of 1,280", 8, 1280 * 1280 + 3},
        {"background channel above 65,535", 36, 70000},
        {"unknown flags", 32, 0x8300},
        {"label width negative", 24, -1440},
    };
    for (const auto &c : cases) {
        std::vector<unsigned char> bad = good_;
        if (c.at == 48 || c.at == 32) {
            bad[c.at] = uint8_t(c.value);
            bad[c.at + 1] = uint8_t(c.value >> 8);
        } else {
            Put32(bad, c.at, c.value);
        }
        ExpectRefused(bad, c.what);
    }
    // Bytes after the last text block.
    std::vector<unsigned char> longer = good_;
    longer.push_back(0);
    ExpectRefused(longer, "a byte after the text blocks");
    ExpectRefused({}, "an empty file");
    ExpectRefused(std::vector<unsigned char>(5000, 0xFF), "5,000 bytes of 0xFF");
}

// A mutated item rectangle: drawing the item added its corner to the label's offset and overflowed.
TEST_F(RefusedFileTest, ItemCornersBeyondTheCoordinates) {
    const size_t firstItem = 232, bounds = firstItem + 4;
    const struct {
        const char *what;
        size_t at;
        int32_t value;
    } cases[] = {
        {"left at the largest value", bounds, INT32_MAX},
        {"top at the smallest value", bounds + 4, INT32_MIN},
        {"right past the coordinates", bounds + 8, (1 << 22) + 1},
        {"bottom of the second item past the coordinates", bounds + 2156 + 12, -(1 << 22) - 1},
    };
    for (const auto &c : cases) {
        std::vector<unsigned char> bad = good_;
        Put32(bad, c.at, c.value);
        ExpectRefused(bad, c.what);
    }
    // At the limit the file still opens.
    std::vector<unsigned char> wide = good_;
    Put32(wide, bounds + 8, 1 << 22);
    WriteFileBytes(PathOf("wide.lbl"), wide);
    EXPECT_NE(ReadLayoutDocument(PathOf("wide.lbl").c_str()), kLayoutReadRefused);
}

TEST_F(RefusedFileTest, MissingFileSaysSoAndChangesNothing) {
    EXPECT_EQ(ReadLayoutDocument(PathOf("none.lbl").c_str()), kLayoutReadRefused);
    EXPECT_EQ(TakeAlerts(), std::vector<std::string>{"Error opening File"});
    EXPECT_EQ(std::string(LastFileFailure()),
              PathOf("none.lbl") + ": cannot open the layout file (No such file or directory)");
    EXPECT_EQ(SaveBytes("check.lbl"), open_);
    EXPECT_FALSE(FileExists(PathOf("none.lbl").c_str(), 0, 0));
}

TEST_F(LayoutFileTest, TooManyItemsEmptyTheDocument) {
    gSheet.labelWidth = 1440;
    gSheet.labelHeight = 720;
    for (int i = 0; i < 100; i++)
        AddItem(kItemRect);
    std::vector<unsigned char> bytes = SaveBytes("full.lbl");
    // One more record and a last index of 100.
    bytes.insert(bytes.begin() + 232 + 100 * 2156, bytes.begin() + 232, bytes.begin() + 232 + 2156);
    bytes.insert(bytes.end(), 16, 0);
    bytes[48] = 100;
    WriteFileBytes(PathOf("over.lbl"), bytes);
    SetPString(gDocName, PathOf("over.lbl"));
    EXPECT_EQ(OpenLayoutFile(0), 0);
    EXPECT_EQ(TakeAlerts(), std::vector<std::string>{"Sorry no room for more Label limit reached"});
    EXPECT_EQ(gSheet.lastItemIndex, -1);
    EXPECT_EQ(gSheet.labelWidth, 0);
    EXPECT_EQ(gSheet.labelHeight, 0);
    EXPECT_TRUE(IsUntitledDocument());
}

TEST_F(LayoutFileTest, TextBlockBeyondTheCapKeepsItsStartAndTheRestReads) {
    gSheet.labelWidth = 1440;
    gSheet.labelHeight = 720;
    AddItem(kItemRect);
    AddItem(kItemRect);
    const std::string big(1024000 + 500, 'x');
    gItems[0]->textBlocks[1] = MakeTextBlock(big);
    gItems[1]->textBlocks[0] = MakeTextBlock("after");
    SaveBytes("big.lbl");
    ASSERT_EQ(ReadLayoutDocument(PathOf("big.lbl").c_str()), kLayoutReadDone);
    EXPECT_EQ(GetHandleSize(gItems[0]->textBlocks[1]), 1024000);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(HLock(gItems[1]->textBlocks[0])), 5), "after");
    HUnlock(gItems[1]->textBlocks[0]);
}

TEST_F(LayoutFileTest, ShortMemoryDropsDataAndKeepsReading) {
    BuildEveryKindDocument();
    SaveBytes("all.lbl");
    DisposeItemList(gItems, &gSheet);
    SetPString(gImportFileName, "");
    // Enough for the 13 items and nothing more: their texts, pictures and blocks are dropped and
    // the rest of the file still reads.
    gMemoryFailAfter = 13;
    ASSERT_EQ(ReadLayoutDocument(PathOf("all.lbl").c_str()), kLayoutReadDone);
    gMemoryFailAfter = -1;
    EXPECT_TRUE(TakeAlerts().empty());
    ASSERT_EQ(gSheet.lastItemIndex, 12);
    for (int i = 0; i <= 12; i++) {
        EXPECT_EQ(gItems[i]->extra, nullptr) << i;
        EXPECT_EQ(gItems[i]->textBlocks[0], nullptr) << i;
    }
    EXPECT_EQ(PString(gImportFileName), "/data/records.csv");
}

TEST_F(LayoutFileTest, NoMemoryForTheItemsKeepsTheOpenDocument) {
    BuildEveryKindDocument();
    SaveBytes("all.lbl");
    DisposeItemList(gItems, &gSheet);
    AddItem(kItemLine);
    const std::vector<unsigned char> open = SaveBytes("open.lbl");
    gMemoryFailAfter = 5;
    EXPECT_EQ(ReadLayoutDocument(PathOf("all.lbl").c_str()), kLayoutReadRefused);
    gMemoryFailAfter = -1;
    EXPECT_EQ(TakeAlerts(), std::vector<std::string>{"Sorry no room for more"});
    EXPECT_EQ(SaveBytes("check.lbl"), open);
}

TEST_F(LayoutFileTest, SaveAsAsksForANameAndSaveUsesIt) {
    gSheet.labelWidth = 1440;
    gSheet.labelHeight = 720;
    AddItem(kItemOval);
    // Untitled: Save asks, and the layout extension is added.
    StandInQueueAnswer(PathOf("first").c_str());
    EXPECT_EQ(SaveLayoutFile(kSaveLayout), 0);
    const std::string name = PString(gDocName);
    EXPECT_EQ(name.substr(0, name.size() - 4), PathOf("first"));
    EXPECT_EQ(name.substr(name.size() - 4), ".LBL");
    const std::vector<unsigned char> saved = ReadFileBytes(name);
    EXPECT_EQ(saved.size(), size_t(232 + 2156 + 4 + 16));
    EXPECT_EQ(gProgressWindow, nullptr);
    // Save under the name without a dialog.
    gItems[0]->kind = kItemOvalFilled;
    EXPECT_EQ(SaveLayoutFile(kSaveLayout), 0);
    EXPECT_EQ(StandInPendingDialogAnswers(), 0u);
    EXPECT_EQ(ReadFileBytes(name)[232], kItemOvalFilled);
    // Cancelled Save As: nothing changes.
    StandInQueueAnswer("cancel");
    EXPECT_EQ(SaveLayoutFile(kSaveLayoutAs), 0);
    EXPECT_EQ(PString(gDocName), name);
    EXPECT_TRUE(TakeAlerts().empty());
}

static int FailRename(const char *, const char *) {
    return -1;
}

TEST_F(LayoutFileTest, FailedSaveKeepsTheOldFileAndSaysSo) {
    gSheet.labelWidth = 1440;
    gSheet.labelHeight = 720;
    AddItem(kItemOval);
    SetPString(gDocName, PathOf("kept.lbl"));
    SaveLayoutFile(kSaveLayout);
    const std::vector<unsigned char> before = ReadFileBytes(PathOf("kept.lbl"));
    AddItem(kItemLine);
    gShellHooks.fileRename = FailRename;
    SaveLayoutFile(kSaveLayout);
    EXPECT_EQ(TakeAlerts(), std::vector<std::string>{"Error creating file"});
    EXPECT_EQ(ReadFileBytes(PathOf("kept.lbl")), before);
    EXPECT_FALSE(FileExists(PathOf("kept.lbl.part").c_str(), 0, 0));
}

// The program's mark of an unfinished new file on `path`, if any ("" when there is none).
static std::string PartMarkOf(const std::string &path) {
    char value[32] = {};
    const ssize_t n = getxattr(path.c_str(), "user.vintrel.part", value, sizeof value - 1);
    return n < 0 ? std::string() : std::string(value, size_t(n));
}

// The save's new file is made as every save's is: a link planted at "NAME.part" is never followed
// (the layout's save used to make that name itself, creating the link's target), and the file it
// becomes carries no mark of an unfinished file.
TEST_F(LayoutFileTest, ASaveNeverFollowsALinkAtItsNewFileAndLeavesNoMark) {
    gSheet.labelWidth = 1440;
    gSheet.labelHeight = 720;
    AddItem(kItemOval);
    const std::string nowhere = PathOf("created-through-the-link");
    std::filesystem::create_symlink(nowhere, PathOf("x.lbl.part"));
    ASSERT_EQ(WriteLayoutDocument(PathOf("x.lbl").c_str(), false), 0);
    EXPECT_FALSE(std::filesystem::exists(nowhere));
    EXPECT_TRUE(std::filesystem::is_symlink(PathOf("x.lbl.part")));
    EXPECT_EQ(PartMarkOf(PathOf("x.lbl")), "");
    EXPECT_EQ(ReadFileBytes(PathOf("x.lbl")).size(), size_t(232 + 2156 + 4 + 16));
}

// A layout a person saved as "mine.part" is a finished file: another instance's first save in the
// folder, which removes the new files interrupted saves left, leaves it alone (it was removed,
// since it carried the mark its new file had).
TEST_F(LayoutFileTest, ALayoutSavedAsDotPartSurvivesAnotherInstancesSave) {
    gSheet.labelWidth = 1440;
    gSheet.labelHeight = 720;
    AddItem(kItemOval);
    ASSERT_EQ(WriteLayoutDocument(PathOf("mine.part").c_str(), false), 0);
    const std::vector<unsigned char> mine = ReadFileBytes(PathOf("mine.part"));
    ResetPlatformFiles(); // another instance: no folder cleaned yet
    ASSERT_EQ(WriteLayoutDocument(PathOf("other.lbl").c_str(), false), 0);
    EXPECT_EQ(ReadFileBytes(PathOf("mine.part")), mine);
    EXPECT_EQ(ReadLayoutDocument(PathOf("mine.part").c_str()), kLayoutReadDone);
}

// A save killed in the middle (kill -9) leaves its new file marked as unfinished, and the next
// save in the folder removes it; it used to leave an unmarked "NAME.part" for good.
TEST_F(LayoutFileTest, AKilledSaveLeavesOnlyANewFileTheSweepRemoves) {
    gSheet.labelWidth = 1440;
    gSheet.labelHeight = 720;
    AddItem(kItemOval);
    const std::string path = PathOf("killed.lbl");
    const pid_t child = fork();
    if (child == 0) {
        WriteFileInPlace(path.c_str(), [](int16_t ref) {
            int32_t count = 4;
            FSWrite(ref, &count, "half");
            raise(SIGKILL);
            return true;
        });
        _exit(1);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    std::vector<std::string> left;
    for (const auto &entry : std::filesystem::directory_iterator(TempDir()))
        if (IsPartFileName(entry.path().filename().string())) left.push_back(entry.path().filename().string());
    ASSERT_FALSE(left.empty());
    for (const std::string &name : left)
        EXPECT_EQ(PartMarkOf(PathOf(name)), "unfinished") << name;
    ResetPlatformFiles(); // the next instance
    ASSERT_EQ(WriteLayoutDocument(PathOf("next.lbl").c_str(), false), 0);
    for (const std::string &name : left)
        EXPECT_FALSE(std::filesystem::exists(PathOf(name))) << name;
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Read-only mounts: opens that would write are refused in the folder, as a 0444 file refuses
// them to all but the superuser.
static std::string gReadOnlyFolder;
static int ReadOnlyMountOpen(const char *path, int flags, int mode) {
    if (std::string(path).rfind(gReadOnlyFolder, 0) == 0 && ((flags & O_ACCMODE) != O_RDONLY || (flags & O_CREAT))) {
        errno = EROFS;
        return -1;
    }
    return open(path, flags, mode);
}

// A read-only layout opens (it was "Error opening File", its open asking for writing too); saving
// over it says why it cannot be saved, and leaves it as it was.
TEST_F(LayoutFileTest, AReadOnlyLayoutOpens) {
    gSheet.labelWidth = 1440;
    gSheet.labelHeight = 720;
    AddItem(kItemOval);
    std::filesystem::create_directories(PathOf("ro"));
    const std::string path = PathOf("ro/labels.lbl");
    ASSERT_EQ(WriteLayoutDocument(path.c_str(), false), 0);
    const std::vector<unsigned char> saved = ReadFileBytes(path);
    chmod(path.c_str(), 0444);
    gReadOnlyFolder = PathOf("ro/");
    gShellHooks.fileOpen = ReadOnlyMountOpen;
    DisposeItemList(gItems, &gSheet);
    EXPECT_EQ(ReadLayoutDocument(path.c_str()), kLayoutReadDone);
    EXPECT_TRUE(TakeAlerts().empty());
    EXPECT_EQ(gSheet.lastItemIndex, 0);
    errno = 0;
    EXPECT_EQ(WriteLayoutDocument(path.c_str(), false), -1);
    EXPECT_EQ(errno, EROFS);
    EXPECT_EQ(ReadFileBytes(path), saved);
}

TEST_F(LayoutFileTest, OpenAsksForTheFileAndRefusedFilesKeepTheName) {
    gSheet.labelWidth = 1440;
    gSheet.labelHeight = 720;
    AddItem(kItemOval);
    SetPString(gDocName, PathOf("doc.lbl"));
    SaveLayoutFile(kSaveLayout);
    WriteFileBytes(PathOf("junk.lbl"), std::vector<unsigned char>(300, 7));

    StandInQueueAnswer(PathOf("junk.lbl").c_str());
    EXPECT_EQ(OpenLayoutFile(1), 0);
    EXPECT_EQ(TakeAlerts(), std::vector<std::string>{"Invalid Label File."});
    EXPECT_EQ(PString(gDocName), PathOf("doc.lbl"));

    StandInQueueAnswer("cancel");
    EXPECT_EQ(OpenLayoutFile(1), 0);
    EXPECT_EQ(gSheet.lastItemIndex, 0);

    DisposeItemList(gItems, &gSheet);
    StandInQueueAnswer(PathOf("doc.lbl").c_str());
    EXPECT_EQ(OpenLayoutFile(1), 1);
    EXPECT_EQ(gSheet.lastItemIndex, 0);
    EXPECT_EQ(PString(gDocName), PathOf("doc.lbl"));
    // No name: nothing is read, and that is no failure.
    gDocName[0] = 0;
    EXPECT_EQ(OpenLayoutFile(0), 1);
}

TEST_F(LayoutFileTest, SwapsAndTrimming) {
    unsigned char l[4] = {1, 2, 3, 4}, s[2] = {5, 6};
    SwapLong(l);
    SwapShort(s);
    EXPECT_EQ(std::vector<unsigned char>(l, l + 4), (std::vector<unsigned char>{4, 3, 2, 1}));
    EXPECT_EQ(std::vector<unsigned char>(s, s + 2), (std::vector<unsigned char>{6, 5}));

    AddItem(kItemText);
    gItems[0]->bounds = Rect{0x01000000, 2, 3, 4};
    gItems[0]->selected = 0x0100;
    gItems[0]->dataLength = 0x0C000000;
    std::strcpy(gItems[0]->data, "text stays");
    SwapItemFromMac(0);
    EXPECT_EQ(gItems[0]->kind, 0x0200);
    EXPECT_EQ(gItems[0]->bounds.left, 1);
    EXPECT_EQ(gItems[0]->bounds.top, 0x02000000);
    EXPECT_EQ(gItems[0]->selected, 1);
    EXPECT_EQ(gItems[0]->dataLength, 12);
    EXPECT_STREQ(gItems[0]->data, "text stays");

    char text[] = "name \t \t";
    EXPECT_EQ(TrimTrailingBlanks(text), 4);
    EXPECT_STREQ(text, "name");
}
