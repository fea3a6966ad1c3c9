#pragma once
// What the benchmarks share: processes measured from start to end, argument lists with the
// movie's place in them, and test clips made by ffmpeg.
#include <sys/types.h>

#include <QRgb>

#include <map>
#include <string>
#include <vector>

namespace glimmerfen::bench {

struct Usage {
    double cpu_s = 0;  // user + sys
    long peak_kb = 0;
};

// A process of its own whose resource use is read when it is reaped. Its standard streams
// go to /dev/null.
class Measured {
public:
    Measured(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env);
    ~Measured() { stop(); }
    Measured(const Measured&) = delete;
    Measured& operator=(const Measured&) = delete;
    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // Ends it (SIGTERM) and reports what it used over its whole life.
    Usage stop();

private:
    pid_t pid_ = -1;
    Usage usage_;
};

// The arguments with every "{movie}" replaced by `movie`.
std::vector<std::string> with_movie(const std::vector<std::string>& argv, const std::string& movie);
// Words separated by blanks.
std::vector<std::string> split(const std::string& s);
// ffmpeg with these arguments, quiet and overwriting; false when it failed.
bool ffmpeg(const std::vector<std::string>& args);
// Ten seconds of a moving test picture, 1080p H.264 at 25 fps, with a solid 200 x 200 marker
// of kClipMarker at the centre: the first frame counts from the marker's first sighting.
bool make_marked_clip(const std::string& path);
constexpr QRgb kClipMarker = qRgb(0x33, 0x66, 0xcc);
// User + system CPU seconds a running process has used so far (from /proc).
double cpu_seconds_of(pid_t pid);

}  // namespace glimmerfen::bench
