#include "soundfont_trim.h"

#include <algorithm>
#include <array>
#include <map>
#include <string_view>

#include "little_endian.h"

namespace glimmerfen {
namespace {

// Generator numbers: the key range a zone answers to, and what a zone plays.
constexpr std::uint16_t kKeyRange = 43;
constexpr std::uint16_t kInstrument = 41;
constexpr std::uint16_t kSampleId = 53;
constexpr int kDrumBank = 128;

// One list of fixed-size records of the preset data; the last is the terminal record.
struct Records {
    std::string_view bytes;
    std::size_t size = 0;
    std::size_t count() const { return bytes.size() / size; }
    std::string_view at(std::size_t i) const { return bytes.substr(i * size, size); }
    std::uint16_t field16(std::size_t i, std::size_t offset) const { return le16(bytes, i * size + offset); }
};

// Headers (presets or instruments) over their zones (bags), each zone over a run of
// modulators and generators. Checks that every run lies inside its list.
struct Level {
    Records headers, bags, mods, gens;
    std::size_t bag_field = 0;  // where a header keeps its first zone's index

    std::size_t header_count() const { return headers.count() - 1; }
    std::size_t first_bag(std::size_t h) const { return headers.field16(h, bag_field); }
    std::size_t first_gen(std::size_t b) const { return bags.field16(b, 0); }
    std::size_t first_mod(std::size_t b) const { return bags.field16(b, 2); }

    bool well_formed() const {
        for (const Records* r : {&headers, &bags, &mods, &gens})
            if (r->bytes.size() % r->size != 0 || r->count() == 0) return false;
        for (std::size_t h = 0; h < header_count(); ++h)
            if (first_bag(h) > first_bag(h + 1)) return false;
        if (first_bag(header_count()) > bags.count() - 1) return false;
        for (std::size_t b = 0; b + 1 < bags.count(); ++b)
            if (first_gen(b) > first_gen(b + 1) || first_mod(b) > first_mod(b + 1)) return false;
        return first_gen(bags.count() - 1) <= gens.count() - 1 && first_mod(bags.count() - 1) <= mods.count() - 1;
    }

    // The zone's key range as a mask, and the index its last generator links to (an
    // instrument or a sample) or -1 for a zone that links to nothing.
    std::pair<std::bitset<128>, long> zone(std::size_t b, std::uint16_t link) const {
        std::bitset<128> keys;
        keys.set();
        long target = -1;
        for (std::size_t g = first_gen(b); g < first_gen(b + 1); ++g) {
            const std::uint16_t oper = gens.field16(g, 0), amount = gens.field16(g, 2);
            if (oper == kKeyRange) {
                keys.reset();
                for (int k = amount & 0xFF; k <= std::min(127, amount >> 8); ++k) keys.set(std::size_t(k));
            } else if (oper == link) {
                target = amount;
            }
        }
        return {keys, target};
    }
};

// Writes the kept zones of one level, with the link generator's value renumbered by `relink`.
struct LevelWriter {
    std::string headers, bags, mods, gens;

    void header(const Level& in, std::size_t h) {
        std::string record(in.headers.at(h));
        set_le16(record, in.bag_field, std::uint32_t(bags.size() / 4));
        headers += record;
    }
    void zone(const Level& in, std::size_t b, std::uint16_t link, const std::map<long, std::size_t>& relink) {
        put_le16(bags, std::uint32_t(gens.size() / 4));
        put_le16(bags, std::uint32_t(mods.size() / 10));
        for (std::size_t m = in.first_mod(b); m < in.first_mod(b + 1); ++m) mods += in.mods.at(m);
        for (std::size_t g = in.first_gen(b); g < in.first_gen(b + 1); ++g) {
            std::string record(in.gens.at(g));
            if (in.gens.field16(g, 0) == link && !relink.empty()) {
                const auto to = relink.find(in.gens.field16(g, 2));
                set_le16(record, 2, to == relink.end() ? 0u : std::uint32_t(to->second));
            }
            gens += record;
        }
    }
    void finish(const Level& in) {
        header(in, in.header_count());
        put_le16(bags, std::uint32_t(gens.size() / 4));
        put_le16(bags, std::uint32_t(mods.size() / 10));
        mods += in.mods.at(in.mods.count() - 1);
        gens += in.gens.at(in.gens.count() - 1);
    }
};

void put_chunk(std::string& out, const char* id, const std::string& body) {
    out.append(id, 4);
    put_le32(out, std::uint32_t(body.size()));
    out += body;
}

// The zones of header `h` to keep for `keys`: the global zone (a first zone that links to
// nothing) and every linked zone whose key range meets them. Each kept linked zone adds the
// keys it answers to its target's.
template <typename Keep>
void kept_zones(const Level& level, std::size_t h, std::uint16_t link, const std::bitset<128>& keys, Keep keep) {
    for (std::size_t b = level.first_bag(h); b < level.first_bag(h + 1); ++b) {
        const auto [range, target] = level.zone(b, link);
        if (target < 0) {
            if (b == level.first_bag(h)) keep(b, target, std::bitset<128>{});
            continue;
        }
        if ((range & keys).any()) keep(b, target, range & keys);
    }
}

using KeysByPreset = std::map<std::size_t, std::bitset<128>>;
using KeysByInstrument = std::map<long, std::bitset<128>>;

// The chunks a trimmed file is made from: INFO copied whole (padded to an even length), the
// sample list by its place only, and the preset data's body, to be rewritten.
struct SoundfontChunks {
    std::string info;
    std::uint64_t samples_offset = 0, samples_length = 0;
    std::string pdta;
};

std::optional<SoundfontChunks> read_chunks(const SoundfontRead& read, std::uint64_t file_size) {
    const std::optional<std::string> riff = read(0, 12);
    if (!riff || riff->size() != 12 || riff->compare(0, 4, "RIFF") != 0 || riff->compare(8, 4, "sfbk") != 0)
        return std::nullopt;
    const std::uint64_t riff_end = std::min<std::uint64_t>(file_size, 8 + std::uint64_t(le32(*riff, 4)));
    std::optional<std::string> info, pdta;
    std::optional<std::pair<std::uint64_t, std::uint64_t>> sdta;
    for (std::uint64_t pos = 12; pos + 12 <= riff_end;) {
        const std::optional<std::string> header = read(pos, 12);
        if (!header || header->size() != 12) return std::nullopt;
        const std::uint64_t length = le32(*header, 4);
        if (pos + 8 + length > riff_end) return std::nullopt;
        if (header->compare(0, 4, "LIST") == 0 && length >= 4) {
            const std::string_view type = std::string_view(*header).substr(8, 4);
            if (type == "INFO") {
                info = read(pos, std::uint32_t(8 + length));
                if (!info || info->size() != 8 + length) return std::nullopt;
                if (length & 1) *info += '\0';
            } else if (type == "sdta") {
                sdta = {pos, 8 + length};
            } else if (type == "pdta") {
                pdta = read(pos + 12, std::uint32_t(length - 4));
                if (!pdta || pdta->size() != length - 4) return std::nullopt;
            }
        }
        pos += 8 + length + (length & 1);
    }
    if (!info || !sdta || !pdta) return std::nullopt;
    return SoundfontChunks{std::move(*info), sdta->first, sdta->second, std::move(*pdta)};
}

// The preset data's nine lists, in their order, with the size of their records.
constexpr std::array<std::pair<const char*, std::size_t>, 9> kLists{{{"phdr", 38},
                                                                     {"pbag", 4},
                                                                     {"pmod", 10},
                                                                     {"pgen", 4},
                                                                     {"inst", 22},
                                                                     {"ibag", 4},
                                                                     {"imod", 10},
                                                                     {"igen", 4},
                                                                     {"shdr", 46}}};

// Views into the preset data's body, which must outlive them.
struct PresetData {
    Level presets, instruments;
    Records samples;
};

std::optional<PresetData> split_preset_data(std::string_view p) {
    std::array<Records, 9> lists{};
    for (std::size_t pos = 0; pos + 8 <= p.size();) {
        const std::uint32_t length = le32(p, pos + 4);
        if (length > p.size() - pos - 8) return std::nullopt;
        for (std::size_t i = 0; i < kLists.size(); ++i)
            if (p.compare(pos, 4, kLists[i].first) == 0) lists[i] = {p.substr(pos + 8, length), kLists[i].second};
        pos += 8 + std::size_t(length) + (length & 1);
    }
    for (std::size_t i = 0; i < kLists.size(); ++i) lists[i].size = kLists[i].second;
    const PresetData data{
        {lists[0], lists[1], lists[2], lists[3], 24}, {lists[4], lists[5], lists[6], lists[7], 20}, lists[8]};
    const Records& samples = data.samples;
    if (!data.presets.well_formed() || !data.instruments.well_formed() || samples.bytes.size() % samples.size != 0 ||
        samples.count() == 0)
        return std::nullopt;
    return data;
}

// Each use resolved to the preset the synthesiser would play for it, with the keys it sounds.
KeysByPreset keys_by_preset(const Level& presets, const std::vector<SoundfontPresetUse>& uses) {
    std::map<std::pair<int, int>, std::size_t> by_number;
    for (std::size_t h = 0; h < presets.header_count(); ++h)
        by_number.try_emplace({presets.headers.field16(h, 22), presets.headers.field16(h, 20)}, h);
    KeysByPreset preset_keys;
    for (const SoundfontPresetUse& use : uses) {
        std::vector<std::pair<int, int>> tries{{use.bank, use.program}};
        if (use.bank == kDrumBank)
            tries.push_back({kDrumBank, 0});
        else
            tries.insert(tries.end(), {{0, use.program}, {0, 0}});
        for (const auto& t : tries)
            if (auto found = by_number.find(t); found != by_number.end()) {
                preset_keys[found->second] |= use.keys;
                break;
            }
    }
    return preset_keys;
}

// The keys each instrument answers through the kept preset zones; nullopt when a kept zone
// links past the last instrument.
std::optional<KeysByInstrument> keys_by_instrument(const PresetData& data, const KeysByPreset& preset_keys) {
    KeysByInstrument instrument_keys;
    bool linked_well = true;
    for (const auto& [h, keys] : preset_keys)
        kept_zones(data.presets, h, kInstrument, keys, [&](std::size_t, long target, const std::bitset<128>& k) {
            if (target < 0) return;
            if (std::size_t(target) >= data.instruments.header_count()) linked_well = false;
            instrument_keys[target] |= k;
        });
    if (!linked_well) return std::nullopt;
    return instrument_keys;
}

// The kept presets, their zones linking to the kept instruments by their new numbers.
LevelWriter write_presets(const Level& presets, const KeysByPreset& preset_keys,
                          const KeysByInstrument& instrument_keys) {
    std::map<long, std::size_t> instrument_number;
    for (const auto& entry : instrument_keys) instrument_number.emplace(entry.first, instrument_number.size());
    LevelWriter out;
    for (const auto& [h, keys] : preset_keys) {
        out.header(presets, h);
        kept_zones(presets, h, kInstrument, keys, [&](std::size_t b, long, const std::bitset<128>&) {
            out.zone(presets, b, kInstrument, instrument_number);
        });
    }
    out.finish(presets);
    return out;
}

// The kept instruments, their zones linking to the samples as before (the sample list is kept
// whole); nullopt when a kept zone links past the last sample.
std::optional<LevelWriter> write_instruments(const PresetData& data, const KeysByInstrument& instrument_keys) {
    LevelWriter out;
    bool linked_well = true;
    for (const auto& [i, keys] : instrument_keys) {
        out.header(data.instruments, std::size_t(i));
        kept_zones(data.instruments, std::size_t(i), kSampleId, keys,
                   [&](std::size_t b, long target, const std::bitset<128>&) {
                       if (target >= 0 && std::size_t(target) >= data.samples.count() - 1) linked_well = false;
                       out.zone(data.instruments, b, kSampleId, {});
                   });
    }
    out.finish(data.instruments);
    if (!linked_well) return std::nullopt;
    return out;
}

std::string preset_data_body(const LevelWriter& presets, const LevelWriter& instruments, const Records& samples) {
    std::string body = "pdta";
    put_chunk(body, "phdr", presets.headers);
    put_chunk(body, "pbag", presets.bags);
    put_chunk(body, "pmod", presets.mods);
    put_chunk(body, "pgen", presets.gens);
    put_chunk(body, "inst", instruments.headers);
    put_chunk(body, "ibag", instruments.bags);
    put_chunk(body, "imod", instruments.mods);
    put_chunk(body, "igen", instruments.gens);
    put_chunk(body, "shdr", std::string(samples.bytes));
    return body;
}

// The new head (RIFF header and INFO) and tail (the rewritten preset data) around the
// original's sample list; nullopt when the file would outgrow RIFF's 32-bit size.
std::optional<TrimmedSoundfont> assemble(const SoundfontChunks& chunks, const std::string& preset_data) {
    TrimmedSoundfont out;
    out.samples_offset = chunks.samples_offset;
    out.samples_length = chunks.samples_length;
    if (out.samples_length & 1) out.tail += '\0';
    put_chunk(out.tail, "LIST", preset_data);
    out.head = "RIFF";
    const std::uint64_t riff_size = 4 + chunks.info.size() + out.samples_length + out.tail.size();
    if (riff_size > 0xFFFFFFFFu) return std::nullopt;
    put_le32(out.head, std::uint32_t(riff_size));
    out.head += "sfbk";
    out.head += chunks.info;
    return out;
}

}  // namespace

std::optional<TrimmedSoundfont> trim_soundfont(const SoundfontRead& read, std::uint64_t file_size,
                                               const std::vector<SoundfontPresetUse>& uses) {
    const std::optional<SoundfontChunks> chunks = read_chunks(read, file_size);
    if (!chunks) return std::nullopt;
    const std::optional<PresetData> data = split_preset_data(chunks->pdta);
    if (!data) return std::nullopt;
    const KeysByPreset preset_keys = keys_by_preset(data->presets, uses);
    const std::optional<KeysByInstrument> instrument_keys = keys_by_instrument(*data, preset_keys);
    if (!instrument_keys) return std::nullopt;
    const LevelWriter presets = write_presets(data->presets, preset_keys, *instrument_keys);
    const std::optional<LevelWriter> instruments = write_instruments(*data, *instrument_keys);
    if (!instruments) return std::nullopt;
    return assemble(*chunks, preset_data_body(presets, *instruments, data->samples));
}

}  // namespace glimmerfen
