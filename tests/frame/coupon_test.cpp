// The GS1 DataBar coupon form, driven by clicks and typed digits, and the composition of its data.
#include "tests/portableviews/dialog_fixture.h"

#include <cstring>
#include <string>

#include "frame/coupon.h"
#include "frame/globals/globals.h"
#include "platform/user/msgbox.h"
#include "symbology/codetypes.h"
#include "symbology/settings.h"
#include "tests/support/decode.h"
#include "tests/support/make.h"
#include "tests/support/matrix.h"
#include "toolbox/textedit.h"

using namespace PortableViews;

namespace {

// Fixture for the coupon form. The window tests queue their steps with Then before RunCouponDialog
// opens the form, and the steps run while it is open; typed entries are checked in a later step
// than the one that types them. SetUp supplies the two edit fields that receive the form's result,
// so a test can read what the form wrote after it has closed.
class CouponTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        for (WindowPtr *field : {&gCodeFields[16], &gAddOnField}) {
            *field = CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 100, 20, owner_, nullptr, nullptr, nullptr);
            ASSERT_NE(*field, nullptr);
        }
        // Known starting texts: a cancelled form must leave both as they are, and a completed one
        // must replace both.
        TESetText("before", 6, gCodeFields[16]);
        TESetText("2", 1, gAddOnField);
        gCodeFamily = kFamilyDataBar;
        gCodeVariant = 7;
        gPalettePage = 0;
    }
    static std::string Field(WindowPtr field) {
        char text[256] = {};
        TEGetText(text, sizeof text, field);
        return text;
    }
    static void Type(HWND d, int id, const char *digits) {
        ClickField(d, id);
        InjectText(digits);
    }
    // Chooses the pop-up's item (1 is the first after "Choose an option").
    static void Choose(HWND d, int id, int item) {
        // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE that a real choice would
        // send follows by hand. Without it the form would not learn of the choice.
        SendMessageA(GetDlgItem(d, id), CB_SETCURSEL, WPARAM(item), 0);
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(GetDlgItem(d, id)));
    }
    static std::string PopUpText(HWND d, int id) {
        char text[128] = {};
        HWND box = GetDlgItem(d, id);
        // CB_GETLBTEXT takes no buffer size, so the array must be longer than the longest item.
        // With nothing selected the index is CB_ERR, the copy fails and the result is empty.
        SendMessageA(box, CB_GETLBTEXT, SendMessageA(box, CB_GETCURSEL, 0, 0), LPARAM(text));
        return text;
    }
    // Enters fields 2 to 7, the least the form accepts. Field 1 already holds 8110.
    void FillRequired(HWND d) {
        Type(d, 2, "061414");
        Type(d, 3, "123455");
        Type(d, 4, "25");
        Type(d, 5, "1");
        Choose(d, 6, 1); // 0 - Number Of Units
        Type(d, 7, "123");
    }
};

TEST_F(CouponTest, InitialFormIncompleteEntryThenCreateCode) {
    Then([&](HWND d) {
        EXPECT_EQ(Text(d, 1), "8110");
        EXPECT_FALSE(Enabled(d, 1));
        for (int id : {6, 8, 10, 14, 21, 22, 23, 24})
            EXPECT_EQ(PopUpText(d, id), "Choose an option") << id;
        for (int id : {2, 3, 4, 5, 7, 9, 11, 12, 13, 15, 16, 17, 18, 19, 20})
            EXPECT_EQ(Text(d, id), "") << id;
        // Button 200 on an incomplete form must show the alert and leave the form open, which the
        // next step relies on.
        Click(d, 200); // nothing entered yet
    });
    Then([&](HWND d) {
        ASSERT_EQ(StandInShownMessages().size(), 1u);
        EXPECT_EQ(StandInShownMessages()[0].title, "Alert");
        EXPECT_EQ(StandInShownMessages()[0].text, "Required sections of the form are not complete");
        Type(d, 2, "061414");
        Type(d, 3, "1234556"); // a seventh digit is refused
        Type(d, 4, "x");       // a letter too
    });
    Then([&](HWND d) {
        EXPECT_EQ(Text(d, 2), "061414"); // still open with its entries
        EXPECT_EQ(Text(d, 3), "123455");
        EXPECT_EQ(Text(d, 4), "");
        // At least one beep for the refused seventh digit and one for the letter.
        EXPECT_GE(StandInBeeps().size(), 2u);
        Type(d, 4, "25");
        Type(d, 5, "1");
        Choose(d, 6, 1);
        Type(d, 7, "123");
        Type(d, 19, "123456789012345"); // 15 digits: length digit 9
    });
    Then([&](HWND d) {
        EXPECT_TRUE(Enabled(d, 200));
        Click(d, 200);
    });
    RunCouponDialog();
    const auto &messages = StandInShownMessages();
    // Counted from the end: the refusal of the empty form comes first, then the confirmation of
    // the completed one.
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[messages.size() - 2].text, "Required sections of the form are not complete");
    EXPECT_EQ(messages.back().text,
              "Required sections complete. Any part completed optional sections will not be encoded");
    // Reads as 8110, 0 (six-digit prefix), 061414, 123455, 2 (digits in the next value), 25, 1
    // (digits again), 1, 0 (the pop-up item's leading digit), 123. The optional part from field 19
    // follows: 5, then 9 because 15 digits are 6 more than the minimum, then the 15 digits.
    const std::string data = "8110006141412345522511012359123456789012345";
    EXPECT_EQ(Field(gCodeFields[16]), data);
    EXPECT_EQ(Field(gAddOnField), "8");
    // The symbol made from the two fields: GS1 DataBar Expanded Stacked carrying AI 8110.
    ASSERT_EQ(MakeCode(kFamilyDataBar, 7, Field(gCodeFields[16]), Field(gAddOnField)), 0);
    const ModuleMatrix m = StackedModules();
    std::vector<int> heights;
    // Rows repeat in fours: one row of bars drawn 12 high, then three separator rows drawn 1 high.
    for (size_t i = 0; i < m.size(); i++)
        heights.push_back(i % 4 == 0 ? 12 : 1);
    const DecodedSymbol d = DecodeRaster(RasterizeModules(m, 3, heights, 10), "DataBarExpanded");
    ASSERT_TRUE(d.ok);
    // The decoder puts the application identifier in brackets, so the first four digits are cut
    // from the expected data.
    EXPECT_EQ(d.text, "(8110)" + data.substr(4));
}

// The required fields are filled first, so it is button 201 and not an incomplete form that keeps
// the old texts.
TEST_F(CouponTest, CancelChangesNothing) {
    Then([&](HWND d) {
        FillRequired(d);
        Click(d, 201);
    });
    RunCouponDialog();
    EXPECT_EQ(Field(gCodeFields[16]), "before");
    EXPECT_EQ(Field(gAddOnField), "2");
}

// The form fits a screen of 800 x 600 with a window manager's title and borders: its window is
// at most 790 x 590, and every control lies inside its client area.
TEST_F(CouponTest, TheFormFitsASmallScreen) {
    Then([&](HWND d) {
        RECT outer{}, client{};
        GetWindowRect(d, &outer);
        GetClientRect(d, &client);
        EXPECT_LE(outer.right - outer.left, 790);
        EXPECT_LE(outer.bottom - outer.top, 590);
        int controls = 0;
        for (HWND c = GetWindow(d, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            RECT r{};
            GetWindowRect(c, &r);
            // GetWindowRect gives screen coordinates. The rectangle is mapped as two points into
            // the form's client area, where it can be compared with the client rectangle.
            MapWindowPoints(nullptr, d, reinterpret_cast<POINT *>(&r), 2);
            EXPECT_GE(r.left, client.left) << GetDlgCtrlID(c);
            EXPECT_GE(r.top, client.top) << GetDlgCtrlID(c);
            EXPECT_LE(r.right, client.right) << GetDlgCtrlID(c);
            EXPECT_LE(r.bottom, client.bottom) << GetDlgCtrlID(c);
            controls++;
        }
        // Keeps the loop from passing because it found no children. The fields and the two buttons
        // number only 26, so labels must be counted too.
        EXPECT_GT(controls, 40);
        // Ends the form, so that RunCouponDialog returns.
        Click(d, 201);
    });
    RunCouponDialog();
}

// The composition's cases on an ended form: length digits, optional fields dropped or ended in
// "9", short optional entries refused with their message, the 70-digit limit.
TEST_F(CouponTest, Composition) {
    struct Case {
        std::vector<std::pair<int, std::string>> entries; // field, text (pop-ups: the item text)
        const char *expected;
        const char *message;
    };
    // These entries alone compose to 26 digits, 8110 included; the cases below add to them or
    // override them.
    const std::pair<int, std::string> base[] = {
        {1, "8110"}, {2, "061414"}, {3, "123455"}, {4, "25"}, {5, "1"}, {6, "0 - Number Of Units"}, {7, "123"}};
    // In the fourth case 111704569 is 1 for the optional field, 1 from pop-up 8, 1 as the length
    // of "7", 7, 0 from pop-up 10, 456, and 9 for the absent prefix. Pop-ups 21 to 24 count only
    // together: three of them add nothing, all four add 9 and their leading digits 1001. Six
    // digits in field 19 give length digit 0. In the last case the typed digits alone are 54,
    // which with the base's 26 make 80, over the limit.
    const Case cases[] = {
        {{}, "81100061414123455225110123", nullptr},
        {{{2, "061414123456"}}, "81106061414123456123455225110123", nullptr},
        {{{8, "1 - Primary and 2nd and 3rd item"}, {10, "0 - Number Of Units"}, {11, "456"}, {12, "0614141"}},
         "81100061414123455225110123",
         nullptr}, // 2nd Purchase Requirement empty: field 1 left out
        {{{8, "1 - Primary and 2nd and 3rd item"}, {9, "7"}, {10, "0 - Number Of Units"}, {11, "456"}},
         "81100061414123455225110123"
         "111704569",
         nullptr},
        {{{21, "1 - Purchase item is free up to save value"},
          {22, "0 - Primary Qualifying Item"},
          {23, "0 - Not a store coupon"}},
         "81100061414123455225110123",
         nullptr},
        {{{21, "1 - x"}, {22, "0 - x"}, {23, "0 - x"}, {24, "1 - x"}},
         "81100061414123455225110123"
         "91001",
         nullptr},
        {{{19, "123456"}},
         "81100061414123455225110123"
         "50123456",
         nullptr},
        {{{3, "12345"}}, "", "Your Offer Code is too short (needs 6 digits) and cannot be encoded"},
        {{{12, "12345"}, {8, "0 - x"}},
         "",
         "Your 2nd Company Prefix is too short (needs 6 digits) and cannot be encoded"},
        {{{17, "2512"}}, "", "Your Expiry Date is too short (needs 6 digits) and cannot be encoded"},
        {{{16, "0614141"},
          {13, "99999"},
          {14, "1 - x"},
          {15, "999"},
          {17, "251231"},
          {18, "250101"},
          {19, "123456789012345"},
          {20, "061414123456"}},
         "",
         "Your data is over 70 digits and cannot be encoded"},
    };
    for (const Case &c : cases) {
        std::vector<LayoutControl> controls;
        DialogDescription description;
        BuildCouponDialog(controls, description);
        // Puts the controls in the state of a newly opened form: pop-ups at their prompt, edit
        // fields empty except the fixed 8110.
        for (LayoutControl &control : controls) {
            if (control.kind == kPopUpControl) control.text = "Choose an option";
            if (control.kind == kEditText && control.commandId != 1) control.text = "";
        }
        auto set = [&](int field, const std::string &text) {
            // Matches the kind as well as the number, so that a control of another kind with the
            // same number keeps its text.
            for (LayoutControl &control : controls)
                if (control.commandId == field && (control.kind == kEditText || control.kind == kPopUpControl))
                    control.text.AssignStd(text);
        };
        for (const auto &[field, text] : base)
            set(field, text);
        // Applied after the base, so an entry for the same field replaces the base's text, as
        // "12345" does for field 3.
        for (const auto &[field, text] : c.entries)
            set(field, text);
        PortDialog dialog(controls, description);
        // Filled beforehand, so a buffer left unwritten cannot pass for the empty string expected
        // on refusal.
        char buffer[256] = "unchanged";
        // Messages accumulate over the cases, so each case is judged by the increase: one for a
        // refusal, none for a success.
        const size_t before = StandInShownMessages().size();
        EXPECT_STREQ(BuildCouponData(dialog, buffer), c.expected);
        if (c.message) {
            ASSERT_EQ(StandInShownMessages().size(), before + 1) << c.message;
            EXPECT_EQ(StandInShownMessages().back().text, c.message);
        } else {
            EXPECT_EQ(StandInShownMessages().size(), before) << c.expected;
        }
    }
}

} // namespace
