// The GS1 DataBar coupon form and the composition of its AI 8110 data string: required fields,
// optional data fields 1 to 6 and 9, each led by its indicator digit and length digits.
#include "frame/coupon.h"

#include <cstring>
#include <string>

#include "frame/globals/globals.h"
#include "frame/makecode.h"
#include "frame/trace.h"
#include "toolbox/strings.h"
#include "toolbox/textedit.h"

using namespace PortableViews;

// Shows the coupon form, turns its entries into one digit string and hands that string to the code
// palette. BuildCouponDialog numbers the entry fields 1 to 24 in the order it adds them, and
// BuildCouponData reads them back by those bare numbers, so adding or moving a row means
// renumbering the composition and kOptionalMinimums as well. RunCouponDialog ties the two
// together: it builds the form, runs it, composes the text, then fills the data and add-on fields
// and makes the code. A refused entry travels back as an empty buffer, which stops the run before
// any field is changed.
static const char kDigits[] = "0123456789";
// A pop-up that still shows exactly this text counts as unanswered in CouponEntries::Chosen, so
// the wording has to match the pop-up's own entry.
static const char kNoChoice[] = "Choose an option";
constexpr int16_t kCreateCode = 200, kCancel = 201;
// Counts the whole composed text, including the leading 8110 and the indicator and length digits.
constexpr size_t kCouponLimit = 70;

// ---- the form ----------------------------------------------------------------------------------

static void InitFramedColumn(LayoutNode &node, const char *title) {
    // Columns pass 0 and rows pass 1 as the first flag; the second flag is 1 just for a box with a
    // frame and title.
    InitBoxNode(node, 0, 1, title);
}

static void InitPlainColumn(LayoutNode &node) {
    InitBoxNode(node, 0, 0, "");
}

// Takes the next label number by reference, so labels stay numbered in sequence across all the
// boxes.
static void AddStaticTextLine(std::vector<LayoutControl> &controls, const char *text, int16_t &labelId, int width,
                              LayoutNode &box) {
    LayoutNode node;
    AddDialogControl(controls, node, text, kStaticText, labelId++, 0, int16_t(width), 0, 0, "", 0, 0);
    box.children.push_back(node);
}

// A row of its box: the label (fixed width 170, room for the longest) and the field already made
// into its node. The form keeps to a screen of 800 x 600.
static void AddLabelledRow(std::vector<LayoutControl> &controls, const char *label, int16_t &labelId,
                           const LayoutNode &fieldNode, LayoutNode &box) {
    LayoutNode row, labelNode;
    InitBoxNode(row, 1, 0, "");
    AddDialogControl(controls, labelNode, label, kStaticText, labelId++, 0, 170, 0, 0, "", 0, 0);
    row.children.push_back(labelNode);
    row.children.push_back(fieldNode);
    box.children.push_back(row);
}

// Uses up one label number and one field number. The field is made in a list of its own because
// its node must exist before AddLabelledRow can place it, while its control has to follow the
// label's.
static void AddLabelledEditRow(std::vector<LayoutControl> &controls, const char *label, const char *text,
                               int16_t &labelId, int16_t &fieldId, LayoutNode &box, int maxLength, const char *allowed,
                               int minLength, int required, int disabled) {
    // The label comes first in the control list, then its field.
    std::vector<LayoutControl> field;
    LayoutNode fieldNode;
    AddDialogControl(field, fieldNode, text, kEditText, fieldId++, 0, 150, int16_t(disabled ? 1 : 0),
                     int16_t(maxLength), allowed, int16_t(minLength), int16_t(required));
    AddLabelledRow(controls, label, labelId, fieldNode, box);
    controls.insert(controls.end(), field.begin(), field.end());
}

// Works like AddLabelledEditRow, but the argument that carries the disabled flag for an edit field
// carries the menu resource number here.
static void AddLabelledPopUpRow(std::vector<LayoutControl> &controls, const char *label, int16_t &labelId,
                                int16_t &fieldId, LayoutNode &box, int resource, int required) {
    std::vector<LayoutControl> field;
    LayoutNode fieldNode;
    AddDialogControl(field, fieldNode, "", kPopUpControl, fieldId++, 0, 150, int16_t(resource), 0, "", 0,
                     int16_t(required));
    AddLabelledRow(controls, label, labelId, fieldNode, box);
    controls.insert(controls.end(), field.begin(), field.end());
}

void BuildCouponDialog(std::vector<LayoutControl> &controls, DialogDescription &description) {
    // Labels run from 101 to 126 and fields from 1 to 24, which keeps both clear of each other and
    // of the button numbers 200 and 201.
    int16_t labelId = 101, fieldId = 1;
    LayoutNode root, left, right, required, optional1, optional2, optional36, optional9, buttons, buttonRow;
    InitBoxNode(root, 1, 0, "");
    InitPlainColumn(left);
    InitPlainColumn(right);

    InitFramedColumn(required, "Required Fields");
    // Field 1 is disabled, so its text stays 8110; the composition still reads it from the control
    // as the start of the data.
    AddLabelledEditRow(controls, "Application Identifier", "8110", labelId, fieldId, required, 4, "", 4, 1, 1);
    // The limits of 6 and 12 digits give a length digit of 0 to 6, since BuildCouponData writes
    // the size less 6.
    AddLabelledEditRow(controls, "Primary Co. Prefix", "", labelId, fieldId, required, 12, kDigits, 6, 1, 0);
    AddLabelledEditRow(controls, "Offer Code", "", labelId, fieldId, required, 6, kDigits, 6, 0, 0);
    AddLabelledEditRow(controls, "Saving Value", "", labelId, fieldId, required, 5, kDigits, 0, 1, 0);
    AddLabelledEditRow(controls, "Primary Purchase Requirement", "", labelId, fieldId, required, 5, kDigits, 0, 1, 0);
    // Fields 6, 10 and 14 share menu 157. Just the first character of the chosen entry is encoded,
    // so each entry has to begin with its code.
    AddLabelledPopUpRow(controls, "Primary Purchase Req. Code", labelId, fieldId, required, 157, 1);
    AddLabelledEditRow(controls, "Primary Purchase family Code", "", labelId, fieldId, required, 3, kDigits, 3, 1, 0);
    // push_back copies the box, so all its rows must be added before this point; a row added to it
    // later would not reach the form.
    left.children.push_back(required);
    AddStaticTextLine(controls, "Below and right are optional fields that can be entered.", labelId, 340, left);

    InitFramedColumn(optional1, "Optional Data Field 1");
    AddLabelledPopUpRow(controls, "Additional Purchase Rules Code", labelId, fieldId, optional1, 158, 0);
    AddLabelledEditRow(controls, "2nd Purchase Requirement", "", labelId, fieldId, optional1, 5, kDigits, 0, 0, 0);
    AddLabelledPopUpRow(controls, "2nd Puchase Req. Code", labelId, fieldId, optional1, 157, 0);
    AddLabelledEditRow(controls, "2nd Purchase Family Code", "", labelId, fieldId, optional1, 3, kDigits, 3, 0, 0);
    AddLabelledEditRow(controls, "2nd Company Prefix", "", labelId, fieldId, optional1, 12, kDigits, 6, 0, 0);
    left.children.push_back(optional1);

    InitFramedColumn(optional2, "Optional Data Field 2");
    AddLabelledEditRow(controls, "3rd Purchase Requirement", "", labelId, fieldId, optional2, 5, kDigits, 0, 0, 0);
    AddLabelledPopUpRow(controls, "3rd Puchase Req. Code", labelId, fieldId, optional2, 157, 0);
    AddLabelledEditRow(controls, "3rd Purchase Family Code", "", labelId, fieldId, optional2, 3, kDigits, 3, 0, 0);
    AddLabelledEditRow(controls, "3rd Company Prefix", "", labelId, fieldId, optional2, 12, kDigits, 6, 0, 0);
    right.children.push_back(optional2);

    InitFramedColumn(optional36, "Optional Data Fields 3-6");
    AddLabelledEditRow(controls, "3 - Expiry Date (YYMMDD)", "", labelId, fieldId, optional36, 6, kDigits, 6, 0, 0);
    AddLabelledEditRow(controls, "4 - Start Date (YYMMDD)", "", labelId, fieldId, optional36, 6, kDigits, 6, 0, 0);
    // 15 digits is the most a serial number can have, because its length digit is the size less 6
    // and 15 gives 9, the largest single digit.
    AddLabelledEditRow(controls, "5 - Serial Number", "", labelId, fieldId, optional36, 15, kDigits, 6, 0, 0);
    AddLabelledEditRow(controls, "6 - Retailer Co. Prefix/GLN", "", labelId, fieldId, optional36, 12, kDigits, 6, 0, 0);
    right.children.push_back(optional36);

    InitFramedColumn(optional9, "Optional Data Field 9");
    AddLabelledPopUpRow(controls, "Save Value Code", labelId, fieldId, optional9, 159, 0);
    AddLabelledPopUpRow(controls, "Applies To Which Item", labelId, fieldId, optional9, 160, 0);
    AddLabelledPopUpRow(controls, "Store Coupon", labelId, fieldId, optional9, 161, 0);
    AddLabelledPopUpRow(controls, "Don't Multiply Flag", labelId, fieldId, optional9, 162, 0);
    right.children.push_back(optional9);

    // The buttons at the right below the boxes, without a frame of their own.
    InitPlainColumn(buttons);
    InitBoxNode(buttonRow, 1, 0, "");
    // A blank text 130 wide that pushes the two buttons to the right; it also takes a label
    // number.
    AddStaticTextLine(controls, "", labelId, 130, buttonRow);
    LayoutNode create, cancel;
    AddDialogControl(controls, create, "Create Code", kPushButton, kCreateCode, 1, 100, 0, 0, "", 0, 0);
    AddDialogControl(controls, cancel, "Cancel", kPushButton, kCancel, 0, 100, 0, 0, "", 0, 0);
    // Marks the control added last, so this must directly follow the call that adds the Cancel
    // button.
    controls.back().isCancel = 1;
    buttonRow.children.push_back(create);
    buttonRow.children.push_back(cancel);
    buttons.children.push_back(buttonRow);
    right.children.push_back(buttons);

    root.children.push_back(left);
    root.children.push_back(right);
    InitDialogDescription(description, "Databar Coupon Code", root,
                          "Required sections complete. Any part completed optional sections will not be encoded",
                          "Required sections of the form are not complete", 0);
}

// ---- composition -------------------------------------------------------------------------------

namespace {

// The entries of the ended form by field number.
class CouponEntries {
  public:
    // Keeps its own copy of the controls, so the entries do not depend on the dialog afterwards.
    explicit CouponEntries(const PortDialog &dialog) : controls_(dialog.Controls()) {}
    // Returns the text of the edit field or pop-up with this number, or an empty string when there
    // is none, so a wrong field number looks just like an entry left blank.
    std::string Text(int field) const {
        for (const LayoutControl &c : controls_)
            if (c.commandId == field && (c.kind == kEditText || c.kind == kPopUpControl)) return c.text.ToStd();
        return std::string();
    }
    bool Chosen(int field) const {
        const std::string t = Text(field);
        return !t.empty() && t != kNoChoice;
    }
    // The first character of the entry; an empty entry gives an empty string, not an error.
    std::string Code(int field) const { return Text(field).substr(0, 1); }

  private:
    std::vector<LayoutControl> controls_;
};

// An optional entry that is given but shorter than it must be for its length digit.
struct MinimumEntry {
    int field;
    size_t minimum;
    const char *name;
};
// Fields 9 and 13 are not listed because their length digit is the plain size, which suits even
// one digit.
const MinimumEntry kOptionalMinimums[] = {
    {11, 3, "2nd Purchase Family Code"},
    {12, 6, "2nd Company Prefix"},
    {15, 3, "3rd Purchase Family Code"},
    {16, 6, "3rd Company Prefix"},
    {17, 6, "Expiry Date"},
    {18, 6, "Start Date"},
    {19, 6, "Serial Number"},
    {20, 6, "Retailer Co. Prefix/GLN"},
};

} // namespace

// Holds for 0 to 9 only; a larger number would give a character that is not a digit. The form's
// maximum lengths keep callers within that range.
static std::string LengthDigit(size_t n) {
    return std::string(1, char('0' + int(n)));
}

static void Alert(const std::string &message) {
    AlertText(message.c_str());
}

// Empties the buffer and returns it, so that callers can recognise a refusal by the empty text.
static const char *Refuse(const std::string &message, char *buffer) {
    Alert(message);
    buffer[0] = 0;
    return buffer;
}

const char *BuildCouponData(const PortDialog &dialog, char *buffer) {
    const CouponEntries e(dialog);
    std::string r = e.Text(1);
    const std::string prefix = e.Text(2);
    // Must come before the subtraction below: the size is unsigned, so 5 less 6 would wrap to a
    // huge number. A prefix of 8 digits gets the length digit 2.
    if (prefix.size() < 6)
        return Refuse("Your Company Prefix is too short (needs 6 digits) and cannot be encoded", buffer);
    r += LengthDigit(prefix.size() - 6) + prefix;
    const std::string offer = e.Text(3);
    // The form does not mark the offer code as required, so a blank one is caught here. It has no
    // length digit and must fill exactly six places.
    if (offer.size() < 6) return Refuse("Your Offer Code is too short (needs 6 digits) and cannot be encoded", buffer);
    r += offer;
    // Optional entries too short for their length digit would shift every field after them.
    for (const MinimumEntry &m : kOptionalMinimums) {
        // An empty entry passes, but a short one refuses the whole coupon, even when its optional
        // field would have been dropped as incomplete.
        const size_t n = e.Text(m.field).size();
        if (n > 0 && n < m.minimum)
            return Refuse("Your " + std::string(m.name) + " is too short (needs " + std::to_string(m.minimum) +
                              " digits) and cannot be encoded",
                          buffer);
    }
    // Here the length digit is the plain size: a saving value of 100 becomes 3100.
    r += LengthDigit(e.Text(4).size()) + e.Text(4);
    r += LengthDigit(e.Text(5).size()) + e.Text(5);
    r += e.Code(6);
    r += e.Text(7);

    // Optional fields 1 and 2: dropped whole when one of their entries is missing; a missing
    // company prefix is written as "9".
    auto purchaseField = [&](const char *indicator, int rules, int requirement, int code, int family, int company) {
        std::string t = indicator;
        // Field numbers start at 1, so 0 is free to mean that this data field has no rules code,
        // as for optional field 2.
        if (rules) {
            if (!e.Chosen(rules)) return std::string();
            t += e.Code(rules);
        }
        if (e.Text(requirement).empty() || !e.Chosen(code) || e.Text(family).empty()) return std::string();
        // With a rules code 0, requirement 25, code 1, family 123 and no company prefix, optional
        // field 1 becomes 1 0 2 25 1 123 9, joined as 1022511239.
        t += LengthDigit(e.Text(requirement).size()) + e.Text(requirement) + e.Code(code) + e.Text(family);
        const std::string c = e.Text(company);
        // The 9 cannot be mistaken for a length digit, since prefixes of 6 to 12 digits give 0 to
        // 6. The subtraction relies on the minimum check above.
        t += c.empty() ? std::string("9") : LengthDigit(c.size() - 6) + c;
        return t;
    };
    // The fields are appended in rising order of indicator. Once one takes the text past 70, the
    // later ones are skipped and the final check refuses it all.
    if (r.size() <= kCouponLimit) r += purchaseField("1", 8, 9, 10, 11, 12);
    if (r.size() <= kCouponLimit) r += purchaseField("2", 0, 13, 14, 15, 16);
    // The two dates carry no length digit because they are always six digits long.
    if (r.size() <= kCouponLimit && !e.Text(17).empty()) r.append("3").append(e.Text(17));
    if (r.size() <= kCouponLimit && !e.Text(18).empty()) r.append("4").append(e.Text(18));
    if (r.size() <= kCouponLimit && !e.Text(19).empty())
        r.append("5").append(LengthDigit(e.Text(19).size() - 6)).append(e.Text(19));
    if (r.size() <= kCouponLimit && !e.Text(20).empty())
        r.append("6").append(LengthDigit(e.Text(20).size() - 6)).append(e.Text(20));
    // Written only when all four pop-ups are answered; otherwise the whole field is left out
    // without a message.
    if (r.size() <= kCouponLimit && e.Chosen(21) && e.Chosen(22) && e.Chosen(23) && e.Chosen(24))
        r += "9" + e.Code(21) + e.Code(22) + e.Code(23) + e.Code(24);
    // An overlong text is refused whole, never cut, so at most 71 bytes with the closing zero
    // reach the buffer.
    if (r.size() > kCouponLimit) return Refuse("Your data is over 70 digits and cannot be encoded", buffer);
    memcpy(buffer, r.c_str(), r.size() + 1);
    return buffer;
}

// ---- running the form --------------------------------------------------------------------------

void RunCouponDialog() {
    TraceStep("RunCouponDialog");
    std::vector<LayoutControl> controls;
    DialogDescription description;
    BuildCouponDialog(controls, description);
    PortDialog dialog(controls, description);
    const int16_t result = dialog.RunModal();
    if (result != kCreateCode) return; // Cancel (or the close box) changes nothing
    char buffer[256] = {};
    BuildCouponData(dialog, buffer);
    // A composed text has at least 19 characters (8110, 7 for the prefix, 6 for the offer code and
    // two length digits), so this stops the empty text of a refusal.
    if (strlen(buffer) <= 15) return;
    // Either field may be absent; it is then skipped and the code is still made.
    if (gCodeFields[16]) TESetText(buffer, int(strlen(buffer)), gCodeFields[16]);
    if (gAddOnField) TESetText("8", 1, gAddOnField);
    MakeCodeFromPalette();
}
