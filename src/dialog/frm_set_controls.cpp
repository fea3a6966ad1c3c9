/*
 * Creates the settings dialog's widgets at fixed twip positions and hands back pointers to them.
 * Each control goes through one Placer, which scales its rectangle to pixels and records it with a
 * tab number. A frame has to be made before its contents, because it is their parent and their
 * coordinates count from its corner. The option buttons are merged into groups only after placing,
 * and the tab order is applied last, since both steps work on the recorded list.
 */
#include "frm_set_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "colour_box.h"
#include "drop_down_list.h"
#include "horizontal_scroll_bar.h"
#include "option_group.h"
#include "platform/toolkit.h"
#include "rules/twips.h"
#include "sample_label.h"

namespace glimmerfen {
namespace {

// Builds controls in twips and remembers each one's place in the tab order.
class Placer {
public:
    Placer() : tx_(twips_per_pixel_x()), ty_(twips_per_pixel_y()) {}

    // At 15 twips per pixel, for example, a width of 1815 becomes 121 pixels. The widget's parent
    // must already be set, as the position is relative to it. Returning W* keeps the concrete type
    // for the caller's field.
    template <typename W>
    W* place(W* w, const char* name, int left, int top, int width, int height, int tab) {
        w->setObjectName(QString::fromUtf8(name));
        w->setGeometry(twips_to_pixels(left, tx_), twips_to_pixels(top, ty_), twips_to_pixels(width, tx_),
                       twips_to_pixels(height, ty_));
        tab_order_.emplace_back(tab, w);
        return w;
    }

    // Makes the option buttons one stop of the tab order, at the place of the member that
    // comes first in it, with the members side by side in the order of their indices.
    // Returns that first member.
    QRadioButton* group(const std::array<QRadioButton*, 4>& members) {
        // Starting from the largest int lets the first recorded member win. The play sizes carry
        // 2, 1, 11 and 12, so Opt(1) is returned and all four entries become 1. Members that were
        // never placed are not found, and with none placed the result is null.
        int first_tab = std::numeric_limits<int>::max();
        QRadioButton* first = nullptr;
        for (auto& [tab, w] : tab_order_)
            for (QRadioButton* m : members)
                if (w == m && tab < first_tab) first_tab = tab, first = m;
        // A second pass, because the lowest number is known only once the whole list has been
        // searched.
        for (auto& [tab, w] : tab_order_)
            for (QRadioButton* m : members)
                if (w == m) tab = first_tab;
        return first;
    }

    // The tab order runs across the frames, as one list for the whole dialog.
    void apply_tab_order() {
        // The sort must be stable: grouped buttons share one number, and only their placing order,
        // which is their index order, keeps them in sequence.
        std::stable_sort(tab_order_.begin(), tab_order_.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        QWidget* previous = nullptr;
        bool focused = false;
        for (const auto& [tab, w] : tab_order_) {
            // Labels and other widgets without focus stay out of the chain, and previous keeps
            // pointing at the last widget that belongs to it.
            if (w->focusPolicy() == Qt::NoFocus) continue;
            // Links are made pairwise from front to back, each call continuing from the widget
            // that the one before it put in place.
            if (previous) QWidget::setTabOrder(previous, w);
            // The first tab stop has the focus when the dialog shows.
            if (!focused && (w->focusPolicy() & Qt::TabFocus)) {
                // A widget that accepts focus by mouse but not by Tab is still linked, yet passed
                // over here.
                w->setFocus(Qt::TabFocusReason);
                focused = true;
            }
            previous = w;
        }
    }

private:
    double tx_, ty_;
    // Tab number and widget, in placing order until apply_tab_order() sorts them. The widgets are
    // not owned here.
    std::vector<std::pair<int, QWidget*>> tab_order_;
};

QString u8(const char* text) { return QString::fromUtf8(text); }

}  // namespace

FrmSetControls build_frm_set_controls(QWidget* form) {
    FrmSetControls c;
    Placer p;
    const QString colour_tip = u8("ｸﾘｯｸすると色を選択できます");
    const QString movie_tip = u8("メディアプレイヤーで再生できる動画を指定できます");
    const QString music_tip = u8("WAV、MIDI、音楽CDを指定できます");
    const QString browse_tip = u8("参照");

    // On the dialog itself.
    c.Frame1 = p.place(new QGroupBox(u8("サイズ"), form), "Frame1", 0, 0, 1815, 1695, 0);
    c.Frame4 = p.place(new QGroupBox(u8("音量"), form), "Frame4", 1920, 0, 3255, 975, 15);
    c.Label1 = p.place(new QLabel(u8("背景色"), form), "Label1", 1920, 1080, 615, 255, 14);
    c.Colorbox[0] = p.place(new ColourBox(form), "Colorbox(0)", 2640, 1080, 255, 255, 13);
    c.Command1 = p.place(new QPushButton(u8("OK"), form), "Command1", 3120, 1080, 2055, 255, 3);
    c.Command2 = p.place(new QPushButton(u8("CANCEL"), form), "Command2", 3120, 1440, 2055, 255, 4);
    c.Frame5 = p.place(new QGroupBox(u8("ラベル"), form), "Frame5", 0, 1800, 5175, 2295, 20);
    c.Frame2 = p.place(new QGroupBox(u8("動画"), form), "Frame2", 0, 4200, 5175, 615, 8);
    c.Frame3 = p.place(new QGroupBox(u8("BGM"), form), "Frame3", 0, 4920, 5175, 615, 5);
    c.Command1->setToolTip(u8("設定を保存します"));
    c.Command2->setToolTip(u8("設定を保存しません"));
    c.Frame2->setToolTip(movie_tip);
    c.Frame3->setToolTip(music_tip);

    // Movie size.
    c.Opt[0] = p.place(new QRadioButton(u8("50%"), c.Frame1), "Opt(0)", 120, 240, 795, 315, 2);
    c.Opt[1] = p.place(new QRadioButton(u8("100%"), c.Frame1), "Opt(1)", 120, 600, 795, 315, 1);
    c.Opt[2] = p.place(new QRadioButton(u8("200%"), c.Frame1), "Opt(2)", 120, 960, 795, 315, 11);
    c.Opt[3] = p.place(new QRadioButton(u8("フルスクリーン"), c.Frame1), "Opt(3)", 120, 1320, 1515, 315, 12);

    // Movie volume.
    c.Label2 = p.place(new QLabel(u8("MIN"), c.Frame4), "Label2", 120, 240, 375, 255, 17);
    c.HScroll1 = p.place(new HorizontalScrollBar(c.Frame4), "HScroll1", 600, 240, 2055, 255, 16);
    c.Label3 = p.place(new QLabel(u8("MAX"), c.Frame4), "Label3", 2760, 240, 375, 255, 18);
    c.Check1 = p.place(new QCheckBox(u8("消音"), c.Frame4), "Check1", 120, 600, 855, 255, 19);
    // The range comes before the value: a slider clamps its value to the current range, and the
    // default 0 to 99 would turn -600 into 0.
    c.HScroll1->setRange(-1000, 0);
    c.HScroll1->setSingleStep(200);
    // Clicking the trough moves as far as an arrow does; five steps cover the whole range.
    c.HScroll1->setPageStep(200);
    c.HScroll1->setValue(-600);
    c.HScroll1->setFocusPolicy(Qt::StrongFocus);  // a scroll bar is a tab stop of the dialog

    // Screen caption.
    c.Option1[0] = p.place(new QRadioButton(u8("左上"), c.Frame5), "Option1(0)", 120, 240, 735, 255, 35);
    c.Option1[1] = p.place(new QRadioButton(u8("右上"), c.Frame5), "Option1(1)", 840, 240, 735, 255, 36);
    c.Option1[2] = p.place(new QRadioButton(u8("左下"), c.Frame5), "Option1(2)", 120, 480, 735, 255, 37);
    c.Option1[3] = p.place(new QRadioButton(u8("右下"), c.Frame5), "Option1(3)", 840, 480, 735, 255, 38);
    // Option buttons exclude only siblings under the same parent, so checking a corner here leaves
    // the play sizes in Frame1 alone.
    c.Option1[3]->setChecked(true);
    c.Label4 = p.place(new QLabel(u8("文字色"), c.Frame5), "Label4", 1680, 240, 615, 255, 23);
    c.Colorbox[1] = p.place(new ColourBox(c.Frame5), "Colorbox(1)", 2280, 240, 255, 255, 27);
    // White text colour against the black that Colorbox(2) keeps from its constructor, until the
    // dialog fills in the stored colours.
    c.Colorbox[1]->set_back_colour(0x00FFFFFF);
    c.Label6 = p.place(new QLabel(u8("背景色"), c.Frame5), "Label6", 1680, 480, 615, 255, 24);
    c.Colorbox[2] = p.place(new ColourBox(c.Frame5), "Colorbox(2)", 2280, 480, 255, 255, 28);
    c.Label7 = p.place(new QLabel(u8("フォント"), c.Frame5), "Label7", 2640, 240, 570, 180, 32);
    // Both lists are empty at this point; the dialog adds the font names and sizes when it fills
    // its controls.
    c.Combo2 = p.place(new DropDownList(c.Frame5), "Combo2", 3240, 240, 1815, 300, 31);
    c.Label5 = p.place(new QLabel(u8("文字サイズ"), c.Frame5), "Label5", 3240, 600, 975, 255, 30);
    c.Combo1 = p.place(new DropDownList(c.Frame5), "Combo1", 4200, 600, 855, 300, 29);
    c.Check2 = p.place(new QCheckBox(u8("日付"), c.Frame5), "Check2", 120, 960, 735, 255, 21);
    c.Check3 = p.place(new QCheckBox(u8("時刻"), c.Frame5), "Check3", 960, 960, 735, 255, 22);
    c.Check5 = p.place(new QCheckBox(u8("イタリック"), c.Frame5), "Check5", 2760, 960, 1095, 255, 33);
    c.Check6 = p.place(new QCheckBox(u8("ボールド"), c.Frame5), "Check6", 3960, 960, 1095, 255, 34);
    c.Check4 = p.place(new QCheckBox(u8("固定文字列"), c.Frame5), "Check4", 120, 1200, 1215, 255, 25);
    c.boxLabel = p.place(new QLineEdit(c.Frame5), "boxLabel", 120, 1440, 4935, 270, 26);
    // The size is only a start: the dialog resizes the label to its text each time it rebuilds the
    // sample.
    c.lbl_Show = p.place(new SampleLabel(c.Frame5), "lbl_Show", 120, 1800, 60, 180, 39);
    c.lbl_Show->setAutoFillBackground(true);  // opaque: its back colour shows behind the text
    // All three boxes must exist by now, since the loop dereferences every entry of the array.
    for (ColourBox* box : c.Colorbox) box->setToolTip(colour_tip);

    // Movie and music files.
    c.boxMov = p.place(new QLineEdit(c.Frame2), "boxMov", 120, 240, 4575, 270, 10);
    // Tab reaches this button (9) before its text box (10), while in the music row the text box
    // (6) comes before the button (7).
    c.Command4 = p.place(new QPushButton(u8("..."), c.Frame2), "Command4", 4800, 240, 255, 255, 9);
    c.boxBgm = p.place(new QLineEdit(c.Frame3), "boxBgm", 120, 240, 4575, 270, 6);
    c.Command3 = p.place(new QPushButton(u8("..."), c.Frame3), "Command3", 4800, 240, 255, 255, 7);
    c.boxMov->setToolTip(movie_tip);
    c.boxBgm->setToolTip(music_tip);
    c.Command3->setToolTip(browse_tip);
    c.Command4->setToolTip(browse_tip);

    // Neither OK nor CANCEL answers Enter or Escape on the dialog's behalf.
    for (QPushButton* b : {c.Command1, c.Command2, c.Command3, c.Command4}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    // Each frame's option buttons are one control for the keyboard.
    new OptionGroup(c.Opt, p.group(c.Opt));
    // The corners carry 35 to 38, so Option1(0) is the member passed on and all four entries
    // become 35.
    new OptionGroup(c.Option1, p.group(c.Option1));
    // Tab then runs from the play sizes (1) to OK (3), CANCEL (4), the music row, the movie row
    // and the volume bar (16). A control placed after this call would not be linked in.
    p.apply_tab_order();
    return c;
}

}  // namespace glimmerfen
