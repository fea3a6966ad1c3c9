#pragma once
// A trimmed soundfont as a file FluidSynth's own soundfont loader can open: a name the
// loader's file callbacks resolve to the trimmed head and tail in memory and the sample chunk
// read in place from the original file. The samples of the presets the synthesiser keeps are
// read when it loads them, and never copied whole.
#include <memory>
#include <optional>
#include <string>

#include "midi_length.h"
#include "soundfont_trim.h"

typedef struct _fluid_hashtable_t fluid_settings_t;
typedef struct _fluid_synth_t fluid_synth_t;

namespace glimmerfen {

// The soundfont at `path` cut down to what `used` plays; nullopt if it cannot be read or is
// not a well-formed soundfont.
std::optional<TrimmedSoundfont> trim_soundfont_file(const std::string& path, const MidiInstruments& used);

class TrimmedSoundfontFile {
public:
    // `original` is the path of the soundfont `trimmed` was cut from.
    TrimmedSoundfontFile(std::string original, TrimmedSoundfont trimmed);
    // The synthesiser may reopen the file until it is deleted: outlive it.
    ~TrimmedSoundfontFile();
    TrimmedSoundfontFile(const TrimmedSoundfontFile&) = delete;
    TrimmedSoundfontFile& operator=(const TrimmedSoundfontFile&) = delete;

    // What to pass to fluid_synth_sfload.
    const std::string& name() const { return name_; }

    // Lets `synth` open these names (once per synthesiser, before loading any).
    static void add_loader(fluid_synth_t* synth, fluid_settings_t* settings);

private:
    std::string name_;
};

}  // namespace glimmerfen
