#pragma once
// Which files the player hands to mpv. mpv takes a text file that lists other files or
// URLs (its own timeline format, a cue sheet, a playlist, a stream description) for a
// movie and opens what it names: the network, or the file itself again without end. A
// movie file is never such a list: its first bytes tell.
#include <string>
#include <string_view>

#include "unique_fd.h"

namespace glimmerfen {

// How many of a file's first bytes the check reads.
inline constexpr std::size_t kMovieHeadBytes = 512;

// True when the first bytes of a file are those of a list of other files or URLs rather
// than of a movie: a first line that is all text (a movie container begins with binary
// fields, and the few that begin with letters are known here), or the first word of a
// cue sheet, whose later lines may hold anything.
bool movie_head_lists_other_files(std::string_view head);

// The file at `path`, opened, if it is a regular file whose head is a movie's; an empty
// descriptor for anything else (a list, a pipe, a device, a folder, a file that cannot be
// read). Never waits for a pipe's writer, but a file system that hangs holds it up as
// long as it hangs: call it off the user-interface thread.
UniqueFd open_checked_movie(const std::string& path);

// A path that opens again the very file `fd` holds, whatever has been renamed over its old
// name since: Linux opens the descriptor's own inode through it. What mpv is given, so
// that each of its opens (the repeat timeline's segments among them) reads the bytes that
// were checked.
std::string reopening_path(const UniqueFd& fd);

}  // namespace glimmerfen
