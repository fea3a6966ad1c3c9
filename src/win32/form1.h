#pragma once
// The saver's window, "SAVER Screen": a topmost popup over every monitor, the movie and the
// caption laid out on the primary monitor, the music, and the activity watch that ends it.
#include <windows.h>

#include <memory>

#include "bgm_player.h"
#include "caption_label.h"
#include "handles.h"
#include "movie_player.h"
#include "rules/saver_option.h"

namespace glimmerfen::win32 {

class Form1 {
public:
    explicit Form1(const SaverOption& option) : option_(option) {}
    ~Form1();
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    // Creates and shows the window; false when it could not be made.
    bool set_form1();

private:
    static LRESULT CALLBACK proc(HWND, UINT, WPARAM, LPARAM);
    static LRESULT CALLBACK focus_proc(HWND, UINT, WPARAM, LPARAM);
    LRESULT handle(UINT, WPARAM, LPARAM);
    void init_dat();
    void lay_out_movie(LPARAM loaded);
    void set_caption();
    void raise_caption();
    void check_exit(bool force);

    const SaverOption option_;
    HWND hwnd_ = nullptr;
    HWND picfocus_ = nullptr;
    POINT origin_{0, 0};  // the primary monitor's top-left corner in the window's client pixels
    std::int16_t scr_w_ = 0, scr_h_ = 0;
    OwnedBrush background_;
    std::unique_ptr<MoviePlayer> player_;
    std::unique_ptr<CaptionLabel> lbl_Show_;
    std::unique_ptr<BgmSequence> bgm_;
    POINT caret_{0, 0}, cursor_{0, 0};  // positions seen at the last check
    bool exiting_ = false;
};

// Runs the saver until it ends; the process's exit status.
int run_saver(const SaverOption& option);

}  // namespace glimmerfen::win32
