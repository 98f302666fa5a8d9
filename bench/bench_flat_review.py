"""Orca's flat review of the window: the time from the key that enters it until Orca speaks its
first line, with 10000 rows filled, beside the same with 10 rows filled, in one session, one
program and one Orca, the two alternating. Prints the median and the minimum of each and the
ratio of the medians, one "name value unit" or "key=value" line each, as the other benchmarks
do. Target: 10000 rows at most 1.5x 10 rows (the review shows what is on screen, not the rows).

It runs the real program in a private session, with a fresh program and Orca for each review,
as the Orca tests do, and needs what they need.

Usage: bench_flat_review.py <program> [<artifacts folder> [<rounds>]]
"""

import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

import runner  # noqa: E402
import test_orca  # noqa: E402
from xsession import Session  # noqa: E402

TARGET = 1.5
ROUNDS = 5
# Orca must speak within this; longer means that it or the program hangs.
HANG_SECONDS = 30.0


class FlatReviewBench(test_orca.OrcaSuite):
    rounds = ROUNDS

    def review_seconds(self, run):
        """Enters the flat review and waits for its first line."""
        self.quiet(self.orca.mark())
        mark = self.orca.mark()
        started = time.monotonic()
        run.key("KP_Subtract")
        entered = self.orca.wait_spoken(lambda s: s.startswith("Die Übersicht"), HANG_SECONDS,
                                        "Orca to enter flat review", since=mark)
        self.orca.wait_spoken(lambda s: s != entered and not test_orca.is_key_echo(s),
                              HANG_SECONDS, "the first line of the flat review", since=mark)
        return time.monotonic() - started

    def bench_flat_review(self):
        times = {10: [], 10000: []}
        for round_number in range(self.rounds):
            # Alternate which count goes first.
            counts = (10, 10000) if round_number % 2 == 0 else (10000, 10)
            for count in counts:
                # Each review with a fresh program and a fresh Orca, as in the Orca tests.
                run, w = self.fresh()
                self.say(run, "Home" if count == 10 else "End",
                         lambda s, c=count: str(c) in s)
                run.key("Return")
                self.wait_for_fill(run, w, "Zufallszahlen", count)
                times[count].append(self.review_seconds(run))
        many, few = statistics.median(times[10000]), statistics.median(times[10])
        print(f"rounds={self.rounds}")
        print(f"flat_review_10000_rows_ms {many * 1000:.1f} ms")
        print(f"flat_review_10_rows_ms {few * 1000:.1f} ms")
        print(f"flat_review_10000_rows_min_ms {min(times[10000]) * 1000:.1f} ms")
        print(f"flat_review_10_rows_min_ms {min(times[10]) * 1000:.1f} ms")
        print(f"flat_review_ratio {many / few:.3f} x")
        print(f"flat_review_target_{TARGET}x={'met' if many / few <= TARGET else 'missed'}")
        sys.stdout.flush()


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    executable, artifacts = runner.paths(argv)
    suite = FlatReviewBench(executable, artifacts)
    if len(argv) > 3:
        suite.rounds = max(1, int(argv[3]))
    suite.session = Session(os.path.join(artifacts, "bench-flat-review-logs"))

    def cases(atspi_module, program_module):
        test_orca.e2e.pyatspi, test_orca.e2e.program = atspi_module, program_module
        return [("bench_flat_review", suite.bench_flat_review)]

    return runner.run(suite.session, 600, cases, suite.stop, suite.figures)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
