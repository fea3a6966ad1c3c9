#pragma once
// Test media made on the spot, and the reading of SDL's "disk" audio capture.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace glimmerfen::testing {

// A sine tone through ffmpeg (44.1 kHz stereo 16-bit WAV). False when ffmpeg fails.
bool make_tone_wav(const QString& path, int frequency_hz, double seconds);

// Any format ffmpeg writes, chosen by the path's ending (".ogg", ".flac", ".mp3"), or by
// `codec` (ffmpeg's output options, "-c:a pcm_f32le" and the like) when given.
bool make_tone(const QString& path, int frequency_hz, double seconds, const QStringList& codec = {});

// A one-track MIDI file: one sustained organ note of `seconds`, the end of track right at
// the note's end, 120 beats a minute. All sound stops at the end: no release tail.
bool write_midi_note(const QString& path, double seconds);

// Loud chords: `notes` keys at full velocity on each of `channels` melodic channels (volume
// and expression at full), held together for `seconds`; with `drums`, a bass drum, a snare
// and a hi-hat struck on the rhythm channel at the start.
bool write_midi_chords(const QString& path, int channels, int notes, double seconds, bool drums = false);

// An audio CD image: `tracks` seconds of audio each, track 1 silent, every later track a
// tone. Writes `<stem>.bin` and `<stem>.cue`, returns the CUE path.
QString write_cd_image(const QString& stem, const std::vector<int>& track_seconds);

// A ".cda" file naming `track` of a disc.
bool write_cda(const QString& path, int track);

// Makes the next SDL audio device the "disk" driver, writing to `path`, at real-time pace.
void capture_audio_to(const QString& path);

// The capture so far: interleaved stereo 16-bit frames at 44.1 kHz.
struct Capture {
    std::vector<std::int16_t> samples;
    std::size_t frames() const { return samples.size() / 2; }
    double ms_at(std::size_t frame) const { return frame * 1000.0 / 44100.0; }
    // A frame is loud when either channel's magnitude exceeds `threshold`.
    std::optional<std::size_t> first_loud(std::size_t from = 0, int threshold = 300) const;
    std::optional<std::size_t> last_loud(int threshold = 300) const;
    // Stretches of quiet frames longer than `min_ms` that lie between loud frames.
    std::vector<std::pair<std::size_t, std::size_t>> gaps(double min_ms, int threshold = 300) const;
};
Capture read_capture(const QString& path);
// Frames the disk driver has written so far, from the file's size.
std::size_t captured_frames(const QString& path);

}  // namespace glimmerfen::testing
