/*
 * Starts programs and private X servers as child processes, sends them input, and reads back their
 * output, windows and pixels. Nearly everything rests on Child, which merges the environment,
 * spawns the process and keeps its output in files, and on eventually(), the polling loop behind
 * the timed waits. An Xvfb owns its server as a Child plus an Xlib connection to it, and its env()
 * is what points further children at that server. Two things are shared by the whole test process:
 * the X error handler and the counter for far display numbers.
 */
#include "x_harness.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace glimmerfen::test {
namespace {

// Xlib's default handler ends the process on a protocol error. With this one, a request about a
// window that has just vanished merely fails, and callers see it in the returned status.
int ignore_x_errors(Display*, XErrorEvent*) { return 0; }

// Builds the "NAME=value" strings for a child. The map leaves one entry per name, so an override
// replaces the inherited value instead of standing beside it as a duplicate.
std::vector<std::string> merged_environment(const std::map<std::string, std::string>& overrides) {
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; ++e) {
        std::string entry(*e);
        auto eq = entry.find('=');
        if (eq != std::string::npos) vars[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const auto& [k, v] : overrides) {
        if (v == "\x01unset")
            vars.erase(k);
        else
            vars[k] = v;
    }
    std::vector<std::string> out;
    for (const auto& [k, v] : vars) out.push_back(k + "=" + v);
    return out;
}

std::string caption_of(Display* d, Window w) {
    Atom net_wm_name = XInternAtom(d, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    // The length of 1024 counts 32-bit units, so up to 4096 bytes of title are read. The UTF-8
    // title wins; the older WM_NAME is asked for only when this property gives no data.
    if (XGetWindowProperty(d, w, net_wm_name, 0, 1024, False, utf8, &type, &format, &n, &after, &data) == Success &&
        data) {
        std::string s(reinterpret_cast<char*>(data), n);
        XFree(data);
        return s;
    }
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name) {
        std::string s(name);
        XFree(name);
        return s;
    }
    return {};
}

// Depth first, with `w` itself tested before its children, and the first match ends the search. A
// window destroyed during the walk makes XQueryTree fail and counts as having no match.
Window find_in_tree(Display* d, Window w, const std::string& name) {
    if (caption_of(d, w) == name) return w;
    Window root, parent, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < n && !found; ++i) found = find_in_tree(d, children[i], name);
    if (children) XFree(children);
    return found;
}

}  // namespace

std::string program_path() { return GLIMMERFEN_EXE; }
std::string program_itself_path() { return GLIMMERFEN_PROGRAM_ITSELF; }

// `dir` must exist and must not hold an earlier copy, because copy_file throws when its target is
// there. The program's folder keeps its own name beside the launcher.
std::string copy_program(const std::string& dir) {
    namespace fs = std::filesystem;
    const fs::path launcher = fs::path(dir) / fs::path(program_path()).filename();
    const fs::path program = fs::path(program_itself_path());
    fs::copy_file(program_path(), launcher);
    fs::create_directory(fs::path(dir) / program.parent_path().filename());
    for (const auto& part : fs::directory_iterator(program.parent_path()))
        fs::copy_file(part.path(), fs::path(dir) / program.parent_path().filename() / part.path().filename());
    return launcher.string();
}
std::string test_window_tool_path() { return GLIMMERFEN_TEST_WINDOW; }

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "glimmerfen-test-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, hence the modifiable buffer, and
    // creates the folder for its owner alone.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    // A test may have made a folder read-only; give the owner its rights back first.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ec);
    // The walk above covers what is inside the folder but not the folder itself, and removing
    // entries needs write permission on the folder that holds them. The error_code overloads keep
    // the destructor from throwing.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

// The pointer arrays only borrow their text from `argv` and `envs`, so both must live until
// posix_spawnp returns. Descriptors not marked close-on-exec are inherited, which Xvfb::start
// relies on for its pipe.
Child::Child(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> envs = merged_environment(env);
    std::vector<char*> envp;
    for (auto& e : envs) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, logs_.file("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, logs_.file("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Its own process group, so that a test's signals reach only it.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    int rc = posix_spawnp(&pid_, args[0], &actions, &attr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // posix_spawnp returns the error number instead of setting errno, so the message is made from
    // `rc`.
    if (rc != 0) throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(rc));
}

Child::~Child() {
    // Once a child is reaped the kernel may give its pid to another process, so a reaped child is
    // never signalled. SIGKILL cannot be caught, so the wait that follows is for a process already
    // on its way out.
    if (!reaped_ && pid_ > 0) {
        ::kill(pid_, SIGKILL);
        int status;
        waitpid(pid_, &status, 0);
    }
}

// The one place that records how the child ended: exit_code() stays 0 until this, or wait_exit()
// through it, has seen the end. A normal exit gives 0 to 255, and death by SIGTERM gives -15.
bool Child::running() {
    if (reaped_) return false;
    int status = 0;
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
        reaped_ = true;
        exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        return false;
    }
    return true;
}

bool Child::wait_exit(Ms timeout) {
    return eventually([this] { return !running(); }, timeout);
}

void Child::signal(int sig) {
    // A child that has ended but is not yet reaped still holds its pid, so the signal cannot reach
    // a stranger.
    if (!reaped_) ::kill(pid_, sig);
}

std::string Child::out() const { return read_file(logs_.file("out")); }
std::string Child::err() const { return read_file(logs_.file("err")); }

int run(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env, Ms timeout) {
    Child c(argv, env);
    // On a time-out the exception destroys `c`, which kills the command.
    if (!c.wait_exit(timeout)) throw std::runtime_error(argv[0] + " did not finish in time");
    return c.exit_code();
}

// The condition is tested before the clock, so a zero timeout still gives one check; find_window's
// default depends on that. Time spent inside the condition is not cut short.
bool eventually(const std::function<bool()>& condition, Ms timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(20ms);
    }
}

bool holds_termination_signals(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    unsigned long long blocked = 0, caught = 0;
    for (std::string line; std::getline(status, line);) {
        std::istringstream fields(line);
        std::string key, mask;
        fields >> key >> mask;
        if (key == "SigBlk:") blocked = std::stoull(mask, nullptr, 16);
        if (key == "SigCgt:") caught = std::stoull(mask, nullptr, 16);
    }
    // Signal n is bit n - 1 of the mask: SIGHUP 0x1, SIGINT 0x2, SIGTERM 0x4000, so a combined
    // mask needs all of 0x4003. A process that does not exist leaves both masks 0 and gives false.
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        if (!((blocked | caught) >> (sig - 1) & 1)) return false;
    return true;
}

Xvfb::Xvfb(int width, int height, int depth, int dpi) {
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
    start({"Xvfb", "-screen", "0", screen, "-dpi", std::to_string(dpi)}, {});
}

namespace {

// Each test process has display numbers of its own, from 1000 on, far from the lowest free
// ones that -displayfd hands out; each is given out once.
int next_far_number() {
    // Process 12345, for example, starts at 1000 + 345 * 100 = 35500 and counts up from there.
    static int next = 1000 + static_cast<int>(getpid() % 500) * 100;
    return next++;
}

// A server leaves a lock file and a socket, and either one is enough to count the number as taken.
bool display_number_taken(int number) {
    std::error_code ec;
    const std::string n = std::to_string(number);
    return std::filesystem::exists("/tmp/.X" + n + "-lock", ec) || std::filesystem::exists("/tmp/.X11-unix/X" + n, ec);
}

}  // namespace

std::string unused_display_name() {
    for (int tries = 0; tries < 100; ++tries)
        if (const int n = next_far_number(); !display_number_taken(n)) return ":" + std::to_string(n);
    throw std::runtime_error("no unused display number");
}

// A server that finds its number locked exits without reporting one, which start() turns into the
// exception caught here. After 21 failed attempts the last exception goes to the caller.
Xvfb::Xvfb(FarNumber) {
    // A number still locked (a server left behind) is passed over.
    for (int tries = 0;; ++tries) {
        try {
            start({"Xvfb", ":" + std::to_string(next_far_number()), "-screen", "0", "1024x768x24"}, {});
            return;
        } catch (const std::runtime_error&) {
            if (tries == 20) throw;
        }
    }
}

// The nested server is a client of `host`, whose env() supplies the DISPLAY it draws on, so `host`
// must outlive it.
Xvfb::Xvfb(const Xvfb& host, const std::vector<std::string>& xephyr_args) {
    std::vector<std::string> argv{"Xephyr", "-no-host-grab"};
    argv.insert(argv.end(), xephyr_args.begin(), xephyr_args.end());
    start(argv, host.env());
}

void Xvfb::start(std::vector<std::string> argv, const std::map<std::string, std::string>& env) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    // -displayfd picks a free display number and tells it through the pipe: safe in parallel.
    for (const char* a : {"-displayfd", "", "-nolisten", "tcp", "-noreset"}) argv.emplace_back(a);
    // Five arguments were just appended, so the fourth from the end is the slot after -displayfd.
    // It takes the descriptor number of the pipe's write end, which the child inherits.
    argv[argv.size() - 4] = std::to_string(fds[1]);
    server_ = std::make_unique<Child>(argv, env);
    // The parent's copy of the write end must go before reading: otherwise a server that dies at
    // once would never produce end of file, and the loop below would wait for ever.
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) throw std::runtime_error("Xvfb did not start: " + server_->err());
    name_ = ":" + number;
    XSetErrorHandler(ignore_x_errors);
    display_ = XOpenDisplay(name_.c_str());
    if (!display_) throw std::runtime_error("cannot connect to " + name_);
}

Xvfb::~Xvfb() {
    // The connection goes before the server, since Xlib by default ends the whole process when a
    // connection is lost. SIGTERM then lets the server remove its lock file and socket, which
    // SIGKILL would leave behind.
    if (display_) XCloseDisplay(display_);
    server_->signal(SIGTERM);
    if (!server_->wait_exit(3s)) server_->signal(SIGKILL);
}

Window Xvfb::root() const { return DefaultRootWindow(display_); }

int Xvfb::server_pid() const { return server_->pid(); }

// These are overrides for Child, which alone understands the unset marker. Dropping
// WAYLAND_DISPLAY keeps a program from drifting to the tester's own desktop.
std::map<std::string, std::string> Xvfb::env() const {
    return {{"DISPLAY", name_},
            {"SDL_AUDIODRIVER", "dummy"},
            {"QT_QPA_PLATFORM", "xcb"},
            {"XDG_RUNTIME_DIR", runtime_dir_.path()},
            {"WAYLAND_DISPLAY", "\x01unset"},
            {"XAUTHORITY", "\x01unset"}};
}

QImage Xvfb::grab() const {
    XWindowAttributes a;
    // The size is asked for at each call, so a screen resized since the last one is captured
    // whole.
    XGetWindowAttributes(display_, root(), &a);
    return grab(0, 0, a.width, a.height);
}

// The rectangle must lie within the screen; otherwise the server refuses and the result is a null
// image. Pixels are read as red, green, blue from the high byte down, so 0xff8000 becomes (255,
// 128, 0).
QImage Xvfb::grab(int x, int y, int w, int h) const {
    XImage* img = XGetImage(display_, root(), x, y, w, h, AllPlanes, ZPixmap);
    if (!img) return {};
    QImage out(w, h, QImage::Format_RGB32);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            unsigned long p = XGetPixel(img, i, j);
            out.setPixel(i, j, qRgb((p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff));
        }
    XDestroyImage(img);
    return out;
}

void Xvfb::xdotool(const std::vector<std::string>& args) const {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    // A return means that the input was sent, not that the program has reacted to it, so tests
    // still have to poll for the effect.
    int rc = run(argv, env());
    if (rc != 0) throw std::runtime_error("xdotool failed");
}

Window Xvfb::find_window(const std::string& name, Ms timeout) const {
    Window found = 0;
    eventually(
        [&] {
            found = find_in_tree(display_, root(), name);
            return found != 0;
        },
        timeout);
    return found;
}

bool Xvfb::viewable(Window window) const {
    XWindowAttributes a;
    // A window already destroyed is an error the harness's handler drops: status 0.
    return XGetWindowAttributes(display_, window, &a) != 0 && a.map_state == IsViewable;
}

bool Xvfb::has_focus(Window window) const {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    // The toolkit may give the focus to a window inside its top-level one.
    for (Window w = focus; w != 0 && w != PointerRoot;) {
        // The walk climbs from the focused window towards the root, testing each one. With no
        // focus, or PointerRoot, there is no window to start from and the answer is false.
        if (w == window) return true;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(display_, w, &root, &parent, &children, &n)) return false;
        if (children) XFree(children);
        if (w == root) return false;
        w = parent;
    }
    return false;
}

std::vector<std::pair<long, long>> Xvfb::icon_sizes(Window window) const {
    std::vector<std::pair<long, long>> sizes;
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom icon = XInternAtom(display_, "_NET_WM_ICON", False);
    if (XGetWindowProperty(display_, window, icon, 0, 1 << 22, False, XA_CARDINAL, &type, &format, &n, &after,
                           &data) != Success ||
        !data)
        return sizes;
    // Format-32 properties come back as longs: width, height, then width x height pixels.
    const long* words = reinterpret_cast<const long*>(data);
    // A 16x16 picture followed by a 32x32 one makes 2 + 256 + 2 + 1024 = 1284 words, and `i` goes
    // 0, 258, 1284. A size that is not positive ends the walk, keeping those already found.
    for (unsigned long i = 0; i + 2 <= n;) {
        const long w = words[i], h = words[i + 1];
        if (w <= 0 || h <= 0) break;
        sizes.emplace_back(w, h);
        i += 2 + static_cast<unsigned long>(w * h);
    }
    XFree(data);
    return sizes;
}

ForeignWindow::ForeignWindow(const Xvfb& x, const std::string& caption, int width, int height)
    : process_({test_window_tool_path(), caption, std::to_string(width), std::to_string(height)}, x.env()) {
    // The tool prints its window's id once the window is mapped.
    if (!eventually([&] { return process_.out().find('\n') != std::string::npos; }, 5s))
        throw std::runtime_error("test window did not start: " + process_.err());
    // Waiting for the newline ensures that the whole number has been written; a partial one would
    // also parse, as another id.
    id_ = std::stoul(process_.out());
}

std::string settings_file(const std::string& config_dir) { return config_dir + "/Glimmerfen/Glimmerfen.ini"; }

std::map<std::string, std::string> movie_only_settings(const std::string& movie, const std::string& play_size) {
    return {{"MovName", movie}, {"PlaySize", play_size}, {"Dateflg", "0"}, {"Timeflg", "0"},
            {"Strflg", "0"},    {"BgmName", ""},         {"MovVol", "0"},  {"Muteflg", "0"}};
}

// Replaces any earlier file, so keys not in `keys` are gone. The stream closes on return, and a
// program started afterwards reads the full text.
void write_settings(const std::string& config_dir, const std::map<std::string, std::string>& keys) {
    std::filesystem::create_directories(config_dir + "/Glimmerfen");
    std::ofstream f(settings_file(config_dir));
    f << "[Option]\n";
    for (const auto& [k, v] : keys) f << k << "=" << v << "\n";
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The duration joins the source's own options: "testsrc" becomes "testsrc=d=2.000000", while
// "testsrc=s=160x120" gets ":d=2.000000". Only sources starting with "sine" count as audio. For
// video, yuv420p with H.264 needs an even width and height.
void make_media(const std::string& path, const std::string& lavfi_source, double seconds) {
    std::vector<std::string> argv{
        "ffmpeg",
        "-loglevel",
        "error",
        "-y",
        "-f",
        "lavfi",
        "-i",
        lavfi_source + (lavfi_source.find('=') == std::string::npos ? "=" : ":") + "d=" + std::to_string(seconds)};
    const bool audio = lavfi_source.rfind("sine", 0) == 0;
    if (!audio) argv.insert(argv.end(), {"-r", "25", "-c:v", "libx264", "-pix_fmt", "yuv420p"});
    argv.push_back(path);
    if (run(argv, {}, 60s) != 0) throw std::runtime_error("ffmpeg could not make " + path);
}

// Each channel may differ by up to `tol`, inclusive, and alpha is ignored. At 12, red 243 matches
// 255 but 242 does not. Encoded video needs such slack, as its colours do not survive exactly.
bool near_colour(QRgb a, QRgb e, int tol) {
    return std::abs(qRed(a) - qRed(e)) <= tol && std::abs(qGreen(a) - qGreen(e)) <= tol &&
           std::abs(qBlue(a) - qBlue(e)) <= tol;
}

// A screen on which nothing has begun to change is settled too, so wait first for the window or
// picture that is expected.
bool settle(const Xvfb& x, Ms timeout) {
    QImage last = x.grab();
    return eventually(
        [&] {
            QImage now = x.grab();
            const bool same = now == last;
            last = now;
            return same;
        },
        timeout);
}

std::string readme_code_block(const std::string& marker) {
    const std::string readme = read_file(GLIMMERFEN_README);
    const std::size_t at = readme.find(marker);
    if (at == std::string::npos) return {};
    const std::string open_fence = "```sh\n";
    const std::size_t open = readme.find(open_fence, at);
    // Searching from `open` rather than from the block's first character lets an empty block
    // match, with length 0. For "```sh\nls\n```" at offset 0, `begin` is 6 and `close` 8, so 3
    // characters are returned: "ls" and its newline.
    const std::size_t close = readme.find("\n```", open);
    if (open == std::string::npos || close == std::string::npos) return {};
    const std::size_t begin = open + open_fence.size();
    return readme.substr(begin, close + 1 - begin);
}

}  // namespace glimmerfen::test
