#pragma once
// The music player's MCI command texts, on the one device "bgm". Plain standard C++; the
// same texts as the Linux player sends to its own MCI service.
#include <optional>
#include <string>
#include <string_view>

namespace glimmerfen::win32::bgm {

inline constexpr std::wstring_view play = L"play bgm notify";
inline constexpr std::wstring_view close = L"close bgm";
inline constexpr std::wstring_view stop = L"stop bgm";
inline constexpr std::wstring_view status_mode = L"status bgm mode";
inline constexpr std::wstring_view seek_start = L"seek bgm to start";
inline constexpr unsigned reply_capacity = 80;

// "open \"PATH\" alias bgm". The command grammar has no escape for a double quote, so a
// path holding one could rewrite the command: such a path gets no command at all.
inline std::optional<std::wstring> open_command(std::wstring_view path) {
    if (path.find(L'"') != std::wstring_view::npos) return std::nullopt;
    return L"open \"" + std::wstring(path) + L"\" alias bgm";
}

// The loop check's test: the reply buffer's first seven characters are "playing".
inline bool is_playing(std::wstring_view reply) { return reply.substr(0, 7) == L"playing"; }

}  // namespace glimmerfen::win32::bgm
