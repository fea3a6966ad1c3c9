#pragma once
// The background-music player: one device under the alias "bgm", driven by command numbers.
#include <QString>
#include <cstdint>

#include "bgm_control.h"

namespace glimmerfen {

class MciService;

// Each command runs to its end before bgm_ctl returns: the files and the sound device are
// opened on the caller's thread (BgmThread runs it on a thread of its own).
class BgmPlayer : public BgmControl {
public:
    // `music_path` is BgmName as stored; the player never changes it.
    BgmPlayer(MciService& mci, const QString& music_path) : mci_(mci), path_(music_path) {}

    void bgm_ctl(std::int16_t command) override;

    // True while the device was opened and its play started successfully.
    bool bgm_on() const { return bgm_on_; }

private:
    void start_music();
    void stop_music();
    void check_loop();

    MciService& mci_;
    const QString path_;
    bool bgm_on_ = false;
    // Set while a command is in progress: a tick that arrives inside it (while the service
    // shows an error report, the event loop runs on) is skipped.
    bool busy_ = false;
};

}  // namespace glimmerfen
