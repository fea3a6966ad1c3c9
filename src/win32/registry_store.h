#pragma once
// The per-user store: HKEY_CURRENT_USER\Software\Glimmerfen\Option, one REG_SZ value per key.
#include "saver_option.h"

namespace glimmerfen::win32 {

// Reads the record; a missing key or a missing store gives the defaults.
SaverOption read_stored_option();

// Writes all 17 values, each by its own call. False when the store refused one of them.
[[nodiscard]] bool save_option(const SaverOption& option);

}  // namespace glimmerfen::win32
