// QR Code: segmentation, versions and levels read back by zxing-cpp, the second-field rules of
// the maker, GS1 in FNC1 first-position mode, the mask penalty rule and the refusals.
#define ZX_USE_UTF8 1
#include "tests/support/fixture.h"
#include "tests/support/make.h"
#include "tests/support/matrix.h"

#include "platform/user/msgbox.h"
#include "symbology/elements.h"
#include "symbology/maker.h"
#include "symbology/settings.h"
#include "symbology2d/datamatrix.h"
#include "symbology2d/qrcode.h"

#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

class QrCodeTest : public VintrelTest {
  protected:
    int Encode(const std::string &data, int level, int version = 0, int allowLarger = 1, int mask = -1) {
        text_.assign(data.begin(), data.end());
        text_.push_back(0);
        return EncodeQrCode(text_.data(), int(data.size()), level, version, allowLarger, mask);
    }
    int Make(int variant, const std::string &data, const std::string &second) {
        return MakeCode(40, variant, data, second);
    }
    static ZXing::Result Read() {
        const Raster raster = RasterizeModules(BandModules(), 4, {}, 4);
        ZXing::ImageView image(raster.pixels.data(), raster.width, raster.height, ZXing::ImageFormat::Lum);
        ZXing::DecodeHints hints;
        hints.setFormats(ZXing::BarcodeFormat::QRCode);
        hints.setTryHarder(true);
        return ZXing::ReadBarcode(image, hints);
    }
    static std::string ReadBytes() {
        const ZXing::Result result = Read();
        return result.isValid() ? std::string(result.bytes().begin(), result.bytes().end()) : "<unread>";
    }
    static int Version() {
        int version;
        GetQrSymbolInfo(&version, nullptr, nullptr);
        return version;
    }
    static std::string LastMessage() { return LastShownMessage(); }
    std::vector<char> text_;
};

} // namespace

TEST_F(QrCodeTest, Segmentation) {
    struct Case {
        std::string data;
        int level;
        const char *segments;
        int version;
    };
    const Case cases[] = {
        {"01234567", 1, "N8", 1},
        {"HELLO WORLD", 2, "A11", 1},
        {"ab12345cd", 0, "B9", 1},        // a digit run of five stays in the 8-bit segment
        {"ab123456cd", 0, "B2 N6 B2", 1}, // six digits end it (versions 1-9)
        {"AB12345CD", 0, "A9", 1},
        {"a1B2", 0, "B4", 1},
        {"\x88\x9F", 0, "B2", 1}, // not Shift JIS: bytes, never Kanji
        {"\x88 ", 0, "B2", 1},
        {"caf\xE9t\xE9", 0, "B6", 1}, // e acute before a letter stays a byte too
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.data);
        ASSERT_EQ(Encode(c.data, c.level), 0);
        EXPECT_STREQ(GetQrSegments(), c.segments);
        EXPECT_EQ(Version(), c.version);
        EXPECT_EQ(ReadBytes(), c.data);
    }
}

TEST_F(QrCodeTest, LevelsAndMinimumVersionsReadBack) {
    static const char *kLevels[4] = {"L", "M", "Q", "H"};
    const std::string data = "Vintrel QR 0123456789 http://example.com/?q=1&r=2";
    for (int level = 0; level < 4; level++) {
        ASSERT_EQ(Encode(data, level), 0);
        const int smallest = Version();
        for (int version : {0, 2, 7, 10, 27, 40}) {
            SCOPED_TRACE(std::string(kLevels[level]) + " v" + std::to_string(version));
            ASSERT_EQ(Encode(data, level, version), 0);
            EXPECT_EQ(Version(), std::max(smallest, version)); // a smaller minimum grows
            const ZXing::Result result = Read();
            ASSERT_TRUE(result.isValid());
            EXPECT_EQ(std::string(result.bytes().begin(), result.bytes().end()), data);
            EXPECT_EQ(result.ecLevel(), kLevels[level]);
            const int size = 4 * Version() + 17;
            EXPECT_EQ(BandModules()[0].size(), size_t(size));
        }
    }
}

TEST_F(QrCodeTest, LongDataAndEveryMask) {
    std::string data;
    for (int i = 0; i < 600; i++)
        data.push_back(char(i % 7 == 0 ? '0' + i % 10 : 'A' + i % 26));
    data += std::string("\x00\x01\xFF", 3) + "mixed lower case tail";
    ASSERT_EQ(Encode(data, 1), 0);
    EXPECT_GE(Version(), 10);
    EXPECT_EQ(ReadBytes(), data);
    for (int mask = 0; mask < 8; mask++) {
        SCOPED_TRACE(mask);
        ASSERT_EQ(Encode("MASK 12345", 0, 0, 1, mask), 0);
        int used;
        GetQrSymbolInfo(nullptr, nullptr, &used);
        EXPECT_EQ(used, mask);
        EXPECT_EQ(ReadBytes(), "MASK 12345");
    }
}

TEST_F(QrCodeTest, VersionOneBands) {
    ASSERT_EQ(Encode("1", 0), 0);
    EXPECT_EQ(gElementCount, 132); // six bands of 21 codes and a 13
    EXPECT_EQ(gElementBuffer[132], 0);
    for (int i = 110; i < 131; i++) // row 20 only: three light rows below it
        EXPECT_EQ((gElementBuffer[i] - kElemBandFirst) & 7, 0);
}

TEST_F(QrCodeTest, SecondFieldLevelAndVersion) {
    struct Case {
        const char *second;
        int level, version;
    };
    // "1" with any third character means version 10 (so "L15" is 10, not 15).
    const Case cases[] = {{"H5", 3, 5}, {"H", 3, 1},  {"L10", 0, 10}, {"L15", 0, 10},
                          {"M3", 1, 3}, {"Q9", 2, 9}, {"X7", 0, 7},   {"", 0, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.second);
        ASSERT_EQ(Make(0, "short", c.second), 0);
        int version, level;
        GetQrSymbolInfo(&version, &level, nullptr);
        EXPECT_EQ(version, c.version);
        EXPECT_EQ(level, c.level);
        EXPECT_EQ(ReadBytes(), "short");
    }
}

TEST_F(QrCodeTest, Gs1UsesFnc1FirstPosition) {
    ASSERT_EQ(Make(1, "(01)03453120000011(10)AB%C1(17)191125", "M"), 0);
    const ZXing::Result result = Read();
    ASSERT_TRUE(result.isValid());
    EXPECT_EQ(result.symbologyIdentifier(), "]Q3");
    EXPECT_EQ(std::string(result.bytes().begin(), result.bytes().end()), "0103453120000011"
                                                                         "10AB%C1\x1D"
                                                                         "17191125");
    // AI 422 has a fixed length that GS1 does not predefine: AI 10 after it stays a field of
    // its own.
    ASSERT_EQ(Make(1, "(01)03453120000011(422)250(10)LOT7", "M"), 0);
    EXPECT_EQ(ReadBytes(), "0103453120000011422250\x1D"
                           "10LOT7");
    // The plain variant keeps the escaped FNC1 as the data byte 134.
    ASSERT_EQ(Make(0, "A\\1B", ""), 0);
    EXPECT_EQ(ReadBytes(), "A\x86"
                           "B");
}

TEST_F(QrCodeTest, RefusalsAreReported) {
    gElementCount = 0;
    EXPECT_EQ(Encode("", 0), 1);
    EXPECT_EQ(gCodeDataError, 1);
    EXPECT_EQ(LastMessage(), kMatrixNoDataMessage);

    gCodeDataError = 0;
    EXPECT_EQ(Encode(std::string(1300, 'x'), 3), 1); // version 40-H holds 1,273 bytes
    EXPECT_EQ(gCodeDataError, 1);
    EXPECT_EQ(gElementCount, 0);
    EXPECT_EQ(LastMessage(), kQrTooLongMessage);
    EXPECT_EQ(Encode(std::string(1273, 'x'), 3), 0);
    EXPECT_EQ(Version(), 40);

    // A requested version too small, larger ones not allowed.
    EXPECT_EQ(Encode(std::string(100, 'x'), 0, 2, 0), 1);
    EXPECT_EQ(Encode(std::string(100, 'x'), 0, 2, 1), 0);

    // Through the maker: data too long for the level.
    EXPECT_EQ(Make(0, std::string(2000, 'q'), "H"), 1);
    EXPECT_EQ(gElementCount, 0);
}

TEST_F(QrCodeTest, MaskPenaltyRule) {
    // All light 5 x 5: proportion 100, runs of five add nothing, 16 blocks x 3.
    std::vector<uint8_t> m(25, 0);
    EXPECT_EQ(QrPenaltyOf(m.data(), 5), 100 + 0 + 48);
    // All light 6 x 6: proportion 100, twelve runs of six add 4 each, 25 blocks x 3.
    m.assign(36, 0);
    EXPECT_EQ(QrPenaltyOf(m.data(), 6), 100 + 48 + 75);
    // 7 x 7 with 1011101 in row 0, the rest light: finder-like 40 (both ends at the edge), row
    // runs 6 x 5, column runs 5 x 4 + 2 x 5, 30 blocks x 3, proportion 10 x (39 div 5).
    m.assign(49, 0);
    const uint8_t finder[7] = {1, 0, 1, 1, 1, 0, 1};
    std::memcpy(m.data(), finder, 7);
    EXPECT_EQ(QrPenaltyOf(m.data(), 7), 40 + 30 + 20 + 10 + 90 + 70);
}

TEST_F(QrCodeTest, ChosenMasksStayTheSame) {
    // The masks the penalty rule chose for these symbols before the rule was worked on bits
    // (versions 1 to 40, every level, ties included); the same rule must choose them again.
    std::string chosen;
    for (int i = 0; i < 48; i++) {
        std::string data;
        const int length = 1 + (i * i * 7) % 1200;
        for (int k = 0; k < length; k++)
            data.push_back(char(i % 3 == 0 ? '0' + (k * 7 + i) % 10 : 32 + (k * 31 + i * 13) % 95));
        ASSERT_EQ(Encode(data, i % 4, i % 5 == 0 ? i : 0), 0) << i;
        int mask;
        GetQrSymbolInfo(nullptr, nullptr, &mask);
        chosen += char('0' + mask);
    }
    EXPECT_EQ(chosen, "213067072441333173453332433427267333233323717743");
}

TEST_F(QrCodeTest, MasksKeptWithinAReuseSpanAreThoseChosenAfresh) {
    // Symbols of equal and differing sizes, each made outside any span, then inside one span in
    // an order that repeats some and follows others with a symbol of the same size: every symbol
    // must have the mask and modules it has when its mask is chosen afresh.
    const std::vector<std::string> data = {
        "HELLO", "HELLP", "12345678", "12345679", std::string(60, 'x'), std::string(59, 'x') + "y", "A"};
    std::vector<std::pair<int, ModuleMatrix>> fresh;
    for (const std::string &d : data) {
        ASSERT_EQ(Encode(d, 1), 0) << d;
        int mask;
        GetQrSymbolInfo(nullptr, nullptr, &mask);
        fresh.emplace_back(mask, BandModules());
    }
    const int order[] = {0, 0, 1, 1, 0, 2, 3, 2, 4, 5, 4, 4, 6, 0};
    {
        SymbolReuseScope span;
        for (int i : order) {
            ASSERT_EQ(Encode(data[size_t(i)], 1), 0) << i;
            int mask;
            GetQrSymbolInfo(nullptr, nullptr, &mask);
            EXPECT_EQ(mask, fresh[size_t(i)].first) << i;
            EXPECT_EQ(BandModules(), fresh[size_t(i)].second) << i;
        }
    }
    // A span ends what it kept: the next span starts without it.
    SymbolReuseScope next;
    EXPECT_NE(SymbolReuseSpan(), 0u);
    ASSERT_EQ(Encode(data[1], 1), 0);
    EXPECT_EQ(BandModules(), fresh[1].second);
}
