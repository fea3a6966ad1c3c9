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
    // The label as stored with its form: the text and the size it had at design time, taken
    // as they are. Measuring the text would load the font database, which a saver without a
    // caption never needs, at a cost of some 20 ms before the movie opens.
    CaptionLabel(QWidget* parent, const QString& design_text, const QSize& design_size);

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
    // False while the size is the stored one: the first text set is measured even when it
    // is the design text.
    bool fitted_ = true;
};

}  // namespace glimmerfen
