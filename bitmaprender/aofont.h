// The drawing layer's fonts: AOFont (a GDI+ family, style bits and an em size in pixels with the
// font object built from them) and the one AOFontManager that hands out fonts.
#pragma once

#include "bitmaprender/utstringall.h"
#include "platform/gdiplus/gdiplus.h"

#include <cstdint>
#include <vector>

namespace Tavlo {

// One font description: the family (an owned clone or none), the GDI+ style bits (1 bold,
// 2 italic, 4 underline), the em size in pixels and the font object built from them.
struct AOFontInfo {
    GpFontFamily *family = nullptr;
    int style = 0;
    float size = 12.0f;
    GpFont *font = nullptr;

    // Deletes any font object and creates one from family, size and style (pixel units).
    void RebuildFont();
};

class AOFont {
  public:
    // Takes a clone of the family and of the font object, or builds the font object when none
    // is given.
    AOFont(GpFontFamily *family, int style, float size, GpFont *font = nullptr);
    AOFont(const AOFont &other);
    AOFont &operator=(const AOFont &other);
    virtual ~AOFont();

    void SetBold(bool on);
    void SetItalic(bool on);
    void SetUnderline(bool on);
    void SetSize(int16_t size);
    float GetSize() const { return iInfo.size; }
    int GetStyle() const { return iInfo.style; }
    GpFont *GetFont() const { return iInfo.font; }
    GpFontFamily *GetFamily() const { return iInfo.family; }

    // Pixels: the em size scaled by the family's cell ascent (descent) over its em height.
    float Ascent() const;
    float Descent() const;
    // The font object's line height at 72 dots per inch.
    float LineHeight();
    // The family's name with " Regular", " Bold", " Italic" or " BoldItalic"; bare with underline.
    UtString FullName() const;

  private:
    void SetStyleBit(int bit, bool on);
    float CellMetric(bool ascent) const;

    AOFontInfo iInfo;
};

// Fills the record with a clone of the family in that style (size 12, no font object) when the
// family offers the style; otherwise leaves it and answers false.
bool InitFontInfo(GpFontFamily *family, AOFontInfo &info, int style);
// Fills the record from a font made on a screen-compatible memory context: from the LOGFONTW, or
// from the context's current font when none is given.
void InitFontInfoFromLogFont(AOFontInfo &info, const LOGFONTW *logFont);

class AOFontManager {
  public:
    virtual ~AOFontManager() = default;

    // A family of that name among the installed fonts, regular, at the size. A name that is not
    // installed, or has no regular style, gives the generic sans-serif family instead.
    AOFont NewFont(const UtString &familyName, int16_t size);
    AOFont SansSerifFont(int16_t size);
    AOFont DefaultFont();  // sans-serif, regular, 12
    AOFont SerifFont();    // serif, regular, 12
    AOFont StandardFont(); // the third slot's font, or the serif default

  private:
    std::vector<AOFontInfo> iFonts; // never filled
    AOFontInfo iSlots[3];           // never filled
};

// The single manager, made at the first call.
AOFontManager &GetFontManager();

} // namespace Tavlo
