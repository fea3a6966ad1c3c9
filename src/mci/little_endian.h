#pragma once
// Little-endian fields of RIFF files (WAV, ".cda", soundfonts): read from bytes the caller
// has checked to be there, and written into any byte container with push_back(char)
// (std::string, std::vector<char>, the toolkit's byte arrays in tests).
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

template <typename Bytes>
void put_le16(Bytes& out, std::uint16_t v) {
    out.push_back(char(v & 0xFF));
    out.push_back(char(v >> 8));
}

template <typename Bytes>
void put_le32(Bytes& out, std::uint32_t v) {
    put_le16(out, std::uint16_t(v & 0xFFFF));
    put_le16(out, std::uint16_t(v >> 16));
}

// Overwrites the 16-bit field at `at`, which the caller has checked to be there.
template <typename Bytes>
void set_le16(Bytes& out, std::size_t at, std::uint16_t v) {
    out[at] = char(v & 0xFF);
    out[at + 1] = char(v >> 8);
}

}  // namespace glimmerfen
