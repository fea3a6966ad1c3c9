#pragma once
// A horizontal scroll bar whose arrow keys go the way they point: Right toward the
// maximum, Left toward the minimum. The toolkit's horizontal bar has them the other way
// round (its controls are inverted so that Up and Page Up go toward the minimum, as on
// a vertical bar; those stay as they are).
#include <QScrollBar>

namespace glimmerfen {

class HorizontalScrollBar final : public QScrollBar {
    Q_OBJECT
public:
    explicit HorizontalScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {}

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace glimmerfen
