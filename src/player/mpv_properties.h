#pragma once
// The mpv properties the player reads and sets, and the commands it gives, with mpv's
// failures as plain values.
#include <mpv/client.h>

#include <cstdint>
#include <string>

#include "mpv_answer.h"

namespace glimmerfen {

// -1 where mpv has no such value (yet).
inline std::int64_t int64_property(mpv_handle* mpv, const char* name) {
    std::int64_t value = 0;
    return mpv_get_property(mpv, name, MPV_FORMAT_INT64, &value) < 0 ? -1 : value;
}

// Empty where mpv has no such value (yet).
inline std::string string_property(mpv_handle* mpv, const char* name) {
    char* value = mpv_get_property_string(mpv, name);
    if (!value) return {};
    std::string out(value);
    mpv_free(value);
    return out;
}

inline MpvAnswer set_double(mpv_handle* mpv, const char* name, double value) {
    return {name, mpv_set_property(mpv, name, MPV_FORMAT_DOUBLE, &value)};
}

inline MpvAnswer set_string(mpv_handle* mpv, const char* name, const char* value) {
    return {name, mpv_set_property_string(mpv, name, value)};
}

inline MpvAnswer set_flag(mpv_handle* mpv, const char* name, bool on) {
    int flag = on ? 1 : 0;
    return {name, mpv_set_property(mpv, name, MPV_FORMAT_FLAG, &flag)};
}

inline MpvAnswer set_int64(mpv_handle* mpv, const char* name, std::int64_t value) {
    return {name, mpv_set_property(mpv, name, MPV_FORMAT_INT64, &value)};
}

// `args` ends with a null pointer; the answer is named for the command.
inline MpvAnswer command(mpv_handle* mpv, const char** args) { return {args[0], mpv_command(mpv, args)}; }

}  // namespace glimmerfen
