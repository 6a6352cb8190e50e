// Text boxes with word wrap: line breaking with a fixed-pitch font (every advance the same, so
// the expected lines follow from the character width), placement, justification, rotation and
// the point-size font. Lines drawn are read back from a recorded picture (the text records hold
// each line's characters and its drawing point) and from the pixels of a drawn box.
#include "tests/support/fixture.h"
#include "tests/toolbox/drawing_canvas.h"

#include "frame/globals/globals.h"
#include "platform/gdi/gdi.h"
#include "toolbox/memory.h"
#include "toolbox/piccomments.h"
#include "toolbox/pictures.h"
#include "toolbox/ports.h"
#include "toolbox/textbox.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

const char kFixedFace[] = "Courier"; // Liberation Mono through the alias file
constexpr int kFixedSize = 20;

// One line drawn into a picture: its characters and its drawing point.
struct DrawnLine {
    std::string text;
    int x = 0, y = 0;
};

// The EMR_EXTTEXTOUTW records of a picture: reference point at values 7 and 8, the character
// count at 9, the UTF-16 text from byte 76 of the record (value 17 on).
std::vector<DrawnLine> DrawnLines(PicHandle picture) {
    std::vector<DrawnLine> lines;
    for (const EmfRecord &r : RecordsOfType(picture, kEmrExtTextOutW)) {
        DrawnLine line;
        line.x = r.values[7];
        line.y = r.values[8];
        const int n = r.values[9];
        for (int i = 0; i < n; i++) {
            const uint32_t word = uint32_t(r.values[17 + i / 2]);
            line.text += char((i % 2 == 0 ? word : word >> 16) & 0xFF);
        }
        lines.push_back(line);
    }
    return lines;
}

std::string Joined(const std::vector<DrawnLine> &lines) {
    std::string s;
    for (const DrawnLine &l : lines)
        s += "[" + l.text + "]";
    return s;
}

class TextBoxTest : public VintrelTest {
  protected:
    void SetUp() override {
        VintrelTest::SetUp();
        // The advance of one character of the fixed font, measured as the boxes measure.
        ColorCanvas canvas(10, 10);
        HFONT font = CreatePointSizeFont(canvas.context, kFixedFace, kFixedSize, 0, 0, 0);
        HGDIOBJ old = SelectObject(canvas.context, font);
        SIZE one{0, 0}, ten{0, 0};
        GetTextExtentPoint32A(canvas.context, "M", 1, &one);
        GetTextExtentPoint32A(canvas.context, "iiiiiWWWWW", 10, &ten);
        SelectObject(canvas.context, old);
        DeleteObject(font);
        c_ = one.cx;
        ASSERT_GT(c_, 4);
        ASSERT_EQ(ten.cx, 10 * c_) << "the fixed font must have one advance for all characters";
    }

    // Records the box into a picture and returns the lines drawn.
    std::vector<DrawnLine> Record(const char *text, int32_t lineHeight, Rect bounds, int16_t align, int16_t place) {
        Rect frame{0, 0, 600, 600};
        OpenPicture(&frame);
        DrawTextBox(text, lineHeight, bounds, kFixedFace, kFixedSize, 0, 0, align, place);
        PicHandle picture = ClosePicture();
        std::vector<DrawnLine> lines = DrawnLines(picture);
        KillPicture(picture);
        return lines;
    }

    // CountWrappedLines with the box's font selected into a context.
    int Count(const char *text, int32_t width) {
        ColorCanvas canvas(10, 10);
        HFONT font = CreatePointSizeFont(canvas.context, kFixedFace, kFixedSize, 0, 0, 0);
        HGDIOBJ old = SelectObject(canvas.context, font);
        const int n = CountWrappedLines(canvas.context, text, width);
        SelectObject(canvas.context, old);
        DeleteObject(font);
        return n;
    }

    int c_ = 0; // character advance in pixels
};

TEST_F(TextBoxTest, BreaksAtSpacesReturnsAndSplitsLongWords) {
    struct Case {
        const char *text;
        double widthInChars; // box width in character advances
        const char *lines;   // expected lines, each in brackets
    };
    static const Case kCases[] = {
        // Two words fit (7 characters), three do not (11): the third word goes to line 2.
        {"aaa bbb ccc", 8, "[aaa bbb ][ccc]"},
        // A word wider than the box is split after the characters that fit (4 of 4.5).
        {"abcdefghij", 4.5, "[abcd][efgh][ij]"},
        // A word exactly as wide as the box does not fit (the width must stay below the box's).
        {"abcd", 4, "[abc][d]"},
        // An over-long word after a short one moves to its own line and is split there.
        {"ab cdefghijk", 5.5, "[ab ][cdefg][hijk]"},
        // A carriage return ends the line without being drawn; a line feed after it is skipped.
        {"ab\rcd", 10, "[ab][cd]"},
        {"ab\r\ncd", 10, "[ab][cd]"},
        {"one two\rthree four five", 10.5, "[one two][three four ][five]"},
    };
    for (const Case &k : kCases) {
        SCOPED_TRACE(k.text);
        const int32_t width = int32_t(k.widthInChars * c_);
        const std::vector<DrawnLine> lines = Record(k.text, 30, Rect{10, 10, 10 + width, 590}, kTextBoxLeft, 0);
        EXPECT_EQ(Joined(lines), k.lines);
        // The count agrees with the lines drawn in a box tall enough for all of them.
        EXPECT_EQ(Count(k.text, width), int(lines.size()));
        // No line is wider than the box.
        for (const DrawnLine &l : lines)
            EXPECT_LT(int(l.text.size()) * c_, width + c_) << l.text;
        for (size_t i = 0; i < lines.size(); i++) {
            EXPECT_EQ(lines[i].x, 10);
            EXPECT_EQ(lines[i].y, 10 + 30 * int(i));
        }
    }
}

TEST_F(TextBoxTest, NarrowBoxesDrawNothing) {
    EXPECT_EQ(Count("abc def", 4), 0);
    EXPECT_EQ(Count("abc def", 5), 7); // one character per line at 5 pixels (each wider than 5)
    EXPECT_TRUE(Record("abc def", 30, Rect{10, 10, 14, 500}, kTextBoxLeft, 0).empty());
    EXPECT_TRUE(Record("", 30, Rect{10, 10, 300, 500}, kTextBoxLeft, 0).empty());
}

TEST_F(TextBoxTest, VerticalPlacement) {
    const int32_t width = 8 * c_;
    // Three lines of 12 pixels in a box whose bottom is 100 start at 64 when placed at the bottom.
    std::vector<DrawnLine> lines =
        Record("aaa bbb ccc ddd eee", 12, Rect{0, 0, width, 100}, kTextBoxLeft, kTextBoxBottom);
    ASSERT_EQ(lines.size(), 3u) << Joined(lines);
    EXPECT_EQ(lines[0].y, 64);
    EXPECT_EQ(lines[1].y, 76);
    EXPECT_EQ(lines[2].y, 88);
    // Centred: (100 - 36) / 2 below the top.
    lines = Record("aaa bbb ccc ddd eee", 12, Rect{0, 10, width, 110}, kTextBoxLeft, kTextBoxMiddle);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].y, 10 + 32);
    // A text taller than the box, centred, starts at the box's top.
    lines = Record("aaa bbb ccc ddd eee", 40, Rect{0, 10, width, 60}, kTextBoxLeft, kTextBoxMiddle);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].y, 10);
}

TEST_F(TextBoxTest, DrawingStopsBeforeTheBottom) {
    const int32_t width = 8 * c_;
    // Lines at 0, 20, 40, 60...: with a font line height of 15 the line at 80 would reach the
    // bottom (80 + 15 >= 95), so four of the five lines are drawn.
    gFontLineHeight = 15;
    std::vector<DrawnLine> lines = Record("aaa bbb ccc ddd eee fff ggg hhh iii", 20, Rect{0, 0, width, 95}, 0, 0);
    EXPECT_EQ(Joined(lines), "[aaa bbb ][ccc ddd ][eee fff ][ggg hhh ]");
    gFontLineHeight = 0;
    lines = Record("aaa bbb ccc ddd eee fff ggg hhh iii", 20, Rect{0, 0, width, 95}, 0, 0);
    EXPECT_EQ(lines.size(), 5u);
}

TEST_F(TextBoxTest, HorizontalAlignment) {
    const int32_t left = 20, right = 20 + 12 * c_;
    std::vector<DrawnLine> lines = Record("ab\rcdef", 30, Rect{left, 0, right, 300}, kTextBoxRight, 0);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].x, right - 2 * c_);
    EXPECT_EQ(lines[1].x, right - 4 * c_);
    lines = Record("ab\rcdef", 30, Rect{left, 0, right, 300}, kTextBoxCentre, 0);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].x, (right + left - 2 * c_) / 2);
    EXPECT_EQ(lines[1].x, (right + left - 4 * c_) / 2);
}

TEST_F(TextBoxTest, JustifiedLinesSpreadToTheFullWidth) {
    // Drawn into pixels: the first line of the paragraph reaches the right edge, the last one
    // (and a line ended by a return) stays flush left.
    const int32_t left = 10, width = 13 * c_;
    ColorCanvas canvas(400, 200);
    Rect box{left, 10, left + width, 190};
    DrawTextBox("aa bb cc dd ee ff\rgg hh", 40, box, kFixedFace, kFixedSize, 0, 0, kTextBoxJustified, 0);
    // Ink of each line band: the rightmost non-white column.
    auto rightmost = [&](int top, int bottom) {
        int best = -1;
        for (int y = top; y < bottom; y++)
            for (int x = 0; x < canvas.width; x++)
                if (canvas.At(x, y) != RGB(255, 255, 255) && x > best) best = x;
        return best;
    };
    // Line 1 "aa bb cc dd " (4 break characters) spreads; its last visible letter ends within
    // one break's share of the right edge. Line 2 "ee ff" ends its paragraph: flush left.
    const int line1 = rightmost(10, 50), line2 = rightmost(50, 90), line3 = rightmost(90, 130);
    EXPECT_GT(line1, left + 11 * c_ - 1);
    EXPECT_LT(line2, left + 5 * c_ + 1);
    EXPECT_LT(line3, left + 5 * c_ + 1);
    EXPECT_GT(line3, left + 4 * c_);
}

TEST_F(TextBoxTest, TheLinesDrawnAreTheLinesCounted) {
    // Pixels: the 30-pixel line slots of a drawn box that hold ink, one per line the count gives.
    ColorCanvas canvas(300, 400);
    const int32_t width = 10 * c_;
    const char *text = "the quick brown fox jumps over the lazy dog";
    DrawTextBox(text, 30, Rect{5, 5, 5 + width, 395}, kFixedFace, kFixedSize, 0, 0, kTextBoxLeft, 0);
    int slots = 0;
    for (int top = 5; top + 30 <= canvas.height; top += 30)
        if (canvas.Count(RGB(255, 255, 255), RECT{0, top, canvas.width, top + 30}) < canvas.width * 30) slots++;
    EXPECT_EQ(slots, Count(text, width));
    EXPECT_EQ(slots, 5); // "the quick " / "brown fox " / "jumps " / "over the " / "lazy dog"
}

TEST_F(TextBoxTest, RotatedLinesStayEvenlySpaced) {
    // Angle 90 about (200, 200): each line's point is its unturned point turned once.
    Rect frame{0, 0, 600, 600};
    OpenPicture(&frame);
    gRotationAngle = 90;
    gRotationCenterH = 200;
    gRotationCenterV = 200;
    const int32_t width = 8 * c_;
    // The box given is the turned box; it is turned back before the layout.
    Rect unturned{150, 150, 150 + width, 250};
    Rect turned = unturned;
    RotateRectByPicComment(&turned);
    DrawTextBox("aaa bbb ccc ddd", 20, turned, kFixedFace, kFixedSize, 0, 0, kTextBoxLeft, 0);
    gRotationAngle = 0;
    PicHandle picture = ClosePicture();
    std::vector<DrawnLine> lines = DrawnLines(picture);
    KillPicture(picture);
    ASSERT_EQ(lines.size(), 2u);
    gRotationAngle = 90;
    for (int i = 0; i < 2; i++) {
        Point p{unturned.left, unturned.top + 20 * i};
        RotatePointByPicComment(&p);
        EXPECT_EQ(lines[i].x, p.h) << i;
        EXPECT_EQ(lines[i].y, p.v) << i;
    }
    gRotationAngle = 0;
    EXPECT_EQ(lines[1].x - lines[0].x, 20); // turned counter-clockwise: the next line is to the right
    EXPECT_EQ(lines[1].y, lines[0].y);
}

TEST_F(TextBoxTest, PointSizeFontTurnsOnlyForPositiveAngles) {
    ColorCanvas canvas(10, 10);
    struct Case {
        float angle;
        LONG escapement;
    };
    static const Case kCases[] = {{0, 0}, {90, 900}, {45.5f, 455}, {-90, 0}};
    for (const Case &k : kCases) {
        SCOPED_TRACE(k.angle);
        gRotationAngle = k.angle;
        HFONT font = CreatePointSizeFont(canvas.context, "Arial", 14, 0, 1 | 2 | 8, 0);
        LOGFONTA lf{};
        ASSERT_EQ(GetObjectA(font, sizeof lf, &lf), int(sizeof lf));
        EXPECT_EQ(lf.lfEscapement, k.escapement);
        EXPECT_EQ(lf.lfOrientation, k.escapement);
        EXPECT_EQ(lf.lfHeight, 14); // the size in points taken as logical units
        EXPECT_EQ(lf.lfWeight, FW_BOLD);
        EXPECT_EQ(lf.lfItalic, 1);
        EXPECT_EQ(lf.lfUnderline, 0);
        EXPECT_EQ(lf.lfStrikeOut, 1);
        EXPECT_STREQ(lf.lfFaceName, "Arial");
        DeleteObject(font);
    }
    gRotationAngle = 0;
    // A width in points gives a font of that average width at the context's resolution.
    HFONT font = CreatePointSizeFont(canvas.context, "Arial", 14, 7, 0, 1);
    LOGFONTA lf{};
    GetObjectA(font, sizeof lf, &lf);
    EXPECT_GT(lf.lfWidth, 0);
    EXPECT_EQ(lf.lfWeight, FW_DONTCARE);
    DeleteObject(font);
}

TEST_F(TextBoxTest, FontIsGivenBackAfterTheBox) {
    ColorCanvas canvas(100, 100);
    HGDIOBJ before = GetCurrentObject(canvas.context, OBJ_FONT);
    SetBkMode(canvas.context, OPAQUE);
    TextBoxParams box;
    InitTextBox(&box, "abc", -1, 0, 0, 100, 100, "A font name longer than forty-nine characters, cut to fit", 12, 0, 0,
                0, 0);
    EXPECT_EQ(std::strlen(box.fontName), 49u);
    SelectTextBoxFont(&box);
    EXPECT_NE(gTextBoxFont, nullptr);
    EXPECT_EQ(GetCurrentObject(canvas.context, OBJ_FONT), HGDIOBJ(gTextBoxFont));
    EXPECT_EQ(GetBkMode(canvas.context), TRANSPARENT);
    RestoreTextBoxFont(&box);
    EXPECT_EQ(gTextBoxFont, nullptr);
    EXPECT_EQ(GetCurrentObject(canvas.context, OBJ_FONT), before);
    // An opaque box leaves the background mode alone.
    SetBkMode(canvas.context, OPAQUE);
    box.opaque = 1;
    SelectTextBoxFont(&box);
    EXPECT_EQ(GetBkMode(canvas.context), OPAQUE);
    RestoreTextBoxFont(&box);
}

} // namespace
