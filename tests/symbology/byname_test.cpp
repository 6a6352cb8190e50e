// Selecting a code type by name: every name of the table, the resets that happen for any
// name, and the quirks of the stored names.
#include "tests/support/fixture.h"
#include "tests/support/make.h"

#include "frame/globals/globals.h"
#include "symbology/byname.h"
#include "symbology/elements.h"
#include "symbology/settings.h"

#include <cstring>
#include <sstream>
#include <string>

namespace {

// One expected selection. The options column lists only what the name itself sets; a global it
// omits must hold the value the resets leave, or its sentinel if no reset touches it. For "EAN 13"
// with "lm=1" that means gLightMarginMarks 1, gWideRatio -1 from the reset and gNoCheckDigit still
// 77.
struct NameCase {
    const char *name;
    int family;
    int variant; // -1: the variant stays
    int digits;
    // Options set: lm gLightMarginMarks, wr gWideRatio, nc gNoCheckDigit, gi gGroupItfDigits,
    // hr gHumanReadable, gb gGuardBarsExtended, ts gHumanTextStyle, fs gHumanFontSize,
    // ms gMsShoeStyle, in added to gInset, font gHumanFontName, cap gCaptionFont (sym: the
    // symbol font).
    const char *options;
    // The stored name need not be a name that can be selected again: "PZN7" stores "PZN" and
    // "CIPDatamaxtrix" stores "CIPDatamatrix", and neither stored form matches an entry.
    const char *stored; // "": the given name
};

// One row per name, in the order of comparison, transcribed from the table of names.
const NameCase kNameCases[] = {
    /* 0 */ {"EAN 13", 0, 0, 12, "lm=1", ""},
    {"GS1 13", 0, 0, 12, "lm=1", ""},
    {"EAN-UCC 13", 0, 0, 12, "lm=1", ""},
    {"EAN Presscode", 0, 256, 12, "lm=1", ""},
    {"Halfords", 0, 6, 5, "lm=1", ""},
    /* 5 */ {"EAN 8", 3, 0, 7, "lm=1", ""},
    {"GS1 8", 3, 0, 7, "lm=1", ""},
    {"EAN-UCC 8", 3, 0, 7, "lm=1", ""},
    {"ITF", 4, 0, 0, "wr=5 nc=0 gi=0", ""},
    {"ITF-UCC", 4, 0, 0, "wr=5 nc=0 gi=0", ""},
    /* 10 */ {"ITF 14", 4, 0, 13, "wr=5 nc=0 gi=0", ""},
    {"GS1 14", 4, 0, 13, "wr=5 nc=0 gi=0", ""},
    {"IKEA", 4, 14, 14, "wr=5 nc=1 lm=0 gi=0 hr=0", ""},
    {"EAN 128", 7, 0, 0, "font=Helvetica", ""},
    {"GS1 128", 7, 0, 0, "font=Helvetica", ""},
    /* 15 */ {"UPC A", 10, 0, 11, "", ""},
    {"UPC 12", 10, 0, 11, "", ""},
    {"GS1 12", 10, 0, 11, "", ""},
    {"UPCA-UPC12-UCC12", 10, 0, 11, "", ""},
    {"UPC E", 11, 0, 11, "", ""},
    /* 20 */ {"UPC E 8 Digit", 11, 1, 7, "", ""},
    {"Small EAN", 9, -1, 7, "", ""},
    {"ITF6 NoCheck", 14, -1, 6, "wr=5 nc=1 gi=0 cap=sym", ""},
    {"ITF NC HALLMARK", 4, 0, 0, "wr=5 gi=0 nc=1", ""},
    {"ITF ICELAND", 4, 0, 13, "wr=5 nc=0 gi=0", ""},
    /* 25 */ {"ITF ICELAND 3551", 4, 0, 13, "wr=5 nc=0 gi=0", ""},
    {"ITF Industrial", 4, 0, 0, "wr=5 nc=0 gi=1", ""},
    {"DUN 16", 23, 0, 15, "wr=5 nc=0 gi=0", ""},
    {"UPC A Old Style", 10, 1, 11, "", ""},
    {"GAP", 10, 2, 11, "gb=1", ""},
    /* 30 */ {"ITF Ethel Austin", 24, 0, 10, "wr=5 nc=1 gi=0", ""},
    {"WH Smith 6 digit", 3, 1, 5, "", ""},
    {"Code 39", 6, 0, 0, "nc=1", ""},
    {"Code 39 NC", 6, 0, 0, "nc=0", ""},
    {"Code 128", 5, 0, 0, "font=Helvetica", ""},
    /* 35 */ {"Codabar", 8, -1, 0, "", ""},
    {"Code 128 NC", 5, 1, 0, "", ""},
    {"ITF NC", 4, 0, 0, "wr=5 nc=1 gi=0", ""},
    {"2 OF 5 A", 21, 0, 0, "", ""},
    {"2 OF 5 B", 21, 1, 0, "", ""},
    /* 40 */ {"2 OF 5 Matrix", 21, 2, 0, "", ""},
    {"ITF NC 2.0", 4, 0, 0, "wr=0 nc=1 gi=0", ""},
    {"ITF NC 2.2", 4, 0, 0, "wr=2 nc=1 gi=0", ""},
    {"ITF NC 3.0", 4, 0, 0, "wr=3 nc=1 gi=0", ""},
    {"Code 39 SS", 6, 1, 0, "nc=1", ""},
    /* 45 */ {"Code 39 SS NC", 6, 1, 0, "nc=0", ""},
    {"ISBN -OCRB", 1, 0, 9, "cap=sym", ""},
    {"ISBN-13", 1, 3, 12, "cap=sym", ""},
    {"ISBN-13-10", 1, 4, 9, "cap=sym", ""},
    {"ISBN -OCRA", 1, 0, 9, "cap=OCR-ANormal", ""},
    /* 50 */ {"ISSN -OCRB", 2, 0, 9, "cap=sym", ""},
    {"ISSN -NoText", 2, 1, 9, "cap=sym", ""},
    {"ISSN -OCRA", 2, 0, 9, "cap=OCR-ANormal", ""},
    {"UPC A American", 10, 0, 11, "", ""},
    {"SICK", 12, 0, 7, "", ""},
    /* 55 */ {"Laetus", 17, 0, 7, "", ""},
    {"Laetus Standard", 17, 0, 7, "", ""},
    {"Code 93 NC", 28, -1, 0, "nc=1", ""},
    {"Code 93", 28, -1, 0, "nc=0", ""},
    {"M&S BEL", 13, -1, 19, "", ""},
    /* 60 */ {"M&S Shoe", 15, -1, 10, "ms=1", ""},
    {"M&S Shoe O", 15, -1, 10, "ms=0", ""},
    {"MS 7A", 16, 0, 7, "in=2", ""},
    {"MS 7B", 16, 1, 7, "in=2", ""},
    {"MS 7C", 16, 3, 7, "in=2", ""},
    /* 65 */ {"M&S HGBSL", 13, -1, 19, "", ""},
    {"Code 11", 19, -1, 0, "", ""},
    {"PLESSEY NC", 20, -1, 0, "nc=1", ""},
    {"PLESSEY", 20, -1, 0, "nc=0", ""},
    {"MSI NC", 35, -1, 0, "nc=1", ""},
    /* 70 */ {"MSI", 35, -1, 0, "nc=0", ""},
    {"LOGMARS", 6, -1, 0, "", ""},
    {"MotherCare 13", 25, 0, 12, "", "MC"},
    {"MotherCare", 25, 0, 12, "", "MC"},
    {"Plus Code", 26, 0, 12, "", ""},
    /* 75 */ {"EAN 13 No Arrow", 0, 0, 12, "lm=0", ""},
    {"EAN 8 No Arrows", 3, 0, 7, "lm=0", ""},
    {"Royal Mail", 30, 0, 0, "", ""},
    {"ZIP 4+", 31, 0, 0, "", ""},
    {"FIM", 32, 0, 1, "", ""},
    /* 80 */ {"M&S T&B", 15, -1, 10, "ms=3", ""},
    {"M&S T&B O", 15, -1, 10, "ms=2", ""},
    {"MC", 25, 0, 12, "", "MC"},
    {"MCare", 25, 0, 12, "", "MCare"},
    {"Lwood", 0, 1, 12, "lm=1 in=2", "Lwood"},
    /* 85 */ {"Quarry", 0, 2, 12, "lm=0 gb=0 ts=1 fs=15 font=Helvetica-Bold", "Quarry"},
    {"Wickes 8", 3, 2, 7, "lm=0", ""},
    {"Code 32", 6, 3, 0, "wr=5 fs=8 lm=0 nc=1 font=OCR-ANormal", "Code 32"},
    {"Next", 4, 2, 0, "wr=5 nc=1 gi=0 lm=0 fs=10 font=Helvetica", "Next"},
    {"PZN7", 6, 4, 0, "lm=0 nc=1 font=Helvetica", "PZN"},
    /* 90 */ {"PZN8", 6, 14, 0, "lm=0 nc=1 font=Helvetica", "PZN8"},
    {"CIP7", 6, 15, 0, "lm=0 nc=1 font=Helvetica", "CIP7"},
    {"CIP13", 5, 14, 0, "lm=0 nc=1 font=Helvetica", "CIP13"},
    {"CIPDatamaxtrix", 38, 3, 0, "lm=0 nc=1 font=Helvetica", "CIPDatamatrix"},
    {"HIBC39", 6, 5, 0, "lm=0 nc=0 font=Helvetica", "HIBC39"},
    /* 95 */ {"Debenhams", 0, 3, 12, "lm=0 gb=0 ts=1 fs=15 font=Helvetica-Bold", "Debenhams"},
    {"Belg MSI", 35, 1, 6, "lm=0 nc=0 fs=12 font=Helvetica", "Belgium MSI"},
    {"DutchPharma", 6, 6, 0, "lm=0 nc=0 fs=10 font=Helvetica", "Dutch Pharma"},
    {"PortuPharma", 6, 7, 0, "lm=0 nc=1 fs=10 font=Helvetica", "Portugese Pharma"},
    {"KIX", 30, 1, 0, "", ""},
    /* 100 */ {"Accessorize", 4, 7, 10, "wr=5 nc=0 gi=0", ""},
    {"Accessorize12", 4, 8, 10, "wr=5 nc=0 gi=0", ""},
    {"Code 39 Full Ascii", 6, 10, 0, "nc=1", ""},
    {"Telepen", 36, 0, 0, "nc=0", ""},
    {"ISMN", 1, 2, 0, "lm=1 gb=1 ts=0 fs=0", ""},
    /* 105 */ {"ISSN Text Below Addon", 2, 255, 9, "cap=sym", ""},
    {"DataMatrix", 38, 0, 0, "lm=0 gb=1 ts=0 fs=7", ""},
    {"GS1 DataMatrix", 38, 2, 0, "lm=0 gb=1 ts=0 fs=7", ""},
    {"Databar 14", 37, 0, 0, "lm=0 gb=1 ts=0 fs=9", ""},
    {"DataBar 14 Truncated", 37, 1, 0, "lm=0 gb=1 ts=0 fs=9", ""},
    /* 110 */ {"DataBar Limited", 37, 4, 0, "lm=0 gb=1 ts=0 fs=9", ""},
    {"DataBar Expanded", 37, 5, 0, "lm=0 gb=1 ts=0 fs=9", ""},
    {"DataBar 14 Stacked", 37, 2, 0, "lm=0 gb=1 ts=0 fs=9 hr=0", ""},
    {"Databar 14 Stacked Omnidirectional", 37, 3, 0, "lm=0 gb=1 ts=0 fs=9 hr=0", ""},
    {"QRCode", 40, 0, 0, "lm=0 gb=1 ts=0 fs=7", ""},
    /* 115 */ {"Aztec", 43, 0, 0, "lm=0 gb=1 ts=0 fs=7", ""},
    {"Code One", 44, 0, 0, "lm=0 gb=1 ts=0 fs=7", ""},
    {"GS1 14 As GS1 128", 7, 10, 0, "font=Helvetica", ""},
    {"SSCC 14", 7, 11, 0, "font=Helvetica", ""},
    {"SSCC 18 As GS1 128", 7, 12, 0, "font=Helvetica", ""},
};

// No row expects 77 for any global, so a 77 after a selection proves that the global was left
// alone, where a 0 or 1 could have been written by the name.
constexpr int kSentinel = 77;

// Writes the length into byte 0 and the characters after it. Clearing the whole array first leaves
// a zero behind the name, provided the name is short enough to leave room for it. The size is
// taken from the type because the parameter is only a pointer, whose own size would clear just a
// few bytes.
void SetCountedFont(Str255 font, const char *name) {
    std::memset(font, 0, sizeof(Str255));
    font[0] = static_cast<unsigned char>(std::strlen(name));
    std::memcpy(font + 1, name, std::strlen(name));
}

// Reads exactly as many characters as byte 0 counts, so bytes left over from a longer name do not
// show. The closing zero is therefore checked separately.
std::string FontText(const Str255 font) {
    return std::string(reinterpret_cast<const char *>(font + 1), font[0]);
}

// Every global a name can set, at a value no entry uses.
void SetSentinels() {
    // The symbol font is a source, not a result: the reset copies its name into gHumanFontName,
    // and "cap=sym" rows expect it in gCaptionFont. It must differ from the two font names set
    // below, or a copy could not be told from an untouched font.
    SetCountedFont(gSymbolFontName, "VintrelAB");
    gCodeFamily = 99;
    gCodeVariant = kSentinel;
    gExpectedDigits = kSentinel;
    gLightMarginMarks = kSentinel;
    gWideRatio = kSentinel;
    gNoCheckDigit = kSentinel;
    gGroupItfDigits = kSentinel;
    gHumanReadable = kSentinel;
    gGuardBarsExtended = kSentinel;
    gHumanTextStyle = kSentinel;
    gHumanFontSize = kSentinel;
    gMsShoeStyle = kSentinel;
    gSmallFirstDigit = kSentinel;
    // Not zero, so that adding can be told from assigning: "MS 7A" with in=2 must give 7, where an
    // assignment would give 2.
    gInset = 5;
    SetCountedFont(gHumanFontName, "HumanBefore");
    SetCountedFont(gCaptionFont, "CaptionBefore");
    std::strcpy(gCodeTypeName, "NameBefore");
}

} // namespace

// For each row the globals start at sentinels, the name is selected, and the expected values are
// built in two layers: first what the resets leave, then the options of the row on top.
TEST_F(VintrelTest, EveryNameSelectsItsTypeDigitsOptionsAndStoredName) {
    int names = 0;
    for (const auto &c : kNameCases) {
        SCOPED_TRACE(c.name);
        names++;
        // Needed for every row. Without it a value set by the previous name could pass for one set
        // by this name, and gInset would carry over the earlier additions.
        SetSentinels();
        SetCodeTypeByName(c.name);
        EXPECT_EQ(gCodeFamily, c.family);
        // A row with -1 expects the sentinel back, so for names such as "Small EAN" or "MSI" the
        // variant chosen earlier stays in force.
        EXPECT_EQ(gCodeVariant, c.variant < 0 ? kSentinel : c.variant);
        EXPECT_EQ(gExpectedDigits, c.digits);
        EXPECT_STREQ(gCodeTypeName, c.stored[0] ? c.stored : c.name);

        // What the resets leave unless the entry sets it, and what no reset touches.
        int lm = 0, wr = -1, nc = kSentinel, gi = kSentinel, hr = kSentinel, gb = 1, ts = 0, fs = kSentinel,
            ms = kSentinel, inset = 0;
        // The human font falls back to the symbol font on every selection, while the caption font
        // has no reset and keeps its earlier value.
        std::string font = "VintrelAB", caption = "CaptionBefore";
        // Options are split at white space, so a value cannot contain a space. An empty string
        // runs the loop zero times and leaves the expectations at their starting values.
        std::istringstream options(c.options);
        std::string option;
        while (options >> option) {
            // "wr=5" splits into key "wr" and value "5". Every option needs its "=": without one,
            // key and value both become the whole word, and a word such as "lm" makes std::stoi
            // throw.
            const size_t eq = option.find('=');
            const std::string key = option.substr(0, eq), value = option.substr(eq + 1);
            if (key == "font")
                font = value;
            else if (key == "cap")
                caption = value == "sym" ? "VintrelAB" : value;
            else {
                // Reached only for numeric options; the font names are handled above because
                // std::stoi throws on text.
                const int n = std::stoi(value);
                if (key == "lm")
                    lm = n;
                else if (key == "wr")
                    wr = n;
                else if (key == "nc")
                    nc = n;
                else if (key == "gi")
                    gi = n;
                else if (key == "hr")
                    hr = n;
                else if (key == "gb")
                    gb = n;
                else if (key == "ts")
                    ts = n;
                else if (key == "fs")
                    fs = n;
                else if (key == "ms")
                    ms = n;
                else if (key == "in")
                    inset = n;
                else
                    ADD_FAILURE() << "unknown option " << key;
            }
        }
        EXPECT_EQ(gLightMarginMarks, lm);
        // The reset value is -1 and not 0, because 0 is a ratio in its own right, the one "ITF NC
        // 2.0" sets.
        EXPECT_EQ(gWideRatio, wr);
        // No reset touches this global, so it outlives a change of type: "Code 39" sets it to 1,
        // and a following "EAN 13" leaves it at 1.
        EXPECT_EQ(gNoCheckDigit, nc);
        EXPECT_EQ(gGroupItfDigits, gi);
        // Also without a reset: after "IKEA" has set it to 0, a name without an hr option leaves
        // it at 0.
        EXPECT_EQ(gHumanReadable, hr);
        EXPECT_EQ(gGuardBarsExtended, gb);
        EXPECT_EQ(gHumanTextStyle, ts);
        EXPECT_EQ(gHumanFontSize, fs);
        EXPECT_EQ(gMsShoeStyle, ms);
        EXPECT_EQ(gInset, 5 + inset);
        // No option exists for this one, since every name must clear it.
        EXPECT_EQ(gSmallFirstDigit, 0);
        EXPECT_EQ(FontText(gHumanFontName), font);
        // The byte after the counted characters must be zero. For a nine-letter name this is index
        // 10, where "HumanBefore" had put an "r", so there the zero cannot be a leftover of the
        // sentinel.
        EXPECT_EQ(gHumanFontName[gHumanFontName[0] + 1], 0);
        EXPECT_EQ(FontText(gCaptionFont), caption);
    }
    // Guards the table itself: a row dropped or added by accident fails here even if all the
    // others pass.
    EXPECT_EQ(names, 120);
}

// The resets do not depend on finding an entry. After an unknown name the old family and variant
// stand, but with the digit count, wide ratio and human font already reset, so the globals no
// longer describe the earlier type in full.
TEST_F(VintrelTest, NamesThatMatchNoEntryOnlyResetTheSevenGlobals) {
    // The comparison is exact: these differ from real entries by case, a trailing space or a
    // missing space, are stored names only, or are empty.
    static const char *const kNames[] = {"ean 13", "EAN 13 ", "Code 39 nc", "PZN", "CIPDatamatrix", "", "Databar14"};
    for (const char *name : kNames) {
        // The quotes make the trailing space and the empty name visible in a failure message.
        SCOPED_TRACE(std::string("\"") + name + "\"");
        SetSentinels();
        SetCodeTypeByName(name);
        EXPECT_EQ(gLightMarginMarks, 0);
        EXPECT_EQ(FontText(gHumanFontName), "VintrelAB");
        EXPECT_EQ(gHumanTextStyle, 0);
        EXPECT_EQ(gGuardBarsExtended, 1);
        EXPECT_EQ(gWideRatio, -1);
        EXPECT_EQ(gSmallFirstDigit, 0);
        EXPECT_EQ(gExpectedDigits, 0);
        // Nothing else changes.
        EXPECT_EQ(gCodeFamily, 99);
        EXPECT_EQ(gCodeVariant, kSentinel);
        EXPECT_EQ(gNoCheckDigit, kSentinel);
        EXPECT_EQ(gInset, 5);
        EXPECT_EQ(FontText(gCaptionFont), "CaptionBefore");
        EXPECT_STREQ(gCodeTypeName, "NameBefore");
    }
    // The loop has already left gWideRatio at -1, so without new sentinels the check after the
    // null name would prove nothing. Null acts like an unknown name: the family stays and the
    // ratio is reset.
    SetSentinels();
    SetCodeTypeByName(nullptr);
    EXPECT_EQ(gCodeFamily, 99);
    EXPECT_EQ(gWideRatio, -1);
}

TEST_F(VintrelTest, CodabarKeepsTheVariantAndMixedPairsPickOppositeCheckDigits) {
    // The name does not choose a Codabar variant, so whatever was set before the selection is what
    // the symbol will use.
    gCodeVariant = 3;
    SetCodeTypeByName("Codabar");
    EXPECT_EQ(gCodeFamily, 8);
    EXPECT_EQ(gCodeVariant, 3);
    // "Code 39" means no check digit, "Code 93" a check digit.
    SetCodeTypeByName("Code 39");
    EXPECT_EQ(gNoCheckDigit, 1);
    // For Code 39 the suffix works the other way round from "Code 93 NC" and "MSI NC", which set
    // gNoCheckDigit to 1. The flag cannot be derived from the suffix.
    SetCodeTypeByName("Code 39 NC");
    EXPECT_EQ(gNoCheckDigit, 0);
    SetCodeTypeByName("Code 93");
    EXPECT_EQ(gNoCheckDigit, 0);
    SetCodeTypeByName("MSI NC");
    EXPECT_EQ(gNoCheckDigit, 1);
}

// Names with an inset add to gInset and nothing resets it: 0 + 2 for "MS 7A" + 2 for "Lwood" gives
// 4. Selecting such a name twice therefore adds its inset twice.
TEST_F(VintrelTest, TheInsetGrowsWithEachSelection) {
    gInset = 0;
    SetCodeTypeByName("MS 7A");
    SetCodeTypeByName("Lwood");
    EXPECT_EQ(gInset, 4);
}

TEST_F(VintrelTest, SetCodeTypeNameCopiesAndCutsTheName) {
    SetCodeTypeName("My type");
    EXPECT_STREQ(gCodeTypeName, "My type");
    // Has to be longer than gCodeTypeName can hold for the cut to happen; if that array grows
    // beyond 401 bytes, this text must grow too.
    const std::string longName(400, 'x');
    SetCodeTypeName(longName.c_str());
    // One byte less than the array, which is kept for the closing zero.
    EXPECT_EQ(std::strlen(gCodeTypeName), sizeof gCodeTypeName - 1);
    // Null empties the name; the text from the previous call does not stay.
    SetCodeTypeName(nullptr);
    EXPECT_STREQ(gCodeTypeName, "");
}

TEST_F(VintrelTest, NamedItfRatiosStandWhenTheTypeIsApplied) {
    // ApplyCodeType gives ITF 2.5:1; a type chosen by name and then applied keeps the ratio its
    // name carries, and the symbol's wide bars are drawn in it.
    struct Case {
        const char *name;
        // A code, not the ratio itself: 0 stands for 2.0:1, 2 for 2.2:1, 3 for 3.0:1 and 5 for
        // 2.5:1.
        int ratio;
        int wideBar; // the element code of a wide bar at that ratio
    };
    // The 2.0 and 3.0 rows name the narrow bar because their wide bars are built from it. What
    // sets them apart from a 2.5:1 symbol is the absence of kElemWideBar, checked at the end.
    const Case kCases[] = {
        {"ITF NC 2.0", 0, kElemNarrowBar},
        {"ITF NC 2.2", 2, kElemWideBar22},
        {"ITF NC 3.0", 3, kElemNarrowBar},
        {"ITF NC", 5, kElemWideBar},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        SelectCodeTypeByName(c.name);
        EXPECT_EQ(gCodeFamily, 4);
        EXPECT_EQ(gNoCheckDigit, 1);
        EXPECT_EQ(gWideRatio, c.ratio);
        // Takes the family and variant the selection left behind, so the symbol really comes from
        // the name. Eight digits form whole pairs, which Interleaved 2 of 5 needs when no check
        // digit is added.
        ASSERT_EQ(MakeCode(gCodeFamily, gCodeVariant, "12345678"), 0);
        bool found = false;
        // Only the first gElementCount entries belong to this symbol.
        for (int i = 0; i < gElementCount; i++)
            found = found || gElementBuffer[i] == c.wideBar;
        EXPECT_TRUE(found);
        // 2.0:1 and 3.0:1 are written as two and three narrow bars: no 2.5:1 wide bar at all.
        if (c.ratio != 5) {
            // The 2.2 row passes through here as well: its wide bar has an element of its own, so
            // a kElemWideBar would mean that the ratio had fallen back to 2.5:1.
            for (int i = 0; i < gElementCount; i++)
                EXPECT_NE(gElementBuffer[i], kElemWideBar);
        }
    }
}
