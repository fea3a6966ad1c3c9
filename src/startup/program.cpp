#include "program.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app_start.h"
#include "early_movie_start.h"
#include "host_request.h"
#include "platform/process_end.h"
#include "platform/quiet_alsa.h"
#include "platform/settings_store.h"
#include "platform/termination_signals.h"
#include "platform/toolkit.h"
#include "platform/user_message.h"
#include "platform/wayland_probe.h"
#include "platform_choice.h"
#include "rules/saver_option.h"
#include "saver_loader.h"
#include "user_settings.h"
#include "standard_options.h"
#include "wayland/advertised_window_finder.h"
#include "wayland_modes.h"
#include "x11/lost_display.h"
#include "x11/x11_display_api.h"
#include "x11/x11_window_finder.h"
#include "x11/x_connection.h"
#include "x11_modes.h"

namespace glimmerfen {

namespace {

// Some activators (xautolock) start the saver with standard output and error closed. The
// next files opened would then take those numbers — the X connections among them — and the
// first warning a library prints would land in the X protocol stream and stall it.
void keep_standard_streams_open() {
    for (int fd = 0; fd <= 2; ++fd)
        if (fcntl(fd, F_GETFD) == -1) {
            const int null_fd = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
            if (null_fd >= 0 && null_fd != fd) {
                dup2(null_fd, fd);
                close(null_fd);
            }
        }
}

// A program started with an empty argv (argc 0) has no arguments, not argv + 1 onwards.
std::vector<std::string> program_arguments(int argc, char** argv) {
    return std::vector<std::string>(argc > 1 ? argv + 1 : argv, argc > 1 ? argv + argc : argv);
}

// A Wayland session natively (under its XWayland the saver would be hidden by native
// windows), an X display otherwise; the user may name either.
DesktopPlatform choose_desktop_platform() {
    return choose_platform(
        {std::getenv("GLIMMERFEN_PLATFORM"), std::getenv("QT_QPA_PLATFORM"), std::getenv("WAYLAND_DISPLAY")});
}

// A QT_QPA_PLATFORM the user set is kept, unless GLIMMERFEN_PLATFORM names the platform or
// the session's Wayland could not be used.
void tell_toolkit_platform(DesktopPlatform platform, bool fell_back) {
    if (fell_back || !qEnvironmentVariableIsEmpty("GLIMMERFEN_PLATFORM") ||
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", qt_platform_name(platform));
}

// Forms and controls are placed in the screen's own pixels (twips / twips per pixel).
// The toolkit's scaling above 96 DPI would make every such pixel larger than a real one,
// and a preview sized to its pane would overflow it.
void keep_toolkit_in_screen_pixels() { qputenv("QT_ENABLE_HIGHDPI_SCALING", "0"); }

// The toolkit's accessibility bridge asks for the session bus. Without one, libdbus starts a
// bus of its own through dbus-launch, which stays until the X server ends: one more for every
// start. A session bus is named in DBUS_SESSION_BUS_ADDRESS or lives at $XDG_RUNTIME_DIR/bus;
// without either, an address of no transport makes the toolkit do without one.
void start_no_session_bus() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    struct stat st {};
    if (!runtime.isEmpty() && stat((runtime + "/bus").constData(), &st) == 0 && S_ISSOCK(st.st_mode)) return;
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

// The checks below tell the user what is wrong; without them the toolkit would abort with a
// core dump.
// `before` leads the sentence: why the X display was tried instead of Wayland.
bool x_display_connected(const XConnection& x, const std::string& before) {
    if (x.connected()) return true;
    const QByteArray display = qgetenv("DISPLAY");
    tell_user(before + (display.isEmpty() ? "X ディスプレイが指定されていません。X のデスクトップの中から起動するか、"
                                            "DISPLAY 環境変数に表示先（例 :0）を設定してください。"
                                          : "X ディスプレイ「" + display.toStdString() +
                                                "」に接続できません。X のデスクトップの中から起動するか、"
                                                "DISPLAY 環境変数に正しい表示先を設定してください。"));
    return false;
}

// Why a Wayland session cannot be used natively, as the start of a sentence to the user;
// empty when it can. The toolkit would abort on either, without a word of its own.
std::string wayland_obstacle() {
    if (!toolkit_has_wayland_plugin())
        return "Wayland のセッションですが、Qt の Wayland プラグイン（パッケージ qt6-wayland）がありません。";
    // A compositor that started the program hands over a connected socket instead.
    if (!qEnvironmentVariableIsEmpty("WAYLAND_SOCKET")) return {};
    const std::string socket = wayland_socket_path(std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_RUNTIME_DIR"));
    if (socket.empty()) return "Wayland の接続先が分かりません（XDG_RUNTIME_DIR が設定されていません）。";
    // Before any window exists, so the bounded wait keeps nothing from being drawn.
    switch (ask_compositor(socket, std::chrono::milliseconds(1000))) {
        case CompositorAnswer::listening:
            return {};
        case CompositorAnswer::missing:
            return "Wayland のコンポジターの接続先「" + socket + "」がありません。";
        case CompositorAnswer::not_a_socket:
            return "Wayland の接続先「" + socket + "」はコンポジターのソケットではありません。";
        case CompositorAnswer::nobody_listening:
            break;
    }
    return "Wayland の接続先「" + socket + "」でコンポジターが応答しません。";
}

// The session's X display (its XWayland) when its Wayland cannot be used, with the reason in
// `obstacle`; none without an X display, and the user is told why.
std::optional<DesktopPlatform> usable_platform(DesktopPlatform chosen, std::string& obstacle) {
    if (chosen != DesktopPlatform::wayland) return chosen;
    obstacle = wayland_obstacle();
    if (obstacle.empty()) return chosen;
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) return DesktopPlatform::x11;
    tell_user(obstacle +
              "Wayland のデスクトップの中から起動するか、qt6-wayland をインストールするか、"
              "WAYLAND_DISPLAY や DISPLAY 環境変数に正しい接続先を設定してください。");
    return std::nullopt;
}

// The switches are read from the command line as it was given: the toolkit would take its
// own options (-reverse, -style, -platform ...) out of argv, and the program would then
// show a mode where it should end without a window. The toolkit only gets the program's
// name; it finds the display and its platform in the environment. The toolkit keeps these
// for its lifetime.
struct ToolkitArguments {
    ToolkitArguments(int program_argc, char** program_argv) {
        static char fallback_name[] = "Glimmerfen.scr";
        argv[0] = program_argc > 0 && program_argv[0] ? program_argv[0] : fallback_name;
    }
    int argc = 1;
    char* argv[2] = {nullptr, nullptr};
};

void set_application_defaults() {
    QApplication::setApplicationName(QStringLiteral("Glimmerfen"));
    QApplication::setApplicationVersion(QStringLiteral(GLIMMERFEN_VERSION_SHOWN));
    // A Wayland compositor takes this as the window's app id, and finds the icon and name
    // in glimmerfen.desktop by it.
    QGuiApplication::setDesktopFileName(QStringLiteral("glimmerfen"));
    // The windows are closed by the system's own unload logic, not by the toolkit.
    QApplication::setQuitOnLastWindowClosed(false);
    use_japanese_toolkit_texts();
    // libmpv needs C number formatting; the toolkit sets the user's locale when it starts.
    std::setlocale(LC_NUMERIC, "C");
}

// The platform's side of the modes: how other windows are found, and who shows the forms.
// Exactly one of x11 and wayland is set.
struct PlatformModes {
    std::unique_ptr<WindowFinder> finder;
    std::unique_ptr<X11Modes> x11;
    std::unique_ptr<WaylandModes> wayland;

    ModeLauncher& launcher() const { return x11 ? static_cast<ModeLauncher&>(*x11) : *wayland; }
};

PlatformModes make_platform_modes(std::optional<XConnection>& x) {
    PlatformModes modes;
    if (x) {
        modes.finder = std::make_unique<X11WindowFinder>(*x);
        modes.x11 = std::make_unique<X11Modes>(*x);
    } else {
        modes.finder = std::make_unique<AdvertisedWindowFinder>();
        modes.wayland = std::make_unique<WaylandModes>();
    }
    return modes;
}

// The primary monitor's size: X11's own answer, or the toolkit's on Wayland.
ScreenMetrics primary_monitor(std::optional<XConnection>& x) {
    const QRect primary = x ? X11DisplayApi(*x).desktop().primary : QGuiApplication::primaryScreen()->geometry();
    return ScreenMetrics{primary.width(), primary.height()};
}

// A desktop host (XScreenSaver and the like) hands over a window to draw in. The exit code.
int run_hosted(const std::vector<std::string>& args, X11Modes* x11_modes, AppState& state, SettingsStore& store) {
    const auto host = host_window(args, std::getenv("XSCREENSAVER_WINDOW"));
    if (!host) {
        tell_user("--window-id のあとに、描く先のウィンドウの ID（10 進数か 0x で始まる 16 進数）を指定してください。");
        return 1;
    }
    if (!x11_modes) {
        tell_user(
            "--window-id の描く先は X11 のウィンドウ ID ですが、Wayland のセッションにはそのようなウィンドウが"
            "ありません。X のデスクトップで使うか、GLIMMERFEN_PLATFORM=x11 を設定して XWayland で"
            "起動してください。");
        return 1;
    }
    load_option(state.option, store);
    if (!x11_modes->run_hosted_saver(state, host->window)) return 0;
    return QApplication::exec();
}

// The system's own start, from its command line. The exit code.
int run_started(AppState& state, StartupServices& services) {
    switch (app_start(state, services)) {
        case StartResult::immediate_end:
        case StartResult::no_window:
            return 0;
        case StartResult::window_loaded:
            break;
    }
    return QApplication::exec();
}

}  // namespace

static int run_modes(int argc, char** argv) {
    keep_standard_streams_open();
    ignore_failed_write_signals();
    const std::vector<std::string> args = program_arguments(argc, argv);
    if (const auto answer = standard_option_answer(args)) {
        std::fputs(answer->c_str(), stdout);
        return 0;
    }
    quiet_alsa();
    std::string wayland_unusable;
    const std::optional<DesktopPlatform> platform = usable_platform(choose_desktop_platform(), wayland_unusable);
    if (!platform) return 1;
    tell_toolkit_platform(*platform, !wayland_unusable.empty());
    keep_toolkit_in_screen_pixels();
    start_no_session_bus();

    std::optional<XConnection> x;
    if (platform == DesktopPlatform::x11) {
        x.emplace();
        if (!x_display_connected(*x, wayland_unusable)) return 1;
        if (!wayland_unusable.empty())
            tell_user(wayland_unusable + "X ディスプレイ「" + qgetenv("DISPLAY").toStdString() +
                      "」（XWayland）で表示します。");
    }

    const std::string text = argument_text(argc, argv);
    const bool hosted = is_host_request(args);
    ToolkitArguments toolkit_args(argc, argv);
    if (x) end_process_when_toolkit_loses_display(x->display());
    // Before the signals are taken: a file that hangs gives way to them there.
    const std::unique_ptr<IniSettingsStore> store = open_user_settings();
    if (x && !hosted) start_saver_movie_early(*x, text, *store);
    QApplication app(toolkit_args.argc, toolkit_args.argv);
    if (x) end_process_when_display_is_lost();
    set_application_defaults();

    // A host ends the saver with SIGTERM: leave the event loop, so every mode's teardown
    // (music closed, windows gone) runs before the process ends. Made before the modes, so
    // that it outlives their teardown: a signal then is taken, not fatal.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::requested, [] { QCoreApplication::exit(0); });

    const PlatformModes modes = make_platform_modes(x);
    const auto screen = [&x] { return primary_monitor(x); };
    const auto process_pending_events = [] { QCoreApplication::processEvents(); };
    StartupServices services{*modes.finder, screen, *store, text, process_pending_events, modes.launcher()};
    AppState state;
    const int status = hosted ? run_hosted(args, modes.x11.get(), state, *store) : run_started(state, services);
    abandon_early_movie();
    // A mode that plays could not load its module: the user has been told why.
    return saver_module_failed() ? 1 : status;
}

int run_program(int argc, char** argv) {
    const int status = run_modes(argc, argv);
    // A thread stuck in a file system or a sound device is still running: the libraries'
    // exit handlers must not run under it.
    if (threads_left_behind()) end_process_now(status);
    return status;
}

}  // namespace glimmerfen
