#include "server_background.h"

#include <xcb/xcb.h>

#include <QColor>
#include <QWidget>
#include <cstdlib>

#include "toolkit_xcb.h"
#include "windowing_system.h"

namespace glimmerfen {
namespace {

// The pixel of `colour` in the window's own colour map: on a true-colour visual the exact
// colour, on any other the nearest the map has.
bool pixel_of(xcb_connection_t* c, xcb_window_t window, const QColor& colour, std::uint32_t& pixel) {
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    if (!attributes) return false;
    const xcb_colormap_t map = attributes->colormap;
    std::free(attributes);
    const QColor rgb = colour.toRgb();
    xcb_alloc_color_reply_t* allocated = xcb_alloc_color_reply(
        c,
        xcb_alloc_color(c, map, static_cast<std::uint16_t>(rgb.red() * 257), static_cast<std::uint16_t>(rgb.green() * 257),
                        static_cast<std::uint16_t>(rgb.blue() * 257)),
        nullptr);
    if (!allocated) return false;
    pixel = allocated->pixel;
    std::free(allocated);
    return true;
}

}  // namespace

void fill_by_server(QWidget& widget, const QColor& colour) {
    if (windowing_system() != WindowingSystem::x11) return;
    xcb_connection_t* c = toolkit_xcb();
    if (!c) return;
    const auto window = static_cast<xcb_window_t>(widget.winId());
    std::uint32_t pixel = 0;
    if (!pixel_of(c, window, colour, pixel)) return;
    xcb_change_window_attributes(c, window, XCB_CW_BACK_PIXEL, &pixel);
    // A background set later paints nothing by itself: the window's visible part is filled
    // in now (an unmapped window has none, and is filled as it maps).
    xcb_clear_area(c, 0, window, 0, 0, 0, 0);
    xcb_flush(c);
}

}  // namespace glimmerfen
