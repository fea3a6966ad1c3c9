#pragma once
// The window calls over Xlib (through the program's own XConnection) and the toolkit.
// Windows of the program itself are handed to the toolkit, so that it knows where they
// live; windows of other programs are handled on the X connection directly.
#include <map>
#include <memory>

#include "desktop/window_api.h"

class QWindow;

namespace glimmerfen {

class XConnection;

class X11WindowApi final : public WindowApi {
public:
    explicit X11WindowApi(XConnection& x);
    // Must outlive every window of the program put into a foreign parent: the toolkit
    // counts the wrapped parent as the owner of the child's window object.
    ~X11WindowApi() override;
    X11WindowApi(const X11WindowApi&) = delete;
    X11WindowApi& operator=(const X11WindowApi&) = delete;

    BOOL GetWindowRect(HWND window, RECT* rect) override;
    LONG GetWindowLongA(HWND window, int index) override;
    LONG SetWindowLongA(HWND window, int index, LONG value) override;
    HWND SetParent(HWND child, HWND parent) override;
    BOOL PostMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;

private:
    bool exists(HWND window) const;
    HWND parent_of(HWND window) const;
    QWindow* foreign(HWND window);

    XConnection& x_;
    // X has no style word: it is kept here, per window, as last written.
    std::map<HWND, LONG> styles_;
    std::map<HWND, std::unique_ptr<QWindow>> foreign_;
};

}  // namespace glimmerfen
