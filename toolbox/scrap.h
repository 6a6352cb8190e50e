// The scrap on the platform's clipboard. The program only writes to it: text (CR LF lines) and
// pictures (enhanced metafiles); it never reads what other programs put there.
#pragma once

#include <cstdint>

#include "toolbox/pictures.h"
#include "toolbox/types.h"

// GetScrap's answer: no data of that type.
constexpr int32_t kNoScrapTypeErr = -102;

// Puts bytes 0..length of text (the text and the NUL after it) on the clipboard as plain text,
// a line feed added after every carriage return. The clipboard's owner is the port window;
// nothing is put there when it cannot be opened or takes no data. A negative length does nothing.
void PutScrapText(const char *text, int length);
// For 'PICT' only: puts a copy of the picture on the clipboard as an enhanced metafile; the
// caller keeps its picture. Other scrap types change nothing.
void PutScrapPicture(int32_t length, OSType scrapType, PicHandle picture, void *ignored);
// Does nothing: the clipboard keeps its contents (nothing reads it after a layout copy).
void ZeroScrap();
// Always kNoScrapTypeErr; the handle is left as it was.
int32_t GetScrap(Handle destination, OSType scrapType, int32_t *offset);
// Do nothing.
void PutScrap(int32_t length, OSType scrapType, const void *data);
void NotifyScrapChanged();
