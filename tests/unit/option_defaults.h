#pragma once
// The settings record as an empty store gives it, written out by hand so that tests check
// the reading code against the documented defaults rather than against itself.
#include "rules/saver_option.h"

inline glimmerfen::SaverOption documented_defaults() {
    glimmerfen::SaverOption o;
    o.PlaySize = 1;
    o.MovVol = -600;
    o.LblColor = 16777215;
    o.LblFontSize = 12;
    o.LblFontName = "System";
    o.LblPos = 3;
    return o;
}
