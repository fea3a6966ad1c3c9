#pragma once
// lbl_Show: the caption label. It takes the size of its text, draws a single "&" as an
// underline of the next character and "&&" as one "&", and is an opaque native window, so
// that it stays above the movie's own window where the two overlap. It draws into a surface
// of its own, the only buffer the saver's window has: on X11 the window around it is the X
// server's to fill (saver_window.h), and on Wayland a native child has no pixels of its own
// (the toolkit paints it into its window's) and a movie on a GL surface would lie above it.
// Surfaces are made in the order of their window's children, when the window is first
// shown: a label raised after the movie's surface exists lies above it.
#include <QColor>
#include <QString>
#include <QWidget>

class QPainter;
class QRasterWindow;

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
    // Moved, its native window too, also while hidden: the toolkit would put the native
    // move off until the label is shown, and a geometry report of the window system that
    // comes meanwhile (the event loop runs while the movie opens) would put the old place
    // and size back.
    void place_at(const QPoint& top_left);

    QSize sizeHint() const override;
    // The caption as it is drawn, onto `painter` over `area`.
    void paint_caption(QPainter& painter, const QRect& area) const;
    // The part of the label inside its window, in the label's own coordinates: all that can
    // be seen of it, and all its surface holds. A caption in a huge font is far larger than
    // the screen, and a surface of its whole size would take gigabytes.
    QRect shown_part() const;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit_to_text();
    void redraw();
    void keep_native_geometry();
    void fit_surface();

    QRasterWindow* surface_ = nullptr;  // owned by its view
    QWidget* surface_view_ = nullptr;   // a child of the label, over its shown part

    QString text_;
    // False while the size is the stored one: the first text set is measured even when it
    // is the design text.
    bool fitted_ = true;
};

}  // namespace glimmerfen
