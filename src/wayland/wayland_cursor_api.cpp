#include "wayland_cursor_api.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWindow>
#include <cmath>

namespace glimmerfen {

WaylandCursorApi::WaylandCursorApi() { QCoreApplication::instance()->installEventFilter(this); }

WaylandCursorApi::~WaylandCursorApi() {
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

std::int32_t WaylandCursorApi::ShowCursor(bool show) {
    // The toolkit calls the filter installed last first: installed again once the windows
    // exist (the saver hides the cursor as it starts), each motion is counted here before a
    // window's own filter asks where the pointer is.
    QCoreApplication::instance()->installEventFilter(this);
    return blank_.step(show);
}

bool WaylandCursorApi::eventFilter(QObject* watched, QEvent* event) {
    if (!watched->isWindowType()) return false;
    auto* window = static_cast<QWindow*>(watched);
    // Where the pointer enters a window is the start of its motion there, not motion.
    if (event->type() == QEvent::Enter) {
        remember(window, static_cast<QEnterEvent*>(event)->position());
        blank_.renew();
    } else if (event->type() == QEvent::Leave && window == last_window_) {
        last_window_ = nullptr;
    } else if (event->type() == QEvent::MouseMove) {
        // The window sees each motion first; its widgets then get copies of it. Once a window
        // has changed size or state the compositor tells where a resting pointer now is over
        // it: only a step within one unchanged window is the user's motion.
        const QPointF at = static_cast<QMouseEvent*>(event)->position();
        if (window == last_window_ && window->geometry() == last_geometry_ && window->windowStates() == last_states_)
            travelled_ += at - last_position_;
        remember(window, at);
    }
    return false;
}

void WaylandCursorApi::remember(QWindow* window, QPointF at) {
    last_window_ = window;
    last_position_ = at;
    last_geometry_ = window->geometry();
    last_states_ = window->windowStates();
}

bool WaylandCursorApi::GetCursorPos(POINT& point) {
    point.x = static_cast<std::int32_t>(std::lround(travelled_.x()));
    point.y = static_cast<std::int32_t>(std::lround(travelled_.y()));
    return true;
}

bool WaylandCursorApi::GetCaretPos(POINT& point) {
    point.x = 0;
    point.y = 0;
    return true;
}

bool WaylandCursorApi::SetWindowPos(HWND window, HWND insert_after, std::int32_t, std::int32_t, std::int32_t,
                                    std::int32_t, std::uint32_t flags) {
    for (QWindow* w : QGuiApplication::allWindows()) {
        if (!w->handle() || static_cast<HWND>(w->winId()) != window) continue;
        if (flags & SWP_SHOWWINDOW) w->setVisible(true);
        if (insert_after == HWND_TOPMOST || insert_after == HWND_TOP) w->raise();
        return true;
    }
    return false;
}

}  // namespace glimmerfen
