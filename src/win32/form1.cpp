#include "form1.h"

#include "caption_text.h"
#include "cursor_pair.h"
#include "rules/pixels16.h"
#include "rules/play_layout.h"
#include "rules/command_line.h"
#include "text.h"
#include "message_loop.h"
#include "window_kit.h"

namespace glimmerfen::win32 {
namespace {

constexpr wchar_t kClass[] = L"GlimmerfenSaver";
constexpr wchar_t kFocusClass[] = L"GlimmerfenFocus";
constexpr wchar_t kCaption[] = L"SAVER Screen";
constexpr UINT kGraphNotify = WM_APP + 1;
constexpr UINT kGraphsLoaded = WM_APP + 2;
constexpr UINT_PTR kTimer1 = 1, kTimer2 = 2, kTimer3 = 3;
// The movie's own: it watches for the end of a pass, to start the next one on time.
constexpr UINT_PTR kMovieTimer = 4;

COLORREF colour(std::int32_t c) { return static_cast<COLORREF>(c) & 0x00FFFFFF; }

}  // namespace

Form1::~Form1() {
    // The movie's window belongs to the saver window: the graph goes first.
    player_.reset();
    lbl_Show_.reset();
    if (hwnd_) {
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
}

bool Form1::set_form1() {
    HINSTANCE inst = GetModuleHandleW(nullptr);
    register_window_class(inst, kClass, proc, LoadIconW(inst, MAKEINTRESOURCEW(1)));
    register_window_class(inst, kFocusClass, focus_proc);

    // The window covers the whole virtual screen, every monitor; the layout is the primary
    // monitor's, whose top-left corner is the screen origin (0, 0).
    const int vx = GetSystemMetrics(SM_XVIRTUALSCREEN), vy = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int vw = GetSystemMetrics(SM_CXVIRTUALSCREEN), vh = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    origin_ = {-vx, -vy};
    scr_w_ = pixels16(GetSystemMetrics(SM_CXSCREEN));
    scr_h_ = pixels16(GetSystemMetrics(SM_CYSCREEN));
    background_.reset(CreateSolidBrush(colour(option_.BGColor)));

    // Topmost and out of the task bar from its creation; it is first seen whole, at its place.
    hwnd_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kClass, kCaption, WS_POPUP | WS_CLIPCHILDREN, vx, vy,
                            vw, vh, nullptr, nullptr, inst, this);
    if (!hwnd_) return false;
    // The focus box: never seen (left of the client area), it holds the keyboard focus.
    picfocus_ = CreateWindowExW(0, kFocusClass, L"", WS_CHILD | WS_VISIBLE, -50, 0, 30, 30, hwnd_, nullptr, inst, this);

    SetTimer(hwnd_, kTimer1, 500, nullptr);
    SetTimer(hwnd_, kTimer2, 100, nullptr);

    hide_cursor_for_run();
    // Taken before the movie opens: a movement while it loads ends the saver at the first tick.
    GetCaretPos(&caret_);
    GetCursorPos(&cursor_);

    init_dat();

    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
    SetFocus(picfocus_);
    SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    return true;
}

void Form1::raise_caption() {
    // Above the movie where the two meet, also after each pass brings up its own window.
    if (lbl_Show_) SetWindowPos(lbl_Show_->hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Form1::init_dat() {
    // The movie comes later, when its graphs are built (lay_out_movie); the window is up and
    // watching for input meanwhile.
    player_ = std::make_unique<MoviePlayer>(hwnd_, kGraphNotify, kGraphsLoaded);
    if (!player_->open(widen(option_.MovName), option_.Muteflg != 0, option_.MovVol)) player_.reset();

    if ((option_.Dateflg | option_.Timeflg | option_.Strflg) != 0) {
        lbl_Show_ = std::make_unique<CaptionLabel>(hwnd_, origin_.x, origin_.y);
        set_caption();
        lbl_Show_->set_font(widen(option_.LblFontName), option_.LblFontSize, option_.LblFontBold != 0,
                            option_.LblFontItalic != 0);
        const SIZE ls = lbl_Show_->size();
        const LabelPlacement c = caption_corner(option_.LblPos, ls.cx, ls.cy, scr_w_, scr_h_);
        lbl_Show_->move(origin_.x + static_cast<int>(c.left.value_or(0)), origin_.y + static_cast<int>(c.top.value_or(0)));
        lbl_Show_->set_colours(colour(option_.LblColor), colour(option_.LblBColor));
        lbl_Show_->show(true);
        if (option_.Timeflg != 0) SetTimer(hwnd_, kTimer3, 500, nullptr);
    }

    if (!option_.BgmName.empty()) {
        bgm_ = std::make_unique<BgmSequence>(system_mci(), option_.BgmName);
        bgm_->bgm_ctl(0);
    }
}

void Form1::lay_out_movie(LPARAM loaded) {
    if (!player_ || !player_->on_loaded(loaded)) return;
    const SIZE nat = player_->natural_size();
    const std::int16_t nat_w = pixels16(nat.cx), nat_h = pixels16(nat.cy);

    // The design place is the primary monitor's top-left corner at the natural size.
    RECT r{0, 0, nat_w, nat_h};
    const PlayerPlacement p = play_size_placement(option_.PlaySize, nat_w, nat_h, scr_w_, scr_h_);
    const int w = p.width.value_or(nat_w), h = p.height.value_or(nat_h);
    r.left = p.left.value_or(0);
    r.top = p.top.value_or(0);
    r.right = r.left + w;
    r.bottom = r.top + h;
    if (lbl_Show_ && option_.PlaySize == 3) {
        const FullScreenRoom room = full_screen_room(option_.LblPos, r.bottom - r.top, lbl_Show_->size().cy);
        if (room.top) r.top = static_cast<LONG>(*room.top);
        r.bottom = r.top + static_cast<LONG>(room.height);
    }
    player_->place({origin_.x + r.left, origin_.y + r.top, origin_.x + r.right, origin_.y + r.bottom});
    SetTimer(hwnd_, kMovieTimer, 10, nullptr);
    player_->show();
    raise_caption();
}

void Form1::set_caption() {
    lbl_Show_->set_text(caption_now(caption_pieces(option_), option_.LblStr));
}

void Form1::check_exit(bool force) {
    POINT caret = caret_, cursor = cursor_;
    GetCaretPos(&caret);
    GetCursorPos(&cursor);
    const bool moved = caret.x != caret_.x || caret.y != caret_.y || cursor.x != cursor_.x || cursor.y != cursor_.y;
    caret_ = caret;
    cursor_ = cursor;
    // One exit only: an event handled while the music's error report is open finds it begun.
    if (!(moved || force) || exiting_) return;
    exiting_ = true;
    show_cursor_after_run();
    if (bgm_) bgm_->bgm_ctl(1);
    // The screen is given back at once; the movie's graph is taken down after.
    ShowWindow(hwnd_, SW_HIDE);
    PostQuitMessage(0);
}

LRESULT CALLBACK Form1::proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_NCCREATE)
        SetWindowLongPtrW(h, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams));
    auto* self = reinterpret_cast<Form1*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    if (!self) return DefWindowProcW(h, m, w, l);
    self->hwnd_ = h;
    return self->handle(m, w, l);
}

LRESULT CALLBACK Form1::focus_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_NCCREATE)
        SetWindowLongPtrW(h, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams));
    auto* self = reinterpret_cast<Form1*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    // Any key, modifier keys and the system keys (Alt, F10) included.
    if (self && (m == WM_KEYDOWN || m == WM_SYSKEYDOWN)) {
        self->check_exit(true);
        return 0;
    }
    return DefWindowProcW(h, m, w, l);
}

LRESULT Form1::handle(UINT m, WPARAM w, LPARAM l) {
    switch (m) {
        case WM_ERASEBKGND: {
            RECT r;
            GetClientRect(hwnd_, &r);
            FillRect(reinterpret_cast<HDC>(w), &r, background_.get());
            return 1;
        }
        case WM_TIMER:
            if (w == kTimer1) check_exit(false);
            if (w == kTimer2 && bgm_) bgm_->bgm_ctl(2);
            if (w == kTimer3 && lbl_Show_) set_caption();
            if (w == kMovieTimer && player_ && player_->on_tick()) raise_caption();
            return 0;
        case kGraphsLoaded:
            lay_out_movie(l);
            return 0;
        case kGraphNotify:
            if (player_ && player_->on_notify(l)) raise_caption();
            return 0;
        case WM_LBUTTONUP:
            check_exit(true);
            return 0;
        case WM_SETCURSOR:
            // The hidden pointer stays hidden over every child, the movie's included.
            SetCursor(nullptr);
            return TRUE;
        case WM_ACTIVATE:
            if (LOWORD(w) != WA_INACTIVE && picfocus_) SetFocus(picfocus_);
            return 0;
        case WM_SYSCOMMAND:
            // Windows' own saver start while this one runs changes nothing.
            if ((w & 0xFFF0) == SC_SCREENSAVE) return 0;
            break;
        case WM_CLOSE:
            check_exit(true);
            return 0;
    }
    return DefWindowProcW(hwnd_, m, w, l);
}

int run_saver(const SaverOption& option) {
    {
        // The apartment the movie's loader joins too (movie_loader.h).
        const ComApartment com(COINIT_MULTITHREADED);
        Form1 form(option);
        if (!form.set_form1()) return 1;
        run_message_loop();
    }
    // The movie's loader may still be stuck in the file's server: the process ends without
    // waiting for it.
    ExitProcess(0);
}

}  // namespace glimmerfen::win32
