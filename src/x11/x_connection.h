#pragma once
// The program's own Xlib connection, beside the toolkit's. Windows calls that have no
// toolkit equivalent (finding a window by caption, reparenting into a foreign pane) use it.
#include <memory>

struct _XDisplay;

namespace glimmerfen {

class XEventPump;

class XConnection {
public:
    // Opens the display named by $DISPLAY; connected() tells whether that worked.
    XConnection();
    ~XConnection();
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    bool connected() const { return display_ != nullptr; }
    _XDisplay* display() const { return display_.get(); }

    // The one reader of the connection's events, made at the first call (the toolkit's
    // application object must exist by then). Only for a connected display.
    XEventPump& events();

    // Protocol errors (a window that no longer exists, say) are ignored process-wide:
    // by default Xlib would end the program for them. Safe to call more than once.
    static void ignore_protocol_errors();

private:
    struct Closer {
        void operator()(_XDisplay* d) const;
    };
    std::unique_ptr<_XDisplay, Closer> display_;
    // Declared after the display: it stops reading before the connection closes.
    std::unique_ptr<XEventPump> events_;
};

}  // namespace glimmerfen
