#include "settings_store.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

namespace glimmerfen {

namespace {

// A pipe, a device or a folder in the file's place: reading a pipe would wait for a writer,
// a device could be anything. Such a file is never opened: it reads as missing.
bool regular_or_missing(const QString& path) {
    const QFileInfo info(path);
    return !info.exists() || info.isFile();
}

}  // namespace

IniSettingsStore::IniSettingsStore(const QString& file_path) : path_(file_path) {
    if (regular_or_missing(file_path)) settings_ = std::make_unique<QSettings>(file_path, QSettings::IniFormat);
}

IniSettingsStore::~IniSettingsStore() = default;

QString IniSettingsStore::user_file_path() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The XDG rules say a relative value is to be ignored.
    if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Glimmerfen/Glimmerfen.ini");
}

QString IniSettingsStore::read(const QString& section, const QString& key, const QString& fallback) {
    if (!settings_) return fallback;
    const QVariant value = settings_->value(section + QLatin1Char('/') + key, fallback);
    // An unquoted comma in a hand-edited file makes QSettings read a list; the user meant text.
    if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

void IniSettingsStore::save(const QString& section, const QString& key, const QString& value) {
    if (!settings_) return;
    const QString path = section + QLatin1Char('/') + key;
    settings_->setValue(path, value);
    saved_keys_.append(path);
}

bool IniSettingsStore::flush() {
    // Checked again: the file may have been put in place since the store was made.
    if (!settings_ || !regular_or_missing(path_)) return false;
    const QString dir = QFileInfo(settings_->fileName()).absolutePath();
    if (!QDir().mkpath(dir)) return false;
    settings_->sync();
    if (settings_->status() == QSettings::AccessError) return false;
    // QSettings keeps reporting a format error of the file it read (a damaged file) even
    // after it has replaced that file, so success is judged by reading the file back.
    QSettings written(settings_->fileName(), QSettings::IniFormat);
    for (const QString& key : std::as_const(saved_keys_))
        if (written.value(key) != settings_->value(key)) return false;
    saved_keys_.clear();
    return true;
}

}  // namespace glimmerfen
