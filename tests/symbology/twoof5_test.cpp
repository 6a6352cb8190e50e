// 2 of 5: the exact elements of the three forms, and their narrow/wide runs compared with zint's
// Industrial, IATA and Matrix ("Standard") 2 of 5; neither zxing-cpp nor zbarimg reads these
// non-interleaved forms.
#include "tests/symbology/linear_oracles.h"

#include "symbology/encoders.h"

#include <cstring>

namespace {

class TwoOf5Test : public LinearTest {
  protected:
    int Make25(int variant, const std::string &data) { return Make(21, variant, data, ""); }
};

// N/W narrow and wide bar, n/w narrow and wide space, as element codes at level 0.
std::string Elements(const std::string &letters) {
    std::string s;
    for (char c : letters) {
        if (!s.empty()) s += ',';
        s += c == 'N' ? "130" : c == 'W' ? "140" : c == 'n' ? "128" : "129";
    }
    return s;
}

} // namespace

TEST_F(TwoOf5Test, ExactElementsOfTheThreeForms) {
    struct Case {
        int variant;
        const char *data;
        const char *elements;
    };
    const Case cases[] = {
        {0, "0",
         "WnWnNn"
         "NnNnWnWnNn"
         "WnNnWn"},
        {1, "0",
         "NnNn"
         "NnNnWnWnNn"
         "WnN"},
        {2, "0",
         "WnNnNn"
         "NnWwNn"
         "WnNnN"},
        {0, "",
         "WnWnNn"
         "WnNnWn"},
        // "*" and "-" draw the stop and start patterns of variant 0; in Matrix nothing.
        {0, "1*",
         "WnWnNn"
         "WnNnNnNnWn"
         "WnNnWn"
         "WnNnWn"},
        {1, "-",
         "NnNn"
         "WnWnNn"
         "WnN"},
        {2, "1*",
         "WnNnNn"
         "WnNnWn"
         "WnNnN"},
        {2, "a",
         "WnNnNn"
         "WnNnN"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.data) + " variant " + std::to_string(c.variant));
        // Straight to the encoder: the maker refuses empty data and the split drops "-".
        gCodeFamily = 21;
        gCodeVariant = c.variant;
        std::strcpy(gCodeData, c.data);
        gCodeDataLength = int(std::strlen(c.data));
        gElementCount = 0;
        Encode2of5();
        EXPECT_EQ(Join(Row(0)), Elements(c.elements));
    }
}

TEST_F(TwoOf5Test, RunsMatchZint) {
    const char *const kZintNames[3] = {"C25IND", "C25IATA", "C25STANDARD"};
    const char *const kData[] = {"0123456789", "8675309", "42"};
    for (int variant = 0; variant < 3; variant++) {
        for (const char *data : kData) {
            SCOPED_TRACE(std::string(kZintNames[variant]) + " " + data);
            ASSERT_EQ(Make25(variant, data), 0);
            const auto zint = ZintModuleRows(kZintNames[variant], data);
            ASSERT_EQ(zint.size(), 1u);
            EXPECT_EQ(RunClasses(Row(0)), RunClassesOfBits(zint[0]));
        }
    }
}

TEST_F(TwoOf5Test, HumanRowShowsTheData) {
    ASSERT_EQ(Make25(0, "12-34 56"), 0);
    EXPECT_EQ(HumanRow(), "123456");
}
