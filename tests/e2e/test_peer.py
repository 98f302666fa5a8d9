"""The program as other programs on the accessibility bus meet it: a hostile peer that calls every
Table, Text, Value, Selection, EditableText and Action method the window answers, with arguments
out of range, calls while the program starts, of interfaces an object does not claim, of members
and properties no interface declares, and with lengths, ranges, points and boundaries beyond the
object; and what a screen reader needs to find: read-outs at their scroll bars, the selected
position at the list, named table columns, a fill's result as a notification, and a walk of the
whole tree in a short time with every table cell still reachable.

The calls go straight over D-Bus (Gio), so that also methods of interfaces an object does not
list can be tried, as any program could.

Usage: test_peer.py <program> [<artifacts folder>]
Prints one line per test and, last, "N passed, N failed". Exits 0 only when all passed.
"""

import math
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import runner  # noqa: E402
from test_e2e import check, check_equal  # noqa: E402
from xsession import Session  # noqa: E402

# Filled in by main() once the session's buses exist: pyatspi connects when first imported,
# and atspi_peer asks the session bus where the accessibility bus is.
pyatspi = program = Gio = GLib = None
Peer = Flood = atspi_interface = refused = refused_with = None

INT_MAX, INT_MIN = 2**31 - 1, -(2**31)
BOUNDARIES = range(7)  # character, word start/end, sentence start/end, line start/end
GRANULARITIES = range(5)  # character, word, sentence, line, paragraph
# The window's controls and what its list and table show on screen come to a few hundred
# objects; a walk that reached the rows off screen would meet tens of thousands.
WALKED_OBJECTS_AT_MOST = 1000


class Suite:
    def __init__(self, executable, artifacts):
        self.executable = executable
        self.artifacts = artifacts
        self.session = None
        self.run = None
        self.peer = None
        self.figures = []

    def start(self):
        if self.run is None or not self.run.running():
            self.run = program.Program(self.session, self.executable).start()
            self.peer = Peer(self.run)
        return self.run

    def find(self, role, name=None):
        return self.run.find(role, name)

    def edits(self):
        return {name: self.find(pyatspi.ROLE_TEXT, name) for name in
                ("Anzahl der Elemente", "Wert der gleichen Elemente", "Zahlennbereich absolut")}

    def bars(self):
        return {name: self.find(pyatspi.ROLE_SCROLL_BAR, name) for name in
                ("Anzahl der Elemente", "Wert der gleichen Elemente", "Zahlennbereich absolut")}

    def fill(self, button, count):
        run = self.run
        run.click(self.find(pyatspi.ROLE_PUSH_BUTTON, button))
        run.settle()
        lines = self.find(pyatspi.ROLE_LIST, "Feldelemente").queryTable()
        program.wait_until(lambda: lines.nRows == count, 10, f"{count} lines")

    def set_count(self, key):
        """Moves the count bar to one end with its key (Home: 10, End: 10000)."""
        run = self.run
        bar = self.bars()["Anzahl der Elemente"]
        run.click(bar)  # the bar takes the focus; a click on its middle moves it a page
        run.key(key)
        run.settle()
        expected = 10.0 if key == "Home" else 10000.0
        program.wait_until(lambda: program.value_of(bar) == expected, 5, f"count bar at {key}")

    def texts(self):
        """Everything a write could change: every name, description and text in the window."""
        seen = []
        for node in self.run.nodes():
            text = program.text_of(node) if "Text" in pyatspi.listInterfaces(node) else None
            seen.append((node.getRoleName(), node.name, node.description, text))
        return seen

    # -- tests, in the order they run ---------------------------------------------------------

    def test_calls_from_the_first_moment(self):
        """Calls that come while the program starts, from the moment it joins the accessibility
        bus on, before its window is up, and none of them ends it."""
        flood = Flood()
        flood.start()
        try:
            self.start()
        finally:
            flood.stop()
        check(self.run.process.pid in flood.pids(self.peer.bus),
              "the flood never reached the program")
        self.figures.append(f"start-up flood: {flood.sent} calls until the window was up")
        self.run.settle()
        check(self.run.running(), "the program ended under the start-up flood")
        check_equal(self.peer.call(self.run.window, "Accessible", "GetRole"),
                    (True, (pyatspi.ROLE_FRAME,)), "the window's role after the flood")

    def test_table_calls_out_of_range(self):
        self.start()
        self.set_count("End")
        self.fill("Zufallszahlen", 10000)
        self.set_count("Home")
        self.fill("Zufallszahlen", 10)  # the list had 10000 lines a moment ago
        for name, role, rows, columns in (("Feldelemente", pyatspi.ROLE_LIST, 10, 1),
                                          ("Position und Wert", pyatspi.ROLE_TABLE, 10000, 2)):
            node = self.find(role, name)
            call = self.peer.call
            check_equal(call(node, "org.freedesktop.DBus.Properties", "Get", "ss",
                             "org.a11y.atspi.Table", "NRows"), (True, (rows,)), f"{name} rows")
            outside = [(r, c) for r in (-1, rows, 5000 if rows < 5000 else rows + 1, INT_MAX,
                                        INT_MIN) for c in (0, -1)]
            outside += [(0, columns), (0, INT_MAX), (INT_MIN, INT_MIN)]
            for row, column in outside:
                for method in ("GetAccessibleAt", "GetIndexAt", "GetRowExtentAt",
                               "GetColumnExtentAt", "IsSelected"):
                    outcome = call(node, "Table", method, "ii", row, column)
                    check(refused(outcome), f"{name} {method}({row}, {column}) answered {outcome}")
            for index in (-1, rows * columns, INT_MAX, INT_MIN):
                for method in ("GetRowAtIndex", "GetColumnAtIndex"):
                    outcome = call(node, "Table", method, "i", index)
                    check(refused(outcome), f"{name} {method}({index}) answered {outcome}")
                outcome = call(node, "Table", "GetRowColumnExtentsAtIndex", "i", index)
                check(not outcome[0] or outcome[1][3:] in ((0, 0, False), (-1, -1, False)),
                      f"{name} GetRowColumnExtentsAtIndex({index}) answered {outcome}")
            for row in (-1, rows, INT_MAX, INT_MIN):
                for method in ("GetRowDescription", "GetRowHeader", "IsRowSelected",
                               "AddRowSelection", "RemoveRowSelection"):
                    outcome = call(node, "Table", method, "i", row)
                    check(refused(outcome), f"{name} {method}({row}) answered {outcome}")
            for column in (-1, columns, INT_MAX, INT_MIN):
                for method in ("GetColumnDescription", "GetColumnHeader", "IsColumnSelected",
                               "AddColumnSelection", "RemoveColumnSelection"):
                    outcome = call(node, "Table", method, "i", column)
                    check(refused(outcome), f"{name} {method}({column}) answered {outcome}")
            for index in (-1, INT_MAX, INT_MIN):
                outcome = call(node, "Accessible", "GetChildAtIndex", "i", index)
                check(refused(outcome), f"{name} GetChildAtIndex({index}) answered {outcome}")
            # Cells inside still answer, and the last one is the one at its place.
            ok, (cell,) = call(node, "Table", "GetAccessibleAt", "ii", rows - 1, columns - 1)
            check(ok and cell[1] != "/org/a11y/atspi/null", f"{name}: no last cell")

    def test_selection_calls_out_of_range(self):
        run = self.start()
        for name, role in (("Feldelemente", pyatspi.ROLE_LIST),
                           ("Position und Wert", pyatspi.ROLE_TABLE)):
            node = self.find(role, name)
            for index in (-1, 0, 20000, INT_MAX, INT_MIN):
                for method in ("GetSelectedChild", "SelectChild", "DeselectSelectedChild",
                               "IsChildSelected", "DeselectChild"):
                    self.peer.call(node, "Selection", method, "i", index)
            for method in ("SelectAll", "ClearSelection"):
                self.peer.call(node, "Selection", method)
        check(run.running(), "the program ended")

    def test_text_calls_out_of_range(self):
        self.start()
        call = self.peer.call
        for name, node in self.edits().items():
            length = len(program.text_of(node))
            offsets = (-2, -1, length, length + 1, INT_MAX, INT_MIN)
            for offset in offsets:
                mirrored = INT_MAX if offset == INT_MIN else -offset
                for method in ("GetTextAtOffset", "GetTextBeforeOffset", "GetTextAfterOffset"):
                    for boundary in BOUNDARIES:
                        ok, result = call(node, "Text", method, "iu", offset, boundary)
                        check(not ok or offset in (length, -2) or result == ("", -1, -1),
                              f"{name} {method}({offset}, {boundary}) answered {result}")
                for granularity in GRANULARITIES:
                    call(node, "Text", "GetStringAtOffset", "iu", offset, granularity)
                for method in ("GetCharacterAtOffset", "GetAttributes", "SetCaretOffset"):
                    call(node, "Text", method, "i", offset)
                call(node, "Text", "GetAttributeValue", "is", offset, "weight")
                call(node, "Text", "GetAttributeRun", "ib", offset, True)
                call(node, "Text", "GetCharacterExtents", "iu", offset, 0)
                call(node, "Text", "GetRangeExtents", "iiu", offset, mirrored, 0)
                call(node, "Text", "GetText", "ii", offset, 1)
                call(node, "Text", "GetText", "ii", 1, offset)
                call(node, "Text", "GetSelection", "i", offset)
                call(node, "Text", "RemoveSelection", "i", offset)
                call(node, "Text", "AddSelection", "ii", offset, length + 5)
                call(node, "Text", "SetSelection", "iii", offset, offset, mirrored)
                call(node, "Text", "ScrollSubstringTo", "iiu", offset, mirrored, 0)
            for x, y in ((-1000000, -1000000), (INT_MAX, INT_MAX), (INT_MIN, 0)):
                call(node, "Text", "GetOffsetAtPoint", "iiu", x, y, 0)
                call(node, "Text", "GetBoundedRanges", "iiiiuuu", x, y, 100, 100, 0, 0, 0)
            check_equal(program.text_of(node), "10", f"{name} after the text calls")

    def test_calls_with_wrong_arguments(self):
        """Each method called with no arguments and with one too many; a value set by calling
        SetCurrentValue instead of writing the property; all properties at once."""
        run = self.start()
        calls = {"Table": ["GetAccessibleAt", "GetRowExtentAt", "IsSelected",
                           "GetRowColumnExtentsAtIndex", "GetRowHeader", "GetColumnHeader"],
                 "Text": ["GetTextAtOffset", "GetRangeExtents", "GetText", "SetSelection"],
                 "EditableText": ["SetTextContents", "InsertText", "DeleteText", "PasteText"],
                 "Value": ["SetCurrentValue", "GetCurrentValue"],
                 "Action": ["DoAction", "GetName"],
                 "Component": ["GetExtents", "Contains", "GetAccessibleAtPoint"],
                 "Accessible": ["GetChildAtIndex"],
                 "org.freedesktop.DBus.Properties": ["Get", "Set", "GetAll"]}
        nodes = [self.find(pyatspi.ROLE_LIST, "Feldelemente"),
                 self.find(pyatspi.ROLE_TABLE, "Position und Wert"),
                 self.bars()["Anzahl der Elemente"], self.edits()["Zahlennbereich absolut"]]
        for node in nodes:
            for interface, methods in calls.items():
                for method in methods:
                    self.peer.call(node, interface, method)
                    self.peer.call(node, interface, method, "iiiii", 1, 2, 3, 4, 5)
            self.peer.call(node, "org.freedesktop.DBus.Properties", "GetAll", "s",
                           "org.a11y.atspi.Accessible")
            self.peer.call(node, "Value", "SetCurrentValue", "d", 500.0)
            self.peer.call(node, "Value", "SetCurrentValue", "v", GLib.Variant("d", 500.0))
        check(run.running(), "the program ended")

    def test_value_calls_out_of_range(self):
        run = self.start()
        edits = self.edits()
        for name, bar in self.bars().items():
            value = bar.queryValue()
            low, high = value.minimumValue, value.maximumValue
            for wanted, expected in ((-1e12, low), (1e12, high), (math.inf, high),
                                     (-math.inf, low), (INT_MIN - 1.0, low)):
                self.set_value(bar, wanted)
                run.settle()
                check_equal(program.value_of(bar), expected, f"{name} after setting {wanted}")
                # The read-out and the bar's description follow every change.
                shown = program.text_of(edits[name])
                check_equal(shown, str(int(expected)), f"{name} read-out after {wanted}")
                check_equal(bar.description, f"Anzeige: {shown}", f"{name} description")
            self.set_value(bar, math.nan)
            check(low <= program.value_of(bar) <= high, f"{name} after NaN")
            self.set_value(bar, 10.0)
        run.settle()

    def set_value(self, bar, value):
        # The way AT-SPI sets a value: the property CurrentValue. (Qt 6.4's bridge reads a
        # third argument of any call named SetCurrentValue, so the method called directly with
        # one argument reads past its arguments.)
        self.peer.call(bar, "org.freedesktop.DBus.Properties", "Set", "ssv", "org.a11y.atspi.Value",
                       "CurrentValue", GLib.Variant("d", value))

    def test_read_only_controls_refuse_writes(self):
        run = self.start()
        edits = self.edits()
        writable = edits["Zahlennbereich absolut"]
        # The clipboard holds a number, so that a paste would change something.
        self.peer.call(writable, "EditableText", "CopyText", "ii", 0, 2)
        before = self.texts()
        writes = (("SetTextContents", "s", "99999"), ("InsertText", "isi", 0, "99999", 5),
                  ("InsertText", "isi", -1, "9", 1), ("DeleteText", "ii", 0, 2),
                  ("DeleteText", "ii", -1, INT_MAX), ("CutText", "ii", 0, 2),
                  ("PasteText", "i", 0), ("PasteText", "i", -1))
        for node in run.nodes():
            if node == writable:
                continue
            for method, signature, *args in writes:
                self.peer.call(node, "EditableText", method, signature, *args)
            self.peer.call(node, "Accessible", "GetRole")
        run.settle()
        check_equal(self.texts(), before, "the window after writes to its read-only controls")
        for name in ("Anzahl der Elemente", "Wert der gleichen Elemente"):
            check_equal(program.text_of(edits[name]), "10", f"read-out {name}")
        # The range box takes input, so the same peer can change it.
        self.peer.call(writable, "EditableText", "SetTextContents", "s", "77")
        check_equal(program.text_of(writable), "77", "Edit3 after SetTextContents")
        self.peer.call(writable, "EditableText", "InsertText", "isi", 99, "5", 1)
        check_equal(program.text_of(writable), "77", "Edit3 after an insert past its end")

    def test_screen_reader_finds_what_the_window_shows(self):
        run = self.start()
        bars, edits = self.bars(), self.edits()
        for name, bar in bars.items():
            check_equal(bar.description, "Anzeige: " + program.text_of(edits[name]),
                        f"{name}: the bar's description is its read-out")
        check_equal(self.find(pyatspi.ROLE_STATUS_BAR).name, "", "status bar name")
        table = self.find(pyatspi.ROLE_TABLE, "Position und Wert").queryTable()
        check_equal([table.getColumnDescription(c) for c in range(2)], ["Position", "Wert"],
                    "table column descriptions")
        check_equal([table.getColumnHeader(c).name for c in range(2)], ["Position", "Wert"],
                    "table column headers")
        # A keyboard selection in the list: the list describes the position Label1 shows.
        lst = self.find(pyatspi.ROLE_LIST, "Feldelemente")
        if lst.queryTable().nRows < 3:
            self.fill("Zufallszahlen", 10)
        run.click(lst.queryTable().getAccessibleAt(0, 0))
        run.key("Down", "Down")
        run.settle()
        position = [n for n in run.nodes() if n.getRole() == pyatspi.ROLE_LABEL
                    and n.description == "Position im Feld"][0]
        check_equal(position.name, "2", "Label1 after the keys")
        check_equal(lst.description, "Position im Feld: 2", "the list's description")
        selected = lst.queryTable().getAccessibleAt(2, 0)
        check(pyatspi.STATE_SELECTED in program.states(selected), "line 2 is not selected")
        check_equal(selected.description, "Position im Feld: 2", "the selected line's description")

    def test_fill_result_is_a_notification(self):
        run = self.start()
        self.fill("Absteigend", 10)
        notes = [n for n in run.nodes() if n.getRole() == pyatspi.ROLE_NOTIFICATION]
        check_equal(len(notes), 1, "notifications")
        check_equal(notes[0].name, "10 Elemente, Absteigend Füllen", "the notification")
        check(pyatspi.STATE_SHOWING in program.states(notes[0]), "the notification is not shown")
        check_equal(notes[0].parent.getRole(), pyatspi.ROLE_STATUS_BAR, "the notification's place")

    def test_open_context_menu_is_a_menu_of_the_application(self):
        """An open context menu, the list's and Qt's own of an edit box, is a menu among the
        application's children, at the index it answers, with its items, the application as its
        parent; it is gone from there once closed."""
        run = self.start()
        lst = self.find(pyatspi.ROLE_LIST, "Feldelemente")
        if lst.queryTable().nRows < 1:
            self.fill("Zufallszahlen", 10)
        root, accessible = "/org/a11y/atspi/accessible/root", "org.a11y.atspi.Accessible"

        def ask(path, method, *args):
            ok, answer = self.peer.call_at(path, path, "Accessible", method, *args)
            check(ok, f"{method} on {path}: {answer}")
            return answer[0]

        def get(path, name):
            ok, answer = self.peer.call_at(path, path, "org.freedesktop.DBus.Properties", "Get",
                                           "ss", accessible, name)
            check(ok, f"{name} of {path}: {answer}")
            return answer[0]

        def menus():
            return [(index, path) for index, (_, path) in enumerate(ask(root, "GetChildren"))
                    if ask(path, "GetRole") == pyatspi.ROLE_MENU]

        check_equal(menus(), [], "menus before any is opened")
        for what, control in (("list", lst.queryTable().getAccessibleAt(0, 0)),
                              ("edit box", self.edits()["Zahlennbereich absolut"])):
            run.click(control)
            run.key("Menu")
            run.settle()
            found = menus()
            check_equal(len(found), 1, f"open menus of the {what}")
            index, menu = found[0]
            check_equal(ask(menu, "GetIndexInParent"), index, f"the {what}'s menu's index")
            check_equal(get(menu, "Parent")[1], root, f"the {what}'s menu's parent")
            check_equal(ask(menu, "GetRoleName"), "menu", f"the {what}'s menu's role name")
            items = [get(path, "Name") for _, path in ask(menu, "GetChildren")]
            check(any(name.startswith("Kopieren") for name in items),
                  f"the {what}'s menu items: {items}")
            run.key("Escape")
            run.settle()
            check_equal(menus(), [], f"menus after the {what}'s closed")

    def test_tree_walk_is_short_with_every_cell_reachable(self):
        run = self.start()
        self.set_count("End")
        self.fill("Aufsteigend", 10000)
        started = time.monotonic()
        walked, stack = 0, [run.window]
        while stack:
            node = stack.pop()
            walked += 1
            stack.extend(child for child in node if child is not None)
        took = time.monotonic() - started
        self.figures.append(f"walk of the whole accessible tree, 10000 rows filled: "
                            f"{walked} objects in {took:.2f} s")
        # Short is counted, not timed: the list and the table show their lines and cells on
        # screen as children, not all 10000 rows.
        check(walked <= WALKED_OBJECTS_AT_MOST, f"the walk met {walked} objects")
        lines = self.find(pyatspi.ROLE_LIST, "Feldelemente").queryTable()
        table = self.find(pyatspi.ROLE_TABLE, "Position und Wert").queryTable()
        for row in list(range(0, 10000, 97)) + [9999]:
            check_equal((table.getAccessibleAt(row, 0).name, table.getAccessibleAt(row, 1).name),
                        (str(row + 1), lines.getAccessibleAt(row, 0).name), f"table row {row}")

    def probes(self):
        """The window's objects, the application's and one of each item kind: a list line, a
        grid cell and a column header, as (path, description, node or None)."""
        lines = self.find(pyatspi.ROLE_LIST, "Feldelemente").queryTable()
        if lines.nRows == 0:
            self.fill("Zufallszahlen", 10)
        table = self.find(pyatspi.ROLE_TABLE, "Position und Wert").queryTable()
        items = [lines.getAccessibleAt(0, 0), table.getAccessibleAt(0, 1),
                 table.getColumnHeader(1)]
        return ([(node.path, f"{node.getRoleName()} {node.name!r}", node)
                 for node in items + list(self.run.nodes())]
                + [(Flood.ROOT, "the application", None)])

    # One call of each interface, of the kinds that crashed Qt's bridge on an object without
    # that interface: Table calls on list lines and grid cells, a text deletion on a scroll bar.
    UNCLAIMED_CALLS = {
        "Table": [("Method", "AddRowSelection", "i", 0), ("Method", "RemoveRowSelection", "i", 0),
                  ("Method", "GetRowHeader", "i", 0), ("Method", "GetRowDescription", "i", 0),
                  ("Method", "GetRowColumnExtentsAtIndex", "i", 0),
                  ("Method", "GetSelectedRows", ""), ("Method", "IsSelected", "ii", 0, 0),
                  ("Method", "GetIndexAt", "ii", 0, 0), ("Get", "Caption"),
                  ("Get", "NSelectedColumns")],
        "EditableText": [("Method", "DeleteText", "ii", 1, INT_MIN),
                         ("Method", "InsertText", "isi", 0, "5", 1)],
        "Text": [("Method", "GetText", "ii", 0, -1), ("Get", "CharacterCount")],
        "Value": [("Get", "CurrentValue")],
        "Component": [("Method", "GetExtents", "u", 0)],
        "Action": [("Method", "DoAction", "i", 0)],
        "Application": [("Method", "GetLocale", "u", 0), ("Get", "ToolkitName")],
    }

    def test_interfaces_an_object_does_not_claim(self):
        """Every object refuses the calls of each interface that its GetInterfaces does not
        list, and answers those of one it lists."""
        run = self.start()
        for path, what, _node in self.probes():
            ok, (claimed,) = self.peer.call_at(path, what, "Accessible", "GetInterfaces")
            check(ok and "org.a11y.atspi.Accessible" in claimed, f"{what} lists {claimed}")
            for interface, calls in self.UNCLAIMED_CALLS.items():
                if atspi_interface(interface) in claimed:
                    continue
                for kind, member, *signature_and_args in calls:
                    if kind == "Get":
                        outcome = self.peer.call_at(
                            path, what, "org.freedesktop.DBus.Properties", "Get", "ss",
                            atspi_interface(interface), member)
                    else:
                        outcome = self.peer.call_at(path, what, interface, member,
                                                    *signature_and_args)
                    check(refused_with(outcome, "UnknownInterface"),
                          f"{interface}.{member} on {what}, which lists {claimed}: {outcome}")
            check_equal(self.peer.call_at(path, what, "Accessible", "GetChildCount")[0], False,
                        f"{what}: a method that Accessible does not declare")
        check(run.running(), "the program ended")
        # The equal-value bar still holds its value, and the read-out its text.
        check_equal(program.value_of(self.bars()["Wert der gleichen Elemente"]), 10.0,
                    "the equal-value bar")
        check_equal(program.text_of(self.edits()["Wert der gleichen Elemente"]), "10",
                    "the equal-value read-out")

    def test_properties_members_other_than_get_and_set(self):
        """Of org.freedesktop.DBus.Properties, only Get(ss) and Set(ssv) of a declared property
        are answered: any other member or arity is refused, and a write of a property that is
        only read."""
        self.start()
        button = self.find(pyatspi.ROLE_PUSH_BUTTON, "Zufallszahlen")
        edit3 = self.edits()["Zahlennbereich absolut"]
        frame = self.run.window
        properties = "org.freedesktop.DBus.Properties"
        members = [("_", ""), ("GetAll", "s", "org.a11y.atspi.Accessible"), ("Get", ""),
                   ("Get", "s", "org.a11y.atspi.Accessible"), ("Set", ""),
                   ("Set", "ss", "org.a11y.atspi.Value", "CurrentValue"),
                   ("Get", "sss", "org.a11y.atspi.Accessible", "Name", "x"),
                   ("GetName", ""), ("Introspect", "")]
        for node in (button, edit3, frame):
            for member, *signature_and_args in members:
                outcome = self.peer.call(node, properties, member, *signature_and_args)
                check(refused_with(outcome, "UnknownMethod"),
                      f"Properties.{member}{tuple(signature_and_args)} on {node.name!r}: "
                      f"{outcome}")
        # A property that is only read refuses a write; declared ones answer.
        outcome = self.peer.call(button, properties, "Set", "ssv", "org.a11y.atspi.Accessible",
                                 "Name", GLib.Variant("s", "x"))
        check(refused_with(outcome, "UnknownProperty"), f"a write of Name: {outcome}")
        check_equal(self.peer.call(button, properties, "Get", "ss", "org.a11y.atspi.Accessible",
                                   "Name"), (True, ("Zufallszahlen",)), "the button's name")

    def test_property_writes_are_answered(self):
        """Every property that may be written answers a write of its own type at once (Qt's
        bridge keeps an application id and sends no reply), and refuses a value of any other
        type."""
        self.start()
        properties = "org.freedesktop.DBus.Properties"
        bar = self.bars()["Wert der gleichen Elemente"]
        writable = ((Flood.ROOT, "the application", "Application", "Id", "i", 7),
                    (bar.path, "a scroll bar", "Value", "CurrentValue", "d", 20.0))
        for path, what, interface, name, kind, value in writable:
            outcome = self.peer.call_at(path, what, properties, "Set", "ssv",
                                        atspi_interface(interface), name, GLib.Variant(kind, value))
            check_equal(outcome, (True, ()), f"a write of {interface}.{name} on {what}")
            for wrong in (GLib.Variant("s", "x"), GLib.Variant("as", ["1"]),
                          GLib.Variant("x", 1), GLib.Variant("b", True)):
                outcome = self.peer.call_at(path, what, properties, "Set", "ssv",
                                            atspi_interface(interface), name, wrong)
                check(refused_with(outcome, "InvalidArgs"),
                      f"a write of {wrong.get_type_string()} to {interface}.{name}: {outcome}")
        check_equal(self.peer.call_at(Flood.ROOT, "the application", properties, "Get", "ss",
                                      "org.a11y.atspi.Application", "Id"), (True, (7,)),
                    "the application's id")
        check_equal(program.value_of(bar), 20.0, "the bar after its write")

    def test_properties_that_are_not_declared(self):
        """Properties that Qt's bridge would turn into a call of the method of that name, which
        then reads the arguments a property read does not carry, and properties no interface
        declares, are refused; declared ones answer."""
        self.start()
        button = self.find(pyatspi.ROLE_PUSH_BUTTON, "Zufallszahlen")
        edit3 = self.edits()["Zahlennbereich absolut"]
        frame = self.run.window
        table = self.find(pyatspi.ROLE_TABLE, "Position und Wert")
        properties = "org.freedesktop.DBus.Properties"
        for node, interface, name in ((edit3, "Text", "BoundedRanges"),
                                      (edit3, "Text", "RangeExtents"),
                                      (edit3, "Text", "OffsetAtPoint"),
                                      (edit3, "Text", "TextAtOffset"),
                                      (frame, "Component", "AccessibleAtPoint"),
                                      (table, "Component", "AccessibleAtPoint"),
                                      (table, "Table", "AccessibleAt"),
                                      (table, "Accessible", "ChildAtIndex"),
                                      (button, "Accessible", "Nonsense")):
            outcome = self.peer.call(node, properties, "Get", "ss", atspi_interface(interface),
                                     name)
            check(refused_with(outcome, "UnknownProperty"),
                  f"the property {interface}.{name} of {node.name!r}: {outcome}")
        check_equal(self.peer.call(edit3, properties, "Get", "ss", "org.a11y.atspi.Text",
                                   "CharacterCount"), (True, (2,)), "Edit3's character count")

    def test_child_index_outside_the_children(self):
        """GetChildAtIndex past the last child, on every object: an error, or no object where
        the list and the grid answer it themselves."""
        self.start()
        for path, what, node in self.probes():
            ok, (count,) = self.peer.call_at(path, what, "org.freedesktop.DBus.Properties", "Get",
                                             "ss", "org.a11y.atspi.Accessible", "ChildCount")
            check(ok, f"{what}: no child count")
            for index in sorted({count, count + 1, 2, 5, 10**7, INT_MAX, -1, INT_MIN}):
                if 0 <= index < count:
                    continue
                outcome = self.peer.call_at(path, what, "Accessible", "GetChildAtIndex", "i",
                                            index)
                check(refused(outcome), f"{what} GetChildAtIndex({index}) of {count}: {outcome}")
            if count > 0:
                ok, (child,) = self.peer.call_at(path, what, "Accessible", "GetChildAtIndex", "i",
                                                 count - 1)
                check(ok and child[1] != "/org/a11y/atspi/null", f"{what}: no last child")

    def test_text_ranges_end_at_the_end(self):
        """A range of text that runs past the end gives the text to the end; one that starts
        outside the text gives nothing."""
        self.start()
        self.set_count("Home")
        edit1 = self.edits()["Anzahl der Elemente"]  # shows "10"
        for start, end, expected in ((0, 3, "10"), (0, INT_MAX, "10"), (1, 99, "0"),
                                     (0, -1, "10"), (0, 2, "10"), (0, 1, "1"), (2, 5, ""),
                                     (3, 5, ""), (-1, 2, ""), (2, 1, ""), (INT_MIN, INT_MAX, "")):
            check_equal(self.peer.call(edit1, "Text", "GetText", "ii", start, end),
                        (True, (expected,)), f"Edit1 GetText({start}, {end})")

    def test_lengths_and_ranges_are_bounded(self):
        """An insertion longer than its text, a range the bridge would measure character by
        character beyond the text, a point off any screen and a text boundary that does not
        exist are refused at once; within bounds they are answered."""
        self.start()
        edit3 = self.edits()["Zahlennbereich absolut"]
        frame = self.run.window
        for node, interface, method, signature, *args in (
                (edit3, "Text", "GetOffsetAtPoint", "iiu", INT_MAX, INT_MAX, 1),
                (edit3, "Text", "GetOffsetAtPoint", "iiu", INT_MIN, 0, 0),
                (frame, "Component", "GetAccessibleAtPoint", "iiu", INT_MAX, 0, 1),
                (frame, "Component", "GetAccessibleAtPoint", "iiu", 0, -2**25, 0),
                (edit3, "Text", "GetTextAtOffset", "iu", 0, 7),
                (edit3, "Text", "GetTextBeforeOffset", "iu", 0, 2**32 - 1)):
            outcome = self.peer.call(node, interface, method, signature, *args)
            check(refused_with(outcome, "InvalidArgs"), f"{method}{tuple(args)}: {outcome}")
        x, y, width, height = program.extents(edit3)
        ok, (found,) = self.peer.call(frame, "Component", "GetAccessibleAtPoint", "iiu",
                                      x + width // 2, y + height // 2, 0)
        check(ok and found[1] == edit3.path, f"the object at Edit3's middle: {found}")
        check_equal(self.peer.call(edit3, "Text", "GetTextAtOffset", "iu", 0, 6)[0], True,
                    "GetTextAtOffset at the last boundary type")
        self.peer.call(edit3, "EditableText", "SetTextContents", "s", "10")
        for position, text, length in ((0, "", INT_MAX - 1), (0, "", INT_MAX), (0, "5", 2),
                                       (0, "5", -1), (0, "", INT_MIN), (1, "x" * 1000, 10**6)):
            outcome = self.peer.call(edit3, "EditableText", "InsertText", "isi", position, text,
                                     length)
            check(refused_with(outcome, "InvalidArgs"),
                  f"InsertText({position}, {len(text)} characters, {length}): {outcome}")
        for start, end in ((0, INT_MAX), (-5, 1), (2, 1), (INT_MIN, -1), (0, 3)):
            for interface, method, *rest in (("Text", "GetRangeExtents", "iiu", 0),
                                             ("EditableText", "CutText", "ii")):
                signature = rest[0]
                outcome = self.peer.call(edit3, interface, method, signature, start, end,
                                         *rest[1:])
                check(refused_with(outcome, "InvalidArgs"),
                      f"{method}({start}, {end}): {outcome}")
        check_equal(program.text_of(edit3), "10", "Edit3 after the refused calls")
        ok, extents = self.peer.call(edit3, "Text", "GetRangeExtents", "iiu", 0, -1, 0)
        check(ok and extents[2] > 0, f"the extents of Edit3's text: {extents}")
        check_equal(self.peer.call(edit3, "EditableText", "InsertText", "isi", 2, "57", 1),
                    (True, (True,)), "an insertion of one of two characters")
        check_equal(program.text_of(edit3), "105", "Edit3 after the insertion")
        self.peer.call(edit3, "EditableText", "SetTextContents", "s", "10")

    def test_every_action(self):
        """Last: one of the actions is the close button's."""
        run = self.start()
        closing = None
        for node in list(run.nodes()):
            ok, (count,) = self.peer.call(node, "org.freedesktop.DBus.Properties", "Get", "ss",
                                          "org.a11y.atspi.Action", "NActions")
            for index in (-1, count, INT_MAX, INT_MIN):
                for method in ("DoAction", "GetName", "GetDescription", "GetKeyBinding"):
                    self.peer.call(node, "Action", method, "i", index)
            if node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node.name == "Schließen":
                closing = node
                continue
            for index in range(count):
                self.peer.call(node, "Action", "DoAction", "i", index)
                run.settle()
        check(closing is not None, "no close button")
        self.peer.bus.call_sync(closing.app.bus_name, closing.path, "org.a11y.atspi.Action",
                                "DoAction", GLib.Variant("(i)", (0,)), None,
                                Gio.DBusCallFlags.NONE, 5000)
        check_equal(run.wait_exit(10), 0, "exit status after the close button's action")
        self.run = None


TESTS = [name for name in vars(Suite) if name.startswith("test_")]

# The run normally takes well under a minute; past this it stops itself, cleaning up.
DEADLINE_SECONDS = 240


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    executable, artifacts = runner.paths(argv)
    selected = [name for name in TESTS if not argv[3:] or any(a in name for a in argv[3:])]
    suite = Suite(executable, artifacts)
    suite.session = Session(os.path.join(artifacts, "e2e-peer-logs"))

    def cases(atspi_module, program_module):
        global pyatspi, program, Gio, GLib, Peer, Flood, atspi_interface, refused, refused_with
        import atspi_peer as peer
        pyatspi, program = atspi_module, program_module
        Gio, GLib, Peer, Flood = peer.Gio, peer.GLib, peer.Peer, peer.Flood
        atspi_interface, refused, refused_with = (peer.atspi_interface, peer.refused,
                                                  peer.refused_with)
        return [(name, getattr(suite, name)) for name in selected]

    def stop_program():
        if suite.peer is not None:
            took, what = suite.peer.slowest
            suite.figures.insert(0, f"slowest call: {took:.3f} s, {what}")
        if suite.run is not None:
            suite.run.stop()

    return runner.run(suite.session, DEADLINE_SECONDS, cases, stop_program, suite.figures)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
