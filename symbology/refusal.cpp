// Refusing data: every family's encoder and data check ends a refusal here, so that a refused
// symbol always leaves the same state (input as received, empty buffer, error set, one alert).
#include "symbology/refusal.h"

#include "symbology/elements.h"
#include "symbology/settings.h"
#include "toolbox/strings.h"

#include <algorithm>
#include <cstring>

int gDrawingLabelLayout;

// The data and human texts as MakeBarcode received them; only their used length is kept.
static char sKeptData[kCodeDataSize];
static int sKeptDataLength;
static char sKeptHuman[kCodeDataSize];
static int sKeptHumanLength;
static bool sKeeping;
static unsigned sRefusals;
static char sLastMessage[256];

static int UsedLength(const char *text, int length) {
    if (length < 0) length = 0;
    if (length > kCodeDataSize - 1) length = kCodeDataSize - 1;
    // The encoders read up to the terminator, which may stand behind the counted length.
    const void *end = std::memchr(text + length, 0, size_t(kCodeDataSize - length));
    return end ? int(static_cast<const char *>(end) - text) : kCodeDataSize - 1;
}

void KeepMakerInput() {
    sKeptDataLength = gCodeDataLength;
    const int data = UsedLength(gCodeData, gCodeDataLength);
    std::memcpy(sKeptData, gCodeData, size_t(data));
    sKeptData[data] = 0;
    sKeptHumanLength = gHumanTextLength;
    const int human = UsedLength(gHumanText, gHumanTextLength);
    std::memcpy(sKeptHuman, gHumanText, size_t(human));
    sKeptHuman[human] = 0;
    sKeeping = true;
}

void EndMakerInput() {
    sKeeping = false;
}

static void RestoreMakerInput() {
    if (!sKeeping) return;
    std::memcpy(gCodeData, sKeptData, std::strlen(sKeptData) + 1);
    gCodeDataLength = sKeptDataLength;
    std::memcpy(gHumanText, sKeptHuman, std::strlen(sKeptHuman) + 1);
    gHumanTextLength = sKeptHumanLength;
}

// Shows a message composed in code, unless a label layout is being drawn.
static void ShowComposedMessage(const char *text) {
    if (!gDrawingLabelLayout) AlertText(text);
}

// Notes the refusal and its message (alert n of list 136, or the composed text).
static void NoteRefusal(int alert, const char *message) {
    sRefusals++;
    sLastMessage[0] = 0;
    if (alert > 0) {
        unsigned char text[256] = {};
        GetIndString(text, 136, alert); // a NUL-terminated text without a length byte
        const size_t n = strnlen(reinterpret_cast<const char *>(text), sizeof sLastMessage - 1);
        std::memcpy(sLastMessage, text, n);
        sLastMessage[n] = 0;
    } else if (message) {
        const size_t n = std::min<size_t>(std::strlen(message), sizeof sLastMessage - 1);
        std::memcpy(sLastMessage, message, n);
        sLastMessage[n] = 0;
    }
}

unsigned RefusalCount() {
    return sRefusals;
}

const char *LastRefusalMessage() {
    return sLastMessage;
}

int RefuseData(int alert, const char *message) {
    NoteRefusal(alert, message);
    RestoreMakerInput();
    gElementCount = 0;
    gElementBuffer[0] = 0;
    gElementOverflow = 0;
    gCodeDataError = 1;
    if (gDrawingLabelLayout) return 1;
    if (alert > 0)
        AlertListString(alert);
    else if (message)
        ShowComposedMessage(message);
    return 1;
}

int RefuseUncarriedCharacters(const char *text, int from, int to, bool (*carried)(char c)) {
    from = std::clamp(from, 0, kCodeDataSize - 1);
    to = std::clamp(to, from, kCodeDataSize - 1);
    for (int i = from; i < to && text[i]; i++)
        if (!carried(text[i])) return RefuseData(kAlertNotAllowed);
    return 0;
}

void ResetRefusalGlobals() {
    gDrawingLabelLayout = 0;
    sKeeping = false;
    sRefusals = 0;
    sLastMessage[0] = 0;
    sKeptData[0] = 0;
    sKeptHuman[0] = 0;
    sKeptDataLength = 0;
    sKeptHumanLength = 0;
}
