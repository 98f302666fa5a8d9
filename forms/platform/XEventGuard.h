#pragma once

// Stands at the X connection in front of Qt's xcb plugin. Any client on the display can send
// our windows events (XSendEvent marks them with the send-event bit), and Qt handles those as
// if the server had sent them: a message stamped far ahead stops copying, a request for the
// clipboard with an odd list of targets makes Qt write past a heap block, every message of an
// unknown type writes a line to the journal. The guard passes the events of the server itself, but
// for the requests of other clients that the server passes on (a request for our clipboard), which
// it checks; of the events sent by other clients it passes only those the allow-list in its source
// holds a row for, with their data checked. It drops the rest before Qt sees them, counts them and
// says so once per kind of refusal. Does nothing where Qt does not run on X11. Call again for each
// new application object.
void GuardXEvents();

struct xcb_connection_t;

// The connection to the X server that Qt's xcb plugin runs on; null where Qt runs on another
// platform (the offscreen one, too, claims X11 where it has a display for OpenGL).
xcb_connection_t *QtXcbConnection();
