// The real program's preview inside a pane made by another process, on a private Xvfb.
#include <X11/Xatom.h>
#include <gtest/gtest.h>

#include <QImage>
#include <chrono>
#include <optional>

#include "x_harness.h"

using namespace glimmerfen::test;

namespace {

// The reference picture is loaded on the first call and shared by later ones. RGB32 gives it
// direct colour values, whatever palette the file has. A failed load leaves a null image, which
// has no valid pixels, so each comparison against it would fail; the first test asserts on that
// before anything else.
const QImage& picture() {
    static const QImage gif = QImage(QStringLiteral(GLIMMERFEN_PREVIEW_GIF)).convertToFormat(QImage::Format_RGB32);
    return gif;
}

// Whether the screenshot pixel at (x, y) of a w x h area is the picture's own pixel at the
// place the stretch maps it to (give or take one source pixel for the rounding of the map).
bool picture_pixel_at(const QImage& shot, int x, int y) {
    const QImage& gif = picture();
    // Maps the centre of the screen pixel, x + 1/2, into the source; doubling both sides keeps it
    // in whole numbers. For example, a source 304 wide shown 152 wide sends x = 0 to 1 * 304 / 304
    // = 1 and x = 151 to 303. The screenshot must not be empty, since its size is the divisor.
    const int sx = (2 * x + 1) * gif.width() / (2 * shot.width());
    const int sy = (2 * y + 1) * gif.height() / (2 * shot.height());
    // At the picture's edge some of the nine neighbours lie outside, such as column -1 when sx is
    // 0; valid() skips them before pixel() reads them.
    for (int j = sy - 1; j <= sy + 1; ++j)
        for (int i = sx - 1; i <= sx + 1; ++i)
            if (gif.valid(i, j) && near_colour(shot.pixel(x, y), gif.pixel(i, j), 2)) return true;
    return false;
}

// The share of the area's pixels that are the stretched picture's.
double picture_share(const QImage& shot) {
    int hits = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) hits += picture_pixel_at(shot, x, y);
    // The cast comes before the division: in whole numbers, any share below the full area would be
    // 0.
    return double(hits) / (shot.width() * shot.height());
}

struct Geometry {
    int x, y, width, height;
    bool viewable;
};

// The position is relative to the parent window, so 0,0 for a preview means the pane's own
// top-left corner. Viewable requires the window and all its ancestors to be mapped. A failed query
// gives nullopt.
std::optional<Geometry> geometry_of(Display* d, Window w) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a)) return std::nullopt;
    return Geometry{a.x, a.y, a.width, a.height, a.map_state == IsViewable};
}

// The ids are copied out because Xlib's list has to be freed here. A failed query and a window
// without children both give an empty list.
std::vector<Window> children_of(Display* d, Window w) {
    Window root, parent, *children = nullptr;
    unsigned int n = 0;
    std::vector<Window> out;
    if (XQueryTree(d, w, &root, &parent, &children, &n) && children) {
        out.assign(children, children + n);
        XFree(children);
    }
    return out;
}

std::string name_of(Display* d, Window w) {
    char* name = nullptr;
    std::string out;
    if (XFetchName(d, w, &name) && name) {
        out = name;
        XFree(name);
    }
    return out;
}

class PreviewE2E : public ::testing::Test {
protected:
    std::map<std::string, std::string> env() const {
        auto e = x.env();
        // Points the program at the test's own directory, so the configuration of the account
        // running the tests has no influence.
        e["XDG_CONFIG_HOME"] = config.path();
        return e;
    }
    std::unique_ptr<Child> preview(const std::vector<std::string>& args) {
        std::vector<std::string> argv{program_path()};
        argv.insert(argv.end(), args.begin(), args.end());
        return std::make_unique<Child>(argv, env());
    }
    // The preview window inside `pane`, once it is shown there; 0 if none came.
    Window preview_window_in(Window pane, Ms timeout = 5s) {
        Window found = 0;
        eventually(
            [&] {
                // A window can exist and bear its name before it is mapped, so the lookup repeats
                // until it is viewable too. The result of the wait is not needed: after a timeout
                // `found` is still 0.
                for (Window w : children_of(x.connection(), pane)) {
                    auto g = geometry_of(x.connection(), w);
                    if (name_of(x.connection(), w) == "preview window" && g && g->viewable) found = w;
                }
                return found != 0;
            },
            timeout);
        return found;
    }
    // The pane's area on screen once the picture has been painted into it.
    QImage painted(int px, int py, int w, int h) {
        QImage shot;
        eventually(
            [&] {
                shot = x.grab(px, py, w, h);
                // The centre and the last pixel must both match, so a half-finished painting does
                // not count. After a timeout the last screenshot is still returned, and the
                // caller's own pixel checks report what is wrong with it.
                return picture_pixel_at(shot, w / 2, h / 2) && picture_pixel_at(shot, w - 1, h - 1);
            },
            3s);
        return shot;
    }
    // Time from `now` until the process ended; nullopt if it still runs after two seconds.
    static std::optional<Ms> time_to_exit(Child& c, std::chrono::steady_clock::time_point since) {
        // Waits longer than the one second allowed by the caller, so that a slightly late exit is
        // reported with its time.
        if (!c.wait_exit(2s)) return std::nullopt;
        return std::chrono::duration_cast<Ms>(std::chrono::steady_clock::now() - since);
    }

    Xvfb x;
    TempDir config;
};

}  // namespace

TEST_F(PreviewE2E, ShowsThePictureSqueezedOverThePaneAsItsChild) {
    ASSERT_FALSE(picture().isNull());
    struct Case {
        int width, height;
        std::vector<std::string> args;  // "ID" stands for the pane's number
    } cases[] = {
        {152, 112, {"/p", "ID"}},
        {152, 112, {"/p:ID"}},
        {152, 112, {" /p ID"}},  // one argument with a leading space
        {260, 70, {"/P", "ID"}},
    };
    for (const Case& c : cases) {
        ForeignWindow pane(x, "pane", c.width, c.height);
        std::vector<std::string> args;
        for (std::string a : c.args) {
            // Works on a copy, so the table keeps its placeholder. With a pane numbered 4194305,
            // "/p:ID" becomes "/p:4194305".
            if (auto at = a.find("ID"); at != std::string::npos) a.replace(at, 2, std::to_string(pane.id()));
            args.push_back(a);
        }
        const std::string what = "'" + args[0] + "' in " + std::to_string(c.width) + "x" + std::to_string(c.height);
        auto program = preview(args);

        const Window win = preview_window_in(pane.id());
        ASSERT_NE(win, 0u) << what << ": " << program->err();
        auto g = geometry_of(x.connection(), win);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->x, 0) << what;
        EXPECT_EQ(g->y, 0) << what;
        EXPECT_EQ(g->width, c.width) << what;
        EXPECT_EQ(g->height, c.height) << what;

        const QImage shot = painted(0, 0, c.width, c.height);
        // The corners are checked one by one because the share below could miss a lost edge: one
        // column of a 152 x 112 pane is 112 of 17024 pixels, under 0.7 %.
        for (auto [px, py] : {std::pair{0, 0},
                              {c.width - 1, 0},
                              {0, c.height - 1},
                              {c.width - 1, c.height - 1},
                              {c.width / 2, c.height / 2}})
            EXPECT_TRUE(picture_pixel_at(shot, px, py)) << what << " at " << px << "," << py;
        EXPECT_GT(picture_share(shot), 0.97) << what << ": the whole picture, stretched to the pane";
        EXPECT_TRUE(program->running()) << what;

        // Killing the owner closes its X connection, and the server then destroys the pane
        // together with the preview window inside it.
        pane.process().signal(SIGKILL);
        EXPECT_TRUE(program->wait_exit(2s)) << what;
        EXPECT_EQ(program->err(), "") << what;
    }
}

TEST_F(PreviewE2E, FillsThePaneExactlyAtOtherDpiSettingsToo) {
    // The desktop's font DPI, as a session's resource database gives it to every program:
    // 120 DPI is 12 twips per pixel, 144 is 10.
    for (const char* dpi : {"120", "144"}) {
        const std::string resources = std::string("Xft.dpi:\t") + dpi + "\n";
        Display* d = x.connection();
        XChangeProperty(d, x.root(), XInternAtom(d, "RESOURCE_MANAGER", False), XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(resources.data()), int(resources.size()));
        // The program uses another connection, so the property must have reached the server before
        // it starts.
        XSync(d, False);

        ForeignWindow pane(x, "pane", 152, 112);
        auto program = preview({"/p", std::to_string(pane.id())});
        const Window win = preview_window_in(pane.id());
        ASSERT_NE(win, 0u) << dpi << ": " << program->err();
        auto g = geometry_of(d, win);
        ASSERT_TRUE(g);
        // 152 pixels are 1824 twips at 120 DPI and 1520 at 144; both must come back as 152 pixels.
        EXPECT_EQ(g->width, 152) << dpi;
        EXPECT_EQ(g->height, 112) << dpi;
        EXPECT_GT(picture_share(painted(0, 0, 152, 112)), 0.97) << dpi;
        pane.process().signal(SIGKILL);
        EXPECT_TRUE(program->wait_exit(2s)) << dpi;
    }
}

TEST_F(PreviewE2E, EndsWithinOneSecondOfItsPanesEnd) {
    // The ways a host takes the pane away.
    enum Way { destroy_pane, destroy_panes_parent, destroy_panes_subwindows, kill_panes_owner };
    for (Way way : {destroy_pane, destroy_panes_parent, destroy_panes_subwindows, kill_panes_owner}) {
        ForeignWindow pane(x, "pane", 152, 112);
        // A host's dialog holding the pane, made by the test's own connection.
        Display* d = x.connection();
        const Window host = XCreateSimpleWindow(d, x.root(), 0, 0, 400, 300, 0, 0, 0);
        XReparentWindow(d, pane.id(), host, 0, 0);
        // The pane is viewable only if its new parent is mapped, and preview_window_in waits for a
        // viewable window.
        XMapWindow(d, host);
        XSync(d, False);

        auto program = preview({"/p", std::to_string(pane.id())});
        ASSERT_NE(preview_window_in(pane.id()), 0u) << way << ": " << program->err();

        const auto since = std::chrono::steady_clock::now();
        switch (way) {
            case destroy_pane:
                XDestroyWindow(d, pane.id());
                break;
            case destroy_panes_parent:
                XDestroyWindow(d, host);
                break;
            case destroy_panes_subwindows:
                // Here the pane itself survives and only the preview's window goes, so watching
                // the pane alone would not be enough.
                XDestroySubwindows(d, pane.id());
                break;
            case kill_panes_owner:
                pane.process().signal(SIGKILL);
                break;
        }
        // Requests wait in Xlib's buffer; without this the destruction might not reach the server
        // while the test waits for the exit.
        XSync(d, False);
        const auto took = time_to_exit(*program, since);
        ASSERT_TRUE(took) << way << ": the preview is left behind";
        EXPECT_LE(took->count(), 1000) << way;
        EXPECT_EQ(program->exit_code(), 0) << way;
        EXPECT_EQ(program->err(), "") << way;
        XDestroyWindow(d, host);
        XSync(d, False);
    }
}

TEST_F(PreviewE2E, WithoutAPaneEndsAtOnce) {
    Window gone = 0;
    {
        ForeignWindow pane(x, "pane", 152, 112);
        // The number is kept from a real window that is then destroyed, so it is well formed but
        // stale.
        gone = pane.id();
        XDestroyWindow(x.connection(), gone);
        XSync(x.connection(), False);
        ASSERT_TRUE(pane.process().wait_exit(2s));
    }
    const std::vector<std::vector<std::string>> cases{
        {"/p"},
        {"/p", std::to_string(gone)},  // a number that names no window
        {"  /p 1234"},                 // handle 0: from the fourth character on there is no number
    };
    for (const auto& args : cases) {
        auto program = preview(args);
        EXPECT_TRUE(program->wait_exit(3s)) << "'" << args[0] << "'";
        EXPECT_EQ(program->exit_code(), 0) << "'" << args[0] << "'";
        EXPECT_EQ(x.find_window("preview window"), 0u) << "'" << args[0] << "'";
    }
}

TEST_F(PreviewE2E, ASecondPreviewStartsBesideTheFirst) {
    ForeignWindow first_pane(x, "pane", 152, 112);
    ForeignWindow second_pane(x, "pane", 152, 112);
    // Side by side: the test window tool puts every window at the screen's corner.
    XMoveWindow(x.connection(), second_pane.id(), 300, 200);
    XSync(x.connection(), False);

    auto first = preview({"/p", std::to_string(first_pane.id())});
    // The first preview must be on screen before the second starts, so that the second really
    // meets a running one.
    ASSERT_NE(preview_window_in(first_pane.id()), 0u) << first->err();
    auto second = preview({"/p", std::to_string(second_pane.id())});
    ASSERT_NE(preview_window_in(second_pane.id()), 0u) << second->err();

    EXPECT_GT(picture_share(painted(0, 0, 152, 112)), 0.97);
    EXPECT_GT(picture_share(painted(300, 200, 152, 112)), 0.97);
    // Previews may run side by side, whereas a second "/s" run ends while the first goes on.
    EXPECT_TRUE(first->running());
    EXPECT_TRUE(second->running());

    // Each watches its own pane only.
    XDestroyWindow(x.connection(), second_pane.id());
    XSync(x.connection(), False);
    // Waiting for the second to end first also gives the first time to react wrongly before it is
    // checked.
    EXPECT_TRUE(second->wait_exit(2s));
    EXPECT_TRUE(first->running());
}

TEST_F(PreviewE2E, ASaverWindowOfAnotherCopyMakesThePreviewEndAtOnce) {
    // Only the title makes this window look like a running saver, and it has to exist before the
    // preview starts.
    ForeignWindow saver(x, "SAVER Screen", 100, 80);
    ForeignWindow pane(x, "pane", 152, 112);
    auto program = preview({"/p", std::to_string(pane.id())});
    EXPECT_TRUE(program->wait_exit(3s));
    EXPECT_EQ(program->exit_code(), 0);
    EXPECT_TRUE(children_of(x.connection(), pane.id()).empty()) << "nothing was put into the pane";
}
