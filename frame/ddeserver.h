// The automation server: the DDE service "Vintrel" with its nine topics, their items, the
// callback that runs each transaction, and the execution of the command texts.
#pragma once

#include <cstdint>

#include "platform/dde/dde.h"

struct DdeFormat {
    uint16_t number;
    const char *name;
};
extern DdeFormat gDdeFormats[3]; // CF_TEXT, "Dummy1", "Dummy2"
extern DWORD gDdeInstance;
extern HSZ gDdeService;
extern int32_t gDdeValue;   // the item Vintrel of the topics other than System
extern int32_t gDdeCounter; // the item Open of those topics
extern const char gDdeHelpText[];

// Starts the server (the frame window's creation runs it): 1, or 0 when DDE cannot be initialised.
// A service name that another running program already serves leaves this one without a server.
int StartDdeServer();
HDDEDATA DdeServerCallback(UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data, ULONG_PTR data1,
                           ULONG_PTR data2);
// 1 to accept a connection with the client's context (or none), 0 to refuse it.
int CompareDdeContext(const CONVCONTEXT *context);

// Test data: a header "n=seed*multiplier+increment;" and n printable characters of the generator;
// CheckTestData accepts only data whose header is sound and whose characters all follow (never
// reading past the data).
HDDEDATA MakeTestData(int32_t n, int32_t seed, int32_t multiplier, int32_t increment);
int CheckTestData(HDDEDATA data);

// Runs the command text of an execute: mode 1 makes codes, 2 describes layout items into
// gDdeReply, 3 sets options and exports or updates the item of the key item. Returns 1 when
// mode 1's code could not be made (refused with its message, no file written), else 0.
int RunDdeCommand(const char *text, int mode);
// Appends "item:%d,mode:%s,left:%d,top:%d,right:%d,bottom:%d\r" for the item to the text (of
// `size` bytes; a line that does not fit is left out).
void DescribeLayoutItem(int item, char *text, size_t size);
// After a print command: the Print Setup window.
void PrintAfterCommand();
// The Print topic: the command's print keys, then the Print Setup window; with showprint:"0" and a
// label layout the labels are printed at once on the default printer, without the window.
void PrintFromCommand();

void ResetDdeServerGlobals();
