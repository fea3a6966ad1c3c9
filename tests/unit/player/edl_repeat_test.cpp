#include "player/edl_repeat.h"

#include <gtest/gtest.h>

using namespace glimmerfen;

TEST(EdlRepeat, ListsThePathLengthPrefixedAsOftenAsAsked) {
    EXPECT_EQ(edl_repeat_url("/m/a.mp4", 1), "edl://%8%/m/a.mp4");
    EXPECT_EQ(edl_repeat_url("/m/a.mp4", 3), "edl://%8%/m/a.mp4;%8%/m/a.mp4;%8%/m/a.mp4");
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
    for (const Case& c : cases) EXPECT_EQ(edl_repeat_url(c.path, 2), "edl://" + c.segment + ";" + c.segment) << c.path;
}

TEST(EdlRepeat, NothingToRepeat) {
    EXPECT_EQ(edl_repeat_url("", 5), "");
    EXPECT_EQ(edl_repeat_url("/m/a.mp4", 0), "");
    EXPECT_EQ(edl_repeat_url("/m/a.mp4", -1), "");
}
