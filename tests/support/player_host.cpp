// A window that holds one MediaPlayer, for the player's end-to-end tests and benchmarks.
//
//   player_host STEP...
//
// Steps that give mpv options come first, as the player is made with them:
//   option NAME VALUE report|refuse   set after the player's own options, with what mpv's
//                                     refusal of it costs (IfRefused)
// The other steps run in order before the event loop starts, as the saver's start sequence
// does:
//   show | hide              the top-level window (640 x 480 at 0,0, dark grey, frameless)
//   fullscreen               the top-level window covers the screen
//   file PATH                sets FileName, then prints "size W H ms T" (T: how long it took)
//   geometry W H X Y         AutoSize off, then the player's size and place
//   autosize 0|1, mute 0|1, volume N
//   xerror-after MS          once the event loop has run MS ms, makes an X protocol error on
//                            a connection of its own and prints "survived-xerror"
//   destroy-player           deletes the player (and then the X error above may follow)
//   move-to-new-window       moves the player into a second top-level window (320 x 240 at
//                            700,0, dark grey) and shows that window
// Then it prints "ready TOP PLAYER" (the two X window ids) and runs until killed. A mouse
// press that reaches the top-level window prints "parent-press X Y".
#include <QApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPalette>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "player/media_player.h"
#include "x11/x_connection.h"

// Xlib after Qt: its macros (None, Bool, Status) break Qt's headers.
#include <X11/Xlib.h>

namespace {

class Host : public QWidget {
protected:
    void mousePressEvent(QMouseEvent* e) override {
        const QPoint p = e->position().toPoint();
        std::printf("parent-press %d %d\n", p.x(), p.y());
        std::fflush(stdout);
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setQuitOnLastWindowClosed(false);

    Host top;
    top.setWindowFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    top.setAutoFillBackground(true);
    QPalette grey = top.palette();
    grey.setColor(QPalette::Window, QColor(0x40, 0x40, 0x40));
    top.setPalette(grey);
    top.setGeometry(0, 0, 640, 480);
    int i = 1;
    std::vector<glimmerfen::MpvOption> options;
    for (; i + 3 < argc && !std::strcmp(argv[i], "option"); i += 4) {
        const bool refuse = !std::strcmp(argv[i + 3], "refuse");
        if (!refuse && std::strcmp(argv[i + 3], "report")) {
            std::fprintf(stderr, "player_host: option %s: report or refuse, not %s\n", argv[i + 1], argv[i + 3]);
            return 2;
        }
        options.push_back(
            {argv[i + 1], argv[i + 2], refuse ? glimmerfen::IfRefused::refuse_movies : glimmerfen::IfRefused::report});
    }
    auto player = std::make_unique<glimmerfen::MediaPlayer>(&top, options);
    glimmerfen::XConnection x;

    for (; i < argc; ++i) {
        const char* step = argv[i];
        auto arg = [&](int k) -> const char* { return i + k < argc ? argv[i + k] : ""; };
        if (!std::strcmp(step, "show")) {
            top.show();
        } else if (!std::strcmp(step, "hide")) {
            top.hide();
        } else if (!std::strcmp(step, "fullscreen")) {
            top.setGeometry(top.screen()->geometry());
        } else if (!std::strcmp(step, "file")) {
            const auto start = std::chrono::steady_clock::now();
            // The start goes on in the background: the size is told once it is over.
            QEventLoop settling;
            QObject::connect(player.get(), &glimmerfen::MediaPlayer::openSettled, &settling, &QEventLoop::quit);
            player->setFileName(QString::fromLocal8Bit(arg(1)));
            settling.exec();
            const auto ms =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
            std::printf("size %d %d ms %lld\n", player->width(), player->height(), static_cast<long long>(ms.count()));
            i += 1;
        } else if (!std::strcmp(step, "geometry")) {
            player->setAutoSize(false);
            player->setGeometry(std::atoi(arg(3)), std::atoi(arg(4)), std::atoi(arg(1)), std::atoi(arg(2)));
            i += 4;
        } else if (!std::strcmp(step, "autosize")) {
            player->setAutoSize(std::atoi(arg(1)) != 0);
            i += 1;
        } else if (!std::strcmp(step, "mute")) {
            player->setMute(std::atoi(arg(1)) != 0);
            i += 1;
        } else if (!std::strcmp(step, "volume")) {
            player->setVolume(std::atoi(arg(1)));
            i += 1;
        } else if (!std::strcmp(step, "xerror-after")) {
            QTimer::singleShot(std::atoi(arg(1)), [&x] {
                XMapWindow(x.display(), 1);  // no such window
                XSync(x.display(), False);
                std::printf("survived-xerror\n");
                std::fflush(stdout);
            });
            i += 1;
        } else if (!std::strcmp(step, "move-to-new-window")) {
            auto* other = new QWidget;
            other->setWindowFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
            other->setAutoFillBackground(true);
            other->setPalette(grey);
            other->setGeometry(700, 0, 320, 240);
            player->setParent(other);
            player->move(0, 0);
            player->show();
            other->show();
        } else if (!std::strcmp(step, "destroy-player")) {
            player.reset();
        } else {
            std::fprintf(stderr, "player_host: unknown step %s\n", step);
            return 2;
        }
    }
    std::printf("ready %llu %llu\n", static_cast<unsigned long long>(top.winId()),
                static_cast<unsigned long long>(player ? player->winId() : 0));
    std::fflush(stdout);
    return QApplication::exec();
}
