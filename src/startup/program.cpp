#include "program.h"

#include <QApplication>
#include <QIcon>
#include <clocale>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <cstdlib>
#include <string>
#include <vector>

#include "app_start.h"
#include "host_request.h"
#include "standard_options.h"
#include "settings/saver_option.h"
#include "platform/quiet_alsa.h"
#include "platform/settings_store.h"
#include "platform/termination_signals.h"
#include "platform/toolkit.h"
#include "platform/user_message.h"
#include "x11/lost_display.h"
#include "x11/window_finder.h"
#include "x11/x11_display_api.h"
#include "x11/x_connection.h"
#include "real_modes.h"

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
    // Window handles on the command line are X11 window ids: the program needs X11 itself.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
    // Forms and controls are placed in the screen's own pixels (twips / twips per pixel).
    // The toolkit's scaling above 96 DPI would make every such pixel larger than a real one,
    // and a preview sized to its pane would overflow it.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");

    XConnection x;
    if (!x.connected()) {
        // Without this check the toolkit would abort with a core dump.
        const QByteArray display = qgetenv("DISPLAY");
        tell_user(display.isEmpty() ? "X ディスプレイが指定されていません。X のデスクトップの中から起動するか、"
                                      "DISPLAY 環境変数に表示先（例 :0）を設定してください。"
                                    : "X ディスプレイ「" + display.toStdString() +
                                          "」に接続できません。X のデスクトップの中から起動するか、"
                                          "DISPLAY 環境変数に正しい表示先を設定してください。");
        return 1;
    }

    // The switches are read from the command line as it was given: the toolkit would take its
    // own options (-reverse, -style, -platform ...) out of argv, and the program would then
    // show a mode where it should end without a window. The toolkit only gets the program's
    // name; it finds the display and its platform in the environment.
    const std::string text = argument_text(argc, argv);
    static char fallback_name[] = "Glimmerfen.scr";
    int toolkit_argc = 1;
    char* toolkit_argv[] = {argc > 0 && argv[0] ? argv[0] : fallback_name, nullptr};
    QApplication app(toolkit_argc, toolkit_argv);
    end_process_when_display_is_lost();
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

    X11WindowFinder finder(x);
    IniSettingsStore store(IniSettingsStore::user_file_path());
    RealModes modes(x);
    StartupServices services{
        finder,
        [&x] {
            const QRect primary = X11DisplayApi(x).desktop().primary;
            return ScreenMetrics{primary.width(), primary.height()};
        },
        store,
        text,
        [] { QCoreApplication::processEvents(); },
        modes,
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
        load_option(state.option, store);
        if (!modes.run_hosted_saver(state, host->window)) return 0;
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
