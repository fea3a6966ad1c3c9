#pragma once
// A desktop's own compositor with its session bus, for what headless sway cannot show: KDE
// Plasma's (kwin_wayland --virtual) and GNOME's (mutter --headless). Each runs as the
// unprivileged test account with a session bus of its own, which the test (root in CI) may
// also use.
#include <map>
#include <memory>
#include <string>

#include "wayland_harness.h"

namespace glimmerfen::test {

class SessionDesktop {
public:
    enum class Kind { kwin, mutter };
    // With `session_manager`, GNOME's session manager (gnome-session, with no component of
    // its own) owns org.gnome.SessionManager on the bus before the compositor starts, as in
    // a GNOME session: the applications' idle inhibitors are kept there.
    explicit SessionDesktop(Kind kind, int width = 640, int height = 480, bool session_manager = false);
    // A compositor whose output is a window at (0, 0) of `host` (KWin: `width` x `height`;
    // Mutter: the host's whole screen), whose pictures the host's screenshots show. KWin
    // takes the host's input (xdotool) as the desktop's.
    SessionDesktop(const Xvfb& host, Kind kind, int width, int height);
    ~SessionDesktop();
    SessionDesktop(const SessionDesktop&) = delete;
    SessionDesktop& operator=(const SessionDesktop&) = delete;

    // A client's environment: this compositor and its session bus, no X display, no sound
    // card, a runtime folder of the client's own.
    std::map<std::string, std::string> env() const;
    const std::string& client_runtime_dir() const { return client_runtime_.path(); }

    // GNOME only: input through the compositor's remote-desktop service.
    void move_pointer(double dx, double dy) const;
    void key(int evdev_code) const;
    // The session manager's InhibitedActions, or -1 when it cannot be read.
    long long inhibited_actions() const;

private:
    void start(const std::vector<std::string>& compositor_args, const std::map<std::string, std::string>& extra_env,
               bool session_manager = false);
    void start_session_manager(const std::map<std::string, std::string>& bus_env);

    Kind kind_;
    TempDir dir_;  // the bus configuration, the compositor's copy and its runtime folder
    TempDir client_runtime_;
    std::string socket_;
    std::string bus_address_;
    std::unique_ptr<Child> bus_;
    std::unique_ptr<Child> system_bus_;
    std::unique_ptr<Child> session_manager_;
    std::unique_ptr<Child> server_;
};

}  // namespace glimmerfen::test
