#pragma once
// The background-music player: the shared bgm_ctl sequence (rules/bgm_sequence.h) on this
// program's own MCI service.
#include <QString>
#include <cstdint>
#include <string>

#include "bgm_control.h"
#include "rules/bgm_sequence.h"

namespace glimmerfen {

class MciService;

// Each command runs to its end before bgm_ctl returns: the files and the sound device are
// opened on the caller's thread (BgmThread runs it on a thread of its own).
class BgmPlayer : public BgmControl {
public:
    // `music_path` is BgmName as stored; the player never changes it.
    BgmPlayer(MciService& mci, const QString& music_path);

    void bgm_ctl(std::int16_t command) override { sequence_.bgm_ctl(command); }

    // True while the device was opened and its play started successfully.
    bool bgm_on() const { return sequence_.bgm_on(); }

private:
    // The service's ANSI entry points, which take UTF-8 on this system.
    class ServiceMci final : public BgmMci {
    public:
        explicit ServiceMci(MciService& mci) : mci_(mci) {}
        std::uint32_t send(const char* command) override;
        std::uint32_t send_for_reply(const char* command, std::string& reply) override;
        void execute(const char* command) override;

    private:
        MciService& mci_;
    };

    ServiceMci mci_;
    BgmSequence sequence_;  // uses mci_, so comes after it
};

}  // namespace glimmerfen
