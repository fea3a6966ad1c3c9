#pragma once
// The mpv properties the player reads and sets, with mpv's failures as plain values.
#include <mpv/client.h>

#include <cstdint>
#include <string>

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

inline void set_double(mpv_handle* mpv, const char* name, double value) {
    mpv_set_property(mpv, name, MPV_FORMAT_DOUBLE, &value);
}

}  // namespace glimmerfen
