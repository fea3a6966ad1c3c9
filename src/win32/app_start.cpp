// Glimmerfen.scr for Windows: the screen-saver host starts it with "/s", "/p HANDLE" or
// "/c" (or nothing); any other switch ends it without a window.
#include <windows.h>

#include <string>

#include "form1.h"
#include "frm_prev.h"
#include "frm_set.h"
#include "registry_store.h"
#include "rules/command_line.h"
#include "text.h"

namespace glimmerfen::win32 {
namespace {

// The text after the program's name and the one blank that follows it.
std::wstring argument_text() {
    const wchar_t* p = GetCommandLineW();
    if (*p == L'"') {
        ++p;
        while (*p && *p != L'"') ++p;
        if (*p) ++p;
    } else {
        while (*p && *p != L' ' && *p != L'\t') ++p;
    }
    if (*p == L' ' || *p == L'\t') ++p;
    return p;
}

int app_start() {
    // Both looked up, in this order; either one refuses a second copy.
    const HWND saver = FindWindowW(nullptr, L"SAVER Screen");
    const HWND setting = FindWindowW(nullptr, L"Glimmerfen Setting");
    if (saver || setting) return 0;

    const SaverOption option = read_stored_option();
    const std::string args = narrow(argument_text());
    const std::string sw = decode_switch(args);
    const std::int32_t pane = decode_pane_handle(args);

    if (sw == "/P" || sw == "/p") return run_preview(reinterpret_cast<HWND>(static_cast<INT_PTR>(pane)));
    if (sw == "/S" || sw == "/s") return run_saver(option);
    if (sw == "/C" || sw == "/c" || sw.empty()) return run_settings(option);
    return 0;
}

}  // namespace
}  // namespace glimmerfen::win32

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return glimmerfen::win32::app_start(); }
