#pragma once
// The per-user store of text values addressed by section and key.
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>

class QSettings;

namespace glimmerfen {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // The key's text, or `fallback` when the key is absent. A present empty key reads as "".
    virtual QString read(const QString& section, const QString& key, const QString& fallback) = 0;
    // Records the key's new text; replaces its earlier value.
    virtual void save(const QString& section, const QString& key, const QString& value) = 0;
    // Writes what was saved to lasting storage. False when the store refused the write;
    // what was stored before is then left as it was.
    virtual bool flush() = 0;
};

// An INI file kept by QSettings. Writes go through a lock file, a temporary file and a
// rename, so the file on disk is always either the old or the new one, whole. Anything but
// a regular file in its place reads as an empty store and refuses every write.
class IniSettingsStore final : public SettingsStore {
public:
    explicit IniSettingsStore(const QString& file_path);
    ~IniSettingsStore() override;

    // $XDG_CONFIG_HOME/Glimmerfen/Glimmerfen.ini, with ~/.config when the variable is unset.
    static QString user_file_path();

    QString read(const QString& section, const QString& key, const QString& fallback) override;
    void save(const QString& section, const QString& key, const QString& value) override;
    bool flush() override;

private:
    const QString path_;
    std::unique_ptr<QSettings> settings_;  // none while a non-regular file is in the way
    QMap<QString, QString> pending_;       // saved since the last flush, written by it
};

}  // namespace glimmerfen
