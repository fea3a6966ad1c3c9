/*
 * Implements the label as a child window with its own window class. The setters keep the font,
 * colours and text in the object, and the window procedure finds that object through the window's
 * user data when it has to paint. Font and text changes go through fit(), while a colour change
 * only asks for a repaint.
 */
#include "caption_label.h"
#include "window_kit.h"

namespace glimmerfen::win32 {
namespace {

constexpr wchar_t kClass[] = L"GlimmerfenLabel";
// Shared by the measuring in fit() and the drawing in paint(), so both treat the text alike.
constexpr UINT kDraw = DT_SINGLELINE | DT_LEFT | DT_TOP;

}  // namespace

CaptionLabel::CaptionLabel(HWND parent, int left, int top) {
    register_window_class(GetModuleHandleW(nullptr), kClass, proc);
    hwnd_ = CreateWindowExW(0, kClass, L"", WS_CHILD | WS_CLIPSIBLINGS, left, top, 1, 1, parent, nullptr,
                            GetModuleHandleW(nullptr), this);
}

CaptionLabel::~CaptionLabel() {
    if (hwnd_) {
        // Detached first, so that no message sent during destruction reaches this object.
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
}

LRESULT CALLBACK CaptionLabel::proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    // The pointer given to CreateWindowExW arrives here; a message sent before this one, such as
    // WM_GETMINMAXINFO, finds self null.
    if (m == WM_NCCREATE) {
        SetWindowLongPtrW(h, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams));
    }
    auto* self = reinterpret_cast<CaptionLabel*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    switch (m) {
        case WM_NCHITTEST:
            return HTTRANSPARENT;  // a click on the caption is not a click on the bare window
        case WM_ERASEBKGND:
            return 1;  // painted whole in WM_PAINT: no flash of an unfilled label
        case WM_PAINT:
            if (self) {
                self->paint();
                return 0;
            }
            break;
    }
    return DefWindowProcW(h, m, w, l);
}

void CaptionLabel::paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    RECT r;
    GetClientRect(hwnd_, &r);
    OwnedBrush back(CreateSolidBrush(back_));
    FillRect(dc, &r, back.get());
    HGDIOBJ old = font_ ? SelectObject(dc, font_.get()) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, fore_);
    DrawTextW(dc, text_.c_str(), static_cast<int>(text_.size()), &r, kDraw);
    // A font still selected into a device context must not be deleted, and set_font deletes the
    // old one when it replaces it.
    if (old) SelectObject(dc, old);
    EndPaint(hwnd_, &ps);
}

void CaptionLabel::fit() { fit_to_text(hwnd_, font_.get(), text_, kDraw, false); }

void CaptionLabel::set_font(const std::wstring& name, double points, bool bold, bool italic) {
    HDC dc = GetDC(hwnd_);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(hwnd_, dc);
    LOGFONTW lf{};
    // A negative height asks for character height rather than cell height. 10 points at 96 dpi
    // give 13.33; adding 0.5 and cutting the fraction leaves 13, so -13.
    lf.lfHeight = -static_cast<LONG>(points * dpi / 72.0 + 0.5);
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = italic ? TRUE : FALSE;
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(lf.lfFaceName, name.c_str(), LF_FACESIZE);
    // When creation fails the previous font stays in use.
    if (HFONT f = CreateFontIndirectW(&lf)) font_.reset(f);
    fit();
}

void CaptionLabel::set_colours(COLORREF fore, COLORREF back) {
    fore_ = fore;
    back_ = back;
    InvalidateRect(hwnd_, nullptr, FALSE);
}

void CaptionLabel::set_text(const std::wstring& text) {
    text_ = text;
    fit();
}

void CaptionLabel::move(int left, int top) {
    SetWindowPos(hwnd_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CaptionLabel::show(bool visible) { ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE); }

SIZE CaptionLabel::size() const {
    RECT r;
    GetWindowRect(hwnd_, &r);
    return {r.right - r.left, r.bottom - r.top};
}

}  // namespace glimmerfen::win32
