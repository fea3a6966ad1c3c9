#pragma once
// The background-music player: one MCI device under the alias "bgm", driven by command
// numbers (0 start, 1 stop, 2 loop check).
#include <cstdint>
#include <string>

namespace glimmerfen::win32 {

// The two MCI services the player is written against.
class MciApi {
public:
    virtual ~MciApi() = default;
    // mciSendString: the error code, 0 for success; the reply into `reply` when given.
    virtual unsigned send(const std::wstring& command, wchar_t* reply, unsigned capacity) = 0;
    // mciExecute: a failure is shown to the user by the service itself.
    virtual void execute(const std::wstring& command) = 0;
};

// winmm's own MCI.
MciApi& system_mci();

class BgmPlayer {
public:
    BgmPlayer(MciApi& mci, std::wstring music_path) : mci_(mci), path_(std::move(music_path)) {}

    void bgm_ctl(std::int16_t command);
    bool bgm_on() const { return bgm_on_; }

private:
    void start_music();
    void stop_music();
    void check_loop();

    MciApi& mci_;
    const std::wstring path_;
    bool bgm_on_ = false;
    // Set while a command runs: a tick that comes inside it (while the service's error
    // report is open, timers fire on) is skipped instead of piling up reports.
    bool busy_ = false;
};

}  // namespace glimmerfen::win32
