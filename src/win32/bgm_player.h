#pragma once
// The background-music player: the shared bgm_ctl sequence (rules/bgm_sequence.h) on
// winmm's MCI, driven by command numbers (0 start, 1 stop, 2 loop check).
#include "rules/bgm_sequence.h"

namespace glimmerfen::win32 {

// winmm's own MCI, taking the sequence's UTF-8 commands through its wide entry point.
BgmMci& system_mci();

}  // namespace glimmerfen::win32
