#pragma once
// The colour and file choosers of the settings dialog, as Windows' common dialogs.
#include <windows.h>

#include <cstdint>
#include <string>

namespace glimmerfen::win32 {

// The chosen colour (0x00BBGGRR), or -1 on cancel or failure. Opens on its short form with
// 16 black custom colours, never on the box's own colour.
std::int32_t choose_color_dlg(HWND owner);

// The chosen file's full path, or "" on cancel or failure. `filter` holds the description,
// a NUL, the pattern and the closing double NUL.
std::wstring open_file_dlg(HWND owner, const std::wstring& filter, const std::wstring& initial_dir,
                           const std::wstring& title);

// The folder of the program file: no trailing backslash except at a drive's root.
std::wstring program_folder();

}  // namespace glimmerfen::win32
