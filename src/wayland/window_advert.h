#pragma once
// A window's caption announced to the user's other processes. A Wayland client cannot see
// other clients' windows, so the windows that refuse a second copy say that they exist
// through a lock file per caption in the user's runtime folder ($XDG_RUNTIME_DIR). The lock
// is the process's own: the kernel drops it when the process ends, however it ends, so an
// advertisement left by a killed process never blocks a later one.
#include <QString>

#include "rules/win_types.h"

namespace glimmerfen {

class WindowAdvert {
public:
    // Announces `caption` for as long as the object lives (if the runtime folder is usable).
    explicit WindowAdvert(const QString& caption);
    ~WindowAdvert();
    WindowAdvert(const WindowAdvert&) = delete;
    WindowAdvert& operator=(const WindowAdvert&) = delete;

    bool held() const { return fd_ >= 0; }

    // The process id of a running process that announces `caption`, 0 when none does.
    static HWND holder(const QString& caption);

    // The lock file that stands for `caption`; empty when there is no runtime folder.
    static QString file_for(const QString& caption);

private:
    int fd_ = -1;
};

}  // namespace glimmerfen
