"""The examples of a function of one's own in the real window, and --seed: fill, press
"... und ab der Fisch!!!" by mouse and by keyboard, read the Ausgabeseite, the list and the table
over the accessibility bus and check them against the test's own computation.

Usage: test_examples.py <feldoperationen> <artifacts folder> <case> [<example program>]
The case is an example's name (sortieren, schnellsortieren, suchen, kennzahlen, beobachten,
wachstum) or one of the guide's programs (anleitung, anleitung-fehler), run with that program, or
"seed", run with
feldoperationen.
Prints one line per test and, last, "N passed, N failed". Exits 0 only when all passed.
"""

import bisect
import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import runner  # noqa: E402
import suite  # noqa: E402
from test_e2e import check, check_equal, focus_by_tab  # noqa: E402
from xsession import Session  # noqa: E402

pyatspi = None
program = None

FISH = ("push button", "... und ab der Fisch!!!")
COUNT_BAR = ("scroll bar", "Anzahl der Elemente")
RANGE_BAR = ("scroll bar", "Zahlennbereich absolut")
# The seed every run of these tests starts with, so that a failure repeats.
SEED = 20261219


class Draws:
    """The program's random source: the Mersenne Twister seeded as std::mt19937 is, and the
    rejection that makes every remainder below a bound equally likely."""

    def __init__(self, seed):
        state = [seed & 0xFFFFFFFF]
        for i in range(1, 624):
            state.append((1812433253 * (state[-1] ^ (state[-1] >> 30)) + i) & 0xFFFFFFFF)
        self.engine = random.Random()
        self.engine.setstate((3, tuple(state + [624]), None))

    def draw(self, bound):
        raw = self.engine.getrandbits(32)
        if bound == 0:
            return 0
        reject_below = (2**32 - bound) % bound
        while raw < reject_below:
            raw = self.engine.getrandbits(32)
        return raw % bound

    def random_fill(self, count, number_range, negatives):
        values = []
        for _ in range(count):
            value = self.draw(number_range + 1)
            if self.draw(2) == 0 and negatives:
                value = -value
            values.append(value)
        return values


def exchange_sort_steps(values):
    """The array after each step of the exchange sort as its record has them: for each pair of
    neighbours two reads and a comparison, then a swap where the back one is smaller. Item k is
    the array after step k, item 0 the array before the first."""
    array = list(values)
    arrays = [list(array)]
    for end in range(len(array), 1, -1):
        for i in range(end - 1):
            arrays += [list(array)] * 3
            if array[i + 1] < array[i]:
                array[i], array[i + 1] = array[i + 1], array[i]
                arrays.append(list(array))
    return arrays


class Suite(suite.Suite):
    def __init__(self, executable, artifacts, case, example):
        super().__init__(example if case != "seed" else executable, artifacts)
        self.case = case

    def start(self, args):
        find = self.start_program(args=args).find
        self.list = find(pyatspi.ROLE_LIST, "Feldelemente")
        self.table = find(pyatspi.ROLE_TABLE, "Position und Wert").queryTable()
        self.buttons = {node.name: node for node in self.run.nodes()
                        if node.getRole() == pyatspi.ROLE_PUSH_BUTTON}
        return self.run

    # -- the window ---------------------------------------------------------------------------

    def set_count(self, keys):
        """Moves the count bar with keys; returns the element count it then stands at."""
        focus_by_tab(self.run, COUNT_BAR)
        self.run.key(*keys)
        self.run.settle()
        return int(program.value_of(self.run.find(pyatspi.ROLE_SCROLL_BAR, COUNT_BAR[1])))

    def fill(self, button, count):
        self.run.click(self.buttons[button])
        self.run.settle()
        program.wait_until(lambda: self.list.queryTable().nRows == count, 20,
                           f"the {button} fill to show {count} lines")
        return self.copied_list()

    def copied_list(self):
        """Every line of the list, through its "Alle kopieren" as another program pastes it."""
        self.run.click(self.list.queryTable().getAccessibleAt(0, 0), button=3)
        self.run.settle()
        self.run.key("a")
        self.run.settle()
        return [int(line) for line in self.run.clipboard().split("\n")]

    def press_fish(self, by):
        if by == "mouse":
            self.run.click(self.buttons[FISH[1]])
        else:
            focus_by_tab(self.run, FISH)
            self.run.key("space" if by == "space" else "Return")
        # The click has been taken once the window is idle; the function runs apart from it and
        # its memo comes when it has ended.
        self.run.settle(timeout=120)
        program.wait_until(self.memo_shown, 120, "the function's memo on the Ausgabeseite")
        check(self.run.running(), f"the program ended after the fish button ({by})")

    def memo_shown(self):
        page = self.run.find(pyatspi.ROLE_PANEL, "Ausgabeseite")
        return any(node.getRole() == pyatspi.ROLE_TEXT for node in self.run.nodes(page))

    def output(self):
        """The lines of the memo on the Ausgabeseite, as a screen reader reads its text."""
        page = self.run.find(pyatspi.ROLE_PANEL, "Ausgabeseite")
        memos = [node for node in self.run.nodes(page) if node.getRole() == pyatspi.ROLE_TEXT]
        check_equal(len(memos), 1, "text boxes on the Ausgabeseite")
        check_equal(memos[0].name, "Ausgabe", "the memo's accessible name")
        return program.text_of(memos[0]).split("\n")

    def check_shown(self, values, what):
        """The list (all of it) and table rows (both ends and every 50th between) show values."""
        check_equal(self.copied_list(), values, f"{what}: the list")
        n = len(values)
        rows = sorted(set(range(min(n, 100))) | set(range(max(0, n - 100), n))
                      | set(range(0, n, 50)))
        for row in rows:
            check_equal((self.table.getAccessibleAt(row, 0).name,
                         self.table.getAccessibleAt(row, 1).name),
                        (str(row + 1), str(values[row])), f"{what}: table row {row}")

    def listed(self):
        """The list's lines as a screen reader reads them, as numbers."""
        table = self.list.queryTable()
        return [int(table.getAccessibleAt(row, 0).name) for row in range(table.nRows)]

    def step_line(self, bars):
        lines = [node.name for node in self.run.nodes(bars)
                 if node.getRole() == pyatspi.ROLE_LABEL and node.name.startswith("Schritt")]
        check_equal(len(lines), 1, f"the bars' step line among {lines}")
        return lines[0]

    def check_report(self, line, comparisons=None, reads=None, writes=None, swaps=None):
        fields = dict(part.split(": ") for part in line.split(", "))
        check_equal(sorted(fields), ["Lesen", "Schreiben", "Vergleiche", "Vertauschungen", "Zeit"],
                    f"the fields of {line!r}")
        check(fields["Zeit"].endswith(" ms") and "," in fields["Zeit"], f"the time in {line!r}")
        for name, expected in (("Vergleiche", comparisons), ("Lesen", reads),
                               ("Schreiben", writes), ("Vertauschungen", swaps)):
            if expected is not None:
                check_equal(int(fields[name]), expected, f"{name} in {line!r}")

    # -- cases --------------------------------------------------------------------------------

    def test_seed(self):
        """--seed gives the fills the sequence the test computes; each start the same."""
        for _ in range(2):
            self.start(["--seed", str(SEED)])
            expected = Draws(SEED).random_fill(10, 10, True)
            check_equal(self.fill("Zufallszahlen", 10), expected, f"--seed {SEED}: the fill")
        self.start(["--seed", str(SEED + 1)])
        check(self.fill("Zufallszahlen", 10) != expected, "another seed, the same fill")

    def test_sortieren(self):
        self.start(["--seed", str(SEED)])
        n = self.set_count(["Left", "Right"])  # the thumb starts at 100
        for by, button in (("mouse", "Zufallszahlen"), ("space", "Absteigend")):
            before = self.fill(button, n)
            inversions = sum(1 for i in range(n) for j in range(i + 1, n)
                             if before[j] < before[i])
            self.press_fish(by)
            self.check_shown(sorted(before), f"{button}, sorted ({by})")
            lines = self.output()
            check_equal(lines[0], f"Austauschsortieren von {n} Elementen", "the first line")
            self.check_report(lines[1], comparisons=n * (n - 1) // 2, writes=2 * inversions,
                              swaps=inversions)
        # Sorted already: nothing written, nothing shown again.
        self.press_fish("Return")
        self.check_report(self.output()[1], comparisons=n * (n - 1) // 2, writes=0, swaps=0)

    def test_schnellsortieren(self):
        self.start(["--seed", str(SEED)])
        n = self.set_count(["End"])
        check_equal(n, 10000, "the count after End")
        focus_by_tab(self.run, RANGE_BAR)
        self.run.key("End")
        for by, button in (("mouse", "Zufallszahlen"), ("Return", "Alle gleich")):
            before = self.fill(button, n)
            self.press_fish(by)
            self.check_shown(sorted(before), f"{button}, sorted ({by})")
            lines = self.output()
            check_equal(lines[0], f"Quicksort von {n} Elementen", "the first line")
            self.check_report(lines[1])
            comparisons = int(lines[1].split(", ")[0].split(": ")[1])
            check(comparisons < 3 * n * math.log2(n), f"{comparisons} comparisons")

    def test_suchen(self):
        self.start(["--seed", str(SEED)])
        n = self.set_count(["Left", "Right"])
        values = self.fill("Aufsteigend", n)
        self.press_fish("mouse")
        self.check_shown(values, "the run after the search")
        wanted = [values[0], values[(n + 1) // 2 - 1], values[-1], values[-1] + 1]
        expected = []
        for value in wanted:
            at = bisect.bisect_left(values, value)
            found = at + 1 if at < n and values[at] == value else 0
            place = f"Position {found}" if found else "nicht gefunden"
            expected.append((value, place, found or n, place))
        lines = self.output()
        check_equal(len(lines), len(wanted), f"the lines of {lines}")
        bound = math.ceil(math.log2(n)) + 1
        for line, (value, linear, linear_steps, binary) in zip(lines, expected):
            head = f"Gesucht {value}: linear {linear} nach {linear_steps} Schritten, bin\u00e4r {binary} nach "
            check(line.startswith(head) and line.endswith(" Schritten"), f"{line!r} for {head!r}")
            steps = int(line[len(head):].split()[0])
            check(1 <= steps <= bound, f"{steps} binary steps for {n} elements")

        self.fill("Zufallszahlen", n)
        self.press_fish("Return")
        check_equal(self.output(), ["Das Feld ist nicht aufsteigend: erst \u201eAufsteigend\u201c f\u00fcllen."],
                    "the Ausgabeseite after a random fill")

    def test_anleitung(self):
        """The guide's function: the array turned round, three lines on the Ausgabeseite."""
        self.start(["--seed", str(SEED)])
        n = self.set_count(["Left", "Right"])
        for by, button in (("mouse", "Zufallszahlen"), ("Return", "Aufsteigend")):
            before = self.fill(button, n)
            self.press_fish(by)
            self.check_shown(before[::-1], f"{button}, turned round ({by})")
            lines = self.output()
            check_equal(lines[:2], [f"Umgedreht: {n} Elemente",
                                    f"Erstes Element jetzt: {before[-1]}"], "the first lines")
            self.check_report(lines[2], comparisons=0, reads=2 * (n // 2) + 1,
                              writes=2 * (n // 2), swaps=n // 2)

    def test_anleitung_fehler(self):
        """The guide's loop one step too far: the error box names position and range and the
        line of the write, the program goes on, the list shows the array from before the
        run."""
        self.start(["--seed", str(SEED)])
        before = self.fill("Zufallszahlen", 10)
        for by in ("mouse", "space"):
            self.press_fish(by)
            box = program.wait_until(self.run.error_box, 10, "the error box")
            texts = [node.name for node in self.run.nodes(box)
                     if node.getRole() == pyatspi.ROLE_LABEL]
            check("Position 11 liegt au\u00dferhalb des Feldes: g\u00fcltig sind die Positionen "
                  "1 bis 10" in texts, f"the error box says {texts}")
            check(any(text.startswith("In ") and "MeineFunktion.cpp, Zeile " in text
                      for text in texts), f"the line in the error box {texts}")
            self.run.key("Return")
            program.wait_until(lambda: self.run.error_box() is None, 10, "the error box to close")
            check(self.run.running(), "the program ended after the error box")
            self.check_shown(before, f"after the error ({by})")
        check(self.fill("Zufallszahlen", 10) != before, "a fill after the errors")

    def test_beobachten(self):
        """The bars replay the exchange sort: the keys step it forward and back, the list shows
        the array at each step as the test's own replay has it, play runs it to the end, the
        fish button runs on the array shown, and a fill ends the link."""
        self.start(["--seed", str(SEED)])
        n = self.set_count(["Home"])
        check_equal(n, 10, "the count after Home")
        before = self.fill("Zufallszahlen", n)
        self.press_fish("mouse")
        arrays = exchange_sort_steps(before)
        steps = len(arrays) - 1
        check_equal(self.listed(), sorted(before), "the list after the run")
        bars = self.run.find(pyatspi.ROLE_CHART, "Austauschsortieren")
        focus_by_tab(self.run, ("chart", "Austauschsortieren"))
        check(self.step_line(bars).startswith(f"Schritt {steps} von {steps}: "),
              f"after the run the bars show the last step: {self.step_line(bars)!r}")

        def after(keys, k, what):
            self.run.key(*keys)
            self.run.settle()
            check_equal(self.listed(), arrays[k], f"the list at step {k} ({what})")
            check_equal([int(self.table.getAccessibleAt(row, 1).name) for row in range(n)],
                        arrays[k], f"the table at step {k} ({what})")
            check(self.step_line(bars).startswith(f"Schritt {k} von {steps}"),
                  f"the step line at step {k}: {self.step_line(bars)!r}")

        after(["Home"], 0, "Home")
        k = 0
        for _ in range(9):
            k += 1
            after(["Right"], k, "Right")
        for _ in range(4):
            k -= 1
            after(["Left"], k, "Left")
        after(["End"], steps, "End")
        after(["Home"], 0, "Home again")
        # As fast as the screen refreshes, Space plays to the end.
        self.run.key(*["plus"] * 6, "space")
        program.wait_until(lambda: self.step_line(bars).startswith(f"Schritt {steps} von"), 60,
                           "play to reach the last step")
        check_equal(self.listed(), sorted(before), "the list after playing")

        # The fish button sorts the array shown: its record starts there.
        after(["Home"] + ["Right"] * 7, 7, "before the second run")
        self.press_fish("Return")
        bars = self.run.find(pyatspi.ROLE_CHART, "Austauschsortieren")
        focus_by_tab(self.run, ("chart", "Austauschsortieren"))
        arrays = exchange_sort_steps(arrays[7])
        steps = len(arrays) - 1
        after(["Home"], 0, "the second run's start")

        ascending = self.fill("Aufsteigend", n)
        focus_by_tab(self.run, ("chart", "Austauschsortieren"))
        self.run.key("End")
        self.run.settle()
        check_equal(self.listed(), ascending, "the list after a fill, the bars stepped")
        line = self.step_line(bars)
        check("neue F\u00fcllung" in line, f"the step line after the fill: {line!r}")

    def test_kennzahlen(self):
        self.start(["--seed", str(SEED)])
        n = self.set_count(["End"])
        focus_by_tab(self.run, RANGE_BAR)
        self.run.key("End")
        for by, button in (("mouse", "Zufallszahlen"), ("space", "Aufsteigend"),
                           ("Return", "Absteigend")):
            values = self.fill(button, n)
            self.press_fish(by)
            self.check_shown(values, f"{button} after the function ({by})")
            total = sum(values)
            mean = f"{total / n:.2f}".replace(".", ",")
            lines = self.output()
            check_equal(lines[:4], [f"Minimum: {min(values)}", f"Maximum: {max(values)}",
                                    f"Summe: {total}", f"Mittelwert: {mean}"],
                        f"the figures of the {button} fill")
            self.check_report(lines[4], reads=n, writes=0, swaps=0)

    def test_wachstum(self):
        """Both sorts measured over n: the table's cells over the bus against the test's own
        counts, the chart and the sentences with the exponents where theory puts them, and the
        table copied with Ctrl+A, Ctrl+C as another program pastes it."""
        self.start(["--seed", str(SEED)])
        status = self.run.find(pyatspi.ROLE_STATUS_BAR)
        self.run.click(self.buttons[FISH[1]])

        # While the sorts run on their own arrays, the status bar counts the run under way.
        def counting():
            return [child.name for child in status if child is not None
                    and child.name.startswith("L\u00e4uft: ")
                    and not child.name.startswith("L\u00e4uft: 0 ")] or None
        program.wait_until(counting, 60, "the status bar to count the growth runs")
        self.run.settle(timeout=120)
        page = self.run.find(pyatspi.ROLE_PANEL, "Ausgabeseite")

        def placed():
            found = {(node.getRoleName(), node.name): node for node in self.run.nodes(page)}
            return found if ("text", "Wachstum in Worten") in found else None
        found = program.wait_until(placed, 120, "the growth on the Ausgabeseite")
        self.run.screenshot(os.path.join(self.artifacts, "examples-wachstum.png"))
        check(self.run.running(), "the program ended after the fish button")
        node = found[("table", GROWTH_TABLE)]
        table = node.queryTable()
        columns = ["Funktion", "n", "Vergleiche", "Lesen", "Schreiben", "Vertauschungen",
                   "Zeit (ms)"]
        check_equal([table.getColumnHeader(c).name for c in range(table.nColumns)], columns,
                    "the table's column names")
        check_equal(table.nRows, 2 * len(GROWTH_SIZES), "the table's rows")
        rows = [[table.getAccessibleAt(r, c).name for c in range(table.nColumns)]
                for r in range(table.nRows)]
        draws = Draws(GROWTH_SEED).random_fill(GROWTH_SIZES[-1], 10000, False)
        counts = {}
        for row in rows:
            name, n, comparisons, reads, writes, swaps, time = row
            n, comparisons, reads, writes, swaps = map(int, (n, comparisons, reads, writes,
                                                            swaps))
            counts.setdefault(name, []).append((n, comparisons))
            check("," in time and float(time.replace(",", ".")) >= 0, f"the time in {row}")
            if name == "Austauschsortieren":
                inversions = inversions_of(draws[:n])
                check_equal((comparisons, reads, writes, swaps),
                            (n * (n - 1) // 2, n * (n - 1) + 2 * inversions, 2 * inversions,
                             inversions), f"the exchange sort's counts at n = {n}")
            else:
                check_equal(name, "Quicksort", f"the function of {row}")
                check(n <= comparisons < 3 * n * math.log2(n), f"quicksort's counts in {row}")
                check_equal((reads >= comparisons, writes, writes % 2), (True, 2 * swaps, 0),
                            f"quicksort's reads and writes in {row}")
        check_equal([n for n, _ in counts["Austauschsortieren"]], GROWTH_SIZES, "the sizes")
        check_equal([n for n, _ in counts["Quicksort"]], GROWTH_SIZES, "the sizes")

        # The sentences: the exponent the test fits from the table, in range.
        lines = program.text_of(found[("text", "Wachstum in Worten")]).split("\n")
        check_equal(len(lines), 8, f"the sentences {lines}")
        for name, low, high in (("Austauschsortieren", 1.95, 2.05), ("Quicksort", 1.0, 1.3)):
            exponent = slope_of(counts[name])
            check(low <= exponent <= high, f"{name}'s comparisons grow as n^{exponent}")
            sentence = f"{name}: Vergleiche wachsen etwa wie n^{exponent:.2f}".replace(".", ",")
            check(sentence in lines, f"{sentence!r} among {lines}")
        check("Quicksort: Vertauschungen wachsen etwa wie n^" in "\n".join(lines),
              f"quicksort's swaps in {lines}")
        chart = found[("chart", "Kosten \u00fcber n, doppelt logarithmisch")]
        check_equal(chart.description, ". ".join(lines), "the chart's description")
        check(showing(chart), "the chart is not showing")

        # Ctrl+A, Ctrl+C in the table: the cells, a line a row, a tab between.
        focus_by_tab(self.run, ("table", GROWTH_TABLE))
        self.run.key("ctrl+a", "ctrl+c")
        self.run.settle()
        copied = program.wait_until(lambda: self.run.clipboard() or None, 10, "the copy")
        check_equal([line.split("\t") for line in copied.split("\n")], rows,
                    "the table as copied")


GROWTH_TABLE = "Kosten \u00fcber n"
GROWTH_SIZES = [10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000]
# The seed WachstumZeigen fills its arrays from.
GROWTH_SEED = 1


def showing(node):
    return pyatspi.STATE_SHOWING in program.states(node)


def inversions_of(values):
    """The pairs that stand the wrong way round, counted while merge-sorting."""
    if len(values) < 2:
        return 0
    middle = len(values) // 2
    left, right = sorted(values[:middle]), sorted(values[middle:])
    crossing = sum(len(left) - bisect.bisect_right(left, value) for value in right)
    return inversions_of(values[:middle]) + inversions_of(values[middle:]) + crossing


def slope_of(points):
    """The least-squares slope of log(count) over log(n)."""
    xs = [math.log(n) for n, _ in points]
    ys = [math.log(count) for _, count in points]
    mx, my = sum(xs) / len(xs), sum(ys) / len(ys)
    return (sum((x - mx) * (y - my) for x, y in zip(xs, ys))
            / sum((x - mx) ** 2 for x in xs))


DEADLINE_SECONDS = 280


def main(argv):
    if len(argv) < 4:
        print(__doc__)
        return 2
    executable, artifacts = runner.paths(argv)
    case = argv[3]
    example = os.path.abspath(argv[4]) if len(argv) > 4 else None
    suite = Suite(executable, artifacts, case, example)
    suite.session = Session(os.path.join(artifacts, f"examples-{case}-logs"))

    def cases(atspi_module, program_module):
        global pyatspi, program
        pyatspi, program = atspi_module, program_module
        name = "test_" + case.replace("-", "_")
        return [(name, getattr(suite, name))]

    return runner.run(suite.session, DEADLINE_SECONDS, cases, suite.stop)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
