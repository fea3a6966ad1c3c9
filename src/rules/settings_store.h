#pragma once
// The per-user store of text values addressed by section and key, as the settings' text
// rules see it. Texts are UTF-8; each front end keeps them in its own way.
#include <string>

namespace glimmerfen {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // The key's text, or `fallback` when the key is absent. A present empty key reads as "".
    virtual std::string read(const std::string& section, const std::string& key, const std::string& fallback) = 0;
    // Records the key's new text; replaces its earlier value.
    virtual void save(const std::string& section, const std::string& key, const std::string& value) = 0;
    // Writes what was saved to lasting storage. False when the store refused the write;
    // what was stored before is then left as it was.
    virtual bool flush() = 0;
};

}  // namespace glimmerfen
