#include "x11_idle_watch.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <algorithm>

namespace glimmerfen {

namespace {

// A reading may come a little before the server's count reaches the time.
constexpr std::chrono::milliseconds kSlack{20};
// The longest single wait: a timer counts in 32 bits, and a long wait gains nothing.
constexpr std::chrono::milliseconds kLongestWait{60000};

}  // namespace

// The display and the extension's reply buffer, freed in that reverse order.
struct X11IdleWatch::Connection {
    Display* display = nullptr;
    XScreenSaverInfo* info = nullptr;
    ~Connection() {
        if (info) XFree(info);
        if (display) XCloseDisplay(display);
    }
};

X11IdleWatch::X11IdleWatch(QObject* parent) : IdleWatch(parent), x_(std::make_unique<Connection>()) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &X11IdleWatch::check);
    x_->display = XOpenDisplay(nullptr);
    int event_base = 0, error_base = 0;
    if (x_->display && XScreenSaverQueryExtension(x_->display, &event_base, &error_base))
        x_->info = XScreenSaverAllocInfo();
}

X11IdleWatch::~X11IdleWatch() = default;

bool X11IdleWatch::usable() const { return x_->info != nullptr; }

void X11IdleWatch::start(std::chrono::milliseconds after) {
    after_ = after;
    check();
}

void X11IdleWatch::check() {
    if (!XScreenSaverQueryInfo(x_->display, DefaultRootWindow(x_->display), x_->info)) {
        emit failed(QStringLiteral("X サーバーから無操作の時間を読めません。"));
        return;
    }
    const unsigned long idle_ms = x_->info->idle;
    if (fired_) {
        // A count smaller than the last: input (or a reset) since.
        if (idle_ms < last_idle_ms_) {
            fired_ = false;
            emit active();
        }
    } else if (idle_ms + kSlack.count() >= static_cast<unsigned long>(after_.count())) {
        fired_ = true;
        emit idle();
    }
    last_idle_ms_ = idle_ms;
    if (fired_) {
        // Only to see that input came, so that the next idle period counts afresh: any look
        // sooner than a whole period finds the count below the last one.
        timer_.start(std::clamp(after_ / 2, kSlack, kLongestWait));
    } else {
        const auto remaining = after_ - std::chrono::milliseconds(idle_ms);
        timer_.start(std::clamp(remaining, kSlack, kLongestWait));
    }
}

}  // namespace glimmerfen
