#!/usr/bin/env python3
"""The Windows program from the zip in a real window under Wine, on the X display in DISPLAY
with openbox managing it: real keys and clicks (xdotool), and what the list and the table show
read back through "Alle kopieren", which reaches the X clipboard through Wine (xclip).

The example feldoperationen-sortieren runs, with a fixed seed: a fill by keys (Right on the
count bar, 101, and Enter presses the default button "Zufallszahlen"), the list and the table
copied whole, "... und ab der Fisch!!!" clicked (Windows has no runner process for the function
yet: an error box says so, the array stays), "Absteigend" clicked, Escape (the window stays as it is),
and the window's close box (the program ends with status 0, having found Qt's German texts in
the zip). Screenshots of each step go to the artifacts folder.

Usage: wine_window.py <folder of the unpacked zip> <artifacts folder>
"""

import os
import subprocess
import sys
import time
from pathlib import Path

DEADLINE = 60  # seconds for any one step: only a hang takes this long

# Places in the window's client area, in the layout's pixels (Wine works at 96 dpi): the
# middle of each control, from the form's own positions of the panel, group and control.
PANEL = (0, 8)
INPUT_GROUP = (PANEL[0] + 8, PANEL[1] + 16)
CONTROL_GROUP = (PANEL[0] + 576, PANEL[1] + 352)
LIST = (INPUT_GROUP[0] + 246 + 60, INPUT_GROUP[1] + 15 + 100)
TABLE = (PANEL[0] + 407 + 76, PANEL[1] + 24 + 200)
DESCENDING = (INPUT_GROUP[0] + 8 + 112, INPUT_GROUP[1] + 312 + 12)
FISH = (CONTROL_GROUP[0] + 8 + 72, CONTROL_GROUP[1] + 40 + 12)

EMPTY = "(nichts kopiert)"
running = []  # the program under test, ended when a check fails


def fail(message):
    print(f"FAIL: {message}")
    for process in running:
        process.kill()
    sys.exit(1)


def check(condition, message):
    if not condition:
        fail(message)


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True,
                          text=True).stdout


def clipboard():
    result = subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True,
                            text=True, timeout=10)
    return result.stdout.replace("\r\n", "\n").strip("\n") if result.returncode == 0 else ""


def set_clipboard(text):
    # xclip stays as the clipboard's owner until another program takes it.
    subprocess.Popen(["xclip", "-i", "-selection", "clipboard"], stdin=subprocess.PIPE,
                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                     text=True).communicate(text)


def wait_for(what, probe):
    """Calls probe until it gives something true, for at most DEADLINE seconds."""
    end = time.monotonic() + DEADLINE
    while time.monotonic() < end:
        value = probe()
        if value:
            return value
        time.sleep(0.2)
    fail(f"no {what} within {DEADLINE} s")


class Window:
    def __init__(self, program, artifacts):
        self.artifacts = artifacts
        self.process = subprocess.Popen(["wine", str(program), "--seed", "4711"],
                                        cwd=program.parent, stdout=subprocess.PIPE,
                                        stderr=subprocess.STDOUT, text=True)
        running.append(self.process)
        self.id = wait_for("window named Feldoperationen", self.find)
        self.shots = 0

    def find(self):
        check(self.process.poll() is None, f"the program ended with {self.process.returncode}")
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Feldoperationen$"],
                               capture_output=True, text=True).stdout.split()
        return found[0] if found else None

    def active(self):
        result = subprocess.run(["xdotool", "getactivewindow"], capture_output=True, text=True)
        return result.stdout.strip() or None

    def click(self, place):
        xdotool("mousemove", "--window", self.id, str(place[0]), str(place[1]), "click", "1")

    def key(self, *keys):
        xdotool("key", "--delay", "50", *keys)

    def shot(self, name):
        self.shots += 1
        subprocess.run(["import", "-window", self.id,
                        str(self.artifacts / f"{self.shots:02}-{name}.png")],
                       capture_output=True, timeout=30)

    def copied_whole(self, view):
        """Opens the context menu of the view with the Menu key and chooses "Alle kopieren"."""
        set_clipboard(EMPTY)
        wait_for("emptied clipboard", lambda: clipboard() == EMPTY)
        self.click(view)
        self.key("Menu", "a")
        return wait_for("copy on the X clipboard", lambda: (text := clipboard()) != EMPTY and text)


def numbers(text, what):
    try:
        return [int(line) for line in text.split("\n")]
    except ValueError:
        fail(f"{what} is no list of numbers: {text!r}")


def main():
    folder, artifacts = Path(sys.argv[1]), Path(sys.argv[2])
    artifacts.mkdir(parents=True, exist_ok=True)
    window = Window(folder / "feldoperationen-sortieren.exe", artifacts)
    # The window manager may still be starting.
    wait_for("active window", lambda: subprocess.run(
        ["xdotool", "windowactivate", "--sync", window.id], capture_output=True).returncode == 0)
    wait_for("window with the keyboard focus", lambda: window.active() == window.id)
    window.shot("start")

    # By keys: the count bar has the focus and starts at 100; Right makes it 101, Enter fills.
    window.key("Right", "Return")
    values = numbers(window.copied_whole(LIST), "the copied list")
    window.shot("filled")
    check(len(values) == 101, f"{len(values)} lines after a fill of 101")
    check(len(set(values)) > 1, f"the random fill is one value: {values}")
    table = window.copied_whole(TABLE).split("\n")
    check(table[0] == "Position\tWert", f"table header {table[0]!r}")
    expected_rows = [f"{position}\t{value}" for position, value in enumerate(values, 1)]
    check(table[1:] == expected_rows, f"the table {table[1:]} does not show the list {values}")
    print(f"fill by keys: 101 values, list and table agree, from {values[:5]}")

    # Windows has no runner process for a function of one's own yet: the button says so in an
    # error box, which Enter closes, and leaves the array as it is.
    window.click(FISH)
    wait_for("error box in front", lambda: window.active() not in (None, window.id))
    window.shot("fish")
    window.key("Return")
    wait_for("window in front again", lambda: window.active() == window.id)
    check(numbers(window.copied_whole(LIST), "the list after the fish") == values,
          "'... und ab der Fisch!!!' changed the list")
    print("'... und ab der Fisch!!!': an error box (no runner on Windows yet), the list unchanged")
    sorted_list = sorted(values)

    window.click(DESCENDING)
    descending = wait_for("descending list", lambda: (copied := numbers(
        window.copied_whole(LIST), "the list after Absteigend")) != sorted_list and copied)
    check(len(descending) == 101, f"{len(descending)} lines after Absteigend")
    check(all(a >= b for a, b in zip(descending, descending[1:])),
          f"Absteigend gave {descending}")
    window.shot("descending")
    print(f"fill by click: 'Absteigend' gave {descending[:5]} ...")

    window.key("Escape")
    check(window.find() is not None, "the window went on Escape")
    check(numbers(window.copied_whole(LIST), "the list after Escape") == descending,
          "Escape changed the list")
    print("Escape: the window stays as it was")

    # The close box, as the window manager sends it (Alt+F4 in openbox).
    window.key("alt+F4")
    try:
        status = window.process.wait(timeout=DEADLINE)
    except subprocess.TimeoutExpired:
        window.process.kill()
        fail("the program still runs after its window was closed")
    output = window.process.stdout.read()
    check(status == 0, f"exit status {status} after closing the window; output: {output}")
    print("close box: the program ended with status 0")
    # The program says so where it finds no qtbase_de.qm in the zip's translations folder.
    check("deutsche Texte fehlen" not in output, f"Qt's German texts not found: {output}")
    print("Qt's German texts found beside the program")
    print("PASS")


if __name__ == "__main__":
    try:
        main()
    finally:
        for leftover in running:
            if leftover.poll() is None:
                leftover.kill()
