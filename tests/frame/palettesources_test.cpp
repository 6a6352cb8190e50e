// The palette's serial, import and print-time pages: the Show Dialogs boxes, the counter-type and
// import menus, the import file's name field, and the import kind's name as drawn.
#include <fstream>
#include <string>

#include "layout/items.h"
#include "output/outputnames.h"
#include "symbology/codetypes.h"
#include "symbology/settings.h"
#include "tests/frame/palettepagestest.h"

namespace {

// Sets the globals that steer the palette's pages (page number, selected kinds, sheet width, code
// family), then either clicks a page directly at logical coordinates or draws it, and reads back
// flags, focus, field text or pixels. Menus and file dialogs take answers from a queue, so an
// answer has to be queued before the click that needs it. Tables of cases run within one test and
// the globals last from one pass to the next, so what a case depends on is set again in each pass.
class PaletteSourcesTest : public PalettePagesTest {
  protected:
    void SetUp() override {
        PalettePagesTest::SetUp();
        // Makes the field only if the palette has not; the file name tests click at (100, 32),
        // inside this rectangle.
        EnsureField(&gImportPageFields[1], Rect{74, 26, 126, 40});
    }

    // The pixels of a page rectangle, row by row.
    static std::vector<int32_t> Pixels(const ColourImage &image, int left, int top, int right, int bottom) {
        // The right and bottom edges are left out, so 60, 4, 110, 19 gives 50 x 15 = 750 values.
        // Two results compare meaningfully only when taken from the same rectangle.
        std::vector<int32_t> pixels;
        for (int v = top; v < bottom; v++)
            for (int h = left; h < right; h++)
                pixels.push_back(Pixel(image, h, v));
        return pixels;
    }
};

TEST_F(PaletteSourcesTest, TheShowDialogsBoxTogglesEvenWhereItIsNotDrawn) {
    static const struct {
        int page;
        bool layout;
        int h, v;
    } kCases[] = {{1, false, 101, 129}, {1, true, 125, 141}, {2, false, 106, 47}, {2, true, 120, 60}};
    for (const auto &c : kCases) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << " layout " << c.layout);
        // A non-zero width alone stands for a label layout here; no items are made.
        gSheet.labelWidth = c.layout ? 1440 : 0;
        gPalettePage = c.page;
        // Cleared for each case, so that a 1 afterwards comes from this case's click and not from
        // the one before.
        gHideBatchDialogs = 0;
        if (c.page == 1)
            SerialPageClick(c.h, c.v, 0);
        else
            ImportPageClick(c.h, c.v, 0);
        EXPECT_EQ(gHideBatchDialogs, 1);
    }
    // Drawn only without a label layout: the box's green panel, or the page's background.
    gSheet.labelWidth = 0;
    DrawPage(DrawSerialPage);
    const int32_t withoutLayout = Pixel(Shot("serial-dialogs"), 102, 135);
    gSheet.labelWidth = 1440;
    DrawPage(DrawSerialPage);
    const ColourImage shot = Shot("serial-layout");
    EXPECT_NE(withoutLayout, Pixel(shot, 102, 135));
    // The inequality above would pass for any change of colour; comparing with a corner of the
    // same shot shows that nothing at all is drawn there.
    EXPECT_EQ(Pixel(shot, 102, 135), Pixel(shot, 2, 2)) << "the page's background colour";
}

TEST_F(PaletteSourcesTest, ThePagesAnswerOnlyForBarcodesAndTexts) {
    gSheet.labelWidth = 1440;
    // None of these values has bit 1 or bit 4, the two that let the pages answer.
    for (int kinds : {0, 2, 8}) {
        SCOPED_TRACE(kinds);
        gSelectedKinds = kinds;
        gHideBatchDialogs = 0;
        SerialPageClick(101, 129, 0);
        ImportPageClick(106, 47, 0);
        EXPECT_EQ(gHideBatchDialogs, 0);
    }
    // One accepted bit is enough: 4 lets the click through although 2, refused alone above, is set
    // as well.
    gSelectedKinds = 4 | 2;
    SerialPageClick(101, 129, 0);
    EXPECT_EQ(gHideBatchDialogs, 1);
}

// A picture selected: the serial and import pages have nothing for it, and nothing of the page
// drawn before them (the code page's field-name box) may stay above the OK button.
TEST_F(PaletteSourcesTest, SourcePagesWithoutBarcodeOrTextAreEmptyNotLeftOver) {
    LabelWithItems(1, kItemPicture);
    gItems[0]->selected = 1;
    for (int page : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "page " << page);
        // Page 0 is drawn first in each pass, so that there is something to be left over when the
        // page changes.
        gPalettePage = 0;
        Redraw();
        // SetUp left 1 here; the 2 shows that redrawing worked the kinds out again from the
        // selected picture.
        ASSERT_EQ(gSelectedKinds, 2);
        gPalettePage = page;
        Redraw();
        const ColourImage shot = Shot("source-page-picture");
        const int32_t theme = Pixel(shot, 70, 120);
        int other = 0;
        for (int v = 2; v < 240; v++)
            for (int h = 1; h < 135; h++) {
                // The button covers h 5 to 129 and v 210 to 229; its pixels are left out of the
                // count.
                const bool button = h >= 5 && h < 130 && v >= 210 && v < 230; // the OK button
                other += !button && Pixel(shot, h, v) != theme;
            }
        EXPECT_EQ(other, 0);
    }
}

TEST_F(PaletteSourcesTest, TheCounterTypeBoxOpensUnlessTheTypeIsFixed) {
    gPalettePage = 1;
    static const struct {
        int limit;
        int menus;
        UINT chosen;
        const char *why;
    } kCases[] = {
        {1, 0, 0, "fixed: the box does not open"},
        {0, 1, 13202, "free: Alphanumeric can be chosen"},
        {2, 1, 0, "limited: Alphanumeric is greyed"},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.why);
        gSerialTypeLimit = c.limit;
        // The list of shown menus keeps growing, so only the difference from this count tells
        // whether the click opened one.
        const size_t before = MenusShown();
        StandInQueueAnswer("13202");
        SerialPageClick(60, 155, 0);
        // Has to stop the test on failure: back() below needs a menu in the list, and the right
        // one.
        ASSERT_EQ(MenusShown(), before + c.menus);
        if (c.menus == 0) {
            EXPECT_EQ(StandInPendingDialogAnswers(), 1u);
            std::string unused;
            // The unopened menu left its answer in the queue; it is taken out here, or the next
            // case would start with two.
            StandInTakeAnswer(&unused);
            continue;
        }
        EXPECT_EQ(StandInShownMenus().back().items, "Numeric|Alphanumeric|Hexadecimal");
        EXPECT_EQ(StandInShownMenus().back().chosen, c.chosen);
    }
}

TEST_F(PaletteSourcesTest, TheImportFileNameFieldShowsSetOnceAFileIsOpen) {
    gPalettePage = 2;
    StandInQueueAnswer("cancel");
    ImportPageClick(100, 32, 0);
    EXPECT_EQ(FieldText(gImportPageFields[1]), "") << "a cancelled dialog leaves the field alone";
    EXPECT_EQ(gImportFileName[0], 0);

    const std::string path = TempDir() + "/records.txt";
    // The unnamed stream is destroyed at the end of this statement, so the record is written and
    // the file closed before the click below opens it.
    std::ofstream(path) << "5012345678900\r";
    StandInQueueAnswer(path.c_str());
    ImportPageClick(100, 32, 0);
    EXPECT_EQ(FieldText(gImportPageFields[1]), "Set");

    // Overwrites "Set" so that finding it again proves the cancelled dialog wrote the field anew.
    TESetText("kept", 4, gImportPageFields[1]);
    StandInQueueAnswer("cancel");
    ImportPageClick(100, 32, 0);
    EXPECT_EQ(FieldText(gImportPageFields[1]), "Set") << "the file chosen before is still open";
    // Three clicks used the three queued answers, so the dialog opened each time, also when it was
    // cancelled.
    EXPECT_EQ(StandInPendingDialogAnswers(), 0u);
}

TEST_F(PaletteSourcesTest, ImportKindsBeyondInvertReadBasic) {
    // The format box's text drawn for each kind: kinds above 4 look exactly like 3, "Basic";
    // 4, "Invert", looks different.
    std::vector<std::vector<int32_t>> shown;
    for (int kind : {3, 4, 5, 99, -1}) {
        gImportKind = kind;
        DrawPage(DrawImportPage);
        shown.push_back(Pixels(Shot(("import-kind-" + std::to_string(kind)).c_str()), 60, 4, 110, 19));
    }
    // The indexes follow the loop's order: 0 is kind 3, 1 is kind 4, and 2 to 4 are kinds 5, 99
    // and -1.
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_EQ(shown[0], shown[2]);
    EXPECT_EQ(shown[0], shown[3]);
    EXPECT_EQ(shown[0], shown[4]);
}

TEST_F(PaletteSourcesTest, ANumericOnlyDataLengthTakesNoClick) {
    static const struct {
        int family;
        int page;
        int focus; // the page's focus index after a click on the data length field
    } kCases[] = {{kFamilyEan13, 1, -1},  {kFamilyCode128, 1, 3}, {kFamilyEan13, 2, -1},
                  {kFamilyCode128, 2, 6}, {kFamilyEan13, 5, -1},  {kFamilyCode128, 5, 3}};
    // For each page the EAN-13 case comes before the Code 128 one, so the -1 is checked before
    // this loop has put the focus on that page's field.
    for (const auto &c : kCases) {
        SCOPED_TRACE(testing::Message() << c.family << " page " << c.page);
        gCodeFamily = c.family;
        gPalettePage = c.page;
        Redraw(); // a single barcode: the code type's serial flags are refreshed
        // Pages 1 and 5 share one data length field but keep separate focus indexes; the import
        // page has its own field.
        WindowPtr field = c.page == 2 ? gImportPageFields[6] : gSerialPageFields[3];
        const Point p = Centre(field);
        int *focus = c.page == 1 ? &gSerialFocus : c.page == 2 ? &gImportFocus : &gPrintTimeFocus;
        if (c.page == 1) SerialPageClick(p.h, p.v, 0);
        if (c.page == 2) ImportPageClick(p.h, p.v, 0);
        if (c.page == 5) PrintTimePageClick(p.h, p.v, 0);
        EXPECT_EQ(*focus, c.focus);
        if (c.focus >= 0) {
            EXPECT_TRUE(AllSelected(field));
        }
    }
}

TEST_F(PaletteSourcesTest, TheSourceFieldsTakeTheFocus) {
    gCodeFamily = kFamilyCode128;
    gPalettePage = 1;
    Redraw();
    // No index repeats, so a click that did nothing would leave the previous index and fail.
    for (int n : {6, 0, 7, 1, 2, 8}) {
        SCOPED_TRACE(n);
        const Point p = Centre(gSerialPageFields[n]);
        SerialPageClick(p.h, p.v, 0);
        EXPECT_EQ(gSerialFocus, n);
        EXPECT_EQ(GetFocus(), gSerialPageFields[n]);
    }
    // The merge template's right half, where the unused holder field lies beneath.
    gPalettePage = 2;
    Redraw();
    ImportPageClick(118, 95, 0);
    EXPECT_EQ(gImportFocus, 4);
    EXPECT_EQ(GetFocus(), gImportPageFields[4]);
    for (int n : {5, 7, 8}) {
        const Point p = Centre(gImportPageFields[n]);
        ImportPageClick(p.h, p.v, 0);
        EXPECT_EQ(gImportFocus, n);
    }
    // The print-time fields put the caret at the end without selecting.
    gPalettePage = 5;
    Redraw();
    // With text in the field the end differs from the start: the caret must stand at 5 here and at
    // 9 in the next field.
    TESetText("50123", 5, gCodeFields[16]);
    TESetText("How many?", 9, gPrintTimePageFields[1]);
    // The position in this array is the focus index expected for the field.
    WindowPtr fields[] = {gCodeFields[16], gPrintTimePageFields[1], gPrintTimePageFields[2]};
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        const Point p = Centre(fields[i]);
        PrintTimePageClick(p.h, p.v, 0);
        EXPECT_EQ(gPrintTimeFocus, i);
        EXPECT_TRUE(CaretAtEnd(fields[i]));
        EXPECT_EQ(GetFocus(), fields[i]);
    }
}

} // namespace
