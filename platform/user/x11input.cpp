// X input into the window layer's input path: pointer motion and buttons at root coordinates,
// keys through the keyboard map to virtual-key codes, and the characters they type as
// Windows-1252 (a character the US layout would not give that key comes as VK_PACKET).
#include "platform/user/x11internal.h"

#include <cstring>

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "platform/text/text.h"

namespace user_impl {

// Keys that type no character, or whose character does not name their key.
static const struct {
    KeySym sym;
    UINT vk;
} kKeyTable[] = {
    {XK_BackSpace, VK_BACK},
    {XK_Tab, VK_TAB},
    {XK_ISO_Left_Tab, VK_TAB},
    {XK_Return, VK_RETURN},
    {XK_KP_Enter, VK_RETURN},
    {XK_Escape, VK_ESCAPE},
    {XK_space, VK_SPACE},
    {XK_Prior, VK_PRIOR}, // 5
    {XK_Next, VK_NEXT},
    {XK_End, VK_END},
    {XK_Home, VK_HOME},
    {XK_Left, VK_LEFT},
    {XK_Up, VK_UP},
    {XK_Right, VK_RIGHT},
    {XK_Down, VK_DOWN},
    {XK_Insert, VK_INSERT}, // 10
    {XK_Delete, VK_DELETE},
    {XK_Shift_L, VK_SHIFT},
    {XK_Shift_R, VK_SHIFT},
    {XK_Control_L, VK_CONTROL},
    {XK_Control_R, VK_CONTROL},
    {XK_Alt_L, VK_MENU},
    {XK_Alt_R, VK_MENU},
    {XK_Meta_L, VK_MENU}, // 15
    {XK_Meta_R, VK_MENU},
    {XK_Caps_Lock, VK_CAPITAL},
    {XK_KP_Multiply, 0x6A},
    {XK_KP_Add, 0x6B},
    {XK_KP_Separator, 0x6C},
    {XK_KP_Subtract, 0x6D},
    {XK_KP_Decimal, 0x6E},
    {XK_KP_Divide, 0x6F}, // 20
    {XK_KP_Home, VK_HOME},
    {XK_KP_End, VK_END},
    {XK_KP_Prior, VK_PRIOR},
    {XK_KP_Next, VK_NEXT},
    {XK_KP_Left, VK_LEFT},
    {XK_KP_Up, VK_UP},
    {XK_KP_Right, VK_RIGHT},
    {XK_KP_Down, VK_DOWN}, // 25
    {XK_KP_Insert, VK_INSERT},
    {XK_KP_Delete, VK_DELETE},
};

// Indexed by the low eight bits of the key code; 0 means that no key-down is on record. A release
// looks here instead of translating its symbol again, because the symbol may have changed with
// Shift or Num Lock while the key was held.
static UINT gDownVk[256]; // the key each held key code went down as

// Letters fold to their capital, so XK_c and XK_C both give 'A' + 2 = 'C'; XK_KP_7 gives 0x60 + 7
// = 0x67. The ranges come first, then the table, and last the keys known only by the character
// they type. The result 0 means that no virtual key fits.
static UINT VkOfKeysym(KeySym sym) {
    if (sym >= XK_a && sym <= XK_z) return UINT('A' + (sym - XK_a));
    if (sym >= XK_A && sym <= XK_Z) return UINT('A' + (sym - XK_A));
    if (sym >= XK_0 && sym <= XK_9) return UINT('0' + (sym - XK_0));
    if (sym >= XK_KP_0 && sym <= XK_KP_9) return UINT(0x60 + (sym - XK_KP_0));
    if (sym >= XK_F1 && sym <= XK_F12) return UINT(VK_F1 + (sym - XK_F1));
    for (const auto &k : kKeyTable)
        if (k.sym == sym) return k.vk;
    // X symbols from 0x21 to 0x7E equal their ASCII codes, so punctuation can be looked up as a
    // character. The shift state that comes back is not needed here.
    UINT vk;
    bool shift;
    if (sym > 0x20 && sym < 0x7F && KeyForChar((unsigned char)sym, &vk, &shift)) return vk;
    return 0;
}

// The Windows-1252 character a key symbol types, or -1 (control keys, characters it lacks).
static int CharOfKeysym(KeySym sym) {
    // Latin-1 symbols are their own code points, and symbols from 0x01000000 up carry the code
    // point in the low 24 bits: 0x01000160 gives U+0160, which is 0x8A in Windows-1252.
    unsigned long code;
    if ((sym >= 0x20 && sym <= 0x7E) || (sym >= 0xA0 && sym <= 0xFF))
        code = sym;
    else if ((sym & 0xFF000000ul) == 0x01000000ul)
        code = sym & 0x00FFFFFFul;
    else if (sym == XK_EuroSign)
        code = 0x20AC;
    else
        return -1;
    // One char16_t is built from the code below, so a larger value would be cut to a different
    // character.
    if (code > 0xFFFF) return -1;
    std::string c = Utf16ToCp1252(std::u16string(1, char16_t(code)), '\0');
    // The cast keeps characters from 0x80 up positive where char is signed; without it 0xFF would
    // read as -1, the "no character" result.
    return c.size() == 1 && c[0] != '\0' ? (unsigned char)c[0] : -1;
}

// A press goes out either as a key-down, which is recorded, or as a bare character, which is not;
// a release sends a key-up only for a recorded key.
static void Key(XKeyEvent &e, bool press) {
    unsigned code = e.keycode & 0xFF;
    if (!press) {
        if (gDownVk[code]) InjectKeyUp(gDownVk[code]);
        gDownVk[code] = 0;
        return;
    }
    KeySym typedSym = NoSymbol;
    char buffer[16];
    XLookupString(&e, buffer, sizeof buffer, &typedSym, nullptr);
    // The symbol in the first group without modifiers identifies the key itself: Shift+1 types
    // '!', but the base symbol is still '1'.
    KeySym base = XkbKeycodeToKeysym(gX.dpy, KeyCode(e.keycode), 0, 0);
    // On the keypad the typed symbol decides first, since Num Lock chooses between XK_KP_7 (0x67)
    // and XK_KP_Home (VK_HOME) on the same key.
    UINT vk = IsKeypadKey(typedSym) ? VkOfKeysym(typedSym) : 0;
    if (!vk) vk = VkOfKeysym(base);
    if (!vk) vk = VkOfKeysym(typedSym);
    int typed = CharOfKeysym(typedSym);
    if (vk) {
        bool shift = AsyncKeyDown(VK_SHIFT), control = AsyncKeyDown(VK_CONTROL), alt = AsyncKeyDown(VK_MENU);
        int expected = CharFromKey(vk, shift, control && !alt, (e.state & LockMask) != 0);
        // The key-down goes out if nothing is typed, if Control or Alt makes it a shortcut, or if
        // the key would give this character anyway. When Shift+2 types a double quote on a layout
        // where US has '@', the comparison fails and the character is sent by itself.
        if (typed < 0 || control || alt || expected == typed) {
            InjectKeyDown(vk);
            gDownVk[code] = vk;
            return;
        }
    }
    if (typed >= 0) InjectCharacter((unsigned char)typed);
}

void HandleXInput(XEvent &e) {
    switch (e.type) {
    case KeyPress:
    case KeyRelease:
        Key(e.xkey, e.type == KeyPress);
        break;
    case ButtonPress:
    case ButtonRelease: {
        StandInMouseButton button;
        switch (e.xbutton.button) {
        case Button1:
            button = kMouseLeft;
            break;
        case Button2:
            button = kMouseMiddle;
            break;
        case Button3:
            button = kMouseRight;
            break;
        default:
            return; // the wheel
        }
        if (e.type == ButtonPress)
            InjectMouseDown(e.xbutton.x_root, e.xbutton.y_root, button);
        else
            InjectMouseUp(e.xbutton.x_root, e.xbutton.y_root, button);
        break;
    }
    case MotionNotify:
        InjectMouseMove(e.xmotion.x_root, e.xmotion.y_root);
        break;
    default:
        break;
    }
}

// Whether any key that gives one of the symbols is held, in a keymap from XQueryKeymap.
static bool Held(const char keys[32], KeySym a, KeySym b) {
    // XQueryKeymap gives one bit per key code: code 50 is byte 6, bit 2. Code 0 means that no key
    // carries the symbol and must not be tested as a bit.
    for (KeySym sym : {a, b}) {
        KeyCode code = XKeysymToKeycode(gX.dpy, sym);
        if (code && (keys[code / 8] & (1 << (code % 8)))) return true;
    }
    return false;
}

// Works in one direction: a modifier the window layer believes down but the keyboard shows up is
// released. One held on the keyboard but unknown to the window layer is left as it is.
void ReconcileModifiers() {
    char keys[32];
    memset(keys, 0, sizeof keys);
    XQueryKeymap(gX.dpy, keys);
    const struct {
        UINT vk;
        KeySym a, b;
    } modifiers[] = {
        {VK_SHIFT, XK_Shift_L, XK_Shift_R}, {VK_CONTROL, XK_Control_L, XK_Control_R}, {VK_MENU, XK_Alt_L, XK_Alt_R}};
    for (const auto &m : modifiers) {
        if (AsyncKeyDown(m.vk) && !Held(keys, m.a, m.b)) {
            InjectKeyUp(m.vk);
            // Clears left and right keys alike, so a release event that still arrives for one of
            // them does not send a second key-up.
            for (UINT &down : gDownVk)
                if (down == m.vk) down = 0;
        }
    }
}

// Forgets the held keys without sending key-ups; a release that arrives afterwards finds 0 and is
// ignored.
void ResetXInput() {
    memset(gDownVk, 0, sizeof gDownVk);
}

} // namespace user_impl
