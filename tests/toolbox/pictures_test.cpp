// Pictures: the frame conversion of OpenPicture, where DrawPicture plays in each scale mode,
// copies and frames, and the picture record of files (round trip, write errors, and truncated or
// lying records that are refused without disturbing what follows).
#include "frame/globals/globals.h"
#include "platform/shell/shell.h"
#include "tests/support/fixture.h"
#include "tests/toolbox/drawing_canvas.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"
#include "toolbox/pens.h"
#include "toolbox/pictures.h"
#include "toolbox/ports.h"
#include "toolbox/shapes.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

// Exercises pictures from recording to storage. OpenPicture switches the port to a recording
// context, the drawing calls fill it, and ClosePicture yields an enhanced metafile that
// DrawPicture plays and KillPicture frees. Since recording replaces gPortDC, the helpers save it
// and put it back before anything is played onto the canvas. In files a picture is a 4-byte
// little-endian count followed by the metafile's bytes, and the later tests build such records by
// hand. Tests that make writes or allocations fail must switch the failure off again before they
// go on.
static bool SameRect(const RECT &a, const RECT &b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

static std::string Show(const RECT &r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// A picture of width x height picture units wholly painted black, recorded on the world's port.
// The port's context is put back afterwards, as callers do with RestorePort.
static PicHandle SolidPicture(int width, int height) {
    // Saved before OpenPicture points gPortDC at the recording context.
    HDC port = gPortDC;
    PenNormal();
    Rect frame{0, 0, width, height};
    OpenPicture(&frame);
    // OpenPicture has converted `frame` in place to hundredths of a millimetre, so the painting
    // needs a rectangle of its own in picture units.
    Rect all{0, 0, width, height};
    PaintRect(&all);
    PicHandle pic = ClosePicture();
    SetPortDC(port);
    return pic;
}

// A picture with some shapes, for comparing what two pictures play.
static PicHandle ShapesPicture() {
    HDC port = gPortDC;
    PenNormal();
    Rect frame{0, 0, 60, 40};
    OpenPicture(&frame);
    // A filled rectangle, an oval outline and a slanted line give the recording several kinds of
    // drawing, so a damaged copy is likely to look different.
    Rect a{5, 5, 25, 30}, b{30, 8, 55, 35};
    PaintRect(&a);
    PenSize(2, 2);
    FrameOval(&b);
    MoveTo(0, 39);
    LineTo(59, 0);
    PicHandle pic = ClosePicture();
    SetPortDC(port);
    return pic;
}

class PictureTest : public VintrelTest {
  protected:
    void SetUp() override {
        VintrelTest::SetUp();
        StandInSetScreenMetrics(960, 960, 96); // a reference device of exactly 96 pixels per inch
    }

    std::string Path(const char *name) const { return TempDir() + "/" + name; }

    // Creates the file and opens it; the reference number.
    int16_t OpenNew(const std::string &path) {
        // File names are Pascal strings: the length in byte 0, then the characters. The zero put
        // after them is not counted in the length.
        Str255 name;
        name[0] = uint8_t(path.size());
        std::memcpy(name + 1, path.data(), path.size());
        name[path.size() + 1] = 0;
        HCreate(0, 0, name, MakeOSType('J', 'Q', 'T', 'W'), MakeOSType('l', 'a', 'b', 'l'));
        // Stays an invalid reference if the open fails, so later calls report errors instead of
        // using a random file.
        int16_t ref = kBadFileRef;
        // EXPECT and not ASSERT, because a fatal assertion cannot return from a function that has
        // a result.
        EXPECT_EQ(HOpen(0, 0, name, 0, &ref), noErr);
        return ref;
    }

    // A file that cannot be opened gives an empty vector, which then fails the caller's
    // comparison.
    static std::vector<uint8_t> FileBytes(const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }

    // Replaces an existing file. The stream closes when the function returns, so the bytes are
    // there for the HOpen that follows.
    static void WriteBytes(const std::string &path, const std::vector<uint8_t> &bytes) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    }
};

TEST_F(PictureTest, OpenPictureConvertsTheFrameToHundredthsOfAMillimetre) {
    WorldCanvas canvas(10, 10);
    Rect frame{0, 0, 96, 48};
    // The result is null even on success; the handle comes from ClosePicture. At 96 pixels per
    // inch, 96 pixels are 25.4 mm, or 2540 hundredths.
    EXPECT_EQ(OpenPicture(&frame), nullptr);
    EXPECT_EQ(frame.left, 0);
    EXPECT_EQ(frame.top, 0);
    EXPECT_EQ(frame.right, 2540);
    EXPECT_EQ(frame.bottom, 1270);
    EXPECT_EQ(gRecordingPicture, 1);
    EXPECT_EQ(gScaleMode, kScalePicture);
    // From here until ClosePicture, drawing calls go into the recording and not onto the canvas.
    EXPECT_EQ(gPortDC, gPictureDC);
    PicHandle pic = ClosePicture();
    ASSERT_NE(pic, nullptr);
    ENHMETAHEADER header;
    ASSERT_GT(GetEnhMetaFileHeader(pic, sizeof header, &header), 0u);
    EXPECT_EQ(header.rclFrame.right, 2540);
    EXPECT_EQ(header.rclFrame.bottom, 1270);
    EXPECT_GT(header.nDescription, 0u); // names the program
    KillPicture(pic);
    // Truncation: 1 pixel is 26.46 hundredths, kept as 26; 10 are 264.58, kept as 264.
    SetPortDC(canvas.dc());
    Rect small{1, 10, 3, 11};
    // 3 pixels are 79.375 hundredths, kept as 79, and 11 are 291.04, kept as 291.
    OpenPicture(&small);
    EXPECT_EQ(small.left, 26);
    EXPECT_EQ(small.top, 264);
    EXPECT_EQ(small.right, 79);
    EXPECT_EQ(small.bottom, 291);
    KillPicture(ClosePicture());
}

TEST_F(PictureTest, DrawPicturePlaysWhereTheScaleModeSays) {
    // Larger than the biggest target, which ends at (236, 120), so nothing is clipped and the ink
    // box shows the real extent.
    WorldCanvas canvas(260, 140);
    PicHandle pic = SolidPicture(100, 50);
    ASSERT_NE(pic, nullptr);
    struct Case {
        ScaleMode mode;
        double zoom;
        int inset;
        Rect r;
        RECT device;
    };
    // The last row keeps zoom 2 and inset 8 to show that kScaleNone applies neither.
    static const Case kCases[] = {
        // Screen, zoom 1.5, margin: (0 + 20) x 1.5 = 30 ... (100 + 20) x 1.5 = 180, 50 x 1.5 = 75.
        {kScaleScreen, 1.5, 0, {0, 0, 100, 50}, {30, 0, 180, 75}},
        // Picture, zoom 2, inset 8: left 20 + 8, right 28 + 200 + 8, top 20, bottom 20 + 100.
        {kScalePicture, 2.0, 8, {10, 10, 110, 60}, {28, 20, 236, 120}},
        // None: the rectangle as it is.
        {kScaleNone, 2.0, 8, {7, 9, 57, 34}, {7, 9, 57, 34}},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(int(c.mode));
        canvas.Clear();
        gScaleMode = c.mode;
        gZoomFactor = c.zoom;
        gWindowFrameInsets[0] = c.inset;
        Rect r = c.r;
        // An impossible position, so that any movement of the pen by DrawPicture can be seen.
        gPenH = gPenV = -99;
        DrawPicture(pic, &r);
        // The picture is solid black, so the box around the ink is exactly the rectangle it was
        // played into.
        EXPECT_TRUE(SameRect(canvas.InkBox(), c.device)) << Show(canvas.InkBox());
        EXPECT_EQ(r.left, c.r.left); // the caller's rectangle keeps its values
        EXPECT_EQ(r.top, c.r.top);
        EXPECT_EQ(r.right, c.r.right);
        EXPECT_EQ(r.bottom, c.r.bottom);
        if (c.mode == kScaleScreen) {
            // Logical 0 plus the margin of 20, times 1.5.
            EXPECT_EQ(gPenH, 30); // the pen moved to the logical origin
            EXPECT_EQ(gPenV, 0);
        } else {
            EXPECT_EQ(gPenH, -99);
        }
        // Playing may change the mapping mode for a while but has to put it back, or later drawing
        // in pixels would be scaled.
        EXPECT_EQ(GetMapMode(canvas.dc()), MM_TEXT);
    }
    KillPicture(pic);
}

TEST_F(PictureTest, KillDuplicateAndFrame) {
    EXPECT_EQ(KillPicture(nullptr), nullptr);
    EXPECT_EQ(DuplicatePicture(nullptr), nullptr);
    // Odd values that show whether the call writes to the rectangle when there is no picture.
    Rect untouched{1, 2, 3, 4};
    GetPictureFrame(nullptr, &untouched);
    EXPECT_EQ(untouched.left, 1);
    EXPECT_EQ(untouched.bottom, 4);

    WorldCanvas canvas(40, 40);
    PicHandle pic = SolidPicture(40, 40);
    PicHandle copy = DuplicatePicture(pic);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, pic);
    EXPECT_EQ(KillPicture(pic), nullptr);
    gScaleMode = kScaleNone;
    Rect r{0, 0, 20, 20};
    DrawPicture(copy, &r); // the copy lives on after the original is gone
    // The 40 x 40 picture is squeezed into 20 x 20 pixels, all of them black.
    EXPECT_EQ(canvas.CountBlack(), 400);

    // The frame is the header's bounds: (3, 4) to (103, 54) gives (0, 0, 100, 50).
    std::vector<uint8_t> bytes = PictureBytes(copy);
    // In an enhanced metafile header the bounds follow the 4-byte type and 4-byte size, so they
    // start at byte 8: left, top, right, bottom.
    const int32_t bounds[4] = {3, 4, 103, 54};
    for (int i = 0; i < 4; i++)
        StoreLittleEndian32(bytes.data() + 8 + 4 * i, bounds[i]);
    // Builds a separate metafile from the bytes, so the buffer can be patched again below and each
    // result needs its own KillPicture.
    PicHandle patched = SetEnhMetaFileBits(UINT(bytes.size()), bytes.data());
    ASSERT_NE(patched, nullptr);
    Rect frame{9, 9, 9, 9};
    GetPictureFrame(patched, &frame);
    EXPECT_EQ(frame.left, 0);
    EXPECT_EQ(frame.top, 0);
    // 103 - 3 = 100 and 54 - 4 = 50; the origin is dropped.
    EXPECT_EQ(frame.right, 100);
    EXPECT_EQ(frame.bottom, 50);
    KillPicture(patched);
    // Bounds from edge to edge of 32 bits (and turned around) give the widest frame, not a wrap.
    const int32_t extremes[4] = {INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN};
    for (int i = 0; i < 4; i++)
        StoreLittleEndian32(bytes.data() + 8 + 4 * i, extremes[i]);
    patched = SetEnhMetaFileBits(UINT(bytes.size()), bytes.data());
    ASSERT_NE(patched, nullptr);
    GetPictureFrame(patched, &frame);
    // The true width is 2^32 - 1, which does not fit in 32 bits and is held at INT32_MAX. Top and
    // bottom are swapped, so the height is equally large but negative and is held at INT32_MIN.
    EXPECT_EQ(frame.right, INT32_MAX);
    EXPECT_EQ(frame.bottom, INT32_MIN);
    KillPicture(patched);
    KillPicture(copy);
}

TEST_F(PictureTest, PictureRecordRoundTrip) {
    WorldCanvas canvas(60, 40);
    PicHandle pic = ShapesPicture();
    std::vector<uint8_t> emf = PictureBytes(pic);
    ASSERT_GT(emf.size(), 100u);
    const std::string path = Path("pictures.lbl");
    int16_t ref = OpenNew(path);
    EXPECT_EQ(WritePictureToFile(ref, pic), noErr);
    EXPECT_EQ(WritePictureToFile(ref, nullptr), noErr); // a null picture: count 0
    EXPECT_EQ(FSClose(ref), noErr);

    std::vector<uint8_t> file = FileBytes(path);
    // The first count, the metafile, and the 4-byte zero count of the null picture.
    ASSERT_EQ(file.size(), 4 + emf.size() + 4);
    // Put together byte by byte, so the stored order is checked whatever the byte order of the
    // machine.
    const uint32_t n =
        uint32_t(file[0]) | (uint32_t(file[1]) << 8) | (uint32_t(file[2]) << 16) | (uint32_t(file[3]) << 24);
    EXPECT_EQ(n, emf.size());
    EXPECT_TRUE(std::equal(emf.begin(), emf.end(), file.begin() + 4));

    Str255 name;
    name[0] = uint8_t(path.size());
    std::memcpy(name + 1, path.data(), path.size());
    name[path.size() + 1] = 0;
    ASSERT_EQ(HOpen(0, 0, name, 0, &ref), noErr);
    // Starts as a non-zero value, so that success has to be written by the call and is not merely
    // left over.
    OSErr error = 1;
    PicHandle back = ReadPictureFromFile(ref, &error);
    EXPECT_EQ(error, noErr);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(PictureBytes(back), emf);
    // An empty record also gives a null handle; the error code is what tells it from a failed
    // read.
    EXPECT_EQ(ReadPictureFromFile(ref, &error), nullptr);
    EXPECT_EQ(error, noErr);
    int32_t at = 0;
    GetFPos(ref, &at);
    EXPECT_EQ(at, int32_t(file.size()));
    FSClose(ref);

    // Both play the same drawing.
    gScaleMode = kScaleNone;
    Rect r{0, 0, 60, 40};
    DrawPicture(pic, &r);
    std::vector<bool> original = canvas.Snap();
    canvas.Clear();
    DrawPicture(back, &r);
    EXPECT_EQ(canvas.Snap(), original);
    // Rules out two blank canvases comparing equal; the filled rectangle alone is 20 x 25 = 500
    // pixels.
    EXPECT_GT(canvas.CountBlack(), 400);
    KillPicture(pic);
    KillPicture(back);
}

// Fails every write after the first `gWritesLeft`.
static int gWritesLeft;
// The hook found before the test, which FailingWrite passes its allowed writes on to and the test
// puts back at the end.
static ptrdiff_t (*gRealWrite)(int, const void *, size_t);
static ptrdiff_t FailingWrite(int file, const void *data, size_t size) {
    // -1 reports failure to the caller without touching the file.
    if (gWritesLeft <= 0) return -1;
    gWritesLeft--;
    return gRealWrite(file, data, size);
}

TEST_F(PictureTest, WriteErrorsAreReported) {
    WorldCanvas canvas(20, 20);
    PicHandle pic = SolidPicture(20, 20);
    EXPECT_EQ(WritePictureToFile(kBadFileRef, pic), eofErr);
    int16_t ref = OpenNew(Path("full.lbl"));
    gRealWrite = gShellHooks.fileWrite;
    gShellHooks.fileWrite = FailingWrite;
    // With 0 the very first write fails; with 1 the first succeeds and a later one fails, so an
    // error halfway through a record must be reported as well.
    for (int writes : {0, 1}) {
        SCOPED_TRACE(writes);
        gWritesLeft = writes;
        EXPECT_EQ(WritePictureToFile(ref, pic), eofErr);
    }
    // The real hook returns before the memory case, so that memFullErr can come from nothing but
    // the allocation.
    gShellHooks.fileWrite = gRealWrite;
    gMemoryFailAfter = 0;
    EXPECT_EQ(WritePictureToFile(ref, pic), memFullErr);
    gMemoryFailAfter = -1;
    FSClose(ref);
    KillPicture(pic);
}

TEST_F(PictureTest, BadRecordsAreRefusedWithoutDisturbingWhatFollows) {
    WorldCanvas canvas(60, 40);
    PicHandle pic = ShapesPicture();
    const std::vector<uint8_t> emf = PictureBytes(pic);
    KillPicture(pic);
    auto count = [](int32_t n) {
        std::vector<uint8_t> b(4);
        StoreLittleEndian32(b.data(), n);
        return b;
    };
    auto join = [](std::initializer_list<std::vector<uint8_t>> parts) {
        std::vector<uint8_t> all;
        for (const auto &p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    // A readable record in front shows that a refused read goes back to the start of its own
    // record and not to the start of the file.
    const std::vector<uint8_t> good = join({count(int32_t(emf.size())), emf});
    const std::vector<uint8_t> tail = {'E', 'N', 'D', '!'};
    std::vector<uint8_t> notEmf(40, 0x55);
    // Cut from a longer metafile, so the size in its header contradicts the count of 120.
    std::vector<uint8_t> emfPrefix(emf.begin(), emf.begin() + 120);

    struct Case {
        const char *name;
        std::vector<uint8_t> record; // followed by `tail`
        OSErr error;
        bool skipped; // positioned after the record (else back at its start)
    };
    // The rule behind `skipped`: a count that cannot be right says nothing about where the record
    // ends, so the position goes back. A plausible count is stepped over even if the bytes are no
    // picture, and that gives noErr with a null handle. In the first case the count asks for 100
    // bytes more than the metafile, while the tail supplies just 4.
    const Case kCases[] = {
        {"count past the end", join({count(int32_t(emf.size()) + 100), emf}), kBadPictureRecordErr, false},
        {"negative count", join({count(-5), emf}), kBadPictureRecordErr, false},
        {"count shorter than the metafile", join({count(120), emfPrefix}), kBadPictureRecordErr, false},
        {"bytes that are no metafile", join({count(40), notEmf}), noErr, true},
        {"empty record", count(0), noErr, true},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path("bad.lbl");
        WriteBytes(path, join({good, c.record, tail}));
        Str255 name;
        name[0] = uint8_t(path.size());
        std::memcpy(name + 1, path.data(), path.size());
        name[path.size() + 1] = 0;
        int16_t ref = kBadFileRef;
        ASSERT_EQ(HOpen(0, 0, name, 0, &ref), noErr);
        OSErr error = 1;
        PicHandle first = ReadPictureFromFile(ref, &error);
        EXPECT_EQ(error, noErr);
        EXPECT_NE(first, nullptr);
        KillPicture(first);
        PicHandle second = ReadPictureFromFile(ref, &error);
        EXPECT_EQ(second, nullptr);
        EXPECT_EQ(error, c.error);
        int32_t at = -1;
        GetFPos(ref, &at);
        // Either the start of the second record or the byte after it, never somewhere within it.
        EXPECT_EQ(at, int32_t(good.size() + (c.skipped ? c.record.size() : 0)));
        if (c.skipped) {
            char end[4] = {};
            int32_t length = 4;
            // Reads on as the next part of a label file would: after a skipped record the tail
            // must come out whole.
            EXPECT_EQ(FSRead(ref, &length, end), noErr);
            EXPECT_EQ(std::string(end, 4), "END!");
        }
        FSClose(ref);
    }
}

TEST_F(PictureTest, ShortFilesAndMissingMemory) {
    WorldCanvas canvas(60, 40);
    PicHandle pic = ShapesPicture();
    const std::vector<uint8_t> emf = PictureBytes(pic);
    KillPicture(pic);
    const std::string path = Path("short.lbl");
    std::vector<uint8_t> bytes(4);
    StoreLittleEndian32(bytes.data(), int32_t(emf.size()));
    bytes.insert(bytes.end(), emf.begin(), emf.end());
    bytes.insert(bytes.end(), bytes.begin(), bytes.end()); // two records
    WriteBytes(path, bytes);
    Str255 name;
    name[0] = uint8_t(path.size());
    std::memcpy(name + 1, path.data(), path.size());
    name[path.size() + 1] = 0;
    int16_t ref = kBadFileRef;
    ASSERT_EQ(HOpen(0, 0, name, 0, &ref), noErr);
    // No memory for the first: it is skipped, and the second reads.
    gMemoryFailAfter = 0;
    OSErr error = noErr;
    EXPECT_EQ(ReadPictureFromFile(ref, &error), nullptr);
    EXPECT_EQ(error, memFullErr);
    gMemoryFailAfter = -1;
    int32_t at = -1;
    GetFPos(ref, &at);
    // Unlike a record with a bad count, this one has a known end, so running out of memory costs
    // one picture and not the rest of the file.
    EXPECT_EQ(at, int32_t(4 + emf.size()));
    PicHandle second = ReadPictureFromFile(ref, &error);
    EXPECT_EQ(error, noErr);
    EXPECT_NE(second, nullptr);
    KillPicture(second);
    // At the end of the file: nothing left, the position stays.
    EXPECT_EQ(ReadPictureFromFile(ref, &error), nullptr);
    // The end of the file is an error, whereas a stored count of 0 is an empty picture with noErr.
    EXPECT_EQ(error, eofErr);
    GetFPos(ref, &at);
    EXPECT_EQ(at, int32_t(bytes.size()));
    // Two bytes of a count.
    SetFPos(ref, 0, int32_t(bytes.size()) - 2);
    EXPECT_EQ(ReadPictureFromFile(ref, &error), nullptr);
    EXPECT_EQ(error, eofErr);
    GetFPos(ref, &at);
    // The two bytes already read are given back, so the caller finds the position where it was.
    EXPECT_EQ(at, int32_t(bytes.size()) - 2);
    FSClose(ref);
    EXPECT_EQ(ReadPictureFromFile(kBadFileRef, &error), nullptr);
    EXPECT_NE(error, noErr);
}

TEST_F(PictureTest, PreviewMetafileIsAppendedWhenThere) {
    // The trailing slash is needed because the file name is joined straight onto the program
    // folder.
    const std::string folder = TempDir() + "/";
    std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s", folder.c_str());
    const std::string path = Path("out.eps");
    WriteBytes(path, {'%', '!'});
    int16_t ref = kBadFileRef;
    Str255 name;
    name[0] = uint8_t(path.size());
    std::memcpy(name + 1, path.data(), path.size());
    name[path.size() + 1] = 0;
    ASSERT_EQ(HOpen(0, 0, name, 0, &ref), noErr);
    // Must leave the two bytes as they are; the comparison at the end would show anything written
    // here.
    AppendPreviewMetafile(nullptr, ref); // no "Atemp.WMF": nothing happens
    // 5000 is 2048 + 2048 + 904, so the last block is a short one and must be written at its own
    // length.
    std::vector<uint8_t> preview(5000);
    for (size_t i = 0; i < preview.size(); i++)
        preview[i] = uint8_t(i * 7);
    WriteBytes(folder + "Atemp.WMF", preview);
    AppendPreviewMetafile(nullptr, ref); // three blocks of up to 2048 bytes, at the end
    // Closed before the file is read back through a separate stream, so that all written bytes are
    // in it.
    FSClose(ref);
    std::vector<uint8_t> expected = {'%', '!'};
    expected.insert(expected.end(), preview.begin(), preview.end());
    EXPECT_EQ(FileBytes(path), expected);
}
