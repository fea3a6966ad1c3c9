#pragma once
// Which of libmpv's render-API back ends draws the movie where mpv cannot have a window of
// its own: GL where the GL driver is hardware accelerated, libmpv's software renderer
// otherwise. On a software GL driver the GL path costs three to six times the CPU, which is
// why mpv's own gpu output refuses such a driver while it probes; the same drivers are
// refused here. GLIMMERFEN_RENDERER=gl or =software forces either.
#include <string>
#include <string_view>

namespace glimmerfen {

enum class FrameRenderer { software, gl };
enum class RendererWish { automatic, software, gl };

// The override's value; anything but "gl" or "software" (or nothing) leaves the choice to
// the driver.
RendererWish renderer_wish(const char* override_value);
// The wish of this process's environment.
RendererWish renderer_wish_of_environment();

// True for a driver that rasterises on the CPU, judged by its GL_RENDERER and GL_VENDOR
// strings; a driver that names neither is taken for one too.
bool is_software_gl(std::string_view renderer, std::string_view vendor);

// True when `folder` (the system's is /dev/dri) holds a GPU render node this process may open
// for reading and writing. Without one no GL driver can be hardware accelerated, and the GL
// stack is not loaded just to find that out.
bool render_node_reachable(const std::string& folder);

// Whether the GL renderer is tried at all: when forced, or left to the driver where `dri_folder`
// holds a reachable render node. Where it is not, the GL stack is never loaded for the movie.
bool gl_renderer_tried(RendererWish wish, const std::string& dri_folder);

// The system's render nodes.
inline constexpr const char* kDriFolder = "/dev/dri";

inline FrameRenderer choose_frame_renderer(RendererWish wish, std::string_view renderer, std::string_view vendor) {
    if (wish != RendererWish::automatic) return wish == RendererWish::gl ? FrameRenderer::gl : FrameRenderer::software;
    return is_software_gl(renderer, vendor) ? FrameRenderer::software : FrameRenderer::gl;
}

}  // namespace glimmerfen
