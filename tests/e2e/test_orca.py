"""The program with a real screen reader: Debian's Orca, in German, in the test's own X session,
driven with real keys, and what Orca says read from its debug output.

Usage: test_orca.py <program> [<artifacts folder> [<test name part> ...]]
Prints one line per test, what Orca said where the tests record it and, last,
"N passed, N failed". Exits 0 only when all passed.
"""

import os
import re
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import test_e2e as e2e  # noqa: E402
from orca_harness import Orca  # noqa: E402
from test_e2e import TAB_ORDER, check, check_equal  # noqa: E402
from xsession import SessionError  # noqa: E402

# Orca's German words for the roles of the tab stops.
ROLE_WORDS = {
    "scroll bar": "Rollbalken",
    "check box": "Kontrollkästchen",
    "push button": "Druckknopf",
    "list": "Liste",
    "text": "Text",
    "table": "Tabelle",
}
# A wait for Orca this long means that Orca or the program hangs; it bounds no figure.
HANG_SECONDS = 30.0
# Orca's German word for a menu's role, which it says when the focus enters a menu.
MENU_WORD = "Menü"


class NotAnswering(AssertionError):
    """The program has ended or its main thread stays busy: it answers nothing more."""


def joined(utterances):
    return " ".join(utterances)


def word(text):
    """A pattern for text standing on its own, not as part of a longer word or number."""
    return re.compile(r"(?<![\w.])" + re.escape(text) + r"(?![\w])")


def is_key_echo(utterance):
    """Orca names the keys it sees pressed ("Tab ", "Umschalt links "): that says nothing about
    the window."""
    return utterance.endswith(" ")


def once_more_if_speech_crashed(test):
    """Runs a test again, once, when speech-dispatcher crashed during it: then Orca could not
    speak, which says nothing about the program. The figures tell of every repetition."""
    def run(self):
        try:
            return test(self)
        except Exception:
            status = self.orca.speech_server_status() if self.orca is not None else None
            if status is None:
                raise
            self.figures.append(f"{test.__name__}: speech-dispatcher ended ({status}) during the"
                                " test, which ran once more")
        return test(self)
    run.__name__ = test.__name__
    return run


class OrcaSuite(e2e.Suite):
    """Each test gets a fresh program and a fresh Orca that has presented the window."""

    SPEECH_TIMEOUT = 5.0  # for Orca to react to a key
    QUIET = 0.4  # no new speech for this long ends what Orca says about one key

    def __init__(self, executable, artifacts):
        super().__init__(executable, artifacts)
        self.orca = None

    def stop(self):
        if self.orca is not None:
            self.orca.stop()
            self.orca = None
        super().stop()

    def fresh(self):
        """A new program with the focus on its first tab stop and a new Orca that has said so."""
        if self.orca is not None:
            self.orca.stop()
            self.orca = None
        run, w = self.window(fresh=True)
        self.orca = Orca(self.session, os.path.join(self.artifacts, "locale")).start()
        self.orca.wait_spoken(lambda said: "Anzahl der Elemente" in said, 20,
                              "Orca to present the count bar")
        self.quiet(0)
        return run, w

    def quiet(self, since):
        """Waits until Orca has said nothing new for QUIET seconds; returns what it said since
        the mark."""
        deadline = time.monotonic() + self.SPEECH_TIMEOUT
        count = len(self.orca.spoken(since))
        last_change = time.monotonic()
        while time.monotonic() - last_change < self.QUIET:
            if time.monotonic() > deadline:
                break
            time.sleep(0.05)
            now = len(self.orca.spoken(since))
            if now != count:
                count, last_change = now, time.monotonic()
        return self.orca.spoken(since)

    def say(self, run, keys, until=None, what=None, timeout=None):
        """Presses keys and returns what Orca says about them: everything up to the first
        utterance that satisfies until (by default any that is not a key echo) and what follows
        it without a pause. The program must be answering afterwards."""
        until = until or (lambda said: not is_key_echo(said))
        mark = self.orca.mark()
        # A single key with modifiers is held down until Orca has answered, as a user holds
        # it: Orca reads a caret move as word navigation only while Ctrl is still down.
        pressed, modifiers = keys.split(), []
        if len(pressed) == 1:
            *modifiers, key = keys.split("+")
            pressed = [key]
        for modifier in modifiers:
            self.session.xdotool("keydown", modifier)
        try:
            run.key(*pressed)
            self.orca.wait_spoken(until, timeout or self.SPEECH_TIMEOUT,
                                  what or f"Orca to speak after {keys}", since=mark)
        except SessionError as error:
            self.check_answering(run, keys)  # a program that hangs is the fault to report
            raise AssertionError(f"{error}; Orca said {self.orca.spoken(mark)}") from None
        finally:
            for modifier in reversed(modifiers):
                self.session.xdotool("keyup", modifier)
        said = self.quiet(mark)
        self.check_answering(run, keys)
        return said

    def check_answering(self, run, after, within=5.0):
        if not run.running():
            raise NotAnswering(f"the program ended after {after}")
        try:
            run.settle(timeout=within)
        except SessionError:
            raise NotAnswering(f"the program's main thread was still busy {within:.0f} s "
                               f"after {after}") from None

    def fill_and_run_function(self, run, w):
        """A random fill by keys, then the fish button by Tab and Enter: the function of one's
        own runs on ten elements."""
        self.say(run, "Tab Tab", lambda s: "Zufallszahlen" in s)
        run.key("Return")
        self.wait_for_fill(run, w, "Zufallszahlen", 10)
        for _ in range(12):
            if run.focused() == ("push button", "... und ab der Fisch!!!"):
                break
            self.say(run, "Tab")
        check_equal(run.focused(), ("push button", "... und ab der Fisch!!!"), "focus")
        run.key("Return")
        run.settle()

    def record(self, where, said):
        self.figures.append(f"Orca, {where}: " + " | ".join(repr(s) for s in said))

    # -- tests, in the order they run ---------------------------------------------------------

    @once_more_if_speech_crashed
    def test_tab_tour(self):
        """Tab through every stop and round to the first: each says its name, then its role."""
        run, w = self.fresh()
        self.record("at start", self.orca.spoken())
        faults = []
        for stop, (role, name) in enumerate(TAB_ORDER[1:] + TAB_ORDER[:1], 1):
            role_word = ROLE_WORDS[role]
            said = self.say(run, "Tab", lambda s, r=role_word: r in s)
            self.record(f"Tab stop {stop} ({role} {name!r})", said)
            text = joined(said)
            if not re.search(re.escape(name) + r".*" + re.escape(role_word), text):
                faults.append(f"stop {stop}: expected {name!r} then {role_word!r}, got {said}")
        check(not faults, "\n".join(faults))

    @once_more_if_speech_crashed
    def test_enter_on_non_buttons_after_tabbing_past_the_buttons(self):
        """Enter runs the random fill from each control after the buttons, and Orca names
        Zufallszahlen as the window's default button."""
        run, w = self.fresh()
        self.say(run, "Tab Tab Tab Tab Tab", lambda s: "Alle gleich" in s)
        for role, name in TAB_ORDER[6:10]:
            self.say(run, "Tab", lambda s, n=name: n in s)
            check_equal(run.focused(), (role, name), "focus")
            lines = [w.line(i) for i in range(w.line_count())]
            run.key("Return")
            # A new random fill of 10 values equals the last with a chance of 21^-10.
            e2e.program.wait_until(
                lambda: w.line_count() == 10 and [w.line(i) for i in range(10)] != lines,
                self.SPEECH_TIMEOUT, f"Enter on {name!r} to run a fill")
            check_equal(w.panels()[3], "Zufallszahlen", f"status panel 3 after Enter on {name!r}")
            self.check_answering(run, f"Enter on {name!r}")
        # Orca+KP_Enter twice: the status bar and the default button.
        said = self.say(run, "Insert+KP_Enter Insert+KP_Enter",
                        lambda s: s.startswith("Standardknopf"), "Orca to name the default button")
        self.record("status bar and default button", said)
        check("Standardknopf ist Zufallszahlen" in said, f"default button: {said}")

    @once_more_if_speech_crashed
    def test_edit3_keys_and_reading(self):
        """Caret moves, selection and Orca's reading commands in Edit3, which holds "10"."""
        run, w = self.fresh()
        self.say(run, "Tab " * 9, lambda s: "Text" in s)
        check_equal(run.focused(), TAB_ORDER[9], "focus")
        # (keys, what Orca must say, in part); Tab has selected the whole text.
        steps = [
            ("Home", "nicht mehr ausgewählt"),
            ("End", "leer"),  # nothing after the caret
            ("ctrl+Left", "10"),  # the word
            ("ctrl+Right", "10"),  # the word passed over
            ("Left", "0"),  # the character at the caret
            ("Home", "1"),
            ("shift+Right", "ausgewählt"),
            ("shift+End", "ausgewählt"),
            ("shift+Left", "ausgewählt"),
            ("shift+Home", "ausgewählt"),
            ("KP_Up", "10"),  # Orca's current line
            ("KP_Begin", "10"),  # Orca's current word
            ("KP_Down", "1"),  # Orca's current character
        ]
        faults = []
        for keys, expected in steps:
            try:
                said = self.say(run, keys)
            except NotAnswering as fault:
                faults.append(f"{keys}: {fault}")
                break
            except AssertionError as fault:
                faults.append(f"{keys}: {fault}")
                continue
            self.record(f"Edit3, {keys}", said)
            if not word(expected).search(joined(said)):
                faults.append(f"{keys}: expected {expected!r}, got {said}")
        else:
            check_equal(e2e.program.text_of(w.range_edit), "10", "Edit3's text")
        check(not faults, "\n".join(faults))

    @once_more_if_speech_crashed
    def test_fill_result_spoken(self):
        """A fill's element count and method are spoken while the focus stays where it is."""
        run, w = self.fresh()
        cases = [
            ("End", "Return", "10000", "Zufallszahlen"),  # from the count bar
            ("Tab Tab Tab", "Return", "10000", "Austeigend Füllen"),  # on Aufsteigend
        ]
        faults = []
        for move, key, count, method in cases:
            self.say(run, move)
            focus = run.focused()
            said = self.say(run, key, lambda s, m=method: m in s,
                            f"Orca to speak the {method!r} fill's result")
            self.record(f"after the fill by {key} with focus on {focus[1]!r}", said)
            text = joined(said)
            if not (word(count).search(text) and method in text):
                faults.append(f"expected {count!r} and {method!r}, got {said}")
            check_equal(run.focused(), focus, "focus after the fill")
        check(not faults, "\n".join(faults))

    @once_more_if_speech_crashed
    def test_label1_spoken_after_keyboard_selection(self):
        """The list's selected index (Label1) is spoken as the selection moves."""
        run, w = self.fresh()
        self.say(run, "Tab " * 5, lambda s: "Alle gleich" in s)
        run.key("Return")  # every line "10": only Label1 says other numbers
        self.wait_for_fill(run, w, "Alle gleich", 10)
        self.say(run, "Tab Tab", lambda s: "Liste" in s)
        for keys, index in (("End", "9"), ("Home", "0"), ("Down Down", "2"), ("Up", "1")):
            said = self.say(run, keys, lambda s, i=index: word(i).search(s) is not None,
                            f"Orca to speak index {index} after {keys}")
            self.record(f"list, {keys}", said)
            check_equal(w.position.name, index, f"Label1 after {keys}")

    @once_more_if_speech_crashed
    def test_table_column_names_and_current_cell(self):
        """The table names its columns Position and Wert and presents the current cell."""
        run, w = self.fresh()
        self.say(run, "Tab " * 5, lambda s: "Alle gleich" in s)
        run.key("Return")
        self.wait_for_fill(run, w, "Alle gleich", 10)
        mark = self.orca.mark()
        self.say(run, "Tab " * 7, lambda s: "Tabelle" in s)
        said = self.orca.spoken(mark)
        self.record("table, on entry", said)
        # Only a cell says 1: the table's name and size do not.
        check(any(word("1").search(s) for s in said), f"no current cell on entry: {said}")
        # (key, the column Orca must name, the cell's text)
        for key, column, cell in (("Right", "Wert", "10"), ("Left", "Position", "1"),
                                  ("Down", None, "2")):
            said = self.say(run, key, lambda s, c=cell: word(c).search(s) is not None,
                            f"Orca to present cell {cell!r} after {key}")
            self.record(f"table, {key}", said)
            text = joined(said).replace("Position und Wert", "")
            check(column is None or word(column).search(text) is not None,
                  f"column {column!r} not named after {key}: {said}")

    @once_more_if_speech_crashed
    def test_copy_menu_items_spoken(self):
        """The context menus of the list and the table, opened by the Menu key and Shift+F10,
        are announced as a menu ("Menü") before their first item, and speak their items as the
        arrow keys reach them, and not the window's name again, which has not changed; the
        table's copies the whole fill."""
        run, w = self.fresh()
        run.key("Return")
        self.wait_for_fill(run, w, "Zufallszahlen", 10)
        rows = [f"{w.cell(0, r)}\t{w.cell(1, r)}" for r in range(10)]
        self.say(run, "Tab " * 7, lambda s: "Liste" in s)
        self.say(run, "End", lambda s: word("9").search(s) is not None)
        # (keys, the item Orca must name, whether the keys open the menu); the table gets a
        # block selected first.
        steps = [("Menu", "Kopieren", True), ("Down", "Alle kopieren", False),
                 ("Escape", None, False), ("Tab " * 5, None, False), ("shift+Down", None, False),
                 ("shift+F10", "Kopieren", True), ("Down", "Alle kopieren", False)]
        menu = word(MENU_WORD)
        faults = []
        for keys, item, opens in steps:
            if item is None:
                self.say(run, keys, lambda s: True)
                continue
            try:
                said = self.say(run, keys, lambda s, i=item: word(i).search(s) is not None,
                                f"Orca to name the menu item {item!r}")
            except AssertionError as fault:
                faults.append(f"{keys}: {fault}")
                continue
            self.record(f"copy menu, {keys}", said)
            text = joined(said)
            if "Feldoperationen" in text:
                faults.append(f"{keys}: the window named again: {said}")
            announced = menu.search(text)
            if opens and (announced is None or announced.start() > word(item).search(text).start()):
                faults.append(f"{keys}: no {MENU_WORD!r} before {item!r}: {said}")
            if not opens and announced is not None:
                faults.append(f"{keys}: the open menu announced again: {said}")
        check(not faults, "\n".join(faults))
        run.key("Return")
        run.settle()
        check_equal(run.clipboard(), "\n".join(["Position\tWert"] + rows),
                    "the clipboard after Alle kopieren")

    @once_more_if_speech_crashed
    def test_copy_spoken(self):
        """Each kind of copy is told: Ctrl+C and "Kopieren" on the current cell or the
        selection, "Alle kopieren"; the focus stays where it was."""
        run, w = self.fresh()
        run.key("Return")
        self.wait_for_fill(run, w, "Zufallszahlen", 10)
        lines = [w.line(i) for i in range(10)]
        rows = [f"{w.cell(0, r)}\t{w.cell(1, r)}" for r in range(10)]
        self.say(run, "Tab " * 7, lambda s: "Liste" in s)
        # (keys, what Orca must say, the clipboard after them); on entering, the list's first
        # line and the table's first cell are current, and nothing is selected.
        steps = [("ctrl+c", "1 Wert kopiert.", lines[0]),
                 ("End", None, None),
                 ("Menu Down Return", "10 Zeilen kopiert.", "\n".join(lines)),
                 ("Tab " * 5, None, None),
                 ("ctrl+c", "1 Wert kopiert.", "1"),
                 ("shift+Down", None, None),
                 ("shift+F10 Return", "2 Zeilen kopiert.", "1\n2"),  # the positions
                 ("Menu Down Return", "10 Zeilen kopiert.",
                  "\n".join(["Position\tWert"] + rows))]
        faults = []
        for keys, message, clipboard in steps:
            if message is None:
                self.say(run, keys, lambda s: True)
                continue
            focus = run.focused()
            try:
                said = self.say(run, keys, lambda s, m=message: m in s,
                                f"Orca to say {message!r}")
                self.record(f"copy, {keys} on {focus[1]!r}", said)
            except AssertionError as fault:
                faults.append(f"{keys}: {fault}")
            check_equal(run.clipboard(), clipboard, f"the clipboard after {keys}")
            check_equal(run.focused(), focus, f"focus after {keys}")
        check(not faults, "\n".join(faults))

    @once_more_if_speech_crashed
    def test_qt_menus_spoken_after_shift_f10(self):
        """Shift+F10 opens Qt's own menus of the count bar and of Edit3, as the Menu key does,
        and Orca names their items as Down reaches them; Escape leaves the bar where it was."""
        run, w = self.fresh()
        # (keys to the control, the control, the first item that can be chosen); Tab selects
        # Edit3's text.
        steps = [("", "the count bar", "Hierher scrollen"), ("Tab " * 9, "Edit3", "Ausschneiden")]
        faults = []
        for moves, control, item in steps:
            if moves:
                self.say(run, moves, lambda s: "Text" in s)
            self.say(run, "shift+F10", lambda s: True)
            try:
                said = self.say(run, "Down", lambda s, i=item: word(i).search(s) is not None,
                                f"Orca to name the menu item {item!r}")
                self.record(f"Shift+F10 menu of {control}, Down", said)
            except AssertionError as fault:
                faults.append(f"Shift+F10 on {control}, Down: {fault}")
            self.say(run, "Escape", lambda s: True)
        check(not faults, "\n".join(faults))
        check_equal(e2e.program.value_of(w.count_bar), 100.0, "count bar after its menu")

    @once_more_if_speech_crashed
    def test_readouts_reachable_from_the_scroll_bars(self):
        """Each scroll bar's read-out is spoken with it: the count bar's 10 beside its 100."""
        run, w = self.fresh()
        said = self.orca.spoken()
        text = joined(said)
        check(word("100").search(text) and word("10").search(text),
              f"count bar at start without its read-out 10: {said}")
        said = self.say(run, "Right", lambda s: "101" in s)
        self.record("count bar, Right", said)
        for keys, name, readout in (("Tab " * 6, "Wert der gleichen Elemente", "10"),
                                    ("Tab Tab", "Zahlennbereich absolut", "10")):
            said = self.say(run, keys, lambda s, n=name: n in s and "Rollbalken" in s)
            self.record(f"{name!r} bar", said)
            check(len(word(readout).findall(joined(said))) >= 2,
                  f"{name!r} bar without its read-out {readout}: {said}")

    def flat_review_seconds(self, run):
        """Enters Orca's flat review and waits for its first line; the seconds from the key."""
        self.quiet(self.orca.mark())
        mark = self.orca.mark()
        started = time.monotonic()
        run.key("KP_Subtract")
        entered = self.orca.wait_spoken(lambda s: s.startswith("Die Übersicht"), HANG_SECONDS,
                                        "Orca to enter flat review", since=mark)
        self.orca.wait_spoken(lambda s: s != entered and not is_key_echo(s), HANG_SECONDS,
                              "the first line of the flat review", since=mark)
        return time.monotonic() - started

    @once_more_if_speech_crashed
    def test_flat_review_time(self):
        """Orca's flat review of the window with 10000 rows filled presents its first line. How
        long that takes is a figure here, not a bound; bench/bench_flat_review.py sets it beside
        10 rows."""
        run, w = self.fresh()
        self.say(run, "End", lambda s: "10000" in s)
        run.key("Return")
        self.wait_for_fill(run, w, "Zufallszahlen", 10000)
        mark = self.orca.mark()
        took = self.flat_review_seconds(run)
        self.figures.append(f"Orca flat review, 10000 rows filled: first line after {took:.2f} s")
        self.record("flat review", self.quiet(mark))
        self.say(run, "KP_Subtract", lambda s: s.startswith("Die Übersicht wird verlassen"))

    @once_more_if_speech_crashed
    def test_flat_review_clicks_where_the_item_is(self):
        """Orca's flat review presents the focused control, and its left click (KP_Divide), which
        Orca sends as a real click at the item's place on the bus, hits that control: each of
        two buttons fills; on a scaled screen too."""
        run, w = self.fresh()
        self.say(run, "Tab Tab", lambda s: "Zufallszahlen" in s)
        check_equal(w.line_count(), 0, "lines before the click")
        mark = self.orca.mark()
        run.key("KP_Subtract")
        self.orca.wait_spoken(lambda s: "Zufallszahlen" in s, 10,
                              "the flat review to present the focused button", since=mark)
        self.record("flat review on Zufallszahlen", self.quiet(mark))
        run.key("KP_Divide")
        self.wait_for_fill(run, w, "Zufallszahlen", 10)
        # The same for a button farther down, whose fill the status bar names. (Where Orca reads
        # the pointer before it has moved, it clicks once more: a fill twice is the same.)
        self.say(run, "KP_Subtract", lambda s: s.startswith("Die Übersicht wird verlassen"))
        self.say(run, "Tab Tab Tab", lambda s: "Alle gleich" in s)
        mark = self.orca.mark()
        run.key("KP_Subtract")
        # The review's current item is the caption's first word.
        self.orca.wait_spoken(lambda s: s.startswith("Alle"), 10,
                              "the flat review to present the focused button", since=mark)
        run.key("KP_Divide")
        e2e.program.wait_until(lambda: w.panels()[3] == "Alle gleich", 10,
                               "the click to run the Alle gleich fill")

TESTS = [
    "test_tab_tour",
    "test_enter_on_non_buttons_after_tabbing_past_the_buttons",
    "test_edit3_keys_and_reading",
    "test_fill_result_spoken",
    "test_label1_spoken_after_keyboard_selection",
    "test_table_column_names_and_current_cell",
    "test_copy_menu_items_spoken",
    "test_copy_spoken",
    "test_qt_menus_spoken_after_shift_f10",
    "test_readouts_reachable_from_the_scroll_bars",
    "test_flat_review_time",
    "test_flat_review_clicks_where_the_item_is",
]

# What a desktop theme can change for a screen-reader user, run on every desktop besides the
# bare session: Enter, the default button, the context menus.
DESKTOP_TESTS = [
    "test_enter_on_non_buttons_after_tabbing_past_the_buttons",
    "test_copy_menu_items_spoken",
    "test_qt_menus_spoken_after_shift_f10",
]

# What a scaled screen can change for a screen-reader user: where Orca finds things.
SCALED_TESTS = ["test_flat_review_clicks_where_the_item_is"]

if __name__ == "__main__":
    sys.exit(e2e.main(sys.argv, OrcaSuite, TESTS, "orca-logs", DESKTOP_TESTS, SCALED_TESTS))
