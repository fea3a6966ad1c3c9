#include "program.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app_start.h"
#include "host_request.h"
#include "platform/quiet_alsa.h"
#include "platform/settings_store.h"
#include "platform/termination_signals.h"
#include "platform/toolkit.h"
#include "platform/user_message.h"
#include "platform_choice.h"
#include "rules/saver_option.h"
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

}  // namespace

int run_program(int argc, char** argv) {
    keep_standard_streams_open();
    ignore_failed_write_signals();
    // A program started with an empty argv (argc 0) has no arguments, not argv + 1 onwards.
    const std::vector<std::string> args(argc > 1 ? argv + 1 : argv, argc > 1 ? argv + argc : argv);
    if (const auto answer = standard_option_answer(args)) {
        std::fputs(answer->c_str(), stdout);
        return 0;
    }
    quiet_alsa();
    // A Wayland session natively (under its XWayland the saver would be hidden by native
    // windows), an X display otherwise; the user may name either.
    const DesktopPlatform platform = choose_platform(
        {std::getenv("GLIMMERFEN_PLATFORM"), std::getenv("QT_QPA_PLATFORM"), std::getenv("WAYLAND_DISPLAY")});
    if (!qEnvironmentVariableIsEmpty("GLIMMERFEN_PLATFORM") || qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", qt_platform_name(platform));
    // Forms and controls are placed in the screen's own pixels (twips / twips per pixel).
    // The toolkit's scaling above 96 DPI would make every such pixel larger than a real one,
    // and a preview sized to its pane would overflow it.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");

    // Without these checks the toolkit would abort with a core dump.
    std::optional<XConnection> x;
    if (platform == DesktopPlatform::x11) {
        x.emplace();
        if (!x->connected()) {
            const QByteArray display = qgetenv("DISPLAY");
            tell_user(display.isEmpty() ? "X ディスプレイが指定されていません。X のデスクトップの中から起動するか、"
                                          "DISPLAY 環境変数に表示先（例 :0）を設定してください。"
                                        : "X ディスプレイ「" + display.toStdString() +
                                              "」に接続できません。X のデスクトップの中から起動するか、"
                                              "DISPLAY 環境変数に正しい表示先を設定してください。");
            return 1;
        }
    } else {
        const std::string socket = wayland_socket_path(std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_RUNTIME_DIR"));
        if (socket.empty() || access(socket.c_str(), R_OK | W_OK) != 0) {
            tell_user("Wayland のコンポジター「" + socket +
                      "」に接続できません。Wayland のデスクトップの中から起動するか、WAYLAND_DISPLAY "
                      "環境変数に正しい接続先を設定してください。");
            return 1;
        }
    }

    // The switches are read from the command line as it was given: the toolkit would take its
    // own options (-reverse, -style, -platform ...) out of argv, and the program would then
    // show a mode where it should end without a window. The toolkit only gets the program's
    // name; it finds the display and its platform in the environment.
    const std::string text = argument_text(argc, argv);
    static char fallback_name[] = "Glimmerfen.scr";
    int toolkit_argc = 1;
    char* toolkit_argv[] = {argc > 0 && argv[0] ? argv[0] : fallback_name, nullptr};
    if (x) end_process_when_toolkit_loses_display(x->display());
    QApplication app(toolkit_argc, toolkit_argv);
    if (x) end_process_when_display_is_lost();
    QApplication::setApplicationName(QStringLiteral("Glimmerfen"));
    QApplication::setApplicationVersion(QStringLiteral(GLIMMERFEN_VERSION_SHOWN));
    // The windows are closed by the system's own unload logic, not by the toolkit.
    QApplication::setQuitOnLastWindowClosed(false);
    use_japanese_toolkit_texts();
    // libmpv needs C number formatting; the toolkit sets the user's locale when it starts.
    std::setlocale(LC_NUMERIC, "C");

    // A host ends the saver with SIGTERM: leave the event loop, so every mode's teardown
    // (music closed, windows gone) runs before the process ends. Made before the modes, so
    // that it outlives their teardown: a signal then is taken, not fatal.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::requested, [] { QCoreApplication::exit(0); });

    std::unique_ptr<WindowFinder> finder;
    std::unique_ptr<X11Modes> x11_modes;
    std::unique_ptr<WaylandModes> wayland_modes;
    if (x) {
        finder = std::make_unique<X11WindowFinder>(*x);
        x11_modes = std::make_unique<X11Modes>(*x);
    } else {
        finder = std::make_unique<AdvertisedWindowFinder>();
        wayland_modes = std::make_unique<WaylandModes>();
    }
    ModeLauncher& launcher = x11_modes ? static_cast<ModeLauncher&>(*x11_modes) : *wayland_modes;
    IniSettingsStore store(IniSettingsStore::user_file_path());
    StartupServices services{
        *finder,
        [&x] {
            // The primary monitor's size: X11's own answer, or the toolkit's on Wayland.
            const QRect primary =
                x ? X11DisplayApi(*x).desktop().primary : QGuiApplication::primaryScreen()->geometry();
            return ScreenMetrics{primary.width(), primary.height()};
        },
        store,
        text,
        [] { QCoreApplication::processEvents(); },
        launcher,
    };
    AppState state;
    if (is_host_request(args)) {
        // A desktop host (XScreenSaver and the like) hands over a window to draw in.
        const auto host = host_window(args, std::getenv("XSCREENSAVER_WINDOW"));
        if (!host) {
            tell_user(
                "--window-id のあとに、描く先のウィンドウの ID（10 進数か 0x で始まる 16 進数）を指定してください。");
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
    switch (app_start(state, services)) {
        case StartResult::immediate_end:
        case StartResult::no_window:
            return 0;
        case StartResult::window_loaded:
            break;
    }
    return QApplication::exec();
}

}  // namespace glimmerfen
