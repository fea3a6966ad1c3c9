#pragma once
// The toolkit's own XCB connection, for the few X requests the program makes itself.
#include <xcb/xcb.h>

#include <QGuiApplication>

namespace glimmerfen {

// Null where the toolkit does not run on X11.
inline xcb_connection_t* toolkit_xcb() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

}  // namespace glimmerfen
