#pragma once
// The pointer's display count of ShowCursor, kept by the program and starting at 0 as a
// fresh process's does. While it is negative a blank cursor stands over every window of the
// program (native child windows included); other clients' windows keep theirs.
#include <cstdint>

namespace glimmerfen {

class BlankCursor {
public:
    BlankCursor() = default;
    ~BlankCursor();
    BlankCursor(const BlankCursor&) = delete;
    BlankCursor& operator=(const BlankCursor&) = delete;

    // Raises (show true) or lowers the count by one and returns the new count.
    std::int32_t step(bool show);
    // While the cursor is blank: blank again, for a pointer that has just entered a window.
    void renew();

private:
    std::int32_t count_ = 0;
    bool blank_ = false;
};

}  // namespace glimmerfen
