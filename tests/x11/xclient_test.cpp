// Requests of other X clients that the display tests make with Xlib (no tests of their own here;
// kept apart so that Xlib's macros do not meet the tests' headers).
#include "tests/x11/x11_fixture.h"

#include <X11/Xlib.h>

namespace xtest {

bool SendWindowManagerClose(unsigned long xid) {
    Display *dpy = XOpenDisplay(ServerName().c_str());
    if (!dpy) return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = xid;
    e.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, xid, False, NoEventMask, &e);
    XCloseDisplay(dpy);
    return true;
}

bool BindSpareKeys(std::vector<unsigned long> keysyms) {
    Display *dpy = XOpenDisplay(ServerName().c_str());
    if (!dpy) return false;
    int low = 0, high = 0, per = 0;
    XDisplayKeycodes(dpy, &low, &high);
    KeySym *map = XGetKeyboardMapping(dpy, KeyCode(low), high - low + 1, &per);
    for (int code = high; code >= low && !keysyms.empty(); code--) {
        bool unused = true;
        for (int k = 0; k < per; k++)
            unused = unused && map[(code - low) * per + k] == NoSymbol;
        if (!unused) continue;
        KeySym pair[2] = {keysyms.back(), keysyms.back()};
        XChangeKeyboardMapping(dpy, code, 2, pair, 1);
        keysyms.pop_back();
    }
    XFree(map);
    XSync(dpy, False);
    XCloseDisplay(dpy);
    return keysyms.empty();
}

} // namespace xtest
