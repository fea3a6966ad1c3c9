// The preview set-up, show_prev and the unload handler against a recording window api.
#include "preview/preview_setup.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <optional>
#include <string>
#include <vector>

#include "platform/image_control.h"
#include "desktop/window_api.h"

using namespace glimmerfen;

namespace {

// Fits a positive 32-bit integer, so the casts to std::int32_t below keep its value.
constexpr HWND kPane = 0x1c00007;

// Answers for one pane and records every call, with handles shown as "pane" or "own".
struct RecordingWindowApi : WindowApi {
    // Left, top, right and bottom, 152 by 112 pixels. It lies away from the origin, so a preview
    // placed by screen coordinates instead of the pane's would show up at 40, 30.
    RECT pane_rect{40, 30, 40 + 152, 30 + 112};
    LONG style = static_cast<LONG>(0x96000000u);  // popup, visible, clip siblings
    // Zero until GetWindowLongA learns the handle; before that, name() prints the preview's window
    // as a number.
    HWND own = 0;
    std::vector<std::string> calls;

    std::string name(HWND w) const {
        if (w == kPane) return "pane";
        if (w != 0 && w == own) return "own";
        return std::to_string(w);
    }
    BOOL GetWindowRect(HWND w, RECT* r) override {
        calls.push_back("GetWindowRect(" + name(w) + ")");
        // Fails for every handle but the pane's and leaves the rectangle untouched, which is how
        // the tests present a handle that names no window.
        if (w != kPane) return 0;
        *r = pane_rect;
        return 1;
    }
    // Takes whichever window is asked about as the preview's own, before the call is recorded, so
    // this call and later ones read "own". A test then compares that handle with the form's.
    LONG GetWindowLongA(HWND w, int index) override {
        own = w;
        calls.push_back("GetWindowLongA(" + name(w) + "," + std::to_string(index) + ")");
        return style;
    }
    LONG SetWindowLongA(HWND w, int index, LONG value) override {
        // Printed unsigned so that expected values can be written as such: 0xD6000000 appears as
        // 3590324224, not as a negative number.
        calls.push_back("SetWindowLongA(" + name(w) + "," + std::to_string(index) + "," +
                        std::to_string(static_cast<std::uint32_t>(value)) + ")");
        // Returns the earlier style, as the Win32 call does; the new one is only recorded, not
        // stored.
        return style;
    }
    HWND SetParent(HWND child, HWND parent) override {
        calls.push_back("SetParent(" + name(child) + "," + name(parent) + ")");
        return 1;
    }
    BOOL PostMessageA(HWND w, UINT m, WPARAM wp, LPARAM lp) override {
        calls.push_back("PostMessageA(" + name(w) + "," + std::to_string(m) + "," + std::to_string(wp) + "," +
                        std::to_string(lp) + ")");
        return 1;
    }
};

}  // namespace

// The start record holds twips and the form pixels. Each axis has its own scale: 152 x 15 = 2280
// and 112 x 12 = 1344.
TEST(PreviewSetup, MeasuresThePaneInTwipsAndLaysThePictureOverIt) {
    struct Case {
        int width, height;  // pixels
        TwipsScale scale;
        std::int32_t twips_w, twips_h;
    } cases[] = {
        {152, 112, {15, 15}, 2280, 1680},
        {152, 112, {12, 12}, 1824, 1344},
        {152, 112, {15, 12}, 2280, 1344},
        // Beyond 16 bits in twips: kept whole in the wider integer. Larger than the
        // offscreen screen (800 x 800): the window is cut to the screen.
        {3000, 2400, {15, 15}, 45000, 36000},
    };
    for (const Case& c : cases) {
        RecordingWindowApi api;
        api.pane_rect = {40, 30, 40 + c.width, 30 + c.height};
        PreviewStart start = preview_setup(static_cast<std::int32_t>(kPane), api, c.scale);
        const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) + " at " +
                                 std::to_string(c.scale.x) + "/" + std::to_string(c.scale.y);
        ASSERT_TRUE(start.form) << what;
        EXPECT_EQ(start.win.left, 0) << what;
        EXPECT_EQ(start.win.top, 0) << what;
        EXPECT_EQ(start.win.width, c.twips_w) << what;
        EXPECT_EQ(start.win.height, c.twips_h) << what;

        const frmPrev& form = *start.form;
        // For 3000 by 2400 this is 800 by 800, while the twips above still describe the whole
        // pane.
        const QSize shown = QSize(c.width, c.height).boundedTo(QGuiApplication::primaryScreen()->virtualSize());
        EXPECT_TRUE(form.isVisible()) << what;
        EXPECT_EQ(form.geometry(), QRect(QPoint(0, 0), shown)) << what;
        const ImageControl& prev = form.prev();
        EXPECT_TRUE(prev.isVisible()) << what;
        EXPECT_TRUE(prev.Stretch()) << what;
        EXPECT_EQ(prev.geometry(), QRect(QPoint(0, 0), shown)) << what;
        // The picture keeps its own pixel size; it is the control that takes the size of the
        // window.
        EXPECT_EQ(prev.Picture().size(), QSize(185, 136)) << what;
    }
}

// The child bit is 0x40000000. In the top byte 0x96 | 0x40 = 0xD6, so the popup bit stays set, and
// a style that already has the child bit is written back unchanged.
TEST(PreviewSetup, AddsOnlyTheChildBitThenPutsTheWindowIntoThePane) {
    struct Case {
        std::uint32_t style_before, style_written;
    } cases[] = {
        {0x96000000u, 0xD6000000u},
        {0x00000000u, 0x40000000u},
        {0x40000000u, 0x40000000u},
        {0xFFFFFFFFu, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        RecordingWindowApi api;
        api.style = static_cast<LONG>(c.style_before);
        PreviewStart start = preview_setup(static_cast<std::int32_t>(kPane), api, {15, 15});
        ASSERT_TRUE(start.form);
        EXPECT_EQ(api.own, start.form->hWnd()) << "the style read is the preview window's own";
        // Comparing the whole list fixes the order as well: the pane is measured first, and the
        // child style is written before SetParent, as Win32 asks. Index -16 is GWL_STYLE.
        const std::vector<std::string> expected{
            "GetWindowRect(pane)",
            "GetWindowLongA(own,-16)",
            "SetWindowLongA(own,-16," + std::to_string(c.style_written) + ")",
            "SetParent(own,pane)",
        };
        EXPECT_EQ(api.calls, expected) << std::hex << c.style_before;
    }
}

// The failed measurement must end the set-up: no form is made, the sizes stay zero and no further
// window call follows.
TEST(PreviewSetup, AHandleThatNamesNoWindowLoadsNothing) {
    // -5 is the unsigned window id 4294967291, not a small negative one.
    for (std::int32_t handle : {0, 1234, -5}) {
        RecordingWindowApi api;
        PreviewStart start = preview_setup(handle, api, {15, 15});
        EXPECT_FALSE(start.form) << handle;
        EXPECT_EQ(start.win.width, 0) << handle;
        EXPECT_EQ(start.win.height, 0) << handle;
        const std::string named = std::to_string(static_cast<std::uint32_t>(handle));
        EXPECT_EQ(api.calls, std::vector<std::string>{"GetWindowRect(" + named + ")"}) << handle;
    }
}

TEST(frmPrev, UnloadPostsCloseToItsOwnWindowAndEndsOnce) {
    RecordingWindowApi api;
    PreviewStart start = preview_setup(static_cast<std::int32_t>(kPane), api, {15, 15});
    ASSERT_TRUE(start.form);
    frmPrev& form = *start.form;
    int unloaded = 0;
    QObject::connect(&form, &frmPrev::unloaded, [&] { ++unloaded; });
    // Drops the calls made by the set-up, so that only those of unloading are compared.
    api.calls.clear();

    form.unload();
    // Message 16 is WM_CLOSE. The recording api does not deliver it, so the test closes the form
    // itself below.
    EXPECT_EQ(api.calls, std::vector<std::string>{"PostMessageA(own,16,0,0)"});
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(unloaded, 1);

    // The close that the handler posted, or any later one, finds the form already unloaded.
    form.close();
    form.unload();
    // Runs whatever the two calls may have queued, so that a late second signal would still be
    // counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(unloaded, 1);
    EXPECT_EQ(api.calls.size(), 1u);
}

// Starts from close() instead of unload() and must end the same way: one signal and one posted
// WM_CLOSE.
TEST(frmPrev, ClosingTheWindowFromOutsideUnloadsIt) {
    RecordingWindowApi api;
    PreviewStart start = preview_setup(static_cast<std::int32_t>(kPane), api, {15, 15});
    ASSERT_TRUE(start.form);
    int unloaded = 0;
    QObject::connect(start.form.get(), &frmPrev::unloaded, [&] { ++unloaded; });
    api.calls.clear();
    start.form->close();
    EXPECT_EQ(unloaded, 1);
    EXPECT_EQ(api.calls, std::vector<std::string>{"PostMessageA(own,16,0,0)"});
}
