/*
 * Answers each read() with one signal, either the milliseconds without input or a text saying why
 * they cannot be had, and keeps what the first call set up for the later ones.
 */
#include "x11_idle_reader.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace glimmerfen {

// The display and the extension's reply buffer, freed in that reverse order.
struct X11IdleReader::Connection {
    Display* display = nullptr;
    XScreenSaverInfo* info = nullptr;
    ~Connection() {
        if (info) XFree(info);
        if (display) XCloseDisplay(display);
    }
};

X11IdleReader::X11IdleReader() = default;

// Defined where Connection is complete, as unique_ptr needs for deleting it.
X11IdleReader::~X11IdleReader() = default;

void X11IdleReader::read() {
    // Tried only once: after a failed open x_ is set and its display null, so later reads report
    // unavailable again.
    if (!x_) {
        x_ = std::make_unique<Connection>();
        x_->display = XOpenDisplay(nullptr);
        int event_base = 0, error_base = 0;
        if (x_->display && XScreenSaverQueryExtension(x_->display, &event_base, &error_base))
            x_->info = XScreenSaverAllocInfo();
    }
    if (!x_->display) {
        emit unavailable(QStringLiteral("X ディスプレイ「%1」に接続できません。").arg(qEnvironmentVariable("DISPLAY")));
        return;
    }
    if (!x_->info || !XScreenSaverQueryInfo(x_->display, DefaultRootWindow(x_->display), x_->info)) {
        emit unavailable(QStringLiteral("X サーバーから無操作の時間を読めません（MIT-SCREEN-SAVER 拡張）。"));
        return;
    }
    emit idle_time(x_->info->idle);
}

}  // namespace glimmerfen
