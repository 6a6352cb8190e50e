// Prompt and question dialogs: the "Answer" dialog behind AskString, the numbered question window
// (drawing and clicks), and the panels of the two-button question window.
#include "toolbox/prompts.h"

#include <algorithm>
#include <cstring>

#include "frame/globals/globals.h"
#include "platform/user/user.h"
#include "toolbox/controls.h"
#include "toolbox/interface.h"
#include "toolbox/numbered.h"
#include "toolbox/pens.h"
#include "toolbox/ports.h"
#include "toolbox/rects.h"
#include "toolbox/shapes.h"
#include "toolbox/strings.h"
#include "toolbox/text.h"
#include "toolbox/textbox.h"
#include "toolbox/textcopy.h"
#include "toolbox/textedit.h"

// Passes texts between callers and three kinds of question display through global buffers. For the
// modal dialog, RunAnswerDialog fills the buffers, AnswerDialogProc moves them into and out of the
// controls, and gAnswerChoice carries the outcome back. The numbered window works by events
// instead: QuestionWindowClick records a result in gQuestionDone and gQuestionButton, while
// DrawQuestionWindow repaints from the question texts and the numbered field tables. The panel
// routines draw straight into gQuestionWindow. Because the buffers are shared, one question's
// texts stay in place until they are overwritten or ResetPromptGlobals clears them.
char gAnswerPrompt[kAnswerTextSize];
char gAnswerLabelBefore[kAnswerTextSize];
char gAnswerLabelAfter[kAnswerTextSize];
char gAnswerInitial[kAnswerTextSize];
char gAnswerChoice[kAnswerTextSize];
char gAnswerText[kAnswerTextSize];

char gQuestionTitle[kQuestionTextSize];
char gQuestionLabel[kQuestionTextSize];
char gQuestionSuffix[kQuestionTextSize];

// The program's module: its dialog resources are the ones compiled in.
static const HINSTANCE kProgramInstance = reinterpret_cast<HINSTANCE>(uintptr_t(1));
// Serves both as a marker compared with gQuestionSuffix and as the label drawn. The comparison is
// exact, so "How many" would be drawn as an ordinary suffix.
static const char kHowMany[] = "How Many";

// ---------------------------------------------------------------------------------------------
// The "Answer" dialog
// ---------------------------------------------------------------------------------------------

INT_PTR AnswerDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    (void)lParam;
    switch (message) {
    case WM_INITDIALOG:
        SetDlgItemTextA(dialog, kAnswerPromptText, gAnswerPrompt);
        SetDlgItemTextA(dialog, kAnswerBeforeText, gAnswerLabelBefore);
        SetDlgItemTextA(dialog, kAnswerAfterText, gAnswerLabelAfter);
        SetDlgItemTextA(dialog, kAnswerField, gAnswerInitial);
        break;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            // The text is read while the edit control still exists; RunAnswerDialog sees only this
            // copy once the dialog has gone.
            GetDlgItemTextA(dialog, kAnswerField, gAnswerText, int(kAnswerTextSize)); // 254 at most
            CopyCut(gAnswerChoice, sizeof gAnswerChoice, "O");
            EndDialog(dialog, IDOK);
            break;
        case IDCANCEL: // the Cancel button, Escape and the close box
            CopyCut(gAnswerChoice, sizeof gAnswerChoice, "C");
            gAnswerText[0] = 0;
            EndDialog(dialog, IDCANCEL);
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
    // Not handled: the platform places the initial keyboard focus itself.
    return 0;
}

// The caller's buffer is written only after the dialog has closed, so `answer` can supply the
// initial text and receive the result.
int RunAnswerDialog(const char *prompt, char *answer, const char *labelBefore, const char *labelAfter,
                    size_t answerSize) {
    CopyCut(gAnswerPrompt, sizeof gAnswerPrompt, prompt);
    CopyCut(gAnswerLabelBefore, sizeof gAnswerLabelBefore, labelBefore);
    CopyCut(gAnswerLabelAfter, sizeof gAnswerLabelAfter, labelAfter);
    CopyCut(gAnswerInitial, sizeof gAnswerInitial, answer);
    // A dialog that cannot be shown leaves no choice behind: it counts as cancelled.
    gAnswerChoice[0] = 0;
    // Registers the common control classes first, since a dialog whose template uses an
    // unregistered class cannot be created.
    InitCommonControls();
    // Blocks until the procedure calls EndDialog. The return value is not used: the outcome is
    // read from gAnswerChoice.
    DialogBoxParamA(kProgramInstance, MAKEINTRESOURCEA(kAnswerDialogId), nullptr, AnswerDialogProc, 0);
    // Without a buffer the dialog has still run, and its result remains in gAnswerText and
    // gAnswerChoice.
    if (!answer || answerSize == 0) return 0;
    // With an answerSize of 8, an accepted "ABCDEFGHIJ" is cut to "ABCDEFG" and its NUL.
    if (std::strcmp(gAnswerChoice, "O") == 0)
        CopyCut(answer, answerSize, gAnswerText);
    else
        answer[0] = 0;
    return 0;
}

// An empty result can mean Cancel or an empty field confirmed with OK; gAnswerChoice tells them
// apart.
char *AskString(const char *prompt, char *answer, const char *labelBefore, const char *labelAfter, size_t answerSize) {
    RunAnswerDialog(prompt, answer, labelBefore, labelAfter, answerSize);
    return answer;
}

// ---------------------------------------------------------------------------------------------
// The question window (numbered window 5)
// ---------------------------------------------------------------------------------------------

int QuestionWindowClick(int16_t part, WindowPtr window, const EventRecord *event) {
    (void)part;
    if (!window || !event) return gQuestionDone;
    WindowPtr saved = nullptr;
    GetPort(&saved);
    // GlobalToLocal converts for the current port, so the window must be the port before the click
    // is converted and compared with controls and fields.
    SetPort(window);
    Point p = event->where;
    GlobalToLocal(&p);
    ControlHandle control = nullptr;
    if (FindControl(p.h, p.v, window, &control)) {
        if (TrackControl(control, p.h, p.v, nullptr)) gQuestionButton = FindNumberedButton(control);
        gQuestionDone = 1;
    } else {
        const int n = FindNumberedFieldAt(p.h, p.v, window);
        // Field numbers start at 1, so the test on n comes before it is used as an index. A click
        // on a field that is not editable leaves the active field as it was.
        if (n > 0 && (gFieldFlags[n] & kFieldEditable)) {
            TEClick(p.h, p.v, (event->modifiers & 4) != 0, gNumberedFields[n]);
            TEActivate(gNumberedFields[n]);
            gActiveFieldNumber = n;
        }
    }
    SetPort(saved);
    return gQuestionDone;
}

// A text at (h, v) in the current font.
static void DrawTextAt(int32_t h, int32_t v, const char *text) {
    MoveTo(h, v);
    DrawText(text, 0, int32_t(strnlen(text, kQuestionTextSize - 1)));
}

// The field box: the rectangle grown by 3 on each side, with a sunken bevel.
static void DrawFieldBox(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // For example, (114, 50, 286, 65) becomes (111, 47, 289, 68), leaving room between the bevel
    // and the field's text.
    Rect box{left, top, right, bottom};
    InsetRect(&box, -3, -3);
    DrawBevelFrame(&box, 1);
}

// gPortDC is kept separately from the port and put back last, after SetPort, so the caller goes on
// drawing in the same context, as DrawQuestionWindow does between BeginUpdate and EndUpdate.
void DrawQuestionTexts() {
    WindowPtr window = gNumberedWindows[kQuestionWindowNumber];
    if (!window) return;
    HDC keptDC = gPortDC;
    WindowPtr saved = nullptr;
    GetPort(&saved);
    SetPort(window);
    static const Str255 kGeneva = {6, 'G', 'e', 'n', 'e', 'v', 'a'};
    GetFNum(kGeneva, nullptr);
    TextSize(10);
    TextFace(kStyleBold);
    TextMode(1);

    SetPaletteBackColor();
    Rect whole;
    GetPortRect(window, &whole);
    EraseRect(&whole);
    SetWhiteBackColor();

    DrawTextAt(14, 60, gQuestionLabel);
    DrawFieldBox(114, 50, 286, 65);
    // An ordinary suffix goes right of the first field. The marker text is never drawn there: it
    // gives a second row when gAskLabelCount is 1, and nothing otherwise.
    if (std::strcmp(gQuestionSuffix, kHowMany) != 0) {
        DrawTextAt(294, 60, gQuestionSuffix);
    } else if (gAskLabelCount == 1) {
        DrawTextAt(20, 85, kHowMany);
        DrawFieldBox(90, 75, 120, 90);
    }
    // Measured after the font is set, as the width depends on it. A title 100 units wide starts at
    // 150; one wider than 400 starts left of the window's edge.
    const int32_t width = TextWidth(gQuestionTitle, 0, int32_t(strnlen(gQuestionTitle, kQuestionTextSize - 1)));
    DrawTextAt((400 - width) / 2, 30, gQuestionTitle);

    SetPort(saved);
    gPortDC = keptDC;
}

// DrawQuestionTexts erases the whole window, so it must run before the controls and fields are
// drawn. A missing window returns before BeginUpdate, which keeps that call paired with EndUpdate.
int DrawQuestionWindow() {
    WindowPtr window = gNumberedWindows[kQuestionWindowNumber];
    if (!window) return 0;
    WindowPtr saved = nullptr;
    GetPort(&saved);
    SetPort(window);
    BeginUpdate(window);
    DrawQuestionTexts();
    DrawControls(window);
    SetWhiteBackColor();
    // Slot 0 is skipped, matching the n > 0 test in QuestionWindowClick, and empty slots are
    // passed over.
    for (int n = 1; n < kNumberedSlotCount; n++) {
        TEHandle field = gNumberedFields[n];
        if (!field) continue;
        Rect r;
        GetControlRect(field, &r);
        EraseRect(&r);
        TEUpdate(&r, field);
        // Inverting comes after TEUpdate so that it affects the drawn text as well as the
        // background.
        if (gFieldFlags[n] & kFieldInverted) InvertRect(&r);
        if (gFieldFlags[n] & kFieldFramed) {
            // The frame is drawn on a copy grown by 1, so it lies around the field's rectangle
            // instead of over its text.
            Rect frame = r;
            InsetRect(&frame, -1, -1);
            PenSize(1, 1);
            FrameRect(&frame);
        }
    }
    EndUpdate(window);
    SetPort(saved);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Panels of the two-button question window
// ---------------------------------------------------------------------------------------------

int PaintPanelStrip(const Rect *r, int flag) {
    (void)r, (void)flag;
    const RGBColor black{0, 0, 0};
    RGBForeColor(&black);
    return 0;
}

int DrawQuestionPanelStrips(int flag) {
    const Rect left{0, 0, 20, 70}, right{340, 0, 360, 70};
    PaintPanelStrip(&left, flag);
    return PaintPanelStrip(&right, flag);
}

// The erase covers the full 360 by 70 panel, so the text and controls must follow it.
int ShowAlertPanel(int n) {
    if (!gQuestionWindow) return 0;
    SetPort(gQuestionWindow);
    SetFontFlag(1);
    SetWhiteBackColor();
    const Rect panel{0, 0, 360, 70};
    EraseRect(&panel);
    const Rect right{340, 0, 360, 70}, left{0, 0, 20, 70};
    PaintPanelStrip(&right, 0);
    PaintPanelStrip(&left, 0);
    TextFace(0);
    unsigned char text[256];
    GetIndString(text, 136, n);
    // The text box runs from 35 to 325, 15 units inside each strip (20 and 340), which keeps it
    // centred in the panel.
    DrawTextBox(reinterpret_cast<const char *>(text), -1, Rect{35, 10, 325, 50}, "Geneva", 10, 1, 0, kTextBoxCentre,
                kTextBoxMiddle);
    DrawControls(gQuestionWindow);
    return 0;
}

// The two groups are cleared separately because their sizes differ (255 and 256). Inside the loops
// `text` is a plain pointer, so sizeof would give the pointer's size, not the buffer's.
void ResetPromptGlobals() {
    for (char *text :
         {gAnswerPrompt, gAnswerLabelBefore, gAnswerLabelAfter, gAnswerInitial, gAnswerChoice, gAnswerText})
        std::memset(text, 0, kAnswerTextSize);
    for (char *text : {gQuestionTitle, gQuestionLabel, gQuestionSuffix})
        std::memset(text, 0, kQuestionTextSize);
}
