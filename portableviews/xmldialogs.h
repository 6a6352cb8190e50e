// XML dialog descriptions: the dialogs of text resource 1000, read with TinyXML into a control
// list and a description that keep their written coordinates, run modally, with their behaviour
// bound through numbered start, end and control functions.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/user/user.h"
#include "portableviews/description.h"

class TiXmlDocument;
class TiXmlElement;

namespace PortableViews {

// Runs the dialog titled `title` of resource 1000; `documentName` only labels the parsed text.
// A title that matches no dialog, or a text that does not parse, shows nothing.
void RunXmlDialog(const char *documentName, const char *title);
// Reads the dialog titled `title` of the parsed document and runs it.
void ReadDialogElement(TiXmlDocument &document, const char *title);
// Reads the dialog titled `title` of an XML text into a control list and a description;
// false when the text does not parse or holds no such dialog.
bool ReadXmlDialog(const char *xmlText, const char *title, std::vector<LayoutControl> &controls,
                   DialogDescription &description);
// Appends the controls of the element's children to the list and their nodes to `parent`
// (containers recursively).
void ReadControlElements(TiXmlElement *element, LayoutNode &parent, std::vector<LayoutControl> &controls);

// The builder of coordinate controls: like AddDialogControl, with the control's bounds given as
// x, y, width and height, a handler, a key filter, a function and a filter text.
void AddLayoutControl(std::vector<LayoutControl> &controls, LayoutNode &node, PortString title, int16_t kind,
                      int16_t commandId, uint8_t isDefault, int16_t resourceId, int32_t maxLength,
                      PortString allowedChars, int32_t minLength, int32_t required, int x, int y, int width, int height,
                      ControlHandler handler, ControlKeyFilter keyFilter, PortString function, PortString filterText);
// Makes the node a horizontal box with the given frame, title, geometry and id.
void InitRootNode(LayoutNode &node, int unused, uint8_t framed, PortString title, int x, int y, int width, int height,
                  int id);

// The numbered functions of the XML dialogs: the start and end functions of a DIALOG and the
// control functions. Each returns 0.
int DialogStartFunc(HWND dialog, std::vector<LayoutControl> &controls, const PortString &function);
int DialogEndFunc(HWND dialog, std::vector<LayoutControl> &controls, const PortString &function);
int ControlFunc(HWND control, int index, std::vector<LayoutControl> &controls);

// The window of the first control with that command id, or null.
HWND FindControlById(const std::vector<LayoutControl> &controls, int commandId);
// The first occurrence of `find` in `text`, or null.
const char *FindSubstring(const char *text, const char *find);

// The "Layout" dialog's functions belong to the layout document, a folder this one cannot call:
// the layout sets them before it runs the dialog. Without them the start function, the unit
// radios and OK do nothing (OK then ends the dialog).
struct LayoutDialogFunctions {
    int (*setup)(HWND dialog, std::vector<LayoutControl> &controls);                  // start function 100
    int (*changeUnit)(HWND control, int index, std::vector<LayoutControl> &controls); // 2, 3, 147-150
    int (*accept)(std::vector<LayoutControl> &controls);                              // 144: 1 keeps the dialog open
};
extern LayoutDialogFunctions gLayoutDialogFunctions;

} // namespace PortableViews
