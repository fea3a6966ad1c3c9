#pragma once
// The per-user store of the settings' texts, over QSettings.
#include <QMap>
#include <QString>
#include <memory>
#include <string>

#include "rules/settings_store.h"

class QSettings;

namespace glimmerfen {

// An INI file kept by QSettings. Writes go through a lock file, a temporary file and a
// rename, so the file on disk is always either the old or the new one, whole. Anything but
// a regular file in its place reads as an empty store and refuses every write.
class IniSettingsStore final : public SettingsStore {
public:
    explicit IniSettingsStore(const QString& file_path);
    ~IniSettingsStore() override;

    // $XDG_CONFIG_HOME/Glimmerfen/Glimmerfen.ini, with ~/.config when the variable is unset.
    static QString user_file_path();

    std::string read(const std::string& section, const std::string& key, const std::string& fallback) override;
    void save(const std::string& section, const std::string& key, const std::string& value) override;
    bool flush() override;

private:
    const QString path_;
    std::unique_ptr<QSettings> settings_;  // none while a non-regular file is in the way
    QMap<QString, QString> pending_;       // saved since the last flush, written by it
};

}  // namespace glimmerfen
