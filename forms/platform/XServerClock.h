#pragma once

#include <xcb/sync.h>

#include <cstdint>
#include <optional>

// The X server's time, as the server itself tells it: the latest time it stamped on an event it
// made for its own reasons (see ServerStampedTime), and where a time to judge lies beyond
// that, the SYNC extension's SERVERTIME counter, asked for once and then not again until
// NewPass. No event another client can send or cause moves it forward.
class XServerClock
{
public:
    explicit XServerClock(xcb_connection_t *connection) : connection_(connection) {}

    // A time the server stamped.
    void Saw(uint32_t serverTime);
    // Whether the time lies ahead of the server's now (TimeAhead); CurrentTime never does.
    bool Ahead(uint32_t time);
    // Lets the next Ahead that needs it ask the server again: once a pass of the event loop, so
    // that a flood of events stamped ahead costs one question, not one each.
    void NewPass() { asked_ = false; }
    // Whether Ahead asked the server since the last NewPass.
    bool Asked() const { return asked_; }

private:
    std::optional<uint32_t> Ask();
    xcb_sync_counter_t FindCounter();

    xcb_connection_t *connection_;
    std::optional<uint32_t> known_;
    std::optional<xcb_sync_counter_t> counter_;
    bool asked_ = false;
};
