/*
 * Builds the player on an MCI service and forwards its commands there as strings.
 */
#include "bgm_player.h"

#include "mci/mci.h"

namespace glimmerfen {

BgmPlayer::BgmPlayer(MciService& mci, const QString& music_path)
    : mci_(mci), sequence_(mci_, music_path.toStdString()) {}

std::uint32_t BgmPlayer::ServiceMci::send(const char* command) {
    return mci_.mciSendStringA(command, nullptr, 0, 0);
}

std::uint32_t BgmPlayer::ServiceMci::send_for_reply(const char* command, std::string& reply) {
    // The reply's current size is the buffer's limit, so the caller must size it beforehand.
    return mci_.mciSendStringA(command, reply.data(), static_cast<unsigned>(reply.size()), 0);
}

void BgmPlayer::ServiceMci::execute(const char* command) { mci_.mciExecute(command); }

}  // namespace glimmerfen
