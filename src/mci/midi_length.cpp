#include "midi_length.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>

namespace glimmerfen {
namespace {

std::uint32_t be32(std::string_view b, std::size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) << 24 | std::uint32_t(std::uint8_t(b[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 8 | std::uint32_t(std::uint8_t(b[at + 3]));
}

// A bounds-checked reader over one track's bytes.
class TrackReader {
public:
    explicit TrackReader(std::string_view data) : d_(data) {}
    bool at_end() const { return at_ >= d_.size(); }
    bool byte(std::uint8_t& out) {
        if (at_ >= d_.size()) return false;
        out = std::uint8_t(d_[at_++]);
        return true;
    }
    // A variable-length quantity: at most four bytes of seven bits.
    bool vlq(std::uint32_t& out) {
        out = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint8_t b = 0;
            if (!byte(b)) return false;
            out = out << 7 | (b & 0x7F);
            if (!(b & 0x80)) return true;
        }
        return false;
    }
    bool skip(std::uint32_t n) {
        if (n > d_.size() - at_) return false;
        at_ += n;
        return true;
    }
    std::string_view take(std::uint32_t n) {
        std::string_view s = d_.substr(at_, n);
        at_ += s.size();
        return s;
    }

private:
    std::string_view d_;
    std::size_t at_ = 0;
};

// A channel message: its status byte (with running status applied) and its data bytes.
using ChannelEvent = std::function<void(std::uint8_t status, std::uint8_t data1, std::uint8_t data2)>;

// Reads one track; records its tempo changes, hands its channel messages to `on_event`
// (when given) and returns the tick of its last event.
std::optional<std::uint64_t> read_track(std::string_view data, std::map<std::uint64_t, std::uint32_t>& tempos,
                                        const ChannelEvent& on_event) {
    TrackReader r(data);
    std::uint64_t tick = 0;
    std::uint8_t running = 0;
    while (!r.at_end()) {
        std::uint32_t delta = 0;
        if (!r.vlq(delta)) return std::nullopt;
        tick += delta;
        std::uint8_t status = 0;
        if (!r.byte(status)) return std::nullopt;
        if (status == 0xFF) {
            std::uint8_t type = 0;
            std::uint32_t len = 0;
            if (!r.byte(type) || !r.vlq(len)) return std::nullopt;
            const std::string_view body = r.take(len);
            if (body.size() != len) return std::nullopt;
            if (type == 0x51 && len == 3)
                tempos[tick] = std::uint32_t(std::uint8_t(body[0])) << 16 | std::uint32_t(std::uint8_t(body[1])) << 8 |
                               std::uint8_t(body[2]);
            if (type == 0x2F) return tick;
            running = 0;
        } else if (status == 0xF0 || status == 0xF7) {
            std::uint32_t len = 0;
            if (!r.vlq(len) || !r.skip(len)) return std::nullopt;
            running = 0;
        } else {
            std::uint8_t data1 = status, data2 = 0;
            if (status & 0x80) {
                running = status;
                if (!r.byte(data1)) return std::nullopt;  // the first data byte is still to come
            } else if (!running) {
                return std::nullopt;
            }
            const std::uint8_t kind = running & 0xF0;
            if (kind != 0xC0 && kind != 0xD0 && !r.byte(data2)) return std::nullopt;
            if (on_event) on_event(running, data1, data2);
        }
    }
    return tick;  // a track without an end-of-track event ends with its last event
}

// The tracks of a Standard MIDI File (or of the one inside a RIFF "RMID" wrapper), read
// through; the tick of the latest event and the time division, or nullopt when malformed.
struct TrackScan {
    std::uint64_t last_tick = 0;
    std::uint16_t division = 0;
    std::map<std::uint64_t, std::uint32_t> tempos;
};

std::optional<TrackScan> scan_tracks(std::string_view file, const ChannelEvent& on_event) {
    if (file.size() >= 20 && file.substr(0, 4) == "RIFF" && file.substr(8, 4) == "RMID") {
        const std::size_t at = file.find("data", 12);
        if (at == std::string_view::npos || file.size() < at + 8) return std::nullopt;
        file = file.substr(at + 8);
    }
    if (file.size() < 14 || file.substr(0, 4) != "MThd") return std::nullopt;
    const std::uint32_t header_len = be32(file, 4);
    if (header_len < 6 || header_len > file.size() - 8) return std::nullopt;
    const std::uint16_t tracks = std::uint16_t(std::uint8_t(file[10]) << 8 | std::uint8_t(file[11]));
    const std::uint16_t division = std::uint16_t(std::uint8_t(file[12]) << 8 | std::uint8_t(file[13]));
    if (division == 0) return std::nullopt;

    TrackScan scan;
    scan.division = division;
    std::size_t at = 8 + header_len;
    int read = 0;
    while (read < tracks && file.size() - at >= 8) {
        const std::uint32_t len = be32(file, at + 4);
        if (len > file.size() - at - 8) return std::nullopt;
        if (file.substr(at, 4) == "MTrk") {
            const auto end = read_track(file.substr(at + 8, len), scan.tempos, on_event);
            if (!end) return std::nullopt;
            scan.last_tick = std::max(scan.last_tick, *end);
            ++read;
        }
        at += 8 + len;
    }
    if (read == 0) return std::nullopt;
    return scan;
}

// A data byte as the synthesiser receives it: FluidSynth's player passes the file's byte on
// as it is, and its router brings anything above 127 to 127.
int data_value(std::uint8_t byte) { return std::min<int>(byte, 127); }

}  // namespace

std::optional<double> midi_length_ms(std::string_view file) {
    const auto scan = scan_tracks(file, nullptr);
    if (!scan) return std::nullopt;
    const std::uint16_t division = scan->division;
    const std::uint64_t last_tick = scan->last_tick;
    if (division & 0x8000) {
        // SMPTE time: frames per second (as a negative byte) times ticks per frame.
        const int fps = -static_cast<std::int8_t>(division >> 8);
        const int per_frame = division & 0xFF;
        if (fps <= 0 || per_frame == 0) return std::nullopt;
        return double(last_tick) * 1000.0 / (double(fps) * per_frame);
    }
    double ms = 0;
    std::uint64_t tick = 0;
    std::uint32_t tempo = 500000;  // microseconds per quarter note until the file says otherwise
    for (const auto& [at_tick, next] : scan->tempos) {
        if (at_tick >= last_tick) break;
        ms += double(at_tick - tick) * tempo / 1000.0 / division;
        tick = at_tick;
        tempo = next;
    }
    ms += double(last_tick - tick) * tempo / 1000.0 / division;
    return ms;
}

MidiInstruments midi_instruments(std::string_view file) {
    // The rhythm channel (10, counted from 1) plays the drum kits, bank 128 in a General MIDI
    // soundfont. A channel that sounds a note before it chooses a program plays program 0.
    constexpr int kRhythm = 9;
    MidiInstruments out;
    std::vector<MidiProgram>& used = out.programs;
    int bank[16] = {};
    bool chosen[16] = {};
    std::bitset<128> channel_keys[16];
    std::vector<std::size_t> channel_programs[16];
    const auto add = [&](int channel, MidiProgram p) {
        auto at = std::size_t(std::find(used.begin(), used.end(), p) - used.begin());
        if (at == used.size()) used.push_back(p);
        auto& mine = channel_programs[channel];
        if (std::find(mine.begin(), mine.end(), at) == mine.end()) mine.push_back(at);
    };
    const auto seen = scan_tracks(file, [&](std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
        const int channel = status & 0x0F;
        const int kit = channel == kRhythm ? 128 : -1;
        switch (status & 0xF0) {
            case 0xB0:
                if (data1 == 0) bank[channel] = data_value(data2);
                break;
            case 0xC0:
                add(channel, {kit >= 0 ? kit : bank[channel], data_value(data1)});
                chosen[channel] = true;
                break;
            case 0x90:
                if (data2 > 0) channel_keys[channel].set(std::size_t(data_value(data1)));
                if (data2 > 0 && !chosen[channel]) {
                    add(channel, {kit >= 0 ? kit : bank[channel], 0});
                    if (std::find(out.unchosen.begin(), out.unchosen.end(), channel) == out.unchosen.end())
                        out.unchosen.push_back(channel);
                }
                break;
            default:
                break;
        }
    });
    if (!seen) return {};
    out.keys.resize(used.size());
    for (int channel = 0; channel < 16; ++channel)
        for (std::size_t at : channel_programs[channel]) out.keys[at] |= channel_keys[channel];
    return out;
}

}  // namespace glimmerfen
