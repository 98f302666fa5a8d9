"""A desktop's settings manager, as far as the tests need one: it owns the XSETTINGS selection of
the display's first screen and publishes the strings given as name=value arguments, as GNOME's
settings daemon publishes its theme ("Net/ThemeName=HighContrast"). Prints "ready" once it owns
the selection, then serves until it is ended.

Usage: xsettings_manager.py NAME=VALUE ...
"""

import struct
import sys

from Xlib import X, display


def padded(data):
    return data + b"\0" * (-len(data) % 4)


def encoded(strings):
    """The settings in XSETTINGS' wire format, least significant byte first."""
    out = struct.pack("<B3xII", 0, 0, len(strings))
    for name, value in strings.items():
        name, value = name.encode(), value.encode()
        out += struct.pack("<BxH", 1, len(name)) + padded(name)
        out += struct.pack("<II", 0, len(value)) + padded(value)
    return out


def main(argv):
    strings = dict(argument.split("=", 1) for argument in argv[1:])
    connection = display.Display()
    screen = connection.screen()
    window = screen.root.create_window(0, 0, 1, 1, 0, screen.root_depth)
    selection = connection.intern_atom("_XSETTINGS_S0")
    settings = connection.intern_atom("_XSETTINGS_SETTINGS")
    window.change_property(settings, settings, 8, encoded(strings))
    window.set_selection_owner(selection, X.CurrentTime)
    connection.sync()
    print("ready", flush=True)
    while True:
        connection.next_event()


if __name__ == "__main__":
    sys.exit(main(sys.argv))
