/*
 * Carries out MCI command strings against a map of open devices. Both public calls go through
 * run(), which parses the text, answers open, close and "all" itself, and hands the other commands
 * to on_device() for a single device. open() chooses a device type from the command, the file's
 * bytes or its ending, builds the device and only then stores it under its lower-cased name.
 * Errors travel back as return values, with 0 for success; mciSendStringA returns the number,
 * while mciExecute reports it and returns false.
 */
#include "mci_interpreter.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "cd_track_reader.h"
#include "mci_command.h"
#include "mci_device.h"
#include "mci_error_codes.h"
#include "media_kind.h"
#include "mixer_session.h"
#include "sampled_device.h"
#include "sequencer_device.h"

namespace glimmerfen {
namespace {

using Verb = MciCommand::Verb;

// MIDI and ".cda" files are read whole; they are small. Anything larger is not one of them.
constexpr std::size_t kWholeFileLimit = 16u << 20;

// Kept apart from MCIERROR so that open() can give a missing file and an unreadable one different
// errors.
enum class FileCheck { ok, missing, unreadable };

// Reads at most `limit` bytes from the start of the file into `out`. A longer file is cut there
// and still counts as ok, which lets open() fetch just the first 16 bytes with the same function.
FileCheck read_file(const std::string& path, std::size_t limit, std::string& out) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return FileCheck::missing;
    // Directories, pipes and devices are refused before the stream is opened, since opening or
    // reading a pipe could block.
    if (!S_ISREG(st.st_mode)) return FileCheck::unreadable;
    std::ifstream in(path, std::ios::binary);
    if (!in) return FileCheck::unreadable;
    out.assign(std::min<std::size_t>(limit, std::size_t(st.st_size)), '\0');
    in.read(out.data(), std::streamsize(out.size()));
    // Keeps only what was really read, in case the file became shorter after stat() gave its size.
    out.resize(std::size_t(in.gcount()));
    return FileCheck::ok;
}

// Copies as much as fits and always ends it with a zero byte: "stopped" with a capacity of 4
// becomes "sto".
void write_reply(const std::string& text, char* reply, unsigned capacity) {
    // A capacity of 0 must leave here, as capacity - 1 below is unsigned and would wrap to a huge
    // count.
    if (!reply || capacity == 0) return;
    const std::size_t n = std::min<std::size_t>(text.size(), capacity - 1);
    std::memcpy(reply, text.data(), n);
    reply[n] = '\0';
}

// The verbs that may name "all"; run() refuses it for the others, such as play or status, with
// cannot_use_all.
bool all_allowed(Verb v) { return v == Verb::close || v == Verb::stop || v == Verb::pause || v == Verb::resume; }

}  // namespace

MciInterpreter::MciInterpreter(std::string cd_source, std::function<void(MCIERROR)> report)
    : cd_source_(std::move(cd_source)), report_(std::move(report)) {}

// Each device holds the shared output; the last one closed closes it.
MciInterpreter::~MciInterpreter() = default;

// On failure the caller's buffer is set to an empty string, so an old reply is not mistaken for a
// new one.
MCIERROR MciInterpreter::mciSendStringA(const char* command, char* reply, unsigned capacity, HWND) {
    std::string text;
    const MCIERROR e = run(command, text);
    write_reply(e ? std::string() : text, reply, capacity);
    return e;
}

// The reply is dropped, and an empty report_ is allowed: the failure then shows only in the
// result.
bool MciInterpreter::mciExecute(const char* command) {
    std::string ignored;
    const MCIERROR e = run(command, ignored);
    if (e && report_) report_(e);
    return e == 0;
}

MCIERROR MciInterpreter::run(const char* command, std::string& reply) {
    if (!command) return mcierr::missing_command_string;
    const MciParse parsed = parse_mci_command(command);
    if (parsed.error) return parsed.error;
    const MciCommand& c = parsed.command;
    // Must come before the lookup below, because the device of an open command is not in the map
    // yet.
    if (c.verb == Verb::open) return open(c);
    if (c.all) {
        if (!all_allowed(c.verb)) return mcierr::cannot_use_all;
        if (c.verb == Verb::close) {
            devices_.clear();
            return 0;
        }
        // Runs in the order of the names and stops at the first error; devices before the failing
        // one have then already obeyed. With no device open, the command succeeds.
        for (auto& [name, d] : devices_)
            if (MCIERROR e = on_device(c, *d, reply)) return e;
        return 0;
    }
    // Lower-cased just as open() does when it stores the name; the two must stay alike or devices
    // could not be found again.
    const auto it = devices_.find(ascii_lower(c.device));
    if (it == devices_.end()) return mcierr::invalid_device_name;
    // Closing is done here and not in on_device(), since erasing the entry destroys the device
    // that on_device() would still hold by reference.
    if (c.verb == Verb::close) {
        devices_.erase(it);
        return 0;
    }
    return on_device(c, *it->second, reply);
}

MCIERROR MciInterpreter::on_device(const MciCommand& c, MciDevice& d, std::string& reply) {
    switch (c.verb) {
        case Verb::play: {
            // An absent from or to is passed on as it is, for the device to fill in. A failed play
            // returns at once and never reaches the wait.
            if (MCIERROR e = d.play(c.from, c.to)) return e;
            // "wait" holds the caller until the segment has ended, as MCI does.
            while (c.wait && d.mode() == "playing") std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return 0;
        }
        case Verb::stop:
            return d.stop();
        case Verb::pause:
            return d.pause();
        case Verb::resume:
            return d.resume();
        case Verb::seek:
            switch (c.seek) {
                case MciCommand::Seek::start:
                    return d.seek(0);
                case MciCommand::Seek::end:
                    return d.seek(d.length_ms());
                // The remaining form of seek, with a position given as a number.
                default:
                    return d.seek(c.seek_to);
            }
        case Verb::status:
            switch (c.item) {
                case MciCommand::Item::mode:
                    reply = d.mode();
                    break;
                case MciCommand::Item::length:
                    reply = std::to_string(d.length_ms());
                    break;
                case MciCommand::Item::position:
                    reply = std::to_string(d.position_ms());
                    break;
                // Any item other than the three above is answered "true" without asking the
                // device.
                default:
                    reply = "true";
                    break;
            }
            return 0;
        case Verb::unsupported:
            return mcierr::unsupported_function;
        // run() has handled these two already; they are listed to complete the switch.
        case Verb::open:
        case Verb::close:
            break;
    }
    return mcierr::unsupported_function;
}

// The map is changed only in the last step, so a failure at any point leaves the open devices as
// they were.
MCIERROR MciInterpreter::open(const MciCommand& c) {
    const std::string& path = c.device;
    // The name later commands must use: "open Song.mid alias BGM" is stored as "bgm", without the
    // alias as "song.mid".
    const std::string name = ascii_lower(c.alias ? *c.alias : path);
    if (devices_.count(name)) return c.alias ? mcierr::duplicate_alias : mcierr::device_open;

    std::optional<MciDeviceType> named;
    if (c.type) {
        named = device_type_by_name(*c.type);
        if (!named) return mcierr::invalid_device_name;
    }
    // A device type alone ("open waveaudio") opens no file: this service only plays files.
    if (!c.device_quoted && device_type_by_name(path)) return mcierr::filename_required;

    // Sixteen bytes are enough, as the content check looks no further than the first twelve.
    std::string head;
    switch (read_file(path, 16, head)) {
        case FileCheck::missing:
            return mcierr::file_not_found;
        case FileCheck::unreadable:
            return mcierr::file_read;
        case FileCheck::ok:
            break;
    }
    // A type named in the command wins over the content, and the content over the ending: a file
    // called x.wav that begins with "ID3" opens as mpegvideo.
    MciDeviceType type = named ? *named : device_type_from_content(head);
    if (type == MciDeviceType::unknown) type = device_type_from_ending(path);
    if (type == MciDeviceType::unknown) return mcierr::extension_not_found;

    std::string whole;
    // Only these two need the bytes in memory; the sampled types are given the path instead.
    if (type == MciDeviceType::sequencer || type == MciDeviceType::cdaudio) {
        if (read_file(path, kWholeFileLimit, whole) != FileCheck::ok) return mcierr::file_read;
    }
    std::vector<char> cd_pcm;
    // The file holds only a track number, so the sound is read from cd_source_. This happens
    // before the mixer is opened, and a bad file or disc fails without touching the output.
    if (type == MciDeviceType::cdaudio) {
        const auto cda = parse_cda(whole);
        if (!cda) return mcierr::invalid_file;
        CdTrackRead read = read_cd_track(cd_source_, cda->track);
        if (read.error) return read.error;
        cd_pcm = std::move(read.pcm);
    }

    MCIERROR e = 0;
    auto m = MixerSession::open(e);
    // For MIDI, a mixer that cannot be opened is reported as having no MIDI device; other types
    // pass on the mixer's own error.
    if (!m) return type == MciDeviceType::sequencer ? mcierr::seq_no_midi_present : e;
    std::unique_ptr<MciDevice> device;
    switch (type) {
        case MciDeviceType::sequencer:
            device = SequencerDevice::open(whole, m, e);
            break;
        case MciDeviceType::cdaudio:
            device = SampledDevice::from_cd_pcm(cd_pcm, m, e);
            break;
        // waveaudio and mpegvideo, both decoded from the file; unknown has returned above.
        default:
            device = SampledDevice::from_file(type, path, m, e);
            break;
    }
    if (!device) return e;
    // emplace() would not replace an existing entry, but the check at the top has established that
    // the name is free.
    devices_.emplace(name, std::move(device));
    return 0;
}

}  // namespace glimmerfen
