// The soundfont trimming, on a tiny soundfont built here: which presets, instrument zones and
// modulators are kept for the keys a file plays, and which files are refused.
#include "mci/soundfont_trim.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "mci/little_endian.h"

namespace glimmerfen {
namespace {

// Appending twenty NULs before cutting makes every result exactly 20 bytes: a short name is
// padded, a longer one truncated. contents() reads the name back up to its first NUL, so test
// names must stay below 20 characters.
std::string name20(const std::string& name) { return (name + std::string(20, '\0')).substr(0, 20); }
// The size field counts the body alone. An odd body gets one NUL after it that the size leaves
// out, but an enclosing chunk counts that byte: the 999 sample bytes add 8 + 1000 to their LIST.
std::string chunk(const std::string& id, const std::string& body) {
    std::string out = id;
    put_le32(out, std::uint32_t(body.size()));
    return out + body + (body.size() % 2 ? std::string(1, '\0') : "");
}

// A zone: its key range (lo > hi for none), its link (instrument or sample, -1 for a global
// zone) and whether it carries a modulator.
struct Zone {
    int lo, hi, link;
    bool modulated = false;
};
struct Header {
    std::string name;
    int bank, program;  // presets only
    std::vector<Zone> zones;
};

// Generator numbers of the SoundFont format. The first two link a zone to its instrument or
// sample, the third limits it to a range of keys.
constexpr int kInstrument = 41, kSampleId = 53, kKeyRange = 43;

// The four lists of one level (headers, zones, modulators, generators).
std::string level(const std::vector<Header>& headers, bool presets, const char* ids[4]) {
    std::string h, bags, mods, gens;
    // Records where the next zone's generators and modulators begin, as record indexes (4 and 10
    // bytes a record). It must run before the zone adds its own, because a zone ends where the
    // following one starts.
    const auto bag = [&] {
        put_le16(bags, int(gens.size() / 4));
        put_le16(bags, int(mods.size() / 10));
    };
    for (const Header& header : headers) {
        h += name20(header.name);
        if (presets) {
            put_le16(h, header.program);
            put_le16(h, header.bank);
        }
        // The index of this header's first zone, so it is taken before the loop below adds any.
        // For kPresets the headers get 0, 1 and 2, and the closing record 5.
        put_le16(h, int(bags.size() / 4));
        if (presets) h += std::string(12, '\0');
        for (const Zone& z : header.zones) {
            bag();
            // The explicit length keeps the NUL bytes, at which a plain literal would end.
            if (z.modulated) mods += std::string("\x02\x05\x30\x00\x10\x00\x00\x00\x00\x00", 10);
            // The format wants a key range first in its zone and the link last. The low key goes
            // in the low byte: 48 to 127 is stored as 0x7F30.
            if (z.lo <= z.hi) {
                put_le16(gens, kKeyRange);
                put_le16(gens, z.lo | z.hi << 8);
            }
            put_le16(gens, 48);  // an attenuation, so that every zone has a generator of its own
            put_le16(gens, 10);
            if (z.link >= 0) {
                put_le16(gens, presets ? kInstrument : kSampleId);
                put_le16(gens, z.link);
            }
        }
    }
    // Each list closes with an extra record. This one's zone index ends the last real header, and
    // the extra bag() ends the last real zone; without them neither would have an upper bound.
    h += name20(presets ? "EOP" : "EOI");
    if (presets) h += std::string(4, '\0');
    put_le16(h, int(bags.size() / 4));
    if (presets) h += std::string(12, '\0');
    bag();
    mods += std::string(10, '\0');
    gens += std::string(4, '\0');
    return chunk(ids[0], h) + chunk(ids[1], bags) + chunk(ids[2], mods) + chunk(ids[3], gens);
}

// The last number of a zone is an index into kInstruments. "Other" and "Standard" both link to
// instrument 2, which lets a test see a shared instrument kept once.
const std::vector<Header> kPresets{{"Piano", 0, 0, {{1, 0, 0}}},
                                   {"Other", 0, 5, {{1, 0, 2}}},
                                   {"Standard", 128, 0, {{1, 0, -1}, {0, 47, 1, true}, {48, 127, 2}}}};
// Here the links are sample numbers, and bank and program go unused. "Lead" has no key range, so
// its zone answers to any key, while "Kit" answers only to 36, 38 and 42.
const std::vector<Header> kInstruments{
    {"Piano", 0, 0, {{1, 0, -1, true}, {0, 59, 0, true}, {60, 127, 1}}},
    {"Kit", 0, 0, {{36, 36, 2}, {38, 38, 3, true}, {42, 42, 0}}},
    {"Lead", 0, 0, {{1, 0, 1}}},
};

std::string soundfont(const std::vector<Header>& presets = kPresets,
                      const std::vector<Header>& instruments = kInstruments) {
    const char* preset_ids[4] = {"phdr", "pbag", "pmod", "pgen"};
    const char* instrument_ids[4] = {"inst", "ibag", "imod", "igen"};
    std::string shdr;
    for (int s = 0; s < 5; ++s) {
        shdr += name20(s < 4 ? "s" + std::to_string(s) : "EOS");
        // Every field gets a different value, so a sample header that was altered or moved would
        // show in the comparison of the tails.
        for (int f = 0; f < 5; ++f) put_le32(shdr, std::uint32_t(s * 100 + f));
        shdr += std::string(6, '\0');
    }
    const std::string info = chunk("LIST", "INFO" + chunk("ifil", std::string("\x02\x00\x01\x00", 4)));
    // An odd length, so that the padding byte is part of what the trimming has to carry over.
    const std::string sdta = chunk("LIST", "sdta" + chunk("smpl", std::string(999, '\x7F')));
    const std::string pdta = chunk("LIST", "pdta" + level(presets, true, preset_ids) +
                                               level(instruments, false, instrument_ids) + chunk("shdr", shdr));
    return chunk("RIFF", "sfbk" + info + sdta + pdta);
}

std::optional<TrimmedSoundfont> trim(const std::string& font, const std::vector<SoundfontPresetUse>& uses) {
    const SoundfontRead read = [&](std::uint64_t at, std::uint32_t n) -> std::optional<std::string> {
        // substr throws when it starts past the end, so that case becomes a failed read. A read
        // that starts inside but runs over the end returns fewer bytes than asked.
        if (at > font.size()) return std::nullopt;
        return font.substr(at, n);
    };
    return trim_soundfont(read, font.size(), uses);
}

// The result holds only the new head and tail; the samples are still taken from the font, which
// must be the same one that was trimmed.
std::string whole(const std::string& font, const TrimmedSoundfont& t) {
    return t.head + font.substr(t.samples_offset, t.samples_length) + t.tail;
}

// The kept presets and instruments of a trimmed file, as "Name: zones", each zone its
// sample or instrument number ("g" for a global zone) and "+m" where it has a modulator.
std::vector<std::string> contents(const std::string& file) {
    const std::size_t at = file.find("phdr");
    std::vector<std::string> out;
    std::string_view lists[8];
    std::size_t pos = at;
    // Walks the eight lists in file order, four for presets and then four for instruments. No
    // padding is skipped because all their record sizes are even. The views point into the file,
    // which has to outlive them.
    for (auto& list : lists) {
        const std::uint32_t n = le32(file, pos + 4);
        list = std::string_view(file).substr(pos + 8, n);
        pos += 8 + n;
    }
    for (int lvl = 0; lvl < 2; ++lvl) {
        const std::string_view headers = lists[4 * lvl], bags = lists[4 * lvl + 1], gens = lists[4 * lvl + 3];
        const std::size_t size = lvl == 0 ? 38 : 22, bag_field = lvl == 0 ? 24 : 20;
        // Stops before the closing record, which serves only as the upper bound of the last
        // header's zones. A file with nothing but closing records gives no lines.
        for (std::size_t h = 0; h + 1 < headers.size() / size; ++h) {
            std::string line = std::string(headers.substr(h * size, 20).data()) + ":";
            for (std::size_t b = le16(headers, h * size + bag_field); b < le16(headers, (h + 1) * size + bag_field);
                 ++b) {
                std::string zone = "g";
                for (std::size_t g = le16(bags, b * 4); g < le16(bags, b * 4 + 4); ++g)
                    if (le16(gens, g * 4) == (lvl == 0 ? kInstrument : kSampleId))
                        zone = std::to_string(le16(gens, g * 4 + 2));
                // A zone has a modulator when the next zone's modulator index is higher than its
                // own.
                if (le16(bags, b * 4 + 2) < le16(bags, b * 4 + 6)) zone += "+m";
                line += " " + zone;
            }
            out.push_back(line);
        }
    }
    return out;
}

std::bitset<128> keys(std::initializer_list<int> list) {
    std::bitset<128> out;
    for (int k : list) out.set(std::size_t(k));
    return out;
}

TEST(SoundfontTrim, KeepsThePresetsChosenAndTheZonesOfTheKeysPlayed) {
    struct Case {
        const char* what;
        std::vector<SoundfontPresetUse> uses;
        std::vector<std::string> kept;
    };
    // Kept instruments are renumbered, samples are not. In the drums case Kit goes from 1 to 0 and
    // Lead from 2 to 1, as Piano is dropped, yet Kit's zones still name samples 3 and 0. Key 50
    // has no zone in Kit and is what keeps Lead.
    const std::vector<Case> cases{
        {"a low key: the global zone and the low zone", {{0, 0, keys({40})}}, {"Piano: 0", "Piano: g+m 0+m"}},
        {"both halves", {{0, 0, keys({40, 70})}}, {"Piano: 0", "Piano: g+m 0+m 1"}},
        {"drums: the preset's global zone and the zones of the notes struck",
         {{128, 0, keys({38, 42, 50})}},
         {"Standard: g 0+m 1", "Kit: 3+m 0", "Lead: 1"}},
        {"a missing kit plays kit 0", {{128, 25, keys({36})}}, {"Standard: g 0+m", "Kit: 2"}},
        {"a missing bank plays bank 0's program", {{8, 5, keys({60})}}, {"Other: 0", "Lead: 1"}},
        {"a missing program plays the piano", {{3, 99, keys({70})}}, {"Piano: 0", "Piano: g+m 1"}},
        {"a program chosen and never sounded keeps its preset only", {{0, 0, {}}}, {"Piano:"}},
        {"two uses of one preset and the instrument shared",
         {{0, 5, keys({1})}, {128, 0, keys({100})}},
         {"Other: 0", "Standard: g 0", "Lead: 1"}},
        {"nothing played", {}, {}},
    };
    const std::string font = soundfont();
    for (const Case& c : cases) {
        const std::optional<TrimmedSoundfont> t = trim(font, c.uses);
        ASSERT_TRUE(t) << c.what;
        const std::string file = whole(font, *t);
        EXPECT_EQ(contents(file), c.kept) << c.what;
        // A well-formed file of its stated size, the samples and their headers as they were.
        EXPECT_EQ(file.size(), t->size());
        EXPECT_EQ(le32(file, 4), file.size() - 8);
        // Searching from INFO skips the first LIST, so this finds the one that holds the samples.
        EXPECT_EQ(t->samples_offset, font.find("LIST", font.find("INFO")));
        EXPECT_EQ(file.substr(file.find("shdr")), font.substr(font.find("shdr")));
        // Trimming again keeps the same.
        const std::optional<TrimmedSoundfont> again = trim(file, c.uses);
        ASSERT_TRUE(again) << c.what;
        EXPECT_EQ(contents(whole(file, *again)), c.kept) << c.what;
    }
}

TEST(SoundfontTrim, MalformedFilesAreRefused) {
    const std::string font = soundfont();
    // Both uses sound a key, so the linked instruments and samples are actually needed.
    const std::vector<SoundfontPresetUse> all{{0, 0, keys({40})}, {128, 0, keys({36})}};
    std::vector<std::pair<const char*, std::string>> bad{
        {"empty", ""},
        {"not a soundfont", "RIFF\x04\x00\x00\x00WAVE"},
        {"cut short", font.substr(0, font.size() - 30)},
        {"no preset data", font.substr(0, font.find("LIST", font.find("sdta")))},
        {"a preset linked to a missing instrument", soundfont({{"Piano", 0, 0, {{1, 0, 7}}}})},
        {"a zone linked to a missing sample",
         soundfont(kPresets, {{"Piano", 0, 0, {{1, 0, 9}}}, {"Kit", 0, 0, {}}, {"Lead", 0, 0, {}}})},
    };
    std::string overrun = font;  // the first preset's zones run past the zone list
    // Skips the 8-byte chunk header and 24 bytes of name, program and bank to reach the first zone
    // index. It becomes 90 where the list has 6 records and the next preset starts at 1.
    overrun[overrun.find("phdr") + 8 + 24] = char(90);
    bad.emplace_back("zones out of order", overrun);
    std::string odd = font;  // a list whose size is not a whole number of records
    // The six records take 24 bytes, so the stated size becomes 25, which 4 does not divide.
    odd[odd.find("pbag") + 4] += 1;
    bad.emplace_back("a list of part records", odd);
    for (const auto& [what, file] : bad) EXPECT_FALSE(trim(file, all)) << what;
}

}  // namespace
}  // namespace glimmerfen
