/*
 * Feeds the first bytes of files to the check that tells lists naming other files from movies. It
 * gets no file name, so the bytes alone must decide.
 */
#include "player/movie_head.h"

#include <gtest/gtest.h>

#include <string>

using namespace glimmerfen;

// Being text is not enough to count as a list: a bare address does, but the YUV4MPEG2 header and
// an empty head do not.
TEST(MovieHead, ListsOfOtherFilesAreToldFromMovies) {
    using namespace std::string_literals;
    struct Case {
        const char* what;
        // Heads with zero bytes need the s suffix: a plain literal would end at its first zero,
        // and the MP4 head would pass as an empty one. That head is split after \x20 because the f
        // of ftyp would be read as another hex digit.
        std::string head;
        bool lists;
    } cases[] = {
        {"mpv's timeline", "# mpv EDL v0\n/m/a.mp4\n", true},
        {"a timeline with binary bytes after its first line", "# mpv EDL v0\n#\x01\x02\nhttp://h/a\n", true},
        {"a timeline behind a byte-order mark", "\xEF\xBB\xBF# mpv EDL v0\n", true},
        {"a playlist", "#EXTM3U\nhttp://h/a.ts\n", true},
        {"a concatenation list", "ffconcat version 1.0\nfile a.mp4\n", true},
        {"a one-line text without a break", "http://h/a.mp4", true},
        {"a cue sheet", "FILE \"a.wav\" WAVE\n", true},
        {"a cue sheet whose comment holds binary bytes", "REM \x01\x02\nFILE \"http://h/a\" WAVE\n", true},
        {"a cue keyword in lower case", "  track 01 AUDIO\n", true},
        {"MP4",
         "\0\0\0\x20"
         "ftypisom\0\0\x02\0"s,
         false},
        {"an MP4 box size of letters", "ABCDftypisom", false},
        {"QuickTime, movie box first", "ABCDmoov", false},
        {"Matroska", "\x1A\x45\xDF\xA3\x9F\x42\x86\x81"s, false},
        {"AVI with a size of letters", "RIFFABCDAVI LIST", false},
        {"MPEG transport stream", "\x47\x40\0\x10\0\0\xB0"s, false},
        {"MPEG program stream", "\0\0\x01\xBA\x44"s, false},
        {"FLV", "FLV\x01\x05\0\0\0\x09"s, false},
        {"Ogg", "OggS\0\x02"s, false},
        {"raw YUV with its text header", "YUV4MPEG2 W160 H120 F25:1 Ip A1:1\nFRAME\n", false},
        {"an empty file", "", false},
        {"binary junk that starts with a letter", "FILEX\x01\x02", false},
    };
    for (const Case& c : cases) EXPECT_EQ(movie_head_lists_other_files(c.head), c.lists) << c.what;
}
