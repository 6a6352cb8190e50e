// Command strings: pairs of a key, a colon and a quoted value (type:"EAN 13", size:"100") that
// other programs send through the automation server and that the "%%Options:" comment of the
// program's EPS files carries; their interpreter, the key handlers and the key values' own
// little languages (option words, output names, import requests, colours, printer models).
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolbox/types.h"

// CommandSource: where the text being parsed came from.
enum CommandSource : int { kFromAutomation = 0, kFromEpsFile = 1 };

// The longest command text an execute may carry; a longer one is refused whole, never cut.
constexpr size_t kMaxCommandText = 16383;
// The longest value a key takes (a path, a name); a longer one is refused, never cut. The data
// key has its own limit, and the option words are read word by word.
constexpr size_t kMaxKeyValue = 255;

extern int gCommandSource;                    // CommandSource of the last parse
extern char gDdeCommand[kMaxCommandText + 1]; // the text of the last execute transaction
extern int gItemNumber;                       // the layout item that a set command updates (key item)
extern int gExportRequested;                  // 1: a set command saves the output (key export)
extern char gDdeReply[16384];                 // the descriptions of layout items made by a get command
// The first key value the last parse refused (a size out of range, a save folder that does not
// fit), as 'key:"value" refused: why'; empty when every value was taken. A command with a refused
// value makes nothing and answers failure; from an EPS file the value is left out and logged.
extern char gCommandRefused[300];

// Copies gDdeCommand and parses it from automation. The argument is ignored; returns 0.
int RunCommandString(void *ignored);
// Copies gDdeCommand into the buffer (at least kMaxCommandText + 1 bytes). Returns 0.
int GetCommandText(void *ignored, char *buffer);
// Applies every pair of the text in order. From an EPS file (source 1) a leading brace is
// skipped, a backslash takes the next quote or backslash into the value, and only the keys the
// EPS writer puts there (type, size, height, bwr, data, colour, spotname) are taken.
void ParseCommandString(const char *text, int source);
// Notes a refused key value in gCommandRefused (the first one of a parse is kept).
void RefuseKeyValue(const char *key, const char *value, const char *why);
// Code, output and option keys: 0 when handled (a size out of range is refused with
// IsValidMagnification's rule and leaves gMagnification as it was), 1 for a key it does not know.
int ApplyBarcodeKey(const char *key, const char *value);
// Print and printer keys; unknown keys are ignored. Returns 0.
int ApplyPrintKey(const char *key, const char *value);

// ---- key values ----------------------------------------------------------------------------

// The token from `start` up to the separator, a carriage return, a zero or ">" (the first
// character always taken) into `destination` as a Str255 with a zero behind it (cut at 255).
// Returns the index of the character that ended it.
int CopyToken(StringPtr destination, const char *text, int start, char separator);
// 0 when characters n - 1 down to 1 of the two texts are equal (character 0 is not compared).
int CompareKeywordTail(const char *keyword, const char *word, int n);
void ApplyOptionWords(const char *value);
void ApplyOptionWord(ConstStringPtr token);
void SetOutputKindByName(const char *name);
void SetSaveFolder(const char *path);
void SetImportSource(const char *value);
// mode 0 from the key colour, 1 from spotname.
void SetColourFromText(const char *text, int mode);
void SetThermalModelByName(const char *name);

// Gives back the data key's last copy of the data unless an item holds it as its text. Run
// before the items are disposed of.
void ReleaseCommandItemText();

// Start-up values of the automation globals (and the interpreter's own item text).
void ResetAutomationGlobals();
