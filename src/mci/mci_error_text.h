#pragma once
// The texts the user is shown for MCI error numbers.
#include <QString>

#include "mci.h"

namespace glimmerfen {

// The user-facing (Japanese) text of an error number; a generic text for numbers without one.
QString mci_error_text(MCIERROR code);

}  // namespace glimmerfen
