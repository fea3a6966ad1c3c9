// The music's loop gap: the silence between the end of the music and the first sample of its
// repeat, as the saver loops it (a loop check every 100 ms; seek to the start and play),
// measured in what SDL's "disk" audio driver captured. Prints the median over 20 repeats
// for a WAV and for a MIDI file.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "audio_kit.h"
#include "music/bgm_player.h"
#include "mci/mci.h"

using namespace glimmerfen;
using namespace glimmerfen::testing;

namespace {

constexpr int kRepeats = 20;
// The level below which the capture counts as silence. The WAV ends in digital zeros. After
// the MIDI note's last event the synthesiser goes on at about a seventh of the note's level
// until it is halted; the threshold sits above that tail and below the note, so the MIDI
// figure also holds the 10-20 ms the organ's attack needs to reach it.
constexpr int kWavSilence = 100;
constexpr int kMidiSilence = 500;

struct Figures {
    std::vector<double> gaps_ms;
};

Figures measure(const QString& music, const QString& capture, double seconds, int silence) {
    capture_audio_to(capture);
    auto mci = make_mci_service();
    BgmPlayer player(*mci, music);
    player.bgm_ctl(BgmPlayer::start);
    if (!player.bgm_on()) {
        std::fprintf(stderr, "the music did not start: %s\n", qPrintable(music));
        return {};
    }
    // Timer2 of the saver: a loop check every 100 ms.
    QTimer tick;
    tick.setInterval(100);
    QObject::connect(&tick, &QTimer::timeout, [&] { player.bgm_ctl(BgmPlayer::loop_check); });
    tick.start();
    QTimer::singleShot(int((kRepeats + 1) * (seconds + 0.15) * 1000), [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    tick.stop();
    player.bgm_ctl(BgmPlayer::stop);
    mci.reset();

    Figures f;
    const Capture c = read_capture(capture);
    for (const auto& [quiet_from, loud_again] : c.gaps(5, silence))
        f.gaps_ms.push_back(c.ms_at(loud_again - quiet_from));
    if (f.gaps_ms.size() > kRepeats) f.gaps_ms.resize(kRepeats);
    return f;
}

void print(const char* what, Figures f) {
    if (f.gaps_ms.empty()) {
        std::printf("  %-5s no repeat was captured\n", what);
        return;
    }
    std::sort(f.gaps_ms.begin(), f.gaps_ms.end());
    const auto n = f.gaps_ms.size();
    const double median = n % 2 ? f.gaps_ms[n / 2] : (f.gaps_ms[n / 2 - 1] + f.gaps_ms[n / 2]) / 2;
    std::printf("  %-5s repeats %2zu  median %6.1f ms  min %6.1f ms  max %6.1f ms  goal <= 110 ms: %s\n", what, n,
                median, f.gaps_ms.front(), f.gaps_ms.back(), median <= 110 ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // The loop check runs on a fixed 100 ms beat, so the gap depends on where the music's end
    // falls between two checks: a length that is a whole number of beats is the worst case.
    for (const double seconds : {1.0, 1.05}) {
        const QString wav = dir.filePath("loop.wav"), mid = dir.filePath("loop.mid");
        if (!make_tone_wav(wav, 440, seconds) || !write_midi_note(mid, seconds)) {
            std::fprintf(stderr, "could not make the test music (is ffmpeg installed?)\n");
            return 1;
        }
        std::printf("loop gap of a %.2f s file, %d repeats, loop check every 100 ms\n", seconds, kRepeats);
        print("WAV", measure(wav, dir.filePath("wav.raw"), seconds, kWavSilence));
        print("MIDI", measure(mid, dir.filePath("mid.raw"), seconds, kMidiSilence));
    }
    return 0;
}
