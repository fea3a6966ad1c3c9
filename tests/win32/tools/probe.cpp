// glimmerfen_probe: reads Glimmerfen's windows back for the Wine tests.
//   probe wait CAPTION SECONDS        a top-level window with that caption appears: its rect
//   probe gone CAPTION SECONDS        no such window is left on the screen
//   probe dialog                      each child of the settings dialog, in z (tab) order
//   probe click ID                    presses a button of the settings dialog
//   probe settext ID TEXT             sets a control's text
//   probe host SCR WIDTH HEIGHT       hosts SCR /p in a pane, checks it and closes the pane
//   probe version FILE                the file's version resource and saver name
//   probe keyaccess KEY read|all      makes a key of HKEY_CURRENT_USER read-only, or open again
//   probe message CAPTION SECONDS     a message box with that caption appears: its texts, one a
//                                     line; then it is answered with its first button
// Exit status 0 when the thing asked for was found or done, 1 otherwise.
#include <windows.h>
#include <sddl.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Converts in two calls, the first only to learn the byte count. The length is passed explicitly,
// so no terminator is counted or written into the string. Empty input returns early because the
// conversion treats a length of 0 as an error.
std::string utf8(const std::wstring& w) {
    if (w.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

// Writes straight to the handle, past the C runtime's buffering and newline translation: a line
// ends in a bare \n and is out before the next step runs.
void out(const std::string& line) {
    const std::string l = line + "\n";
    DWORD n = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), l.data(), static_cast<DWORD>(l.size()), &n, nullptr);
}

// A window that hangs or does not answer within two seconds yields an empty string, since the
// buffer starts zeroed and the call's result is not looked at. Longer texts are cut to fit the
// 1024 characters, terminator included.
std::wstring text_of(HWND h) {
    wchar_t buf[1024] = {};
    // Cross-process WM_GETTEXT is marshalled by the system.
    SendMessageTimeoutW(h, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buf), SMTO_ABORTIFHUNG, 2000, nullptr);
    return buf;
}

std::wstring class_of(HWND h) {
    wchar_t buf[256] = {};
    GetClassNameW(h, buf, 256);
    return buf;
}

// Polls every 50 ms and looks at least once, even when given zero seconds. Returns null on
// timeout; a window that exists but stays hidden counts as not found.
HWND wait_window(const wchar_t* caption, double seconds) {
    const DWORD until = GetTickCount() + static_cast<DWORD>(seconds * 1000);
    for (;;) {
        // Visible: a window is shown only once its set-up is done.
        if (HWND h = FindWindowW(nullptr, caption); h && IsWindowVisible(h)) return h;
        // The signed difference stays right when the tick count wraps. With until at 0x10 and the
        // clock at 0xFFFFFFF0, the difference is 0xFFFFFFE0, which is -32 as a LONG: 32 ms are
        // left.
        if (static_cast<LONG>(GetTickCount() - until) >= 0) return nullptr;
        Sleep(50);
    }
}

// Dispatches this thread's messages for about the given time. host() has to use it instead of a
// plain Sleep, because its windows belong to this thread and a message sent to them from the other
// process waits until this thread handles it.
void pump(DWORD ms) {
    const DWORD until = GetTickCount() + ms;
    while (static_cast<LONG>(GetTickCount() - until) < 0) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        // Sleeps until input arrives, but for 20 ms at most, so the deadline is checked again even
        // when no message comes.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

int dialog() {
    HWND d = wait_window(L"Glimmerfen Setting", 10);
    if (!d) return 1;
    HWND fonts = GetDlgItem(d, 1140);
    // A missing font list gives a count of 0 and so no font lines, not a failure.
    for (LRESULT i = 0, n = SendMessageW(fonts, CB_GETCOUNT, 0, 0); i < n; ++i) {
        wchar_t buf[256] = {};
        SendMessageW(fonts, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(buf));
        out("font " + utf8(buf));
    }
    RECT c;
    // A client rectangle starts at 0, 0, so right and bottom are its width and height.
    GetClientRect(d, &c);
    RECT w;
    GetWindowRect(d, &w);
    out("client " + std::to_string(c.right) + " " + std::to_string(c.bottom));
    out("window " + std::to_string(w.left) + " " + std::to_string(w.top) + " " + std::to_string(w.right - w.left) +
        " " + std::to_string(w.bottom - w.top));
    POINT origin{0, 0};
    ClientToScreen(d, &origin);
    out("origin " + std::to_string(origin.x) + " " + std::to_string(origin.y));
    out("screen " + std::to_string(GetSystemMetrics(SM_CXSCREEN)) + " " + std::to_string(GetSystemMetrics(SM_CYSCREEN)));
    out("style " + std::to_string(GetWindowLongW(d, GWL_STYLE)));
    // Direct children in z order, which is the dialog's tab order.
    for (HWND h = GetWindow(d, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        RECT r;
        GetWindowRect(h, &r);
        // With null as the source window the points are taken as screen coordinates. A RECT is
        // laid out as two POINTs, hence the count of 2: both corners are converted to the dialog's
        // client coordinates.
        MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&r), 2);
        const std::wstring cls = class_of(h);
        // The state column depends on the class: the check state for buttons, count:selected text
        // for combo boxes, min:max:position for scroll bars, and "-" for the rest.
        std::string state = "-";
        if (_wcsicmp(cls.c_str(), L"Button") == 0) {
            state = std::to_string(SendMessageW(h, BM_GETCHECK, 0, 0));
        } else if (_wcsicmp(cls.c_str(), L"ComboBox") == 0) {
            const LRESULT sel = SendMessageW(h, CB_GETCURSEL, 0, 0);
            const LRESULT count = SendMessageW(h, CB_GETCOUNT, 0, 0);
            std::wstring t;
            // Without a selection the text stays empty, so a list of three entries prints as "3:".
            if (sel != CB_ERR) {
                wchar_t buf[256] = {};
                SendMessageW(h, CB_GETLBTEXT, sel, reinterpret_cast<LPARAM>(buf));
                t = buf;
            }
            state = std::to_string(count) + ":" + utf8(t);
        } else if (_wcsicmp(cls.c_str(), L"ScrollBar") == 0) {
            SCROLLINFO si{};
            si.cbSize = sizeof si;
            si.fMask = SIF_ALL;
            GetScrollInfo(h, SB_CTL, &si);
            state = std::to_string(si.nMin) + ":" + std::to_string(si.nMax) + ":" + std::to_string(si.nPos);
        }
        const LONG style = GetWindowLongW(h, GWL_STYLE);
        // One tab-separated line per control: id, class, text, rectangle, state and whether it is
        // a tab stop.
        out(std::to_string(GetDlgCtrlID(h)) + "\t" + utf8(cls) + "\t" + utf8(text_of(h)) + "\t" +
            std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + " " +
            std::to_string(r.bottom - r.top) + "\t" + state + "\t" + ((style & WS_TABSTOP) ? "tab" : "notab"));
    }
    return 0;
}

int click(int id) {
    HWND d = wait_window(L"Glimmerfen Setting", 10);
    if (!d) return 1;
    HWND b = GetDlgItem(d, id);
    if (!b) return 1;
    // Posted, so the probe does not wait while the button's handler runs, which could be long if
    // it opens a modal window. Status 0 therefore means that the press was queued, not that it was
    // handled.
    PostMessageW(b, BM_CLICK, 0, 0);
    return 0;
}

int settext(int id, const wchar_t* text) {
    HWND d = wait_window(L"Glimmerfen Setting", 10);
    if (!d || !GetDlgItem(d, id)) return 1;
    // The call returns 0 on a failure or a timeout, which becomes exit status 1.
    return SendMessageTimeoutW(GetDlgItem(d, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                               2000, nullptr) ? 0 : 1;
}

// Builds a popup window with a pane inside, starts the saver on that pane, prints what it finds
// there, then destroys the pane and expects the process to end by itself. The status is 1 if the
// process cannot start, no child appears or it is still running after five seconds. The printed
// position and flags do not affect the status; the caller has to judge them.
int host(const wchar_t* scr, int width, int height) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ProbeHost";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RegisterClassW(&wc);
    HWND top = CreateWindowExW(0, L"ProbeHost", L"probe host", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, nullptr,
                               nullptr, wc.hInstance, nullptr);
    HWND pane = CreateWindowExW(0, L"ProbeHost", L"pane", WS_CHILD | WS_VISIBLE, 30, 40, width, height, top, nullptr,
                                wc.hInstance, nullptr);
    // The pane's handle is passed in decimal. The quotes keep a path with spaces in one argument,
    // and the string must be writable because CreateProcessW may modify the command line in place.
    std::wstring cmd = L"\"" + std::wstring(scr) + L"\" /p " + std::to_wstring(reinterpret_cast<INT_PTR>(pane));
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        out("cannot start");
        return 1;
    }
    // The preview is found once it is shown: it becomes a child before it is shown.
    HWND child = nullptr;
    // At most 200 rounds of 50 ms, about ten seconds. A child that exists but never becomes
    // visible still passes the check below and is reported with "visible 0".
    for (int i = 0; i < 200 && !(child && IsWindowVisible(child)); ++i) {
        pump(50);
        child = GetWindow(pane, GW_CHILD);
    }
    int status = 0;
    if (!child) {
        out("no child in the pane");
        status = 1;
    } else {
        RECT pr, cr;
        GetWindowRect(pane, &pr);
        GetWindowRect(child, &cr);
        DWORD pid = 0;
        GetWindowThreadProcessId(child, &pid);
        // Both rectangles are in screen coordinates, so subtracting the pane's corner gives the
        // child's offset. A child that fills the pane prints 0 0 and then the pane's width and
        // height.
        out("child " + utf8(class_of(child)) + " " + std::to_string(cr.left - pr.left) + " " +
            std::to_string(cr.top - pr.top) + " " + std::to_string(cr.right - cr.left) + " " +
            std::to_string(cr.bottom - cr.top) + " parent_is_pane " + std::to_string(GetParent(child) == pane) +
            " own_process " + std::to_string(pid == pi.dwProcessId) + " visible " +
            std::to_string(IsWindowVisible(child) != 0) + " child_style " +
            std::to_string((GetWindowLongW(child, GWL_STYLE) & WS_CHILD) != 0));
        pump(500);
    }
    // Destroying a window destroys its children too, so the preview loses its window here.
    DestroyWindow(pane);
    const DWORD start = GetTickCount();
    DWORD wait = WAIT_TIMEOUT;
    // The wait itself has a zero timeout and only polls; the time passes in pump(), which keeps
    // messages flowing while the other process shuts down.
    while (wait == WAIT_TIMEOUT && GetTickCount() - start < 5000) {
        pump(50);
        wait = WaitForSingleObject(pi.hProcess, 0);
    }
    if (wait == WAIT_OBJECT_0) {
        out("ended after " + std::to_string(GetTickCount() - start) + " ms");
    } else {
        out("still running");
        // Ended by force so that it does not linger after the probe, and counted as a failure.
        TerminateProcess(pi.hProcess, 1);
        status = 1;
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    DestroyWindow(top);
    return status;
}

// The key's access list replaced: everyone may read it (and change the list back), or do all.
int keyaccess(const wchar_t* path, const std::wstring& level) {
    // In (A;;WD;;;WD) the first WD is the right to change the access list and the last one means
    // Everyone. The P keeps entries of the parent key from being inherited. A level other than
    // "read" gives full access.
    const wchar_t* sddl = level == L"read" ? L"D:P(A;;KR;;;WD)(A;;WD;;;WD)" : L"D:P(A;;KA;;;WD)";
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &sd, nullptr)) return 1;
    HKEY key = nullptr;
    // Asks only for the right to change the list. The read-only list grants that right too, which
    // is how a later "all" can undo a "read".
    LONG rc = RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, WRITE_DAC, &key);
    if (rc == ERROR_SUCCESS) {
        rc = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, sd);
        RegCloseKey(key);
    }
    // The conversion allocates the descriptor and leaves it to the caller to free, whether or not
    // the key could be opened.
    LocalFree(sd);
    return rc == ERROR_SUCCESS ? 0 : 1;
}

int message(const wchar_t* caption, double seconds) {
    HWND box = wait_window(caption, seconds);
    if (!box) return 1;
    HWND first_button = nullptr;
    for (HWND h = GetWindow(box, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        const std::wstring cls = class_of(h);
        // Only the first button in z order is kept. It is pressed after the loop, since the answer
        // may close the box while its texts are still being read.
        if (_wcsicmp(cls.c_str(), L"Button") == 0 && !first_button) first_button = h;
        const std::wstring t = text_of(h);
        if (!t.empty()) out(utf8(cls) + "\t" + utf8(t));
    }
    if (first_button) PostMessageW(first_button, BM_CLICK, 0, 0);
    return 0;
}

int version(const wchar_t* file) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file, &ignored);
    if (!size) return 1;
    std::vector<char> data(size);
    if (!GetFileVersionInfoW(file, 0, size, data.data())) return 1;
    // VerQueryValueW hands out pointers into data, so nothing is freed here and data must outlive
    // their use.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT len = 0;
    if (VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &len) && fixed)
        out("fixed " + std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." + std::to_string(LOWORD(fixed->dwFileVersionMS)) +
            "." + std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." + std::to_string(LOWORD(fixed->dwFileVersionLS)));
    struct Lang {
        WORD lang, cp;
    }* langs = nullptr;
    // Only the first language and code page pair is read; it also selects the string table below.
    if (VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&langs), &len) && len)
        out("translation " + std::to_string(langs->lang) + " " + std::to_string(langs->cp));
    for (const wchar_t* key : {L"FileVersion", L"ProductVersion", L"FileDescription", L"OriginalFilename"}) {
        wchar_t path[128];
        // The table's name is both numbers as four hex digits each. Without a translation entry,
        // 0x411 and 1200 give \StringFileInfo\041104b0\FileVersion for the first key.
        swprintf(path, 128, L"\\StringFileInfo\\%04x%04x\\%ls", langs ? langs->lang : 0x411, langs ? langs->cp : 1200, key);
        wchar_t* value = nullptr;
        if (VerQueryValueW(data.data(), path, reinterpret_cast<void**>(&value), &len) && value)
            out(utf8(key) + " " + utf8(value));
    }
    // Loaded as data only, so resources can be read without running the file's code. If string 1
    // is missing, the name prints empty.
    if (HMODULE m = LoadLibraryExW(file, nullptr, LOAD_LIBRARY_AS_DATAFILE)) {
        wchar_t name[128] = {};
        LoadStringW(m, 1, name, 128);
        out("saver_name " + utf8(name));
        out(std::string("icon ") + (FindResourceW(m, MAKEINTRESOURCEW(1), RT_GROUP_ICON) ? "yes" : "no"));
        FreeLibrary(m);
    }
    return 0;
}

}  // namespace

// An unknown command or a wrong number of arguments ends with 2, which keeps a mistyped call apart
// from a check that failed with 1.
int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 2;
    const std::wstring cmd = argv[1];
    if (cmd == L"wait" && argc == 4) {
        HWND h = wait_window(argv[2], _wtof(argv[3]));
        if (!h) return 1;
        RECT r;
        GetWindowRect(h, &r);
        out("found " + std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right - r.left) +
            " " + std::to_string(r.bottom - r.top) + " topmost " +
            std::to_string((GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0));
        return 0;
    }
    if (cmd == L"gone" && argc == 4) {
        // The deadline is tested only while the window is still visible, so one that is already
        // gone succeeds even with zero seconds.
        const DWORD until = GetTickCount() + static_cast<DWORD>(_wtof(argv[3]) * 1000);
        // Gone from the screen: hidden counts, as the saver hides at once and tears down after.
        for (HWND h; (h = FindWindowW(nullptr, argv[2])) && IsWindowVisible(h);)
            if (static_cast<LONG>(GetTickCount() - until) >= 0) return 1; else Sleep(50);
        return 0;
    }
    if (cmd == L"dialog") return dialog();
    if (cmd == L"click" && argc == 3) return click(_wtoi(argv[2]));
    if (cmd == L"settext" && argc == 4) return settext(_wtoi(argv[2]), argv[3]);
    if (cmd == L"host" && argc == 5) return host(argv[2], _wtoi(argv[3]), _wtoi(argv[4]));
    if (cmd == L"version" && argc == 3) return version(argv[2]);
    if (cmd == L"keyaccess" && argc == 4) return keyaccess(argv[2], argv[3]);
    if (cmd == L"message" && argc == 4) return message(argv[2], _wtof(argv[3]));
    return 2;
}
