// The trimmed soundfont sounds the same as the whole one: FluidSynth renders a file with
// chords and drums from each, and every sample of the two renderings is equal.
#include <fluidsynth.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>

#include "audio_kit.h"
#include "mci/midi_length.h"
#include "mci/trimmed_soundfont_file.h"

namespace glimmerfen {
namespace {

constexpr const char* kSoundfont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

// Two seconds of the file from the soundfont `font` (a path, or a trimmed file's name).
std::vector<float> render(const std::string& midi, const std::string& font) {
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
    fluid_settings_setstr(settings, "player.timing-source", "sample");
    fluid_synth_t* synth = new_fluid_synth(settings);
    TrimmedSoundfontFile::add_loader(synth, settings);
    std::vector<float> out;
    if (fluid_synth_sfload(synth, font.c_str(), 1) != FLUID_FAILED) {
        fluid_player_t* player = new_fluid_player(synth);
        fluid_player_add_mem(player, midi.data(), midi.size());
        fluid_player_play(player);
        out.resize(2 * 44100 * 2);
        for (std::size_t at = 0; at < out.size(); at += 2 * 441)
            fluid_synth_write_float(synth, 441, out.data() + at, 0, 2, out.data() + at, 1, 2);
        fluid_player_stop(player);
        delete_fluid_player(player);
    }
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return out;
}

TEST(TrimmedSoundfont, SoundsAsTheWholeSoundfontDoes) {
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid_set_log_function(level, nullptr, nullptr);
    if (!QFile::exists(kSoundfont)) GTEST_SKIP() << "no General MIDI soundfont";
    QTemporaryDir dir;
    const QString path = dir.filePath("chords.mid");
    ASSERT_TRUE(testing::write_midi_chords(path, 5, 3, 1.0, true));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const std::string midi(bytes.constData(), std::size_t(bytes.size()));

    std::optional<TrimmedSoundfont> t = trim_soundfont_file(kSoundfont, midi_instruments(midi));
    ASSERT_TRUE(t);
    EXPECT_LT(t->tail.size(), 100'000u);  // a few presets of the hundreds the font holds
    const TrimmedSoundfontFile file(kSoundfont, std::move(*t));
    const std::vector<float> whole = render(midi, kSoundfont), cut = render(midi, file.name());
    ASSERT_FALSE(whole.empty());
    ASSERT_EQ(cut.size(), whole.size());
    float loudest = 0;
    for (float v : whole) loudest = std::max(loudest, std::fabs(v));
    EXPECT_GT(loudest, 0.05f);  // the music sounds
    EXPECT_TRUE(cut == whole);
}

}  // namespace
}  // namespace glimmerfen
