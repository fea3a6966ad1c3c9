/*
 * Passes a code of 0 or more straight through, and turns a negative one into a message and a false
 * result.
 */
#include "mpv_answer.h"

#include <mpv/client.h>

#include <string>

#include "platform/user_message.h"

namespace glimmerfen {

bool accepted(const MpvAnswer& answer, std::string_view consequence) {
    if (answer.ok()) return true;
    tell_user("mpv が " + std::string(answer.name) + " を受け付けませんでした（" + mpv_error_string(answer.error) +
              "）。" + std::string(consequence));
    return false;
}

}  // namespace glimmerfen
