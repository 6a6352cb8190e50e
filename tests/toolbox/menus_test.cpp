// Menus: command decoding, the menu resources and their command ranges, the menu table (the 31st
// menu is not recorded), the menu bar's Item, Options and custom code-type menus, the font menu
// and pop-up menus chosen headless.
#include "toolbox/menus.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "tests/toolbox/window_fixture.h"
#include "toolbox/ports.h"
#include "toolbox/windows.h"

namespace {

// Positions count from 0 here, while the toolbox calls under test count items from 1. The buffer
// starts zeroed, so a position the menu does not have gives an empty string instead of stray
// bytes.
std::string ItemText(HMENU menu, int position) {
    char text[256] = {};
    GetMenuStringA(menu, UINT(position), text, sizeof text, MF_BYPOSITION);
    return text;
}

// The length goes in byte 0 and the characters follow from byte 1, so "Palette" gives out[0] = 7.
// The zero fill leaves a NUL after the text. The length has to fit one byte, so text must not run
// past 255 characters.
void ToStr255(const char *text, Str255 out) {
    memset(out, 0, sizeof(Str255));
    out[0] = uint8_t(strlen(text));
    memcpy(out + 1, text, out[0]);
}

// The frame's menu bar as the program lays it out: "&Item" at 3, the code-type menu at 4 (with
// "&Options" at 3 and "&Custom" last), "Custom Codes" at 5.
class MenusTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        HMENU bar = CreateMenu();
        // Three filler menus take positions 0 to 2 of the bar, which puts "&Item" at 3. Adding or
        // dropping one would shift every menu after it.
        const char *titles[] = {"&About", "&File", "&Edit"};
        for (const char *t : titles) {
            HMENU m = CreatePopupMenu();
            AppendMenuA(m, MF_STRING, 100, "x");
            AppendMenuA(bar, MF_POPUP, UINT_PTR(m), t);
        }
        item_ = CreatePopupMenu();
        AppendMenuA(item_, MF_STRING, 13404, "Show Item Types");
        AppendMenuA(item_, MF_STRING, 13405, "Show Item Numbers");
        AppendMenuA(item_, MF_STRING, 13406, "Show Item Size");
        // The separator takes position 3 but has no item number of its own, and 13409 follows it
        // at position 4. Positions and item numbers therefore part ways in this menu, and a lookup
        // by command is not the same as one by position.
        AppendMenuA(item_, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(item_, MF_STRING, 13409, "Save Custom Code Type");
        AppendMenuA(bar, MF_POPUP, UINT_PTR(item_), "&Item");
        codeTypes_ = CreatePopupMenu();
        // Three groups come first so that "&Options" lands at position 3 of the code-type menu.
        const char *groups[] = {"&GS1", "&Retail", "&Save Output As"};
        for (const char *g : groups) {
            HMENU m = CreatePopupMenu();
            AppendMenuA(m, MF_STRING, 13308, "PC EPS &Illustrator");
            AppendMenuA(codeTypes_, MF_POPUP, UINT_PTR(m), g);
        }
        options_ = CreatePopupMenu();
        // Option n has command 23600 + n and sits at position n - 1, so option 3 is command 23603
        // at position 2.
        for (int i = 1; i <= 6; i++)
            AppendMenuA(options_, MF_STRING, UINT_PTR(23600 + i), ("Option " + std::to_string(i)).c_str());
        AppendMenuA(codeTypes_, MF_POPUP, UINT_PTR(options_), "&Options");
        custom_ = CreatePopupMenu();
        // This is an ordinary text entry, not a separator, and it holds command 15101 in both
        // custom menus. The first custom type therefore gets 15102.
        AppendMenuA(custom_, MF_STRING, 15101, "-");
        AppendMenuA(codeTypes_, MF_POPUP, UINT_PTR(custom_), "&Custom");
        AppendMenuA(bar, MF_POPUP, UINT_PTR(codeTypes_), "&Barcode");
        customCodes_ = CreatePopupMenu();
        AppendMenuA(customCodes_, MF_STRING, 15101, "-");
        AppendMenuA(bar, MF_POPUP, UINT_PTR(customCodes_), "Custom Codes");
        ASSERT_TRUE(SetMenu(gFrameWindow, bar));
        Pump();
    }

    // Handles of the submenus hanging on the frame's bar, kept so the tests can look at the very
    // menus that the toolbox calls change.
    HMENU item_ = nullptr, codeTypes_ = nullptr, options_ = nullptr, custom_ = nullptr, customCodes_ = nullptr;
};

TEST_F(MenusTest, CommandIdsDecodeIntoMenuAndItem) {
    struct Case {
        int64_t id;
        bool command;
        int32_t menu, item;
    };
    // Up to 100000 a command splits by 100, so 12903 is menu 129, item 3; above that it splits by
    // 1000, so 142001 is menu 142, item 1. The boundary shows in 100000, which gives 1000 and 0,
    // and 100001, which gives 100 and 1. 12800 and below, zero and negatives included, are not
    // menu commands.
    static const Case kCases[] = {
        {12903, true, 129, 3}, {142001, true, 142, 1}, {100000, true, 1000, 0}, {12800, false, 0, 0},
        {12801, true, 128, 1}, {100001, true, 100, 1}, {25425, true, 254, 25},  {0, false, 0, 0},
        {13406, true, 134, 6}, {-13406, false, 0, 0},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.id);
        // Starting from -1 shows that a refused command sets both outputs to 0 and does not leave
        // them as they were.
        int32_t menu = -1, item = -1;
        EXPECT_EQ(DecodeMenuCommand(c.id, &menu, &item), c.command);
        EXPECT_EQ(menu, c.menu);
        EXPECT_EQ(item, c.item);
    }
}

// The menu resources GetMenu loads: title, item count and command range of each.
TEST_F(MenusTest, MenuResourcesHoldTheirTitlesAndCommandRanges) {
    struct Row {
        int16_t number;
        const char *title;
        int items;
        // The lowest and highest command, not a gapless run: menu 133 has 15 items between 13301
        // and 13319, a span of 19 numbers, and menu 140 starts at item 4.
        UINT first, last;
    };
    static const Row kRows[] = {
        {132, "&Numeric", 3, 13201, 13203},
        {133, "&Format", 15, 13301, 13319},
        {135, "&Align", 4, 13501, 13504},
        {136, "&Shape", 6, 13601, 13606},
        {137, "&Import", 4, 13701, 13704},
        {138, "&Thermals", 5, 13801, 13805}, // 5
        {139, "&Ports", 10, 13901, 13910},
        {140, "&BWR", 5, 14004, 14008},
        {141, "&Object Align", 2, 14101, 14102},
        {145, "&Scale", 12, 14501, 14512},
        {146, "&Shape", 1, 14601, 14601},
        {147, "&Line Size", 8, 14701, 14708}, // 10
        {148, "&Text Size", 9, 14801, 14809},
        {150, "&Human", 2, 15001, 15002},
        {154, "&Baseline", 2, 15401, 15402},
        {156, "&Label Orient", 4, 15601, 15604},
        {235, "&Colour Libraries", 11, 23501, 23511},
        {251, "&Code Scale", 12, 25101, 25114}, // 15
        {252, "&Code Height", 3, 25201, 25203},
    };
    for (const Row &r : kRows) {
        SCOPED_TRACE(r.number);
        // The title belongs to the entry that holds the popup, so it is read from the raw
        // resource; GetMenu hands back the popup itself, whose items are counted below. This bar
        // is attached to no window and has to be destroyed by hand.
        HMENU bar = LoadMenuA(nullptr, MAKEINTRESOURCEA(r.number));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(ItemText(bar, 0), r.title);
        DestroyMenu(bar);
        MenuHandle menu = GetMenu(r.number);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(gLastMenuNumber, r.number);
        ASSERT_EQ(GetMenuItemCount(menu), r.items);
        // The opposite extremes make the first command replace both values.
        UINT lowest = 0xFFFFFFFFu, highest = 0;
        for (int i = 0; i < r.items; i++) {
            const UINT id = GetMenuItemID(menu, i);
            int32_t m = 0, item = 0;
            ASSERT_TRUE(DecodeMenuCommand(id, &m, &item));
            EXPECT_EQ(m, r.number) << "every command decodes to its own menu";
            lowest = std::min(lowest, id);
            highest = std::max(highest, id);
        }
        EXPECT_EQ(lowest, r.first);
        EXPECT_EQ(highest, r.last);
        // Deleting by number destroys the popup that GetMenu loaded, so its handle stops being a
        // menu before the next row is tried.
        DeleteMenu(r.number);
        EXPECT_FALSE(IsMenu(menu));
    }
    EXPECT_EQ(GetMenu(999), nullptr) << "no such resource";
}

// Menu 144 is not loaded from a resource: GetMenu returns the submenu already on the frame's bar
// and records it in the table. DeleteMenu must leave both the menu and its entry alone, or the bar
// would lose a menu it still shows.
TEST_F(MenusTest, CodeTypeMenuComesFromTheMenuBarAndIsNeverDeleted) {
    MenuHandle codeTypes = GetMenu(144);
    EXPECT_EQ(codeTypes, codeTypes_);
    EXPECT_EQ(gMenuTable[0].menu, codeTypes_);
    EXPECT_EQ(gMenuTable[0].menuNumber, 144);
    DeleteMenu(144);
    EXPECT_TRUE(IsMenu(codeTypes_));
    EXPECT_EQ(gMenuTable[0].menu, codeTypes_);
}

TEST_F(MenusTest, ThirtyFirstMenuIsReturnedButNotRecorded) {
    MenuHandle menus[kMenuTableSize];
    // Numbers from 200 upward fill every entry of the table, so the next menu finds no free one.
    for (int i = 0; i < kMenuTableSize; i++) {
        menus[i] = NewMenu(int16_t(200 + i), nullptr);
        ASSERT_NE(menus[i], nullptr);
    }
    MenuHandle extra = NewMenu(250, nullptr);
    ASSERT_NE(extra, nullptr);
    // The last menu number follows the call even when the table has no room for the menu.
    EXPECT_EQ(gLastMenuNumber, 250);
    for (const MenuTableEntry &e : gMenuTable)
        EXPECT_NE(e.menu, extra);
    DeleteMenu(250);
    EXPECT_TRUE(IsMenu(extra)) << "an unrecorded menu is not destroyed";
    DeleteMenu(200);
    EXPECT_FALSE(IsMenu(menus[0]));
    EXPECT_EQ(gMenuTable[0].menu, nullptr) << "the entry is free again";
    // A new menu takes the first free entry, here entry 0, which deleting menu 200 has just
    // emptied.
    MenuHandle again = NewMenu(251, nullptr);
    EXPECT_EQ(gMenuTable[0].menu, again);
}

TEST_F(MenusTest, SameNumberRecordedTwiceDeletesTheFirstCopy) {
    MenuHandle first = GetMenu(133);
    MenuHandle second = GetMenu(133);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second) << "each GetMenu loads a new copy";
    // One call removes one entry, the earliest with that number. The second copy stays alive and
    // would need a DeleteMenu of its own.
    DeleteMenu(133);
    EXPECT_FALSE(IsMenu(first));
    EXPECT_TRUE(IsMenu(second));
}

TEST_F(MenusTest, CheckItemSetsOrClearsTheOptionsMark) {
    // The menu argument is null, yet the mark lands in the bar's "&Options" menu: item 3 is
    // position 2. A value of 1 sets the mark and 0 clears it.
    CheckItem(nullptr, 3, 1);
    EXPECT_TRUE(GetMenuState(options_, 2, MF_BYPOSITION) & MF_CHECKED);
    CheckItem(nullptr, 3, 2);
    EXPECT_TRUE(GetMenuState(options_, 2, MF_BYPOSITION) & MF_CHECKED) << "checked 2 changes nothing";
    // Trying 2 on an unmarked option as well shows that it does not set the mark; the lines above
    // show that it does not clear one.
    CheckItem(nullptr, 4, 2);
    EXPECT_FALSE(GetMenuState(options_, 3, MF_BYPOSITION) & MF_CHECKED);
    CheckItem(nullptr, 3, 0);
    EXPECT_FALSE(GetMenuState(options_, 2, MF_BYPOSITION) & MF_CHECKED);
}

TEST_F(MenusTest, SetMenuItemTextRenamesTheItemMenuEntryByCommand) {
    Str255 text;
    ToStr255("Hide Item Size", text);
    // Item 6 stands for command 13406, which sits at position 2. The command has to survive the
    // renaming, since it is what the next lookup and the menu choice go by, and the neighbouring
    // entry must keep its text.
    SetMenuItemText(nullptr, 6, text);
    EXPECT_EQ(ItemText(item_, 2), "Hide Item Size");
    EXPECT_EQ(GetMenuItemID(item_, 2), 13406u);
    EXPECT_EQ(ItemText(item_, 1), "Show Item Numbers");
}

TEST_F(MenusTest, CustomCodeTypesGetConsecutiveCommandsInBothMenus) {
    gCustomCodeMenu = NewMenu(151, nullptr);
    Str255 text;
    ToStr255("My EAN", text);
    AppendMenu(gCustomCodeMenu, text);
    ToStr255("Another type whose name runs to forty ch", text);
    // Forty characters are more than the 31 that GetMenuItemText returns, so this name tests the
    // cut further down.
    ASSERT_EQ(text[0], 40);
    AppendMenu(gCustomCodeMenu, text);
    // One AppendMenu call adds the type to both bar menus under the same command, so a choice from
    // either means the same type.
    EXPECT_EQ(GetMenuItemID(custom_, 1), 15102u);
    EXPECT_EQ(GetMenuItemID(custom_, 2), 15103u);
    EXPECT_EQ(GetMenuItemID(customCodes_, 1), 15102u);
    EXPECT_EQ(GetMenuItemID(customCodes_, 2), 15103u);
    EXPECT_EQ(ItemText(customCodes_, 1), "My EAN");

    // GetMenuItemText reads the "&Custom" submenu for gCustomCodeMenu, at most 31 characters.
    Str255 out;
    // Item 1 is the "-" entry, so the first custom type is item 2.
    EXPECT_EQ(GetMenuItemText(gCustomCodeMenu, 2, out), 6);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(out + 1)), "My EAN");
    EXPECT_EQ(GetMenuItemText(gCustomCodeMenu, 3, out), 31);
    EXPECT_EQ(out[0], 31);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(out + 1)), "Another type whose name runs to");
    EXPECT_EQ(GetMenuItemText(gCustomCodeMenu, 9, out), 0) << "no such item";
    EXPECT_EQ(out[0], 0);

    // The commands end at 15199: 98 custom types, and no more.
    for (int i = 3; i <= 98; i++)
        AppendMenu(nullptr, text);
    // The loop adds 96 types to the two already there. With the "-" entry that makes 99 items, and
    // the last, at position 98, carries 15101 + 98 = 15199.
    EXPECT_EQ(GetMenuItemCount(custom_), 99);
    EXPECT_EQ(GetMenuItemID(custom_, 98), 15199u);
    AppendMenu(nullptr, text);
    EXPECT_EQ(GetMenuItemCount(custom_), 99) << "a 99th type would carry 15200, a command of menu 152";
    EXPECT_EQ(GetMenuItemCount(customCodes_), 99);
}

TEST_F(MenusTest, FontMenuStartsWithTheBarcodeFontAndNumbersTheFonts) {
    MenuHandle fonts = NewMenu(142, nullptr);
    AddResMenu(fonts, MakeOSType('F', 'O', 'N', 'T'));
    const int count = GetMenuItemCount(fonts);
    ASSERT_GE(count, 2) << "the barcode font and at least one installed font";
    EXPECT_EQ(ItemText(fonts, 0), "VintrelAB");
    bool liberation = false;
    for (int i = 0; i < count; i++) {
        SCOPED_TRACE(i);
        // These commands are above 100000 and split by 1000, which leaves three digits for the
        // item: position 0 is 142001, or menu 142, item 1.
        EXPECT_EQ(GetMenuItemID(fonts, i), UINT(142001 + i));
        liberation = liberation || ItemText(fonts, i) == "Liberation Sans";
    }
    EXPECT_TRUE(liberation);
    AddResMenu(fonts, MakeOSType('T', 'E', 'X', 'T'));
    EXPECT_EQ(GetMenuItemCount(fonts), count) << "other resource types add nothing";
}

TEST_F(MenusTest, PopUpMenuSelectReturnsTheScriptedChoice) {
    Rect bounds{20, 20, 220, 120};
    Str255 title;
    ToStr255("Palette", title);
    WindowPtr w = NewWindow(nullptr, &bounds, title, 1, 0, nullptr, 0, 0);
    SetPort(w);
    MenuHandle align = GetMenu(135);
    ASSERT_NE(align, nullptr);

    // Each queued answer serves the next pop-up and may be a command number, an item's text,
    // "cancel" or "fail". The result packs the menu number above the low 16 bits and the item into
    // them: 13502 gives 135 * 65536 + 2 = 8847362. Both cancelling and failing give 0.
    StandInQueueAnswer("13502");
    EXPECT_EQ(PopUpMenuSelect(align, 100, 100, 0), 135 * 65536 + 2);
    EXPECT_EQ(gPortWindow, w);
    EXPECT_NE(gPortDC, nullptr) << "a fresh context for the port";

    StandInQueueAnswer("Full");
    EXPECT_EQ(PopUpMenuSelect(align, 100, 100, 0), 135 * 65536 + 4);

    StandInQueueAnswer("cancel");
    EXPECT_EQ(PopUpMenuSelect(align, 100, 100, 0), 0);

    StandInQueueAnswer("fail");
    EXPECT_EQ(PopUpMenuSelect(align, 100, 100, 0), 0) << "a menu that cannot be shown";
    EXPECT_NE(gPortDC, nullptr);

    // The font menu's commands pass 65535 and arrive whole.
    MenuHandle fonts = NewMenu(142, nullptr);
    AddResMenu(fonts, MakeOSType('F', 'O', 'N', 'T'));
    StandInQueueAnswer("142002");
    EXPECT_EQ(PopUpMenuSelect(fonts, 100, 100, 0), 142 * 65536 + 2);
}

TEST_F(MenusTest, FindWindowReportsTheMenuBarAfterAMenuCommand) {
    Rect bounds{20, 20, 220, 120};
    Str255 title;
    ToStr255("Palette", title);
    WindowPtr w = NewWindow(nullptr, &bounds, title, 1, 0, nullptr, 0, 0);
    InjectClientClick(w, 10, 10);
    Pump();
    WindowPtr hit = nullptr;
    EXPECT_EQ(FindWindow(10, 10, &hit), kInContent);
    EXPECT_EQ(hit, w);

    // The point asked about below is the same as before, yet the answer changes to the menu bar
    // and the frame window. The last message decides the result, not the coordinates alone.
    InjectMenuChoice(gFrameWindow, 13406);
    Pump();
    EXPECT_EQ(FindWindow(10, 10, &hit), kInMenuBar);
    EXPECT_EQ(hit, gFrameWindow);
    // The event loop turns the command into the packed choice: item in h, menu in v.
    int32_t menu = 0, item = 0;
    ASSERT_TRUE(DecodeMenuCommand(int64_t(gLastWParam), &menu, &item));
    // 13406 decodes to menu 134, item 6, and MenuSelect takes the item first and the menu second.
    // Swapping them would put the item in the high half of the result.
    EXPECT_EQ(MenuSelect(item, menu), 134 * 65536 + 6);
}

TEST_F(MenusTest, EmptyCallsChangeNothing) {
    MenuHandle align = GetMenu(135);
    InsertMenu(align, 0);
    DrawMenuBar();
    HiliteMenu(135);
    DisableItem(align, 1);
    EnableItem(align, 1);
    // For a missing item GetMenuState returns all bits set, so this check also fails if the item
    // has gone.
    EXPECT_EQ(GetMenuState(align, 0, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED), 0u);
    EXPECT_EQ(GetMenuItemCount(align), 4);
}

} // namespace
