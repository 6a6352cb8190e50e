// Picture comments and the rotation they set for the drawing calls that follow.
#include "toolbox/piccomments.h"

#include "toolbox/memory.h"
#include "toolbox/pens.h"
#include "toolbox/ports.h"
#include "toolbox/rects.h"

#include <cmath>
#include <cstring>

float gRotationAngle;
float gRotationCenterH;
float gRotationCenterV;

// Copies up to `size` bytes of the handle's data into out (zero-filled first). The handle's size
// as GetHandleSize reports it is its full size, or a size trimmed of trailing zero bytes; in both
// cases the bytes not copied are zero or absent, so a short handle is never read past its end.
static void ReadCommentData(Handle data, unsigned char *out, int32_t size) {
    std::memset(out, 0, size_t(size));
    int32_t available = GetHandleSize(data);
    int32_t count = available < size ? available : size;
    const unsigned char *bytes = HLock(data);
    if (bytes && count > 0) std::memcpy(out, bytes, size_t(count));
    HUnlock(data);
}

static int32_t ReadInt32(const unsigned char *p) {
    uint32_t v = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    return int32_t(v);
}

void PicComment(int32_t kind, int16_t size, Handle data) {
    const bool hasData = data && size != 0;
    switch (kind) {
    case kTextBegin:
    case kRotateBegin: {
        if (!hasData) return;
        unsigned char record[4];
        ReadCommentData(data, record, 4);
        gRotationAngle = float(int16_t(uint16_t(record[2] | (record[3] << 8))));
        return;
    }
    case kTextEnd:
    case kRotateEnd:
        gRotationAngle = 0;
        gRotationCenterH = 0;
        gRotationCenterV = 0;
        return;
    case kTextCenter:
    case kRotateCenter: {
        if (!hasData) return;
        unsigned char record[8];
        ReadCommentData(data, record, 8);
        Point pen;
        GetPen(&pen);
        gRotationCenterV = float(ReadInt32(record) + double(pen.v));
        gRotationCenterH = float(ReadInt32(record + 4) + double(pen.h));
        return;
    }
    default:
        return; // PostScript comments and every other kind change nothing
    }
}

void RotatePointByPicComment(Point *p) {
    if (!p) return;
    const double theta = double(gRotationAngle) * M_PI / 180.0;
    RotatePoint(p, TruncateCoordinate(gRotationCenterH), TruncateCoordinate(gRotationCenterV), std::cos(theta),
                -std::sin(theta));
}

void RotateRectByPicComment(Rect *r) {
    if (!r) return;
    RotateRect(r, TruncateCoordinate(gRotationCenterH), TruncateCoordinate(gRotationCenterV), gRotationAngle, 0, 0);
}

void UnrotateRectByPicComment(Rect *r) {
    if (!r) return;
    RotateRect(r, TruncateCoordinate(gRotationCenterH), TruncateCoordinate(gRotationCenterV), -gRotationAngle, 0, 0);
}

void ResetPicCommentGlobals() {
    gRotationAngle = 0;
    gRotationCenterH = 0;
    gRotationCenterV = 0;
}
