#pragma once
// A drop-down list of fixed entries that raises Click whenever an entry is selected: from
// code, by the keyboard, or by the mouse, also when the user picks the entry that is
// already selected (the toolkit's list reports no change then).
#include <QComboBox>

namespace glimmerfen {

class DropDownList final : public QComboBox {
    Q_OBJECT
public:
    explicit DropDownList(QWidget* parent);

    void showPopup() override;

signals:
    void Click();

private:
    // The selection when the list dropped down; -2 while it is not down.
    int index_at_drop_ = -2;
};

}  // namespace glimmerfen
