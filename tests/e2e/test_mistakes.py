"""The mistakes a learner makes in MeineFunktion.cpp, in the real window: each program
feldoperationen-fehler-<mistake> is built from tests/mistakes/<mistake>/MeineFunktion.cpp.

An endless or long run: the window shows that it runs and answers meanwhile (Tab, the counts in
the status bar), a fill clicked meanwhile is refused and not replayed, Esc (or the fish button,
which now says "Anhalten") stops it, the Ausgabeseite says after how many accesses, and list
and table still show the array from before the run. A fault: the error box says in German what
happened and names the file and line in the mistake's MeineFunktion.cpp, the program goes on
with the array from before the run. Afterwards a fill works. The endless and the long run's
cases end by closing the window during a run (Alt+F4, "Schließen").

Usage: test_mistakes.py <program> <artifacts folder> <mistake>
Prints one line per test, the time Esc took to stop a run as a figure, and, last,
"N passed, N failed". Exits 0 only when all passed.
"""

import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import runner  # noqa: E402
from test_e2e import check, check_equal  # noqa: E402
from xsession import Session  # noqa: E402

pyatspi = None
program = None

SOURCE = os.path.join(os.path.dirname(HERE), "mistakes")
FISH = "... und ab der Fisch!!!"
STOP = "Anhalten (Esc)"
SEED = 20261219
# What the error box says of each fault, and the text of the line in MeineFunktion.cpp it
# names (for the endless recursion any line of the function that recurses).
FAULTS = {
    "division": ("Division durch null", ["summe / anzahl"]),
    "rekursion": ("Stapel\u00fcberlauf: endet die Rekursion?",
                  ["long long Fakultaet(int n)", "{", "return n * Fakultaet(n - 1);"]),
    "nullzeiger": ("Speicherzugriffsfehler", ["*groesstes = Feld.Read(i);"]),
    "abbruch": ("Abgebrochen", ["std::abort();"]),
    "wurf": ("Eine Ausnahme vom Typ int wurde geworfen und nicht gefangen", ["throw 42;"]),
    # Inside WachstumZeigen, whose first run has n = 10: the message names the run.
    "wachstum": ("Position 11 liegt au\u00dferhalb des Feldes: g\u00fcltig sind die Positionen 1 "
                 "bis 10 (WachstumZeigen, Lauf mit n = 10)", ["Feld.Read(i + 1)"]),
}


def source_lines(mistake, texts):
    """The numbers of the lines of the mistake's MeineFunktion.cpp that hold one of texts."""
    path = os.path.join(SOURCE, mistake, "MeineFunktion.cpp")
    with open(path, encoding="utf-8") as source:
        return {number for number, line in enumerate(source, 1)
                if any(text == line.strip() or (len(text) > 2 and text in line)
                       for text in texts)}


class Suite:
    def __init__(self, executable, artifacts, mistake):
        self.executable = executable
        self.artifacts = artifacts
        self.mistake = mistake
        self.session = None
        self.run = None
        self.figures = []

    def stop(self):
        if self.run is not None:
            self.run.stop()

    def start(self):
        self.stop()
        self.run = program.Program(self.session, self.executable,
                                   args=["--seed", str(SEED)]).start()
        self.list = self.run.find(pyatspi.ROLE_LIST, "Feldelemente")
        self.fish = self.button(FISH)
        self.status = self.run.find(pyatspi.ROLE_STATUS_BAR)

    def button(self, name):
        return self.run.find(pyatspi.ROLE_PUSH_BUTTON, name)

    def focus(self, wanted):
        # Not the shared focus_by_tab: that settles after each Tab, and during a run the window
        # repaints its counts every 100 ms, so it never goes quiet.
        for _ in range(25):
            if self.run.focused() == wanted:
                return
            self.run.key("Tab")
            time.sleep(0.05)
        raise AssertionError(f"Tab never reached {wanted}")

    def lines(self):
        table = self.list.queryTable()
        return [table.getAccessibleAt(row, 0).name for row in range(table.nRows)]

    def fill(self, button, count=None):
        before = self.lines()
        self.run.click(self.button(button))
        program.wait_until(lambda: self.lines() != before or self.lines() and count, 20,
                           f"the {button} fill")
        return self.lines()

    def status_texts(self):
        return [child.name for child in self.status if child is not None]

    def output(self):
        page = self.run.find(pyatspi.ROLE_PANEL, "Ausgabeseite")
        memos = [node for node in self.run.nodes(page) if node.getRole() == pyatspi.ROLE_TEXT]
        return program.text_of(memos[0]).split("\n") if memos else []

    def running(self):
        return self.fish.name == STOP

    def check_fill_works(self, before):
        after = self.fill("Zufallszahlen")
        check(after != before and len(after) == len(before), "a fill after the run")

    # -- an endless or long run -------------------------------------------------------------

    def check_stopped_by(self, keys, before, accesses):
        started = time.monotonic()
        if keys == "fish":
            self.run.click(self.fish)
        else:
            self.run.key(keys)
        program.wait_until(lambda: not self.running(), 10, f"{keys} to stop the run")
        self.figures.append(f"stop_by_{keys}_ms {1000 * (time.monotonic() - started):.0f} ms")

        def stopped_lines():
            return [line for line in self.output() if line.startswith("Angehalten nach ")]

        stopped = program.wait_until(stopped_lines, 10, f"the stop line on the Ausgabeseite, not {self.output()} {self.status_texts()}")
        check_equal(len(stopped), 1, f"the stop lines in {self.output()}")
        count = int(stopped[0].split()[2])
        check(count > 0 if accesses else count >= 0, f"{count} accesses")
        check_equal(self.lines(), before, "the list after the stop")
        check(self.run.running(), "the program after the stop")

    def test_endless(self):
        """while (true) {} and the sort whose counter runs the wrong way."""
        self.start()
        before = self.fill("Zufallszahlen")
        for by in ("Escape", "fish"):
            self.run.click(self.fish)
            program.wait_until(self.running, 10, "the run to show")
            # The window answers: Tab moves the focus, the time and counts go on.
            self.focus(("scroll bar", "Anzahl der Elemente"))
            first = self.status_texts()
            time.sleep(0.7)
            check(self.status_texts() != first, f"the status bar during the run: {first}")
            # A fill clicked during the run is refused, and not run later either.
            self.run.click(self.button("Zufallszahlen"))
            self.run.key("Return")
            self.check_stopped_by(by, before, self.mistake != "endlos")
            time.sleep(0.5)
            check_equal(self.lines(), before, "the list a while after the stop")
            check(not self.running(), "a run started after the stop")
        self.check_fill_works(before)

        # The window manager's close (Alt+F4) during a run ends the program at once.
        self.run.click(self.fish)
        program.wait_until(self.running, 10, "the last run to show")
        self.run.key("alt+F4")
        check_equal(self.run.wait_exit(5), 0, "the exit status after Alt+F4 during a run")

    def test_long(self):
        """A long run that writes to std::cout: its lines reach the Ausgabeseite while it runs;
        a second fish click stops it; closing the window during a run ends the program."""
        self.start()
        self.focus(("scroll bar", "Anzahl der Elemente"))
        self.run.key("Left", "Right")  # the thumb starts at 100
        before = self.fill("Zufallszahlen")
        check_equal(len(before), 100, "the count")
        self.run.click(self.fish)
        program.wait_until(lambda: any(line.startswith("Runde ") for line in self.output()), 20,
                           "std::cout's lines on the Ausgabeseite")
        self.run.click(self.button("Alle gleich"))
        self.check_stopped_by("fish", before, True)
        check(all(line.endswith(" sortiert") or line.startswith("Angehalten")
                  for line in self.output()), f"the output {self.output()[:3]}")
        self.check_fill_works(before)

        self.run.click(self.fish)
        program.wait_until(self.running, 10, "the second run to show")
        self.run.click(self.button("Schlie\u00dfen"))
        check_equal(self.run.wait_exit(5), 0, "the exit status after closing during a run")

    # -- a fault ------------------------------------------------------------------------------

    def test_fault(self):
        what, texts = FAULTS[self.mistake]
        wanted_lines = source_lines(self.mistake, texts)
        check(wanted_lines, f"the lines {texts} in the source")
        self.start()
        button = "Alle gleich" if self.mistake == "division" else "Zufallszahlen"
        before = self.fill(button)
        for by in ("mouse", "Return"):
            if by == "mouse":
                self.run.click(self.fish)
            else:
                self.focus(("push button", FISH))
                self.run.key("Return")
            box = program.wait_until(self.run.error_box, 20, "the error box")
            texts_shown = [node.name for node in self.run.nodes(box)
                           if node.getRole() == pyatspi.ROLE_LABEL]
            check(any(text.startswith(what) for text in texts_shown),
                  f"the error box says {texts_shown}, not {what!r}")
            where = f"In tests/mistakes/{self.mistake}/MeineFunktion.cpp, Zeile "
            places = [text for text in texts_shown if text.startswith(where)]
            check_equal(len(places), 1, f"the place in {texts_shown}")
            line = int(places[0][len(where):].split()[0].rstrip("."))
            check(line in wanted_lines, f"line {line}, not one of {sorted(wanted_lines)}")
            self.run.key("Return")
            program.wait_until(lambda: self.run.error_box() is None, 10, "the error box to close")
            check(self.run.running(), "the program after the fault")
            program.wait_until(lambda: any(l.startswith(what) for l in self.output()), 10,
                               f"{what!r} on the Ausgabeseite")
            check_equal(self.lines(), before, f"the list after the fault ({by})")
        self.check_fill_works(before)


DEADLINE_SECONDS = 200


def main(argv):
    if len(argv) < 4:
        print(__doc__)
        return 2
    executable, artifacts = runner.paths(argv)
    mistake = argv[3]
    suite = Suite(executable, artifacts, mistake)
    suite.session = Session(os.path.join(artifacts, f"mistakes-{mistake}-logs"))

    def cases(atspi_module, program_module):
        global pyatspi, program
        pyatspi, program = atspi_module, program_module
        if mistake in FAULTS:
            return [(f"test_fault_{mistake}", suite.test_fault)]
        if mistake == "lang":
            return [("test_long", suite.test_long)]
        return [(f"test_endless_{mistake}", suite.test_endless)]

    return runner.run(suite.session, DEADLINE_SECONDS, cases, suite.stop, suite.figures)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
