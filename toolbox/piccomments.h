// Picture comments: the rotation comments turn the geometry of the drawing calls that follow
// (the comments themselves are not stored in pictures); every other kind is ignored.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

enum PicCommentKind : int32_t {
    kTextBegin = 150,  // angle record: sets the rotation angle
    kTextEnd = 151,    // angle and centre back to 0
    kTextCenter = 154, // centre record: sets the rotation centre
    kPostScriptBegin = 190,
    kPostScriptEnd = 191,
    kRotateBegin = 200, // as kTextBegin
    kRotateEnd = 201,   // as kTextEnd
    kRotateCenter = 202 // as kTextCenter
};

extern float gRotationAngle;   // degrees, counter-clockwise on the screen; 0: no rotation
extern float gRotationCenterH; // device pixels of gPortDC
extern float gRotationCenterV;

// Acts on the rotation state. Angle record: bytes 2-3 hold the angle in whole degrees (signed
// 16-bit, platform byte order). Centre record: two signed 32-bit integers, the vertical then the
// horizontal offset in device pixels from the pen position (GetPen). Kinds that need data do
// nothing without a data handle or with size 0; bytes missing from a short handle read as 0.
void PicComment(int32_t kind, int16_t size, Handle data);

// Turns a point (device pixels) by gRotationAngle about the rotation centre.
void RotatePointByPicComment(Point *p);
// Replaces r (device pixels) by the bounding box of itself turned by gRotationAngle, or by
// minus gRotationAngle, about the rotation centre.
void RotateRectByPicComment(Rect *r);
void UnrotateRectByPicComment(Rect *r);

// Start-up values of the rotation state.
void ResetPicCommentGlobals();
