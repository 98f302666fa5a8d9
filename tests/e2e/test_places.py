"""The window's places as the accessibility bus tells them, against where the screen shows them,
on the session's desktop (FELD_DESKTOP) and at its scale: the frame where the X window is, the
list where its navy face is drawn, a read-out's first digit where its pixels are; a click at
the reported centre of each control a user operates gives that control the focus; and a control
that gets the focus, by Tab or from the bus, is scrolled into the visible part of the client
area, which scrolls where the window is larger than the screen.

Usage: test_places.py <program> [<artifacts folder>]
Prints one line per case, the figures (each place told against the place drawn) and, last,
"N passed, N failed". Exits 0 only when all passed.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from test_colours import read_pixels  # noqa: E402
from test_e2e import TAB_ORDER, check, check_equal, focus_by_tab  # noqa: E402
import runner  # noqa: E402
from xsession import Session  # noqa: E402

# Imported once the session's buses exist: pyatspi connects when first imported.
pyatspi = None
program = None

LIST_FACE = (0x00, 0x00, 0x80)
DEADLINE_SECONDS = 150


def inside(box, area):
    x, y, w, h = box
    ax, ay, aw, ah = area
    return ax <= x and ay <= y and x + w <= ax + aw and y + h <= ay + ah


def centre(box):
    x, y, w, h = box
    return x + w // 2, y + h // 2


def clipped(box, area):
    x, y, w, h = box
    ax, ay, aw, ah = area
    left, top = max(x, ax), max(y, ay)
    right, bottom = min(x + w, ax + aw), min(y + h, ay + ah)
    return left, top, max(0, right - left), max(0, bottom - top)


def bounding_box(pixels, width, wanted):
    """(x, y, width, height) of the pixels of the colour wanted, in the crop's coordinates."""
    found = [i for i, pixel in enumerate(pixels) if pixel == wanted]
    if not found:
        return None
    xs = [i % width for i in found]
    ys = [i // width for i in found]
    return min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1


class Suite:
    def __init__(self, executable, artifacts):
        self.executable = executable
        self.artifacts = artifacts
        self.session = Session(os.path.join(artifacts, "e2e-logs-places"))
        self.figures = []
        self.run = None

    def note(self, line):
        self.figures.append(f"{self.session.desktop.name}: {line}")

    def controls(self):
        """The tab stops, found on the bus by role and name, in tab order."""
        nodes = {}
        for node in self.run.nodes():
            key = (node.getRoleName(), node.name)
            if key in TAB_ORDER and pyatspi.STATE_FOCUSABLE in program.states(node):
                nodes[key] = node
        missing = [stop for stop in TAB_ORDER if stop not in nodes]
        check(not missing, f"tab stops not found on the bus: {missing}")
        return [(stop, nodes[stop]) for stop in TAB_ORDER]

    def visible_area(self):
        """The part of the client area the window shows: its scroll area's viewport, two below
        the frame on the way to any control."""
        ancestors = [self.run.find(pyatspi.ROLE_LIST, "Feldelemente")]
        while ancestors[-1].getRole() != pyatspi.ROLE_FRAME:
            ancestors.append(ancestors[-1].parent)
        return program.extents(ancestors[-3])

    def screenshot(self, name):
        path = os.path.join(self.artifacts, f"places-{name}.png")
        self.session.run(["import", "-window", "root", path])
        return path

    def frame_where_the_window_is(self):
        self.run = program.Program(self.session, self.executable).start()
        told = program.extents(self.run.window)
        drawn = self.run.client_origin() + self.run.client_size()
        self.note(f"frame told at {told}, X window at {drawn}")
        check_equal(told, drawn, "the frame's extents against its X window")

    def list_where_its_face_is_drawn(self):
        """The list's navy face lies inside its told extents, and fills them but for its frame
        of a few pixels, as far as the client area shows them."""
        told = clipped(program.extents(self.run.find(pyatspi.ROLE_LIST, "Feldelemente")),
                       self.visible_area())
        path = self.screenshot("list")
        x, y, width, height = told
        margin = 8  # around the told place, so that a face drawn beside it shows
        crop = (x - margin, y - margin, width + 2 * margin, height + 2 * margin)
        found = bounding_box(read_pixels(path, crop), crop[2], LIST_FACE)
        check(found is not None, f"no navy face near the list's told place {told}")
        drawn = (found[0] + crop[0], found[1] + crop[1], found[2], found[3])
        self.note(f"list told at {told}, its face drawn at {drawn}")
        check(inside(drawn, told), f"the list's face {drawn} outside its told place {told}")
        frame = max(abs(a - b) for a, b in zip(drawn[:2], told[:2]))
        size = max(abs(a - b) for a, b in zip(drawn[2:], told[2:]))
        check(frame <= 6 and size <= 12, f"the list's face {drawn} does not fill {told}")

    def digit_where_it_is_drawn(self):
        """The first character of the range read-out ("10"): its told extents hold the dark
        pixels of the digit 1 on the box's light face."""
        edit = self.run.find(pyatspi.ROLE_TEXT, "Zahlennbereich absolut")
        box = program.extents(edit)
        x, y, w, h = edit.queryText().getCharacterExtents(0, pyatspi.DESKTOP_COORDS)
        told = (x, y, w, h)
        check(w > 0 and h > 0 and inside(told, box),
              f"the first character's extents {told} outside the box {box}")
        pixels = read_pixels(self.screenshot("digit"), told)
        dark = sum(1 for pixel in pixels if max(pixel) < 96)
        self.note(f"read-out's first digit told at {told} in the box {box}: {dark} dark pixels")
        check(dark >= 2, f"no digit drawn at its told extents {told}")

    def clicks_hit_each_control(self):
        """Each control shown is clicked at the centre the bus tells and gets the focus."""
        area = self.visible_area()
        clicked, hidden = [], []
        for stop, node in self.controls():
            if stop[1] == "Schließen":
                continue  # clicked last, where it closes the window
            at = centre(program.extents(node))
            if not inside(at + (1, 1), area):
                hidden.append(stop[1])
                continue
            self.run.click_at(*at)
            self.run.settle()
            check_equal(self.run.focused(), stop, f"the focus after a click at {at}")
            clicked.append(stop[1])
        self.note(f"{len(clicked)} controls clicked at their told centres, "
                  f"{len(hidden)} out of view: {hidden}")
        check(len(clicked) >= 6, f"only {clicked} were in view")
        # The click on Zufallszahlen filled ten lines: a line of the list and a cell of the
        # table, each clicked at its told centre, are selected.
        for role, name, column in ((pyatspi.ROLE_LIST, "Feldelemente", 0),
                                   (pyatspi.ROLE_TABLE, "Position und Wert", 1)):
            cells = self.run.find(role, name).queryTable()
            program.wait_until(lambda c=cells: c.nRows >= 10 and c.getAccessibleAt(2, 0).name,
                               10, "the fill's lines")
            cell = cells.getAccessibleAt(2, column)
            box = program.extents(cell)
            self.run.click_at(*centre(box))
            program.wait_until(lambda c=cell: pyatspi.STATE_SELECTED in program.states(c), 5,
                               f"{name!r} row 2 selected by a click at the centre of {box}")
            self.note(f"{name!r} row 2 told at {box}, selected by a click at its centre")

    def focus_scrolls_into_view(self):
        """Tab from the first control round to it again: each control with the focus lies in the
        visible part of the client area; and so does each control that gets the focus from the
        bus (Component.GrabFocus)."""
        focus_by_tab(self.run, TAB_ORDER[0])
        stops = self.controls()
        for stop, node in stops[1:] + stops[:1]:
            self.run.key("Tab")
            self.run.settle()
            check_equal(self.run.focused(), stop, "the focus after Tab")
            box = program.extents(node)
            area = self.visible_area()
            check(inside(box, area), f"{stop[1]!r} at {box} has the focus out of view {area}")
        # From the bus, each from the control farthest from it in tab order.
        nodes = dict(stops)
        for index, (stop, node) in enumerate(stops):
            far = nodes[TAB_ORDER[-1] if index < len(stops) // 2 else TAB_ORDER[0]]
            for target in (far, node):
                check(target.queryComponent().grabFocus(),
                      f"the bus could not focus {target.name!r}")
            program.wait_until(lambda s=stop: self.run.focused() == s, 5,
                               f"the focus on {stop[1]!r}")
            self.run.settle()
            box = program.extents(node)
            area = self.visible_area()
            check(inside(box, area), f"{stop[1]!r} at {box}, focused from the bus, is out of "
                                     f"view {area}")

    def close_clicked_where_told(self):
        """Schließen, brought into view by Tab, closes the window when clicked where told."""
        close = self.run.find(pyatspi.ROLE_PUSH_BUTTON, "Schließen")
        focus_by_tab(self.run, ("push button", "Schließen"))
        self.run.key("shift+Tab")  # the click must give the focus, not find it there
        self.run.settle()
        box = program.extents(close)
        check(inside(centre(box) + (1, 1), self.visible_area()),
              f"Schließen at {box} out of view")
        self.run.click(close)
        check_equal(self.run.wait_exit(10), 0, "exit status after a click on Schließen")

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
        return [("frame where the window is", suite.frame_where_the_window_is),
                ("list where its face is drawn", suite.list_where_its_face_is_drawn),
                ("read-out's digit where it is drawn", suite.digit_where_it_is_drawn),
                ("clicks hit each control", suite.clicks_hit_each_control),
                ("focus scrolls into view", suite.focus_scrolls_into_view),
                ("Schließen clicked where told", suite.close_clicked_where_told)]

    return runner.run(suite.session, DEADLINE_SECONDS, cases, suite.stop, suite.figures)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
