#include "movie_player.h"

#include <dshow.h>
#include <evcode.h>

#include "movie_loader.h"
#include "rules/movie_volume.h"

namespace glimmerfen::win32 {

// One graph over the file, with its picture window.
struct MoviePlayer::Pass {
    ComPtr<IGraphBuilder> graph;
    ComPtr<IMediaControl> control;
    ComPtr<IMediaEventEx> events;
    ComPtr<IMediaSeeking> seeking;
    ComPtr<IVideoWindow> window;

    ~Pass() {
        // Teardown order: the picture window is handed back first (hidden, no owner), then
        // the events stop, then the graph. Stopping waits for the renderer's thread, which
        // may be sending to the owner: with the owner's message loop over, that would wait
        // for ever.
        if (window) {
            window->put_Visible(OAFALSE);
            window->put_Owner(0);
        }
        if (events) events->SetNotifyWindow(0, 0, 0);
        if (control) control->Stop();
    }

    // `built` is a graph the loader rendered the file in.
    bool adopt(ComPtr<IGraphBuilder> built, HWND owner, UINT message, LPARAM number, bool mute, std::int32_t volume) {
        graph = std::move(built);
        if (!graph) return false;
        control = graph.query<IMediaControl>(IID_IMediaControl);
        events = graph.query<IMediaEventEx>(IID_IMediaEventEx);
        seeking = graph.query<IMediaSeeking>(IID_IMediaSeeking);
        if (!control) return false;
        if (events) events->SetNotifyWindow(reinterpret_cast<OAHWND>(owner), message, number);
        if (auto audio = graph.query<IBasicAudio>(IID_IBasicAudio))
            // DirectShow takes the setting's own unit, hundredths of a decibel with -10000 as
            // silence, so the level goes over as it is.
            audio->put_Volume(mute ? kVolumeSilent : movie_volume_level(volume));
        window = graph.query<IVideoWindow>(IID_IVideoWindow);
        if (window) {
            // A child of the saver window, hidden until shown; clicks and keys on it stay its
            // own (no message drain), as the saver ends only on a click on its bare window.
            window->put_AutoShow(OAFALSE);
            if (FAILED(window->put_Owner(reinterpret_cast<OAHWND>(owner)))) window.reset();
        }
        if (window) window->put_WindowStyle(WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
        return true;
    }

    SIZE video_size() const {
        long w = 0, h = 0;
        if (auto video = graph.query<IBasicVideo>(IID_IBasicVideo))
            if (SUCCEEDED(video->GetVideoSize(&w, &h))) return {w, h};
        return {0, 0};
    }

    void rewind() {
        if (!seeking) return;
        LONGLONG zero = 0;
        seeking->SetPositions(&zero, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
    }

    void place(const RECT& r) {
        if (window) window->SetWindowPosition(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    void visible(bool on) {
        if (window) window->put_Visible(on ? OATRUE : OAFALSE);
    }
};

MoviePlayer::MoviePlayer(HWND owner, UINT notify_message, UINT loaded_message)
    : owner_(owner), notify_message_(notify_message), loaded_message_(loaded_message) {}

MoviePlayer::~MoviePlayer() = default;

bool MoviePlayer::open(const std::wstring& path, bool mute, std::int32_t volume) {
    // One local file and nothing else: DirectShow would also open an address on the network.
    if (path.empty() || path.find(L"://") != std::wstring::npos) return false;
    mute_ = mute;
    volume_ = volume;
    return start_loading_graphs(path, owner_, loaded_message_);
}

bool MoviePlayer::on_loaded(LPARAM loaded) {
    const std::unique_ptr<LoadedGraphs> graphs = take_loaded_graphs(loaded);
    if (!graphs || passes_[0]) return false;
    auto first = std::make_unique<Pass>();
    if (!first->adopt(std::move(graphs->first), owner_, notify_message_, 0, mute_, volume_)) return false;
    natural_ = first->video_size();
    if (natural_.cx <= 0 || natural_.cy <= 0) {
        natural_ = {0, 0};
        first->window.reset();
    }
    passes_[0] = std::move(first);
    // The second graph waits on its first frame. Without it (a file that opens only once),
    // each pass rewinds the one graph.
    auto second = std::make_unique<Pass>();
    if (second->adopt(std::move(graphs->second), owner_, notify_message_, 1, mute_, volume_) &&
        (second->window || !passes_[0]->window)) {
        second->control->Pause();
        passes_[1] = std::move(second);
    }
    place({0, 0, natural_.cx, natural_.cy});
    return SUCCEEDED(passes_[0]->control->Run());
}

void MoviePlayer::place(const RECT& r) {
    for (auto& p : passes_)
        if (p) p->place(r);
}

void MoviePlayer::show() {
    shown_ = true;
    if (passes_[playing_]) passes_[playing_]->visible(true);
}

bool MoviePlayer::next_pass() {
    Pass& done = *passes_[playing_];
    if (!passes_[1]) {
        done.rewind();
        done.control->Run();
        return false;
    }
    Pass& next = *passes_[1 - playing_];
    // The next picture goes up before the last one comes down: no background between them.
    if (shown_) next.visible(true);
    next.control->Run();
    done.visible(false);
    done.rewind();
    done.control->Pause();
    playing_ = 1 - playing_;
    return shown_;
}

bool MoviePlayer::on_tick() {
    if (!passes_[1] || !passes_[playing_]->seeking) return false;
    Pass& pass = *passes_[playing_];
    LONGLONG now = 0, length = 0;
    if (FAILED(pass.seeking->GetCurrentPosition(&now)) || FAILED(pass.seeking->GetDuration(&length)) || length <= 0)
        return false;
    // Within half a frame of the end (REFERENCE_TIME: 100 ns), or 20 ms without a frame rate.
    LONGLONG lead = 200000;
    if (auto video = pass.graph.query<IBasicVideo>(IID_IBasicVideo)) {
        REFTIME frame = 0;
        if (SUCCEEDED(video->get_AvgTimePerFrame(&frame)) && frame > 0) lead = static_cast<LONGLONG>(frame * 1e7 / 2);
    }
    return now >= length - lead && next_pass();
}

bool MoviePlayer::on_notify(LPARAM graph) {
    if (graph < 0 || graph > 1 || !passes_[graph]) return false;
    Pass& pass = *passes_[graph];
    if (!pass.events) return false;
    long code = 0;
    LONG_PTR p1 = 0, p2 = 0;
    bool ended = false;
    while (pass.events->GetEvent(&code, &p1, &p2, 0) == S_OK) {
        pass.events->FreeEventParams(code, p1, p2);
        if (code == EC_COMPLETE) ended = true;
    }
    // Only the end of the pass on the screen starts the next one.
    return ended && graph == playing_ && next_pass();
}

}  // namespace glimmerfen::win32
