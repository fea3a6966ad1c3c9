#include "x_connection.h"

#include <algorithm>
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
// The open is looked at after each wait for a signal. A local server answers within a
// millisecond or two, and the saver's first frame waits for the display: the waits start
// short and grow to the longest, which keeps a far server's open from waking the thread
// more than fifty times a second.
constexpr auto kFirstLook = std::chrono::milliseconds(1);
constexpr auto kLongestLook = std::chrono::milliseconds(20);

// A server that takes the connection and never answers holds XOpenDisplay for good, before
// any window exists and before the termination signals have their handler. The open runs on
// a thread of its own; the wait for it ends on one of the held signals (the process ends as
// asked, with status 0) or after kAnswerBound (no display; the open is left to its thread).
Display* open_display() {
    auto opened = std::make_shared<std::promise<Display*>>();
    std::future<Display*> answer = opened->get_future();
    std::thread([opened] { opened->set_value(XOpenDisplay(nullptr)); }).detach();
    const auto deadline = std::chrono::steady_clock::now() + kAnswerBound;
    for (auto look = kFirstLook; answer.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready;
         look = std::min(look * 2, kLongestLook)) {
        if (held_termination_signal_within(look)) end_process_now(0);
        if (std::chrono::steady_clock::now() > deadline) {
            note_thread_left_behind();
            return nullptr;
        }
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
