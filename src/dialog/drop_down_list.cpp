#include "drop_down_list.h"

namespace glimmerfen {

DropDownList::DropDownList(QWidget* parent) : QComboBox(parent) {
    setEditable(false);  // nothing can be typed in
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) emit Click();
    });
    // An entry picked from the dropped-down list: a change has raised Click already
    // (the toolkit reports the change first); the same entry again raises it here.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index == index_at_drop_) emit Click();
        index_at_drop_ = -2;
    });
}

void DropDownList::showPopup() {
    index_at_drop_ = currentIndex();
    QComboBox::showPopup();
}

}  // namespace glimmerfen
