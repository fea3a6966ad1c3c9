#pragma once
// What the end-to-end tests need to play a user at a Wayland desktop: a private headless
// sway with several outputs, run as an unprivileged user (the compositor refuses nothing as
// root, but a desktop never runs as root either), screenshots per output, real keys and a
// real pointer device.
#include <QImage>
#include <sys/types.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "x_harness.h"

namespace glimmerfen::test {

std::string virtual_pointer_tool_path();  // tests/support/virtual_pointer.c, built

// The unprivileged account the test compositors run as: the test's own when it is not root.
struct CompositorAccount {
    uid_t uid;
    gid_t gid;
};
CompositorAccount compositor_account();

// Makes `dir` reachable by the compositor's account and a runtime folder inside it that only
// that account may use, as a session's own; returns the runtime folder's path.
std::string compositor_runtime_folder(const TempDir& dir, const CompositorAccount& account);

struct OutputSpec {
    std::string name;  // "HEADLESS-1", ... or "WL-1", ... on a desk
    int x, y, width, height;
};

class Sway {
public:
    // Outputs side by side, the first at (0, 0), each `width` x `height`.
    explicit Sway(int outputs = 2, int width = 640, int height = 480);
    // A sway whose outputs are windows on `desk` ("WL-1", ...), side by side: closing one of
    // those windows removes an output, which a headless compositor cannot do.
    Sway(const Sway& desk, int outputs, int width, int height);
    ~Sway();
    Sway(const Sway&) = delete;
    Sway& operator=(const Sway&) = delete;

    const std::vector<OutputSpec>& outputs() const { return outputs_; }
    // A client's environment: this compositor, no X display, no sound card, a runtime folder
    // of the client's own (where the program keeps its per-user advertisements).
    std::map<std::string, std::string> env() const;
    // The same, with another runtime folder: a client of another user's session.
    std::map<std::string, std::string> env_with_runtime(const std::string& runtime_dir) const;

    // One output's picture as the compositor shows it (grim).
    QImage grab(const std::string& output) const;
    // A key pressed and released (a key name as wtype knows it: "Return", "a", "shift").
    void key(const std::string& name) const;
    // Pointer motion by (dx, dy) pixels, and a left click where the pointer is.
    void move_pointer(double dx, double dy) const;
    void click() const;
    // The pointer to (x, y) of the output layout.
    void pointer_to(int x, int y) const;
    // A command of the compositor's own (swaymsg); its exit code.
    int command(const std::vector<std::string>& args) const;
    // A query of the compositor (swaymsg -t TYPE): its JSON answer, empty on failure.
    std::string query(const std::string& type) const;
    // The rectangle, in layout pixels, of the content of the window titled `title`; an empty
    // rectangle while there is none.
    // Only among the windows on `output` when one is named.
    QRect window_rect(const std::string& title, const std::string& output = {}) const;
    // The app id of the window titled `title`; empty while there is none.
    std::string app_id(const std::string& title) const;
    // An output's rectangle in the layout; empty while there is no such output.
    QRect output_rect(const std::string& output) const;

    // Closes the desk's window that shows this compositor's `output`.
    void remove_output(const Sway& desk, const std::string& output) const;

private:
    void start(const std::string& output_config, const std::map<std::string, std::string>& backend);

    TempDir dir_;  // sway's config and runtime folder, readable by its user
    TempDir client_runtime_;
    std::string socket_;  // absolute path of the Wayland socket
    std::string ipc_socket_;
    std::vector<OutputSpec> outputs_;
    std::unique_ptr<Child> server_;
    std::unique_ptr<Child> pointer_holder_;
    std::unique_ptr<Child> keyboard_holder_;
};

}  // namespace glimmerfen::test
