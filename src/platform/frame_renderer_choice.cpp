/*
 * Judges whether GL is worth using for the movie. The override's wish comes first; left automatic,
 * it takes a GPU render node that opens for GL to be tried. A driver's strings then tell a CPU
 * rasteriser from hardware.
 */
#include "frame_renderer_choice.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace glimmerfen {

RendererWish renderer_wish(const char* override_value) {
    const std::string_view v = override_value ? override_value : "";
    if (v == "gl") return RendererWish::gl;
    if (v == "software") return RendererWish::software;
    return RendererWish::automatic;
}

RendererWish renderer_wish_of_environment() { return renderer_wish(std::getenv("GLIMMERFEN_RENDERER")); }

bool is_software_gl(std::string_view renderer, std::string_view vendor) {
    if (renderer.empty() || vendor.empty()) return true;
    // Mesa's CPU rasterisers, by name anywhere in the string ("llvmpipe (LLVM 15.0.6, 256
    // bits)"); the generic ones of older Mesa, of Windows and of macOS, by their whole name.
    for (std::string_view part : {"llvmpipe", "softpipe", "swrast"})
        if (renderer.find(part) != std::string_view::npos) return true;
    for (std::string_view whole : {"Software Rasterizer", "Mesa X11", "Apple Software Renderer"})
        if (renderer == whole) return true;
    return vendor == "Microsoft Corporation";
}

bool render_node_reachable(const std::string& folder) {
    // With `ec`, a folder that cannot be opened gives an empty loop, and so false, instead of an
    // exception.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        // The prefix must stand at the start: "renderD128" passes, "card0" does not.
        if (entry.path().filename().string().rfind("renderD", 0) != 0) continue;
        // Opening the node tests this process's actual access; after a refusal the next node is
        // tried.
        const int fd = ::open(entry.path().c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) continue;
        ::close(fd);
        return true;
    }
    return false;
}

bool gl_renderer_tried(RendererWish wish, const std::string& dri_folder) {
    if (wish != RendererWish::automatic) return wish == RendererWish::gl;
    return render_node_reachable(dri_folder);
}

}  // namespace glimmerfen
