#pragma once
// A save into a store that takes one value at a time and has no transaction: either every
// value is written or every value is as it was. The old values are read first, all of them,
// and at the first refused write the ones already written are put back, last first.
#include <cstddef>
#include <optional>
#include <vector>

namespace glimmerfen {

// `read_old(i)`: the old state of value i (std::optional of any type), nullopt when it cannot
// be read; then nothing is written. `write(i)`: true when value i was written.
// `put_back(old)`: restores one old state. False when anything was refused.
template <typename ReadOld, typename Write, typename PutBack>
bool write_all_or_none(std::size_t count, ReadOld read_old, Write write, PutBack put_back) {
    using Old = typename decltype(read_old(std::size_t{}))::value_type;
    std::vector<Old> olds;
    olds.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::optional<Old> old = read_old(i);
        if (!old) return false;
        olds.push_back(std::move(*old));
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (write(i)) continue;
        for (std::size_t j = i; j-- > 0;) put_back(olds[j]);
        return false;
    }
    return true;
}

}  // namespace glimmerfen
