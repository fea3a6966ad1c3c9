/*
 * Wraps Windows' colour and file dialogs and finds the folder of the running program. Nothing is
 * kept between calls: the buffers are local, and failure comes back as -1 or an empty string.
 */
#include "choosers.h"

#include <commdlg.h>

namespace glimmerfen::win32 {

std::int32_t choose_color_dlg(HWND owner) {
    COLORREF cust_colors[16] = {};  // all black at every opening; what the chooser writes is not kept
    CHOOSECOLORW cc{};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = owner;
    cc.hInstance = reinterpret_cast<HWND>(GetModuleHandleW(nullptr));
    cc.lpCustColors = cust_colors;
    cc.Flags = 0;
    if (!ChooseColorW(&cc)) return -1;
    // With the top byte masked off the result is 0 to 0x00FFFFFF, so no colour can be mistaken for
    // -1.
    return static_cast<std::int32_t>(cc.rgbResult & 0x00FFFFFF);
}

std::wstring open_file_dlg(HWND owner, const std::wstring& filter, const std::wstring& initial_dir,
                           const std::wstring& title) {
    // The empty first character opens the dialog with no name filled in. A path that does not fit
    // in 256 characters makes the call fail, which looks like a cancel.
    wchar_t file[256] = {};
    wchar_t file_title[256] = {};
    OPENFILENAMEW ofn{};
    // The record without the fields that Windows 2000 added at its end.
    ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400W;
    ofn.hwndOwner = owner;
    ofn.hInstance = GetModuleHandleW(nullptr);
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = 256;
    ofn.lpstrFileTitle = file_title;
    ofn.nMaxFileTitle = 256;
    ofn.lpstrInitialDir = initial_dir.c_str();
    ofn.lpstrTitle = title.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (!GetOpenFileNameW(&ofn)) return {};
    return file;
}

std::wstring program_folder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        // A path that does not fit is cut and n equals the buffer size, so the buffer doubles, 260
        // to 520, and the call is repeated.
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    const auto slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return {};
    // "C:\" keeps its backslash; "C:\Windows\System32" has none.
    return path.substr(0, (slash == 2 && path[1] == L':') ? slash + 1 : slash);
}

}  // namespace glimmerfen::win32
