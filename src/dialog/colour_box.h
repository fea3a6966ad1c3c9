#pragma once
// A label without text, with a single fixed border, whose back colour shows a colour;
// clicking it asks for a new one.
#include <QLabel>
#include <cstdint>

namespace glimmerfen {

class ColourBox final : public QLabel {
    Q_OBJECT
public:
    explicit ColourBox(QWidget* parent);

    void set_back_colour(std::int32_t value);  // 0x00BBGGRR
    std::int32_t back_colour() const { return value_; }

signals:
    // A press and a release of the left button, both over the box.
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::int32_t value_ = 0;
    bool pressed_ = false;
};

}  // namespace glimmerfen
