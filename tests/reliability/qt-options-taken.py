#!/usr/bin/env python3
"""The program lets through exactly the options the installed Qt takes out of the command line.

Every option-like name in Qt's libraries (Core, Gui, Widgets and the X11 platform plugin, where
Qt's option names are kept) is a candidate. A probe that starts Qt on X11 (on a private Xvfb),
where Qt takes the most options, shows for each whether Qt removes it from argv, alone or with
the next argument as its value, and whether also written as -name=value. The program, started
without a display, must take each the same way: a switch with --version after it answers, an
option with a value answers with its value between, and one Qt does not take is refused.

Usage: qt-options-taken.py <probe> <program> <Qt's plugin folder>
"""
import os
import re
import subprocess
import sys

probe, program, plugins = sys.argv[1:4]
VALUE, END = "feld-value", "feld-end"


def qt_libraries():
    """The Qt libraries the probe and the X11 plugin load."""
    plugin = os.path.join(plugins, "platforms", "libqxcb.so")
    found = {plugin}
    for binary in (probe, plugin):
        listing = subprocess.run(["ldd", binary], capture_output=True, text=True, check=True)
        found.update(re.findall(r"=> (\S*libQt6\S*)", listing.stdout))
    return sorted(found)


def candidates():
    """Every name in the libraries written like an option: -name or --name, maybe with '='."""
    names = set()
    for library in qt_libraries():
        with open(library, "rb") as binary:
            data = binary.read()
        names.update(match.decode() for match in
                     re.findall(rb"(?<![\x21-\x7e])--?([a-z][a-z0-9-]*)=?\x00", data))
    return sorted(names)


def start_display():
    """A private Xvfb, as the number it reports once it takes connections."""
    read_end, write_end = os.pipe()
    # -noreset: the server stays as it is between the probe's runs.
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "640x480x24",
                             "-nolisten", "tcp", "-noreset"], pass_fds=[write_end],
                            stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk:
            sys.exit("FAIL: Xvfb ended before it reported a display")
        number += chunk
    os.close(read_end)
    return xvfb, ":" + number.decode().strip()


def qt_takes(option, display, dashes):
    """'value', 'switch' or 'none', and whether Qt takes option=value too."""
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", DISPLAY=display)
    # A value Qt can start with: its own platform and display.
    value = {"platform": "xcb", "display": display}.get(option, VALUE)

    def left(*arguments):
        run = subprocess.run([probe, *arguments, END], env=env, capture_output=True, text=True,
                             timeout=30)
        if run.returncode != 0:
            sys.exit(f"FAIL: the probe ended with {run.returncode} for {arguments}: {run.stderr}")
        return run.stdout.splitlines()

    after = left(dashes + option, value)
    taken = {3: "none", 2: "switch", 1: "value"}.get(len(after))
    if taken is None or after[-1] != END:
        sys.exit(f"FAIL: Qt left {after} of {dashes}{option} {value}")
    return taken, left(f"{dashes}{option}={value}") == [END]


def program_takes(option, dashes):
    env = {name: value for name, value in os.environ.items()
           if name not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE")}

    def answers(*arguments):
        run = subprocess.run([program, *arguments, "--version"], env=env, capture_output=True,
                             text=True, timeout=30)
        return run.returncode == 0

    taken = ("value" if answers(dashes + option, VALUE)
             else "switch" if answers(dashes + option) else "none")
    return taken, answers(f"{dashes}{option}={VALUE}")


def describe(kind, attached):
    return kind + (", also as option=value" if attached else "")


def main():
    names = candidates()
    xvfb, display = start_display()
    try:
        failures = 0
        taken_by_qt = []
        for option in names:
            for dashes in ("-", "--"):
                by_qt = qt_takes(option, display, dashes)
                by_program = program_takes(option, dashes)
                if by_qt[0] != "none" and dashes == "-":
                    taken_by_qt.append(option)
                if by_qt != by_program:
                    failures += 1
                    print(f"FAIL {dashes}{option}: Qt takes it as {describe(*by_qt)}, "
                          f"the program as {describe(*by_program)}")
        print(f"{len(names)} candidates; Qt takes: {' '.join(taken_by_qt)}")
        if "testability" not in taken_by_qt or "platform" not in taken_by_qt:
            print("FAIL: the probe did not see Qt take -platform and -testability")
            failures += 1
    finally:
        xvfb.terminate()
        xvfb.wait()
    if failures:
        print(f"FAIL: {failures} case(s)")
        return 1
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
