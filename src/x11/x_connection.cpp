#include "x_connection.h"

#include <X11/Xlib.h>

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

void XConnection::ignore_protocol_errors() { XSetErrorHandler(ignore_error); }

}  // namespace glimmerfen
