#include "player/edl_repeat.h"

#include <gtest/gtest.h>

using namespace glimmerfen;

// Each segment starts at the file's time zero.
TEST(EdlRepeat, ListsThePathLengthPrefixedAsOftenAsAsked) {
    EXPECT_EQ(edl_repeat_url("/m/a.mp4", 1), "edl://%8%/m/a.mp4,start=0");
    EXPECT_EQ(edl_repeat_url("/m/a.mp4", 3), "edl://%8%/m/a.mp4,start=0;%8%/m/a.mp4,start=0;%8%/m/a.mp4,start=0");
}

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
        const std::string segment = c.segment + ",start=0";
        EXPECT_EQ(edl_repeat_url(c.path, 2), "edl://" + segment + ";" + segment) << c.path;
    }
}

TEST(EdlRepeat, ASpanGivesEverySegmentItsStartAndLength) {
    EXPECT_EQ(edl_repeat_url("/m/a.ts", 2, EdlSpan{1.439, 10.5}),
              "edl://%7%/m/a.ts,start=1.439000,length=10.500000;%7%/m/a.ts,start=1.439000,length=10.500000");
}

TEST(EdlRepeat, NothingToRepeat) {
    EXPECT_EQ(edl_repeat_url("", 5), "");
    EXPECT_EQ(edl_repeat_url("/m/a.mp4", 0), "");
    EXPECT_EQ(edl_repeat_url("/m/a.mp4", -1), "");
}

// What mpv reported for files of one second (25 frames) listed twice from zero: the first
// frame's time and the timeline's duration.
TEST(EdlFrameSpan, FromTheFirstFrameToTheEndOfTheLast) {
    struct Case {
        const char* what;
        const char* format;
        double first, duration;
        bool remade;
        double start, length;
    } cases[] = {
        {"starts at zero", "edl/mov,mp4,m4a,3gp,3g2,mj2", 0.0, 2.0, false, 0, 0},
        {"programme stream", "edl/mpeg", 0.54, 3.08, true, 0.539, 1.0},
        {"transport stream", "edl/mpegts", 1.44, 4.88, true, 1.439, 1.0},
        // Matroska's duration runs from zero: the 3 s before the first frame are in it.
        {"Matroska with an offset", "edl/mkv", 3.0, 14.0, true, 2.999, 1.0},
        // mpv places an MP4's start at zero; the delay of the edit list is in the duration.
        {"MP4 with an edit list", "edl/mov,mp4,m4a,3gp,3g2,mj2", 2.0, 6.0, true, 1.999, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto span = edl_frame_span(c.format, c.first, c.duration, 2);
        ASSERT_EQ(span.has_value(), c.remade);
        if (!span) continue;
        EXPECT_NEAR(span->start, c.start, 1e-9);
        EXPECT_NEAR(span->length, c.length, 1e-9);
    }
}

TEST(EdlFrameSpan, NoSpanFromNonsense) {
    EXPECT_FALSE(edl_frame_span("edl/mpegts", 1.44, 0.0, 2)) << "no duration";
    EXPECT_FALSE(edl_frame_span("edl/mpegts", 1.44, 4.88, 0)) << "no segments";
}
