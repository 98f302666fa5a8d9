#pragma once

// What the program's X code shares: Qt's connection to the server, replies that free
// themselves, atoms, and which resources are the program's own.

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

// The connection to the X server that Qt's xcb plugin runs on; null where Qt runs on another
// platform (the offscreen one, too, claims X11 where it has a display for OpenGL).
xcb_connection_t *QtXcbConnection();

// A reply of libxcb, which the caller frees.
template <class Reply> using XReply = std::unique_ptr<Reply, decltype(&std::free)>;

template <class Reply> XReply<Reply> Owned(Reply *reply)
{
    return XReply<Reply>(reply, &std::free);
}

// The atom of the name, asked of the server; XCB_NONE where it does not answer.
xcb_atom_t InternAtom(xcb_connection_t *connection, const char *name);

// Whether the connection created the resource: the server gives each connection a range of
// ids of its own.
bool CreatedBy(xcb_connection_t *connection, uint32_t id);
