// A picture as a one-bit black-and-white PNG file, through GDI+'s PNG encoder.
#pragma once

#include <cstdint>

#include "platform/wintypes.h"
#include "toolbox/pictures.h"

struct GUID;
typedef GUID CLSID;

// Plays the picture into a white one-bit bitmap as wide and high as r (device pixels; the picture
// lands on r within it) and saves it as a PNG file at the NUL-terminated path (Windows-1252).
// 1 when the file was written; 0 for an empty rectangle or a failed save. Everything not white
// comes out black.
int SavePictureAsPng(const char *path, void *ignored, PicHandle picture, const Rect *r);
// Saves a platform bitmap as a PNG file at the path. 1 when written, else 0.
int SaveBitmapAsPng(const char *path, HBITMAP bitmap);
// The index of GDI+'s image encoder of that MIME type (its class id into *clsid), or -1.
int FindImageEncoder(const WCHAR *mimeType, CLSID *clsid);
