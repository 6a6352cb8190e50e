// Colour conversions and the colour writers of the vector exports.
//
// Components are percentages written as fractions of 1 with two digits ("0 ", ".05 ", "1 ").
// The spot form names the colour gSpotColourName in the Illustrator 88, 3 and 5 dialects; every
// other dialect, and every colour without a spot name, is written as a process colour.
#include "output/colourwriters.h"

#include <cstdio>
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
    if (percent <= 0)
        std::strcpy(text, "0 ");
    else if (percent >= 100)
        std::strcpy(text, "1 ");
    else
        std::snprintf(text, 5, ".%02d ", percent);
}

static void WriteComponents(int cyan, int magenta, int yellow, int black) {
    char text[8];
    for (int percent : {cyan, magenta, yellow, black}) {
        FormatColourComponent(percent, text);
        ExportWriteText(text);
    }
}

// The dialects that name spot colours.
static bool NamesSpotColours(int format) {
    return format == kFormatIllustrator88 || format == kFormatIllustrator3 || format == kFormatIllustrator5;
}

static bool UsesSpotForm() {
    return gSpotColourMode == 1 && NamesSpotColours(gOutputFormat);
}

// "(" + the spot colour's name + ")": a PostScript string, so a parenthesis or backslash in the
// name is escaped and a control character written in octal; the name cannot end the string or
// the line early.
static void WriteSpotName() {
    char text[4 * 256 + 3];
    int n = 0;
    text[n++] = '(';
    const int length = gSpotColourName[0];
    for (int i = 1; i <= length; i++) {
        const unsigned char c = gSpotColourName[i];
        if (c == '(' || c == ')' || c == '\\') {
            text[n++] = '\\';
            text[n++] = char(c);
        } else if (c < 32 || c == 127) {
            n += std::snprintf(text + n, 5, "\\%03o", c);
        } else {
            text[n++] = char(c);
        }
    }
    text[n++] = ')';
    ExportWrite(text, n);
}

int WriteSymbolColour(int mode) {
    const int format = gOutputFormat;
    if (format == kFormatType3PostScript) return 0;
    const bool pdf = format == kFormatPdf13;
    if (mode == kColourObjectStart && !pdf) {
        if (format >= kFormatIllustrator88) ExportWriteText("0 A\r");
        ExportWriteText("u\r");
        if (format >= kFormatIllustrator88) ExportWriteText("0 O 0 R\r");
    } else if (mode == kColourCustomHeader) {
        ExportWriteText("%%DocumentCustomColors: ");
        WriteSpotName();
        ExportWriteText("\r%%CMYKCustomColor: ");
    }
    WriteComponents(gColourCyan, gColourMagenta, gColourYellow, gColourBlack);
    if (UsesSpotForm()) {
        WriteSpotName();
        if (mode == kColourStroke)
            ExportWriteText(" 0 X\r");
        else if (mode == kColourCustomHeader)
            ExportWriteText("\r");
        else
            ExportWriteText(" 0 x\r");
    } else {
        ExportWriteText(mode == kColourStroke ? "K\r" : "k\r");
    }
    if (mode != kColourObjectStart) return 0;
    if (pdf) {
        ExportWriteText("0 J 0 j 0.057 w 4 M []0 d\r");
        return 0;
    }
    ExportWriteText("0 G\r0 i 0 J 0 j\r1 w 4 M []0 d\r");
    if (format == kFormatIllustrator11 || format == kFormatIllustrator88)
        ExportWriteText("%%Note:\r");
    else if (format == kFormatIllustrator3 || format == kFormatIllustrator5 || format == kFormatIllustrator5Page)
        ExportWriteText("%AI3_Note:\r0 D\r");
    return 0;
}

int WriteCmykColour(int mode, int cyan, int magenta, int yellow, int black) {
    const int format = gOutputFormat;
    if (format == kFormatType3PostScript) return 0;
    WriteComponents(cyan, magenta, yellow, black);
    switch (mode) {
    case kCmykProcessFill:
        ExportWriteText("k\r");
        break;
    case kCmykStroke:
        ExportWriteText("K\r");
        if (NamesSpotColours(format)) ExportWriteText("0 R\r");
        break;
    default:
        if (UsesSpotForm()) {
            WriteSpotName();
            ExportWriteText(mode == kCmykSpotFill ? " 0 x\r" : "\r");
        } else {
            ExportWriteText("k\r");
        }
        break;
    }
    return 0;
}

int WriteSpotColourComments() {
    return WriteSymbolColour(kColourCustomHeader);
}
