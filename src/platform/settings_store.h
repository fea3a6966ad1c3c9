#pragma once
// The per-user store of the settings' texts, over QSettings.
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ini_edit.h"
#include "rules/settings_store.h"

class QSettings;
class QThread;

namespace glimmerfen {

// An INI file read by QSettings. A write changes only the lines of the keys saved, in
// QSettings' encoding, and keeps every other byte of the file (comments, other sections
// and keys, a byte-order mark, its line ends): QSettings' own writer would drop the
// comments, the mark and the line ends and sort the keys. It goes through a temporary
// file and a rename, so the file on disk is always either the old or the new one, whole.
// Anything but a regular file in its place reads as an empty store and refuses every write.
class IniSettingsStore final : public SettingsStore {
public:
    explicit IniSettingsStore(const QString& file_path);
    ~IniSettingsStore() override;

    // $XDG_CONFIG_HOME/Glimmerfen/Glimmerfen.ini, with ~/.config when the variable is unset.
    static QString user_file_path();
    // A store made on one thread and used on another: its toolkit object goes with it.
    void belong_to(QThread* thread);

    std::string read(const std::string& section, const std::string& key, const std::string& fallback) override;
    void save(const std::string& section, const std::string& key, const std::string& value) override;
    bool flush() override;

private:
    using Saved = std::vector<std::pair<QString, QString>>;
    Saved::iterator find_saved(const QString& path);
    bool reads_back(const QString& file) const;
    std::optional<std::vector<IniLine>> encoded_lines(const QString& dir) const;
    bool rewrite_whole(const QString& dir);

    const QString path_;
    std::unique_ptr<QSettings> settings_;  // none while a non-regular file is in the way
    // Every value saved through this store, by QSettings path, in the order saved: each
    // flush writes them all, and a read finds them here.
    Saved saved_;
};

}  // namespace glimmerfen
