// The item table: new items and their defaults, freeing items, and the copying of an item's
// settings into the current code settings (LoadItemSettings) and back (StoreItemSettings), with
// the GTML block that names the item's data source.
//
// Packed words of the record (see LayoutItem): each is built by adding its shifted parts and
// read back with division and masks. Word 22: font chosen + rotation x 2 + extra margin x 2048;
// 36: end bars + size options x 2 + requested width x 16; 38: parallel bars + entered height
// (1/10 mm) x 2; 42: human-readable + data source x 2; 46: no check digit + spot colour x 2 +
// serial base x 4 + second import file x 16; 52: cut marks + ratio code x 4; 56: text above +
// import kind x 2 + layer x 32 + labels left x 128; 78: guard bars extended + repeat count x 128.
#include "layout/items.h"

#include "frame/globals/globals.h"
#include "layout/selection.h"
#include "output/globals/colours.h"
#include "symbology/codetypes.h"
#include "symbology/maker.h"
#include "symbology/settings.h"
#include "toolbox/memory.h"
#include "toolbox/strings.h"
#include "toolbox/windows.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <string>

static const char kVerticalTab = 11;
static const char kDefaultData[] = "501234567890";

// ---- Bounded texts ----

// Copies the C text into dest (size bytes), cut to size - 1 characters and ended by a NUL.
static void CopyText(char *dest, int size, const char *source) {
    const size_t n = strnlen(source, size_t(size - 1));
    std::memcpy(dest, source, n);
    dest[n] = 0;
}

// Fills a text field with the parts one after another, cut to kItemFieldBytes - 1 characters,
// the rest of the field zero.
static void JoinField(char *field, std::initializer_list<const char *> parts) {
    std::memset(field, 0, kItemFieldBytes);
    size_t used = 0;
    for (const char *part : parts) {
        const size_t n = strnlen(part, kItemFieldBytes - 1 - used);
        std::memcpy(field + used, part, n);
        used += n;
    }
}

// The parts one after another, as JoinField writes them into a field, without the field's limit.
static std::string JoinedText(std::initializer_list<const char *> parts) {
    std::string text;
    for (const char *part : parts)
        text.append(part, strnlen(part, kCodeDataSize - 1));
    return text;
}

// The C text of a Str255 as stored in the fields: from the length byte on, to the first NUL.
static const char *StrText(const unsigned char *text) {
    return reinterpret_cast<const char *>(text);
}

// Position of the first vertical tab at or after `from`, or -1.
static int FindTab(const char *text, int from) {
    for (int i = from; text[i]; i++)
        if (text[i] == kVerticalTab) return i;
    return -1;
}

// Position of the vertical tab that follows a Str255 at the start of a field. The Str255's first
// byte is its length, which may itself be 11, so the search starts behind it; a field that holds
// only a leading tab had an empty Str255 in front of it.
static int FindTabAfterPString(const char *text) {
    if (!text[0]) return -1;
    const int tab = FindTab(text, 1);
    if (tab < 0 && text[0] == kVerticalTab) return 0;
    return tab;
}

// Copies text[0..end) (end -1: the whole text) into dest of size bytes.
static void CopyTextPart(char *dest, int size, const char *text, int end) {
    const int n = end < 0 ? int(strnlen(text, size_t(size - 1))) : std::min(end, size - 1);
    std::memcpy(dest, text, size_t(n));
    dest[n] = 0;
}

// ---- Data longer than the data field ----

// The data field holds 254 characters: when a barcode item's "data VT prefix VT suffix" is longer,
// the whole text is kept in text block 2 behind this mark (saved, loaded and copied with the item), and the
// field keeps its first characters for readers that know only the field.
static const char kLongDataMark[] = "<<Data>>\r";
constexpr size_t kLongDataMarkLength = sizeof kLongDataMark - 1;
constexpr int kLongDataBlock = 1;

static bool IsLongDataBlock(Handle block) {
    if (!block || GetHandleBytes(block) < int32_t(kLongDataMarkLength)) return false;
    const bool marked = std::memcmp(HLock(block), kLongDataMark, kLongDataMarkLength) == 0;
    HUnlock(block);
    return marked;
}

// Keeps the whole text in the item's long-data block when the field cut it; otherwise drops a
// long-data block (a block 2 of other content is left alone).
static void StoreLongData(LayoutItem *item, const std::string &text) {
    Handle &block = item->textBlocks[kLongDataBlock];
    if (item->kind != kItemBarcode || text.size() <= size_t(kItemFieldBytes - 1)) {
        if (IsLongDataBlock(block)) {
            DisposeHandle(block);
            block = nullptr;
        }
        return;
    }
    if (block && !IsLongDataBlock(block)) return; // block 2 holds something else: the field's text stays
    const int32_t size = int32_t(kLongDataMarkLength + text.size());
    Handle fresh = NewHandle(size);
    if (!fresh) return; // the item keeps the field's first characters
    unsigned char *bytes = HLock(fresh);
    std::memcpy(bytes, kLongDataMark, kLongDataMarkLength);
    std::memcpy(bytes + kLongDataMarkLength, text.data(), text.size());
    HUnlock(fresh);
    DisposeHandle(block);
    block = fresh;
}

// The whole "data VT prefix VT suffix" text of the item: a barcode item's long-data block when the
// field holds that block's first characters, else the field's text.
static std::string ItemDataText(const LayoutItem *item) {
    const std::string field(item->data, strnlen(item->data, kItemFieldBytes));
    const Handle block = item->textBlocks[kLongDataBlock];
    if (item->kind != kItemBarcode || field.size() < size_t(kItemFieldBytes - 1) || !IsLongDataBlock(block))
        return field;
    const size_t size = size_t(GetHandleBytes(block)) - kLongDataMarkLength;
    const char *text = reinterpret_cast<const char *>(HLock(block)) + kLongDataMarkLength;
    std::string whole(text, strnlen(text, size));
    HUnlock(block);
    // A field written since (by a writer that knows only the field) wins over the block.
    if (whole.size() <= field.size() || whole.compare(0, field.size(), field) != 0) return field;
    return whole.substr(0, kCodeDataSize - 1);
}

// ---- The table ----

LayoutItem *GetLayoutItem(int n) {
    if (n < 0 || n >= kMaxItems || n > gSheet.lastItemIndex) return nullptr;
    return gItems[n];
}

// The entry n of the table whatever the last index says (the loaders work on entries being
// filled).
static LayoutItem *ItemEntry(int n) {
    return n >= 0 && n < kMaxItems ? gItems[n] : nullptr;
}

bool ItemHoldsPicture(const LayoutItem *item) {
    switch (item->kind) {
    case kItemPicture:
        return item->barHeight != kPictureEps;
    case kItemBackground:
    case kItemBarcode:
        return true;
    default:
        return false;
    }
}

PicHandle GetItemPicture(const LayoutItem *item) {
    return reinterpret_cast<PicHandle>(item->extra);
}

void SetItemPicture(LayoutItem *item, PicHandle picture) {
    item->extra = reinterpret_cast<Handle>(picture);
}

static void DisposeItemExtra(LayoutItem *item) {
    if (!item->extra) return;
    if (ItemHoldsPicture(item))
        KillPicture(GetItemPicture(item));
    else
        DisposeHandle(item->extra);
    item->extra = nullptr;
}

void DisposeItem(LayoutItem *item) {
    if (!item) return;
    DisposeItemExtra(item);
    for (Handle &block : item->textBlocks) {
        DisposeHandle(block);
        block = nullptr;
    }
    DisposePtr(item);
}

// A real rounded to the nearest hundredth, as a count of hundredths in 0..limit.
static uint32_t Hundredths(double value, uint32_t limit) {
    if (!(value > 0)) return 0;
    const double h = std::floor(value * 100 + 0.5);
    return h >= double(limit) ? limit : uint32_t(h);
}

// Magnification x 100 in 30 bits: the low 16 at 26 (what older readers take), the rest in the
// extension word; the bar height x 100 at 28 (not for picture items, whose word 28 is their
// kind). Hundredths are rounded, so that a typed 80.3 % comes back as 80.3 %.
static void StoreSizeWords(LayoutItem *item, double magnification, double barHeight) {
    const uint32_t hundredths = Hundredths(magnification, 0x3FFFFFFF);
    item->magnification = uint16_t(hundredths & 0xFFFF);
    item->extension =
        uint16_t((item->extension & kItemOneLineText) | kItemExtended | ((hundredths >> 16) & kItemMagnificationHigh));
    if (item->kind != kItemPicture) item->barHeight = int16_t(Hundredths(barHeight, 0xFFFF));
}

// The record's words end where its eight text fields begin, and the handles follow the fields
// without a gap: NewLayoutItem clears the words and handles, SetItemDefaults the fields.
static_assert(offsetof(LayoutItem, serialEnd) + kItemFieldBytes == offsetof(LayoutItem, extra) &&
                  offsetof(LayoutItem, captionFont) + 8 * kItemFieldBytes == offsetof(LayoutItem, extra),
              "the text fields lie between the words and the handles");

int NewLayoutItem() {
    if (gSheet.lastItemIndex < -1) gSheet.lastItemIndex = -1;
    if (gSheet.lastItemIndex >= kMaxItems - 1) {
        AlertListString(31); // "Sorry no room for more Label limit reached"
        return 1;
    }
    const int n = ++gSheet.lastItemIndex;
    // The record may be one just given back: its words and handles are cleared here, its text
    // fields by SetItemDefaults, so that it is the same bytes as a new one.
    LayoutItem *item = static_cast<LayoutItem *>(NewPtrUncleared(sizeof(LayoutItem)));
    gItems[n] = item;
    if (!item) {
        AlertListString(30); // "Sorry no room for more"
        gSheet.lastItemIndex--;
        return 1;
    }
    std::memset(static_cast<void *>(item), 0, offsetof(LayoutItem, captionFont));
    std::memset(static_cast<void *>(&item->extra), 0, sizeof(LayoutItem) - offsetof(LayoutItem, extra));
    SetItemDefaults(n);
    return 0;
}

void SetItemDefaults(int n) {
    LayoutItem *item = ItemEntry(n);
    if (!item) return;
    const bool barcode = item->kind == kItemBarcode;
    item->bounds = Rect{0, 0, 0, 0};
    item->family = 0;
    // The x 100 form from the start, so that a default of 0.5 mm or 1,200 % reads back as it is.
    item->extension = 0;
    StoreSizeWords(item, gMagnification != 0 ? gMagnification : 100, gBarHeight != 0 ? gBarHeight : 26);
    item->bwrMicrons = 0;
    item->fontSize = barcode ? 0 : 12;
    item->bearerWidth = 0;
    item->sizeOptions = 0;
    item->enteredHeight = 0;
    item->hGauges = 0;
    item->humanSource = 1; // human-readable text on, fixed data
    item->lineAbove = 0;
    item->serialFlags = 0;
    item->variant = 0;
    item->transparent = 0;
    item->ratioCutMarks = 0;
    item->textVerticalAlign = 0;
    item->layerFlags = 0;
    item->colour[0] = 100;
    for (int i = 1; i < 4; i++)
        item->colour[i] = 0;
    for (int16_t &channel : item->background)
        channel = 0;
    item->lightMarginMarks = 1;
    item->humanTextStyle = 0;
    item->repeatGuard = 1;
    item->selected = 0;
    item->inset = 0;
    item->fontRotation = 0;

    if (barcode) {
        item->dataLength = 12;
        gCodeDataLength = 12;
        gHumanTextLength = 12;
    } else {
        item->dataLength = gCodeDataLength;
    }
    item->secondLength = 0;

    static const char kSymbolFont[] = "\x09VintrelAB";
    static const char kTextFont[] = "\x09Helvetica";
    std::memset(item->captionFont, 0, kItemFieldBytes);
    std::memset(item->humanFont, 0, kItemFieldBytes);
    std::memset(item->symbolFont, 0, kItemFieldBytes);
    if (barcode) {
        CopyText(item->captionFont, kItemFieldBytes, kSymbolFont);
        CopyText(item->humanFont, kItemFieldBytes, kSymbolFont);
        CopyText(item->symbolFont, kItemFieldBytes, kSymbolFont);
    } else {
        CopyText(item->humanFont, kItemFieldBytes, kTextFont);
    }

    JoinField(item->data, {kDefaultData});
    for (char *field : {item->secondField, item->itemTemplate, item->serialIncrement, item->serialEnd})
        std::memset(field, 0, kItemFieldBytes);

    gItemText = nullptr;
    item->extra = nullptr;
    for (Handle &block : item->textBlocks)
        block = nullptr;
    item->textAlign = 0;
    item->textStyle = 0;
}

void DisposeItemList(LayoutItem **items, SheetLayout *header) {
    if (header->lastItemIndex >= 0) {
        for (int i = std::min<int>(header->lastItemIndex, kMaxItems - 1); i >= 0; i--) {
            DisposeItem(items[i]);
            items[i] = nullptr;
            header->lastItemIndex--;
        }
        header->lastItemIndex = -1;
        gItemText = nullptr;
        gSelectedKinds = 0;
        InvalLayoutWindow();
    }
}

void DisposeAllItems() {
    for (int i = std::min<int>(gSheet.lastItemIndex, kMaxItems - 1); i >= 0; i--) {
        DisposeItem(gItems[i]);
        gItems[i] = nullptr;
    }
}

int MakeSingleBarcodeItem() {
    if (gSheet.labelWidth != 0) return 0;
    DisposeItemList(gItems, &gSheet);
    if (NewLayoutItem() == 0) {
        LayoutItem *item = gItems[gSheet.lastItemIndex];
        item->selected = 1;
        item->kind = kItemBarcode;
    }
    return 0;
}

// ---- Loading an item ----

// The reduction level for the loaded reduction and magnification: microns / (50 x magnification
// / 100), 0 for picture output, and for vector output outside a label layout; 0 to 5, or to 3 for
// the families whose glyphs have fewer levels.
static void SetBwrLevelFromItem() {
    int level = 0;
    const bool computed = gOutputKind != 0 && (gSheet.labelWidth != 0 || (gOutputKind != 2 && gOutputKind != 3));
    const double divisor = 50 * gMagnification / 100;
    if (computed && divisor != 0) {
        const double value = gBwrMicrons / divisor;
        level = std::isfinite(value) && std::fabs(value) < 1e6 ? int(value) : 0;
    }
    int limit = 5;
    switch (gCodeFamily) {
    case kFamilyEan13:
    case kFamilyBookland:
    case kFamilyIssn:
    case kFamilyEan8:
    case kFamilyCode128:
    case kFamilyGs1128:
    case kFamilyCodabar:
    case kFamilyUpcA:
    case kFamilyUpcE:
    case kFamilyMsBel:
    case kFamilyMsShoe:
        limit = 3;
        break;
    default:
        break;
    }
    if (level > limit) level = limit;
    if (level < 0) level = 0;
    gBwrLevel = level;
}

// The magnification of the record; sets newStyle when it is held x 100.
static double ItemMagnification(const LayoutItem *item, bool *newStyle) {
    const uint32_t low = item->magnification;
    if (item->extension & kItemExtended) {
        *newStyle = true;
        return double((uint32_t(item->extension & kItemMagnificationHigh) << 16) | low) / 100;
    }
    // Older records: x 100 from 1,000 on (read unsigned, so that values written past 327.67 %
    // come back), whole percent below.
    *newStyle = low >= 1000;
    return *newStyle ? double(low) / 100 : double(low);
}

void LoadItemSettings(int n) {
    const LayoutItem *item = ItemEntry(n);
    if (!item) return;
    const bool picture = item->kind == kItemPicture;

    const int word22 = item->fontRotation;
    gHumanFontChosen = word22 & 1;
    gRotation = (word22 / 2) & 1023;
    gExtraMargin = word22 / 2048;

    gItemRect = item->bounds;
    gCodeFamily = item->family;

    bool newStyle = false;
    gMagnification = ItemMagnification(item, &newStyle);
    if (!picture) {
        // The style of the record alone decides: a new-style height of 1.00 mm or less is still
        // hundredths of a millimetre.
        const uint16_t height = uint16_t(item->barHeight);
        gBarHeight = newStyle ? height / 100.0 : double(item->barHeight);
    }

    gBwrMicrons = item->bwrMicrons;
    SetBwrLevelFromItem();

    gHumanFontSize = item->fontSize;
    gBearerLineWidth = item->bearerWidth;
    const uint16_t word36 = uint16_t(item->sizeOptions);
    gEndBars = word36 & 1;
    gSizeOptions = (word36 >> 1) & 7;
    gRequestedWidthMm = word36 >> 4;
    const uint16_t word38 = uint16_t(item->enteredHeight);
    gParallelBars = word38 & 1;
    if (newStyle || item->barHeight >= 100) gBarHeightEntered = (word38 >> 1) / 10.0;
    if (gSizeOptions & 4) gBarHeight = gBarHeightEntered;

    gHGauges = item->hGauges;
    gHumanReadable = item->humanSource & 1;
    if (gHumanReadable && (item->extension & (kItemExtended | kItemOneLineText)) == (kItemExtended | kItemOneLineText))
        gHumanReadable = 4;
    gDataSource = item->humanSource / 2;

    if (!picture) {
        gLineAboveHumanText = item->lineAbove;
        const int word46 = item->serialFlags;
        gNoCheckDigit = word46 & 1;
        gSpotColourMode = (word46 >> 1) & 1;
        gSerialBase = (word46 >> 2) & 3;
        gUseSecondImportFile = (word46 >> 4) & 1;
    }

    gCodeVariant = item->variant;
    gTransparent = item->transparent;
    gCutMarks = item->ratioCutMarks & 3;
    gWideRatio = item->ratioCutMarks / 4;
    if (gWideRatio == 9) gWideRatio = -1;
    gTextVerticalAlign = item->textVerticalAlign;
    const uint16_t word56 = uint16_t(item->layerFlags);
    gRepeatLeft = word56 >> 7;
    gItemLayer = (word56 >> 5) & 3;
    gImportKind = (word56 >> 1) & 15;
    gHumanTextAbove = word56 & 1;

    gColourBlack = item->colour[0];
    gColourCyan = item->colour[1];
    gColourMagenta = item->colour[2];
    gColourYellow = item->colour[3];
    gBackgroundBlack = item->background[0];
    gBackgroundCyan = item->background[1];
    gBackgroundMagenta = item->background[2];
    gBackgroundYellow = item->background[3];
    gLightMarginMarks = item->lightMarginMarks;
    gHumanTextStyle = item->humanTextStyle;
    const uint16_t word78 = uint16_t(item->repeatGuard);
    gRepeatCount = word78 >> 7;
    gGuardBarsExtended = word78 & 1;
    gItemSelected = item->selected;
    gCodeDataLength = item->dataLength;
    gSecondFieldLength = item->secondLength;
    gTextStyle = item->textStyle;
    gTextAboveAlign = item->textAlign;

    // The caption font, and the spot colour's name behind a tab.
    std::memset(gCaptionFont, 0, sizeof gCaptionFont);
    CopyText(reinterpret_cast<char *>(gCaptionFont), sizeof gCaptionFont, item->captionFont);
    if (gSpotColourMode == 1) {
        const int tab = FindTabAfterPString(item->captionFont);
        if (tab >= 0) {
            std::memset(gSpotColourName, 0, sizeof gSpotColourName);
            CopyText(reinterpret_cast<char *>(gSpotColourName), sizeof gSpotColourName, item->captionFont + tab + 1);
            gCaptionFont[tab] = 0;
        }
    }
    std::memset(gHumanFontName, 0, sizeof gHumanFontName);
    CopyText(reinterpret_cast<char *>(gHumanFontName), sizeof gHumanFontName, item->humanFont);

    // The symbol font, and the ask-at-print question behind a tab.
    std::memset(gSymbolFontName, 0, sizeof gSymbolFontName);
    CopyText(reinterpret_cast<char *>(gSymbolFontName), 255, item->symbolFont);
    gAskPrompt[0] = 0;
    const int promptTab = FindTabAfterPString(item->symbolFont);
    if (promptTab >= 0) {
        CopyText(gAskPrompt, kItemTextSize, item->symbolFont + promptTab + 1);
        gSymbolFontName[promptTab] = 0;
    }

    // The data, the serial prefix and the serial suffix, separated by tabs.
    const std::string dataText = ItemDataText(item);
    const int dataTab = FindTab(dataText.c_str(), 0);
    CopyTextPart(gCodeData, kCodeDataSize, dataText.c_str(), dataTab);
    gSerialPrefix[0] = 0;
    gSerialSuffix[0] = 0;
    if (dataTab >= 0) {
        const char *rest = dataText.c_str() + dataTab + 1;
        const int prefixTab = FindTab(rest, 0);
        CopyTextPart(gSerialPrefix, kItemTextSize, rest, prefixTab);
        if (prefixTab >= 0) CopyText(gSerialSuffix, kItemTextSize, rest + prefixTab + 1);
    }
    CopyText(gHumanText, kCodeDataSize, gCodeData);
    CopyText(gSecondField, kCodeDataSize, item->secondField);
    CopyText(gAddOnDigits, kCodeDataSize, item->secondField);

    if (item->kind == kItemBarcode) {
        // As long as the data may be: the data is split whole.
        static char human[kCodeDataSize];
        char addOn[kItemFieldBytes];
        CopyText(human, kCodeDataSize, gHumanText);
        CopyText(addOn, kItemFieldBytes, gAddOnDigits);
        SplitCodeText(human, int(std::strlen(human)), addOn, int(std::strlen(addOn)));
        gCodeDataLength = item->dataLength;
    }

    CopyText(gItemTemplate, kItemTextSize, item->itemTemplate);
    CopyText(gItemSerialIncrement, kItemTextSize, item->serialIncrement);
    CopyText(gItemSerialEnd, kItemTextSize, item->serialEnd);
    gItemText = item->extra;
    ReadItemGtml(n);
}

// ---- Storing an item ----

int StoreItemSettings(int n, int textFlag) {
    LayoutItem *item = ItemEntry(n);
    if (!item) return 0;
    const bool picture = item->kind == kItemPicture;
    InvalItemBounds(n);
    if (item->kind == kItemBarcode) gRotation = 0;

    // Five bits hold the extra margin.
    const int extraMargin = std::clamp(gExtraMargin, 0, 15);
    item->inset = int16_t(gInset);
    item->fontRotation = int16_t((gHumanFontChosen & 1) + ((gRotation * 2) & 1023) + extraMargin * 2048);
    item->family = int16_t(gCodeFamily);

    if (gHumanReadable == 4)
        item->extension |= kItemOneLineText;
    else
        item->extension &= uint16_t(~kItemOneLineText);
    StoreSizeWords(item, gMagnification, gBarHeight);

    item->bwrMicrons = int16_t(gBwrMicrons);
    item->fontSize = int16_t(gHumanFontSize);
    item->bearerWidth = int16_t(gBearerLineWidth);
    item->sizeOptions = int16_t((gEndBars & 1) + (gSizeOptions & 7) * 2 + std::clamp(gRequestedWidthMm, 0, 4095) * 16);
    const int entered = int(Hundredths(gBarHeightEntered / 10, 32767)); // tenths of a millimetre
    item->enteredHeight = int16_t((gParallelBars & 1) + entered * 2);
    item->hGauges = int16_t(gHGauges);
    item->humanSource = int16_t((gHumanReadable != 0 ? 1 : 0) + (gDataSource & 0x3FFF) * 2);
    if (!picture) {
        item->lineAbove = int16_t(gLineAboveHumanText);
        item->serialFlags = int16_t((gNoCheckDigit & 1) + (gSpotColourMode & 1) * 2 + (gSerialBase & 3) * 4 +
                                    (gUseSecondImportFile & 1) * 16);
    }
    item->variant = int16_t(gCodeVariant);
    item->transparent = int16_t(gTransparent);
    const int ratioCode = gWideRatio == -1 ? 9 : gWideRatio;
    item->ratioCutMarks = int16_t((gCutMarks & 3) + ratioCode * 4);
    item->textVerticalAlign = int16_t(gTextVerticalAlign);
    item->layerFlags =
        int16_t((gHumanTextAbove & 1) + (gImportKind & 15) * 2 + (gItemLayer & 3) * 32 + (gRepeatLeft & 511) * 128);
    item->colour[0] = int16_t(gColourBlack);
    item->colour[1] = int16_t(gColourCyan);
    item->colour[2] = int16_t(gColourMagenta);
    item->colour[3] = int16_t(gColourYellow);
    item->background[0] = int16_t(gBackgroundBlack);
    item->background[1] = int16_t(gBackgroundCyan);
    item->background[2] = int16_t(gBackgroundMagenta);
    item->background[3] = int16_t(gBackgroundYellow);
    item->lightMarginMarks = int16_t(gLightMarginMarks);
    item->humanTextStyle = int16_t(gHumanTextStyle);
    item->repeatGuard = int16_t((gGuardBarsExtended & 1) + (gRepeatCount & 511) * 128);
    item->selected = int16_t(gItemSelected);

    if (textFlag == 2 || textFlag == 4) {
        item->textAlign = int16_t(gTextAboveAlign);
        item->textStyle = int16_t(gTextStyle);
        const char tab[2] = {kVerticalTab, 0};
        if (gSpotColourMode == 1)
            JoinField(item->captionFont, {StrText(gCaptionFont), tab, StrText(gSpotColourName)});
        else
            JoinField(item->captionFont, {StrText(gCaptionFont)});
        JoinField(item->humanFont, {StrText(gHumanFontName)});
        gSymbolFontName[127] = 0;
        JoinField(item->symbolFont, {StrText(gSymbolFontName), tab, gAskPrompt});
        item->dataLength = gCodeDataLength;
        item->secondLength = gSecondFieldLength;

        if (gCodeData[0] == 0 && gSheet.labelWidth != 0) {
            CopyText(gCodeData, kCodeDataSize, kDefaultData);
            CopyText(gHumanText, kCodeDataSize, kDefaultData);
            gCodeDataLength = 12;
            gHumanTextLength = 12;
        }
        if (gItemTemplate[0]) CopyText(gCodeData, kCodeDataSize, gItemTemplate);
        // The field keeps what fits of the joined text; the long-data block keeps it whole.
        const std::string joined = JoinedText({gHumanText, tab, gSerialPrefix, tab, gSerialSuffix});
        JoinField(item->data, {joined.c_str()});
        StoreLongData(item, gItemTemplate[0] ? std::string() : joined);
        JoinField(item->secondField, {gSecondField});
        if (gItemTemplate[0]) {
            if (std::strchr(gItemTemplate, kVerticalTab))
                JoinField(item->data, {gItemTemplate});
            else
                JoinField(item->data, {gItemTemplate, tab, gSerialPrefix, tab, gSerialSuffix});
        }
        JoinField(item->itemTemplate, {gItemTemplate});
        JoinField(item->serialIncrement, {gItemSerialIncrement});
        JoinField(item->serialEnd, {gItemSerialEnd});
        item->extra = gItemText;
        WriteItemGtml(n);
    }

    InvalItemBounds(n);
    return 0;
}

void StoreSettingsInSelection(int textFlag) {
    for (int i = 0; i <= gSheet.lastItemIndex && i < kMaxItems; i++) {
        const LayoutItem *item = gItems[i];
        if (item && (item->selected || gSheet.labelWidth == 0)) StoreItemSettings(i, textFlag);
    }
}

// ---- The GTML block ----

static const char kGtmlHead[] = "<<GTML>>\r<<Item>>\r";
static const char kGtmlItemEnd[] = "<<\\Item>>\r";
static const char kGtmlTextStart[] = "<<Text>>\r";
static const char kGtmlTextEnd[] = "<<\\Text>>\r";

// Appends text[0..n) to the block's bytes at *used, cut to the block's last byte but one.
static void AppendBlockText(unsigned char *bytes, size_t size, size_t *used, const char *text, size_t n) {
    n = std::min(n, size - 1 - std::min(*used, size - 1));
    std::memcpy(bytes + *used, text, n);
    *used += n;
}

void WriteItemGtml(int n) {
    LayoutItem *item = ItemEntry(n);
    if (!item) return;
    // Only a text item's extra data is text; a picture's is no block to read.
    Handle text = item->kind == kItemText ? gItemText : nullptr;
    const int32_t textSize = text ? GetHandleSize(text) : 0;
    const int nameLength = gItemSourceName[0];
    const int32_t size = textSize + nameLength + 100;
    Handle block = NewHandle(size);
    if (!block) return; // the item keeps the block it had

    // The element texts are written into the new (zero-filled) block where they end.
    unsigned char *bytes = HLock(block);
    size_t used = 0;
    AppendBlockText(bytes, size_t(size), &used, kGtmlHead, sizeof kGtmlHead - 1);
    AppendBlockText(bytes, size_t(size), &used, reinterpret_cast<const char *>(gItemSourceName + 1),
                    strnlen(reinterpret_cast<const char *>(gItemSourceName + 1), size_t(nameLength)));
    AppendBlockText(bytes, size_t(size), &used, kGtmlItemEnd, sizeof kGtmlItemEnd - 1);
    if (textSize > 0) {
        const char *itemText = reinterpret_cast<const char *>(HLock(text));
        AppendBlockText(bytes, size_t(size), &used, kGtmlTextStart, sizeof kGtmlTextStart - 1);
        AppendBlockText(bytes, size_t(size), &used, itemText, strnlen(itemText, size_t(textSize)));
        AppendBlockText(bytes, size_t(size), &used, kGtmlTextEnd, sizeof kGtmlTextEnd - 1);
        HUnlock(text);
    }
    HUnlock(block);
    DisposeHandle(item->textBlocks[0]);
    item->textBlocks[0] = block;
}

// The first "<<" in [from, end), followed by a backslash when `closing`; null when none.
static const char *FindGtmlMark(const char *from, const char *end, bool closing) {
    const size_t tail = closing ? 2 : 1; // the characters that follow the first '<'
    while (end - from > std::ptrdiff_t(tail)) {
        const char *at = static_cast<const char *>(std::memchr(from, '<', size_t(end - from - std::ptrdiff_t(tail))));
        if (!at) return nullptr;
        if (at[1] == '<' && (!closing || at[2] == '\\')) return at;
        from = at + 1;
    }
    return nullptr;
}

// ParseGtmlTag on text[0..length), a text that need not end with a zero.
static int ParseGtmlTagIn(const char *text, size_t length, char *letter, char *buffer, int bufferSize) {
    buffer[0] = 0;
    const char *const textEnd = text + length;
    const char *open = FindGtmlMark(text, textEnd, false);
    if (!open) return -1;
    const char *close = FindGtmlMark(open, textEnd, true);
    const char *start = open + 2;
    if (start < textEnd && std::strchr("FILORT", *start)) {
        letter[0] = *start;
        letter[1] = 0;
        // After the element's name, its ">>" and the CR.
        start = std::min(start + 7, textEnd);
    }
    const char *end = close && close >= start ? close : textEnd;
    const int n = int(std::min<std::ptrdiff_t>(end - start, bufferSize - 1));
    std::memcpy(buffer, start, size_t(n));
    buffer[n] = 0;
    return int(start - text) + 6;
}

int ParseGtmlTag(const char *text, char *letter, char *buffer, int bufferSize) {
    return ParseGtmlTagIn(text, std::strlen(text), letter, buffer, bufferSize);
}

void ReadItemGtml(int n) {
    const LayoutItem *item = ItemEntry(n);
    if (!item || !item->textBlocks[0]) return;
    Handle block = item->textBlocks[0];
    // The block's text up to its first zero or its end, read where it lies.
    const size_t size = size_t(std::max<int32_t>(GetHandleBytes(block), 0));
    const char *text = reinterpret_cast<const char *>(HLock(block));
    const size_t length = strnlen(text, size);

    char content[256] = "Default";
    if (length >= 8 && std::memcmp(text, "<<GTML>>", 8) == 0) {
        char letter[2] = {0, 0};
        if (length < 9 || ParseGtmlTagIn(text + 9, length - 9, letter, content, sizeof content) < 0 ||
            letter[0] != 'I') {
            HUnlock(block);
            return; // no item element: the name stays
        }
        if (!content[0]) std::memcpy(content, "Default", sizeof "Default");
    }
    HUnlock(block);
    const size_t nameLength = strlen(content);
    std::memset(gItemSourceName, 0, sizeof gItemSourceName);
    gItemSourceName[0] = uint8_t(nameLength);
    std::memcpy(gItemSourceName + 1, content, nameLength);
}
