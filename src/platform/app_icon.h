#pragma once
// The program's icon, one picture for every window of the program.
#include <QIcon>

namespace glimmerfen {

// Built into the program as a resource; never null.
QIcon app_icon();

}  // namespace glimmerfen
