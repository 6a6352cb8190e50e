// The in-memory stream: writing, growing, seeking, reading, sizing, references, and a block the
// caller keeps; images decoded from a stream over a file's bytes.
#include "tests/platform/gdiplus/gdiplus_test.h"

#include <cstring>

TEST_F(GdiplusTest, StreamWritesGrowsSeeksAndReads) {
    IStream *s = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &s), S_OK);
    std::vector<uint8_t> data(1000);
    for (size_t i = 0; i < data.size(); i++)
        data[i] = uint8_t(i * 7);
    ULONG n = 0;
    ASSERT_EQ(s->Write(data.data(), 600, &n), S_OK);
    ASSERT_EQ(s->Write(data.data() + 600, 400, &n), S_OK);
    EXPECT_EQ(n, 400u);
    LARGE_INTEGER move{};
    ULARGE_INTEGER at{};
    ASSERT_EQ(s->Seek(move, STREAM_SEEK_END, &at), S_OK);
    EXPECT_EQ(at.QuadPart, 1000u);
    move.QuadPart = -10;
    ASSERT_EQ(s->Seek(move, STREAM_SEEK_CUR, &at), S_OK);
    EXPECT_EQ(at.QuadPart, 990u);
    uint8_t tail[20] = {};
    ASSERT_EQ(s->Read(tail, 20, &n), S_OK);
    EXPECT_EQ(n, 10u) << "a read stops at the end";
    EXPECT_EQ(0, std::memcmp(tail, data.data() + 990, 10));
    move.QuadPart = -1;
    EXPECT_EQ(s->Seek(move, STREAM_SEEK_SET, &at), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(s->Seek(move, 7, &at), STG_E_INVALIDFUNCTION);
    // Writing past the end fills the gap with zeros.
    move.QuadPart = 1010;
    ASSERT_EQ(s->Seek(move, STREAM_SEEK_SET, nullptr), S_OK);
    ASSERT_EQ(s->Write("x", 1, nullptr), S_OK);
    move.QuadPart = 1000;
    ASSERT_EQ(s->Seek(move, STREAM_SEEK_SET, nullptr), S_OK);
    uint8_t gap[11];
    ASSERT_EQ(s->Read(gap, 11, &n), S_OK);
    EXPECT_EQ(gap[0], 0);
    EXPECT_EQ(gap[10], 'x');
    ULARGE_INTEGER size{};
    size.QuadPart = 4;
    ASSERT_EQ(s->SetSize(size), S_OK);
    move.QuadPart = 0;
    ASSERT_EQ(s->Seek(move, STREAM_SEEK_END, &at), S_OK);
    EXPECT_EQ(at.QuadPart, 4u);
    EXPECT_EQ(s->Read(nullptr, 4, &n), STG_E_INVALIDPOINTER);
    // References.
    IStream *same = nullptr;
    ASSERT_EQ(s->QueryInterface(IID_IStream, reinterpret_cast<void **>(&same)), S_OK);
    EXPECT_EQ(same, s);
    void *other = nullptr;
    EXPECT_EQ(s->QueryInterface(IID_IShellItem, &other), E_NOINTERFACE);
    EXPECT_EQ(same->Release(), 1u);
    EXPECT_EQ(s->Release(), 0u);
}

TEST_F(GdiplusTest, StreamOverTheCallersBlock) {
    // A block the caller keeps: its size is the stream's, it is not grown and not freed.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 8);
    auto *bytes = static_cast<uint8_t *>(GlobalLock(block));
    std::memcpy(bytes, "ABCDEFGH", 8);
    GlobalUnlock(block);
    IStream *s = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(block, FALSE, &s), S_OK);
    char got[8];
    ULONG n = 0;
    ASSERT_EQ(s->Read(got, 8, &n), S_OK);
    EXPECT_EQ(std::string(got, n), "ABCDEFGH");
    EXPECT_EQ(s->Write("I", 1, &n), STG_E_MEDIUMFULL);
    s->Release();
    EXPECT_EQ(GlobalSize(block), 8u) << "still the caller's";
    EXPECT_EQ(GlobalFree(block), nullptr);
    EXPECT_EQ(CreateStreamOnHGlobal(reinterpret_cast<HGLOBAL>(0x1234), TRUE, &s), E_INVALIDARG);
    EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, nullptr), E_INVALIDARG);
}

TEST_F(GdiplusTest, ImageDecodedFromAStreamThatFreesItsBlock) {
    // As the renderer loads an image file: the bytes in a block, the block made into a stream that
    // frees it on release, a bitmap decoded from the stream.
    Canvas c(5, 3, 0xFF336699);
    CLSID png{};
    UINT num = 0, size = 0;
    GdipGetImageEncodersSize(&num, &size);
    std::vector<uint8_t> list(size);
    auto *info = reinterpret_cast<ImageCodecInfo *>(list.data());
    GdipGetImageEncoders(num, size, info);
    png = info[0].Clsid;
    IStream *out = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &out), S_OK);
    ASSERT_EQ(GdipSaveImageToStream(c.bitmap, out, &png, nullptr), Ok);
    LARGE_INTEGER zero{};
    ULARGE_INTEGER end{};
    out->Seek(zero, STREAM_SEEK_END, &end);
    out->Seek(zero, STREAM_SEEK_SET, nullptr);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size_t(end.QuadPart));
    ULONG n = 0;
    ASSERT_EQ(out->Read(GlobalLock(block), ULONG(end.QuadPart), &n), S_OK);
    GlobalUnlock(block);
    out->Release();
    IStream *in = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(block, TRUE, &in), S_OK);
    GpBitmap *bitmap = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromStream(in, &bitmap), Ok);
    in->Release();
    EXPECT_EQ(GlobalSize(block), 0u) << "the block went with the stream";
    UINT w = 0;
    GdipGetImageWidth(bitmap, &w);
    EXPECT_EQ(w, 5u);
    Canvas back(5, 3, 0);
    GdipDrawImageRectI(back.graphics, bitmap, 0, 0, 5, 3);
    EXPECT_EQ(back.At(4, 2), 0xFF336699u);
    GdipDisposeImage(bitmap);
    // An empty stream is no image.
    IStream *empty = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &empty), S_OK);
    EXPECT_EQ(GdipCreateBitmapFromStream(empty, &bitmap), UnknownImageFormat);
    empty->Release();
}
