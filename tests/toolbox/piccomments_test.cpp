// Picture comments: the rotation angle and centre they set, the turning of points, the kinds
// that change nothing (and write nothing into a picture), and short or missing data.
#include "tests/support/fixture.h"
#include "tests/toolbox/drawing_canvas.h"
#include "toolbox/memory.h"
#include "toolbox/pens.h"
#include "toolbox/piccomments.h"
#include "toolbox/pictures.h"
#include "toolbox/ports.h"
#include "toolbox/rects.h"
#include "toolbox/shapes.h"

#include <cstring>

// Feeds hand-built comment records to PicComment and checks the rotation state it keeps in
// gRotationAngle, gRotationCenterH and gRotationCenterV, which MoveTo and the turning calls then
// read. The angle is a signed 16-bit little-endian value in bytes 2 and 3. Centre comments add
// their offsets to the current position of the port's context, so those tests need a canvas and a
// MoveToEx first. The last test records the same drawing with and without other comments and
// compares the bytes.
static Handle AngleRecord(int16_t degrees) {
    Handle h = NewHandle(8);
    unsigned char *p = HLock(h);
    p[0] = 0x7F; // bytes 0-1 are not read
    p[1] = 0x7F;
    p[2] = uint8_t(uint16_t(degrees) & 0xFF);
    p[3] = uint8_t(uint16_t(degrees) >> 8);
    HUnlock(h);
    return h;
}

// The vertical offset comes first, in bytes 0 to 3, and the horizontal one in bytes 4 to 7. The
// caller disposes of the handle.
static Handle CentreRecord(int32_t v, int32_t h) {
    Handle handle = NewHandle(8);
    unsigned char *p = HLock(handle);
    StoreLittleEndian32(p, v);
    StoreLittleEndian32(p + 4, h);
    HUnlock(handle);
    return handle;
}

TEST_F(VintrelTest, RotationCommentsSetAngleAndCentre) {
    WorldCanvas canvas(300, 300);
    // The platform call sets the context's position without scale conversion, so the centre is 100
    // + 30 = 130 across and 200 - 10 = 190 down.
    MoveToEx(gPortDC, 100, 200, nullptr);
    Handle centre = CentreRecord(-10, 30);
    PicComment(kRotateCenter, 8, centre);
    EXPECT_EQ(gRotationCenterH, 130.0f);
    EXPECT_EQ(gRotationCenterV, 190.0f);
    // A second centre comment replaces the centre and does not add to it, which would give 160.
    PicComment(kTextCenter, 8, centre); // the same, from the pen position
    EXPECT_EQ(gRotationCenterH, 130.0f);
    DisposeHandle(centre);

    // 359 needs both bytes (0x0167), and the negative angles show that the value is read as
    // signed.
    static const int16_t kAngles[] = {90, -45, 180, 359, -32768};
    for (int16_t a : kAngles) {
        for (int32_t kind : {int32_t(kRotateBegin), int32_t(kTextBegin)}) {
            Handle h = AngleRecord(a);
            PicComment(kind, 8, h);
            EXPECT_EQ(gRotationAngle, float(a)) << kind;
            DisposeHandle(h);
        }
    }
    for (int32_t end : {int32_t(kRotateEnd), int32_t(kTextEnd)}) {
        gRotationAngle = 12;
        gRotationCenterH = 5;
        gRotationCenterV = 6;
        // The end comments carry no data and must still work with a null handle; angle and centre
        // are cleared together.
        PicComment(end, 0, nullptr);
        EXPECT_EQ(gRotationAngle, 0.0f);
        EXPECT_EQ(gRotationCenterH, 0.0f);
        EXPECT_EQ(gRotationCenterV, 0.0f);
    }
}

TEST_F(VintrelTest, CommentsWithoutDataAreIgnored) {
    gRotationAngle = 7;
    gRotationCenterH = 8;
    PicComment(kRotateBegin, 8, nullptr);
    PicComment(kRotateCenter, 8, nullptr);
    Handle h = AngleRecord(45);
    // The size argument decides here, although the handle does hold a complete record.
    PicComment(kRotateBegin, 0, h); // size 0: no data
    EXPECT_EQ(gRotationAngle, 7.0f);
    EXPECT_EQ(gRotationCenterH, 8.0f);
    DisposeHandle(h);
    // A handle shorter than its record is read without going past its end.
    Handle shortAngle = NewHandle(3);
    HLock(shortAngle)[2] = 30;
    HUnlock(shortAngle);
    // The size claims 8 bytes but the handle has 3. Byte 2 gives the low half of the angle, and
    // the absent byte 3 counts as zero.
    PicComment(kRotateBegin, 8, shortAngle);
    EXPECT_EQ(gRotationAngle, 30.0f);
    DisposeHandle(shortAngle);
    WorldCanvas canvas(10, 10);
    MoveToEx(gPortDC, 4, 5, nullptr);
    Handle shortCentre = NewHandle(5);
    HLock(shortCentre)[0] = 2;
    HUnlock(shortCentre);
    // The vertical offset 2 gives 5 + 2 = 7. Of the horizontal offset one byte exists, and the
    // expected 4 + 0 needs it and the absent ones to count as zero.
    PicComment(kRotateCenter, 8, shortCentre);
    EXPECT_EQ(gRotationCenterV, 7.0f);
    EXPECT_EQ(gRotationCenterH, 4.0f);
    DisposeHandle(shortCentre);
}

TEST_F(VintrelTest, TurnedMoveToInPictureUnits) {
    WorldCanvas canvas(10, 10);
    gScaleMode = kScalePicture;
    gRotationAngle = 90;
    gRotationCenterH = 100;
    gRotationCenterV = 100;
    // 90 degrees takes an offset (x, y) from the centre to (y, -x): (10, 0) becomes (0, -10),
    // hence (100, 90).
    MoveTo(110, 100);
    EXPECT_EQ(gPenH, 100);
    EXPECT_EQ(gPenV, 90);
    Point p{100, 110};
    RotatePointByPicComment(&p);
    EXPECT_EQ(p.h, 110);
    EXPECT_EQ(p.v, 100);
    Rect r{90, 95, 110, 105};
    // The corners are turned and put in order again, so a box 20 wide and 10 high becomes 10 wide
    // and 20 high around the same centre.
    RotateRectByPicComment(&r);
    EXPECT_EQ(r.left, 95);
    EXPECT_EQ(r.top, 90);
    EXPECT_EQ(r.right, 105);
    EXPECT_EQ(r.bottom, 110);
    Rect u{0, 0, 10, 4};
    gRotationCenterH = 0;
    gRotationCenterV = 0;
    UnrotateRectByPicComment(&u); // minus 90: (x, y) -> (-y, x)... as a box
    Rect expected{0, 0, 10, 4};
    // The expected box comes from RotateRect with the opposite angle, so this checks that the two
    // calls agree rather than fixed numbers.
    RotateRect(&expected, 0, 0, -90, 0, 0);
    EXPECT_EQ(u.left, expected.left);
    EXPECT_EQ(u.top, expected.top);
    EXPECT_EQ(u.right, expected.right);
    EXPECT_EQ(u.bottom, expected.bottom);
}

TEST_F(VintrelTest, OtherKindsChangeNothingAndWriteNothing) {
    StandInSetScreenMetrics(960, 960, 96);
    // Each run has its own canvas and pen setup, so the comments are the one difference between
    // the two recordings.
    auto record = [](bool withComments) {
        WorldCanvas canvas(50, 50);
        PenNormal();
        Rect frame{0, 0, 50, 50};
        OpenPicture(&frame);
        Rect r{5, 5, 30, 30};
        PaintRect(&r);
        if (withComments) {
            Handle text = NewHandle(16);
            std::memcpy(HLock(text), "0 0 moveto\r", 11);
            HUnlock(text);
            for (int32_t kind : {190, 191, 192, 210, 211, 155, 0, -1})
                PicComment(kind, 16, text);
            DisposeHandle(text);
        }
        FrameRect(&r);
        PicHandle pic = ClosePicture();
        std::vector<uint8_t> bytes = PictureBytes(pic);
        KillPicture(pic);
        return bytes;
    };
    std::vector<uint8_t> plain = record(false);
    std::vector<uint8_t> commented = record(true);
    // Two empty results would compare equal, so an empty recording is ruled out first.
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(plain, commented);
    EXPECT_EQ(gRotationAngle, 0.0f);
    EXPECT_EQ(gRotationCenterH, 0.0f);
}
