// GDI+ start-up and shut-down, the registry of live objects and the reset of this area.
#include "platform/gdiplus/gdiplus_internal.h"

#include <set>
#include <unordered_map>

namespace gdiplus_impl {

// Made on first use: the generic string formats register themselves during start-up.
static std::unordered_map<const void *, Kind> &Live() {
    static std::unordered_map<const void *, Kind> live;
    return live;
}
static std::set<ULONG_PTR> gTokens;
static ULONG_PTR gNextToken = 1;

// The last few objects found live, looked at before the registry (drawing asks about the same
// graphics, brush and bitmap again and again); forgotten whenever the registry changes.
struct Recent {
    const void *object;
    Kind kind;
};
static Recent gRecent[4];
static unsigned gRecentNext = 0;

static void ForgetRecent() {
    for (Recent &r : gRecent)
        r.object = nullptr;
}

void Register(const void *object, Kind kind) {
    ForgetRecent();
    Live()[object] = kind;
}
void Unregister(const void *object) {
    ForgetRecent();
    Live().erase(object);
}

bool IsLive(const void *object, Kind kind) {
    if (!object) return false;
    for (const Recent &r : gRecent)
        if (r.object == object) return r.kind == kind;
    auto it = Live().find(object);
    if (it == Live().end()) return false;
    gRecent[gRecentNext++ % 4] = {object, it->second};
    return it->second == kind;
}

bool Started() {
    return !gTokens.empty();
}

} // namespace gdiplus_impl

using namespace gdiplus_impl;

namespace Gdiplus {

static Status WINAPI HookNothing(ULONG_PTR *token) {
    if (token) *token = 0;
    return Ok;
}
static void WINAPI UnhookNothing(ULONG_PTR) {}

Status WINAPI GdiplusStartup(ULONG_PTR *token, const GdiplusStartupInput *input, GdiplusStartupOutput *output) {
    if (!token || !input) return InvalidParameter;
    if (input->GdiplusVersion < 1 || input->GdiplusVersion > 3) return UnsupportedGdiplusVersion;
    if (input->SuppressBackgroundThread) {
        // The caller runs the background work itself through these hooks; with one thread
        // there is none.
        if (!output) return InvalidParameter;
        output->NotificationHook = HookNothing;
        output->NotificationUnhook = UnhookNothing;
    }
    *token = gNextToken++;
    gTokens.insert(*token);
    return Ok;
}

void WINAPI GdiplusShutdown(ULONG_PTR token) {
    gTokens.erase(token);
}

} // namespace Gdiplus

void ResetGdiplusGlobals() {
    // Graphics objects first: they give back device contexts and refer to images.
    std::vector<std::pair<const void *, Kind>> live(Live().begin(), Live().end());
    for (const auto &[object, kind] : live)
        if (kind == Kind::Graphics)
            GdipDeleteGraphics(const_cast<GpGraphics *>(static_cast<const GpGraphics *>(object)));
    live.assign(Live().begin(), Live().end());
    for (const auto &[object, kind] : live) {
        void *p = const_cast<void *>(object);
        switch (kind) {
        case Kind::Graphics:
            break;
        case Kind::Pen:
            GdipDeletePen(static_cast<GpPen *>(p));
            break;
        case Kind::SolidFill:
        case Kind::LineGradient:
            GdipDeleteBrush(static_cast<GpBrush *>(p));
            break;
        case Kind::Path:
            GdipDeletePath(static_cast<GpPath *>(p));
            break;
        case Kind::Matrix:
            GdipDeleteMatrix(static_cast<GpMatrix *>(p));
            break;
        case Kind::FontFamily:
            GdipDeleteFontFamily(static_cast<GpFontFamily *>(p));
            break;
        case Kind::Font:
            GdipDeleteFont(static_cast<GpFont *>(p));
            break;
        case Kind::StringFormat:
            GdipDeleteStringFormat(static_cast<GpStringFormat *>(p));
            break;
        case Kind::Bitmap:
            GdipDisposeImage(static_cast<GpImage *>(p));
            break;
        }
    }
    Live().clear(); // the permanent string formats stay allocated; they are re-registered below
    ForgetRecent();
    gTokens.clear();
    gNextToken = 1;
    ResetFormats();
    ResetFaces();
    ResetTextCoverage();
    ForgetToldPictureFiles();
}
