#pragma once
// Small steps every window of the front end takes the same way.
#include <windows.h>

#include <string>

namespace glimmerfen::win32 {

// Registers a window class of the program. A second registration of the same name fails,
// harmlessly: the class is there.
inline void register_window_class(HINSTANCE inst, const wchar_t* name, WNDPROC proc, HICON icon = nullptr) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = inst;
    wc.hIcon = icon;
    wc.lpszClassName = name;
    RegisterClassExW(&wc);
}

// Sizes a label's window to its one line of text in `font` (the window's own font when
// null), keeping its place. An empty text keeps the font's height and no width, as a
// label's does.
inline void fit_to_text(HWND window, HFONT font, const std::wstring& text, UINT format, bool erase) {
    HDC dc = GetDC(window);
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    RECT r{0, 0, 0, 0};
    const std::wstring measured = text.empty() ? std::wstring(L" ") : text;
    DrawTextW(dc, measured.c_str(), static_cast<int>(measured.size()), &r, format | DT_CALCRECT);
    if (text.empty()) r.right = 0;
    if (old) SelectObject(dc, old);
    ReleaseDC(window, dc);
    SetWindowPos(window, nullptr, 0, 0, r.right, r.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(window, nullptr, erase ? TRUE : FALSE);
}

}  // namespace glimmerfen::win32
