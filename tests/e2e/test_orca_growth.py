"""The growth a function of one's own shows on the Ausgabeseite, with Orca: the table's name and
a cell with its column's name, the chart's name with the exponents in its description, and the
sentences. Run with the growth example (wachstum).

Usage: test_orca_growth.py <example program> [<artifacts folder>]
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import test_e2e as e2e  # noqa: E402
from test_e2e import check, check_equal  # noqa: E402
from test_orca import OrcaSuite, joined, once_more_if_speech_crashed, word  # noqa: E402

FISH = ("push button", "... und ab der Fisch!!!")


class GrowthSuite(OrcaSuite):
    @once_more_if_speech_crashed
    def test_growth_spoken(self):
        run, _ = self.fresh()
        for _ in range(12):
            if run.focused() == FISH:
                break
            self.say(run, "Tab")
        check_equal(run.focused(), FISH, "focus")
        run.key("Return")
        sentences = e2e.program.wait_until(self.sentences, 120, "the growth's sentences")

        # Tab from the fish button: the window's table, then what the function placed.
        for _ in range(3):
            said = self.say(run, "Tab")
            if any("Kosten \u00fcber n" in s for s in said):
                break
        self.record("the growth table, on entry", said)
        check("Tabelle" in joined(said), f"the table's role on entry: {said}")
        # A step right names the column and its cell: n of the first row.
        said = self.say(run, "Right", lambda s: word("10").search(s) is not None,
                        "Orca to present the cell n of the first row")
        self.record("the growth table, Right", said)
        check(word("n").search(joined(said)) is not None, f"the column n not named: {said}")

        said = self.say(run, "Tab", lambda s: "doppelt logarithmisch" in s,
                        "Orca to present the chart")
        self.record("the chart, on entry", said)
        text = joined(said)
        check("Diagramm" in text, f"the chart's role: {said}")
        check(sentences[0] in text, f"the chart's description, {sentences[0]!r}: {said}")

        said = self.say(run, "Tab", lambda s: sentences[0] in s, "Orca to present the sentences")
        self.record("the sentences, on entry", said)

    def sentences(self):
        nodes = [node for node in self.run.nodes()
                 if node.getRole() == e2e.pyatspi.ROLE_TEXT and node.name == "Wachstum in Worten"]
        text = e2e.program.text_of(nodes[0]) if nodes else ""
        return text.split("\n") if "Vergleiche wachsen" in text else None


if __name__ == "__main__":
    sys.exit(e2e.main(sys.argv, GrowthSuite, ["test_growth_spoken"], "orca-growth-logs"))
