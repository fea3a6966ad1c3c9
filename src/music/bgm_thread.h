#pragma once
// The background music on a thread of its own. Opening a music file, a soundfont or the
// sound device can block for as long as a network share sleeps or a device refuses its
// samples (a sound server that hangs, a pipe nobody reads); closing the device waits for
// its last buffer. None of that may hold up the user-interface thread, nor the saver's end.
#include <QString>
#include <functional>
#include <memory>

#include "bgm_control.h"

namespace glimmerfen {

class MciService;

class BgmThread : public BgmControl {
public:
    // The service is used, and destroyed (its devices closed), only on the music's thread.
    BgmThread(std::unique_ptr<MciService> mci, const QString& music_path);
    // The commands already given still run, then the service is destroyed. Waits a short
    // while for that; a thread still stuck then is left to end on its own, never joined.
    ~BgmThread() override;
    BgmThread(const BgmThread&) = delete;
    BgmThread& operator=(const BgmThread&) = delete;

    // Queues the command and returns at once. Commands run in order; a loop check is not
    // queued behind another that has not run yet.
    void bgm_ctl(std::int16_t command) override;

    // `told` is called on the music's thread after each start and stop, with whether music
    // now plays; never once the destructor has begun. Set it before the first command.
    void on_music_state(std::function<void(bool playing)> told);

private:
    struct Queue;
    std::shared_ptr<Queue> queue_;
};

}  // namespace glimmerfen
