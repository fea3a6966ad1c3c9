#pragma once
// The settings record: every choice of the settings dialog, kept in the store as text.
// Texts are UTF-8.
#include <cstdint>
#include <string>

namespace glimmerfen {

class SettingsStore;

// Fields are named after their store keys and listed in the store's order.
struct SaverOption {
    std::int16_t PlaySize = 0;  // 0 = 50 %, 1 = 100 %, 2 = 200 %, 3 = full screen
    std::string BgmName;        // background music file; empty: no music
    std::string MovName;        // movie file
    std::int32_t BGColor = 0;   // 0x00BBGGRR
    std::int32_t MovVol = 0;    // 0 loudest the dialog offers, -1000 quietest
    std::int16_t Muteflg = 0;   // flags: non-zero is on
    std::int16_t Dateflg = 0;
    std::int16_t Timeflg = 0;
    std::int16_t Strflg = 0;
    std::string LblStr;            // the caption's fixed text
    std::int32_t LblColor = 0;     // caption text colour, 0x00BBGGRR
    std::int32_t LblBColor = 0;    // colour behind the caption
    std::int16_t LblFontSize = 0;  // points
    std::string LblFontName;
    std::int16_t LblFontBold = 0;
    std::int16_t LblFontItalic = 0;
    std::int16_t LblPos = 0;  // 0 top left, 1 top right, 2 bottom left, 3 bottom right

    bool operator==(const SaverOption&) const = default;
};

// Fills every field from the store, each absent key taking its default.
// A stored text that is no number, or does not fit its field, also takes the default.
void load_option(SaverOption& option, SettingsStore& store);

// Writes all 17 fields, each key by its own call, then makes the write last.
// False when the store refused it; the earlier stored values are then kept.
[[nodiscard]] bool save_option(const SaverOption& option, SettingsStore& store);

}  // namespace glimmerfen
