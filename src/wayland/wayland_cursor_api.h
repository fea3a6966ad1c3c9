#pragma once
// The cursor calls on a Wayland session. A client learns where the pointer is only while it
// is over one of its own surfaces, and never sees it elsewhere: the position reported here is
// the sum of the pointer's motion over the program's windows, which changes exactly when the
// user moves the pointer there. A window appearing under a resting pointer, a window changing
// size or state under it, or the pointer passing from one of the program's windows into
// another, is not motion.
#include <QObject>
#include <QPointF>
#include <QRect>

#include "platform/blank_cursor.h"
#include "desktop/cursor_api.h"

class QWindow;

namespace glimmerfen {

class WaylandCursorApi final : public QObject, public CursorApi {
    Q_OBJECT
public:
    WaylandCursorApi();
    ~WaylandCursorApi() override;

    std::int32_t ShowCursor(bool show) override;
    bool GetCursorPos(POINT& point) override;
    // The program has no text caret: the toolkit's caret stays at (0, 0).
    bool GetCaretPos(POINT& point) override;
    // Only the program's own windows can be shown and raised; the compositor decides the
    // stacking, and a position cannot be set.
    bool SetWindowPos(HWND window, HWND insert_after, std::int32_t x, std::int32_t y, std::int32_t cx, std::int32_t cy,
                      std::uint32_t flags) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void remember(QWindow* window, QPointF at);

    BlankCursor blank_;
    QWindow* last_window_ = nullptr;
    QPointF last_position_;
    QRect last_geometry_;
    Qt::WindowStates last_states_;
    QPointF travelled_;
};

}  // namespace glimmerfen
