#include "choosers.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QStringList>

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

}  // namespace

QString toolkit_name_filter(const FileFilter& filter) {
    QStringList patterns;
    for (const QString& p : filter.patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        patterns << any_case(p.trimmed());
    return filter.description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

std::int32_t choose_color_dlg(QWidget* owner) {
    // The custom colours are the toolkit's, shared by every opening: clear them each time.
    for (int i = 0; i < QColorDialog::customCount(); ++i) QColorDialog::setCustomColor(i, QColor(Qt::black));
    QColorDialog dialog(QColor(Qt::black), owner);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted) return -1;
    return value_from_colour(dialog.selectedColor());
}

QString open_file_dlg(QWidget* owner, const FileFilter& filter, const QString& initial_folder, const QString& title) {
    QFileDialog dialog(owner, title, initial_folder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The list shows the description alone; the patterns are the chooser's business.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(toolkit_name_filter(filter));
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

}  // namespace glimmerfen
