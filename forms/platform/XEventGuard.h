#pragma once

// Stands at the X connection in front of Qt's xcb plugin. Any client on the display can send
// our windows events (XSendEvent marks them with the send-event bit), and Qt handles those as
// if the server had sent them: a message stamped far ahead stops copying, every message of an
// unknown type writes a line to the journal. The guard passes the events of the server itself,
// but for the requests of other clients that the server passes on (a request for our
// clipboard), which it checks; of the events sent by other clients it passes only those its
// table (XEventRules.h) holds a row for, with their data checked. It drops the rest before Qt
// sees them, counts them and says so once per kind of refusal. Does nothing where Qt does not
// run on X11. Call again for each new application object.
void InstallXEventGuard();
