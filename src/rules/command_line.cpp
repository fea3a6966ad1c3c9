/*
 * Cuts the switch and the pane number out of the argument text by position.
 */
#include "command_line.h"

#include "whole_number.h"

namespace glimmerfen {

std::string decode_switch(std::string_view argument_text) {
    const std::size_t first = argument_text.find_first_not_of(' ');
    // Empty or all blanks: no switch.
    if (first == std::string_view::npos) return {};
    return std::string(argument_text.substr(first, 2));
}

bool starts_with_switch(std::string_view argument_text) {
    const std::string mode = decode_switch(argument_text);
    return !mode.empty() && mode.front() == '/';
}

std::int32_t decode_pane_handle(std::string_view argument_text) {
    // substr would throw for a start beyond the end, hence the length test. Both "/p 1234" and
    // "/p:1234" leave "1234".
    const std::string_view tail = argument_text.size() > 3 ? argument_text.substr(3) : std::string_view{};
    try {
        return cint32(leading_number(tail));
    } catch (const ConversionError&) {
        return 0;
    }
}

}  // namespace glimmerfen
