// clang-format off
// The toolkit before the harness header, which brings in Xlib (its macros break Qt's).
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "wayland_harness.h"
// clang-format on

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace glimmerfen::test {
namespace {

std::string find_socket(const std::string& dir, const std::string& prefix) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind(prefix, 0) == 0 && e.is_socket()) return e.path().string();
    }
    return {};
}

}  // namespace

// The unprivileged account the compositor runs as when the tests run as root (as CI does).
const char* const kCompositorUser = "glimmerfen-test";

// The compositor's account: the test's own when it is not root; otherwise a system account
// made on first use (useradd serialises itself; a concurrent test may have made it first).
CompositorAccount compositor_account() {
    if (geteuid() != 0) return {geteuid(), getegid()};
    static std::mutex m;
    std::lock_guard lock(m);
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (const passwd* pw = getpwnam(kCompositorUser)) return {pw->pw_uid, pw->pw_gid};
        run({"useradd", "--system", "--user-group", "--no-create-home", "--shell", "/usr/sbin/nologin",
             kCompositorUser},
            {}, 30s);
        if (!getpwnam(kCompositorUser)) std::this_thread::sleep_for(200ms);
    }
    throw std::runtime_error("cannot make the compositor's account");
}

std::string virtual_pointer_tool_path() { return GLIMMERFEN_VIRTUAL_POINTER; }

Sway::Sway(int outputs, int width, int height) {
    std::string config;
    for (int i = 0; i < outputs; ++i) {
        OutputSpec o{"HEADLESS-" + std::to_string(i + 1), i * width, 0, width, height};
        config += "output " + o.name + " resolution " + std::to_string(width) + "x" + std::to_string(height) +
                  " position " + std::to_string(o.x) + " " + std::to_string(o.y) + "\n";
        outputs_.push_back(o);
    }
    start(config, {{"WLR_BACKENDS", "headless"}, {"WLR_HEADLESS_OUTPUTS", std::to_string(outputs)}});
}

Sway::Sway(const Sway& desk, int outputs, int width, int height) {
    // Each output is a window on the desk, floating, without a border, side by side.
    for (int i = 0; i < outputs; ++i) {
        OutputSpec o{"WL-" + std::to_string(i + 1), i * width, 0, width, height};
        // One rule a command: a list after the criteria would be cut at its first comma.
        for (const char* what : {"floating enable", "border none"})
            desk.command({"for_window [title=\"^wlroots - " + o.name + "$\"]", what});
        outputs_.push_back(o);
    }
    std::string config;
    for (const OutputSpec& o : outputs_)
        config += "output " + o.name + " position " + std::to_string(o.x) + " " + std::to_string(o.y) + "\n";
    start(config, {{"WLR_BACKENDS", "wayland"},
                   {"WLR_WL_OUTPUTS", std::to_string(outputs)},
                   {"WAYLAND_DISPLAY", desk.socket_}});
    // A size given as the window maps is not always kept: given once all are there, it is.
    const auto sized = [&] {
        for (const OutputSpec& o : outputs_) {
            if (output_rect(o.name).size() == QSize(o.width, o.height)) continue;
            const std::string window = "[title=\"^wlroots - " + o.name + "$\"]";
            desk.command({window, "resize set " + std::to_string(o.width) + " " + std::to_string(o.height)});
            desk.command({window, "move position " + std::to_string(o.x) + " 0"});
            return false;
        }
        return true;
    };
    if (!eventually(sized, 30s)) throw std::runtime_error("the nested outputs did not take their sizes: " + query("get_outputs"));
}

std::string compositor_runtime_folder(const TempDir& dir, const CompositorAccount& account) {
    chmod(dir.path().c_str(), 0755);
    const std::string runtime = dir.file("runtime");
    std::filesystem::create_directory(runtime);
    if (chown(runtime.c_str(), account.uid, account.gid) != 0) throw std::runtime_error("chown failed");
    chmod(runtime.c_str(), 0700);
    return runtime;
}

void Sway::start(const std::string& output_config, const std::map<std::string, std::string>& backend) {
    const CompositorAccount account = compositor_account();
    // The compositor's user must reach its config and its runtime folder.
    const std::string runtime = compositor_runtime_folder(dir_, account);

    std::ofstream config(dir_.file("config"));
    // No XWayland: the program must do without an X display. No bar, no wallpaper.
    config << "xwayland disable\n" << output_config;
    config.close();
    chmod(dir_.file("config").c_str(), 0644);

    std::vector<std::string> argv;
    if (geteuid() == 0)
        argv = {"setpriv", "--reuid=" + std::to_string(account.uid), "--regid=" + std::to_string(account.gid),
                "--clear-groups"};
    // No direct scan-out: the headless back end would show a client's buffer as the output
    // itself, which no real display can do with a buffer in shared memory; the outputs are
    // composed by damage, as on a desktop, so a window that reports its damage wrongly shows.
    for (const char* a : {"sway", "-D", "noscanout", "-c"}) argv.emplace_back(a);
    argv.push_back(dir_.file("config"));
    std::map<std::string, std::string> server_env{
        {"XDG_RUNTIME_DIR", runtime},  {"HOME", runtime},          {"WLR_RENDERER", "pixman"},
        {"WLR_LIBINPUT_NO_DEVICES", "1"}, {"DISPLAY", "\x01unset"}, {"WAYLAND_DISPLAY", "\x01unset"},
        {"SWAYSOCK", "\x01unset"},
    };
    for (const auto& [name, value] : backend) server_env[name] = value;
    server_ = std::make_unique<Child>(argv, server_env);
    const bool up = eventually(
        [&] {
            socket_ = find_socket(runtime, "wayland-");
            ipc_socket_ = find_socket(runtime, "sway-ipc.");
            return !socket_.empty() && !ipc_socket_.empty() && command({"-t", "get_outputs"}) == 0 &&
                   std::all_of(outputs_.begin(), outputs_.end(),
                               [&](const OutputSpec& o) { return !output_rect(o.name).isEmpty(); });
        },
        30s);
    if (!up) throw std::runtime_error("sway did not start: " + server_->err());
    // A pointer device for the whole test: clients bind their pointer only while one exists.
    pointer_holder_ = std::make_unique<Child>(std::vector<std::string>{virtual_pointer_tool_path(), "hold"}, env());
    // And a keyboard, for the same reason: wtype's own lives only while it types.
    keyboard_holder_ = std::make_unique<Child>(std::vector<std::string>{"wtype", "-s", "86400000"}, env());
}

Sway::~Sway() {
    keyboard_holder_.reset();
    pointer_holder_.reset();
    if (server_) {
        server_->signal(SIGTERM);
        server_->wait_exit(5s);
    }
}

std::map<std::string, std::string> Sway::env() const { return env_with_runtime(client_runtime_.path()); }

std::map<std::string, std::string> Sway::env_with_runtime(const std::string& runtime_dir) const {
    return {{"WAYLAND_DISPLAY", socket_},         {"XDG_RUNTIME_DIR", runtime_dir}, {"SWAYSOCK", ipc_socket_},
            {"SDL_AUDIODRIVER", "dummy"},         {"DISPLAY", "\x01unset"},         {"QT_QPA_PLATFORM", "\x01unset"},
            {"GLIMMERFEN_PLATFORM", "\x01unset"}, {"XAUTHORITY", "\x01unset"}};
}

QImage Sway::grab(const std::string& output) const {
    TempDir shot;
    const std::string file = shot.file("shot.png");
    if (run({"grim", "-o", output, file}, env()) != 0) return {};
    return QImage(QString::fromStdString(file)).convertToFormat(QImage::Format_RGB32);
}

void Sway::key(const std::string& name) const {
    // Its keyboard is a new device: the pause lets the seat announce it before the key goes.
    if (run({"wtype", "-s", "300", "-k", name, "-s", "200"}, env()) != 0) throw std::runtime_error("wtype failed");
}

void Sway::move_pointer(double dx, double dy) const {
    if (run({virtual_pointer_tool_path(), "move", std::to_string(dx), std::to_string(dy)}, env()) != 0)
        throw std::runtime_error("pointer motion failed");
}

void Sway::click() const {
    if (run({virtual_pointer_tool_path(), "click"}, env()) != 0) throw std::runtime_error("click failed");
}

void Sway::pointer_to(int x, int y) const {
    int w = 0, h = 0;
    for (const OutputSpec& o : outputs_) w = std::max(w, o.x + o.width), h = std::max(h, o.y + o.height);
    const std::vector<std::string> argv{
        virtual_pointer_tool_path(), "to", std::to_string(x), std::to_string(y), std::to_string(w), std::to_string(h)};
    if (run(argv, env()) != 0) throw std::runtime_error("pointer motion failed");
}

std::string Sway::query(const std::string& type) const {
    Child c({"swaymsg", "-s", ipc_socket_, "-r", "-t", type}, env());
    if (!c.wait_exit(10s) || c.exit_code() != 0) return {};
    return c.out();
}

namespace {

// The node titled `title` in the compositor's tree, depth first.
QJsonObject find_node(const QJsonObject& node, const QString& title) {
    if (node.value("name").toString() == title) return node;
    for (const char* list : {"nodes", "floating_nodes"})
        for (const QJsonValue& child : node.value(list).toArray()) {
            const QJsonObject found = find_node(child.toObject(), title);
            if (!found.isEmpty()) return found;
        }
    return {};
}

QRect rect_of(const QJsonObject& r) {
    return {r.value("x").toInt(), r.value("y").toInt(), r.value("width").toInt(), r.value("height").toInt()};
}

}  // namespace

QRect Sway::window_rect(const std::string& title, const std::string& output) const {
    QJsonObject tree = QJsonDocument::fromJson(QByteArray::fromStdString(query("get_tree"))).object();
    if (!output.empty()) tree = find_node(tree, QString::fromStdString(output));
    const QJsonObject node = tree.isEmpty() ? tree : find_node(tree, QString::fromStdString(title));
    if (node.isEmpty()) return {};
    // The window's content sits inside its container, below the title bar and within the border.
    const QRect outer = rect_of(node.value("rect").toObject());
    const QRect inner = rect_of(node.value("window_rect").toObject());
    return {outer.x() + inner.x(), outer.y() + inner.y(), inner.width(), inner.height()};
}

std::string Sway::app_id(const std::string& title) const {
    const QJsonObject tree = QJsonDocument::fromJson(QByteArray::fromStdString(query("get_tree"))).object();
    return find_node(tree, QString::fromStdString(title)).value("app_id").toString().toStdString();
}

QRect Sway::output_rect(const std::string& output) const {
    const QJsonArray outputs = QJsonDocument::fromJson(QByteArray::fromStdString(query("get_outputs"))).array();
    for (const QJsonValue& o : outputs)
        if (o.toObject().value("name").toString() == QString::fromStdString(output))
            return rect_of(o.toObject().value("rect").toObject());
    return {};
}

int Sway::command(const std::vector<std::string>& args) const {
    std::vector<std::string> argv{"swaymsg", "-s", ipc_socket_};
    argv.insert(argv.end(), args.begin(), args.end());
    return run(argv, env(), 10s);
}

void Sway::remove_output(const Sway& desk, const std::string& output) const {
    if (desk.command({"[title=\"^wlroots - " + output + "$\"]", "kill"}) != 0)
        throw std::runtime_error("cannot close the window of output " + output);
}

}  // namespace glimmerfen::test
