// The settings' text rules against a store of plain texts, as any front end's store is.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "option_defaults.h"
#include "rules/saver_option.h"
#include "rules/settings_store.h"

using namespace glimmerfen;

namespace {

// Loading and saving are both compared with this list as a whole, so a key that is missing,
// doubled or out of place in either one fails the test.
const std::vector<std::string> kTableOrder = {"PlaySize",      "BgmName",   "MovName",     "BGColor",     "MovVol",
                                              "Muteflg",       "Dateflg",   "Timeflg",     "Strflg",      "LblStr",
                                              "LblColor",      "LblBColor", "LblFontSize", "LblFontName", "LblFontBold",
                                              "LblFontItalic", "LblPos"};

// Texts by "section/key", with every call written down.
struct TextStore final : SettingsStore {
    std::map<std::string, std::string> texts;
    std::vector<std::string> reads, saves;
    std::map<std::string, std::string> fallbacks;
    // Makes flush report failure only; save still takes the texts, as its void result gives it no
    // way to refuse.
    bool refuses = false;
    int flushes = 0;

    std::string read(const std::string& section, const std::string& key, const std::string& fallback) override {
        reads.push_back(key);
        // Kept by key alone, so the tests can check which default text the loader passes even
        // where the store holds a value.
        fallbacks[key] = fallback;
        const auto it = texts.find(section + "/" + key);
        // Only a missing key gives the fallback. A key stored with an empty text returns that
        // empty text, a difference the LblFontName case depends on.
        return it == texts.end() ? fallback : it->second;
    }
    void save(const std::string& section, const std::string& key, const std::string& value) override {
        saves.push_back(key);
        texts[section + "/" + key] = value;
    }
    bool flush() override {
        ++flushes;
        return !refuses;
    }
};

}  // namespace

TEST(SaverOptionRules, ReadsEveryKeyOfSectionOptionInOrderWithItsDefaultText) {
    TextStore store;
    // The rows cover a valid number, a text that is present but empty, a text that is no number, a
    // key under a foreign section and a text beyond ASCII. All other keys are missing.
    store.texts = {{"Option/MovVol", "-1000"},
                   {"Option/LblFontName", ""},
                   {"Option/LblPos", "x"},
                   {"Other/PlaySize", "3"},
                   {"Option/LblStr", "日本語 & text"}};
    SaverOption o;
    load_option(o, store);
    EXPECT_EQ(store.reads, kTableOrder);
    EXPECT_EQ(store.fallbacks["MovVol"], "-600");
    EXPECT_EQ(store.fallbacks["LblFontName"], "System");
    EXPECT_EQ(store.fallbacks["BgmName"], "");
    // Starting from the full defaults makes the comparison cover each field, also those for which
    // the store has no text.
    SaverOption expected = documented_defaults();
    expected.MovVol = -1000;
    expected.LblFontName = "";  // present and empty: never the default
    expected.LblStr = "日本語 & text";
    EXPECT_EQ(o, expected) << "LblPos 'x' is no number and takes its default; another section is not read";
}

TEST(SaverOptionRules, SavesEveryFieldInOrderAsPlainDecimalTextThenFlushes) {
    SaverOption o = documented_defaults();
    // The lowest 32-bit value, written as a difference because 2147483648 does not fit an int
    // before the minus sign is applied. The next line uses the lowest 16-bit value.
    o.BGColor = -2147483647 - 1;
    o.LblFontSize = -32768;
    // The blanks at both ends belong to the text and must come back from the store untrimmed.
    o.LblStr = " 前後に空白 ";
    TextStore store;
    EXPECT_TRUE(save_option(o, store));
    EXPECT_EQ(store.saves, kTableOrder);
    EXPECT_EQ(store.flushes, 1);
    EXPECT_EQ(store.texts["Option/MovVol"], "-600");
    EXPECT_EQ(store.texts["Option/BGColor"], "-2147483648");
    EXPECT_EQ(store.texts["Option/LblFontSize"], "-32768");
    EXPECT_EQ(store.texts["Option/LblColor"], "16777215");
    EXPECT_EQ(store.texts["Option/LblStr"], " 前後に空白 ");
    EXPECT_EQ(store.texts["Option/BgmName"], "") << "an empty text is saved, not left out";

    // Loads what was just saved into a fresh object, so the limits, the blanks and the empty texts
    // must all survive the way through text and back.
    SaverOption back;
    load_option(back, store);
    EXPECT_EQ(back, o);

    // The texts are handed over as before and only flush fails, so the result has to come from
    // flush.
    store.refuses = true;
    EXPECT_FALSE(save_option(o, store)) << "a refused flush is the save's result";
}
