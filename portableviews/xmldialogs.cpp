// XML dialog descriptions: reading the DIALOG elements of resource 1000 (TinyXML) into control
// lists and descriptions with written coordinates, running them, and the numbered start, end and
// control functions that give the dialogs their behaviour.
#include "portableviews/xmldialogs.h"

#include <tinyxml.h>

#include <cstdlib>
#include <cstring>

#include "portableviews/dialogfunctions.h"
#include "portableviews/portdialog.h"
#include "toolbox/numbers.h"
#include "toolbox/resources.h"

namespace PortableViews {

LayoutDialogFunctions gLayoutDialogFunctions = {nullptr, nullptr, nullptr};

// The text resource of the XML dialogs.
static const int16_t kXmlDialogResource = 1000;
// Pop-ups of the XML dialogs take their items from this string resource.
static const int16_t kXmlPopUpItems = 157;
// Each value stands in on its own when a DIALOG lacks that attribute: one with only width 300
// becomes 300 by 200.
static const int kDefaultDialogWidth = 400, kDefaultDialogHeight = 200;

// Function numbers.
enum : int {
    // Start, end and control functions share these numbers, but each dispatcher knows only some of
    // them: 1 beeps as a start or end function and does nothing as a control function.
    kFuncBeep = 1,
    kFuncUnitFirst = 2, // 2 and 3: the unit change too
    kFuncUnitSecond = 3,
    kFuncLayoutDialog = 100,
    kFuncLayoutOk = 144,
    // ControlFunc also accepts 148 and 149, written there as this value plus 1 and plus 2.
    kFuncUnitInch = 147,
    kFuncUnitPoint = 150,
    kFuncTextAboveDialog = 200,
    kFuncTextAboveOk = 244
};

// ----- building -------------------------------------------------------------------------------

void AddLayoutControl(std::vector<LayoutControl> &controls, LayoutNode &node, PortString title, int16_t kind,
                      int16_t commandId, uint8_t isDefault, int16_t resourceId, int32_t maxLength,
                      PortString allowedChars, int32_t minLength, int32_t required, int x, int y, int width, int height,
                      ControlHandler handler, ControlKeyFilter keyFilter, PortString function, PortString filterText) {
    // AddDialogControl may append nothing. The size comparison then keeps the settings below from
    // overwriting the control before it, or from calling back() on an empty list.
    const size_t before = controls.size();
    // The lengths are narrowed to 16 bits for this call (40000 would become -25536), so they are
    // assigned again below from the full arguments.
    AddDialogControl(controls, node, title, kind, commandId, isDefault, 0, resourceId, int16_t(maxLength), allowedChars,
                     int16_t(minLength), int16_t(required));
    if (controls.size() > before) {
        // The control keeps the bounds it is given, whatever its caption measures.
        LayoutControl &control = controls.back();
        // The corners are left, top, right and bottom: x 10, y 20, width 80 and height 24 give
        // {10, 20, 90, 44}.
        control.bounds = Rect{x, y, x + width, y + height};
        control.fixedWidth = control.fixedHeight = 1;
        control.maxLength = maxLength;
        control.minLength = minLength;
        control.required = required;
        control.handler = handler;
        control.keyFilter = keyFilter;
        // An empty function or filter text leaves the control's field as AddDialogControl made it.
        if (function.Length() != 0) control.function = function;
        if (filterText.Length() != 0) control.filterText = filterText;
    }
    // This stands outside the test above: the node gets its geometry even when no control was
    // added.
    node.x = uint16_t(x);
    node.y = uint16_t(y);
    node.width = uint16_t(width);
    node.height = uint16_t(height);
}

// Serves nested containers as well as the root: ReadControlElements calls it for its 'C' elements.
// The children of the node are left alone.
void InitRootNode(LayoutNode &node, int unused, uint8_t framed, PortString title, int x, int y, int width, int height,
                  int id) {
    node.kind = kHorizontalBox;
    node.framed = framed;
    node.title = title;
    node.x = uint16_t(x);
    node.y = uint16_t(y);
    node.width = uint16_t(width);
    node.height = uint16_t(height);
    node.id = uint16_t(id);
}

static int IntAttribute(const TiXmlElement *element, const char *name, int fallback) {
    int value = fallback;
    // TinyXML leaves the value untouched when the attribute is missing or is not a number, so the
    // fallback survives both cases.
    element->QueryIntAttribute(name, &value);
    return value;
}

// The result is not null, so callers may look at its first character without a test. A text that
// was found belongs to the element and lives only as long as it does.
static const char *TextAttribute(const TiXmlElement *element, const char *name) {
    const char *text = element->Attribute(name);
    return text ? text : "";
}

void ReadControlElements(TiXmlElement *element, LayoutNode &parent, std::vector<LayoutControl> &controls) {
    // The nodes form a tree, while the controls of all levels go into one flat list in document
    // order. Coordinates are taken as written; no offset of the enclosing container is added.
    for (TiXmlElement *child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const int id = IntAttribute(child, "id", 0);
        const int width = IntAttribute(child, "width", 0);
        const int height = IntAttribute(child, "height", 0);
        const int x = IntAttribute(child, "x", 0);
        const int y = IntAttribute(child, "y", 0);
        // GetText gives null when the element is empty or does not begin with text.
        const char *text = child->GetText() ? child->GetText() : "";
        const char *function = TextAttribute(child, "func");
        LayoutNode node;
        int16_t kind = 0;
        // Only the first letter of the element's name decides, and it must be upper case: Static
        // and S read alike, static is skipped.
        switch (child->Value()[0]) {
        case 'C': {
            const uint8_t framed = TextAttribute(child, "border")[0] == 'Y' ? 1 : 0;
            InitRootNode(node, 0, framed, "", x, y, width, height, id);
            // The children must be read before the push_back below, which stores a copy of the
            // node; children added later would not reach that copy. A container itself adds
            // nothing to the control list.
            ReadControlElements(child, node, controls);
            parent.children.push_back(node);
            continue;
        }
        case 'S':
            kind = kStaticText;
            break;
        case 'E':
            kind = kEditText;
            break;
        case 'B':
            kind = kPushButton;
            break;
        case 'P':
            kind = kPopUpControl;
            break;
        case 'R':
            kind = kRadioButton;
            break;
        case 'A':
            kind = kPictureControl;
            break;
        default:
            continue; // other elements are not read
        }
        const PortString title = kind == kPictureControl ? "" : text;
        const uint8_t isDefault = kind == kPushButton && IntAttribute(child, "isDefault", 0) != 0 ? 1 : 0;
        const int16_t resource = kind == kPopUpControl ? kXmlPopUpItems : 0;
        // The func attribute has two uses: for buttons, pop-ups and radio buttons it is the
        // function number, for edit texts the filter text. Static texts and pictures ignore it.
        const bool takesFunction = kind == kPushButton || kind == kPopUpControl || kind == kRadioButton;
        AddLayoutControl(controls, node, title, kind, int16_t(id), isDefault, resource, 0, "", 0, 0, x, y, width,
                         height, nullptr, nullptr, takesFunction ? function : "", kind == kEditText ? function : "");
        parent.children.push_back(node);
    }
}

// The DIALOG element titled `title` under the document's root element, or null.
static TiXmlElement *FindDialogElement(TiXmlDocument &document, const char *title) {
    TiXmlElement *root = document.RootElement();
    if (!root) return nullptr;
    // Only direct children of the root are searched. The title must match exactly, case included,
    // and the first of several equal titles wins.
    for (TiXmlElement *dialog = root->FirstChildElement("DIALOG"); dialog;
         dialog = dialog->NextSiblingElement("DIALOG")) {
        const char *name = dialog->Attribute("title");
        if (name && strcmp(name, title) == 0) return dialog;
    }
    return nullptr;
}

static void ReadDialog(TiXmlElement *dialog, const char *title, std::vector<LayoutControl> &controls,
                       DialogDescription &description) {
    // The description starts afresh, whereas the controls are appended to whatever the list
    // already holds.
    description = DialogDescription();
    description.useBoxLayout = 0;
    description.width = int16_t(IntAttribute(dialog, "width", kDefaultDialogWidth));
    description.height = int16_t(IntAttribute(dialog, "height", kDefaultDialogHeight));
    description.title = title;
    if (const char *start = dialog->Attribute("sfunc")) description.startFunction = start;
    if (const char *end = dialog->Attribute("efunc")) description.endFunction = end;
    LayoutNode root;
    // The root takes the size read above, so width and height have to be set first. It is copied
    // into the description only after its children have been read.
    InitRootNode(root, 0, 0, "", 0, 0, description.width, description.height, 0);
    ReadControlElements(dialog, root, controls);
    description.root = root;
}

void ReadDialogElement(TiXmlDocument &document, const char *title) {
    TiXmlElement *element = FindDialogElement(document, title);
    if (!element) return;
    std::vector<LayoutControl> controls;
    DialogDescription description;
    ReadDialog(element, title, controls, description);
    // The list and the description are declared before the dialog, so they outlive it and stay
    // valid for the whole modal run.
    PortDialog dialog(controls, description);
    dialog.RunModal();
}

bool ReadXmlDialog(const char *xmlText, const char *title, std::vector<LayoutControl> &controls,
                   DialogDescription &description) {
    TiXmlDocument document("dialogs");
    document.Parse(xmlText, nullptr, TIXML_ENCODING_UNKNOWN);
    TiXmlElement *element = FindDialogElement(document, title);
    if (!element) return false;
    ReadDialog(element, title, controls, description);
    return true;
}

void RunXmlDialog(const char *documentName, const char *title) {
    TiXmlDocument *document = new TiXmlDocument(documentName);
    ResHandle resource = GetResource(MakeOSType('T', 'E', 'X', 'T'), kXmlDialogResource);
    if (resource) {
        const unsigned char *text = HLockResource(resource);
        // Parse gets no length and reads up to a zero. The embedded resources carry one behind
        // their bytes, which their size does not count.
        if (text) document->Parse(reinterpret_cast<const char *>(text), nullptr, TIXML_ENCODING_UNKNOWN);
        // TinyXML has copied the text into its own nodes by now, so the resource can go before the
        // document is used.
        HUnlockResource(resource);
        ReleaseResource(resource);
    }
    // The dialog runs modally inside this call, so the document is deleted only after the dialog
    // has closed.
    if (document->RootElement()) ReadDialogElement(*document, title);
    document->Clear();
    delete document;
}

// ----- functions ------------------------------------------------------------------------------

static int FunctionNumber(const PortString &function) {
    // A text that is empty or does not begin with a number gives 0, which is no function number,
    // so a control without a function does nothing.
    return atoi(function.Text());
}

int DialogStartFunc(HWND dialog, std::vector<LayoutControl> &controls, const PortString &function) {
    switch (FunctionNumber(function)) {
    case kFuncBeep:
        SysBeep(1);
        break;
    case kFuncLayoutDialog:
        if (gLayoutDialogFunctions.setup) gLayoutDialogFunctions.setup(dialog, controls);
        break;
    case kFuncTextAboveDialog:
        SetupTextAboveDialog(dialog, controls);
        break;
    default:
        break;
    }
    return 0;
}

int DialogEndFunc(HWND dialog, std::vector<LayoutControl> &controls, const PortString &function) {
    if (FunctionNumber(function) == kFuncBeep) SysBeep(1);
    return 0;
}

int ControlFunc(HWND control, int index, std::vector<LayoutControl> &controls) {
    if (index < 0 || size_t(index) >= controls.size()) return 0;
    const int number = FunctionNumber(controls[size_t(index)].function);
    switch (number) {
    case kFuncUnitFirst:
    case kFuncUnitSecond:
    case kFuncUnitInch:
    case kFuncUnitInch + 1:
    case kFuncUnitInch + 2:
    case kFuncUnitPoint:
        if (gLayoutDialogFunctions.changeUnit) gLayoutDialogFunctions.changeUnit(control, index, controls);
        break;
    case kFuncLayoutOk:
    case kFuncTextAboveOk: {
        // Cleared before the accept function runs, so that a refusal from an earlier press of OK
        // does not keep the dialog open this time.
        controls[size_t(index)].suppressEndOnce = 0;
        int keepOpen = 0;
        if (number == kFuncTextAboveOk)
            keepOpen = AcceptTextAboveDialog(controls);
        else if (gLayoutDialogFunctions.accept)
            keepOpen = gLayoutDialogFunctions.accept(controls);
        // Only a result of exactly 1 holds the dialog open; with no accept function set, keepOpen
        // stays 0. The index is used again after the call, so an accept function must not shorten
        // the list.
        if (keepOpen == 1) controls[size_t(index)].suppressEndOnce = 1;
        break;
    }
    default:
        break;
    }
    return 0;
}

HWND FindControlById(const std::vector<LayoutControl> &controls, int commandId) {
    for (const LayoutControl &control : controls)
        if (control.commandId == commandId) return control.window;
    return nullptr;
}

const char *FindSubstring(const char *text, const char *find) {
    if (!text || !find) return nullptr;
    // An empty `find` matches at once and returns `text` itself.
    return strstr(text, find);
}

} // namespace PortableViews
