"""The memo a function of one's own places on the Ausgabeseite, with Orca: its name on entry and
its lines as the caret moves. Run with an example program that places one (kennzahlen).

Usage: test_orca_memo.py <example program> [<artifacts folder>]
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import test_e2e as e2e  # noqa: E402
from test_e2e import check  # noqa: E402
from test_orca import OrcaSuite, joined, once_more_if_speech_crashed  # noqa: E402


class MemoSuite(OrcaSuite):
    @once_more_if_speech_crashed
    def test_memo_spoken(self):
        run, w = self.fresh()
        self.fill_and_run_function(run, w)
        memo = run.find(e2e.pyatspi.ROLE_TEXT, "Ausgabe")
        lines = e2e.program.text_of(memo).split("\n")
        check(lines[0].startswith("Minimum: "), f"the memo's first line: {lines}")

        # Tab from the fish button: the table, then the memo, the last tab stop.
        self.say(run, "Tab", lambda s: "Tabelle" in s)
        said = self.say(run, "Tab", lambda s: "Text" in s, "Orca to present the memo")
        self.record("the memo, on entry", said)
        check("Ausgabe nur lesbar Text." in said and lines[0] in joined(said),
              f"on entry, Orca said {said}")
        # Orca reads each line the caret reaches, and the first again on the way back.
        for key, line in [("Down", lines[1]), ("Down", lines[2]), ("Down", lines[3]),
                          ("ctrl+Home", lines[0])]:
            said = self.say(run, key, lambda s, l=line: l in s, f"Orca to read {line!r}")
            self.record(f"the memo, {key} to {line!r}", said)

if __name__ == "__main__":
    sys.exit(e2e.main(sys.argv, MemoSuite, ["test_memo_spoken"], "orca-memo-logs"))
