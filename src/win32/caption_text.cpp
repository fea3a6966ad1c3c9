// The shared rules come first: windows.h defines many names as macros.
#include "caption_text.h"

#include <windows.h>

#include "text.h"

namespace glimmerfen::win32 {
namespace {

// The locale's separator, or the caption's usual one when the locale gives none.
std::string separator(LCTYPE which, const char* fallback) {
    wchar_t buf[8] = {};
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, which, buf, 8) > 0 && buf[0]) return narrow(buf);
    return fallback;
}

ClockReading local_now() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

}  // namespace

std::wstring caption_now(CaptionPieces on, const std::string& fixed_text) {
    const ClockSeparators separators{separator(LOCALE_SDATE, "/"), separator(LOCALE_STIME, ":")};
    return widen(clock_caption(on, local_now, separators, fixed_text));
}

}  // namespace glimmerfen::win32
