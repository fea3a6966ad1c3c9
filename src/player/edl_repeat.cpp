#include "edl_repeat.h"

namespace glimmerfen {

std::string edl_repeat_url(const std::string& path, int count) {
    if (path.empty() || count < 1) return {};
    const std::string segment = "%" + std::to_string(path.size()) + "%" + path;
    std::string url = "edl://";
    url.reserve(url.size() + static_cast<std::size_t>(count) * (segment.size() + 1));
    for (int i = 0; i < count; ++i) {
        if (i > 0) url += ';';
        url += segment;
    }
    return url;
}

}  // namespace glimmerfen
