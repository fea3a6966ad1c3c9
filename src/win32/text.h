#pragma once
// UTF-8 (the shared rules' texts) to UTF-16 (every Windows call) and back. The wide calls
// are used throughout: the ANSI ones garble Japanese on a system whose code page is not
// Japanese.
#include <string>
#include <string_view>

namespace glimmerfen::win32 {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

}  // namespace glimmerfen::win32
