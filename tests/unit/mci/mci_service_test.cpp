// The real MCI service on real files made here, heard through SDL's "disk" audio driver.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "audio_kit.h"
#include "music/bgm_player.h"
#include "mci/mci_interpreter.h"

using namespace glimmerfen;
using namespace glimmerfen::testing;

namespace {

class MciServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        capture_ = dir_.filePath("capture.raw");
        capture_audio_to(capture_);
    }

    QString path(const QString& name) const { return dir_.filePath(name); }

    MCIERROR send(const std::string& command, std::string* reply = nullptr) {
        char buffer[128] = {};
        const MCIERROR e = mci_.mciSendStringA(command.c_str(), buffer, sizeof buffer, 0);
        if (reply) *reply = buffer;
        return e;
    }
    std::string status(const std::string& device, const std::string& item) {
        std::string reply;
        EXPECT_EQ(send("status " + device + " " + item, &reply), 0u) << item;
        return reply;
    }

    // Polls the mode as the saver's timer would, only faster; returns the milliseconds from
    // the call until the mode left "playing", and the frames captured at that moment.
    struct Stopped {
        qint64 after_ms = -1;
        std::size_t at_frame = 0;
    };
    Stopped wait_until_not_playing(const std::string& device, int limit_ms = 8000) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < limit_ms) {
            if (status(device, "mode") != "playing") return {clock.elapsed(), captured_frames(capture_)};
            QThread::msleep(5);
        }
        return {};
    }

    QTemporaryDir dir_;
    QString capture_;
    std::vector<MCIERROR> reported_;
    MciInterpreter mci_{std::string(), [this](MCIERROR e) { reported_.push_back(e); }};
};

std::string quoted(const QString& path) { return "\"" + path.toStdString() + "\""; }

TEST_F(MciServiceTest, AWavPlaysAndReportsStoppedWhenItsLastSampleHasPlayed) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir("My Music"));
    const QString wav = path("My Music/tone one.wav");
    ASSERT_TRUE(make_tone_wav(wav, 440, 1.0));
    ASSERT_EQ(send("open " + quoted(wav) + " alias BGM"), 0u) << "a path with blanks opens when quoted";
    EXPECT_NEAR(std::stoi(status("bgm", "length")), 1000, 2);
    EXPECT_EQ(status("Bgm", "mode"), "stopped") << "aliases are case-insensitive";
    EXPECT_EQ(status("bgm", "ready"), "true");

    ASSERT_EQ(send("play bgm notify"), 0u);
    char small[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(mci_.mciSendStringA("status bgm mode", small, sizeof small, 0), 0u);
    EXPECT_EQ(std::string(small), "pla") << "the reply is cut to the capacity, NUL included";

    const Stopped stopped = wait_until_not_playing("bgm");
    ASSERT_GE(stopped.after_ms, 0) << "never left playing";
    EXPECT_EQ(status("bgm", "mode"), "stopped");
    EXPECT_NEAR(std::stoi(status("bgm", "position")), 1000, 2);
    // Never before the sound can have played; how soon after is told by the capture below,
    // in the sound's own time (on a busy machine the output runs behind the wall clock).
    EXPECT_GT(stopped.after_ms, 900);
    ASSERT_EQ(send("close bgm"), 0u);

    const Capture c = read_capture(capture_);
    const auto first = c.first_loud(), last = c.last_loud();
    ASSERT_TRUE(first && last) << "the capture is silent";
    EXPECT_NEAR(c.ms_at(*last - *first), 1000, 30);
    // True to the sound: "stopped" comes less than 100 ms after the last sample. (The file
    // lags the output by a buffer or two, so the stop's frame is a lower bound: the upper
    // limit holds all the more; the lower one is the wall-clock check above.)
    EXPECT_LT(c.ms_at(stopped.at_frame), c.ms_at(*last) + 100);
}

TEST_F(MciServiceTest, AMidiFileReportsStoppedAtItsLastEventNotAfterTheSynthTail) {
    const QString mid = path("note.mid");
    ASSERT_TRUE(write_midi_note(mid, 1.0));
    ASSERT_EQ(send("open " + quoted(mid) + " alias bgm"), 0u);
    EXPECT_EQ(status("bgm", "length"), "1000");
    ASSERT_EQ(send("play bgm notify"), 0u);
    const Stopped stopped = wait_until_not_playing("bgm");
    ASSERT_GE(stopped.after_ms, 0);
    EXPECT_GT(stopped.after_ms, 950);  // the tail's end is told by the capture below
    ASSERT_EQ(send("close bgm"), 0u);

    const Capture c = read_capture(capture_);
    const auto first = c.first_loud(), last = c.last_loud();
    ASSERT_TRUE(first && last) << "the synthesiser made no sound";
    EXPECT_NEAR(c.ms_at(*last - *first), 1000, 40) << "the note is heard to its end, not cut short";
    // The mode follows the last event within 100 ms (the stop's frame is a lower bound).
    EXPECT_LT(c.ms_at(stopped.at_frame), c.ms_at(*last) + 100);
}

TEST_F(MciServiceTest, SeekToStartAndPlayPlaysTheFileAgain) {
    const QString wav = path("short.wav");
    ASSERT_TRUE(make_tone_wav(wav, 440, 0.5));
    ASSERT_EQ(send("open " + quoted(wav) + " alias bgm"), 0u);
    ASSERT_EQ(send("play bgm"), 0u);
    ASSERT_GE(wait_until_not_playing("bgm").after_ms, 0);
    QThread::msleep(200);  // a clear gap between the two plays in the capture
    EXPECT_TRUE(mci_.mciExecute("seek bgm to start"));
    EXPECT_EQ(status("bgm", "position"), "0");
    EXPECT_TRUE(mci_.mciExecute("play bgm notify"));
    ASSERT_GE(wait_until_not_playing("bgm").after_ms, 0);
    EXPECT_TRUE(mci_.mciExecute("close bgm"));
    EXPECT_TRUE(reported_.empty());

    const Capture c = read_capture(capture_);
    const auto gaps = c.gaps(50);
    ASSERT_EQ(gaps.size(), 1u) << "two plays, one gap between them";
    const auto first = c.first_loud(), last = c.last_loud();
    ASSERT_TRUE(first && last);
    EXPECT_NEAR(c.ms_at(gaps[0].first - *first), 500, 30);
    EXPECT_NEAR(c.ms_at(*last + 1 - gaps[0].second), 500, 30);
}

TEST_F(MciServiceTest, CompressedFormatsAreKnownByTheirContentsAndPlay) {
    // Named ".wav" on purpose: the contents decide before the ending. All stay open until the
    // end, so that one output session captures the three.
    int n = 0;
    for (const char* name : {"tone.ogg", "tone.flac", "tone.mp3"}) {
        const QString made = path(name), disguised = path(QString(name) + ".wav");
        const std::string alias = "m" + std::to_string(++n);
        ASSERT_TRUE(make_tone(made, 440, 0.3)) << name;
        ASSERT_TRUE(QFile::rename(made, disguised));
        ASSERT_EQ(send("open " + quoted(disguised) + " alias " + alias), 0u) << name;
        EXPECT_NEAR(std::stoi(status(alias, "length")), 300, 60) << name;
        EXPECT_EQ(send("play " + alias + " wait"), 0u) << name;
        EXPECT_EQ(status(alias, "mode"), "stopped") << name;
        QThread::msleep(100);
    }
    EXPECT_EQ(send("close all"), 0u);
    const Capture c = read_capture(capture_);
    EXPECT_EQ(c.gaps(30).size(), 2u) << "three tones heard, with a pause between each two";
}

TEST_F(MciServiceTest, TheSaversLoopRepeatsTheMusicWithinATick) {
    const QString wav = path("loop.wav");
    ASSERT_TRUE(make_tone_wav(wav, 440, 0.4));
    BgmPlayer player(mci_, wav);
    player.bgm_ctl(BgmPlayer::start);
    ASSERT_TRUE(player.bgm_on());
    // Timer2's beat, run here by hand: a loop check every 100 ms for 1.5 s.
    QElapsedTimer clock;
    clock.start();
    for (int tick = 1; tick <= 15; ++tick) {
        while (clock.elapsed() < tick * 100) QThread::msleep(2);
        player.bgm_ctl(BgmPlayer::loop_check);
    }
    player.bgm_ctl(BgmPlayer::stop);
    EXPECT_EQ(send("status bgm mode"), 263u) << "stop closes the device";
    EXPECT_TRUE(reported_.empty());

    const Capture c = read_capture(capture_);
    const auto gaps = c.gaps(5);
    ASSERT_GE(gaps.size(), 2u) << "the music did not repeat";
    for (const auto& [from, to] : gaps) EXPECT_LT(c.ms_at(to - from), 150) << "a restart took longer than a tick";
}

TEST_F(MciServiceTest, PlayFromToPlaysThatStretchOnly) {
    const QString wav = path("tone.wav");
    ASSERT_TRUE(make_tone_wav(wav, 440, 1.0));
    ASSERT_EQ(send("open " + quoted(wav) + " alias bgm"), 0u);
    ASSERT_EQ(send("play bgm from 200 to 500 wait"), 0u);
    EXPECT_EQ(status("bgm", "mode"), "stopped");
    EXPECT_EQ(status("bgm", "position"), "500");
    ASSERT_EQ(send("seek bgm to end"), 0u);
    EXPECT_EQ(status("bgm", "position"), "1000");
    ASSERT_EQ(send("play bgm"), 0u) << "playing from the end is nothing to play";
    EXPECT_EQ(status("bgm", "mode"), "stopped");
    ASSERT_EQ(send("close bgm"), 0u);
    const Capture c = read_capture(capture_);
    const auto first = c.first_loud(), last = c.last_loud();
    ASSERT_TRUE(first && last);
    EXPECT_NEAR(c.ms_at(*last - *first), 300, 30);
}

TEST_F(MciServiceTest, PauseHoldsThePositionAndResumeGoesOn) {
    const QString wav = path("tone.wav");
    ASSERT_TRUE(make_tone_wav(wav, 440, 1.0));
    ASSERT_EQ(send("open " + quoted(wav) + " alias bgm"), 0u);
    ASSERT_EQ(send("play bgm"), 0u);
    QThread::msleep(300);
    ASSERT_EQ(send("pause bgm"), 0u);
    EXPECT_EQ(status("bgm", "mode"), "paused");
    const int held = std::stoi(status("bgm", "position"));
    QThread::msleep(300);
    EXPECT_EQ(std::stoi(status("bgm", "position")), held);
    EXPECT_EQ(status("bgm", "mode"), "paused") << "a paused device never runs out";
    ASSERT_EQ(send("resume bgm"), 0u);
    EXPECT_EQ(status("bgm", "mode"), "playing");
    ASSERT_GE(wait_until_not_playing("bgm").after_ms, 0);
    ASSERT_EQ(send("close bgm"), 0u);
    // In the sound's own time (the output may run behind the wall clock on a busy machine):
    // the tone is heard whole, in two parts with the pause's silence between them.
    const Capture c = read_capture(capture_);
    const auto first = c.first_loud(), last = c.last_loud();
    ASSERT_TRUE(first && last) << "the capture is silent";
    const auto gaps = c.gaps(50);
    ASSERT_EQ(gaps.size(), 1u) << "one pause";
    const double pause_ms = c.ms_at(gaps[0].second - gaps[0].first);
    EXPECT_NEAR(c.ms_at(*last - *first) - pause_ms, 1000, 40) << "nothing lost or played twice";
}

TEST_F(MciServiceTest, CommandErrorsCarryMciNumbers) {
    const QString wav = path("tone.wav");
    ASSERT_TRUE(make_tone_wav(wav, 440, 0.2));
    QFile text(path("notes.wav"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("this is a text file, not a sound\n");
    text.close();
    ASSERT_TRUE(QFile::copy(text.fileName(), path("notes.txt")));
    ASSERT_EQ(send("open " + quoted(wav) + " alias bgm"), 0u);

    const struct {
        std::string command;
        MCIERROR error;
    } cases[] = {
        {"open " + quoted(path("missing.wav")) + " alias other", 275},
        {"open " + quoted(path("notes.wav")) + " alias other", 296},  // the ending names a device that cannot read it
        {"open " + quoted(path("notes.txt")) + " alias other", 281},  // neither contents nor ending name a device
        {"open " + quoted(path("tone.wav")) + " alias BGM", 289},
        {"open " + quoted(path("tone.wav")) + " type nosuchtype alias other", 263},
        {"open \"" + path("tone.wav").toStdString() + " alias other", 294},
        {"open " + quoted(path("tone.wav")) + " alias", 269},
        {"warble bgm", 261},
        {"play nosuch", 263},
        {"play", 292},
        {"play bgm from 5000", 282},
        {"play bgm from x", 270},
        {"play bgm sideways", 259},
        {"seek bgm", 273},
        {"status bgm", 273},
        {"status all mode", 279},
        {"set bgm time format milliseconds", 274},
        {"", 267},
    };
    for (const auto& c : cases) {
        std::string reply = "unchanged";
        EXPECT_EQ(send(c.command, &reply), c.error) << c.command;
        EXPECT_EQ(reply, "") << c.command;
    }
    EXPECT_EQ(status("bgm", "mode"), "stopped") << "failed commands leave the open device alone";
    EXPECT_EQ(send("close all"), 0u);
    EXPECT_EQ(send("status bgm mode"), 263u) << "close all closed it";
}

TEST_F(MciServiceTest, MciExecuteReportsEveryFailureAndOnlyFailures) {
    EXPECT_FALSE(mci_.mciExecute("close bgm"));
    EXPECT_FALSE(mci_.mciExecute("fly bgm"));
    EXPECT_TRUE(mci_.mciExecute("close all"));
    EXPECT_EQ(reported_, (std::vector<MCIERROR>{263, 261}));
}

TEST_F(MciServiceTest, ACdTrackPlaysFromTheDiscImage) {
    const QString cue = write_cd_image(path("disc"), {2, 1});
    ASSERT_FALSE(cue.isEmpty());
    ASSERT_TRUE(write_cda(path("Track02.cda"), 2));
    ASSERT_TRUE(write_cda(path("Track09.cda"), 9));
    MciInterpreter cd(cue.toStdString(), nullptr);
    ASSERT_EQ(cd.mciSendStringA(("open " + quoted(path("Track02.cda")) + " alias bgm").c_str(), nullptr, 0, 0), 0u);
    char reply[80];
    ASSERT_EQ(cd.mciSendStringA("status bgm length", reply, sizeof reply, 0), 0u);
    EXPECT_NEAR(std::stoi(reply), 1000, 2) << "track 2 lasts one second; track 1 two";
    ASSERT_EQ(cd.mciSendStringA("play bgm wait", nullptr, 0, 0), 0u);
    ASSERT_EQ(cd.mciSendStringA("status bgm mode", reply, sizeof reply, 0), 0u);
    EXPECT_STREQ(reply, "stopped");
    EXPECT_EQ(cd.mciSendStringA(("open " + quoted(path("Track09.cda")) + " alias other").c_str(), nullptr, 0, 0), 282u)
        << "the disc has no track 9";
    ASSERT_EQ(cd.mciSendStringA("close all", nullptr, 0, 0), 0u);

    const Capture c = read_capture(capture_);
    const auto first = c.first_loud(), last = c.last_loud();
    ASSERT_TRUE(first && last) << "the tone of track 2 was not heard";
    EXPECT_NEAR(c.ms_at(*last - *first), 1000, 30);
}

// A track whose decode the mixer could not hold (here 680 MB of samples, 1.4 GB decoded):
// refused from its length, before any of it is read or copied.
TEST_F(MciServiceTest, ACdTrackTooLongToDecodeIsRefusedBeforeItIsRead) {
    const QString bin = path("long.bin");
    {
        QFile f(bin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(qint64(2352) * 290000));  // sparse: no disk space taken
    }
    QFile cue(path("long.cue"));
    ASSERT_TRUE(cue.open(QIODevice::WriteOnly));
    cue.write("FILE \"long.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
    cue.close();
    ASSERT_TRUE(write_cda(path("Track01.cda"), 1));
    MciInterpreter cd(path("long.cue").toStdString(), nullptr);
    EXPECT_EQ(cd.mciSendStringA(("open " + quoted(path("Track01.cda")) + " alias bgm").c_str(), nullptr, 0, 0), 296u);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    EXPECT_LT(usage.ru_maxrss / 1024, 300) << "MB at the most while the track was opened";
}

TEST_F(MciServiceTest, NoDiscMeansTheCdTrackFailsToOpen) {
    ASSERT_TRUE(write_cda(path("Track01.cda"), 1));
    MciInterpreter no_disc(path("no-such-image.cue").toStdString(), nullptr);
    EXPECT_EQ(no_disc.mciSendStringA(("open " + quoted(path("Track01.cda")) + " alias bgm").c_str(), nullptr, 0, 0),
              306u);
}

TEST_F(MciServiceTest, WithoutAnAudioDeviceEveryOpenFailsAtOnce) {
    qputenv("SDL_AUDIODRIVER", "no-such-driver");
    const QString wav = path("tone.wav"), mid = path("note.mid");
    ASSERT_TRUE(make_tone_wav(wav, 440, 0.2));
    ASSERT_TRUE(write_midi_note(mid, 0.2));
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(send("open " + quoted(wav) + " alias a"), 326u);
    EXPECT_EQ(send("open " + quoted(mid) + " alias b"), 343u);
    EXPECT_EQ(send("open " + quoted(wav) + " alias a"), 326u) << "a failed open leaves no device behind";
    EXPECT_LT(clock.elapsed(), 2000);
}

// The package only recommends the General MIDI soundfont. Without it a MIDI file fails to
// open, and the saver goes on without music. The test hides the soundfont's files from a
// second run of itself, in a mount namespace of its own, and that run checks the opens.
TEST_F(MciServiceTest, WithoutTheSoundfontAMidiFileFailsToOpenAndAWavStillPlays) {
    if (qEnvironmentVariableIsSet("GLIMMERFEN_SOUNDFONT_HIDDEN")) {
        ASSERT_FALSE(QFile::exists("/usr/share/sounds/sf2/FluidR3_GM.sf2"));
        const QString wav = path("tone.wav"), mid = path("note.mid");
        ASSERT_TRUE(make_tone_wav(wav, 440, 0.2));
        ASSERT_TRUE(write_midi_note(mid, 0.2));
        EXPECT_NE(send("open " + quoted(mid) + " alias bgm"), 0u);
        EXPECT_EQ(send("open " + quoted(wav) + " alias bgm"), 0u) << "the failed open left no device behind";
        EXPECT_EQ(send("close bgm"), 0u);
        return;
    }
    const QString empty = path("empty");
    ASSERT_TRUE(QDir().mkpath(empty));
    QStringList hide;
    for (const char* folder : {"/usr/share/sounds/sf2", "/etc/timidity"})
        if (QFileInfo(folder).isDir()) hide << QStringLiteral("mount --bind '%1' %2").arg(empty, folder);
    hide << QStringLiteral("exec '%1' --gtest_filter=%2.%3")
                .arg(QCoreApplication::applicationFilePath(),
                     ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name(),
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("GLIMMERFEN_SOUNDFONT_HIDDEN", "1");
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    // Root may make a mount namespace; anyone else, a user namespace that maps them to root.
    run.start("unshare", {"--map-root-user", "--mount", "sh", "-c", hide.join(" && ")});
    ASSERT_TRUE(run.waitForFinished(60000)) << run.readAll().toStdString();
    const QString out = QString::fromUtf8(run.readAll());
    if (out.contains("unshare: ")) GTEST_SKIP() << "no mount namespace here: " << out.toStdString();
    EXPECT_EQ(run.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
}

}  // namespace

namespace {

// FluidSynth's command line, at its default gain, renders `mid` to 44.1 kHz stereo 16-bit.
Capture render_with_fluidsynth(const QString& mid, const QString& raw) {
    QProcess p;
    p.start("fluidsynth", {"-n", "-i", "-q", "-r", "44100", "-T", "raw", "-O", "s16", "-E", "little", "-F", raw, mid});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return read_capture(raw);
}

// `file` opened and played to its end by a service of its own, heard in a fresh capture;
// `length`, when given, gets the length the service tells.
Capture play_alone(const QString& file, const QString& capture, std::string* length = nullptr) {
    QFile::remove(capture);
    capture_audio_to(capture);
    {
        MciInterpreter mci(std::string(), nullptr);
        const std::string path = "\"" + file.toStdString() + "\"";
        EXPECT_EQ(mci.mciSendStringA(("open " + path + " alias solo").c_str(), nullptr, 0, 0), 0u);
        char reply[32] = {};
        EXPECT_EQ(mci.mciSendStringA("status solo length", reply, sizeof reply, 0), 0u);
        if (length) *length = reply;
        EXPECT_EQ(mci.mciSendStringA("play solo wait", nullptr, 0, 0), 0u);
    }
    return read_capture(capture);
}

// A MIDI file rendered by FluidSynth's command line and played through the service, each
// with the frame of its first sound (none when silent).
struct BothRenderings {
    Capture reference, heard;
    std::optional<std::size_t> reference_start, heard_start;
};
BothRenderings render_both(const QString& mid, const QString& reference_raw, const QString& capture) {
    BothRenderings both{render_with_fluidsynth(mid, reference_raw), play_alone(mid, capture), {}, {}};
    both.reference_start = both.reference.first_loud();
    both.heard_start = both.heard.first_loud();
    return both;
}

// The root-mean-square level in decibels of full scale over [from, from + ms).
double level_db(const Capture& c, std::size_t from, double ms) {
    const std::size_t to = std::min(c.frames(), from + std::size_t(ms * 44.1));
    double sum = 0;
    for (std::size_t i = 2 * from; i < 2 * to; ++i) sum += double(c.samples[i]) * c.samples[i];
    return 10 * std::log10(sum / double(2 * (to - from)) / (32768.0 * 32768.0));
}

}  // namespace

// General MIDI files play at the level FluidSynth's command line gives them; loud chords are
// turned down, never cut flat at full scale. The first two fixtures stay below full scale on
// the command line. The third clips there (a tenth of its samples): a level without clipping
// cannot match that one, which must only stay below full scale.
TEST_F(MciServiceTest, MidiPlaysAtTheSynthesisersOwnLevelAndNeverAtFullScale) {
    struct Case {
        int channels, notes;
        bool same_level;
    } cases[] = {{2, 4, true}, {3, 4, true}, {15, 6, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.channels) + " channels of " + std::to_string(k.notes) + " keys");
        const QString mid = path(QString("chords%1.mid").arg(k.channels));
        ASSERT_TRUE(write_midi_chords(mid, k.channels, k.notes, 2.0));
        const auto [reference, heard, reference_start, heard_start] = render_both(mid, path("reference.raw"), capture_);
        ASSERT_TRUE(reference_start) << "the fluidsynth command line rendered nothing";
        ASSERT_TRUE(heard_start) << "the music made no sound";
        const auto full_scale = std::count_if(heard.samples.begin(), heard.samples.end(),
                                              [](std::int16_t v) { return v >= 32767 || v <= -32767; });
        EXPECT_EQ(full_scale, 0);
        // While the chords are held, leaving out their attack.
        if (k.same_level) {
            EXPECT_NEAR(level_db(heard, *heard_start + 13230, 1400),
                        level_db(reference, *reference_start + 13230, 1400), 3.0);
        }
    }
}

// Data bytes with the top bit set, as some real files have them: FluidSynth's command line
// takes each as the highest value (127), so a velocity of 0xCC plays as loud as 0x7F and a
// key of 0xCC sounds key 127, not key 76. Each case is a chord of 1.5 s, compared with what
// the command line renders for the same bytes.
TEST_F(MciServiceTest, DataBytesAbove127PlayAsTheCommandLinePlaysThem) {
    struct Case {
        const char* name;
        char program;
        std::string notes;  // note-on messages on channel 1, all at the chord's start
    } cases[] = {
        {"velocities above 127", 19, std::string("\x90\x48\xCC\x00\x4C\x80\x00\x4F\xFF", 9)},  // organ
        {"a key above 127", 81, std::string("\x90\xCC\x60", 3)},  // saw lead: it sounds up to key 127
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // No reverb or chorus; all notes off 1.5 s (1440 ticks) later, then the end.
        std::string track =
            std::string("\x00\xC0", 2) + k.program + std::string("\x00\xB0\x5B\x00\x00\xB0\x5D\x00\x00", 9) + k.notes;
        track += std::string("\x8B\x20\xB0\x7B\x00\x00\xFF\x2F\x00", 9);
        std::string file = std::string("MThd\0\0\0\x06\0\0\0\x01\x01\xE0MTrk\0\0\0", 21);
        file += char(track.size());
        file += track;
        const QString mid = path("high_bytes.mid");
        QFile out(mid);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly) &&
                    out.write(file.data(), qint64(file.size())) == qint64(file.size()));
        out.close();

        const auto [reference, heard, reference_start, heard_start] = render_both(mid, path("reference.raw"), capture_);
        ASSERT_TRUE(reference_start) << "the fluidsynth command line rendered nothing";
        ASSERT_TRUE(heard_start) << "the music made no sound";
        // From 0.3 s to 1.3 s into the chord: past its attack, before its end.
        const double expected = level_db(reference, *reference_start + 13230, 1000);
        const double level = level_db(heard, *heard_start + 13230, 1000);
        EXPECT_NEAR(level, expected, 3.0);
        std::printf("%s: heard %.1f dBFS, command line %.1f dBFS\n", k.name, level, expected);
    }
}

// 64-bit float WAVs, with the float format tag (sox) and as WAVE_FORMAT_EXTENSIBLE (ffmpeg),
// play as loud and as long as the 32-bit float file of the same tone.
TEST_F(MciServiceTest, A64BitFloatWavPlaysAsItsFloat32Version) {
    const QString f32 = path("tone_f32.wav");
    ASSERT_TRUE(make_tone(f32, 440, 1.0, {"-c:a", "pcm_f32le"}));
    const QString extensible = path("tone_f64_ext.wav"), plain = path("tone_f64.wav");
    ASSERT_TRUE(make_tone(extensible, 440, 1.0, {"-c:a", "pcm_f64le"}));
    ASSERT_EQ(QProcess::execute("sox", {f32, "-e", "floating-point", "-b", "64", plain}), 0);

    std::string reference_length;
    const Capture reference = play_alone(f32, capture_, &reference_length);
    const auto reference_start = reference.first_loud();
    ASSERT_TRUE(reference_start) << "the 32-bit float file made no sound";
    EXPECT_EQ(reference_length, "1000");
    const double expected = level_db(reference, *reference_start + 4410, 800);
    for (const QString& wav : {extensible, plain}) {
        SCOPED_TRACE(QFileInfo(wav).fileName().toStdString());
        std::string length;
        const Capture heard = play_alone(wav, capture_, &length);
        EXPECT_EQ(length, reference_length);
        const auto start = heard.first_loud();
        ASSERT_TRUE(start) << "the 64-bit float file made no sound";
        const double level = level_db(heard, *start + 4410, 800);
        EXPECT_NEAR(level, expected, 0.1);
        std::printf("%s: heard %.2f dBFS, 32-bit float %.2f dBFS\n", qPrintable(QFileInfo(wav).fileName()), level,
                    expected);
    }
}

TEST_F(MciServiceTest, MusicBeyondTheMixersLimitsIsRefusedOrClamped) {
    const auto write = [this](const QString& name, const std::string& bytes) {
        QFile f(path(name));
        return f.open(QIODevice::WriteOnly) && f.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
    };
    const auto le = [](std::uint32_t v, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
        return s;
    };
    // 8-bit mono at 1000 Hz, 12 MB: converted to the mixer's format whole, past 32 bits.
    const std::uint32_t n = 12'000'000;
    ASSERT_TRUE(write("slow.wav", "RIFF" + le(36 + n, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(1000, 4) +
                                      le(1000, 4) + le(1, 2) + le(8, 2) + "data" + le(n, 4) + std::string(n, '\x80')));
    // An AIFF behind a WAV's name: the waveaudio device reads RIFF WAVE only.
    ASSERT_TRUE(write(
        "aiff.wav",
        std::string("FORM\0\0\0\x2e"
                    "AIFFCOMM\0\0\0\x12\0\x01\0\0\0\x10\0\x08\x40\x0b\xfa\0\0\0\0\0\0\0SSND\0\0\0\x08\0\0\0\0\0\0\0\0",
                    54)));
    EXPECT_EQ(send("open " + quoted(path("slow.wav")) + " alias a"), 296u);
    EXPECT_EQ(send("open " + quoted(path("aiff.wav")) + " alias b"), 296u);

    // One tick of the longest tempo, then 2^28 - 1 ticks: about 4.5 * 10^12 ms.
    const std::string track = std::string("\0\xff\x51\x03\xff\xff\xff\x8f\xff\xff\x7f\xff\x2f\0", 14);
    ASSERT_TRUE(
        write("long.mid", std::string("MThd\0\0\0\x06\0\0\0\x01\0\x01MTrk\0\0\0", 21) + char(track.size()) + track));
    ASSERT_EQ(send("open " + quoted(path("long.mid")) + " alias c"), 0u);
    EXPECT_EQ(status("c", "length"), "4294967295") << "the longest length MCI can tell";
    EXPECT_EQ(send("close all"), 0u);
}
