// The one refusal routine: every family's refused data leaves the same state (data as typed,
// empty buffer, error set, one message, none while a label layout is drawn), and a symbol that
// the element buffer cannot hold whole is refused instead of being handed back cut.
#include "tests/support/fixture.h"
#include "tests/support/make.h"

#include "platform/user/msgbox.h"
#include "symbology/codetypes.h"
#include "symbology/elements.h"
#include "symbology/maker.h"
#include "symbology/refusal.h"
#include "symbology/settings.h"

#include <string>

namespace {

class RefusalTest : public VintrelTest {
  protected:
    void SetUp() override {
        VintrelTest::SetUp();
        gMagnification = 100;
        gBarHeight = 26.26;
    }
};

struct RefusedCase {
    int family;
    int variant;
    std::string data;
    const char *message; // the exact message shown
    const char *second = "";
};

// One refused input per way of refusing: a length check, a family rule, an encoder's own
// check, a full buffer, and the stacked and matrix encoders.
const RefusedCase kRefused[] = {
    {kFamilyEan13, 0, "12345", "EAN 13 needs 12 digits."},
    {kFamilyItf, 0, "123456789012", "ITF requires an even number of digits altogether"},
    {kFamilyUpcE, 0, "12345678901", "Not a valid UPC-e"},
    {kFamilyCode128, 0,
     "A\x01"
     "B",
     "Not allowed in this code type Sorry"},
    {kFamilyCode93, 0, std::string(700, 'A'), "Barcode too large for memory, reduce scale by half."},
    {kFamilyDataBar, 0, "12345678901234", "Primary data exceeds 13 digits, please enter 13 digits only."},
    {kFamilyQrCode, 0, std::string(2000, 'a'), "Data too long for QR Code, please shorten it.", "H"},
    {kFamilyDataMatrix, 2, "(10)" + std::string(3200, 'A'), "Data too long for Data Matrix, please shorten it."},
    {kFamilyPdf417, 0, std::string(2200, '\xE9'), "Data too long for PDF417, please shorten it."},
};

TEST_F(RefusalTest, EveryFamilyRefusesTheSameWay) {
    for (const auto &c : kRefused) {
        SCOPED_TRACE(std::to_string(c.family) + " " + c.data.substr(0, 20));
        StandInClearShownMessages();
        gCodeDataError = 0;
        EXPECT_EQ(MakeCode(c.family, c.variant, c.data, c.second), 1);
        EXPECT_EQ(gElementCount, 0);
        EXPECT_EQ(gElementOverflow, 0);
        EXPECT_EQ(gCodeDataError, 1);
        ASSERT_EQ(ShownMessageCount(), 1u);
        EXPECT_EQ(LastShownMessage(), c.message);
        // The data is put back as it was typed (prefixes, check digits and escapes undone).
        std::string typed;
        for (char ch : c.data)
            if (ch != '-' && ch != ' ') typed += ch;
        EXPECT_EQ(std::string(gCodeData, size_t(gCodeDataLength)), typed.substr(0, kCodeDataSize - 1));
    }
}

TEST_F(RefusalTest, NoMessageWhileALabelLayoutIsDrawn) {
    // Ten labels of a refused QR Code: no message, no symbol, and each call still fails.
    gDrawingLabelLayout = 1;
    for (int label = 0; label < 10; label++) {
        gCodeDataError = 0;
        EXPECT_EQ(MakeCode(kFamilyQrCode, 0, std::string(2000, 'a'), "H"), 1);
        EXPECT_EQ(gElementCount, 0);
        EXPECT_EQ(gCodeDataError, 1);
    }
    EXPECT_EQ(ShownMessageCount(), 0u);
    // Outside the layout the same data raises its message once.
    gDrawingLabelLayout = 0;
    EXPECT_EQ(MakeCode(kFamilyQrCode, 0, std::string(2000, 'a'), "H"), 1);
    EXPECT_EQ(ShownMessageCount(), 1u);
}

TEST_F(RefusalTest, SymbolsTheBufferCannotHoldWholeAreRefused) {
    // Code 93 of 400 to 700 characters used to lose bar rows or its text row and still be
    // reported as made.
    for (int n : {400, 500, 600, 700}) {
        SCOPED_TRACE(n);
        StandInClearShownMessages();
        const int result = MakeCode(kFamilyCode93, 0, std::string(size_t(n), 'A'));
        if (result == 0) {
            EXPECT_EQ(gElementOverflow, 0);
            EXPECT_EQ(ShownMessageCount(), 0u);
        } else {
            EXPECT_EQ(LastShownMessage(), "Barcode too large for memory, reduce scale by half.");
        }
        // Made or refused: never a symbol with codes missing.
        EXPECT_TRUE(result == 1 || gElementCount <= kElementBufferSize);
    }
    EXPECT_EQ(MakeCode(kFamilyCode93, 0, std::string(700, 'A')), 1);
}

TEST_F(RefusalTest, LongCode128FillsTheBufferWithNothingCut) {
    // 1,500 digits in code set C: the rows repeat while a whole row fits, and the text row
    // follows only when the bar rows leave room for it.
    gHumanReadable = 0;
    gBarHeight = 1;
    ASSERT_EQ(MakeCode(kFamilyCode128, 0, std::string(1500, '5')), 0);
    EXPECT_EQ(gElementOverflow, 0);
    ASSERT_GT(gElementCount, 0);
    EXPECT_LE(gElementCount, kElementBufferSize);
    EXPECT_EQ(gElementBuffer[gElementCount - 1], kRowEnd);
}

TEST_F(RefusalTest, TheErrorFlagOfFamilies41To45IsLeftAsItWas) {
    // MicroPDF417, PDF417, Aztec, Code One and Micro QR leave gCodeDataError as it was before a
    // symbol they make; the other families clear it.
    for (int family : {kFamilyMicroPdf417, kFamilyPdf417, kFamilyAztec, kFamilyCodeOne, kFamilyMicroQr}) {
        SCOPED_TRACE(family);
        gCodeDataError = 1;
        ASSERT_EQ(MakeCode(family, 0, "ABC123"), 0);
        EXPECT_EQ(gCodeDataError, 1);
    }
    gCodeDataError = 1;
    ASSERT_EQ(MakeCode(kFamilyQrCode, 0, "ABC123"), 0);
    EXPECT_EQ(gCodeDataError, 0);
}

} // namespace
