/*
 * Walks a form's descendants, reads the caption of each label, check box or option button, and
 * fits them one by one. Width is settled first by shrinking the font, then height by growing the
 * control, because the line height depends on the font finally chosen.
 */
#include "caption_fit.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QWidget>

namespace glimmerfen {
namespace {

constexpr double kSmallestPoints = 6.0;
constexpr double kStep = 0.5;

// What stands before the caption: the box of a check box, the circle of an option button.
int indicator_room(const QWidget* w) {
    const QStyle* style = w->style();
    if (qobject_cast<const QCheckBox*>(w))
        return style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w) +
               style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w);
    if (qobject_cast<const QRadioButton*>(w))
        return style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, w) +
               style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, w);
    // A label's caption has the whole width.
    return 0;
}

QString caption_of(const QWidget* w) {
    if (const auto* label = qobject_cast<const QLabel*>(w)) return label->text();
    // Other buttons, such as push buttons, give an empty caption, so fit_captions leaves them
    // alone.
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        return qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w) ? button->text() : QString();
    return {};
}

void fit(QWidget* w, const QString& caption) {
    const int room = w->width() - indicator_room(w);
    QFont font = w->font();
    const auto width_at = [&](const QFont& f) { return QFontMetrics(f).horizontalAdvance(caption); };
    // A font sized in pixels reports -1 points and is not shrunk.
    if (font.pointSizeF() > 0 && width_at(font) > room) {
        // The next size is tested before the step: 9 points can go down to 6 but no further, even
        // if the caption is still too wide.
        while (font.pointSizeF() - kStep >= kSmallestPoints && width_at(font) > room)
            font.setPointSizeF(font.pointSizeF() - kStep);
        w->setFont(font);
    }
    const int line = QFontMetrics(font).height();
    if (line > w->height()) w->resize(w->width(), line);
}

}  // namespace

void fit_captions(QWidget* form) {
    for (QWidget* w : form->findChildren<QWidget*>()) {
        // The sample takes the size of its text in the user's font by itself.
        if (w->objectName() == QLatin1String("lbl_Show")) continue;
        const QString caption = caption_of(w);
        if (!caption.isEmpty()) fit(w, caption);
    }
}

}  // namespace glimmerfen
