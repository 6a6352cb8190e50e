// Fonts of the drawing layer on the GDI+ flat calls, and the font manager.
#include "bitmaprender/aofont.h"

#include "platform/gdi/gdi.h"

#include <memory>

using namespace Gdiplus;

namespace Tavlo {

// Style suffixes of the full name, by style 0 to 3.
static const char16_t *const kStyleSuffixes[4] = {u" Regular", u" Bold", u" Italic", u" BoldItalic"};

// Clearing the pointer before creation means a missing family or a failed GDI+ call leaves no font
// instead of a deleted one. Callers therefore test the font for null.
void AOFontInfo::RebuildFont() {
    if (font) GdipDeleteFont(font);
    font = nullptr;
    if (family) GdipCreateFont(family, size, style, UnitPixel, &font);
}

// Gives the caller a clone it must delete, or null for a null family or a failed clone.
static GpFontFamily *CloneFamily(GpFontFamily *family) {
    GpFontFamily *clone = nullptr;
    if (family) GdipCloneFontFamily(family, &clone);
    return clone;
}

AOFont::AOFont(GpFontFamily *family, int style, float size, GpFont *font) {
    iInfo.family = CloneFamily(family);
    iInfo.style = style;
    iInfo.size = size;
    // A given font object is cloned as it is, without checking it against style and size.
    // Otherwise the font is built from the family clone stored just above, so the family has to be
    // set first.
    if (font)
        GdipCloneFont(font, &iInfo.font);
    else
        iInfo.RebuildFont();
}

// A source without a font object passes null here, so the copy tries to build one, whereas
// assignment leaves the font null.
AOFont::AOFont(const AOFont &other)
    : AOFont(other.iInfo.family, other.iInfo.style, other.iInfo.size, other.iInfo.font) {}

AOFont &AOFont::operator=(const AOFont &other) {
    if (this == &other) return *this;
    // Both clones are taken before the old objects are deleted, so the source's objects are never
    // shared with this one and each AOFont deletes only its own.
    GpFontFamily *family = CloneFamily(other.iInfo.family);
    GpFont *font = nullptr;
    if (other.iInfo.font) GdipCloneFont(other.iInfo.font, &font);
    if (iInfo.font) GdipDeleteFont(iInfo.font);
    if (iInfo.family) GdipDeleteFontFamily(iInfo.family);
    iInfo.family = family;
    iInfo.font = font;
    iInfo.style = other.iInfo.style;
    iInfo.size = other.iInfo.size;
    return *this;
}

AOFont::~AOFont() {
    if (iInfo.font) GdipDeleteFont(iInfo.font);
    if (iInfo.family) GdipDeleteFontFamily(iInfo.family);
}

void AOFont::SetStyleBit(int bit, bool on) {
    // Sets or clears one bit and leaves the others: style 1 (bold) with italic on becomes 3, and
    // bold off then gives 2. The font object is fixed once made, so it has to be rebuilt.
    iInfo.style = on ? (iInfo.style | bit) : (iInfo.style & ~bit);
    iInfo.RebuildFont();
}

void AOFont::SetBold(bool on) {
    SetStyleBit(FontStyleBold, on);
}
void AOFont::SetItalic(bool on) {
    SetStyleBit(FontStyleItalic, on);
}
void AOFont::SetUnderline(bool on) {
    SetStyleBit(FontStyleUnderline, on);
}

void AOFont::SetSize(int16_t size) {
    iInfo.size = float(size);
    iInfo.RebuildFont();
}

// Cell ascent, cell descent and em height are in the family's design units, so their ratio scales
// the em size: em 12, cell 1536 and em height 2048 give 9 pixels.
float AOFont::CellMetric(bool ascent) const {
    REAL em = 0;
    UINT16 cell = 0, emHeight = 0;
    if (iInfo.font) GdipGetFontSize(iInfo.font, &em);
    if (iInfo.family) {
        GdipGetEmHeight(iInfo.family, iInfo.style, &emHeight);
        if (ascent)
            GdipGetCellAscent(iInfo.family, iInfo.style, &cell);
        else
            GdipGetCellDescent(iInfo.family, iInfo.style, &cell);
    }
    // Without a family the em height stays 0, and this test avoids the division; without a font
    // object em is 0 and so is the result.
    return emHeight ? em * float(cell) / float(emHeight) : 0.0f;
}

float AOFont::Ascent() const {
    return CellMetric(true);
}

float AOFont::Descent() const {
    return CellMetric(false);
}

float AOFont::LineHeight() {
    // The font may be missing after a failed build, so it is tried once more here, which is why
    // the method is not const. If that fails too, the height is 0.
    if (!iInfo.font) iInfo.RebuildFont();
    REAL height = 0;
    if (iInfo.font) GdipGetFontHeightGivenDPI(iInfo.font, 72.0f, &height);
    return height;
}

UtString AOFont::FullName() const {
    WCHAR name[LF_FACESIZE] = {0};
    if (iInfo.family) GdipGetFamilyName(iInfo.family, name, LANG_NEUTRAL);
    UtString full(reinterpret_cast<const char16_t *>(name));
    // The style indexes the suffix table directly, so the range check keeps underlined styles (4
    // and up) from reading past its four entries.
    if (iInfo.style >= 0 && iInfo.style <= 3) full.Append(kStyleSuffixes[iInfo.style]);
    return full;
}

bool InitFontInfo(GpFontFamily *family, AOFontInfo &info, int style) {
    BOOL available = FALSE;
    // Every check comes before the record is touched, so a refusal leaves its objects intact.
    if (!family || GdipIsStyleAvailable(family, style, &available) != Ok || !available) return false;
    // The record's old objects are released before the clone is taken, so the family passed in
    // must not be the record's own.
    if (info.family) GdipDeleteFontFamily(info.family);
    if (info.font) GdipDeleteFont(info.font);
    info.family = CloneFamily(family);
    info.style = style;
    info.size = 12.0f;
    info.font = nullptr;
    return true;
}

void InitFontInfoFromLogFont(AOFontInfo &info, const LOGFONTW *logFont) {
    HDC dc = CreateCompatibleDC(nullptr);
    GpFont *font = nullptr;
    if (logFont)
        GdipCreateFontFromLogfontW(dc, logFont, &font);
    else
        GdipCreateFontFromDC(dc, &font);
    // The record changes only when a font was made. GDI+ refuses fonts that are not TrueType, and
    // the old contents then stay.
    if (font) {
        if (info.font) GdipDeleteFont(info.font);
        if (info.family) GdipDeleteFontFamily(info.family);
        info.font = font;
        // Cleared first so that a failed family query cannot leave the deleted family in the
        // record.
        info.family = nullptr;
        GdipGetFamily(font, &info.family);
        GdipGetFontStyle(font, &info.style);
        GdipGetFontSize(font, &info.size);
    }
    if (dc) DeleteDC(dc);
}

// ---------------------------------------------------------------------------------------------
// The manager
// ---------------------------------------------------------------------------------------------

// A font of the family (which the caller still owns) at the size, regular; an AOFont without a
// family when even that is missing.
static AOFont FontOfFamily(GpFontFamily *family, int16_t size) {
    AOFontInfo info;
    InitFontInfo(family, info, FontStyleRegular);
    // Set after InitFontInfo, which puts 12 in the record.
    info.size = float(size);
    AOFont font(info.family, info.style, info.size);
    // The AOFont holds its own clone by now, so the temporary one in the record is released.
    if (info.family) GdipDeleteFontFamily(info.family);
    return font;
}

AOFont AOFontManager::NewFont(const UtString &familyName, int16_t size) {
    GpFontFamily *family = nullptr;
    GdipCreateFontFamilyFromName(reinterpret_cast<const WCHAR *>(familyName.WideStr()), nullptr, &family);
    // Stays false when the name gave no family, so one test covers both an unknown name and a
    // missing regular style.
    BOOL regular = FALSE;
    if (family) GdipIsStyleAvailable(family, FontStyleRegular, &regular);
    if (!regular) {
        if (family) GdipDeleteFontFamily(family);
        return SansSerifFont(size);
    }
    AOFont font = FontOfFamily(family, size);
    GdipDeleteFontFamily(family);
    return font;
}

AOFont AOFontManager::SansSerifFont(int16_t size) {
    GpFontFamily *family = nullptr;
    GdipGetGenericFontFamilySansSerif(&family);
    AOFont font = FontOfFamily(family, size);
    // FontOfFamily only clones the family, so this reference still has to be released.
    if (family) GdipDeleteFontFamily(family);
    return font;
}

AOFont AOFontManager::DefaultFont() {
    return SansSerifFont(12);
}

AOFont AOFontManager::SerifFont() {
    GpFontFamily *family = nullptr;
    GdipGetGenericFontFamilySerif(&family);
    AOFont font = FontOfFamily(family, 12);
    if (family) GdipDeleteFontFamily(family);
    return font;
}

AOFont AOFontManager::StandardFont() {
    const AOFontInfo &slot = iSlots[2];
    // A slot counts as set when it has a family. The result gets its own clones, and the slot
    // keeps its objects.
    if (slot.family) return AOFont(slot.family, slot.style, slot.size, slot.font);
    return SerifFont();
}

AOFontManager &GetFontManager() {
    static std::unique_ptr<AOFontManager> manager;
    if (!manager) manager = std::make_unique<AOFontManager>();
    return *manager;
}

} // namespace Tavlo
