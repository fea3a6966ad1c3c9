// Fuzzes the decoding of the argument text a screen-saver host passes: the switch and the
// pane handle. Besides sanitizer findings it checks the decoding's own promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "rules/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string mode = glimmerfen::decode_switch(text);
    if (mode.size() > 2) std::abort();
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos ? !mode.empty() : text.substr(first, mode.size()) != mode) std::abort();
    (void)glimmerfen::decode_pane_handle(text);  // must never throw: any text gives a handle
    return 0;
}
