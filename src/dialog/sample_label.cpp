/*
 * Measures and paints the text with one shared set of flags, so that the room asked for matches
 * what is drawn, hidden ampersands included.
 */
#include "sample_label.h"

#include <QPainter>
#include <QStyle>

namespace glimmerfen {

namespace {
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextSingleLine;
}

SampleLabel::SampleLabel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

QSize SampleLabel::sizeHint() const {
    const QSize text = fontMetrics().size(kTextFlags, this->text());
    const QMargins m = contentsMargins();
    // One line of the font is the least height, so an empty text does not flatten the label.
    return QSize(text.width() + m.left() + m.right(),
                 std::max(text.height(), fontMetrics().height()) + m.top() + m.bottom());
}

void SampleLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), kTextFlags, palette(), isEnabled(), text(), foregroundRole());
}

}  // namespace glimmerfen
