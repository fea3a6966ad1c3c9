/*
 * Turns the command line, and the window text a host leaves in the environment, into the window to
 * draw into. host_window first has is_host_request rule out ordinary runs, then takes the first
 * window id flag, and looks for a root flag only when there is none. Nothing is kept between
 * calls.
 */
#include "host_request.h"

#include <cerrno>
#include <cstdlib>

#include "rules/command_line.h"

namespace glimmerfen {
namespace {

// A window id in decimal or "0x" hexadecimal, nothing else around it.
std::optional<unsigned long> parse_window_id(const char* text) {
    if (!text || !*text || *text == '-' || *text == '+') return std::nullopt;
    // strtoull sets errno on overflow but never clears it, so an older error would reject a good
    // id.
    errno = 0;
    char* end = nullptr;
    const unsigned long long id = std::strtoull(text, &end, 0);
    if (errno != 0 || *end != '\0' || id == 0 || id > 0xffffffffULL) return std::nullopt;
    return static_cast<unsigned long>(id);
}

bool is_window_id_flag(const std::string& a) { return a == "--window-id" || a == "-window-id"; }
bool is_root_flag(const std::string& a) { return a == "--root" || a == "-root"; }

}  // namespace

bool is_host_request(const std::vector<std::string>& args) {
    if (!args.empty() && starts_with_switch(args.front())) return false;
    for (const std::string& a : args)
        if (is_window_id_flag(a) || is_root_flag(a) || a.rfind("--window-id=", 0) == 0) return true;
    return false;
}

std::optional<HostWindow> host_window(const std::vector<std::string>& args, const char* xscreensaver_window) {
    if (!is_host_request(args)) return std::nullopt;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (is_window_id_flag(args[i])) {
            if (i + 1 >= args.size()) return std::nullopt;
            if (auto id = parse_window_id(args[i + 1].c_str())) return HostWindow{*id};
            return std::nullopt;
        }
        if (args[i].rfind("--window-id=", 0) == 0) {
            // 12 is the length of "--window-id=", so "--window-id=0x1f" parses "0x1f" and gives
            // 31.
            if (auto id = parse_window_id(args[i].c_str() + 12)) return HostWindow{*id};
            return std::nullopt;
        }
    }
    // "--root --window-id 5" has already returned 5 above, whichever flag comes first.
    for (const std::string& a : args)
        if (is_root_flag(a)) return HostWindow{parse_window_id(xscreensaver_window).value_or(0)};
    return std::nullopt;
}

}  // namespace glimmerfen
