#pragma once
// The movie player's fixed configuration: what the control is set to when it is made,
// as mpv option names and values. Applied before mpv_initialize.
#include <array>
#include <utility>

namespace glimmerfen {

// What it costs when mpv does not take an option (a later mpv may rename or drop one). Most
// only change how the control looks or behaves, and are reported; without one that keeps
// the player to the one local file, the handle is not used and no movie plays.
enum class IfRefused { report, refuse_movies };

struct MpvOption {
    const char* name;
    const char* value;
    IfRefused if_refused = IfRefused::report;
};

inline constexpr std::array kMpvOptions{
    // The output is chosen by cost: gpu only where GL is hardware accelerated (mpv refuses
    // a software renderer for it while probing), x11 otherwise, where it costs about a
    // quarter of the CPU of gpu on software GL. Never force gpu alone. Where the X server
    // offers no direct rendering the player skips the probe and takes kSoftwareVo at once.
    MpvOption{"vo", "gpu,x11"},
    // Hardware decoding where a safe decoder exists, software otherwise.
    MpvOption{"hwdec", "auto-safe"},
    // The control has no mouse or keyboard handling of its own. Without input-cursor=no
    // mpv takes the pointer events of its window, so that clicks and motion over the movie
    // never reach the program; cursor-autohide would fight the saver over the pointer.
    MpvOption{"input-cursor", "no"},
    MpvOption{"cursor-autohide", "no"},
    MpvOption{"input-default-bindings", "no"},
    MpvOption{"input-builtin-bindings", "no"},
    MpvOption{"input-vo-keyboard", "no"},
    // No controls, display panel, captions or messages over the picture.
    MpvOption{"osc", "no"},
    MpvOption{"osd-level", "0"},
    MpvOption{"sid", "no"},
    // Without it mpv opens the subtitle files beside the movie: files other than the one set.
    MpvOption{"sub-auto", "no", IfRefused::refuse_movies},
    MpvOption{"audio-display", "no"},
    // Fit to size: the picture fills the control whatever its shape.
    MpvOption{"keepaspect", "no"},
    // Where the control reaches past its window, keepaspect goes on and the picture is drawn
    // from the window's top-left corner at the scale and shift the player sets: these make
    // that scale count from the picture's own size.
    MpvOption{"video-unscaled", "yes"},
    MpvOption{"video-align-x", "-1"},
    MpvOption{"video-align-y", "-1"},
    // PlayCount 0 and AutoRewind: the timeline (a repeating EDL), or the file where a
    // timeline cannot repeat it (edl_repeat.h), starts again at its end.
    MpvOption{"loop-file", "inf"},
    // Otherwise mpv keeps resetting the X idle timer, and a screen-saver host such as
    // xss-lock or XScreenSaver never lets the display sleep.
    MpvOption{"stop-screensaver", "no"},
    // Nothing of the user's mpv set-up, and none of mpv's built-in scripts: each is a Lua
    // state with a thread of its own, which the control would pay for and never use. The
    // user's set-up and scripts could also undo the options below that keep the player to
    // one local file, and the downloader hook hands web addresses to a program outside.
    MpvOption{"config", "no", IfRefused::refuse_movies},
    MpvOption{"load-scripts", "no", IfRefused::refuse_movies},
    MpvOption{"load-stats-overlay", "no"},
    MpvOption{"load-osd-console", "no"},
    MpvOption{"load-auto-profiles", "no"},
    MpvOption{"ytdl", "no", IfRefused::refuse_movies},
    MpvOption{"terminal", "no"},
    MpvOption{"audio-client-name", "Glimmerfen"},
    // The movie is the one local file and nothing it may name. Files that list others are
    // never handed over (movie_head.h); inside a container, no reference is followed:
    // libavformat's demuxers open no file or protocol of their own (the name matches none),
    // which stops stream descriptions (RTP), HLS and DASH manifests and concatenation
    // lists; Matroska's ordered chapters would open the folder's other files. mpv's
    // access-references=no would do this too, but it also refuses the repeat timeline.
    MpvOption{"demuxer-lavf-o", "protocol_whitelist=none", IfRefused::refuse_movies},
    MpvOption{"ordered-chapters", "no", IfRefused::refuse_movies},
};

// The output where GL cannot be hardware accelerated.
inline constexpr const char* kSoftwareVo = "x11";
// The hardware decoder there. Such a server has neither NVIDIA's driver nor DRI, so VDPAU
// has no driver to load; its library would then try NVIDIA's anyway and print its failure
// at every start. VA-API reaches the graphics card without the X server (mpv 0.35 takes one
// decoder here, not a list).
inline constexpr const char* kSoftwareHwdec = "vaapi-copy";

}  // namespace glimmerfen
