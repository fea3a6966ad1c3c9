#include "frm_prev.h"

#include "handles.h"
#include "resource_ids.h"
#include "message_loop.h"
#include "window_kit.h"

namespace glimmerfen::win32 {
namespace {

constexpr wchar_t kClass[] = L"GlimmerfenPreview";
constexpr UINT_PTR kPaneWatch = 1;

struct Preview {
    OwnedBitmap picture;
    SIZE picture_size{0, 0};
    HWND pane = nullptr;
};

LRESULT CALLBACK proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_NCCREATE)
        SetWindowLongPtrW(h, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams));
    auto* self = reinterpret_cast<Preview*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    switch (m) {
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(h, &ps);
            RECT r;
            GetClientRect(h, &r);
            if (self && self->picture) {
                HDC mem = CreateCompatibleDC(dc);
                HGDIOBJ old = SelectObject(mem, self->picture.get());
                // Squeezed or stretched to the pane, its proportions not kept.
                SetStretchBltMode(dc, HALFTONE);
                StretchBlt(dc, 0, 0, r.right, r.bottom, mem, 0, 0, self->picture_size.cx, self->picture_size.cy,
                           SRCCOPY);
                SelectObject(mem, old);
                DeleteDC(mem);
            } else {
                FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            }
            EndPaint(h, &ps);
            return 0;
        }
        case WM_TIMER:
            // Windows destroys a child with its parent; this also covers a pane in another
            // process that goes without that reaching us.
            if (self && !IsWindow(self->pane)) DestroyWindow(h);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
    }
    return DefWindowProcW(h, m, w, l);
}

}  // namespace

int run_preview(HWND pane) {
    RECT pane_rect{0, 0, 0, 0};
    if (!pane || !IsWindow(pane) || !GetWindowRect(pane, &pane_rect)) return 0;
    HINSTANCE inst = GetModuleHandleW(nullptr);
    Preview preview;
    preview.pane = pane;
    preview.picture.reset(static_cast<HBITMAP>(
        LoadImageW(inst, MAKEINTRESOURCEW(IDB_PREVIEW), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    if (preview.picture) {
        BITMAP bm{};
        GetObjectW(preview.picture.get(), sizeof bm, &bm);
        preview.picture_size = {bm.bmWidth, bm.bmHeight};
    }
    register_window_class(inst, kClass, proc);
    // The pane's whole window rectangle, from the pane's top-left corner.
    const int w = pane_rect.right - pane_rect.left, h = pane_rect.bottom - pane_rect.top;
    HWND window = CreateWindowExW(0, kClass, L"preview window", WS_POPUP, 0, 0, w, h, nullptr, nullptr, inst, &preview);
    if (!window) return 1;
    // A child may not also be a popup: that bit goes as the child bit comes.
    SetWindowLongPtrW(window, GWL_STYLE, (GetWindowLongPtrW(window, GWL_STYLE) & ~WS_POPUP) | WS_CHILD);
    SetParent(window, pane);
    SetWindowPos(window, nullptr, 0, 0, w, h, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    SetTimer(window, kPaneWatch, 500, nullptr);
    return run_message_loop();
}

}  // namespace glimmerfen::win32
