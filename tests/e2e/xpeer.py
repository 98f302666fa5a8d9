"""Another program on the same X display, as raw as X lets it be: it sends the program's window
events with XSendEvent (the send-event bit set, as any client can), asks for selections, and
plays the source of an XDND drag. Written on python3-xlib."""

import ctypes
import time

from Xlib import X, Xatom, display
from Xlib.error import CatchError
from Xlib.protocol import event as xevent, request, rq

XDND_VERSION = 5


class Peer:
    def __init__(self, display_name):
        self.display = display.Display(display_name)
        self.screen = self.display.screen()
        self.root = self.screen.root
        # The peer's own window: requestor of selections, source of drags, clock.
        self.window = self.root.create_window(0, 0, 1, 1, 0, X.CopyFromParent,
                                              event_mask=X.PropertyChangeMask)
        self.display.sync()

    # The server refuses some of what a fuzzer sends (BadValue for an event code it does not
    # send); that is the server's answer, not the peer's end.
    _ignore = CatchError()

    def close(self):
        self.display.close()

    def atom(self, name):
        return self.display.intern_atom(name)

    def server_time(self):
        """The server's time now: the stamp of a property change on the peer's window."""
        stamp = self.atom("FELD_PEER_CLOCK")
        self.window.change_property(stamp, Xatom.STRING, 8, b"")
        self.display.flush()
        while True:
            event = self.display.next_event()
            if event.type == X.PropertyNotify and event.atom == stamp:
                return event.time

    # -- client messages ----------------------------------------------------------------------

    def client_message(self, window, message_type, data, format=32, propagate=False, mask=0):
        """A ClientMessage to the window; data is 20 bytes, 10 shorts or 5 longs."""
        if format == 8:
            data = bytes(data).ljust(20, b"\0")[:20]
        else:
            data = (list(data) + [0] * 10)[:20 // (format // 8)]
        message = xevent.ClientMessage(window=window, client_type=message_type,
                                       data=(format, data))
        self.display.send_event(window, message, event_mask=mask, propagate=propagate,
                                onerror=self._ignore)
        self.display.flush()

    def take_focus(self, window, timestamp):
        """The window manager's WM_TAKE_FOCUS, stamped with the given time."""
        self.client_message(window, self.atom("WM_PROTOCOLS"),
                            [self.atom("WM_TAKE_FOCUS"), timestamp & 0xFFFFFFFF])

    # -- any core event -----------------------------------------------------------------------

    def raw_event(self, window, data, mask=0, propagate=False, flush=True):
        """A SendEvent request with the 32 bytes of the event as given: any type, any fields."""
        raw = rq.Event.__new__(rq.Event)
        raw._binary = bytes(data).ljust(32, b"\0")[:32]
        request.SendEvent(display=self.display.display, onerror=self._ignore,
                          propagate=propagate, destination=window, event_mask=mask, event=raw)
        if flush:
            self.display.flush()

    def sync(self):
        self.display.sync()

    # -- selections ---------------------------------------------------------------------------

    def convert(self, selection, target, property_name, timestamp=X.CurrentTime, wait=2.0,
                then=None):
        """ConvertSelection to the peer's window, then() right after it has gone out; returns the
        SelectionNotify's property (0 for a refusal) or None when none came in time."""
        selection, target = self.atom(selection), self.atom(target)
        prop = self.atom(property_name) if property_name else X.NONE
        self.window.convert_selection(selection, target, prop, timestamp, onerror=self._ignore)
        self.display.flush()
        if then is not None:
            then()
        return self.wait_for_answer(selection, wait) if wait else None

    def wait_for_answer(self, selection, wait):
        """The property of the next SelectionNotify for the selection (a name or an atom), or
        None when none came in time."""
        if isinstance(selection, str):
            selection = self.atom(selection)
        deadline = time.monotonic() + wait
        while time.monotonic() < deadline:
            while self.display.pending_events():
                event = self.display.next_event()
                if event.type == X.SelectionNotify and event.selection == selection:
                    return event.property
            time.sleep(0.005)
        return None

    def set_property(self, name, type_name, format, data):
        self.window.change_property(self.atom(name), self.atom(type_name), format, data)
        self.display.flush()

    def forget_events(self):
        """Drops the events that have come, among them requests no longer waited for."""
        self.display.sync()
        while self.display.pending_events():
            self.display.next_event()

    def own(self, selection):
        """Takes the selection with the server's time and answers no request for it; forgets
        the requests that came before."""
        self.window.set_selection_owner(self.atom(selection), X.CurrentTime)
        self.forget_events()

    def answer_requests(self, text, delay=0.0):
        """Answers the selection requests that have come, after the delay, with the text; late
        data as a slow drag source gives it. Returns how many it answered."""
        requests = []
        while self.display.pending_events():
            event = self.display.next_event()
            if event.type == X.SelectionRequest:
                requests.append(event)
        if requests and delay:
            time.sleep(delay)
        for request in requests:
            if request.property != X.NONE:
                request.requestor.change_property(request.property, request.target, 8,
                                                  text.encode(), onerror=self._ignore)
            answer = xevent.SelectionNotify(time=request.time, requestor=request.requestor,
                                            selection=request.selection, target=request.target,
                                            property=request.property)
            request.requestor.send_event(answer, onerror=self._ignore)
        self.display.flush()
        return len(requests)

    def serve_in_pieces(self, text, piece=65536, wait=20.0):
        """Answers one request for CLIPBOARD, which the peer owns (own), as UTF8_STRING with the
        text in pieces (and requests for its TARGETS before it) (INCR, ICCCM 2.7.2): each piece once the requestor has deleted the one
        before, a piece of nothing last. Returns the number of pieces sent; raises where the
        requestor stops."""
        data = text.encode()
        incr, utf8, targets = self.atom("INCR"), self.atom("UTF8_STRING"), self.atom("TARGETS")
        deadline = time.monotonic() + wait
        request = None
        while request is None:
            if time.monotonic() > deadline:
                raise TimeoutError("no request for the clipboard came")
            while request is None and self.display.pending_events():
                event = self.display.next_event()
                if event.type == X.SelectionRequest and event.target == utf8:
                    request = event
                elif event.type == X.SelectionRequest and event.target == targets:
                    event.requestor.change_property(event.property, Xatom.ATOM, 32,
                                                    [targets, utf8])
                    event.requestor.send_event(xevent.SelectionNotify(
                        time=event.time, requestor=event.requestor, selection=event.selection,
                        target=targets, property=event.property))
                    self.display.flush()
            time.sleep(0.005)
        requestor, prop = request.requestor, request.property
        requestor.change_attributes(event_mask=X.PropertyChangeMask)
        requestor.change_property(prop, incr, 32, [len(data)])
        requestor.send_event(xevent.SelectionNotify(
            time=request.time, requestor=requestor, selection=request.selection,
            target=request.target, property=prop))
        self.display.flush()
        pieces = [data[at:at + piece] for at in range(0, len(data), piece)] + [b""]
        for sent, chunk in enumerate(pieces):
            while True:  # the requestor deletes the property to ask for the next piece
                if time.monotonic() > deadline:
                    raise TimeoutError(f"the requestor took {sent} of {len(pieces)} pieces")
                event = self.display.next_event() if self.display.pending_events() else None
                if (event is not None and event.type == X.PropertyNotify
                        and event.window == requestor and event.atom == prop
                        and event.state == X.PropertyDelete):
                    break
                if event is None:
                    time.sleep(0.002)
            requestor.change_property(prop, utf8, 8, chunk)
            self.display.flush()
        return len(pieces)

    def unmapped_keycodes(self):
        """Keycodes that carry no symbol: a key event with one of them types nothing."""
        first = self.display.display.info.min_keycode
        count = self.display.display.info.max_keycode - first + 1
        mapping = self.display.get_keyboard_mapping(first, count)
        return [first + i for i, symbols in enumerate(mapping) if not any(symbols)]

    # -- XDND -----------------------------------------------------------------------------------

    def drag(self, target, x, y, types=("text/plain;charset=utf-8", "text/plain"),
             timestamp=X.CurrentTime):
        """Enter and position over (x, y) of the screen; the peer owns XdndSelection and never
        answers a request for the data. Returns the answer to the position: (accepted, action) or
        None when the target answered nothing."""
        self.window.set_selection_owner(self.atom("XdndSelection"), timestamp)
        type_atoms = [self.atom(t) for t in types][:3]
        self.client_message(target, self.atom("XdndEnter"),
                            [self.window.id, XDND_VERSION << 24, *type_atoms])
        self.client_message(target, self.atom("XdndPosition"),
                            [self.window.id, 0, (x << 16) | y, timestamp,
                             self.atom("XdndActionCopy")])
        return self._status(target)

    def drop(self, target, timestamp=X.CurrentTime):
        self.client_message(target, self.atom("XdndDrop"), [self.window.id, 0, timestamp])

    def leave(self, target):
        self.client_message(target, self.atom("XdndLeave"), [self.window.id])

    def _status(self, target, wait=1.0):
        status = self.atom("XdndStatus")
        deadline = time.monotonic() + wait
        while time.monotonic() < deadline:
            while self.display.pending_events():
                event = self.display.next_event()
                if event.type == X.ClientMessage and event.client_type == status:
                    _, data = event.data
                    return bool(data[1] & 1), data[4]
            time.sleep(0.005)
        return None


class Flood:
    """A second connection, through libxcb itself, for floods of sent events: python3-xlib packs
    each request in Python, too slowly to fill the program's queue faster than it empties."""

    def __init__(self, display_name):
        self.xcb = ctypes.CDLL("libxcb.so.1")
        self.xcb.xcb_connect.restype = ctypes.c_void_p
        self.xcb.xcb_connect.argtypes = [ctypes.c_char_p, ctypes.c_void_p]
        self.xcb.xcb_send_event.argtypes = [ctypes.c_void_p, ctypes.c_uint8, ctypes.c_uint32,
                                            ctypes.c_uint32, ctypes.c_char_p]
        self.xcb.xcb_flush.argtypes = [ctypes.c_void_p]
        self.xcb.xcb_disconnect.argtypes = [ctypes.c_void_p]
        self.connection = self.xcb.xcb_connect(display_name.encode(), None)
        if not self.connection:
            raise OSError(f"no X connection to {display_name}")

    def send(self, window, events, count):
        """count events to the window, taken from the 32-byte events in turn, with no event
        mask (they go to the window's maker alone), then flushed."""
        padded = [bytes(event).ljust(32, b"\0")[:32] for event in events]
        for i in range(count):
            self.xcb.xcb_send_event(self.connection, 0, window, 0, padded[i % len(padded)])
        self.xcb.xcb_flush(self.connection)

    def close(self):
        self.xcb.xcb_disconnect(self.connection)
