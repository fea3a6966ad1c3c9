#pragma once
// FindWindowA on a Wayland session: the captions the user's processes announce.
#include "desktop/window_finder.h"

namespace glimmerfen {

class AdvertisedWindowFinder final : public WindowFinder {
public:
    // The announcing process's id stands in for the window handle; 0 when no running
    // process announces the caption.
    HWND FindWindowA(const char* class_name, const char* window_name) override;
};

}  // namespace glimmerfen
