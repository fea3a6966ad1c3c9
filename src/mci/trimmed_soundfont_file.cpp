/*
 * Cuts a soundfont down to the presets in use and presents the result to FluidSynth as one
 * seekable file. trim_soundfont_file makes the cut; a TrimmedSoundfontFile then registers it, with
 * the original's path, under a unique name that open_file looks up when the loader calls. Each
 * open has its own descriptor and position, while the contents are shared and constant, so only
 * the registry and its counter need the lock.
 */
#include "trimmed_soundfont_file.h"

#include <fcntl.h>
#include <fluidsynth.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

namespace glimmerfen {
namespace {

struct Contents {
    std::string original;
    TrimmedSoundfont trimmed;
};

// The loader's callbacks receive only a name: the open files are found by it here.
std::mutex registry_lock;
// Shared ownership lets a handle that is still open keep its contents after the name has been
// erased.
std::map<std::string, std::shared_ptr<const Contents>> registry;
unsigned long next_number = 0;

struct Handle {
    std::shared_ptr<const Contents> contents;
    int fd = -1;
    fluid_long_long_t at = 0;
};

void* open_file(const char* name) {
    std::shared_ptr<const Contents> contents;
    {
        std::lock_guard<std::mutex> hold(registry_lock);
        const auto found = registry.find(name);
        if (found == registry.end()) return nullptr;
        contents = found->second;
    }
    const int fd = ::open(contents->original.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    return new Handle{contents, fd, 0};
}

// Copies [at, at + count) of the trimmed file: its head, the original's samples, its tail.
bool read_at(const Handle& h, char* out, std::uint64_t at, std::uint64_t count) {
    const TrimmedSoundfont& t = h.contents->trimmed;
    const std::uint64_t head_end = t.head.size(), samples_end = head_end + t.samples_length;
    // Each pass serves one part, so a read may cross borders: with a head of 100 bytes and samples
    // of 1000, 50 bytes at 80 take 20 from the head, then 30 from samples_offset on.
    while (count > 0) {
        std::uint64_t n = 0;
        if (at < head_end) {
            n = std::min(count, head_end - at);
            std::memcpy(out, t.head.data() + at, n);
        } else if (at < samples_end) {
            n = std::min(count, samples_end - at);
            const ssize_t got = ::pread(h.fd, out, n, off_t(t.samples_offset + (at - head_end)));
            // Zero means the original ends early; going on would loop for ever. A short read is
            // fine, as the next pass asks for the rest.
            if (got <= 0) return false;
            n = std::uint64_t(got);
        } else if (at - samples_end < t.tail.size()) {
            n = std::min(count, t.tail.size() - (at - samples_end));
            std::memcpy(out, t.tail.data() + (at - samples_end), n);
        } else {
            return false;
        }
        out += n;
        at += n;
        count -= n;
    }
    return true;
}

int read_file(void* buf, fluid_long_long_t count, void* handle) {
    auto* h = static_cast<Handle*>(handle);
    if (count < 0 || !read_at(*h, static_cast<char*>(buf), std::uint64_t(h->at), std::uint64_t(count)))
        return FLUID_FAILED;
    // The position moves only after a complete read, though a failed one may already have filled
    // part of the buffer.
    h->at += count;
    return FLUID_OK;
}

int seek_file(void* handle, fluid_long_long_t offset, int origin) {
    auto* h = static_cast<Handle*>(handle);
    const auto size = fluid_long_long_t(h->contents->trimmed.size());
    const fluid_long_long_t base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? h->at : size;
    // Seeking to exactly the end is allowed; a read of one or more bytes there fails.
    if (base + offset < 0 || base + offset > size) return FLUID_FAILED;
    h->at = base + offset;
    return FLUID_OK;
}

fluid_long_long_t tell_file(void* handle) { return static_cast<Handle*>(handle)->at; }

int close_file(void* handle) {
    auto* h = static_cast<Handle*>(handle);
    ::close(h->fd);
    delete h;
    return FLUID_OK;
}

}  // namespace

std::optional<TrimmedSoundfont> trim_soundfont_file(const std::string& path, const MidiInstruments& used) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::optional<TrimmedSoundfont> out;
    if (::fstat(fd, &st) == 0) {
        // Borrows the descriptor, so it must not be called after the close below.
        const SoundfontRead read = [fd](std::uint64_t offset, std::uint32_t length) -> std::optional<std::string> {
            std::string bytes(length, '\0');
            const ssize_t got = ::pread(fd, bytes.data(), length, off_t(offset));
            if (got < 0) return std::nullopt;
            bytes.resize(std::size_t(got));
            return bytes;
        };
        std::vector<SoundfontPresetUse> uses;
        // The two lists are matched by index; surplus entries in the longer one are ignored.
        for (std::size_t i = 0; i < used.programs.size() && i < used.keys.size(); ++i)
            uses.push_back({used.programs[i].bank, used.programs[i].program, used.keys[i]});
        out = trim_soundfont(read, std::uint64_t(st.st_size), uses);
    }
    ::close(fd);
    return out;
}

TrimmedSoundfontFile::TrimmedSoundfontFile(std::string original, TrimmedSoundfont trimmed) {
    auto contents = std::make_shared<const Contents>(Contents{std::move(original), std::move(trimmed)});
    // Held over both the numbering and the insertion, so that no two objects get the same name.
    std::lock_guard<std::mutex> hold(registry_lock);
    name_ = "glimmerfen-trimmed-soundfont-" + std::to_string(next_number++);
    registry.emplace(name_, std::move(contents));
}

TrimmedSoundfontFile::~TrimmedSoundfontFile() {
    std::lock_guard<std::mutex> hold(registry_lock);
    registry.erase(name_);
}

void TrimmedSoundfontFile::add_loader(fluid_synth_t* synth, fluid_settings_t* settings) {
    fluid_sfloader_t* loader = new_fluid_defsfloader(settings);
    if (!loader) return;
    // FluidSynth's default loader still does the parsing; only its file access is replaced.
    fluid_sfloader_set_callbacks(loader, open_file, read_file, seek_file, tell_file, close_file);
    fluid_synth_add_sfloader(synth, loader);  // the synthesiser deletes it
}

}  // namespace glimmerfen
