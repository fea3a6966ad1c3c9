#pragma once
// What the end-to-end tests need to play a user at a real X server: a private Xvfb, the
// real program as a child process, screenshots read back pixel by pixel, real input.
#include <QImage>
#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace glimmerfen::test {

using namespace std::chrono_literals;
using Ms = std::chrono::milliseconds;

// Paths of the built program and the test tools (set by the build).
std::string program_path();         // build/Glimmerfen.scr, the launcher that hosts start
std::string program_itself_path();  // build/program/Glimmerfen.scr, what the launcher becomes
// A copy of the program in `dir` (the launcher, and the program with its module in
// dir/program/), for a folder of the test's own; the copied launcher's path.
std::string copy_program(const std::string& dir);
std::string test_window_tool_path();  // a window with a caption, in a process of its own

// A folder that is removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A child process, killed (SIGKILL) and reaped when the object goes if still running.
// Its standard output and error go to files that the test can read.
class Child {
public:
    // env entries replace or add variables of the test's own environment; a value of
    // "\x01unset" removes the variable.
    Child(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env = {});
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    int pid() const { return pid_; }
    bool running();
    // Waits until the process has ended; false on time-out. exit_code() is then valid.
    bool wait_exit(Ms timeout);
    int exit_code() const { return exit_code_; }  // -signal when killed by a signal
    void signal(int sig);
    std::string out() const;  // what it wrote to standard output so far
    std::string err() const;

private:
    int pid_ = -1;
    bool reaped_ = false;
    int exit_code_ = 0;
    TempDir logs_;
};

// Runs a command to its end (with a time-out) and returns its exit code.
int run(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env = {},
        Ms timeout = 10s);

// A private X server on a free display number, ended with the object.
class Xvfb {
public:
    explicit Xvfb(int width = 1024, int height = 768, int depth = 24, int dpi = 96);
    // A 1024 x 768 server on a display number far from those other servers take (the lowest
    // free one), never the same twice in a test process: for a test that kills it. A program
    // not yet connected would otherwise find another test's server under the same name.
    struct FarNumber {};
    explicit Xvfb(FarNumber);
    // A nested server (Xephyr) shown inside `host`, for what Xvfb cannot do: several
    // Xinerama heads ("+xinerama -screen 1280x720 -screen 1280x720"), a screen that RandR
    // resizes ("-resizeable").
    Xvfb(const Xvfb& host, const std::vector<std::string>& xephyr_args);
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    const std::string& display_name() const { return name_; }  // ":42"
    // The Xvfb process.
    int server_pid() const;
    Display* connection() const { return display_; }            // the test's own connection
    Window root() const;
    // The environment a program needs to run on this server (DISPLAY, no sound card).
    std::map<std::string, std::string> env() const;

    // A screenshot of the whole screen (or one window's area in root coordinates).
    QImage grab() const;
    QImage grab(int x, int y, int w, int h) const;

    // Real input through xdotool.
    void xdotool(const std::vector<std::string>& args) const;

    // Polls the window tree for a window captioned exactly `name`; 0 when none appeared.
    Window find_window(const std::string& name, Ms timeout = 0ms) const;
    // True while `window` is mapped with all its ancestors; false once it is gone.
    bool viewable(Window window) const;
    // True while the keyboard's focus is `window` or a window inside it: keys typed now go to it.
    bool has_focus(Window window) const;
    // The width and height of each picture in the window's _NET_WM_ICON, in stored order.
    std::vector<std::pair<long, long>> icon_sizes(Window window) const;

private:
    void start(std::vector<std::string> argv, const std::map<std::string, std::string>& env);

    TempDir runtime_dir_;
    std::unique_ptr<Child> server_;
    std::string name_;
    Display* display_ = nullptr;
};

// A display name on which no server runs, from the same far numbers as Xvfb(FarNumber): for
// a program that must find no server there. A fixed number could be another run's server.
std::string unused_display_name();

// Polls `condition` every 20 ms until it holds or the time is up.
bool eventually(const std::function<bool()>& condition, Ms timeout);

// True once the process's main thread holds SIGTERM, SIGINT and SIGHUP: blocked or caught,
// as /proc tells. Until then the process is being loaded, and none of its own code has run.
bool holds_termination_signals(int pid);

// A window made by another process (the test window tool): captioned, of a given size.
class ForeignWindow {
public:
    ForeignWindow(const Xvfb& x, const std::string& caption, int width, int height);
    Window id() const { return id_; }
    Child& process() { return process_; }

private:
    Child process_;
    Window id_ = 0;
};

// Writes $config/Glimmerfen/Glimmerfen.ini with the given [Option] keys, as a user's file.
void write_settings(const std::string& config_dir, const std::map<std::string, std::string>& keys);
// The settings of a bare movie run: the movie at a play size, full volume, no caption, no music.
std::map<std::string, std::string> movie_only_settings(const std::string& movie, const std::string& play_size);
std::string settings_file(const std::string& config_dir);
std::string read_file(const std::string& path);

// The shell code block that follows `marker` (an HTML comment) in the README, as a user
// would copy it; empty when there is none. Tests of a host run the README's own lines.
std::string readme_code_block(const std::string& marker);

// Test media made by ffmpeg from one of its built-in sources ("color=c=0xff0000:s=320x240",
// "testsrc=s=160x120", "sine=frequency=440"): a movie of `seconds` in H.264, or, for an
// audio source, whatever the path's ending names. Throws when ffmpeg fails.
void make_media(const std::string& path, const std::string& lavfi_source, double seconds = 2);

// Colour helpers for screenshot checks.
bool near_colour(QRgb actual, QRgb expected, int tolerance = 12);

// Waits until two screenshots in a row are the same: painting has finished. False when the
// screen was still changing at the end: the caller's test must fail then.
[[nodiscard]] bool settle(const Xvfb& x, Ms timeout = 10s);

// The [Option] keys of $config/Glimmerfen/Glimmerfen.ini, as the program stored them.
std::map<std::string, std::string> stored_settings(const std::string& config_dir);

}  // namespace glimmerfen::test
