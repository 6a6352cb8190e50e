// Scanner readings: the symbology identifier chooses the code type, the data fills the data
// field, and an identifier the program does not know changes nothing.
#include "frame/scanner.h"

#include <cstring>
#include <string>

#include "frame/eventloop.h"
#include "symbology/byname.h"
#include "symbology/codetypes.h"
#include "symbology/settings.h"
#include "tests/frame/frametest.h"
#include "toolbox/textedit.h"

namespace {

// Each test selects a known type, passes a reading through Scan, then checks the globals and the
// text field that HandleScannerInput leaves behind.
class ScannerTest : public FrameTest {
  protected:
    void SetUp() override {
        FrameTest::SetUp();
        StartPalette();
    }

    static void Scan(const char *reading) {
        // strncpy also zero-fills the rest of the range, so a short reading keeps nothing of a
        // longer one before it.
        std::strncpy(gScannerBuffer, reading, sizeof gScannerBuffer - 1);
        HandleScannerInput();
    }

    static std::string DataField() {
        char text[256];
        TEGetText(text, sizeof text, gCodeFields[16]);
        return text;
    }
};

struct ScanCase {
    const char *reading;
    int family;
    const char *data;
};

TEST_F(ScannerTest, EanReadingsChooseTheirTypeByTheData) {
    // The first two characters are the identifier. After E0, 0000040123455 has five leading zeros
    // and shrinks to the EAN-8 data 40123455; 0000196385074 has only four, so it stays whole as
    // UPC-A.
    const ScanCase cases[] = {
        {"E05012345678900", kFamilyEan13, "5012345678900"},
        {"E09780306406157", kFamilyBookland, "9780306406157"},
        {"E09790260000438", kFamilyBookland, "9790260000438"},
        {"E09771234567003", kFamilyIssn, "9771234567003"},
        {"E09791234567896", kFamilyIssn, "9791234567896"},
        {"E00012345678905", kFamilyUpcA, "0012345678905"},
        {"E00000040123455", kFamilyEan8, "40123455"},
        {"E00000196385074", kFamilyUpcA, "0000196385074"},
        {"E496385074", kFamilyEan8, "96385074"},
    };
    for (const ScanCase &c : cases) {
        // No row expects Code 39, so a reading that left the type alone would fail.
        SelectCodeTypeByName("Code 39");
        Scan(c.reading);
        EXPECT_EQ(gCodeFamily, c.family) << c.reading;
        EXPECT_EQ(DataField(), c.data) << c.reading;
        EXPECT_EQ(gScannerBuffer[0], 0);
    }
    // ISMN shares the Bookland family, so only the type's name tells 9790 from 978.
    SelectCodeTypeByName("Code 39");
    Scan("E09790260000438");
    EXPECT_STREQ(gCodeTypeName, "ISMN");
}

TEST_F(ScannerTest, UpcReadingNeedsTwelveCharacters) {
    // After X0 come 12, 11 and 13 characters; only 12 select UPC-A, yet the data field is filled
    // each time.
    const struct {
        const char *reading;
        int family;
    } cases[] = {{"X0012345678905", kFamilyUpcA}, {"X001234567890", kFamilyCode39}, {"X00123456789050", kFamilyCode39}};
    for (const auto &c : cases) {
        SelectCodeTypeByName("Code 39");
        Scan(c.reading);
        EXPECT_EQ(gCodeFamily, c.family) << c.reading;
        EXPECT_EQ(DataField(), c.reading + 2);
    }
}

TEST_F(ScannerTest, UnknownIdentifierChangesNothing) {
    SelectCodeTypeByName("Code 39");
    // The stored data and the visible field are seeded separately, since a reading could disturb
    // either one.
    std::strcpy(gCodeData, "KEEP");
    TESetText("KEEP", 4, gCodeFields[16]);
    for (const char *reading : {"Q3HELLO", "c0abc", "E", ""}) {
        Scan(reading);
        EXPECT_EQ(gCodeFamily, kFamilyCode39) << reading;
        EXPECT_STREQ(gCodeData, "KEEP");
        EXPECT_EQ(DataField(), "KEEP");
        // An ignored reading is still consumed: the buffer ends up empty.
        EXPECT_EQ(gScannerBuffer[0], 0);
    }
}

TEST_F(ScannerTest, KeepIdentifierTakesTheDataInTheCurrentType) {
    // D0 names no type, so the one selected here must survive.
    SelectCodeTypeByName("Code 128");
    Scan("D0XYZ");
    EXPECT_EQ(gCodeFamily, kFamilyCode128);
    EXPECT_EQ(DataField(), "XYZ");
    EXPECT_EQ(gHumanReadable, 1);
    EXPECT_EQ(gLightMarginMarks, 1);
}

} // namespace
