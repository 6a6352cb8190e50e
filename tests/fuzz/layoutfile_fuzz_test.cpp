// A random-mutation driver for the layout file reader: a fixed number of inputs made from a small
// seed corpus of files this program wrote (every item kind, the Mac-order form, an old form),
// each mutated by flipped bytes, overwritten counts, cut or repeated spans. Every input must be
// read whole or refused, without a fault (the run is under AddressSanitizer), and a refused input
// must leave the open document as it was. A read document is loaded item by item as a drawing
// would load it.
#include <random>

#include "layout/layoutfile.h"
#include "tests/layout/layoutfile_fixture.h"

// The input as a file, read into the document. The fuzz target: libFuzzer can call it as it is.
static int FuzzOpenLayoutFile(const std::string &path, const uint8_t *data, size_t size) {
    WriteFileBytes(path, std::vector<unsigned char>(data, data + size));
    const int result = ReadLayoutDocument(path.c_str());
    if (result == kLayoutReadDone)
        for (int i = 0; i <= gSheet.lastItemIndex; i++)
            LoadItemSettings(i);
    return result;
}

class LayoutFileFuzz : public LayoutFileTest {};

static const int kInputsPerSeed = 150;

TEST_F(LayoutFileFuzz, MutatedFilesReadOrAreRefused) {
    // The seeds.
    BuildEveryKindDocument();
    std::vector<std::vector<unsigned char>> seeds;
    seeds.push_back(SaveBytes("seed1.lbl"));
    seeds.push_back(ToMacOrder(seeds[0]));
    DisposeItemList(gItems, &gSheet);
    ResetSheetLayout();
    gSheet.labelWidth = 1440;
    gSheet.labelHeight = 720;
    AddItem(kItemText);
    // The text is the current text block, which storing the settings puts in the item (a block
    // set on the item itself would be replaced, and lost).
    gItemText = MakeTextBlock("ABC");
    StoreItemSettings(0, 4);
    AddItem(kItemLine);
    seeds.push_back(SaveBytes("seed3.lbl"));

    // The open document.
    const std::vector<unsigned char> open = SaveBytes("open.lbl");
    std::mt19937 random(20261216);
    int read = 0, refused = 0;
    for (const std::vector<unsigned char> &seed : seeds) {
        for (int n = 0; n < kInputsPerSeed; n++) {
            std::vector<unsigned char> input = seed;
            const int edits = 1 + int(random() % 4);
            for (int e = 0; e < edits && !input.empty(); e++) {
                const size_t at = random() % input.size();
                switch (random() % 5) {
                case 0: // a byte flipped
                    input[at] ^= uint8_t(1u << (random() % 8));
                    break;
                case 1: // a count overwritten with a telling value
                    if (at + 4 <= input.size()) {
                        const uint32_t values[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 60, 2156, 1024001};
                        const uint32_t v = values[random() % 8];
                        for (int i = 0; i < 4; i++)
                            input[at + size_t(i)] = uint8_t(v >> (8 * i));
                    }
                    break;
                case 2: // cut
                    input.resize(at);
                    break;
                case 3: // a span repeated
                    input.insert(input.begin() + long(at), input.begin() + long(at),
                                 input.begin() + long(std::min(input.size(), at + random() % 64)));
                    break;
                default: // a random byte
                    input[at] = uint8_t(random());
                    break;
                }
            }
            // Each input starts from the same open document.
            ASSERT_EQ(ReadLayoutDocument(PathOf("open.lbl").c_str()), kLayoutReadDone);
            StandInClearShownMessages();
            const int result = FuzzOpenLayoutFile(PathOf("input.lbl"), input.data(), input.size());
            if (result == kLayoutReadDone) {
                read++;
            } else if (result == kLayoutReadRefused) {
                refused++;
                ASSERT_EQ(TakeAlerts(), std::vector<std::string>{"Invalid Label File."});
                std::vector<unsigned char> header(kSheetBytes);
                WriteSheetBytes(gSheet, header.data());
                ASSERT_EQ(header, std::vector<unsigned char>(open.begin(), open.begin() + kSheetBytes));
            }
        }
    }
    // Both outcomes occur: the driver reaches the reader's paths past the header.
    EXPECT_GT(read, 0);
    EXPECT_GT(refused, 0);
}

TEST_F(LayoutFileFuzz, SeedCorpusOfTheLibFuzzerTargetReads) {
    for (const char *name : {"text-and-line.lbl", "old-form.lbl", "mac-order.lbl"}) {
        const std::string path = std::string(VINTREL_SOURCE_DIR) + "/tests/fuzz/corpus/layoutfile/" + name;
        EXPECT_EQ(ReadLayoutDocument(path.c_str()), kLayoutReadDone) << name;
        EXPECT_TRUE(TakeAlerts().empty()) << name;
    }
    EXPECT_EQ(gSheet.lastItemIndex, 0);
    EXPECT_EQ(gItems[0]->kind, kItemRect);
    EXPECT_EQ(gItems[0]->bounds.right, 30);
}
