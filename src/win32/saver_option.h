#pragma once
// The settings record with UTF-8 texts, and its text rules: the 17 keys in the store's
// order, their defaults, and each field's conversion to and from its stored text.
// Free of any toolkit and of Windows: the same rules as the Linux record, which still
// holds toolkit strings.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace glimmerfen::win32 {

struct SaverOption {
    std::int16_t PlaySize = 0;     // 0 = 50 %, 1 = 100 %, 2 = 200 %, 3 = full screen
    std::string BgmName;           // background music file; empty: no music
    std::string MovName;           // movie file
    std::int32_t BGColor = 0;      // 0x00BBGGRR
    std::int32_t MovVol = 0;       // hundredths of a decibel: 0 loudest the dialog offers, -1000 quietest
    std::int16_t Muteflg = 0;      // flags: non-zero is on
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
    std::int16_t LblPos = 0;       // 0 top left, 1 top right, 2 bottom left, 3 bottom right

    bool operator==(const SaverOption&) const = default;
};

// The store's question for one key: its text, or nothing when the key is absent.
using ReadKey = std::function<std::optional<std::string>(const char* key)>;

// Fills every field; an absent key takes its default, and so does a stored text that is
// no number or does not fit its field. A key that is present and empty stays empty.
void load_option(SaverOption& option, const ReadKey& read);

// The 17 keys with their texts, in the store's order: numbers in plain decimal.
std::vector<std::pair<const char*, std::string>> option_texts(const SaverOption& option);

}  // namespace glimmerfen::win32
