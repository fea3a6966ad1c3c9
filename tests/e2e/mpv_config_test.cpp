// The player's configuration and its plain functions against the real libmpv, without a
// display: the options are ones this libmpv takes, a refused one is told and a safety one
// keeps the handle from use, the repeating timeline opens with awkward paths, and the
// volume formula gives the gain it promises on mpv's own curve, and the player's requests
// are answered as it counts on.
#include <gtest/gtest.h>
#include <mpv/client.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

#include "player/edl_repeat.h"
#include "player/mpv_handle.h"
#include "player/mpv_options.h"
#include "player/mpv_requests.h"
#include "player/mpv_volume.h"
#include "x_harness.h"

using namespace glimmerfen;
using namespace glimmerfen::test;

namespace {

struct Destroy {
    void operator()(mpv_handle* h) const { mpv_terminate_destroy(h); }
};
using Mpv = std::unique_ptr<mpv_handle, Destroy>;

Mpv headless(const std::vector<std::pair<std::string, std::string>>& options) {
    Mpv mpv(mpv_create());
    if (!mpv) return mpv;
    for (const auto& [k, v] : options) EXPECT_EQ(mpv_set_option_string(mpv.get(), k.c_str(), v.c_str()), 0) << k;
    EXPECT_EQ(mpv_initialize(mpv.get()), 0);
    return mpv;
}

// Loads `url` and waits for the file's end (or `until` to hold); false on time-out.
bool play(mpv_handle* mpv, const std::string& url, mpv_event_id until = MPV_EVENT_END_FILE) {
    const char* cmd[] = {"loadfile", url.c_str(), nullptr};
    if (mpv_command(mpv, cmd) < 0) return false;
    for (int i = 0; i < 2000; ++i) {
        const mpv_event* e = mpv_wait_event(mpv, 0.01);
        if (e->event_id == until) return true;
        if (e->event_id == MPV_EVENT_END_FILE) return false;
    }
    return false;
}

void ffmpeg(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"ffmpeg", "-loglevel", "error", "-y"};
    argv.insert(argv.end(), args.begin(), args.end());
    ASSERT_EQ(run(argv, {}, 60s), 0);
}

// One second of a small red picture, H.264.
void make_red_second(const std::string& path) {
    ffmpeg({"-f", "lavfi", "-i", "color=c=red:s=64x48:r=25:d=1", "-c:v", "libx264", "-pix_fmt", "yuv420p", path});
}

}  // namespace

TEST(MpvConfig, EveryOptionIsTakenByThisLibmpv) {
    Mpv mpv(mpv_create());
    ASSERT_TRUE(mpv);
    for (const MpvRefusal& r : set_mpv_options(mpv.get(), kMpvOptions))
        ADD_FAILURE() << r.option.name << "=" << r.option.value << ": " << mpv_error_string(r.error);
    ASSERT_EQ(mpv_initialize(mpv.get()), 0);
    // The options that keep the player to one file read back as set: taken, and not
    // taken in another sense.
    for (const MpvOption& o : kMpvOptions) {
        if (o.if_refused != IfRefused::refuse_movies) continue;
        char* value = mpv_get_property_string(mpv.get(), (std::string("options/") + o.name).c_str());
        EXPECT_STREQ(value, o.value) << o.name;
        mpv_free(value);
    }
}

// The handle as the player makes it for each output, the output's own option included:
// made, and not a word on standard error.
TEST(MpvConfig, EachOutputsHandleIsMadeWithEveryOptionTaken) {
    struct Case {
        bool in_memory, direct_gl;
    } cases[] = {{false, true}, {false, false}, {true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in_memory ? "in memory" : c.direct_gl ? "gpu,x11" : "x11");
        testing::internal::CaptureStderr();
        const MpvHandle mpv = make_mpv(c.in_memory, c.direct_gl);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        ASSERT_TRUE(mpv);
        char* vo = mpv_get_property_string(mpv.get(), "options/vo");
        EXPECT_STREQ(vo, c.in_memory ? "libmpv" : c.direct_gl ? "gpu,x11" : kSoftwareVo);
        mpv_free(vo);
    }
}

// Each refusal comes back named, with mpv's error, among options that mpv does take.
TEST(MpvConfig, SettingOptionsGivesBackEachOneRefused) {
    std::vector<MpvOption> options(kMpvOptions.begin(), kMpvOptions.end());
    options.insert(options.begin() + 3, {"no-such-option", "yes"});
    options.push_back({"ordered-chapters", "sometimes"});
    Mpv mpv(mpv_create());
    ASSERT_TRUE(mpv);
    const std::vector<MpvRefusal> refused = set_mpv_options(mpv.get(), options);
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_STREQ(refused[0].option.name, "no-such-option");
    EXPECT_EQ(refused[0].error, MPV_ERROR_OPTION_NOT_FOUND);
    EXPECT_STREQ(refused[1].option.name, "ordered-chapters");
    EXPECT_EQ(refused[1].error, MPV_ERROR_OPTION_ERROR);
}

// A handle that did not take an option keeping the player to one file is never used; one
// that did not take any other option is, and either way the refusal is told in one line.
TEST(MpvConfig, AHandleMissingASafetyOptionIsNotUsed) {
    for (const IfRefused cost : {IfRefused::refuse_movies, IfRefused::report}) {
        const bool usable = cost == IfRefused::report;
        SCOPED_TRACE(usable ? "report" : "refuse");
        testing::internal::CaptureStderr();
        const MpvHandle mpv = make_mpv(false, false, {{"no-such-option", "yes", cost}});
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(mpv != nullptr, usable);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find("no-such-option"), std::string::npos) << err;
        EXPECT_NE(err.find(mpv_error_string(MPV_ERROR_OPTION_NOT_FOUND)), std::string::npos) << err;
    }
}

TEST(MpvConfig, RepeatingTimelineOpensPathsWithSeparatorsInTheName) {
    TempDir dir;
    const std::string clip = dir.file("a;b,0,1%2%x.mp4");
    make_red_second(clip);
    Mpv mpv = headless({{"vo", "null"}, {"ao", "null"}, {"pause", "yes"}});
    ASSERT_TRUE(mpv);
    ASSERT_TRUE(play(mpv.get(), edl_repeat_url(clip, 3), MPV_EVENT_FILE_LOADED));
    double duration = 0;
    ASSERT_EQ(mpv_get_property(mpv.get(), "duration", MPV_FORMAT_DOUBLE, &duration), 0);
    EXPECT_NEAR(duration, 3.0, 0.1) << "three passes of a one-second clip";
}

TEST(MpvConfig, VolumeGivesTheLevelsGainThroughMpv) {
    TempDir dir;
    const std::string tone = dir.file("tone.wav");
    ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=1", "-ac", "1", tone});
    // The whole mix as raw float samples (with 16-bit samples mpv steps the gain in
    // 1/256ths, which would blur the formula's check), then its RMS level.
    auto rms_at = [&](std::int32_t level, bool mute) {
        const std::string out = dir.file("out.raw");
        Mpv mpv = headless({{"vo", "null"},
                            {"ao", "pcm"},
                            {"ao-pcm-file", out},
                            {"ao-pcm-waveheader", "no"},
                            {"audio-format", "float"},
                            {"audio-channels", "mono"},
                            {"config", "no"}});
        double v = mpv_volume_for(level);
        mpv_set_property(mpv.get(), "volume", MPV_FORMAT_DOUBLE, &v);
        int m = mute;
        mpv_set_property(mpv.get(), "mute", MPV_FORMAT_FLAG, &m);
        EXPECT_TRUE(play(mpv.get(), tone));
        mpv.reset();
        std::ifstream g(out, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(g)), {});
        double sum = 0;
        const std::size_t n = bytes.size() / sizeof(float);
        for (std::size_t i = 0; i < n; ++i) {
            float x;
            std::memcpy(&x, bytes.data() + sizeof x * i, sizeof x);
            sum += double(x) * x;
        }
        EXPECT_GT(n, 40000u) << "about a second at 48 kHz";
        return n ? std::sqrt(sum / n) : 0.0;
    };
    const double full = rms_at(0, false);
    ASSERT_GT(full, 0.01);
    for (std::int32_t level : {-600, -2000, -4500})
        EXPECT_NEAR(20 * std::log10(rms_at(level, false) / full), level / 100.0, 0.05) << level;
    EXPECT_EQ(rms_at(-10000, false), 0.0);
    EXPECT_EQ(rms_at(0, true), 0.0);
}

// The player asks without waiting and counts on mpv's answers: each reaches the request that
// asked, in the order asked, a load's answer names its entry before any event of that entry,
// and a request refused at once is answered at once.
TEST(MpvRequestsOnMpv, EachAnswerReachesItsRequestInTheOrderAsked) {
    TempDir dir;
    const std::string clip = dir.file("clip.mp4");
    make_red_second(clip);
    Mpv mpv = headless({{"vo", "null"}, {"ao", "null"}, {"pause", "yes"}});
    ASSERT_TRUE(mpv);
    MpvRequests requests(mpv.get());
    std::vector<std::string> seen;
    std::int64_t entry = -1;

    const char* unknown[] = {"no-such-command", nullptr};
    requests.command(unknown, [&](int error, const mpv_node*) { seen.push_back(error < 0 ? "refused" : "taken"); });
    EXPECT_EQ(seen, std::vector<std::string>{"refused"}) << "answered before the call returns";

    requests.set_double("volume", 37, "");
    requests.get("volume", [&](int error, const mpv_node* v) {
        ASSERT_GE(error, 0);
        ASSERT_TRUE(v && v->format == MPV_FORMAT_DOUBLE);
        seen.push_back("volume " + std::to_string(std::lround(v->u.double_)));
    });
    requests.get("no-such-property", [&](int error, const mpv_node* v) {
        seen.push_back(error < 0 && !v ? "no value" : "a value");
    });
    const char* load[] = {"loadfile", clip.c_str(), nullptr};
    requests.command(load, [&](int error, const mpv_node* result) {
        ASSERT_GE(error, 0);
        entry = node_int64(result, "playlist_entry_id");
        seen.push_back("loaded");
    });
    for (int i = 0; i < 1000 && seen.size() < 5; ++i) {
        const mpv_event* e = mpv_wait_event(mpv.get(), 0.01);
        if (requests.answer(*e)) continue;
        if (e->event_id == MPV_EVENT_FILE_LOADED) seen.push_back(entry > 0 ? "file of the entry named" : "file first");
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"refused", "volume 37", "no value", "loaded", "file of the entry named"}));
}
