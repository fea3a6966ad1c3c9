/*
 * Looks a caption up through its lock file; the class name plays no part.
 */
#include "advertised_window_finder.h"

#include "window_advert.h"

namespace glimmerfen {

HWND AdvertisedWindowFinder::FindWindowA(const char*, const char* window_name) {
    if (!window_name) return 0;
    return WindowAdvert::holder(QString::fromUtf8(window_name));
}

}  // namespace glimmerfen
