/*
 * Checks how the program settles between OpenGL and software drawing. An override string becomes a
 * wish; an automatic wish is decided by the driver's renderer and vendor names. Whether GL is
 * tried at all depends on the wish and on a render node that opens. The node checks use a
 * temporary folder, so the machine's own GPU does not affect them.
 */
#include "platform/frame_renderer_choice.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace glimmerfen;

// The AMD name also contains "LLVM 15.0.6", so matching that text alone would take a hardware
// driver for llvmpipe. An empty renderer name falls to software.
TEST(FrameRendererChoice, HardwareDriversGetGlSoftwareOnesTheSoftwareRenderer) {
    constexpr auto S = FrameRenderer::software;
    constexpr auto G = FrameRenderer::gl;
    struct Case {
        const char* renderer;
        const char* vendor;
        FrameRenderer expected;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", "Mesa/X.org", S},
        {"softpipe", "Mesa/X.org", S},
        {"Mesa DRI swrast", "Mesa Project", S},
        {"Software Rasterizer", "Mesa Project", S},
        {"Mesa X11", "Brian Paul", S},
        {"Apple Software Renderer", "Apple Inc.", S},
        {"GDI Generic", "Microsoft Corporation", S},
        {"", "Mesa/X.org", S},  // a driver that does not say what it is
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", "AMD", G},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "Intel", G},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", "NVIDIA Corporation", G},
        {"Software Rasterizer 2", "Mesa Project", G},  // only the whole generic name counts
    };
    for (const Case& c : cases)
        EXPECT_EQ(choose_frame_renderer(RendererWish::automatic, c.renderer, c.vendor), c.expected) << c.renderer;
}

// Each forced choice is paired with a driver that would give the opposite answer, so ignoring the
// override cannot pass.
TEST(FrameRendererChoice, TheOverrideForcesEitherWhateverTheDriver) {
    struct Case {
        const char* value;
        const char* renderer;
        FrameRenderer expected;
    } cases[] = {
        {"gl", "llvmpipe (LLVM 15.0.6, 256 bits)", FrameRenderer::gl},
        {"software", "NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", FrameRenderer::software},
        {"GL", "llvmpipe (LLVM 15.0.6, 256 bits)", FrameRenderer::software},  // not a choice: the driver decides
        {"", "NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", FrameRenderer::gl},
        {nullptr, "llvmpipe (LLVM 15.0.6, 256 bits)", FrameRenderer::software},
    };
    for (const Case& c : cases)
        EXPECT_EQ(choose_frame_renderer(renderer_wish(c.value), c.renderer, "Mesa/X.org"), c.expected)
            << (c.value ? c.value : "-") << " " << c.renderer;
}

// The folder fills step by step, and the refusals come before renderD129, which makes the answer
// true from then on.
TEST(FrameRendererChoice, OnlyARenderNodeThatOpensReadWriteCountsAsAGpu) {
    char pattern[] = "/tmp/glimmerfen-dri-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path dri(pattern);
    // The mode is set by chmod after creation because the umask would trim the one the file is
    // created with.
    const auto make = [&](const char* name, mode_t mode) {
        std::ofstream(dri / name).put('\0');
        chmod((dri / name).c_str(), mode);
    };
    EXPECT_FALSE(render_node_reachable((dri / "missing").string()));
    EXPECT_FALSE(render_node_reachable(dri.string()));  // empty
    make("card0", 0666);                                // a display node only
    EXPECT_FALSE(render_node_reachable(dri.string()));
    if (geteuid() != 0) {  // root opens anything
        // Mode 0444 still opens for reading, so a check that did not ask for writing would accept
        // it.
        make("renderD128", 0444);
        EXPECT_FALSE(render_node_reachable(dri.string()));
    }
    // For an ordinary user the read-only renderD128 is still there: one node that opens is enough.
    make("renderD129", 0666);
    EXPECT_TRUE(render_node_reachable(dri.string()));

    // GL is tried where a GPU may draw, or when forced; never when the software renderer is.
    const std::string gpu = dri.string(), none = (dri / "missing").string();
    EXPECT_TRUE(gl_renderer_tried(RendererWish::automatic, gpu));
    EXPECT_FALSE(gl_renderer_tried(RendererWish::automatic, none));
    EXPECT_TRUE(gl_renderer_tried(RendererWish::gl, none));
    EXPECT_FALSE(gl_renderer_tried(RendererWish::software, gpu));
    // The EXPECT checks above do not return early, so the folder is removed even when one fails.
    std::filesystem::remove_all(dri);
}
