// Documents and files for the layout file tests and the reader's fuzz driver: a document holding
// every item kind, its saved bytes, and the Mac-order form of a saved file.
#pragma once

#include "frame/globals/globals.h"
#include "layout/layoutfile.h"
#include "layout/selection.h"
#include "layout/units.h"
#include "output/outputnames.h"
#include "symbology/settings.h"
#include "tests/layout/layout_fixture.h"
#include "toolbox/memory.h"
#include "toolbox/pens.h"
#include "toolbox/pictures.h"
#include "toolbox/shapes.h"

#include <cstdio>
#include <fstream>
#include <iterator>

// A small recorded picture.
inline PicHandle MakeTestPicture(int width, int height) {
    PenNormal();
    Rect frame{0, 0, width, height};
    OpenPicture(&frame);
    Rect inner{2, 2, width - 2, height - 2};
    PaintRect(&inner);
    return ClosePicture();
}

// A handle holding the bytes, two zero bytes behind them.
inline Handle MakeTextBlock(const std::string &text) {
    Handle h = NewHandle(int32_t(text.size() + 2));
    std::memcpy(HLock(h), text.data(), text.size());
    HUnlock(h);
    return h;
}

inline std::vector<unsigned char> ReadFileBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::string &path, const std::vector<unsigned char> &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

class LayoutFileTest : public LayoutTest {
  protected:
    // Appends an item of the kind, stores the current settings into it with its texts (so its
    // GTML block is made) and returns its index.
    static int AddStoredItem(int kind, const Rect &bounds) {
        const int n = AddItem(kind);
        gItems[n]->bounds = bounds;
        LoadItemSettings(n);
        return n;
    }

    // A label layout with centre gaps and an item of every kind, pictures, text blocks and an
    // import file name.
    static void BuildEveryKindDocument() {
        gSheet.leftMargin = 162;
        gSheet.topMargin = 389;
        gSheet.across = 3 + 1280 * 2; // centre-gap column 2
        gSheet.down = 7 + 1280 * 141; // centre-gap width 141
        gSheet.gapAcross = 72;
        gSheet.gapDown = 0;
        gSheet.labelWidth = 1800;
        gSheet.labelHeight = 1080;
        gSheet.flags = uint16_t(kSheetTenthPoints + int(kShapeRoundRect));
        gSheet.bgRed = 65535;
        gSheet.bgGreen = 32768;
        gSheet.bgBlue = 0;
        gSheet.pageWidth = 5953;
        gSheet.pageHeight = 8419;
        gLayoutView.zoom = 200;
        gUnits = kUnitCm;

        int n = AddStoredItem(kItemText, Rect{10, 20, 110, 40});
        gItems[n]->extra = MakeTextBlock("Hello\rworld");
        LoadItemSettings(n);
        SetPString(gItemSourceName, "Name");
        gTextStyle = 1;
        gTextAboveAlign = 1;
        gRotation = 90;
        StoreItemSettings(n, 4);
        gItems[n]->textBlocks[2] = MakeTextBlock("block three");

        n = AddStoredItem(kItemBarcode, Rect{5, 50, 150, 100});
        LoadItemSettings(n);
        gMagnification = 400;
        gBarHeight = 12.5;
        std::strcpy(gCodeData, "501234567890");
        SetPString(gItemSourceName, "Default");
        StoreItemSettings(n, 4);
        gItems[n]->selected = 1;

        n = AddStoredItem(kItemPicture, Rect{0, 0, 40, 30});
        gItems[n]->barHeight = kPictureEps;
        gItems[n]->extra = MakeTextBlock("%!PS-Adobe-3.0 EPSF-3.0\r%%BoundingBox: 0 0 40 30\r");
        std::strcpy(gItems[n]->data, "logo.eps");

        n = AddStoredItem(kItemPicture, Rect{40, 0, 80, 30});
        gItems[n]->barHeight = kPictureTextFile;
        std::strcpy(gItems[n]->data, "photo.png");

        n = AddStoredItem(kItemPicture, Rect{80, 0, 120, 30});
        gItems[n]->barHeight = 'm';
        SetItemPicture(gItems[n], MakeTestPicture(30, 20));

        n = AddStoredItem(kItemBackground, Rect{0, 0, 180, 108});
        SetItemPicture(gItems[n], MakeTestPicture(20, 12));

        for (int kind :
             {kItemRect, kItemRectFilled, kItemOval, kItemOvalFilled, kItemRoundRect, kItemRoundRectFilled, kItemLine})
            AddStoredItem(kind, Rect{kind, kind * 2, kind * 3 + 10, kind * 4 + 10});

        SetPString(gImportFileName, "/data/records.csv");
    }

    // Saves the document to the path through the file's core and returns its bytes.
    std::vector<unsigned char> SaveBytes(const std::string &name) {
        const std::string path = TempDir() + "/" + name;
        EXPECT_EQ(WriteLayoutDocument(path.c_str(), false), 0);
        return ReadFileBytes(path);
    }

    std::string PathOf(const std::string &name) const { return TempDir() + "/" + name; }
};

// The Mac-order form of a file this program wrote with the given item size and text blocks: a
// 44-byte big-endian header (16-bit background channels, no page size), the view block and the
// counts of the data big-endian, 4 skipped bytes after the reserved block, pictures unchanged.
// Only the kinds used by the tests (texts, EPS and other pictures, shapes) are converted.
inline int32_t LittleLong(const std::vector<unsigned char> &b, size_t at) {
    return int32_t(uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8) | (uint32_t(b[at + 2]) << 16) |
                   (uint32_t(b[at + 3]) << 24));
}

inline void MacSwap32(unsigned char *p) {
    std::swap(p[0], p[3]);
    std::swap(p[1], p[2]);
}

inline void MacSwap16(unsigned char *p) {
    std::swap(p[0], p[1]);
}

inline std::vector<unsigned char> ToMacOrder(const std::vector<unsigned char> &le) {
    std::vector<unsigned char> mac;
    const uint16_t flags = uint16_t(le[32] | (le[33] << 8));
    const int itemBytes = (flags & kSheetTextBlocks) ? kItemBytes : kOldItemBytes;
    const int count = int16_t(le[48] | (le[49] << 8)) + 1;
    // Header: eight longs, flags, three 16-bit channels, last index, pad.
    for (int i = 0; i < 8; i++) {
        mac.insert(mac.end(), le.begin() + 4 * i, le.begin() + 4 * i + 4);
        MacSwap32(&mac[4 * i]);
    }
    for (size_t at : {32u, 36u, 40u, 44u, 48u}) { // flags, the low words of the channels, last index
        mac.push_back(le[at + 1]);
        mac.push_back(le[at]);
    }
    mac.push_back(0);
    mac.push_back(0);
    size_t pos = kSheetBytes;
    std::vector<unsigned char> view(le.begin() + long(pos), le.begin() + long(pos) + kLayoutViewBytes);
    MacSwap16(&view[0]);
    MacSwap32(&view[4]);
    MacSwap32(&view[8]);
    MacSwap16(&view[12]);
    MacSwap16(&view[14]);
    MacSwap16(&view[16]);
    mac.insert(mac.end(), view.begin(), view.end());
    pos += kLayoutViewBytes;
    mac.insert(mac.end(), le.begin() + long(pos), le.begin() + long(pos) + 152 + 0);
    mac.insert(mac.end(), 4, 0xEE); // skipped
    pos += 152;
    std::vector<int> kinds, pictureKinds;
    for (int i = 0; i < count; i++) {
        std::vector<unsigned char> r(le.begin() + long(pos), le.begin() + long(pos) + itemBytes);
        kinds.push_back(int16_t(r[0] | (r[1] << 8)));
        pictureKinds.push_back(int16_t(r[28] | (r[29] << 8)));
        MacSwap16(&r[0]);
        for (int o = 4; o <= 16; o += 4)
            MacSwap32(&r[size_t(o)]);
        for (int o = 20; o <= 80; o += 2)
            MacSwap16(&r[size_t(o)]);
        MacSwap32(&r[84]);
        MacSwap32(&r[88]);
        MacSwap16(&r[92]);
        MacSwap16(&r[94]);
        mac.insert(mac.end(), r.begin(), r.end());
        pos += size_t(itemBytes);
    }
    auto counted = [&](bool swap) {
        std::vector<unsigned char> n(le.begin() + long(pos), le.begin() + long(pos) + 4);
        const int32_t length = LittleLong(le, pos);
        if (swap) MacSwap32(n.data());
        mac.insert(mac.end(), n.begin(), n.end());
        mac.insert(mac.end(), le.begin() + long(pos) + 4, le.begin() + long(pos) + 4 + length);
        pos += 4 + size_t(length);
    };
    for (int i = 0; i < count; i++) {
        if (kinds[i] == kItemText || (kinds[i] == kItemPicture && pictureKinds[i] == kPictureEps))
            counted(true);
        else if ((kinds[i] == kItemPicture && pictureKinds[i] != kPictureTextFile) || kinds[i] == kItemBackground)
            counted(false);
    }
    if (pos < le.size()) counted(true);
    if (flags & kSheetTextBlocks)
        for (int i = 0; i < count * 4; i++)
            counted(true);
    return mac;
}
