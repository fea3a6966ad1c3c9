#include "caption_label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

namespace glimmerfen {
namespace {

// The toolkit's mnemonic drawing is the ampersand rule: "&x" underlines x, "&&" shows "&".
constexpr int kTextFlags = Qt::TextSingleLine | Qt::TextShowMnemonic | Qt::AlignLeft | Qt::AlignVCenter;

}  // namespace

CaptionLabel::CaptionLabel(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NativeWindow);
    // Only the native window itself: its siblings (the movie) keep theirs as they are.
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(true);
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
    update();
}

void CaptionLabel::setColours(const QColor& fore, const QColor& back) {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, fore);
    p.setColor(QPalette::Window, back);
    setPalette(p);
    update();
}

QSize CaptionLabel::sizeHint() const {
    const QFontMetrics m(font());
    const QSize s = m.size(kTextFlags, text_);
    return {s.width(), qMax(s.height(), m.height())};
}

void CaptionLabel::fit_to_text() {
    resize(sizeHint());
    fitted_ = true;
}

void CaptionLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    p.setPen(palette().color(QPalette::WindowText));
    p.setFont(font());
    p.drawText(rect(), kTextFlags, text_);
}

void CaptionLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) fit_to_text();
    QWidget::changeEvent(event);
}

}  // namespace glimmerfen
