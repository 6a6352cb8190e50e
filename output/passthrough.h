// The PostScript pass-through of EPS picture items: when a label is printed, an EPS picture item
// is handed to the printer driver as PostScript between the picture comments PostScript begin
// (190) and end (191), the file's text in PostScript-handle comments (192), with the lines that
// place and scale it in the item's rectangle. This platform's printer has no PostScript escape:
// the lines are sent nowhere and the comments are ignored, so the item prints as nothing while
// its file is still read.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// The picture comment kind that carries PostScript text.
constexpr int32_t kPostScriptHandle = 192;
// The file is passed in pieces of this size.
constexpr int32_t kPostScriptChunkSize = 8192;

// Where the comments go: PicComment, unless a test or a printer that passes PostScript through
// sets another receiver.
extern void (*gPassThroughComment)(int32_t kind, int16_t size, Handle data);
// Where the PostScript lines go: nowhere (null), unless set.
extern void (*gPassThroughLine)(const char *line);

// Passes the EPS file `name` of picture item `item` (placed in gItemRect, turned by gRotation)
// between the begin and end comments. Returns 0.
int PrintEpsPicture(ConstStringPtr name, int16_t volume, int item, int32_t folder);
// Passes the file's text in pieces of 8,192 bytes and a final carriage return. The result of
// closing the file, or the error of opening it (nothing is passed then).
OSErr SendPostScriptFile(ConstStringPtr name, int16_t volume, int32_t folder);
// One PostScript line for the printer: sends nothing on this platform.
void SendPostScriptLine(ConstStringPtr line);

// Start-up state: comments to PicComment, lines nowhere.
void ResetPassThroughGlobals();
