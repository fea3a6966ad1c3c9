#pragma once
// GL is hardware accelerated on an X server only through direct rendering, which needs one
// of these extensions of the server: DRI3 or DRI2 (Mesa's drivers) or NV-GLX (NVIDIA's).
// Without any, GL is software rendering.
#include <array>

namespace glimmerfen {

inline constexpr std::array<const char*, 3> kDirectRenderingExtensions{"DRI3", "DRI2", "NV-GLX"};

}  // namespace glimmerfen
