// The home window of layout and labelling mode: its command buttons, the personal-details panel
// and the logo.
#include "layout/homewindow.h"

#include <cstring>

#include "frame/globals/globals.h"
#include "layout/items.h"
#include "layout/layoutwindow.h"
#include "layout/render.h"
#include "layout/rulers.h"
#include "layout/selection.h"
#include "layout/startup.h"
#include "layout/toolwindows.h"
#include "layout/units.h"
#include "layout/variable.h"
#include "layout/widgets.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"
#include "toolbox/controls.h"
#include "toolbox/input.h"
#include "toolbox/interface.h"
#include "toolbox/memory.h"
#include "toolbox/pens.h"
#include "toolbox/pictures.h"
#include "toolbox/ports.h"
#include "toolbox/rects.h"
#include "toolbox/shapes.h"
#include "toolbox/strings.h"
#include "toolbox/text.h"
#include "toolbox/textbox.h"
#include "toolbox/textedit.h"
#include "toolbox/windows.h"

// The field rectangles, entries 0-6 (left, top, right, bottom), and the personal detail each
// shows: N name, C company, A address, P phone, W website, M memo; entry 5 is the logo's row.
static const Rect kFieldRects[kLayoutModeFieldCount] = {
    {360, 50, 540, 65},   {360, 75, 540, 90},   {360, 100, 540, 160}, {360, 170, 540, 230},
    {360, 240, 540, 255}, {360, 315, 540, 330}, {360, 265, 540, 280}};
static const char kFieldDetails[kLayoutModeFieldCount] = {'N', 'C', 'A', 'P', 'W', 0, 'M'};
// The panel's labels (list 137), drawn 140 units left of the field of the same entry.
static const int kFieldLabels[kLayoutModeFieldCount] = {4, 5, 6, 7, 8, 10, 9};

static const int kNarrowWidth = 200, kWideWidth = 600, kWindowHeight = 400;
static const int kTitleList = 139, kTitleIndex = 8; // "Controls"
static const int kPanelList = 137, kPanelTitle = 3; // "Personal Details"
static const int kButtonList = 141;
static const int kLabelOffset = 140;

// The command buttons down the left side: the first at 20, 100 - 190, 130, then every 40 rows.
enum HomeButton : int {
    kButtonPreferences = 0,
    kButtonGetDesign,
    kButtonSetSize,
    kButtonPrint,
    kButtonDefaultDesign,
    kButtonDesign,
    kButtonQuit,
    kButtonCount
};
static const Rect kFirstButton{20, 100, 190, 130};
static const int kButtonStep = 40;
// The File menu item of each button (0: the button acts itself) and its title (list, index);
// the preferences and design buttons take their second title while their flag is clear.
static const struct {
    int fileItem;
    int list;
    int index;
    int clearIndex;
} kButtons[kButtonCount] = {
    {0, kButtonList, 3, 4},   // "Hide Preferences" / "Set Preferences"
    {2, kButtonList, 5, 5},   // "Get Design"
    {9, kButtonList, 6, 6},   // "Set Size"
    {11, kButtonList, 7, 7},  // "Print"
    {202, kButtonList, 8, 8}, // "Default Design"
    {0, kButtonList, 9, 10},  // "Use Design" / "Edit Design"
    {14, 140, 16, 16},        // "Quit"
};
static const Rect kPanelSetSize{360, 360, 540, 390}; // the panel's own "Set Size"
static const int kPanelSetSizeTitle = 11;
static const int kSetSizeItem = 9;
static const Rect kPanel{200, 30, 550, 350};
static const Rect kDeleteButton{270, 314, 330, 332};
static const int kDeleteTitle = 12;
static const Rect kLogoBox{420, 290, 470, 340};
static const Rect kHintBox{30, 20, 170, 80};
static const char kHint[] = "Choose what you wish to do from the buttons below";
static const int kBannerBitmap = 131;
static const int kBannerHeight = 24; // the height of bitmap 131
static const int kDragStripWidth = 215;
static const int kFlashTicks = 10;
static const unsigned char kHelvetica[] = "\x09Helvetica";

static const RGBColor kLightGrey{59904, 59904, 59904};
static const RGBColor kOrange{65280, 43008, 32000};
static const RGBColor kPaleYellow{65535, 65535, 52428};
static const RGBColor kWhite{65535, 65535, 65535};

WindowPtr gLayoutModeWindow;
int gLayoutModeFocus;
WindowPtr gLayoutModeFields[kLayoutModeFieldCount];
int gLayoutModeDetailsShown;
LayoutItem *gLogoItem;

void ResetLayoutModeGlobals() {
    gLayoutModeWindow = nullptr;
    gLayoutModeFocus = 0;
    for (WindowPtr &field : gLayoutModeFields)
        field = nullptr;
    gLayoutModeDetailsShown = 0;
    gLogoItem = nullptr;
}

void SetLightGreyBackColor() {
    RGBBackColor(&kLightGrey);
}

void SetOrangeBackColor() {
    RGBBackColor(&kOrange);
}

void SetPaleYellowBackColor() {
    RGBBackColor(&kPaleYellow);
}

// The home window as the port, drawn and hit without the toolbox's 20-unit left margin (the
// window's updates are drawn without it, and a click must hit what was drawn).
struct HomePort {
    WindowPtr savedPort = nullptr;
    int savedMargin = 0;
};

static HomePort EnterHomePort() {
    HomePort saved;
    GetPort(&saved.savedPort);
    saved.savedMargin = gLeftMarginFlag;
    gLeftMarginFlag = 0;
    SetPort(gLayoutModeWindow);
    return saved;
}

static void LeaveHomePort(const HomePort &saved) {
    gLeftMarginFlag = saved.savedMargin;
    // A command may have closed the window that was the port before the click.
    RestorePort(saved.savedPort && IsWindow(saved.savedPort) ? saved.savedPort : nullptr);
}

static Rect ButtonRect(int button) {
    Rect r = kFirstButton;
    OffsetRect(&r, 0, button * kButtonStep);
    return r;
}

// ---- The logo item ----------------------------------------------------------------------------

// A picture item without extra data; null when memory is short.
static LayoutItem *NewLogoItem() {
    LayoutItem *item = static_cast<LayoutItem *>(NewPtr(sizeof(LayoutItem)));
    if (!item) return nullptr;
    std::memset(item, 0, sizeof(LayoutItem));
    item->kind = kItemPicture;
    return item;
}

// Drops the logo: its picture is freed and no file is named.
static void ClearLogo() {
    if (!gLogoItem) return;
    if (ItemHoldsPicture(gLogoItem)) KillPicture(GetItemPicture(gLogoItem));
    gLogoItem->extra = nullptr;
    gLogoItem->barHeight = 0;
    std::memset(gLogoItem->data, 0, sizeof gLogoItem->data);
}

// The picture file the logo names (its data text, as a picture file item's), or null.
static const char *LogoFileName(char *name, size_t size) {
    if (gLogoItem->barHeight != kPictureTextFile || gLogoItem->data[0] == 0) return nullptr;
    const size_t length = strnlen(gLogoItem->data, sizeof gLogoItem->data - 1);
    if (length >= size) return nullptr;
    std::memcpy(name, gLogoItem->data, length);
    name[length] = 0;
    return name;
}

static void DrawLogo() {
    if (!gLogoItem) return;
    char name[kItemFieldBytes];
    const char *file = LogoFileName(name, sizeof name);
    const PicHandle picture = ItemHoldsPicture(gLogoItem) ? GetItemPicture(gLogoItem) : nullptr;
    if (!file && !picture) return;
    Rect box = kLogoBox;
    InsetRect(&box, -2, -2);
    RGBBackColor(&kWhite);
    DrawWhiteFramedBox(&box, 0);
    FrameRect(&box);
    Rect r = kLogoBox;
    if (file) {
        ZoomRect(&r);
        DrawImageFile(file, &r, 0, 0);
    } else {
        DrawPicture(picture, &r);
    }
}

// ---- Opening and drawing ------------------------------------------------------------------------

static void DisposeFields() {
    for (WindowPtr &field : gLayoutModeFields)
        field = nullptr;
    gLayoutModeFocus = 0;
}

void CloseLayoutModeWindow() {
    if (!gLayoutModeWindow) return;
    WindowPtr window = gLayoutModeWindow;
    gLayoutModeWindow = nullptr;
    DisposeFields();
    CloseToolWindow(window, 2);
    if (gLogoItem) {
        ClearLogo();
        DisposePtr(gLogoItem);
        gLogoItem = nullptr;
    }
}

static void FocusField(int field) {
    if (field < 0 || field >= kLayoutModeFieldCount) return;
    DeactivateLayoutModeFields();
    gLayoutModeFocus = field;
    if (gLayoutModeFields[field]) TEActivate(gLayoutModeFields[field]);
}

int OpenLayoutModeWindow() {
    CloseLayoutModeWindow();
    Rect screen;
    GetPortRect(nullptr, &screen);
    const int32_t centreH = (screen.left + screen.right) / 2, centreV = (screen.top + screen.bottom) / 2;
    Rect bounds{centreH - 300, centreV - kWindowHeight / 2, centreH - 300 + kNarrowWidth, centreV + kWindowHeight / 2};
    gLayoutModeWindow = NewWindowFromIndString(&bounds, kTitleList, kTitleIndex, 1, 0, nullptr, 0, 0);
    if (!gLayoutModeWindow) return 0;
    const HomePort saved = EnterHomePort();
    for (int f = 0; f < kLayoutModeFieldCount; f++) {
        Rect r = kFieldRects[f];
        gLayoutModeFields[f] = TENew(&r, &r);
    }
    LeaveHomePort(saved);
    gLayoutModeDetailsShown = 0;
    FocusField(0);
    gLogoItem = NewLogoItem();
    DrawLayoutModeWindow();
    return 0;
}

// A button drawn as a pop-up box in Helvetica 12 on orange, titled with the catalogue string.
static void DrawHomeButton(const Rect &r, int list, int index) {
    UseFont(kHelvetica, 12, 0);
    SetOrangeBackColor();
    DrawPopUpBoxFromIndString(&r, 0, list, index);
}

static int ButtonTitle(int button) {
    bool set = true;
    if (button == kButtonPreferences) set = gLayoutModeDetailsShown != 0;
    if (button == kButtonDesign) set = gDesignToolsShown != 0;
    return set ? kButtons[button].index : kButtons[button].clearIndex;
}

static void DrawDetailsPanel() {
    SetLightGreyBackColor();
    DrawBevelFrame(&kPanel, 0);
    UseGeneva9();
    TextFace(1);
    DrawIndString(int16_t(kPanel.left + 10), int16_t(kPanel.top + 14), kPanelList, kPanelTitle);
    TextFace(0);
    for (int f = 0; f < kLayoutModeFieldCount; f++)
        DrawIndString(int16_t(kFieldRects[f].left - kLabelOffset), int16_t(kFieldRects[f].top + 11), kPanelList,
                      kFieldLabels[f]);
    DrawHomeButton(kDeleteButton, kButtonList, kDeleteTitle);
    DrawHomeButton(kPanelSetSize, kButtonList, kPanelSetSizeTitle);
    DrawLogo();
}

void DrawLayoutModeWindow() {
    if (!gLayoutModeWindow) return;
    const HomePort saved = EnterHomePort();
    RGBBackColor(&kWhite);
    DrawLayoutHeaderStrip(gLayoutModeWindow);
    Rect all;
    GetPortRect(gLayoutModeWindow, &all);
    Rect hint = kHintBox; // the text box takes device pixels
    ZoomRect(&hint);
    DrawTextBox(kHint, -1, hint, "Helvetica", 9, 0, 0, kTextBoxLeft, 0);
    DrawBannerBitmap(kBannerBitmap, 0, all.bottom - kBannerHeight);
    for (int b = 0; b < kButtonCount; b++) {
        const Rect r = ButtonRect(b);
        DrawHomeButton(r, kButtons[b].list, ButtonTitle(b));
    }
    DrawDetailsPanel();
    RGBBackColor(&kWhite);
    UseBlack();
    LeaveHomePort(saved);
}

void DrawBannerBitmap(int id, int32_t h, int32_t v) {
    if (id <= 0 || id > 0xFFFF) return;
    BITMAP info{};
    HBITMAP bitmap = LoadBitmapA(reinterpret_cast<HINSTANCE>(uintptr_t(1)), MAKEINTRESOURCEA(id));
    if (!bitmap) return;
    GetObjectA(bitmap, sizeof info, &info);
    DeleteObject(bitmap);
    // The bitmap is combined with the port by AND: its white parts show the white beneath.
    RGBBackColor(&kWhite);
    Rect r{h, v, h + info.bmWidth, v + info.bmHeight};
    EraseRect(&r);
    DrawResourceBitmap(id / 100, int16_t(id % 100), h, v);
}

void FlashButton(const Rect *r) {
    if (!r) return;
    DrawBevelFrame(r, 1);
    uint32_t ticks = 0;
    Delay(kFlashTicks, &ticks);
    DrawBevelFrame(r, 0);
}

// ---- The personal-details panel ----------------------------------------------------------------

static void SetField(int f, ConstStringPtr text) {
    if (gLayoutModeFields[f]) TESetText(reinterpret_cast<const char *>(text + 1), text[0], gLayoutModeFields[f]);
}

static void DetailName(Str255 name, char letter) {
    std::memset(name, 0, sizeof(Str255));
    name[0] = 1;
    name[1] = uint8_t(letter);
}

// The fields and the logo from the personal details file.
static void FillDetailsFields() {
    Str255 name, value;
    for (int f = 0; f < kLayoutModeFieldCount; f++) {
        if (!kFieldDetails[f]) continue;
        DetailName(name, kFieldDetails[f]);
        ReadPersonalDetail(name, value, nullptr);
        SetField(f, value);
    }
    if (!gLogoItem) return;
    Handle logo = NewHandle(0);
    if (!logo) return;
    DetailName(name, 'L');
    ReadPersonalDetail(name, value, logo);
    const PicHandle picture = PictureFromLogo(logo);
    DisposeHandle(logo);
    if (picture) {
        ClearLogo();
        SetItemPicture(gLogoItem, picture);
    }
}

void SavePersonalDetailsFields() {
    Str255 name, value;
    DetailName(name, 'Z');
    DetailName(value, '1');
    WritePersonalDetail(name, value, nullptr);
    for (int f = 0; f < kLayoutModeFieldCount; f++) {
        if (!kFieldDetails[f]) continue;
        DetailName(name, kFieldDetails[f]);
        std::memset(value, 0, sizeof value);
        if (gLayoutModeFields[f]) {
            char text[256] = {};
            TEGetText(text, sizeof text, gLayoutModeFields[f]);
            value[0] = uint8_t(strnlen(text, 255));
            std::memcpy(value + 1, text, value[0]);
        }
        WritePersonalDetail(name, value, nullptr);
    }
    DetailName(name, 'L');
    std::memset(value, 0, sizeof value);
    WritePersonalDetail(name, value, gLogoItem ? gLogoItem->extra : nullptr);
}

// The fields are made hidden; those of a detail show with the panel. The logo row's field holds
// nothing and would cover the logo box, so it stays hidden.
static void ShowFields(bool shown) {
    for (int f = 0; f < kLayoutModeFieldCount; f++) {
        if (!gLayoutModeFields[f] || !kFieldDetails[f]) continue;
        if (shown)
            ShowWindow(gLayoutModeFields[f]);
        else
            HideWindow(gLayoutModeFields[f]);
    }
}

void ToggleLayoutModeDetails() {
    if (!gLayoutModeWindow) return;
    Rect all;
    GetPortRect(gLayoutModeWindow, &all);
    if (all.right - all.left < (kNarrowWidth + kWideWidth) / 2) {
        SizeWindow(gLayoutModeWindow, kWideWidth, kWindowHeight, 1);
        if (gLayoutWindow) HideWindow(gLayoutWindow);
        ShowFields(true);
        FillDetailsFields();
        FocusField(0);
    } else {
        SavePersonalDetailsFields();
        ShowFields(false);
        SizeWindow(gLayoutModeWindow, kNarrowWidth, kWindowHeight, 1);
        if (gLayoutWindow) ShowWindow(gLayoutWindow);
    }
    DrawLayoutModeWindow();
}

void DeactivateLayoutModeFields() {
    for (WindowPtr field : gLayoutModeFields)
        if (field) TEDeactivate(field);
}

void LayoutModeWindowKey(int key) {
    if (!gLayoutModeWindow || gLayoutModeFocus < 0 || gLayoutModeFocus >= kLayoutModeFieldCount) return;
    if (gLayoutModeFields[gLayoutModeFocus]) TEKey(key, gLayoutModeFields[gLayoutModeFocus]);
}

// ---- Clicks ------------------------------------------------------------------------------------

// Shows or hides the design tools: the tool box, the rulers, the main window, the toolbar and the
// layout window's scroll bars.
static void ToggleDesignTools() {
    gDesignToolsShown = gDesignToolsShown ? 0 : 1;
    const bool shown = gDesignToolsShown != 0;
    for (WindowPtr w : {gToolBoxWindow, gRulersWindow, gMainWindow, gToolbarWindow}) {
        if (!w) continue;
        if (shown)
            ShowWindow(w);
        else
            HideWindow(w);
    }
    for (ControlHandle bar : {gLayoutVScrollBar, gLayoutHScrollBar}) {
        if (!bar) continue;
        if (shown)
            ShowControl(bar);
        else
            HideControl(bar);
    }
    InvalLayoutWindow();
}

static void RunFileMenuItem(int item) {
    if (gDoFileMenuHook) gDoFileMenuHook(item);
}

// Picks the logo's picture file; a chosen file replaces the logo picture, a cancelled choice
// leaves it.
static void ChooseLogo() {
    if (!gLogoItem) return;
    LayoutItem chosen = *gLogoItem;
    chosen.extra = nullptr;
    ChooseItemPicture(0, &chosen);
    if (chosen.barHeight != kPictureTextFile || chosen.data[0] == 0) return;
    ClearLogo();
    std::memcpy(gLogoItem->data, chosen.data, sizeof chosen.data);
    gLogoItem->barHeight = kPictureTextFile;
    gLogoItem->lineAbove = chosen.lineAbove;
    gLogoItem->serialFlags = chosen.serialFlags;
    gLogoItem->bounds = chosen.bounds;
}

// The button under the point: flashed, then its command.
static bool ClickButton(int32_t h, int32_t v) {
    for (int b = 0; b < kButtonCount; b++) {
        const Rect r = ButtonRect(b);
        if (!PtInRect(h, v, &r)) continue;
        FlashButton(&r);
        switch (b) {
        case kButtonPreferences:
            gLayoutModeDetailsShown = gLayoutModeDetailsShown ? 0 : 1;
            ToggleLayoutModeDetails();
            break;
        case kButtonDesign:
            ToggleDesignTools();
            DrawLayoutModeWindow();
            break;
        default:
            RunFileMenuItem(kButtons[b].fileItem);
            break;
        }
        return true;
    }
    if (PtInRect(h, v, &kPanelSetSize)) {
        FlashButton(&kPanelSetSize);
        RunFileMenuItem(kSetSizeItem);
        return true;
    }
    if (PtInRect(h, v, &kDeleteButton)) {
        FlashButton(&kDeleteButton);
        ClearLogo();
        DrawLayoutModeWindow();
        return true;
    }
    return false;
}

int LayoutModeWindowClick(int32_t h, int32_t v) {
    WindowPtr window = gLayoutModeWindow;
    if (!window) return 0;
    if (h >= 0 && h < kDragStripWidth && v >= 0 && v < gLayoutHeaderHeight) {
        DragWindow(window, Point{h, v}, nullptr);
        return 0;
    }
    const HomePort saved = EnterHomePort();
    if (!ClickButton(h, v) && gLayoutModeWindow == window) {
        int field = -1;
        for (int f = 0; f < kLayoutModeFieldCount; f++)
            if (kFieldDetails[f] && PtInRect(h, v, &kFieldRects[f])) field = f;
        if (field >= 0) {
            FocusField(field);
        } else if (PtInRect(h, v, &kLogoBox)) {
            ChooseLogo();
            DrawLayoutModeWindow();
        }
    }
    LeaveHomePort(saved);
    return 0;
}
