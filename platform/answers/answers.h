// The stand-in's scripted answers for modal platform UI, and the component system's start-up
// state that the dialogs need: shared by the window area (message boxes, dialogs, menus), the
// shell area (file and folder dialogs) and the print area, and so kept below all of them.
//
// Answers come from a queue that tests fill, then from the lines of the file named by
// VINTREL_ANSWERS (blank lines and lines starting with '#' skipped). Each dialog reads its answer
// in its own way: a button or command id, "default", "cancel", "fail", a file name, ...
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/wintypes.h"

// ---- Scripted answers --------------------------------------------------------------------------

// Answers, in order, for the next modal dialogs: a button id, IDCANCEL to cancel (taken only
// when the dialog may be cancelled), or kStandInAnswerFail to make the dialog fail to show.
// An id that names no button of the dialog gives its default button.
constexpr int kStandInAnswerFail = INT32_MIN;
void StandInQueueDialogAnswer(int answer);
// Queues an answer as text, as a line of the answers file gives it (a file name for a file
// dialog, or a task dialog's "cancel", "default", "fail" or button id).
void StandInQueueAnswer(const char *answer);
// Answers still waiting in the queue (the VINTREL_ANSWERS file not counted).
size_t StandInPendingDialogAnswers();
// Takes the next scripted answer as text: from the queue, else the next line of the
// VINTREL_ANSWERS file. False when there is none.
bool StandInTakeAnswer(std::string *answer);
// Puts an answer back in front of the others (a dialog that only looked at it).
void StandInUngetAnswer(const std::string &answer);
// A further source of answers, asked after the queue and the answers file (the input script of
// platform/user while it plays); null for none. ResetPlatformAnswers clears it.
extern bool (*gMoreAnswersHook)(std::string *answer);

// ---- A person's answers ------------------------------------------------------------------------

// With a display, a person answers the modal UI that has no scripted answer: the window area sets
// the asker while a display is used. The kind is "open", "save", "folder", "print" or "setup"
// ("replace": whether the existing file `proposed` names may be replaced, answered "yes" or "no");
// `proposed` is the text the dialog starts with and the answer the text a scripted answer would
// give (both UTF-8), "cancel" when the person cancelled. `patterns` are the file types a file
// dialog shows ("*.lbl;*.txt", empty for every file).
typedef bool (*StandInPersonAsk)(const char *kind, HWND owner, const std::string &proposed, std::string *answer,
                                 const std::string &patterns);
void StandInSetPersonAsk(StandInPersonAsk ask);
// False when nobody is there to ask (headless).
bool StandInAskPerson(const char *kind, HWND owner, const std::string &proposed, std::string *answer,
                      const std::string &patterns = std::string());

// ---- Component system ----------------------------------------------------------------------

enum : DWORD { COINIT_APARTMENTTHREADED = 0x2, COINIT_DISABLE_OLE1DDE = 0x4 };

// Initialises the component system for the (one) thread: S_OK the first time, S_FALSE when it
// already is in the same mode, RPC_E_CHANGED_MODE when asked for another mode. It stays
// initialised until ResetPlatformAnswers.
HRESULT CoInitializeEx(LPVOID reserved, DWORD coInit);

// True once CoInitializeEx has succeeded; the flags it was given.
bool StandInComInitialized();
DWORD StandInComInitFlags();
// Makes CoInitializeEx fail (E_FAIL) while set.
void StandInSetComInitFails(bool fails);

// Empty queue, the answers file read again from its start, component system not initialised.
// ResetPlatformUser calls it.
void ResetPlatformAnswers();
