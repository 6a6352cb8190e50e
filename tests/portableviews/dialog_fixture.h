// Fixture of the dialog tests: a visible owner window for the dialogs, whose WM_ENTERIDLE (sent
// by the modal loop whenever the dialog waits for input) runs the test's next step with the
// dialog window, so that a test clicks, types, looks and takes pictures while a dialog runs.
// Manual clock: waits take no time.
#pragma once

#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/user/input.h"
#include "platform/user/msgbox.h"
#include "platform/user/user.h"
#include "portableviews/portdialog.h"
#include "tests/platform/user/user_fixture.h" // Png, ReadPng
#include "tests/support/fixture.h"

class DialogTest : public VintrelTest {
  protected:
    typedef std::function<void(HWND dialog)> Step;

    void SetUp() override {
        VintrelTest::SetUp();
        StandInSetManualClock(true);
        WNDCLASSA wc{};
        wc.lpfnWndProc = OwnerProc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t(COLOR_WINDOW + 1));
        wc.lpszClassName = "PortViewsTestOwner";
        ASSERT_NE(RegisterClassA(&wc), 0);
        owner_ = CreateWindowExA(0, "PortViewsTestOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                                 nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(owner_, nullptr);
        StandInPumpMessages();
        PortableViews::gPortDialogOwner = owner_;
        current_ = this;
    }

    void TearDown() override {
        EXPECT_TRUE(steps_.empty()) << steps_.size() << " steps were not run";
        current_ = nullptr;
        VintrelTest::TearDown();
    }

    // Runs when the dialog next waits for input; steps run in the order given.
    void Then(Step step) { steps_.push_back(std::move(step)); }

    // The centre of a control of the dialog, in screen pixels.
    static POINT Centre(HWND dialog, int id) {
        RECT r{};
        GetWindowRect(GetDlgItem(dialog, id), &r);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    static void Click(HWND dialog, int id) {
        const POINT p = Centre(dialog, id);
        InjectClick(p.x, p.y);
    }
    // Clicks into an edit field and puts the caret at its end.
    static void ClickField(HWND dialog, int id) {
        Click(dialog, id);
        InjectKey(VK_END);
    }
    static std::string Text(HWND dialog, int id) {
        char text[512] = "";
        GetWindowTextA(GetDlgItem(dialog, id), text, sizeof text);
        return text;
    }
    static RECT ClientBounds(HWND dialog, int id) {
        RECT r{};
        GetWindowRect(GetDlgItem(dialog, id), &r);
        POINT topLeft{r.left, r.top};
        ScreenToClient(dialog, &topLeft);
        return RECT{topLeft.x, topLeft.y, topLeft.x + (r.right - r.left), topLeft.y + (r.bottom - r.top)};
    }
    static bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
    static bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

    // The client area of the dialog as a PNG in the test's folder, read back.
    Png Snapshot(HWND dialog, const char *name) {
        const std::string path = TempDir() + "/" + name + ".png";
        EXPECT_TRUE(StandInWriteWindowPng(dialog, path.c_str(), TRUE));
        return ReadPng(path);
    }

    HWND owner_ = nullptr;

  private:
    static LRESULT OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_ENTERIDLE && current_ && !current_->steps_.empty()) {
            Step step = std::move(current_->steps_.front());
            current_->steps_.pop_front();
            step(reinterpret_cast<HWND>(lParam));
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }

    std::deque<Step> steps_;
    static inline DialogTest *current_ = nullptr;
};

// A coded dialog under construction: a vertical root box with the controls added in order.
struct CodedDialog {
    std::vector<PortableViews::LayoutControl> controls;
    PortableViews::LayoutNode root;
    CodedDialog() { PortableViews::InitBoxNode(root, 0, 0, ""); }
    PortableViews::LayoutControl &Add(const char *title, int16_t kind, int16_t id, uint8_t isDefault = 0,
                                      int16_t resourceId = 0, int16_t maxLength = 0, const char *allowed = "",
                                      int16_t minLength = 0, int16_t required = 0, int16_t fixedWidth = 0) {
        PortableViews::LayoutNode node;
        PortableViews::AddDialogControl(controls, node, title, kind, id, isDefault, fixedWidth, resourceId, maxLength,
                                        allowed, minLength, required);
        root.children.push_back(node);
        return controls.back();
    }
    PortableViews::DialogDescription Description(const char *complete = "", const char *incomplete = "") {
        PortableViews::DialogDescription description;
        PortableViews::InitDialogDescription(description, "Test Dialog", root, complete, incomplete, 0);
        return description;
    }
};

// The beeps of that type played so far.
inline int CountBeeps(UINT type) {
    int n = 0;
    for (UINT beep : StandInBeeps())
        if (beep == type) n++;
    return n;
}
