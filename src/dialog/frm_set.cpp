#include "frm_set.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <optional>

#include "background_save.h"
#include "caption_fit.h"
#include "colour_box.h"
#include "drop_down_list.h"
#include "platform/app_icon.h"
#include "platform/colour_value.h"
#include "platform/process_end.h"
#include "platform/settings_store.h"
#include "platform/toolkit.h"
#include "rules/caption_rule.h"
#include "rules/saver_option.h"
#include "rules/twips.h"
#include "rules/whole_number.h"

namespace glimmerfen {
namespace {

const char* const kFontSizes[] = {"8",  "9",  "10", "11", "12", "14", "16", "18",
                                  "20", "22", "24", "26", "28", "36", "48", "72"};

std::int16_t value_of(const QCheckBox* box) { return box->isChecked() ? 1 : 0; }

// Index of the first member that is on, tested from 0 up.
std::optional<std::int16_t> first_on(const std::array<QRadioButton*, 4>& members) {
    for (std::size_t i = 0; i < members.size(); ++i)
        if (members[i]->isChecked()) return static_cast<std::int16_t>(i);
    return std::nullopt;
}

// Switches on the member `index`, or every member off when the array has no such member.
void switch_on(const std::array<QRadioButton*, 4>& members, int index) {
    if (index >= 0 && index < static_cast<int>(members.size())) {
        members[index]->setChecked(true);
        return;
    }
    for (QRadioButton* b : members) {
        // An exclusive group refuses to switch its last member off.
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
}

// Adds the entries without raising Click: a list that has just been filled has no selection.
void fill_list(QComboBox* list, const QStringList& entries) {
    const QSignalBlocker quiet(list);
    list->addItems(entries);
    list->setCurrentIndex(-1);
}

void select_first_equal(QComboBox* list, const QString& wanted) {
    for (int i = 0; i < list->count(); ++i) {
        if (list->itemText(i) == wanted) {
            list->setCurrentIndex(i);
            return;
        }
    }
}

}  // namespace

frmSet::frmSet(SaverOption& option, StoreOpener open_store, FrmSetServices services)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      option_(option),
      open_store_(std::move(open_store)),
      services_(std::move(services)) {
    // A fixed border and no control box: a title only, no system menu, no close, minimise
    // or maximise button, and a size the user cannot change.
    setWindowTitle(QStringLiteral("Glimmerfen Setting"));
    setWindowIcon(app_icon());
    // The layout's labels were measured for a proportional Japanese face at 9 points; the
    // toolkit's default face sets kana full width and cuts "フォント" short. Where that
    // face is missing, the default stays.
    QFont face = font();
    face.setFamilies({QStringLiteral("IPAPGothic"), face.family()});
    setFont(face);
    setFixedSize(twips_to_pixels(kFrmSetWidthTwips, twips_per_pixel_x()),
                 twips_to_pixels(kFrmSetHeightTwips, twips_per_pixel_y()));
    c_ = build_frm_set_controls(this);
    fit_captions(this);
    connect_handlers();
}

frmSet::~frmSet() = default;

void frmSet::connect_handlers() {
    for (QCheckBox* box : {c_.Check2, c_.Check3, c_.Check4, c_.Check5, c_.Check6})
        connect(box, &QCheckBox::toggled, this, [this] { show_sample(); });
    for (DropDownList* list : {c_.Combo1, c_.Combo2})
        connect(list, &DropDownList::Click, this, [this] { show_sample(); });
    for (int i = 0; i < static_cast<int>(c_.Colorbox.size()); ++i)
        connect(c_.Colorbox[i], &ColourBox::clicked, this, [this, i] { Colorbox_Click(i); });
    connect(c_.Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(c_.Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(c_.Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(c_.Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
}

void frmSet::set_frmSet() {
    winId();  // loaded: the window exists, still hidden

    // Centred in twips by the outer size, the window manager's frame included, with the
    // halving kept fractional; the client area then goes inside that frame. The screen is
    // the primary monitor, wherever it lies on the desktop.
    const FrameExtents frame = services_.prepare_frame(this);
    const double tx = twips_per_pixel_x();
    const double ty = twips_per_pixel_y();
    const QSize outer = size() + QSize(frame.left + frame.right, frame.top + frame.bottom);
    const float left = static_cast<float>((screen_width_twips() - outer.width() * tx) / 2);
    const float top = static_cast<float>((screen_height_twips() - outer.height() * ty) / 2);
    const QPoint origin = screen_origin();
    setGeometry(QRect(origin + QPoint(twips_to_pixels(left, tx) + frame.left, twips_to_pixels(top, ty) + frame.top),
                      size()));

    // The fill. The check boxes and lists raise their Click events as they change, and
    // each of those rebuilds the sample; nothing else does here.
    const SaverOption& o = option_;
    switch_on(c_.Opt, o.PlaySize);
    c_.boxBgm->setText(QString::fromStdString(o.BgmName));
    c_.boxMov->setText(QString::fromStdString(o.MovName));
    c_.Colorbox[0]->set_back_colour(o.BGColor);
    // Values beyond the bar's range show at its nearest end.
    c_.HScroll1->setValue(std::clamp<std::int32_t>(o.MovVol, c_.HScroll1->minimum(), c_.HScroll1->maximum()));
    c_.Check1->setChecked(o.Muteflg != 0);
    fill_list(c_.Combo2, services_.font_names());
    QStringList sizes;
    for (const char* s : kFontSizes) sizes << QString::fromLatin1(s);
    fill_list(c_.Combo1, sizes);
    select_font(QString::fromStdString(o.LblFontName));
    select_first_equal(c_.Combo1, QString::number(o.LblFontSize));
    c_.Check2->setChecked(o.Dateflg != 0);
    c_.Check3->setChecked(o.Timeflg != 0);
    c_.Check4->setChecked(o.Strflg != 0);
    c_.Colorbox[1]->set_back_colour(o.LblColor);
    c_.Colorbox[2]->set_back_colour(o.LblBColor);
    c_.Check5->setChecked(o.LblFontItalic != 0);
    c_.Check6->setChecked(o.LblFontBold != 0);
    switch_on(c_.Option1, o.LblPos);
    c_.boxLabel->setText(QString::fromStdString(o.LblStr));
    label_as_filled_ = c_.boxLabel->text();

    show();
}

// The first entry equal to the stored name; failing that, the entry of the family that
// the name names otherwise (in another language, or with a foundry), which keeps the
// stored name for OK.
void frmSet::select_font(const QString& stored) {
    select_first_equal(c_.Combo2, stored);
    if (c_.Combo2->currentIndex() >= 0) return;
    QStringList listed;
    for (int i = 0; i < c_.Combo2->count(); ++i) listed << c_.Combo2->itemText(i);
    const QString family = services_.family_named(stored, listed);
    const int entry = family.isEmpty() ? -1 : c_.Combo2->findText(family, Qt::MatchExactly);
    if (entry < 0) return;
    c_.Combo2->setItemData(entry, stored);
    c_.Combo2->setCurrentIndex(entry);
}

// The caption rule with the dialog's check boxes in place of the stored flags, and the
// stored fixed text, not what is typed in boxLabel. Each step that the label cannot take
// (a font it does not know, a size that is no size) is passed over; the label is shown
// at the end whatever happened before.
void frmSet::show_sample() {
    QLabel* label = c_.lbl_Show;
    label->hide();
    label->setText(QString());

    const CaptionPieces on{c_.Check2->isChecked(), c_.Check3->isChecked(), c_.Check4->isChecked()};
    label->setText(QString::fromStdString(clock_caption(
        on, [this] { return clock_reading(services_.now()); }, clock_separators(QLocale()), option_.LblStr)));

    QFont font = label->font();
    const QString name = c_.Combo2->currentText();
    if (!name.isEmpty() && QFontDatabase::hasFamily(name)) font.setFamily(name);  // name before size
    const QString size_text = c_.Combo1->currentText();
    if (!size_text.isEmpty()) {
        bool ok = false;
        const float points = size_text.toFloat(&ok);
        if (ok && std::isfinite(points) && points > 0) font.setPointSizeF(points);
    }
    font.setBold(c_.Check6->isChecked());
    font.setItalic(c_.Check5->isChecked());
    label->setFont(font);

    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, colour_from_value(option_.LblColor));
    colours.setColor(QPalette::Window, colour_from_value(option_.LblBColor));
    label->setPalette(colours);

    // Auto-size: the label takes the size of its text; with no text it has no width.
    if (label->text().isEmpty())
        label->resize(0, label->fontMetrics().height());
    else
        label->adjustSize();
    label->show();
}

void frmSet::Colorbox_Click(int index) {
    const std::int32_t chosen = services_.choose_color(this);
    if (chosen != -1) {
        c_.Colorbox[index]->set_back_colour(chosen);
        // The record takes the colour at once; OK saves it from there, not from the box.
        (index == 0 ? option_.BGColor : index == 1 ? option_.LblColor : option_.LblBColor) = chosen;
    }
    show_sample();
}

void frmSet::Command1_Click() {
    if (saving_) return;  // one write at a time; its answer decides
    SaverOption& o = option_;
    o.BgmName = c_.boxBgm->text().toStdString();
    o.MovName = c_.boxMov->text().toStdString();
    // No member on (a stored value the array cannot show): the stored value stays.
    if (const auto size = first_on(c_.Opt)) o.PlaySize = *size;
    o.MovVol = c_.HScroll1->value();
    o.Muteflg = value_of(c_.Check1);
    o.Dateflg = value_of(c_.Check2);
    o.Timeflg = value_of(c_.Check3);
    o.Strflg = value_of(c_.Check4);
    // No size selected (a stored size that is not in the list): the stored size stays.
    try {
        o.LblFontSize = cint16(c_.Combo1->currentText().toStdString());
    } catch (const ConversionError&) {
    }
    // An entry selected for a stored name of its family keeps that name as it was stored.
    const QVariant stored_name = c_.Combo2->currentData();
    o.LblFontName = (stored_name.isValid() ? stored_name.toString() : c_.Combo2->currentText()).toStdString();
    o.LblFontItalic = value_of(c_.Check5);
    o.LblFontBold = value_of(c_.Check6);
    if (const auto corner = first_on(c_.Option1)) o.LblPos = *corner;
    if (c_.boxLabel->text() != label_as_filled_) o.LblStr = c_.boxLabel->text().toStdString();

    saving_ = true;
    save_in_background(open_store_, o, this, [this](bool saved) {
        saving_ = false;
        if (!saved) {
            // Stay open, so that nothing the user set is lost; OK can be pressed again.
            services_.report_save_failure(this);
            return;
        }
        unload();
    });
}

void frmSet::Command2_Click() { unload(); }

void frmSet::Command3_Click() {
    const QString chosen = services_.open_file(
        this, FileFilter{QString::fromUtf8("BGM(WAV、MIDI、音楽CD)"), QStringLiteral("*.mid;*.wav;*.cda")},
        services_.program_folder(), QString::fromUtf8("BGMの選択"));
    if (!chosen.isEmpty()) c_.boxBgm->setText(chosen);
}

void frmSet::Command4_Click() {
    const QString chosen = services_.open_file(this, FileFilter{QString::fromUtf8("動画"), QStringLiteral("*.*")},
                                               services_.program_folder(), QString::fromUtf8("動画の選択"));
    if (!chosen.isEmpty()) c_.boxMov->setText(chosen);
}

void frmSet::closeEvent(QCloseEvent* event) {
    event->accept();
    unload();
}

void frmSet::unload() {
    if (unloaded_) return;
    unloaded_ = true;
    // A CANCEL or a close while the file is still being written: the program ends without
    // waiting for it (the file is replaced whole or not at all).
    if (saving_) note_thread_left_behind();
    hide();
    emit unloaded();
    deleteLater();
}

}  // namespace glimmerfen
