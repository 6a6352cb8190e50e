// Data Matrix ECC200: codewords of the standard's examples, escapes, size choice, every size
// read back by zxing-cpp, GS1 and the refusal of data no size holds.
#include "tests/support/fixture.h"
#include "tests/support/make.h"
#include "tests/support/matrix.h"

#include "platform/user/msgbox.h"
#include "symbology/elements.h"
#include "symbology/maker.h"
#include "symbology/settings.h"
#include "symbology2d/datamatrix.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

class DataMatrixTest : public VintrelTest {
  protected:
    int Encode(const std::string &data, const std::string &size = "") {
        std::memcpy(gSecondField, size.c_str(), size.size() + 1);
        gSecondFieldLength = int(size.size());
        text_.assign(data.begin(), data.end());
        text_.push_back(0);
        return EncodeDataMatrix(text_.data());
    }
    static std::vector<int> Codewords(int count = -1) {
        const uint8_t *codewords = nullptr;
        const int n = GetDataMatrixCodewords(&codewords);
        return std::vector<int>(codewords, codewords + (count < 0 ? n : std::min(n, count)));
    }
    static DecodedSymbol Read() { return DecodeRaster(RasterizeModules(BandModules(), 4, {}, 4), "DataMatrix"); }
    static std::string ReadBytes() {
        const DecodedSymbol d = Read();
        return d.ok ? std::string(d.bytes.begin(), d.bytes.end()) : "<unread>";
    }
    static std::string LastMessage() { return LastShownMessage(); }
    std::vector<char> text_;
};

} // namespace

TEST_F(DataMatrixTest, DigitPairsAndPads) {
    ASSERT_EQ(Encode("123456"), 0);
    EXPECT_EQ(Codewords(3), (std::vector<int>{142, 164, 186})); // three pairs fill 10 x 10 exactly
    EXPECT_EQ(Codewords().size(), 3u + 5u);
    EXPECT_EQ(ReadBytes(), "123456");

    ASSERT_EQ(Encode("A"), 0);
    // 'A' + 1, the pad 129, then Randomise253(129, 3) = 129 + 194 + 1 - 254.
    EXPECT_EQ(Codewords(3), (std::vector<int>{66, 129, 70}));
    EXPECT_EQ(Randomise253(129, 3), 70);
    EXPECT_EQ(Randomise255(0, 1), 150);
    EXPECT_EQ(RoundToInt(2.5f), 3);
    EXPECT_EQ(RoundToInt(-2.5f), -2);
    EXPECT_EQ(RoundToInt(0.49f), 0);
    EXPECT_EQ(ReadBytes(), "A");
}

TEST_F(DataMatrixTest, TenByTenBands) {
    ASSERT_EQ(Encode("A"), 0);
    EXPECT_EQ(gElementCount, 33);
    EXPECT_EQ(gElementBuffer[10], kRowEnd);
    EXPECT_EQ(gElementBuffer[32], kRowEnd);
    EXPECT_EQ(gElementBuffer[33], 0);
    // Last band: rows 8 and 9, the lower two light. Row 9 is the solid bottom of the finder.
    for (int c = 22; c < 32; c++) {
        const int mask = gElementBuffer[c] - kElemBandFirst;
        EXPECT_EQ(mask & 3, 0);
        EXPECT_TRUE(mask & 4);
    }
    // Top row alternates from dark at the left.
    for (int c = 0; c < 10; c++)
        EXPECT_EQ(bool((gElementBuffer[c] - kElemBandFirst) & 8), c % 2 == 0);
}

TEST_F(DataMatrixTest, EverySizeReadsBack) {
    for (int i = 0; i < kDataMatrixSizeCount; i++) {
        const DataMatrixSize &s = kDataMatrixSizes[i];
        SCOPED_TRACE(s.name);
        // Letters and digit pairs, as many codewords as the size holds.
        std::string data;
        while (int(data.size()) + 1 < s.data)
            data += data.size() % 4 == 0 ? "Dm" : "42";
        data.resize(size_t(s.data - 1));
        data += "z";
        ASSERT_EQ(Encode(data, s.name), 0);
        const auto modules = BandModules();
        ASSERT_EQ(int(modules.size()), (s.rows + 3) / 4 * 4);
        ASSERT_EQ(int(modules[0].size()), s.columns);
        EXPECT_EQ(ReadBytes(), data);
    }
}

TEST_F(DataMatrixTest, SizeChoice) {
    struct Case {
        std::string data, size;
        int rows, columns;
    };
    const Case cases[] = {
        {"AB", "8X18", 8, 18},
        {"ABCDEFG", "8X18", 14, 14},        // seven codewords: the smallest square that holds them
        {"AB", "8x18", 10, 10},             // lower-case x: automatic
        {"AB", "16X48\r", 16, 48},          // final carriage return dropped
        {"AB", "99X99", 10, 10},            // no such size
        {"AB", "26X26", 26, 26},            // larger than needed: used
        {std::string(40, 'a'), "", 26, 26}, // 40 codewords: 24 x 24 holds 36, 26 x 26 44
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.data + " / " + c.size);
        ASSERT_EQ(Encode(c.data, c.size), 0);
        const auto modules = BandModules();
        EXPECT_EQ(int(modules[0].size()), c.columns);
        EXPECT_EQ(int(modules.size()), (c.rows + 3) / 4 * 4);
        EXPECT_EQ(ReadBytes(), c.data);
    }
}

TEST_F(DataMatrixTest, Escapes) {
    struct Case {
        std::string data;
        std::vector<int> codewords;
        const char *note;
    };
    const Case cases[] = {
        {"\\M", {14}, "control character 13"},
        {"\\@x", {1, 'x' + 1}, "control character 0"},
        {"a\\\\b", {'a' + 1, '\\' + 1, 'b' + 1}, "escaped backslash"},
        {"\\1AB", {232, 66, 67}, "FNC1"},
        {"\\2abcX", {233, 'a', 'b', 'c', 'X' + 1}, "structured append with three parameters"},
        {"\\2ab", {'2' + 1, 'a' + 1, 'b' + 1}, "too few parameters: plain data"},
        {"\\3AB", {234, 66, 67}, "reader programming at the start"},
        {"A\\3", {66, '3' + 1}, "reader programming elsewhere: plain data"},
        {"\\5A", {236, 66}, "05 macro"},
        {"\\6A", {237, 66}, "06 macro"},
        {"\\7000003A", {241, 4, 66}, "ECI 3"},
        {"\\7000128A", {241, 128, 2, 66}, "ECI 128"},
        {"\\7016383A", {241, 192, 1, 1, 66}, "ECI 16383"},
        {"\\d065B", {66, 67}, "byte by value"},
        {"B\\d65", {67, 66}, "two digits at the very end"},
        {"\\d999", {235, 255 - 127}, "values above 255 give 255"},
        {"\\xA", {'x' + 1, 66}, "unknown escape: the backslash is dropped"},
        {"A\\", {66}, "final backslash dropped"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.note);
        ASSERT_EQ(Encode(c.data), 0);
        EXPECT_EQ(Codewords(int(c.codewords.size())), c.codewords);
    }
}

TEST_F(DataMatrixTest, WindowsBytesAreDataNotFunctionCodewords) {
    // Bytes 232 (e grave) and 241 (n tilde) of the text are characters, not FNC1 / ECI.
    const std::string data = "cr\xE8me \xF1 \xE9";
    ASSERT_EQ(Encode(data), 0);
    EXPECT_EQ(Codewords(4), (std::vector<int>{'c' + 1, 'r' + 1, 235, 232 - 127}));
    EXPECT_EQ(ReadBytes(), data);
}

TEST_F(DataMatrixTest, Gs1VariantsStartWithFnc1) {
    for (int variant : {2, 3}) {
        SCOPED_TRACE(variant);
        gCodeFamily = 38;
        gCodeVariant = variant;
        const std::string text = "(01)03453120000011(17)191125(10)ABCD1234";
        SplitCodeText(text.c_str(), int(text.size()), "", 0);
        ASSERT_EQ(MakeBarcode(), 0);
        EXPECT_EQ(Codewords(1), (std::vector<int>{232}));
        const DecodedSymbol d = Read();
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.symbologyId, "]d2");
        EXPECT_EQ(std::string(d.bytes.begin(), d.bytes.end()), "0103453120000011171911251"
                                                               "0ABCD1234");
    }
}

TEST_F(DataMatrixTest, Gs1FieldsOfUnpredefinedLengthAreSeparated) {
    ASSERT_EQ(MakeCode(38, 2, "(01)03453120000011(422)250(10)LOT7"), 0);
    const DecodedSymbol d = Read();
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(std::string(d.bytes.begin(), d.bytes.end()), "0103453120000011422250\x1D"
                                                           "10LOT7");
}

TEST_F(DataMatrixTest, DataNoSizeHoldsIsRefused) {
    gElementCount = 0;
    // 1,559 codewords: one more than 144 x 144 holds.
    std::string data(1559, 'x');
    EXPECT_EQ(Encode(data), 1);
    EXPECT_EQ(gCodeDataError, 1);
    EXPECT_EQ(gElementCount, 0);
    EXPECT_EQ(LastMessage(), kDataMatrixTooLongMessage);
    // 1,558 fit.
    gCodeDataError = 0;
    data.resize(1558);
    EXPECT_EQ(Encode(data), 0);
    EXPECT_EQ(BandModules()[0].size(), 144u);
    // Through the maker, with a text longer than the expansion store.
    gCodeFamily = 38;
    gCodeVariant = 0;
    const std::string huge(2300, 'y');
    SplitCodeText(huge.c_str(), int(huge.size()), "", 0);
    EXPECT_EQ(MakeBarcode(), 1);
    EXPECT_EQ(gCodeDataError, 1);
    EXPECT_EQ(gElementCount, 0);
}

TEST_F(DataMatrixTest, NothingToEncodeIsRefused) {
    EXPECT_EQ(Encode("\\"), 1);
    EXPECT_EQ(gCodeDataError, 1);
    EXPECT_EQ(LastMessage(), kMatrixNoDataMessage);
}

TEST_F(DataMatrixTest, EveryEncodationDecodesToTheData) {
    // C40, Text, Base 256 and the automatic encodation, each read back by zxing-cpp; the texts
    // cover each set's basic characters, the three shifts, the upper shift, digit pairs and
    // lengths that leave one, two or no C40 values over.
    const std::string kTexts[] = {
        "ABC",
        "ABCD",
        "ABCDE",
        "HELLO WORLD 2024",
        "hello world",
        "Mixed Case, punctuation! (and) [more] {braces} ~tilde`",
        std::string("Bytes \xE9\xFC\xA3 and controls \t\r\n end"),
        "1234567890123456",
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz",
        std::string(300, 'x'),
    };
    for (int encodation = 1; encodation <= 5; encodation++) {
        if (encodation == 4) continue; // raw: the values are the codewords themselves
        for (const std::string &text : kTexts) {
            SCOPED_TRACE(std::to_string(encodation) + " " + text.substr(0, 30));
            text_.assign(text.begin(), text.end());
            text_.push_back(0);
            gSecondField[0] = 0;
            gSecondFieldLength = 0;
            ASSERT_EQ(EncodeDataMatrixWith(text_.data(), encodation), 0);
            EXPECT_EQ(ReadBytes(), text);
            // The encodation's latch comes first (ASCII digit pairs aside).
            const int first = Codewords(1)[0];
            if (encodation == 1 && text[0] >= 'A' && text[0] <= 'Z') {
                EXPECT_EQ(first, 230);
            }
            if (encodation == 2 && text[0] >= 'a' && text[0] <= 'z') {
                EXPECT_EQ(first, 239);
            }
            if (encodation == 3) {
                EXPECT_EQ(first, 231);
            }
        }
    }
    // The code type itself encodes in ASCII: the encoder state starts at 0 for every symbol.
    ASSERT_EQ(Encode("ABCDEF"), 0);
    EXPECT_EQ(gDataMatrixEncodation, 0);
    EXPECT_EQ(Codewords(1)[0], 'A' + 1);
}

TEST_F(DataMatrixTest, C40PacksThreeValuesInTwoCodewords) {
    // "AIM" in C40: latch 230, 1600 x 14 + 40 x 22 + 26 + 1 = 23307 = 91, 11; then unlatch 254.
    text_ = {'A', 'I', 'M', 0};
    ASSERT_EQ(EncodeDataMatrixWith(text_.data(), 1), 0);
    EXPECT_EQ(Codewords(4), (std::vector<int>{230, 91, 11, 254}));
    // Base 256 of "ab": latch, the randomised length and bytes.
    text_ = {'a', 'b', 0};
    ASSERT_EQ(EncodeDataMatrixWith(text_.data(), 3), 0);
    EXPECT_EQ(Codewords(4), (std::vector<int>{231, Randomise255(2, 2), Randomise255('a', 3), Randomise255('b', 4)}));
    // Raw: the expanded values are the codewords.
    text_ = {'\\', 'd', '1', '3', '0', '\\', 'd', '1', '4', '2', 0};
    ASSERT_EQ(EncodeDataMatrixWith(text_.data(), 4), 0);
    EXPECT_EQ(Codewords(2), (std::vector<int>{130, 142}));
    EXPECT_EQ(ReadBytes(), "0012");
    // CopyCodewords copies n and says so.
    uint8_t from[4] = {1, 2, 3, 4}, to[4] = {};
    EXPECT_EQ(CopyCodewords(from, to, 1, 2, 2), 2);
    EXPECT_EQ(to[2], 2);
    EXPECT_EQ(to[3], 3);
}

TEST_F(DataMatrixTest, SymbolsKeptWithinAReuseSpanAreThoseMadeAfresh) {
    // Inputs that differ in data, asked size or encodation, each made outside any span, then inside
    // one span in an order that repeats some and changes one part of the input at a time: every
    // symbol must have the codewords and modules it has when made afresh, and a refusal between
    // two makes of one input leaves nothing kept behind.
    struct Input {
        std::string data, size;
        int encodation; // -1: the one EncodeDataMatrix sets
    };
    const std::vector<Input> inputs = {{"VINTREL-12345-DM", "", -1},
                                       {"VINTREL-12345-DN", "", -1},
                                       {"VINTREL-12345-DM", "32X32", -1},
                                       {"VINTREL-12345-DM", "", 1},
                                       {"VINTREL-12345-DM", "", 3}};
    auto make = [this](const Input &in) {
        std::memcpy(gSecondField, in.size.c_str(), in.size.size() + 1);
        gSecondFieldLength = int(in.size.size());
        text_.assign(in.data.begin(), in.data.end());
        text_.push_back(0);
        return in.encodation < 0 ? EncodeDataMatrix(text_.data()) : EncodeDataMatrixWith(text_.data(), in.encodation);
    };
    std::vector<std::pair<std::vector<int>, ModuleMatrix>> fresh;
    for (const Input &in : inputs) {
        ASSERT_EQ(make(in), 0) << in.data;
        fresh.emplace_back(Codewords(), BandModules());
    }
    SymbolReuseScope span;
    for (int i : {0, 0, 1, 0, 2, 0, 3, 3, 4, 0, -1, 0}) {
        if (i < 0) {
            EXPECT_EQ(Encode(std::string(3000, '9')), 1);
            continue;
        }
        ASSERT_EQ(make(inputs[size_t(i)]), 0) << i;
        EXPECT_EQ(Codewords(), fresh[size_t(i)].first) << i;
        EXPECT_EQ(BandModules(), fresh[size_t(i)].second) << i;
    }
}
