// Prompt and question dialogs: AskString's modal "Answer" dialog (dialog resource 6101: a prompt
// line and one text field between two labels), the drawing and clicks of the numbered question
// window (window 5: a title, a label, a framed field and a suffix or a second "How Many" field),
// and the panel drawing of the two-button question window.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/wintypes.h"
#include "toolbox/types.h"

struct EventRecord;

constexpr int kAnswerDialogId = 6101;
// Controls of the "Answer" dialog.
enum : int {
    kAnswerField = 61001,      // the answer: an edit field, text centred, scrolling horizontally
    kAnswerPromptText = 61002, // the prompt line
    kAnswerBeforeText = 61003, // the label left of the field
    kAnswerAfterText = 61004   // the label right of the field
};
// The texts of the "Answer" dialog hold at most 254 characters and their NUL.
constexpr size_t kAnswerTextSize = 255;
constexpr int kQuestionWindowNumber = 5;
constexpr size_t kQuestionTextSize = 256;

extern char gAnswerPrompt[kAnswerTextSize];
extern char gAnswerLabelBefore[kAnswerTextSize];
extern char gAnswerLabelAfter[kAnswerTextSize];
extern char gAnswerInitial[kAnswerTextSize];
extern char gAnswerChoice[kAnswerTextSize]; // "O" after OK, "C" after Cancel
extern char gAnswerText[kAnswerTextSize];   // the answer read on OK

extern char gQuestionTitle[kQuestionTextSize];  // centred at the top of the question window
extern char gQuestionLabel[kQuestionTextSize];  // left of the field
extern char gQuestionSuffix[kQuestionTextSize]; // right of the field, or "How Many" for a second field

// Asks for a short text: runs RunAnswerDialog and returns `answer`, which holds the initial
// answer on entry and the answer on return (empty when cancelled). `answerSize` is the size of
// the caller's buffer (the answer is cut to fit, at most 254 characters).
char *AskString(const char *prompt, char *answer, const char *labelBefore, const char *labelAfter,
                size_t answerSize = kAnswerTextSize);
// Copies the texts into the dialog's globals (each cut to 254 characters), runs dialog 6101
// modally without an owner, then copies gAnswerText into the answer after OK, or empties the
// answer after Cancel (or when the dialog could not be shown). Returns 0.
int RunAnswerDialog(const char *prompt, char *answer, const char *labelBefore, const char *labelAfter,
                    size_t answerSize = kAnswerTextSize);
// The "Answer" dialog's procedure: sets the texts on initialisation; OK reads the field, Cancel
// (the button, Escape or the close box) empties the answer; every message is reported as not
// handled.
INT_PTR AnswerDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// A mouse-down in the question window: a click on a button ends the question (gQuestionDone 1,
// gQuestionButton the button's number); a click on an editable field gives it the caret and the
// focus. Returns gQuestionDone.
int QuestionWindowClick(int16_t part, WindowPtr window, const EventRecord *event);
// The update of the question window: texts, controls and field boxes. Returns 0.
int DrawQuestionWindow();
// The question window's texts and framed field boxes (logical units of window 5).
void DrawQuestionTexts();
// PaintPanelStrip on (0, 0, 20, 70) and (340, 0, 360, 70); the second one's result.
int DrawQuestionPanelStrips(int flag);
// Sets the fore colour to black and draws nothing else. Returns 0.
int PaintPanelStrip(const Rect *r, int flag);
// Draws alert n of list 136 as a panel in gQuestionWindow, centred in Geneva 10 bold. Returns 0.
int ShowAlertPanel(int n);

// Start-up values of the prompt globals.
void ResetPromptGlobals();
