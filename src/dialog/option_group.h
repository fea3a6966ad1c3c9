#pragma once
// The option buttons of one frame, kept by the keyboard as one control, the way users of
// the system's original toolkit know them: the group is one stop of the tab order and Tab
// lands on its selected button (on its first button in the tab order while none is
// selected); the arrow keys move the selection through the group, Down and Right to the
// next member, Up and Left to the previous one, round from the last to the first. The
// initial focus, when it falls on the group, is on the selected button.
#include <QObject>
#include <array>

class QRadioButton;

namespace glimmerfen {

class OptionGroup final : public QObject {
    Q_OBJECT
public:
    // `members` in the order of their indices; `first_in_tab_order` is one of them.
    OptionGroup(const std::array<QRadioButton*, 4>& members, QRadioButton* first_in_tab_order);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void selection_changed();
    QRadioButton* tab_stop() const;

    std::array<QRadioButton*, 4> members_;
    QRadioButton* first_in_tab_order_;
};

}  // namespace glimmerfen
