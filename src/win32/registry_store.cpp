#include "registry_store.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "handles.h"
#include "rules/all_or_none.h"
#include "text.h"

namespace glimmerfen::win32 {
namespace {

std::wstring key_path(const std::string& section) { return L"Software\\Glimmerfen\\" + widen(section); }

std::optional<std::wstring> read_value(HKEY key, const std::wstring& name) {
    DWORD type = 0, bytes = 0;
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS) return std::nullopt;
    if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
    std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
    DWORD size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    // The stored text need not end with a NUL; the first one ends it when it does.
    text.resize(size / sizeof(wchar_t));
    if (const auto nul = text.find(L'\0'); nul != std::wstring::npos) text.resize(nul);
    return text;
}

// A value as the registry held it before a save: its type and bytes, or absent.
struct OldValue {
    std::wstring name;
    bool present = false;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

// The old value of `name`; nullopt when it cannot be read (absent is a value read).
std::optional<OldValue> read_old(HKEY key, const std::wstring& name) {
    OldValue old;
    old.name = name;
    DWORD bytes = 0;
    LONG rc = RegQueryValueExW(key, name.c_str(), nullptr, &old.type, nullptr, &bytes);
    if (rc == ERROR_FILE_NOT_FOUND) return old;
    if (rc != ERROR_SUCCESS) return std::nullopt;
    // Read again while it grows: another program may write it between the two calls.
    do {
        old.data.resize(bytes);
        rc = RegQueryValueExW(key, name.c_str(), nullptr, &old.type, old.data.data(), &bytes);
    } while (rc == ERROR_MORE_DATA);
    if (rc != ERROR_SUCCESS) return std::nullopt;
    old.data.resize(bytes);
    old.present = true;
    return old;
}

void put_back(HKEY key, const OldValue& old) {
    if (!old.present) {
        RegDeleteValueW(key, old.name.c_str());
        return;
    }
    RegSetValueExW(key, old.name.c_str(), 0, old.type, old.data.data(), static_cast<DWORD>(old.data.size()));
}

// The registry has no transaction that Windows still keeps up (its transacted calls are
// deprecated, and absent from Wine), and a fresh key renamed over the old one would drop
// the key's own security and leave a moment with no key at all. So the section's one open
// key is written all or none (rules/all_or_none.h): either every value is new or every value
// is as it was, unless the registry refuses the putting back too (the save is reported
// refused all the same).
bool write_section(const std::string& section, const std::vector<std::pair<std::wstring, std::wstring>>& values) {
    HKEY raw = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key_path(section).c_str(), 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                        nullptr, &raw, nullptr) != ERROR_SUCCESS)
        return false;
    const OwnedKey key(raw);
    return write_all_or_none(
        values.size(), [&](std::size_t i) { return read_old(key.get(), values[i].first); },
        [&](std::size_t i) {
            const std::wstring& text = values[i].second;
            const auto bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
            return RegSetValueExW(key.get(), values[i].first.c_str(), 0, REG_SZ,
                                  reinterpret_cast<const BYTE*>(text.c_str()), bytes) == ERROR_SUCCESS;
        },
        [&](const OldValue& old) { put_back(key.get(), old); });
}

}  // namespace

std::string RegistryStore::read(const std::string& section, const std::string& key, const std::string& fallback) {
    HKEY raw = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key_path(section).c_str(), 0, KEY_QUERY_VALUE, &raw) != ERROR_SUCCESS)
        return fallback;
    const OwnedKey opened(raw);
    const std::optional<std::wstring> text = read_value(opened.get(), widen(key));
    return text ? narrow(*text) : fallback;
}

void RegistryStore::save(const std::string& section, const std::string& key, const std::string& value) {
    pending_.emplace_back(section, key, value);
}

bool RegistryStore::flush() {
    std::vector<std::string> sections;
    for (const auto& entry : pending_)
        if (std::find(sections.begin(), sections.end(), std::get<0>(entry)) == sections.end())
            sections.push_back(std::get<0>(entry));
    bool all = true;
    for (const std::string& section : sections) {
        std::vector<std::pair<std::wstring, std::wstring>> values;
        for (const auto& [s, key, value] : pending_)
            if (s == section) values.emplace_back(widen(key), widen(value));
        all = write_section(section, values) && all;
    }
    pending_.clear();
    return all;
}

}  // namespace glimmerfen::win32
