#pragma once
// The player's requests to mpv's core, sent without waiting and answered in the event loop.
// A call that waits for the core on the toolkit's thread waits, at a file's start, for mpv's
// video output, which itself waits up to 200 ms for that same thread to render the frame it
// holds (libmpv's render API): each such call held the first frame up by that much.
#include <mpv/client.h>

#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>

namespace glimmerfen {

class MpvRequests {
public:
    // mpv's error code (0 or more when it took the request), and the command's result or
    // the property's value as a node (null where there is none). Valid during the call only.
    using Reply = std::function<void(int error, const mpv_node* result)>;

    explicit MpvRequests(mpv_handle* mpv) : mpv_(mpv) {}

    // Where mpv does not take it, the user is told so with `consequence` (mpv_answer.h).
    void set_flag(const char* name, bool on, std::string_view consequence);
    void set_double(const char* name, double value, std::string_view consequence);
    void command(const char** args, std::string_view consequence);
    // `args` ends with a null pointer. A request mpv refuses at once is answered at once.
    void command(const char** args, Reply reply);
    void get(const char* name, Reply reply);

    // Hands a reply event to its request; false for any other event.
    bool answer(const mpv_event& e);

private:
    std::uint64_t next(Reply reply);
    void refused_at_once(std::uint64_t id, int error);

    mpv_handle* mpv_;
    // Starts far from the numbers the player observes properties with.
    std::uint64_t last_ = std::uint64_t{1} << 48;
    std::unordered_map<std::uint64_t, Reply> waiting_;
};

// The entry `key` of a node map, or null.
const mpv_node* node_entry(const mpv_node* map, std::string_view key);
// -1 (or `otherwise`) where the entry is missing or not of that format.
std::int64_t node_int64(const mpv_node* map, std::string_view key);
double node_double(const mpv_node* map, std::string_view key, double otherwise);

}  // namespace glimmerfen
