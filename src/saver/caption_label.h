#pragma once
// lbl_Show: the caption label. It takes the size of its text, draws a single "&" as an
// underline of the next character and "&&" as one "&", and is an opaque native window, so
// that it stays above the movie's own window where the two overlap.
#include <QColor>
#include <QString>
#include <QWidget>

namespace glimmerfen {

class CaptionLabel : public QWidget {
    Q_OBJECT
public:
    explicit CaptionLabel(QWidget* parent);

    QString text() const { return text_; }
    // The new text and the new size are drawn together, never one without the other.
    void setText(const QString& text);
    void setColours(const QColor& fore, const QColor& back);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fit_to_text();

    QString text_;
};

}  // namespace glimmerfen
