"""Another program on the X display, at the real window: what any client can send our windows
with XSendEvent, ask of our clipboard and drop on us (a raw X client, xpeer.py), and what must
hold afterwards: copying works or says it did not, no drop freezes the window, no message ends
the program, silences it or fills the journal.

Usage: test_xdoor.py <program> [<artifacts folder> [<case name part> ...]]
       test_xdoor.py <program> <artifacts folder> fuzz
       test_xdoor.py <program> <artifacts folder> replay <seed> <batch>
The fuzzer sends seeded batches for FELD_XFUZZ_SECONDS (60 by default);
FELD_XFUZZ_SEED gives the seed (a new one each run, printed), FELD_XFUZZ_BATCHES stops after
that many batches. A fault is printed with a line that replays its batch alone on a fresh
program. Prints "N passed, N failed" last; exits 0 only when all passed.
"""

import os
import random
import shlex
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import runner  # noqa: E402
import test_e2e  # noqa: E402
from test_e2e import TAB_ORDER, check, check_equal  # noqa: E402
from xsession import Session  # noqa: E402

HOUR_MS = 3_600_000
FOREIGN_TEXT = "fremder Text"
NOT_PASTED = "Nicht eingef\u00fcgt: das Programm mit der Zwischenablage antwortet nicht"
# Each step of a start under valgrind, and its end, take this long at most.
VALGRIND_START_SECONDS = 120


def busy_wait(seconds):
    """Waits a fraction of a millisecond, which sleep does not keep to."""
    until = time.perf_counter() + seconds
    while time.perf_counter() < until:
        pass


def sanitizer_report(log):
    """Whether the program's output holds a report of the address or the undefined behaviour
    sanitizer."""
    return b"ERROR: AddressSanitizer" in log or b"runtime error:" in log


class Suite(test_e2e.Suite):
    def __init__(self, executable, artifacts):
        super().__init__(executable, artifacts)
        self.peer = None

    def x_peer(self):
        import xpeer
        if self.peer is None:
            self.peer = xpeer.Peer(self.session.display)
        return self.peer

    def stop(self):
        super().stop()
        if self.peer is not None:
            self.peer.close()
            self.peer = None

    # -- helpers ------------------------------------------------------------------------------

    def take_clipboard(self, text=FOREIGN_TEXT):
        """Another program copies: xclip owns the clipboard until the program takes it back."""
        process = self.session.spawn("xclip", ["xclip", "-i", "-selection", "clipboard",
                                               "-loops", "0"], stdin=subprocess.PIPE)
        process.stdin.write(text.encode())
        process.stdin.close()
        program.wait_until(lambda: self.clipboard_text() == text, 5, "xclip to own the clipboard")

    def clipboard_text(self):
        done = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=self.session.env,
                              capture_output=True, timeout=10, check=False)
        return done.stdout.decode(errors="replace") if done.returncode == 0 else None

    def filled(self, run, w):
        """A random fill of the ten elements the program starts with; the list's text and the
        table's, as "Alle kopieren" copies them."""
        self.focus(run, TAB_ORDER[0])
        run.key("Return")
        self.wait_for_fill(run, w, "Zufallszahlen", 10)
        lines = [w.line(i) for i in range(10)]
        rows = [f"{w.cell(0, r)}\t{w.cell(1, r)}" for r in range(10)]
        return "\n".join(lines), "\n".join(["Position\tWert"] + rows)

    def copy_all_by_keys(self, run, view):
        """ "Alle kopieren" from the view's context menu, with the keys a user presses."""
        self.focus(run, view)
        run.key("Menu", "a")
        run.settle()

    def copy_all_by_the_bus(self, run, view):
        """Opens the view's context menu by key, lets another program copy, and then chooses
        "Alle kopieren" by its accessible action, as a screen reader may: no X event comes with
        the choice, so Qt's time is older than the other program's copy."""
        self.focus(run, view)
        run.key("Menu")
        item = program.wait_until(
            lambda: next((node for node in run.nodes(run.app)
                          if node.getRole() == pyatspi.ROLE_MENU_ITEM
                          and node.name == "Alle kopieren"), None), 10, "the context menu")
        action = item.queryAction()
        self.x_peer().own("CLIPBOARD")
        check(action.doAction(0), "the action of Alle kopieren")
        run.settle()
        # The action chooses the item and leaves the menu open, as Qt's menus do; Escape
        # closes it, and does nothing in the window.
        run.key("Escape")
        run.settle()

    @staticmethod
    def shows(run, text):
        """Whether an accessible of the program, a notice among them, has the text as its name.
        A notice that goes while it is looked for counts as not shown."""
        try:
            return any(node.name == text for node in run.nodes(run.app))
        except Exception:  # an accessible gone in the middle of the walk
            return False

    @staticmethod
    def shows_at_top(run, text):
        """Whether a window of the program, a notice among them, has the text as its name: a
        look quick enough to come between a key and what the program does half a second later."""
        try:
            return any(node is not None and node.name == text for node in run.app)
        except Exception:  # a window gone in the middle of the look
            return False

    def answer_seconds(self, run):
        """How long a read of the window's name over the accessibility bus takes now; a figure,
        not a bound: a window that does not answer fails the read at the bus's own timeout."""
        started = time.monotonic()
        name = run.window.name
        took = time.monotonic() - started
        check_equal(name, program.CAPTION, "the window's name")
        return took

    # -- tests --------------------------------------------------------------------------------

    def test_copy_after_a_future_take_focus(self):
        """The window manager's WM_TAKE_FOCUS stamped an hour ahead of the server's clock, then
        one 10 s ahead: "Alle kopieren" from the list and from the table still reaches the
        clipboard, where another program's text stood."""
        run, w = self.window(fresh=True)
        list_text, table_text = self.filled(run, w)
        peer = self.x_peer()
        window = int(run.window_id)
        for ahead in (HOUR_MS, 10_000):
            peer.take_focus(window, peer.server_time() + ahead)
        peer.sync()
        run.settle()
        for view, expected in ((TAB_ORDER[7], list_text), (TAB_ORDER[12], table_text)):
            self.take_clipboard()
            self.copy_all_by_keys(run, view)
            check_equal(self.clipboard_text(), expected, f"the clipboard after Alle kopieren "
                        f"from the {view[0]}")

    def test_copy_after_clipboard_requests_stamped_ahead(self):
        """While the program owns the clipboard, another program asks for it with times ahead of
        the server's clock (10 s, an hour, a day, just past half the clock's circle, the clock's
        end): those up to a day ahead are answered as refused, and afterwards "Alle kopieren" from
        the list and from the table still takes the clipboard back from another program; the
        program ends with status 0."""
        run, w = self.window(fresh=True)
        list_text, table_text = self.filled(run, w)
        self.copy_all_by_keys(run, TAB_ORDER[7])
        peer = self.x_peer()
        now = peer.server_time()
        for ahead in (10_000, HOUR_MS, 24 * HOUR_MS, 2**31 + 5, 2**32 - 1 - now):
            answer = peer.convert("CLIPBOARD", "TARGETS", "FELD_TARGETS", (now + ahead) % 2**32)
            check(run.running(), f"the program ended after a request {ahead} ms ahead")
            if ahead <= 24 * HOUR_MS:
                check_equal(answer, 0, f"the answer to a request {ahead} ms ahead")
        for view, expected in ((TAB_ORDER[7], list_text), (TAB_ORDER[12], table_text)):
            self.take_clipboard()
            self.copy_all_by_keys(run, view)
            check_equal(self.clipboard_text(), expected, f"the clipboard after Alle kopieren "
                        f"from the {view[0]}")
        run.key("ctrl+q")
        check_equal(run.wait_exit(), 0, "the exit status after Ctrl+Q")

    def test_copy_by_the_bus_after_another_program_copied(self):
        """ "Alle kopieren" chosen by its accessible action after another program copied since
        the last X event the program had: the server refuses Qt's time, the copy is made again
        with the server's, and the clipboard holds the list's text."""
        run, w = self.window(fresh=True)
        list_text, _ = self.filled(run, w)
        self.copy_all_by_the_bus(run, TAB_ORDER[7])
        program.wait_until(lambda: self.clipboard_text() == list_text, 5,
                           "Alle kopieren to reach the clipboard")

    def test_flood_of_refused_events_keeps_the_bus_answered(self):
        """Twice 100,000 sent events the guard refuses (stamped an hour ahead, a focus that is
        not there, a place the window is not at, messages nobody speaks, notices only the server
        gives): after each flood the window's name is read over the accessibility bus, and the
        window still fills on Enter afterwards. What a flood costs, beside allowed events and
        plain Qt, is bench_xdoor's figure; here the slowest answer is a figure only."""
        run, w = self.window(fresh=True)
        peer = self.x_peer()
        window = int(run.window_id)
        now = peer.server_time()
        ahead = ((now + HOUR_MS) % 2**32).to_bytes(4, "little")
        wid = window.to_bytes(4, "little")
        kinds = [
            bytes([28, 0, 0, 0]) + wid + peer.atom("WM_NAME").to_bytes(4, "little") + ahead,
            bytes([6, 0, 0, 0]) + ahead + peer.root.id.to_bytes(4, "little") + wid,
            bytes([2, 255, 0, 0]) + ahead + peer.root.id.to_bytes(4, "little") + wid,
            bytes([9, 0, 0, 0]) + wid,  # FocusIn where the focus is not
            bytes([22, 0, 0, 0]) + wid + wid + bytes(4) + (5).to_bytes(2, "little") * 2
            + (7).to_bytes(2, "little") * 2,  # ConfigureNotify, a place the window is not at
            bytes([33, 32, 0, 0]) + wid + peer.atom("FELD_NOBODY_SPEAKS").to_bytes(4, "little"),
            bytes([19, 0, 0, 0]) + wid + wid,  # MapNotify
        ]
        import xpeer
        flood = xpeer.Flood(self.session.display)
        slowest = 0.0
        try:
            for _ in range(2):
                flood.send(window, kinds, 100_000)
                # A window the flood holds fails the read at the bus's own timeout.
                slowest = max(slowest, self.answer_seconds(run))
        finally:
            flood.close()
        self.figures.append(f"floods of 100,000 refused events: slowest answer {slowest:.3f} s")
        self.focus(run, TAB_ORDER[0])
        run.key("Return")
        self.wait_for_fill(run, w, "Zufallszahlen", 10)

    def test_paste_from_an_owner_that_never_answers(self):
        """Ctrl+V in Edit3 while another program owns the clipboard and answers nothing, and a
        digit typed right after it: the digit shows in the box before the program gives up with
        its notice at the box, and nothing is pasted; the same from Einfügen in the box's
        context menu; PasteText over the accessibility bus is refused."""
        run, w = self.window(fresh=True)
        before = program.text_of(w.range_edit)
        peer = self.x_peer()
        peer.own("CLIPBOARD")
        self.focus(run, TAB_ORDER[9])
        run.key("End", "ctrl+v", "5")
        # An order, not a time: a paste that holds the window until it gives up types the digit
        # only afterwards (and the digit's key then takes the notice away). Each look reads the
        # box before the notice, so the digit seen in a look before the first that sees the
        # notice was typed while the paste was still waiting.
        notice_shown = lambda: self.shows(run, NOT_PASTED)
        looks, first_seen = 0, {}

        def both_seen():
            nonlocal looks
            looks += 1
            for what, seen in (("digit", program.text_of(w.range_edit) == before + "5"),
                               ("notice", self.shows_at_top(run, NOT_PASTED))):
                if seen:
                    first_seen.setdefault(what, looks)
            return len(first_seen) == 2
        try:
            program.wait_until(both_seen, 10, "the typed digit and the notice")
        except Exception as error:
            raise AssertionError(f"{error}; first seen in looks: {first_seen}") from None
        check(first_seen["digit"] < first_seen["notice"],
              f"the digit was first seen in look {first_seen['digit']}, the notice in look "
              f"{first_seen['notice']}")
        check_equal(program.text_of(w.range_edit), before + "5", "Edit3 after the paste gave up")
        # The box's context menu opens (the key takes the notice away), and its Einfügen, the
        # second item Down reaches with the digit to undo and nothing selected, gives up as
        # Ctrl+V does. A window the menu held would fail the read of its name at the bus's own
        # timeout.
        run.key("Menu")
        self.answer_seconds(run)
        program.wait_until(lambda: not notice_shown(), 10, "the notice to go with a key")
        run.key("Down", "Down", "Return")
        program.wait_until(notice_shown, 10, "the notice after Einfügen from the menu")
        check_equal(program.text_of(w.range_edit), before + "5", "Edit3 after the menu's paste")
        run.key("BackSpace")
        program.wait_until(lambda: program.text_of(w.range_edit) == before, 10,
                           "Backspace after the paste to take effect")
        # A paste asked for over the accessibility bus is refused by name; one the bridge waited
        # for would end in the bus's timeout or in an answer instead.
        refusal = None
        try:
            w.range_edit.queryEditableText().pasteText(0)
        except Exception as error:  # the refusal, a D-Bus error
            refusal = str(error)
        check(refusal is not None and "PasteText" in refusal,
              f"PasteText over the bus answered with {refusal!r}")
        check_equal(program.text_of(w.range_edit), before, "Edit3 after PasteText")

    def test_paste_in_pieces_from_a_slow_owner(self):
        """Ctrl+V in Edit3 with all its text selected, from an owner that sends 1 MB of digits
        in pieces of 64 KiB (INCR): the box holds the first five, as many as it takes."""
        run, w = self.window(fresh=True)
        peer = self.x_peer()
        peer.own("CLIPBOARD")
        self.focus(run, TAB_ORDER[9])
        run.key("ctrl+a", "ctrl+v")
        pieces = peer.serve_in_pieces("7" * 1_000_000)
        program.wait_until(lambda: program.text_of(w.range_edit) == "77777", 10,
                           "the pasted digits in Edit3")
        self.figures.append(f"paste in pieces: 1 MB in {pieces} pieces")

    def test_drop_without_data(self):
        """A drag onto Edit3 whose source never sends the data, and its drop: the window never
        asks the source for the data (so it cannot wait for it), answers the bus, is refused by
        the status it sends or by none, and Edit3 keeps its text."""
        run, w = self.window(fresh=True)
        peer = self.x_peer()
        window = int(run.window_id)
        x, y, width, height = program.extents(w.range_edit)
        before = program.text_of(w.range_edit)
        status = peer.drag(window, x + width // 2, y + height // 2)
        started = time.monotonic()
        peer.drop(window)
        peer.sync()
        time.sleep(0.05)  # the drop is in the program's queue before the read
        took = self.answer_seconds(run)
        check(status is None or not status[0], f"the drag was accepted: {status}")
        run.settle()
        check_equal(peer.answer_requests(FOREIGN_TEXT), 0, "requests for the dropped data")
        check_equal(program.text_of(w.range_edit), before, "Edit3 after the drop")
        self.figures.append(f"drop without data: answered {took:.3f} s after it, "
                            f"{time.monotonic() - started:.1f} s until idle")

    def test_clipboard_requests_as_multiple(self):
        """Another program asks for the clipboard as MULTIPLE (several targets at once): with a
        list of one, three and five atoms in its property, no whole pairs of target and
        property, and 300 times with one whole pair that it replaces 0 to 500 microseconds later
        with three atoms or with 20,001. Each request is answered as refused; the program runs
        on, in the sanitizer build without a report, still holds the copy and ends with status
        0."""
        run, w = self.window(fresh=True)
        list_text, _ = self.filled(run, w)
        self.copy_all_by_keys(run, TAB_ORDER[7])
        log = os.path.join(self.session.log_dir, "feldoperationen.log")
        start = os.path.getsize(log)
        peer = self.x_peer()
        utf8 = peer.atom("UTF8_STRING")
        for atoms in (1, 3, 5):
            peer.set_property("FELD_PAIRS", "ATOM_PAIR", 32, [utf8] * atoms)
            answer = peer.convert("CLIPBOARD", "MULTIPLE", "FELD_PAIRS")
            check(run.running(), f"the program ended after a list of {atoms} atoms")
            check_equal(answer, 0, f"the answer's property to a list of {atoms} atoms")
        rng = random.Random(27)
        pair = [utf8, peer.atom("FELD_PAIR_PROPERTY")]
        for attempt in range(300):
            peer.set_property("FELD_PAIRS", "ATOM_PAIR", 32, pair)
            pause = rng.uniform(0, 0.0005)
            replaced = [utf8] * rng.choice([3, 20_001])
            peer.convert("CLIPBOARD", "MULTIPLE", "FELD_PAIRS", wait=0,
                         then=lambda: (busy_wait(pause), peer.set_property(
                             "FELD_PAIRS", "ATOM_PAIR", 32, replaced)))
            answer = peer.wait_for_answer("CLIPBOARD", 2.0)
            check(run.running(), f"the program ended in try {attempt}")
            check_equal(answer, 0, f"the answer's property in try {attempt}")
        with open(log, "rb") as output:
            output.seek(start)
            check(not sanitizer_report(output.read()), "the sanitizer's report")
        check_equal(self.clipboard_text(), list_text, "the clipboard")
        run.key("ctrl+q")
        check_equal(run.wait_exit(), 0, "the exit status after Ctrl+Q")

    def test_drag_naming_our_window_as_its_source(self):
        """An XdndEnter and XdndLeave whose source is the program's own window: the window
        still takes keys."""
        run, w = self.window(fresh=True)
        peer = self.x_peer()
        window = int(run.window_id)
        peer.client_message(window, peer.atom("XdndEnter"), [window, 5 << 24,
                                                             peer.atom("text/plain")])
        peer.client_message(window, peer.atom("XdndLeave"), [window])
        peer.sync()
        run.settle()
        self.focus(run, TAB_ORDER[0])
        run.key("Return")
        self.wait_for_fill(run, w, "Zufallszahlen", 10)

    def test_unknown_messages_are_counted_not_logged(self):
        """500 client messages of types nobody speaks and 100 sent MapNotify events write no
        line each: one line per kind of refusal, and the counts when the program ends."""
        run, _ = self.window(fresh=True)
        log = os.path.join(self.session.log_dir, "feldoperationen.log")
        start = os.path.getsize(log)
        peer = self.x_peer()
        window = int(run.window_id)
        unknown = [peer.atom(f"FELD_NOBODY_SPEAKS_{i}") for i in range(5)]
        for i in range(500):
            peer.client_message(window, unknown[i % 5], [i, 0, 0, 0, 0])
        for _ in range(100):
            peer.raw_event(window, bytes([19]) + bytes(3) + window.to_bytes(4, "little") * 2)
        peer.sync()
        self.figures.append(f"after 600 unknown messages: answered {self.answer_seconds(run):.3f} "
                            "s later")
        run.key("ctrl+q")
        check_equal(run.wait_exit(), 0, "the exit status after Ctrl+Q")
        with open(log, "rb") as output:
            output.seek(start)
            lines = output.read().decode(errors="replace").splitlines()
        guard = [line for line in lines if "X11: refused" in line]
        check_equal(len([line for line in lines if "Unhandled client message" in line]), 0,
                    "Qt's lines on unhandled client messages")
        check_equal(len(guard), 3, f"the guard's lines: {guard}")
        check("500 a client message of a type we do not speak" in guard[-1]
              and "100 a sent MapNotify" in guard[-1], f"the counts: {guard[-1]}")

    def test_delete_window_closes_with_status_0(self):
        run, _ = self.window(fresh=True)
        peer = self.x_peer()
        peer.client_message(int(run.window_id), peer.atom("WM_PROTOCOLS"),
                            [peer.atom("WM_DELETE_WINDOW"), 0])
        check_equal(run.wait_exit(), 0, "the exit status after WM_DELETE_WINDOW")


    def test_copy_paths_under_valgrind(self):
        """The program under valgrind's memcheck: "Alle kopieren" by keys from the list and the
        table, after another program took the clipboard, and again after clipboard requests
        stamped ahead of the server's clock, then by the bus, which takes the clipboard a second
        time; Ctrl+V in Edit3 from an owner that never answers and from one that sends 1 MB in
        pieces; memcheck finds no invalid read, write or free, and the program ends with status
        0."""
        log = os.path.join(self.session.log_dir, "valgrind.log")
        run = program.Program(self.session, shutil.which("valgrind") or "valgrind",
                              name="feldoperationen-valgrind",
                              args=[f"--log-file={log}", self.executable])
        run.start_seconds = VALGRIND_START_SECONDS
        run.start()
        status = fault = None
        try:
            w = test_e2e.Window(run)
            list_text, table_text = self.filled(run, w)
            peer = self.x_peer()
            for ahead in (0, HOUR_MS):
                if ahead:
                    peer.convert("CLIPBOARD", "TARGETS", "FELD_TARGETS",
                                 (peer.server_time() + ahead) % 2**32, wait=10)
                for view, expected in ((TAB_ORDER[7], list_text), (TAB_ORDER[12], table_text)):
                    self.take_clipboard()
                    self.copy_all_by_keys(run, view)
                    program.wait_until(lambda: self.clipboard_text() == expected, 20,
                                       f"Alle kopieren from the {view[0]} to reach the clipboard")
            self.copy_all_by_the_bus(run, TAB_ORDER[7])
            program.wait_until(lambda: self.clipboard_text() == list_text, 20,
                               "Alle kopieren by the bus to reach the clipboard")
            peer.own("CLIPBOARD")
            self.focus(run, TAB_ORDER[9])
            run.key("ctrl+v")
            program.wait_until(lambda: self.shows(run, NOT_PASTED), 20,
                               "the notice that nothing was pasted")
            peer.forget_events()  # the request that was never answered
            run.key("ctrl+a", "ctrl+v")
            peer.serve_in_pieces("7" * 1_000_000, wait=60)
            program.wait_until(lambda: program.text_of(w.range_edit) == "77777", 20,
                               "the pasted digits in Edit3")
            run.key("ctrl+q")
            status = run.wait_exit(timeout=VALGRIND_START_SECONDS)
        except Exception as error:  # told after what memcheck saw, which is the likelier cause
            fault = error
        finally:
            run.stop()
        with open(log, errors="replace") as report:
            errors = [line.strip() for line in report if "Invalid " in line or "Mismatched" in line]
        check_equal(errors, [], "memcheck's reports of invalid accesses")
        if fault is not None:
            raise fault
        check_equal(status, 0, "the exit status after Ctrl+Q under valgrind")


# -- the fuzzer ---------------------------------------------------------------------------------

# Events in a batch; the program's checks come after each batch.
BATCH_EVENTS = 40
# Client message types: the protocols the program speaks, those Qt knows of, and made-up ones.
MESSAGE_TYPES = ["WM_PROTOCOLS", "XdndEnter", "XdndPosition", "XdndLeave", "XdndDrop",
                 "XdndStatus", "XdndFinished", "_XEMBED", "_NET_ACTIVE_WINDOW", "_NET_WM_STATE",
                 "MANAGER", "WM_CHANGE_STATE", "_NET_WM_MOVERESIZE", "_GTK_LOAD_ICONTHEMES",
                 "FELD_MADE_UP", "UTF8_STRING"]
# Every protocol but WM_DELETE_WINDOW, which closes the window on purpose.
PROTOCOLS = ["WM_TAKE_FOCUS", "_NET_WM_PING", "_NET_WM_SYNC_REQUEST", "_NET_WM_CONTEXT_HELP",
             "WM_SAVE_YOURSELF", "FELD_MADE_UP"]
TARGETS = ["TARGETS", "MULTIPLE", "TIMESTAMP", "UTF8_STRING", "STRING", "TEXT",
           "text/plain", "text/plain;charset=utf-8", "text/uri-list", "image/png", "INCR",
           "ATOM_PAIR", "DELETE", "SAVE_TARGETS", "FELD_MADE_UP", "text/html"]
SELECTIONS = ["CLIPBOARD", "PRIMARY", "SECONDARY", "XdndSelection", "FELD_MADE_UP"]
# Input events go out with keycodes that type nothing and buttons no control answers (8 and
# up), so that what the sender is allowed to do changes nothing the checks look at.
FIRST_QUIET_BUTTON = 8
MODIFIER_STATES = [0, 1, 4, 8, 0x41, 0x2000, 0xff]
XDND_TYPES = ["text/plain", "text/plain;charset=utf-8", "UTF8_STRING", "text/uri-list"]


class XFuzzer:
    """Seeded batches of what another X client can send: sent events of every core type and of
    extensions, client messages of every format, selection requests with odd targets, times and
    properties, MULTIPLE lists replaced after the request, XDND sequences whose data never or
    late comes. Each batch is drawn from its own
    seed, so that it can be replayed alone."""

    def __init__(self, suite, run, w, seed):
        self.suite = suite
        self.run = run
        self.w = w
        self.seed = seed
        self.peer = suite.x_peer()
        self.window = int(run.window_id)
        self.quiet_keys = self.peer.unmapped_keycodes() or [255]
        self.atoms = {name: self.peer.atom(name) for name in
                      MESSAGE_TYPES + PROTOCOLS + TARGETS + SELECTIONS + XDND_TYPES}

    def batch(self, number):
        """Sends batch `number` and returns what it sent, one line per event."""
        rng = random.Random(f"{self.seed}/{number}")
        now = self.peer.server_time()
        sent = []
        for _ in range(BATCH_EVENTS):
            kind = rng.choices(["event", "message", "selection", "drag", "replaced_list"],
                               [35, 40, 15, 10, 3])[0]
            sent.append(getattr(self, kind)(rng, now))
        self.peer.sync()
        self.peer.answer_requests("5\nx\udcff".encode(errors="surrogateescape").decode(
            errors="replace"), delay=rng.choice([0, 0.3]))
        return sent

    def timestamp(self, rng, now):
        return rng.choice([0, now, now - 1000, now + 10, now + 10_000, now + HOUR_MS,
                           (now + 2**31 + 5) & 0xFFFFFFFF, 0xFFFFFFFF, 1])

    def target_window(self, rng):
        return rng.choice([self.window] * 4 + [self.peer.root.id, self.peer.window.id, 0])

    def event(self, rng, now):
        """A sent event of any type: core 2 to 35, or an extension's 64 to 127."""
        code = rng.choice(list(range(2, 36)) + list(range(64, 128)))
        body = bytearray(rng.randbytes(32))
        body[0] = code
        window = self.target_window(rng)
        if code in (2, 3):  # KeyPress, KeyRelease
            body[1] = rng.choice(self.quiet_keys)
        elif code in (4, 5):  # ButtonPress, ButtonRelease
            body[1] = rng.randrange(FIRST_QUIET_BUTTON, 256)
        if 2 <= code <= 6:
            body[4:8] = self.timestamp(rng, now).to_bytes(4, "little")
            body[8:12] = self.peer.root.id.to_bytes(4, "little")
            body[12:16] = window.to_bytes(4, "little")
            body[28:30] = rng.choice(MODIFIER_STATES).to_bytes(2, "little")
            body[30] = rng.choice([0, 1])
        elif code != 33 and rng.random() < 0.7:
            body[4:8] = window.to_bytes(4, "little")  # most events name their window here
        if code == 33:
            body[1] = rng.choice([8, 16, 32])
        # With no event mask the server gives the event to the window's maker alone: to the
        # program, not to the window manager.
        self.peer.raw_event(self.window, body)
        return f"event {code} {bytes(body).hex()}"

    def message(self, rng, now):
        names = [rng.choice(MESSAGE_TYPES)]
        message_type = self.atoms[names[0]] if rng.random() < 0.9 else rng.randrange(2**32)
        format = rng.choices([32, 16, 8], [70, 15, 15])[0]
        if format == 8:
            data = rng.randbytes(20)
        elif format == 16:
            data = [rng.randrange(2**16) for _ in range(10)]
        else:
            words = [self.window, self.peer.window.id, self.timestamp(rng, now), 0, 1, 5 << 24,
                     rng.randrange(2**32), 0xFFFFFFFF] + list(self.atoms.values())
            data = [rng.choice(words) for _ in range(5)]
            if names[0] == "WM_PROTOCOLS":
                names.append(rng.choice(PROTOCOLS))
                data[0] = self.atoms[names[1]]
                data[1] = self.timestamp(rng, now)
        self.peer.client_message(self.window, message_type, data, format=format)
        return f"client message {'/'.join(names)} ({message_type}) format {format} {data!r}"

    def selection(self, rng, now):
        selection, target = rng.choice(SELECTIONS), rng.choice(TARGETS)
        prop = rng.choice([None, target, "FELD_PROPERTY", "MULTIPLE"])
        if target == "MULTIPLE" and rng.random() < 0.7:
            # Pairs of atoms the owner is to fill in; odd ones: a lone atom, None, made up.
            pairs = [rng.choice(list(self.atoms.values()) + [0]) for _ in range(rng.choice(
                [1, 2, 3, 8]))]
            self.peer.set_property(prop or "FELD_PROPERTY", rng.choice(["ATOM_PAIR", "ATOM",
                                                                        "STRING"]), 32, pairs)
        self.peer.window.convert_selection(self.peer.atom(selection), self.peer.atom(target),
                                           self.peer.atom(prop) if prop else 0,
                                           self.timestamp(rng, now),
                                           onerror=self.peer._ignore)
        return f"convert {selection} to {target} into {prop}"

    def replaced_list(self, rng, now):
        """A request for the clipboard as MULTIPLE whose list the requestor replaces a moment
        later, while the owner may be reading it."""
        utf8 = self.atoms["UTF8_STRING"]
        self.peer.set_property("FELD_PAIRS", "ATOM_PAIR", 32, [utf8, self.atoms["TEXT"]])
        pause, atoms = rng.uniform(0, 0.0005), rng.choice([3, 5, 20_001])
        self.peer.convert("CLIPBOARD", "MULTIPLE", "FELD_PAIRS", self.timestamp(rng, now),
                          wait=0, then=lambda: (busy_wait(pause), self.peer.set_property(
                              "FELD_PAIRS", "ATOM_PAIR", 32, [utf8] * atoms)))
        return f"convert CLIPBOARD to MULTIPLE, its list replaced by {atoms} atoms after " \
               f"{pause * 1e6:.0f} us"

    def drag(self, rng, now):
        x, y, width, height = program.extents(rng.choice([self.w.range_edit, self.w.list,
                                                          self.w.table, self.w.count_bar]))
        types = rng.sample(XDND_TYPES, rng.randint(1, 3))
        self.peer.window.set_selection_owner(self.atoms["XdndSelection"], 0)
        self.peer.client_message(self.window, self.atoms["XdndEnter"],
                                 [self.peer.window.id, rng.choice([5, 3, 255]) << 24]
                                 + [self.atoms[t] for t in types])
        self.peer.client_message(self.window, self.atoms["XdndPosition"],
                                 [self.peer.window.id, 0, ((x + width // 2) << 16)
                                  | (y + height // 2), self.timestamp(rng, now),
                                  self.peer.atom("XdndActionCopy")])
        end = rng.choice(["drop", "leave", "none"])
        if end == "drop":
            self.peer.drop(self.window, self.timestamp(rng, now))
        elif end == "leave":
            self.peer.leave(self.window)
        return f"drag {types} to {x + width // 2},{y + height // 2}, then {end}"


class Fault(AssertionError):
    pass


def fuzz_case(suite, seed, seconds, batches, only=None):
    """Batches until the time or the count is up (or the one batch `only`); after each one the
    program runs, answers the accessibility bus, shows what it showed
    before and still copies."""
    run, w = suite.window(fresh=True)
    list_text, _ = suite.filled(run, w)
    suite.copy_all_by_keys(run, TAB_ORDER[7])
    check_equal(suite.clipboard_text(), list_text, "the clipboard before the fuzzer")
    before = w.state()
    fuzzer = XFuzzer(suite, run, w, seed)
    log = os.path.join(suite.session.log_dir, "feldoperationen.log")
    started, number, slowest = time.monotonic(), 0, 0.0
    numbers = [only] if only is not None else None
    while True:
        if numbers is not None:
            if not numbers:
                break
            number = numbers.pop()
        elif time.monotonic() - started >= seconds or (batches and number >= batches):
            break
        sent = fuzzer.batch(number)
        try:
            check(run.running(), "the program ended")
            took = suite.answer_seconds(run)
            slowest = max(slowest, took)
            run.settle(timeout=10)
            check_equal(w.state(), before, "the window")
            suite.copy_all_by_keys(run, TAB_ORDER[7])
            check_equal(suite.clipboard_text(), list_text, "the clipboard after Alle kopieren")
            with open(log, "rb") as output:
                check(not sanitizer_report(output.read()), "the sanitizer's report")
        except Exception as fault:
            print(f"FAULT in batch {number} (seed {seed}): {fault}")
            try:
                active = pyatspi.STATE_ACTIVE in program.states(run.window)
                print(f"  the focus then: {run.focused()}; the window "
                      f"{'active' if active else 'inactive'}")
            except Exception as error:  # the program ended or hangs
                print(f"  the window could not be read: {error}")
            for line in sent:
                print(f"  sent: {line}")
            script = os.path.abspath(__file__)
            print("  replay the batch alone: " + " ".join(shlex.quote(a) for a in [
                sys.executable, script, suite.executable, suite.artifacts, "replay", str(seed),
                str(number)]))
            print(f"  replay the run: FELD_XFUZZ_SEED={seed} FELD_XFUZZ_BATCHES={number + 1} "
                  f"{sys.executable} {script} {suite.executable} {suite.artifacts} fuzz")
            raise Fault(f"batch {number} (seed {seed}): {fault}") from None
        number += 1
    suite.figures.append(f"X fuzzer: {number if only is None else 1} batches of "
                         f"{BATCH_EVENTS} in {time.monotonic() - started:.1f} s (seed {seed}); "
                         f"slowest answer {slowest:.3f} s")


TESTS = [
    "test_copy_after_a_future_take_focus",
    "test_copy_after_clipboard_requests_stamped_ahead",
    "test_copy_by_the_bus_after_another_program_copied",
    "test_flood_of_refused_events_keeps_the_bus_answered",
    "test_paste_from_an_owner_that_never_answers",
    "test_paste_in_pieces_from_a_slow_owner",
    "test_drop_without_data",
    "test_clipboard_requests_as_multiple",
    "test_drag_naming_our_window_as_its_source",
    "test_unknown_messages_are_counted_not_logged",
    "test_delete_window_closes_with_status_0",
]

pyatspi = program = None

def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    executable, artifacts = runner.paths(argv)
    seed = int(os.environ.get("FELD_XFUZZ_SEED") or random.SystemRandom().randrange(10**9))
    seconds = float(os.environ.get("FELD_XFUZZ_SECONDS", "60"))
    batches = int(os.environ.get("FELD_XFUZZ_BATCHES") or 0)
    suite = Suite(executable, artifacts)
    if argv[3:] == ["valgrind"]:
        logs = "e2e-xdoor-valgrind-logs"
        selected = [("test_copy_paths_under_valgrind", suite.test_copy_paths_under_valgrind)]
    elif argv[3:4] == ["replay"]:
        logs = "e2e-xfuzz-logs"
        selected = [("replay", lambda: fuzz_case(suite, int(argv[4]), 0, 0, int(argv[5])))]
    elif argv[3:] == ["fuzz"]:
        logs = "e2e-xfuzz-logs"
        print(f"X fuzzer: seed {seed}, {seconds:g} s (FELD_XFUZZ_SEED, FELD_XFUZZ_SECONDS)")
        sys.stdout.flush()
        selected = [("fuzz", lambda: fuzz_case(suite, seed, seconds, batches))]
    else:
        logs = "e2e-xdoor-logs"
        selected = [(name, getattr(suite, name)) for name in TESTS
                    if not argv[3:] or any(a in name for a in argv[3:])]
    suite.session = Session(os.path.join(artifacts, logs))

    def cases(atspi_module, program_module):
        global pyatspi, program
        pyatspi, program = atspi_module, program_module
        test_e2e.pyatspi, test_e2e.program = atspi_module, program_module
        return selected

    return runner.run(suite.session, int(seconds) + 240, cases, suite.stop, suite.figures)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
