#pragma once

// Stands at the X connection in front of Qt's xcb plugin. Any client on the display can send
// our windows events (XSendEvent marks them with the send-event bit), and Qt handles those as
// if the server had sent them: a message stamped far ahead stops copying, a message of a kind
// Qt half understands writes past a heap block, every unknown one writes a line to the journal.
// The guard passes the events of the server itself untouched, and of the events sent by other
// clients only those the allow-list in its source holds a row for, with their data checked;
// it drops the rest before Qt sees them, counts them and says so once per kind of refusal.
// Does nothing where Qt does not run on X11. Call again for each new application object.
void GuardXEvents();
