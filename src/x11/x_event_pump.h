#pragma once
// The events of the program's own X connection, read as its socket becomes readable and
// handed to every subscriber on the user-interface thread. One reader per connection: two
// readers would each take events that the other waits for.
#include <functional>
#include <map>
#include <memory>

class QSocketNotifier;
struct _XDisplay;
union _XEvent;

namespace glimmerfen {

class XEventPump {
public:
    using Handler = std::function<void(const _XEvent&)>;

    // Needs the toolkit's application object: the socket is watched by its event loop.
    explicit XEventPump(_XDisplay* display);
    ~XEventPump();
    XEventPump(const XEventPump&) = delete;
    XEventPump& operator=(const XEventPump&) = delete;

    // Every event read from now on goes to `handler`, until unsubscribe(key).
    int subscribe(Handler handler);
    void unsubscribe(int key);

    // Adds `mask` to the events the connection selects on `window`; the ones it selects
    // already stay (a window may be watched for more than one reason).
    void select(unsigned long window, long mask);

private:
    void drain();
    void dispatch(const _XEvent& event);

    _XDisplay* display_;
    std::map<int, Handler> handlers_;
    int next_key_ = 1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace glimmerfen
