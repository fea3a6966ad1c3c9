#include "movie_player.h"

#include <dshow.h>
#include <evcode.h>

#include "movie_volume.h"

namespace glimmerfen::win32 {

MoviePlayer::~MoviePlayer() {
    // Teardown order: the picture window is handed back first (hidden, no owner), then the
    // events stop, then the graph. Stopping waits for the renderer's thread, which may be
    // sending to the owner: with the owner's message loop over, that would wait for ever.
    if (window_) {
        window_->put_Visible(OAFALSE);
        window_->put_Owner(0);
    }
    if (events_) events_->SetNotifyWindow(0, 0, 0);
    if (control_) control_->Stop();
}

bool MoviePlayer::open(const std::wstring& path, bool mute, std::int32_t volume) {
    if (path.empty()) return false;
    if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                graph_.put_void())))
        return false;
    if (FAILED(graph_->RenderFile(path.c_str(), nullptr))) {
        graph_.reset();
        return false;
    }
    control_ = graph_.query<IMediaControl>(IID_IMediaControl);
    events_ = graph_.query<IMediaEventEx>(IID_IMediaEventEx);
    seeking_ = graph_.query<IMediaSeeking>(IID_IMediaSeeking);
    if (!control_) return false;
    if (events_) events_->SetNotifyWindow(reinterpret_cast<OAHWND>(owner_), notify_message_, 0);

    if (auto audio = graph_.query<IBasicAudio>(IID_IBasicAudio))
        audio->put_Volume(mute ? kSilent : directshow_volume(volume));

    if (auto video = graph_.query<IBasicVideo>(IID_IBasicVideo)) {
        long w = 0, h = 0;
        if (SUCCEEDED(video->GetVideoSize(&w, &h))) natural_ = {w, h};
    }
    window_ = graph_.query<IVideoWindow>(IID_IVideoWindow);
    if (window_ && natural_.cx > 0) {
        // A child of the saver window, hidden until the layout is done; clicks and keys
        // on it stay its own (no message drain), as the saver ends only on a bare click.
        window_->put_AutoShow(OAFALSE);
        window_->put_Owner(reinterpret_cast<OAHWND>(owner_));
        window_->put_WindowStyle(WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
        place({0, 0, natural_.cx, natural_.cy});
    } else {
        window_.reset();
    }
    start_segment();
    return SUCCEEDED(control_->Run());
}

void MoviePlayer::start_segment() {
    if (!seeking_) return;
    LONGLONG zero = 0;
    // With segment seeking the graph runs on at a pass's end and sends EC_END_OF_SEGMENT
    // instead of stopping, so the next pass joins without a flush.
    segments_ = SUCCEEDED(seeking_->SetPositions(&zero, AM_SEEKING_AbsolutePositioning | AM_SEEKING_Segment,
                                                 nullptr, AM_SEEKING_NoPositioning));
    if (!segments_) seeking_->SetPositions(&zero, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
}

void MoviePlayer::place(const RECT& r) {
    placed_ = r;
    if (window_) window_->SetWindowPosition(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void MoviePlayer::show() {
    if (window_) window_->put_Visible(OATRUE);
}

void MoviePlayer::on_notify() {
    if (!events_) return;
    long code = 0;
    LONG_PTR p1 = 0, p2 = 0;
    while (events_->GetEvent(&code, &p1, &p2, 0) == S_OK) {
        events_->FreeEventParams(code, p1, p2);
        if (code == EC_END_OF_SEGMENT) {
            ++passes_;
            LONGLONG zero = 0;
            seeking_->SetPositions(&zero, AM_SEEKING_AbsolutePositioning | AM_SEEKING_Segment, nullptr,
                                   AM_SEEKING_NoPositioning);
        } else if (code == EC_COMPLETE) {
            // Without segments the graph has reached its end: rewind and run again.
            ++passes_;
            LONGLONG zero = 0;
            if (seeking_)
                seeking_->SetPositions(&zero, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
            control_->Run();
        }
    }
}

}  // namespace glimmerfen::win32
