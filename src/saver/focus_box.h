#pragma once
// picfocus: the hidden box that holds the keyboard focus while the saver runs. Any key going
// down on it, a modifier key included, is reported; what the key was does not matter.
#include <QWidget>

namespace glimmerfen {

class FocusBox : public QWidget {
    Q_OBJECT
public:
    explicit FocusBox(QWidget* parent);

signals:
    void keyDown();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace glimmerfen
