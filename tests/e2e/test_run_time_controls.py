"""Controls a function of one's own places after the window is on screen, in the real window:
one of every kind on the Ausgabeseite (tests/OneOfEachKind.h), read over the accessibility bus.
Each is showing and answers every interface it claims; Tab reaches the tab stops among them after
the window's own, in the order they were made; Enter, Shift+F10 and the Menu key do there what
they do on the window's own controls, and Enter in the memo runs no fill.

Usage: test_run_time_controls.py <feldoperationen-alle-arten> [<artifacts folder>]
Prints one line per test and, last, "N passed, N failed". Exits 0 only when all passed.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import test_e2e as e2e  # noqa: E402
from test_e2e import TAB_ORDER, check, check_equal  # noqa: E402

FISH = ("push button", "... und ab der Fisch!!!")
# Every placed control as (role name, accessible name), in the order the function makes them;
# the status bar docks on the form.
PLACED = [
    ("label", "Neue Beschriftung"),
    ("panel", "Neuer Rahmen"),
    ("label", "Neuer Text"),
    ("scroll bar", "Neue Bildlaufleiste"),
    ("text", "Neues Eingabefeld"),
    ("check box", "Neues Kontrollkästchen"),
    ("push button", "Neuer Knopf"),
    ("list", "Neue Liste"),
    ("table", "Neue Tabelle"),
    ("text", "Neues Memo"),
    ("chart", "Neues Diagramm"),
    ("panel", "Neue Gruppe"),
    ("check box", "Haken in der Gruppe"),
    ("text", "Eingabe im Rahmen"),
    ("chart", "Neue Balken"),
]
# The tab stops among them: Tab reaches them in the order they were made.
PLACED_STOPS = [control for control in PLACED if control[0] not in ("label", "panel")]


def focused(run):
    """(role name, accessible name) of the control that has the focus. Qt (6.4) reports the
    memo's viewport, a filler inside it, as focused too."""
    hits = [node for node in run.nodes() if e2e.pyatspi.STATE_FOCUSED in e2e.program.states(node)
            and node.getRole() != e2e.pyatspi.ROLE_FILLER]
    return (hits[0].getRoleName(), hits[0].name) if len(hits) == 1 else None


def read_every_interface(node):
    """Calls a read-only member of each interface the node claims; a refusal raises."""
    answered = []
    for interface in node.get_interfaces():
        if interface == "Accessible":
            answered.append((node.getRoleName(), node.childCount, node.getState()))
        elif interface == "Component":
            answered.append(e2e.program.extents(node))
        elif interface == "Text":
            text = node.queryText()
            answered.append((text.characterCount, text.getText(0, -1), text.caretOffset))
        elif interface == "EditableText":
            node.queryEditableText()
        elif interface == "Value":
            value = node.queryValue()
            answered.append((value.minimumValue, value.currentValue, value.maximumValue))
        elif interface == "Table":
            table = node.queryTable()
            answered.append((table.nRows, table.nColumns))
            if table.nRows > 0 and table.nColumns > 0:
                answered.append(table.getAccessibleAt(0, 0).name)
        elif interface == "Action":
            action = node.queryAction()
            answered.append([action.getName(i) for i in range(action.nActions)])
        else:
            raise AssertionError(f"{node.name!r} claims {interface}, which this test cannot read")
    return answered


class Suite(e2e.Suite):
    def placed(self):
        """A fresh program after the fish button: its window and the controls it placed."""
        run, w = self.window(fresh=True)
        run.click(w.buttons[FISH[1]])
        run.settle()
        page = run.find(e2e.pyatspi.ROLE_PANEL, "Ausgabeseite")
        found = {(node.getRoleName(), node.name): node for node in run.nodes(page)
                 if node is not page}
        return run, w, found

    def test_every_kind_shown_and_answering(self):
        run, w, found = self.placed()
        bars = [node for node in run.nodes() if node.getRole() == e2e.pyatspi.ROLE_STATUS_BAR]
        check_equal(len(bars), 2, "status bars: the window's and the placed one")
        faults = []
        for key in PLACED:
            node = found.get(key)
            if node is None:
                faults.append(f"{key} not on the Ausgabeseite")
                continue
            states = e2e.program.states(node)
            if e2e.pyatspi.STATE_SHOWING not in states:
                faults.append(f"{key} not showing")
            try:
                read_every_interface(node)
            except Exception as error:  # a D-Bus error from the bridge or the guard
                faults.append(f"{key}: {error}")
        for node in bars:
            read_every_interface(node)
        check(not faults, "\n".join(faults))

    def test_tab_order_after_the_windows_own(self):
        run, _, _ = self.placed()
        self.focus_placed(run, TAB_ORDER[-1])
        reached = []
        for _ in PLACED_STOPS:
            run.key("Tab")
            run.settle()
            reached.append(focused(run))
        check_equal(reached, PLACED_STOPS, "Tab after the window's last tab stop")
        run.key("Tab")
        run.settle()
        check_equal(focused(run), TAB_ORDER[0], "Tab after the last placed control")
        run.key("shift+Tab")
        run.settle()
        check_equal(focused(run), PLACED_STOPS[-1], "Shift+Tab from the window's first")

    def focus_placed(self, run, wanted):
        for _ in range(len(TAB_ORDER) + len(PLACED_STOPS) + 1):
            if focused(run) == wanted:
                return
            run.key("Tab")
            run.settle()
        raise AssertionError(f"Tab never reached {wanted}")

    def test_keys_of_the_form(self):
        run, w, _ = self.placed()
        faults = []
        # Enter in the memo and on the placed button runs no fill.
        for stop in (("text", "Neues Memo"), ("push button", "Neuer Knopf")):
            self.focus_placed(run, stop)
            run.key("Return")
            run.settle()
            if w.line_count() != 0 or focused(run) != stop:
                faults.append(f"Enter on {stop}: {w.line_count()} lines, focus {focused(run)}")
        # Shift+F10 and the Menu key open the memo's and the edit box's own menus.
        for stop in (("text", "Neues Memo"), ("text", "Eingabe im Rahmen")):
            for opener in ("shift+F10", "Menu"):
                self.focus_placed(run, stop)
                with e2e.program.FocusWatch() as watch:
                    run.key(opener)
                    run.settle()
                    run.key("Down")
                    try:
                        role, _ = watch.wait_for_next()
                    except e2e.SessionError:
                        role = None
                    run.key("Escape")
                    run.settle()
                    watch.pump(0.2)
                if role != "menu item" or focused(run) != stop:
                    faults.append(f"{opener} on {stop}: focus went to {role}, then "
                                  f"{focused(run)}")
        # Enter on a placed edit box in a panel runs the window's default fill; on a placed
        # check box too, and it does not tick it, whatever the desktop's theme would do.
        self.focus_placed(run, ("text", "Eingabe im Rahmen"))
        run.key("Return")
        self.wait_for_fill(run, w, "Zufallszahlen", 10)
        box = ("check box", "Neues Kontrollkästchen")
        self.focus_placed(run, box)
        run.key("Return")
        run.settle()
        node = run.find(e2e.pyatspi.ROLE_CHECK_BOX, box[1])
        if e2e.pyatspi.STATE_CHECKED in e2e.program.states(node) or focused(run) != box:
            faults.append(f"Enter on {box}: ticked it or moved the focus to {focused(run)}")
        check(not faults, "\n".join(faults))


TESTS = ["test_every_kind_shown_and_answering", "test_tab_order_after_the_windows_own",
         "test_keys_of_the_form"]

if __name__ == "__main__":
    sys.exit(e2e.main(sys.argv, Suite, TESTS, "run-time-controls-logs", TESTS))
