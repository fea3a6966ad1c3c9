#pragma once
// The X screen as a whole, beyond the one screen the saver's layout is made for: its
// monitors, which of them is the primary one, and whether the display is asleep (the X
// server's own saver on, or the monitor powered down).
#include <QPoint>
#include <QRect>
#include <functional>
#include <vector>

#include "rules/win_types.h"

namespace glimmerfen {

struct Desktop {
    QRect root;                   // the whole X screen, every monitor inside it
    QRect primary;                // the primary monitor, in root coordinates
    std::vector<QRect> monitors;  // every monitor, the primary one included
};

// The monitor that holds `point`, or else the primary one.
QRect monitor_at(const Desktop& desktop, QPoint point);

// What the display tells as it happens: each call comes later, on the user-interface thread,
// and means only that a fresh look may give another answer.
struct DisplayChanges {
    std::function<void()> desktop;  // the monitors, the X screen's size, or the followed window
    std::function<void()> asleep;   // the server's saver, or the monitor's power
};

class DisplayApi {
public:
    virtual ~DisplayApi() = default;
    // Asked afresh on every call: monitors come and go while the saver runs.
    virtual Desktop desktop() = 0;
    // True while the server's saver blanks the screen or the monitor is not powered on.
    virtual bool asleep() = 0;
    // Turns the server's saver off now, as an input would; its timer starts again.
    virtual void reset_server_saver() = 0;
    // From now on tells `changes` as they happen, and once soon after this call, so that
    // nothing changed since the caller's last look is missed. A `window` other than 0 (a
    // host's) is followed too: its size, its place and its end tell `changes.desktop`.
    virtual void follow(DisplayChanges changes, HWND window) = 0;
};

}  // namespace glimmerfen
