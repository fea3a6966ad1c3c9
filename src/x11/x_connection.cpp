#include "x_connection.h"

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "platform/process_end.h"
#include "platform/termination_signals.h"
#include "x_event_pump.h"

// Xlib after Qt: its macros (None, Bool, Status) break Qt's headers.
#include <X11/Xlib.h>

namespace glimmerfen {
namespace {

int ignore_error(Display*, XErrorEvent*) { return 0; }

// As long as a server far away over the network may take to answer.
constexpr auto kAnswerBound = std::chrono::seconds(10);
// A server that takes the connection and never answers holds XOpenDisplay for good, before
// any window exists and before the termination signals have their handler. The open runs on
// a thread of its own; the wait for it ends on one of the held signals (the process ends as
// asked, with status 0) or after kAnswerBound (no display; the open is left to its thread).
Display* open_display() {
    auto opened = std::make_shared<std::promise<Display*>>();
    std::future<Display*> answer = opened->get_future();
    std::thread([opened] { opened->set_value(XOpenDisplay(nullptr)); }).detach();
    const auto answered = [&] { return answer.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; };
    if (!done_unless_terminated(answered, kAnswerBound)) {
        note_thread_left_behind();
        return nullptr;
    }
    return answer.get();
}

}  // namespace

void XConnection::Closer::operator()(_XDisplay* d) const { XCloseDisplay(d); }

XConnection::XConnection() {
    ignore_protocol_errors();
    display_.reset(open_display());
}

XConnection::~XConnection() = default;

XEventPump& XConnection::events() {
    if (!events_) events_ = std::make_unique<XEventPump>(display_.get());
    return *events_;
}

void XConnection::ignore_protocol_errors() { XSetErrorHandler(ignore_error); }

}  // namespace glimmerfen
