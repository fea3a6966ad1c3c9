// Fuzzes the conversion of stored setting texts to 16- and 32-bit fields: any text either
// converts to a value in range or raises the conversion error, nothing else.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "rules/whole_number.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        (void)glimmerfen::cint16(text);
    } catch (const glimmerfen::ConversionError&) {
    }
    try {
        const std::int32_t v = glimmerfen::cint32(text);
        // A text that converts must read back to a number within a half of the value.
        const double read = glimmerfen::leading_number(text);
        if (std::isfinite(read) && std::abs(read) < 1e9 && text.find_first_of("eE") == std::string_view::npos &&
            std::abs(read - v) > 0.5)
            std::abort();
    } catch (const glimmerfen::ConversionError&) {
    }
    (void)glimmerfen::leading_number(text);
    return 0;
}
