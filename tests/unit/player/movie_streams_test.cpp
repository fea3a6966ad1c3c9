#include "player/movie_streams.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <cstdio>
#include <string>

#include "player/movie_head.h"

using namespace glimmerfen;

namespace {

bool make_clip(const std::string& path, const char* length, const std::string& muxer) {
    return QProcess::execute("ffmpeg", {"-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                        QString("color=c=red:s=64x48:r=25:d=") + length, "-c:v", "mpeg2video", "-f",
                                        QString::fromStdString(muxer), QString::fromStdString(path)}) == 0;
}

}  // namespace

// The measurement reads the descriptor it is handed, a duplicate of the checked one: it
// measures the file that was checked, not one renamed over its name since, from its first
// byte whatever offset the descriptor shares with the one it was made from.
TEST(MovieStreams, TheCheckedFileIsMeasuredThroughADuplicateOfItsDescriptor) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string movie = dir.filePath("late.ts").toStdString();
    const std::string other = dir.filePath("other.mpg").toStdString();
    ASSERT_TRUE(make_clip(movie, "1", "mpegts"));
    ASSERT_TRUE(make_clip(other, "3", "mpeg"));
    UniqueFd checked = open_checked_movie(movie);
    ASSERT_TRUE(checked);
    ASSERT_EQ(std::rename(other.c_str(), movie.c_str()), 0);
    ASSERT_GT(::lseek(checked.get(), 0, SEEK_END), 0);

    const std::atomic<bool> go{false};
    const auto streams = measure_movie_streams(UniqueFd(::fcntl(checked.get(), F_DUPFD_CLOEXEC, 0)), go);
    ASSERT_TRUE(streams);
    ASSERT_TRUE(streams->has_picture);
    ASSERT_TRUE(streams->picture);
    // A transport stream's clock starts late; the programme stream renamed over it is 3 s.
    EXPECT_GT(streams->picture->first, 0.5);
    EXPECT_NEAR(streams->picture->end - streams->picture->first, 1.0, 0.05);
    EXPECT_TRUE(streams->seeks_by_search);

    const std::atomic<bool> cancelled{true};
    EXPECT_FALSE(measure_movie_streams(UniqueFd(::fcntl(checked.get(), F_DUPFD_CLOEXEC, 0)), cancelled))
        << "a measurement no longer wanted gives nothing";
    EXPECT_FALSE(measure_movie_streams(UniqueFd(), go)) << "no descriptor";
}
