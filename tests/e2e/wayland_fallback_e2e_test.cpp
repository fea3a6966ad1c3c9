// A Wayland session the program cannot use natively: the toolkit's Wayland plugin missing
// (a stock desktop without it), or a WAYLAND_DISPLAY that names no compositor. The program
// runs on the X display beside it when there is one, and otherwise says why and fails; the
// toolkit never gets to abort.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QLibraryInfo>
#include <algorithm>
#include <csignal>
#include <fstream>

#include "wayland_harness.h"

using namespace glimmerfen::test;

namespace {

std::string platforms_folder() { return QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString() + "/platforms"; }

// The program started in a mount namespace of its own whose toolkit plugin folder holds
// the X11 plugin only: the machine's Wayland plugin is not there for it, as on a desktop
// without the package. Needs root (as CI runs); the folder is untouched outside.
std::unique_ptr<Child> run_without_wayland_plugin(const std::vector<std::string>& args,
                                                  const std::map<std::string, std::string>& env) {
    const char* script =
        "set -e; d=$1; shift; keep=$(mktemp -d); cp \"$d/libqxcb.so\" \"$keep/\";"
        "mount -t tmpfs none \"$d\"; cp \"$keep/libqxcb.so\" \"$d/\"; rm -rf \"$keep\"; exec \"$@\"";
    std::vector<std::string> argv{"unshare", "--mount", "--propagation",    "private",     "sh", "-c",
                                  script,    "sh",      platforms_folder(), program_path()};
    argv.insert(argv.end(), args.begin(), args.end());
    return std::make_unique<Child>(argv, env);
}

// One line of the program's own, and nothing from the toolkit.
void expect_one_line_that_names(const std::string& err, const std::string& what) {
    EXPECT_EQ(err.rfind("Glimmerfen.scr: ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(what), std::string::npos) << err;
}

class WaylandFallbackE2E : public ::testing::Test {
protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "hiding the toolkit's plugin takes a mount namespace, made as root";
    }
    TempDir config;
};

}  // namespace

TEST_F(WaylandFallbackE2E, WithoutTheWaylandPluginTheDialogOpensOnTheXDisplayBeside) {
    Sway sway(1);
    Xvfb x;
    auto env = sway.env();
    env["DISPLAY"] = x.display_name();
    env["XDG_CONFIG_HOME"] = config.path();
    auto dialog = run_without_wayland_plugin({"/c"}, env);
    const Window w = x.find_window("Glimmerfen Setting", 15s);
    ASSERT_NE(w, 0u) << dialog->err();
    EXPECT_TRUE(eventually([&] { return x.viewable(w); }, 5s));
    EXPECT_TRUE(sway.window_rect("Glimmerfen Setting").isEmpty()) << "not on the compositor";
    // The dialog's face is drawn: its pixels are not all one colour.
    ASSERT_TRUE(settle(x)) << "the screen never stopped changing";
    const QImage shot = x.grab();
    XWindowAttributes a;
    Window child;
    int wx = 0, wy = 0;
    XGetWindowAttributes(x.connection(), w, &a);
    XTranslateCoordinates(x.connection(), w, x.root(), 0, 0, &wx, &wy, &child);
    const QImage face = shot.copy(wx, wy, a.width, a.height);
    EXPECT_GT(face.width(), 100);
    EXPECT_NE(face.pixel(5, 5), face.pixel(face.width() / 2, face.height() / 2)) << "an empty window";
    expect_one_line_that_names(dialog->err(), "qt6-wayland");
    EXPECT_TRUE(dialog->running()) << dialog->err();
}

TEST_F(WaylandFallbackE2E, WithoutTheWaylandPluginOrAnXDisplayItSaysSoAndFails) {
    Sway sway(1);
    auto env = sway.env();
    env["XDG_CONFIG_HOME"] = config.path();
    for (const char* mode : {"/s", "/c"}) {
        auto c = run_without_wayland_plugin({mode}, env);
        ASSERT_TRUE(c->wait_exit(10s)) << mode;
        EXPECT_EQ(c->exit_code(), 1) << mode << " " << c->err();
        expect_one_line_that_names(c->err(), "qt6-wayland");
    }
}

TEST(WaylandNoCompositorE2E, AWaylandDisplayThatIsNoCompositorsSocketIsToldNotAborted) {
    TempDir dir;
    const std::string file = dir.file("plain");
    std::ofstream(file) << "not a socket\n";
    // A socket bound but never listened on: connecting is refused, as after a crashed compositor.
    const std::string deaf = dir.file("wayland-deaf");
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    deaf.copy(addr.sun_path, sizeof addr.sun_path - 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);

    Xvfb x;
    for (const std::string& named : {file, std::string("/dev/zero"), deaf, dir.file("wayland-none")}) {
        const std::map<std::string, std::string> base{
            {"WAYLAND_DISPLAY", named},       {"XDG_RUNTIME_DIR", dir.path()},      {"XDG_CONFIG_HOME", dir.path()},
            {"QT_QPA_PLATFORM", "\x01unset"}, {"GLIMMERFEN_PLATFORM", "\x01unset"}, {"SDL_AUDIODRIVER", "dummy"}};
        auto alone = base;
        alone["DISPLAY"] = "\x01unset";
        Child failed({program_path(), "/s"}, alone);
        ASSERT_TRUE(failed.wait_exit(10s)) << named;
        EXPECT_EQ(failed.exit_code(), 1) << named << " " << failed.err();
        expect_one_line_that_names(failed.err(), named);

        // With an X display the session's XWayland is used instead.
        auto beside = base;
        beside["DISPLAY"] = x.display_name();
        Child dialog({program_path(), "/c"}, beside);
        const Window w = x.find_window("Glimmerfen Setting", 15s);
        EXPECT_NE(w, 0u) << named << " " << dialog.err();
        expect_one_line_that_names(dialog.err(), named);
        dialog.signal(SIGTERM);
        ASSERT_TRUE(dialog.wait_exit(10s)) << named;
        EXPECT_EQ(dialog.exit_code(), 0) << named << " " << dialog.err();
        EXPECT_TRUE(eventually([&] { return x.find_window("Glimmerfen Setting") == 0; }, 5s));
    }
    close(fd);
}
