"""Real-window tests: the built program under Xvfb and openbox, driven with real keys and mouse
clicks, its state read over the accessibility bus the way a screen reader reads it.

Usage: test_e2e.py <program> [<artifacts folder>]
Prints one line per test and, last, "N passed, N failed". Exits 0 only when all passed.
"""

import itertools
import os
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import runner  # noqa: E402
import suite  # noqa: E402
from xsession import Session, SessionError, chosen_desktop  # noqa: E402

# Filled in by main() once the session's buses exist: pyatspi connects when first imported.
pyatspi = None
program = None

FILL_BUTTONS = ["Zufallszahlen", "Aufsteigend", "Absteigend", "Alle gleich"]
STATUS_OF_FILL = {
    "Zufallszahlen": "Zufallszahlen",
    "Aufsteigend": "Austeigend Füllen",
    "Absteigend": "Absteigend Füllen",
    "Alle gleich": "Alle gleich",
}

# The tab stops in their order, each as (role, accessible name).
TAB_ORDER = [
    ("scroll bar", "Anzahl der Elemente"),
    ("check box", "Negative Zahlen inbegriffen?"),
    ("push button", "Zufallszahlen"),
    ("push button", "Aufsteigend"),
    ("push button", "Absteigend"),
    ("push button", "Alle gleich"),
    ("scroll bar", "Wert der gleichen Elemente"),
    ("list", "Feldelemente"),
    ("scroll bar", "Zahlennbereich absolut"),
    ("text", "Zahlennbereich absolut"),
    ("push button", "Schließen"),
    ("push button", "... und ab der Fisch!!!"),
    ("table", "Position und Wert"),
]


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def check_equal(actual, expected, what):
    if actual != expected:
        raise AssertionError(f"{what}: expected {expected!r}, got {actual!r}")


def focus_by_tab(run, wanted):
    """Tabs until the control (role, name) has the focus, past the window's own stops and the
    few a function of one's own placed on the Ausgabeseite."""
    for _ in range(len(TAB_ORDER) + 5):
        if run.focused() == wanted:
            return
        run.key("Tab")
        run.settle()
    raise AssertionError(f"Tab never reached {wanted}")


class Window:
    """The controls of one running program, found once by role and accessible name."""

    def __init__(self, run):
        self.run = run
        find = run.find
        role = pyatspi
        self.count_bar = find(role.ROLE_SCROLL_BAR, "Anzahl der Elemente")
        self.equal_bar = find(role.ROLE_SCROLL_BAR, "Wert der gleichen Elemente")
        self.range_bar = find(role.ROLE_SCROLL_BAR, "Zahlennbereich absolut")
        self.count_edit = find(role.ROLE_TEXT, "Anzahl der Elemente")
        self.equal_edit = find(role.ROLE_TEXT, "Wert der gleichen Elemente")
        self.range_edit = find(role.ROLE_TEXT, "Zahlennbereich absolut")
        self.negatives = find(role.ROLE_CHECK_BOX, "Negative Zahlen inbegriffen?")
        self.buttons = {name: find(role.ROLE_PUSH_BUTTON, name)
                        for name in FILL_BUTTONS + ["Schließen", "... und ab der Fisch!!!"]}
        self.list = find(role.ROLE_LIST, "Feldelemente")
        self.lines = self.list.queryTable()
        self.table = find(role.ROLE_TABLE, "Position und Wert")
        self.cells = self.table.queryTable()
        self.position = find(role.ROLE_LABEL, description="Position im Feld")
        self.status_bar = find(role.ROLE_STATUS_BAR)

    def panels(self):
        return [child.name for child in self.status_bar if child.getRole() == pyatspi.ROLE_LABEL]

    def line_count(self):
        return self.lines.nRows

    def line(self, index):
        return self.lines.getAccessibleAt(index, 0).name

    def cell(self, col, row):
        return self.cells.getAccessibleAt(row, col).name

    def state(self):
        """What the user can see change: read-outs, positions, status texts, selection display,
        the number of lines and the first table rows."""
        return {
            "edits": [program.text_of(e) for e in (self.count_edit, self.equal_edit, self.range_edit)],
            "bars": [program.value_of(b) for b in (self.count_bar, self.equal_bar, self.range_bar)],
            "panels": self.panels(),
            "position": self.position.name,
            "lines": self.line_count(),
            "first lines": [self.line(i) for i in range(min(5, self.line_count()))],
            "rows": [(self.cell(0, r), self.cell(1, r)) for r in range(5)],
            "checked": pyatspi.STATE_CHECKED in program.states(self.negatives),
        }


class Suite(suite.Suite):
    def __init__(self, executable, artifacts):
        super().__init__(executable, artifacts)
        self.controls = None  # the controls of the running program the window tests share

    # -- programs -----------------------------------------------------------------------------

    def start(self, accessible=True, name="feldoperationen"):
        return program.Program(self.session, self.executable, accessible, name).start()

    def window(self, fresh=False):
        """The program the window tests share; a new one when it has ended or, with fresh, when
        it has had input."""
        if self.run is not None and (not self.run.running()
                                         or (fresh and self.run.touched)):
            self.run.stop()
            self.run = None
        if self.run is None:
            self.run = self.start()
            self.controls = Window(self.run)
        return self.run, self.controls

    focus = staticmethod(focus_by_tab)

    @staticmethod
    def wait_for_fill(run, controls, button, count):
        """Waits until the fill started by `button` has run and checks its line count and the
        method named in the status bar."""
        run.settle()  # handlers run to the end before the program is idle again
        program.wait_until(lambda: controls.line_count() == count, 10,
                           f"the {button} fill to show {count} lines")
        check_equal(controls.panels()[3], STATUS_OF_FILL[button],
                    f"status panel 3 after {button}")

    # -- tests, in the order they run ---------------------------------------------------------

    def test_start_state(self):
        run, w = self.window(fresh=True)
        check_equal(w.run.window.name, "Feldoperationen", "accessible window name")
        check_equal(w.run.window.getRole(), pyatspi.ROLE_FRAME, "accessible window role")
        title = self.session.run(["xprop", "-id", run.window_id, "_NET_WM_NAME"])
        check('"Feldoperationen"' in title, f"window title: {title}")
        check_equal(program.text_of(w.count_edit), "10", "count read-out Edit1")
        check_equal(program.text_of(w.range_edit), "10", "range read-out Edit3")
        check_equal(program.text_of(w.equal_edit), "10", "equal value read-out Edit2")
        check_equal(w.panels()[:4], ["Anzahl der Elemente:", "10", "Verfahren zum Füllen:", ""],
                    "status panels 0 to 3")
        check_equal(w.panels()[4:], [""] * 6, "status panels 4 to 9")
        # The count bar's thumb starts at 100 while its read-out says 10.
        check_equal(program.value_of(w.count_bar), 100.0, "count bar position")
        check_equal(program.value_of(w.equal_bar), 10.0, "equal value bar position")
        check_equal(program.value_of(w.range_bar), 10.0, "range bar position")
        check(pyatspi.STATE_CHECKED in program.states(w.negatives), "check box starts checked")
        check_equal(w.line_count(), 0, "list lines")
        check_equal(w.cells.nRows, 10000, "table rows")
        check_equal(w.cells.nColumns, 2, "table columns")
        check_equal((w.cell(0, 0), w.cell(1, 9999)), ("", ""), "empty table cells")
        check_equal(w.position.name, "0", "Label1")
        check_equal(run.focused(), TAB_ORDER[0], "focus at start")
        # A desktop theme's toolkit must not put an application of its own beside the window.
        check_equal(len(run.applications()), 1, "applications of the process on the bus")

    def test_accessible_names(self):
        run, w = self.window()
        named_roles = {pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_SCROLL_BAR,
                       pyatspi.ROLE_TEXT, pyatspi.ROLE_LIST, pyatspi.ROLE_TABLE}
        unnamed = []
        for node in run.nodes():
            if node.getRole() in named_roles and pyatspi.STATE_SHOWING in program.states(node) \
                    and not node.name.strip():
                unnamed.append(f"{node.getRoleName()} at {program.extents(node)}")
        check(not unnamed, f"controls without an accessible name: {unnamed}")
        # The group boxes are panels named by their captions; the panel that holds them has none.
        panels = sorted(n.name for n in run.nodes() if n.getRole() == pyatspi.ROLE_PANEL)
        check_equal(panels, ["", "Ausgabeseite", "Eingabeseite", "Steuerung"], "panels")
        texts = {n.name for n in run.nodes() if n.getRole() == pyatspi.ROLE_LABEL}
        for label in ("Anzahl der Elemente:", "Wert der gleichen Elemente:",
                      "Zahlennbereich absolut:", "Position im Feld:", "... meine Funktion"):
            check(label in texts, f"static text {label!r} is not readable")
        names = [n.name for n in run.nodes()]
        check(not any("&" in name for name in names), f"a name shows its mnemonic: {names}")
        # A scroll bar's value is its accessible value, with its range.
        value = w.range_bar.queryValue()
        check_equal((value.minimumValue, value.maximumValue), (10.0, 10000.0), "range bar bounds")

    def test_enter_after_start_fills_ten_random_values(self):
        run, w = self.window(fresh=True)
        run.key("Return")
        self.wait_for_fill(run, w, "Zufallszahlen", 10)
        lines = [w.line(i) for i in range(10)]
        values = [int(line) for line in lines]
        check(all(-10 <= v <= 10 for v in values), f"values out of -10..10: {values}")
        check_equal([(w.cell(0, r), w.cell(1, r)) for r in range(10)],
                    [(str(r + 1), lines[r]) for r in range(10)], "table rows 0 to 9")
        check_equal((w.cell(0, 10), w.cell(1, 10)), ("", ""), "table row 10")
        check_equal(w.panels()[1], "10", "status panel 1")

    def test_tab_order(self):
        run, w = self.window()
        self.focus(run, TAB_ORDER[0])
        visited = []
        for _ in TAB_ORDER:
            run.key("Tab")
            run.settle()
            visited.append(run.focused())
        check_equal(visited, TAB_ORDER[1:] + TAB_ORDER[:1], "focus order on Tab")
        run.key("shift+Tab")
        run.settle()
        check_equal(run.focused(), TAB_ORDER[-1], "focus after Shift+Tab from the first stop")

    # Real keys and clicks from a fresh start, the focus each leaves and the fill Enter then
    # runs: the random fill from any control that is not a button, however the focus got
    # there, and the check box stays as it is; the focused button's own fill on a button.
    FOCUS_PATHS = [
        ("Tab", TAB_ORDER[1], "Zufallszahlen"),
        ("Tab Tab shift+Tab shift+Tab", TAB_ORDER[0], "Zufallszahlen"),
        ("Tab Tab Tab shift+Tab shift+Tab shift+Tab", TAB_ORDER[0], "Zufallszahlen"),
        ("Tab " * 6, TAB_ORDER[6], "Zufallszahlen"),
        ("Tab " * 7, TAB_ORDER[7], "Zufallszahlen"),
        ("Tab " * 8, TAB_ORDER[8], "Zufallszahlen"),
        ("Tab " * 9 + "End 5", TAB_ORDER[9], "Zufallszahlen"),
        ("Tab " * 13, TAB_ORDER[0], "Zufallszahlen"),
        ("Tab " * 12, TAB_ORDER[12], "Zufallszahlen"),
        ("Tab " * 5 + "shift+Tab", TAB_ORDER[4], "Absteigend"),
        ("click:Zufallszahlen click:Edit3", TAB_ORDER[9], "Zufallszahlen"),
        ("click:Absteigend click:Edit3", TAB_ORDER[9], "Zufallszahlen"),
    ]

    def test_enter_after_focus_paths(self):
        faults = []
        for path, focus, fill in self.FOCUS_PATHS:
            try:
                self.enter_after(path, focus, fill)
            except (AssertionError, SessionError) as fault:
                faults.append(f"{path!r}: {fault}")
        check(not faults, "\n".join(faults))

    def enter_after(self, path, focus, fill):
        """Plays one focus path from a fresh start, then Escape and Enter."""
        run, w = self.window(fresh=True)
        # Keys go in one xdotool call up to the next click.
        for clicks, steps in itertools.groupby(path.split(), lambda s: s.startswith("click:")):
            if clicks:
                for step in steps:
                    target = step[len("click:"):]
                    run.click(w.range_edit if target == "Edit3" else w.buttons[target])
                    run.settle()
            else:
                run.key(*steps)
                run.settle()
        check_equal(run.focused(), focus, f"focus after {path!r}")
        before = w.state()
        run.key("Escape")
        run.settle()
        check_equal(w.state(), before, f"window after {path!r}, Escape")
        run.key("Return")
        self.wait_for_fill(run, w, fill, 10)
        check_equal(run.focused(), focus, f"focus after {path!r}, Enter")
        check_equal(w.state()["checked"], before["checked"], f"check box after {path!r}, Enter")
        defaults = [name for name, button in w.buttons.items()
                    if pyatspi.STATE_IS_DEFAULT in program.states(button)]
        check_equal(defaults, ["Zufallszahlen"], f"default buttons after {path!r}, Enter")

    def test_space_presses_focused_control(self):
        """Space unticks and ticks the check box and presses the focused button."""
        run, w = self.window(fresh=True)
        self.focus(run, TAB_ORDER[1])
        for expected in (False, True):
            run.key("space")
            run.settle()
            check_equal(w.state()["checked"], expected, "check box after Space")
        check_equal(w.line_count(), 0, "list lines after Space on the check box")
        self.focus(run, TAB_ORDER[3])
        run.key("space")
        self.wait_for_fill(run, w, "Aufsteigend", 10)
        check_equal(run.focused(), TAB_ORDER[3], "focus after Space on Aufsteigend")

    def test_track_click_pages(self):
        """A click in a scroll bar's track moves the thumb a page towards the click, as a desktop
        scroll bar does, not to where the click was."""
        run, w = self.window(fresh=True)
        x, y, width, height = program.extents(w.count_bar)
        run.click_at(x + width - height - 4, y + height // 2)  # right of the thumb, at 100
        program.wait_until(lambda: program.value_of(w.count_bar) != 100.0, 5,
                           "the count bar to move")
        run.settle()
        check_equal(program.value_of(w.count_bar), 600.0, "count bar after a click in its track")
        check_equal(program.text_of(w.count_edit), "600", "count read-out")

    def test_list_selection_by_keyboard(self):
        run, w = self.window()
        if w.line_count() < 10:
            self.focus(run, TAB_ORDER[0])
            run.key("Return")
            self.wait_for_fill(run, w, "Zufallszahlen", 10)
        count = w.line_count()
        self.focus(run, ("list", "Feldelemente"))
        lines = w.list.queryTable()
        for keys, expected in ((["End"], count - 1), (["Home"], 0), (["Down", "Down"], 2),
                               (["Up"], 1), (["Down"], 2)):
            run.key(*keys)
            run.settle()
            check_equal(lines.getSelectedRows(), [expected], f"selected line after {keys}")
            check_equal(w.position.name, str(expected), f"Label1 after {keys}")
        # The selected line is the element at table row 2, position 3.
        check_equal((w.cell(0, 2), w.cell(1, 2)), ("3", w.line(2)), "table row of the selection")

    def test_copy_to_clipboard(self):
        """Ctrl+C and the context menus of the list and the table put the selection or the
        whole current fill on the clipboard, read back as another program pastes it; copying
        changes nothing in the window. Each step leaves another text than the one before."""
        run, w = self.window(fresh=True)
        self.focus(run, ("list", "Feldelemente"))
        run.key("ctrl+c")  # nothing to copy from the empty list
        run.settle()
        check(run.running(), "the program ended after Ctrl+C on the empty list")
        self.focus(run, TAB_ORDER[0])
        run.key("Right", "Return")  # the count bar starts at 100: a fill of 101
        self.wait_for_fill(run, w, "Zufallszahlen", 101)
        run.key("Home", "Return")
        self.wait_for_fill(run, w, "Zufallszahlen", 10)
        check_equal(w.cell(0, 100), "101", "a table row the longer fill left")
        lines = [w.line(i) for i in range(10)]
        rows = [f"{w.cell(0, r)}\t{w.cell(1, r)}" for r in range(10)]
        whole_table = "\n".join(["Position\tWert"] + rows)

        self.focus(run, ("list", "Feldelemente"))
        run.key("End")
        self.copy_steps(run, w, "list", [
            (["ctrl+c"], lines[9]),
            (["Menu", "Down", "Return"], "\n".join(lines)),
            ((w.lines.getAccessibleAt(3, 0), "k"), lines[9]),
            ((w.lines.getAccessibleAt(0, 0), "a"), "\n".join(lines)),
        ])
        self.focus(run, TAB_ORDER[12])
        run.key("shift+Down", "shift+Right")  # rows 0 and 1, both columns
        self.copy_steps(run, w, "table", [
            (["ctrl+c"], "\n".join(rows[:2])),
            (["shift+F10", "Down", "Return"], whole_table),
            ((w.cells.getAccessibleAt(5, 1), "k"), "\n".join(rows[:2])),
            (["Menu", "a"], whole_table),
        ])

    def copy_steps(self, run, w, view, steps):
        """Runs (keys, expected clipboard) steps; keys are a list of keys, or (node, key) for a
        right click on a node and a key in the menu it opens."""
        run.settle()
        before = w.state()
        selected = (w.lines.getSelectedRows(), w.cells.getSelectedRows())
        for keys, expected in steps:
            if isinstance(keys, tuple):
                node, key = keys
                run.click(node, button=3)
                run.settle()
                run.key(key)
            else:
                run.key(*keys)
            run.settle()
            check_equal(run.clipboard(), expected, f"{view}: the clipboard after {keys}")
            check_equal(w.state(), before, f"{view}: the window after {keys}")
            check_equal((w.lines.getSelectedRows(), w.cells.getSelectedRows()), selected,
                        f"{view}: the selected lines and rows after {keys}")

    def test_fills_of_10000_elements(self):
        run, w = self.window()
        self.focus(run, TAB_ORDER[0])
        run.key("End")
        run.settle()
        check_equal(program.text_of(w.count_edit), "10000", "Edit1 after End")
        check_equal(w.panels()[1], "10000", "status panel 1 after End")
        check_equal(program.value_of(w.count_bar), 10000.0, "count bar position after End")
        # The range stays 10, the equal value 10, negatives included.
        check_equal(program.text_of(w.range_edit), "10", "range read-out")
        check_equal(program.text_of(w.equal_edit), "10", "equal value read-out")
        check(pyatspi.STATE_CHECKED in program.states(w.negatives), "check box still checked")
        # Contiguous stretches at both ends and every 50th row between them.
        rows = sorted(set(range(0, 200)) | set(range(9800, 10000)) | set(range(200, 9800, 50)))
        for button in FILL_BUTTONS:
            run.click(w.buttons[button])
            self.wait_for_fill(run, w, button, 10000)
            lines = {r: w.line(r) for r in rows}
            for r in rows:
                check_equal((w.cell(0, r), w.cell(1, r)), (str(r + 1), lines[r]),
                            f"{button}: table row {r}")
            values = [int(lines[r]) for r in rows]
            self.check_fill(button, rows, values)
            if button == "Zufallszahlen":
                run.screenshot(os.path.join(self.artifacts, "e2e-after-fill.png"))

    def check_fill(self, button, rows, values):
        pairs = [(values[i], values[i + 1]) for i in range(len(values) - 1)
                 if rows[i + 1] == rows[i] + 1]
        if button == "Zufallszahlen":
            check(all(-10 <= v <= 10 for v in values),
                  f"random values out of -10..10: {sorted(set(values))}")
            check(min(values) < 0 < max(values), "random values with negatives included are "
                  f"not spread over both signs: {min(values)}..{max(values)}")
        elif button == "Aufsteigend":
            # The random fill before set the range to 10: the start lies within -9..9.
            check(-9 <= values[0] <= 9 + 49, f"first ascending value {values[0]}")
            check(all(0 <= b - a <= 49 for a, b in pairs), "ascending steps outside 0..49")
            check(all(a <= b for a, b in zip(values, values[1:])), "ascending values decrease")
            check(any(b > a for a, b in pairs), "ascending values never grow")
            check(values[-1] <= 9 + 49 * 10000, f"last ascending value {values[-1]}")
        elif button == "Absteigend":
            check(-9 - 49 <= values[0] <= 9, f"first descending value {values[0]}")
            check(all(0 <= a - b <= 49 for a, b in pairs), "descending steps outside 0..49")
            check(all(a >= b for a, b in zip(values, values[1:])), "descending values increase")
            check(any(b < a for a, b in pairs), "descending values never fall")
            check(values[-1] >= -9 - 49 * 10000, f"last descending value {values[-1]}")
        else:
            check_equal(set(values), {10}, "all-equal values")

    def test_fish_button_changes_nothing(self):
        run, w = self.window()
        before = w.state()
        run.click(w.buttons["... und ab der Fisch!!!"])
        run.settle()
        check_equal(run.focused(), TAB_ORDER[11], "focus after the click")
        check(run.running(), "the program ended")
        check_equal(w.state(), before, "window state after the click")

    def test_small_window_scrolls_and_keeps_status_bar(self):
        run, w = self.window()
        x, y, width, height = program.extents(run.window)
        self.session.xdotool("windowsize", "--sync", run.window_id, 600, 400)
        program.wait_until(lambda: program.extents(run.window)[2:] == (600, 400), 5,
                           "the window to shrink")

        def area_bars():
            return [b for b in run.nodes() if b.getRole() == pyatspi.ROLE_SCROLL_BAR
                    and b.name not in ("Anzahl der Elemente", "Wert der gleichen Elemente",
                                       "Zahlennbereich absolut")
                    and pyatspi.STATE_SHOWING in program.states(b)
                    and program.extents(b)[2] > 0]

        bars = program.wait_until(lambda: len(area_bars()) == 2 and area_bars(), 5,
                                  "two scroll bars in the shrunken window")
        wx, wy, ww, wh = program.extents(run.window)
        sx, sy, sw, sh = program.extents(w.status_bar)
        check_equal((sx, sy + sh, sw), (wx, wy + wh, ww), "status bar along the bottom edge")
        horizontal = [b for b in bars if program.extents(b)[2] > program.extents(b)[3]]
        check_equal(len(horizontal), 1, "one horizontal scroll bar")
        hx, hy, hw, hh = program.extents(horizontal[0])
        check_equal(hy + hh, sy, "horizontal scroll bar right above the status bar")
        self.session.xdotool("windowsize", "--sync", run.window_id, width, height)
        program.wait_until(lambda: not area_bars(), 5, "the scroll bars to go at full size")
        sx, sy, sw, sh = program.extents(w.status_bar)
        check_equal((sy + sh, sw), (y + height, width), "status bar at full size")

    # Qt's own context menus, opened with the Menu key or Shift+F10: the focused control and
    # the items the menu may offer, in German. The edit box's undo items are disabled in a fresh
    # window, and Down skips them.
    EDIT_MENU = ["Rückgängig\tStrg+Z", "Wiederherstellen\tStrg+Y", "Ausschneiden\tStrg+X",
                 "Kopieren\tStrg+C", "Einfügen\tStrg+V", "Löschen", "Alles auswählen\tStrg+A"]
    BAR_MENU = ["Hierher scrollen", "Linker Rand", "Rechter Rand", "Eine Seite nach links",
                "Eine Seite nach rechts", "Nach links scrollen", "Nach rechts scrollen"]
    QT_MENUS = [
        (9, "Menu", EDIT_MENU),
        (0, "Menu", BAR_MENU),
        (9, "shift+F10", EDIT_MENU),
        (8, "shift+F10", BAR_MENU),
    ]

    def test_qt_menus_are_german(self):
        faults = []
        for stop, opener, offered in self.QT_MENUS:
            run, w = self.window(fresh=True)
            self.focus(run, TAB_ORDER[stop])
            before = w.state()
            with program.FocusWatch() as watch:
                run.key(opener)
                run.settle()
                # Down walks the enabled items and wraps; the menu's first item comes again.
                items = []
                try:
                    for _ in range(len(offered) + 1):
                        run.key("Down")
                        role, name = watch.wait_for_next()
                        if (role, name) == ("menu item", items[0] if items else None):
                            break
                        items.append(name)
                except SessionError:
                    pass  # no menu: Down went to the control
                run.key("Escape")
                run.settle()
                watch.pump(0.2)
            label = f"{opener} menu of the {TAB_ORDER[stop][0]} {TAB_ORDER[stop][1]!r}"
            if not items or any(item not in offered for item in items):
                faults.append(f"{label}: items {items}, expected some of {offered}")
            if offered is self.BAR_MENU and items != offered:
                faults.append(f"{label}: items {items}, expected {offered}")
            if run.focused() != TAB_ORDER[stop] or w.state() != before:
                faults.append(f"{label}: Escape did not leave the window as it was")
        check(not faults, "\n".join(faults))

    # Ctrl+Q from controls the focus reaches by keyboard, also those that take typed letters;
    # Escape before it changes nothing.
    CTRL_Q_PATHS = [
        ("", TAB_ORDER[0]),
        ("Return " + "Tab " * 7, TAB_ORDER[7]),
        ("Tab " * 9 + "End 5", TAB_ORDER[9]),
        ("Tab " * 10, TAB_ORDER[10]),
        ("Return shift+Tab", TAB_ORDER[12]),
    ]

    def test_ctrl_q_ends_with_status_0(self):
        faults = []
        for path, focus in self.CTRL_Q_PATHS:
            run, w = self.window(fresh=True)
            if path:
                run.key(*path.split())
                run.settle()
            before = w.state()
            run.key("Escape")
            run.settle()
            if run.focused() != focus or w.state() != before:
                faults.append(f"{path!r}: focus {run.focused()}, expected {focus}, or Escape "
                              "changed the window")
                continue
            run.key("ctrl+q")
            status = run.wait_exit(10)
            self.run = None
            if status != 0:
                faults.append(f"{path!r}: exit status {status} after Ctrl+Q")
        check(not faults, "\n".join(faults))

    # Alt+C from a control that takes typed letters and one that does not, C alone on a button
    # and on the check box, each from a fresh start.
    CLOSE_LETTER_PATHS = [
        ("alt+c", TAB_ORDER[0]),
        ("Tab " * 9 + "alt+c", TAB_ORDER[9]),
        ("Tab Tab c", TAB_ORDER[2]),
        ("Tab c", TAB_ORDER[1]),
    ]

    def test_close_letter_ends_with_status_0(self):
        faults = []
        for path, focus in self.CLOSE_LETTER_PATHS:
            run, w = self.window(fresh=True)
            *moves, letter = path.split()
            if moves:
                run.key(*moves)
                run.settle()
            if run.focused() != focus:
                faults.append(f"{path!r}: focus {run.focused()}, expected {focus}")
                continue
            run.key(letter)
            try:
                status = run.wait_exit(10)
            except subprocess.TimeoutExpired:
                faults.append(f"{path!r}: the program still runs")
                continue
            self.run = None
            if status != 0:
                faults.append(f"{path!r}: exit status {status}")
        check(not faults, "\n".join(faults))

    def test_close_box_ends_with_status_0(self):
        run = self.start(name="feldoperationen-closebox")
        try:
            # openbox's close button is the rightmost of the title bar.
            left, right, top, bottom = run.frame_extents()
            x, y, width, height = program.extents(run.window)
            run.click_at(x + width - 10, y - top // 2)
            check_equal(run.wait_exit(10), 0, "exit status after the close box")
        finally:
            run.stop()

    def test_fill_speed_with_and_without_screen_reader(self):
        """The same 10,000-element random fill, three times each: accessibility on with no
        screen reader listening, accessibility off, and with a screen reader listening."""
        results, heard = {}, {}
        offset = None  # the random fill button's centre, relative to the window's client area
        for mode in ("on", "off", "listening"):
            listener = None
            if mode == "listening":
                listener = self.session.spawn(
                    "screen-reader", [sys.executable, os.path.join(HERE, "screen_reader.py")],
                    stdout=subprocess.PIPE)
                check_equal(listener.stdout.readline().strip(), b"ready", "screen reader start")
            run = self.start(accessible=mode != "off", name=f"feldoperationen-{mode}")
            try:
                origin = run.client_origin()
                if mode != "off":
                    w = Window(run)
                    x, y, width, height = program.extents(w.buttons["Zufallszahlen"])
                    offset = (x + width // 2 - origin[0], y + height // 2 - origin[1])
                run.key("End")
                run.settle()
                if listener is not None:
                    heard["before the fills"] = self.ask(listener)
                times = []
                for _ in range(3):
                    times.append(run.timed_click(origin[0] + offset[0], origin[1] + offset[1]))
                    if mode != "off":
                        check_equal(w.line_count(), 10000, f"{mode}: lines after the fill")
                        check_equal(w.panels()[3], "Zufallszahlen", f"{mode}: status panel 3")
                results[mode] = times
                if listener is not None:
                    time.sleep(0.5)  # for the last events to arrive
                    heard["after the fills"] = self.ask(listener)
                if mode == "off":
                    check(not any(app is not None and app.get_process_id() == run.process.pid
                                  for app in pyatspi.Registry.getDesktop(0)),
                          "the program is on the accessibility bus without being asked")
                run.key("alt+c")
                check_equal(run.wait_exit(10), 0, f"{mode}: exit status")
            finally:
                run.stop()
                if listener is not None:
                    self.session.end(listener)
        for mode in ("on", "off", "listening"):
            wall = ", ".join(f"{t:.3f}" for t, _ in results[mode])
            cpu = ", ".join(f"{c:.3f}" for _, c in results[mode])
            self.figures.append(f"10000-element random fill, accessibility {mode}: "
                                f"click to idle {wall} s; main thread cpu {cpu} s")
        for when, line in heard.items():
            self.figures.append(f"screen reader, {when}: {line}")
        check(int(heard["after the fills"].split()[1]) > 0,
              "the screen reader heard nothing: it was not listening")
        off_cpu = sum(c for _, c in results["off"])
        on_cpu = sum(c for _, c in results["on"])
        check(off_cpu > 0, "no fill ran with accessibility off")
        check(on_cpu <= 2 * off_cpu + 0.05,
              f"accessibility with no one listening slows the fill: {on_cpu:.3f} s cpu against "
              f"{off_cpu:.3f} s")

    @staticmethod
    def ask(listener):
        """What the screen reader has heard so far."""
        listener.send_signal(signal.SIGUSR1)
        line = listener.stdout.readline().decode().strip()
        check(line.startswith("events "), f"screen reader answered {line!r}")
        return line


TESTS = [
    "test_start_state",
    "test_accessible_names",
    "test_enter_after_start_fills_ten_random_values",
    "test_tab_order",
    "test_enter_after_focus_paths",
    "test_space_presses_focused_control",
    "test_list_selection_by_keyboard",
    "test_track_click_pages",
    "test_copy_to_clipboard",
    "test_fills_of_10000_elements",
    "test_fish_button_changes_nothing",
    "test_small_window_scrolls_and_keeps_status_bar",
    "test_qt_menus_are_german",
    "test_ctrl_q_ends_with_status_0",
    "test_close_letter_ends_with_status_0",
    "test_close_box_ends_with_status_0",
    "test_fill_speed_with_and_without_screen_reader",
]

# What a desktop theme can change, run on every desktop besides the bare session: the keys and
# the focus, copying, Qt's own menus, the scroll bars' clicks.
DESKTOP_TESTS = [
    "test_start_state",
    "test_enter_after_start_fills_ten_random_values",
    "test_tab_order",
    "test_enter_after_focus_paths",
    "test_space_presses_focused_control",
    "test_track_click_pages",
    "test_copy_to_clipboard",
    "test_qt_menus_are_german",
    "test_close_letter_ends_with_status_0",
]

# The run normally takes about three minutes; past this it stops itself, cleaning up, before
# CTest's own timeout would kill it.
DEADLINE_SECONDS = 360


def main(argv, suite_class=Suite, tests=TESTS, logs="e2e-logs", desktop_tests=DESKTOP_TESTS,
         scaled_tests=()):
    """Runs the tests of suite_class named in tests, or on a desktop other than the bare session
    those in desktop_tests, on a scaled screen those in scaled_tests (all, or those matching an
    argument after the artifacts folder), in one session, whose logs go to the folder logs."""
    if len(argv) < 2:
        print(__doc__)
        return 2
    executable, artifacts = runner.paths(argv)
    desktop = chosen_desktop()
    if desktop.name != "bare":
        tests = scaled_tests if desktop.scaled else desktop_tests
    selected = [name for name in tests if not argv[3:] or any(a in name for a in argv[3:])]
    suite = suite_class(executable, artifacts)
    suite.session = Session(os.path.join(artifacts, logs))

    def cases(atspi_module, program_module):
        global pyatspi, program
        pyatspi, program = atspi_module, program_module
        return [(name, getattr(suite, name)) for name in selected]

    return runner.run(suite.session, DEADLINE_SECONDS, cases, suite.stop, suite.figures)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
