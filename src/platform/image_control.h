#pragma once
// The toolkit's image control: shows a picture at its own size, or, with stretch on,
// scaled to the control's size without keeping its proportions.
#include <QImage>
#include <QWidget>

namespace glimmerfen {

class ImageControl final : public QWidget {
public:
    explicit ImageControl(QWidget* parent = nullptr);

    // Without stretch the control takes the picture's size.
    void set_Picture(const QImage& picture);
    const QImage& Picture() const { return picture_; }
    void set_Stretch(bool stretch);
    bool Stretch() const { return stretch_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
    bool stretch_ = false;
};

}  // namespace glimmerfen
