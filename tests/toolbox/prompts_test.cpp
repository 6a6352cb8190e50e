// Prompt and question dialogs: the "Answer" dialog answered by injected keys and clicks, the
// texts of its controls, the question window's drawing (read back from its PNG) and clicks, and
// the panel strips.
#include "tests/toolbox/window_fixture.h"

#include "frame/globals/globals.h"
#include "platform/gdi/gdi.h"
#include "platform/user/input.h"
#include "toolbox/controls.h"
#include "toolbox/numbered.h"
#include "toolbox/pens.h"
#include "toolbox/ports.h"
#include "toolbox/prompts.h"
#include "toolbox/text.h"
#include "toolbox/textedit.h"
#include "toolbox/windows.h"

#include <png.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

const HINSTANCE kProgram = reinterpret_cast<HINSTANCE>(uintptr_t(1));

// The colour of a pixel of a PNG file (CLR_INVALID outside).
class PngPixels {
  public:
    explicit PngPixels(const std::string &path) {
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, path.c_str())) return;
        image.format = PNG_FORMAT_RGB;
        rgb_.resize(PNG_IMAGE_SIZE(image));
        if (png_image_finish_read(&image, nullptr, rgb_.data(), 0, nullptr)) {
            width_ = int(image.width);
            height_ = int(image.height);
        }
        png_image_free(&image);
    }
    COLORREF At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return CLR_INVALID;
        const uint8_t *p = &rgb_[(size_t(y) * size_t(width_) + size_t(x)) * 3];
        return RGB(p[0], p[1], p[2]);
    }

  private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> rgb_;
};

class AnswerDialogTest : public WindowTest {
  protected:
    // The screen centre of a control of the "Answer" dialog: a modeless copy from the same
    // template opens where the modal one will (centred on the screen, the same size).
    static POINT ControlCentre(int id) {
        HWND dialog = CreateDialogParamA(kProgram, MAKEINTRESOURCEA(kAnswerDialogId), nullptr, AnswerDialogProc, 0);
        EXPECT_NE(dialog, nullptr);
        RECT r{};
        GetWindowRect(GetDlgItem(dialog, id), &r);
        DestroyWindow(dialog);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
};

TEST_F(AnswerDialogTest, TemplateAndInitialTexts) {
    std::strcpy(gAnswerPrompt, "Import how many?");
    std::strcpy(gAnswerLabelBefore, "Records");
    std::strcpy(gAnswerLabelAfter, "of 40");
    std::strcpy(gAnswerInitial, "12");
    HWND dialog = CreateDialogParamA(kProgram, MAKEINTRESOURCEA(kAnswerDialogId), nullptr, AnswerDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    char text[64];
    GetWindowTextA(dialog, text, sizeof text);
    EXPECT_STREQ(text, "Answer");
    struct Item {
        int id;
        const char *className;
        const char *text;
        RECT units; // left, top, width, height in dialog units
    };
    static const Item kItems[] = {
        {IDOK, "Button", "OK", {205, 71, 50, 14}},
        {IDCANCEL, "Button", "Cancel", {259, 71, 50, 14}},
        {kAnswerField, "Edit", "12", {87, 42, 162, 14}},
        {kAnswerPromptText, "Static", "Import how many?", {39, 22, 248, 8}},
        {kAnswerBeforeText, "Static", "Records", {17, 44, 60, 12}},
        {kAnswerAfterText, "Static", "of 40", {256, 44, 48, 13}},
    };
    for (const Item &item : kItems) {
        SCOPED_TRACE(item.id);
        HWND control = GetDlgItem(dialog, item.id);
        ASSERT_NE(control, nullptr);
        char name[32];
        GetClassNameA(control, name, sizeof name);
        EXPECT_STRCASEEQ(name, item.className);
        GetWindowTextA(control, text, sizeof text);
        EXPECT_STREQ(text, item.text);
        RECT expected{item.units.left, item.units.top, item.units.left + item.units.right,
                      item.units.top + item.units.bottom};
        MapDialogRect(dialog, &expected);
        RECT actual;
        GetWindowRect(control, &actual);
        POINT topLeft{actual.left, actual.top};
        ScreenToClient(dialog, &topLeft);
        EXPECT_EQ(topLeft.x, expected.left);
        EXPECT_EQ(topLeft.y, expected.top);
        EXPECT_EQ(actual.right - actual.left, expected.right - expected.left);
    }
    const LONG field = GetWindowLongA(GetDlgItem(dialog, kAnswerField), GWL_STYLE);
    EXPECT_EQ(field & (ES_CENTER | ES_AUTOHSCROLL), LONG(ES_CENTER | ES_AUTOHSCROLL));
    EXPECT_EQ(GetWindowLongA(GetDlgItem(dialog, kAnswerPromptText), GWL_STYLE) & SS_TYPEMASK, LONG(SS_CENTER));
    EXPECT_EQ(GetWindowLongA(GetDlgItem(dialog, kAnswerBeforeText), GWL_STYLE) & SS_TYPEMASK, LONG(SS_RIGHT));
    EXPECT_EQ(GetWindowLongA(GetDlgItem(dialog, kAnswerAfterText), GWL_STYLE) & SS_TYPEMASK, LONG(SS_LEFT));
    EXPECT_EQ(GetWindowLongA(GetDlgItem(dialog, IDOK), GWL_STYLE) & BS_TYPEMASK, LONG(BS_DEFPUSHBUTTON));
    DestroyWindow(dialog);
}

TEST_F(AnswerDialogTest, ConfirmedUnchangedKeepsTheInitialAnswer) {
    char answer[kAnswerTextSize] = "12";
    InjectKey(VK_RETURN);
    EXPECT_EQ(AskString("Import how many?", answer, "Records", ""), answer);
    EXPECT_STREQ(answer, "12");
    EXPECT_STREQ(gAnswerChoice, "O");
    EXPECT_STREQ(gAnswerPrompt, "Import how many?");
}

TEST_F(AnswerDialogTest, TypedAnswerReplacesTheSelectedInitialOne) {
    char answer[kAnswerTextSize] = "12";
    InjectText("250");
    InjectKey(VK_RETURN);
    AskString("Import how many?", answer, "", "");
    EXPECT_STREQ(answer, "250");
}

TEST_F(AnswerDialogTest, CancelEmptiesTheAnswer) {
    // Escape, a click on Cancel, and the close box: each leaves an empty answer.
    char answer[kAnswerTextSize] = "12";
    InjectText("99");
    InjectKey(VK_ESCAPE);
    AskString("Import how many?", answer, "", "");
    EXPECT_STREQ(answer, "");
    EXPECT_STREQ(gAnswerChoice, "C");
    EXPECT_STREQ(gAnswerText, "");

    std::strcpy(answer, "12");
    const POINT cancel = ControlCentre(IDCANCEL);
    InjectClick(cancel.x, cancel.y);
    AskString("Import how many?", answer, "", "");
    EXPECT_STREQ(answer, "");
    EXPECT_STREQ(gAnswerChoice, "C");

    std::strcpy(answer, "12");
    InjectChord(VK_MENU, VK_F4);
    AskString("Import how many?", answer, "", "");
    EXPECT_STREQ(answer, "");
}

TEST_F(AnswerDialogTest, LongAnswersComeBackCutTo254) {
    std::string typed;
    for (int i = 0; i < 300; i++)
        typed += char('a' + i % 26);
    char answer[kAnswerTextSize] = "";
    InjectText(typed.c_str());
    InjectKey(VK_RETURN);
    AskString("Name?", answer, "", "");
    EXPECT_EQ(std::strlen(answer), 254u);
    EXPECT_EQ(std::string(answer), typed.substr(0, 254));
    // A smaller buffer of the caller's is filled to its size.
    char small[8] = "";
    InjectText("abcdefghijkl");
    InjectKey(VK_RETURN);
    AskString("Name?", small, "", "", sizeof small);
    EXPECT_STREQ(small, "abcdefg");
}

TEST_F(AnswerDialogTest, TextsAreCutWhenCopiedAndAFailedDialogCancels) {
    const std::string prompt(300, 'p');
    char answer[kAnswerTextSize] = "kept?";
    StandInQueueAnswer("fail"); // the dialog cannot be shown
    AskString(prompt.c_str(), answer, prompt.c_str(), nullptr);
    EXPECT_EQ(std::strlen(gAnswerPrompt), 254u);
    EXPECT_EQ(std::strlen(gAnswerLabelBefore), 254u);
    EXPECT_STREQ(gAnswerLabelAfter, "");
    EXPECT_STREQ(gAnswerInitial, "kept?");
    EXPECT_STREQ(answer, "");
}

// ---------------------------------------------------------------------------------------------

class QuestionWindowTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        Rect bounds{100, 100, 500, 220};
        Str255 title = {8, 'Q', 'u', 'e', 's', 't', 'i', 'o', 'n'};
        window_ = NewWindow(nullptr, &bounds, title, 1, 777, nullptr, 0, 0);
        ASSERT_NE(window_, nullptr);
        gNumberedWindows[kQuestionWindowNumber] = window_;
        gCurrentWindowNumber = kQuestionWindowNumber;
        Pump();
    }

    std::string Snapshot() {
        const std::string path = TempDir() + "/question.png";
        EXPECT_TRUE(StandInWriteWindowPng(window_, path.c_str(), TRUE));
        return path;
    }

    WindowPtr window_ = nullptr;
};

TEST_F(QuestionWindowTest, TitleIsCentredOnFourHundredUnits) {
    // A title 120 units wide in Geneva 10 bold (TextWidth leaves out the last character, so a
    // final space is free): found by adding letters.
    SetPort(window_);
    static const Str255 kGeneva = {6, 'G', 'e', 'n', 'e', 'v', 'a'};
    GetFNum(kGeneva, nullptr);
    TextSize(10);
    TextFace(kStyleBold);
    std::string title;
    for (const char *piece : {"W", "m", "n", "i"})
        while (TextWidth((title + piece + " ").c_str(), 0, int32_t(title.size() + 2)) <= 120)
            title += piece;
    title += " ";
    ASSERT_EQ(TextWidth(title.c_str(), 0, int32_t(title.size())), 120) << title;
    std::strcpy(gQuestionTitle, title.c_str());
    std::strcpy(gQuestionLabel, "Label");
    std::strcpy(gQuestionSuffix, "copies");
    InvalidateRect(window_, nullptr, TRUE); // as an update event finds it
    DrawQuestionWindow();
    EXPECT_EQ(gPenH, 140); // the title's drawing point, (400 - 120) / 2, inside the update
    EXPECT_EQ(gPenV, 30);
    const PngPixels png(Snapshot());
    // The title's ink starts at x = 140 (the first letter's side bearing aside).
    int left = 1000;
    for (int y = 18; y < 31; y++)
        for (int x = 100; x < 300; x++)
            if (GetRValue(png.At(x, y)) < 100 && x < left) left = x;
    EXPECT_GE(left, 140);
    EXPECT_LE(left, 142);
    // The field box (114, 50, 286, 65) grown by 3, with a sunken bevel one unit inside it.
    const COLORREF shadow = RGB(128, 128, 128), white = RGB(255, 255, 255);
    EXPECT_EQ(png.At(112, 55), shadow);
    EXPECT_EQ(png.At(200, 48), shadow);
    EXPECT_EQ(png.At(287, 55), white);
    EXPECT_EQ(png.At(200, 66), white);
    // The palette's back colour (grey theme) around it.
    EXPECT_EQ(png.At(5, 5), RGB(197, 197, 197));
    // No second field box without "How Many".
    EXPECT_EQ(png.At(88, 80), RGB(197, 197, 197));
}

TEST_F(QuestionWindowTest, HowManyShowsASecondFieldWhenAsked) {
    std::strcpy(gQuestionSuffix, "How Many");
    const COLORREF shadow = RGB(128, 128, 128);
    InvalidateRect(window_, nullptr, TRUE); // as an update event finds it
    DrawQuestionWindow();
    EXPECT_NE(PngPixels(Snapshot()).At(88, 80), shadow); // the preference is off
    gAskLabelCount = 1;
    InvalidateRect(window_, nullptr, TRUE); // as an update event finds it
    DrawQuestionWindow();
    const PngPixels png(Snapshot());
    EXPECT_EQ(png.At(88, 80), shadow); // (90, 75, 120, 90) grown by 3, bevel at x = 88
    EXPECT_EQ(png.At(100, 73), shadow);
    // The suffix is not drawn right of the first field.
    int ink = 0;
    for (int y = 48; y < 64; y++)
        for (int x = 292; x < 390; x++)
            ink += GetRValue(png.At(x, y)) < 100 ? 1 : 0;
    EXPECT_EQ(ink, 0);
}

TEST_F(QuestionWindowTest, ClicksOnButtonsAndFields) {
    // A button in slot 3 and two fields: field 1 editable, field 2 not.
    gLeftMarginFlag = 0;
    Rect buttonBounds{300, 80, 380, 100};
    gNumberedButtons[3] =
        NewControl(window_, &buttonBounds, reinterpret_cast<ConstStringPtr>("\x02OK"), 1, 0, 0, 1, 0, 0);
    gFieldKind = kFieldCentredToo;
    SetPort(window_);
    Rect f1{114, 50, 286, 65}, f2{20, 80, 100, 95};
    gNumberedFields[1] = TENew(&f1, &f1);
    gFieldFlags[1] = kFieldEditable;
    gNumberedFields[2] = TENew(&f2, &f2);
    gFieldFlags[2] = 0;
    gLeftMarginFlag = 1;
    DrawControls(window_);
    ShowWindow(gNumberedFields[1], SW_SHOW);
    ShowWindow(gNumberedFields[2], SW_SHOW);

    // The points a mouse-down carries (client pixels); outside an update the conversion to
    // logical units takes the 20-unit margin off, and the field look-up compares that point with
    // the fields' rectangles.
    EventRecord click{kMouseDown, 0, 0, Point{20 + 40, 87}, 0};
    const int focusBefore = gActiveFieldNumber;
    HWND focus = GetFocus();
    EXPECT_EQ(QuestionWindowClick(kInContent, window_, &click), 0);
    EXPECT_EQ(gActiveFieldNumber, focusBefore); // field 2 is not editable
    EXPECT_EQ(GetFocus(), focus);

    click.where = Point{20 + 150, 57};
    EXPECT_EQ(QuestionWindowClick(kInContent, window_, &click), 0);
    EXPECT_EQ(gActiveFieldNumber, 1);
    EXPECT_EQ(GetFocus(), gNumberedFields[1]);
    EXPECT_EQ(gQuestionDone, 0);

    click.where = Point{340, 90}; // on the button
    EXPECT_EQ(QuestionWindowClick(kInContent, window_, &click), 1);
    EXPECT_EQ(gQuestionDone, 1);
    EXPECT_EQ(gQuestionButton, 3);
}

TEST_F(QuestionWindowTest, PanelStripsSetBlackAndAlertPanelDraws) {
    SetPort(window_);
    ForeColor(30);
    EXPECT_EQ(DrawQuestionPanelStrips(1), 0);
    EXPECT_EQ(gForeColor, RGB(0, 0, 0));
    gQuestionWindow = window_;
    EXPECT_EQ(ShowAlertPanel(5), 0); // "There is no item made"
    const PngPixels png(Snapshot());
    // The alert's text, centred in (35, 10, 325, 50).
    int ink = 0, left = 1000, right = -1;
    for (int y = 0; y < 70; y++)
        for (int x = 0; x < 380; x++)
            if (GetRValue(png.At(x, y)) < 100) {
                ink++;
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_GT(ink, 0);
    EXPECT_GE(left, 35);
    EXPECT_LE(right, 325);
    EXPECT_NEAR((left + right) / 2.0, 180, 8);
}

} // namespace
