#include "ini_edit.h"

#include <algorithm>
#include <cstddef>
#include <map>

namespace glimmerfen {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool is_break(char c) { return c == '\n' || c == '\r'; }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

// An entry or a section line of the text, by byte offsets.
struct Span {
    std::size_t begin, end;  // the entry's own text, without blanks or a comment after it
    bool header;
    std::string section;  // the section it stands in, or that it opens
    std::string key;
};

// The reader's rules: a line that starts with ";" is a comment; a ";" outside quotes ends
// the entry's text; a quoted text and a backslash before a line break carry the entry
// over onto the next line; the first "=" outside quotes ends the key.
std::vector<Span> spans(std::string_view t) {
    std::vector<Span> out;
    std::string section;
    std::size_t i = t.substr(0, kBom.size()) == kBom ? kBom.size() : 0;
    const std::size_t n = t.size();
    while (i < n) {
        while (i < n && is_space(t[i])) ++i;
        if (i == n) break;
        if (t[i] == ';') {
            while (i < n && !is_break(t[i])) ++i;
            continue;
        }
        const std::size_t begin = i;
        std::size_t equals = std::string_view::npos;
        bool quoted = false;
        while (i < n) {
            const char c = t[i];
            if (!quoted && (is_break(c) || c == ';')) break;
            ++i;
            if (c == '=' && !quoted && equals == std::string_view::npos) {
                equals = i - 1;
            } else if (c == '\\' && i < n) {
                const char next = t[i++];
                if (i < n && ((next == '\n' && t[i] == '\r') || (next == '\r' && t[i] == '\n'))) ++i;
            } else if (c == '"') {
                quoted = !quoted;
            }
        }
        std::size_t end = i;
        while (end > begin && is_space(t[end - 1])) --end;
        const std::string_view line = t.substr(begin, end - begin);
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            section = std::string(trimmed(line.substr(1, close == std::string_view::npos ? line.npos : close - 1)));
            out.push_back({begin, end, true, section, {}});
        } else if (equals != std::string_view::npos) {
            out.push_back({begin, end, false, section, std::string(trimmed(t.substr(begin, equals - begin)))});
        }
    }
    return out;
}

// The text's own line end, taken from its first line; a text of one line takes "\n".
std::string line_end_of(std::string_view t) {
    const std::size_t lf = t.find('\n');
    if (lf != std::string_view::npos) return lf > 0 && t[lf - 1] == '\r' ? "\r\n" : "\n";
    return t.find('\r') != std::string_view::npos ? "\r" : "\n";
}

// Just past the line break that ends the line holding `pos`; the text's end when none does.
std::size_t after_line(std::string_view t, std::size_t pos) {
    while (pos < t.size() && !is_break(t[pos])) ++pos;
    if (pos == t.size()) return pos;
    const bool cr = t[pos++] == '\r';
    if (cr && pos < t.size() && t[pos] == '\n') ++pos;
    return pos;
}

}  // namespace

std::vector<IniLine> ini_lines(std::string_view ini) {
    std::vector<IniLine> out;
    for (const Span& s : spans(ini))
        if (!s.header) out.push_back({s.section, s.key, std::string(ini.substr(s.begin, s.end - s.begin))});
    return out;
}

std::string ini_with_lines(std::string_view ini, const std::vector<IniLine>& lines) {
    const std::string eol = line_end_of(ini);
    const std::vector<Span> found = spans(ini);
    // [begin, end) becomes text. An insert (begin == end) goes before a replacement that
    // starts at the same offset.
    struct Edit {
        std::size_t begin, end;
        std::string text;
    };
    std::vector<Edit> edits;
    std::map<std::string, std::string> added;  // section -> its new lines, for keys not found
    std::vector<std::string> new_sections;      // in the order they are first met
    for (const IniLine& line : lines) {
        bool replaced = false;
        for (const Span& s : found) {
            if (s.header || s.section != line.section || s.key != line.key) continue;
            edits.push_back({s.begin, s.end, line.text});
            replaced = true;
        }
        if (replaced) continue;
        if (!added.count(line.section)) new_sections.push_back(line.section);
        added[line.section] += line.text + eol;
    }
    std::string tail;
    for (const std::string& section : new_sections) {
        // After the last entry of the section's last copy, or after that copy's header.
        const Span* last = nullptr;
        for (const Span& s : found) {
            if (s.section != section) continue;
            if (s.header) last = &s;
            else if (last) last = &s;
        }
        if (!last) {
            tail += "[" + section + "]" + eol + added[section];
            continue;
        }
        const std::size_t at = after_line(ini, last->end);
        const bool broken = at > 0 && is_break(ini[at - 1]);
        edits.push_back({at, at, (broken ? "" : eol) + added[section]});
    }
    std::string out;
    out.reserve(ini.size() + tail.size() + 256);
    std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) {
        return a.begin != b.begin ? a.begin < b.begin : (a.begin == a.end) > (b.begin == b.end);
    });
    std::size_t from = 0;
    for (const Edit& e : edits) {
        out.append(ini.substr(from, e.begin - from));
        out += e.text;
        from = e.end;
    }
    out.append(ini.substr(from));
    if (!tail.empty()) {
        if (!out.empty() && !is_break(out.back())) out += eol;
        if (!out.empty()) out += eol;
        out += tail;
    }
    return out;
}

}  // namespace glimmerfen
