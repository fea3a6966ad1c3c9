#include "player/movie_streams.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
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

// A raw stream's packets carry no times; a file cut before its first packet has none at
// all. Both have no span, and only the first has a picture to rewind.
TEST(MovieStreams, APictureWithoutTimesIsToldFromOneWithoutPackets) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string raw = dir.filePath("cut.m2v").toStdString();
    ASSERT_TRUE(make_clip(raw, "1", "mpeg2video"));
    // An MP4 whose index comes first, up to its first sample: the track is there, no frame.
    const QString whole = dir.filePath("whole.mp4");
    ASSERT_EQ(QProcess::execute("ffmpeg", {"-loglevel", "error", "-y", "-f", "lavfi", "-i", "color=c=red:s=64x48:r=25:d=1",
                                           "-c:v", "mpeg2video", "-movflags", "+faststart", whole}),
              0);
    QFile file(whole);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const qsizetype samples = bytes.indexOf("mdat");
    ASSERT_GT(samples, 0);
    const std::string header = dir.filePath("header.mp4").toStdString();
    QFile cut(QString::fromStdString(header));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(bytes.left(samples + 4));
    cut.close();

    const std::atomic<bool> go{false};
    struct Case {
        std::string path;
        bool timeless;
    } cases[] = {{raw, true}, {header, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto streams = measure_movie_streams(UniqueFd(::open(c.path.c_str(), O_RDONLY | O_CLOEXEC)), go);
        ASSERT_TRUE(streams);
        EXPECT_TRUE(streams->has_picture);
        EXPECT_FALSE(streams->picture);
        EXPECT_EQ(streams->timeless_picture, c.timeless);
    }
}
