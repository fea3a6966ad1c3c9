#pragma once
// bgm_ctl as the system runs it on the one device "bgm", over whichever MCI a front end
// has: start opens the file and plays it, stop stops and closes what was started, and the
// loop check plays again from the start whatever is no longer playing.
#include <cstdint>
#include <string>

namespace glimmerfen {

// The MCI entry points the sequence uses. Commands are UTF-8; a front end converts them.
class BgmMci {
public:
    virtual ~BgmMci() = default;
    // mciSendString without a reply: the error number, 0 for success.
    virtual std::uint32_t send(const char* command) = 0;
    // mciSendString with a reply. `reply` comes as bgm::reply_capacity blanks, the buffer
    // handed over; afterwards it holds the whole buffer (the reply, its NUL, the blanks).
    virtual std::uint32_t send_for_reply(const char* command, std::string& reply) = 0;
    // mciExecute: a failure is shown to the user by the service itself.
    virtual void execute(const char* command) = 0;
};

class BgmSequence {
public:
    enum Command : std::int16_t { start = 0, stop = 1, loop_check = 2 };

    // `music_path` is BgmName as stored (UTF-8).
    BgmSequence(BgmMci& mci, std::string music_path);

    // 0 start, 1 stop, 2 loop check; any other number does nothing. Each runs to its end.
    void bgm_ctl(std::int16_t command);

    // True while the device was opened and its play started successfully.
    bool bgm_on() const { return bgm_on_; }

private:
    void start_music();
    void stop_music();
    void check_loop();

    BgmMci& mci_;
    const std::string path_;
    bool bgm_on_ = false;
    // Set while a command runs: a tick that comes inside it (the service's error report
    // keeps the event loop and its timers going) is skipped instead of piling up reports.
    bool busy_ = false;
};

}  // namespace glimmerfen
