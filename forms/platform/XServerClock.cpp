#include "XServerClock.h"

#include "XConnection.h"
#include "XEventRules.h"

#include <QLatin1String>

#include <xcb/sync.h>

#include <cstddef>
#include <cstring>

void XServerClock::Saw(uint32_t serverTime)
{
    if (!known_ || TimeLater(serverTime, *known_)) {
        known_ = serverTime;
    }
}

bool XServerClock::Ahead(uint32_t time)
{
    if (time == XCB_CURRENT_TIME || (known_ && !TimeAhead(time, *known_))) {
        return false;
    }
    if (!asked_) {
        asked_ = true;
        if (const auto now = Ask()) {
            Saw(*now);
        }
    }
    return !known_ || TimeAhead(time, *known_);
}

std::optional<uint32_t> XServerClock::Ask()
{
    if (!counter_) {
        counter_ = FindCounter();
    }
    if (*counter_ == XCB_NONE) {
        return std::nullopt;
    }
    const auto reply = Owned(xcb_sync_query_counter_reply(
        connection_, xcb_sync_query_counter(connection_, *counter_), nullptr));
    if (reply == nullptr) {
        return std::nullopt;
    }
    return reply->counter_value.lo; // the low 32 bits are the X time
}

xcb_sync_counter_t XServerClock::FindCounter()
{
    const xcb_query_extension_reply_t *sync = xcb_get_extension_data(connection_, &xcb_sync_id);
    if (sync == nullptr || !sync->present) {
        return XCB_NONE;
    }
    Owned(xcb_sync_initialize_reply(connection_, xcb_sync_initialize(connection_, 3, 1), nullptr));
    const auto list = Owned(xcb_sync_list_system_counters_reply(
        connection_, xcb_sync_list_system_counters(connection_), nullptr));
    if (list == nullptr) {
        return XCB_NONE;
    }
    // Read by hand: libxcb's iterator takes the padded size of its struct for the counter's 14
    // bytes on the wire and finds every name two bytes late.
    const auto *entry = reinterpret_cast<const uint8_t *>(list.get() + 1);
    const uint8_t *end = entry + 4 * static_cast<std::size_t>(list->length);
    for (uint32_t i = 0; i < list->counters_len && entry + 14 <= end; ++i) {
        uint32_t counter = 0;
        uint16_t nameLength = 0;
        std::memcpy(&counter, entry, sizeof counter);
        std::memcpy(&nameLength, entry + 12, sizeof nameLength);
        const auto *name = reinterpret_cast<const char *>(entry + 14);
        if (entry + 14 + nameLength <= end &&
            QLatin1String(name, nameLength) == QLatin1String("SERVERTIME")) {
            return counter;
        }
        entry += (14 + nameLength + 3) & ~std::size_t{3};
    }
    return XCB_NONE;
}
