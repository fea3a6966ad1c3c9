#pragma once
// What the saver asks of its background music: bgm_ctl's command numbers.
#include <cstdint>

namespace glimmerfen {

class BgmControl {
public:
    enum Command : std::int16_t { start = 0, stop = 1, loop_check = 2 };
    virtual ~BgmControl() = default;
    // 0 start, 1 stop, 2 loop check; any other number does nothing.
    virtual void bgm_ctl(std::int16_t command) = 0;
};

}  // namespace glimmerfen
