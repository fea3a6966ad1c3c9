#include "settings_store.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

namespace glimmerfen {

IniSettingsStore::IniSettingsStore(const QString& file_path)
    : settings_(std::make_unique<QSettings>(file_path, QSettings::IniFormat)) {}

IniSettingsStore::~IniSettingsStore() = default;

QString IniSettingsStore::user_file_path() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The XDG rules say a relative value is to be ignored.
    if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Glimmerfen/Glimmerfen.ini");
}

QString IniSettingsStore::read(const QString& section, const QString& key, const QString& fallback) {
    const QVariant value = settings_->value(section + QLatin1Char('/') + key, fallback);
    // An unquoted comma in a hand-edited file makes QSettings read a list; the user meant text.
    if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

void IniSettingsStore::save(const QString& section, const QString& key, const QString& value) {
    settings_->setValue(section + QLatin1Char('/') + key, value);
}

bool IniSettingsStore::flush() {
    const QString dir = QFileInfo(settings_->fileName()).absolutePath();
    if (!QDir().mkpath(dir)) return false;
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

}  // namespace glimmerfen
