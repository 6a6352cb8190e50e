// Menu commands and command keys: every accelerator the menus show does what the menu says, the
// Control keys the Part names (N, E, M), the question before a changed label layout is given up,
// Export and Open with and without a layout, the Help links and the Edit items.
#include "frame/menucommands.h"

#include <cstring>
#include <functional>
#include <map>

#include "layout/items.h"
#include "layout/layoutfile.h"
#include "output/outputnames.h"
#include "symbology/codetypes.h"
#include "symbology/settings.h"
#include "tests/frame/frametest.h"
#include "tests/support/make.h"
#include "toolbox/textedit.h"
#include "toolbox/windows.h"

namespace {

class MenuCommandsTest : public FrameTest {
  protected:
    void SetUp() override {
        FrameTest::SetUp();
        StartPalette();
        ResetTrace();
    }

    // A label layout with unsaved changes.
    static void ChangedLayout() {
        // Both a label size and the changed flag are set because the question depends on them
        // together: with the size alone, Quit asks nothing.
        gSheet.labelWidth = 1440;
        gSheet.labelHeight = 720;
        gChangedSinceSave = 1;
    }

    static std::string ClipboardText() {
        std::string text;
        // An empty result means either that the clipboard could not be opened or that it holds no
        // text; callers compare with a non-empty string, so both count as a failed check.
        if (!OpenClipboard(nullptr)) return text;
        // The characters are copied into the string before CloseClipboard, because the handle
        // belongs to the clipboard and must not be used once it is closed.
        if (HANDLE data = GetClipboardData(CF_TEXT)) text = static_cast<const char *>(GlobalLock(data));
        CloseClipboard();
        return text;
    }

    static std::vector<std::string> ShellTargets() {
        std::vector<std::string> targets;
        for (const StandInShellRequest &r : StandInShellRequests())
            targets.push_back(r.target);
        return targets;
    }

    // Every item of the menu tree whose text shows an accelerator: (command, its letter).
    static void CollectAccelerators(HMENU menu, std::map<UINT, char> *out) {
        // Walks the tree depth first. An item that opens a sub-menu is only descended into, since
        // it has no command number of its own. The map is keyed by command, so a command found in
        // several menus gives one entry, with the letter found last.
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            if (HMENU sub = GetSubMenu(menu, i)) {
                CollectAccelerators(sub, out);
                continue;
            }
            char text[128] = {};
            GetMenuStringA(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
            // The searched text is six characters long, the tab and "Ctrl+", so index 6 is the
            // letter after it. "&MetaFile to file\tCtrl+T" gives 'T' for command 13305.
            if (const char *key = strstr(text, "\tCtrl+")) (*out)[GetMenuItemID(menu, i)] = key[6];
        }
    }
};

TEST_F(MenuCommandsTest, EveryAcceleratorShownDoesWhatItsItemDoes) {
    std::map<UINT, char> accelerators;
    CollectAccelerators(GetMenu(gFrameWindow), &accelerators);
    // The pop-up format menu is a resource of its own, so it is gathered besides the menu bar. A
    // menu resource loads as a bar, and its first sub-menu holds the items.
    CollectAccelerators(GetSubMenu(LoadMenuA(nullptr, MAKEINTRESOURCEA(133)), 0), &accelerators);
    // What each command shows it did.
    const std::map<UINT, std::function<bool()>> done = {
        {12901, [] { return Traced("RunLayoutSetupDialog list"); }},
        {12902, [] { return Traced("OpenLayoutFile ask") && StandInPendingDialogAnswers() == 0; }},
        {12903, [] { return Traced("SaveOutput"); }},
        {12909,
         [] {
             // The list is tested for emptiness first, because back() on an empty vector is
             // undefined.
             return !StandInShownMessages().empty() &&
                    StandInShownMessages().back().text == "Unable to resize Please make or open a label";
         }},
        {12911, [] { return Traced("PrintSingleCode"); }},
        {12914, [] { return gLoopResult == -1; }},
        {13001, [] { return Traced("LayoutKeyCommand Z"); }},
        {13003, [] { return FieldText(gCodeFields[16]) == "" && ClipboardText() == "ABC"; }},
        {13004, [] { return FieldText(gCodeFields[16]) == "ABC" && ClipboardText() == "ABC"; }},
        {13005, [] { return FieldText(gCodeFields[16]) == "XYZ"; }},
        {13101, [this] { return ShellTargets() == std::vector<std::string>{"VintrelManual.pdf"}; }},
        {13305, [] { return Traced("DoPopupMenuCommand 13305"); }},
    };
    // Equal counts, together with the lookup of every shown command below, make the two sets the
    // same: a new accelerator without a check fails, and so does a check whose accelerator is gone
    // from the menus.
    EXPECT_EQ(accelerators.size(), done.size());
    for (const auto &[command, letter] : accelerators) {
        SCOPED_TRACE(command);
        ASSERT_TRUE(done.count(command)) << "no check for Ctrl+" << letter;
        // Each round starts afresh because the commands change shared state: Quit leaves
        // gLoopResult at -1 and Cut empties the data field. The trace is emptied last, after the
        // palette has started.
        ResetAllGlobals();
        StandInSetManualClock(true);
        StartPalette();
        ResetTrace();
        // The data field holds "ABC", all selected; the clipboard holds "XYZ".
        TESetText("ABC", 3, gCodeFields[16]);
        // The end of 32767 lies far beyond the three characters, so the whole text is selected
        // whatever its length.
        TESetSelect(0, 32767, gCodeFields[16]);
        TEActivate(gCodeFields[16]);
        gFocusField = 0;
        // Only Paste gets "XYZ" put on the clipboard beforehand. Cut and Copy have to put "ABC"
        // there themselves for their checks to hold.
        if (command == 13005 && OpenClipboard(gMainWindow)) {
            EmptyClipboard();
            // SetClipboardData requires movable memory. The four bytes are the three letters and
            // the ending null that CF_TEXT needs.
            HGLOBAL text = GlobalAlloc(GMEM_MOVEABLE, 4);
            memcpy(GlobalLock(text), "XYZ", 4);
            GlobalUnlock(text);
            // On success the system owns the block, so it is not freed here.
            SetClipboardData(CF_TEXT, text);
            CloseClipboard();
        }
        // Queued before the chord because the dialog takes it while the command runs; the check
        // for 12902 also wants no answer left over.
        StandInQueueAnswer("cancel"); // for the open dialog
        // The letter can serve as the key code because the virtual-key codes of A to Z equal their
        // capital ASCII codes.
        InjectChord(VK_CONTROL, UINT(letter));
        Settle();
        EXPECT_TRUE(done.at(command)()) << "Ctrl+" << letter;
    }
}

TEST_F(MenuCommandsTest, TheFormatMenuShowsCtrlTOnTheMetafileCommandItRuns) {
    HMENU format = GetSubMenu(LoadMenuA(nullptr, MAKEINTRESOURCEA(133)), 0);
    char text[128] = {};
    GetMenuStringA(format, 13303, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "&Text To File (Unicode Big Endian)");
    GetMenuStringA(format, 13305, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "&MetaFile to file\tCtrl+T");
}

TEST_F(MenuCommandsTest, CtrlNClearsTheLayoutAndOpensTheLayoutDialog) {
    // Names are counted strings with a null behind them: the length 5 goes in byte 0, then six
    // bytes for "a.lbl" and its null. The import name below is built the same way, 11 characters
    // in 13 bytes.
    gDocName[0] = 5;
    memcpy(gDocName + 1, "a.lbl", 6);
    memcpy(gImportFileName, "\x0brecords.txt", 13);
    ASSERT_EQ(NewLayoutItem(), 0);
    ASSERT_EQ(NewLayoutItem(), 0);
    // lastItemIndex is the index of the last item, not a count: two items give 1, and an empty
    // list gives -1.
    ASSERT_EQ(gSheet.lastItemIndex, 1);
    InjectChord(VK_CONTROL, 'N');
    Settle();
    // The whole list is compared, so a question about saving or any other extra traced step would
    // fail the test too.
    const std::vector<std::string> expected = {"OpenToolBox", "OpenToolbar", "RunLayoutSetupDialog list"};
    EXPECT_EQ(TracedSteps(), expected);
    EXPECT_EQ(gSheet.lastItemIndex, -1) << "the items freed";
    EXPECT_EQ(gItems[0], nullptr);
    EXPECT_EQ(gSheetSetupListMode, 1);
    EXPECT_STREQ(reinterpret_cast<const char *>(gDocName + 1), "Untitled");
    EXPECT_EQ(gDocName[0], 8);
    EXPECT_EQ(gImportFileName[0], 0);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT)) << "nothing copied";
}

TEST_F(MenuCommandsTest, CtrlEAndCtrlMAsTheirKeysSay) {
    InjectChord(VK_CONTROL, 'E');
    Settle();
    // Format item 4 (metafile to the clipboard), then E passed on to the layout commands.
    EXPECT_EQ(TracedSteps(), (std::vector<std::string>{"DoPopupMenuCommand 13304", "LayoutKeyCommand E"}));
    ResetTrace();
    InjectChord(VK_CONTROL, 'M');
    Settle();
    EXPECT_EQ(TracedSteps(), std::vector<std::string>{"LayoutKeyCommand M"}) << "no command of its own";
    // Control+M is the ASCII carriage return, so the key could reach the data field as a typed
    // Return; the field must stay empty.
    EXPECT_EQ(FieldText(gCodeFields[16]), "") << "no Return typed";
}

TEST_F(MenuCommandsTest, QuitWithAChangedLayoutAsksAndReturnMeansDontSave) {
    ChangedLayout();
    // The key is injected first because DoFileMenu does not come back until the question has been
    // answered.
    InjectKey(VK_RETURN);
    DoFileMenu(kFileQuit);
    EXPECT_TRUE(Traced("AskTwoButtons"));
    EXPECT_FALSE(Traced("SaveLayoutFile 0"));
    EXPECT_EQ(gLoopResult, -1);
}

TEST_F(MenuCommandsTest, QuitWithAChangedLayoutSavesOnTheFirstButton) {
    ChangedLayout();
    gHumanReadable = 1; // asked whatever the code's human-readable setting
    // The question window's first button, pressed when the question shows.
    const std::string script = TempDir() + "/script.txt";
    // A click script is used because Return would choose the other button, the one that does not
    // save.
    FILE *f = fopen(script.c_str(), "w");
    fputs("click Question 100 55\n", f);
    // Closing the file writes the buffered line out before the script is read.
    fclose(f);
    ASSERT_TRUE(StandInStartInputScript(script.c_str()));
    DoFileMenu(kFileQuit);
    EXPECT_TRUE(Traced("AskTwoButtons"));
    EXPECT_TRUE(Traced("SaveLayoutFile 0"));
    EXPECT_EQ(gChangedSinceSave, 0);
    EXPECT_EQ(gLoopResult, -1);
}

// "Save Any Changes" whose save is not made (Save As cancelled for an untitled layout, a failed
// write for a named one): Quit, New and Open are given up and the layout stays, still marked as
// changed, so that it can be saved somewhere else.
TEST_F(MenuCommandsTest, ASaveThatIsNotMadeKeepsTheLayoutAndGivesUpTheCommand) {
    static const struct {
        FileItem item;
        const char *name;     // the layout's file name ("" untitled)
        const char *fileName; // the Save As dialog's answer, for an untitled layout
        const char *alert;    // what the failed save says
    } kCases[] = {
        {kFileQuit, "", "cancel", nullptr}, {kFileQuit, "/nonexistent-folder/x.lbl", nullptr, "Error creating file"},
        {kFileNew, "", "cancel", nullptr},  {kFileNew, "/nonexistent-folder/x.lbl", nullptr, "Error creating file"},
        {kFileOpen, "", "cancel", nullptr}, {kFileOpen, "/nonexistent-folder/x.lbl", nullptr, "Error creating file"},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(std::to_string(c.item) + " " + c.name);
        ResetAllGlobals();
        StandInSetManualClock(true);
        StartPalette();
        ResetTrace();
        ChangedLayout();
        ASSERT_EQ(NewLayoutItem(), 0);
        // Byte 0 takes the length and the copy takes one byte more, for the null.
        // "/nonexistent-folder/x.lbl" gives length 25 and 26 bytes copied; the untitled name gives
        // length 0 and just the null.
        gDocName[0] = uint8_t(strlen(c.name));
        memcpy(gDocName + 1, c.name, gDocName[0] + 1);
        StandInQueueAnswer("1"); // "Save Any Changes"
        // Answers are taken in order: the question first, then Save As. A named layout is written
        // under its own name without a dialog, so a second answer would stay in the queue and fail
        // the count below.
        if (c.fileName) StandInQueueAnswer(c.fileName);
        DoFileMenu(c.item);
        EXPECT_TRUE(Traced("AskTwoButtons"));
        EXPECT_TRUE(Traced("SaveLayoutFile 0"));
        EXPECT_EQ(StandInPendingDialogAnswers(), 0u) << "every answer taken";
        if (c.alert) {
            ASSERT_FALSE(StandInShownMessages().empty());
            EXPECT_EQ(StandInShownMessages().back().text, c.alert);
        }
        EXPECT_EQ(gLoopResult, 0) << "the program goes on";
        EXPECT_EQ(gChangedSinceSave, 1) << "the layout is still marked as changed";
        EXPECT_EQ(gSheet.labelWidth, 1440);
        EXPECT_EQ(gSheet.lastItemIndex, 0);
        EXPECT_NE(gItems[0], nullptr) << "the item is kept";
        EXPECT_STREQ(reinterpret_cast<const char *>(gDocName + 1), c.name) << "the name is kept";
        EXPECT_FALSE(Traced("RunLayoutSetupDialog list")) << "New went on";
        EXPECT_FALSE(Traced("OpenLayoutFile ask")) << "Open went on";
    }
}

TEST_F(MenuCommandsTest, QuitWithoutALayoutOrChangesAsksNothing) {
    DoFileMenu(kFileQuit);
    EXPECT_FALSE(Traced("AskTwoButtons")) << "single-code mode";
    // The first Quit has already set this to -1, so it is cleared to let the last check speak for
    // the second Quit.
    gLoopResult = 0;
    gSheet.labelWidth = 1440;
    gSheet.labelHeight = 720;
    gChangedSinceSave = 0;
    DoFileMenu(kFileQuit);
    EXPECT_FALSE(Traced("AskTwoButtons")) << "no changes";
    EXPECT_EQ(gLoopResult, -1);
}

TEST_F(MenuCommandsTest, NewAndOpenOfferToSaveAChangedLayoutFirst) {
    ChangedLayout();
    InjectKey(VK_RETURN);
    DoFileMenu(kFileNew);
    // Only the first step is compared: the question has to come before anything New does to the
    // layout.
    EXPECT_EQ(TracedSteps().front(), "AskTwoButtons");
    ResetTrace();
    // New has given the layout up, so a changed one is set up again for Open.
    ChangedLayout();
    InjectKey(VK_RETURN);
    StandInQueueAnswer("cancel");
    DoFileMenu(kFileOpen);
    EXPECT_EQ(TracedSteps().front(), "AskTwoButtons");
}

TEST_F(MenuCommandsTest, ExportNeedsTheLayoutWindow) {
    DoFileMenu(kFileExport);
    EXPECT_FALSE(Traced("SaveOutput"));
    EXPECT_EQ(gUiFrozen, 0);

    // A layout shown only for a two-dimensional code is closed after the export.
    Rect bounds{200, 100, 500, 400};
    Str255 title = {6, 'L', 'a', 'y', 'o', 'u', 't'};
    gLayoutWindow = NewWindow(nullptr, &bounds, title, 1, 16, nullptr, 0, 0);
    gSheet.labelWidth = 1000;
    // The family and the human-readable flag are set by hand; no code is made for this half, as
    // the export step is only traced.
    gCodeFamily = kFamilyQrCode;
    gHumanReadable = 1;
    DoFileMenu(kFileExport);
    EXPECT_TRUE(Traced("SaveOutput"));
    EXPECT_EQ(gLayoutWindow, nullptr);
    EXPECT_EQ(gSheet.labelWidth, 0) << "the sheet reset";
    EXPECT_EQ(gUiFrozen, 0);

    // Any other code keeps its layout window.
    gLayoutWindow = NewWindow(nullptr, &bounds, title, 1, 16, nullptr, 0, 0);
    // Switches the family away from the two-dimensional one. The twelve digits are an EAN-13
    // number without its check digit.
    ASSERT_EQ(MakeCode(kFamilyEan13, 0, "590123412345"), 0);
    DoFileMenu(kFileExport);
    EXPECT_NE(gLayoutWindow, nullptr);
}

// A layout whose save did not happen keeps its changes marked: quitting still asks.
TEST_F(MenuCommandsTest, AnUnsavedLayoutStaysChanged) {
    gSheet.labelWidth = 1440;
    gSheet.labelHeight = 720;
    ASSERT_EQ(NewLayoutItem(), 0);
    const struct {
        const char *answer; // the file dialog's answer
        int changed;        // the flag afterwards
    } kCases[] = {
        {"cancel", 1}, {"/nonexistent-folder/x.lbl", 1}, {"", 0}, // a name in the test's folder: saved
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.answer);
        // The empty entry stands for a path in the test's folder, which is known only at run time.
        const std::string answer = c.answer[0] ? c.answer : TempDir() + "/saved.lbl";
        // Set again in each round, so a result of 1 means the flag was left alone and 0 means the
        // save cleared it.
        gChangedSinceSave = 1;
        StandInQueueAnswer(answer.c_str());
        DoFileMenu(kFileSaveAs);
        EXPECT_EQ(gChangedSinceSave, c.changed);
    }
}

TEST_F(MenuCommandsTest, OpenCancelledIsSilentAndAFailedOpenSaysSo) {
    StandInQueueAnswer("cancel");
    DoFileMenu(kFileOpen);
    EXPECT_TRUE(Traced("OpenLayoutFile ask"));
    EXPECT_EQ(StandInPendingDialogAnswers(), 0u) << "the dialog was cancelled";
    EXPECT_TRUE(StandInShownMessages().empty());

    // The file exists and can be read, so the open fails on its content and not on a missing file.
    const std::string path = TempDir() + "/not-a-layout.txt";
    FILE *f = fopen(path.c_str(), "w");
    fputs("text", f);
    fclose(f);
    StandInQueueAnswer(path.c_str());
    DoFileMenu(kFileOpen);
    ASSERT_EQ(StandInShownMessages().size(), 1u) << "said once";
    EXPECT_EQ(StandInShownMessages()[0].text, "Invalid Label File.");
    EXPECT_EQ(gChangedSinceSave, 0);

    // A layout file opens: the layout window comes up and nothing is selected.
    gSheet.labelWidth = 1440;
    gSheet.labelHeight = 720;
    ASSERT_EQ(NewLayoutItem(), 0);
    // The item is written while selected, so the 0 expected after opening shows that Open clears
    // the selection.
    gItems[0]->selected = 1;
    const std::string layout = TempDir() + "/two.lbl";
    ASSERT_EQ(WriteLayoutDocument(layout.c_str(), false), 0);
    // The items and the width are dropped from memory, so the values checked after opening can
    // come only from the file.
    DisposeItemList(gItems, &gSheet);
    gSheet.labelWidth = 0;
    ResetTrace();
    StandInQueueAnswer(layout.c_str());
    DoFileMenu(kFileOpen);
    EXPECT_TRUE(Traced("OpenLayoutWindow"));
    EXPECT_EQ(gSheet.labelWidth, 1440);
    ASSERT_EQ(gSheet.lastItemIndex, 0);
    EXPECT_EQ(gItems[0]->selected, 0);
    EXPECT_STREQ(reinterpret_cast<const char *>(gDocName + 1), layout.c_str());
}

TEST_F(MenuCommandsTest, SaveChoosesBetweenTheLayoutAndSaveOutput) {
    DoFileMenu(kFileSave);
    EXPECT_TRUE(Traced("SaveOutput"));
    ResetTrace();
    // The label width alone decides here: at 0 Save goes to SaveOutput, and with a width it saves
    // the layout. The number in the traced step is 0 for Save and 1 for Save As.
    gSheet.labelWidth = 1440;
    DoFileMenu(kFileSave);
    DoFileMenu(kFileSaveAs);
    EXPECT_EQ(TracedSteps(), (std::vector<std::string>{"SaveLayoutFile 0", "SaveLayoutFile 1"}));
}

TEST_F(MenuCommandsTest, PrintingASingleCodeLeavesThePaletteDrawing) {
    DoFileMenu(kFilePrint);
    EXPECT_TRUE(Traced("PrintSingleCode"));
    EXPECT_EQ(gUiFrozen, 0);
    // The toolbar's Print without the layout window.
    DoFileMenu(kFilePrintIfShown);
    ASSERT_EQ(StandInShownMessages().size(), 1u);
    EXPECT_EQ(StandInShownMessages()[0].text, "You need to have a barcode showing on screen to do this.");
}

TEST_F(MenuCommandsTest, HelpMenuOpensItsLinksAndPassesTheChoiceOn) {
    // A menu choice is one number, with the menu in the high 16 bits and the item in the low 16.
    for (int item : {3, 10})
        DoMenuCommand(kHelpMenu * 65536 + item);
    EXPECT_TRUE(StandInShellRequests().empty()) << "Email Technical Support and Welcome do nothing";
    for (int item : {1, 2, 4})
        DoMenuCommand(kHelpMenu * 65536 + item);
    ASSERT_EQ(StandInShellRequests().size(), 3u);
    EXPECT_EQ(StandInShellRequests()[0].target, "VintrelManual.pdf");
    EXPECT_EQ(StandInShellRequests()[0].folder, gProgramFolder);
    EXPECT_EQ(StandInShellRequests()[1].target, "https://www.vintrel.example/");
    EXPECT_EQ(StandInShellRequests()[2].target, "mailto:sales@vintrel.example");
    // Counts by the beginning of the step name, so items 1, 2, 3, 4 and 10 all match: five choices
    // passed on, including the two that open nothing.
    EXPECT_EQ(CountTraced("DoPopupMenuCommand 131"), 5);
}

TEST_F(MenuCommandsTest, EditItemsWorkOnThePaletteFieldOrTheLayout) {
    TESetText("ABCD", 4, gCodeFields[16]);
    // Positions 1 to 3 cover "BC" of "ABCD", which leaves "AD" once Clear has run.
    TESetSelect(1, 3, gCodeFields[16]);
    gFocusField = 0;
    gCurrentWindow = gMainWindow;
    EXPECT_EQ(DoEditMenu(6), 1);
    EXPECT_EQ(FieldText(gCodeFields[16]), "AD") << "Clear deletes the selection";
    EXPECT_EQ(DoEditMenu(1), 0);
    EXPECT_TRUE(Traced("UndoLayout"));
    // The palette field still has the focus, but with the layout window current the items become
    // layout keys instead: 3, 4, 5 and 7 give X, C, V and D. Item 2 returns 0 and traces nothing.
    gCurrentWindow = gLayoutWindow;
    ResetTrace();
    EXPECT_EQ(DoEditMenu(3), 1);
    EXPECT_EQ(DoEditMenu(4), 1);
    EXPECT_EQ(DoEditMenu(5), 1);
    EXPECT_EQ(DoEditMenu(7), 1);
    EXPECT_EQ(DoEditMenu(2), 0);
    EXPECT_EQ(TracedSteps(), (std::vector<std::string>{"LayoutKeyCommand X", "LayoutKeyCommand C", "LayoutKeyCommand V",
                                                       "LayoutKeyCommand D"}));
}

TEST_F(MenuCommandsTest, OtherMenusGoToThePopUpMenuCommands) {
    EXPECT_EQ(DoMenuCommand(238 * 65536 + 1), 1);
    EXPECT_EQ(DoMenuCommand(kAboutMenu * 65536 + 2), 1);
    // The traced number is the menu times 100 plus the item, so menu 238 item 1 reads 23801. The
    // About choice also returns 1 but adds no step.
    EXPECT_EQ(TracedSteps(), std::vector<std::string>{"DoPopupMenuCommand 23801"});
}

} // namespace
