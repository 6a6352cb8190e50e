// The one way an encoder refuses the data of the current code.
#pragma once

// 1 while a label layout is being drawn: refusals then raise no message (the layout draws every
// label, and one message per label helps nobody); the failure still reaches the caller. The
// layout renderer sets it around its drawing; 0 at start-up.
extern int gDrawingLabelLayout;

// Refuses the data: puts the data and human texts back as MakeBarcode received them (when
// called during MakeBarcode), empties the element buffer, sets gCodeDataError to 1 and raises
// the alert: alert n of list 136 when alert > 0, else the composed message text when it is not
// null (no message for alert 0 and a null text). No message while gDrawingLabelLayout is set.
// Returns 1, the encoders' "refused" result.
int RefuseData(int alert, const char *message = nullptr);

// Alert 27 of list 136, "Not allowed in this code type Sorry": data with a character the type has
// no bars for.
constexpr int kAlertNotAllowed = 27;

// Refuses the data with kAlertNotAllowed when a character of text from `from` up to `to` (or its
// terminator) is one `carried` says the type has no bars for. 0 accepted, 1 refused.
int RefuseUncarriedCharacters(const char *text, int from, int to, bool (*carried)(char c));

// The number of refusals since start-up, and the message of the last one (also when no message was
// shown, while a label layout was drawn): a label's drawing tells by them that a code was refused
// and why.
unsigned RefusalCount();
const char *LastRefusalMessage();

// MakeBarcode keeps the data and human texts it received, so that a refusal can put them back;
// the keeping ends with EndMakerInput.
void KeepMakerInput();
void EndMakerInput();

// Start-up values of the refusal state.
void ResetRefusalGlobals();
