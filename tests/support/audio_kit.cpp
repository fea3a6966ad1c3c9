/*
 * Makes media files in several formats and measures what a program played. Tones are left to an
 * ffmpeg process, while MIDI, CD image and .cda bytes are built up in a QByteArray and written in
 * one go by write_all. For a capture, capture_audio_to sets the environment SDL reads, the program
 * plays, then read_capture loads the samples and the Capture methods search them frame by frame
 * through loud. Failure comes back as false, an empty path or an empty Capture, never as an
 * exception thrown here.
 */
#include "audio_kit.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cmath>
#include <vector>

#include "mci/little_endian.h"

namespace glimmerfen::testing {
namespace {

// Appends the low `bytes` bytes of v, highest first, as MIDI headers want: 480 in two bytes gives
// 01 E0.
void put_be(QByteArray& b, std::uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) b.append(char((v >> (8 * i)) & 0xFF));
}
// MIDI's variable-length number: seven bits a byte, with the top bit set on all but the last. The
// groups come out lowest first, so they are gathered in rev and then reversed: 960 becomes 87 40,
// and 0 is the single byte 00.
void put_vlq(QByteArray& b, std::uint32_t v) {
    QByteArray rev;
    rev.append(char(v & 0x7F));
    while (v >>= 7) rev.append(char(0x80 | (v & 0x7F)));
    for (auto i = rev.size() - 1; i >= 0; --i) b.append(rev[i]);
}
bool write_all(const QString& path, const QByteArray& data) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// One raw audio sector: 588 stereo 16-bit frames, so 75 sectors make a second.
constexpr int kSectorBytes = 2352;

// A Standard MIDI File of format 0 around one track's events.
QByteArray one_track_midi(int division, const QByteArray& track) {
    QByteArray file("MThd");
    put_be(file, 6, 4);
    put_be(file, 0, 2);
    put_be(file, 1, 2);
    put_be(file, std::uint32_t(division), 2);
    file.append("MTrk");
    // The chunk states its length ahead of its data, so the track must be complete by now.
    put_be(file, std::uint32_t(track.size()), 4);
    file.append(track);
    return file;
}

}  // namespace

bool make_tone_wav(const QString& path, int frequency_hz, double seconds) {
    QProcess p;
    p.start("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                       QString("sine=frequency=%1:duration=%2").arg(frequency_hz).arg(seconds), "-ar", "44100", "-ac",
                       "2", "-c:a", "pcm_s16le", path});
    // A missing ffmpeg or a run over 30 s makes waitForFinished false. The exit code means
    // something only after a normal exit.
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// `codec` goes after the input and before the path, where ffmpeg takes options as belonging to the
// output.
bool make_tone(const QString& path, int frequency_hz, double seconds, const QStringList& codec) {
    QProcess p;
    p.start("ffmpeg", QStringList{"-v", "error", "-y", "-f", "lavfi", "-i",
                                  QString("sine=frequency=%1:duration=%2").arg(frequency_hz).arg(seconds), "-ar",
                                  "44100", "-ac", "2"} +
                          codec + QStringList{path});
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool write_midi_note(const QString& path, double seconds) {
    const int division = 480;  // ticks per quarter note; 500 ms a quarter at the default tempo
    // Two quarters a second: 1.5 s is 1440 ticks.
    const auto ticks = std::uint32_t(std::lround(seconds * 2 * division));
    QByteArray track;
    put_vlq(track, 0);
    track.append("\xC0\x13", 2);  // church organ: it sounds for as long as the note is held
    put_vlq(track, 0);
    // The length is given because the data holds a zero byte, at which a plain C string would end.
    track.append("\xB0\x5B\x00", 3);  // no reverb and (below) no chorus: they ring on after the end
    put_vlq(track, 0);
    track.append("\xB0\x5D\x00", 3);
    put_vlq(track, 0);
    track.append("\x90\x3C\x7F", 3);
    // The only delta time that isn't zero: it alone makes the note last.
    put_vlq(track, ticks);
    track.append("\x80\x3C\x40", 3);
    put_vlq(track, 0);
    track.append("\xB0\x78\x00", 3);  // all sound off: the music ends dead at its last event
    put_vlq(track, 0);
    track.append("\xFF\x2F\x00", 3);
    return write_all(path, one_track_midi(division, track));
}

bool write_midi_chords(const QString& path, int channels, int notes, double seconds, bool drums) {
    const int division = 480;
    const auto ticks = std::uint32_t(std::lround(seconds * 2 * division));
    // Organ, brass, strings, leads...: instruments that hold their level while a key is down.
    const char programs[] = {19, 61, 48, 80, 30, 56, 16, 81, 62, 0, 52, 29, 87, 18, 49, 50};
    std::vector<int> used;
    // Channel 9 is skipped, so 15 channels are the most that can be used, whatever is asked for.
    for (int c = 0; c < 16 && int(used.size()) < channels; ++c)
        if (c != 9) used.push_back(c);  // the rhythm channel plays drums
    QByteArray track;
    for (int c : used) {
        put_vlq(track, 0);
        // Indexed by channel number, not by position in `used`, so the entry at 9 only fills its
        // place.
        track.append(char(0xC0 | c)).append(programs[c]);
        put_vlq(track, 0);
        track.append(char(0xB0 | c)).append(char(7)).append(char(127));  // channel volume
        put_vlq(track, 0);
        track.append(char(0xB0 | c)).append(char(11)).append(char(127));  // expression
    }
    // Keys must stay within 127: on channel 15 the eleventh note (n = 10) is 36 + 30 + 60 = 126,
    // the last that fits.
    const auto key = [](int c, int n) { return char(36 + 2 * c + 6 * n); };
    for (int c : used)
        for (int n = 0; n < notes; ++n) {
            put_vlq(track, 0);
            track.append(char(0x90 | c)).append(key(c, n)).append(char(127));
        }
    if (drums)
        for (char key : {36, 38, 42}) {
            put_vlq(track, 0);
            track.append(char(0x99)).append(key).append(char(127));
        }
    // Only the first release carries the wait; the others follow at delta 0, so the chord ends
    // together. With no notes at all the track ends at tick 0.
    bool first = true;
    for (int c : used)
        for (int n = 0; n < notes; ++n) {
            put_vlq(track, first ? ticks : 0);
            first = false;
            track.append(char(0x80 | c)).append(key(c, n)).append(char(64));
        }
    put_vlq(track, 0);
    track.append("\xFF\x2F\x00", 3);
    return write_all(path, one_track_midi(division, track));
}

QString write_cd_image(const QString& stem, const std::vector<int>& track_seconds) {
    QByteArray bin;
    QString cue = QString("FILE \"%1.bin\" BINARY\n").arg(QFileInfo(stem).fileName());
    for (std::size_t t = 0; t < track_seconds.size(); ++t) {
        // Tracks last whole seconds, 176400 bytes or 75 sectors each, so this divides evenly.
        // After 62 s of audio the sector is 4650, written as 01:02:00.
        const int sector = int(bin.size() / kSectorBytes);
        cue += QString("  TRACK %1 AUDIO\n    INDEX 01 %2:%3:%4\n")
                   .arg(t + 1, 2, 10, QChar('0'))
                   .arg(sector / 75 / 60, 2, 10, QChar('0'))
                   .arg(sector / 75 % 60, 2, 10, QChar('0'))
                   .arg(sector % 75, 2, 10, QChar('0'));
        const int frames = track_seconds[t] * 44100;
        for (int i = 0; i < frames; ++i) {
            // The peak of 8000 is far above the default loudness threshold of 300.
            const auto v = t == 0 ? 0 : std::int16_t(8000 * std::sin(2 * M_PI * 440.0 * i / 44100.0));
            put_le16(bin, std::uint16_t(v));
            put_le16(bin, std::uint16_t(v));
        }
    }
    // The CUE is written only once the BIN has succeeded; either failure returns an empty path.
    if (!write_all(stem + ".bin", bin) || !write_all(stem + ".cue", cue.toUtf8())) return {};
    return stem + ".cue";
}

bool write_cda(const QString& path, int track) {
    QByteArray b("RIFF");
    // Counts what follows this field: 4 for CDDA, 4 for the fmt tag, 4 for its length and 24 of
    // content.
    put_le32(b, 36);
    b.append("CDDAfmt ");
    put_le32(b, 24);
    put_le16(b, 1);  // version
    put_le16(b, std::uint16_t(track));
    put_le32(b, 0x1234ABCD);  // disc serial
    put_le32(b, 0);
    put_le32(b, 0);
    put_le32(b, 0);
    put_le32(b, 0);
    return write_all(path, b);
}

// Call it before SDL's audio is initialised, as the driver is chosen then. The variables stay set
// for the process and pass to children it starts later.
void capture_audio_to(const QString& path) {
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", path.toLocal8Bit());
}

Capture read_capture(const QString& path) {
    Capture c;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return c;
    const QByteArray data = f.readAll();
    // An odd last byte, as in a file still being written, is dropped.
    c.samples.resize(std::size_t(data.size()) / 2);
    // The casts to unsigned keep a negative low byte from spreading its sign over the high one: D4
    // FE reads as -300.
    for (std::size_t i = 0; i < c.samples.size(); ++i)
        c.samples[i] = std::int16_t(std::uint8_t(data[int(2 * i)]) | std::uint8_t(data[int(2 * i + 1)]) << 8);
    return c;
}

// Four bytes a frame. It doesn't open the file, so polling is cheap; a file not there yet counts
// as 0.
std::size_t captured_frames(const QString& path) { return std::size_t(QFileInfo(path).size()) / 4; }

namespace {
// The frame must be below frames(), as nothing is checked here. A magnitude equal to the threshold
// is still quiet.
bool loud(const Capture& c, std::size_t frame, int threshold) {
    return std::abs(int(c.samples[2 * frame])) > threshold || std::abs(int(c.samples[2 * frame + 1])) > threshold;
}
}  // namespace

std::optional<std::size_t> Capture::first_loud(std::size_t from, int threshold) const {
    for (std::size_t i = from; i < frames(); ++i)
        if (loud(*this, i, threshold)) return i;
    return std::nullopt;
}

std::optional<std::size_t> Capture::last_loud(int threshold) const {
    // The test comes before the decrement, so the unsigned index visits frame 0 and stops, and an
    // empty capture skips the loop.
    for (std::size_t i = frames(); i-- > 0;)
        if (loud(*this, i, threshold)) return i;
    return std::nullopt;
}

// Each pair is the first quiet frame and the loud frame that ends the stretch. Loud frames 100 and
// 1000 are 900 apart, 20.4 ms, so a min_ms of 20 yields {101, 1000}. Silence before the first loud
// frame or after the last is not reported.
std::vector<std::pair<std::size_t, std::size_t>> Capture::gaps(double min_ms, int threshold) const {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    std::optional<std::size_t> last;
    for (std::size_t i = 0; i < frames(); ++i) {
        if (!loud(*this, i, threshold)) continue;
        if (last && ms_at(i - *last) > min_ms) out.emplace_back(*last + 1, i);
        last = i;
    }
    return out;
}

}  // namespace glimmerfen::testing
