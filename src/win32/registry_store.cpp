#include "registry_store.h"

#include <windows.h>

#include <optional>

#include "handles.h"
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
    bool all = true;
    for (const auto& [section, key, value] : pending_) {
        HKEY raw = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, key_path(section).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &raw,
                            nullptr) != ERROR_SUCCESS) {
            all = false;
            continue;
        }
        const OwnedKey opened(raw);
        const std::wstring text = widen(value);
        const auto bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
        if (RegSetValueExW(opened.get(), widen(key).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                           bytes) != ERROR_SUCCESS)
            all = false;
    }
    pending_.clear();
    return all;
}

}  // namespace glimmerfen::win32
