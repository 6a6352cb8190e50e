// libFuzzer target over every code type: the first two bytes choose the family (mod 46) and the
// variant, the third a few options (check digit, text row, ratio), the rest is the typed data and,
// after the first 0x7C ('|' stays data for DataBar) byte 0x00, the second field. Each input is made
// with MakeBarcode; the target checks the element buffer's count and the refusal contract (a
// refused symbol leaves an empty buffer and the error flag set).
#include "symbology/codetypes.h"
#include "symbology/elements.h"
#include "symbology/maker.h"
#include "symbology/refusal.h"
#include "symbology/settings.h"
#include "symbology2d/makers.h"
#include "symbology2d/reset.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool started = false;
    if (!started) {
        ResetSymbologyGlobals();
        ResetSymbology2dGlobals();
        InstallSymbology2dMakers();
        gDrawingLabelLayout = 1; // no message boxes while fuzzing
        started = true;
    }
    if (size < 3) return 0;
    gCodeFamily = data[0] % 46;
    gCodeVariant = data[1] % 20;
    gNoCheckDigit = data[2] & 1;
    gHumanReadable = (data[2] >> 1) & 1;
    static const int kRatios[] = {5, 0, 2, 3, -1};
    gWideRatio = kRatios[(data[2] >> 2) % 5];
    gMagnification = 100;
    gBarHeight = 15;
    const char *text = reinterpret_cast<const char *>(data + 3);
    const int length = int(size - 3);
    const void *nul = std::memchr(text, 0, size_t(length));
    const int first = nul ? int(static_cast<const char *>(nul) - text) : length;
    const char *second = nul ? text + first + 1 : "";
    const int secondLength = nul ? length - first - 1 : 0;
    SplitCodeText(text, first, second, secondLength);
    gCodeDataError = 0;
    const int result = MakeBarcode();
    if (gElementCount < 0 || gElementCount > kElementBufferSize) std::abort();
    if (gElementOverflow) std::abort(); // a cut symbol is never handed back
    if (result == 1 && gCodeData[0] != 0 && gElementCount != 0) std::abort();
    return 0;
}
