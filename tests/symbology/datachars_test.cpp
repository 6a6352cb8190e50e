// What each code type takes as data: a character the type has no bars for is refused with
// "Not allowed in this code type Sorry" and nothing is made, instead of a symbol that no reader
// takes or that carries other data than typed; the cleaning a type does on purpose (separators
// dropped, its check digit worked out again, lower case raised for Royal Mail) still makes a
// symbol, read back by zxing-cpp.
#include "tests/support/code_type_samples.h"
#include "tests/support/decode.h"
#include "tests/support/fixture.h"
#include "tests/support/make.h"

#include "platform/user/msgbox.h"
#include "symbology/apply.h"
#include "symbology/byname.h"
#include "symbology/elements.h"
#include "symbology/maker.h"
#include "symbology/refusal.h"
#include "symbology/settings.h"

#include <cstring>
#include <string>

namespace {

constexpr const char *kNotAllowed = "Not allowed in this code type Sorry";

struct DataCase {
    const char *type; // the code type's name
    std::string data;
    const char *second;
    const char *decoded; // null: refused with kNotAllowed; else what zxing-cpp reads ("" when no reader knows the type)
    Reader reader;
    const char *format;
};

const DataCase kCases[] = {
    // EAN and UPC: digits only, in the data and in a 2- or 5-digit add-on.
    {"EAN 13", "590123A12345", "", nullptr, kNoReader, ""},
    {"EAN 13", "590123a12345", "", nullptr, kNoReader, ""},
    {"EAN 13", "590123412345", "1A", nullptr, kNoReader, ""},
    {"EAN-UCC 13", "4006381!3393", "", nullptr, kNoReader, ""},
    {"Halfords", "12A45", "", nullptr, kNoReader, ""},
    {"EAN 8", "963A507", "", nullptr, kNoReader, ""},
    {"WH Smith 6 digit", "12A45", "", nullptr, kNoReader, ""},
    {"UPC A", "03600a29145", "", nullptr, kNoReader, ""},
    {"UPC E", "04210000526", "A2", nullptr, kNoReader, ""},
    {"ISBN -OCRB", "0306A0615", "", nullptr, kNoReader, ""},
    {"ISBN-13", "978030A40615", "", nullptr, kNoReader, ""},
    {"ISMN", "979034A14565", "", nullptr, kNoReader, ""},
    {"ISSN -OCRB", "031A847", "", nullptr, kNoReader, ""},
    {"MotherCare", "590123!12345", "", nullptr, kNoReader, ""},
    {"Plus Code", "59012341234x", "Plus 1", nullptr, kNoReader, ""},
    {"MS 7A", "123A567", "", nullptr, kNoReader, ""},
    {"M&S BEL", "123456789012345678A", "", nullptr, kNoReader, ""},
    {"M&S Shoe", "12345A7890", "", nullptr, kNoReader, ""},
    {"Small EAN", "123A567", "", nullptr, kNoReader, ""},
    // 2 of 5, POSTNET, FIM.
    {"2 OF 5 A", "12345A7890", "", nullptr, kNoReader, ""},
    {"ZIP 4+", "12A45", "", nullptr, kNoReader, ""},
    {"FIM", "a", "", nullptr, kNoReader, ""},
    {"FIM", "E", "", nullptr, kNoReader, ""},
    // Code 39 and Code 93: the 43 characters (and Code 93's shift bytes).
    {"Code 39", "VINTR!L-39", "", nullptr, kNoReader, ""},
    {"Code 39", "vintrel-39", "", nullptr, kNoReader, ""},
    {"LOGMARS", "VINTREL_39", "", nullptr, kNoReader, ""},
    {"HIBC39", "+a123BJC5D6E71", "", nullptr, kNoReader, ""},
    {"PortuPharma",
     "123\xE9"
     "567",
     "", nullptr, kNoReader, ""},
    {"Code 32", "A123A5678", "", nullptr, kNoReader, ""},
    {"Code 93", "VINTREL-93x", "", nullptr, kNoReader, ""},
    {"Code 93", "VINTR!L-93", "", nullptr, kNoReader, ""},
    // Codabar: its 16 characters, the start/stop letters only at the ends.
    {"Codabar", "40a56", "", nullptr, kNoReader, ""},
    {"Codabar", "40A56", "", nullptr, kNoReader, ""},
    // Code 11, MSI, Plessey, Telepen, Pharmacode, SICK, Royal Mail and KIX.
    {"Code 11", "123/45", "", nullptr, kNoReader, ""},
    {"MSI", "123x56", "", nullptr, kNoReader, ""},
    {"PLESSEY", "1234g678", "", nullptr, kNoReader, ""},
    {"Telepen", "VIN\xC9REL", "", nullptr, kNoReader, ""},
    {"Laetus", "12A4", "", nullptr, kNoReader, ""},
    {"Laetus", "0", "", nullptr, kNoReader, ""},
    {"SICK", "40000", "", nullptr, kNoReader, ""},
    {"Royal Mail", "SN34!D1A", "", nullptr, kNoReader, ""},
    {"KIX", "1231F/13XHS", "", nullptr, kNoReader, ""},
    // GS1-128 with the GTIN or SSCC alone.
    {"GS1 14 As GS1 128", "095011015300A", "", nullptr, kNoReader, ""},
    {"SSCC 18 As GS1 128", "0095011-015300000", "", nullptr, kNoReader, ""},
    // GS1 DataBar's linear forms carry a GTIN.
    {"Databar 14", "095011A153000", "", nullptr, kNoReader, ""},
    {"DataBar Limited", "095011!153000", "", nullptr, kNoReader, ""},

    // Kept: what the types clean on purpose.
    {"EAN 13", "590-123 412345", "", "5901234123457", kLinear, "EAN-13"},
    {"EAN 13", "5901234123450", "", "5901234123457", kLinear, "EAN-13"},     // the check digit made again
    {"ISBN -OCRB", "0-306-40615-X", "", "9780306406157", kLinear, "EAN-13"}, // the ISBN-10 check cut off
    {"ISSN -OCRB", "0317-847X", "", "9770317847001", kLinear, "EAN-13"},     // the ISSN check not encoded
    {"UPC A", "03600029145", "12", "036000291452", kLinear, "UPC-A"},
    {"Code 39", "*VINTREL-39*", "", "VINTREL-39", kLinear, "Code39"}, // typed start and stop left out
    {"Code 39 Full Ascii", "Vintrel-39", "", "Vintrel-39", kNoReader, ""},
    {"Code 93", "VINTREL 93", "", "VINTREL 93", kLinear, "Code93"},
    {"Code 128", "Vintrel!128", "", "Vintrel!128", kLinear, "Code128"},
    {"GS1 14 As GS1 128", "0950 1101 53000", "", "0109501101530003", kLinear, "Code128"},
    {"Royal Mail", "sn34 rd1a", "", "", kNoReader, ""},     // raised to capitals, the space left out
    {"Codabar", "40156", "", "401562", kLinear, "Codabar"}, // its check digit and A and B put around
    {"Code 11", "*123-45*", "", "", kNoReader, ""},
    {"Databar 14", "0950110153000", "", "0950110153000", kStacked, "DataBar"},
    {"QRCode", "vintrel !\xE9", "", "vintrel !\xC3\xA9", kMatrix, "QRCode"},
};

class DataCharsTest : public VintrelTest {};

TEST_F(DataCharsTest, EachTypeRefusesWhatItCannotCarryAndKeepsItsCleaning) {
    for (const auto &c : kCases) {
        SCOPED_TRACE(std::string(c.type) + " \"" + c.data + "\" \"" + c.second + "\"");
        ResetAllGlobals();
        SetCodeTypeByName(c.type);
        ASSERT_STRNE(gCodeTypeName, "");
        ApplyCodeType();
        StandInClearShownMessages();
        SplitCodeText(c.data.c_str(), int(c.data.size()), c.second, int(std::strlen(c.second)));
        const std::string split(gCodeData, size_t(gCodeDataLength));
        const int result = MakeBarcode();
        if (!c.decoded) {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(gElementCount, 0);
            EXPECT_EQ(gCodeDataError, 1);
            ASSERT_EQ(ShownMessageCount(), 1u);
            EXPECT_EQ(LastShownMessage(), kNotAllowed);
            // Nothing is lost: the data stays as it was given to the maker.
            EXPECT_EQ(std::string(gCodeData, size_t(gCodeDataLength)), split);
            continue;
        }
        EXPECT_EQ(result, 0);
        EXPECT_EQ(ShownMessageCount(), 0u);
        ASSERT_GT(gElementCount, 0);
        if (c.reader == kNoReader) continue;
        TypeCase sample{c.type, c.data.c_str(), c.second, c.reader, c.format, c.decoded, kExact};
        const DecodedSymbol d = DecodeSample(sample);
        ASSERT_TRUE(d.ok) << "no reader could read the symbol";
        EXPECT_EQ(d.format, c.format);
        if (c.reader == kStacked)
            EXPECT_NE(d.text.find(c.decoded), std::string::npos) << d.text;
        else
            EXPECT_EQ(d.text, c.decoded);
    }
}

// A bar width reduction as wide as the narrowest bar (or, negative, the narrowest space) at the
// symbol's size drew those bars not at all, and the symbol was still counted as made.
TEST_F(DataCharsTest, AReductionThatLeavesNoBarsIsRefused) {
    struct Case {
        const char *type;
        const char *data;
        double magnification;
        int bwr;
        const char *message; // "" when the symbol is made
    };
    const Case cases[] = {
        // EAN-13's narrowest bar is the narrowed 1X bar of 300 micrometres.
        {"EAN 13", "590123412345", 100, 299, ""},
        {"EAN 13", "590123412345", 100, 300,
         "Bar width reduction too large: the narrowest bar of this code is 300 microns at this size."},
        {"EAN 13", "590123412345", 200, 400, ""},
        {"EAN 13", "590123412345", 100, -299, ""},
        {"EAN 13", "590123412345", 100, -300,
         "Bar width reduction too large: the narrowest space of this code is 300 microns at this size."},
        {"Code 128", "Vintrel", 100, 80, ""},
        // A matrix symbol's modules are 1,000 micrometres at 100 %.
        {"QRCode", "Vintrel", 50, 499, ""},
        {"QRCode", "Vintrel", 50, 500,
         "Bar width reduction too large: the narrowest bar of this code is 500 microns at this size."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.magnification) + "% bwr " + std::to_string(c.bwr));
        ResetAllGlobals();
        SetCodeTypeByName(c.type);
        ApplyCodeType();
        gMagnification = c.magnification;
        gBwrMicrons = c.bwr;
        StandInClearShownMessages();
        SplitCodeText(c.data, int(std::strlen(c.data)), "", 0);
        const int result = MakeBarcode();
        if (c.message[0]) {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(gElementCount, 0);
            ASSERT_EQ(ShownMessageCount(), 1u);
            EXPECT_EQ(LastShownMessage(), c.message);
            EXPECT_EQ(gBwrMicrons, c.bwr) << "the setting is left for the person to change";
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_GT(gElementCount, 0);
            EXPECT_EQ(ShownMessageCount(), 0u);
        }
    }
}

// A text longer than the code data holds (2,303 characters) used to be cut short without a word:
// QR Code and Aztec made symbols of the first 2,303 characters of 3,000.
TEST_F(DataCharsTest, TextLongerThanTheDataHoldsIsRefused) {
    for (const char *type : {"QRCode", "Aztec"}) {
        for (int n : {kCodeDataSize - 1, kCodeDataSize, 3000}) {
            SCOPED_TRACE(std::string(type) + " " + std::to_string(n));
            ResetAllGlobals();
            SetCodeTypeByName(type);
            ApplyCodeType();
            StandInClearShownMessages();
            const std::string data(size_t(n), 'A');
            SplitCodeText(data.c_str(), n, "", 0);
            const int result = MakeBarcode();
            if (n < kCodeDataSize) {
                EXPECT_EQ(result, 0);
                EXPECT_EQ(ShownMessageCount(), 0u);
                if (std::string(type) == "QRCode") {
                    const DecodedSymbol d = DecodeSample({type, "", "", kMatrix, "QRCode", "", kExact});
                    ASSERT_TRUE(d.ok);
                    EXPECT_EQ(d.text, data);
                }
            } else {
                EXPECT_EQ(result, 1);
                EXPECT_EQ(gElementCount, 0);
                ASSERT_EQ(ShownMessageCount(), 1u);
                EXPECT_EQ(LastShownMessage(), "Data too long for " + std::string(type) + ", please shorten it.");
            }
        }
    }
}

TEST_F(DataCharsTest, NoMessageWhileALabelLayoutIsDrawnButStillRefused) {
    gDrawingLabelLayout = 1;
    SetCodeTypeByName("EAN 13");
    ApplyCodeType();
    StandInClearShownMessages();
    SplitCodeText("590123A12345", 12, "", 0);
    EXPECT_EQ(MakeBarcode(), 1);
    EXPECT_EQ(gElementCount, 0);
    EXPECT_EQ(ShownMessageCount(), 0u);
    gDrawingLabelLayout = 0;
}

} // namespace
