#pragma once
// The caption sample: a label that sizes itself to its text and treats ampersands as the
// system's labels do: a single "&" is not shown and underlines the next character, "&&"
// shows one "&". The toolkit's label shows them literally unless it has a buddy.
#include <QLabel>

namespace glimmerfen {

class SampleLabel final : public QLabel {
    Q_OBJECT
public:
    explicit SampleLabel(QWidget* parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace glimmerfen
