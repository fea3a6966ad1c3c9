/*
 * Rewrites the shown text of the size, type and date columns: the proxy maps the index to its
 * source, asks the QFileSystemModel for the raw value and formats it in a fixed Japanese locale.
 * Names, other roles and the types of plain files pass through.
 */
#include "japanese_file_columns.h"

#include <QFileSystemModel>
#include <QLocale>

namespace glimmerfen {
namespace {

// The columns of the toolkit's file system model.
enum Column { kName = 0, kSize = 1, kType = 2, kModified = 3 };

}  // namespace

QVariant JapaneseFileColumns::data(const QModelIndex& index, int role) const {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || index.column() == kName) return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    switch (index.column()) {
        case kSize:
            if (files->isDir(source)) return QString();
            // Units step by 1024 with two decimals: 1536 bytes read as 1.50 kilobytes.
            return japanese.formattedDataSize(files->size(source), 2, QLocale::DataSizeTraditionalFormat);
        case kType:
            if (files->isDir(source)) return QString::fromUtf8("フォルダー");
            break;
        case kModified:
            return japanese.toString(files->lastModified(source), QLocale::ShortFormat);
        default:
            break;
    }
    return QIdentityProxyModel::data(index, role);
}

}  // namespace glimmerfen
