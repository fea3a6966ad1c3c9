#pragma once
// The MCI command-string grammar: "verb device [keyword [value]]...". Plain text in, a
// parsed command or an MCI error number out; no device is touched here.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mci.h"

namespace glimmerfen {

// One word of a command. A double-quoted word may hold blanks; its quotes are dropped.
struct MciWord {
    std::string text;
    bool quoted = false;
};

// Splits on blanks and tabs. Errors: an unclosed quote, or a quoted word glued to more text.
struct MciWords {
    MCIERROR error = 0;
    std::vector<MciWord> words;
};
MciWords split_mci_words(std::string_view text);

struct MciCommand {
    enum class Verb { open, play, stop, pause, resume, seek, status, close, unsupported };
    enum class Seek { none, start, end, position };
    enum class Item { none, mode, length, position, ready };

    Verb verb = Verb::unsupported;
    std::string device;  // the name or alias as written; for open the element or type
    bool device_quoted = false;
    bool all = false;  // the device word was "all"

    std::optional<std::string> type;        // open
    std::optional<std::string> alias;       // open
    bool shareable = false;                 // open
    std::optional<std::uint32_t> from, to;  // play, in the device's time format (ms)
    Seek seek = Seek::none;
    std::uint32_t seek_to = 0;
    Item item = Item::none;
    bool notify = false;
    bool wait = false;
};

struct MciParse {
    MCIERROR error = 0;
    MciCommand command;
};

MciParse parse_mci_command(std::string_view text);

// MCI compares names and keywords without regard to case (ASCII letters only).
std::string ascii_lower(std::string_view s);

}  // namespace glimmerfen
