// Test helper: enhanced metafiles of other writers, built record by record, and their playback.
#pragma once

#include "tests/platform/gdi/canvas.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

struct EmfBuilder {
    std::vector<uint8_t> b;
    uint32_t records = 0;
    void U32(uint32_t v) {
        for (int i = 0; i < 4; i++)
            b.push_back(uint8_t(v >> (8 * i)));
    }
    void U16(uint32_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    }
    size_t Begin(uint32_t type) {
        size_t at = b.size();
        U32(type);
        U32(0);
        records++;
        return at;
    }
    void End(size_t at) {
        while (b.size() % 4)
            b.push_back(0);
        uint32_t size = uint32_t(b.size() - at);
        std::memcpy(&b[at + 4], &size, 4);
    }
    void Record(uint32_t type, std::initializer_list<uint32_t> values) {
        size_t at = Begin(type);
        for (uint32_t v : values)
            U32(v);
        End(at);
    }
    // An 88-byte header (the oldest form): bounds, frame 100 x 100 pixels of a 96-dpi device.
    void Header() {
        size_t at = Begin(1);
        for (uint32_t v : {0u, 0u, 99u, 99u, 0u, 0u, 2646u, 2646u})
            U32(v);
        U32(0x464D4520);
        U32(0x10000);
        U32(0); // bytes, patched
        U32(0); // records, patched
        U16(8);
        U16(0);
        for (uint32_t v : {0u, 0u, 0u, 1920u, 1080u, 508u, 286u})
            U32(v);
        End(at);
    }
    std::vector<uint8_t> Finish() {
        Record(14, {0, 16, 20});
        uint32_t size = uint32_t(b.size());
        std::memcpy(&b[48], &size, 4);
        std::memcpy(&b[52], &records, 4);
        return b;
    }
};

// The builder's metafile played onto a white 100 x 100 canvas; false when it is refused.
inline bool PlayOnto(const Canvas &c, EmfBuilder &e) {
    std::vector<uint8_t> bytes = e.Finish();
    HENHMETAFILE m = SetEnhMetaFileBits(UINT(bytes.size()), bytes.data());
    if (!m) return false;
    RECT rect{0, 0, 100, 100};
    bool played = PlayEnhMetaFile(c.dc, m, &rect) != FALSE;
    DeleteEnhMetaFile(m);
    return played;
}
