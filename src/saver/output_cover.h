#pragma once
// One output's cover on a Wayland desktop, where a window cannot span several outputs: a
// frameless full-screen window of the background colour on an output other than the one the
// saver's layout is on. A key or a click on it is activity, as on the saver's own window.
#include <QColor>
#include <QWidget>

class QScreen;

namespace glimmerfen {

class OutputCover : public QWidget {
    Q_OBJECT
public:
    OutputCover(QScreen* screen, const QColor& background);

    // Full screen on the output it was made for.
    void show_on_output();
    QScreen* output() const { return output_; }

signals:
    void activity();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QScreen* output_;
};

}  // namespace glimmerfen
