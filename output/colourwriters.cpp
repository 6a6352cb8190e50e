// Colour conversions and the colour writers of the vector exports.
//
// Components are percentages written as fractions of 1 with two digits ("0 ", ".05 ", "1 ").
// The spot form names the colour gSpotColourName in the Illustrator 88, 3 and 5 dialects; every
// other dialect, and every colour without a spot name, is written as a process colour.
#include "output/colourwriters.h"

#include <cstring>
#include <initializer_list>

#include "layout/globals/sheet.h"
#include "output/globals/globals.h"
#include "output/outputfile.h"
#include "output/saveoutput.h"
#include "symbology/settings.h"
#include "toolbox/pens.h"
#include "toolbox/text.h"

// ---- Conversions ----

static uint16_t ScreenChannel(int ink, int black) {
    int s = ink + black;
    if (s > 100) s = 100;
    return uint16_t(int((100 - s) * 655.35));
}

void CMYKToRGB(int cyan, int yellow, int magenta, int black, uint16_t *red, uint16_t *green, uint16_t *blue) {
    PenMode(1);
    TextMode(1);
    if (red) *red = ScreenChannel(cyan, black);
    if (green) *green = ScreenChannel(magenta, black);
    if (blue) *blue = ScreenChannel(yellow, black);
}

void RGBToCMYK(int *cyan, int *yellow, int *magenta, int *black, int red, int green, int blue) {
    PenMode(1);
    TextMode(1);
    int c = int(100 - red / 655.35);
    int m = int(100 - green / 655.35);
    int y = int(100 - blue / 655.35);
    int k = 0;
    if (c == m && c == y && c != 0) {
        k = c;
        c = m = y = 0;
    }
    if (cyan) *cyan = c;
    if (magenta) *magenta = m;
    if (yellow) *yellow = y;
    if (black) *black = k;
}

// ---- Writers ----

void FormatColourComponent(int percent, char *text) {
    if (percent <= 0) {
        std::memcpy(text, "0 ", 3);
    } else if (percent >= 100) {
        std::memcpy(text, "1 ", 3);
    } else {
        const char digits[6] = {'.', char('0' + percent / 10), char('0' + percent % 10), ' ', 0};
        std::memcpy(text, digits, 5);
    }
}

namespace {

// The most characters of the spot colour's name written as a string: "(", each of its 255
// characters as an octal escape at most, ")".
constexpr int kSpotNameRoom = 4 * 255 + 2;

// The text of a colour put together and written in one piece: the same bytes as its pieces
// written one by one, with one write (and, for a measured body, one reading) instead of one per
// piece.
class ColourText {
  public:
    // A fixed text: its length known where it is written.
    template <size_t N> void Add(const char (&piece)[N]) {
        std::memcpy(text_ + n_, piece, N - 1);
        n_ += int(N - 1);
    }
    void Components(int cyan, int magenta, int yellow, int black) {
        for (int percent : {cyan, magenta, yellow, black}) {
            FormatColourComponent(percent, text_ + n_);
            n_ += percent > 0 && percent < 100 ? 4 : 2;
        }
    }
    // "(" + the spot colour's name + ")": a PostScript string, so a parenthesis or backslash in
    // the name is escaped and a control character written in octal; the name cannot end the
    // string or the line early.
    void SpotName() {
        text_[n_++] = '(';
        const int length = gSpotColourName[0];
        for (int i = 1; i <= length; i++) {
            const unsigned char c = gSpotColourName[i];
            if (c == '(' || c == ')' || c == '\\') {
                text_[n_++] = '\\';
                text_[n_++] = char(c);
            } else if (c < 32 || c == 127) {
                const char escape[4] = {'\\', char('0' + (c >> 6)), char('0' + ((c >> 3) & 7)), char('0' + (c & 7))};
                std::memcpy(text_ + n_, escape, 4);
                n_ += 4;
            } else {
                text_[n_++] = char(c);
            }
        }
        text_[n_++] = ')';
    }
    void Write() const { ExportWrite(text_, n_); }
    // A text that ends with the operator that takes its colour (PaintSettings).
    void WriteSettings(const PaintSettings &settings) const { ExportWriteSettings(text_, n_, settings); }

  private:
    // Two names (the custom-colour header) and the fixed texts around them.
    char text_[2 * kSpotNameRoom + 256];
    int n_ = 0;
};

} // namespace

// The dialects that name spot colours.
static bool NamesSpotColours(int format) {
    return format == kFormatIllustrator88 || format == kFormatIllustrator3 || format == kFormatIllustrator5;
}

static bool UsesSpotForm() {
    return gSpotColourMode == 1 && NamesSpotColours(gOutputFormat);
}

int WriteSymbolColour(int mode) {
    const int format = gOutputFormat;
    if (format == kFormatType3PostScript) return 0;
    const bool pdf = format == kFormatPdf13;
    ColourText text;
    if (mode == kColourObjectStart && !pdf) {
        if (format >= kFormatIllustrator88) text.Add("0 A\r");
        text.Add("u\r");
        if (format >= kFormatIllustrator88) text.Add("0 O 0 R\r");
    } else if (mode == kColourCustomHeader) {
        text.Add("%%DocumentCustomColors: ");
        text.SpotName();
        text.Add("\r%%CMYKCustomColor: ");
    }
    text.Components(gColourCyan, gColourMagenta, gColourYellow, gColourBlack);
    if (UsesSpotForm()) {
        text.SpotName();
        if (mode == kColourStroke)
            text.Add(" 0 X\r");
        else if (mode == kColourCustomHeader)
            text.Add("\r");
        else
            text.Add(" 0 x\r");
    } else {
        if (mode == kColourStroke)
            text.Add("K\r");
        else
            text.Add("k\r");
    }
    // Every form but the header's comments ends with the operator that takes the colour; the
    // object start also sets the line style.
    PaintSettings settings{false, 0};
    if (mode == kColourObjectStart) {
        if (pdf) {
            text.Add("0 J 0 j 0.057 w 4 M []0 d\r");
            settings = PaintSettings{true, 0.057};
        } else {
            text.Add("0 G\r0 i 0 J 0 j\r1 w 4 M []0 d\r");
            settings = PaintSettings{true, 1};
            if (format == kFormatIllustrator11 || format == kFormatIllustrator88)
                text.Add("%%Note:\r");
            else if (format == kFormatIllustrator3 || format == kFormatIllustrator5 ||
                     format == kFormatIllustrator5Page)
                text.Add("%AI3_Note:\r0 D\r");
        }
    }
    if (mode == kColourCustomHeader)
        text.Write();
    else
        text.WriteSettings(settings);
    return 0;
}

int WriteCmykColour(int mode, int cyan, int magenta, int yellow, int black) {
    const int format = gOutputFormat;
    if (format == kFormatType3PostScript) return 0;
    ColourText text;
    text.Components(cyan, magenta, yellow, black);
    switch (mode) {
    case kCmykProcessFill:
        text.Add("k\r");
        break;
    case kCmykStroke:
        text.Add("K\r");
        if (NamesSpotColours(format)) text.Add("0 R\r");
        break;
    default:
        if (UsesSpotForm()) {
            text.SpotName();
            // The spot name alone is an operand that nothing takes here.
            if (mode != kCmykSpotFill) {
                text.Add("\r");
                text.Write();
                return 0;
            }
            text.Add(" 0 x\r");
        } else {
            text.Add("k\r");
        }
        break;
    }
    text.WriteSettings(PaintSettings{false, 0});
    return 0;
}

int WriteSpotColourComments() {
    return WriteSymbolColour(kColourCustomHeader);
}
