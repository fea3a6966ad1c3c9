#pragma once
// The background music's MCI command texts, all on the one device "bgm", as both players
// send them (UTF-8; the Windows player widens them for the wide MCI call).
#include <optional>
#include <string>
#include <string_view>

namespace glimmerfen::bgm {

inline constexpr char play[] = "play bgm notify";
inline constexpr char close[] = "close bgm";
inline constexpr char stop[] = "stop bgm";
inline constexpr char status_mode[] = "status bgm mode";
inline constexpr char seek_start[] = "seek bgm to start";
// The reply buffer of "status bgm mode", in characters.
inline constexpr unsigned reply_capacity = 80;

// "open \"PATH\" alias bgm". The command grammar has no escape for a double quote, so a
// path holding one could rewrite the command: such a path gets no command, and the player
// treats it as a file that cannot be opened.
std::optional<std::string> open_command(std::string_view path);

// The loop check's test: the reply's first seven characters are "playing", in that case.
bool is_playing(std::string_view reply);

}  // namespace glimmerfen::bgm
