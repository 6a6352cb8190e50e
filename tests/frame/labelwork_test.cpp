// The work a person puts into a label layout, kept through the running program: `vintrel` started
// headless with an input script, the layout and output files it writes read back, the alerts it
// shows listed by the script's `messages` line.
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "layout/globals/sheet.h"
#include "layout/items.h"
#include "layout/layoutfile.h"
#include "tests/support/decode.h"
#include "tests/support/fixture.h"
#include "toolbox/memory.h"

#ifndef VINTREL_PROGRAM
#error "VINTREL_PROGRAM names the program under test"
#endif

namespace {

std::string ReadAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class LabelWorkTest : public VintrelTest {
  protected:
    // Runs the program with the script and the arguments; its exit code (-1 when it had to be
    // stopped after `limit` tenths of a second).
    int Run(const std::string &script, const std::vector<std::string> &arguments = {}, int limit = 300) {
        const std::string scriptPath = TempDir() + "/script.txt";
        std::ofstream(scriptPath) << script;
        trace_ = TempDir() + "/trace.txt";
        remove(trace_.c_str());
        const pid_t child = fork();
        if (child == 0) {
            setenv("VINTREL_INPUT", scriptPath.c_str(), 1);
            setenv("VINTREL_TRACE", trace_.c_str(), 1);
            setenv("VINTREL_HEADLESS", "1", 1);
            setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
            std::vector<char *> argv;
            argv.push_back(const_cast<char *>(VINTREL_PROGRAM));
            for (const std::string &a : arguments)
                argv.push_back(const_cast<char *>(a.c_str()));
            argv.push_back(nullptr);
            execv(VINTREL_PROGRAM, argv.data());
            _exit(127);
        }
        int status = 0;
        for (int waited = 0; waited < limit; ++waited) {
            if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            usleep(100000);
        }
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return -1;
    }

    std::vector<std::string> Trace() const { return Lines(ReadAll(trace_)); }
    bool Traced(const std::string &step) const {
        const auto lines = Trace();
        return std::find(lines.begin(), lines.end(), step) != lines.end();
    }
    int TracedCount(const std::string &step) const {
        const auto lines = Trace();
        return int(std::count(lines.begin(), lines.end(), step));
    }

    // A label layout of 2 by 1 inch with one item of `kind` at `bounds`, written as `name` in the
    // test's folder; the globals are left empty again. Its path.
    std::string WriteLayout(const std::string &name, int16_t kind, Rect bounds,
                            const std::function<void(LayoutItem *)> &more = nullptr) {
        gSheet.labelWidth = 1440;
        gSheet.labelHeight = 720;
        EXPECT_EQ(NewLayoutItem(), 0);
        LayoutItem *item = gItems[gSheet.lastItemIndex];
        item->kind = kind;
        SetItemDefaults(gSheet.lastItemIndex);
        item->bounds = bounds;
        if (more) more(item);
        const std::string path = TempDir() + "/" + name;
        EXPECT_EQ(WriteLayoutDocument(path.c_str(), false), 0);
        DisposeItemList(gItems, &gSheet);
        gSheet = SheetLayout{};
        gSheet.lastItemIndex = -1;
        return path;
    }

    std::string trace_;
};

} // namespace

// A label layout exported (PC EPS Illustrator, File > Export), then saved with Save As: the file
// written is the layout, which opens again with its item (the export used to leave the program in
// single-code mode, so that Save As wrote another EPS in the layout's place).
TEST_F(LabelWorkTest, ExportThenSaveAsWritesTheLayout) {
    const std::string document = WriteLayout("shelf.lbl", kItemBarcode, Rect{10, 10, 120, 60});
    const std::string eps = TempDir() + "/label.eps", after = TempDir() + "/after.lbl";
    ASSERT_EQ(Run("clock manual\nmenu Vintrel 13308\nmenu Vintrel 12905\nanswer " + eps +
                      "\nmenu Vintrel 12904\nanswer " + after + "\nmenu Vintrel 12914\nkey RETURN\n",
                  {document}),
              0);
    EXPECT_TRUE(Traced("SaveOutput"));
    EXPECT_TRUE(Traced("SaveLayoutFile 1"));
    const std::string saved = ReadAll(after);
    ASSERT_FALSE(saved.empty()) << "nothing saved";
    EXPECT_NE(saved.substr(0, 4), "%!PS");
    ASSERT_EQ(ReadLayoutDocument(after.c_str()), kLayoutReadDone);
    EXPECT_EQ(gSheet.labelWidth, 1440);
    ASSERT_EQ(gSheet.lastItemIndex, 0);
    EXPECT_EQ(gItems[0]->kind, kItemBarcode);
    DisposeItemList(gItems, &gSheet);
}

// A text item made with the text tool: its text field clicked, "Shelf Label" typed, then the Size
// field clicked (the field loses the keyboard) and the layout saved. The saved item holds the text
// as typed (the click used to leave the new item's blank in front of it) in the font the palette
// shows.
TEST_F(LabelWorkTest, TextTypedForANewTextItemIsKeptWhenTheFieldLosesTheKeys) {
    const std::string document = WriteLayout("text.lbl", kItemBarcode, Rect{100, 5, 140, 20});
    const std::string palette = TempDir() + "/palette.png";
    ASSERT_EQ(Run("clock manual\nclick Tools 35 45\nclick \"" + document +
                      "\" 60 150\nclick Vintrel#2 60 70\ntext Shelf Label\nclick Vintrel#2 70 152\n"
                      "pngclient Vintrel#2 " +
                      palette + "\nmenu Vintrel 12903\nmenu Vintrel 12914\nkey RETURN\n",
                  {document}),
              0);
    EXPECT_TRUE(Traced("SaveLayoutFile 0"));
    ASSERT_EQ(ReadLayoutDocument(document.c_str()), kLayoutReadDone);
    ASSERT_EQ(gSheet.lastItemIndex, 1);
    const LayoutItem *text = gItems[1];
    EXPECT_EQ(text->kind, kItemText);
    ASSERT_NE(text->extra, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char *>(HLock(text->extra)), "Shelf Label");
    HUnlock(text->extra);
    EXPECT_STREQ(text->humanFont + 1, "Helvetica") << "the font the palette shows";
    DisposeItemList(gItems, &gSheet);
}
