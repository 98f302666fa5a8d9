"""A monkey at the real window: seeded random X input (clicks, double clicks, drags, wheel turns,
keys, typing, resizes, minimise and restore, never anything that closes the window), with the
window's invariants read over the accessibility bus after every action.

Usage: test_monkey.py <program> [<artifacts folder>]
FELD_MONKEY_ACTIONS sets the number of actions (300 by default), FELD_MONKEY_SEED the seed (1 by
default); the same seed gives the same actions. Prints the seed, the actions of a failing run and,
last, "N passed, N failed". Exits 0 only when all passed.
"""

import os
import random
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import runner  # noqa: E402
from xsession import Session, SessionError  # noqa: E402

# Imported once the session's buses exist: pyatspi connects when first imported.
pyatspi = None
program = None

BARS = {  # accessible name: (minimum, maximum)
    "Anzahl der Elemente": (10, 10000),
    "Wert der gleichen Elemente": (0, 10000),
    "Zahlennbereich absolut": (10, 10000),
}
FILL_BUTTONS = ["Zufallszahlen", "Aufsteigend", "Absteigend", "Alle gleich"]
FILL_METHODS = {"", "Zufallszahlen", "Austeigend Füllen", "Absteigend Füllen", "Alle gleich"}
CLOSE_BUTTON = "Schließen"

# Keys that do something in some control and close nothing: no Alt (Alt+C, the window manager's
# Alt+F4), no C (the close button's mnemonic). Return, Enter and Space press a focused button,
# so they are not sent while the close button has the focus.
KEYS = ["Tab", "shift+Tab", "Left", "Right", "Up", "Down", "Prior", "Next", "Home", "End",
        "Return", "KP_Enter", "space", "BackSpace", "Delete", "Escape", "ctrl+a", "ctrl+z",
        "ctrl+shift+z", "ctrl+c", "ctrl+v", "shift+Left", "shift+End"]
PRESSING_KEYS = {"Return", "KP_Enter", "space"}
# Typed text: digits, signs and letters, without c and C and without space.
TYPED = "0123456789-+.,abdefghijklmnopqrstuvwxyzABDEFXYZäöüß"


class Invariant(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise Invariant(message)


class Monkey:
    def __init__(self, session, run, rng):
        self.session = session
        self.run = run
        self.rng = rng
        self.log = []  # the actions so far, to repeat a failing run by hand
        self.counts = {}  # actions by kind
        find = run.find
        self.bars = {name: find(pyatspi.ROLE_SCROLL_BAR, name) for name in BARS}
        self.edits = {name: find(pyatspi.ROLE_TEXT, name) for name in BARS}
        self.buttons = {name: find(pyatspi.ROLE_PUSH_BUTTON, name)
                        for name in FILL_BUTTONS + [CLOSE_BUTTON, "... und ab der Fisch!!!"]}
        self.negatives = find(pyatspi.ROLE_CHECK_BOX, "Negative Zahlen inbegriffen?")
        self.list = find(pyatspi.ROLE_LIST, "Feldelemente")
        self.lines = self.list.queryTable()  # its children are only the lines on screen
        self.table = find(pyatspi.ROLE_TABLE, "Position und Wert")
        self.cells = self.table.queryTable()
        self.position = find(pyatspi.ROLE_LABEL, description="Position im Feld")
        self.status_bar = find(pyatspi.ROLE_STATUS_BAR)
        self.targets = list(self.bars.values()) + list(self.edits.values()) + [
            b for name, b in self.buttons.items() if name != CLOSE_BUTTON] + [
            self.negatives, self.list, self.table]
        self.minimised = False
        width, height = session.xdotool("getdisplaygeometry").split()
        self.screen = (int(width), int(height))
        # What the invariants remember between actions.
        self.count_bar_moved = False
        self.counts_shown = {"10"}  # every element count Edit1 has shown
        self.range_before = self.value("Zahlennbereich absolut")

    # -- reading the window -------------------------------------------------------------------

    def value(self, bar):
        return int(program.value_of(self.bars[bar]))

    def text(self, edit):
        return program.text_of(self.edits[edit])

    def panels(self):
        return [child.name for child in self.status_bar if child.getRole() == pyatspi.ROLE_LABEL]

    def cell(self, col, row):
        return self.cells.getAccessibleAt(row, col).name

    def window_box(self):
        return program.extents(self.run.window)

    # -- actions ------------------------------------------------------------------------------

    def act(self):
        if self.minimised:
            return self.restore()
        kinds = [(self.click, 30), (self.double_click, 4), (self.drag, 10), (self.wheel, 6),
                 (self.key, 30), (self.type_text, 10), (self.resize, 4), (self.minimise, 2)]
        action = self.rng.choices([k for k, _ in kinds], weights=[w for _, w in kinds])[0]
        action()

    def note(self, kind, detail):
        self.counts[kind] = self.counts.get(kind, 0) + 1
        self.log.append(f"{kind} {detail}")

    def point(self):
        """A point on a control, most of the time, else anywhere in the window; never on the
        close button, nor off the screen, where the pointer would stop at the edge."""
        x, y, width, height = self.window_box()
        width, height = min(width, self.screen[0] - x), min(height, self.screen[1] - y)
        close = program.extents(self.buttons[CLOSE_BUTTON])
        for _ in range(100):
            if self.rng.random() < 0.7:
                tx, ty, tw, th = program.extents(self.rng.choice(self.targets))
                left, top = max(tx, x), max(ty, y)
                right, bottom = min(tx + tw, x + width), min(ty + th, y + height)
            else:
                left, top, right, bottom = x, y, x + width, y + height
            if right - left < 2 or bottom - top < 2:
                continue
            px, py = self.rng.randrange(left, right), self.rng.randrange(top, bottom)
            cx, cy, cw, ch = close
            if not (cx - 2 <= px < cx + cw + 2 and cy - 2 <= py < cy + ch + 2):
                return px, py
        raise Invariant("found no point in the window off the close button")

    def click(self):
        x, y = self.point()
        self.note("click", f"{x},{y}")
        self.run.click_at(x, y)

    def double_click(self):
        x, y = self.point()
        self.note("double-click", f"{x},{y}")
        self.run.touched = True
        self.session.xdotool("mousemove", x, y, "click", "--repeat", "2", "--delay", "40", "1")

    def drag(self):
        (x1, y1), (x2, y2) = self.point(), self.point()
        self.note("drag", f"{x1},{y1} -> {x2},{y2}")
        self.run.touched = True
        self.session.xdotool("mousemove", x1, y1, "mousedown", "1",
                             "mousemove", (x1 + x2) // 2, (y1 + y2) // 2,
                             "mousemove", x2, y2, "mouseup", "1")

    def wheel(self):
        x, y = self.point()
        button = self.rng.choice([4, 5])
        turns = self.rng.randint(1, 5)
        self.note("wheel", f"{x},{y} button {button} x{turns}")
        self.run.touched = True
        self.session.xdotool("mousemove", x, y, "click", "--repeat", turns, "--delay", "20",
                             button)

    def close_button_focused(self):
        return self.run.focused() == ("push button", CLOSE_BUTTON)

    def key(self):
        key = self.rng.choice(KEYS)
        if key in PRESSING_KEYS and self.close_button_focused():
            key = "Tab"
        self.note("key", key)
        self.run.key(key)

    def type_text(self):
        text = "".join(self.rng.choice(TYPED) for _ in range(self.rng.randint(1, 12)))
        self.note("type", repr(text))
        self.run.touched = True
        self.session.xdotool("type", "--delay", "10", "--", text)  # text may start with "-"

    def resize(self):
        width, height = self.rng.randint(300, 1200), self.rng.randint(200, 900)
        self.note("resize", f"{width}x{height}")
        self.session.xdotool("windowsize", "--sync", self.run.window_id, width, height)
        program.wait_until(lambda: self.window_box()[2:] == (width, height), 5,
                           f"the window to take the size {width}x{height}")

    def minimise(self):
        self.note("minimise", "")
        self.session.xdotool("windowminimize", "--sync", self.run.window_id)
        self.minimised = True

    def restore(self):
        self.note("restore", "")
        self.session.xdotool("windowactivate", "--sync", self.run.window_id)
        program.wait_until(lambda: pyatspi.STATE_ACTIVE in program.states(self.run.window), 10,
                           "the restored window to become active")
        self.minimised = False

    # -- invariants ---------------------------------------------------------------------------

    def check_invariants(self):
        check(self.run.running(), f"the program ended with status {self.run.process.poll()}")
        self.check_read_outs()
        self.check_list_and_table()
        self.check_status_bar()
        if not self.minimised:
            # A minimised window has no name on the bus; it gets it back when restored.
            check(self.run.window.name == program.CAPTION,
                  f"window name {self.run.window.name!r}")
            self.check_layout()

    def check_read_outs(self):
        values = {name: self.value(name) for name in BARS}
        for name, (low, high) in BARS.items():
            check(low <= values[name] <= high, f"{name}: bar at {values[name]}")
        count = values["Anzahl der Elemente"]
        edit1 = self.text("Anzahl der Elemente")
        self.count_bar_moved = self.count_bar_moved or count != 100
        check(edit1 == str(count) or (not self.count_bar_moved and edit1 == "10"),
              f"count bar at {count}, Edit1 reads {edit1!r}")
        self.counts_shown.add(edit1)
        check(self.panels()[1] == edit1, f"status panel 1 {self.panels()[1]!r}, Edit1 {edit1!r}")
        equal = values["Wert der gleichen Elemente"]
        edit2 = self.text("Wert der gleichen Elemente")
        check(edit2 == str(equal), f"equal value bar at {equal}, Edit2 reads {edit2!r}")
        # Edit3 can be typed into, and what was typed stands until the range bar moves.
        edit3 = self.text("Zahlennbereich absolut")
        check(len(edit3) <= 5, f"Edit3 holds {len(edit3)} characters")
        span = values["Zahlennbereich absolut"]
        if span != self.range_before:
            check(edit3 == str(span), f"range bar moved to {span}, Edit3 reads {edit3!r}")
        self.range_before = span

    def check_list_and_table(self):
        lines = self.lines.nRows
        check(lines == 0 or str(lines) in self.counts_shown,
              f"{lines} lines, but the element count was never {lines}")
        check((self.cells.nRows, self.cells.nColumns) == (10000, 2),
              f"table of {self.cells.nRows} x {self.cells.nColumns}")
        rows = sorted({r for r in (0, 1, 2, lines // 2, lines - 1) if 0 <= r < lines})
        for row in rows:
            line = self.lines.getAccessibleAt(row, 0).name
            check(line.lstrip("-").isdigit(), f"line {row} reads {line!r}")
            check((self.cell(0, row), self.cell(1, row)) == (str(row + 1), line),
                  f"table row {row} is {(self.cell(0, row), self.cell(1, row))}, line {line!r}")
        label = self.position.name
        check(label.lstrip("-").isdigit() and -1 <= int(label) < 10000, f"Label1 reads {label!r}")
        selected = self.lines.getSelectedRows()
        check(len(selected) <= 1, f"{len(selected)} lines selected")
        if selected:
            check(label == str(selected[0]), f"line {selected[0]} selected, Label1 reads {label!r}")

    def check_status_bar(self):
        panels = self.panels()
        check(len(panels) == 10, f"{len(panels)} status panels")
        check((panels[0], panels[2]) == ("Anzahl der Elemente:", "Verfahren zum Füllen:"),
              f"fixed status panels {panels[0]!r}, {panels[2]!r}")
        check(panels[3] in FILL_METHODS, f"status panel 3 {panels[3]!r}")
        check(panels[4:] == [""] * 6, f"status panels 4 to 9: {panels[4:]}")

    def check_layout(self):
        wx, wy, ww, wh = self.window_box()
        sx, sy, sw, sh = program.extents(self.status_bar)
        check((sx, sy + sh, sw) == (wx, wy + wh, ww),
              f"status bar at {(sx, sy, sw, sh)} in the window {(wx, wy, ww, wh)}")
        focused = [n for n in self.run.nodes() if pyatspi.STATE_FOCUSED in program.states(n)]
        check(len(focused) <= 1, f"{len(focused)} controls have the focus")


def run_monkey(session, executable, artifacts, actions, seed):
    run = program.Program(session, executable).start()
    try:
        monkey = Monkey(session, run, random.Random(seed))
        monkey.check_invariants()
        started = time.monotonic()
        for index in range(actions):
            try:
                monkey.act()
                run.settle(quiet=0.1)
                monkey.check_invariants()
            except Exception:
                print(f"action {index + 1} of {actions} (seed {seed}) broke the window; "
                      f"the actions up to it:")
                for number, action in enumerate(monkey.log, 1):
                    print(f"  {number:4} {action}")
                if run.running():
                    try:
                        run.screenshot(os.path.join(artifacts, "e2e-monkey-failure.png"))
                    except SessionError:
                        pass
                raise
        elapsed = time.monotonic() - started
        summary = ", ".join(f"{count} {kind}" for kind, count in sorted(monkey.counts.items()))
        print(f"{actions} actions (seed {seed}) in {elapsed:.1f} s: {summary}")
        check(run.running(), "the program ended")
    finally:
        run.stop()


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    executable, artifacts = runner.paths(argv)
    actions = int(os.environ.get("FELD_MONKEY_ACTIONS", "300"))
    seed = int(os.environ.get("FELD_MONKEY_SEED", "1"))
    print(f"monkey: {actions} actions, seed {seed} (FELD_MONKEY_ACTIONS, FELD_MONKEY_SEED)")
    sys.stdout.flush()
    session = Session(os.path.join(artifacts, "e2e-monkey-logs"))

    def cases(atspi_module, program_module):
        global pyatspi, program
        pyatspi, program = atspi_module, program_module
        return [("monkey", lambda: run_monkey(session, executable, artifacts, actions, seed))]

    # An action with its checks takes well under a second; past this the run stops itself,
    # cleaning up, before CTest's own timeout would kill it.
    return runner.run(session, 60 + 2 * actions, cases)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
