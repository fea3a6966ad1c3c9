/*
 * Builds the caption from the local clock, with the user's own date and time separators.
 * caption_now hands both formatters, uncalled, to build_caption along with the fixed text.
 */
#include "caption_text.h"

#include <windows.h>

#include <cwchar>

namespace glimmerfen::win32 {
namespace {

std::wstring separator(LCTYPE which, const wchar_t* fallback) {
    wchar_t buf[8] = {};
    // A return of 0 means failure, and a separator set to nothing fails the second test; both give
    // the fallback.
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, which, buf, 8) > 0 && buf[0]) return buf;
    return fallback;
}

std::wstring date_now() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    const std::wstring s = separator(LOCALE_SDATE, L"/");
    wchar_t buf[64];
    std::swprintf(buf, 64, L"%04u%ls%02u%ls%02u", t.wYear, s.c_str(), t.wMonth, s.c_str(), t.wDay);
    return buf;
}

std::wstring time_now() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    const std::wstring s = separator(LOCALE_STIME, L":");
    wchar_t buf[64];
    std::swprintf(buf, 64, L"%02u%ls%02u%ls%02u", t.wHour, s.c_str(), t.wMinute, s.c_str(), t.wSecond);
    return buf;
}

}  // namespace

std::wstring caption_now(CaptionPieces on, const std::wstring& fixed_text) {
    return build_caption(on, date_now, time_now, fixed_text);
}

}  // namespace glimmerfen::win32
