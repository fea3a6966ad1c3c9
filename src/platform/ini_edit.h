#pragma once
// Edits of an INI text that keep every byte they do not change: the lines of the keys
// written are replaced in place or added to their section, and comments, other sections
// and keys, a byte-order mark and the text's own line ends stay as they were. Entries are
// found as QSettings reads them, so the keys replaced are the keys it would read.
#include <string>
#include <string_view>
#include <vector>

namespace glimmerfen {

// One "key=value" entry as written to the file, already in the format's encoding.
struct IniLine {
    std::string section;  // the name between the brackets
    std::string key;      // the text before the "="
    std::string text;     // the whole entry, "key=value"
};

// The entries of a text with their sections, in the order they stand.
std::vector<IniLine> ini_lines(std::string_view ini);

// `ini` with each line of `lines` in place of every entry of its section and key, or,
// where there is none, added after the last entry of the section's last copy (a section
// not there yet is added at the end).
std::string ini_with_lines(std::string_view ini, const std::vector<IniLine>& lines);

}  // namespace glimmerfen
