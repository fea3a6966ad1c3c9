#pragma once
// The caption for the saver and for the dialog's sample: "yyyy/mm/dd" and "hh:mm:ss" with
// the user's date and time separators, by the shared caption rule.
#include <string>

#include "caption_rule.h"

namespace glimmerfen::win32 {

std::wstring caption_now(CaptionPieces on, const std::wstring& fixed_text);

}  // namespace glimmerfen::win32
