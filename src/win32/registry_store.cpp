#include "registry_store.h"

#include <windows.h>

#include "handles.h"
#include "text.h"

namespace glimmerfen::win32 {
namespace {

constexpr wchar_t kKeyPath[] = L"Software\\Glimmerfen\\Option";

std::optional<std::string> read_value(HKEY key, const char* name) {
    const std::wstring wname = widen(name);
    DWORD type = 0, bytes = 0;
    if (RegQueryValueExW(key, wname.c_str(), nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS) return std::nullopt;
    if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
    std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
    DWORD size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (RegQueryValueExW(key, wname.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    // The stored text need not end with a NUL; the first one ends it when it does.
    text.resize(size / sizeof(wchar_t));
    if (const auto nul = text.find(L'\0'); nul != std::wstring::npos) text.resize(nul);
    return narrow(text);
}

}  // namespace

SaverOption read_stored_option() {
    HKEY raw = nullptr;
    OwnedKey key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kKeyPath, 0, KEY_QUERY_VALUE, &raw) == ERROR_SUCCESS) key.reset(raw);
    SaverOption option;
    load_option(option, [&](const char* name) -> std::optional<std::string> {
        if (!key) return std::nullopt;
        return read_value(key.get(), name);
    });
    return option;
}

bool save_option(const SaverOption& option) {
    HKEY raw = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kKeyPath, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &raw, nullptr) !=
        ERROR_SUCCESS)
        return false;
    OwnedKey key(raw);
    bool all = true;
    for (const auto& [name, text] : option_texts(option)) {
        const std::wstring value = widen(text);
        const auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
        if (RegSetValueExW(key.get(), widen(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           bytes) != ERROR_SUCCESS)
            all = false;
    }
    return all;
}

}  // namespace glimmerfen::win32
