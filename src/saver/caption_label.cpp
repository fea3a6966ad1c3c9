#include "caption_label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QRasterWindow>
#include <QWindow>

#include "platform/visible_part.h"

namespace glimmerfen {
namespace {

// The toolkit's mnemonic drawing is the ampersand rule: "&x" underlines x, "&&" shows "&".
constexpr int kTextFlags = Qt::TextSingleLine | Qt::TextShowMnemonic | Qt::AlignLeft | Qt::AlignVCenter;

// The caption's own pixels. Pointer events over it reach this window, not the saver's: a
// click on the caption is the caption's, and motion still counts where the program watches
// every window's motion.
class CaptionSurface : public QRasterWindow {
public:
    explicit CaptionSurface(const CaptionLabel& label) : label_(label) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The surface shows the part of the label on the screen: the label's own origin lies
        // up and left of it by the surface's place in the label.
        p.translate(-label_.shown_part().topLeft());
        label_.paint_caption(p, label_.rect());
    }

private:
    const CaptionLabel& label_;
};

}  // namespace

CaptionLabel::CaptionLabel(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NativeWindow);
    // Only the native window itself: its siblings (the movie) keep theirs as they are.
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    // The surface covers the label whole: nothing of the label's own is ever seen.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    surface_ = new CaptionSurface(*this);
    surface_view_ = QWidget::createWindowContainer(surface_, this);
    fit_surface();
}

CaptionLabel::CaptionLabel(QWidget* parent, const QString& design_text, const QSize& design_size)
    : CaptionLabel(parent) {
    text_ = design_text;
    fitted_ = false;
    resize(design_size);
}

void CaptionLabel::setText(const QString& text) {
    if (text == text_ && fitted_) return;
    text_ = text;
    fit_to_text();
    redraw();
}

void CaptionLabel::setColours(const QColor& fore, const QColor& back) {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, fore);
    p.setColor(QPalette::Window, back);
    setPalette(p);
    redraw();
}

QSize CaptionLabel::sizeHint() const {
    const QFontMetrics m(font());
    const QSize s = m.size(kTextFlags, text_);
    return {s.width(), qMax(s.height(), m.height())};
}

void CaptionLabel::fit_to_text() {
    resize(sizeHint());
    keep_native_geometry();
    fitted_ = true;
}

void CaptionLabel::place_at(const QPoint& top_left) {
    move(top_left);
    keep_native_geometry();
    fit_surface();
}

QRect CaptionLabel::shown_part() const { return visible_part(*this); }

void CaptionLabel::fit_surface() {
    const QRect part = shown_part();
    // Never empty: the toolkit would keep the native window's last size.
    surface_view_->setGeometry(part.isEmpty() ? QRect(0, 0, 1, 1) : part);
}

void CaptionLabel::keep_native_geometry() {
    if (QWindow* native = windowHandle(); native && native->geometry() != geometry()) native->setGeometry(geometry());
}

void CaptionLabel::redraw() { surface_->update(); }

void CaptionLabel::paint_caption(QPainter& p, const QRect& area) const {
    p.fillRect(area, palette().color(QPalette::Window));
    p.setPen(palette().color(QPalette::WindowText));
    p.setFont(font());
    p.drawText(area, kTextFlags, text_);
}

void CaptionLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        fit_to_text();
        redraw();
    }
    QWidget::changeEvent(event);
}

void CaptionLabel::resizeEvent(QResizeEvent* event) {
    fit_surface();
    QWidget::resizeEvent(event);
}

}  // namespace glimmerfen
