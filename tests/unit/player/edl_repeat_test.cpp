#include "player/edl_repeat.h"

#include <gtest/gtest.h>

using namespace glimmerfen;

// Each segment starts at the file's time zero.
TEST(EdlRepeat, ListsThePathLengthPrefixedAsOftenAsAsked) {
    // The number between the percent signs is the path's length: "/m/a.mp4" has 8 bytes. A count
    // of 3 gives three whole segments joined by two semicolons, with none after the last.
    EXPECT_EQ(edl_repeat_url("/m/a.mp4", 1), "edl://%8%/m/a.mp4,start=0");
    EXPECT_EQ(edl_repeat_url("/m/a.mp4", 3), "edl://%8%/m/a.mp4,start=0;%8%/m/a.mp4,start=0;%8%/m/a.mp4,start=0");
}

// A semicolon would otherwise end a segment and a comma a parameter; %n% makes mpv take the next n
// bytes literally. "/m/%3%x" looks like a prefix itself, yet is covered by its own count of 7.
TEST(EdlRepeat, LengthCountsBytesSoEverythingInThePathIsName) {
    struct Case {
        std::string path;
        std::string segment;
    } cases[] = {
        {"/m/a;b.mp4", "%10%/m/a;b.mp4"},   {"/m/a,0,5.mp4", "%12%/m/a,0,5.mp4"},
        {"/m/100%.mp4", "%11%/m/100%.mp4"}, {"/m/%3%x", "%7%/m/%3%x"},
        {"/m/a\nb", "%6%/m/a\nb"},          {"/動画/夜.mp4", "%15%/動画/夜.mp4"},  // UTF-8: 3 bytes a character
    };
    for (const Case& c : cases) {
        // Asking for two copies puts a separator and another segment behind each awkward name, so
        // these are compared too.
        const std::string segment = c.segment + ",start=0";
        EXPECT_EQ(edl_repeat_url(c.path, 2), "edl://" + segment + ";" + segment) << c.path;
    }
}

// A span replaces the bare start=0 by a start and a length, both printed with six decimals.
TEST(EdlRepeat, ASpanGivesEverySegmentItsStartAndLength) {
    EXPECT_EQ(edl_repeat_url("/m/a.ts", 2, EdlSpan{1.439, 10.5}),
              "edl://%7%/m/a.ts,start=1.439000,length=10.500000;%7%/m/a.ts,start=1.439000,length=10.500000");
}

TEST(EdlRepeat, NothingToRepeat) {
    EXPECT_EQ(edl_repeat_url("", 5), "");
    EXPECT_EQ(edl_repeat_url("/m/a.mp4", 0), "");
    EXPECT_EQ(edl_repeat_url("/m/a.mp4", -1), "");
}

// Files of one second (25 frames) as their packets measured them.
TEST(PlanRepeat, TheTimelineWhereItHoldsEveryFrameLoopFileWhereItCannot) {
    using Way = RepeatPlan::Way;
    // The values are the first shown time, the first decode time, the end, and the length of one
    // frame, in seconds.
    const StreamSpan at_zero{0, 0, 1.0, 0.04};
    struct Case {
        const char* what;
        // In order: the picture's span, whether there is a picture, the sound's span, whether
        // seeks search the file, and whether the picture's packets lack times.
        MovieStreams streams;
        Way way;
        // Starts 1 ms before the first frame unless that is at zero: 1.44 gives 1.439, while the
        // length stays 2.44 - 1.44 = 1.0.
        std::optional<EdlSpan> span;
        double seek_lead;
        // Set where sound misses 0.3 s at either end. Gaps of 0.01 s, shorter than a sound packet
        // of 0.021 s, do not count.
        bool fill_sound_gaps = false;
    } cases[] = {
        {"starts at zero, sound as long", {at_zero, true, StreamSpan{0, 0, 1.02, 0.021}}, Way::timeline, EdlSpan{0, 1.0}, 0},
        // MPEG-2 is decoded one frame before it is shown: a seek to just before it lands.
        {"transport stream", {StreamSpan{1.44, 1.40, 2.44, 0.04}, true, {}, true}, Way::timeline, EdlSpan{1.439, 1.0}, 0},
        {"Matroska with an offset", {StreamSpan{3, 3, 4, 0.04}, true, {}}, Way::timeline, EdlSpan{2.999, 1.0}, 0},
        {"a header that understates", {StreamSpan{0, 0, 6.41, 0.04}, true, {}}, Way::timeline, EdlSpan{0, 6.41}, 0},
        {"sound 30 % short", {at_zero, true, StreamSpan{0, 0, 0.7, 0.021}}, Way::timeline, EdlSpan{0, 1.0}, 0, true},
        {"sound that starts late", {at_zero, true, StreamSpan{0.3, 0.3, 1.0, 0.021}}, Way::timeline, EdlSpan{0, 1.0}, 0,
         true},
        {"sound a packet's rounding short", {at_zero, true, StreamSpan{0.01, 0.01, 0.99, 0.021}}, Way::timeline,
         EdlSpan{0, 1.0}, 0},
        {"B-frames in a transport stream", {StreamSpan{1.48, 1.40, 2.48, 0.04}, true, {}, true}, Way::loop_file, {},
         0.18},
        // An index finds the key frame whatever its decode time.
        {"B-frames in MP4 with an edit list", {StreamSpan{2, 1.92, 3, 0.04}, true, {}}, Way::timeline, EdlSpan{1.999, 1.0},
         0},
        {"packets without times", {{}, true, {}, false, true}, Way::by_bytes, {}, 0},
        {"a picture without packets", {{}, true, {}}, Way::loop_file, {}, 0},
        {"sound only", {{}, false, StreamSpan{0, 0, 1, 0.021}}, Way::timeline, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RepeatPlan plan = plan_repeat(c.streams);
        EXPECT_EQ(plan.way, c.way);
        // Must stop the test on a mismatch, because the branch below reads both spans after
        // testing only one.
        ASSERT_EQ(plan.span.has_value(), c.span.has_value());
        if (plan.span) {
            EXPECT_NEAR(plan.span->start, c.span->start, 1e-9);
            EXPECT_NEAR(plan.span->length, c.span->length, 1e-9);
        }
        EXPECT_NEAR(plan.seek_lead, c.seek_lead, 1e-9);
        EXPECT_EQ(plan.fill_sound_gaps, c.fill_sound_gaps);
    }
    EXPECT_EQ(plan_repeat(std::nullopt).way, Way::loop_file) << "a file that could not be measured";
}

// What each plan loads again: the timeline, with the gap filter where its sound is short;
// a file rewound by mpv with a decoder whose frame delay is short, kept open at its end
// where it rewinds by bytes; nothing where the file could not be measured.
TEST(RepeatLoad, TheTimelineOrTheFileWithTheOptionsItsRewindNeeds) {
    using Way = RepeatPlan::Way;
    const std::string file = "/proc/self/fd/7";
    // Built with edl_repeat_url, whose text the tests above pin, so this test checks only which
    // string a plan picks.
    const std::string timeline = edl_repeat_url(file, kEdlRepeats, EdlSpan{0, 1});
    // Shared by both ways that rewind the file itself; by_bytes adds its further options after a
    // comma.
    const std::string decoder = std::string("vd-lavc-threads=") + kRewoundDecoder;
    struct Case {
        const char* what;
        RepeatPlan plan;
        std::string url, options;
    } cases[] = {
        {"a timeline", {Way::timeline, EdlSpan{0, 1}}, timeline, ""},
        {"a timeline with short sound", {Way::timeline, EdlSpan{0, 1}, 0, true}, timeline,
         std::string("af=") + kSoundGapFilter},
        {"B-frames in a transport stream", {Way::loop_file, {}, 0.18}, file, decoder},
        {"a raw stream", {Way::by_bytes, std::nullopt}, file, decoder + ",keep-open=yes,keep-open-pause=no,loop-file=no"},
        {"not measured", plan_repeat(std::nullopt), "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RepeatLoad load = repeat_load(file, c.plan);
        EXPECT_EQ(load.url, c.url);
        EXPECT_EQ(load.options, c.options);
    }
}
