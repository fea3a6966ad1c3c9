#include "x_connection.h"

#include <X11/Xlib.h>

#include "x_event_pump.h"

namespace glimmerfen {
namespace {

int ignore_error(Display*, XErrorEvent*) { return 0; }

}  // namespace

void XConnection::Closer::operator()(_XDisplay* d) const { XCloseDisplay(d); }

XConnection::XConnection() {
    ignore_protocol_errors();
    display_.reset(XOpenDisplay(nullptr));
}

XConnection::~XConnection() = default;

XEventPump& XConnection::events() {
    if (!events_) events_ = std::make_unique<XEventPump>(display_.get());
    return *events_;
}

void XConnection::ignore_protocol_errors() { XSetErrorHandler(ignore_error); }

}  // namespace glimmerfen
