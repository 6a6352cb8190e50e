// Variable data: serial counters in three bases, padding, hyphens, import records from files
// with CR LF, LF and CR line ends, quoted fields, merge templates, linked texts, the personal
// details file and backslash escapes. Every routine is fed texts longer than its buffers once.
#include "layout/variable.h"

#include "platform/gdi/gdi.h"
#include "platform/shell/shell.h"
#include "symbology/codetypes.h"
#include "symbology/settings.h"
#include "tests/layout/layout_fixture.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Binary mode keeps CR, LF and zero bytes as they are, which the line-end tests depend on. The
// stream closes on return, so the file is complete before the code under test opens it.
void WriteFile(const std::string &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Takes copies, because the next ReadImportRecord writes into the same gImportRecord.
std::vector<std::string> Fields(int count) {
    std::vector<std::string> fields;
    for (int i = 0; i < count; i++)
        fields.push_back(gImportRecord[i]);
    return fields;
}

} // namespace

class VariableTest : public LayoutTest {
  protected:
    // Closes whatever import file a test left open. A number of 0 means none, so a test that
    // closes a file itself must set the number to 0 or open another in its place.
    void TearDown() override {
        if (gImportRefNum) FSClose(gImportRefNum);
        if (gSecondImportRefNum) FSClose(gSecondImportRefNum);
        LayoutTest::TearDown();
    }

    // Writes the import file and opens it as gImportRefNum (or the second file).
    static void OpenImport(const std::string &bytes, bool second = false) {
        const std::string name = second ? "second.txt" : "import.txt";
        WriteFile(name, bytes);
        Str255 path;
        SetPString(path, name);
        int16_t ref = 0;
        // A failed ASSERT leaves only this helper, not the test that called it; the global file
        // number then keeps its old value.
        ASSERT_EQ(HOpen(0, 0, path, 0, &ref), 0);
        (second ? gSecondImportRefNum : gImportRefNum) = ref;
    }

    // Reads every record of the open import file: the first `count` fields of each.
    static std::vector<std::vector<std::string>> ReadAll(int count) {
        std::vector<std::vector<std::string>> records;
        // The limit of 50 ends the loop even if the reader never reports the end of the file.
        for (int i = 0; i < 50; i++) {
            const int end = ReadImportRecord();
            // Stored before the end is tested, because the call that reports the end can still
            // deliver a record. A file that closes with a line end therefore gives one last record
            // of empty fields.
            records.push_back(Fields(count));
            if (end) break;
        }
        return records;
    }

    // The program's own routine makes the path, and StandInNativePath turns it into one that the
    // standard file functions of the test can open.
    static std::string DetailsPath() {
        char path[1024];
        MakeAppDataPath(path, "data.dfb");
        return StandInNativePath(path);
    }
};

// Each row feeds the result back in as the next counter. An empty result means the series is over:
// 0100 + 1 passes the end 0100, and 0090 goes to 0095 and then past 0099. In base 94 the increment
// is still decimal: "!~" is 93, plus 1 is 94, written as the digits 1 and 0, "\"!".
TEST_F(VariableTest, SerialCountersStepInTheirBase) {
    const struct {
        const char *counter, *increment, *end;
        int base;
        std::vector<std::string> steps;
    } rows[] = {
        {"0098", "0001", "0100", kBaseDecimal, {"0099", "0100", ""}},
        {"00FF", "0001", "FFFF", kBaseHex, {"0100", "0101"}},
        {"00ff", "0001", "ffff", kBaseHex, {"0100"}}, // small letters read, written capital
        {"~", "1", "~", kBase94, {""}},               // a carry out of the only position
        {"!~", "01", "~~", kBase94, {"\"!", "\"\""}}, // "~" is 93: the carry moves left
        {"9", "1", "9", kBaseDecimal, {""}},          // the width never grows
        {"0090", "0005", "0099", kBaseDecimal, {"0095", ""}},
        {"0003", "0010", "9999", kBaseDecimal, {"0013", "0023"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.counter);
        // Full-size copies that can be written to, since the step changes the counter and may also
        // change the end text.
        char counter[kItemTextSize], end[kItemTextSize], increment[kItemTextSize];
        std::strcpy(counter, row.counter);
        std::strcpy(end, row.end);
        std::strcpy(increment, row.increment);
        // The width is passed as the index of the last character, one less than the length: 3 for
        // "0098".
        const int w = int(std::strlen(row.counter)) - 1;
        for (const std::string &expected : row.steps) {
            // The counter is both source and destination, so the routine has to work in place.
            StepSerialNumber(counter, end, increment, w, row.base, counter);
            EXPECT_EQ(std::string(counter), expected);
        }
        // The end text is changed to capitals as well, so "ffff" can be compared with the capitals
        // written into the counter.
        if (row.base == kBaseHex) {
            EXPECT_STREQ(end, "FFFF");
        }
    }
}

TEST_F(VariableTest, SerialTextsShorterThanTheWidthAreNeverWrittenPast) {
    // The X after the closing zero is a marker. With a width index of 6 the routine must stop at
    // the end of the text and leave the marker alone.
    char counter[8] = {'1', '2', 0, 'X', 'X', 0, 0, 0};
    char end[8] = "9";
    char increment[8] = "";
    StepSerialNumber(counter, end, increment, 6, kBaseDecimal, counter);
    EXPECT_EQ(counter[3], 'X');
    EXPECT_STREQ(end, "9");
    EXPECT_STREQ(increment, "");
    // Each text fills its buffer up to the closing zero. The increment is all zeros with a final
    // 1, so only the last digit of the counter changes, from 1 to 2.
    char big[kItemTextSize], bigEnd[kItemTextSize], step[kItemTextSize];
    std::memset(big, '1', sizeof big - 1);
    std::memset(bigEnd, '9', sizeof bigEnd - 1);
    std::memset(step, '0', sizeof step - 1);
    big[kItemTextSize - 1] = bigEnd[kItemTextSize - 1] = step[kItemTextSize - 1] = 0;
    step[kItemTextSize - 2] = '1';
    StepSerialNumber(big, bigEnd, step, 100000, kBaseDecimal, big); // a width past every buffer
    EXPECT_EQ(std::strlen(big), size_t(kItemTextSize - 1));
    EXPECT_EQ(big[kItemTextSize - 2], '2');
}

TEST_F(VariableTest, PaddingAndHyphens) {
    char text[16] = "42";
    // The arguments are the present length and the wanted one: three zeros go in front of "42".
    PadLeftWithZeros(text, 2, 5);
    EXPECT_STREQ(text, "00042");
    std::strcpy(text, "123456");
    // A text already longer than the wanted length is cut at the right to its first four
    // characters, not left alone.
    PadLeftWithZeros(text, 6, 4);
    EXPECT_STREQ(text, "1234");
    text[0] = 0;
    PadLeftWithZeros(text, 0, 3);
    EXPECT_STREQ(text, "000");

    char out[8];
    // In Code 39 the hyphen is a character of the code and stays; for EAN 13 it only separates
    // digits and is removed.
    gCodeFamily = kFamilyCode39;
    EXPECT_EQ(StripHyphens("AB-12", 5, out, sizeof out), 5);
    EXPECT_STREQ(out, "AB-12");
    gCodeFamily = kFamilyEan13;
    EXPECT_EQ(StripHyphens("501-234-5", 9, out, sizeof out), 7);
    EXPECT_STREQ(out, "5012345");
    EXPECT_EQ(gStrippedLength, 7);
    // The count is 3, so only "12-" is read, and the hyphen is then dropped.
    StripHyphens("12-34", 3, out, sizeof out); // count characters of the source
    EXPECT_STREQ(out, "12");
    // Seven characters and the closing zero fill the eight bytes.
    StripHyphens("1234567890", 10, out, sizeof out); // cut to the destination
    EXPECT_STREQ(out, "1234567");
}

// In several rows a short record shows fields of the one before: "d,e" after "a,b,c" gives d, e,
// c. The reading that meets the end of the file clears them. Quotes are dropped in kind 0 too, but
// there a comma inside them still separates fields.
TEST_F(VariableTest, ImportFilesOfEveryKindAndLineEnd) {
    const struct {
        const char *name;
        int kind, recordEnd;
        std::string bytes;
        std::vector<std::vector<std::string>> records;
    } rows[] = {
        {"CR LF", kImportCommas, 0, "a,b,c\r\nd,e\r\n", {{"a", "b", "c"}, {"d", "e", "c"}, {"", "", ""}}},
        {"LF alone", kImportCommas, 0, "a,b\nc,d\n", {{"a", "b"}, {"c", "d"}, {"", ""}}},
        {"LF found in the first line", kImportCommas, '\n', "a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
        {"CR alone", kImportCommas, 0, "a,b\rc,d\r", {{"a", "b"}, {"c", "d"}, {"", ""}}},
        {"tabs", kImportTabs, 0, "a\tb,c\r\n", {{"a", "b,c"}, {"", ""}}},
        {"semicolons", kImportMerge, 0, "a;b\r", {{"a", "b"}, {"", ""}}},
        {"basic", kImportBasic, 0, "a,b\nc\n", {{"a", "b"}, {"c", "b"}, {"", ""}}},
        {"quoted", kImportQuoted, 0, "a,\"b,c\",d\r", {{"a", "b,c", "d", ""}, {"", "", "", ""}}},
        {"quotes in kind 0", kImportCommas, 0, "a,\"b,c\",d\r", {{"a", "b", "c", "d"}, {"", "", "", ""}}},
        {"quoted doubled quotes", kImportQuoted, 0, "\"say \"\"hi\"\"\",x\r", {{"say hi", "x"}, {"", ""}}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Short records keep earlier fields, so without this the texts of one row would show up in
        // the next.
        std::memset(gImportRecord, 0, sizeof gImportRecord);
        gImportKind = row.kind;
        gImportRecordEnd = row.recordEnd;
        OpenImport(row.bytes);
        // The first expected record sets how many fields are compared, so a row can ask for more
        // fields than its file has.
        EXPECT_EQ(ReadAll(int(row.records[0].size())), row.records);
        FSClose(gImportRefNum);
        // Without the 0, TearDown would close the same number a second time.
        gImportRefNum = 0;
    }
}

TEST_F(VariableTest, ShortRecordsKeepEarlierFieldsUntilTheEnd) {
    gImportKind = kImportCommas;
    // The second record is shorter than the first and the third meets the end of the file, so one
    // file shows both rules: 4 and 5 stay after the second reading and are cleared by the third.
    OpenImport("1,2,3,4,5\r6,7,8\r9,10,11");
    EXPECT_EQ(ReadImportRecord(), 0);
    EXPECT_EQ(ReadImportRecord(), 0);
    EXPECT_EQ(Fields(5), (std::vector<std::string>{"6", "7", "8", "4", "5"}));
    EXPECT_EQ(ReadImportRecord(), 1); // the last line has no record end
    EXPECT_EQ(Fields(5), (std::vector<std::string>{"9", "10", "11", "", ""}));
}

TEST_F(VariableTest, LongFieldsAndLongLines) {
    gImportKind = kImportCommas;
    // Makes 21 fields on one line, the first longer than its place in the record: one of 300
    // characters, "next", and then the numbers 3 to 21.
    std::string line = std::string(300, 'x') + ",next";
    for (int i = 3; i <= 21; i++)
        line.append(",").append(std::to_string(i));
    OpenImport(line + "\r");
    // Not the end, although the line is not used up: one call takes at most 19 fields, and the
    // next call starts at the text "20".
    EXPECT_EQ(ReadImportRecord(), 0);
    // The 45 characters too many are dropped and must not run into the second field, which is
    // checked next.
    EXPECT_EQ(std::string(gImportRecord[0]), std::string(255, 'x')); // cut inside its field
    EXPECT_STREQ(gImportRecord[1], "next");
    EXPECT_STREQ(gImportRecord[18], "19");
    EXPECT_STREQ(gImportRecord[19], ""); // field 20 is never read
    EXPECT_EQ(ReadImportRecord(), 0);    // more than 19 fields go on as the next record
    EXPECT_STREQ(gImportRecord[0], "20");
    EXPECT_STREQ(gImportRecord[1], "21");
}

TEST_F(VariableTest, SecondImportFileGivesTheHumanText) {
    gImportKind = kImportCommas;
    OpenImport("a\rb\r");
    OpenImport("first\r\nsecond\r", true);
    // While this is set, each ReadImportRecord also takes one line from the second file into
    // gImportedHumanText.
    gSecondImportOpen = 1;
    ReadImportRecord();
    EXPECT_STREQ(gImportedHumanText, "first");
    ReadImportRecord();
    // Lines of this file end at the CR alone, so the LF of a CR LF pair becomes the first
    // character of the next line.
    EXPECT_STREQ(gImportedHumanText, "\nsecond"); // a line feed stays like any other byte
    char line[4];
    FSClose(gSecondImportRefNum);
    OpenImport(std::string(300, 'y') + "\r", true);
    // The limit of 3 leaves room for the closing zero in line[4]. The three characters are used
    // up, so the next reading starts after them.
    EXPECT_EQ(ReadFileLine(line, 3, gSecondImportRefNum), 3);
    EXPECT_STREQ(line, "yyy");
    ReadImportRecord();
    // 297 characters are left on the line, and the text is cut to 254. The first import file is
    // already at its end by then, but the second is still read.
    EXPECT_EQ(std::string(gImportedHumanText), std::string(254, 'y'));
}

TEST_F(VariableTest, MergeTemplates) {
    // Templates count fields from 1, so <<1>> means gImportRecord[0]; <<0>> gives the same field.
    std::strcpy(gImportRecord[0], "a");
    std::strcpy(gImportRecord[1], "b");
    std::strcpy(gImportRecord[2], "c");
    // Only spaces: the merge must treat this field as empty and not copy the spaces.
    std::strcpy(gImportRecord[4], "   ");
    std::strcpy(gImportRecord[7], "eight");
    std::strcpy(gImportRecord[19], "twenty");
    const struct {
        std::string text;
        std::string merged;
    } rows[] = {
        {"<<2>>-<<0>>", "b-a"},
        {"<<3>>", "c"},
        {"x<<5>>y", "xy"},            // a blank field adds nothing
        {"<<1>> and <<3", "a and c"}, // no closing: field 3, the rest dropped
        {"<<3 and more", "c"},
        {"<<2>>tail<<1", "btaila"},
        {"<<25>>|<<-1>>|<<21>>", "||"}, // outside 1..20
        {"<<20>>", "twenty"},
        {"<<0x2>><<010>>", "beight"}, // hexadecimal and octal as "%i" reads them
        {"<<x>>", "a"},               // no number counts as 0: field 1
        {"plain", "plain"},
        {"", ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        // The template is a Pascal string, so its length goes in front as one byte. The texts in
        // the table are short enough for that.
        const std::string mergeTemplate = char(row.text.size()) + row.text;
        char result[512];
        // Returns the length of the merged text, not counting the closing zero.
        EXPECT_EQ(MergeImportFields(result, sizeof result, mergeTemplate.c_str()), int(row.merged.size()));
        EXPECT_EQ(std::string(result), row.merged);
    }
    // The result is bounded by its buffer.
    std::memset(gImportRecord[0], 'z', 255);
    // The byte 0x0f is the length, 15, for three marks of five characters. They would merge to 765
    // characters, of which 99 and the zero fit into the small buffer.
    const std::string many = "\x0f<<1>><<1>><<1>>";
    char small[100];
    EXPECT_EQ(MergeImportFields(small, sizeof small, many.c_str()), 99);
    EXPECT_EQ(std::string(small), std::string(99, 'z'));
}

TEST_F(VariableTest, BlankTexts) {
    // An empty text does not count as blank: there must be at least one character, and nothing but
    // white space.
    EXPECT_FALSE(IsBlankText(""));
    EXPECT_TRUE(IsBlankText(" \t\r\n"));
    EXPECT_FALSE(IsBlankText(" a "));
}

TEST_F(VariableTest, LinkedTexts) {
    // The links name items by index, so the order of these calls matters: they become items 0, 1
    // and 2.
    const int zero = AddItem(kItemText);
    const int one = AddItem(kItemBarcode);
    const int empty = AddItem(kItemText);
    std::strcpy(gItems[zero]->data, "(ignored)");
    // Only the part before the first \x0b is the source of a link. GS1 starts at the first
    // parenthesis, dropping the x, and ends each group with a CR; Text takes the part as it
    // stands.
    std::strcpy(gItems[one]->data, "x(01)09501101530003(10)ABC\x0bP\x0bS");
    gItems[empty]->data[0] = 0;
    const struct {
        const char *text;
        const char *resolved;
    } rows[] = {
        {"<<Code,Item=1,Type=GS1>>", "(01)09501101530003\r(10)ABC\r"},
        {"before <<Code,Item=1,Type=Text>> after", "x(01)09501101530003(10)ABC"},
        {"<<Code,Item=7,Type=GS1>>", "<<Code,Item=7,Type=GS1>>"}, // names no item
        {"<<Code,Item=-1,Type=GS1>>", "<<Code,Item=-1,Type=GS1>>"},
        {"<<Code,Item=2,Type=GS1>>", "<<Code,Item=2,Type=GS1>>"}, // an empty source
        {"<<Code,Item=0,Type=GS1>>", "(ignored)\r"},
        {"no link", "no link"},
        {"<<open only", "<<open only"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        char text[256];
        std::strcpy(text, row.text);
        // The link replaces the whole text, including the words around it, and the result is the
        // buffer that was passed in. A link that cannot be followed leaves the text as it was.
        EXPECT_EQ(ResolveLinkedText(text, sizeof text), text);
        EXPECT_STREQ(text, row.resolved);
    }
    std::strcpy(gItems[zero]->data, "no parentheses");
    char text[64] = "<<Code,Item=0,Type=GS1>>";
    ResolveLinkedText(text, sizeof text);
    EXPECT_STREQ(text, "no parentheses"); // not laid out as GS1
    char small[8];
    // Seven characters and a zero fill the buffer exactly. This shows that the number after the
    // equals sign is enough to find the item.
    std::strcpy(small, "<<,=1>>");
    ResolveLinkedText(small, sizeof small);
    EXPECT_STREQ(small, "x(01)09"); // cut to the buffer
    char none[4] = "";
    // An empty text gives a null result, so a caller must check the pointer before using it.
    EXPECT_EQ(ResolveLinkedText(none, sizeof none), nullptr);
}

TEST_F(VariableTest, PersonalDetails) {
    // The text fields are 256 bytes each and start at offset 1. This length ends where the logo
    // begins, with its size in digits and then its bytes.
    std::string file(1794, '\0');
    // Replaces bytes in place without changing the length, so the later offsets stay right.
    auto put = [&](int offset, const std::string &text) { file.replace(offset, text.size(), text); };
    // A text ends at the first CR, and the address below shows the same for a LF; the rest of the
    // field is ignored.
    put(1, "Jane Doe\rignored");
    put(257, "Acme Ltd");
    put(513, "1 Road\nTown");
    put(769, std::string(256, 'p')); // runs into the next field: 255 characters
    put(1281, "logo.bmp");
    put(1537, "memo");
    // Added after the fields: the size 5, then the five bytes of the logo.
    file += "5LOGO!";
    WriteFile(DetailsPath(), file);

    const struct {
        const char *name;
        const char *result;
    } rows[] = {{"Name", "Jane Doe"},
                {"Company Name", "Acme Ltd"},
                {"Address", "1 Road"},
                {"Website", ""},
                {"Memo", "memo"},
                {"Xylophone", ""},
                {"", ""}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Str255 name, result;
        SetPString(name, row.name);
        // No handle is passed, so only the text is wanted. A name that is not known, or an empty
        // one, gives an empty text.
        ReadPersonalDetail(name, result, nullptr);
        EXPECT_EQ(PString(result), row.result);
        // The Pascal text is also closed with a zero, so result + 1 can be used as a C string.
        EXPECT_EQ(result[result[0] + 1], 0);
    }
    Str255 name, result;
    SetPString(name, "Phone");
    ReadPersonalDetail(name, result, nullptr);
    // The field has no zero inside it. 255 is the most a Pascal length byte can hold, so the last
    // character is cut and nothing of the next field is read.
    EXPECT_EQ(PString(result), std::string(255, 'p'));

    SetPString(name, "Logo");
    // Starts at size 0; reading the logo makes the handle as large as the logo.
    Handle logo = NewHandle(0);
    ReadPersonalDetail(name, result, logo);
    EXPECT_EQ(PString(result), "logo.bmp");
    EXPECT_EQ(GetHandleSize(logo), 5);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(HLock(logo)), 5), "LOGO!");
    HUnlock(logo);

    // A logo length that the file does not hold gives no logo bytes.
    WriteFile(DetailsPath(), file.substr(0, 1794) + "999999LOGO");
    Handle none = NewHandle(0);
    ReadPersonalDetail(name, result, none);
    EXPECT_EQ(GetHandleSize(none), 0);
    DisposeHandle(none);
    DisposeHandle(logo);

    // A file too short for the field gives an empty text; no file gives the name itself.
    WriteFile(DetailsPath(), file.substr(0, 600));
    SetPString(name, "Website");
    ReadPersonalDetail(name, result, nullptr);
    EXPECT_EQ(PString(result), "");
    std::remove(DetailsPath().c_str());
    ReadPersonalDetail(name, result, nullptr);
    EXPECT_EQ(PString(result), "Website");
    // Returns 0 without creating the file that was just removed, as does the call for the sample
    // details; the last check looks for it.
    EXPECT_EQ(WritePersonalDetail(name, result, nullptr), 0);
    StoreSamplePersonalDetails();
    EXPECT_FALSE(std::ifstream(DetailsPath()).good()); // the details file is only read
}

TEST_F(VariableTest, TextLinesStopAtTheLimit) {
    // The length is given because the text has a zero in the middle; without it the string would
    // stop after "abcdef".
    WriteFile("lines.bin", std::string("abcdef\0gh", 9));
    FILE *file = std::fopen("lines.bin", "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(GetOpenFileSize(file), 9);
    Str255 line;
    // With a limit of 4 the d is read as well but not stored, so the file position moves past it.
    // The test goes back to the start before the next reading.
    EXPECT_EQ(ReadTextLine(line, file, 0, 4), 3); // the character that reaches the limit is dropped
    EXPECT_EQ(PString(line), "abc");
    std::fseek(file, 0, SEEK_SET);
    // Here the zero byte, passed as the end character, stops the line. It is used up too: six
    // characters are returned and the position is 7.
    EXPECT_EQ(ReadTextLine(line, file, 0, 100), 6);
    EXPECT_EQ(std::ftell(file), 7);
    std::fclose(file);

    file = std::fopen("handle.bin", "wb");
    Handle h = NewHandle(4);
    std::memcpy(HLock(h), "WXYZ", 4);
    HUnlock(h);
    // After this call and the next one the file holds the three bytes and a single zero. A null
    // handle is accepted and reports no error.
    EXPECT_EQ(WriteHandleBytes(file, h, 3), noErr);
    EXPECT_EQ(WriteHandleBytes(file, nullptr, 3), noErr);
    std::fclose(file);
    std::ifstream in("handle.bin", std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
              std::string("WXY\0", 4));
    file = std::fopen("handle.bin", "rb");
    // Asks for more than the file has: the result is eofErr, and count is changed to the four
    // bytes really read.
    int32_t count = 10;
    EXPECT_EQ(ReadHandleBytes(file, h, &count), eofErr);
    EXPECT_EQ(count, 4);
    std::fclose(file);
    DisposeHandle(h);
}

TEST_F(VariableTest, BackslashEscapes) {
    // Holds the clock at the second used for the expected texts, so the time and date rows cannot
    // change during the run.
    gGdiHooks.clock = [] { return time_t(1700000000); };
    const time_t pinned = 1700000000;
    struct tm local;
    // The expected texts are made in the local time zone, so the test gives the same result
    // wherever it runs.
    localtime_r(&pinned, &local);
    auto format = [&](const char *f) {
        char text[81];
        return std::string(text, std::strftime(text, sizeof text, f, &local));
    };
    // A backslash that starts no known escape is dropped and the character after it stays. A
    // double backslash opens a strftime pattern that runs to the next single one: "%Y-%j" is
    // expanded and the "!" follows as plain text.
    const struct {
        std::string text;
        std::string expanded;
    } rows[] = {
        {"\\1\\2\\3\\4", "\x86\x81\x80\x85"},
        {"a\\nb\\rc\\td", "a\nb\rc\td"},
        {"\\d065\\d255", "A\xff"},
        {"\\d99", "d99"},   // not three digits: the backslash is dropped
        {"\\d300", "d300"}, // no byte has that value
        {"\\x\\", "x"},
        {"\\<Time>", format("%H:%M:%S")},
        {"[\\<Date-DD/MM/YY>]", "[" + format("%d/%m/%y") + "]"},
        {"\\<Date-MM/DD/YY>", format("%m/%d/%y")},
        {"\\\\%Y-%j\\!", format("%Y-%j") + "!"},
        {"\\\\%Y", "%Y"}, // no closing backslash: both backslashes dropped
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        char result[128];
        // The source is passed with its length, and the return value is the length of the result.
        EXPECT_EQ(ExpandDataEscapes(row.text.data(), int(row.text.size()), result, sizeof result),
                  int(row.expanded.size()));
        EXPECT_EQ(std::string(result), row.expanded);
    }
    char small[4];
    // Three characters and the closing zero fill the buffer; the returned length is what was
    // stored, not what would have been needed.
    EXPECT_EQ(ExpandDataEscapes("abcdef", 6, small, sizeof small), 3);
    EXPECT_STREQ(small, "abc");
}
