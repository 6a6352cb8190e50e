// The symbol's width and bar row measured on the element buffer: the same buffer measured again,
// and a buffer changed in any way between two measures (its codes in place, its count, the
// family, the variant), give what the buffer holds at that moment.
#include "tests/support/fixture.h"

#include <cstring>
#include <functional>
#include <initializer_list>

#include "output/symbolwidth.h"
#include "symbology/codetypes.h"
#include "symbology/elements.h"
#include "symbology/settings.h"

namespace {

using SymbolWidthTest = VintrelTest;

void SetBuffer(std::initializer_list<int> codes) {
    ResetElementBuffer();
    for (const int code : codes)
        AppendElement(code);
}

// Widths used below (micrometres at 100 %): code 184 a bar of 1,000, 128 a space of 1,016, 123 a
// space of 1,000, 124 a space of 2,000, 58 a space of 660 (650 in Laetus Mini Pharmacode), 'A' a
// character (no width of its own); 13 ends a row. A linear symbol is measured on its bar row's
// copy (the second row) unless that row holds characters; 330 is added for the row end except in
// ITF, and the sum multiplied by the family's factor (2 for Code 128, 1.5 for Laetus Mini).
TEST_F(SymbolWidthTest, EveryChangeOfTheBufferBetweenTwoMeasuresIsSeen) {
    struct Step {
        const char *label;
        std::function<void()> change;
        double width;
        int barRowStart;
    };
    const Step steps[] = {
        {"EAN-13, three rows",
         [] {
             gCodeFamily = kFamilyEan13;
             gCodeVariant = 0;
             SetBuffer({184, 128, 184, 13, 184, 123, 184, 13, 'A', 'A'});
         },
         3330, 4},
        {"the same buffer again", [] {}, 3330, 4},
        {"a code of the bar row changed in place", [] { gElementBuffer[5] = 124; }, 4330, 4},
        {"a character in the bar row's copy: the first row is measured", [] { gElementBuffer[5] = 'A'; }, 3346, 0},
        {"the copy restored", [] { gElementBuffer[5] = 123; }, 3330, 4},
        {"another family, the same codes", [] { gCodeFamily = kFamilyCode128; }, 6660, 4},
        {"fewer codes counted, the same bytes", [] { gElementCount = 6; }, 4660, 4},
        {"Pharmacode", [] { gCodeFamily = kFamilyPharmacode, gElementBuffer[5] = 58; }, 1990, 4},
        {"Laetus Mini: another variant, other widths", [] { gCodeVariant = 1; }, 2970, 4},
        {"ITF: no row end", [] { gCodeFamily = kFamilyItf, gCodeVariant = 0; }, 1660, 4},
        {"a code past the count changed", [] { gElementBuffer[7] = 124; }, 1660, 4},
        {"the first row end gone: one row", [] { gElementBuffer[3] = 184; }, 5676, 0},
        {"a matrix family: its first row's columns", [] { gCodeFamily = kFamilyQrCode, gElementBuffer[3] = 13; }, 5000,
         4},
        {"linear again, more codes counted",
         [] {
             gCodeFamily = kFamilyEan13, gElementCount = 10;
             gElementBuffer[5] = 123, gElementBuffer[7] = 13;
         },
         3330, 4},
        {"no codes", [] { ResetElementBuffer(); }, 330, 0},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.label);
        step.change();
        EXPECT_EQ(MeasureSymbolWidth(), step.width);
        EXPECT_EQ(BarRowStart(), step.barRowStart);
        EXPECT_EQ(MeasureSymbolWidth(), step.width);
    }
}

} // namespace
