#include "choosers.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QHeaderView>
#include <QLocale>
#include <QSettings>
#include <QStringList>
#include <QTreeView>
#include <algorithm>

#include "japanese_file_columns.h"
#include "platform/colour_value.h"

namespace glimmerfen {
namespace {

// "*.mid" -> "*.[mM][iI][dD]": the toolkit matches names case-sensitively on this platform.
QString any_case(const QString& pattern) {
    if (pattern == QLatin1String("*.*")) return QStringLiteral("*");
    QString out;
    for (QChar c : pattern) {
        if (c.isLetter() && c.toLower() != c.toUpper())
            out += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
        else
            out += c;
    }
    return out;
}

// The toolkit's dialogs keep their history, folders, view and custom colours in a
// settings file of their own ($XDG_CONFIG_HOME/QtProject.conf), shared by every program
// that uses the toolkit. The program keeps nothing but its own settings: the toolkit's
// per-user settings go to a folder that cannot exist, so they are neither read nor written.
void keep_toolkit_dialogs_from_remembering() {
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
}

// The file chooser names file types in the default locale's language, as they are read,
// in a thread of its own, while the chooser lives: Japanese for that time, set before the
// chooser exists and given back after it has gone.
class JapaneseTypeNames {
public:
    JapaneseTypeNames() : before_(QLocale()) { QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan)); }
    ~JapaneseTypeNames() { QLocale::setDefault(before_); }
    JapaneseTypeNames(const JapaneseTypeNames&) = delete;
    JapaneseTypeNames& operator=(const JapaneseTypeNames&) = delete;

private:
    QLocale before_;
};

// Wide and tall enough that a file's size, type and date show whole beside its name.
void show_every_column(QFileDialog& dialog) {
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    dialog.resize(std::max(dialog.width(), 760), std::max(dialog.height(), 440));
}

}  // namespace

QString toolkit_name_filter(const FileFilter& filter) {
    QStringList patterns;
    for (const QString& p : filter.patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        patterns << any_case(p.trimmed());
    return filter.description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

std::int32_t choose_color_dlg(QWidget* owner) {
    keep_toolkit_dialogs_from_remembering();
    // The custom colours are the toolkit's, shared by every opening: clear them each time.
    for (int i = 0; i < QColorDialog::customCount(); ++i) QColorDialog::setCustomColor(i, QColor(Qt::black));
    QColorDialog dialog(QColor(Qt::black), owner);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted) return -1;
    return value_from_colour(dialog.selectedColor());
}

QString open_file_dlg(QWidget* owner, const FileFilter& filter, const QString& initial_folder, const QString& title) {
    keep_toolkit_dialogs_from_remembering();
    const JapaneseTypeNames japanese;
    QFileDialog dialog(owner, title, initial_folder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new JapaneseFileColumns(&dialog));
    // The list shows the description alone; the patterns are the chooser's business.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(toolkit_name_filter(filter));
    dialog.setWindowModality(Qt::ApplicationModal);
    show_every_column(dialog);
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

}  // namespace glimmerfen
