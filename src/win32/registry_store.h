#pragma once
// The per-user store: HKEY_CURRENT_USER\Software\Glimmerfen\<section>, one REG_SZ value per
// key, the same texts as the Linux program's INI file. The registry holds UTF-16; the rules
// get and give UTF-8.
#include <string>
#include <tuple>
#include <vector>

#include "rules/settings_store.h"

namespace glimmerfen::win32 {

class RegistryStore final : public SettingsStore {
public:
    // A missing section, a missing value and a value that is no text all read as absent.
    std::string read(const std::string& section, const std::string& key, const std::string& fallback) override;
    // Kept until flush.
    void save(const std::string& section, const std::string& key, const std::string& value) override;
    // All of a section's values or none: false when its key cannot be opened for writing,
    // its old values cannot be read, or a value is refused; the values written before a
    // refused one are then put back as they were (each one's old data and type, or absent).
    bool flush() override;

private:
    std::vector<std::tuple<std::string, std::string, std::string>> pending_;
};

}  // namespace glimmerfen::win32
