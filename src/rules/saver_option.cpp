/*
 * Moves the settings between SaverOption and the store, both ways driven by the kKeys table, so
 * that loading and saving agree on names and order. Numbers travel as decimal text, strings
 * unchanged. A field without a row in the table is neither loaded nor saved.
 */
#include "saver_option.h"

#include <string>
#include <type_traits>
#include <variant>

#include "settings_store.h"
#include "whole_number.h"

namespace glimmerfen {
namespace {

const std::string kSection = "Option";

// One row of the store's table: key, default text, and the field it fills.
struct Key {
    const char* name;
    const char* fallback;
    // The member pointer's type also selects the conversion: 16-bit number, 32-bit number or plain
    // text.
    std::variant<std::int16_t SaverOption::*, std::int32_t SaverOption::*, std::string SaverOption::*> field;
};

// The default of a number field must itself convert to that field's type, as to_whole falls back
// on it with no further handler.
const Key kKeys[] = {
    {"PlaySize", "1", &SaverOption::PlaySize},
    {"BgmName", "", &SaverOption::BgmName},
    {"MovName", "", &SaverOption::MovName},
    {"BGColor", "0", &SaverOption::BGColor},
    {"MovVol", "-600", &SaverOption::MovVol},
    {"Muteflg", "0", &SaverOption::Muteflg},
    {"Dateflg", "0", &SaverOption::Dateflg},
    {"Timeflg", "0", &SaverOption::Timeflg},
    {"Strflg", "0", &SaverOption::Strflg},
    {"LblStr", "", &SaverOption::LblStr},
    {"LblColor", "16777215", &SaverOption::LblColor},
    {"LblBColor", "0", &SaverOption::LblBColor},
    {"LblFontSize", "12", &SaverOption::LblFontSize},
    {"LblFontName", "System", &SaverOption::LblFontName},
    {"LblFontBold", "0", &SaverOption::LblFontBold},
    {"LblFontItalic", "0", &SaverOption::LblFontItalic},
    {"LblPos", "3", &SaverOption::LblPos},
};

// Text that does not convert gives the key's default instead of failing the load, so an unreadable
// PlaySize becomes 1. The field's size picks the 16-bit or 32-bit conversion.
template <typename Int>
Int to_whole(const std::string& text, const char* fallback) {
    try {
        if constexpr (sizeof(Int) == 2)
            return cint16(text);
        else
            return cint32(text);
    } catch (const ConversionError&) {
        if constexpr (sizeof(Int) == 2)
            return cint16(fallback);
        else
            return cint32(fallback);
    }
}

}  // namespace

void load_option(SaverOption& option, SettingsStore& store) {
    for (const Key& key : kKeys) {
        const std::string text = store.read(kSection, key.name, key.fallback);
        // The lambda is compiled once for each field type, and the pointer held in the row picks
        // the one that runs.
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(option.*member)>;
                if constexpr (std::is_same_v<T, std::string>)
                    option.*member = text;
                else
                    option.*member = to_whole<T>(text, key.fallback);
            },
            key.field);
    }
}

bool save_option(const SaverOption& option, SettingsStore& store) {
    for (const Key& key : kKeys) {
        // Both branches yield a std::string, since std::visit needs one result type for all
        // alternatives.
        const std::string text = std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(option.*member)>;
                if constexpr (std::is_same_v<T, std::string>)
                    return option.*member;
                else
                    return std::to_string(option.*member);
            },
            key.field);
        store.save(kSection, key.name, text);
    }
    // The saves in the loop report nothing here; success is judged by this flush alone.
    return store.flush();
}

}  // namespace glimmerfen
