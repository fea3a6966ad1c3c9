/*
 * Turns a command string into an MciCommand in two passes: the text is split into words, then the
 * verb, the device and the keywords are taken from those words in that order. Which keywords are
 * accepted depends on the verb, so the verb is stored before they are read. The first error ends
 * the parse, and its number comes back beside a command that may be partly filled.
 */
#include "mci_command.h"

#include <charconv>

#include "mci_error_codes.h"

namespace glimmerfen {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

using Verb = MciCommand::Verb;

struct VerbName {
    std::string_view name;
    Verb verb;
};

constexpr VerbName kVerbs[] = {
    {"open", Verb::open},     {"play", Verb::play}, {"stop", Verb::stop},     {"pause", Verb::pause},
    {"resume", Verb::resume}, {"seek", Verb::seek}, {"status", Verb::status}, {"close", Verb::close},
};

// Commands MCI defines that this service does not carry out: they are answered with
// "unsupported function" once the device is known, not with "unrecognized command".
constexpr std::string_view kOtherMciVerbs[] = {
    "break",   "capability", "capture",  "configure", "copy",     "cue",      "cut",     "delete",  "freeze",
    "info",    "list",       "load",     "monitor",   "paste",    "put",      "quality", "realize", "record",
    "reserve", "restore",    "save",     "set",       "setaudio", "setvideo", "signal",  "spin",    "step",
    "sysinfo", "undo",       "unfreeze", "update",    "where",    "window",
};

// Compares exact bytes, so the word must already be in lower case. A word in neither table gives
// nullopt.
std::optional<Verb> find_verb(std::string_view word, bool& known_other) {
    known_other = false;
    for (const auto& v : kVerbs)
        if (word == v.name) return v.verb;
    for (auto other : kOtherMciVerbs)
        if (word == other) {
            known_other = true;
            return Verb::unsupported;
        }
    return std::nullopt;
}

// A whole number that fits 32 bits, written with digits only.
MCIERROR parse_integer(const MciWord& w, std::uint32_t& out) {
    const char* first = w.text.data();
    const char* last = first + w.text.size();
    if (first == last) return mcierr::bad_integer;
    // For an unsigned type from_chars takes no minus sign, so "-5" fails; "4294967296" is out of
    // range, and "12x" stops at the x, short of last.
    auto [end, ec] = std::from_chars(first, last, out);
    if (ec != std::errc() || end != last) return mcierr::bad_integer;
    return 0;
}

// Walks the words behind the device name, one keyword at a time.
class Keywords {
public:
    // Keeps a reference to the words, which must outlive this object.
    Keywords(const std::vector<MciWord>& words, std::size_t start) : words_(words), at_(start) {}
    bool done() const { return at_ >= words_.size(); }
    // Has no bounds check: call it only while done() is false.
    std::string next_keyword() { return ascii_lower(words_[at_++].text); }
    // Takes the next word whatever it says: in "open x alias type" the alias is "type". Null once
    // the words have run out.
    const MciWord* value() { return at_ < words_.size() ? &words_[at_++] : nullptr; }

private:
    const std::vector<MciWord>& words_;
    std::size_t at_;
};

MCIERROR set_once(bool& flag) {
    if (flag) return mcierr::duplicate_flags;
    flag = true;
    return 0;
}

MCIERROR parse_integer_value(Keywords& k, std::optional<std::uint32_t>& out) {
    if (out) return mcierr::duplicate_flags;
    const MciWord* v = k.value();
    if (!v) return mcierr::missing_parameter;
    std::uint32_t n = 0;
    if (MCIERROR e = parse_integer(*v, n)) return e;
    // Stored only after the number has parsed. Since the optional tells given from absent, "from
    // 0" still counts as given and a second "from" is refused.
    out = n;
    return 0;
}

MCIERROR parse_string_value(Keywords& k, std::optional<std::string>& out) {
    if (out) return mcierr::duplicate_flags;
    const MciWord* v = k.value();
    // A quoted empty string counts as missing too.
    if (!v || v->text.empty()) return mcierr::missing_string_argument;
    out = v->text;
    return 0;
}

// Apart from notify and wait, a keyword is matched together with the verb, so "play x alias y"
// ends in unrecognized_keyword. Keywords may come in any order.
MCIERROR parse_keywords(Keywords& k, MciCommand& c) {
    while (!k.done()) {
        const std::string word = k.next_keyword();
        MCIERROR e = 0;
        if (word == "notify") {
            e = set_once(c.notify);
        } else if (word == "wait") {
            e = set_once(c.wait);
        } else if (c.verb == Verb::open && word == "type") {
            e = parse_string_value(k, c.type);
        } else if (c.verb == Verb::open && word == "alias") {
            e = parse_string_value(k, c.alias);
        } else if (c.verb == Verb::open && word == "shareable") {
            e = set_once(c.shareable);
        } else if (c.verb == Verb::play && word == "from") {
            e = parse_integer_value(k, c.from);
        } else if (c.verb == Verb::play && word == "to") {
            e = parse_integer_value(k, c.to);
        } else if (c.verb == Verb::seek && word == "to") {
            // One target only, in whichever form: "seek x to start to 500" is refused at the
            // second "to".
            if (c.seek != MciCommand::Seek::none) return mcierr::duplicate_flags;
            const MciWord* v = k.value();
            if (!v) return mcierr::missing_parameter;
            const std::string target = ascii_lower(v->text);
            if (target == "start") {
                c.seek = MciCommand::Seek::start;
            } else if (target == "end") {
                c.seek = MciCommand::Seek::end;
            } else {
                e = parse_integer(*v, c.seek_to);
                // Set even when the number was bad; the check of e below then ends the parse.
                c.seek = MciCommand::Seek::position;
            }
        } else if (c.verb == Verb::status && c.item == MciCommand::Item::none &&
                   (word == "mode" || word == "length" || word == "position" || word == "ready")) {
            // Reached only while no item is set, so "status x mode length" fails at "length" with
            // unrecognized_keyword, not with duplicate_flags.
            c.item = word == "mode"       ? MciCommand::Item::mode
                     : word == "length"   ? MciCommand::Item::length
                     : word == "position" ? MciCommand::Item::position
                                          : MciCommand::Item::ready;
        } else {
            return mcierr::unrecognized_keyword;
        }
        if (e) return e;
    }
    // The loop accepts "seek x" and "status x notify" without complaint, so the part these verbs
    // cannot do without is checked at the end.
    if (c.verb == Verb::seek && c.seek == MciCommand::Seek::none) return mcierr::missing_parameter;
    if (c.verb == Verb::status && c.item == MciCommand::Item::none) return mcierr::missing_parameter;
    return 0;
}

}  // namespace

// Changes A to Z only and leaves other bytes alone, whatever the locale.
std::string ascii_lower(std::string_view s) {
    std::string out(s);
    for (char& ch : out)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return out;
}

MciWords split_mci_words(std::string_view text) {
    MciWords out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (is_blank(text[i])) {
            ++i;
            continue;
        }
        MciWord w;
        if (text[i] == '"') {
            // The next quote always closes the word, as there is no escape for a quote inside. In
            // "a b" with i at 0, close is 4 and the three characters between are kept; two quotes
            // together give an empty word.
            const std::size_t close = text.find('"', i + 1);
            if (close == std::string_view::npos) {
                out.error = mcierr::no_closing_quote;
                return out;
            }
            w.text = std::string(text.substr(i + 1, close - i - 1));
            w.quoted = true;
            i = close + 1;
            if (i < text.size() && !is_blank(text[i])) {
                out.error = mcierr::extra_characters;
                return out;
            }
        } else {
            // A quote inside an unquoted word is an ordinary character: a"b is one word of three
            // characters.
            const std::size_t start = i;
            while (i < text.size() && !is_blank(text[i])) ++i;
            w.text = std::string(text.substr(start, i - start));
        }
        out.words.push_back(std::move(w));
    }
    return out;
}

MciParse parse_mci_command(std::string_view text) {
    MciParse out;
    MciWords split = split_mci_words(text);
    if (split.error) {
        out.error = split.error;
        return out;
    }
    const auto& words = split.words;
    if (words.empty()) {
        out.error = mcierr::missing_command_string;
        return out;
    }
    MciCommand& c = out.command;
    bool known_other = false;
    // A quoted first word is never taken as a verb, even when its text is one.
    const auto verb = words[0].quoted ? std::nullopt : find_verb(ascii_lower(words[0].text), known_other);
    if (!verb) {
        out.error = mcierr::unrecognized_command;
        return out;
    }
    c.verb = *verb;
    // A device name of two quotes with nothing between them is as good as none.
    if (words.size() < 2 || words[1].text.empty()) {
        out.error = mcierr::missing_device_name;
        return out;
    }
    c.device = words[1].text;
    c.device_quoted = words[1].quoted;
    // Quoting lets a device actually named "all" be addressed. The device text itself keeps its
    // case.
    c.all = !words[1].quoted && ascii_lower(words[1].text) == "all";
    // Leaves before the keywords are read, so whatever follows the device goes unchecked for these
    // verbs.
    if (c.verb == Verb::unsupported) return out;  // the device decides: 263 or 274
    if (c.all && c.verb == Verb::open) {
        out.error = mcierr::cannot_use_all;
        return out;
    }
    // Words 0 and 1 are the verb and the device, so keywords begin at index 2.
    Keywords k(words, 2);
    out.error = parse_keywords(k, c);
    return out;
}

}  // namespace glimmerfen
