#include "movie_streams.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <utility>

extern "C" {
#include <libavcodec/packet.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
}

namespace glimmerfen {
namespace {

constexpr int kBufferBytes = 64 * 1024;

// The file's offset is kept here, not in the descriptor: a duplicate shares its offset with
// the descriptor it was made from.
struct Descriptor {
    UniqueFd fd;
    std::int64_t at = 0;
    const std::atomic<bool>* cancelled = nullptr;
};

int read_descriptor(void* opaque, std::uint8_t* buffer, int size) {
    auto& file = *static_cast<Descriptor*>(opaque);
    if (file.cancelled->load(std::memory_order_relaxed)) return AVERROR_EXIT;
    const ssize_t n = ::pread(file.fd.get(), buffer, std::size_t(size), file.at);
    if (n > 0) file.at += n;
    return n > 0 ? int(n) : n == 0 ? AVERROR_EOF : AVERROR(errno);
}

std::int64_t seek_descriptor(void* opaque, std::int64_t offset, int whence) {
    auto& file = *static_cast<Descriptor*>(opaque);
    struct stat st {};
    const bool sized = ::fstat(file.fd.get(), &st) == 0;
    if (whence == AVSEEK_SIZE) return sized ? st.st_size : AVERROR(errno);
    std::int64_t to = offset;
    switch (whence & ~AVSEEK_FORCE) {
        case SEEK_SET:
            break;
        case SEEK_CUR:
            to += file.at;
            break;
        case SEEK_END:
            if (!sized) return AVERROR(errno);
            to += st.st_size;
            break;
        default:
            return AVERROR(EINVAL);
    }
    if (to < 0) return AVERROR(EINVAL);
    return file.at = to;
}

// Demuxers that would open a second resource (a playlist's segments, a concatenation's
// parts) ask through this, and are refused.
int refuse_other_resources(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
    return AVERROR(EPERM);
}

// Teardown order: the format context (which flushes nothing for reading) before the I/O
// context, whose buffer may have been replaced by libavformat and is freed through it.
struct Demuxer {
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    ~Demuxer() {
        if (format) avformat_close_input(&format);
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }
};

struct Tracker {
    int index = -1;
    AVRational time_base{0, 1};
    double frame = 0;  // a frame's duration where a packet does not tell its own
    std::optional<StreamSpan> span;
    bool first_packet = true;

    void add(const AVPacket& p) {
        const bool was_first = first_packet;
        first_packet = false;
        if (p.pts == AV_NOPTS_VALUE) return;
        const double pts = double(p.pts) * av_q2d(time_base);
        const double length = p.duration > 0 ? double(p.duration) * av_q2d(time_base) : frame;
        const double decode = p.dts != AV_NOPTS_VALUE ? double(p.dts) * av_q2d(time_base) : pts;
        if (!span) {
            span = StreamSpan{pts, was_first ? decode : pts, pts + length, frame};
            return;
        }
        span->first = std::min(span->first, pts);
        span->end = std::max(span->end, pts + length);
    }
};

}  // namespace

std::optional<MovieStreams> measure_movie_streams(UniqueFd fd, const std::atomic<bool>& cancelled) {
    Descriptor file;
    file.fd = std::move(fd);
    file.cancelled = &cancelled;
    struct stat st {};
    if (!file.fd || ::fstat(file.fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;

    Demuxer d;
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kBufferBytes));
    if (!buffer) return std::nullopt;
    d.io = avio_alloc_context(buffer, kBufferBytes, 0, &file, read_descriptor, nullptr, seek_descriptor);
    if (!d.io) {
        av_free(buffer);
        return std::nullopt;
    }
    d.format = avformat_alloc_context();
    if (!d.format) return std::nullopt;
    d.format->pb = d.io;
    d.format->flags |= AVFMT_FLAG_CUSTOM_IO;
    d.format->io_open = refuse_other_resources;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "none", 0);
    const int opened = avformat_open_input(&d.format, nullptr, nullptr, &options);
    av_dict_free(&options);
    if (opened < 0) {
        d.format = nullptr;  // freed by the failed open
        return std::nullopt;
    }
    if (avformat_find_stream_info(d.format, nullptr) < 0) return std::nullopt;

    // The streams mpv plays by default: libavformat's choice of the best of each kind.
    Tracker picture, sound;
    picture.index = av_find_best_stream(d.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    sound.index = av_find_best_stream(d.format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    for (Tracker* t : {&picture, &sound}) {
        if (t->index < 0) continue;
        const AVStream* s = d.format->streams[t->index];
        t->time_base = s->time_base;
        const AVRational rate = s->avg_frame_rate.num > 0 ? s->avg_frame_rate : s->r_frame_rate;
        if (rate.num > 0 && rate.den > 0) t->frame = av_q2d(av_inv_q(rate));
    }
    AVPacket* packet = av_packet_alloc();
    if (!packet) return std::nullopt;
    while (!cancelled.load(std::memory_order_relaxed) && av_read_frame(d.format, packet) >= 0) {
        if (packet->stream_index == picture.index) picture.add(*packet);
        if (packet->stream_index == sound.index) sound.add(*packet);
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    // Stopped part way, the spans are of the part read: no measurement at all.
    if (cancelled.load(std::memory_order_relaxed)) return std::nullopt;
    // The cover art of a sound file is a picture stream of one frame: not a movie's picture.
    const bool still = picture.index >= 0 &&
                       (d.format->streams[picture.index]->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0;
    MovieStreams streams;
    streams.has_picture = picture.index >= 0 && !still;
    if (streams.has_picture) streams.picture = picture.span;
    streams.timeless_picture = streams.has_picture && !picture.first_packet && !picture.span;
    streams.sound = sound.span;
    const std::string format = d.format->iformat->name;
    streams.seeks_by_search = format == "mpegts" || format == "mpeg";
    return streams;
}

}  // namespace glimmerfen
