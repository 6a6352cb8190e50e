// Dialogs: templates in memory (DLGTEMPLATE and its items) and from resources (the resource-script
// DIALOG form, turned into the same template), modal dialogs with their loop (keys through
// IsDialogMessage; scripted answers or the default button when the queue is idle), modeless
// dialogs, the default dialog procedure (default button, focus, WM_CLOSE as Cancel) and the
// dialog item calls.
#include "platform/user/internal.h"
#include "platform/user/rcscript.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "platform/gdi/gdi.h"
#include "platform/text/text.h"

namespace user_impl {

namespace {

// State kept with a dialog window while it lives. Dialog() creates it on first use, and
// CreateFromTemplate, the modal loop, EndDialog and DefDlgProcA share it. It belongs to the
// window, so a pointer to it must be fetched again after a call that can run program code and
// destroy the dialog.
struct DialogData : ControlData {
    // Set by EndDialog and tested by RunModalLoop. The window still exists at that point;
    // DialogBoxIndirectParamA destroys it after the loop has returned.
    bool ended = false;
    INT_PTR result = 0;
    // The top-level window that DialogBoxIndirectParamA disabled. Whoever enables it again clears
    // this field first or right after, so that it happens once.
    HWND ownerToEnable = nullptr;
    // The control that gets the focus when the dialog is activated again. It may have been
    // destroyed since, so readers test it with W() and IsChild before use.
    HWND savedFocus = nullptr;
    bool modal = false; // run by DialogBox: the program waits for it
    int defId = 0;      // DM_SETDEFID, 0 for none
    HFONT font = nullptr;
    bool ownFont = false;
    // Pixels for 4 horizontal and for 8 vertical dialog units, taken from the dialog's font.
    // MapDialogRect needs them after creation.
    int baseX = 8, baseY = 16;
};

// A dialog template read into plain fields.
struct ItemDesc {
    DWORD style = 0, exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    WORD id = 0;
    std::string className;
    std::string title;
    // When true, titleOrdinal holds a resource number and title stays empty.
    bool titleIsOrdinal = false;
    WORD titleOrdinal = 0;
    // Creation data of the control, copied out of the template and passed as the last argument of
    // CreateWindowExA.
    std::vector<unsigned char> data;
};

struct DialogDesc {
    DWORD style = 0, exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::string menu;
    bool menuIsOrdinal = false;
    WORD menuOrdinal = 0;
    // Empty stands for the standard dialog class, "#32770".
    std::string className;
    std::string title;
    WORD pointSize = 0;
    std::string face;
    std::vector<ItemDesc> items;
};

} // namespace

// Gives the dialog's state, or null when the handle is dead or the window is of another class. The
// state is made on demand because messages can arrive during CreateWindowExA, before
// CreateFromTemplate fills in the fonts and units.
static DialogData *Dialog(HWND hwnd) {
    Window *w = W(hwnd);
    if (!w || !ClassIs(w, "#32770")) return nullptr;
    if (!w->control) w->control = std::make_unique<DialogData>();
    return static_cast<DialogData *>(w->control.get());
}

bool IsDialogWindow(const Window *w) {
    return ClassIs(w, "#32770");
}

// ----- scripted answers -------------------------------------------------------------------------

ScriptedAnswer TakeScriptedAnswer() {
    // Removes one answer from the queue and sorts it by its text. The fixed words are tested
    // first, then the "type:" prefix, then a number; anything else is plain text. With an empty
    // queue the kind keeps its initial value.
    ScriptedAnswer a;
    std::string s;
    if (!StandInTakeAnswer(&s)) return a;
    if (s == "fail") {
        a.kind = ScriptedAnswer::kFail;
    } else if (s == "cancel") {
        a.kind = ScriptedAnswer::kCancel;
    } else if (s == "default") {
        a.kind = ScriptedAnswer::kDefault;
    } else if (s.compare(0, 5, "type:") == 0) {
        a.kind = ScriptedAnswer::kType;
        a.text = s.substr(5);
    } else {
        // The whole string must be a decimal number to count as a control id: "6" gives id 6,
        // while "6x" stops at the x and becomes text. errno is cleared first because strtol
        // reports overflow through it and does not reset it on success.
        char *end = nullptr;
        errno = 0;
        long v = strtol(s.c_str(), &end, 10);
        if (!s.empty() && end && *end == 0 && errno == 0) {
            a.kind = ScriptedAnswer::kId;
            a.id = v;
        } else {
            a.kind = ScriptedAnswer::kText;
            a.text = s;
        }
    }
    return a;
}

// Looks at the queue by taking an answer and putting it back, so the next taker still gets it.
bool ScriptedAnswerWaiting() {
    std::string s;
    if (!StandInTakeAnswer(&s)) return false;
    StandInUngetAnswer(s);
    return true;
}

// Consumes the answer when it is "fail" and puts back a different one. DialogBoxIndirectParamA
// calls this before building a window, so an answer meant for the dialog itself is still there
// when its loop goes idle.
bool PeekScriptedFail() {
    std::string s;
    if (!StandInTakeAnswer(&s)) return false;
    if (s == "fail") return true;
    StandInUngetAnswer(s);
    return false;
}

// ----- templates --------------------------------------------------------------------------------

namespace {

// A cursor over template bytes. It is given no length: the item count, the string terminators and
// the extra-data sizes in the template decide how far it reads, so the fields must be read in
// exactly the order they were written.
class Reader {
  public:
    explicit Reader(const unsigned char *base) : base_(base) {}
    WORD Word() {
        WORD v;
        // memcpy lets a field be read at an offset that does not suit its type's alignment.
        memcpy(&v, base_ + pos_, 2);
        pos_ += 2;
        return v;
    }
    DWORD Dword() {
        DWORD v;
        memcpy(&v, base_ + pos_, 4);
        pos_ += 4;
        return v;
    }
    short Short() { return short(Word()); }
    // Reads UTF-16 units up to and including the terminating zero, so the cursor ends on the next
    // field. The text becomes code page 1252 because the windows are created through the A
    // functions.
    std::string String() {
        std::u16string s;
        for (WORD c = Word(); c; c = Word())
            s += char16_t(c);
        return Utf16ToCp1252(s);
    }
    // A menu, class or title field: 0x0000 (none), 0xFFFF and an ordinal, or a string.
    void NameOrOrdinal(std::string *name, bool *isOrdinal, WORD *ordinal) {
        // The first word is looked at without moving the cursor, since it may already be the first
        // character of a string. In the ordinal case the name is left as it was, and in the other
        // cases the ordinal is not written, so callers must test isOrdinal before reading it.
        WORD first;
        memcpy(&first, base_ + pos_, 2);
        *isOrdinal = false;
        if (first == 0) {
            pos_ += 2;
            name->clear();
        } else if (first == 0xFFFF) {
            pos_ += 2;
            *isOrdinal = true;
            *ordinal = Word();
        } else {
            *name = String();
        }
    }
    // Rounds the offset up to a multiple of 4, counted from the start of the template: 18 becomes
    // 20 and 20 stays 20. Writer::AlignDword counts from the same origin, so both agree on where
    // an item starts.
    void AlignDword() { pos_ = (pos_ + 3) & ~size_t(3); }
    void Skip(size_t n) { pos_ += n; }
    const unsigned char *Here() const { return base_ + pos_; }

  private:
    const unsigned char *base_;
    size_t pos_ = 0;
};

// Maps the predefined class atoms of dialog templates to class names. WriteItem holds the reverse
// mapping and the two must stay in step. An unknown atom gives an empty name.
const char *AtomClass(WORD atom) {
    switch (atom) {
    case 0x0080:
        return "Button";
    case 0x0081:
        return "Edit";
    case 0x0082:
        return "Static";
    case 0x0083:
        return "ListBox";
    case 0x0084:
        return "ScrollBar";
    case 0x0085:
        return "ComboBox";
    default:
        return "";
    }
}

// Reads the header, then the items, into plain fields that own their text and data, so the
// template is not needed once this returns.
DialogDesc ReadTemplate(const DLGTEMPLATE *t) {
    DialogDesc d;
    Reader r(reinterpret_cast<const unsigned char *>(t));
    d.style = r.Dword();
    d.exStyle = r.Dword();
    // The item count stands before the position and size; the fixed part is 4 + 4 + 2 + 8 = 18
    // bytes, and the menu field follows it directly.
    WORD count = r.Word();
    d.x = r.Short();
    d.y = r.Short();
    d.cx = r.Short();
    d.cy = r.Short();
    r.NameOrOrdinal(&d.menu, &d.menuIsOrdinal, &d.menuOrdinal);
    bool classOrdinal;
    WORD classAtom;
    r.NameOrOrdinal(&d.className, &classOrdinal, &classAtom);
    // classAtom has a value just when classOrdinal is true, so it must not be read before this
    // test.
    if (classOrdinal) d.className = AtomClass(classAtom);
    d.title = r.String();
    // The point size and face name exist in the bytes only with this style bit. Reading them
    // without it would shift the items that follow.
    if (d.style & DS_SETFONT) {
        d.pointSize = r.Word();
        d.face = r.String();
    }
    for (WORD i = 0; i < count; i++) {
        // Items start on a DWORD boundary, and the strings before them can end on any word.
        r.AlignDword();
        ItemDesc item;
        item.style = r.Dword();
        item.exStyle = r.Dword();
        item.x = r.Short();
        item.y = r.Short();
        item.cx = r.Short();
        item.cy = r.Short();
        item.id = r.Word();
        bool ordinal;
        WORD atom;
        r.NameOrOrdinal(&item.className, &ordinal, &atom);
        if (ordinal) item.className = AtomClass(atom);
        r.NameOrOrdinal(&item.title, &item.titleIsOrdinal, &item.titleOrdinal);
        // Number of data bytes that follow this word, not counting the word itself. Zero means no
        // creation data, and item.data stays empty.
        WORD extra = r.Word();
        if (extra) {
            item.data.assign(r.Here(), r.Here() + extra);
            r.Skip(extra);
        }
        d.items.push_back(std::move(item));
    }
    return d;
}

// The template bytes of a resource-script DIALOG.
class Writer {
  public:
    // Little building blocks that mirror Reader: what is written with one of them is read back by
    // the method of the same name.
    void Word(WORD v) { Bytes(&v, 2); }
    void Dword(DWORD v) { Bytes(&v, 4); }
    void String(const std::string &s) {
        for (char16_t c : Cp1252ToUtf16(s))
            Word(WORD(c));
        Word(0);
    }
    // Pads with zero bytes up to the next multiple of 4, counted from the start of the vector.
    void AlignDword() {
        while (bytes.size() % 4)
            bytes.push_back(0);
    }
    void Bytes(const void *p, size_t n) {
        const unsigned char *b = static_cast<const unsigned char *>(p);
        bytes.insert(bytes.end(), b, b + n);
    }
    std::vector<unsigned char> bytes;
};

// A name that a dialog script may use in place of a number.
struct Constant {
    const char *name;
    DWORD value;
};

// Searched from the top by DialogScript::Term, with an exact, case-sensitive match. A script that
// uses a name not listed here fails to compile, so new styles or ids must be added before a
// resource can use them.
const Constant kConstants[] = {
    {"WS_OVERLAPPED", WS_OVERLAPPED},
    {"WS_POPUP", WS_POPUP},
    {"WS_CHILD", WS_CHILD},
    {"WS_VISIBLE", WS_VISIBLE},
    {"WS_DISABLED", WS_DISABLED},
    {"WS_CLIPSIBLINGS", WS_CLIPSIBLINGS}, // 5
    {"WS_CLIPCHILDREN", WS_CLIPCHILDREN},
    {"WS_CAPTION", WS_CAPTION},
    {"WS_BORDER", WS_BORDER},
    {"WS_DLGFRAME", WS_DLGFRAME},
    {"WS_VSCROLL", WS_VSCROLL},
    {"WS_HSCROLL", WS_HSCROLL}, // 10
    {"WS_SYSMENU", WS_SYSMENU},
    {"WS_THICKFRAME", WS_THICKFRAME},
    {"WS_GROUP", WS_GROUP},
    {"WS_TABSTOP", WS_TABSTOP},
    {"WS_MINIMIZEBOX", WS_MINIMIZEBOX},
    {"WS_MAXIMIZEBOX", WS_MAXIMIZEBOX},
    {"WS_POPUPWINDOW", WS_POPUPWINDOW},
    {"WS_OVERLAPPEDWINDOW", WS_OVERLAPPEDWINDOW}, // 20
    {"WS_EX_DLGMODALFRAME", WS_EX_DLGMODALFRAME},
    {"WS_EX_NOPARENTNOTIFY", WS_EX_NOPARENTNOTIFY},
    {"WS_EX_TOPMOST", WS_EX_TOPMOST},
    {"WS_EX_TOOLWINDOW", WS_EX_TOOLWINDOW},
    {"WS_EX_CLIENTEDGE", WS_EX_CLIENTEDGE},
    {"WS_EX_STATICEDGE", WS_EX_STATICEDGE}, // 25
    {"WS_EX_CONTROLPARENT", WS_EX_CONTROLPARENT},
    {"DS_ABSALIGN", DS_ABSALIGN},
    {"DS_3DLOOK", DS_3DLOOK},
    {"DS_SETFONT", DS_SETFONT},
    {"DS_MODALFRAME", DS_MODALFRAME},
    {"DS_NOIDLEMSG", DS_NOIDLEMSG}, // 30
    {"DS_SETFOREGROUND", DS_SETFOREGROUND},
    {"DS_CONTROL", DS_CONTROL},
    {"DS_CENTER", DS_CENTER},
    {"ES_LEFT", ES_LEFT},
    {"ES_CENTER", ES_CENTER},
    {"ES_RIGHT", ES_RIGHT}, // 35
    {"ES_MULTILINE", ES_MULTILINE},
    {"ES_AUTOVSCROLL", ES_AUTOVSCROLL},
    {"ES_AUTOHSCROLL", ES_AUTOHSCROLL},
    {"ES_NOHIDESEL", ES_NOHIDESEL},
    {"ES_READONLY", ES_READONLY},
    {"ES_WANTRETURN", ES_WANTRETURN}, // 40
    {"BS_PUSHBUTTON", BS_PUSHBUTTON},
    {"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON},
    {"BS_CHECKBOX", BS_CHECKBOX},
    {"BS_AUTOCHECKBOX", BS_AUTOCHECKBOX},
    {"BS_RADIOBUTTON", BS_RADIOBUTTON},
    {"BS_GROUPBOX", BS_GROUPBOX}, // 45
    {"BS_AUTORADIOBUTTON", BS_AUTORADIOBUTTON},
    {"BS_OWNERDRAW", BS_OWNERDRAW},
    {"BS_LEFTTEXT", BS_LEFTTEXT},
    {"BS_VCENTER", BS_VCENTER},
    {"BS_MULTILINE", BS_MULTILINE},
    {"BS_NOTIFY", BS_NOTIFY}, // 50
    {"SS_LEFT", SS_LEFT},
    {"SS_CENTER", SS_CENTER},
    {"SS_RIGHT", SS_RIGHT},
    {"SS_ICON", SS_ICON},
    {"SS_SIMPLE", SS_SIMPLE},
    {"SS_LEFTNOWORDWRAP", SS_LEFTNOWORDWRAP}, // 55
    {"SS_BITMAP", SS_BITMAP},
    {"SS_NOPREFIX", SS_NOPREFIX},
    {"SS_NOTIFY", SS_NOTIFY},
    {"SS_CENTERIMAGE", SS_CENTERIMAGE},
    {"LBS_NOTIFY", LBS_NOTIFY},
    {"LBS_NOINTEGRALHEIGHT", LBS_NOINTEGRALHEIGHT}, // 60
    {"LBS_DISABLENOSCROLL", LBS_DISABLENOSCROLL},
    {"CBS_DROPDOWNLIST", CBS_DROPDOWNLIST},
    {"CBS_HASSTRINGS", CBS_HASSTRINGS},
    {"SBS_HORZ", SBS_HORZ},
    {"SBS_VERT", SBS_VERT},
    {"IDOK", IDOK}, // 65
    {"IDCANCEL", IDCANCEL},
    {"IDABORT", IDABORT},
    {"IDRETRY", IDRETRY},
    {"IDIGNORE", IDIGNORE},
    {"IDYES", IDYES},
    {"IDNO", IDNO}, // 70
    {"IDC_STATIC", DWORD(-1)},
};

// Adds the value grammar of dialog scripts to the tokenizer. The second output of Next and Peek
// tells a quoted string from a bare word. A method that fails may already have consumed tokens, so
// the caller gives up the whole dialog instead of trying another reading.
class DialogScript : public ResourceScriptTokens {
  public:
    using ResourceScriptTokens::ResourceScriptTokens;

    bool Expect(const char *what) {
        std::string t;
        bool s;
        return Next(&t, &s) && t == what;
    }

    // A number or constant, or several joined by '|'; "NOT x" takes x out of `base`.
    bool Value(DWORD *value, DWORD base = 0) {
        // Starting from `base` lets a control keep its default styles and drop some. With a base
        // of WS_CHILD | WS_VISIBLE, the text "NOT WS_VISIBLE | WS_TABSTOP" first clears
        // WS_VISIBLE, then adds WS_TABSTOP, and gives WS_CHILD | WS_TABSTOP. The output is written
        // only when the whole expression has been read.
        DWORD v = base;
        for (;;) {
            std::string t;
            bool s;
            if (!Next(&t, &s) || s) return false;
            bool negate = false;
            if (strcasecmp(t.c_str(), "NOT") == 0) {
                negate = true;
                if (!Next(&t, &s) || s) return false;
            }
            DWORD term;
            if (!Term(t, &term)) return false;
            if (negate)
                v &= ~term;
            else
                v |= term;
            std::string next;
            // The next token is peeked at, not taken, because a comma or keyword after the
            // expression belongs to the caller.
            if (!Peek(&next, &s) || s || next != "|") break;
            Next(&next, &s);
        }
        *value = v;
        return true;
    }

    // Reads a single term, with no '|'. Names work here as well, so a control id can be written as
    // IDOK.
    bool Int(int *value) {
        std::string t;
        bool s;
        if (!Next(&t, &s) || s) return false;
        DWORD v;
        if (!Term(t, &v)) return false;
        *value = int(v);
        return true;
    }

    // Takes the next token only if it is an unquoted comma. That makes it usable both for a
    // required separator and as the test for an optional trailing field.
    bool Comma() {
        std::string t;
        bool s;
        if (Peek(&t, &s) && !s && t == ",") {
            Next(&t, &s);
            return true;
        }
        return false;
    }

  private:
    static bool Term(const std::string &t, DWORD *value) {
        char *end = nullptr;
        // Base 0 accepts the C forms: "16", "0x10" and "020" all give 16. A word that is not a
        // number to its end is looked up by name instead.
        long v = strtol(t.c_str(), &end, 0);
        if (!t.empty() && end && *end == 0) {
            *value = DWORD(v);
            return true;
        }
        for (const Constant &c : kConstants)
            if (t == c.name) {
                *value = c.value;
                return true;
            }
        return false;
    }
};

// Describes a script statement that is shorthand for a control of a fixed class. `style` is added
// to the defaults, and hasText tells whether a quoted text and a comma come before the id.
struct ControlKeyword {
    const char *keyword;
    const char *className;
    DWORD style;
    bool hasText;
};

// The keywords are compared without regard to case. The styles here can be taken away again in the
// script with NOT, since they form the base of its style expression.
const ControlKeyword kControls[] = {
    {"LTEXT", "Static", SS_LEFT | WS_GROUP, true},
    {"RTEXT", "Static", SS_RIGHT | WS_GROUP, true},
    {"CTEXT", "Static", SS_CENTER | WS_GROUP, true},
    {"PUSHBUTTON", "Button", BS_PUSHBUTTON | WS_TABSTOP, true},
    {"DEFPUSHBUTTON", "Button", BS_DEFPUSHBUTTON | WS_TABSTOP, true}, // 5
    {"CHECKBOX", "Button", BS_CHECKBOX | WS_TABSTOP, true},
    {"AUTOCHECKBOX", "Button", BS_AUTOCHECKBOX | WS_TABSTOP, true},
    {"RADIOBUTTON", "Button", BS_RADIOBUTTON, true},
    {"AUTORADIOBUTTON", "Button", BS_AUTORADIOBUTTON, true},
    {"GROUPBOX", "Button", BS_GROUPBOX, true}, // 10
    {"EDITTEXT", "Edit", ES_LEFT | WS_BORDER | WS_TABSTOP, false},
    {"LISTBOX", "ListBox", LBS_NOTIFY | WS_BORDER, false},
    {"COMBOBOX", "ComboBox", 1 /* CBS_SIMPLE */ | WS_TABSTOP, false},
    {"SCROLLBAR", "ScrollBar", SBS_HORZ, false},
};

// Writes one item in the field order that ReadTemplate expects. The numbers are cut to 16 bits; a
// negative coordinate survives, because the reader takes the word back as a signed short.
void WriteItem(Writer &w, DWORD style, DWORD exStyle, int x, int y, int cx, int cy, int id,
               const std::string &className, const std::string &title, bool titleOrdinal, WORD ordinal) {
    w.AlignDword();
    w.Dword(style);
    w.Dword(exStyle);
    w.Word(WORD(x));
    w.Word(WORD(y));
    w.Word(WORD(cx));
    w.Word(WORD(cy));
    w.Word(WORD(id));
    // The position in this list gives the atom, so the order must match AtomClass: "ListBox" is at
    // index 3 and is written as 0x0083.
    static const char *kAtoms[] = {"Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox"};
    bool atom = false;
    for (int i = 0; i < 6; i++)
        if (strcasecmp(className.c_str(), kAtoms[i]) == 0) {
            w.Word(0xFFFF);
            w.Word(WORD(0x0080 + i));
            atom = true;
        }
    // A class outside the list goes in as a string, which the reader tells apart by its first
    // word.
    if (!atom) w.String(className);
    if (titleOrdinal) {
        w.Word(0xFFFF);
        w.Word(ordinal);
    } else {
        w.String(title);
    }
    // No creation data: the size word is zero, and it must be present because the reader expects
    // it after each title.
    w.Word(0);
}

// Parses one DIALOG statement into template bytes; false on a syntax error.
bool CompileDialog(const char *data, size_t size, std::vector<unsigned char> *out) {
    // Parsing and writing are separate steps because the item count stands in front of the items
    // in the bytes. `out` is written only at the end, so a failed parse leaves it unchanged.
    DialogScript s(data, size);
    std::string t;
    bool str;
    // "<name> DIALOG" or "DIALOG" (DIALOGEX is read the same way, without its extra fields).
    while (s.Next(&t, &str))
        if (!str && (strcasecmp(t.c_str(), "DIALOG") == 0 || strcasecmp(t.c_str(), "DIALOGEX") == 0)) break;
    int x, y, cx, cy;
    // The four numbers must follow the keyword directly. If the loop above ran out of tokens
    // without finding the keyword, the first Int fails here and the function reports the error.
    if (!s.Int(&x) || !s.Comma() || !s.Int(&y) || !s.Comma() || !s.Int(&cx) || !s.Comma() || !s.Int(&cy)) return false;
    // The style for a dialog with no STYLE statement. A STYLE statement replaces it completely,
    // since Value then starts from 0.
    DWORD style = WS_POPUP | WS_BORDER | WS_SYSMENU, exStyle = 0;
    bool styled = false, captioned = false;
    std::string caption, face, className, menu;
    int pointSize = 0;
    for (;;) {
        if (!s.Next(&t, &str)) return false;
        if (t == "{" || strcasecmp(t.c_str(), "BEGIN") == 0) break;
        if (strcasecmp(t.c_str(), "STYLE") == 0) {
            if (!s.Value(&style)) return false;
            styled = true;
        } else if (strcasecmp(t.c_str(), "EXSTYLE") == 0) {
            if (!s.Value(&exStyle)) return false;
        } else if (strcasecmp(t.c_str(), "CAPTION") == 0) {
            if (!s.Next(&caption, &str) || !str) return false;
            captioned = true;
        } else if (strcasecmp(t.c_str(), "FONT") == 0) {
            if (!s.Int(&pointSize) || !s.Comma() || !s.Next(&face, &str) || !str) return false;
            // The further FONT fields are read and dropped, so that they are not taken for the
            // next statement.
            while (s.Comma()) // DIALOGEX: weight, italic, charset
                s.Next(&t, &str);
        } else if (strcasecmp(t.c_str(), "CLASS") == 0) {
            if (!s.Next(&className, &str)) return false;
        } else if (strcasecmp(t.c_str(), "MENU") == 0) {
            if (!s.Next(&menu, &str)) return false;
        } else {
            return false;
        }
    }
    (void)styled;
    // A CAPTION statement implies the caption bar, and a FONT statement implies DS_SETFONT. This
    // comes after the header loop so that a STYLE statement placed later in the script cannot undo
    // it.
    if (captioned) style |= WS_CAPTION;
    if (!face.empty()) style |= DS_SETFONT;
    // One parsed control statement, held until the number of items is known.
    struct Pending {
        DWORD style, exStyle;
        int x, y, cx, cy, id;
        std::string className, title;
        bool ordinal;
        WORD ordinalValue;
    };
    std::vector<Pending> items;
    for (;;) {
        if (!s.Next(&t, &str)) return false;
        if (t == "}" || strcasecmp(t.c_str(), "END") == 0) break;
        // The starting values for a control: a visible child with no extended style, an empty
        // title and zero position and size.
        Pending p{WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, 0, 0, "", "", false, 0};
        const ControlKeyword *k = nullptr;
        for (const ControlKeyword &c : kControls)
            if (strcasecmp(t.c_str(), c.keyword) == 0) k = &c;
        if (k) {
            p.className = k->className;
            p.style |= k->style;
            if (k->hasText) {
                if (!s.Next(&p.title, &str) || !str || !s.Comma()) return false;
            }
            if (!s.Int(&p.id) || !s.Comma() || !s.Int(&p.x) || !s.Comma() || !s.Int(&p.y) || !s.Comma() ||
                !s.Int(&p.cx) || !s.Comma() || !s.Int(&p.cy))
                return false;
            // The style and extended style are optional. The keyword's style is passed as the
            // base, so "NOT WS_TABSTOP" on a PUSHBUTTON removes the tab stop and leaves it a
            // visible child button.
            if (s.Comma() && !s.Value(&p.style, p.style)) return false;
            if (s.Comma() && !s.Value(&p.exStyle)) return false;
        } else if (strcasecmp(t.c_str(), "ICON") == 0) {
            p.className = "Static";
            p.style |= SS_ICON;
            std::string icon;
            if (!s.Next(&icon, &str) || !s.Comma()) return false;
            char *end = nullptr;
            long n = strtol(icon.c_str(), &end, 10);
            // A bare number such as 101 is stored as a resource ordinal. A quoted string or a bare
            // name is kept as the title, even when the quoted text consists of digits.
            if (!str && end && *end == 0) {
                p.ordinal = true;
                p.ordinalValue = WORD(n);
            } else {
                p.title = icon;
            }
            if (!s.Int(&p.id) || !s.Comma() || !s.Int(&p.x) || !s.Comma() || !s.Int(&p.y)) return false;
            // The size of an icon may be left out, and then stays 0 by 0. If a width is given, a
            // height must follow.
            if (s.Comma() && (!s.Int(&p.cx) || !s.Comma() || !s.Int(&p.cy))) return false;
            if (s.Comma() && !s.Value(&p.style, p.style)) return false;
        } else if (strcasecmp(t.c_str(), "CONTROL") == 0) {
            // The general form names its class and style itself: text, id, class, style, position,
            // size, and optionally the extended style. The style expression still starts from a
            // visible child.
            if (!s.Next(&p.title, &str) || !s.Comma() || !s.Int(&p.id) || !s.Comma() || !s.Next(&p.className, &str) ||
                !s.Comma() || !s.Value(&p.style, p.style) || !s.Comma() || !s.Int(&p.x) || !s.Comma() || !s.Int(&p.y) ||
                !s.Comma() || !s.Int(&p.cx) || !s.Comma() || !s.Int(&p.cy))
                return false;
            if (s.Comma() && !s.Value(&p.exStyle)) return false;
        } else {
            return false;
        }
        items.push_back(p);
    }
    Writer w;
    w.Dword(style);
    w.Dword(exStyle);
    // From here on the order of the writes must match the reads in ReadTemplate.
    w.Word(WORD(items.size()));
    w.Word(WORD(x));
    w.Word(WORD(y));
    w.Word(WORD(cx));
    w.Word(WORD(cy));
    if (menu.empty())
        w.Word(0);
    else
        w.String(menu);
    if (className.empty())
        w.Word(0);
    else
        w.String(className);
    w.String(caption);
    // Tests the style bit and not the face, because the reader does the same. A STYLE with
    // DS_SETFONT but no FONT statement thus still gets its two fields, a zero size and an empty
    // name.
    if (style & DS_SETFONT) {
        w.Word(WORD(pointSize));
        w.String(face);
    }
    for (const Pending &p : items)
        WriteItem(w, p.style, p.exStyle, p.x, p.y, p.cx, p.cy, p.id, p.className, p.title, p.ordinal, p.ordinalValue);
    *out = std::move(w.bytes);
    return true;
}

// Compiled templates by lower-cased resource key. DialogResource hands out pointers into these
// vectors. Adding entries does not move the bytes of existing ones, so the pointers hold until
// ResetDialogs clears the map.
std::map<std::string, std::vector<unsigned char>> gCompiledDialogs;

// Returns the template of a named or numbered dialog resource, compiling the script on first use
// and taking it from the map afterwards. Null means it was not found or has a syntax error; a
// failure is not remembered, so the next call tries again.
const DLGTEMPLATE *DialogResource(LPCSTR name) {
    std::string key = ResourceKey(name);
    for (char &c : key)
        c = char(tolower((unsigned char)c));
    auto it = gCompiledDialogs.find(key);
    if (it != gCompiledDialogs.end()) return reinterpret_cast<const DLGTEMPLATE *>(it->second.data());
    const unsigned char *data;
    size_t size;
    if (!FindEmbedded("DIALOG", name, &data, &size)) return nullptr;
    std::vector<unsigned char> bytes;
    if (!CompileDialog(reinterpret_cast<const char *>(data), size, &bytes)) {
        fprintf(stderr, "vintrel: dialog resource %s cannot be read\n", key.c_str());
        return nullptr;
    }
    // Stored first and pointed to afterwards, since the caller's pointer has to refer to the map's
    // copy, not to the local vector.
    auto &stored = gCompiledDialogs[key];
    stored = std::move(bytes);
    return reinterpret_cast<const DLGTEMPLATE *>(stored.data());
}

} // namespace

// ----- creation ---------------------------------------------------------------------------------

static void DialogUnits(HFONT font, int *x, int *y) {
    *x = 8;
    *y = 16;
    // Without a font the units stay at 8 by 16 pixels, the same values GetDialogBaseUnits reports.
    if (!font) return;
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE size{0, 0};
    // The average letter width is the text width divided by 52, rounded to nearest by dividing in
    // two steps. A width of 338 gives 338 / 26 = 13 and (13 + 1) / 2 = 7, where the exact value is
    // 6.5. The lower bound of 1 keeps dialog sizes from collapsing to nothing.
    GetTextExtentPoint32A(dc, kLetters, 52, &size);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    // The old font goes back into the device context before its release, so that the dialog's font
    // is not left selected there.
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    *x = std::max<LONG>(1, (size.cx / 26 + 1) / 2);
    *y = std::max<LONG>(1, tm.tmHeight);
}

// Four horizontal units make one base width. With baseX 7, a width of 50 units is 350 / 4 = 87
// pixels.
static int ToPixelsX(int dlu, const DialogData *d) {
    return dlu * d->baseX / 4;
}
// Eight vertical units make one base height. With baseY 16, a height of 14 units is 28 pixels.
static int ToPixelsY(int dlu, const DialogData *d) {
    return dlu * d->baseY / 8;
}

// A null start makes the search begin at the first child; the result is null when no child can
// take the focus by Tab.
static HWND FirstTabItem(HWND dialog) {
    return GetNextDlgTabItem(dialog, nullptr, FALSE);
}

// Builds the dialog in a fixed order: the font first, since it defines the dialog units, then the
// size and position, the window, its controls, and at last WM_INITDIALOG. `modal` only keeps a
// visible dialog from being shown here. The result is null on failure and also when program code
// destroyed the dialog on the way.
static HWND CreateFromTemplate(HINSTANCE instance, const DLGTEMPLATE *dialogTemplate, HWND owner, DLGPROC proc,
                               LPARAM initParam, bool modal) {
    if (!dialogTemplate) return nullptr;
    DialogDesc desc = ReadTemplate(dialogTemplate);
    HFONT font = nullptr;
    if (desc.style & DS_SETFONT) {
        std::string face = desc.face;
        // These two are logical names that stand for a system font, so a concrete face is asked
        // for in their place.
        if (strcasecmp(face.c_str(), "MS Shell Dlg") == 0 || strcasecmp(face.c_str(), "MS Shell Dlg 2") == 0)
            face = "MS Sans Serif";
        // If no resolution comes back for a null window, the screen's device context supplies it.
        int dpi = int(GetDpiForWindow(nullptr));
        if (dpi <= 0) {
            HDC screen = GetDC(nullptr);
            dpi = GetDeviceCaps(screen, LOGPIXELSY);
            ReleaseDC(nullptr, screen);
        }
        // Converts points to pixels, rounded to nearest: 8 points at 96 dpi give (768 + 36) / 72 =
        // 11, so the height is -11. The negative sign asks CreateFontA for the character height
        // without internal leading.
        int height = -(int(desc.pointSize) * dpi + 36) / 72;
        font = CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, face.c_str());
    }
    // Holds just the base units for the conversions below, because the window that will own the
    // real state does not exist yet.
    DialogData units;
    DialogUnits(font, &units.baseX, &units.baseY);
    if (!font) {
        LONG base = GetDialogBaseUnits();
        units.baseX = LOWORD(DWORD(base));
        units.baseY = HIWORD(DWORD(base));
    }
    // The window is created hidden, so that it does not appear half built and WM_INITDIALOG can
    // still change it. desc.style keeps the original bit for the end of this function.
    DWORD style = desc.style & ~WS_VISIBLE;
    DWORD exStyle = desc.exStyle;
    if (style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
    HMENU menu = nullptr;
    if (desc.menuIsOrdinal)
        menu = LoadMenuA(instance, MAKEINTRESOURCEA(desc.menuOrdinal));
    else if (!desc.menu.empty())
        menu = LoadMenuA(instance, desc.menu.c_str());
    // The template gives the size of the client area. The frame, caption and menu are added around
    // it, which can make left and top negative, so the size is taken as a difference.
    RECT r{0, 0, ToPixelsX(desc.cx, &units), ToPixelsY(desc.cy, &units)};
    AdjustWindowRectEx(&r, style, menu != nullptr, exStyle);
    int width = r.right - r.left, height = r.bottom - r.top;
    int x = ToPixelsX(desc.x, &units), y = ToPixelsY(desc.y, &units);
    // `owner` may be a control inside some window; a top-level dialog is owned by the top-level
    // window above it.
    HWND root = owner ? RootOf(owner) : nullptr;
    if (style & DS_CENTER) {
        int sw = GetSystemMetrics(SM_CXSCREEN);
        // SM_CYFULLSCREEN is the client height of a maximized window. Adding the caption height
        // gives the full height available to a window on the screen.
        int sh = GetSystemMetrics(SM_CYFULLSCREEN) + GetSystemMetrics(SM_CYCAPTION);
        x = (sw - width) / 2;
        y = (sh - height) / 2;
    } else if (!(style & DS_ABSALIGN) && !(style & WS_CHILD) && root) {
        POINT o{0, 0};
        ClientToScreen(root, &o);
        x += o.x;
        y += o.y;
    }
    if (!(style & WS_CHILD)) {
        // A top-level dialog is moved onto the screen: left and up as far as its right and bottom
        // edges need, then right and down to the screen's corner, so that a dialog larger than the
        // screen still shows its top-left part (its first fields) and its caption.
        const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
        // With a screen 800 wide, a dialog 300 wide at x = 600 moves to 500. One 1000 wide gets
        // min(x, -200) and then the maximum with 0, so it starts at 0.
        x = std::max(0, std::min(x, sw - width));
        y = std::max(0, std::min(y, sh - height));
    }
    const char *className = desc.className.empty() ? "#32770" : desc.className.c_str();
    HWND dialog = CreateWindowExA(exStyle, className, desc.title.c_str(), style, x, y, width, height,
                                  (style & WS_CHILD) ? owner : root, menu, instance, nullptr);
    if (!dialog) {
        // No window has taken over the font yet, so it must be deleted here.
        if (font) DeleteObject(font);
        return nullptr;
    }
    // Set before the font and the controls, so that the dialog procedure sees the messages they
    // cause. DefDlgProcA reads it from this slot.
    SetWindowLongPtrA(dialog, DWLP_DLGPROC, LONG_PTR(proc));
    DialogData *d = Dialog(dialog);
    if (d) {
        d->font = font;
        d->ownFont = font != nullptr;
        d->baseX = units.baseX;
        d->baseY = units.baseY;
    }
    if (font) SendMessageA(dialog, WM_SETFONT, WPARAM(font), FALSE);
    for (const ItemDesc &item : desc.items) {
        // Creating a control or sending it a message can run program code that destroys the
        // dialog, so the handle is tested before each further control.
        if (!W(dialog)) return nullptr;
        // A control must be a child window whatever the template says.
        DWORD itemStyle = item.style | WS_CHILD;
        DWORD itemEx = item.exStyle | WS_EX_NOPARENTNOTIFY;
        // Bordered fields get the sunken edge of the three-dimensional look.
        if ((itemStyle & WS_BORDER) &&
            (strcasecmp(item.className.c_str(), "Edit") == 0 || strcasecmp(item.className.c_str(), "ListBox") == 0)) {
            itemStyle &= ~WS_BORDER;
            itemEx |= WS_EX_CLIENTEDGE;
        }
        // An ordinal title is passed as a resource number in place of a string pointer, for
        // instance for a Static control that shows an icon.
        LPCSTR title = item.titleIsOrdinal ? MAKEINTRESOURCEA(item.titleOrdinal) : item.title.c_str();
        // For a child window the menu argument carries the control id. The creation data points
        // into `desc`, which lives until this function returns.
        HWND control = CreateWindowExA(
            itemEx, item.className.c_str(), title, itemStyle, ToPixelsX(item.x, &units), ToPixelsY(item.y, &units),
            ToPixelsX(item.cx, &units), ToPixelsY(item.cy, &units), dialog, reinterpret_cast<HMENU>(uintptr_t(item.id)),
            instance, item.data.empty() ? nullptr : const_cast<unsigned char *>(item.data.data()));
        if (!control) {
            // By default one control that cannot be created fails the whole dialog; with this
            // style the dialog opens without it.
            if (!(desc.style & 0x0010 /* DS_NOFAILCREATE */)) {
                DestroyWindow(dialog);
                return nullptr;
            }
            continue;
        }
        if (font) SendMessageA(control, WM_SETFONT, WPARAM(font), FALSE);
    }
    if (!W(dialog)) return nullptr;
    // Found after all items exist, because the tab order is the order of the children.
    HWND first = FirstTabItem(dialog);
    // wParam proposes the control for the focus. A nonzero answer accepts it; zero means the
    // dialog procedure has dealt with the focus itself, so nothing is set below.
    LRESULT setFocus = SendMessageA(dialog, WM_INITDIALOG, WPARAM(first), initParam);
    if (!W(dialog)) return nullptr;
    if (setFocus && (d = Dialog(dialog))) {
        HWND target = first;
        if (target) {
            d->savedFocus = target;
            // If the dialog is not active yet, the target is just remembered in savedFocus, and
            // WM_ACTIVATE gives it the focus later.
            if (GetActiveWindow() == dialog) {
                SetFocus(target);
                if (SendMessageA(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageA(target, EM_SETSEL, 0, -1);
            }
        }
    }
    // A modal dialog is shown by DialogBoxIndirectParamA, after its owner has been disabled.
    if ((desc.style & WS_VISIBLE) && !modal && W(dialog)) ShowWindow(dialog, SW_SHOWNORMAL);
    return W(dialog) ? dialog : nullptr;
}

// Presses a button of the dialog as Return or a click would: WM_COMMAND with BN_CLICKED.
static void PressId(HWND dialog, int id) {
    // The control may be missing: Escape sends IDCANCEL even to a dialog without a Cancel button,
    // with a null lParam. A disabled button gives a beep and no command.
    HWND control = GetDlgItem(dialog, id);
    if (control && !IsWindowEnabled(control)) {
        MessageBeep(0);
        return;
    }
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(unsigned(id), BN_CLICKED), LPARAM(control));
}

// Asks by message, so the dialog procedure can supply its own answer. The id is in the low word
// and DC_HASDEFID in the high word marks it as valid; without that mark, IDOK is used.
static int DefaultId(HWND dialog) {
    LRESULT r = SendMessageA(dialog, DM_GETDEFID, 0, 0);
    return HIWORD(uintptr_t(r)) == DC_HASDEFID ? int(LOWORD(uintptr_t(r))) : int(IDOK);
}

// The idle step of a modal loop: the next scripted answer, or the default button.
static void AnswerIdleDialog(HWND dialog, int *unansweredPresses) {
    // Takes one step and returns, and RunModalLoop then handles whatever messages the step caused.
    // The counter tracks idle steps in a row without an answer, so the branches that get one set
    // it back to zero.
    ScriptedAnswer a = TakeScriptedAnswer();
    switch (a.kind) {
    case ScriptedAnswer::kId: {
        *unansweredPresses = 0;
        HWND control = GetDlgItem(dialog, int(a.id));
        // Cancel goes straight to the dialog as a command, so it works without a visible Cancel
        // button. Other ids must name a visible, enabled button; otherwise the default button is
        // pressed, so a script written for another dialog still moves this one on.
        if (a.id == IDCANCEL) {
            PressId(dialog, IDCANCEL);
        } else if (control && ClassIs(W(control), "Button") && IsWindowEnabled(control) && IsWindowVisible(control)) {
            SendMessageA(control, BM_CLICK, 0, 0);
        } else {
            PressId(dialog, DefaultId(dialog));
        }
        return;
    }
    case ScriptedAnswer::kCancel:
        *unansweredPresses = 0;
        PressId(dialog, IDCANCEL);
        return;
    case ScriptedAnswer::kType:
    case ScriptedAnswer::kText:
        *unansweredPresses = 0;
        // The text is fed in as input, and the loop delivers it to the focused control on its next
        // turns.
        InjectText(a.text.c_str());
        return;
    case ScriptedAnswer::kNone:
        if (PersonPresent()) {
            // A person at the display answers: wait for what they do.
            *unansweredPresses = 0;
            WaitForAnything();
            return;
        }
        // Three idle steps in a row press the default button; the fourth ends the dialog.
        // EndDialog is called directly because the dialog procedure has evidently not closed the
        // dialog in response to the commands.
        if (++*unansweredPresses > 3) {
            // Nobody will ever answer: a headless run would wait forever.
            fprintf(stderr, "vintrel: a dialog stays open without answers; it is cancelled\n");
            EndDialog(dialog, IDCANCEL);
            return;
        }
        PressId(dialog, DefaultId(dialog));
        return;
    // Reached for "default", and also for a "fail" that comes up while the dialog is already open.
    default:
        *unansweredPresses = 0;
        PressId(dialog, DefaultId(dialog));
        return;
    }
}

// Runs until the dialog has ended, has been destroyed or a quit message arrives. The state is
// looked up again after each step that can run program code, because any of them may end or
// destroy the dialog.
static void RunModalLoop(HWND dialog) {
    ModalLoopScope scope;
    int unansweredPresses = 0;
    for (;;) {
        DialogData *d = Dialog(dialog);
        if (!d || d->ended) return;
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // The quit message is posted again so that the program's outer loop also sees it.
                // DialogBoxIndirectParamA then cleans up, and returns 0 unless a result was set.
                PostQuitMessage(int(msg.wParam));
                return;
            }
            // Messages for the dialog and its controls are handled and dispatched inside
            // IsDialogMessageA. Those for other windows come back as FALSE and are dispatched
            // here, so the rest of the program keeps painting and running its timers.
            if (!IsDialogMessageA(dialog, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            // The idle steps below are reached only when the queue is empty.
            continue;
        }
        if (!(d = Dialog(dialog)) || d->ended) return;
        Window *w = W(dialog);
        // The owner may do background work in this message, unless the dialog has DS_NOIDLEMSG.
        // That work can end the dialog or post messages, which is why both are checked again
        // before an answer is taken.
        if (w && !(w->style & DS_NOIDLEMSG) && w->owner)
            SendMessageA(w->owner, WM_ENTERIDLE, MSGF_DIALOGBOX, LPARAM(dialog));
        if (!(d = Dialog(dialog)) || d->ended) return;
        MSG waiting;
        // The message is left in the queue for the next turn, so that it passes through
        // IsDialogMessageA like the others.
        if (PeekMessageA(&waiting, nullptr, 0, 0, PM_NOREMOVE)) continue;
        AnswerIdleDialog(dialog, &unansweredPresses);
    }
}

// Moves the focus and remembers the control for the next activation. A control that supports
// selection, such as an edit field, gets its whole text selected, so that typing replaces it. A
// null control changes nothing.
static void SetDialogFocus(HWND dialog, HWND control) {
    if (!control) return;
    SetFocus(control);
    if (DialogData *d = Dialog(dialog)) d->savedFocus = control;
    if (SendMessageA(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageA(control, EM_SETSEL, 0, -1);
}

// Turns false as soon as EndDialog has been called, although the window exists a little longer.
bool IsModalDialog(HWND hwnd) {
    DialogData *d = Dialog(hwnd);
    return d && d->modal && !d->ended;
}

// Makes invalid the template pointers that DialogResource returned earlier; no creation may be
// using one at this moment.
void ResetDialogs() {
    gCompiledDialogs.clear();
}

} // namespace user_impl

using namespace user_impl;

INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner, DLGPROC proc,
                                LPARAM initParam) {
    // A scripted failure returns the same -1 as a dialog that could not be created, before any
    // window is made.
    if (PeekScriptedFail()) return -1;
    HWND root = owner ? RootOf(owner) : nullptr;
    HWND dialog = CreateFromTemplate(instance, dialogTemplate, owner, proc, initParam, true);
    if (!dialog) return -1;
    DialogData *d = Dialog(dialog);
    if (!d) {
        DestroyWindow(dialog);
        return -1;
    }
    // WM_INITDIALOG has already run by now. If it called EndDialog, the dialog is not shown, the
    // loop returns at once and the result is still passed on.
    d->modal = true;
    // An owner that was disabled before is not recorded, so it stays disabled when this dialog
    // closes. With nested dialogs each one thus restores just what it changed.
    if (root && IsWindowEnabled(root)) {
        EnableWindow(root, FALSE);
        if ((d = Dialog(dialog))) d->ownerToEnable = root;
    }
    if ((d = Dialog(dialog)) && !d->ended) {
        ShowWindow(dialog, SW_SHOWNORMAL);
        UpdateWindow(dialog);
    }
    RunModalLoop(dialog);
    INT_PTR result = 0;
    // The result must be read before DestroyWindow, which takes the state with it. If the program
    // destroyed the dialog itself, the result is 0.
    if ((d = Dialog(dialog))) {
        result = d->result;
        // EndDialog normally did this and cleared the field; the case left is a loop that stopped
        // on a quit message. The owner is enabled before the dialog goes away so that it can be
        // activated next.
        if (d->ownerToEnable && W(d->ownerToEnable)) EnableWindow(d->ownerToEnable, TRUE);
        d->ownerToEnable = nullptr;
        DestroyWindow(dialog);
    }
    return result;
}

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM initParam) {
    const DLGTEMPLATE *t = DialogResource(templateName);
    // A missing or unreadable resource looks to the caller like a failed creation.
    if (!t) return -1;
    return DialogBoxIndirectParamA(instance, t, owner, proc, initParam);
}

HWND CreateDialogIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner, DLGPROC proc,
                                LPARAM initParam) {
    return CreateFromTemplate(instance, dialogTemplate, owner, proc, initParam, false);
}

HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM initParam) {
    const DLGTEMPLATE *t = DialogResource(templateName);
    return t ? CreateDialogIndirectParamA(instance, t, owner, proc, initParam) : nullptr;
}

// Records the result and hides the dialog but does not destroy it, so the dialog procedure that
// called this can finish with a valid window. The loop notices the flag on its next check.
BOOL EndDialog(HWND dialog, INT_PTR result) {
    DialogData *d = Dialog(dialog);
    if (!d) return FALSE;
    d->result = result;
    d->ended = true;
    HWND owner = d->ownerToEnable;
    // Cleared before EnableWindow, which can send messages and lead back here. The state is not
    // touched after that call, as the dialog may be gone.
    d->ownerToEnable = nullptr;
    if (owner && W(owner)) EnableWindow(owner, TRUE);
    if (IsWindowVisible(dialog))
        SetWindowPos(dialog, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    return TRUE;
}

// Offers the message to the program's dialog procedure first and applies the default handling only
// if that returns 0. The procedure may destroy the dialog, so the window is looked up again before
// going on.
LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    Window *w = W(dialog);
    if (!w) return 0;
    DLGPROC proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(dialog, DWLP_DLGPROC));
    if (proc) {
        INT_PTR r = proc(dialog, message, wParam, lParam);
        if (r) {
            // For these messages the return value is itself the answer, such as a brush or the
            // focus decision. For the others nonzero only means "handled", and the real result is
            // what the procedure stored in DWLP_MSGRESULT.
            switch (message) {
            case WM_INITDIALOG:
            case WM_CTLCOLOREDIT:
            case WM_CTLCOLORLISTBOX:
            case WM_CTLCOLORBTN:
            case WM_CTLCOLORDLG:
            case WM_CTLCOLORSCROLLBAR:
            case WM_CTLCOLORSTATIC:
                return LRESULT(r);
            default:
                return W(dialog) ? GetWindowLongPtrA(dialog, DWLP_MSGRESULT) : 0;
            }
        }
        if (!(w = W(dialog))) return 0;
    }
    DialogData *d = Dialog(dialog);
    switch (message) {
    case WM_INITDIALOG:
        return 0;
    case WM_CLOSE: {
        // Closing is passed on as a press of Cancel, so the program decides what happens; the
        // window is not destroyed here. A disabled Cancel button blocks closing.
        HWND cancel = GetDlgItem(dialog, IDCANCEL);
        if (cancel && !IsWindowEnabled(cancel)) {
            MessageBeep(0);
            return 0;
        }
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), LPARAM(cancel));
        return 0;
    }
    case DM_GETDEFID: {
        // An id set with DM_SETDEFID goes before the button styles. Otherwise the first child with
        // the default-button style is reported, and with none the 0 lacks DC_HASDEFID, which
        // DefaultId turns into IDOK.
        if (d && d->defId) return MAKELRESULT(unsigned(d->defId), DC_HASDEFID);
        for (HWND c : w->children) {
            Window *cw = W(c);
            if (cw && ClassIs(cw, "Button") && (cw->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                return MAKELRESULT(unsigned(cw->id), DC_HASDEFID);
        }
        return 0;
    }
    case DM_SETDEFID: {
        if (!d) return FALSE;
        // The old default must be found before defId changes, since DefaultId reads it. Only plain
        // and default push buttons are restyled, so a check box or owner-drawn button with one of
        // these ids keeps its type.
        int old = DefaultId(dialog);
        HWND oldButton = GetDlgItem(dialog, old);
        if (oldButton && ClassIs(W(oldButton), "Button") && (W(oldButton)->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            SendMessageA(oldButton, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        if ((d = Dialog(dialog))) d->defId = int(wParam);
        HWND newButton = GetDlgItem(dialog, int(wParam));
        if (newButton && ClassIs(W(newButton), "Button") && (W(newButton)->style & BS_TYPEMASK) == BS_PUSHBUTTON)
            SendMessageA(newButton, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        return TRUE;
    }
    case WM_ACTIVATE:
        if (!d) return 0;
        // On losing activation the focused control is remembered. On gaining it that control gets
        // the focus back if it is still a child of this dialog, otherwise the first tab stop, and
        // failing that the dialog itself.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(dialog, focus)) d->savedFocus = focus;
        } else {
            HWND target = W(d->savedFocus) && IsChild(dialog, d->savedFocus) ? d->savedFocus : FirstTabItem(dialog);
            if (target) {
                SetDialogFocus(dialog, target);
            } else {
                SetFocus(dialog);
            }
        }
        return 0;
    case WM_SETFOCUS: {
        if (!d) return 0;
        HWND target = W(d->savedFocus) && IsChild(dialog, d->savedFocus) ? d->savedFocus : FirstTabItem(dialog);
        // The dialog passes the focus on to a control. A plain SetFocus is used, so no text gets
        // selected as SetDialogFocus would do.
        if (target) SetFocus(target);
        return 0;
    }
    case WM_NEXTDLGCTL: {
        // A nonzero low word of lParam means that wParam is the control's handle. Otherwise wParam
        // is a direction, where nonzero moves to the previous tab stop.
        HWND target = LOWORD(uintptr_t(lParam)) ? reinterpret_cast<HWND>(wParam)
                                                : GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
        SetDialogFocus(dialog, target);
        return 0;
    }
    case WM_ERASEBKGND: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        // The question goes through the dialog's own window procedure, so the program can choose
        // the background. An answer that is no brush is replaced by the standard face color.
        HBRUSH brush = reinterpret_cast<HBRUSH>(SendMessageA(dialog, WM_CTLCOLORDLG, wParam, LPARAM(dialog)));
        if (!brush || GetObjectType(brush) != OBJ_BRUSH) brush = GetSysColorBrush(COLOR_3DFACE);
        if (!(w = W(dialog))) return 1;
        RECT r{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
        FillRect(dc, &r, brush);
        return 1;
    }
    case WM_SETFONT:
        if (d) d->font = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT:
        return d ? LRESULT(d->font) : 0;
    case WM_NCDESTROY:
        if (d && d->ownFont && d->font) DeleteObject(d->font);
        if (d) d->font = nullptr;
        return DefWindowProcA(dialog, message, wParam, lParam);
    default:
        return DefWindowProcA(dialog, message, wParam, lParam);
    }
}

// The control whose text marks `c` with "&", or null.
static HWND MnemonicControl(HWND dialog, char c) {
    // The first visible, enabled child that matches wins, and case is ignored. The dialog must
    // exist when this is called.
    Window *w = W(dialog);
    for (HWND child : w->children) {
        Window *cw = W(child);
        if (!cw || !(cw->style & WS_VISIBLE) || (cw->style & WS_DISABLED)) continue;
        const std::string &t = cw->text;
        for (size_t i = 0; i + 1 < t.size(); i++) {
            if (t[i] != '&') continue;
            // Two ampersands stand for a literal "&", so both are passed over: in "A&&B &C" the
            // mnemonic is C, not B.
            if (t[i + 1] == '&') {
                i++;
                continue;
            }
            if (tolower((unsigned char)t[i + 1]) == tolower((unsigned char)c)) return child;
        }
    }
    return nullptr;
}

// Acts on a mnemonic letter by the kind of control that carries it; false tells the caller that
// the letter belongs to no control.
static bool DoMnemonic(HWND dialog, char c) {
    HWND control = MnemonicControl(dialog, c);
    if (!control) return false;
    Window *cw = W(control);
    if (ClassIs(cw, "Static")) {
        // A label gives the focus to the control after it.
        HWND next = GetNextDlgTabItem(dialog, control, FALSE);
        SetDialogFocus(dialog, next);
        return true;
    }
    // Buttons are clicked as well as focused. A group box has nothing to click and gets past this
    // test.
    if (ClassIs(cw, "Button") && (cw->style & BS_TYPEMASK) != BS_GROUPBOX) {
        SetDialogFocus(dialog, control);
        SendMessageA(control, BM_CLICK, 0, 0);
        return true;
    }
    SetDialogFocus(dialog, control);
    return true;
}

// Handles the keyboard for a dialog. TRUE means the message is finished, including when it was
// merely dispatched at the end, so the caller must not dispatch it again. FALSE means it belongs
// to another window and is still the caller's to handle.
BOOL IsDialogMessageA(HWND dialog, LPMSG msg) {
    if (!W(dialog) || !msg) return FALSE;
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
    switch (msg->message) {
    case WM_KEYDOWN: {
        LRESULT code = SendMessageA(msg->hwnd, WM_GETDLGCODE, msg->wParam, LPARAM(msg));
        // The control wants the key itself, for instance Return in a field that takes line breaks.
        // The break leads to the dispatch at the end.
        if (code & DLGC_WANTALLKEYS) break;
        switch (msg->wParam) {
        case VK_TAB: {
            if (code & DLGC_WANTTAB) break;
            // A negative key state means that Shift is down, which turns the direction around.
            HWND next = GetNextDlgTabItem(dialog, GetFocus(), GetKeyState(VK_SHIFT) < 0);
            SetDialogFocus(dialog, next);
            return TRUE;
        }
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            if (code & DLGC_WANTARROWS) break;
            HWND focus = GetFocus();
            HWND next = GetNextDlgGroupItem(dialog, focus, msg->wParam == VK_LEFT || msg->wParam == VK_UP);
            // When the group has no other usable control the focus stays put, and a radio button
            // that is already focused is not clicked again. The key counts as handled either way.
            if (next && next != focus) {
                SetDialogFocus(dialog, next);
                Window *nw = W(next);
                // Auto radio buttons are selected as the focus reaches them, so the arrows change
                // the choice and not just the focus.
                if (nw && ClassIs(nw, "Button") && (nw->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
                    SendMessageA(next, BM_CLICK, 0, 0);
            }
            return TRUE;
        }
        case VK_RETURN: {
            HWND focus = GetFocus();
            int id = DefaultId(dialog);
            if (focus && IsChild(dialog, focus)) {
                LRESULT fc = SendMessageA(focus, WM_GETDLGCODE, 0, 0);
                // A focused push button takes Return for itself; from any other control Return
                // presses the dialog's default button.
                if (fc & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) id = GetDlgCtrlID(focus);
            }
            PressId(dialog, id);
            return TRUE;
        }
        case VK_ESCAPE:
            PressId(dialog, IDCANCEL);
            return TRUE;
        default:
            break;
        }
        break;
    }
    case WM_CHAR: {
        LRESULT code = SendMessageA(msg->hwnd, WM_GETDLGCODE, msg->wParam, LPARAM(msg));
        // A letter without Alt works as a mnemonic only if the focused control takes no
        // characters. In an edit field it is text.
        if (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) break;
        if (DoMnemonic(dialog, char(msg->wParam))) return TRUE;
        break;
    }
    case WM_SYSCHAR:
        // Letters with Alt are tried without asking the control. One that matches nothing is
        // dispatched, so a menu can still react to it.
        if (DoMnemonic(dialog, char(msg->wParam))) return TRUE;
        break;
    default:
        break;
    }
    TranslateMessage(msg);
    DispatchMessageA(msg);
    return TRUE;
}

// Searches the direct children and returns the first match, so among controls that share an id, as
// labels often do, the earliest in the list is found.
HWND GetDlgItem(HWND dialog, int id) {
    Window *w = W(dialog);
    if (!w) return nullptr;
    for (HWND c : w->children) {
        Window *cw = W(c);
        if (cw && int(cw->id) == id) return c;
    }
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
    Window *w = W(hwnd);
    // A top-level window has no control id, so 0 is returned for it.
    return w && !IsTopLevel(w) ? int(w->id) : 0;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
    HWND c = GetDlgItem(dialog, id);
    return c ? SetWindowTextA(c, text) : FALSE;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int size) {
    // Emptied first, so that the caller gets an empty string when the control does not exist.
    if (text && size > 0) text[0] = 0;
    HWND c = GetDlgItem(dialog, id);
    return c ? UINT(GetWindowTextA(c, text, size)) : 0;
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND c = GetDlgItem(dialog, id);
    return c ? SendMessageA(c, message, wParam, lParam) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND c = GetDlgItem(dialog, id);
    if (!c) return FALSE;
    SendMessageA(c, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    HWND c = GetDlgItem(dialog, id);
    return c ? UINT(SendMessageA(c, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
    // Goes through the ids from first to last, checks the one equal to checkId and clears the
    // others. Ids without a control are skipped. With a checkId outside the range, the whole group
    // ends up cleared.
    if (!W(dialog)) return FALSE;
    for (int id = firstId; id <= lastId; id++)
        if (HWND c = GetDlgItem(dialog, id))
            SendMessageA(c, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}

// Looks at the control's own style bits, not at its parents. The first tab stop is sought while
// the dialog is still hidden, when a test that includes the parents would reject each control.
static bool Usable(HWND c) {
    Window *w = W(c);
    return w && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED);
}

// Walks the children as a ring in creation order and returns the next visible, enabled tab stop.
// If there is none, `control` comes back, which is null for a search from the start.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    Window *w = W(dialog);
    if (!w || w->children.empty()) return nullptr;
    const auto &list = w->children;
    int n = int(list.size());
    int start = -1;
    for (int i = 0; i < n; i++)
        if (list[size_t(i)] == control) start = i;
    for (int k = 1; k <= n; k++) {
        // With an unknown or null start the search begins at either end of the list. Otherwise the
        // index wraps around: of 4 children, one step back from 0 is (-1 % 4 + 4) % 4 = 3. The
        // last round, k = n, tries the starting control itself.
        int i = start < 0 ? (previous ? n - k : k - 1) : ((start + (previous ? -k : k)) % n + n) % n;
        HWND c = list[size_t(i)];
        // A group box is passed over even with a tab stop: it shows no focus, and Tab would seem
        // to go nowhere.
        if (Usable(c) && (W(c)->style & WS_TABSTOP) && SendMessageA(c, WM_GETDLGCODE, 0, 0) != DLGC_STATIC) return c;
    }
    return control;
}

// Moves within a group of controls for the arrow keys, wrapping at its ends. The tab stop style
// plays no part here. A control that is not a child of the dialog falls back to the tab order.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    Window *w = W(dialog);
    if (!w) return nullptr;
    const auto &list = w->children;
    auto it = std::find(list.begin(), list.end(), control);
    if (it == list.end()) return GetNextDlgTabItem(dialog, nullptr, previous);
    // The group: from the control that starts it (WS_GROUP) up to the next one.
    size_t at = size_t(it - list.begin());
    size_t first = at;
    // Goes back to the control with WS_GROUP, or to the first child if none has it; the loop below
    // stops just before the next one that has it.
    while (first > 0 && !(W(list[first]) && (W(list[first])->style & WS_GROUP)))
        first--;
    size_t last = at;
    while (last + 1 < list.size() && !(W(list[last + 1]) && (W(list[last + 1])->style & WS_GROUP)))
        last++;
    size_t count = last - first + 1;
    for (size_t k = 1; k <= count; k++) {
        // Offsets count from the start of the group. With a group at 2 to 4 and the control at 4,
        // the next offset is (2 + 1) % 3 = 0, which is child 2. Adding count before subtracting k
        // keeps the unsigned value from going below zero.
        size_t offset = previous ? (at - first + count - k) % count : (at - first + k) % count;
        HWND c = list[first + offset];
        if (Usable(c)) return c;
    }
    return control;
}

// Converts dialog units to pixels in place, with the units fixed at the dialog's creation, so that
// the results match the layout of its controls.
BOOL MapDialogRect(HWND dialog, LPRECT rect) {
    DialogData *d = Dialog(dialog);
    if (!d || !rect) return FALSE;
    rect->left = ToPixelsX(rect->left, d);
    rect->right = ToPixelsX(rect->right, d);
    rect->top = ToPixelsY(rect->top, d);
    rect->bottom = ToPixelsY(rect->bottom, d);
    return TRUE;
}

LONG GetDialogBaseUnits() {
    // The width is in the low word and the height in the high word, as CreateFromTemplate unpacks
    // them for a dialog without its own font.
    return MAKELONG(8, 16);
}
