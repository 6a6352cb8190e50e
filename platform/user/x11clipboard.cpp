// The clipboard on the display: the program's CF_TEXT offered as the CLIPBOARD selection's UTF-8
// text (and Latin-1 STRING) while the program owns it, and another client's text fetched into
// CF_TEXT when the program asks for it. Lines end in CR LF inside the program, LF outside.
#include "platform/user/x11internal.h"

#include <cstring>
#include <poll.h>

#include <X11/Xatom.h>

#include "platform/text/text.h"

namespace user_impl {

static bool gOwned = false; // the program owns CLIPBOARD

static std::string ToOutside(const std::string &cp1252) {
    std::string lf;
    for (size_t i = 0; i < cp1252.size(); i++)
        if (!(cp1252[i] == '\r' && i + 1 < cp1252.size() && cp1252[i + 1] == '\n')) lf += cp1252[i];
    return lf;
}

static std::string ToInside(const std::string &lf) {
    std::string crlf;
    for (size_t i = 0; i < lf.size(); i++) {
        if (lf[i] == '\0') break;
        if (lf[i] == '\n' && (i == 0 || lf[i - 1] != '\r')) crlf += '\r';
        crlf += lf[i];
    }
    return crlf;
}

void XClipboardChanged() {
    XSetSelectionOwner(gX.dpy, gX.clipboard, gX.helper, CurrentTime);
    gOwned = XGetSelectionOwner(gX.dpy, gX.clipboard) == gX.helper;
}

bool XClipboardForeign() {
    if (gOwned) return false;
    ::Window owner = XGetSelectionOwner(gX.dpy, gX.clipboard);
    return owner != 0 && owner != gX.helper;
}

// Answers another client's request for the program's text.
static void Answer(const XSelectionRequestEvent &r) {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = r.display;
    reply.requestor = r.requestor;
    reply.selection = r.selection;
    reply.target = r.target;
    reply.time = r.time;
    reply.property = 0;
    Atom property = r.property ? r.property : r.target;
    std::string text;
    bool have = gOwned && r.selection == gX.clipboard && ClipboardText(&text);
    if (have && r.target == gX.targets) {
        Atom offered[] = {gX.targets, gX.utf8String, XA_STRING, gX.text};
        XChangeProperty(gX.dpy, r.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char *>(offered), 4);
        reply.property = property;
    } else if (have && (r.target == gX.utf8String || r.target == gX.text || r.target == XA_STRING)) {
        std::string out = ToOutside(text);
        Atom type = gX.utf8String;
        if (r.target == XA_STRING) {
            // Latin-1: the Windows-1252 signs outside it become '?'.
            for (char &c : out)
                if ((unsigned char)c >= 0x80 && (unsigned char)c < 0xA0) c = '?';
            type = XA_STRING;
        } else {
            out = Cp1252ToUtf8(out);
        }
        if (long(out.size()) < XMaxRequestSize(gX.dpy) * 4 - 256) {
            XChangeProperty(gX.dpy, r.requestor, property, type, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char *>(out.data()), int(out.size()));
            reply.property = property;
        }
    }
    XSendEvent(gX.dpy, r.requestor, False, 0, reinterpret_cast<XEvent *>(&reply));
}

void HandleXSelection(XEvent &e) {
    switch (e.type) {
    case SelectionRequest:
        Answer(e.xselectionrequest);
        break;
    case SelectionClear:
        if (e.xselectionclear.selection == gX.clipboard && gOwned) {
            gOwned = false;
            ClipboardTakenByOther();
        }
        break;
    default:
        break; // a SelectionNotify nobody waits for any more
    }
}

// Asks the owner for the selection as `target` and waits (two seconds at most) for the text.
static bool Convert(Atom target, std::string *out) {
    XDeleteProperty(gX.dpy, gX.helper, gX.property);
    XConvertSelection(gX.dpy, gX.clipboard, target, gX.property, gX.helper, CurrentTime);
    XFlush(gX.dpy);
    XEvent e;
    for (int waited = 0;; waited += 20) {
        if (XCheckTypedWindowEvent(gX.dpy, gX.helper, SelectionNotify, &e)) break;
        if (waited >= 2000) return false;
        pollfd p{ConnectionNumber(gX.dpy), POLLIN, 0};
        poll(&p, 1, 20);
    }
    if (e.xselection.property == 0) return false;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(gX.dpy, gX.helper, gX.property, 0, 0x1000000, True, AnyPropertyType, &type, &format, &count,
                           &after, &data) != Success)
        return false;
    bool ok = data && format == 8 && (type == gX.utf8String || type == XA_STRING);
    if (ok) out->assign(reinterpret_cast<const char *>(data), count);
    if (data) XFree(data);
    if (ok && type == XA_STRING) {
        std::string latin1 = *out;
        out->clear();
        for (unsigned char c : latin1)
            *out += (c >= 0x80 && c < 0xA0) ? '?' : char(c);
    } else if (ok) {
        *out = Utf8ToCp1252(*out);
    }
    return ok;
}

bool XForeignText(std::string *text) {
    std::string got;
    if (!Convert(gX.utf8String, &got) && !Convert(XA_STRING, &got)) return false;
    *text = ToInside(got);
    return true;
}

void ResetXClipboard() {
    gOwned = false;
}

} // namespace user_impl
