#include "option_group.h"

#include <QKeyEvent>
#include <QRadioButton>

namespace glimmerfen {

OptionGroup::OptionGroup(const std::array<QRadioButton*, 4>& members, QRadioButton* first_in_tab_order)
    : QObject(first_in_tab_order), members_(members), first_in_tab_order_(first_in_tab_order) {
    for (QRadioButton* b : members_) {
        b->installEventFilter(this);
        connect(b, &QRadioButton::toggled, this, [this] { selection_changed(); });
    }
    selection_changed();
}

QRadioButton* OptionGroup::tab_stop() const {
    for (QRadioButton* b : members_)
        if (b->isChecked()) return b;
    return first_in_tab_order_;
}

void OptionGroup::selection_changed() {
    QRadioButton* stop = tab_stop();
    // The members that are not the stop still take the focus from a click.
    for (QRadioButton* b : members_) b->setFocusPolicy(b == stop ? Qt::StrongFocus : Qt::ClickFocus);
    // The focus follows the selection within the group, also before the window shows
    // (the fill selects the stored member after the focus went to the group).
    QWidget* focused = stop->window()->focusWidget();
    for (QRadioButton* b : members_)
        if (b == focused && b != stop) stop->setFocus(Qt::OtherFocusReason);
}

bool OptionGroup::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    int step = 0;
    if (key == Qt::Key_Down || key == Qt::Key_Right) step = 1;
    if (key == Qt::Key_Up || key == Qt::Key_Left) step = -1;
    if (step == 0) return false;
    const int count = static_cast<int>(members_.size());
    for (int i = 0; i < count; ++i) {
        if (members_[i] != watched) continue;
        QRadioButton* next = members_[(i + step + count) % count];
        next->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        next->setChecked(true);
        return true;
    }
    return false;
}

}  // namespace glimmerfen
