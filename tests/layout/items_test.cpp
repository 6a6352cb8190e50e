// The item table and the copying of an item's settings: new items and their defaults, the table
// limit, StoreItemSettings then LoadItemSettings for every kind (byte-identical on a second
// store), the packed words, the bounded text fields, the magnification and bar-height forms of
// older and newer records, and the GTML block.
#include "layout/items.h"

#include "frame/globals/globals.h"
#include "layout/selection.h"
#include "output/globals/colours.h"
#include "symbology/codetypes.h"
#include "symbology/settings.h"
#include "tests/layout/layout_fixture.h"
#include "toolbox/memory.h"
#include "toolbox/pictures.h"
#include "toolbox/rects.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The result starts with the Pascal length byte, because the buffers read here hold a length byte,
// the characters and a NUL. Expected strings in the tests therefore carry it too, as in
// "\x09VintrelAB" for nine characters. A length byte of 0 ends the text at once and gives "".
std::string CText(const unsigned char *s) {
    return reinterpret_cast<const char *>(s);
}

// Clears 257 bytes before copying, so the target must be at least that large and nothing of a
// longer earlier text stays behind the new one. The text brings its own length byte and must be at
// most 256 bytes, or the closing zero is lost.
void SetCText(unsigned char *s, const std::string &text) {
    std::memset(s, 0, 257);
    std::memcpy(s, text.data(), text.size());
}

// The same for the plain C string globals of kItemTextSize bytes, which have no length byte. The
// text must be shorter than the buffer, as the terminator is one of the cleared bytes behind it.
void SetText(char *s, const std::string &text) {
    std::memset(s, 0, kItemTextSize);
    std::memcpy(s, text.data(), text.size());
}

// The current settings that an item carries, captured and applied as a whole.
struct Settings {
    int family, variant, bwr, fontSize, endBars, sizeOptions, requestedWidth, parallelBars, hGauges, humanReadable,
        dataSource, lineAbove, noCheck, spotMode, serialBase, secondFile, transparent, cutMarks, wideRatio, textVAlign,
        repeatLeft, layer, importKind, textAbove, lightMargin, humanTextStyle, repeatCount, guardBars, selected,
        dataLength, secondLength, textStyle, textAlign, inset, fontChosen, rotation, extraMargin;
    // The four foreground colours, then the four background colours, each in the order black,
    // cyan, magenta, yellow. Capture and Apply both rely on these positions.
    int colours[8];
    double magnification, barHeight, barHeightEntered, bearer;
    std::string caption, spotName, humanFont, symbolFont, askPrompt, codeData, prefix, suffix, second, itemTemplate,
        increment, end;
};

// Copies the globals into values of their own, so a later store or load cannot change a snapshot.
// `s` starts uninitialised: an int added to Settings must be assigned here as well as in Apply, or
// ExpectKept compares an indeterminate value.
Settings Capture() {
    Settings s;
    s.family = gCodeFamily;
    s.variant = gCodeVariant;
    s.bwr = gBwrMicrons;
    s.fontSize = gHumanFontSize;
    s.endBars = gEndBars;
    s.sizeOptions = gSizeOptions;
    s.requestedWidth = gRequestedWidthMm;
    s.parallelBars = gParallelBars;
    s.hGauges = gHGauges;
    s.humanReadable = gHumanReadable;
    s.dataSource = gDataSource;
    s.lineAbove = gLineAboveHumanText;
    s.noCheck = gNoCheckDigit;
    s.spotMode = gSpotColourMode;
    s.serialBase = gSerialBase;
    s.secondFile = gUseSecondImportFile;
    s.transparent = gTransparent;
    s.cutMarks = gCutMarks;
    s.wideRatio = gWideRatio;
    s.textVAlign = gTextVerticalAlign;
    s.repeatLeft = gRepeatLeft;
    s.layer = gItemLayer;
    s.importKind = gImportKind;
    s.textAbove = gHumanTextAbove;
    s.lightMargin = gLightMarginMarks;
    s.humanTextStyle = gHumanTextStyle;
    s.repeatCount = gRepeatCount;
    s.guardBars = gGuardBarsExtended;
    s.selected = gItemSelected;
    s.dataLength = gCodeDataLength;
    s.secondLength = gSecondFieldLength;
    s.textStyle = gTextStyle;
    s.textAlign = gTextAboveAlign;
    s.inset = gInset;
    s.fontChosen = gHumanFontChosen;
    s.rotation = gRotation;
    s.extraMargin = gExtraMargin;
    const int colours[8] = {gColourBlack,     gColourCyan,     gColourMagenta,     gColourYellow,
                            gBackgroundBlack, gBackgroundCyan, gBackgroundMagenta, gBackgroundYellow};
    std::memcpy(s.colours, colours, sizeof colours);
    s.magnification = gMagnification;
    s.barHeight = gBarHeight;
    s.barHeightEntered = gBarHeightEntered;
    s.bearer = gBearerLineWidth;
    s.caption = CText(gCaptionFont);
    s.spotName = CText(gSpotColourName);
    s.humanFont = CText(gHumanFontName);
    s.symbolFont = CText(gSymbolFontName);
    s.askPrompt = gAskPrompt;
    s.codeData = gCodeData;
    s.prefix = gSerialPrefix;
    s.suffix = gSerialSuffix;
    s.second = gSecondField;
    s.itemTemplate = gItemTemplate;
    s.increment = gItemSerialIncrement;
    s.end = gItemSerialEnd;
    return s;
}

// The reverse of Capture, which sets up the state that StoreItemSettings takes its values from.
// The GTML source name and gItemText are not part of Settings; the tests that need them set them
// on their own.
void Apply(const Settings &s) {
    gCodeFamily = s.family;
    gCodeVariant = s.variant;
    gBwrMicrons = s.bwr;
    gHumanFontSize = s.fontSize;
    gEndBars = s.endBars;
    gSizeOptions = s.sizeOptions;
    gRequestedWidthMm = s.requestedWidth;
    gParallelBars = s.parallelBars;
    gHGauges = s.hGauges;
    gHumanReadable = s.humanReadable;
    gDataSource = s.dataSource;
    gLineAboveHumanText = s.lineAbove;
    gNoCheckDigit = s.noCheck;
    gSpotColourMode = s.spotMode;
    gSerialBase = s.serialBase;
    gUseSecondImportFile = s.secondFile;
    gTransparent = s.transparent;
    gCutMarks = s.cutMarks;
    gWideRatio = s.wideRatio;
    gTextVerticalAlign = s.textVAlign;
    gRepeatLeft = s.repeatLeft;
    gItemLayer = s.layer;
    gImportKind = s.importKind;
    gHumanTextAbove = s.textAbove;
    gLightMarginMarks = s.lightMargin;
    gHumanTextStyle = s.humanTextStyle;
    gRepeatCount = s.repeatCount;
    gGuardBarsExtended = s.guardBars;
    gItemSelected = s.selected;
    gCodeDataLength = s.dataLength;
    gSecondFieldLength = s.secondLength;
    gTextStyle = s.textStyle;
    gTextAboveAlign = s.textAlign;
    gInset = s.inset;
    gHumanFontChosen = s.fontChosen;
    gRotation = s.rotation;
    gExtraMargin = s.extraMargin;
    gColourBlack = s.colours[0];
    gColourCyan = s.colours[1];
    gColourMagenta = s.colours[2];
    gColourYellow = s.colours[3];
    gBackgroundBlack = s.colours[4];
    gBackgroundCyan = s.colours[5];
    gBackgroundMagenta = s.colours[6];
    gBackgroundYellow = s.colours[7];
    gMagnification = s.magnification;
    gBarHeight = s.barHeight;
    gBarHeightEntered = s.barHeightEntered;
    gBearerLineWidth = s.bearer;
    SetCText(gCaptionFont, s.caption);
    SetCText(gSpotColourName, s.spotName);
    SetCText(gHumanFontName, s.humanFont);
    SetCText(gSymbolFontName, s.symbolFont);
    SetText(gAskPrompt, s.askPrompt);
    // The data goes into both gCodeData and gHumanText, so the two agree before a store. Unlike
    // SetText, strcpy leaves the bytes behind the terminator as they were.
    std::strcpy(gCodeData, s.codeData.c_str());
    std::strcpy(gHumanText, s.codeData.c_str());
    SetText(gSerialPrefix, s.prefix);
    SetText(gSerialSuffix, s.suffix);
    std::strcpy(gSecondField, s.second.c_str());
    SetText(gItemTemplate, s.itemTemplate);
    SetText(gItemSerialIncrement, s.increment);
    SetText(gItemSerialEnd, s.end);
}

// Settings in which every field differs from the defaults and from its neighbours.
Settings Distinct() {
    // Value-initialised, so that itemTemplate stays empty: a template takes the place of the data
    // when an item is stored, and codeData would then not come back.
    Settings s{};
    s.family = kFamilyCode128;
    s.variant = 3;
    s.bwr = 25;
    s.fontSize = 9;
    s.endBars = 1;
    s.sizeOptions = 3;
    s.requestedWidth = 37;
    s.parallelBars = 1;
    s.hGauges = 2;
    s.humanReadable = 1;
    s.dataSource = kDataSerial;
    s.lineAbove = 1;
    s.noCheck = 1;
    s.spotMode = 1;
    s.serialBase = kBaseHex;
    s.secondFile = 1;
    s.transparent = 1;
    s.cutMarks = 2;
    s.wideRatio = -1;
    s.textVAlign = 2;
    s.repeatLeft = 300;
    s.layer = kLayerGuide;
    s.importKind = kImportQuoted;
    s.textAbove = 1;
    // New items start with light margin marks at 1, so 0 is the value that shows whether the
    // setting was carried.
    s.lightMargin = 0;
    s.humanTextStyle = 2;
    s.repeatCount = 3;
    s.guardBars = 1;
    s.selected = 1;
    // Deliberately not the length of "ABC123", which is 6: the length must travel as a value of
    // its own and not be counted again from the text.
    s.dataLength = 11;
    s.secondLength = 2;
    // 129 sets the lowest and the highest bit of a byte, so a path through a signed byte would
    // bring it back negative.
    s.textStyle = 1 | 128;
    s.textAlign = -1;
    s.inset = 4;
    s.fontChosen = 1;
    s.rotation = 90;
    s.extraMargin = 6;
    const int colours[8] = {40, 10, 20, 30, 5, 6, 7, 8};
    std::memcpy(s.colours, colours, sizeof colours);
    s.magnification = 123.45;
    s.barHeight = 12.34;
    // Close to barHeight but not equal, so that a mix-up of the two shows. Size options 3 leave
    // bit 4 clear, and the bar height must come back as 12.34, not 12.3.
    s.barHeightEntered = 12.3;
    s.bearer = 3;
    // The literal is split because a hex escape takes every hex digit that follows: in
    // "\x07Caption" the C and the a would become part of the number.
    s.caption = "\x07"
                "Caption";
    // Eleven characters give the length byte 0x0b, the same value as the tab that separates the
    // caption font from the spot colour name within one item field. The split has to cope with
    // both meanings.
    s.spotName = "\x0bReflex Blue";
    s.humanFont = "\x0bOCR-ANormal";
    s.symbolFont = "\x09VintrelAB";
    s.askPrompt = "How many?";
    s.codeData = "ABC123";
    s.prefix = "P-";
    s.suffix = "-S";
    s.second = "12";
    s.increment = "0001";
    s.end = "0999";
    return s;
}

// Every field of `expected` that an item of the kind keeps, compared with `got`.
void ExpectKept(const Settings &expected, const Settings &got, int kind) {
    // A picture item uses its barHeight word for the picture kind, so no bar height can come back
    // from it.
    const bool picture = kind == kItemPicture;
    EXPECT_EQ(got.family, expected.family);
    EXPECT_EQ(got.variant, expected.variant);
    EXPECT_EQ(got.bwr, expected.bwr);
    EXPECT_EQ(got.fontSize, expected.fontSize);
    EXPECT_EQ(got.endBars, expected.endBars);
    EXPECT_EQ(got.sizeOptions, expected.sizeOptions);
    EXPECT_EQ(got.requestedWidth, expected.requestedWidth);
    EXPECT_EQ(got.parallelBars, expected.parallelBars);
    EXPECT_EQ(got.hGauges, expected.hGauges);
    EXPECT_EQ(got.humanReadable, expected.humanReadable);
    EXPECT_EQ(got.dataSource, expected.dataSource);
    if (!picture) {
        EXPECT_EQ(got.lineAbove, expected.lineAbove);
        EXPECT_EQ(got.noCheck, expected.noCheck);
        EXPECT_EQ(got.spotMode, expected.spotMode);
        EXPECT_EQ(got.serialBase, expected.serialBase);
        EXPECT_EQ(got.secondFile, expected.secondFile);
        // Without a spot colour, a load leaves gSpotColourName as it was. After StoreAndLoad that
        // is the name from Distinct(), not the expected one.
        if (expected.spotMode == 1) {
            EXPECT_EQ(got.spotName, expected.spotName);
        }
        // Size option 4: the entered height is the bar height.
        EXPECT_DOUBLE_EQ(got.barHeight, expected.sizeOptions & 4 ? expected.barHeightEntered : expected.barHeight);
    }
    EXPECT_EQ(got.transparent, expected.transparent);
    EXPECT_EQ(got.cutMarks, expected.cutMarks);
    EXPECT_EQ(got.wideRatio, expected.wideRatio);
    EXPECT_EQ(got.textVAlign, expected.textVAlign);
    EXPECT_EQ(got.repeatLeft, expected.repeatLeft);
    EXPECT_EQ(got.layer, expected.layer);
    EXPECT_EQ(got.importKind, expected.importKind);
    EXPECT_EQ(got.textAbove, expected.textAbove);
    EXPECT_EQ(got.lightMargin, expected.lightMargin);
    EXPECT_EQ(got.humanTextStyle, expected.humanTextStyle);
    EXPECT_EQ(got.repeatCount, expected.repeatCount);
    EXPECT_EQ(got.guardBars, expected.guardBars);
    EXPECT_EQ(got.selected, expected.selected);
    EXPECT_EQ(got.dataLength, expected.dataLength);
    EXPECT_EQ(got.textStyle, expected.textStyle);
    EXPECT_EQ(got.textAlign, expected.textAlign);
    EXPECT_EQ(got.inset, expected.inset);
    EXPECT_EQ(got.fontChosen, expected.fontChosen);
    // Barcodes are not rotated this way: storing one sets gRotation to 0, whatever angle was asked
    // for.
    EXPECT_EQ(got.rotation, kind == kItemBarcode ? 0 : expected.rotation);
    EXPECT_EQ(got.extraMargin, expected.extraMargin);
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(got.colours[i], expected.colours[i]) << "colour " << i;
    EXPECT_DOUBLE_EQ(got.magnification, expected.magnification);
    EXPECT_DOUBLE_EQ(got.barHeightEntered, expected.barHeightEntered);
    EXPECT_DOUBLE_EQ(got.bearer, expected.bearer);
    EXPECT_EQ(got.caption, expected.caption);
    EXPECT_EQ(got.humanFont, expected.humanFont);
    EXPECT_EQ(got.symbolFont, expected.symbolFont);
    EXPECT_EQ(got.askPrompt, expected.askPrompt);
    EXPECT_EQ(got.codeData, expected.codeData);
    EXPECT_EQ(got.prefix, expected.prefix);
    EXPECT_EQ(got.suffix, expected.suffix);
    EXPECT_EQ(got.second, expected.second);
    EXPECT_EQ(got.itemTemplate, expected.itemTemplate);
    EXPECT_EQ(got.increment, expected.increment);
    EXPECT_EQ(got.end, expected.end);
}

// Stores the settings into a new item of the kind, writes it, reads the bytes into a second new
// item and loads that. Returns the two byte forms (the second after storing the loaded settings
// into the second item again).
struct RoundTrip {
    std::vector<unsigned char> first, second;
    Settings loaded;
};

} // namespace

class ItemTest : public LayoutTest {
  protected:
    // The byte comparison in the callers depends on both stores using the same flags. The first
    // store works from the given settings, the second from what the load made of them, so a value
    // that the load drops or rounds shows up as a differing byte.
    RoundTrip StoreAndLoad(int kind, int pictureKind, const Settings &settings) {
        RoundTrip trip;
        const int a = AddItem(kind);
        // Set before the store, which must leave this word alone for a picture and not write the
        // current bar height over it.
        if (kind == kItemPicture) gItems[a]->barHeight = int16_t(pictureKind);
        Apply(settings);
        // Flag 4 makes the store write the texts and fonts too; with flags 0 these fields of the
        // item keep their old contents.
        StoreItemSettings(a, 4);
        trip.first = ItemBytes(a);

        Apply(Distinct()); // other values in every global before loading
        // The family and the magnification also differ from Distinct(), so the load has to bring
        // them back even in the test that stores Distinct() itself.
        gCodeFamily = kFamilyEan13;
        gMagnification = 77;
        // The kind given here does not matter, since the bytes read in next replace it with the
        // kind of the first item.
        const int b = AddItem(0);
        ReadItemBytes(*gItems[b], trip.first.data(), kItemBytes);
        LoadItemSettings(b);
        trip.loaded = Capture();
        StoreItemSettings(b, 4);
        trip.second = ItemBytes(b);
        return trip;
    }
};

TEST_F(ItemTest, EveryKindRoundTripsAndStoresTheSameBytesAgain) {
    const struct {
        int kind;
        int pictureKind;
    } kinds[] = {{kItemText, 0},
                 {kItemPicture, kPictureEps},
                 {kItemPicture, kPictureTextFile},
                 {kItemPicture, kPictureClipped},
                 {kItemPicture, 'm'},
                 {kItemBarcode, 0},
                 {kItemRect, 0},
                 {kItemRectFilled, 0},
                 {kItemOval, 0},
                 {kItemOvalFilled, 0},
                 {kItemRoundRect, 0},
                 {kItemRoundRectFilled, 0},
                 {kItemLine, 0},
                 {kItemBackground, 0}};
    // A label width other than 0 makes the sheet a label layout; 0 means single-code mode, in
    // which the item routines behave differently.
    gSheet.labelWidth = 1000;
    gSheet.labelHeight = 500;
    for (const auto &row : kinds) {
        SCOPED_TRACE(testing::Message() << "kind " << row.kind << " picture kind " << row.pictureKind);
        Settings settings = Distinct();
        if (row.kind == kItemBarcode) {
            settings.family = kFamilyCode39; // keeps its hyphens in the data
            settings.codeData = "AB-12";
            // "AB-12" counted with its hyphen, in place of the 11 from Distinct().
            settings.dataLength = 5;
        }
        RoundTrip trip = StoreAndLoad(row.kind, row.pictureKind, settings);
        ExpectKept(settings, trip.loaded, row.kind);
        EXPECT_TRUE(trip.first == trip.second);
        if (row.kind == kItemPicture) {
            // Byte 28 is the low byte of the barHeight word, into which StoreAndLoad put the
            // picture kind before the first store.
            EXPECT_EQ(trip.first[28], row.pictureKind); // kind word untouched
        }
        DisposeItemList(gItems, &gSheet);
    }
}

TEST_F(ItemTest, SettingsOfAVariedSetRoundTrip) {
    // The other values of each packed word: no spot colour, a fixed ratio, one-line text, template.
    Settings s = Distinct();
    s.spotMode = 0;
    s.spotName = "";
    s.wideRatio = 5;
    s.humanReadable = 4;
    s.dataSource = kDataImport;
    s.serialBase = kBase94;
    s.sizeOptions = 2;
    // The template carries a length byte: "<<1>>" is five characters.
    s.itemTemplate = "\x05<<1>>";
    s.codeData = s.itemTemplate; // a template is the item's data
    // 359 and 15 are the upper ends of two values that share a word: 359 * 2 + 15 * 2048 + 1 =
    // 31,439, which still fits a signed 16-bit word.
    s.rotation = 359;
    s.extraMargin = 15;
    // 511 is nine set bits, so a packed field that is narrower, or that overlaps its neighbour,
    // would change it.
    s.repeatLeft = 511;
    s.repeatCount = 511;
    gSheet.labelWidth = 1000;
    RoundTrip trip = StoreAndLoad(kItemText, 0, s);
    ExpectKept(s, trip.loaded, kItemText);
    EXPECT_TRUE(trip.first == trip.second);
    // The data source keeps its bits: the one-line setting lives apart from them.
    EXPECT_EQ(trip.first[42] | trip.first[43] << 8, 1 + 2 * kDataImport);
}

TEST_F(ItemTest, MagnificationAndBarHeightSurviveStoreAndLoad) {
    // Values around the limits of a 16-bit word holding hundredths: 327.67 gives 32,767 and 327.68
    // one more, 655.35 gives 65,535 and 655.36 one more. 0.29 * 100 comes out just below 29 in a
    // double, so cutting off instead of rounding would give 0.28. 5 % gives 500, which an older
    // record would mean as 500 %.
    const struct {
        double magnification, barHeight;
    } rows[] = {{400, 0.5}, {250, 26},        {999.99, 1},      {1200, 1.5},   {80.3, 0.29},
                {5, 200},   {327.68, 327.67}, {655.36, 655.35}, {100000, 0.01}};
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << row.magnification << " % " << row.barHeight << " mm");
        const int n = AddItem(kItemBarcode);
        gMagnification = row.magnification;
        gBarHeight = row.barHeight;
        StoreItemSettings(n, 0);
        const int m = AddItem(0);
        std::vector<unsigned char> bytes = ItemBytes(n);
        ReadItemBytes(*gItems[m], bytes.data(), kItemBytes);
        // Zeroed so that the expected values can only come from the second item and not from what
        // the store left in the globals.
        gMagnification = 0;
        gBarHeight = 0;
        LoadItemSettings(m);
        EXPECT_DOUBLE_EQ(gMagnification, row.magnification);
        EXPECT_DOUBLE_EQ(gBarHeight, row.barHeight);
        DisposeItemList(gItems, &gSheet);
    }
}

// The magnification word alone decides how both words are read when there is no extension word.
// From 1000 up, both are hundredths: 25,000 and 2600 give 250 % and 26 mm. Below 1000, both are
// whole units: 999 and 150 give 999 % and 150 mm.
TEST_F(ItemTest, OlderRecordsReadAsBefore) {
    // Magnification word (no extension word), bar height word, expected values.
    const struct {
        // Unsigned, because the row with 40,000 lies above 32,767, the largest value of a signed
        // 16-bit word.
        uint16_t magnification;
        int16_t barHeight;
        double expectMagnification, expectBarHeight;
    } rows[] = {
        {25000, 2600, 250, 26}, // the x 100 form: 250 % holds 25,000
        {250, 26, 250, 26},     // whole percent and millimetres
        {1000, 100, 10, 1},     // x 100 form decides the height too: 100 is 1.00 mm
        {999, 150, 999, 150},   // whole-percent form: whole millimetres
        {40000, 50, 400, 0.5},  // written past the signed range by an older program
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.magnification);
        const int n = AddItem(kItemBarcode);
        gItems[n]->magnification = row.magnification;
        gItems[n]->barHeight = row.barHeight;
        // Without this the load could take the words as a newer record, since a new item may come
        // with an extension word of its own.
        gItems[n]->extension = 0;
        LoadItemSettings(n);
        EXPECT_DOUBLE_EQ(gMagnification, row.expectMagnification);
        EXPECT_DOUBLE_EQ(gBarHeight, row.expectBarHeight);
        DisposeItemList(gItems, &gSheet);
    }
    // The store writes 250 % as 25,000 at 26: what an older reader takes.
    const int n = AddItem(kItemBarcode);
    gMagnification = 250;
    StoreItemSettings(n, 0);
    EXPECT_EQ(gItems[n]->magnification, 25000);
}

TEST_F(ItemTest, TextHeightOptionLoadsTheEnteredHeight) {
    // Size option 4 adds the text height to the entered height when the symbol is made: the
    // item's bar height comes back as the height entered.
    const int n = AddItem(kItemBarcode);
    gSizeOptions = 4;
    // Here the text accounts for 2.7 mm: 22.8 + 2.7 = 25.5. If 25.5 came back as the bar height,
    // making the symbol again would add the text height a second time.
    gBarHeight = 25.5;
    gBarHeightEntered = 22.8;
    StoreItemSettings(n, 0);
    gBarHeight = 0;
    gBarHeightEntered = 0;
    LoadItemSettings(n);
    EXPECT_EQ(gSizeOptions, 4);
    EXPECT_DOUBLE_EQ(gBarHeightEntered, 22.8);
    EXPECT_DOUBLE_EQ(gBarHeight, 22.8);
}

// The word is built as rotation * 2 + extra margin * 2048 + the font bit. Each part is checked
// after a store and load, so that none of them spills into the next.
TEST_F(ItemTest, RotationExtraMarginAndFontBitShareWord22) {
    gSheet.labelWidth = 1000;
    const int text = AddItem(kItemText);
    gRotation = 270;
    gExtraMargin = 3;
    gHumanFontChosen = 1;
    StoreItemSettings(text, 0);
    // 270 degrees * 2 = 540, a margin of 3 * 2048 = 6144, and 1 for the chosen font.
    EXPECT_EQ(gItems[text]->fontRotation, 540 + 6144 + 1);
    gItems[text]->bounds = Rect{0, 0, 100, 20};
    Rect r = gItems[text]->bounds;
    // Set to another angle than the item's, so the bounds below can only be right if the routine
    // takes the rotation from the item. The last check of this block wants the global back at 0.
    gRotation = 0;
    GetItemRotatedBounds(&r, text);
    // Turned by the item's 270 degrees about (50, 10), exactly: 20 wide and 100 high.
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.top, -40);
    EXPECT_EQ(r.right, 60);
    EXPECT_EQ(r.bottom, 60);
    EXPECT_EQ(gRotation, 0);

    // A barcode drops the angle in both directions: the store resets the global from 90 to 0, and
    // the load finds 0 in the item.
    const int barcode = AddItem(kItemBarcode);
    gRotation = 90;
    StoreItemSettings(barcode, 0);
    EXPECT_EQ(gRotation, 0);
    LoadItemSettings(barcode);
    EXPECT_EQ(gRotation, 0);

    // An extra margin past the five bits is capped, and the other parts survive.
    gRotation = 10;
    // Keeping only the low five bits of 40 would give 8, and adding 40 * 2048 unchecked would run
    // past the word. The cap gives 15, while the 10 degrees and the cleared font bit stay as they
    // were.
    gExtraMargin = 40;
    gHumanFontChosen = 0;
    StoreItemSettings(text, 0);
    LoadItemSettings(text);
    EXPECT_EQ(gExtraMargin, 15);
    EXPECT_EQ(gRotation, 10);
    EXPECT_EQ(gHumanFontChosen, 0);
}

TEST_F(ItemTest, SerialItemWithBase94AndNoSpotColour) {
    const int n = AddItem(kItemText);
    gSerialBase = kBase94;
    gSpotColourMode = 0;
    StoreItemSettings(n, 0);
    // Both globals get values other than the stored ones, so that the load has to write them, the
    // 0 for "no spot colour" included.
    gSpotColourMode = 1;
    gSerialBase = 0;
    LoadItemSettings(n);
    EXPECT_EQ(gSpotColourMode, 0);
    EXPECT_EQ(gSerialBase, kBase94);
}

// One field holds the caption font, a tab (0x0b) and the spot colour name. The spot colour flag
// decides whether it is split at all. A first byte of 0x0b is ambiguous: before "Courier New" it
// is the length 11, before "\x04Gold" it is the separator after an empty font name.
TEST_F(ItemTest, CaptionFieldSplitsFontAndSpotColourName) {
    const int n = AddItem(kItemBarcode);
    const struct {
        const char *field;
        int spot;
        const char *font;
        const char *colour;
    } rows[] = {
        {"\x09VintrelAB\x0b\x0bReflex Blue", 1, "\x09VintrelAB", "\x0bReflex Blue"},
        {"\x09VintrelAB\x0b\x0bReflex Blue", 0, "\x09VintrelAB\x0b\x0bReflex Blue", "old"},
        // A font name of 11 characters has the tab's value as its length byte.
        {"\x0b"
         "Courier New\x0b\x04Gold",
         1,
         "\x0b"
         "Courier New",
         "\x04Gold"},
        // An empty caption font: the tab comes first.
        {"\x0b\x04Gold", 1, "", "\x04Gold"},
        {"\x09VintrelAB", 1, "\x09VintrelAB", "old"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.field);
        // The rows share one item, and strcpy writes only up to its terminator, so the longer
        // field of an earlier row has to be cleared away first.
        std::memset(gItems[n]->captionFont, 0, kItemFieldBytes);
        std::strcpy(gItems[n]->captionFont, row.field);
        // The spot colour mode is the bit of value 2 in serialFlags, hence the doubling.
        gItems[n]->serialFlags = int16_t(row.spot * 2);
        // A marker that no row contains: where "old" is expected, the load must not touch the
        // name, which holds without the flag and also when the field has no tab.
        SetCText(gSpotColourName, "old");
        LoadItemSettings(n);
        EXPECT_EQ(CText(gCaptionFont), row.font);
        EXPECT_EQ(CText(gSpotColourName), row.colour);
    }
}

// The field reads data, tab, prefix, tab, suffix. Parts that are absent must come back empty and
// not keep the text of the item loaded before, which is why both globals are filled with "old" in
// each row.
TEST_F(ItemTest, DataFieldSplitsIntoDataPrefixAndSuffix) {
    const int n = AddItem(kItemText);
    const struct {
        const char *field;
        const char *data, *prefix, *suffix;
    } rows[] = {{"123\x0b"
                 "A\x0bZ",
                 "123", "A", "Z"},
                {"123", "123", "", ""},
                {"123\x0b"
                 "A",
                 "123", "A", ""},
                {"\x0b\x0b", "", "", ""}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.field);
        std::memset(gItems[n]->data, 0, kItemFieldBytes);
        std::strcpy(gItems[n]->data, row.field);
        SetText(gSerialPrefix, "old");
        SetText(gSerialSuffix, "old");
        LoadItemSettings(n);
        EXPECT_STREQ(gCodeData, row.data);
        EXPECT_STREQ(gHumanText, row.data);
        EXPECT_STREQ(gSerialPrefix, row.prefix);
        EXPECT_STREQ(gSerialSuffix, row.suffix);
    }
}

TEST_F(ItemTest, LongTextsStayInsideTheirFields) {
    gSheet.labelWidth = 1000;
    const int n = AddItem(kItemText);
    // Taken right after the first item, to show at the end that the long texts of `n` did not
    // reach into another record.
    const int next = AddItem(kItemText);
    const std::string longText(300, 'h');
    std::strcpy(gHumanText, longText.c_str());
    std::strcpy(gCodeData, longText.c_str());
    SetText(gSerialPrefix, std::string(200, 'p'));
    SetText(gSerialSuffix, std::string(200, 's'));
    SetCText(gCaptionFont, "\xff" + std::string(254, 'c'));
    SetCText(gSpotColourName, "\xff" + std::string(254, 'n'));
    // With the spot colour on, its name is joined to the caption font in one field, so two texts
    // of 255 bytes compete for the space.
    gSpotColourMode = 1;
    SetCText(gSymbolFontName, "\xff" + std::string(254, 'f'));
    SetText(gAskPrompt, std::string(255, 'q'));
    SetText(gItemSerialEnd, std::string(255, 'e'));
    std::strcpy(gSecondField, longText.c_str());
    StoreItemSettings(n, 4);

    const LayoutItem *item = gItems[n];
    // A length below kItemFieldBytes means that a terminator was found inside the field itself;
    // strnlen does not read beyond it.
    for (const char *field : {item->captionFont, item->humanFont, item->symbolFont, item->data, item->secondField,
                              item->itemTemplate, item->serialIncrement, item->serialEnd})
        EXPECT_LT(strnlen(field, kItemFieldBytes), size_t(kItemFieldBytes));
    EXPECT_EQ(std::string(item->data), longText.substr(0, 254));
    // The symbol font and the ask prompt share one field: the length byte and 126 letters make 127
    // bytes, then come the tab and 126 letters of the prompt, 254 in all. The length byte still
    // says 255 after the cut.
    EXPECT_EQ(std::string(item->symbolFont), "\xff" + std::string(126, 'f') + "\x0b" + std::string(126, 'q'));
    EXPECT_EQ(gSymbolFontName[127], 0);                     // the name is cut at 127 bytes
    EXPECT_STREQ(gItems[next]->humanFont, "\x09Helvetica"); // the next item is untouched

    // Read back: every text ends inside its global.
    LoadItemSettings(n);
    EXPECT_EQ(std::strlen(gCodeData), 254u);
    // The prompt loses more than the other texts, because the font name and the tab take the first
    // 128 bytes of its field.
    EXPECT_EQ(std::strlen(gAskPrompt), 126u);
    EXPECT_EQ(std::strlen(gItemSerialEnd), 254u);
}

// Flags 0 write only the numeric settings. The text, font, length and style globals are changed
// first, so that a store which wrote them by mistake would alter the bytes compared.
TEST_F(ItemTest, StoreWithoutTextFlagLeavesTextsAndFonts) {
    const int n = AddItem(kItemBarcode);
    const std::vector<unsigned char> before = ItemBytes(n);
    std::strcpy(gHumanText, "999");
    SetCText(gHumanFontName, "\x05"
                             "Arial");
    gCodeDataLength = 3;
    gTextStyle = 2;
    StoreItemSettings(n, 0);
    const std::vector<unsigned char> after = ItemBytes(n);
    // The comparison starts at byte 84 because the words before it may well change: they hold
    // settings that a store writes whatever its flags.
    EXPECT_TRUE(std::equal(before.begin() + 84, before.end(), after.begin() + 84)); // texts, lengths, style

    // Flag 2 stores them; in a label layout empty data becomes the sample data.
    gSheet.labelWidth = 1000;
    gCodeData[0] = 0;
    gHumanText[0] = 0;
    StoreItemSettings(n, 2);
    // Both tabs are written even though prefix and suffix are empty, so the field always splits
    // into three parts when it is loaded.
    EXPECT_STREQ(gItems[n]->data, "501234567890\x0b\x0b");
    EXPECT_STREQ(gCodeData, "501234567890");
    EXPECT_EQ(gCodeDataLength, 12);
    EXPECT_EQ(gItems[n]->dataLength, 3); // written before the sample data came in
    EXPECT_STREQ(gItems[n]->humanFont, "\x05"
                                       "Arial");
}

// A template replaces the data but is otherwise treated like it: prefix and suffix are added
// behind tabs in the data field, and gCodeData takes the template too, while itemTemplate keeps
// the bare text.
TEST_F(ItemTest, TemplateBecomesTheDataField) {
    const int n = AddItem(kItemText);
    SetText(gItemTemplate, "0042");
    SetText(gSerialPrefix, "A");
    SetText(gSerialSuffix, "Z");
    StoreItemSettings(n, 4);
    EXPECT_STREQ(gItems[n]->data, "0042\x0b"
                                  "A\x0bZ");
    EXPECT_STREQ(gItems[n]->itemTemplate, "0042");
    EXPECT_STREQ(gCodeData, "0042");
    // The tabs in the template already mark its own prefix and suffix, so the current "A" and "Z"
    // are not added.
    SetText(gItemTemplate, "0042\x0bX\x0bY"); // a template with a tab is stored as it is
    StoreItemSettings(n, 4);
    EXPECT_STREQ(gItems[n]->data, "0042\x0bX\x0bY");
}

TEST_F(ItemTest, NewItemsUpToOneHundred) {
    for (int i = 0; i < kMaxItems; i++)
        ASSERT_EQ(NewLayoutItem(), 0) << i;
    EXPECT_EQ(gSheet.lastItemIndex, 99);
    // Read before the next call, so that the alert found afterwards belongs to the item that was
    // one too many.
    EXPECT_TRUE(TakeAlerts().empty());
    EXPECT_EQ(NewLayoutItem(), 1);
    EXPECT_EQ(gSheet.lastItemIndex, 99);
    EXPECT_EQ(TakeAlerts(), std::vector<std::string>{"Sorry no room for more Label limit reached"});
}

TEST_F(ItemTest, NewItemWithoutMemoryShowsAlert30) {
    AddItem(kItemText);
    // 0 makes the next allocation fail and -1 lets them succeed again. The failed call must leave
    // the table as it was: the index stays at 0 and slot 1 stays empty.
    gMemoryFailAfter = 0;
    EXPECT_EQ(NewLayoutItem(), 1);
    gMemoryFailAfter = -1;
    EXPECT_EQ(gSheet.lastItemIndex, 0);
    EXPECT_EQ(gItems[1], nullptr);
    EXPECT_EQ(TakeAlerts(), std::vector<std::string>{"Sorry no room for more"});
}

// A record given back and taken again for a new item is the same bytes as a new record, whatever
// the old one held.
TEST_F(ItemTest, ARecordTakenAgainIsTheSameBytesAsANewOne) {
    void *held = NewPtr(sizeof(LayoutItem)); // takes any kept record: the next item's is new
    ASSERT_EQ(NewLayoutItem(), 0);
    // The whole record as raw bytes, padding included, so the later comparison also sees bytes
    // that no named field covers.
    const std::vector<unsigned char> fresh(reinterpret_cast<unsigned char *>(gItems[0]),
                                           reinterpret_cast<unsigned char *>(gItems[0] + 1));
    LayoutItem *old = gItems[0];
    // The fill stands for an old item with something in every byte. A new item that set only some
    // of the fields would then keep 0xA5 in the others.
    std::memset(static_cast<void *>(old), 0xA5, sizeof(LayoutItem));
    // The filled pointers are no real blocks, and disposing the item frees what its pointers name,
    // so they must be null first.
    old->extra = nullptr;
    for (Handle &block : old->textBlocks)
        block = nullptr;
    DisposeItem(old);
    // Empties slot 0 and sets the index back, so that the next new item goes into the same slot.
    gItems[0] = nullptr;
    gSheet.lastItemIndex = -1;

    ASSERT_EQ(NewLayoutItem(), 0);
    EXPECT_EQ(gItems[0], old) << "the record given back is taken again";
    const std::vector<unsigned char> again(reinterpret_cast<unsigned char *>(gItems[0]),
                                           reinterpret_cast<unsigned char *>(gItems[0] + 1));
    // Compared byte by byte so that a failure names the offset of the first difference.
    for (size_t i = 0; i < fresh.size(); i++)
        ASSERT_EQ(again[i], fresh[i]) << "byte " << i;
    // Given back only now. Earlier, this block could have been handed out for the second item in
    // place of the record under test.
    DisposePtr(held);
}

TEST_F(ItemTest, DefaultsOfBarcodeAndTextItems) {
    gMagnification = 0;
    gBarHeight = 0;
    // The text item takes over the current length of 7, while the barcode sets it to 12, the
    // length of "501234567890". The text item therefore has to be added first.
    gCodeDataLength = 7;
    const int text = AddItem(kItemText);
    const int barcode = AddItem(kItemBarcode);
    for (int n : {text, barcode}) {
        const LayoutItem *item = gItems[n];
        EXPECT_EQ(item->fontSize, n == barcode ? 0 : 12);
        EXPECT_EQ(item->humanSource, 1);
        EXPECT_EQ(item->colour[0], 100);
        EXPECT_EQ(item->lightMarginMarks, 1);
        EXPECT_EQ(item->repeatGuard, 1);
        EXPECT_STREQ(item->data, "501234567890");
        EXPECT_EQ(item->extra, nullptr);
    }
    EXPECT_EQ(gItems[text]->dataLength, 7);
    EXPECT_EQ(gItems[barcode]->dataLength, 12);
    EXPECT_EQ(gCodeDataLength, 12);
    EXPECT_STREQ(gItems[barcode]->captionFont, "\x09VintrelAB");
    EXPECT_STREQ(gItems[barcode]->symbolFont, "\x09VintrelAB");
    EXPECT_STREQ(gItems[text]->humanFont, "\x09Helvetica");
    EXPECT_STREQ(gItems[text]->captionFont, "");
    // Magnification 100 % and bar height 26 mm when the current values are 0.
    LoadItemSettings(barcode);
    EXPECT_DOUBLE_EQ(gMagnification, 100);
    EXPECT_DOUBLE_EQ(gBarHeight, 26);
}

// The call replaces the whole table: the text and the line go, and a single selected barcode
// stands in slot 0.
TEST_F(ItemTest, SingleBarcodeItem) {
    AddItem(kItemText);
    AddItem(kItemLine);
    EXPECT_EQ(MakeSingleBarcodeItem(), 0);
    ASSERT_EQ(gSheet.lastItemIndex, 0);
    EXPECT_EQ(gItems[0]->kind, kItemBarcode);
    EXPECT_EQ(gItems[0]->selected, 1);
    EXPECT_EQ(gItems[1], nullptr);

    gSheet.labelWidth = 500; // a label layout is left alone
    MakeSingleBarcodeItem();
    EXPECT_EQ(gSheet.lastItemIndex, 0);
}

// The three items own different things: a text block, a recorded picture and a plain handle with
// EPS data.
TEST_F(ItemTest, DisposingFreesTextBlocksPicturesAndGtml) {
    const int text = AddItem(kItemText);
    Handle block = NewHandle(10);
    std::memcpy(HLock(block), "hello", 5);
    HUnlock(block);
    gItemText = block;
    StoreItemSettings(text, 4);
    ASSERT_NE(gItems[text]->textBlocks[0], nullptr);
    const int picture = AddItem(kItemPicture);
    Rect frame{0, 0, 10, 10};
    OpenPicture(&frame);
    SetItemPicture(gItems[picture], ClosePicture());
    const int eps = AddItem(kItemPicture);
    // The kind in barHeight tells what `extra` holds: here a handle from NewHandle, and in the
    // item before it a picture.
    gItems[eps]->barHeight = kPictureEps;
    gItems[eps]->extra = NewHandle(100);
    DisposeAllItems();
    for (int n : {text, picture, eps})
        EXPECT_EQ(gItems[n], nullptr);
    EXPECT_EQ(gSheet.lastItemIndex, 2); // left as it is
    // The slots are empty now but the index still says three items, so the test brings the two
    // into line itself.
    gSheet.lastItemIndex = -1;
}

TEST_F(ItemTest, StoreSettingsInSelectionStoresSelectedItemsOnly) {
    gSheet.labelWidth = 1000;
    const int a = AddItem(kItemText);
    const int b = AddItem(kItemText);
    gItems[b]->selected = 1;
    gHumanFontSize = 33;
    // A store also writes the current selected flag into the item, so with 1 here item b stays
    // selected after it has been stored.
    gItemSelected = 1;
    StoreSettingsInSelection(0);
    // 12 is the size that a new text item starts with, so item a was not stored.
    EXPECT_EQ(gItems[a]->fontSize, 12);
    EXPECT_EQ(gItems[b]->fontSize, 33);
    gSheet.labelWidth = 0; // single-code mode: every item
    StoreSettingsInSelection(0);
    EXPECT_EQ(gItems[a]->fontSize, 33);
}

// The expected levels fit microns / 50, scaled down by the magnification: 100 microns give 2 at
// 100 % and 1 at 200 %. 400 microns would give 8 and are capped, and a negative reduction gives 0.
TEST_F(ItemTest, ReductionLevelFromTheLoadedItem) {
    const struct {
        int family, microns, outputKind, labelWidth;
        double magnification;
        int level;
    } rows[] = {
        {kFamilyCode39, 100, 4, 0, 100, 2},    // 100 / 50
        {kFamilyCode39, 400, 4, 0, 100, 5},    // capped at 5
        {kFamilyEan13, 400, 4, 0, 100, 3},     // and at 3 for the EAN family
        {kFamilyCode39, 100, 0, 1000, 100, 0}, // picture output
        {kFamilyCode39, 100, 2, 0, 100, 0},    // vector output of a single code
        {kFamilyCode39, 100, 2, 1000, 100, 2}, // ... but not in a label layout
        {kFamilyCode39, 100, 4, 0, 200, 1},    {kFamilyCode39, -100, 4, 0, 100, 0},
    };
    const int n = AddItem(kItemBarcode);
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << row.family << " " << row.microns << " " << row.outputKind);
        gCodeFamily = row.family;
        gBwrMicrons = row.microns;
        gMagnification = row.magnification;
        gOutputKind = row.outputKind;
        // The output kind and the label width count at loading time, so both are set before the
        // load below.
        gSheet.labelWidth = row.labelWidth;
        StoreItemSettings(n, 0);
        // 9 lies above both caps, so a load that did not write the level would fail in every row.
        gBwrLevel = 9;
        LoadItemSettings(n);
        EXPECT_EQ(gBwrLevel, row.level);
    }
}

TEST_F(ItemTest, GtmlBlockNamesTheDataSourceAndHoldsTheText) {
    const int n = AddItem(kItemText);
    Handle text = NewHandle(6);
    std::memcpy(HLock(text), "Hello", 5);
    HUnlock(text);
    gItemText = text;
    SetPString(gItemSourceName, "Company Name");
    StoreItemSettings(n, 4);
    Handle block = gItems[n]->textBlocks[0];
    ASSERT_NE(block, nullptr);
    // The comparison reads the block as a C string, so the store must also have put a NUL behind
    // the last mark.
    EXPECT_STREQ(reinterpret_cast<const char *>(HLock(block)),
                 "<<GTML>>\r<<Item>>\rCompany Name<<\\Item>>\r<<Text>>\rHello<<\\Text>>\r");
    HUnlock(block);

    SetPString(gItemSourceName, "other");
    LoadItemSettings(n);
    EXPECT_EQ(PString(gItemSourceName), "Company Name");
    // The text itself stays in the handle that was stored; the load does not swap in another one.
    EXPECT_EQ(gItemText, text);

    // An empty name reads as "Default"; a block that is no GTML gives "Default" too.
    SetPString(gItemSourceName, "");
    StoreItemSettings(n, 4);
    LoadItemSettings(n);
    EXPECT_EQ(PString(gItemSourceName), "Default");
    // Six bytes, so the NUL goes in as well. They overwrite the start of the "<<GTML>>" mark, and
    // the block no longer counts as GTML.
    std::memcpy(HLock(gItems[n]->textBlocks[0]), "plain", 6);
    HUnlock(gItems[n]->textBlocks[0]);
    SetPString(gItemSourceName, "other");
    ReadItemGtml(n);
    EXPECT_EQ(PString(gItemSourceName), "Default");
}

// The name a block gives, whatever its shape: with or without a NUL at its end, cut short, with
// no item element (the name stays as it was), empty.
TEST_F(ItemTest, GtmlBlocksOfEveryShapeNameTheSource) {
    const int n = AddItem(kItemText);
    // The results fall into three groups. A block without the full "<<GTML>>" mark gives
    // "Default", and so does an item element with no name. A proper block with no item element
    // leaves "other" alone. Some literals are given with an explicit length, because they hold
    // zeros or are cut short in the middle of a mark.
    const struct {
        std::string bytes; // the whole block
        std::string name;
    } cases[] = {
        {std::string("<<GTML>>\r<<Item>>\rShop<<\\Item>>\r", 30) + '\0', "Shop"},
        {"<<GTML>>\r<<Item>>\rShop<<\\Item>>\r", "Shop"},
        {"<<GTML>>\r<<Item>>\rShop", "Shop"},
        {std::string("<<GTML>>\r<<Item>>\rShop\0tail", 27), "Shop"},
        {"<<GTML>>\r<<Item>>\r<<\\Item>>\r", "Default"},
        {"<<GTML>>\r<<Text>>\rx<<\\Text>>\r", "other"},
        {"<<GTML>>", "other"},
        {"<<GTML>>\r", "other"},
        {"<<GTML>", "Default"},
        {std::string("<<GT\0ML>>\r<<Item>>\rShop", 24), "Default"},
        {"", "Default"},
        {std::string("<<GTML>>\r\0<<Item>>\rX", 20), "other"}, // nothing behind the first zero is read
        {"<<GTML>>\r<<It", "Default"},
        {"<<GTML>>\r<<Item>>\rShop<<\\", "Shop"},
        {"<<GTML>>\r<<Item>>\r" + std::string(300, 'n'), std::string(255, 'n')},
        {std::string("<<GTML>>\r<<Item>>\rShop<<\\Item>>\r", 31) + std::string(40, '\0'), "Shop"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes);
        // Exactly as large as the case, with no terminator added: the reader has to stop at the
        // end of the handle by its size.
        Handle block = NewHandle(int32_t(c.bytes.size()));
        ASSERT_NE(block, nullptr);
        if (!c.bytes.empty()) std::memcpy(HLock(block), c.bytes.data(), c.bytes.size());
        HUnlock(block);
        // The item owns its block, so the one from the case before is freed before the pointer is
        // replaced.
        DisposeHandle(gItems[n]->textBlocks[0]);
        gItems[n]->textBlocks[0] = block;
        SetPString(gItemSourceName, "other");
        ReadItemGtml(n);
        EXPECT_EQ(PString(gItemSourceName), c.name);
    }
}

// The result is the offset at which the content begins plus 6, whatever the length of the content,
// or -1 when there is no "<<". In the first call "<<Item>>\r" takes 9 characters, hence 9 + 6.
TEST_F(ItemTest, ParseGtmlTagTakesLetterAndContent) {
    char letter[2] = {'?', 0};
    // Room for seven characters and the terminator, which is why the long name further down ends
    // as "A much ".
    char content[8];
    EXPECT_EQ(ParseGtmlTag("<<Item>>\rName<<\\Item>>\r", letter, content, sizeof content), 9 + 6);
    EXPECT_STREQ(letter, "I");
    EXPECT_STREQ(content, "Name");
    letter[0] = '?';
    // For a letter that is not known, the content starts directly behind "<<", so "Xyz" itself is
    // the content.
    ParseGtmlTag("<<Xyz<<\\Xyz>>", letter, content, sizeof content);
    EXPECT_EQ(letter[0], '?'); // another letter leaves it
    EXPECT_STREQ(content, "Xyz");
    ParseGtmlTag("<<Item>>\rA much longer name<<\\Item>>", letter, content, sizeof content);
    EXPECT_STREQ(content, "A much "); // cut to the buffer
    EXPECT_EQ(ParseGtmlTag("no element", letter, content, sizeof content), -1);

    // Single '<' and "<<" without a backslash are no marks of their kind.
    const struct {
        const char *text;
        // When the text ends inside the opening mark, the content counts as starting at the end of
        // the text: "x<<" gives 3 + 6. The result can thus lie beyond the text and is no index to
        // use unchecked.
        int result;
        const char *content;
    } cases[] = {
        {"a<b<<Item>>\rN<<\\Item>>", 3 + 9 + 6, "N"},
        {"<<Item>>\rN<<x<\\<<\\Item", 9 + 6, "N<<x<\\"},
        {"x<", -1, ""},
        {"<", -1, ""},
        {"x<<", 3 + 6, ""},
        {"<<T", 3 + 6, ""},
        {"<<\\", 2 + 6, "\\"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Fills all eight bytes and leaves no terminator, so the routine has to write one itself,
        // even where it finds no element and returns -1.
        std::memset(content, 'z', sizeof content);
        EXPECT_EQ(ParseGtmlTag(c.text, letter, content, sizeof content), c.result);
        EXPECT_STREQ(content, c.content);
    }
}
