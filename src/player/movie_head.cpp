#include "movie_head.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace glimmerfen {
namespace {

// Control bytes other than blanks do not occur in text; bytes from 0x80 on may be UTF-8.
bool text_byte(unsigned char c) { return c >= 0x20 ? c != 0x7F : c == '\t' || c == '\r' || c == '\f'; }

// Containers whose first bytes may all be letters by chance (a RIFF size, an ISO box size)
// or are letters by design (a raw YUV stream's text header).
bool known_container(std::string_view head) {
    if (head.substr(0, 4) == "RIFF" || head.substr(0, 9) == "YUV4MPEG2") return true;
    static constexpr std::array<std::string_view, 7> kBoxes{"ftyp", "moov", "mdat", "free", "skip", "wide", "pnot"};
    return head.size() >= 8 && std::find(kBoxes.begin(), kBoxes.end(), head.substr(4, 4)) != kBoxes.end();
}

bool starts_cue_sheet(std::string_view head) {
    static constexpr std::array<std::string_view, 13> kWords{
        "REM",   "FILE",  "TITLE", "PERFORMER", "CATALOG", "CDTEXTFILE", "SONGWRITER",
        "TRACK", "FLAGS", "ISRC",  "INDEX",     "PREGAP",  "POSTGAP"};
    const std::size_t begin = head.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos) return false;
    const std::size_t end = head.find_first_of(" \t\r\n", begin);
    std::string word(head.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin));
    for (char& c : word) c = char(std::toupper(static_cast<unsigned char>(c)));
    return std::find(kWords.begin(), kWords.end(), word) != kWords.end();
}

}  // namespace

bool movie_head_lists_other_files(std::string_view head) {
    if (head.substr(0, 3) == "\xEF\xBB\xBF") head.remove_prefix(3);  // a text editor's byte-order mark
    if (head.empty() || known_container(head)) return false;
    if (starts_cue_sheet(head)) return true;
    const std::string_view first_line = head.substr(0, std::min<std::size_t>(head.find('\n'), 64));
    return std::all_of(first_line.begin(), first_line.end(),
                       [](char c) { return text_byte(static_cast<unsigned char>(c)); });
}

UniqueFd open_checked_movie(const std::string& path) {
    // O_NONBLOCK: opening a pipe that nobody writes must not wait for a writer.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd) return fd;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    std::string head(kMovieHeadBytes, '\0');
    // pread: the descriptor's offset is left at the start for whoever reads it next.
    const ssize_t n = ::pread(fd.get(), head.data(), head.size(), 0);
    if (n < 0 || movie_head_lists_other_files(std::string_view(head.data(), std::size_t(n)))) return {};
    return fd;
}

std::string reopening_path(const UniqueFd& fd) { return "/proc/self/fd/" + std::to_string(fd.get()); }

}  // namespace glimmerfen
