#include "settings_store.h"

#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <QTemporaryFile>
#include <string>
#include <utility>

namespace glimmerfen {

namespace {

// A pipe, a device or a folder in the file's place: reading a pipe would wait for a writer,
// a device could be anything. Such a file is never opened: it reads as missing.
bool regular_or_missing(const QString& path) {
    const QFileInfo info(path);
    return !info.exists() || info.isFile();
}

// Some refusals come part way through a write (a file-size limit, a disk filling up), and
// the toolkit then still puts what fitted in the file's place. So the room for the whole
// new file is tried first, on a scratch file beside it, by plain writes that report every
// refusal. `bytes` is at least what the new file can take.
bool room_for(const QString& dir, qint64 bytes) {
    QTemporaryFile probe(dir + QStringLiteral("/.Glimmerfen-room-XXXXXX"));
    if (!probe.open()) return false;
    const std::string block(std::size_t(bytes), ' ');
    std::size_t done = 0;
    while (done < block.size()) {
        const ssize_t n = ::write(probe.handle(), block.data() + done, block.size() - done);
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

// QSettings' own path of a key: "section/key". Texts cross as UTF-8.
QString key_path(const std::string& section, const std::string& key) {
    return QString::fromStdString(section) + QLatin1Char('/') + QString::fromStdString(key);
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

std::string IniSettingsStore::read(const std::string& section, const std::string& key, const std::string& fallback) {
    const QString path = key_path(section, key);
    if (const auto it = pending_.constFind(path); it != pending_.constEnd()) return it->toStdString();
    if (!settings_) return fallback;
    const QVariant value = settings_->value(path, QString::fromStdString(fallback));
    // An unquoted comma in a hand-edited file makes QSettings read a list; the user meant text.
    if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(QLatin1Char(',')).toStdString();
    return value.toString().toStdString();
}

// Kept here until the flush: QSettings writes its changes when it is destroyed, and a
// refused save must never reach the file that way.
void IniSettingsStore::save(const std::string& section, const std::string& key, const std::string& value) {
    pending_.insert(key_path(section, key), QString::fromStdString(value));
}

bool IniSettingsStore::flush() {
    // Checked again: the file may have been put in place since the store was made.
    if (!settings_ || !regular_or_missing(path_)) return false;
    const QString dir = QFileInfo(settings_->fileName()).absolutePath();
    if (!QDir().mkpath(dir)) return false;
    // Escapes at most multiply a text by eight; the rest is the section line and the breaks.
    qint64 bytes = 1024;
    for (const QString& key : settings_->allKeys())
        bytes += 8 * (key.toUtf8().size() + settings_->value(key).toString().toUtf8().size() + 2);
    for (auto it = pending_.constBegin(); it != pending_.constEnd(); ++it)
        bytes += 8 * (it.key().toUtf8().size() + it.value().toUtf8().size() + 2);
    if (!room_for(dir, bytes)) return false;
    for (auto it = pending_.constBegin(); it != pending_.constEnd(); ++it) settings_->setValue(it.key(), it.value());
    const QMap<QString, QString> saved = std::exchange(pending_, {});
    settings_->sync();
    if (settings_->status() == QSettings::AccessError) return false;
    // QSettings keeps reporting a format error of the file it read (a damaged file) even
    // after it has replaced that file, so success is judged by reading the file back.
    QSettings written(settings_->fileName(), QSettings::IniFormat);
    for (auto it = saved.constBegin(); it != saved.constEnd(); ++it)
        if (written.value(it.key()) != it.value()) return false;
    return true;
}

}  // namespace glimmerfen
