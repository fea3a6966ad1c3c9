#pragma once
// Screen-saver hosts of the Linux desktop that hand the saver a window to draw into:
// XScreenSaver runs "glimmerfen --root" with XSCREENSAVER_WINDOW set (hexadecimal "0x...";
// xsecurelock sets it in decimal); its settings app adds "--window-id ID" for its preview.
#include <optional>
#include <string>
#include <vector>

namespace glimmerfen {

struct HostWindow {
    unsigned long window = 0;  // 0: draw into the root window
};

// The window a host asks the saver to draw into, or nothing when the command line is one
// of the program's own switches ("/s", "/p", "/c", ...). A malformed id gives window 0
// only for "--root"; for "--window-id" it gives nothing, and the program ends.
std::optional<HostWindow> host_window(const std::vector<std::string>& args, const char* xscreensaver_window);

// True when the arguments name a host request at all (even a malformed one). A run that
// starts with one of the program's own switches never is one: "/s --root" is the saver.
bool is_host_request(const std::vector<std::string>& args);

}  // namespace glimmerfen
