// The hooks table of the drawing stand-in (file and clock calls) and the reset of its globals.
#include "platform/gdi/gdi_internal.h"

#include <cstdio>

static FILE *DefaultOpen(const char *path, const char *mode) {
    return std::fopen(path, mode);
}
static size_t DefaultWrite(const void *data, size_t size, FILE *file) {
    return std::fwrite(data, 1, size, file);
}
static size_t DefaultRead(void *data, size_t size, FILE *file) {
    return std::fread(data, 1, size, file);
}
static int DefaultClose(FILE *file) {
    return std::fclose(file);
}
static int DefaultRename(const char *from, const char *to) {
    return std::rename(from, to);
}
static int DefaultRemove(const char *path) {
    return std::remove(path);
}
static time_t DefaultClock() {
    return time(nullptr);
}

static const GdiHooks kDefaultHooks = {DefaultOpen,   DefaultWrite,  DefaultRead, DefaultClose,
                                       DefaultRename, DefaultRemove, DefaultClock};

GdiHooks gGdiHooks = kDefaultHooks;

void ResetGdiGlobals() {
    gGdiHooks = kDefaultHooks; // first, so that cleaning up below uses the real disk
    gdi_impl::ResetObjects();
    gdi_impl::gScreen = gdi_impl::ScreenMetrics{};
    gdi_impl::gPrintOutputFolder.clear();
    gdi_impl::gLastPrintFile.clear();
    gdi_impl::ResetFonts();
}
