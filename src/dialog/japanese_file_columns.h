#pragma once
// The file chooser's columns as a Japanese user reads them whatever the locale: the
// toolkit formats sizes and dates by the system's locale, names a folder "Folder" in
// every language, and names file types in the default locale's language.
#include <QIdentityProxyModel>

namespace glimmerfen {

class JapaneseFileColumns final : public QIdentityProxyModel {
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override;
};

}  // namespace glimmerfen
