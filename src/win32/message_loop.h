#pragma once
// The one message loop of every mode: runs until the mode's window posts WM_QUIT.
#include <windows.h>

namespace glimmerfen::win32 {

// `dialog`, when given, gets its keyboard navigation (Tab, the arrow keys) first.
inline int run_message_loop(HWND dialog = nullptr) {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (dialog && IsWindow(dialog) && IsDialogMessageW(dialog, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}

}  // namespace glimmerfen::win32
