/*
 * Sends requests to mpv's core without waiting and keeps each reply function in a map, under the
 * request's number, until the event with that number arrives. A sender registers its reply first,
 * then makes the asynchronous call, then hands the return code to refused_at_once, which settles a
 * refusal on the spot. Otherwise answer finds the reply when the event comes. The node functions
 * read fields out of the results that replies receive.
 */
#include "mpv_requests.h"

#include <utility>

#include "mpv_answer.h"

namespace glimmerfen {
namespace {

// Both the name pointer and the view are kept, not their text, until mpv answers: the characters
// must outlive the request, as string literals do.
MpvRequests::Reply telling(const char* name, std::string_view consequence) {
    return [name, consequence](int error, const mpv_node*) { accepted({name, error}, consequence); };
}

}  // namespace

std::uint64_t MpvRequests::next(Reply reply) {
    const std::uint64_t id = ++last_;
    waiting_.emplace(id, std::move(reply));
    return id;
}

// mpv sends no reply event for a call that returned an error, so without this the entry would stay
// in the map and its reply would never run.
void MpvRequests::refused_at_once(std::uint64_t id, int error) {
    if (error >= 0) return;
    auto found = waiting_.find(id);
    Reply reply = std::move(found->second);
    waiting_.erase(found);
    reply(error, nullptr);
}

void MpvRequests::set_flag(const char* name, bool on, std::string_view consequence) {
    int flag = on ? 1 : 0;  // copied by mpv before the call returns
    const std::uint64_t id = next(telling(name, consequence));
    refused_at_once(id, mpv_set_property_async(mpv_, id, name, MPV_FORMAT_FLAG, &flag));
}

void MpvRequests::set_double(const char* name, double value, std::string_view consequence) {
    const std::uint64_t id = next(telling(name, consequence));
    refused_at_once(id, mpv_set_property_async(mpv_, id, name, MPV_FORMAT_DOUBLE, &value));
}

void MpvRequests::command(const char** args, std::string_view consequence) {
    command(args, telling(args[0], consequence));
}

void MpvRequests::command(const char** args, Reply reply) {
    const std::uint64_t id = next(std::move(reply));
    refused_at_once(id, mpv_command_async(mpv_, id, args));
}

void MpvRequests::get(const char* name, Reply reply) {
    const std::uint64_t id = next(std::move(reply));
    refused_at_once(id, mpv_get_property_async(mpv_, id, name, MPV_FORMAT_NODE));
}

bool MpvRequests::answer(const mpv_event& e) {
    const mpv_node* result = nullptr;
    switch (e.event_id) {
        case MPV_EVENT_GET_PROPERTY_REPLY: {
            const auto* p = static_cast<const mpv_event_property*>(e.data);
            if (e.error >= 0 && p && p->format == MPV_FORMAT_NODE) result = static_cast<const mpv_node*>(p->data);
            break;
        }
        case MPV_EVENT_COMMAND_REPLY:
            if (e.error >= 0 && e.data) result = &static_cast<const mpv_event_command*>(e.data)->result;
            break;
        case MPV_EVENT_SET_PROPERTY_REPLY:
            break;
        default:
            return false;
    }
    auto found = waiting_.find(e.reply_userdata);
    // A reply event that no request waits for still counts as handled.
    if (found == waiting_.end()) return true;
    // Taken out first: the reply may send requests of its own.
    Reply reply = std::move(found->second);
    waiting_.erase(found);
    reply(e.error, result);
    return true;
}

const mpv_node* node_entry(const mpv_node* map, std::string_view key) {
    if (!map || map->format != MPV_FORMAT_NODE_MAP) return nullptr;
    for (int i = 0; i < map->u.list->num; ++i)
        if (key == map->u.list->keys[i]) return &map->u.list->values[i];
    return nullptr;
}

// A double is not converted: 2.0 gives -1 here, while node_double turns an integer 2 into 2.0.
std::int64_t node_int64(const mpv_node* map, std::string_view key) {
    const mpv_node* n = node_entry(map, key);
    return n && n->format == MPV_FORMAT_INT64 ? n->u.int64 : -1;
}

double node_double(const mpv_node* map, std::string_view key, double otherwise) {
    const mpv_node* n = node_entry(map, key);
    if (n && n->format == MPV_FORMAT_DOUBLE) return n->u.double_;
    if (n && n->format == MPV_FORMAT_INT64) return static_cast<double>(n->u.int64);
    return otherwise;
}

}  // namespace glimmerfen
