// The print and page set-up dialogs of the platform stand-in, headless, and the spooler's last
// step. The printers are files: "PDF file" (the default) and "PostScript file"; a printer context
// writes each document as one file into the output folder (platform/gdi draws the pages). When a
// CUPS queue is set, the finished file is handed to `lp` and then removed.
//
// Settings, in the profile (platform/shell: $XDG_CONFIG_HOME/vintrel/registry.ini), section
// [profile:printing]:
//   printer=PDF file | PostScript file   the default printer (default PDF file); "none": no
//                                        printer at all
//   folder=<path>                        the output folder (default: the home folder)
//   queue=<CUPS queue>                   send finished files to this queue with lp, with the paper
//                                        and the document's name (default: none)
//   dpi=<dots per inch>                  the printers' resolution (default 600)
//   paper=A4 | A3 | A5 | Letter | Legal  the paper (default A4)
//   orientation=portrait | landscape     the pages' orientation (default portrait)
//
// A dialog takes the next scripted answer (platform/answers/answers.h): "default" or "ok" (the
// default printer), a printer's name, "cancel" or "fail"; with none it is confirmed with the
// default printer. The page set-up's answer may add the paper and the orientation after the
// printer's name ("PDF file;paper=A3;orientation=landscape"); what it chooses becomes the settings
// above (the printer the default one), which the next dialog starts from. Every dialog is
// recorded.
#pragma once

#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/shell/shell.h"

// The device names that follow a DEVNAMES header: offsets in characters from its start.
struct DEVNAMES {
    WORD wDriverOffset;
    WORD wDeviceOffset;
    WORD wOutputOffset;
    WORD wDefault;
};
constexpr WORD DN_DEFAULTPRN = 0x0001;

typedef UINT_PTR (*LPPRINTHOOKPROC)(HWND, UINT, WPARAM, LPARAM);
typedef UINT_PTR (*LPSETUPHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

struct PRINTDLGA {
    DWORD lStructSize;
    HWND hwndOwner;
    HGLOBAL hDevMode;  // DEVMODEA in global memory; made by the dialog when null
    HGLOBAL hDevNames; // DEVNAMES and its names in global memory; made by the dialog when null
    HDC hDC;           // the printer context (PD_RETURNDC) or information context (PD_RETURNIC)
    DWORD Flags;
    WORD nFromPage;
    WORD nToPage;
    WORD nMinPage;
    WORD nMaxPage;
    WORD nCopies;
    HINSTANCE hInstance;
    LPARAM lCustData;
    LPPRINTHOOKPROC lpfnPrintHook;
    LPSETUPHOOKPROC lpfnSetupHook;
    LPCSTR lpPrintTemplateName;
    LPCSTR lpSetupTemplateName;
    HGLOBAL hPrintTemplate;
    HGLOBAL hSetupTemplate;
};

constexpr DWORD PD_ALLPAGES = 0x00000000;
constexpr DWORD PD_SELECTION = 0x00000001;
constexpr DWORD PD_PAGENUMS = 0x00000002;
constexpr DWORD PD_NOSELECTION = 0x00000004;
constexpr DWORD PD_NOPAGENUMS = 0x00000008;
constexpr DWORD PD_COLLATE = 0x00000010;
constexpr DWORD PD_PRINTSETUP = 0x00000040;
constexpr DWORD PD_RETURNDC = 0x00000100;
constexpr DWORD PD_RETURNIC = 0x00000200;
constexpr DWORD PD_RETURNDEFAULT = 0x00000400;

constexpr DWORD PDERR_NODEFAULTPRN = 0x1008;
constexpr DWORD PDERR_RETDEFFAILURE = 0x1009;
constexpr DWORD PDERR_CREATEICFAILURE = 0x100A;

// The print dialog; with PD_PRINTSETUP the page set-up dialog; with PD_RETURNDEFAULT no dialog,
// only the default printer. TRUE when confirmed: hDevMode and hDevNames describe the printer (made
// when null), hDC is its context with PD_RETURNDC. FALSE when cancelled (CommDlgExtendedError 0)
// or failed (its error).
BOOL PrintDlgA(PRINTDLGA *dialog);

// The spooler's step after EndDoc on a printer context that PrintDlgA made: with a queue set, the
// finished file goes to `lp -d <queue> -o media=<paper> -t <document name> -- <file>` (the paper
// of the device mode the context was made with) and is removed once lp has taken it. TRUE when
// nothing was to be sent or lp took it; FALSE (the file is kept) when lp failed.
BOOL StandInSpoolDocument(HDC printer);

// The file the last document StandInSpoolDocument took stays in: its file printer's output when no
// queue took it, "" when a queue took it (or it failed).
const std::string &StandInPrintedFile();

// Why the last spooling failed: lp's own words on its standard error (or its exit status), and
// the file kept in the output folder ("" when none was written).
struct StandInSpoolFailureRecord {
    std::string reason;
    std::string keptFile;
};
const StandInSpoolFailureRecord &StandInSpoolFailure();

// One print dialog shown (or a default printer asked for).
struct StandInPrintDialogRecord {
    std::string kind; // "print", "setup" or "default"
    DWORD flags;
    bool owned; // shown with an owner window
    bool confirmed;
    std::string printer; // the printer chosen ("" when cancelled)
    std::string output;  // the file its context writes (native), "" without a context
};
const std::vector<StandInPrintDialogRecord> &StandInPrintDialogs();

// The documents handed to lp, as their argument lists.
const std::vector<std::vector<std::string>> &StandInSpooledDocuments();

// `lp` goes through this hook (tests replace it): the exit status of the program, -1 when it
// could not be started.
struct PrintHooks {
    int (*run)(const char *const *argv);
};
extern PrintHooks gPrintHooks;

// Back to start-up: the default hook, no records.
void ResetPlatformPrint();
