"""The window's colours on the session's desktop (FELD_DESKTOP), in a real X session. The texts
in the design's own colours, "... meine Funktion" (maroon) and Label1 (green), are read from the
screen's pixels against the face they stand on: exactly as designed on the faces of Qt's own
light palette, elsewhere at least 4.5:1 in their own hue. The list's yellow lines on navy stay
as they are throughout. The list's current line and the table's selected cell, in the desktop's
selection colours, read at 4.5:1 or more. On a high-contrast desktop the window's face is the
theme's white or black, and the disabled read-outs read at 4.5:1 too. Under qt6ct, whose
"darker" scheme the program starts with, the scheme is then switched off and on again while the
program runs (qt6ct watches its configuration file).

Usage: test_colours.py <program> [<artifacts folder>]
Prints one line per case and, last, "N passed, N failed". Exits 0 only when all passed.
"""

import colorsys
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from test_e2e import check, check_equal  # noqa: E402
import runner  # noqa: E402
from xsession import Session, qt6ct_config  # noqa: E402

# Imported once the session's buses exist: pyatspi connects when first imported.
pyatspi = None
program = None

# The texts in the design's colours: how each is found on the accessibility bus (its role and
# name or description), the colour it was designed in.
FIXED_TEXTS = {
    "... meine Funktion": ("ROLE_LABEL", {"name": "... meine Funktion"}, (0x80, 0x00, 0x00)),
    "Label1": ("ROLE_LABEL", {"description": "Position im Feld"}, (0x00, 0x80, 0x00)),
}
# The list's yellow lines on navy, which stand out on their own and stay in every palette.
LIST = ("ROLE_LIST", {"name": "Feldelemente"}, (0xFF, 0xFF, 0x00))
LIST_FACE = (0x00, 0x00, 0x80)
DEADLINE_SECONDS = 100


def luminance(rgb):
    def channel(value):
        c = value / 255
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4

    r, g, b = (channel(v) for v in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def hue_of(rgb):
    """The hue in degrees and the chroma (largest less smallest channel)."""
    return colorsys.rgb_to_hls(*(v / 255 for v in rgb))[0] * 360, max(rgb) - min(rgb)


def read_pixels(path, box):
    """The pixels of an area of a screenshot, as (r, g, b) tuples."""
    x, y, width, height = box
    ppm = subprocess.run(["convert", path, "-crop", f"{width}x{height}+{x}+{y}", "+repage",
                          "-depth", "8", "ppm:-"], capture_output=True, check=True).stdout
    # One whitespace byte ends the header: the pixels may start with bytes that read as blanks
    # (a channel of 0x20).
    header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", ppm)
    check(header is not None, f"unexpected image header {ppm[:20]!r}")
    data = ppm[header.end():]
    count = int(header.group(1)) * int(header.group(2))
    return [tuple(data[3 * i:3 * i + 3]) for i in range(count)]


def text_on_face(pixels, designed):
    """(text colour, face colour, contrast): the face is the commonest pixel; the text is the
    pixel of about the designed hue that stands out most from it (grey frame lines that cross
    the text do not count). No such pixel gives the face's own colour and 1.0."""
    face = max(set(pixels), key=pixels.count)
    want, _ = hue_of(designed)
    best = (face, face, 1.0)
    for pixel in set(pixels):
        hue, chroma = hue_of(pixel)
        off = abs(hue - want)
        ratio = contrast(pixel, face)
        if chroma >= 16 and min(off, 360 - off) <= 4 and ratio > best[2]:
            best = (pixel, face, ratio)
    return best


def text_on_any_face(pixels):
    """(text colour, face colour, contrast) of a text of any hue: the face is the commonest
    pixel, the text the pixel that stands out most from it."""
    face = max(set(pixels), key=pixels.count)
    text = max(set(pixels), key=lambda pixel: contrast(pixel, face))
    return text, face, contrast(text, face)


def hex_of(rgb):
    return "#%02x%02x%02x" % rgb


class Suite:
    def __init__(self, executable, artifacts):
        self.executable = executable
        self.artifacts = artifacts
        self.session = Session(os.path.join(artifacts, "e2e-logs-colours"))
        self.figures = []
        self.run = None

    def write_qt6ct_config(self, dark):
        """qt6ct's configuration, which it reads again when the file changes."""
        path = os.path.join(self.session.env["XDG_CONFIG_HOME"], "qt6ct", "qt6ct.conf")
        with open(path + ".new", "w") as config:
            config.write(qt6ct_config(dark))
        os.replace(path + ".new", path)

    def measure(self, shot):
        """(text, face, contrast) of each fixed text and of the list ("list") as the screen
        shows them now."""
        path = os.path.join(self.artifacts, f"colours-{shot}.png")
        self.session.run(["import", "-window", "root", path])
        found = {}
        for label, (role, match, designed) in {**FIXED_TEXTS, "list": LIST}.items():
            node = self.run.find(getattr(pyatspi, role), **match)
            found[label] = text_on_face(read_pixels(path, program.extents(node)), designed)
        return found

    def wait_for_face(self, shot, dark):
        """Measures until the faces are as dark (or light) as asked: the theme reads its file
        and repaints the window a moment after the file changes."""
        def settled():
            self.run.settle()
            found = self.measure(shot)
            faces_dark = [luminance(found[label][1]) < 0.18 for label in FIXED_TEXTS]
            return found if all(d == dark for d in faces_dark) else None

        return program.wait_until(settled, 15, f"the {'dark' if dark else 'light'} faces",
                                  interval=0.3)

    def note_and_check_list(self, palette, found):
        for label in FIXED_TEXTS:
            text, face, ratio = found[label]
            self.figures.append(f"{palette}: {label} {hex_of(text)} on {hex_of(face)}: "
                                f"{ratio:.2f}:1")
        text, face, _ = found["list"]
        check_equal((hex_of(text), hex_of(face)), (hex_of(LIST[2]), hex_of(LIST_FACE)),
                    f"{palette}: the list's lines and face")

    def check_readable(self, palette, found):
        self.note_and_check_list(palette, found)
        for label in FIXED_TEXTS:
            text, face, ratio = found[label]
            check(text != face, f"{palette}: {label}: no text of its colour's hue on "
                                f"{hex_of(face)}")
            check(ratio >= 4.5, f"{palette}: {label} {hex_of(text)} on {hex_of(face)} stands "
                                f"at {ratio:.2f}:1")

    def check_as_designed(self, palette, found):
        self.note_and_check_list(palette, found)
        for label, (_, _, designed) in FIXED_TEXTS.items():
            text, face, _ = found[label]
            check_equal(hex_of(text), hex_of(designed), f"{label}'s colour on {hex_of(face)}")

    def colours_at_start(self):
        self.run = program.Program(self.session, self.executable).start()
        self.run.click(self.run.find(pyatspi.ROLE_PUSH_BUTTON, "Zufallszahlen"))  # ten lines
        lines = self.run.find(pyatspi.ROLE_LIST, "Feldelemente").queryTable()
        program.wait_until(lambda: lines.nRows == 10, 10, "ten lines after the fill")
        desktop = self.session.desktop
        found = self.wait_for_face("start", desktop.dark)
        (self.check_as_designed if desktop.qt_faces else self.check_readable)(
            f"{desktop.name} at start", found)

    def selection_readable(self):
        """The list's current line and the table's current cell, each clicked where the bus
        says it is, in the desktop's selection colours at 4.5:1 or more. The cell is a
        position, "2", the same text in every run: the lines hold random values."""
        name = self.session.desktop.name
        for role, view, what in ((pyatspi.ROLE_LIST, "Feldelemente", "the list's current line"),
                                 (pyatspi.ROLE_TABLE, "Position und Wert",
                                  "the table's selected cell")):
            item = self.run.find(role, view).queryTable().getAccessibleAt(1, 0)
            self.run.click(item)
            program.wait_until(lambda i=item: pyatspi.STATE_SELECTED in program.states(i), 5,
                               f"{what} selected")
            self.run.settle()
            path = os.path.join(self.artifacts, f"colours-selected-{role}.png")
            self.session.run(["import", "-window", "root", path])
            text, face, ratio = text_on_any_face(read_pixels(path, program.extents(item)))
            self.figures.append(f"{name}: {what} {hex_of(text)} on {hex_of(face)}: "
                                f"{ratio:.2f}:1")
            check(hex_of(face) != hex_of(LIST_FACE), f"{what} is not shown selected")
            check(ratio >= 4.5, f"{what} {hex_of(text)} on {hex_of(face)} stands at "
                                f"{ratio:.2f}:1")

    def high_contrast_faces(self):
        """The window's face is the theme's white or black; the disabled read-outs, in the
        theme's colour for disabled texts, stay readable."""
        desktop = self.session.desktop
        path = os.path.join(self.artifacts, "colours-high-contrast.png")
        self.session.run(["import", "-window", "root", path])
        status_bar = self.run.find(pyatspi.ROLE_STATUS_BAR)
        _, face, _ = text_on_any_face(read_pixels(path, program.extents(status_bar)))
        self.figures.append(f"{desktop.name}: the window's face (status bar) {hex_of(face)}")
        check_equal(hex_of(face), "#000000" if desktop.dark else "#ffffff",
                    "the window's face, as the status bar shows it")
        for name in ("Anzahl der Elemente", "Wert der gleichen Elemente"):
            edit = self.run.find(pyatspi.ROLE_TEXT, name)
            check(pyatspi.STATE_ENABLED not in program.states(edit), f"{name!r} is enabled")
            text, face, ratio = text_on_any_face(read_pixels(path, program.extents(edit)))
            self.figures.append(f"{desktop.name}: disabled read-out {name!r} {hex_of(text)} on "
                                f"{hex_of(face)}: {ratio:.2f}:1")
            check(ratio >= 4.5, f"the read-out {name!r} {hex_of(text)} on {hex_of(face)} "
                                f"stands at {ratio:.2f}:1")

    def light_palette_at_run_time(self):
        self.write_qt6ct_config(dark=False)
        self.check_as_designed("style's light palette at run time",
                               self.wait_for_face("light", False))

    def dark_scheme_again(self):
        self.write_qt6ct_config(dark=True)
        self.check_readable("qt6ct darker again", self.wait_for_face("darker-again", True))

    def ends_by_alt_c(self):
        self.run.key("alt+c")
        check_equal(self.run.wait_exit(10), 0, "exit status after Alt+C")

    def stop(self):
        if self.run is not None:
            self.run.stop()


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    executable, artifacts = runner.paths(argv)
    suite = Suite(executable, artifacts)

    def cases(atspi_module, program_module):
        global pyatspi, program
        pyatspi, program = atspi_module, program_module
        cases = [("colours at start", suite.colours_at_start),
                 ("selection readable", suite.selection_readable)]
        if suite.session.desktop.high_contrast:
            cases.append(("high-contrast faces", suite.high_contrast_faces))
        if suite.session.desktop.name == "qt6ct-dark":
            cases += [("light palette at run time", suite.light_palette_at_run_time),
                      ("dark scheme again at run time", suite.dark_scheme_again)]
        return cases + [("ends by Alt+C", suite.ends_by_alt_c)]

    return runner.run(suite.session, DEADLINE_SECONDS, cases, suite.stop, suite.figures)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
