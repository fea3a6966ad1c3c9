/*
 * Launches a KWin or Mutter compositor on a session bus of its own, headless or inside an Xvfb
 * screen, and gives tests the environment and input to drive it. Both constructors only build a
 * command line; start() then brings up the bus, the optional session manager and the compositor in
 * that order, polling for signs of readiness along the way. env() draws on the bus address and
 * socket path that start() records, and the probes made during startup already go through it. The
 * destructor stops the processes in reverse order.
 */
#include "session_desktop.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace glimmerfen::test {
namespace {

// The session bus as desktops configure it, and open to root as well: the tests run as root
// in CI while the desktop runs as its own account.
const char* const kBusConfig = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <include>/usr/share/dbus-1/session.conf</include>
  <policy context="default"><allow user="root"/></policy>
</busconfig>
)";

// Without root the command is returned unchanged, since the account is then the test's own. As
// root it gets a setpriv prefix; setpriv execs the command, so no wrapper process stays in
// between.
std::vector<std::string> as_account(const CompositorAccount& account, std::vector<std::string> argv) {
    if (geteuid() != 0) return argv;
    std::vector<std::string> wrapped{"setpriv", "--reuid=" + std::to_string(account.uid),
                                     "--regid=" + std::to_string(account.gid), "--clear-groups"};
    wrapped.insert(wrapped.end(), argv.begin(), argv.end());
    return wrapped;
}

// The packaged KWin carries a file capability (CAP_SYS_RESOURCE) that a container's bounding
// set may not hold, and its exec then fails: a copy has none.
std::vector<std::string> kwin_args(const std::string& copy, int width, int height) {
    // Throws if the destination already exists, so the path must be fresh.
    std::filesystem::copy_file("/usr/bin/kwin_wayland", copy);
    chmod(copy.c_str(), 0755);
    // The program must stay first: both constructors insert their back-end options at begin() + 1.
    // The socket name must match the one start() waits for.
    return {copy,
            "--socket",
            "wayland-kwin",
            "--width",
            std::to_string(width),
            "--height",
            std::to_string(height),
            "--no-lockscreen",
            "--no-global-shortcuts",
            "--no-kactivities"};
}

// A session for GNOME's session manager with no component to start: the compositor is the
// test's, and no application is started.
const char* const kBareSession = R"([GNOME Session]
Name=Bare
RequiredComponents=
)";

// gnome-session aborts without a system bus. It asks the bus for logind and goes on without
// it: a private bus that owns nothing is all it needs.
std::string system_bus_config(const std::string& socket) {
    return R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=)" +
           socket + R"(</listen>
  <auth>EXTERNAL</auth>
  <policy context="default"><allow user="*"/><allow own="*"/><allow send_destination="*"/><allow receive_sender="*"/></policy>
</busconfig>
)";
}

void write_readable(const std::string& path, const std::string& text) {
    // The temporary stream is closed at the end of this statement, so the whole text is on disk
    // before a daemon is told to read it.
    std::ofstream(path) << text;
    chmod(path.c_str(), 0644);
}

}  // namespace

SessionDesktop::SessionDesktop(Kind kind, int width, int height, bool session_manager) : kind_(kind) {
    std::vector<std::string> args;
    if (kind == Kind::kwin) {
        args = kwin_args(dir_.file("kwin_wayland"), width, height);
        args.insert(args.begin() + 1, "--virtual");
    } else {
        // A size of 640 by 480 becomes the single argument "640x480"; KWin takes the two numbers
        // separately.
        args = {"mutter",
                "--headless",
                "--wayland",
                "--no-x11",
                "--virtual-monitor",
                std::to_string(width) + "x" + std::to_string(height),
                "--wayland-display",
                "wayland-mutter"};
    }
    start(args, {}, session_manager);
}

SessionDesktop::SessionDesktop(const Xvfb& host, Kind kind, int width, int height) : kind_(kind) {
    // The compositor's account is not the X server's: let it in.
    if (geteuid() == 0) {
        // The xhost rule is written with a user name, so the uid is looked up first; an unknown
        // uid throws before the name is read.
        const passwd* pw = getpwuid(compositor_account().uid);
        if (!pw || run({"xhost", "+si:localuser:" + std::string(pw->pw_name)}, host.env()) != 0)
            throw std::runtime_error("xhost failed");
    }
    if (kind == Kind::mutter) {
        // Neither width nor height is used for Mutter here. DISPLAY is passed as extra
        // environment, which start() applies last, over its own "unset" entry.
        start({"mutter", "--nested", "--wayland", "--no-x11", "--wayland-display", "wayland-mutter"},
              {{"DISPLAY", host.display_name()}});
        return;
    }
    std::vector<std::string> args = kwin_args(dir_.file("kwin_wayland"), width, height);
    args.insert(args.begin() + 1, {"--x11-display", host.display_name()});
    // Drawn by the processor: Xvfb has no GL worth the name.
    start(args, {{"DISPLAY", host.display_name()}, {"KWIN_COMPOSE", "Q"}});
}

// Throws when a stage is not ready in time. As this runs inside a constructor, ~SessionDesktop()
// is then not called, and cleanup falls to the members' own destructors.
void SessionDesktop::start(const std::vector<std::string>& compositor_args,
                           const std::map<std::string, std::string>& extra_env, bool session_manager) {
    const CompositorAccount account = compositor_account();
    // Must precede the first launch: it also opens dir_ to other users, without which the account
    // could not reach bus.conf.
    const std::string runtime = compositor_runtime_folder(dir_, account);
    write_readable(dir_.file("bus.conf"), kBusConfig);

    // HOME is the runtime folder because the test account is created without a home and owns this
    // one.
    const std::map<std::string, std::string> base_env{
        {"XDG_RUNTIME_DIR", runtime},
        {"HOME", runtime},
        {"DISPLAY", "\x01unset"},
        {"WAYLAND_DISPLAY", "\x01unset"},
        {"DBUS_SESSION_BUS_ADDRESS", "\x01unset"},
        {"XDG_CURRENT_DESKTOP", "\x01unset"},
        {"XDG_SESSION_TYPE", "\x01unset"},
    };
    bus_ = std::make_unique<Child>(
        as_account(account, {"dbus-daemon", "--config-file=" + dir_.file("bus.conf"), "--nofork", "--print-address"}),
        base_env);
    // The daemon prints its address as one line, so a newline means that the address is complete
    // and not cut short mid-read.
    if (!eventually([&] { return bus_->out().find('\n') != std::string::npos; }, 10s))
        throw std::runtime_error("the session bus did not start: " + bus_->err());
    bus_address_ = bus_->out().substr(0, bus_->out().find('\n'));

    std::map<std::string, std::string> server_env = base_env;
    server_env["DBUS_SESSION_BUS_ADDRESS"] = bus_address_;
    // Needs bus_address_ already set, because its readiness check goes through env(). socket_ is
    // still empty at this point.
    if (session_manager) start_session_manager(server_env);
    for (const auto& [name, value] : extra_env) server_env[name] = value;
    // Set before the launch, since the readiness check below reads it both directly and through
    // env().
    socket_ = runtime + (kind_ == Kind::kwin ? "/wayland-kwin" : "/wayland-mutter");
    server_ = std::make_unique<Child>(as_account(account, compositor_args), server_env);
    const auto up = [&] {
        if (!std::filesystem::exists(socket_)) return false;
        if (kind_ == Kind::kwin) return true;
        // GNOME's services are on the bus once the compositor has set itself up.
        return run({"gdbus", "call", "--session", "-d", "org.gnome.Mutter.IdleMonitor", "-o",
                    "/org/gnome/Mutter/IdleMonitor/Core", "-m", "org.gnome.Mutter.IdleMonitor.GetIdletime"},
                   env(), 5s) == 0;
    };
    if (!eventually(up, 30s)) throw std::runtime_error("the compositor did not start: " + server_->err());
}

void SessionDesktop::start_session_manager(const std::map<std::string, std::string>& bus_env) {
    const CompositorAccount account = compositor_account();
    // The socket lies in the runtime folder because the daemon, running as the account, must be
    // able to create it there.
    const std::string socket = dir_.file("runtime/system_bus");
    write_readable(dir_.file("system-bus.conf"), system_bus_config(socket));
    // Built from the configured path; the line the daemon prints serves only as the sign that it
    // is up.
    const std::string system_address = "unix:path=" + socket;
    system_bus_ = std::make_unique<Child>(
        as_account(account,
                   {"dbus-daemon", "--config-file=" + dir_.file("system-bus.conf"), "--nofork", "--print-address"}),
        bus_env);
    if (!eventually([&] { return system_bus_->out().find('\n') != std::string::npos; }, 10s))
        throw std::runtime_error("the system bus did not start: " + system_bus_->err());

    // Parents come before children, as create_directory makes one level at a time.
    for (const char* folder : {"xdg", "xdg/gnome-session", "xdg/gnome-session/sessions", "autostart"}) {
        std::filesystem::create_directory(dir_.file(folder));
        chmod(dir_.file(folder).c_str(), 0755);
    }
    write_readable(dir_.file("xdg/gnome-session/sessions/bare.session"), kBareSession);
    std::map<std::string, std::string> env = bus_env;
    env["DBUS_SYSTEM_BUS_ADDRESS"] = system_address;
    env["XDG_CONFIG_DIRS"] = dir_.file("xdg");
    // Its own autostart folder, empty: none of the machine's autostart entries.
    session_manager_ = std::make_unique<Child>(
        as_account(account, {"gnome-session", "--builtin", "--session=bare", "--autostart=" + dir_.file("autostart")}),
        env);
    // A count of 0 already means ready; only -1, an unreadable property, keeps the wait going.
    const auto up = [&] { return inhibited_actions() >= 0; };
    if (!eventually(up, 20s)) throw std::runtime_error("the session manager did not start: " + session_manager_->err());
}

long long SessionDesktop::inhibited_actions() const {
    Child get({"gdbus", "call", "--session", "-d", "org.gnome.SessionManager", "-o", "/org/gnome/SessionManager", "-m",
               "org.freedesktop.DBus.Properties.Get", "org.gnome.SessionManager", "InhibitedActions"},
              env());
    if (!get.wait_exit(5s) || get.exit_code() != 0) return -1;
    // "(<uint32 8>,)"
    const std::string out = get.out();
    const auto at = out.find("uint32 ");
    // For "(<uint32 8>,)" the match is at 2; skipping its 7 characters leaves "8>,)", and stoll
    // stops at the ">" and gives 8.
    return at == std::string::npos ? -1 : std::stoll(out.substr(at + 7));
}

SessionDesktop::~SessionDesktop() {
    // Clients go before the buses they use. Pointers left null, as the session manager and system
    // bus are when not requested, are skipped.
    for (auto* child : {&server_, &session_manager_, &system_bus_, &bus_})
        if (*child) {
            (*child)->signal(SIGTERM);
            (*child)->wait_exit(5s);
        }
}

std::map<std::string, std::string> SessionDesktop::env() const {
    // WAYLAND_DISPLAY holds a full path, which libwayland uses as it stands, so XDG_RUNTIME_DIR
    // can name the client's folder instead of the compositor's.
    return {{"WAYLAND_DISPLAY", socket_},
            {"DBUS_SESSION_BUS_ADDRESS", bus_address_},
            {"XDG_RUNTIME_DIR", client_runtime_.path()},
            {"SDL_AUDIODRIVER", "dummy"},
            {"DISPLAY", "\x01unset"},
            {"QT_QPA_PLATFORM", "\x01unset"},
            {"GLIMMERFEN_PLATFORM", "\x01unset"},
            {"XAUTHORITY", "\x01unset"},
            {"SWAYSOCK", "\x01unset"}};
}

void SessionDesktop::move_pointer(double dx, double dy) const {
    // Waits for the helper to finish. The offsets are passed with six decimals, 1.5 as "1.500000".
    if (run({GLIMMERFEN_MUTTER_INPUT, "move", std::to_string(dx), std::to_string(dy)}, env()) != 0)
        throw std::runtime_error("pointer motion failed");
}

// Takes a kernel key code, such as 57 for the space bar, unlike Sway::key, which takes a key name.
void SessionDesktop::key(int evdev_code) const {
    if (run({GLIMMERFEN_MUTTER_INPUT, "key", std::to_string(evdev_code)}, env()) != 0)
        throw std::runtime_error("key press failed");
}

}  // namespace glimmerfen::test
