#pragma once
// Little-endian fields of RIFF headers (WAV, ".cda"), read from bytes the caller has
// checked to be there.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace glimmerfen {

inline std::uint32_t le32(std::string_view b, std::size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 16 | std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}

inline std::uint16_t le16(std::string_view b, std::size_t at) {
    return std::uint16_t(std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8);
}

}  // namespace glimmerfen
