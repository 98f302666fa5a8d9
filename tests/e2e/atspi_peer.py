"""Raw D-Bus calls to the program's accessible objects on the accessibility bus, made straight
with Gio as any other program on the bus can make them: also methods of interfaces an object does
not list, members no interface declares and arguments of any signature.

Import it only once the session's buses exist (the session bus tells where the accessibility bus
is).
"""

import threading
import time

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

from test_e2e import check  # noqa: E402

ATSPI = "org.a11y.atspi."
NULL_PATH = "/org/a11y/atspi/null"
ROOT_PATH = "/org/a11y/atspi/accessible/root"
# A query not answered within this time, bus round trip included, counts as hanging. It bounds
# no figure: the slowest answer is noted beside the results, and what calls cost is benchmarked.
HANG_SECONDS = 10.0


def accessibility_bus():
    """A connection of our own to the session's accessibility bus."""
    address = Gio.bus_get_sync(Gio.BusType.SESSION).call_sync(
        "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None, None,
        Gio.DBusCallFlags.NONE, 5000).unpack()[0]
    return Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
        | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None)


def atspi_interface(name):
    """Short AT-SPI names ("Table") stand for their full name ("org.a11y.atspi.Table"); None,
    a call that names no interface, stays."""
    return name if name is None or name.startswith("org.") else ATSPI + name


class Peer:
    """Calls methods of the program's accessible objects over the accessibility bus."""

    def __init__(self, run=None):
        self.run = run
        self.bus = accessibility_bus()
        self.slowest = (0.0, None)

    def call(self, node, interface, method, signature="", *args):
        """(True, result) or (False, error message); fails the test when the call gets no answer
        within HANG_SECONDS or the program ends."""
        return self.call_at(node.path, f"{node.getRoleName()} {node.name!r}", interface, method,
                            signature, *args)

    def call_at(self, path, what, interface, method, signature="", *args):
        """The same at a path of the program's, for the object described by what. An error's
        message starts with its D-Bus name, as in "GDBus.Error:org.freedesktop.DBus.Error.X"."""
        what = f"{interface}.{method}{args} on {what}"
        outcome, took = self.send(self.run.window.app.bus_name, path, interface, method,
                                  GLib.Variant(f"({signature})", args) if signature else None,
                                  HANG_SECONDS)
        if took > self.slowest[0]:
            self.slowest = (took, what)
        check(self.run.running(), f"the program ended after {what}")
        check(not (not outcome[0] and "Timeout" in outcome[1]), f"{what} timed out")
        return outcome

    def send(self, bus_name, path, interface, member, parameters=None, timeout=10.0):
        """Sends one call with parameters (a GLib.Variant tuple, or None for no arguments) and
        waits for its answer. Returns (True, result) or (False, error message), and the seconds
        it took."""
        started = time.monotonic()
        try:
            reply = self.bus.call_sync(bus_name, path, atspi_interface(interface), member,
                                       parameters, None, Gio.DBusCallFlags.NONE,
                                       int(timeout * 1000))
            outcome = (True, reply.unpack())
        except GLib.Error as error:
            outcome = (False, error.message)
        return outcome, time.monotonic() - started

    def send_many(self, bus_name, calls, timeout=10.0):
        """Sends calls, each (path, interface, member, parameters), one after the other without
        waiting in between, then waits for every answer. The interface may be None: a call
        that names none. Returns [(outcome, seconds from the start to its answer)] in the
        order of calls."""
        context = GLib.MainContext.default()
        answers = [None] * len(calls)
        started = time.monotonic()

        def answered(connection, result, index):
            try:
                reply = connection.send_message_with_reply_finish(result)
                reply.to_gerror()
                outcome = (True, reply.get_body().unpack() if reply.get_body() else ())
            except GLib.Error as error:
                outcome = (False, error.message)
            answers[index] = (outcome, time.monotonic() - started)

        for index, (path, interface, member, parameters) in enumerate(calls):
            message = Gio.DBusMessage.new_method_call(bus_name, path, atspi_interface(interface),
                                                      member)
            if parameters is not None:
                message.set_body(parameters)
            self.bus.send_message_with_reply(message, Gio.DBusSendMessageFlags.NONE,
                                             int(timeout * 1000), None, answered, index)
        while None in answers:
            context.iteration(True)
        return answers


def refused(outcome):
    """Whether an answer is an error, or empty, false, zero or -1 throughout."""
    ok, result = outcome
    if not ok:
        return True

    def empty(value):
        if isinstance(value, tuple) and len(value) == 2 and value[1] == NULL_PATH:
            return True  # a reference to no object
        if isinstance(value, (tuple, list)):
            return all(empty(v) for v in value)
        if isinstance(value, str):
            return value in ("", NULL_PATH)
        return value in (False, 0, -1, None)
    return empty(result)


def refused_with(outcome, error):
    """Whether an answer is the D-Bus error org.freedesktop.DBus.Error.<error>."""
    ok, message = outcome
    return not ok and message.startswith(f"GDBus.Error:org.freedesktop.DBus.Error.{error}:")


class Flood(threading.Thread):
    """From before the program joins the accessibility bus until stopped: every bus name that
    joins gets, again and again, property reads and writes that carry no arguments and Table
    calls, at the application's path and at the first accessible ids. The calls expect no
    answer, so that they come as fast as the bus takes them."""

    ROOT = ROOT_PATH
    # Qt numbers its accessible objects from 2^31 on, in the order they are asked for.
    PATHS = [ROOT] + [f"/org/a11y/atspi/accessible/{2**31 + n}" for n in range(40)]
    CALLS = (("org.freedesktop.DBus.Properties", "Get"),
             ("org.freedesktop.DBus.Properties", "GetAll"),
             ("org.freedesktop.DBus.Properties", "Set"),
             ("org.a11y.atspi.Table", "GetRowHeader"))

    def __init__(self):
        super().__init__(daemon=True)
        self.bus = accessibility_bus()
        self.known = set(self._names()) | {self.bus.get_unique_name()}
        self.flooded = set()
        self.sent = 0
        self.stopping = threading.Event()

    def _names(self):
        return self.bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                  "org.freedesktop.DBus", "ListNames", None, None,
                                  Gio.DBusCallFlags.NONE, 5000).unpack()[0]

    def run(self):
        while not self.stopping.is_set():
            self.flooded |= {name for name in self._names()
                             if name.startswith(":") and name not in self.known}
            for name in self.flooded:
                for path in self.PATHS:
                    for interface, member in self.CALLS:
                        message = Gio.DBusMessage.new_method_call(name, path, interface, member)
                        message.set_flags(Gio.DBusMessageFlags.NO_REPLY_EXPECTED)
                        try:
                            self.bus.send_message(message, Gio.DBusSendMessageFlags.NONE)
                        except GLib.Error:
                            continue  # a name that went away
                        self.sent += 1
            time.sleep(0.001)

    def stop(self):
        self.stopping.set()
        self.join(10)
        self.bus.close_sync(None)

    def pids(self, bus):
        """The process ids behind the names flooded, asked over another connection to the bus
        (stop() closes the flood's own)."""
        found = set()
        for name in self.flooded:
            try:
                found.add(bus.call_sync(
                    "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                    "GetConnectionUnixProcessID", GLib.Variant("(s)", (name,)), None,
                    Gio.DBusCallFlags.NONE, 5000).unpack()[0])
            except GLib.Error:
                continue  # a name that has gone
        return found
