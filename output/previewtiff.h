// The preview of an EPS with preview until the TIFF writer renders the picture: a blank TIFF of
// the symbol's size.
#pragma once

#include "toolbox/pictures.h"
#include "toolbox/types.h"

// Writes a white 1-bit TIFF (PackBits) of the rectangle's size at `dpi` (the rectangle in points)
// to `path`, through a new file renamed over it. The picture and options are not used. 1 when
// written, else 0.
int WritePreviewPlaceholder(const char *path, PicHandle picture, const Rect *r, const char *options, double dpi);
