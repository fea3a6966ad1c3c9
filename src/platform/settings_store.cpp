#include "settings_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QThread>
#include <QStringList>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "ini_edit.h"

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

// Plain writes, each refusal reported (a file-size limit, a full disk).
bool write_all(int fd, const QByteArray& bytes) {
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (n <= 0) return false;
        done += n;
    }
    return ::fsync(fd) == 0;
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

void IniSettingsStore::belong_to(QThread* thread) {
    if (settings_) settings_->moveToThread(thread);
}

QString IniSettingsStore::user_file_path() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The XDG rules say a relative value is to be ignored.
    if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Glimmerfen/Glimmerfen.ini");
}

std::string IniSettingsStore::read(const std::string& section, const std::string& key, const std::string& fallback) {
    const QString path = key_path(section, key);
    if (const auto it = find_saved(path); it != saved_.end()) return it->second.toStdString();
    if (!settings_) return fallback;
    const QVariant value = settings_->value(path, QString::fromStdString(fallback));
    // An unquoted comma in a hand-edited file makes QSettings read a list; the user meant text.
    if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(QLatin1Char(',')).toStdString();
    return value.toString().toStdString();
}

// Kept here until the flush: QSettings writes its changes when it is destroyed, and a
// refused save must never reach the file that way.
void IniSettingsStore::save(const std::string& section, const std::string& key, const std::string& value) {
    const QString path = key_path(section, key);
    if (const auto it = find_saved(path); it != saved_.end())
        it->second = QString::fromStdString(value);
    else
        saved_.emplace_back(path, QString::fromStdString(value));
}

std::vector<std::pair<QString, QString>>::iterator IniSettingsStore::find_saved(const QString& path) {
    return std::find_if(saved_.begin(), saved_.end(), [&](const auto& kv) { return kv.first == path; });
}

bool IniSettingsStore::reads_back(const QString& file) const {
    QSettings written(file, QSettings::IniFormat);
    for (const auto& [path, value] : saved_)
        if (written.value(path) != value) return false;
    return true;
}

// The saved values' lines as QSettings writes them (its quoting and escapes), from a
// scratch file of QSettings' own, in the order they were saved.
std::optional<std::vector<IniLine>> IniSettingsStore::encoded_lines(const QString& dir) const {
    QTemporaryFile scratch(dir + QStringLiteral("/.Glimmerfen-keys-XXXXXX"));
    if (!scratch.open()) return std::nullopt;
    {
        QSettings encoder(scratch.fileName(), QSettings::IniFormat);
        for (const auto& [path, value] : saved_) encoder.setValue(path, value);
        encoder.sync();
        if (encoder.status() != QSettings::NoError) return std::nullopt;
    }
    QFile written(scratch.fileName());
    if (!written.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray text = written.readAll();
    std::vector<IniLine> lines = ini_lines(std::string_view(text.constData(), std::size_t(text.size())));
    auto rank = [&](const IniLine& l) {
        const QString path = QString::fromStdString(l.section + '/' + l.key);
        return std::find_if(saved_.begin(), saved_.end(), [&](const auto& kv) { return kv.first == path; }) -
               saved_.begin();
    };
    std::stable_sort(lines.begin(), lines.end(), [&](const IniLine& a, const IniLine& b) { return rank(a) < rank(b); });
    return lines;
}

bool IniSettingsStore::flush() {
    // Checked again: the file may have been put in place since the store was made.
    if (!settings_ || !regular_or_missing(path_)) return false;
    const QString dir = QFileInfo(path_).absolutePath();
    if (!QDir().mkpath(dir)) return false;
    QByteArray old;
    if (QFileInfo::exists(path_)) {
        QFile file(path_);
        if (!file.open(QIODevice::ReadOnly)) return false;
        old = file.readAll();
    }
    const std::optional<std::vector<IniLine>> lines = encoded_lines(dir);
    if (!lines) return false;
    const std::string edited = ini_with_lines(std::string_view(old.constData(), std::size_t(old.size())), *lines);

    // A temporary file beside the old one, put in its place by one rename: the file on disk
    // is always the old or the new one, whole.
    QTemporaryFile next(dir + QStringLiteral("/.Glimmerfen-XXXXXX"));
    if (!next.open()) return false;
    struct stat old_stat {};
    mode_t mode = 0;
    if (::stat(QFile::encodeName(path_).constData(), &old_stat) == 0) {
        mode = old_stat.st_mode & 07777;
    } else {
        mode = ::umask(0);
        ::umask(mode);
        mode = 0666 & ~mode;
    }
    if (!write_all(next.handle(), QByteArray::fromStdString(edited)) || ::fchmod(next.handle(), mode) != 0) return false;
    // A damaged file can hide the edited lines from the reader (an open quote that runs to
    // the end): such a file is replaced by QSettings' rewrite of what it could read.
    if (!reads_back(next.fileName())) return rewrite_whole(dir);
    if (std::rename(QFile::encodeName(next.fileName()).constData(), QFile::encodeName(path_).constData()) != 0)
        return false;
    next.setAutoRemove(false);
    return true;
}

bool IniSettingsStore::rewrite_whole(const QString& dir) {
    // Escapes at most multiply a text by eight; the rest is the section line and the breaks.
    qint64 bytes = 1024;
    for (const QString& key : settings_->allKeys())
        bytes += 8 * (key.toUtf8().size() + settings_->value(key).toString().toUtf8().size() + 2);
    for (const auto& [path, value] : saved_) bytes += 8 * (path.toUtf8().size() + value.toUtf8().size() + 2);
    if (!room_for(dir, bytes)) return false;
    for (const auto& [path, value] : saved_) settings_->setValue(path, value);
    settings_->sync();
    if (settings_->status() == QSettings::AccessError) return false;
    // QSettings keeps reporting a format error of the file it read (a damaged file) even
    // after it has replaced that file, so success is judged by reading the file back.
    return reads_back(settings_->fileName());
}

}  // namespace glimmerfen
