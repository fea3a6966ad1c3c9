#pragma once
// The caption for the saver and for the dialog's sample, by the shared caption rule, read
// from this system's clock with the user's date and time separators.
#include <string>

#include "rules/caption_rule.h"

namespace glimmerfen::win32 {

// `fixed_text` is the stored LblStr (UTF-8); the caption comes back as UTF-16 for the window.
std::wstring caption_now(CaptionPieces on, const std::string& fixed_text);

}  // namespace glimmerfen::win32
