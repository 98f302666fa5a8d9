"""The bars a function of one's own places on the Ausgabeseite, with Orca: their name and keys on
entry, and each step's line as the keys step the replay. Run with the example that places them
(beobachten).

Usage: test_orca_bars.py <example program> [<artifacts folder>]
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import test_e2e as e2e  # noqa: E402
from test_e2e import check, check_equal  # noqa: E402
from test_orca import OrcaSuite, joined, once_more_if_speech_crashed  # noqa: E402

BARS = ("chart", "Austauschsortieren")


class BarsSuite(OrcaSuite):
    @once_more_if_speech_crashed
    def test_steps_spoken(self):
        run, w = self.fresh()
        self.fill_and_run_function(run, w)
        e2e.program.wait_until(
            lambda: any(node.getRole() == e2e.pyatspi.ROLE_CHART for node in run.nodes()), 60,
            "the bars on the Ausgabeseite")

        # Tab from the fish button: the table, then the bars.
        self.say(run, "Tab", lambda s: "Tabelle" in s)
        said = self.say(run, "Tab", lambda s: "Austauschsortieren" in s,
                        "Orca to present the bars")
        self.record("the bars, on entry", said)
        check_equal(run.focused(), BARS, "focus")
        check("Pfeil rechts" in joined(said), f"the keys on entry: {said}")
        # Entering, Orca reads the texts in the bars: the step line, at the last step.
        lines = [s for s in said if s.startswith("Schritt ")]
        check(lines, f"the step line on entry: {said}")
        steps = int(lines[0].split()[1])
        # Each key that moves the replay has Orca speak the step's line, as a notification.
        for key, step in [("Home", 0), ("Right", 1), ("Right", 2), ("Left", 1), ("End", None)]:
            said = self.say(run, key, lambda s: "Schritt " in s,
                            f"Orca to speak the step line after {key}")
            self.record(f"the bars, {key}", said)
            line = next(s for s in said if "Schritt " in s)
            line = line[line.index("Schritt "):]
            if step is not None:
                check(line.startswith(f"Schritt {step} von "), f"after {key}: {said}")
            else:
                total = line.split(" von ")[1].split(":")[0]
                check(line.startswith(f"Schritt {total} von {total}"), f"after End: {said}")
                check_equal(int(total), steps, "the last step")


if __name__ == "__main__":
    sys.exit(e2e.main(sys.argv, BarsSuite, ["test_steps_spoken"], "orca-bars-logs"))
