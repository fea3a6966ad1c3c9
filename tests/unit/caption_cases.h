#pragma once
// The caption's flag combinations and texts, one table for every test of the caption
// rule: the rule itself, the saver's caption and the dialog's sample. "{date}" and
// "{time}" stand for the clock pieces as each test formats them.
#include <cstdint>
#include <string>
#include <utility>

namespace glimmerfen::test {

struct CaptionCase {
    std::int16_t date, time, text;  // the flags as stored; any non-zero value is on
    const char* fixed;
    const char* expected;
};

inline constexpr CaptionCase kCaptionCases[] = {
    {0, 0, 0, "txt", ""},
    {1, 0, 0, "txt", "{date}"},
    {0, 1, 0, "txt", "{time}"},
    {0, 0, 1, "txt", "txt"},
    {1, 1, 0, "txt", "{date} {time}"},
    {1, 0, 1, "txt", "{date} txt"},
    {0, 1, 1, "txt", "{time} txt"},
    {1, 1, 1, "txt", "{date} {time} txt"},
    {2, 0, -1, "", "{date} "},  // any non-zero flag is on; an empty text keeps its space
    {0, 1, 1, "", "{time} "},
    {0, 0, 1, "", ""},
    {1, 0, 1, " lead", "{date}  lead"},
    {1, 1, 1, " lead", "{date} {time}  lead"},
    {0, 0, 1, "a&b&&c", "a&b&&c"},  // the text is kept; the label draws the ampersands
};

inline std::string expected_caption(const CaptionCase& c, const std::string& date, const std::string& time) {
    std::string out = c.expected;
    for (const auto& [mark, text] : {std::pair<std::string, std::string>{"{date}", date}, {"{time}", time}})
        for (std::size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at + text.size()))
            out.replace(at, mark.size(), text);
    return out;
}

}  // namespace glimmerfen::test
