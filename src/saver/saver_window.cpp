#include "saver_window.h"

#include <QPalette>
#include <QWidget>

namespace glimmerfen {

void prepare_saver_window(QWidget& window) {
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                          Qt::WindowStaysOnTopHint);
    window.setWindowTitle(QStringLiteral("SAVER Screen"));
    QPalette p = window.palette();
    p.setColor(QPalette::Window, Qt::black);
    window.setPalette(p);
    window.setAutoFillBackground(true);
}

void take_keyboard(QWidget& focus_box) {
    focus_box.window()->activateWindow();
    focus_box.grabKeyboard();
}

}  // namespace glimmerfen
